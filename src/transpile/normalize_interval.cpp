// The PostgreSQL interval stage: the last stage of every node's normalization.
#include "transpile/normalize_internal.hpp"

namespace zsql::norm {

Result<Expression> normalize_postgres_interval(Expression node, const NormalizationContext&) { return node; }

}  // namespace zsql::norm
