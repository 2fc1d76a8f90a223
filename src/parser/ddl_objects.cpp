// CREATE DATABASE, CREATE SCHEMA, ATTACH and DETACH.
#include "core/stack_guard.hpp"
#include "parser/ddl_support.hpp"
#include "parser/parser.hpp"

namespace zsql {

using namespace ddl;

namespace {

bool match_if_not_exists(Parser& p) {
  if (p.check(TokenType::If) && p.check_next(TokenType::Not)) {
    const Token* third = p.peek_nth(2);
    if (third && third->token_type == TokenType::Exists) {
      p.advance();
      p.advance();
      p.advance();
      return true;
    }
  }
  return false;
}

bool is_arrow(TokenType t) { return t == TokenType::Arrow || t == TokenType::FArrow; }

// After AT / BEFORE (consumed): ( ... ) kept as text, the keyword in capitals.
Result<Expression> read_time_travel_clause(Parser& p) {
  std::string text = upper_ascii(p.previous_text());
  TRY(p.expect_token(TokenType::LParen));
  text += " (";
  int64_t depth = 1;
  std::optional<TokenType> previous;
  while (!p.at_end()) {
    const Token& t = p.peek_token();
    if (t.token_type == TokenType::RParen && --depth == 0) {
      p.advance();
      break;
    }
    if (t.token_type == TokenType::LParen) ++depth;
    const bool glued_after = text.ends_with("(") ||
                             (previous && (*previous == TokenType::LParen || *previous == TokenType::Dash || is_arrow(*previous)));
    const bool glued_before =
        t.token_type == TokenType::LParen || t.token_type == TokenType::RParen || t.token_type == TokenType::Comma;
    if (!glued_after && !glued_before) text.push_back(' ');
    if (t.token_type == TokenType::String) {
      text.push_back('\'');
      for (char c : t.text()) {
        if (c == '\'') text.push_back('\'');
        text.push_back(c);
      }
      text.push_back('\'');
    } else {
      text += t.text();
    }
    if (is_arrow(t.token_type) || t.token_type == TokenType::Comma) text.push_back(' ');
    previous = t.token_type;
    p.advance();
  }
  text.push_back(')');
  return raw_node(std::move(text));
}

// A database option value: a string without its surrounding quote characters, or a name.
Result<std::string> read_option_value(Parser& p) {
  if (p.check(TokenType::String)) {
    std::string text = p.advance_text();
    const std::size_t b = text.find_first_not_of('\'');
    if (b == std::string::npos) return std::string();
    return text.substr(b, text.find_last_not_of('\'') - b + 1);
  }
  return p.expect_identifier_name();
}

}  // namespace

Result<std::vector<Identifier>> Parser::parse_schema_name_parts() {
  std::vector<Identifier> parts;
  TRY_ASSIGN(Identifier first, expect_identifier());
  parts.push_back(std::move(first));
  while (match_token(TokenType::Dot)) {
    TRY_ASSIGN(Identifier next, expect_identifier());
    parts.push_back(std::move(next));
  }
  return parts;
}

Result<Expression> Parser::parse_create_database() {
  TRY(expect_token(TokenType::Database));
  CreateDatabase db;
  db.if_not_exists = match_if_not_exists(*this);
  TRY_ASSIGN(std::string name, expect_identifier_name());
  db.name = plain_identifier(std::move(name));
  if (match_word("CLONE")) {
    TRY_ASSIGN(Identifier source, expect_identifier_or_nonreserved_keyword());
    db.clone_from = std::move(source);
  }
  if (match_word("AT") || match_token(TokenType::Before)) {
    TRY_ASSIGN(Expression clause, read_time_travel_clause(*this));
    db.at_clause = std::move(clause);
  }
  TRY(parse_on_cluster());
  while (!at_end() && !check(TokenType::Semicolon)) {
    if (match_word("OWNER") || check(TokenType::Eq)) {
      match_token(TokenType::Eq);
      TRY_ASSIGN(std::string owner, expect_identifier_name());
      db.options.push_back(DatabaseOption(DatabaseOption::Owner(plain_identifier(std::move(owner)))));
    } else if (match_word("TEMPLATE")) {
      match_token(TokenType::Eq);
      TRY_ASSIGN(std::string tmpl, expect_identifier_name());
      db.options.push_back(DatabaseOption(DatabaseOption::Template(plain_identifier(std::move(tmpl)))));
    } else if (match_word("ENCODING")) {
      match_token(TokenType::Eq);
      TRY_ASSIGN(std::string value, read_option_value(*this));
      db.options.push_back(DatabaseOption(DatabaseOption::Encoding(std::move(value))));
    } else if (match_word("CHARACTER")) {
      match_token(TokenType::Set);
      match_token(TokenType::Eq);
      TRY_ASSIGN(std::string value, read_option_value(*this));
      db.options.push_back(DatabaseOption(DatabaseOption::CharacterSet(std::move(value))));
    } else if (match_token(TokenType::Collate)) {
      match_token(TokenType::Eq);
      TRY_ASSIGN(std::string value, read_option_value(*this));
      db.options.push_back(DatabaseOption(DatabaseOption::Collate(std::move(value))));
    } else if (match_word("LOCATION")) {
      match_token(TokenType::Eq);
      TRY_ASSIGN(std::string value, read_option_value(*this));
      db.options.push_back(DatabaseOption(DatabaseOption::Location(std::move(value))));
    } else {
      break;
    }
  }
  return Expression::make<NodeKind::CreateDatabase>(std::move(db));
}

Result<Expression> Parser::parse_create_schema(std::vector<std::string> create_comments) {
  TRY(expect_token(TokenType::Schema));
  CreateSchema schema;
  schema.leading_comments = std::move(create_comments);
  schema.if_not_exists = match_if_not_exists(*this);
  TRY_ASSIGN(schema.name, parse_schema_name_parts());
  if (match_word("CLONE")) {
    TRY_ASSIGN(std::vector<Identifier> source, parse_schema_name_parts());
    schema.clone_from = std::move(source);
  }
  if (match_word("AT") || match_token(TokenType::Before)) {
    TRY_ASSIGN(Expression clause, read_time_travel_clause(*this));
    schema.at_clause = std::move(clause);
  }
  if (match_token(TokenType::Authorization)) {
    TRY_ASSIGN(std::string name, expect_identifier_name());
    schema.authorization = plain_identifier(std::move(name));
  }
  if (match_token(TokenType::With)) {
    TRY(expect_token(TokenType::LParen));
    while (true) {
      Expression key;
      if (check(TokenType::String)) {
        key = expr::string_literal_from_string(advance_text());
      } else {
        TRY_ASSIGN(std::string name, expect_identifier_or_keyword_name());
        key = identifier_node(plain_identifier(std::move(name)));
      }
      TRY(expect_token(TokenType::Eq));
      TRY_ASSIGN(Expression value, parse_expression_guarded());
      schema.properties.push_back(Expression::make<NodeKind::Property>(Property{.this_ = std::move(key), .value = std::move(value)}));
      if (match_token(TokenType::Comma)) continue;
      TRY(expect_token(TokenType::RParen));
      break;
    }
  }
  if (match_token(TokenType::Default) && match_token(TokenType::Collate)) {
    TRY_ASSIGN(Expression collation, parse_primary());
    schema.properties.push_back(Expression::make<NodeKind::CollateProperty>(CollateProperty{
        .this_ = std::move(collation), .default_ = Expression::make<NodeKind::Boolean>(BooleanLiteral{.value = true})}));
  }
  return Expression::make<NodeKind::CreateSchema>(std::move(schema));
}

Result<Expression> Parser::parse_attach_detach_database(bool attach) { return parse_attach_detach(attach); }

Result<Expression> Parser::parse_attach_detach(bool attach) {
  if (!match_word("DATABASE")) match_token(TokenType::Database);
  const bool exists =
      attach ? match_text_sequence({"IF", "NOT", "EXISTS"}) : match_text_sequence({"IF", "EXISTS"});
  TRY_ASSIGN(Expression target, parse_expression_guarded());
  if (match_token(TokenType::As)) {
    TRY_ASSIGN(Identifier alias, expect_identifier_or_keyword());
    Alias a;
    a.this_ = std::move(target);
    a.alias = std::move(alias);
    target = Expression::make<NodeKind::Alias>(std::move(a));
  }
  if (!attach) return Expression::make<NodeKind::Detach>(Detach{.this_ = std::move(target), .exists = exists});
  std::vector<Expression> options;
  if (match_token(TokenType::LParen)) {
    while (true) {
      if (at_end()) {
        TRY(expect_token(TokenType::RParen));
        break;
      }
      Expression key = identifier_node(plain_identifier(upper_ascii(current_text())));
      advance();
      std::optional<Expression> value;
      if (!at_end() && !check(TokenType::RParen) && !check(TokenType::Comma)) {
        const Token& t = peek_token();
        if (t.token_type == TokenType::True || t.token_type == TokenType::False) {
          value = Expression::make<NodeKind::Boolean>(BooleanLiteral{.value = t.token_type == TokenType::True});
        } else if (t.token_type == TokenType::String) {
          value = expr::string_literal(t.text());
        } else {
          value = identifier_node(plain_identifier(t.text_to_string()));
        }
        advance();
      }
      options.push_back(Expression::make<NodeKind::AttachOption>(AttachOption{.this_ = std::move(key), .expression = std::move(value)}));
      if (match_token(TokenType::Comma)) continue;
      TRY(expect_token(TokenType::RParen));
      break;
    }
  }
  return Expression::make<NodeKind::Attach>(Attach{.this_ = std::move(target), .exists = exists, .expressions = std::move(options)});
}

}  // namespace zsql
