// Stand-ins for rewrites not built yet: each gives its tree back unchanged.
#include "transpile/passes.hpp"

namespace zsql {

Result<Expression> duckdb_transform_expr(Expression node) { return node; }
Result<Expression> snowflake_transform_expr(Expression node) { return node; }

}  // namespace zsql
