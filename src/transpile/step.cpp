#include "transpile/step.hpp"

#include <array>
#include <utility>

#include "lib/generate_stage.hpp"
#include "rewrite/engine.hpp"
#include "guard/ast_guard.hpp"
#include "rewrite/kind_set.hpp"
#include "transpile/checks.hpp"

namespace zsql {
namespace {

using D = DialectType;
using Ctx = TranspileContext;

DialectType R(const Ctx& c) { return c.read_type(); }
DialectType W(const Ctx& c) { return c.write_type; }
bool tsql_w(const Ctx& c) { return in(W(c), kTsqlFamily); }
bool pg_r(const Ctx& c) { return in(R(c), kPostgresFamily); }
bool pg_to_tsql(const Ctx& c) { return pg_r(c) && tsql_w(c); }
bool postgres_to_tsql(const Ctx& c) { return R(c) == D::PostgreSQL && tsql_w(c); }

// ---- Row runners.

// An engine pass over the whole statement with `step`.
template <auto Step>
Status engine(const Ctx&, PassState& s, const KindSet& triggers) {
  TRY(transform_in_place(s.tree, StepRef(Step).only(triggers)));
  return ok_status();
}
// The same with a step that cannot fail and keeps the kind of every node it is given: the
// engine's tolerant fields then need no defensive copies.
template <auto Step>
Status engine_infallible(const Ctx&, PassState& s, const KindSet& triggers) {
  TRY(transform_in_place(s.tree, StepRef::infallible(Step).only(triggers)));
  return ok_status();
}
// An engine pass whose step reads the write dialect.
template <auto Step>
Status engine_given_write(const Ctx& c, PassState& s, const KindSet& triggers) {
  DialectType write = W(c);
  auto step = [write](Expression node) { return Step(std::move(node), write); };
  TRY(transform_in_place(s.tree, StepRef(step).only(triggers)));
  return ok_status();
}
template <auto Step>
Status engine_given_write_infallible(const Ctx& c, PassState& s, const KindSet& triggers) {
  DialectType write = W(c);
  auto step = [write](Expression node) { return Step(std::move(node), write); };
  TRY(transform_in_place(s.tree, StepRef::infallible(step).only(triggers)));
  return ok_status();
}
// A statement rewrite.
template <auto Rewrite>
Status call(const Ctx&, PassState& s, const KindSet&) {
  TRY_ASSIGN(s.tree, Rewrite(std::move(s.tree)));
  return ok_status();
}

Status read_transform(const Ctx& c, PassState& s, const KindSet&) {
  TRY_ASSIGN(s.tree, dispatch_dialect_transform(c.read, std::move(s.tree), c.options.limits, s.kinds));
  return ok_status();
}
Status write_transform(const Ctx& c, PassState& s, const KindSet&) {
  TRY_ASSIGN(s.tree, dispatch_dialect_transform(c.write, std::move(s.tree), c.options.limits, s.kinds));
  return ok_status();
}
Status normalize(const Ctx& c, PassState& s, const KindSet&) {
  TRY_ASSIGN(s.tree, normalize_cross_dialect(std::move(s.tree), R(c), W(c), c.strict()));
  return ok_status();
}
Status distinct_on(const Ctx& c, PassState& s, const KindSet& triggers) {
  NullOrderingMode mode = distinct_on_null_ordering(R(c), W(c));
  auto step = [mode](Expression node) { return distinct_on_to_row_number(std::move(node), mode); };
  TRY(transform_in_place(s.tree, StepRef(step).only(triggers)));
  return ok_status();
}
Status interval_cast_check(const Ctx& c, PassState& s, const KindSet&) {
  return tsql_interval_cast_check(s.tree, W(c), c.options);
}
Status unsupported_check(const Ctx& c, PassState& s, const KindSet&) {
  return detect_unsupported_features(s.tree, R(c), W(c), c.options);
}
Status generate(const Ctx& c, PassState& s, const KindSet&) {
  TRY_ASSIGN(s.text, pipeline::generate_with_options(c.write, s.tree, R(c), c.options));
  return ok_status();
}
Status pretty_patch(const Ctx&, PassState& s, const KindSet&) {
  s.text = snowflake_pretty_patch(std::move(s.text));
  return ok_status();
}

// ---- Row conditions.

bool always(const Ctx&) { return true; }
bool read_differs(const Ctx& c) { return R(c) != D::Generic && R(c) != W(c); }
bool tsql_read_leaving(const Ctx& c) { return in(R(c), kTsqlFamily) && !tsql_w(c); }
bool snowflake_leaving(const Ctx& c) { return R(c) == D::Snowflake && W(c) != D::Snowflake; }
bool snowflake_to_duckdb(const Ctx& c) { return R(c) == D::Snowflake && W(c) == D::DuckDB; }
bool bigquery_leaving(const Ctx& c) { return R(c) == D::BigQuery && W(c) != D::BigQuery; }
bool pg_leaving(const Ctx& c) { return pg_r(c) && !in(W(c), kPostgresFamily); }
bool sqlite_leaving(const Ctx& c) { return R(c) == D::SQLite && W(c) != D::SQLite; }
bool postgres_to_sqlite(const Ctx& c) { return R(c) == D::PostgreSQL && W(c) == D::SQLite; }
bool postgres_to_fabric(const Ctx& c) { return R(c) == D::PostgreSQL && W(c) == D::Fabric; }
bool bigquery_to_duckdb(const Ctx& c) { return R(c) == D::BigQuery && W(c) == D::DuckDB; }
bool bigquery_unnest_targets(const Ctx& c) {
  return R(c) == D::BigQuery &&
         in(W(c), {D::DuckDB, D::Spark, D::Trino, D::Presto, D::Databricks, D::Athena});
}
bool bigquery_comma_unnest(const Ctx& c) { return R(c) == D::BigQuery && in(W(c), {D::BigQuery, D::Redshift}); }
bool bigquery_to_redshift(const Ctx& c) { return R(c) == D::BigQuery && W(c) == D::Redshift; }
bool unnest_alias_presto(const Ctx& c) {
  return in(R(c), {D::PostgreSQL, D::Redshift}) && in(W(c), {D::Trino, D::Presto, D::Athena});
}
bool distinct_on_target(const Ctx& c) { return !in(W(c), {D::PostgreSQL, D::DuckDB}); }
bool snowflake_w(const Ctx& c) { return W(c) == D::Snowflake; }
bool explode_target(const Ctx& c) { return in(W(c), {D::Hive, D::Spark, D::Databricks}); }
bool union_limit_target(const Ctx& c) { return in(W(c), {D::TSQL, D::ClickHouse}); }
bool into_tsql(const Ctx& c) { return tsql_w(c) && !in(R(c), kTsqlFamily); }
bool duckdb_w(const Ctx& c) { return W(c) == D::DuckDB; }
bool pretty_snowflake(const Ctx& c) { return c.options.pretty && W(c) == D::Snowflake; }

constexpr PassOwner S = PassOwner::Step;
constexpr PassOwner H = PassOwner::Shapes;
constexpr PassOwner N = PassOwner::Normalize;

// The pass table. Some passes go by other names where they are mentioned elsewhere:
//   grouped_percentile_rewrite   = grouping_sets_percentile_rewrite
//   tsql_query_fixes             = fix_tsql_order_by_and_offset
//   rewrite_grouping_sets        = flatten_group_by_grouping_sets (a dispatch step of T-SQL and Fabric)
// Rows 2 to 7 (phase 4) depend on the read dialect; with both dialects in the T-SQL family, or both
// Snowflake, none of them runs.
// Trigger kinds that several rows share.
using K = NodeKind;
constexpr KindSet kAny = KindSet::every();
constexpr KindSet kFunction{K::Function};
constexpr KindSet kSelect{K::Select};
constexpr KindSet kCasts{K::Cast, K::TryCast, K::SafeCast};
// The aggregates whose FILTER clause aggregate_filter_to_case moves into their value, and FILTER itself.
constexpr KindSet kFilteredAggregates{
    K::Sum,          K::Avg,           K::Min,           K::Max,          K::ArrayAgg,          K::Stddev,
    K::StddevPop,    K::StddevSamp,    K::Variance,      K::VarPop,       K::VarSamp,           K::Median,
    K::Mode,         K::First,         K::Last,          K::AnyValue,     K::ApproxDistinct,    K::ApproxCountDistinct,
    K::LogicalAnd,   K::LogicalOr,     K::Skewness,      K::ArrayConcatAgg, K::ArrayUniqueAgg,  K::BoolXorAgg,
    K::BitwiseAndAgg, K::BitwiseOrAgg, K::BitwiseXorAgg, K::GroupConcat,  K::StringAgg,         K::ListAgg,
    K::Count,        K::AggregateFunction, K::WithinGroup, K::Filter};

// The row of the write dialect's own transform.
constexpr uint8_t kWriteTransformRow = 31;

constexpr std::array<PassRow, 42> kPassTable{{
    {1, "dispatch_dialect_transform(read)", S, read_differs, read_transform, kAny, kAny, true},
    {2, "tsql_isnull_json_rewrite", S, tsql_read_leaving, engine_infallible<tsql_isnull_json_rewrite>, kFunction},
    {3, "snowflake_current_time_to_localtime", H, snowflake_leaving,
     engine_given_write<snowflake_current_time_to_localtime>, {K::Function, K::Localtime}},
    {4, "snowflake_repeat_count_cast", H, snowflake_to_duckdb, engine<snowflake_repeat_count_cast>, kFunction},
    {5, "bigquery_array_function_rewrite", H, bigquery_leaving, engine<bigquery_array_function_rewrite>,
     {K::Array, K::ArrayFunc}},
    {6, "snowflake_seeded_random_args", H, snowflake_to_duckdb, engine<snowflake_seeded_random_args>, kFunction},
    {7, "snowflake_random_args", H, snowflake_to_duckdb, engine<snowflake_random_args>,
     {K::Function, K::Random, K::Rand}},
    {8, "normalize_cross_dialect", N, always, normalize, kAny},
    {9, "date_bin_to_date_bucket", S, tsql_w, engine_infallible<date_bin_to_date_bucket>,
     {K::Select, K::Function, K::DateBin}},
    {10, "postgres_function_style_cast", S, pg_leaving, engine_given_write_infallible<postgres_function_style_cast>,
     kFunction},
    {11, "sqlite_column_defaults_rewrite", H, sqlite_leaving, engine<sqlite_column_defaults_rewrite>,
     {K::CreateTable, K::ColumnDef}},
    {12, "postgres_types_for_sqlite", H, postgres_to_sqlite, engine<postgres_types_for_sqlite>,
     {K::DataType, K::CreateTable}},
    {13, "postgres_types_for_fabric", S, postgres_to_fabric, engine_infallible<postgres_types_for_fabric>,
     {K::DataType, K::ColumnDef, K::CreateTable}},
    {14, "bigquery_arrays_for_duckdb", H, bigquery_to_duckdb, engine<bigquery_arrays_for_duckdb>, kSelect},
    {15, "bigquery_unnest_rewrite", H, bigquery_unnest_targets, engine<bigquery_unnest_rewrite>, kSelect},
    {16, "bigquery_comma_unnest_to_cross_join", H, bigquery_comma_unnest,
     engine<bigquery_comma_unnest_to_cross_join>, kSelect},
    {17, "bigquery_unnest_for_redshift", H, bigquery_to_redshift, engine<bigquery_unnest_for_redshift>, kSelect},
    {18, "unnest_alias_for_presto", H, unnest_alias_presto, engine<unnest_alias_for_presto>, kSelect},
    {19, "distinct_on_to_row_number", H, distinct_on_target, distinct_on, kSelect},
    {20, "generate_date_array_to_array_generate_range", H, snowflake_w,
     engine<generate_date_array_to_array_generate_range>, {K::Select, K::ArraySize}},
    {21, "unnest_to_lateral_view_explode", H, explode_target, engine<unnest_to_lateral_view_explode>, kSelect},
    {22, "union_order_limit_to_subquery", H, union_limit_target, call<union_order_limit_to_subquery>, kAny},
    {23, "boolean_operator_functions_rewrite", S, pg_to_tsql, engine_infallible<boolean_operator_functions_rewrite>,
     {K::Cast, K::Function}},
    {24, "bytea_hex_cast_to_binary", S, postgres_to_tsql, engine_infallible<bytea_hex_cast_to_binary>, {K::Cast}},
    {25, "tsql_string_function_fixes", S, pg_to_tsql, engine_infallible<tsql_string_function_fixes>,
     {K::Substring, K::Trim, K::Translate, K::Like, K::ILike, K::Function}},
    {26, "count_to_count_big", S, into_tsql, engine_infallible<count_to_count_big>, {K::Count}},
    {27, "row_value_comparison_rewrite", S, postgres_to_tsql, engine_infallible<row_value_comparison_rewrite>,
     {K::Eq}},
    {28, "tsql_boolean_predicates", S, into_tsql, call<tsql_boolean_predicates>, kAny},
    {29, "postgres_format_to_concat", S, pg_to_tsql, engine_given_write<postgres_format_to_concat>, kFunction},
    {30, "clear_table_only", S, postgres_to_tsql, engine_infallible<clear_table_only>, {K::Table}},
    {31, "dispatch_dialect_transform(write)", S, always, write_transform, kAny, kAny, true},
    {32, "aggregate_filter_to_case", S, tsql_w, engine_infallible<aggregate_filter_to_case>, kFilteredAggregates},
    {33, "grouped_percentile_rewrite", S, pg_to_tsql, engine<grouped_percentile_rewrite>, kSelect, {K::GroupBy}},
    {34, "trim_to_ltrim_rtrim", S, pg_to_tsql, engine_infallible<trim_to_ltrim_rtrim>, {K::Trim}},
    {35, "json_array_elements_rewrite", S, pg_to_tsql, call<json_array_elements_rewrite>, kAny},
    {36, "duckdb_range_select_rewrite", S, duckdb_w, call<duckdb_range_select_rewrite>, kAny},
    {37, "tsql_interval_cast_check", S, tsql_w, interval_cast_check, kAny},
    {38, "cast_interval_to_varchar_max", S, tsql_w, engine_infallible<cast_interval_to_varchar_max>, kCasts},
    {39, "tsql_query_fixes", S, tsql_w, call<tsql_query_fixes>, kAny},
    {40, "detect_unsupported_features", S, always, unsupported_check, kAny},
    {41, "generate_sql_with_options", S, always, generate, kAny},
    {42, "snowflake_pretty_patch", S, pretty_snowflake, pretty_patch, kAny},
}};

}  // namespace

std::span<const PassRow> transpile_pass_table() { return kPassTable; }

NullOrderingMode distinct_on_null_ordering(DialectType read, DialectType write) {
  if (in(write, {D::MySQL, D::TSQL, D::SingleStore, D::Fabric})) return NullOrderingMode::NullFlagSortKey;
  if (in(write, {D::Snowflake, D::Redshift, D::Oracle})) return NullOrderingMode::Unchanged;
  if (write == D::StarRocks)
    return read == D::Redshift ? NullOrderingMode::NullFlagSortKey : NullOrderingMode::Unchanged;
  return NullOrderingMode::ExplicitNullsFirst;
}

Result<Expression> duckdb_char_types_to_text(Expression node) {
  if (DataType* type = node.get_if<DataType>()) {
    if (type->get_if<DataType::Char>() || type->get_if<DataType::VarChar>()) *type = DataType::Text{};
  }
  return node;
}

Result<Expression> clear_table_only(Expression node) {
  if (node.is(NodeKind::Table)) node.payload<NodeKind::Table>().only = false;
  return node;
}

namespace {

// The kinds of the statement taken by the tree guard's walk with the call's limits, when they
// hold: the next dialect transform, if no pass changes the tree before it, then skips its guard.
bool guarded_kinds(const void* limits, const Expression& tree, KindSet& kinds) {
  const GuardOptions& call_limits = *static_cast<const GuardOptions*>(limits);
  if (!call_limits.max_ast_nodes && !call_limits.max_ast_depth) return false;
  TreeKinds taken;
  if (!ast_guard(tree, call_limits, &taken).ok() || taken.known_kinds() == nullptr) return false;
  kinds = *taken.known_kinds();
  return true;
}

}  // namespace

Result<std::string> transpile_statement(const TranspileContext& context, Expression statement) {
  PassState state{std::move(statement), {}, {}};
  state.kinds.take_kinds_with({&guarded_kinds, &context.options.limits});  // for the read dialect's transform
  if (context.read_type() == D::DuckDB) {
    static constexpr KindSet kDataType{K::DataType};
    TRY(run_if_triggered(state.tree, state.kinds, kDataType, TriggerScope::Tree, kAny, "duckdb_char_types_to_text",
                         [](Expression& tree) {
      return transform_in_place(tree, StepRef::infallible(duckdb_char_types_to_text).only(kDataType));
    }));
  }
  if (context.strict()) TRY(semantic_loss_checks(state.tree, context.read_type(), context.write_type, context.options));
  // The guard's walk pays for itself only when it takes the kinds for the last row before the
  // write dialect's transform that may run (or for that transform): after any other row, a later
  // one may still change the tree. Elsewhere the kinds come from the plain walk.
  const TreeKinds::GuardedWalk guarded{&guarded_kinds, &context.options.limits};
  uint8_t last_before_write = 0;
  for (const PassRow& row : kPassTable) {
    if (row.number >= kWriteTransformRow) break;
    if (row.number > 1 && row.applies(context)) last_before_write = row.number;
  }
  TRY(run_pass_rows(context, kPassTable, state, [&](const PassRow& row, PassState& s) -> Status {
    const bool guard_may_follow = row.number >= last_before_write && row.number <= kWriteTransformRow;
    s.kinds.take_kinds_with(guard_may_follow ? guarded : TreeKinds::GuardedWalk{});
    if (!s.kinds.may_change(s.tree, row.triggers, TriggerScope::Tree, row.needs)) {
      if (kind_audit::enabled()) {
        PassState copy{s.tree.clone(), s.text, {}};
        Status st = row.run(context, copy, row.triggers);
        if (!st.ok() || !(copy.tree == s.tree))
          kind_audit::report("skipped pass " + std::string(row.pass) + " would have changed the tree");
      }
      return ok_status();
    }
    if (!row.keeps_kinds) s.kinds.forget();
    return row.run(context, s, row.triggers);
  }));
  return std::move(state.text);
}

}  // namespace zsql
