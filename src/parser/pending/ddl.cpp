// Methods of this area that are not built yet: each answers that it is not available.
#include "parser/parser.hpp"

namespace zsql {

MaybeExpr Parser::parse_star_with_modifiers() { return std::optional<Expression>(); }

Result<Expression> Parser::parse_create_stream() { return CoreError::internal("parse_create_stream is not available yet"); }

Result<Expression> Parser::parse_create_tag(bool) { return CoreError::internal("parse_create_tag is not available yet"); }

Result<Expression> Parser::parse_create_task(bool) { return CoreError::internal("parse_create_task is not available yet"); }

Result<Expression> Parser::parse_create_domain() { return CoreError::internal("parse_create_domain is not available yet"); }

Result<Expression> Parser::parse_alter_view(std::optional<std::string>, std::optional<std::string>, std::optional<std::string>) { return CoreError::internal("parse_alter_view is not available yet"); }

Result<Expression> Parser::parse_get_file() { return CoreError::internal("parse_get_file is not available yet"); }

Result<Expression> Parser::parse_remove_file() { return CoreError::internal("parse_remove_file is not available yet"); }

Status Parser::parse_clickhouse_engine_clauses(std::vector<Expression>&) { return CoreError::internal("parse_clickhouse_engine_clauses is not available yet"); }

MaybeExpr Parser::parse_dictionary_property(std::string_view) { return CoreError::internal("parse_dictionary_property is not available yet"); }

Result<Expression> Parser::parse_dictionary_range(std::string_view) { return CoreError::internal("parse_dictionary_range is not available yet"); }

MaybeExpr Parser::parse_dictionary_value() { return CoreError::internal("parse_dictionary_value is not available yet"); }

Result<Expression> Parser::parse_clickhouse_ttl() { return CoreError::internal("parse_clickhouse_ttl is not available yet"); }

MaybeExpr Parser::parse_optional_where() { return CoreError::internal("parse_optional_where is not available yet"); }

Result<std::vector<std::pair<std::string, std::string>>> Parser::parse_string_pair_list() { return CoreError::internal("parse_string_pair_list is not available yet"); }

Result<std::vector<std::string>> Parser::parse_paren_string_list() { return CoreError::internal("parse_paren_string_list is not available yet"); }

Result<Expression> Parser::parse_get_command() { return CoreError::internal("parse_get_command is not available yet"); }

Result<Expression> Parser::parse_remove_command() { return CoreError::internal("parse_remove_command is not available yet"); }

std::optional<std::vector<Identifier>> Parser::parse_star_except_list() { return std::nullopt; }

std::optional<Identifier> Parser::match_identifier_or_var_token() { return std::nullopt; }

}  // namespace zsql
