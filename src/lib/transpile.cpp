#include "lib/transpile.hpp"

#include "lib/generate_stage.hpp"
#include "lib/parse_stage.hpp"
#include "lib/pipeline.hpp"
#include "transpile/checks.hpp"
#include "transpile/step.hpp"

namespace zsql::pipeline {
namespace {

// Every stage of the transpile road.
struct FullStages : ParserStages, GeneratorStages {
  Status detect_unsupported(const Expression& statement, DialectType source, DialectType target,
                            const TranspileOptions& options) const {
    return detect_unsupported_features(statement, source, target, options);
  }

  // The cross-dialect step: the statement's passes, checks and generation.
  Result<std::string> transpile_statement(const Dialect& read, DialectType write_type, Expression&& statement,
                                          const TranspileOptions& options, const Dialect& write) const {
    TranspileContext context{read, write_type, options, write};
    return zsql::transpile_statement(context, std::move(statement));
  }
};

}  // namespace
}  // namespace zsql::pipeline

namespace zsql {

Result<std::vector<std::string>> run_transpile(const Dialect& read, std::string_view text, const Dialect& write,
                                               const TranspileOptions& options) {
  return pipeline::run_transpile_with(pipeline::FullStages{}, read, text, write, options);
}

ValidationResult validate_sql(std::string_view text, const Dialect& dialect, const ValidationOptions& options) {
  return validate_sql_with(pipeline::FullStages{}, text, dialect, options);
}

}  // namespace zsql
