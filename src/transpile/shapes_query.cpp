// Query-shape rewrites of the cross-dialect step: QUALIFY and DISTINCT ON as filtered derived
// tables, semi and anti joins as EXISTS conditions, parenthesized VALUES in FROM, and the
// expansion of LIKE ANY / LIKE ALL into plain comparisons.
#include <algorithm>
#include <string_view>
#include <vector>

#include "ast/slots.hpp"
#include "rewrite/engine.hpp"
#include "transpile/passes.hpp"
#include "transpile/shapes_build.hpp"

namespace zsql {

using namespace shapes;

namespace {

bool in_semi_anti(JoinKind kind) noexcept {
  return kind == JoinKind::Semi || kind == JoinKind::Anti || kind == JoinKind::LeftSemi || kind == JoinKind::LeftAnti;
}

bool is_window_node(const Expression& node) noexcept {
  return node.is(NodeKind::WindowFunction) || node.is(NodeKind::Window);
}

bool is_comparison(NodeKind kind) noexcept {
  switch (kind) {
    case NodeKind::Eq:
    case NodeKind::Neq:
    case NodeKind::Lt:
    case NodeKind::Lte:
    case NodeKind::Gt:
    case NodeKind::Gte:
      return true;
    default:
      return false;
  }
}

// The outer projection of a query wrapped as a derived table: aliases and columns become
// unqualified columns by name, anything else is repeated.
Expression outer_projection(const Expression& item) {
  if (const Alias* a = item.get_if<Alias>(); a && item.is(NodeKind::Alias)) return column(a->alias);
  if (const Column* c = item.get_if<Column>(); c && item.is(NodeKind::Column)) return column(c->name);
  return item.clone();
}

// True when the condition reads a projection alias and otherwise only unqualified names the query
// projects (aliases and plain columns), with no window or nested query: the wrapping query can
// then test it as it stands (QUALIFY rn = 1 over a projection ... AS rn), since the derived table
// exposes those names.
bool reads_only_projection_aliases(const Expression& condition, const std::vector<Expression>& projections) {
  std::vector<std::string_view> names;  // what the derived table exposes by name
  bool any_alias = false;
  for (const Expression& item : projections) {
    if (const Alias* a = item.get_if<Alias>(); a && item.is(NodeKind::Alias)) {
      names.push_back(a->alias.name);
      any_alias = true;
    } else if (const Column* c = item.get_if<Column>(); c && item.is(NodeKind::Column)) {
      names.push_back(c->name.name);
    }
  }
  if (!any_alias) return false;
  bool any_column = false;
  std::vector<const Expression*> pending{&condition};
  while (!pending.empty()) {
    const Expression* node = pending.back();
    pending.pop_back();
    if (node->is(NodeKind::Column)) {
      const Column& c = node->as<Column>();
      if (c.table || std::find(names.begin(), names.end(), c.name.name) == names.end()) return false;
      any_column = true;
      continue;
    }
    if (is_window_node(*node) || node->is(NodeKind::Select) || node->is(NodeKind::Subquery) ||
        node->is(NodeKind::Union) || node->is(NodeKind::Intersect) || node->is(NodeKind::Except))
      return false;
    visit_children_list(*node, pending);
  }
  return any_column;
}

// SELECT <outer> FROM (<inner>) AS _t WHERE <filter>
Expression filtered_derived_table(std::vector<Expression> outer, Expression inner, Expression filter) {
  Select q;
  q.expressions = std::move(outer);
  q.from = From{.expressions = {}};
  q.from->expressions.push_back(subquery(std::move(inner), ident("_t")));
  q.where_clause = Where{.this_ = std::move(filter)};
  return Expression::make<NodeKind::Select>(std::move(q));
}

}  // namespace

// ---- QUALIFY

Result<Expression> qualify_to_filtered_subquery(Expression statement) {
  if (!statement.is(NodeKind::Select)) return statement;
  Select& s = statement.payload<NodeKind::Select>();
  if (!s.qualify) return statement;
  Expression condition = std::move(s.qualify->this_);
  s.qualify = std::nullopt;
  std::vector<Expression> outer;
  outer.reserve(s.expressions.size());
  for (const Expression& item : s.expressions) outer.push_back(outer_projection(item));
  if (reads_only_projection_aliases(condition, s.expressions))
    return filtered_derived_table(std::move(outer), std::move(statement), std::move(condition));

  Expression window;
  Expression filter;
  if (is_window_node(condition)) {
    window = std::move(condition);
    filter = column("_w");
  } else if (is_comparison(condition.kind()) &&
             (is_window_node(condition.as<BinaryOp>().left) || is_window_node(condition.as<BinaryOp>().right))) {
    BinaryOp& op = condition.as<BinaryOp>();
    bool left_side = is_window_node(op.left);
    window = left_side ? std::move(op.left) : std::move(op.right);
    BinaryOp out;
    out.left = left_side ? column("_w") : std::move(op.left);
    out.right = left_side ? std::move(op.right) : column("_w");
    out.left_comments = std::move(op.left_comments);
    out.operator_comments = std::move(op.operator_comments);
    out.trailing_comments = std::move(op.trailing_comments);
    out.inferred_type = std::move(op.inferred_type);
    filter = Expression(condition.kind(), std::move(out));
  } else {
    window = std::move(condition);
    filter = column("_w");
  }

  s.expressions.push_back(alias(std::move(window), ident("_w")));
  return filtered_derived_table(std::move(outer), std::move(statement), std::move(filter));
}

// ---- Semi and anti joins

Result<Expression> semi_anti_join_to_exists(Expression statement) {
  if (!statement.is(NodeKind::Select)) return statement;
  Select& s = statement.payload<NodeKind::Select>();
  bool any = false;
  for (const Join& j : s.joins) {
    if (in_semi_anti(j.kind)) {
      any = true;
      break;
    }
  }
  if (!any) return statement;

  std::vector<Join> joins = std::move(s.joins);
  s.joins.clear();
  std::optional<Expression> chain;
  for (Join& j : joins) {
    if (!in_semi_anti(j.kind)) {
      s.joins.push_back(std::move(j));
      continue;
    }
    if (!j.on) continue;
    Select probe;
    probe.expressions.push_back(number("1"));
    probe.from = From{.expressions = {}};
    probe.from->expressions.push_back(std::move(j.this_));
    probe.where_clause = Where{.this_ = std::move(*j.on)};
    Exists e;
    // The query itself, as the parser reads EXISTS (SELECT ...); see full_join_to_union.
    e.this_ = Expression::make<NodeKind::Select>(std::move(probe));
    e.not_ = j.kind == JoinKind::Anti || j.kind == JoinKind::LeftAnti;
    Expression exists = Expression::make<NodeKind::Exists>(std::move(e));
    chain = chain ? binary(NodeKind::And, std::move(*chain), std::move(exists)) : std::move(exists);
  }
  if (chain) and_into_where(s.where_clause, std::move(*chain));
  return statement;
}

// ---- Parenthesized VALUES in FROM

namespace {

bool is_paren_over_values(const Expression& node) noexcept {
  return node.is(NodeKind::Paren) && node.payload<NodeKind::Paren>().this_.is(NodeKind::Values);
}

// The FROM item without its redundant parentheses, or nothing when none can go.
std::optional<Expression> unwrapped_values_item(Expression& item) {
  if (item.is(NodeKind::Subquery)) {
    Subquery& q = item.payload<NodeKind::Subquery>();
    if (!is_paren_over_values(q.this_)) return std::nullopt;
    q.this_ = std::move(q.this_.payload<NodeKind::Paren>().this_);
    return std::move(item);
  }
  if (!item.is(NodeKind::Paren)) return std::nullopt;
  Expression& inner = item.payload<NodeKind::Paren>().this_;
  if (inner.is(NodeKind::Subquery)) {
    Subquery& q = inner.payload<NodeKind::Subquery>();
    if (is_paren_over_values(q.this_)) {
      q.this_ = std::move(q.this_.payload<NodeKind::Paren>().this_);
      return std::move(inner);
    }
    if (q.this_.is(NodeKind::Values)) return std::move(inner);
    return std::nullopt;
  }
  if (is_paren_over_values(inner)) return std::move(inner);
  return std::nullopt;
}

}  // namespace

Result<Expression> unwrap_parenthesized_values(Expression statement) {
  if (!statement.is(NodeKind::Select)) return statement;
  std::vector<Expression>* items = from_items(statement.payload<NodeKind::Select>());
  if (items == nullptr) return statement;
  for (Expression& item : *items) {
    if (std::optional<Expression> out = unwrapped_values_item(item)) item = std::move(*out);
  }
  return statement;
}

// ---- DISTINCT ON

namespace {

// CASE WHEN x IS NULL THEN 1 ELSE 0 END
Expression null_flag(const Expression& x) {
  IsNull is_null;
  is_null.this_ = x.clone();
  Case c;
  c.whens.emplace_back(Expression::make<NodeKind::IsNull>(std::move(is_null)), number("1"));
  c.else_ = number("0");
  return Expression::make<NodeKind::Case>(std::move(c));
}

bool descending_without_nulls(const Ordered& o) noexcept { return o.desc && !o.nulls_first.has_value(); }

std::vector<Ordered> window_ordering(const OrderBy& order_by, NullOrderingMode mode) {
  std::vector<Ordered> out;
  out.reserve(order_by.expressions.size());
  for (const Ordered& item : order_by.expressions) {
    if (mode == NullOrderingMode::NullFlagSortKey && descending_without_nulls(item)) {
      Ordered flag;
      flag.this_ = null_flag(item.this_);
      flag.desc = true;
      out.push_back(std::move(flag));
    }
    out.push_back(clone(item));
    if (mode == NullOrderingMode::ExplicitNullsFirst && descending_without_nulls(out.back()))
      out.back().nulls_first = true;
  }
  return out;
}

}  // namespace

Result<Expression> distinct_on_to_row_number(Expression node, NullOrderingMode mode) {
  if (!node.is(NodeKind::Select)) return node;
  Select& s = node.payload<NodeKind::Select>();
  if (!s.distinct_on) return node;
  std::vector<Expression> keys = std::move(*s.distinct_on);
  s.distinct_on = std::nullopt;
  if (keys.empty()) return node;

  std::vector<Ordered> ordering;
  if (s.order_by) {
    ordering = window_ordering(*s.order_by, mode);
  } else {
    ordering.reserve(keys.size());
    for (const Expression& key : keys) ordering.push_back(Ordered{.this_ = key.clone()});
  }
  WindowFunction window;
  window.this_ = Expression::make<NodeKind::RowNumber>();
  window.over.partition_by = std::move(keys);
  window.over.order_by = std::move(ordering);

  std::vector<Expression> inner;
  std::vector<Expression> outer;
  inner.reserve(s.expressions.size() + 1);
  outer.reserve(s.expressions.size());
  for (Expression& item : s.expressions) {
    if (item.is(NodeKind::Column)) {
      const Identifier& name = item.payload<NodeKind::Column>().name;
      outer.push_back(column(clone(name)));
      Identifier as = clone(name);
      inner.push_back(alias(std::move(item), std::move(as)));
    } else {
      outer.push_back(outer_projection(item));
      inner.push_back(std::move(item));
    }
  }
  inner.push_back(alias(Expression::make<NodeKind::WindowFunction>(std::move(window)), ident("_row_number")));
  s.expressions = std::move(inner);
  s.order_by = std::nullopt;
  s.distinct = false;
  return filtered_derived_table(std::move(outer), std::move(node),
                                binary(NodeKind::Eq, column("_row_number"), number("1")));
}

// ---- LIKE ANY / LIKE ALL

namespace {

constexpr std::string_view kLikeAllMarker = "__LIKE_ALL_EXPANSION__";

bool is_marked_paren(const Expression& node) noexcept {
  if (!node.is(NodeKind::Paren)) return false;
  const std::vector<std::string>& comments = node.payload<NodeKind::Paren>().trailing_comments;
  return comments.size() == 1 && comments.front() == kLikeAllMarker;
}

std::vector<Expression> like_quantifier_patterns(const Expression& right) {
  const Expression* inner = &right;
  while (inner->is(NodeKind::Paren)) inner = &inner->payload<NodeKind::Paren>().this_;
  std::vector<Expression> patterns;
  if (inner->is(NodeKind::Tuple)) {
    const std::vector<Expression>& items = inner->payload<NodeKind::Tuple>().expressions;
    patterns.reserve(items.size());
    for (const Expression& p : items) patterns.push_back(p.clone());
  } else {
    patterns.push_back(inner->clone());
  }
  return patterns;
}

Expression build_like_expansion(NodeKind kind, const LikeOp& like, std::vector<Expression> patterns, bool all) {
  std::optional<Expression> chain;
  for (Expression& pattern : patterns) {
    LikeOp one;
    one.left = like.left.clone();
    one.right = std::move(pattern);
    if (like.escape) one.escape = like.escape->clone();
    Expression comparison(kind, std::move(one));
    chain = chain ? binary(all ? NodeKind::And : NodeKind::Or, std::move(*chain), std::move(comparison))
                  : std::move(comparison);
  }
  if (all && patterns.size() >= 2) {
    Paren marked;
    marked.this_ = std::move(*chain);
    marked.trailing_comments.emplace_back(kLikeAllMarker);
    return Expression::make<NodeKind::Paren>(std::move(marked));
  }
  return std::move(*chain);
}

Result<Expression> like_all_expansion(Expression node) {
  switch (node.kind()) {
    case NodeKind::Like:
    case NodeKind::ILike: {
      const LikeOp& like = node.as<LikeOp>();
      if (!like.quantifier || (*like.quantifier != "ANY" && *like.quantifier != "ALL")) return node;
      std::vector<Expression> patterns = like_quantifier_patterns(like.right);
      if (patterns.empty()) return node;
      return build_like_expansion(node.kind(), like, std::move(patterns), *like.quantifier == "ALL");
    }
    case NodeKind::And: {
      BinaryOp& op = node.as<BinaryOp>();
      if (op.left.is(NodeKind::Or)) op.left = paren(std::move(op.left));
      if (op.right.is(NodeKind::Or)) op.right = paren(std::move(op.right));
      return node;
    }
    case NodeKind::Or: {
      BinaryOp& op = node.as<BinaryOp>();
      if (is_marked_paren(op.left)) op.left.payload<NodeKind::Paren>().trailing_comments.clear();
      if (is_marked_paren(op.right)) op.right.payload<NodeKind::Paren>().trailing_comments.clear();
      return node;
    }
    case NodeKind::Not: {
      // x NOT LIKE ANY (...) is NOT over the expansion: it keeps its parentheses, or NOT would
      // apply to the first comparison only.
      Expression& operand = node.as<UnaryOp>().this_;
      if (operand.is(NodeKind::Or)) operand = paren(std::move(operand));
      else if (is_marked_paren(operand)) operand.payload<NodeKind::Paren>().trailing_comments.clear();
      return node;
    }
    default:
      return node;
  }
}

Result<Expression> like_all_expansion_cleanup(Expression node) {
  if (!is_marked_paren(node)) return node;
  return std::move(node.payload<NodeKind::Paren>().this_);
}

}  // namespace

Result<Expression> expand_like_quantifiers(Expression statement) {
  // The kinds each walk's step changes.
  static constexpr KindSet kExpansionKinds{NodeKind::Like, NodeKind::ILike, NodeKind::And, NodeKind::Or, NodeKind::Not};
  static constexpr KindSet kCleanupKinds{NodeKind::Paren};
  TRY_ASSIGN(Expression expanded, transform_bottom_up(std::move(statement),
                                                      StepRef::infallible(&like_all_expansion).only(kExpansionKinds)));
  return transform_bottom_up(std::move(expanded), StepRef::infallible(&like_all_expansion_cleanup).only(kCleanupKinds));
}

}  // namespace zsql
