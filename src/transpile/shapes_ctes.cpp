// Rewrites of a statement's WITH clauses, named windows and join shapes: nested CTEs hoisted to
// the top query, WINDOW definitions written into the window calls, FULL OUTER JOIN as a union,
// CTE column lists as projection aliases, names for anonymous derived tables, and BETWEEN in
// DELETE conditions as comparisons.
#include <unordered_map>

#include "core/stack_guard.hpp"
#include "transpile/passes.hpp"
#include "transpile/shapes_build.hpp"

namespace zsql {

using namespace shapes;

// ---- Nested CTEs

namespace {

struct HoistState {
  std::vector<Cte> hoisted;  // CTEs of nested queries of the main query, pre-order
  bool recursive = false;
};

void collect_nested_ctes(const Expression& node, HoistState& state, bool top);

void collect_in_select_positions(const Select& s, HoistState& state) {
  if (s.from)
    for (const Expression& item : s.from->expressions) collect_nested_ctes(item, state, false);
  for (const Join& j : s.joins) collect_nested_ctes(j.this_, state, false);
  for (const Expression& item : s.expressions) collect_nested_ctes(item, state, false);
  if (s.where_clause) collect_nested_ctes(s.where_clause->this_, state, false);
}

void collect_nested_ctes(const Expression& node, HoistState& state, bool top) {
  stack_guard::run([&] {
    if (node.is(NodeKind::Select)) {
      const Select& s = node.payload<NodeKind::Select>();
      if (!top && s.with) {
        for (const Cte& c : s.with->ctes) state.hoisted.push_back(clone(c));
        if (s.with->recursive) state.recursive = true;
      }
      collect_in_select_positions(s, state);
    } else if (node.is(NodeKind::Subquery)) {
      collect_nested_ctes(node.payload<NodeKind::Subquery>().this_, state, false);
    } else if (node.is(NodeKind::Alias)) {
      collect_nested_ctes(node.payload<NodeKind::Alias>().this_, state, false);
    }
  });
}

void strip_nested_with(Expression& node);

void strip_in_select_positions(Select& s) {
  if (s.from)
    for (Expression& item : s.from->expressions) strip_nested_with(item);
  for (Join& j : s.joins) strip_nested_with(j.this_);
  for (Expression& item : s.expressions) strip_nested_with(item);
  if (s.where_clause) strip_nested_with(s.where_clause->this_);
}

void strip_nested_with(Expression& node) {
  stack_guard::run([&] {
    if (node.is(NodeKind::Select)) {
      Select& s = node.payload<NodeKind::Select>();
      s.with = std::nullopt;
      strip_in_select_positions(s);
    } else if (node.is(NodeKind::Subquery)) {
      strip_nested_with(node.payload<NodeKind::Subquery>().this_);
    } else if (node.is(NodeKind::Alias)) {
      strip_nested_with(node.payload<NodeKind::Alias>().this_);
    }
  });
}

// The CTEs of a CTE body's own WITH clause, inner ones before the CTE that defines them.
void collect_cte_body_ctes(const Expression& body, std::vector<Cte>& out, bool& recursive) {
  stack_guard::run([&] {
    if (!body.is(NodeKind::Select)) return;
    const Select& s = body.payload<NodeKind::Select>();
    if (!s.with) return;
    if (s.with->recursive) recursive = true;
    for (const Cte& c : s.with->ctes) {
      collect_cte_body_ctes(c.this_, out, recursive);
      out.push_back(clone(c));
    }
  });
}

void drop_select_with(Expression& body) {
  if (body.is(NodeKind::Select)) body.payload<NodeKind::Select>().with = std::nullopt;
}

}  // namespace

Result<Expression> hoist_nested_ctes(Expression statement) {
  if (!statement.is(NodeKind::Select)) return statement;
  Select& s = statement.payload<NodeKind::Select>();
  HoistState state;
  collect_nested_ctes(statement, state, true);

  std::vector<std::pair<std::string, std::vector<Cte>>> from_bodies;
  if (s.with) {
    for (const Cte& c : s.with->ctes) {
      std::vector<Cte> inner;
      collect_cte_body_ctes(c.this_, inner, state.recursive);
      if (!inner.empty()) from_bodies.emplace_back(c.alias.name, std::move(inner));
    }
  }
  if (state.hoisted.empty() && from_bodies.empty()) return statement;

  strip_in_select_positions(s);
  if (!s.with) s.with.emplace();
  With& with = *s.with;
  if (state.recursive) with.recursive = true;
  if (!from_bodies.empty()) {
    for (Cte& c : with.ctes) drop_select_with(c.this_);
    std::vector<Cte> ctes;
    for (Cte& c : with.ctes) {
      for (auto it = from_bodies.begin(); it != from_bodies.end(); ++it) {
        if (it->first != c.alias.name) continue;
        for (Cte& inner : it->second) {
          drop_select_with(inner.this_);
          ctes.push_back(std::move(inner));
        }
        from_bodies.erase(it);
        break;
      }
      ctes.push_back(std::move(c));
    }
    with.ctes = std::move(ctes);
  }
  for (Cte& c : state.hoisted) with.ctes.push_back(std::move(c));
  return statement;
}

// ---- Named windows

namespace {

using WindowTable = std::unordered_map<std::string, const Over*>;

void inline_window_reference(Expression& node, const WindowTable& table) {
  Expression* target = &node;
  while (target->is(NodeKind::Alias)) target = &target->payload<NodeKind::Alias>().this_;
  if (!target->is(NodeKind::WindowFunction)) return;
  Over& over = target->payload<NodeKind::WindowFunction>().over;
  if (!over.window_name) return;
  auto it = table.find(unicode_lower(over.window_name->name));
  if (it == table.end()) return;
  const Over& def = *it->second;
  if (over.partition_by.empty())
    for (const Expression& e : def.partition_by) over.partition_by.push_back(e.clone());
  if (over.order_by.empty())
    for (const Ordered& o : def.order_by) over.order_by.push_back(clone(o));
  if (!over.frame && def.frame) over.frame = clone(*def.frame);
  over.window_name = std::nullopt;
}

}  // namespace

Result<Expression> inline_named_windows(Expression statement) {
  if (!statement.is(NodeKind::Select)) return statement;
  Select& s = statement.payload<NodeKind::Select>();
  if (!s.windows) return statement;
  std::vector<NamedWindow> definitions = std::move(*s.windows);
  s.windows = std::nullopt;
  WindowTable table;
  for (const NamedWindow& w : definitions) table[unicode_lower(w.name.name)] = &w.spec;
  for (Expression& item : s.expressions) inline_window_reference(item, table);
  return statement;
}

// ---- FULL OUTER JOIN

Result<Expression> full_join_to_union(Expression statement) {
  if (!statement.is(NodeKind::Select)) return statement;
  Select& s = statement.payload<NodeKind::Select>();
  size_t full = s.joins.size();
  size_t count = 0;
  for (size_t i = 0; i < s.joins.size(); ++i) {
    if (s.joins[i].kind == JoinKind::Full) {
      full = i;
      ++count;
    }
  }
  if (count != 1) return statement;

  Expression right_branch = statement.clone();
  Select& t = right_branch.payload<NodeKind::Select>();
  std::optional<Expression> on;
  if (s.joins[full].on) on = s.joins[full].on->clone();
  s.joins[full].kind = JoinKind::Left;
  t.joins[full].kind = JoinKind::Right;
  if (s.from && !s.from->expressions.empty() && on) {
    std::vector<Expression> items;
    items.reserve(s.from->expressions.size());
    for (const Expression& item : s.from->expressions) items.push_back(item.clone());
    Expression probe = bare_select({}, std::move(items));
    Select& q = probe.payload<NodeKind::Select>();
    q.expressions.push_back(number("1"));
    q.where_clause = Where{.this_ = std::move(*on)};
    Exists exists;
    // EXISTS holds the query itself, as the parser reads EXISTS (SELECT ...): a subquery node
    // here would be written with a second pair of parentheses, which SQLite rejects.
    exists.this_ = std::move(probe);
    UnaryOp negated;
    negated.this_ = Expression::make<NodeKind::Exists>(std::move(exists));
    and_into_where(t.where_clause, Expression::make<NodeKind::Not>(std::move(negated)));
  }
  t.with = std::nullopt;
  OptBox<OrderBy> order_by = std::move(s.order_by);
  s.order_by = std::nullopt;
  t.order_by = std::nullopt;

  Union u;
  u.left = std::move(statement);
  u.right = std::move(right_branch);
  u.all = true;
  u.order_by = std::move(order_by);
  return Expression::make<NodeKind::Union>(std::move(u));
}

// ---- CTE column lists and derived-table names

Result<Expression> cte_columns_to_aliases(Expression statement) {
  if (!statement.is(NodeKind::Select)) return statement;
  Select& s = statement.payload<NodeKind::Select>();
  if (!s.with || s.with->ctes.empty()) return statement;
  for (Cte& c : s.with->ctes) {
    if (c.columns.empty()) continue;
    std::vector<Identifier> names = std::move(c.columns);
    c.columns.clear();
    if (!c.this_.is(NodeKind::Select)) continue;
    std::vector<Expression>& items = c.this_.payload<NodeKind::Select>().expressions;
    if (items.size() == 1 && items.front().is(NodeKind::Star)) continue;
    for (size_t i = 0; i < items.size() && i < names.size(); ++i) {
      if (names[i].name.empty()) continue;
      if (items[i].is(NodeKind::Alias)) {
        items[i].payload<NodeKind::Alias>().alias = std::move(names[i]);
      } else {
        items[i] = alias(std::move(items[i]), std::move(names[i]));
      }
    }
  }
  return statement;
}

Result<Expression> name_anonymous_derived_tables(Expression statement) {
  if (!statement.is(NodeKind::Select)) return statement;
  std::vector<Expression>* items = from_items(statement.payload<NodeKind::Select>());
  if (items == nullptr) return statement;
  uint64_t n = 0;
  for (Expression& item : *items) {
    if (!item.is(NodeKind::Alias)) continue;
    Alias& a = item.payload<NodeKind::Alias>();
    if (!a.alias.name.empty() || a.column_aliases.empty()) continue;
    a.alias = ident("_t" + std::to_string(n++));
  }
  return statement;
}

// ---- BETWEEN in DELETE conditions

namespace {

Expression expand_between_condition(Expression node);

// A rewritten operand of AND or NOT. The generator writes operators as the tree nests them, so
// an expansion that would bind looser than its new parent keeps parentheses: x < a OR x > b
// under AND, and either expansion under NOT.
Expression expand_operand(Expression operand, NodeKind parent) {
  bool was_between = operand.is(NodeKind::Between);
  bool negated = was_between && operand.payload<NodeKind::Between>().not_;
  Expression out = expand_between_condition(std::move(operand));
  if (was_between && (parent == NodeKind::Not || (parent == NodeKind::And && negated))) return paren(std::move(out));
  return out;
}

Expression expand_between_condition(Expression node) {
  return stack_guard::run([&]() -> Expression {
    switch (node.kind()) {
      case NodeKind::And:
      case NodeKind::Or: {
        BinaryOp& op = node.as<BinaryOp>();
        op.left = expand_operand(std::move(op.left), node.kind());
        op.right = expand_operand(std::move(op.right), node.kind());
        return std::move(node);
      }
      case NodeKind::Not: {
        UnaryOp& op = node.as<UnaryOp>();
        op.this_ = expand_operand(std::move(op.this_), NodeKind::Not);
        return std::move(node);
      }
      case NodeKind::Paren: {
        Paren& p = node.payload<NodeKind::Paren>();
        p.this_ = expand_between_condition(std::move(p.this_));
        return std::move(node);
      }
      case NodeKind::Between: {
        Between& b = node.payload<NodeKind::Between>();
        Expression x = expand_between_condition(std::move(b.this_));
        Expression low = expand_between_condition(std::move(b.low));
        Expression high = expand_between_condition(std::move(b.high));
        Expression x2 = x.clone();
        if (b.not_)
          return binary(NodeKind::Or, binary(NodeKind::Lt, std::move(x), std::move(low)),
                        binary(NodeKind::Gt, std::move(x2), std::move(high)));
        return binary(NodeKind::And, binary(NodeKind::Gte, std::move(x), std::move(low)),
                      binary(NodeKind::Lte, std::move(x2), std::move(high)));
      }
      default:
        return std::move(node);
    }
  });
}

}  // namespace

Result<Expression> expand_delete_between(Expression statement) {
  if (!statement.is(NodeKind::Delete)) return statement;
  Delete& d = statement.payload<NodeKind::Delete>();
  if (d.where_clause) d.where_clause->this_ = expand_between_condition(std::move(d.where_clause->this_));
  return statement;
}

}  // namespace zsql
