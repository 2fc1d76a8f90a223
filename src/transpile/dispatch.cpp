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
using K = NodeKind;
using Prepare = PreparationRewrite;

// Trigger kinds of the preparation rewrites. A statement rewrite that looks at a SELECT statement
// alone takes the root scope and names the clause it needs (see TreeKinds::may_change).
constexpr KindSet kAny = KindSet::every();
constexpr KindSet kSelectKind{K::Select};
constexpr KindSet kGroupByKind{K::GroupBy};
constexpr KindSet kCteKind{K::Cte};
constexpr KindSet kLikeKinds{K::Like, K::ILike, K::Or, K::Paren};
constexpr TriggerScope kRoot = TriggerScope::Root;
// Statement rewrites that look at the statement's own kind first and give back any other
// statement untouched; the second set is what they need below it to change anything.
constexpr KindSet kUnionKind{K::Union};
constexpr KindSet kDeleteKind{K::Delete};
constexpr KindSet kJoinKind{K::Join};
constexpr KindSet kAliasKind{K::Alias};
constexpr KindSet kValuesKind{K::Values};
constexpr KindSet kBetweenKind{K::Between};
constexpr KindSet kSubqueryKind{K::Subquery};
// conditions_to_predicates: the statement kinds it walks into, and a condition at the root.
constexpr KindSet kConditionRoots{K::Select, K::Union,      K::Intersect, K::Except, K::Subquery, K::Alias,
                                  K::Paren,  K::Case,       K::JoinedTable, K::And,  K::Or,       K::Not};
// tsql_alias_derived_table_columns: the queries its walk enters; it changes derived tables only.
constexpr KindSet kQueryRoots{K::Select, K::Union, K::Intersect, K::Except, K::Subquery, K::Cte};

template <auto Step, const KindSet& Kinds>
Result<Expression> engine(Expression tree) {
  return transform_bottom_up(std::move(tree), StepRef(Step).only(Kinds));
}
template <auto Step, const KindSet& Kinds>
Result<Expression> engine_infallible(Expression tree) {
  return transform_bottom_up(std::move(tree), StepRef::infallible(Step).only(Kinds));
}
template <D Dialect>
Result<Expression> expand_group_by_distinct_for(Expression tree) {
  auto step = [](Expression node) { return expand_group_by_distinct(std::move(node), Dialect); };
  return transform_bottom_up(std::move(tree), StepRef(step).only(kSelectKind));
}
template <D Dialect>
Result<Expression> explode_to_position_unnest_for(Expression tree) {
  return explode_to_position_unnest(std::move(tree), Dialect);
}
Result<Expression> distinct_on_unchanged(Expression tree) {
  auto step = [](Expression node) { return distinct_on_to_row_number(std::move(node), NullOrderingMode::Unchanged); };
  return transform_bottom_up(std::move(tree), StepRef(step).only(kSelectKind));
}

// The preparation sequences, run left to right before a dialect's per-node transform.
constexpr Prepare kQualify{qualify_to_filtered_subquery, kSelectKind, kRoot, {K::Qualify}};
constexpr Prepare kSemiAnti{semi_anti_join_to_exists, kSelectKind, kRoot, {K::Join}};
constexpr Prepare kHoistCtes{hoist_nested_ctes, kSelectKind, kRoot, {K::Cte}};
constexpr Prepare kDateArraySources{generate_date_array_sources, kSelectKind, kRoot};
constexpr Prepare kNamedWindows{inline_named_windows, kSelectKind, kRoot};
constexpr Prepare kGroupingSets{engine_infallible<rewrite_grouping_sets, kSelectKind>, kSelectKind, TriggerScope::Tree,
                                kGroupByKind};
constexpr Prepare kClearMaterialized{engine_infallible<clear_cte_materialized, kAny>, kAny, TriggerScope::Tree, kCteKind};

