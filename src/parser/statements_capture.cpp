// Statements kept as SQL text: captured source slices, commands rebuilt from their tokens, and the
// small token tests the dispatcher shares.
#include "parser/statements_support.hpp"

namespace zsql {

using stmt::command_node;
using stmt::iequals;
using T = TokenType;

namespace {

// The text of tokens [first, stop): the source slice when the parser holds the source, else the
// tokens re-joined.
std::string captured_text(const Parser& p, std::size_t first, std::size_t stop) {
  if (stop <= first) return {};
  if (p.has_source) return p.source_slice(p.token_list[first].start, p.token_list[stop - 1].end);
  return p.tokens_to_text(first, stop);
}

// Dialects whose quoted identifiers are written between backquotes when a command is rebuilt.
constexpr DialectSet kBackquoteIdentifierDialects{DialectType::MySQL, DialectType::Doris, DialectType::StarRocks,
                                                  DialectType::SingleStore};

std::size_t advance_to_semicolon(Parser& p) {
  const std::size_t first = p.current;
  p.current = stmt::next_semicolon(p);
  return first;
}

}  // namespace

Expression Parser::capture_rest_as_command() {
  const std::size_t first = advance_to_semicolon(*this);
  return command_node(captured_text(*this, first, current));
}

Expression Parser::capture_statement_text() {
  const std::size_t first = advance_to_semicolon(*this);
  if (current == first) return command_node({});
  if (has_source) return command_node(captured_text(*this, first, current));
  const uint32_t s = token_list[first].start;
  const uint32_t e = token_list[current - 1].end;
  std::string text;
  for (const Token& t : token_list) {
    if (t.start < s || t.end > e) continue;
    if (!text.empty()) text += ' ';
    if (t.token_type == T::String) stmt::append_sql_string(text, t.text());
    else text += t.text();
  }
  return command_node(std::move(text));
}

Expression Parser::capture_call_statement() {
  std::vector<std::pair<std::string, TokenType>> pieces;
  const Token call = advance_token();
  pieces.emplace_back("CALL", call.token_type);
  while (!at_end() && !check(T::Semicolon)) {
    const Token& t = token_list[current++];
    pieces.emplace_back(t.text_to_string(), t.token_type);
  }
  return command_node(join_token_pieces(std::move(pieces)));
}

Expression Parser::capture_begin_end_block() {
  const std::size_t first = current;
  std::size_t depth = 0;
  while (!at_end()) {
    const T type = token_list[current++].token_type;
    if (type == T::Begin) {
      ++depth;
    } else if (type == T::End && depth > 0) {
      if (--depth == 0) break;
    }
  }
  return command_node(captured_text(*this, first, current));
}

Expression Parser::capture_file_format_statement(bool or_replace, bool temporary) {
  for (int i = 0; i < 2 && !at_end(); ++i) ++current;
  const std::size_t first = advance_to_semicolon(*this);
  std::string sql = "CREATE";
  if (or_replace) sql += " OR REPLACE";
  if (temporary) sql += " TEMPORARY";
  sql += " FILE FORMAT ";
  sql += tokens_to_text(first, current);
  return stmt::raw_node(std::move(sql));
}

std::string Parser::format_columnstore_kind(std::string kind) {
  kind += " COLUMNSTORE";
  return kind;
}

bool Parser::token_is_partition_word(const Token& token) { return iequals(token.text(), "partition"); }
bool Parser::token_is_immediate_word(const Token& token) { return iequals(token.text(), "immediate"); }

bool Parser::declare_block_ahead() const {
  if (!check(T::Declare)) return false;
  for (std::size_t k = 1; k <= 128; ++k) {
    const Token* t = peek_nth(k);
    if (!t) return false;
    if (t->token_type == T::Begin) return true;
  }
  return false;
}

Expression Parser::parse_keyword_command() {
  std::vector<std::pair<std::string, TokenType>> pieces;
  pieces.emplace_back(stmt::upper(previous_text()), T::Var);
  const bool backquotes = dialect_in(kBackquoteIdentifierDialects);
  while (!at_end() && !check(T::Semicolon)) {
    const Token& t = token_list[current++];
    std::string text;
    if (t.token_type == T::String) {
      stmt::append_sql_string(text, t.text());
    } else if (t.token_type == T::DollarString) {
      // A dollar-quoted body keeps its quotes: without them the command would read as other SQL.
      auto [tag, body] = split_at_nul(t.text());
      text += '$';
      if (tag) text += *tag;
      text += '$';
      text += body;
      text += '$';
      if (tag) text += *tag;
      text += '$';
    } else if (t.token_type == T::QuotedIdentifier) {
      const char q = backquotes ? '`' : '"';
      text += q;
      text += t.text();
      text += q;
    } else {
      text = t.text_to_string();
    }
    pieces.emplace_back(std::move(text), t.token_type);
  }
  return command_node(join_token_pieces(std::move(pieces)));
}

Expression Parser::parse_word_command() {
  std::string text;
  if (current > 0 && current <= token_count()) text = previous_token().text_to_string();
  // The command ends at its statement's semicolon, like every other statement.
  std::string rest;
  T previous = T::Var;
  bool first = true;
  while (!at_end() && !check(T::Semicolon)) {
    const Token& t = token_list[current++];
    if (!first && t.token_type != T::Dot && t.token_type != T::Colon && t.token_type != T::DColon &&
        previous != T::Dot && previous != T::Colon && previous != T::DColon)
      rest += ' ';
    rest += t.text();
    previous = t.token_type;
    first = false;
  }
  if (!rest.empty()) {
    text += ' ';
    text += rest;
  }
  return command_node(std::move(text));
}

Expression Parser::parse_unload_command() {
  std::string out = advance_text();
  out += ' ';
  auto blank_before_next = [&](std::initializer_list<T> none_of) {
    if (at_end()) return false;
    const T next = token_list[current].token_type;
    for (T t : none_of)
      if (next == t) return false;
    return true;
  };
  while (!at_end() && !check(T::Semicolon)) {
    const Token& t = token_list[current];
    if (t.token_type == T::String) {
      stmt::append_sql_string(out, t.text());
      ++current;
      if (blank_before_next({T::RParen, T::Comma, T::Semicolon})) out += ' ';
    } else if (iequals(t.text(), "array") && check_next(T::LBracket)) {
      out += t.text();
      out += '[';
      current += 2;
      // The group ends at its bracket; a group left open still ends at the statement's semicolon.
      while (!at_end() && !check(T::RBracket) && !check(T::Semicolon)) {
        const Token& element = token_list[current++];
        if (element.token_type == T::String) stmt::append_sql_string(out, element.text());
        else out += element.text();
        if (match_token(T::Comma)) out += ", ";
      }
      if (match_token(T::RBracket)) out += ']';
    } else {
      const T type = t.token_type;
      out += t.text();
      ++current;
      if (type != T::LParen && type != T::LBracket &&
          blank_before_next({T::RParen, T::LBracket, T::RBracket, T::Comma, T::Semicolon}))
        out += ' ';
    }
  }
  return command_node(std::move(out));
}

Expression Parser::parse_deallocate() {
  advance();
  if (match_word("PREPARE")) {
    if (!at_end() && !check(T::Semicolon)) {
      std::string name = advance_text();
      if (!name.empty()) return command_node("DEALLOCATE PREPARE " + name);
    }
    return command_node("DEALLOCATE PREPARE");
  }
  std::string text = "DEALLOCATE";
  while (!at_end() && !check(T::Semicolon)) {
    text += ' ';
    text += token_list[current++].text();
  }
  return command_node(std::move(text));
}

}  // namespace zsql
