// Stand-ins for rewrites not built yet: each gives its tree back unchanged.
#include "transpile/passes.hpp"

namespace zsql {

Result<Expression> normalize_scalar_functions(uint8_t, Expression node, const NormalizationContext&) { return node; }

}  // namespace zsql
