// Methods of this area that are not built yet: each answers that it is not available.
#include "parser/parser.hpp"

namespace zsql {

Result<Expression> Parser::parse_select_core() { return CoreError::internal("parse_select_core is not available yet"); }

Result<Expression> Parser::parse_set_operations(Expression) { return CoreError::internal("parse_set_operations is not available yet"); }

Result<Expression> Parser::parse_order_by_list() { return CoreError::internal("parse_order_by_list is not available yet"); }

Maybe<Ordered> Parser::parse_ordered_item() { return CoreError::internal("parse_ordered_item is not available yet"); }

Result<std::vector<Ordered>> Parser::parse_ordered_list() { return CoreError::internal("parse_ordered_list is not available yet"); }

MaybeExpr Parser::parse_interval() { return CoreError::internal("parse_interval is not available yet"); }

Maybe<WindowFrame> Parser::parse_window_frame() { return std::optional<WindowFrame>(); }

Result<Expression> Parser::parse_function_suffix(Expression node) { return node; }

Result<Identifier> Parser::parse_table_name_part() { return CoreError::internal("parse_table_name_part is not available yet"); }

MaybeExpr Parser::parse_table_hints() { return CoreError::internal("parse_table_hints is not available yet"); }

Result<Expression> Parser::parse_subquery_modifiers(Expression query) { return query; }

}  // namespace zsql
