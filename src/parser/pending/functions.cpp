// Methods of this area that are not built yet: each answers that it is not available.
#include "parser/parser.hpp"

namespace zsql {

Result<Expression> Parser::parse_typed_function(std::string_view, std::string_view) { return CoreError::internal("parse_typed_function is not available yet"); }

Result<Expression> Parser::parse_star_modifiers(std::optional<Identifier>) { return CoreError::internal("parse_star_modifiers is not available yet"); }

Result<std::vector<Expression>> Parser::parse_struct_arguments() { return CoreError::internal("parse_struct_arguments is not available yet"); }

Result<Expression> Parser::parse_value_suffixes(Expression) { return CoreError::internal("parse_value_suffixes is not available yet"); }

MaybeExpr Parser::parse_option_value_expression() { return CoreError::internal("parse_option_value_expression is not available yet"); }

}  // namespace zsql
