// Methods of this area that are not built yet: each answers that it is not available.
#include "parser/parser.hpp"

namespace zsql {

Result<std::vector<Expression>> Parser::parse_paren_value_list() { return CoreError::internal("parse_paren_value_list is not available yet"); }

MaybeExpr Parser::parse_table_constraint_element() { return CoreError::internal("parse_table_constraint_element is not available yet"); }

MaybeExpr Parser::parse_column_options() { return CoreError::internal("parse_column_options is not available yet"); }

Result<Expression> Parser::parse_row_format_body() { return CoreError::internal("parse_row_format_body is not available yet"); }

MaybeExpr Parser::parse_table_function_columns() { return CoreError::internal("parse_table_function_columns is not available yet"); }

Result<Expression> Parser::parse_create_table(bool, bool, std::vector<std::string>, std::optional<std::string>) {
  return CoreError::internal("parse_create_table is not available yet");
}

}  // namespace zsql
