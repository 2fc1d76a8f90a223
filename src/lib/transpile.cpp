#include "lib/transpile.hpp"

#include "lib/generate_stage.hpp"
#include "lib/parse_stage.hpp"
#include "lib/pipeline.hpp"

namespace zsql::pipeline {
namespace {

// Every stage of the transpile road.
struct FullStages : ParserStages, GeneratorStages {
  // Constructs the target cannot express are reported by the generator as it writes them; no
  // construct is refused before generation yet.
  Status detect_unsupported(const Expression&, DialectType, DialectType, const TranspileOptions&) const {
    return ok_status();
  }

  // The cross-dialect step. Carrying a tree over leaves it unchanged for now, so the guard that
  // generation runs against the limits is the one check it needs.
  Result<std::string> transpile_statement(const Dialect& read, DialectType, Expression&& statement,
                                          const TranspileOptions& options, const Dialect& write) const {
    return generate_with_options(write, statement, read.dialect_type, options);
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
