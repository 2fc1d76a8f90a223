// MERGE: target and source, the join condition, the WHEN clauses with their actions, and the
// RETURNING / OUTPUT clause.
#include "parser/dml_internal.hpp"
#include "parser/parser.hpp"

namespace zsql {

using T = TokenType;
using namespace dml;

namespace {

bool is_name_token(TokenType t) { return t == T::Identifier || t == T::QuotedIdentifier || t == T::Var; }

Identifier take_identifier(Expression node) { return std::move(node.as<Identifier>()); }

// `name` or `name.name` of a MERGE column list; nothing when no name starts here.
Maybe<Expression> read_merge_column(Parser& p, std::string_view missing_after_dot) {
  std::optional<Expression> first = p.parse_name_or_string();
  if (!first) return std::optional<Expression>();
  if (!p.match_token(T::Dot)) return first;
  std::optional<Expression> second = p.parse_name_or_string();
  if (!second) return p.error_at_current(missing_after_dot);
  return std::optional<Expression>(column_of(take_identifier(std::move(*first)), take_identifier(std::move(*second))));
}

// After UPDATE SET: name = value, ...; an item without `=` is dropped.
Result<std::vector<Expression>> read_merge_assignments(Parser& p) {
  std::vector<Expression> out;
  do {
    TRY_ASSIGN(std::optional<Expression> column, read_merge_column(p, "Expected column name after dot"));
    if (column && p.match_token(T::Eq)) {
      TRY_ASSIGN(Expression value, p.parse_expression_guarded());
      out.push_back(eq_node(std::move(*column), std::move(value)));
    }
  } while (p.match_token(T::Comma));
  return out;
}

// After INSERT ( : the column names up to the first missing one.
Result<std::vector<Expression>> read_merge_insert_columns(Parser& p) {
  std::vector<Expression> out;
  for (;;) {
    TRY_ASSIGN(std::optional<Expression> column, read_merge_column(p, "Expected column name after dot in MERGE INSERT"));
    if (!column) break;
    out.push_back(std::move(*column));
    if (!p.match_token(T::Comma)) break;
  }
  return out;
}

// The action after THEN.
Result<Expression> read_merge_action(Parser& p) {
  std::vector<Expression> list;
  if (p.match_token(T::Update)) {
    list.push_back(var_node("UPDATE"));
    if (p.match_token(T::Set)) {
      if (p.match_token(T::Star)) {
        list.push_back(plain_star());
      } else {
        TRY_ASSIGN(std::vector<Expression> assignments, read_merge_assignments(p));
        if (!assignments.empty()) list.push_back(tuple_node(std::move(assignments)));
      }
    } else if (p.match_token(T::Star)) {
      list.push_back(plain_star());
    }
  } else if (p.match_token(T::Insert)) {
    list.push_back(var_node("INSERT"));
    if (p.match_token(T::LParen)) {
      TRY_ASSIGN(std::vector<Expression> columns, read_merge_insert_columns(p));
      p.match_token(T::RParen);
      if (!columns.empty()) list.push_back(tuple_node(std::move(columns)));
    } else if (p.match_token(T::Star)) {
      list.push_back(plain_star());
    }
    if (p.match_text("VALUES")) {
      if (auto row = p.parse_merge_insert_values()) list.push_back(std::move(*row));
    } else if (p.match_text("ROW")) {
      list.push_back(var_node("ROW"));
    }
  } else if (p.match_token(T::Delete)) {
    list.push_back(var_node("DELETE"));
  } else if (p.match_word("DO")) {
    if (!p.match_word("NOTHING")) return p.error_at_current("Expected NOTHING after DO");
    return var_node("DO NOTHING");
  } else {
    std::optional<Expression> variable = p.parse_variable();
    if (!variable) return p.error_at_current("Expected INSERT, UPDATE, DELETE, or action keyword");
    return std::move(*variable);
  }
  if (p.match_token(T::Where)) {
    TRY_ASSIGN(Expression condition, p.parse_expression_guarded());
    list.push_back(Expression::make<NodeKind::Where>(Where{std::move(condition)}));
  }
  if (list.size() == 1) return std::move(list.front());
  return tuple_node(std::move(list));
}

// Comma-separated names (USING a, b); stops at the first missing name.
std::vector<Expression> read_name_list(Parser& p) {
  std::vector<Expression> names;
  for (;;) {
    std::optional<Expression> name = p.parse_name_or_string();
    if (!name) break;
    names.push_back(std::move(*name));
    if (!p.match_token(T::Comma)) break;
  }
  return names;
}

}  // namespace

Result<Expression> Parser::parse_merge() {
  match_token(T::Into);
  TRY_ASSIGN(TableRef target_ref, parse_table_name());
  Expression target = expression_from_table_ref(std::move(target_ref));

  if (check(T::With) && check_next(T::LParen)) {
    TRY_ASSIGN(std::optional<Expression> hints, parse_table_hints());
    if (hints) {
      std::vector<Expression>& slot = target.as<TableRef>().hints;
      slot.clear();
      if (hints->is(NodeKind::Tuple)) {
        slot = std::move(hints->as<Tuple>().expressions);
      } else {
        slot.push_back(std::move(*hints));
      }
    }
  }

  if (!check(T::Using)) {
    match_token(T::As);
    if (std::optional<Expression> alias = parse_name_or_string())
      target = qn::alias_node(std::move(target), take_identifier(std::move(*alias)));
  }

  if (!match_token(T::Using)) return error_at_current("Expected USING in MERGE statement");

  Expression source;
  if (!match_token(T::LParen)) {
    TRY_ASSIGN(TableRef source_ref, parse_table_name());
    source = expression_from_table_ref(std::move(source_ref));
    std::optional<Expression> alias;
    if (match_token(T::As)) alias = parse_name_or_string();
    else if (!check(T::On)) alias = parse_name_or_string();
    if (alias) source = qn::alias_node(std::move(source), take_identifier(std::move(*alias)));
  } else {
    TRY_ASSIGN(Expression statement, parse_statement());
    TRY_ASSIGN(Token close, expect_token(T::RParen));
    Subquery sub;
    sub.this_ = std::move(statement);
    sub.trailing_comments = texts(close.trailing_comments());
    const bool has_alias = (!at_end() && is_name_token(peek_token().token_type)) || match_token(T::As) ||
                           current_is_nonreserved_keyword();
    if (has_alias) {
      TRY_ASSIGN(std::string name, expect_identifier_or_keyword_name());
      sub.alias = ident(std::move(name));
      if (match_token(T::LParen)) {
        do {
          TRY_ASSIGN(std::string column, expect_identifier_or_keyword_name());
          sub.column_aliases.push_back(ident(std::move(column)));
        } while (match_token(T::Comma));
        TRY(expect_token(T::RParen));
      }
    }
    source = Expression::make<NodeKind::Subquery>(std::move(sub));
  }

  Merge merge;
  merge.this_ = std::move(target);
  merge.using_ = std::move(source);

  if (match_token(T::On)) {
    TRY_ASSIGN(Expression on, parse_expression_guarded());
    merge.on = std::move(on);
  }

  if (match_token(T::Using)) {
    const bool parenthesised = match_token(T::LParen);
    std::vector<Expression> names = read_name_list(*this);
    if (parenthesised) match_token(T::RParen);
    if (!names.empty()) merge.using_cond = tuple_node(std::move(names));
  }

  TRY_ASSIGN(merge.whens, parse_merge_whens());

  TRY_ASSIGN(merge.returning, parse_returning());
  if (!merge.returning && match_token(T::Output)) {
    TRY_ASSIGN(OutputClause output, parse_output_clause());
    Returning returning;
    returning.expressions = std::move(output.columns);
    returning.into = std::move(output.into_table);
    merge.returning = Expression::make<NodeKind::Returning>(std::move(returning));
  }
  return Expression::make<NodeKind::Merge>(std::move(merge));
}

MaybeExpr Parser::parse_merge_whens() {
  std::vector<Expression> whens;
  while (match_token(T::When)) {
    When when;
    when.matched = boolean_node(!match_token(T::Not));
    match_text("MATCHED");
    if (match_text_sequence({"BY", "TARGET"})) when.source = boolean_node(false);
    else if (match_text_sequence({"BY", "SOURCE"})) when.source = boolean_node(true);
    if (match_token(T::And)) {
      TRY_ASSIGN(Expression condition, parse_expression_guarded());
      when.condition = std::move(condition);
    }
    if (!match_token(T::Then)) return error_at_current("Expected THEN in WHEN clause");
    TRY_ASSIGN(when.then, read_merge_action(*this));
    whens.push_back(Expression::make<NodeKind::When>(std::move(when)));
  }
  if (whens.empty()) return std::optional<Expression>();
  return std::optional<Expression>(Expression::make<NodeKind::Whens>(Whens{std::move(whens)}));
}

std::optional<Expression> Parser::parse_merge_insert_values() {
  if (!check(T::LParen)) {
    const std::size_t start = current;
    auto value = parse_expression_guarded();
    if (!value.ok()) {
      current = start;
      return std::nullopt;
    }
    std::vector<Expression> items;
    items.push_back(std::move(*value));
    return tuple_node(std::move(items));
  }
  advance();
  std::vector<Expression> items;
  if (match_token(T::RParen)) return tuple_node(std::move(items));
  while (!at_end()) {
    const std::size_t start = current;
    if (check_text("DEFAULT")) {
      items.push_back(var_node(qn::upper(advance_text())));
    } else if (auto value = parse_expression_guarded(); value.ok()) {
      items.push_back(std::move(*value));
    } else {
      current = start;
    }
    if (match_token(T::Comma)) continue;
    match_token(T::RParen);
    break;
  }
  return tuple_node(std::move(items));
}

MaybeExpr Parser::parse_returning() {
  if (!match_token(T::Returning)) return std::optional<Expression>();
  Returning returning;
  TRY_ASSIGN(returning.expressions, parse_expression_list());
  // An INTO after the list is read and dropped, with at most one of ROWS FROM, * or NOT INDEXED.
  if (match_token(T::Into)) {
    if (!match_text_sequence({"ROWS", "FROM"}) && !match_token(T::Star)) match_text_sequence({"NOT", "INDEXED"});
  }
  return std::optional<Expression>(Expression::make<NodeKind::Returning>(std::move(returning)));
}

}  // namespace zsql
