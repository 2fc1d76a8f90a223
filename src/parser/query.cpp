// The SELECT query block: the clauses after the head, looked for once each in their fixed order,
// plus the hierarchical clauses, LATERAL VIEW lists and the trailing OPTION / SETTINGS / FORMAT.
#include <string>
#include <utility>
#include <vector>

#include "core/stack_guard.hpp"
#include "parser/parser.hpp"
#include "parser/query_nodes.hpp"

namespace zsql {

namespace {

using T = TokenType;

// Removes the trailing comments at the right end of a condition (the last operand of a chain of
// binary operators, and the operators on the way there, which hold a comment written after the
// whole condition), so that a comment read again by a later clause is not kept twice.
void clear_rightmost_comments(Expression& node) {
  Expression* cur = &node;
  for (;;) {
    switch (cur->kind()) {
      case NodeKind::And: case NodeKind::Or: case NodeKind::Add: case NodeKind::Sub:
      case NodeKind::Mul: case NodeKind::Div: case NodeKind::Eq: case NodeKind::Neq:
      case NodeKind::Lt: case NodeKind::Lte: case NodeKind::Gt: case NodeKind::Gte: {
        BinaryOp& op = cur->as<BinaryOp>();
        op.trailing_comments.clear();
        cur = &op.right;
        continue;
      }
      case NodeKind::Not:
        cur = &cur->as<UnaryOp>().this_;
        continue;
      case NodeKind::Column:
        cur->as<Column>().trailing_comments.clear();
        return;
      default:
        return;
    }
  }
}

// Re-shapes a left-nested AND / OR chain of three or more comment-free operands into a balanced
// tree with the operands in their order (depth log2 n instead of n).
Expression reshape_connector_chain(Expression root, NodeKind connector) {
  if (!root.is(connector)) return root;
  std::vector<Expression*> work{&root};
  std::vector<Expression*> operands;
  while (!work.empty()) {
    Expression* e = work.back();
    work.pop_back();
    if (e->is(connector)) {
      auto& op = e->as<BinaryOp>();
      if (!op.left_comments.empty() || !op.operator_comments.empty() || !op.trailing_comments.empty()) return root;
      work.push_back(&op.right);
      work.push_back(&op.left);
    } else {
      operands.push_back(e);
    }
  }
  if (operands.size() < 3) return root;
  std::vector<Expression> level;
  level.reserve(operands.size());
  for (Expression* e : operands) level.push_back(std::move(*e));
  while (level.size() > 1) {
    std::vector<Expression> next;
    next.reserve(level.size() / 2 + 1);
    for (std::size_t i = 0; i + 1 < level.size(); i += 2) {
      BinaryOp op;
      op.left = std::move(level[i]);
      op.right = std::move(level[i + 1]);
      next.push_back(Expression(connector, std::move(op)));
    }
    if (level.size() % 2 == 1) next.push_back(std::move(level.back()));
    level = std::move(next);
  }
  return std::move(level.front());
}

}  // namespace

Result<Expression> Parser::parse_select_query() {
  TRY_ASSIGN(Expression select, parse_select_core());
  return parse_set_operations(std::move(select));
}

MaybeExpr Parser::parse_select_or_expression() {
  if (check(T::Select)) {
    TRY_ASSIGN(Expression select, parse_select_core());
    TRY_ASSIGN(Expression query, parse_set_operations(std::move(select)));
    return std::optional<Expression>(std::move(query));
  }
  std::size_t start = current;
  auto expr = parse_or();
  if (!expr.ok()) {
    current = start;
    return std::optional<Expression>();
  }
  return std::optional<Expression>(std::move(expr).value());
}

bool Parser::is_percent_keyword() const {
  std::string_view text = peek_token().text();
  if (qn::iequals(text, "PERCENT")) return true;
  if (text != "%") return false;
  const Token* next = peek_nth(1);
  if (!next) return true;
  switch (next->token_type) {
    case T::RParen: case T::Comma: case T::Semicolon: case T::Except: case T::From: case T::GroupBy:
    case T::Having: case T::Intersect: case T::Offset: case T::OrderBy: case T::Union: case T::Where:
    case T::With:
      return true;
    default:
      return false;
  }
}

Result<Fetch> Parser::parse_fetch_clause() {
  Fetch fetch;
  if (match_token(T::Next)) fetch.direction = "NEXT";
  else {
    match_token(T::First);
    fetch.direction = "FIRST";
  }
  if (!at_end()) {
    switch (peek_token().token_type) {
      case T::LParen: case T::Dash: case T::Plus: case T::DAt: case T::Number: case T::Var: {
        TRY_ASSIGN(fetch.count, parse_unary());
        break;
      }
      default:
        break;
    }
  }
  if (match_token(T::Percent)) fetch.percent = true;
  if (match_token(T::Row) || match_token(T::Rows)) fetch.rows = true;
  match_token(T::Only);
  if (check(T::With) && check_next(T::Ties)) {
    current += 2;
    fetch.with_ties = true;
  }
  return fetch;
}

Result<std::vector<Expression>> Parser::parse_distribute_by_list() {
  std::vector<Expression> items;
  do {
    TRY_ASSIGN(Expression e, parse_expression_guarded());
    items.push_back(std::move(e));
  } while (match_token(T::Comma));
  return items;
}

Result<std::vector<Ordered>> Parser::parse_cluster_by_list() {
  std::vector<Ordered> items;
  do {
    Ordered item;
    TRY_ASSIGN(item.this_, parse_expression_guarded());
    if (match_token(T::Desc)) item.desc = true;
    else if (match_token(T::Asc)) item.explicit_asc = true;
    items.push_back(std::move(item));
  } while (match_token(T::Comma));
  return items;
}

// ---- hierarchical queries ----

Maybe<Connect> Parser::parse_hierarchical_clauses() {
  std::optional<Expression> start;
  bool start_first = false;
  if (check(T::Start) && check_next(T::With)) {
    current += 2;
    TRY_ASSIGN(Expression cond, parse_expression_guarded());
    start = std::move(cond);
    start_first = true;
  }
  if (!(check(T::Connect) && check_next(T::By))) {
    if (start_first) return error_at_current("START WITH without CONNECT BY");
    return std::optional<Connect>();
  }
  current += 2;
  Connect connect;
  if (match_token(T::NoCycle)) connect.nocycle = true;
  TRY_ASSIGN(connect.connect, parse_connect_by_or());
  if (!start_first && check(T::Start) && check_next(T::With)) {
    current += 2;
    TRY_ASSIGN(Expression cond, parse_expression_guarded());
    start = std::move(cond);
  }
  connect.start = std::move(start);
  return std::optional<Connect>(std::move(connect));
}

Result<Expression> Parser::parse_connect_by_or() {
  return stack_guard::run([&]() -> Result<Expression> {
    TRY_ASSIGN(Expression left, parse_connect_by_and());
    while (match_token(T::Or)) {
      TRY_ASSIGN(Expression right, parse_connect_by_and());
      BinaryOp op;
      op.left = std::move(left);
      op.right = std::move(right);
      left = Expression::make<NodeKind::Or>(std::move(op));
    }
    return reshape_connector_chain(std::move(left), NodeKind::Or);
  });
}

Result<Expression> Parser::parse_connect_by_and() {
  TRY_ASSIGN(Expression left, parse_connect_by_comparison());
  while (match_token(T::And)) {
    TRY_ASSIGN(Expression right, parse_connect_by_comparison());
    BinaryOp op;
    op.left = std::move(left);
    op.right = std::move(right);
    left = Expression::make<NodeKind::And>(std::move(op));
  }
  return reshape_connector_chain(std::move(left), NodeKind::And);
}

Result<Expression> Parser::parse_connect_by_comparison() {
  TRY_ASSIGN(Expression left, parse_connect_by_operand());
  if (at_end()) return left;
  NodeKind kind;
  switch (peek_token().token_type) {
    case T::Eq: kind = NodeKind::Eq; break;
    case T::Neq: kind = NodeKind::Neq; break;
    case T::Lt: kind = NodeKind::Lt; break;
    case T::Lte: kind = NodeKind::Lte; break;
    case T::Gt: kind = NodeKind::Gt; break;
    case T::Gte: kind = NodeKind::Gte; break;
    default: return left;
  }
  advance();
  TRY_ASSIGN(Expression right, parse_connect_by_operand());
  BinaryOp op;
  op.left = std::move(left);
  op.right = std::move(right);
  return Expression(kind, std::move(op));
}

Result<Expression> Parser::parse_connect_by_operand() {
  if (match_token(T::Prior)) {
    TRY_ASSIGN(Expression operand, parse_primary());
    return Expression::make<NodeKind::Prior>(Prior{std::move(operand)});
  }
  TRY_ASSIGN(std::optional<Expression> root, parse_connect_by_root());
  if (root) return std::move(*root);
  return parse_primary();
}

// ---- LATERAL VIEW ----

Result<std::vector<LateralView>> Parser::parse_lateral_views() {
  std::vector<LateralView> views;
  while (check(T::Lateral) && check_next(T::View)) {
    current += 2;
    LateralView view;
    view.outer = match_token(T::Outer);
    TRY_ASSIGN(view.this_, parse_primary());
    if (check(T::Var) && !current_is_keyword()) {
      TRY_ASSIGN(std::string name, expect_identifier_name());
      view.table_alias = qn::ident(std::move(name));
    }
    if (match_token(T::As)) {
      if (check(T::LParen)) {
        do {
          advance();
          TRY_ASSIGN(std::string name, expect_identifier_or_keyword_name());
          view.column_aliases.push_back(qn::ident(std::move(name)));
        } while (check(T::Comma));
        TRY(expect_token(T::RParen));
      } else {
        for (;;) {
          TRY_ASSIGN(std::string name, expect_identifier_or_keyword_name());
          view.column_aliases.push_back(qn::ident(std::move(name)));
          if (!match_token(T::Comma)) break;
          if (at_end()) break;
          TokenType t = peek_token().token_type;
          if (t == T::Identifier || t == T::QuotedIdentifier || t == T::Var) continue;
          if (!current_is_keyword()) break;
          if (t == T::Where || t == T::Group || t == T::Order || t == T::Having || t == T::Lateral ||
              t == T::Limit)
            break;
        }
      }
    }
    views.push_back(std::move(view));
  }
  return views;
}

// ---- OPTION, SETTINGS, FORMAT ----

std::optional<std::string> Parser::parse_query_option_hint() {
  if (!check_word("OPTION") || !check_next(T::LParen)) return std::nullopt;
  current += 2;
  std::string text = "OPTION(";
  int depth = 1;
  auto needs_space = [&text] { return !(text.back() == '(' || text.back() == ' '); };
  while (!at_end()) {
    const Token& tok = token_list[current];
    ++current;
    if (tok.token_type == T::LParen) ++depth;
    else if (tok.token_type == T::RParen && --depth == 0) break;
    switch (tok.token_type) {
      case T::Comma:
        text += ", ";
        break;
      case T::Eq:
        text += " = ";
        break;
      case T::String: {
        if (needs_space()) text += ' ';
        text += '\'';
        for (char c : tok.text()) {
          if (c == '\'') text += '\'';
          text += c;
        }
        text += '\'';
        break;
      }
      default:
        if (needs_space()) text += ' ';
        text += tok.text();
        break;
    }
  }
  text += ')';
  return text;
}

Result<Parser::SettingsAndFormat> Parser::parse_settings_and_format() {
  SettingsAndFormat out;
  if (!dialect_is(DialectType::ClickHouse)) return out;
  for (;;) {
    if (!out.settings && check(T::Settings)) {
      advance();
      std::vector<Expression> items;
      do {
        TRY_ASSIGN(Expression e, parse_expression_guarded());
        items.push_back(std::move(e));
      } while (match_token(T::Comma));
      out.settings = std::move(items);
    } else if (!out.format && check(T::Format)) {
      advance();
      Identifier name;
      if (check(T::Null)) {
        name = qn::ident(advance_text());
      } else {
        TRY_ASSIGN(name, expect_identifier_or_keyword());
      }
      out.format = qn::identifier_node(std::move(name));
      if (!at_end() && !check(T::Semicolon) && !check(T::Settings)) {
        while (!at_end() && !check(T::Semicolon)) advance();
      }
    } else {
      break;
    }
  }
  return out;
}

// ---- the query block ----

Result<Expression> Parser::parse_select_core() {
  return stack_guard::run([&]() -> Result<Expression> {
    // Callers that reach a query through this entry may stand on the other query openers.
    if (check(T::With)) return parse_with_statement();
    if (check(T::From)) return parse_from_first_query();
    if (check(T::LParen)) return parse_set_operand();
    return parse_select_body();
  });
}

Result<Expression> Parser::parse_select_body() {
  TRY_ASSIGN(SelectModifiers head, parse_select_modifiers());
  Expression node = Expression::build<NodeKind::Select>([](Select&) {});
  Select& sel = node.payload<NodeKind::Select>();
  sel.expressions = std::move(head.expressions);
  sel.top = std::move(head.top);
  sel.into = std::move(head.into);
  sel.hint = std::move(head.hint);
  sel.distinct = head.distinct;
  sel.distinct_on = std::move(head.distinct_on);
  sel.kind = std::move(head.kind);
  sel.exclude = std::move(head.exclude);
  sel.operation_modifiers = std::move(head.operation_modifiers);
  sel.leading_comments = std::move(head.leading_comments);
  sel.post_select_comments = std::move(head.post_select_comments);

  // FROM, joins and PIVOT / UNPIVOT after the joins.
  if (match_token(T::From)) {
    TRY_ASSIGN(std::vector<Expression> items, parse_from_list());
    sel.from = From{std::move(items)};
  }
  TRY_ASSIGN(sel.joins, parse_joins());
  while (!sel.joins.empty() && (check(T::Pivot) || check(T::Unpivot))) {
    bool pivot = check(T::Pivot);
    advance();
    Expression node;
    if (pivot) {
      TRY_ASSIGN(node, parse_pivot_clause(Expression()));
    } else {
      TRY_ASSIGN(node, parse_unpivot_clause(Expression()));
    }
    sel.joins.back().pivots.push_back(std::move(node));
  }
  TRY_ASSIGN(sel.lateral_views, parse_lateral_views());

  if (match_token(T::Prewhere)) {
    TRY_ASSIGN(sel.prewhere, parse_expression_guarded());
  }
  if (match_token(T::Where)) {
    TRY_ASSIGN(Expression cond, parse_expression_guarded());
    sel.where_clause = Where{std::move(cond)};
  }
  TRY_ASSIGN(sel.connect, parse_hierarchical_clauses());

  // GROUP BY, or the ClickHouse WITH TOTALS / ROLLUP / CUBE forms without it.
  if (check(T::Group)) {
    if (check_next(T::By)) {
      std::vector<std::string> comments = qn::texts(peek_token().comments());
      current += 2;
      TRY_ASSIGN(GroupBy group, parse_group_by());
      group.comments = std::move(comments);
      sel.group_by = std::move(group);
    }
  } else if (dialect_is(DialectType::ClickHouse) && check(T::With)) {
    const Token* next = peek_nth(1);
    bool next_totals = next && (next->token_type == T::Identifier || next->token_type == T::Var) &&
                       qn::iequals(next->text(), "TOTALS");
    if (next_totals || check_next(T::Rollup) || check_next(T::Cube)) {
      advance();
      bool totals = match_word("TOTALS");
      GroupBy group;
      if (match_token(T::Rollup)) group.expressions.push_back(Expression::make<NodeKind::Rollup>(Rollup{}));
      else if (match_token(T::Cube)) group.expressions.push_back(Expression::make<NodeKind::Cube>(Cube{}));
      if (!totals && check(T::With) && check_next_word("TOTALS")) {
        current += 2;
        totals = true;
      }
      group.totals = totals;
      sel.group_by = std::move(group);
    }
  }

  if (check(T::Having)) {
    std::vector<std::string> comments = qn::texts(peek_token().comments());
    advance();
    TRY_ASSIGN(Expression cond, parse_expression_guarded());
    sel.having = Having{std::move(cond), std::move(comments)};
  }
  bool qualify_first = false;
  if (match_token(T::Qualify)) {
    TRY_ASSIGN(Expression cond, parse_expression_guarded());
    sel.qualify = Qualify{std::move(cond)};
    qualify_first = true;
  }
  if (check(T::Window) && (check_next(T::Var) || check_next(T::Identifier))) {
    advance();
    TRY_ASSIGN(std::vector<NamedWindow> windows, parse_window_clause());
    sel.windows = std::move(windows);
  }
  if (!qualify_first && match_token(T::Qualify)) {
    TRY_ASSIGN(Expression cond, parse_expression_guarded());
    sel.qualify = Qualify{std::move(cond)};
    sel.qualify_after_window = true;
  }

  if (check(T::Distribute) && check_next(T::By)) {
    current += 2;
    TRY_ASSIGN(std::vector<Expression> items, parse_distribute_by_list());
    sel.distribute_by = DistributeBy{std::move(items)};
  }
  if (check(T::Cluster) && check_next(T::By)) {
    current += 2;
    TRY_ASSIGN(std::vector<Ordered> items, parse_cluster_by_list());
    sel.cluster_by = ClusterBy{std::move(items)};
  }
  if (check(T::Sort) && check_next(T::By)) {
    current += 2;
    TRY_ASSIGN(std::vector<Ordered> items, parse_ordered_list());
    sel.sort_by = SortBy{std::move(items)};
  }
  if (check(T::Order)) {
    bool siblings = false;
    bool found = false;
    if (check_next(T::By)) {
      found = true;
    } else if (check_next(T::Siblings)) {
      const Token* third = peek_nth(2);
      if (third && third->token_type == T::By) found = siblings = true;
    }
    if (found) {
      std::vector<std::string> comments = qn::texts(peek_token().comments());
      current += siblings ? 3 : 2;
      TRY_ASSIGN(OrderBy order, parse_order_by_list(siblings));
      order.comments = std::move(comments);
      sel.order_by = std::move(order);
    }
  }

  // LIMIT, with its PERCENT and two-value forms.
  bool limit_here = false;
  if (check(T::Limit)) {
    std::vector<std::string> comments = previous_trailing_comments();
    qn::append_texts(comments, peek_token().comments());
    advance();
    if (!comments.empty() && sel.where_clause) clear_rightmost_comments(sel.where_clause->this_);
    std::size_t after_limit = current;
    Expression count;
    bool percent = false;
    bool have = false;
    {
      auto value = parse_unary();
      if (value.ok() && check(T::Percent) && is_percent_keyword()) {
        advance();
        count = std::move(value).value();
        percent = true;
        have = true;
      }
    }
    if (!have) {
      current = after_limit;
      TRY_ASSIGN(count, parse_expression_guarded());
      if (check(T::Percent) && is_percent_keyword()) {
        advance();
        percent = true;
      }
    }
    if (match_token(T::Comma)) {
      TRY_ASSIGN(Expression second, parse_expression_guarded());
      sel.offset = Offset{std::move(count), std::nullopt};
      sel.limit = Limit{std::move(second), false, std::move(comments)};
    } else {
      sel.limit = Limit{std::move(count), percent, std::move(comments)};
    }
    limit_here = true;
    if (check(T::With) && check_next(T::Ties)) current += 2;
  }
  if (!sel.offset && check(T::Offset)) {
    advance();
    TRY_ASSIGN(Expression value, parse_expression_guarded());
    std::optional<bool> rows;
    if (match_token(T::Row) || match_token(T::Rows)) rows = true;
    sel.offset = Offset{std::move(value), rows};
    if (!limit_here && match_token(T::Limit)) {
      TRY_ASSIGN(Expression late, parse_expression_guarded());
      sel.limit = Limit{std::move(late), false, {}};
    }
  }
  if (dialect_is(DialectType::ClickHouse) && sel.limit && check(T::By)) {
    advance();
    if (at_expression_end()) return error_at_current("Expected expression after LIMIT BY");
    TRY_ASSIGN(std::vector<Expression> by, parse_expression_list(0));
    if (by.empty()) return error_at_current("Expected expression after LIMIT BY");
    sel.limit_by = std::move(by);
    if (match_token(T::Limit)) {
      TRY_ASSIGN(Expression a, parse_expression_guarded());
      if (match_token(T::Comma)) {
        TRY_ASSIGN(Expression b, parse_expression_guarded());
        sel.offset = Offset{std::move(a), std::nullopt};
        sel.limit = Limit{std::move(b), false, {}};
      } else {
        sel.limit = Limit{std::move(a), false, {}};
      }
    }
  }
  if (match_token(T::Fetch)) {
    TRY_ASSIGN(Fetch fetch, parse_fetch_clause());
    sel.fetch = std::move(fetch);
  }

  TRY_ASSIGN(sel.sample, parse_select_sample());
  {
    TRY_ASSIGN(LockingClauses locking, parse_locking_clauses());
    sel.locks = std::move(locking.locks);
    sel.for_xml = std::move(locking.for_xml);
    sel.for_json = std::move(locking.for_json);
  }
  if (dialect_is(DialectType::TSQL) && check(T::For) && check_next_word("BROWSE")) {
    current += 2;
    sel.option = "FOR BROWSE";
  } else {
    sel.option = parse_query_option_hint();
  }
  {
    TRY_ASSIGN(SettingsAndFormat trailer, parse_settings_and_format());
    sel.settings = std::move(trailer.settings);
    sel.format = std::move(trailer.format);
  }
  return node;
}

}  // namespace zsql
