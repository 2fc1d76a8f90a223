// Methods of this area that are not built yet: each answers that it is not available.
#include "parser/parser.hpp"

namespace zsql {

Result<std::vector<Expression>> Parser::parse_paren_value_list() { return CoreError::internal("parse_paren_value_list is not available yet"); }

MaybeExpr Parser::parse_table_function_columns() { return CoreError::internal("parse_table_function_columns is not available yet"); }

}  // namespace zsql
