#pragma once
// The whole transpile road and the validation entry over the real stages: tokenizer, parser,
// cross-dialect step, unsupported-feature check and generator.
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast.hpp"
#include "core/result.hpp"
#include "dialects/dialect.hpp"
#include "dialects/generator_config.hpp"
#include "validation/validation.hpp"

namespace zsql {

// One SQL text per statement of `text`, read in `read` and written in `write`. The first error
// ends the call.
Result<std::vector<std::string>> run_transpile(const Dialect& read, std::string_view text, const Dialect& write,
                                               const TranspileOptions& options);

// The findings of `text` read in `dialect`; never fails.
ValidationResult validate_sql(std::string_view text, const Dialect& dialect, const ValidationOptions& options);

}  // namespace zsql
