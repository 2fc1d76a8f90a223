// Aggregate FILTER clauses for T-SQL and Fabric: the condition moves into the aggregated value,
// SUM(x) FILTER (WHERE c) being SUM(CASE WHEN c THEN x END).
#include <utility>
#include <vector>

#include "rewrite/engine.hpp"
#include "transpile/check_support.hpp"
#include "transpile/passes.hpp"
#include "transpile/tsql_build.hpp"
#include "transpile/tsql_passes.hpp"

namespace zsql {

namespace b = tsql_build;
using K = NodeKind;

namespace {

bool is_filtered_value_aggregate(NodeKind k) {
  return in_kinds(k, {K::Sum,          K::Avg,           K::Min,          K::Max,          K::ArrayAgg,
                      K::Stddev,       K::StddevPop,     K::StddevSamp,   K::Variance,     K::VarPop,
                      K::VarSamp,      K::Median,        K::Mode,         K::First,        K::Last,
                      K::AnyValue,     K::ApproxDistinct, K::ApproxCountDistinct, K::LogicalAnd, K::LogicalOr,
                      K::Skewness,     K::ArrayConcatAgg, K::ArrayUniqueAgg, K::BoolXorAgg, K::BitwiseAndAgg,
                      K::BitwiseOrAgg, K::BitwiseXorAgg});
}
bool has_own_payload_with_this(NodeKind k) { return in_kinds(k, {K::GroupConcat, K::StringAgg, K::ListAgg}); }

// CASE WHEN c THEN v END, with c made a predicate.
Expression filter_case_when(Expression condition, Expression value) {
  std::vector<std::pair<Expression, Expression>> whens;
  whens.emplace_back(rewrite_condition_tree(std::move(condition)), std::move(value));
  return b::case_when(std::move(whens), std::nullopt);
}

template <class P>
void move_filter_into_this(P& payload, Expression condition) {
  payload.filter = std::nullopt;
  payload.this_ = filter_case_when(std::move(condition), std::move(payload.this_));
}

// The filter of an aggregate of the value kinds (and GROUP_CONCAT, STRING_AGG, LISTAGG) moved into
// its value. Returns false for any other kind.
bool value_aggregate_filter(Expression& node, Expression condition) {
  NodeKind k = node.kind();
  if (is_filtered_value_aggregate(k)) {
    move_filter_into_this(node.as<AggFunc>(), std::move(condition));
  } else if (k == K::GroupConcat) {
    move_filter_into_this(node.as<GroupConcatFunc>(), std::move(condition));
  } else if (k == K::StringAgg) {
    move_filter_into_this(node.as<StringAggFunc>(), std::move(condition));
  } else if (k == K::ListAgg) {
    move_filter_into_this(node.as<ListAggFunc>(), std::move(condition));
  } else {
    return false;
  }
  return true;
}

void count_filter(CountFunc& count, Expression condition) {
  Expression value = (count.star || !count.this_.has_value()) ? number_literal_one() : std::move(*count.this_);
  count.star = false;
  count.filter = std::nullopt;
  count.this_ = filter_case_when(std::move(condition), std::move(value));
}

void aggregate_function_filter_to_case(AggregateFunction& f, Expression condition) {
  bool counting = ascii_iequals_any(f.name, {"count", "count_big"});
  if (counting && (f.args.empty() || (f.args.size() == 1 && f.args.front().is(K::Star)))) {
    f.args.clear();
    f.args.push_back(filter_case_when(std::move(condition), number_literal_one()));
    return;
  }
  if (f.args.empty()) {
    f.filter = std::move(condition);
    return;
  }
  for (Expression& a : f.args) a = filter_case_when(condition.clone(), std::move(a));
}

Expression filter_node_to_case(Expression aggregate, Expression condition) {
  if (is_filtered_value_aggregate(aggregate.kind()) || has_own_payload_with_this(aggregate.kind())) {
    value_aggregate_filter(aggregate, std::move(condition));
    return aggregate;
  }
  switch (aggregate.kind()) {
    case K::Count: count_filter(aggregate.as<CountFunc>(), std::move(condition)); return aggregate;
    case K::AggregateFunction:
      aggregate_function_filter_to_case(aggregate.as<AggregateFunction>(), std::move(condition));
      return aggregate;
    case K::CountIf: aggregate.as<AggFunc>().filter = std::move(condition); return aggregate;
    case K::WithinGroup: {
      WithinGroup& w = aggregate.as<WithinGroup>();
      w.this_ = filter_node_to_case(std::move(w.this_), std::move(condition));
      return aggregate;
    }
    default: {
      Filter f;
      f.this_ = std::move(aggregate);
      f.expression = std::move(condition);
      return Expression::make<K::Filter>(std::move(f));
    }
  }
}

}  // namespace

Result<Expression> aggregate_filter_to_case(Expression node) {
  NodeKind k = node.kind();
  if (is_filtered_value_aggregate(k) || has_own_payload_with_this(k)) {
    std::optional<Expression>* filter = nullptr;
    if (is_filtered_value_aggregate(k)) filter = &node.as<AggFunc>().filter;
    if (k == K::GroupConcat) filter = &node.as<GroupConcatFunc>().filter;
    if (k == K::StringAgg) filter = &node.as<StringAggFunc>().filter;
    if (k == K::ListAgg) filter = &node.as<ListAggFunc>().filter;
    if (filter->has_value()) {
      Expression condition = std::move(**filter);
      value_aggregate_filter(node, std::move(condition));
    }
    return node;
  }
  switch (k) {
    case K::Count: {
      CountFunc& count = node.as<CountFunc>();
      if (count.filter.has_value()) {
        Expression condition = std::move(*count.filter);
        count_filter(count, std::move(condition));
      }
      return node;
    }
    case K::AggregateFunction: {
      AggregateFunction& f = node.as<AggregateFunction>();
      if (f.filter.has_value()) {
        Expression condition = std::move(*f.filter);
        f.filter = std::nullopt;
        aggregate_function_filter_to_case(f, std::move(condition));
      }
      return node;
    }
    case K::WithinGroup: {
      WithinGroup& w = node.as<WithinGroup>();
      TRY_ASSIGN(w.this_, transform_bottom_up(std::move(w.this_), StepRef::infallible(aggregate_filter_to_case)));
      return node;
    }
    case K::Filter: {
      Filter& f = node.as<Filter>();
      Expression condition = std::move(f.expression);
      if (condition.is(K::Where)) condition = std::move(condition.as<Where>().this_);
      return filter_node_to_case(std::move(f.this_), std::move(condition));
    }
    default: return node;
  }
}

}  // namespace zsql
