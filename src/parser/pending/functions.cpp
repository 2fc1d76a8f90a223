// Methods of this area that are not built yet: each answers that it is not available.
#include "parser/parser.hpp"

namespace zsql {

Result<Expression> Parser::parse_typed_function(std::string_view, std::string_view) { return CoreError::internal("parse_typed_function is not available yet"); }

Result<Expression> Parser::parse_star_modifiers(std::optional<Identifier>) { return CoreError::internal("parse_star_modifiers is not available yet"); }

Result<std::vector<Expression>> Parser::parse_struct_arguments() { return CoreError::internal("parse_struct_arguments is not available yet"); }

Result<Expression> Parser::parse_overlay_call(std::string_view, std::string_view) { return CoreError::internal("parse_overlay_call is not available yet"); }

}  // namespace zsql
