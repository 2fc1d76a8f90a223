#pragma once
// The tokenizer: SQL text -> tokens for one dialect's settings.
//
// Whitespace and comments never become tokens: comments are attached to tokens (see Token).
// All-ASCII input is scanned byte by byte and token texts are views into the source; any other
// input is decoded once into code points (spans then count code points) and texts are
// computed. Invalid UTF-8 (possible only from C++ callers) decodes to U+FFFD per bad byte.
// A tokenizer error is a `CoreError` of kind Tokenize with the message, line, column, start
// and end of the failure.
#include <memory>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "tokens/config.hpp"
#include "tokens/token.hpp"

namespace zsql {

// Tokenizes a copy of `sql`; the list owns the copy.
Result<TokenList> tokenize(std::string_view sql, const TokenizerConfig& config);
// Tokenizes a shared source text; the list keeps a reference to it.
Result<TokenList> tokenize(std::shared_ptr<const std::string> sql, const TokenizerConfig& config);
// Tokenizes `sql` in place: the token texts of ASCII input point into `sql`, which the caller
// keeps alive and unchanged for as long as the list is used.
Result<TokenList> tokenize_borrowed(std::string_view sql, const TokenizerConfig& config);

// Whether every byte of `text` is below 0x80.
bool is_all_ascii(std::string_view text);

}  // namespace zsql