constexpr Prepare kPostgres[] = {kQualify, kSemiAnti,
                                 {engine<generate_series_closure, kSelectKind>, kSelectKind, TriggerScope::Tree,
                                  {K::GenerateSeries}},
                                 {postgres_function_set_equals, {K::CreateFunction}, kRoot}};
constexpr Prepare kMySql[] = {kQualify, {full_join_to_union, kSelectKind, kRoot, kJoinKind}, kSemiAnti,
                              kDateArraySources};
constexpr Prepare kBigQuery[] = {kSemiAnti, {cte_columns_to_aliases, kSelectKind, kRoot, {K::Cte}},
                                 {explode_to_position_unnest_for<D::BigQuery>, kSelectKind, kRoot}};
constexpr Prepare kSnowflake[] = {kSemiAnti, kNamedWindows, {snowflake_flatten_projection_rewrite, kSelectKind, kRoot}};
constexpr Prepare kDuckDb[] = {{posexplode_to_generate_subscripts, kSelectKind, kRoot, {K::Function}},
                               {expand_like_quantifiers, kLikeKinds}};
constexpr Prepare kQualifyOnly[] = {kQualify};
constexpr Prepare kHive[] = {kQualify, kHoistCtes};
constexpr Prepare kNameDerivedTables{name_anonymous_derived_tables, kSelectKind, kRoot, kAliasKind};
constexpr Prepare kUnwrapValues{unwrap_parenthesized_values, kSelectKind, kRoot, kValuesKind};
constexpr Prepare kSpark[] = {kQualify, kNameDerivedTables, kUnwrapValues, kHoistCtes};
constexpr Prepare kTrino[] = {kQualify, {explode_to_position_unnest_for<D::Trino>, kSelectKind, kRoot}};
constexpr Prepare kPresto[] = {kQualify, kNamedWindows, {explode_to_position_unnest_for<D::Presto>, kSelectKind, kRoot}};
constexpr Prepare kRedshift[] = {kQualify, kNamedWindows, kDateArraySources};
constexpr Prepare kTsql[] = {kQualify,
                             kSemiAnti,
                             kGroupingSets,
                             {expand_group_by_distinct_for<D::TSQL>, kSelectKind, TriggerScope::Tree, kGroupByKind},
                             {conditions_to_predicates, kConditionRoots, kRoot},
                             kDateArraySources,
                             kClearMaterialized,
                             kHoistCtes,
                             {tsql_alias_derived_table_columns, kQueryRoots, kRoot, kSubqueryKind}};
constexpr Prepare kClickHouse[] = {{union_order_limit_to_subquery, kUnionKind, kRoot}};
constexpr Prepare kDatabricks[] = {kNameDerivedTables, kUnwrapValues, kHoistCtes};
constexpr Prepare kStarRocks[] = {kQualify, {expand_delete_between, kDeleteKind, kRoot, kBetweenKind},
                                  {distinct_on_unchanged, kSelectKind},
                                  kDateArraySources};
constexpr Prepare kFabric[] = {kGroupingSets,
                               {expand_group_by_distinct_for<D::Fabric>, kSelectKind, TriggerScope::Tree, kGroupByKind},
                               {conditions_to_predicates, kConditionRoots, kRoot}, kClearMaterialized, kHoistCtes};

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

