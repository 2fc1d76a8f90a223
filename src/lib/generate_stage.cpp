#include "lib/generate_stage.hpp"

#include "generator/generator.hpp"

namespace zsql::pipeline {

Result<std::string> generate_with_options(const Dialect& write, const Expression& statement, DialectType source,
                                          const TranspileOptions& options) {
  return generate_sql_with_options(write, statement, source, options);
}

Result<std::string> generate_plain(const Dialect& dialect, const Expression& statement) {
  return generate_sql(dialect, statement);
}

Result<std::string> generate_pretty(const Dialect& dialect, const Expression& statement) {
  return generate_sql_pretty(dialect, statement);
}

}  // namespace zsql::pipeline
