// Stand-ins for rewrites not built yet: each gives its tree back unchanged.
#include "transpile/passes.hpp"

namespace zsql {

Result<Expression> normalize_cross_dialect(Expression statement, DialectType, DialectType, bool) { return statement; }

}  // namespace zsql
