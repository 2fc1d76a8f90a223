// Stand-ins for rewrites not built yet: each gives its tree back unchanged.
#include "transpile/passes.hpp"

namespace zsql {

Result<Expression> snowflake_current_time_to_localtime(Expression node, DialectType) { return node; }
Result<Expression> snowflake_repeat_count_cast(Expression node) { return node; }
Result<Expression> bigquery_array_function_rewrite(Expression node) { return node; }
Result<Expression> snowflake_seeded_random_args(Expression node) { return node; }
Result<Expression> snowflake_random_args(Expression node) { return node; }
Result<Expression> sqlite_column_defaults_rewrite(Expression node) { return node; }
Result<Expression> postgres_types_for_sqlite(Expression node) { return node; }
Result<Expression> bigquery_arrays_for_duckdb(Expression node) { return node; }
Result<Expression> bigquery_unnest_rewrite(Expression node) { return node; }
Result<Expression> bigquery_comma_unnest_to_cross_join(Expression node) { return node; }
Result<Expression> bigquery_unnest_for_redshift(Expression node) { return node; }
Result<Expression> unnest_alias_for_presto(Expression node) { return node; }
Result<Expression> generate_date_array_to_array_generate_range(Expression node) { return node; }
Result<Expression> unnest_to_lateral_view_explode(Expression node) { return node; }
Result<Expression> generate_series_closure(Expression node) { return node; }
Result<Expression> generate_date_array_sources(Expression statement) { return statement; }
Result<Expression> explode_to_position_unnest(Expression statement, DialectType) { return statement; }
Result<Expression> snowflake_flatten_projection_rewrite(Expression statement) { return statement; }
Result<Expression> posexplode_to_generate_subscripts(Expression statement) { return statement; }

}  // namespace zsql
