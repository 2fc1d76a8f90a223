// Methods of this area that are not built yet: each answers that it is not available.
#include "parser/parser.hpp"

namespace zsql {

Status Parser::parse_clickhouse_engine_clauses(std::vector<Expression>&) { return CoreError::internal("parse_clickhouse_engine_clauses is not available yet"); }

MaybeExpr Parser::parse_dictionary_property(std::string_view) { return CoreError::internal("parse_dictionary_property is not available yet"); }

Result<Expression> Parser::parse_dictionary_range(std::string_view) { return CoreError::internal("parse_dictionary_range is not available yet"); }

MaybeExpr Parser::parse_dictionary_value() { return CoreError::internal("parse_dictionary_value is not available yet"); }

Result<Expression> Parser::parse_clickhouse_ttl() { return CoreError::internal("parse_clickhouse_ttl is not available yet"); }

MaybeExpr Parser::parse_optional_where() { return CoreError::internal("parse_optional_where is not available yet"); }

}  // namespace zsql
