// Stand-ins for rewrites not built yet: each gives its tree back unchanged.
#include "transpile/passes.hpp"

namespace zsql {

Result<Expression> snowflake_current_time_to_localtime(Expression node, DialectType) { return node; }
Result<Expression> snowflake_repeat_count_cast(Expression node) { return node; }
Result<Expression> snowflake_seeded_random_args(Expression node) { return node; }
Result<Expression> snowflake_random_args(Expression node) { return node; }
Result<Expression> sqlite_column_defaults_rewrite(Expression node) { return node; }
Result<Expression> postgres_types_for_sqlite(Expression node) { return node; }
Result<Expression> generate_date_array_to_array_generate_range(Expression node) { return node; }
Result<Expression> generate_date_array_sources(Expression statement) { return statement; }
Result<Expression> explode_to_position_unnest(Expression statement, DialectType) { return statement; }
Result<Expression> snowflake_flatten_projection_rewrite(Expression statement) { return statement; }
Result<Expression> posexplode_to_generate_subscripts(Expression statement) { return statement; }

}  // namespace zsql
