#pragma once
// The rewrites of the cross-dialect step, by the area that builds them.
//
// Two shapes of rewrite meet here:
//   - a per-node step, `Result<Expression> step(Expression node [, parameter])`, which the transpile
//     step runs over a whole statement through transform_bottom_up (rewrite/engine.hpp);
//   - a statement rewrite, `Result<Expression> rewrite(Expression statement [, parameter])`, which
//     takes the whole statement and walks it as it needs.
// Each declaration says which shape it has. A rewrite that is not built yet has a stand-in in
// pending/<area>.cpp that gives the tree back unchanged; the area deletes its stand-ins as it builds
// the real ones (and the file once it is empty).
#include <string>

#include "ast/ast.hpp"
#include "core/result.hpp"
#include "dialects/dialect.hpp"
#include "rewrite/kind_set.hpp"
#include "dialects/dialect_type.hpp"

namespace zsql {

// How DISTINCT ON, rewritten to ROW_NUMBER, keeps NULLs in their place in the ordering.
enum class NullOrderingMode : uint8_t { NullFlagSortKey, Unchanged, ExplicitNullsFirst };

// The three facts every normalization rule reads.
struct NormalizationContext {
  bool strict = false;  // unsupported level raise or immediate
  DialectType read = DialectType::Generic;
  DialectType write = DialectType::Generic;
};

// ==== step ====
// Transpile step, per-dialect dispatch, semantic-loss and unsupported-feature checks, and the
// T-SQL/Fabric and PostgreSQL-family passes.

// Per-node steps.
Result<Expression> tsql_isnull_json_rewrite(Expression node);
Result<Expression> date_bin_to_date_bucket(Expression node);
Result<Expression> postgres_function_style_cast(Expression node, DialectType write);
Result<Expression> postgres_types_for_fabric(Expression node);
Result<Expression> boolean_operator_functions_rewrite(Expression node);
Result<Expression> bytea_hex_cast_to_binary(Expression node);
Result<Expression> tsql_string_function_fixes(Expression node);
Result<Expression> count_to_count_big(Expression node);
Result<Expression> row_value_comparison_rewrite(Expression node);
Result<Expression> postgres_format_to_concat(Expression node, DialectType write);
Result<Expression> clear_table_only(Expression node);
Result<Expression> aggregate_filter_to_case(Expression node);
Result<Expression> grouped_percentile_rewrite(Expression node);
Result<Expression> trim_to_ltrim_rtrim(Expression node);
Result<Expression> cast_interval_to_varchar_max(Expression node);
Result<Expression> rewrite_grouping_sets(Expression node);
Result<Expression> expand_group_by_distinct(Expression node, DialectType dialect);
Result<Expression> clear_cte_materialized(Expression node);

// Statement rewrites.
Result<Expression> tsql_boolean_predicates(Expression statement);
Result<Expression> json_array_elements_rewrite(Expression statement);
Result<Expression> duckdb_range_select_rewrite(Expression statement);
Result<Expression> tsql_query_fixes(Expression statement);
Result<Expression> conditions_to_predicates(Expression statement);
Result<Expression> tsql_alias_derived_table_columns(Expression statement);
Result<Expression> postgres_function_set_equals(Expression statement);
// ==== end step ====

// ==== shapes ====
// Arrays, UNNEST, date series and query-shape passes. Some go by other names where they are
// mentioned elsewhere: bigquery_comma_unnest_to_cross_join = bigquery_unnest_cross_join_rewrite,
// expand_like_quantifiers = expand_like_all_any, and NullOrderingMode = DistinctOnNullsMode.

// Per-node steps.
Result<Expression> snowflake_current_time_to_localtime(Expression node, DialectType write);
Result<Expression> snowflake_repeat_count_cast(Expression node);
Result<Expression> bigquery_array_function_rewrite(Expression node);
Result<Expression> snowflake_seeded_random_args(Expression node);
Result<Expression> snowflake_random_args(Expression node);
Result<Expression> sqlite_column_defaults_rewrite(Expression node);
Result<Expression> postgres_types_for_sqlite(Expression node);
Result<Expression> bigquery_arrays_for_duckdb(Expression node);
Result<Expression> bigquery_unnest_rewrite(Expression node);
Result<Expression> bigquery_comma_unnest_to_cross_join(Expression node);
Result<Expression> bigquery_unnest_for_redshift(Expression node);
Result<Expression> unnest_alias_for_presto(Expression node);
Result<Expression> distinct_on_to_row_number(Expression node, NullOrderingMode mode);
Result<Expression> generate_date_array_to_array_generate_range(Expression node);
Result<Expression> unnest_to_lateral_view_explode(Expression node);
Result<Expression> generate_series_closure(Expression node);
// A quoted name (identifier, or unqualified column without join mark) as a string literal; run
// only over column defaults, by sqlite_column_defaults_rewrite.
Result<Expression> quoted_identifier_to_string_literal(Expression node);

// Statement rewrites.
Result<Expression> union_order_limit_to_subquery(Expression statement);
Result<Expression> qualify_to_filtered_subquery(Expression statement);
Result<Expression> semi_anti_join_to_exists(Expression statement);
Result<Expression> full_join_to_union(Expression statement);
Result<Expression> generate_date_array_sources(Expression statement);
Result<Expression> cte_columns_to_aliases(Expression statement);
Result<Expression> explode_to_position_unnest(Expression statement, DialectType dialect);
Result<Expression> inline_named_windows(Expression statement);
Result<Expression> snowflake_flatten_projection_rewrite(Expression statement);
Result<Expression> posexplode_to_generate_subscripts(Expression statement);
Result<Expression> expand_like_quantifiers(Expression statement);
Result<Expression> hoist_nested_ctes(Expression statement);
Result<Expression> name_anonymous_derived_tables(Expression statement);
Result<Expression> unwrap_parenthesized_values(Expression statement);
Result<Expression> expand_delete_between(Expression statement);

// Helpers of the ClickHouse transform (never fail): a generic aggregate renamed to ClickHouse's
// function (SUM_IF -> sumIf, STRING_AGG -> arrayStringConcat(groupArray(...)), ...), or the
// aggregate unchanged; a call of XOR wrapped in parentheses.
Expression clickhouse_aggregate_rename(AggregateFunction record);
Expression parenthesize_xor_call(Expression node);

// CHAR, VARCHAR, TEXT(n), zoned TIMESTAMP and the custom names nchar, nvarchar, tsvector,
// TIMESTAMPTZ and "timestamp with time zone" as TEXT; BIT(n) as INTEGER; any other type unchanged.
DataType map_timestamptz_type(DataType type);
// The column's DEFAULT expression, then each DEFAULT constraint, through
// quoted_identifier_to_string_literal; stops at the first error.
Status rewrite_column_default_identifiers(ColumnDef& column);
// ==== end shapes ====

// ==== normalize ====
// The cross-dialect normalization: its statement pass, then normalize_node over every node.
Result<Expression> normalize_cross_dialect(Expression statement, DialectType read, DialectType write, bool strict);
// ==== end normalize ====

// ==== scalar ====
// The scalar-function family of the normalization, reached from normalize_node with an action code.
Result<Expression> normalize_scalar_functions(uint8_t action, Expression node, const NormalizationContext& context);
// ==== end scalar ====

// ==== dialects-own ====
// Per-node transforms of DuckDB, T-SQL, Fabric and Snowflake.
Result<Expression> duckdb_transform_expr(Expression node);
Result<Expression> tsql_transform_expr(Expression node);
Result<Expression> fabric_transform_expr(Expression node);
Result<Expression> snowflake_transform_expr(Expression node);
// ==== end dialects-own ====

// The kinds each of these per-node transforms may change (its trigger kinds).
extern const KindSet kPostgresTransformKinds;
extern const KindSet kTsqlTransformKinds;
extern const KindSet kSnowflakeTransformKinds;
extern const KindSet kBigqueryTransformKinds;
extern const KindSet kDuckdbTransformKinds;
extern const KindSet kMysqlTransformKinds;
extern const KindSet kHiveTransformKinds;
extern const KindSet kSparkTransformKinds;
extern const KindSet kRedshiftTransformKinds;
extern const KindSet kOracleTransformKinds;
extern const KindSet kClickhouseTransformKinds;
extern const KindSet kDatabricksTransformKinds;
extern const KindSet kTeradataTransformKinds;
extern const KindSet kStarrocksTransformKinds;
extern const KindSet kSinglestoreTransformKinds;
extern const KindSet kDruidTransformKinds;
extern const KindSet kTableauTransformKinds;
extern const KindSet kDrillTransformKinds;
extern const KindSet kSqliteTransformKinds;
extern const KindSet kExasolTransformKinds;
extern const KindSet kFabricTransformKinds;
extern const KindSet kPrestoTransformKinds;  // Presto, Trino and Athena
extern const KindSet kTidbTransformKinds;  // TiDB and Doris
extern const KindSet kCockroachdbTransformKinds;  // CockroachDB, Materialize and RisingWave
extern const KindSet kDremioTransformKinds;
extern const KindSet kDatafusionTransformKinds;
extern const KindSet kSolrTransformKinds;
// The literal forms of those that change some literals (the others change none).
extern const LiteralForms kPostgresTransformLiterals;
extern const LiteralForms kDuckdbTransformLiterals;
extern const LiteralForms kSnowflakeTransformLiterals;
extern const LiteralForms kSqliteTransformLiterals;

// ==== dialects-other ====
// Per-node transforms of every other dialect (Dune uses Trino's).
Result<Expression> postgres_transform_expr(Expression node);
Result<Expression> mysql_transform_expr(Expression node);
Result<Expression> bigquery_transform_expr(Expression node);
Result<Expression> sqlite_transform_expr(Expression node);
Result<Expression> hive_transform_expr(Expression node);
Result<Expression> spark_transform_expr(Expression node);
Result<Expression> trino_transform_expr(Expression node);
Result<Expression> presto_transform_expr(Expression node);
Result<Expression> redshift_transform_expr(Expression node);
Result<Expression> oracle_transform_expr(Expression node);
Result<Expression> clickhouse_transform_expr(Expression node);
Result<Expression> databricks_transform_expr(Expression node);
Result<Expression> athena_transform_expr(Expression node);
Result<Expression> teradata_transform_expr(Expression node);
Result<Expression> doris_transform_expr(Expression node);
Result<Expression> starrocks_transform_expr(Expression node);
Result<Expression> materialize_transform_expr(Expression node);
Result<Expression> risingwave_transform_expr(Expression node);
Result<Expression> singlestore_transform_expr(Expression node);
Result<Expression> cockroachdb_transform_expr(Expression node);
Result<Expression> tidb_transform_expr(Expression node);
Result<Expression> druid_transform_expr(Expression node);
Result<Expression> solr_transform_expr(Expression node);
Result<Expression> tableau_transform_expr(Expression node);
Result<Expression> drill_transform_expr(Expression node);
Result<Expression> dremio_transform_expr(Expression node);
Result<Expression> exasol_transform_expr(Expression node);
Result<Expression> datafusion_transform_expr(Expression node);
// ==== end dialects-other ====

}  // namespace zsql
