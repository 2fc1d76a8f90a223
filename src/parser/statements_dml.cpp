// UPDATE, DELETE, REPLACE and UNDROP, read by the dispatcher itself.
#include "parser/statements_support.hpp"

namespace zsql {

using stmt::ident;
using stmt::iequals;
using T = TokenType;

namespace {

bool at_alias_name(const Parser& p) {
  return p.check(T::Identifier) || p.check(T::QuotedIdentifier) || p.check(T::Var);
}

// name[.name[.name]] [[AS] alias] as a table of UPDATE.
Result<TableRef> read_update_table(Parser& p) {
  TableRef table;
  std::vector<Identifier> parts;
  TRY_ASSIGN(Identifier first, p.expect_identifier());
  parts.push_back(std::move(first));
  while (parts.size() < 3 && p.match_token(T::Dot)) {
    TRY_ASSIGN(Identifier part, p.expect_identifier());
    parts.push_back(std::move(part));
  }
  table.trailing_comments = p.previous_trailing_comments();
  const std::size_t n = parts.size();
  table.name = std::move(parts[n - 1]);
  if (n >= 2) table.schema = std::move(parts[n - 2]);
  if (n >= 3) table.catalog = std::move(parts[0]);
  if (at_alias_name(p)) {
    TRY_ASSIGN(Identifier alias, p.expect_identifier());
    table.alias = std::move(alias);
  } else if (p.match_token(T::As)) {
    TRY_ASSIGN(Identifier alias, p.expect_identifier());
    table.alias = std::move(alias);
    table.alias_explicit_as = true;
  }
  return table;
}

// FROM items and the joins after them.
Status read_from_and_joins(Parser& p, std::optional<From>& from, std::vector<Join>& joins) {
  TRY_ASSIGN(std::vector<Expression> items, p.parse_from_list());
  from = From{.expressions = std::move(items)};
  TRY_ASSIGN(joins, p.parse_joins());
  return ok_status();
}

Expression update_statistics_command(Parser& p) {
  std::string text = "UPDATE";
  while (!p.at_end() && !p.check(T::Semicolon)) {
    text += ' ';
    text += p.token_list[p.current++].text();
  }
  return stmt::command_node(std::move(text));
}

}  // namespace

Result<Expression> Parser::parse_update() {
  TRY_ASSIGN(Token update_token, expect_token(T::Update));
  Update node;
  node.leading_comments = qn::texts(update_token.comments());
  if (check(T::Hint)) node.hint = Hint{.expressions = advance_as_text_item()};
  if (check_word("STATISTICS")) return update_statistics_command(*this);
  const bool only = match_token(T::Only);
  TRY_ASSIGN(node.table, read_update_table(*this));
  node.table.only = only;
  while (match_token(T::Comma)) {
    TRY_ASSIGN(TableRef extra, read_update_table(*this));
    node.extra_tables.push_back(std::move(extra));
  }
  while (std::optional<JoinKeywords> keywords = parse_join_keywords()) {
    match_token(T::Join);
    Join join;
    TRY_ASSIGN(join.this_, parse_table_factor());
    if (match_token(T::On)) {
      TRY_ASSIGN(Expression on, parse_expression_guarded());
      join.on = std::move(on);
    }
    join.kind = keywords->kind;
    join.use_inner_keyword = keywords->use_inner_keyword;
    join.use_outer_keyword = keywords->use_outer_keyword;
    node.table_joins.push_back(std::move(join));
  }
  if (match_token(T::From)) {
    TRY(read_from_and_joins(*this, node.from_clause, node.from_joins));
    node.from_before_set = true;
  }
  TRY(expect_token(T::Set));
  for (;;) {
    TRY_ASSIGN(Identifier column, expect_identifier_or_nonreserved_keyword());
    while (match_token(T::Dot)) {
      TRY_ASSIGN(Identifier part, expect_identifier_or_nonreserved_keyword());
      Identifier joined;
      joined.name = column.name + "." + part.name;
      joined.quoted = column.quoted || part.quoted;
      column = std::move(joined);
    }
    TRY(expect_token(T::Eq));
    TRY_ASSIGN(Expression value, parse_expression_guarded());
    node.set.emplace_back(std::move(column), std::move(value));
    if (match_token(T::Comma)) continue;
    if (match_token(T::Output)) {
      TRY_ASSIGN(OutputClause output, parse_output_clause());
      node.output = std::move(output);
    }
    break;
  }
  if (!node.from_before_set && match_token(T::From)) TRY(read_from_and_joins(*this, node.from_clause, node.from_joins));
  if (match_token(T::Where)) {
    TRY_ASSIGN(Expression condition, parse_expression_guarded());
    node.where_clause = Where{.this_ = std::move(condition)};
  }
  if (match_token(T::Returning)) { TRY_ASSIGN(node.returning, parse_projection_list()); }
  if (check(T::Order) && check_next(T::By)) {
    current += 2;
    TRY_ASSIGN(OrderBy order, parse_order_by_list(false));
    node.order_by = std::move(order);
  }
  if (match_token(T::Limit)) {
    TRY_ASSIGN(Expression limit, parse_expression_guarded());
    node.limit = std::move(limit);
  }
  return Expression::make<NodeKind::Update>(std::move(node));
}

namespace {

// [AS] alias after a DELETE table; `skip_force`: the word FORCE is no alias.
Status read_delete_alias(Parser& p, OptBox<Identifier>& alias, bool& explicit_as, bool skip_force) {
  if (at_alias_name(p) && !(skip_force && p.check_word("FORCE"))) {
    TRY_ASSIGN(Identifier name, p.expect_identifier());
    alias = std::move(name);
  } else if (p.match_token(T::As)) {
    TRY_ASSIGN(Identifier name, p.expect_identifier());
    alias = std::move(name);
    explicit_as = true;
  }
  return ok_status();
}

// One item of DELETE ... USING: a name with an alias, or a parenthesised VALUES / subquery with its
// alias and column aliases. `joins_follow` is set when joins end the list.
Result<TableRef> read_using_item(Parser& p, std::vector<Join>& joins, bool& joins_follow) {
  TableRef item;
  if (!p.check(T::LParen)) {
    TRY_ASSIGN(Identifier name, p.expect_identifier());
    item.name = std::move(name);
    if (p.at_join_keyword()) {
      TRY_ASSIGN(std::vector<Join> more, p.parse_joins());
      for (Join& j : more) joins.push_back(std::move(j));
      joins_follow = true;
      return item;
    }
    OptBox<Identifier> alias;
    bool explicit_as = false;
    TRY(read_delete_alias(p, alias, explicit_as, false));
    item.alias = std::move(alias);
    item.alias_explicit_as = explicit_as;
    return item;
  }
  Expression inner;
  if (p.check_next(T::Values)) {
    p.advance();
    TRY_ASSIGN(Expression rows, p.parse_values());
    TRY(p.expect_token(T::RParen));
    inner = Expression::make<NodeKind::Paren>(Paren{.this_ = std::move(rows)});
  } else {
    TRY_ASSIGN(inner, p.parse_primary());
  }
  if (p.match_token(T::As)) {
    TRY_ASSIGN(Identifier alias, p.expect_identifier());
    item.alias = std::move(alias);
    item.alias_explicit_as = true;
    if (p.match_token(T::LParen)) {
      TRY_ASSIGN(item.column_aliases, p.parse_identifier_list());
      TRY(p.expect_token(T::RParen));
    }
  }
  item.hints.push_back(std::move(inner));
  return item;
}

}  // namespace

Result<Expression> Parser::parse_delete() {
  TRY_ASSIGN(Token delete_token, expect_token(T::Delete));
  Delete node;
  node.leading_comments = qn::texts(delete_token.comments());
  if (check(T::Hint)) node.hint = Hint{.expressions = advance_as_text_item()};
  bool has_from = false;
  bool only = false;
  if (!check(T::From)) {
    std::vector<TableRef> names;
    for (;;) {
      TRY_ASSIGN(TableRef name, parse_table_name());
      names.push_back(std::move(name));
      if (match_token(T::Output)) {
        TRY_ASSIGN(OutputClause output, parse_output_clause());
        node.output = std::move(output);
        break;
      }
      if (!match_token(T::Comma)) break;
    }
    if (check(T::From)) {
      node.tables = std::move(names);
    } else {
      only = match_token(T::Only);
      node.table = std::move(names.front());
      node.table.only = only;
      names.erase(names.begin());
      node.tables = std::move(names);
      node.no_from = true;
    }
  }
  if (!node.no_from) {
    advance();
    has_from = true;
    only = match_token(T::Only);
    TRY_ASSIGN(node.table, parse_table_name());
    node.table.only = only;
  }
  TRY_ASSIGN(std::optional<OnCluster> cluster, parse_on_cluster());
  if (cluster) node.on_cluster = std::move(*cluster);
  if (has_from && node.tables.empty() && check(T::Comma)) {
    std::vector<TableRef> extra;
    while (match_token(T::Comma)) {
      TRY_ASSIGN(Identifier name, expect_identifier());
      TableRef t;
      t.name = std::move(name);
      extra.push_back(std::move(t));
    }
    if (!extra.empty()) {
      node.tables.push_back(clone(node.table));
      for (TableRef& t : extra) node.tables.push_back(std::move(t));
      node.tables_from_using = true;
    }
  }
  if (match_text_sequence({"FORCE", "INDEX"})) {
    TRY(expect_token(T::LParen));
    TRY_ASSIGN(Identifier index, expect_identifier());
    TRY(expect_token(T::RParen));
    node.force_index = std::move(index.name);
  } else {
    TRY(read_delete_alias(*this, node.alias, node.alias_explicit_as, true));
  }
  TRY_ASSIGN(node.joins, parse_joins());
  if (match_token(T::Using)) {
    for (;;) {
      bool joins_follow = false;
      TRY_ASSIGN(TableRef item, read_using_item(*this, node.joins, joins_follow));
      node.using_.push_back(std::move(item));
      if (joins_follow || !match_token(T::Comma)) break;
    }
  }
  if (dialect_is(DialectType::ClickHouse) && check(T::In) && peek_nth(1) && token_is_partition_word(*peek_nth(1))) {
    current += 2;
    // The partition is read for its syntax; the statement keeps no partition.
    TRY(parse_primary());
  }
  if (!node.output && match_token(T::Output)) {
    TRY_ASSIGN(OutputClause output, parse_output_clause());
    node.output = std::move(output);
  }
  if (match_token(T::Where)) {
    TRY_ASSIGN(Expression condition, parse_expression_guarded());
    node.where_clause = Where{.this_ = std::move(condition)};
  }
  if (check(T::Order) && check_next(T::By)) {
    current += 2;
    TRY_ASSIGN(OrderBy order, parse_order_by_list(false));
    node.order_by = std::move(order);
  }
  if (match_token(T::Limit)) {
    TRY_ASSIGN(Expression limit, parse_expression_guarded());
    node.limit = std::move(limit);
  }
  if (match_token(T::Returning)) { TRY_ASSIGN(node.returning, parse_projection_list()); }
  return Expression::make<NodeKind::Delete>(std::move(node));
}

// ---- REPLACE ----

Result<Expression> Parser::parse_replace() {
  TRY_ASSIGN(Token replace_token, expect_token(T::Replace));
  std::vector<std::string> comments = qn::texts(replace_token.comments());
  if (check(T::LParen)) {
    advance();
    TRY_ASSIGN(std::vector<Expression> args, parse_expression_list());
    TRY(expect_token(T::RParen));
    return qn::function_node("REPLACE", std::move(args));
  }
  if (dialect_is(DialectType::ClickHouse)) {
    if (check(T::Table)) return parse_create_table(true, false, std::move(comments), std::nullopt);
    if (match_token(T::Temporary)) return parse_create_table(true, true, std::move(comments), std::nullopt);
    if (check(T::Dictionary) || check_word("DICTIONARY")) {
      std::string text = "REPLACE";
      while (!at_end() && !check(T::Semicolon)) {
        const Token& t = token_list[current++];
        text += ' ';
        if (t.token_type == T::QuotedIdentifier) {
          text += '"';
          text += t.text();
          text += '"';
        } else if (t.token_type == T::String) {
          stmt::append_sql_string(text, t.text());
        } else {
          text += t.text();
        }
      }
      return stmt::command_node(std::move(text));
    }
  } else if (dialect_is(DialectType::Teradata) && check(T::View)) {
    return parse_create_view(true, false, false, false, std::nullopt, std::nullopt, std::nullopt, false);
  }
  Insert node;
  node.is_replace = true;
  node.leading_comments = std::move(comments);
  match_token(T::Into);
  TRY_ASSIGN(Identifier first, expect_identifier_or_nonreserved_keyword());
  if (match_token(T::Dot)) {
    TRY_ASSIGN(Identifier second, expect_identifier_or_nonreserved_keyword());
    node.table.schema = std::move(first);
    node.table.name = std::move(second);
  } else {
    node.table.name = std::move(first);
  }
  if (match_token(T::LParen)) {
    if (!check(T::RParen)) {
      for (;;) {
        TRY_ASSIGN(Identifier column, expect_identifier());
        node.columns.push_back(std::move(column));
        if (!match_token(T::Comma) || check(T::RParen)) break;
      }
    }
    TRY(expect_token(T::RParen));
  }
  if (!at_end() && !check(T::Semicolon)) {
    if (match_token(T::Values)) {
      do {
        TRY(expect_token(T::LParen));
        std::vector<Expression> row;
        if (!check(T::RParen)) {
          TRY_ASSIGN(row, parse_expression_list());
        }
        TRY(expect_token(T::RParen));
        node.values.push_back(std::move(row));
      } while (match_token(T::Comma));
    } else {
      TRY_ASSIGN(Expression query, parse_statement());
      node.query = std::move(query);
    }
  }
  return Expression::make<NodeKind::Insert>(std::move(node));
}

// ---- UNDROP (Snowflake) ----

Result<Expression> Parser::parse_undrop() {
  Undrop node;
  if (match_text_sequence({"DYNAMIC", "TABLE"})) node.kind = "DYNAMIC TABLE";
  else if (match_text_sequence({"EXTERNAL", "VOLUME"})) node.kind = "EXTERNAL VOLUME";
  else if (match_text_sequence({"ICEBERG", "TABLE"})) node.kind = "ICEBERG TABLE";
  else if (match_token(T::Database)) node.kind = "DATABASE";
  else if (match_token(T::Schema)) node.kind = "SCHEMA";
  else if (match_token(T::Table)) node.kind = "TABLE";
  else if (match_any_text({"ACCOUNT", "NOTEBOOK", "SNAPSHOT", "STREAMLIT", "TAG", "TYPE"}))
    node.kind = stmt::upper(previous_text());
  else
    return error_at_current("Expected TABLE, SCHEMA, DATABASE, or Snowflake object kind after UNDROP");
  if (check(T::If) && check_next(T::Exists)) {
    current += 2;
    node.if_exists = true;
  }
  TRY_ASSIGN(node.name, parse_table_name());
  if (check(T::Rename) && check_next(T::To)) {
    current += 2;
    TRY_ASSIGN(TableRef target, parse_table_name());
    node.rename_to = std::move(target);
  }
  return Expression::make<NodeKind::Undrop>(std::move(node));
}

}  // namespace zsql
