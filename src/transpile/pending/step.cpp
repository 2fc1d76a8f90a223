// Stand-ins for rewrites not built yet: each gives its tree back unchanged.
#include "transpile/passes.hpp"

namespace zsql {

Result<Expression> tsql_isnull_json_rewrite(Expression node) { return node; }
Result<Expression> date_bin_to_date_bucket(Expression node) { return node; }
Result<Expression> postgres_function_style_cast(Expression node, DialectType) { return node; }
Result<Expression> postgres_types_for_fabric(Expression node) { return node; }
Result<Expression> boolean_operator_functions_rewrite(Expression node) { return node; }
Result<Expression> bytea_hex_cast_to_binary(Expression node) { return node; }
Result<Expression> tsql_string_function_fixes(Expression node) { return node; }
Result<Expression> count_to_count_big(Expression node) { return node; }
Result<Expression> row_value_comparison_rewrite(Expression node) { return node; }
Result<Expression> postgres_format_to_concat(Expression node, DialectType) { return node; }
Result<Expression> aggregate_filter_to_case(Expression node) { return node; }
Result<Expression> grouped_percentile_rewrite(Expression node) { return node; }
Result<Expression> trim_to_ltrim_rtrim(Expression node) { return node; }
Result<Expression> cast_interval_to_varchar_max(Expression node) { return node; }
Result<Expression> rewrite_grouping_sets(Expression node) { return node; }
Result<Expression> expand_group_by_distinct(Expression node, DialectType) { return node; }
Result<Expression> clear_cte_materialized(Expression node) { return node; }
Result<Expression> tsql_boolean_predicates(Expression statement) { return statement; }
Result<Expression> json_array_elements_rewrite(Expression statement) { return statement; }
Result<Expression> duckdb_range_select_rewrite(Expression statement) { return statement; }
Result<Expression> tsql_query_fixes(Expression statement) { return statement; }
Result<Expression> conditions_to_predicates(Expression statement) { return statement; }
Result<Expression> tsql_alias_derived_table_columns(Expression statement) { return statement; }

}  // namespace zsql
