// Methods of this area that are not built yet: each answers that it is not available.
#include "parser/parser.hpp"

namespace zsql {

Result<Expression> Parser::parse_expression() { return CoreError::internal("parse_expression is not available yet"); }

Result<Expression> Parser::parse_or() { return CoreError::internal("parse_or is not available yet"); }

Result<Expression> Parser::parse_xor() { return CoreError::internal("parse_xor is not available yet"); }

Result<Expression> Parser::parse_and() { return CoreError::internal("parse_and is not available yet"); }

Result<Expression> Parser::parse_not() { return CoreError::internal("parse_not is not available yet"); }

Result<Expression> Parser::parse_predicate() { return CoreError::internal("parse_predicate is not available yet"); }

Result<Expression> Parser::parse_bitwise_or() { return CoreError::internal("parse_bitwise_or is not available yet"); }

MaybeExpr Parser::try_parse_bitwise_or() { return CoreError::internal("try_parse_bitwise_or is not available yet"); }

Result<Expression> Parser::parse_bitwise_xor() { return CoreError::internal("parse_bitwise_xor is not available yet"); }

Result<Expression> Parser::parse_bitwise_and() { return CoreError::internal("parse_bitwise_and is not available yet"); }

Result<Expression> Parser::parse_shift() { return CoreError::internal("parse_shift is not available yet"); }

Result<Expression> Parser::parse_additive() { return CoreError::internal("parse_additive is not available yet"); }

Result<Expression> Parser::parse_multiplicative() { return CoreError::internal("parse_multiplicative is not available yet"); }

Result<Expression> Parser::parse_exponent() { return CoreError::internal("parse_exponent is not available yet"); }

Result<Expression> Parser::continue_arithmetic(Expression) { return CoreError::internal("continue_arithmetic is not available yet"); }

Result<Expression> Parser::parse_unary() { return CoreError::internal("parse_unary is not available yet"); }

Result<Expression> Parser::parse_primary() { return CoreError::internal("parse_primary is not available yet"); }

MaybeExpr Parser::parse_number() { return CoreError::internal("parse_number is not available yet"); }

Result<Expression> Parser::parse_assignment() { return CoreError::internal("parse_assignment is not available yet"); }

MaybeExpr Parser::parse_single_predicate() { return CoreError::internal("parse_single_predicate is not available yet"); }

MaybeExpr Parser::parse_connect_by_root() { return CoreError::internal("parse_connect_by_root is not available yet"); }

MaybeExpr Parser::parse_next_value_for() { return CoreError::internal("parse_next_value_for is not available yet"); }

bool Parser::current_is_type_word() const { return false; }

}  // namespace zsql
