// One dialect's own transform of a whole statement: tree guard, preparation, per-node transform.
#include <array>
#include <span>
#include <utility>

#include "guard/ast_guard.hpp"
#include "rewrite/engine.hpp"
#include "transpile/step.hpp"

namespace zsql {
namespace {

using D = DialectType;
using Prepare = PreparationRewrite;

template <auto Step>
Result<Expression> engine(Expression tree) {
  return transform_bottom_up(std::move(tree), StepRef(Step));
}
template <auto Step>
Result<Expression> engine_infallible(Expression tree) {
  return transform_bottom_up(std::move(tree), StepRef::infallible(Step));
}
template <D Dialect>
Result<Expression> expand_group_by_distinct_for(Expression tree) {
  auto step = [](Expression node) { return expand_group_by_distinct(std::move(node), Dialect); };
  return transform_bottom_up(std::move(tree), StepRef(step));
}
template <D Dialect>
Result<Expression> explode_to_position_unnest_for(Expression tree) {
  return explode_to_position_unnest(std::move(tree), Dialect);
}
Result<Expression> distinct_on_unchanged(Expression tree) {
  auto step = [](Expression node) { return distinct_on_to_row_number(std::move(node), NullOrderingMode::Unchanged); };
  return transform_bottom_up(std::move(tree), StepRef(step));
}

// The preparation sequences, run left to right before a dialect's per-node transform.
constexpr Prepare kPostgres[] = {qualify_to_filtered_subquery, semi_anti_join_to_exists,
                                 engine<generate_series_closure>, postgres_function_set_equals};
constexpr Prepare kMySql[] = {qualify_to_filtered_subquery, full_join_to_union, semi_anti_join_to_exists,
                              generate_date_array_sources};
constexpr Prepare kBigQuery[] = {semi_anti_join_to_exists, cte_columns_to_aliases,
                                 explode_to_position_unnest_for<D::BigQuery>};
constexpr Prepare kSnowflake[] = {semi_anti_join_to_exists, inline_named_windows,
                                  snowflake_flatten_projection_rewrite};
constexpr Prepare kDuckDb[] = {posexplode_to_generate_subscripts, expand_like_quantifiers};
constexpr Prepare kQualifyOnly[] = {qualify_to_filtered_subquery};
constexpr Prepare kHive[] = {qualify_to_filtered_subquery, hoist_nested_ctes};
constexpr Prepare kSpark[] = {qualify_to_filtered_subquery, name_anonymous_derived_tables,
                              unwrap_parenthesized_values, hoist_nested_ctes};
constexpr Prepare kTrino[] = {qualify_to_filtered_subquery, explode_to_position_unnest_for<D::Trino>};
constexpr Prepare kPresto[] = {qualify_to_filtered_subquery, inline_named_windows,
                               explode_to_position_unnest_for<D::Presto>};
constexpr Prepare kRedshift[] = {qualify_to_filtered_subquery, inline_named_windows, generate_date_array_sources};
constexpr Prepare kTsql[] = {qualify_to_filtered_subquery,
                             semi_anti_join_to_exists,
                             engine_infallible<rewrite_grouping_sets>,
                             expand_group_by_distinct_for<D::TSQL>,
                             conditions_to_predicates,
                             generate_date_array_sources,
                             engine_infallible<clear_cte_materialized>,
                             hoist_nested_ctes,
                             tsql_alias_derived_table_columns};
constexpr Prepare kClickHouse[] = {union_order_limit_to_subquery};
constexpr Prepare kDatabricks[] = {name_anonymous_derived_tables, unwrap_parenthesized_values, hoist_nested_ctes};
constexpr Prepare kStarRocks[] = {qualify_to_filtered_subquery, expand_delete_between, distinct_on_unchanged,
                                  generate_date_array_sources};
constexpr Prepare kFabric[] = {engine_infallible<rewrite_grouping_sets>, expand_group_by_distinct_for<D::Fabric>,
                               conditions_to_predicates, engine_infallible<clear_cte_materialized>,
                               hoist_nested_ctes};

constexpr std::array<std::span<const Prepare>, kDialectCount> kPreparation = [] {
  std::array<std::span<const Prepare>, kDialectCount> t{};
  auto at = [&](D d) -> std::span<const Prepare>& { return t[static_cast<size_t>(d)]; };
  at(D::PostgreSQL) = kPostgres;
  at(D::MySQL) = kMySql;
  at(D::BigQuery) = kBigQuery;
  at(D::Snowflake) = kSnowflake;
  at(D::DuckDB) = kDuckDb;
  at(D::SQLite) = kQualifyOnly;
  at(D::Hive) = kHive;
  at(D::Spark) = kSpark;
  at(D::Trino) = kTrino;
  at(D::Presto) = kPresto;
  at(D::Redshift) = kRedshift;
  at(D::TSQL) = kTsql;
  at(D::Oracle) = kQualifyOnly;
  at(D::ClickHouse) = kClickHouse;
  at(D::Databricks) = kDatabricks;
  at(D::StarRocks) = kStarRocks;
  at(D::Fabric) = kFabric;
  return t;
}();

}  // namespace

std::span<const PreparationRewrite> dialect_preparation(DialectType dialect) {
  auto i = static_cast<size_t>(dialect);
  return i < kPreparation.size() ? kPreparation[i] : std::span<const Prepare>{};
}

Result<Expression> postgres_function_set_equals(Expression statement) {
  if (!statement.is(NodeKind::CreateFunction)) return statement;
  CreateFunction& function = statement.payload<NodeKind::CreateFunction>();
  if (function.body.has_value()) return statement;
  for (FunctionSetOption& option : function.set_options) {
    if (auto* value = option.value.get_if<FunctionSetValue::Value>()) value->use_to = false;
  }
  return statement;
}

Result<Expression> dispatch_dialect_transform(const Dialect& dialect, Expression statement,
                                              const GuardOptions& limits) {
  TRY(ast_guard(statement, limits));
  if (dialect.custom_transform) {
    TRY_ASSIGN(statement, (*dialect.custom_transform)(std::move(statement)));
  } else {
    for (Prepare prepare : dialect_preparation(dialect.dialect_type)) {
      TRY_ASSIGN(statement, prepare(std::move(statement)));
    }
  }
  if (dialect.custom_node_transform) {
    const CustomNodeTransform& transform = *dialect.custom_node_transform;
    auto step = [&transform](Expression node) { return transform(std::move(node)); };
    return transform_bottom_up(std::move(statement), StepRef(step));
  }
  // The generic dialect has no per-node transform: a walk with the identity would change nothing.
  if (dialect.transform == nullptr) return statement;
  return transform_bottom_up(std::move(statement), StepRef(dialect.transform));
}

}  // namespace zsql
