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

}  // namespace zsql
