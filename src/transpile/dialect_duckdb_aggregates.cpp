// DuckDB names and expansions of aggregates known to it under other names.
#include <array>

#include "transpile/build_nodes_core.hpp"
#include "transpile/dialect_duckdb.hpp"

namespace zsql {

namespace {

using Args = std::vector<Expression>;
using duckdb_local::case_of;
using duckdb_local::is_null_of;

enum class AggRule : uint8_t { Skew, MaxBy, MinBy, ArrayAgg, ListAgg, BoolOr, BoolAnd, BoolXor, RegrValx, RegrValy, Bitmap };
struct AggregateRule {
  std::string_view name;
  AggRule rule;
};
constexpr std::array kAggregateRules = std::to_array<AggregateRule>({
    {"SKEW", AggRule::Skew}, {"MAX_BY", AggRule::MaxBy}, {"MIN_BY", AggRule::MinBy},
    {"ARRAY_AGG", AggRule::ArrayAgg}, {"STRING_AGG", AggRule::ListAgg}, {"GROUP_CONCAT", AggRule::ListAgg},
    {"LOGICAL_OR", AggRule::BoolOr}, {"BOOLOR_AGG", AggRule::BoolOr}, {"LOGICAL_AND", AggRule::BoolAnd},
    {"BOOLAND_AGG", AggRule::BoolAnd}, {"BOOLXOR_AGG", AggRule::BoolXor}, {"REGR_VALX", AggRule::RegrValx},
    {"REGR_VALY", AggRule::RegrValy}, {"BITMAP_CONSTRUCT_AGG", AggRule::Bitmap},
});

// The distinct non-null values of {0}, as a bitmap of two bytes per value (low byte first), after
// a four-digit count for fewer than five values.
constexpr std::string_view kBitmapTemplate =
    "SELECT CASE WHEN l IS NULL OR LENGTH(l) = 0 THEN NULL WHEN LENGTH(l) <> LENGTH(LIST_FILTER(l, __v -> __v "
    "BETWEEN 0 AND 32767)) THEN NULL WHEN LENGTH(l) < 5 THEN UNHEX(PRINTF('%04X', LENGTH(l)) || h || "
    "REPEAT('00', GREATEST(0, 4 - LENGTH(l)) * 2)) ELSE UNHEX('08000000000000000000' || h) END FROM (SELECT l, "
    "COALESCE(LIST_REDUCE(LIST_TRANSFORM(l, __x -> PRINTF('%02X%02X', CAST(__x AS INT) & 255, (CAST(__x AS INT) "
    ">> 8) & 255)), (__a, __b) -> __a || __b, ''), '') AS h FROM (SELECT LIST_SORT(LIST_DISTINCT(LIST({0}) "
    "FILTER(WHERE NOT {0} IS NULL))) AS l))";

Expression boolean_cast(Expression e) { return cast_node(std::move(e), DataType(DataType::Boolean{})); }

Expression null_double() { return cast_node(null_literal(), DataType(DataType::Double{})); }

Expression regr_case(Expression tested, Expression otherwise) {
  std::vector<std::pair<Expression, Expression>> whens;
  whens.emplace_back(is_null_of(std::move(tested)), null_double());
  return case_of(std::move(whens), std::move(otherwise));
}

}  // namespace

Result<Expression> duckdb_transform_aggregate(AggregateFunction agg) {
  UpperName upper(agg.name);
  const AggregateRule* rule = nullptr;
  for (const AggregateRule& r : kAggregateRules)
    if (r.name == upper.view()) {
      rule = &r;
      break;
    }
  auto unchanged = [&]() -> Result<Expression> { return Expression::make<NodeKind::AggregateFunction>(std::move(agg)); };
  if (!rule) return unchanged();
  Args& a = agg.args;
  const std::size_t n = a.size();
  switch (rule->rule) {
    case AggRule::Skew:
      return expr::function_call("SKEWNESS", std::move(a));
    case AggRule::MaxBy:
    case AggRule::MinBy:
      if (n != 2) return unchanged();
      agg.name = rule->rule == AggRule::MaxBy ? "ARG_MAX" : "ARG_MIN";
      return unchanged();
    case AggRule::ArrayAgg:
      if (n < 1) return unchanged();
      return expr::function_call("list", std::move(a));
    case AggRule::ListAgg:
      if (n < 1) return unchanged();
      return expr::function_call("LISTAGG", std::move(a));
    case AggRule::BoolOr:
    case AggRule::BoolAnd: {
      if (n < 1) return unchanged();
      Args args;
      args.push_back(boolean_cast(std::move(a[0])));
      return expr::function_call(rule->rule == AggRule::BoolOr ? "BOOL_OR" : "BOOL_AND", std::move(args));
    }
    case AggRule::BoolXor: {
      if (n < 1) return unchanged();
      Args args;
      args.push_back(boolean_cast(std::move(a[0])));
      return binary_node(NodeKind::Eq, expr::function_call("COUNT_IF", std::move(args)), number_literal_from_i64(1));
    }
    case AggRule::RegrValx:
      if (n != 2) return unchanged();
      return regr_case(std::move(a[0]), std::move(a[1]));
    case AggRule::RegrValy:
      if (n != 2) return unchanged();
      return regr_case(std::move(a[1]), std::move(a[0]));
    case AggRule::Bitmap:
      if (n != 1) return unchanged();
      return instantiate_sql_template(kBitmapTemplate, {&a[0]});
  }
  return unchanged();
}

}  // namespace zsql
