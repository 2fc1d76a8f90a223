#pragma once
// Tokens and token lists.
//
// A `TokenList` owns everything its tokens refer to: the source text (shared or borrowed, see
// tokenizer.hpp), an arena for texts that had to be computed (unescaped strings, texts of
// non-ASCII input) and the comment texts. Token texts and comments are views that stay valid
// for the life of the list (also when the list is moved). The parser walks `tokens()` in place.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/span.hpp"
#include "tokens/token_type.hpp"

namespace zsql {

// The comments of one token: those that stood before it, then those that followed it.
struct CommentBlock {
  const std::string_view* texts = nullptr;
  uint32_t comment_count = 0;
  uint32_t trailing_count = 0;
};

// One token (40 bytes). Positions are stored as 32-bit values; inputs are limited accordingly.
struct Token {
  const char* text_data = "";
  uint32_t text_size = 0;
  TokenType token_type = TokenType::Var;
  // Span fields: `start`/`end` are offsets in characters (bytes for all-ASCII input, code points
  // otherwise); `line`/`column` are 1-based and describe the position just after the token.
  uint32_t start = 0;
  uint32_t end = 0;
  uint32_t line = 0;
  uint32_t column = 0;
  // Null when the token has no comments.
  const CommentBlock* comment_block = nullptr;

  // The token's text: a range of the source, or a computed text (string content without its
  // quotes, an unescaped string); the span always covers the token as written.
  std::string_view text() const { return {text_data, text_size}; }
  std::string text_to_string() const { return std::string(text_data, text_size); }
  Span span() const { return Span{start, end, line, column}; }
  std::span<const std::string_view> comments() const {
    if (!comment_block) return {};
    return {comment_block->texts, comment_block->comment_count};
  }
  std::span<const std::string_view> trailing_comments() const {
    if (!comment_block) return {};
    return {comment_block->texts + comment_block->comment_count, comment_block->trailing_count};
  }
};
static_assert(sizeof(Token) == 40);

// Parenthesis statistics recorded while tokenizing, for the parser's pre-scan guard.
struct TokenStats {
  // Entry k: span of the `LParen` that first brought the parenthesis depth to k + 1.
  std::vector<Span> depth_first_spans;
  // The same, counting only parentheses that open a function call.
  std::vector<Span> function_depth_first_spans;
  // One entry per open parenthesis: 1 for a function-call parenthesis, else 0.
  std::vector<uint8_t> paren_kinds;
  uint64_t token_count = 0;
  uint64_t depth = 0;
  uint64_t function_depth = 0;
  // Kind of the last recorded token that is not whitespace or a comment kind.
  std::optional<TokenType> previous_type;

  void record(TokenType type, const Span& span) {
    ++token_count;
    if (type == TokenType::LParen || type == TokenType::RParen) {
      record_paren(type, span, previous_type);
      previous_type = type;
    } else if (type < TokenType::Space || type > TokenType::LineComment) {
      previous_type = type;
    }
  }

  // The part of `record` for parentheses; `previous` is the kind of the last token that is not
  // whitespace or a comment kind.
  void record_paren(TokenType type, const Span& span, std::optional<TokenType> previous);
};

// Whether a `(` after a token of this kind opens a function call.
bool is_function_name_kind(TokenType t);

namespace detail {
// Storage for computed texts; blocks never move, so views into them stay valid.
class TextArena {
 public:
  std::string_view store(std::string_view text);
  char* allocate(std::size_t n);

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* cursor_ = nullptr;
  std::size_t left_ = 0;
};
struct TokenListAccess;
// A parse call tokenizes, parses and releases its token list in one go: the storage of a released
// list's tokens and parenthesis statistics (up to a bound) is kept for the next list made on the
// same thread.
void keep_token_storage(std::vector<Token>& tokens, TokenStats& stats) noexcept;
// Gives `tokens` (empty) room for at least `wanted` tokens, from the kept storage when it is large
// enough, and the (empty) statistics the kept storage of theirs.
void reserve_token_storage(std::vector<Token>& tokens, TokenStats& stats, std::size_t wanted);
}  // namespace detail

class TokenList {
 public:
  TokenList() = default;
  TokenList(TokenList&&) noexcept = default;
  TokenList& operator=(TokenList&&) noexcept = default;
  TokenList(const TokenList&) = delete;
  TokenList& operator=(const TokenList&) = delete;
  ~TokenList() {
    if (tokens_.capacity()) detail::keep_token_storage(tokens_, stats_);
  }

  std::span<const Token> tokens() const { return tokens_; }
  std::size_t size() const { return tokens_.size(); }
  bool empty() const { return tokens_.empty(); }
  const Token& operator[](std::size_t i) const { return tokens_[i]; }
  const Token* begin() const { return tokens_.data(); }
  const Token* end() const { return tokens_.data() + tokens_.size(); }

  const TokenStats& stats() const { return stats_; }
  // The text that was tokenized.
  std::string_view source() const { return source_; }
  // Whether the input was all ASCII (then span offsets are byte offsets).
  bool ascii() const { return ascii_; }

 private:
  friend struct detail::TokenListAccess;
  std::shared_ptr<const std::string> shared_source_;
  std::string_view source_;
  bool ascii_ = true;
  std::vector<Token> tokens_;
  std::vector<std::string_view> comments_;
  std::vector<CommentBlock> comment_blocks_;
  detail::TextArena arena_;
  TokenStats stats_;
};

}  // namespace zsql
