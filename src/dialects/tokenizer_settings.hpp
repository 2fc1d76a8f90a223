#pragma once
// Per-dialect tokenizer settings.
//
// Stable accessors for the dialect handles:
//   const TokenizerConfig& tokenizer_config(DialectType d);
//   std::shared_ptr<const TokenizerConfig> tokenizer_config_shared(DialectType d);
// Each built-in dialect's record is built once, on its first use (behind a one-time
// initialiser), and shared read-only afterwards: every call for the same dialect returns the
// same object, which lives until the process ends. `build_tokenizer_config` makes a new private
// record for callers that want to change one (it is never shared).
#include <memory>

#include "dialects/dialect_type.hpp"
#include "tokens/config.hpp"

namespace zsql {

// The shared record of a built-in dialect; an id outside the built-in range gives the generic one.
const TokenizerConfig& tokenizer_config(DialectType d);
std::shared_ptr<const TokenizerConfig> tokenizer_config_shared(DialectType d);

// A new record: the defaults with the dialect's changes applied.
TokenizerConfig build_tokenizer_config(DialectType d);

}  // namespace zsql
