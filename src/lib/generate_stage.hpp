#pragma once
// The generation stage of the pipeline: the entries that write one tree as SQL text.
#include <string>

#include "ast/ast.hpp"
#include "core/result.hpp"
#include "dialects/dialect.hpp"
#include "lib/pipeline.hpp"

namespace zsql::pipeline {

// One statement of a transpile call written in `write`: the settings of the target with the
// call's source dialect, pretty flag, unsupported level, max_unsupported (at least 1) and
// limits. At level "raise" recorded messages fail the statement ("m1; m2; m3; ... and N
// more"); at "ignore" and "warn" they stay in the text as comments; at "immediate" the
// first one fails.
Result<std::string> generate_with_options(const Dialect& write, const Expression& statement, DialectType source,
                                          const TranspileOptions& options);

// Plain and pretty generation with the dialect's own settings.
Result<std::string> generate_plain(const Dialect& dialect, const Expression& statement);
Result<std::string> generate_pretty(const Dialect& dialect, const Expression& statement);

// The generation member of a full stage set.
struct GeneratorStages {
  Result<std::string> generate_with_options(const Dialect& write, const Expression& statement, DialectType source,
                                            const TranspileOptions& options) const {
    return pipeline::generate_with_options(write, statement, source, options);
  }
};

}  // namespace zsql::pipeline
