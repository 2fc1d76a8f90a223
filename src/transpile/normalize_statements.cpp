// The statement pass that runs before the per-node step, and the statement family.
#include "transpile/normalize_internal.hpp"

namespace zsql::norm {

Result<Expression> normalize_statements_pass(Expression statement, const NormalizationContext&) { return statement; }
Result<Expression> normalize_statement_node(uint8_t, Expression node, const NormalizationContext&) { return node; }

}  // namespace zsql::norm
