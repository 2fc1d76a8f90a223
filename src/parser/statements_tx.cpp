// Transactions (BEGIN, COMMIT, ROLLBACK, PostgreSQL END), T-SQL TRY / CATCH blocks and FOR loops.
#include "parser/statements_support.hpp"

namespace zsql {

using stmt::identifier_node;
using stmt::iequals;
using T = TokenType;

namespace {

// TRANSACTION, TRAN or WORK.
bool match_transaction_word(Parser& p) {
  return p.match_token(T::Transaction) || p.match_word("TRAN") || p.match_word("WORK");
}

// An optional transaction name; `excluded` keywords are not taken as names.
std::optional<Expression> read_transaction_name(Parser& p, std::initializer_list<T> excluded) {
  if (p.at_end()) return std::nullopt;
  const T t = p.token_list[p.current].token_type;
  bool name = stmt::is_name_token(t);
  if (!name && p.current_is_nonreserved_keyword()) {
    name = true;
    for (T e : excluded)
      if (t == e) name = false;
  }
  if (!name) return std::nullopt;
  return identifier_node(p.advance_text());
}

Expression transaction_identifier() { return identifier_node("TRANSACTION"); }

// AND [NO] [CHAIN]: the chain flag, or none without AND.
std::optional<Expression> read_chain(Parser& p) {
  if (!p.match_token(T::And)) return std::nullopt;
  const bool no = p.match_token(T::No);
  p.match_word("CHAIN");
  return qn::boolean_node(!no);
}

bool at_phrase_word(const Parser& p) {
  return !p.at_end() && (stmt::is_name_token(p.token_list[p.current].token_type) || p.current_is_nonreserved_keyword());
}

}  // namespace

Result<Expression> Parser::parse_commit() {
  TRY(expect_token(T::Commit));
  Commit node;
  if (match_transaction_word(*this)) {
    std::optional<Expression> name = read_transaction_name(*this, {T::And, T::With});
    node.this_ = name ? std::move(*name) : transaction_identifier();
  }
  if (match_token(T::With)) {
    if (match_token(T::LParen)) {
      if (check_word("DELAYED_DURABILITY") && check_next(T::Eq)) {
        current += 2;
        bool value = false;
        if (match_token(T::On) || match_word("ON")) value = true;
        else match_word("OFF");
        TRY(expect_token(T::RParen));
        node.durability = qn::boolean_node(value);
      } else {
        // Skipped up to the closing parenthesis, but never past the statement's semicolon.
        while (!at_end() && !check(T::Semicolon) && !match_token(T::RParen)) advance();
      }
    }
  }
  node.chain = read_chain(*this);
  return Expression::make<NodeKind::Commit>(std::move(node));
}

Result<Expression> Parser::parse_rollback() {
  TRY(expect_token(T::Rollback));
  Rollback node;
  const bool word = match_transaction_word(*this);
  if (match_token(T::To)) {
    match_token(T::Savepoint);
    node.savepoint = read_transaction_name(*this, {});
  } else if (word) {
    std::optional<Expression> name = read_transaction_name(*this, {});
    node.this_ = name ? std::move(*name) : transaction_identifier();
  }
  return Expression::make<NodeKind::Rollback>(std::move(node));
}

Result<Expression> Parser::parse_end_transaction() {
  TRY(expect_token(T::End));
  if (!match_word("WORK")) match_token(T::Transaction);
  Commit node;
  node.chain = read_chain(*this);
  return Expression::make<NodeKind::Commit>(std::move(node));
}

Result<Expression> Parser::parse_begin() {
  TRY(expect_token(T::Begin));
  const bool transaction_form = at_end() || check(T::Semicolon) || check(T::Transaction) || check_word("TRAN") ||
                                check_word("WORK") || check_word("DEFERRED") || check_word("IMMEDIATE") ||
                                check_word("EXCLUSIVE");
  if (!transaction_form) {
    if (check_word("TRY")) return parse_try_catch();
    if (match_word("CATCH")) {
      TRY_ASSIGN(std::vector<Expression> body, parse_block_until_end("CATCH"));
      return Expression::make<NodeKind::TryCatch>(TryCatch{.try_body = {}, .catch_body = std::move(body)});
    }
    return parse_keyword_command();
  }
  std::optional<std::string> mode_word;
  if (match_word("DEFERRED") || match_word("IMMEDIATE") || match_word("EXCLUSIVE"))
    mode_word = previous_token().text_to_string();
  Transaction node;
  const bool keyword = match_transaction_word(*this);
  std::optional<Expression> name;
  if (keyword) name = read_transaction_name(*this, {T::With});
  if (name) node.this_ = std::move(*name);
  else if (mode_word) node.this_ = identifier_node(std::move(*mode_word));
  bool mark_read = false;
  if (match_token(T::With) && match_word("MARK")) {
    node.mark = qn::string_literal(check(T::String) ? advance_text() : std::string());
    mark_read = true;
  }
  if (!mark_read && keyword) node.mark = transaction_identifier();
  std::string modes;
  while (at_phrase_word(*this)) {
    if (!modes.empty()) modes += ", ";
    bool first = true;
    while (at_phrase_word(*this)) {
      if (!first) modes += ' ';
      first = false;
      modes += token_list[current++].text();
    }
    if (!match_token(T::Comma)) break;
  }
  if (!modes.empty()) node.modes = identifier_node(std::move(modes));
  return Expression::make<NodeKind::Transaction>(std::move(node));
}

Result<Expression> Parser::parse_try_catch() {
  advance();
  TryCatch node;
  TRY_ASSIGN(node.try_body, parse_block_until_end("TRY"));
  if (check(T::Begin) && peek_nth(1) && iequals(peek_nth(1)->text(), "CATCH")) {
    current += 2;
    TRY_ASSIGN(std::vector<Expression> body, parse_block_until_end("CATCH"));
    node.catch_body = std::move(body);
  }
  return Expression::make<NodeKind::TryCatch>(std::move(node));
}

Result<std::vector<Expression>> Parser::parse_block_until_end(std::string_view end_word) {
  std::vector<Token> collected;
  std::size_t depth = 1;
  for (;;) {
    if (at_end()) {
      std::string message = "Expected END ";
      message += end_word;
      return error_at_index(token_count(), std::move(message));
    }
    const Token& t = token_list[current];
    const Token* next = peek_nth(1);
    const bool closes = t.token_type == T::End && next && iequals(next->text(), end_word);
    const bool opens = t.token_type == T::Begin && next && iequals(next->text(), end_word);
    if (closes && depth == 1) {
      current += 2;
      break;
    }
    if (closes || opens) {
      depth = closes ? depth - 1 : depth + 1;
      collected.push_back(t);
      collected.push_back(*next);
      current += 2;
      continue;
    }
    collected.push_back(t);
    ++current;
  }
  if (collected.empty()) return std::vector<Expression>();
  // The block's statements are read by a parser of their own over the collected tokens (their texts
  // stay views into this parser's tokens, which outlive it), under the same limits and dialect.
  Parser block(std::span<Token>(collected), dialect, limits);
  block.trailing_commas = trailing_commas;
  return block.parse_statements();
}

Result<Expression> Parser::parse_for_loop() {
  TRY_ASSIGN(std::optional<Expression> condition, parse_single_predicate());
  if (!condition) return error_at_current("Expected expression after FOR");
  match_text_sequence({"DO"});
  TRY_ASSIGN(Expression body, parse_statement());
  return Expression::make<NodeKind::ForIn>(ForIn{.this_ = std::move(*condition), .expression = std::move(body)});
}

}  // namespace zsql
