// Statements kept as text (CREATE TAG / STREAM / TASK, GET, REMOVE), CREATE DOMAIN and the star
// column modifiers EXCEPT / EXCLUDE, REPLACE and RENAME.
#include "core/stack_guard.hpp"
#include "parser/ddl_support.hpp"
#include "parser/parser.hpp"

namespace zsql {

using namespace ddl;

namespace {

// Consumes the tokens up to the next semicolon (flat search) and returns their rebuilt text.
std::string rest_of_statement_text(Parser& p) {
  const std::size_t from = p.current;
  while (!p.at_end() && !p.check(TokenType::Semicolon)) p.advance();
  return p.tokens_to_text(from, p.current);
}

Expression command_from_pieces(Parser& p, TextPiece first) {
  std::vector<TextPiece> pieces{std::move(first)};
  while (!p.at_end() && !p.check(TokenType::Semicolon)) {
    const Token& t = p.peek_token();
    pieces.emplace_back(token_piece_text(t), t.token_type);
    p.advance();
  }
  return Expression::make<NodeKind::Command>(Command{.this_ = join_command_tokens(pieces)});
}

}  // namespace

Result<Expression> Parser::parse_create_tag(bool or_replace) {
  advance();  // TAG
  std::string prefix = or_replace ? "CREATE OR REPLACE TAG " : "CREATE TAG ";
  return raw_node(prefix + rest_of_statement_text(*this));
}

Result<Expression> Parser::parse_create_stream() {
  advance();  // STREAM
  return raw_node("CREATE STREAM " + rest_of_statement_text(*this));
}

Result<Expression> Parser::parse_create_task(bool or_replace) {
  advance();  // TASK
  CreateTask task;
  task.or_replace = or_replace;
  if (check(TokenType::If) && check_next(TokenType::Not)) {
    const Token* third = peek_nth(2);
    if (third && third->token_type == TokenType::Exists) {
      advance();
      advance();
      advance();
      task.if_not_exists = true;
    }
  }
  auto name_token = [this]() {
    return check(TokenType::Var) || check(TokenType::Identifier) || check(TokenType::QuotedIdentifier) || current_is_keyword();
  };
  if (name_token()) task.name = advance_text();
  while (match_token(TokenType::Dot)) {
    task.name += ".";
    if (name_token()) task.name += advance_text();
  }
  const std::size_t from = current;
  while (!at_end() && !check(TokenType::Semicolon) && !check(TokenType::As)) advance();
  task.properties = tokens_to_text(from, current);
  if (!match_token(TokenType::As)) return error_at_current("Expected AS keyword in CREATE TASK");
  TRY_ASSIGN(task.body, parse_statement());
  return Expression::make<NodeKind::CreateTask>(std::move(task));
}

Result<Expression> Parser::parse_get_command() {
  const TokenType type = peek_token().token_type;
  advance();
  return command_from_pieces(*this, {"GET", type});
}

Result<Expression> Parser::parse_remove_command() {
  const TokenType type = peek_token().token_type;
  std::string word = upper_ascii(current_text());
  advance();
  return command_from_pieces(*this, {std::move(word), type});
}

Result<Expression> Parser::parse_get_file() { return parse_get_command(); }
Result<Expression> Parser::parse_remove_file() { return parse_remove_command(); }

Result<Expression> Parser::parse_create_domain() {
  TRY(expect_token(TokenType::Domain));
  CreateType type;
  if (check(TokenType::If) && check_next(TokenType::Not)) {
    const Token* third = peek_nth(2);
    if (third && third->token_type == TokenType::Exists) {
      advance();
      advance();
      advance();
      type.if_not_exists = true;
    }
  }
  TRY_ASSIGN(type.name, parse_table_name());
  TRY(expect_token(TokenType::As));
  TypeDefinition::Domain domain;
  TRY_ASSIGN(domain.base_type, parse_type());
  auto read_check = [this]() -> Result<Expression> {
    TRY(expect_token(TokenType::Check));
    TRY(expect_token(TokenType::LParen));
    TRY_ASSIGN(Expression condition, parse_expression_guarded());
    TRY(expect_token(TokenType::RParen));
    return condition;
  };
  while (!at_end()) {
    if (match_token(TokenType::Default)) {
      TRY_ASSIGN(Expression value, parse_expression_guarded());
      domain.default_ = std::move(value);
    } else if (check(TokenType::Not) && check_next(TokenType::Null)) {
      advance();
      advance();
      Expression value_ref = identifier_node(plain_identifier("VALUE"));
      domain.constraints.push_back(DomainConstraint{
          .name = std::nullopt,
          .check = Expression::make<NodeKind::IsNull>(IsNull{.this_ = std::move(value_ref), .not_ = true, .postfix_form = false})});
    } else if (match_token(TokenType::Constraint)) {
      TRY_ASSIGN(std::string name, expect_identifier_name());
      TRY_ASSIGN(Expression condition, read_check());
      domain.constraints.push_back(DomainConstraint{.name = plain_identifier(std::move(name)), .check = std::move(condition)});
    } else if (check(TokenType::Check)) {
      TRY_ASSIGN(Expression condition, read_check());
      domain.constraints.push_back(DomainConstraint{.name = std::nullopt, .check = std::move(condition)});
    } else {
      break;
    }
  }
  type.definition = TypeDefinition(std::move(domain));
  return Expression::make<NodeKind::CreateType>(std::move(type));
}

// ---- star modifiers ----

std::optional<Identifier> Parser::match_identifier_or_var_token() {
  if (!(check(TokenType::Identifier) || check(TokenType::QuotedIdentifier) || check(TokenType::Var))) return std::nullopt;
  const bool quoted = check(TokenType::QuotedIdentifier);
  Identifier id;
  id.name = advance_text();
  id.quoted = quoted;
  return id;
}

std::optional<std::vector<Identifier>> Parser::parse_star_except_list() {
  if (!match_any_text({"EXCEPT", "EXCLUDE"})) return std::nullopt;
  if (match_token(TokenType::LParen)) {
    std::vector<Identifier> names;
    while (true) {
      if (std::optional<Identifier> id = match_identifier_or_var_token()) {
        names.push_back(std::move(*id));
      } else if (current_is_nonreserved_keyword()) {
        names.push_back(plain_identifier(advance_text()));
      } else {
        break;
      }
      if (!match_token(TokenType::Comma)) break;
    }
    match_token(TokenType::RParen);
    return names;
  }
  if (std::optional<Identifier> id = match_identifier_or_var_token()) return std::vector<Identifier>{std::move(*id)};
  return std::nullopt;
}

MaybeExpr Parser::parse_star_with_modifiers() {
  if (!match_token(TokenType::Star)) return std::optional<Expression>();
  Star star;
  star.except = parse_star_except_list();
  if (match_any_text({"REPLACE"}) && match_token(TokenType::LParen)) {
    std::vector<Alias> items;
    while (true) {
      const std::size_t before = current;
      Result<Expression> e = stack_guard::run([this]() { return parse_or(); });
      if (!e.ok()) {
        current = before;
        break;
      }
      Alias item;
      item.this_ = std::move(*e);
      if (match_token(TokenType::As)) {
        if (std::optional<Identifier> alias = match_identifier_or_var_token()) item.alias = std::move(*alias);
      }
      items.push_back(std::move(item));
      if (!match_token(TokenType::Comma)) break;
    }
    match_token(TokenType::RParen);
    star.replace = std::move(items);
  }
  if (match_any_text({"RENAME"}) && match_token(TokenType::LParen)) {
    std::vector<std::pair<Identifier, Identifier>> pairs;
    while (true) {
      std::optional<Identifier> old_name = match_identifier_or_var_token();
      if (!old_name) break;
      if (match_token(TokenType::As)) {
        if (std::optional<Identifier> new_name = match_identifier_or_var_token())
          pairs.emplace_back(std::move(*old_name), std::move(*new_name));
      }
      if (!match_token(TokenType::Comma)) break;
    }
    match_token(TokenType::RParen);
    star.rename = std::move(pairs);
  }
  return std::optional<Expression>(Expression::make<NodeKind::Star>(std::move(star)));
}

}  // namespace zsql
