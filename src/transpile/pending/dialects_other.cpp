// Stand-ins for rewrites not built yet: each gives its tree back unchanged.
#include "transpile/passes.hpp"

namespace zsql {

Result<Expression> oracle_transform_expr(Expression node) { return node; }
Result<Expression> teradata_transform_expr(Expression node) { return node; }
Result<Expression> materialize_transform_expr(Expression node) { return node; }
Result<Expression> risingwave_transform_expr(Expression node) { return node; }
Result<Expression> singlestore_transform_expr(Expression node) { return node; }
Result<Expression> cockroachdb_transform_expr(Expression node) { return node; }
Result<Expression> tableau_transform_expr(Expression node) { return node; }
Result<Expression> drill_transform_expr(Expression node) { return node; }
Result<Expression> dremio_transform_expr(Expression node) { return node; }
Result<Expression> exasol_transform_expr(Expression node) { return node; }
Result<Expression> datafusion_transform_expr(Expression node) { return node; }

}  // namespace zsql
