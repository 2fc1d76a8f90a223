// Stand-ins for rewrites not built yet: each gives its tree back unchanged.
#include "transpile/passes.hpp"

namespace zsql {

Result<Expression> explode_to_position_unnest(Expression statement, DialectType) { return statement; }
Result<Expression> posexplode_to_generate_subscripts(Expression statement) { return statement; }

}  // namespace zsql
