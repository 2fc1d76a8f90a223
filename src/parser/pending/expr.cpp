// Methods of this area that are not built yet: each answers that it is not available.
#include "parser/parser.hpp"

namespace zsql {

MaybeExpr Parser::parse_connect_by_root() { return CoreError::internal("parse_connect_by_root is not available yet"); }

MaybeExpr Parser::parse_next_value_for() { return CoreError::internal("parse_next_value_for is not available yet"); }

}  // namespace zsql
