// Methods of this area that are not built yet: each answers that it is not available.
#include "parser/parser.hpp"

namespace zsql {

Result<Expression> Parser::parse_insert() { return CoreError::internal("parse_insert is not available yet"); }

Result<Expression> Parser::parse_merge() { return CoreError::internal("parse_merge is not available yet"); }

Result<Expression> Parser::parse_load_data() { return CoreError::internal("parse_load_data is not available yet"); }

Result<Expression> Parser::parse_export_data() { return CoreError::internal("parse_export_data is not available yet"); }

Result<Expression> Parser::parse_put() { return CoreError::internal("parse_put is not available yet"); }

Result<Expression> Parser::parse_create_stage_raw(bool, bool) { return CoreError::internal("parse_create_stage_raw is not available yet"); }

Result<Expression> Parser::parse_prepare() { return CoreError::internal("parse_prepare is not available yet"); }

Result<Expression> Parser::parse_execute() { return CoreError::internal("parse_execute is not available yet"); }

Result<Expression> Parser::parse_cache() { return CoreError::internal("parse_cache is not available yet"); }

Result<Expression> Parser::parse_summarize() { return CoreError::internal("parse_summarize is not available yet"); }

Result<OutputClause> Parser::parse_output_clause() { return CoreError::internal("parse_output_clause is not available yet"); }

Result<Expression> Parser::parse_query_modifiers(Expression) { return CoreError::internal("parse_query_modifiers is not available yet"); }

Result<Expression> Parser::parse_on_conflict() { return CoreError::internal("parse_on_conflict is not available yet"); }

Result<Expression> Parser::parse_multitable_insert(bool, std::vector<std::string>) { return CoreError::internal("parse_multitable_insert is not available yet"); }

MaybeExpr Parser::parse_merge_whens() { return CoreError::internal("parse_merge_whens is not available yet"); }

std::optional<Expression> Parser::parse_merge_insert_values() { return std::nullopt; }

MaybeExpr Parser::parse_returning() { return CoreError::internal("parse_returning is not available yet"); }

bool Parser::token_is_columns_word(const Token&) { return false; }

bool Parser::token_is_format_name(const Token&) { return false; }

}  // namespace zsql
