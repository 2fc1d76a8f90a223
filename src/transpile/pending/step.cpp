// Stand-ins for rewrites not built yet: each gives its tree back unchanged.
#include "transpile/passes.hpp"

namespace zsql {

Result<Expression> grouped_percentile_rewrite(Expression node) { return node; }

}  // namespace zsql
