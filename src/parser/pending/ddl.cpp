// Methods of this area that are not built yet: each answers that it is not available.
#include "parser/parser.hpp"

namespace zsql {

MaybeExpr Parser::parse_star_with_modifiers() { return std::optional<Expression>(); }

Result<Expression> Parser::parse_copy() { return CoreError::internal("parse_copy is not available yet"); }

Result<Expression> Parser::parse_create_database() { return CoreError::internal("parse_create_database is not available yet"); }

Result<Expression> Parser::parse_create_function(bool, bool, bool, bool) { return CoreError::internal("parse_create_function is not available yet"); }

Result<Expression> Parser::parse_create_index(bool, std::optional<std::string>) { return CoreError::internal("parse_create_index is not available yet"); }

Result<Expression> Parser::parse_create_procedure(bool, bool) { return CoreError::internal("parse_create_procedure is not available yet"); }

Result<Expression> Parser::parse_create_schema(std::vector<std::string>) { return CoreError::internal("parse_create_schema is not available yet"); }

Result<Expression> Parser::parse_create_sequence(bool, bool) { return CoreError::internal("parse_create_sequence is not available yet"); }

Result<Expression> Parser::parse_create_stream() { return CoreError::internal("parse_create_stream is not available yet"); }

Result<Expression> Parser::parse_create_tag(bool) { return CoreError::internal("parse_create_tag is not available yet"); }

Result<Expression> Parser::parse_create_task(bool) { return CoreError::internal("parse_create_task is not available yet"); }

Result<Expression> Parser::parse_create_trigger(bool, bool, bool, std::size_t) { return CoreError::internal("parse_create_trigger is not available yet"); }

Result<Expression> Parser::parse_create_type() { return CoreError::internal("parse_create_type is not available yet"); }

Result<Expression> Parser::parse_create_domain() { return CoreError::internal("parse_create_domain is not available yet"); }

Result<Expression> Parser::parse_create_view(bool, bool, bool, bool, std::optional<std::string>, std::optional<std::string>,
                                             std::optional<SecurityKind>, bool) { return CoreError::internal("parse_create_view is not available yet"); }

Result<Expression> Parser::parse_drop_table(std::vector<std::string>, bool) { return CoreError::internal("parse_drop_table is not available yet"); }

Result<Expression> Parser::parse_drop_index() { return CoreError::internal("parse_drop_index is not available yet"); }

Result<Expression> Parser::parse_drop_trigger() { return CoreError::internal("parse_drop_trigger is not available yet"); }

Result<Expression> Parser::parse_drop_type() { return CoreError::internal("parse_drop_type is not available yet"); }

Result<Expression> Parser::parse_drop_sequence() { return CoreError::internal("parse_drop_sequence is not available yet"); }

Result<Expression> Parser::parse_drop_schema() { return CoreError::internal("parse_drop_schema is not available yet"); }

Result<Expression> Parser::parse_drop_procedure() { return CoreError::internal("parse_drop_procedure is not available yet"); }

Result<Expression> Parser::parse_drop_function() { return CoreError::internal("parse_drop_function is not available yet"); }

Result<Expression> Parser::parse_alter_index() { return CoreError::internal("parse_alter_index is not available yet"); }

Result<Expression> Parser::parse_alter_sequence() { return CoreError::internal("parse_alter_sequence is not available yet"); }

Result<Expression> Parser::parse_alter_view(std::optional<std::string>, std::optional<std::string>,
                                            std::optional<std::string>) { return CoreError::internal("parse_alter_view is not available yet"); }

Result<AlterTableAction> Parser::parse_alter_table() { return CoreError::internal("parse_alter_table is not available yet"); }

Result<Expression> Parser::parse_attach_detach_database(bool) { return CoreError::internal("parse_attach_detach_database is not available yet"); }

Result<Expression> Parser::parse_get_file() { return CoreError::internal("parse_get_file is not available yet"); }

Result<Expression> Parser::parse_remove_file() { return CoreError::internal("parse_remove_file is not available yet"); }

MaybeExpr Parser::parse_refresh() { return CoreError::internal("parse_refresh is not available yet"); }

Result<Expression> Parser::parse_uncache() { return CoreError::internal("parse_uncache is not available yet"); }

Status Parser::parse_clickhouse_engine_clauses(std::vector<Expression>&) {
  return CoreError::internal("parse_clickhouse_engine_clauses is not available yet");
}

}  // namespace zsql
