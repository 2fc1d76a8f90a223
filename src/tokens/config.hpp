#pragma once
// Tokenizer settings: everything in which dialects differ when SQL text is cut into tokens.
// A record starts from `TokenizerConfig::make_default()` and is changed through the members'
// mutators; once shared (per dialect, see dialects/tokenizer_settings.hpp) it is never changed.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tokens/keywords.hpp"
#include "tokens/token_type.hpp"

namespace zsql {

// Character -> token kind, for the characters that form a token by themselves.
class SingleTokenMap {
 public:
  void insert(char32_t c, TokenType type);
  bool erase(char32_t c);
  void clear();
  std::optional<TokenType> find(char32_t c) const {
    if (c < 128) {
      uint16_t v = ascii_[c];
      if (v == kNone) return std::nullopt;
      return static_cast<TokenType>(v);
    }
    for (const auto& [k, t] : other_)
      if (k == c) return t;
    return std::nullopt;
  }
  bool contains(char32_t c) const { return find(c).has_value(); }
  std::size_t size() const;

 private:
  static constexpr uint16_t kNone = 0xFFFF;
  std::array<uint16_t, 128> ascii_ = make_empty();
  std::vector<std::pair<char32_t, TokenType>> other_;
  static constexpr std::array<uint16_t, 128> make_empty() {
    std::array<uint16_t, 128> a{};
    a.fill(kNone);
    return a;
  }
};

// Opening character -> closing character of quoted identifiers.
class IdentifierQuoteMap {
 public:
  void insert(char32_t open, char32_t close);
  bool erase(char32_t open);
  void clear();
  // The closing character for `open`, or nothing.
  std::optional<char32_t> find(char32_t open) const {
    if (open < 128) {
      char32_t v = ascii_[open];
      if (v == kNone) return std::nullopt;
      return v;
    }
    for (const auto& [k, v] : other_)
      if (k == open) return v;
    return std::nullopt;
  }
  bool contains(char32_t open) const { return find(open).has_value(); }
  std::size_t size() const;

 private:
  static constexpr char32_t kNone = 0xFFFFFFFF;
  std::array<char32_t, 128> ascii_ = make_empty();
  std::vector<std::pair<char32_t, char32_t>> other_;
  static constexpr std::array<char32_t, 128> make_empty() {
    std::array<char32_t, 128> a{};
    a.fill(kNone);
    return a;
  }
};

// A map from texts to texts (string quotes, comment delimiters, number suffixes). Small; the
// scanner reads cached facts derived from it rather than the map itself.
class TextMap {
 public:
  void insert(std::string_view key, std::optional<std::string_view> value);
  bool erase(std::string_view key);
  void clear();
  bool contains(std::string_view key) const { return find_entry(key) != nullptr; }
  // The value for `key`: nothing when the key is absent; an absent value (a line comment) is an
  // engaged optional holding nothing.
  std::optional<std::optional<std::string_view>> find(std::string_view key) const;
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  const std::vector<std::pair<std::string, std::optional<std::string>>>& entries() const { return entries_; }

 private:
  const std::pair<std::string, std::optional<std::string>>* find_entry(std::string_view key) const;
  std::vector<std::pair<std::string, std::optional<std::string>>> entries_;
};

struct TokenizerConfig {
  // Upper-case word -> kind.
  KeywordMap keywords;
  // Characters that form a token by themselves.
  SingleTokenMap single_tokens;
  // String quote pairs. The scanner reads only whether the keys `"`, `"""` and `'''` are present.
  TextMap quotes;
  // Identifier quote pairs.
  IdentifierQuoteMap identifiers;
  // Comment delimiters (no closing text: a line comment). Only the key "//" changes tokenizing.
  TextMap comments;
  // Number suffix -> type name (a typed number literal).
  TextMap numeric_literals;
  // Escape characters inside strings; the backslash escapes exactly when it is listed here.
  std::vector<char32_t> string_escapes;
  // The characters that may follow a backslash escape; empty keeps unknown escapes as written.
  std::vector<char32_t> escape_follow_chars;

  bool nested_comments = true;
  bool b_prefix_is_byte_string = false;
  bool identifiers_can_start_with_digit = false;
  bool hex_0x_literals = false;
  bool hex_0x_is_number = false;
  bool hex_0x_empty_is_string = false;
  bool raw_string_backslash_escapes_quote = true;
  bool hash_comments = false;
  bool dollar_variables = false;
  bool insert_format_raw_data = false;
  bool strip_number_underscores = false;
  bool literal_backslash_before_last_quote = false;
  bool accept_unterminated_strings = false;

  // A new record holding the defaults: the default keyword table, the 27 one-character tokens,
  // the quotes `'` and `"""`, the identifier quotes `"` and the backquote, the comments "--"
  // and "/* */", the single quote as the only escape character, and the flags above.
  static TokenizerConfig make_default();
};

// The process-wide default tables, each built once on first use.
const TextMap& default_string_quotes();
const TextMap& default_comment_delimiters();
const IdentifierQuoteMap& default_identifier_quotes();
const SingleTokenMap& default_single_char_tokens();

}  // namespace zsql
