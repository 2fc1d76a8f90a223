// Methods of this area that are not built yet: each answers that it is not available.
#include "parser/parser.hpp"

namespace zsql {

MaybeExpr Parser::parse_star_with_modifiers() { return std::optional<Expression>(); }

Status Parser::parse_clickhouse_properties(std::vector<Expression>&) {
  return CoreError::internal("parse_clickhouse_properties is not available yet");
}

}  // namespace zsql
