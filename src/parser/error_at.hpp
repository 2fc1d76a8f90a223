#pragma once
#include <cstddef>
#include <span>
#include <string>

#include "core/error.hpp"
#include "tokens/token.hpp"

namespace zsql {

// A Parse error placed at the token under the parser's cursor: the message with the line, column,
// start and end of that token, or of the last token once the cursor has moved past the end.
// An empty token list gives the message "Token list should not be empty" at position 0.
CoreError error_at_token(std::span<const Token> tokens, std::size_t cursor, std::string message);

}  // namespace zsql
