// DROP of tables, indexes, types, sequences, schemas, triggers and routines; UNCACHE and REFRESH.
#include "parser/ddl_support.hpp"
#include "parser/parser.hpp"

namespace zsql {

using namespace ddl;

namespace {

// IF EXISTS, consumed only as a pair.
bool match_if_exists(Parser& p) {
  if (p.check(TokenType::If) && p.check_next(TokenType::Exists)) {
    p.advance();
    p.advance();
    return true;
  }
  return false;
}

// An optional CASCADE (true) or RESTRICT (consumed, false).
bool match_cascade_or_restrict(Parser& p) {
  if (p.match_token(TokenType::Cascade)) return true;
  p.match_token(TokenType::Restrict);
  return false;
}

// ( type, ... ) after a routine name; none without `(`.
Result<std::optional<std::vector<DataType>>> read_routine_signature(Parser& p) {
  if (!p.match_token(TokenType::LParen)) return std::optional<std::vector<DataType>>();
  std::vector<DataType> types;
  if (!p.check(TokenType::RParen)) {
    do {
      TRY_ASSIGN(DataType t, p.parse_type());
      types.push_back(std::move(t));
    } while (p.match_token(TokenType::Comma));
  }
  TRY(p.expect_token(TokenType::RParen));
  return std::optional<std::vector<DataType>>(std::move(types));
}

}  // namespace

Result<Expression> Parser::parse_drop_table(std::vector<std::string> drop_comments, bool iceberg) {
  TRY(expect_token(TokenType::Table));
  const bool clickhouse = dialect_is(DialectType::ClickHouse);
  DropTable node;
  node.leading_comments = std::move(drop_comments);
  node.iceberg = iceberg;
  if (match_if_exists(*this)) {
    node.if_exists = true;
  } else if (clickhouse && check(TokenType::If)) {
    const Token* next = peek_nth(1);
    if (next && equals_ascii_ci(next->text(), "empty")) {
      advance();
      advance();
    }
  }
  do {
    TRY_ASSIGN(TableRef t, parse_table_name());
    node.names.push_back(std::move(t));
  } while (match_token(TokenType::Comma));
  if (check(TokenType::Cascade) && check_next_word("CONSTRAINTS")) {
    advance();
    advance();
    node.cascade_constraints = true;
  } else if (match_token(TokenType::Cascade)) {
    node.cascade = true;
  } else if (match_token(TokenType::Restrict)) {
    node.restrict = true;
  }
  if (match_word("PURGE")) node.purge = true;
  if (clickhouse) {
    TRY(parse_on_cluster());
    if (match_word("SYNC")) node.sync = true;
    match_token(TokenType::No);
    match_word("DELAY");
  }
  return Expression::make<NodeKind::DropTable>(std::move(node));
}

Result<Expression> Parser::parse_drop_index() {
  TRY(expect_token(TokenType::Index));
  DropIndex node;
  node.concurrently = match_word("CONCURRENTLY");
  node.if_exists = match_if_exists(*this);
  TRY_ASSIGN(TableRef name, parse_table_name());
  node.name = std::move(name);
  if (match_token(TokenType::On)) {
    TRY_ASSIGN(TableRef table, parse_table_name());
    node.table = std::move(table);
  }
  return Expression::make<NodeKind::DropIndex>(std::move(node));
}

Result<Expression> Parser::parse_drop_type() {
  TRY(expect_token(TokenType::Type));
  DropType node;
  node.if_exists = match_if_exists(*this);
  TRY_ASSIGN(TableRef name, parse_table_name());
  node.name = std::move(name);
  node.cascade = match_cascade_or_restrict(*this);
  return Expression::make<NodeKind::DropType>(std::move(node));
}

Result<Expression> Parser::parse_drop_sequence() {
  TRY(expect_token(TokenType::Sequence));
  DropSequence node;
  node.if_exists = match_if_exists(*this);
  TRY_ASSIGN(TableRef name, parse_table_name());
  node.name = std::move(name);
  node.cascade = match_cascade_or_restrict(*this);
  return Expression::make<NodeKind::DropSequence>(std::move(node));
}

Result<Expression> Parser::parse_drop_schema() {
  TRY(expect_token(TokenType::Schema));
  DropSchema node;
  node.if_exists = match_if_exists(*this);
  TRY_ASSIGN(Identifier name, expect_identifier_or_nonreserved_keyword());
  node.name = std::move(name);
  node.cascade = match_cascade_or_restrict(*this);
  return Expression::make<NodeKind::DropSchema>(std::move(node));
}

Result<Expression> Parser::parse_drop_trigger() {
  TRY(expect_token(TokenType::Trigger));
  DropTrigger node;
  node.if_exists = match_if_exists(*this);
  TRY_ASSIGN(std::string name, expect_identifier_name());
  node.name = plain_identifier(std::move(name));
  if (match_token(TokenType::On)) {
    TRY_ASSIGN(TableRef table, parse_table_name());
    node.table = std::move(table);
  }
  node.cascade = match_cascade_or_restrict(*this);
  return Expression::make<NodeKind::DropTrigger>(std::move(node));
}

Result<Expression> Parser::parse_drop_function() {
  TRY(expect_token(TokenType::Function));
  DropFunction node;
  node.if_exists = match_if_exists(*this);
  TRY_ASSIGN(TableRef name, parse_table_name());
  node.name = std::move(name);
  TRY_ASSIGN(node.parameters, read_routine_signature(*this));
  node.cascade = match_cascade_or_restrict(*this);
  return Expression::make<NodeKind::DropFunction>(std::move(node));
}

Result<Expression> Parser::parse_drop_procedure() {
  TRY(expect_token(TokenType::Procedure));
  DropProcedure node;
  node.if_exists = match_if_exists(*this);
  TRY_ASSIGN(TableRef name, parse_table_name());
  node.name = std::move(name);
  TRY_ASSIGN(node.parameters, read_routine_signature(*this));
  node.cascade = match_cascade_or_restrict(*this);
  return Expression::make<NodeKind::DropProcedure>(std::move(node));
}

Result<Expression> Parser::parse_uncache() {
  TRY(expect_token(TokenType::Uncache));
  TRY(expect_token(TokenType::Table));
  Uncache node;
  node.if_exists = match_if_exists(*this);
  TRY_ASSIGN(std::string name, expect_identifier_name());
  node.table = plain_identifier(std::move(name));
  return Expression::make<NodeKind::Uncache>(std::move(node));
}

MaybeExpr Parser::parse_refresh() {
  Refresh node;
  if (match_token(TokenType::Table)) {
    node.kind = "TABLE";
  } else if (match_text_sequence({"MATERIALIZED", "VIEW"})) {
    node.kind = "MATERIALIZED VIEW";
  }
  TRY_ASSIGN(std::optional<Expression> text, parse_string_literal());
  if (text) {
    node.this_ = std::move(*text);
  } else {
    TRY_ASSIGN(TableRef name, parse_table_name());
    node.this_ = table_node(std::move(name));
  }
  return std::optional<Expression>(Expression::make<NodeKind::Refresh>(std::move(node)));
}

}  // namespace zsql
