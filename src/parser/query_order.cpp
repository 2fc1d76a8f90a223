// Sort keys (ORDER BY lists, single ordered items, plain ordered lists, WITH FILL and
// the ClickHouse COLLATE suffix) and GROUP BY with its grouping sets.
#include <string>
#include <utility>
#include <vector>

#include "ast/display.hpp"
#include "parser/parser.hpp"
#include "parser/query_nodes.hpp"

namespace zsql {

namespace {

using T = TokenType;

void read_direction(Parser& p, Ordered& item) {
  if (p.match_token(T::Desc)) item.desc = true;
  else if (p.match_token(T::Asc)) item.explicit_asc = true;
}

// NULLS FIRST / NULLS LAST by token type; anything else after NULLS is an error.
Status read_nulls_strict(Parser& p, Ordered& item) {
  if (!p.match_token(T::Nulls)) return ok_status();
  if (p.match_token(T::First)) item.nulls_first = true;
  else if (p.match_token(T::Last)) item.nulls_first = false;
  else return p.error_at_current("Expected FIRST or LAST after NULLS");
  return ok_status();
}

// The INTERPOLATE elements of the full ORDER BY list: name [AS value], separated by commas.
Result<std::vector<Expression>> read_interpolate_names(Parser& p) {
  std::vector<Expression> items;
  while (!p.check(T::RParen)) {
    bool quoted = p.check(T::QuotedIdentifier);
    TRY_ASSIGN(std::string name, p.expect_identifier_or_nonreserved_keyword_name());
    if (p.match_token(T::As)) {
      TRY_ASSIGN(Expression value, p.parse_expression_guarded());
      items.push_back(qn::alias_node(std::move(value), qn::ident(std::move(name), quoted)));
    } else {
      items.push_back(qn::identifier_node(std::move(name), quoted));
    }
    if (!p.match_token(T::Comma)) break;
  }
  return items;
}

}  // namespace

Maybe<WithFill> Parser::parse_with_fill(bool interpolate_names) {
  if (!match_text_sequence({"WITH", "FILL"})) return std::optional<WithFill>();
  WithFill fill;
  if (match_token(T::From)) {
    TRY_ASSIGN(fill.from_, parse_or());
  }
  if (match_text_sequence({"TO"})) {
    TRY_ASSIGN(fill.to, parse_or());
  }
  if (match_text_sequence({"STEP"})) {
    TRY_ASSIGN(fill.step, parse_or());
  }
  if (match_text_sequence({"STALENESS"})) {
    TRY_ASSIGN(fill.staleness, parse_or());
  }
  if (match_text_sequence({"INTERPOLATE"}) && match_token(T::LParen)) {
    std::vector<Expression> items;
    if (interpolate_names) {
      TRY_ASSIGN(items, read_interpolate_names(*this));
    } else {
      TRY_ASSIGN(items, parse_expression_list(0));
    }
    TRY(expect_token(T::RParen));
    if (items.size() == 1) fill.interpolate = std::move(items.front());
    else fill.interpolate = qn::tuple_node(std::move(items));
  }
  return std::optional<WithFill>(std::move(fill));
}

namespace {

// The raw text of a ClickHouse sort collation: "{expression} COLLATE {collation}", a string
// collation quoted with its quotes doubled.
Expression collate_raw(const Expression& expr, std::string_view collation, bool string) {
  std::string sql = node_short_display(expr);
  sql += " COLLATE ";
  if (string) {
    sql += '\'';
    for (char c : collation) {
      if (c == '\'') sql += '\'';
      sql += c;
    }
    sql += '\'';
  } else {
    sql += collation;
  }
  return Expression::make<NodeKind::Raw>(Raw{std::move(sql)});
}

}  // namespace

Result<Expression> Parser::parse_clickhouse_collate(Expression expr) {
  if (!dialect_is(DialectType::ClickHouse)) return expr;
  // The postfix operators already read `expr COLLATE name`: in a ClickHouse sort item it is the
  // same raw text as a COLLATE read here.
  if (expr.is(NodeKind::Collation)) {
    const CollationExpr& c = expr.as<CollationExpr>();
    return collate_raw(c.this_, c.collation, c.quoted);
  }
  if (!(match_token(T::Collate) || match_word("COLLATE"))) return expr;
  if (at_end()) return error_at_current("Expected collation after COLLATE");
  const Token& tok = peek_token();
  const bool name = tok.token_type == T::Identifier || tok.token_type == T::QuotedIdentifier ||
                    tok.token_type == T::Var || is_keyword(tok.token_type);
  if (!name && tok.token_type != T::String) return error_at_current("Expected collation after COLLATE");
  Expression raw = collate_raw(expr, tok.text(), tok.token_type == T::String);
  advance();
  return raw;
}

Result<OrderBy> Parser::parse_order_by_list(bool siblings) {
  OrderBy order;
  order.siblings = siblings;
  for (;;) {
    Ordered item;
    TRY_ASSIGN(Expression expr, parse_expression_guarded());
    if (dialect_is(DialectType::ClickHouse) && check(T::As)) {
      const Token* next = peek_nth(1);
      if (!next || !(next->token_type == T::LParen || next->token_type == T::Select || next->token_type == T::With)) {
        advance();
        TRY_ASSIGN(Identifier name, expect_identifier_or_keyword());
        expr = qn::alias_node(std::move(expr), std::move(name));
      }
    }
    read_direction(*this, item);
    TRY_ASSIGN(item.this_, parse_clickhouse_collate(std::move(expr)));
    TRY(read_nulls_strict(*this, item));
    TRY_ASSIGN(item.with_fill, parse_with_fill(true));
    order.expressions.push_back(std::move(item));
    if (!match_token(T::Comma)) break;
    if (at_end() || check(T::Semicolon)) break;
  }
  return order;
}

Result<Expression> Parser::parse_order_by_list() {
  TRY_ASSIGN(OrderBy order, parse_order_by_list(false));
  return Expression::make<NodeKind::OrderBy>(std::move(order));
}

Maybe<Ordered> Parser::parse_ordered_item() {
  auto expr = parse_expression_guarded();
  if (!expr.ok()) return std::optional<Ordered>();
  Ordered item;
  read_direction(*this, item);
  TRY_ASSIGN(item.this_, parse_clickhouse_collate(std::move(expr).value()));
  if (match_text_sequence({"NULLS", "FIRST"})) item.nulls_first = true;
  else if (match_text_sequence({"NULLS", "LAST"})) item.nulls_first = false;
  TRY_ASSIGN(item.with_fill, parse_with_fill(false));
  return std::optional<Ordered>(std::move(item));
}

Result<std::vector<Ordered>> Parser::parse_ordered_list() {
  std::vector<Ordered> items;
  do {
    Ordered item;
    TRY_ASSIGN(item.this_, parse_expression_guarded());
    read_direction(*this, item);
    TRY(read_nulls_strict(*this, item));
    items.push_back(std::move(item));
  } while (match_token(T::Comma));
  return items;
}

// ---- GROUP BY ----

namespace {

bool at_grouping_sets(const Parser& p) {
  if (!p.check_word("GROUPING")) return false;
  const Token* next = p.peek_nth(1);
  return next && qn::iequals(next->text(), "SETS");
}

// CUBE ( list ) or ROLLUP ( list ) after the keyword, as a function named by it.
Result<Expression> read_cube_or_rollup(Parser& p, std::string name) {
  p.advance();
  TRY(p.expect_token(T::LParen));
  TRY_ASSIGN(std::vector<Expression> args, p.parse_expression_list(0));
  TRY(p.expect_token(T::RParen));
  return qn::function_node(std::move(name), std::move(args));
}

}  // namespace

Result<std::vector<Expression>> Parser::parse_grouping_set_elements() {
  return stack_guard::run([&]() -> Result<std::vector<Expression>> {
    std::vector<Expression> elements;
    do {
      if (at_grouping_sets(*this)) {
        current += 2;
        TRY(expect_token(T::LParen));
        TRY_ASSIGN(std::vector<Expression> nested, parse_grouping_set_elements());
        TRY(expect_token(T::RParen));
        elements.push_back(qn::function_node("GROUPING SETS", std::move(nested)));
      } else if (match_token(T::LParen)) {
        if (match_token(T::RParen)) {
          elements.push_back(qn::tuple_node({}));
        } else {
          TRY_ASSIGN(std::vector<Expression> items, parse_expression_list(0));
          TRY(expect_token(T::RParen));
          elements.push_back(qn::tuple_node(std::move(items)));
        }
      } else if (check(T::Cube)) {
        TRY_ASSIGN(Expression e, read_cube_or_rollup(*this, "CUBE"));
        elements.push_back(std::move(e));
      } else if (check(T::Rollup)) {
        TRY_ASSIGN(Expression e, read_cube_or_rollup(*this, "ROLLUP"));
        elements.push_back(std::move(e));
      } else {
        TRY_ASSIGN(Expression e, parse_expression_guarded());
        elements.push_back(std::move(e));
      }
    } while (match_token(T::Comma));
    return elements;
  });
}

Result<GroupBy> Parser::parse_group_by() {
  GroupBy group;
  bool items = true;
  if (check(T::All) || check(T::Distinct)) {
    group.all = check(T::All);
    advance();
    if (at_end()) return group;
    switch (peek_token().token_type) {
      case T::RParen: case T::Semicolon: case T::Except: case T::Fetch: case T::For: case T::Having:
      case T::Intersect: case T::Limit: case T::Lock: case T::Offset: case T::Qualify: case T::Union:
      case T::Where: case T::Window: case T::Order:
        return group;
      default:
        break;
    }
    if (check(T::With) && (check_next(T::Cube) || check_next(T::Rollup) || check_next_word("TOTALS"))) items = false;
  }
  while (items) {
    Expression item;
    if (at_grouping_sets(*this)) {
      current += 2;
      TRY(expect_token(T::LParen));
      TRY_ASSIGN(std::vector<Expression> elements, parse_grouping_set_elements());
      TRY(expect_token(T::RParen));
      item = qn::function_node("GROUPING SETS", std::move(elements));
    } else if (check(T::Cube)) {
      TRY_ASSIGN(item, read_cube_or_rollup(*this, "CUBE"));
    } else if (check(T::Rollup)) {
      TRY_ASSIGN(item, read_cube_or_rollup(*this, "ROLLUP"));
    } else {
      TRY_ASSIGN(item, parse_expression_guarded());
    }
    if (dialect_is(DialectType::ClickHouse) && check(T::As) && !check_next(T::LParen)) {
      advance();
      TRY_ASSIGN(Identifier name, expect_identifier_or_keyword());
      item = qn::alias_node(std::move(item), std::move(name));
    }
    group.expressions.push_back(std::move(item));
    if (match_token(T::Comma)) continue;
    if (check(T::Cube) || check(T::Rollup) || at_grouping_sets(*this)) continue;
    break;
  }
  if (check(T::With) && (check_next(T::Rollup) || check_next(T::Cube))) {
    bool rollup = check_next(T::Rollup);
    current += 2;
    group.expressions.push_back(rollup ? Expression::make<NodeKind::Rollup>(Rollup{})
                                       : Expression::make<NodeKind::Cube>(Cube{}));
  }
  if (check(T::With) && check_next_word("TOTALS")) {
    current += 2;
    group.totals = true;
  }
  return group;
}

}  // namespace zsql
