#pragma once
// The parse stages of the pipeline and the guarded parse entries built on them.
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast.hpp"
#include "core/result.hpp"
#include "dialects/dialect.hpp"
#include "guard/guard.hpp"
#include "lib/pipeline.hpp"
#include "lib/token_stages.hpp"

namespace zsql::pipeline {

// Tokenizer plus parser: the stage set of the parse entries.
struct ParserStages : TokenizerStages {
  Result<std::vector<Expression>> parse_statements(const Dialect& dialect, TokenList&& tokens,
                                                   const GuardOptions& limits) const;
  Result<DataType> parse_data_type(const Dialect& dialect, TokenList&& tokens, const GuardOptions& limits) const;
};

}  // namespace zsql::pipeline

namespace zsql {

// The statements of `text` read in `dialect` under `limits` (input size, tokens, nesting, tree size).
Result<std::vector<Expression>> parse_sql_text(const Dialect& dialect, std::string_view text, const GuardOptions& limits);

// One data type read from the whole of `text`, under the standard limits (raised for ClickHouse).
Result<DataType> parse_data_type_guarded(const Dialect& dialect, std::string_view text);

// A SQL template parsed on a worker thread with a large stack, with the default settings and no
// dialect: the first statement wrapped in a subquery.
Result<Expression> parse_template_sql(std::string text);

}  // namespace zsql
