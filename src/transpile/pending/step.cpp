// Stand-ins for rewrites not built yet: each gives its tree back unchanged.
#include "transpile/passes.hpp"

namespace zsql {

Result<Expression> row_value_comparison_rewrite(Expression node) { return node; }
Result<Expression> grouped_percentile_rewrite(Expression node) { return node; }
Result<Expression> rewrite_grouping_sets(Expression node) { return node; }
Result<Expression> expand_group_by_distinct(Expression node, DialectType) { return node; }

}  // namespace zsql
