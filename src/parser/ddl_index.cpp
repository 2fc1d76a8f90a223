// CREATE INDEX and ALTER INDEX.
#include "core/stack_guard.hpp"
#include "parser/ddl_support.hpp"
#include "parser/parser.hpp"

namespace zsql {

using namespace ddl;

std::string Parser::opclass_token_text(const Token& token) const {
  if (token.token_type != TokenType::QuotedIdentifier) return token.text_to_string();
  if (has_source) return source_slice(token.start, token.end);
  std::string out = "\"";
  for (char c : token.text()) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

namespace {

bool is_name_kind(const Parser& p) {
  return p.check(TokenType::Identifier) || p.check(TokenType::QuotedIdentifier) || p.check(TokenType::Var);
}

// MySQL key parts as index columns when all are bare names without a prefix length.
void key_parts_to_index_columns(std::vector<IndexKeyPart> parts, CreateIndex& index) {
  for (const IndexKeyPart& part : parts) {
    if (!part.expression.is(NodeKind::Identifier) || part.prefix_length) {
      index.key_parts = std::move(parts);
      return;
    }
  }
  for (IndexKeyPart& part : parts) {
    index.columns.push_back(IndexColumn{.column = std::move(part.expression.as<Identifier>()),
                                        .desc = part.desc,
                                        .asc = part.asc,
                                        .nulls_first = part.nulls_first,
                                        .opclass = std::move(part.opclass)});
  }
}

// The ClickHouse form kept as a command: the head rebuilt, the rest of the statement as written.
Expression clickhouse_index_command(Parser& p, const CreateIndex& index) {
  std::string text = index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
  text += index.name.name;
  text += " ON ";
  if (index.table.schema) text += index.table.schema->name + ".";
  text += index.table.name.name;
  while (!p.at_end() && !p.check(TokenType::Semicolon)) {
    text.push_back(' ');
    text += token_piece_text(p.peek_token());
    p.advance();
  }
  return Expression::make<NodeKind::Command>(Command{.this_ = std::move(text)});
}

}  // namespace

Result<std::vector<IndexColumn>> Parser::parse_index_columns() {
  std::vector<IndexColumn> columns;
  do {
    IndexColumn column;
    TRY_ASSIGN(Expression e, parse_expression_guarded());
    if (e.is(NodeKind::Identifier)) {
      column.column = std::move(e.as<Identifier>());
    } else if (e.is(NodeKind::Column)) {
      column.column = std::move(e.as<Column>().name);
    } else {
      column.column = plain_identifier(simple_expression_text(e));
    }
    if (is_name_kind(*this)) {
      std::string opclass = opclass_token_text(advance_token());
      while (match_token(TokenType::Dot)) {
        opclass.push_back('.');
        if (is_name_kind(*this) || current_is_nonreserved_keyword()) opclass += opclass_token_text(advance_token());
      }
      column.opclass = std::move(opclass);
    }
    if (match_token(TokenType::Asc)) {
      column.asc = true;
    } else if (match_token(TokenType::Desc)) {
      column.desc = true;
    }
    if (match_token(TokenType::Nulls)) {
      if (match_token(TokenType::First)) {
        column.nulls_first = true;
      } else if (match_token(TokenType::Last)) {
        column.nulls_first = false;
      }
    }
    columns.push_back(std::move(column));
  } while (match_token(TokenType::Comma));
  return columns;
}

Result<Expression> Parser::parse_create_index(bool unique, std::optional<std::string> index_kind) {
  TRY(expect_token(TokenType::Index));
  CreateIndex index;
  index.unique = unique;
  index.clustered = std::move(index_kind);
  index.concurrently = match_word("CONCURRENTLY");
  if (check(TokenType::If) && check_next(TokenType::Not)) {
    const Token* third = peek_nth(2);
    if (third && third->token_type == TokenType::Exists) {
      advance();
      advance();
      advance();
      index.if_not_exists = true;
    }
  }
  if (!(index.if_not_exists && check(TokenType::On))) {
    TRY_ASSIGN(index.name, expect_identifier());
  }
  TRY(expect_token(TokenType::On));
  TRY_ASSIGN(index.table, parse_table_name());
  if (match_token(TokenType::Using)) {
    TRY_ASSIGN(std::string method, expect_identifier_name());
    index.using_ = std::move(method);
  }
  if (match_token(TokenType::LParen)) {
    if (dialect_is(DialectType::MySQL)) {
      TRY_ASSIGN(std::vector<IndexKeyPart> parts, parse_index_key_parts());
      key_parts_to_index_columns(std::move(parts), index);
    } else {
      TRY_ASSIGN(index.columns, parse_index_columns());
    }
    TRY(expect_token(TokenType::RParen));
  } else if (index.clustered && index.clustered->find("COLUMNSTORE") != std::string::npos) {
    // a column-store index may leave out its column list
  } else if (dialect_is(DialectType::ClickHouse)) {
    return clickhouse_index_command(*this, index);
  } else {
    TRY(expect_token(TokenType::LParen));
  }
  if (match_word("INCLUDE")) {
    TRY(expect_token(TokenType::LParen));
    do {
      TRY_ASSIGN(Identifier column, expect_identifier());
      index.include_columns.push_back(std::move(column));
    } while (match_token(TokenType::Comma));
    TRY(expect_token(TokenType::RParen));
  }
  if (check(TokenType::With) && check_next(TokenType::LParen)) {
    advance();
    TRY_ASSIGN(index.with_options, parse_key_value_options());
  }
  if (match_token(TokenType::Where)) {
    TRY_ASSIGN(Expression condition, parse_expression_guarded());
    index.where_clause = std::move(condition);
  }
  if (match_token(TokenType::On) && !at_end()) {
    std::string target = advance_text();
    if (match_token(TokenType::LParen)) {
      target.push_back('(');
      bool first = true;
      while (!at_end() && !check(TokenType::RParen)) {
        if (!first) {
          if (!match_token(TokenType::Comma)) break;
          target += ", ";
        }
        first = false;
        const Token& item = advance_token();
        target += item.token_type == TokenType::QuotedIdentifier ? "[" + item.text_to_string() + "]" : item.text_to_string();
      }
      TRY(expect_token(TokenType::RParen));
      target.push_back(')');
    }
    index.on_filegroup = std::move(target);
  }
  return Expression::make<NodeKind::CreateIndex>(std::move(index));
}

Result<Expression> Parser::parse_alter_index() {
  TRY(expect_token(TokenType::Index));
  AlterIndex node;
  TRY_ASSIGN(node.name, expect_identifier_or_keyword());
  if (match_token(TokenType::On)) {
    TRY_ASSIGN(TableRef table, parse_table_name());
    node.table = std::move(table);
  }
  if (match_token(TokenType::Rename)) {
    TRY(expect_token(TokenType::To));
    TRY_ASSIGN(Identifier name, expect_identifier_or_keyword());
    node.actions.push_back(AlterIndexAction(AlterIndexAction::Rename(std::move(name))));
  } else if (match_token(TokenType::Set)) {
    match_word("TABLESPACE");
    TRY_ASSIGN(Identifier name, expect_identifier_or_keyword());
    node.actions.push_back(AlterIndexAction(AlterIndexAction::SetTablespace(std::move(name))));
  } else if (match_word("VISIBLE")) {
    node.actions.push_back(AlterIndexAction(AlterIndexAction::Visible(true)));
  } else if (match_word("INVISIBLE")) {
    node.actions.push_back(AlterIndexAction(AlterIndexAction::Visible(false)));
  }
  return Expression::make<NodeKind::AlterIndex>(std::move(node));
}

}  // namespace zsql
