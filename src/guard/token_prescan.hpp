#pragma once
// The parser's pre-scan of a token list: token count, parenthesis depth and function-call
// parenthesis depth held against the limits.
#include <span>

#include "guard/guard.hpp"
#include "tokens/token.hpp"

namespace zsql {

// From the statistics the tokenizer kept for `tokens`.
Status prescan_token_list(const TokenList& tokens, const GuardOptions& limits);

// Walking tokens that come without statistics.
Status prescan_tokens(std::span<const Token> tokens, const GuardOptions& limits);

}  // namespace zsql
