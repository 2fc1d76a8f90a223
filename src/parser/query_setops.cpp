// Set operations (UNION / INTERSECT / EXCEPT chains built iteratively into left-deep trees),
// their operands, queries that begin with FROM, and WITH clauses.
#include <string>
#include <utility>
#include <vector>

#include "ast/display.hpp"
#include "core/stack_guard.hpp"
#include "parser/parser.hpp"
#include "parser/query_nodes.hpp"

namespace zsql {

namespace {

using T = TokenType;

// ClickHouse writes EXCEPT / INTERSECT ( ... ) both as a set operator before a parenthesised query
// and as a column-exclusion list; it is an operator only when the parentheses open a query.
bool set_operator_here(const Parser& p, std::size_t at) {
  if (at >= p.token_count()) return false;
  TokenType t = p.token_list[at].token_type;
  if (t == T::Union) return true;
  if (t != T::Except && t != T::Intersect) return false;
  if (!p.dialect_is(DialectType::ClickHouse)) return true;
  std::size_t i = at + 1;
  if (i >= p.token_count() || p.token_list[i].token_type != T::LParen) return true;
  while (i < p.token_count() && p.token_list[i].token_type == T::LParen) ++i;
  if (i >= p.token_count()) return false;
  TokenType first = p.token_list[i].token_type;
  return first == T::Select || first == T::Values || first == T::With || first == T::From;
}

// The fields shared by the three set-operation records.
template <class Op>
Op build_set_operation(Expression left, Expression right, bool all, bool distinct,
                       Parser::SetOperationModifiers mods, std::optional<std::string> side,
                       std::optional<std::string> kind, Parser::SelectTail tail) {
  Op op;
  op.left = std::move(left);
  op.right = std::move(right);
  op.all = all;
  op.distinct = distinct;
  op.order_by = std::move(tail.order_by);
  op.limit = std::move(tail.limit);
  op.offset = std::move(tail.offset);
  op.by_name = mods.by_name;
  op.side = std::move(side);
  op.kind = std::move(kind);
  op.corresponding = mods.corresponding;
  op.strict = mods.strict;
  op.on_columns = std::move(mods.on_columns);
  return op;
}

// Applies `f` to the set-operation payload of `node` (which must be one of the three kinds).
template <class F>
void with_set_operation(Expression& node, F&& f) {
  switch (node.kind()) {
    case NodeKind::Union: f(node.as<Union>()); break;
    case NodeKind::Intersect: f(node.as<Intersect>()); break;
    case NodeKind::Except: f(node.as<Except>()); break;
    default: break;
  }
}

}  // namespace

Result<Parser::SetOperationModifiers> Parser::parse_set_operation_modifiers() {
  SetOperationModifiers mods;
  if (match_token(T::By)) {
    if (match_word("NAME")) {
      mods.by_name = true;
      return mods;
    }
  }
  bool strict = match_word("STRICT");
  if (!match_word("CORRESPONDING")) {
    if (strict) --current;
    return mods;
  }
  mods.corresponding = true;
  mods.strict = strict;
  if (match_token(T::By)) {
    TRY(expect_token(T::LParen));
    TRY_ASSIGN(std::vector<Identifier> names, parse_identifier_list());
    for (Identifier& name : names) {
      Column column;
      column.name = std::move(name);
      mods.on_columns.push_back(expression_from_column(std::move(column)));
    }
    TRY(expect_token(T::RParen));
  }
  return mods;
}

Parser::SelectTail Parser::take_select_tail(Expression& right) {
  SelectTail tail;
  if (Select* sel = right.get_if<Select>(); sel && right.is(NodeKind::Select)) {
    tail.order_by = std::move(sel->order_by);
    sel->order_by.reset();
    if (sel->limit) tail.limit = std::move(sel->limit->this_);
    sel->limit.reset();
    if (sel->offset) tail.offset = std::move(sel->offset->this_);
    sel->offset.reset();
  }
  return tail;
}

Expression Parser::normalize_set_operand(Expression operand) {
  if (operand.is(NodeKind::Annotated)) {
    Expression& inner = operand.as<Annotated>().this_;
    inner = normalize_set_operand(std::move(inner));
    return operand;
  }
  if (!operand.is(NodeKind::Values)) return operand;
  Values& values = operand.as<Values>();
  if (!values.alias) values.alias = qn::ident("_values");
  Select sel;
  sel.expressions.push_back(Expression::make<NodeKind::Star>(Star{}));
  From from;
  from.expressions.push_back(std::move(operand));
  sel.from = std::move(from);
  return Expression::make<NodeKind::Select>(std::move(sel));
}

Result<Expression> Parser::parse_set_operations(Expression query) {
  Expression left = std::move(query);
  bool consumed = false;
  for (;;) {
    std::size_t start = current;
    std::optional<std::string> side;
    std::optional<std::string> kind;
    if (check(T::Full) || check(T::Right) || check(T::Left)) {
      const Token* next = peek_nth(1);
      if (next && (next->token_type == T::Inner || set_operator_here(*this, current + 1))) {
        side = qn::upper(current_text());
        advance();
      }
    }
    if (check(T::Inner)) {
      if (set_operator_here(*this, current + 1)) {
        kind = "INNER";
        advance();
      } else {
        current = start;
        side.reset();
      }
    }
    if (!set_operator_here(*this, current)) {
      current = start;
      break;
    }
    const Token& op_token = peek_token();
    TokenType op_type = op_token.token_type;
    if (!op_token.comments().empty()) {
      Annotated annotated;
      annotated.this_ = std::move(left);
      annotated.trailing_comments = qn::texts(op_token.comments());
      left = Expression::make<NodeKind::Annotated>(std::move(annotated));
    }
    advance();
    bool all = false;
    bool distinct = false;
    if (match_token(T::All)) all = true;
    else if (match_token(T::Distinct)) distinct = true;
    TRY_ASSIGN(SetOperationModifiers mods, parse_set_operation_modifiers());
    if (mods.corresponding && !mods.strict && !side && !kind) kind = "INNER";
    TRY_ASSIGN(Expression right, parse_set_operand());
    SelectTail tail = take_select_tail(right);
    left = normalize_set_operand(std::move(left));
    right = normalize_set_operand(std::move(right));
    switch (op_type) {
      case T::Union:
        left = Expression::make<NodeKind::Union>(build_set_operation<Union>(
            std::move(left), std::move(right), all, distinct, std::move(mods), std::move(side), std::move(kind),
            std::move(tail)));
        break;
      case T::Intersect:
        left = Expression::make<NodeKind::Intersect>(build_set_operation<Intersect>(
            std::move(left), std::move(right), all, distinct, std::move(mods), std::move(side), std::move(kind),
            std::move(tail)));
        break;
      default:
        left = Expression::make<NodeKind::Except>(build_set_operation<Except>(
            std::move(left), std::move(right), all, distinct, std::move(mods), std::move(side), std::move(kind),
            std::move(tail)));
        break;
    }
    consumed = true;
  }
  if (!consumed) return left;
  std::optional<OrderBy> order;
  std::optional<Expression> limit;
  std::optional<Expression> offset;
  if (match_token(T::Order)) {
    TRY(expect_token(T::By));
    TRY_ASSIGN(OrderBy o, parse_order_by_list(false));
    order = std::move(o);
  }
  if (match_token(T::Limit)) {
    TRY_ASSIGN(limit, parse_expression_guarded());
  }
  if (match_token(T::Offset)) {
    TRY_ASSIGN(offset, parse_expression_guarded());
  }
  with_set_operation(left, [&](auto& op) {
    if (order) op.order_by = std::move(order);
    if (limit) op.limit = std::move(limit);
    if (offset) op.offset = std::move(offset);
  });
  return left;
}

Result<Expression> Parser::parse_set_operand() {
  return stack_guard::run([&]() -> Result<Expression> {
    if (match_token(T::LParen)) {
      Expression inner;
      if (check(T::Select) || check(T::Values) || check(T::With) || check(T::From)) {
        TRY_ASSIGN(inner, parse_statement());
      } else if (check(T::LParen)) {
        TRY_ASSIGN(Expression first, parse_set_operand());
        TRY_ASSIGN(inner, parse_set_operations(std::move(first)));
      } else {
        return error_at_current("Expected SELECT, VALUES, or ( after (");
      }
      TRY(expect_token(T::RParen));
      Subquery sub;
      sub.this_ = std::move(inner);
      if (match_token(T::As)) {
        TRY_ASSIGN(std::string name, expect_identifier_name());
        sub.alias = qn::ident(std::move(name));
      }
      return Expression::make<NodeKind::Subquery>(std::move(sub));
    }
    if (check(T::From)) return parse_from_first_query();
    if (check(T::Values)) {
      return parse_values(true);
    }
    if (check(T::With)) return parse_statement();
    return parse_select_core();
  });
}

Result<Expression> Parser::parse_from_first_query() {
  TRY(expect_token(T::From));
  Select sel;
  {
    TRY_ASSIGN(std::vector<Expression> items, parse_from_list());
    sel.from = From{std::move(items)};
  }
  TRY_ASSIGN(sel.joins, parse_joins());
  if (match_token(T::Select)) {
    TRY_ASSIGN(sel.expressions, parse_projection_list());
  } else {
    sel.expressions.push_back(Expression::make<NodeKind::Star>(Star{}));
  }
  if (match_token(T::Prewhere)) {
    TRY_ASSIGN(sel.prewhere, parse_expression_guarded());
  }
  if (match_token(T::Where)) {
    TRY_ASSIGN(Expression cond, parse_expression_guarded());
    sel.where_clause = Where{std::move(cond)};
  }
  if (match_token(T::Group)) {
    TRY(expect_token(T::By));
    GroupBy group;
    do {
      TRY_ASSIGN(Expression e, parse_expression_guarded());
      group.expressions.push_back(std::move(e));
    } while (match_token(T::Comma));
    sel.group_by = std::move(group);
  }
  if (match_token(T::Having)) {
    TRY_ASSIGN(Expression cond, parse_expression_guarded());
    sel.having = Having{std::move(cond), {}};
  }
  if (match_token(T::Order)) {
    TRY(expect_token(T::By));
    TRY_ASSIGN(OrderBy order, parse_order_by_list(false));
    sel.order_by = std::move(order);
  }
  if (match_token(T::Limit)) {
    TRY_ASSIGN(Expression value, parse_expression_guarded());
    sel.limit = Limit{std::move(value), false, {}};
  }
  if (match_token(T::Offset)) {
    TRY_ASSIGN(Expression value, parse_expression_guarded());
    std::optional<bool> rows;
    if (match_token(T::Row) || match_token(T::Rows)) rows = true;
    sel.offset = Offset{std::move(value), rows};
  }
  return parse_set_operations(Expression::make<NodeKind::Select>(std::move(sel)));
}

// ---- WITH ----

MaybeExpr Parser::parse_cte_search_cycle() {
  std::string kind;
  if (match_text_sequence({"SEARCH", "BREADTH"})) {
    kind = "BREADTH";
  } else if (match_text_sequence({"SEARCH", "DEPTH"})) {
    kind = "DEPTH";
  } else if (match_text_sequence({"SEARCH"})) {
    return std::optional<Expression>();
  } else if (match_token(T::Cycle)) {
    kind = "CYCLE";
  } else {
    return std::optional<Expression>();
  }
  if (kind != "CYCLE") {
    match_text_sequence({"FIRST"});
    match_text_sequence({"BY"});
  }
  RecursiveWithSearch search;
  search.kind = std::move(kind);
  TRY_ASSIGN(std::string first, expect_identifier_name());
  search.this_ = qn::identifier_node(std::move(first));
  if (!match_text_sequence({"SET"})) return error_at_current("Expected SET in CYCLE/SEARCH clause");
  TRY_ASSIGN(std::string second, expect_identifier_name());
  search.expression = qn::identifier_node(std::move(second));
  if (match_token(T::Using)) {
    TRY_ASSIGN(std::string third, expect_identifier_name());
    search.using_ = qn::identifier_node(std::move(third));
  }
  return std::optional<Expression>(Expression::make<NodeKind::RecursiveWithSearch>(std::move(search)));
}

namespace {

bool name_like(const Token& t) {
  return t.token_type == T::Identifier || t.token_type == T::QuotedIdentifier || t.token_type == T::Var ||
         is_keyword(t.token_type);
}

// ClickHouse: whether a standard CTE (name AS [NOT] [MATERIALIZED] (SELECT | WITH ...) starts here.
bool standard_cte_ahead(const Parser& p) {
  std::size_t i = p.current;
  auto type_at = [&](std::size_t k) { return k < p.token_count() ? p.token_list[k].token_type : T::Eof; };
  if (i >= p.token_count() || !name_like(p.token_list[i])) return false;
  if (type_at(i + 1) != T::As) return false;
  std::size_t k = i + 2;
  if (type_at(k) == T::Materialized) ++k;
  else if (type_at(k) == T::Not && type_at(k + 1) == T::Materialized) k += 2;
  if (type_at(k) != T::LParen) return false;
  return type_at(k + 1) == T::Select || type_at(k + 1) == T::With;
}

}  // namespace

// The ClickHouse forms expression AS name and expression alone; nothing (cursor back at the start)
// when the text is no such form.
Maybe<Cte> Parser::parse_expression_cte() {
  std::size_t start = current;
  auto parsed = parse_expression_guarded();
  if (!parsed.ok()) {
    current = start;
    return std::optional<Cte>();
  }
  Expression expr = std::move(parsed).value();
  Cte cte;
  if (expr.is(NodeKind::Alias)) {
    Alias& a = expr.as<Alias>();
    cte.alias = std::move(a.alias);
    cte.this_ = std::move(a.this_);
    return std::optional<Cte>(std::move(cte));
  }
  if (match_token(T::As)) {
    if (!at_end() && name_like(peek_token())) {
      TRY_ASSIGN(cte.alias, expect_identifier_or_keyword());
      cte.this_ = std::move(expr);
      return std::optional<Cte>(std::move(cte));
    }
  }
  if (check(T::Comma) || check(T::Select)) {
    cte.alias = qn::ident(node_short_display(expr));
    cte.this_ = std::move(expr);
    return std::optional<Cte>(std::move(cte));
  }
  current = start;
  return std::optional<Cte>();
}

void Parser::attach_with(Expression& statement, With with) {
  switch (statement.kind()) {
    case NodeKind::Select: statement.as<Select>().with = std::move(with); break;
    case NodeKind::Union: statement.as<Union>().with = std::move(with); break;
    case NodeKind::Intersect: statement.as<Intersect>().with = std::move(with); break;
    case NodeKind::Except: statement.as<Except>().with = std::move(with); break;
    case NodeKind::Pivot: statement.as<Pivot>().with = std::move(with); break;
    case NodeKind::Insert: statement.as<Insert>().with = std::move(with); break;
    case NodeKind::Update: statement.as<Update>().with = std::move(with); break;
    case NodeKind::Delete: statement.as<Delete>().with = std::move(with); break;
    case NodeKind::CreateTable: statement.as<CreateTable>().with_cte = std::move(with); break;
    case NodeKind::Merge:
      statement.as<Merge>().with_ = Expression::make<NodeKind::With>(std::move(with));
      break;
    default:
      break;  // no place for a WITH: it is dropped
  }
}

Result<Expression> Parser::parse_with_statement() {
  return stack_guard::run([&]() -> Result<Expression> {
    With with;
    {
      TRY_ASSIGN(Token with_token, expect_token(T::With));
      with.leading_comments = qn::texts(with_token.comments());
    }
    if (match_token(T::Recursive)) with.recursive = true;
    const bool clickhouse = dialect_is(DialectType::ClickHouse);
    for (;;) {
      if (clickhouse && !standard_cte_ahead(*this)) {
        TRY_ASSIGN(std::optional<Cte> cte, parse_expression_cte());
        if (cte) {
          with.ctes.push_back(std::move(*cte));
          if (match_token(T::Comma)) {
            if (check(T::Select)) break;
            continue;
          }
          break;
        }
      }
      Cte cte;
      cte.alias_first = true;
      TRY_ASSIGN(cte.alias, parse_alias_name());
      if (check(T::LParen) && !check_next(T::Select)) {
        advance();
        TRY_ASSIGN(cte.columns, parse_identifier_list());
        TRY(expect_token(T::RParen));
      }
      if (check(T::Using) && check_next(T::Key)) {
        current += 2;
        TRY(expect_token(T::LParen));
        TRY_ASSIGN(cte.key_expressions, parse_identifier_list());
        TRY(expect_token(T::RParen));
      }
      if (clickhouse && match_token(T::Arrow)) {
        TRY_ASSIGN(Expression body, parse_expression_guarded());
        LambdaExpr lambda;
        lambda.parameters.push_back(clone(cte.alias));
        lambda.body = std::move(body);
        Cte lambda_cte;
        lambda_cte.this_ = Expression::make<NodeKind::Lambda>(std::move(lambda));
        lambda_cte.alias = std::move(cte.alias);
        if (match_token(T::As)) {
          if (!at_end() && name_like(peek_token())) {
            TRY_ASSIGN(lambda_cte.alias, expect_identifier_or_keyword());
          }
        }
        with.ctes.push_back(std::move(lambda_cte));
        if (match_token(T::Comma)) continue;
        break;
      }
      if (check(T::As)) {
        cte.comments = qn::texts(peek_token().trailing_comments());
        advance();
      }
      if (match_token(T::Not)) {
        TRY(expect_token(T::Materialized));
        cte.materialized = false;
      } else if (match_token(T::Materialized)) {
        cte.materialized = true;
      }
      TRY(expect_token(T::LParen));
      TRY_ASSIGN(cte.this_, parse_statement());
      TRY(expect_token(T::RParen));
      with.ctes.push_back(std::move(cte));
      if (match_token(T::With)) {
        match_token(T::Recursive);
        continue;
      }
      if (match_token(T::Comma)) {
        if (clickhouse && check(T::Select)) break;
        match_token(T::With);  // WITH a AS (...), WITH b AS (...)
        continue;
      }
      break;
    }
    TRY_ASSIGN(std::optional<Expression> search, parse_cte_search_cycle());
    with.search = std::move(search);
    TRY_ASSIGN(Expression statement, parse_statement());
    for (;;) {
      if (statement.is(NodeKind::Paren)) {
        Expression inner = std::move(statement.as<Paren>().this_);
        statement = std::move(inner);
        continue;
      }
      if (statement.is(NodeKind::Subquery)) {
        Subquery& sub = statement.as<Subquery>();
        if (!sub.alias && !sub.order_by && !sub.limit && !sub.offset) {
          Expression inner = std::move(sub.this_);
          statement = std::move(inner);
          continue;
        }
      }
      break;
    }
    attach_with(statement, std::move(with));
    return statement;
  });
}

// ---- clauses after a parenthesised query ----

Result<Expression> Parser::parse_subquery_modifiers(Expression query) {
  if (query.is(NodeKind::Subquery)) {
    Subquery& sub = query.as<Subquery>();
    if (check(T::Distribute) && check_next(T::By)) {
      current += 2;
      TRY_ASSIGN(std::vector<Expression> items, parse_distribute_by_list());
      sub.distribute_by = DistributeBy{std::move(items)};
    }
    if (check(T::Cluster) && check_next(T::By)) {
      current += 2;
      TRY_ASSIGN(std::vector<Ordered> items, parse_cluster_by_list());
      sub.cluster_by = ClusterBy{std::move(items)};
    }
    if (check(T::Sort) && check_next(T::By)) {
      current += 2;
      TRY_ASSIGN(std::vector<Ordered> items, parse_ordered_list());
      sub.sort_by = SortBy{std::move(items)};
    }
    if (check(T::Order) && check_next(T::By)) {
      current += 2;
      TRY_ASSIGN(OrderBy order, parse_order_by_list(false));
      sub.order_by = std::move(order);
    }
    if (match_token(T::Limit)) {
      TRY_ASSIGN(Expression value, parse_expression_guarded());
      sub.limit = Limit{std::move(value), false, {}};
    }
    if (match_token(T::Offset)) {
      TRY_ASSIGN(Expression value, parse_expression_guarded());
      sub.offset = Offset{std::move(value), std::nullopt};
    }
    return query;
  }
  if (qn::is_set_operation(query)) {
    std::optional<OrderBy> order;
    std::optional<Expression> limit;
    std::optional<Expression> offset;
    if (check(T::Order) && check_next(T::By)) {
      current += 2;
      TRY_ASSIGN(OrderBy o, parse_order_by_list(false));
      order = std::move(o);
    }
    if (match_token(T::Limit)) {
      TRY_ASSIGN(limit, parse_expression_guarded());
    }
    if (match_token(T::Offset)) {
      TRY_ASSIGN(offset, parse_expression_guarded());
    }
    with_set_operation(query, [&](auto& op) {
      if (order) op.order_by = std::move(order);
      if (limit) op.limit = std::move(limit);
      if (offset) op.offset = std::move(offset);
    });
  }
  return query;
}

}  // namespace zsql
