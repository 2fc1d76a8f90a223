// T-SQL forms of predicates it lacks (IS [NOT] TRUE/FALSE, comparisons with ANY/ALL over a list
// of values) and of aggregates written as generic calls.
#include <array>
#include <initializer_list>

#include "core/stack_guard.hpp"
#include "transpile/build_nodes_core.hpp"
#include "transpile/dialect_tsql.hpp"

namespace zsql {

namespace {

bool is_predicate_kind(NodeKind kind) {
  switch (kind) {
    case NodeKind::And: case NodeKind::Or: case NodeKind::Eq: case NodeKind::Neq: case NodeKind::Lt:
    case NodeKind::Lte: case NodeKind::Gt: case NodeKind::Gte: case NodeKind::Like: case NodeKind::ILike:
    case NodeKind::Not: case NodeKind::In: case NodeKind::Between: case NodeKind::IsNull: case NodeKind::IsTrue:
    case NodeKind::IsFalse: case NodeKind::Is: case NodeKind::Exists: case NodeKind::RegexpLike:
    case NodeKind::Glob: case NodeKind::SimilarTo: case NodeKind::Any: case NodeKind::All:
    case NodeKind::EqualNull:
      return true;
    default:
      return false;
  }
}

Expression is_null_node(Expression operand) {
  IsNull n;
  n.this_ = std::move(operand);
  return Expression::make<NodeKind::IsNull>(std::move(n));
}

// (CASE WHEN condition THEN 0 ELSE 1 END) = 1
Expression case_zero_else_one_is_one(Expression condition) {
  Case c;
  c.whens.emplace_back(std::move(condition), number_literal_from_i64(0));
  c.else_ = number_literal_from_i64(1);
  return binary_node(NodeKind::Eq, paren_node(Expression::make<NodeKind::Case>(std::move(c))),
                     number_literal_from_i64(1));
}

NodeKind comparison_kind(QuantifiedOp op) {
  switch (op) {
    case QuantifiedOp::Eq: return NodeKind::Eq;
    case QuantifiedOp::Neq: return NodeKind::Neq;
    case QuantifiedOp::Lt: return NodeKind::Lt;
    case QuantifiedOp::Lte: return NodeKind::Lte;
    case QuantifiedOp::Gt: return NodeKind::Gt;
    case QuantifiedOp::Gte: return NodeKind::Gte;
  }
  return NodeKind::Eq;
}

struct ValueList {
  std::vector<Expression> values;
  std::optional<DataType> element_type;
};

std::optional<ValueList> quantified_value_list(const Expression& node) {
  return stack_guard::run([&]() -> std::optional<ValueList> {
    const Expression& e = strip_parens(node);
    const std::vector<Expression>* items = nullptr;
    switch (e.kind()) {
      case NodeKind::Array: items = &e.as<Array>().expressions; break;
      case NodeKind::Tuple: items = &e.as<Tuple>().expressions; break;
      case NodeKind::ArrayFunc: items = &e.as<ArrayConstructor>().expressions; break;
      case NodeKind::Cast:
      case NodeKind::TryCast:
      case NodeKind::SafeCast: {
        const Cast& c = e.as<Cast>();
        const auto* array = c.to->get_if<DataType::Array>();
        if (!array) return std::nullopt;
        std::optional<ValueList> inner = quantified_value_list(c.this_);
        if (!inner) return std::nullopt;
        inner->element_type = clone(*array->element_type);
        return inner;
      }
      default:
        return std::nullopt;
    }
    ValueList out;
    out.values.reserve(items->size());
    for (const Expression& v : *items) out.values.push_back(v.clone());
    return out;
  });
}

bool is_cast_to(const Expression& value, const DataType& type) {
  const Cast* c = value.is(NodeKind::Cast) ? &value.as<Cast>() : nullptr;
  return c && *c->to == type;
}

}  // namespace

Expression is_true_false_rewrite(Expression p, bool truth, bool negated) {
  bool predicate = is_predicate_kind(strip_parens(p).kind());
  if (predicate) {
    if (truth && !negated) return p;
    if (truth) return case_zero_else_one_is_one(std::move(p));
    if (!negated) return unary_op_node(NodeKind::Not, std::move(p));
    return case_zero_else_one_is_one(unary_op_node(NodeKind::Not, std::move(p)));
  }
  if (!negated) return binary_node(NodeKind::Eq, std::move(p), number_literal_from_i64(truth ? 1 : 0));
  Expression copy = p.clone();
  Expression eq = binary_node(NodeKind::Eq, std::move(p), number_literal_from_i64(truth ? 0 : 1));
  // Parenthesized: the OR must keep its meaning under an AND around it.
  return paren_node(binary_node(NodeKind::Or, std::move(eq), is_null_node(std::move(copy))));
}

std::optional<Expression> quantified_comparison_rewrite(const QuantifiedExpr& q, bool any) {
  if (!q.op) return std::nullopt;
  std::optional<ValueList> list = quantified_value_list(q.subquery);
  if (!list) return std::nullopt;
  if (list->element_type) {
    for (Expression& v : list->values)
      if (!is_cast_to(v, *list->element_type)) v = cast_node(std::move(v), clone(*list->element_type));
  }
  if (list->values.empty())
    return binary_node(NodeKind::Eq, number_literal_from_i64(1), number_literal_from_i64(any ? 0 : 1));
  if ((any && *q.op == QuantifiedOp::Eq) || (!any && *q.op == QuantifiedOp::Neq)) {
    In in;
    in.this_ = q.this_.clone();
    in.expressions = std::move(list->values);
    in.not_ = !any;
    return Expression::make<NodeKind::In>(std::move(in));
  }
  NodeKind cmp = comparison_kind(*q.op);
  NodeKind joiner = any ? NodeKind::Or : NodeKind::And;
  std::optional<Expression> chain;
  for (Expression& v : list->values) {
    Expression c = binary_node(cmp, q.this_.clone(), std::move(v));
    chain = chain ? binary_node(joiner, std::move(*chain), std::move(c)) : std::move(c);
  }
  return paren_node(std::move(*chain));
}

// ---- Aggregates ------------------------------------------------------------------------------

namespace {

constexpr std::array<std::string_view, 19> kOrderFreeAggregates = {
    "SUM",       "AVG",       "MIN",       "MAX",       "VAR",        "VARP",         "COUNT",
    "STDEV",     "STDEVP",    "BIT_OR",    "BIT_AND",   "BIT_XOR",    "BOOL_OR",      "BOOL_AND",
    "COUNT_BIG", "ANY_VALUE", "LOGICAL_OR", "LOGICAL_AND", "APPROX_COUNT_DISTINCT"};

bool is_one_of(std::string_view name, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (n == name) return true;
  return false;
}

}  // namespace

Result<Expression> tsql_rewrite_aggregate_call(AggregateFunction agg) {
  UpperName upper(agg.name);
  std::string_view name = upper.view();
  for (std::string_view n : kOrderFreeAggregates)
    if (n == name) {
      agg.order_by.clear();
      break;
    }
  if (agg.args.size() == 1) {
    if (is_one_of(name, {"EVERY", "BOOL_AND", "LOGICAL_AND", "BOOLAND_AGG"}))
      return boolean_aggregate_to_bit(std::move(agg.args[0]), std::move(agg.filter), "MIN");
    if (is_one_of(name, {"BOOL_OR", "LOGICAL_OR", "BOOLOR_AGG"}))
      return boolean_aggregate_to_bit(std::move(agg.args[0]), std::move(agg.filter), "MAX");
  }
  if (!agg.args.empty() && is_one_of(name, {"GROUP_CONCAT", "LISTAGG", "ARRAY_AGG"}))
    return expr::function_call("STRING_AGG", std::move(agg.args));
  return Expression::make<NodeKind::AggregateFunction>(std::move(agg));
}

Expression hoist_bit_cast_out_of_window(WindowFunction window) {
  auto hoistable = [&]() {
    const Cast* cast = window.this_.is(NodeKind::Cast) ? &window.this_.as<Cast>() : nullptr;
    if (!cast) return false;
    const auto* custom = cast->to->get_if<DataType::Custom>();
    if (!custom || !equals_ascii_upper(custom->name, "BIT")) return false;
    const Function* f = cast->this_.get_if<Function>();
    if (!f || f->args.size() != 1) return false;
    if (!equals_ascii_upper(f->name, "MIN") && !equals_ascii_upper(f->name, "MAX")) return false;
    const Case* c = f->args[0].get_if<Case>();
    return c && !c->operand && c->whens.size() == 2 && c->else_ && c->else_->is(NodeKind::Null);
  };
  if (!hoistable()) return Expression::make<NodeKind::WindowFunction>(std::move(window));
  Cast cast = std::move(window.this_.as<Cast>());
  window.this_ = std::move(cast.this_);
  cast.this_ = Expression::make<NodeKind::WindowFunction>(std::move(window));
  return Expression::make<NodeKind::Cast>(std::move(cast));
}

}  // namespace zsql
