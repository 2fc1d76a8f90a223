// Methods of this area that are not built yet: each answers that it is not available.
#include "parser/parser.hpp"

namespace zsql {

Result<Expression> Parser::parse_postfix_chain(Expression) { return CoreError::internal("parse_postfix_chain is not available yet"); }

Result<Expression> Parser::parse_primary_postfix(Expression) { return CoreError::internal("parse_primary_postfix is not available yet"); }

Result<std::vector<Expression>> Parser::parse_function_arguments() { return CoreError::internal("parse_function_arguments is not available yet"); }

Result<std::vector<Expression>> Parser::parse_plain_call_arguments() { return CoreError::internal("parse_plain_call_arguments is not available yet"); }

MaybeExpr Parser::parse_if_form() { return CoreError::internal("parse_if_form is not available yet"); }

MaybeExpr Parser::parse_list_item() { return std::optional<Expression>(); }

Result<Expression> Parser::parse_array_literal() { return CoreError::internal("parse_array_literal is not available yet"); }

Result<Expression> Parser::parse_name_chain() { return CoreError::internal("parse_name_chain is not available yet"); }

Result<Expression> Parser::parse_parenthesized(std::vector<std::string>) { return CoreError::internal("parse_parenthesized is not available yet"); }

Expression Parser::parse_qualified_call(Identifier, std::string, std::vector<Expression>) { return Expression(); }

Result<Expression> Parser::parse_parameter_path(Expression) { return CoreError::internal("parse_parameter_path is not available yet"); }

Expression Parser::parse_clickhouse_implicit_alias(Expression expr) { return expr; }

Expression Parser::parse_clickhouse_alias(Expression expr) { return expr; }

Result<Expression> Parser::parse_clickhouse_parametric_call(Expression call) { return call; }

Result<std::vector<Expression>> Parser::parse_projection_list() { return CoreError::internal("parse_projection_list is not available yet"); }

Result<Expression> Parser::parse_values() { return CoreError::internal("parse_values is not available yet"); }

Result<std::vector<Expression>> Parser::parse_values_row() { return CoreError::internal("parse_values_row is not available yet"); }

Result<DataType> Parser::parse_type_constructor(std::string_view) { return CoreError::internal("parse_type_constructor is not available yet"); }

Result<DataType> Parser::parse_typed_string_type(std::string_view) { return CoreError::internal("parse_typed_string_type is not available yet"); }

Result<std::vector<StructField>> Parser::parse_struct_fields(StructFieldsClose) { return CoreError::internal("parse_struct_fields is not available yet"); }

Result<Token> Parser::expect_closing_angle() { return CoreError::internal("expect_closing_angle is not available yet"); }

Result<Identifier> Parser::parse_alias_name() { return CoreError::internal("parse_alias_name is not available yet"); }

Result<Expression> Parser::take_raw_text_until_close() { return CoreError::internal("take_raw_text_until_close is not available yet"); }

MaybeExpr Parser::parse_bracket_expression(std::optional<Expression>) { return CoreError::internal("parse_bracket_expression is not available yet"); }

}  // namespace zsql
