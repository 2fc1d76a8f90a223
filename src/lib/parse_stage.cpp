#include "lib/parse_stage.hpp"

#include "parser/parser.hpp"
#include "parser/template_worker.hpp"

namespace zsql::pipeline {

Result<std::vector<Expression>> ParserStages::parse_statements(const Dialect& dialect, TokenList&& tokens,
                                                               const GuardOptions& limits) const {
  return parse_token_list(std::move(tokens), dialect.dialect_type, limits);
}

Result<DataType> ParserStages::parse_data_type(const Dialect& dialect, TokenList&& tokens,
                                               const GuardOptions& limits) const {
  return parse_token_list_as_data_type(std::move(tokens), dialect.dialect_type, limits);
}

}  // namespace zsql::pipeline

namespace zsql {

Result<std::vector<Expression>> parse_sql_text(const Dialect& dialect, std::string_view text,
                                               const GuardOptions& limits) {
  return pipeline::parse_sql_text_with(pipeline::ParserStages{}, dialect, text, limits);
}

Result<DataType> parse_data_type_guarded(const Dialect& dialect, std::string_view text) {
  return pipeline::parse_data_type_guarded_with(pipeline::ParserStages{}, dialect, text);
}

Result<Expression> parse_template_sql(std::string text) {
  return parse_template_on_worker(std::move(text), &parse_sql_with_defaults);
}

}  // namespace zsql
