#pragma once
// Parsing a SQL template on a worker thread of its own with a large stack: used by rewrites that
// build SQL from a text template. The worker owns its copy of the text and shares nothing with
// the caller; the caller waits for it at once.
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast.hpp"
#include "core/result.hpp"

namespace zsql {

// Parses a text into its statements with the default settings.
using StatementParser = Result<std::vector<Expression>> (*)(std::string_view text);

inline constexpr std::size_t kTemplateWorkerStackSize = 16u << 20;

// The worker's body: parse the text; no statement is the Generate error
// "Failed to parse template SQL"; otherwise the first statement wrapped in a subquery with no
// alias (further statements are dropped). Parse errors are returned unchanged.
Result<Expression> template_parse_body(std::string_view text, StatementParser parse);

// Runs the body on a new thread with a 16 MiB stack and waits for it. A thread that cannot be
// started is the Internal error "Failed to spawn parser thread: {}"; a body that ends abnormally
// (for example out of memory) is the Internal error "Parser thread panicked".
Result<Expression> parse_template_on_worker(std::string text, StatementParser parse);

}  // namespace zsql