// The trigger kinds of the per-node transforms that declare them, with the literal forms of those
// that change some literals; any other transform may change every kind.
constexpr LiteralForms kEveryLiteral = LiteralForms::every();
struct TransformKinds {
  DialectTransform transform;
  const KindSet* kinds;
  const LiteralForms* literals = &kEveryLiteral;
};
constexpr TransformKinds kTransformKinds[] = {
    {postgres_transform_expr, &kPostgresTransformKinds, &kPostgresTransformLiterals},
    {tsql_transform_expr, &kTsqlTransformKinds},
    {fabric_transform_expr, &kFabricTransformKinds},
    {presto_transform_expr, &kPrestoTransformKinds},
    {trino_transform_expr, &kPrestoTransformKinds},
    {athena_transform_expr, &kPrestoTransformKinds},
    {tidb_transform_expr, &kTidbTransformKinds},
    {doris_transform_expr, &kTidbTransformKinds},
    {cockroachdb_transform_expr, &kCockroachdbTransformKinds},
    {materialize_transform_expr, &kCockroachdbTransformKinds},
    {risingwave_transform_expr, &kCockroachdbTransformKinds},
    {dremio_transform_expr, &kDremioTransformKinds},
    {datafusion_transform_expr, &kDatafusionTransformKinds},
    {solr_transform_expr, &kSolrTransformKinds},
    {snowflake_transform_expr, &kSnowflakeTransformKinds, &kSnowflakeTransformLiterals},
    {bigquery_transform_expr, &kBigqueryTransformKinds},
    {duckdb_transform_expr, &kDuckdbTransformKinds, &kDuckdbTransformLiterals},
    {mysql_transform_expr, &kMysqlTransformKinds},
    {hive_transform_expr, &kHiveTransformKinds},
    {spark_transform_expr, &kSparkTransformKinds},
    {redshift_transform_expr, &kRedshiftTransformKinds},
    {oracle_transform_expr, &kOracleTransformKinds},
    {clickhouse_transform_expr, &kClickhouseTransformKinds},
    {databricks_transform_expr, &kDatabricksTransformKinds},
    {teradata_transform_expr, &kTeradataTransformKinds},
    {starrocks_transform_expr, &kStarrocksTransformKinds},
    {singlestore_transform_expr, &kSinglestoreTransformKinds},
    {druid_transform_expr, &kDruidTransformKinds},
    {tableau_transform_expr, &kTableauTransformKinds},
    {drill_transform_expr, &kDrillTransformKinds},
    {sqlite_transform_expr, &kSqliteTransformKinds, &kSqliteTransformLiterals},
    {exasol_transform_expr, &kExasolTransformKinds},
};

constexpr TransformKinds kUndeclared{nullptr, &kAny};

const TransformKinds& transform_triggers(DialectTransform transform) {
  for (const TransformKinds& t : kTransformKinds)
    if (t.transform == transform) return t;
  return kUndeclared;
}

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
                                              const GuardOptions& limits, TreeKinds& kinds) {
  // A tree that the walk taking its kinds has just measured within these limits needs no second walk.
  if (!kinds.guarded_for(&limits)) TRY(ast_guard(statement, limits, &kinds));
  if (dialect.custom_transform) {
    kinds.forget();
    TRY_ASSIGN(statement, (*dialect.custom_transform)(std::move(statement)));
  } else {
    for (const Prepare& prepare : dialect_preparation(dialect.dialect_type)) {
      TRY(run_if_triggered(statement, kinds, prepare.triggers, prepare.scope, prepare.needs, "preparation",
                           [&](Expression& tree) -> Status {
        TRY_ASSIGN(tree, prepare.run(std::move(tree)));
        return ok_status();
      }));
    }
  }
  if (dialect.custom_node_transform) {
    kinds.forget();
    const CustomNodeTransform& transform = *dialect.custom_node_transform;
    auto step = [&transform](Expression node) { return transform(std::move(node)); };
    return transform_bottom_up(std::move(statement), StepRef(step));
  }
  // The generic dialect has no per-node transform: a walk with the identity would change nothing.
  if (dialect.transform == nullptr) return statement;
  const TransformKinds& declared = transform_triggers(dialect.transform);
  TRY(run_if_triggered(statement, kinds, *declared.kinds, TriggerScope::Tree, kAny, "dialect transform",
                       [&](Expression& tree) {
    return transform_in_place(tree, StepRef(dialect.transform).only(*declared.kinds, *declared.literals));
  }));
  return statement;
}

}  // namespace zsql
