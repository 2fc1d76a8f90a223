// Methods of this area that are not built yet: each answers that it is not available.
#include "parser/parser.hpp"

namespace zsql {

Result<std::vector<Expression>> Parser::parse_paren_value_list() { return CoreError::internal("parse_paren_value_list is not available yet"); }

MaybeExpr Parser::parse_table_constraint_element() { return CoreError::internal("parse_table_constraint_element is not available yet"); }

MaybeExpr Parser::parse_column_options() { return CoreError::internal("parse_column_options is not available yet"); }

Result<Expression> Parser::parse_row_format_body() { return CoreError::internal("parse_row_format_body is not available yet"); }

MaybeExpr Parser::parse_table_function_columns() { return CoreError::internal("parse_table_function_columns is not available yet"); }

Result<Expression> Parser::parse_create_table(bool, bool, std::vector<std::string>, std::optional<std::string>) { return CoreError::internal("parse_create_table is not available yet"); }

Result<ColumnDef> Parser::parse_column_def() { return CoreError::internal("parse_column_def is not available yet"); }

// Until the TiDB comment reader lands the comments stay as they are.
void Parser::drop_tidb_alter_comments(std::vector<std::string>&) {}

Result<TableConstraint> Parser::parse_table_constraint(std::optional<Identifier>) { return CoreError::internal("parse_table_constraint is not available yet"); }

ConstraintModifiers Parser::parse_constraint_modifiers() { return {}; }

Result<std::vector<IndexKeyPart>> Parser::parse_index_key_parts() { return CoreError::internal("parse_index_key_parts is not available yet"); }

std::optional<std::string> Parser::parse_row_access_policy_text() { return std::nullopt; }

Result<std::vector<std::pair<std::string, std::string>>> Parser::parse_snowflake_table_options() {
  return std::vector<std::pair<std::string, std::string>>();
}

Result<std::vector<Expression>> Parser::parse_paren_name_list() { return CoreError::internal("parse_paren_name_list is not available yet"); }

MaybeExpr Parser::parse_paren_subquery_or_list(std::optional<Expression>) { return CoreError::internal("parse_paren_subquery_or_list is not available yet"); }

Result<std::vector<std::pair<std::string, std::string>>> Parser::parse_key_value_options() {
  return CoreError::internal("parse_key_value_options is not available yet");
}

Result<Expression> Parser::parse_primary_key_spec(bool, bool) {
  return CoreError::internal("parse_primary_key_spec is not available yet");
}

Maybe<TiDBTableOption> Parser::parse_tidb_table_option(bool) { return std::optional<TiDBTableOption>(); }

}  // namespace zsql
