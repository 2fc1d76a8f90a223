#include "tokens/tokenizer.hpp"

#include "core/utf8.hpp"

#include <fmt/format.h>
#include <unicode/uchar.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <unordered_map>

namespace zsql {

namespace detail {
// The tokenizer fills a TokenList directly.
struct TokenListAccess {
  static std::shared_ptr<const std::string>& shared_source(TokenList& l) { return l.shared_source_; }
  static std::string_view& source(TokenList& l) { return l.source_; }
  static bool& ascii(TokenList& l) { return l.ascii_; }
  static std::vector<Token>& tokens(TokenList& l) { return l.tokens_; }
  static std::vector<std::string_view>& comments(TokenList& l) { return l.comments_; }
  static std::vector<CommentBlock>& comment_blocks(TokenList& l) { return l.comment_blocks_; }
  static TextArena& arena(TokenList& l) { return l.arena_; }
  static TokenStats& stats(TokenList& l) { return l.stats_; }
};
}  // namespace detail

namespace {

using T = TokenType;
using Access = detail::TokenListAccess;

// A character at or beyond the end of the input.
constexpr uint32_t kNone = 0xFFFFFFFFu;

// Classes of ASCII characters.
enum : uint8_t {
  kDigitClass = 1,   // 0-9
  kHexClass = 2,     // 0-9 a-f A-F
  kAlphaClass = 4,   // a-z A-Z
  kWordExtra = 8,    // # $ @ _
  kSpaceClass = 16,  // tab, line feed, vertical tab, form feed, carriage return, space
};

constexpr std::array<uint8_t, 256> make_classes() {
  std::array<uint8_t, 256> t{};
  for (int c = '0'; c <= '9'; ++c) t[c] |= kDigitClass | kHexClass;
  for (int c = 'a'; c <= 'f'; ++c) t[c] |= kHexClass;
  for (int c = 'A'; c <= 'F'; ++c) t[c] |= kHexClass;
  for (int c = 'a'; c <= 'z'; ++c) t[c] |= kAlphaClass;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] |= kAlphaClass;
  for (char c : {'#', '$', '@', '_'}) t[static_cast<unsigned char>(c)] |= kWordExtra;
  for (int c : {9, 10, 11, 12, 13, 32}) t[c] |= kSpaceClass;
  return t;
}
constexpr std::array<uint8_t, 256> kClass = make_classes();

// Keeps a value in a general register (stops the compiler from merging neighbouring loads into
// one vector load).
inline uint64_t scalar(uint64_t v) {
#if defined(__GNUC__)
  asm("" : "+r"(v));
#endif
  return v;
}

inline bool ascii_digit(uint32_t c) { return c - '0' < 10u; }
inline bool ascii_hex(uint32_t c) { return c < 128 && (kClass[c] & kHexClass); }
inline bool ascii_alpha(uint32_t c) { return c < 128 && (kClass[c] & kAlphaClass); }
inline bool ascii_alnum(uint32_t c) { return c < 128 && (kClass[c] & (kAlphaClass | kDigitClass)); }
inline bool octal_digit(uint32_t c) { return c - '0' < 8u; }
inline uint32_t ascii_upper(uint32_t c) { return c - 'a' < 26u ? c - 32 : c; }
inline uint32_t ascii_lower(uint32_t c) { return c - 'A' < 26u ? c + 32 : c; }
inline uint32_t hex_value(uint32_t c) {
  if (c <= '9') return c - '0';
  return (c | 0x20) - 'a' + 10;
}

bool unicode_alphabetic(uint32_t c) {
  if (c < 128) return ascii_alpha(c);
  if (c > 0x10FFFF) return false;
  return u_isUAlphabetic(static_cast<UChar32>(c));
}
// Letters and digits of any script: the Alphabetic property or a numeric general category.
bool unicode_alnum(uint32_t c) {
  if (c < 128) return ascii_alnum(c);
  if (c > 0x10FFFF) return false;
  return u_isUAlphabetic(static_cast<UChar32>(c)) || (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_N_MASK) != 0;
}
bool unicode_space(uint32_t c) {
  if (c < 128) return (kClass[c] & kSpaceClass) != 0;
  if (c > 0x10FFFF) return false;
  return u_isUWhiteSpace(static_cast<UChar32>(c));
}

// Decodes UTF-8; each byte that does not start a well-formed sequence becomes U+FFFD.
std::vector<char32_t> decode_utf8(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t n = s.size(), i = 0;
  while (i < n) {
    uint32_t b = p[i];
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    std::size_t len = 0;
    uint32_t c = 0, min = 0;
    if (b >= 0xC2 && b <= 0xDF) len = 2, c = b & 0x1F, min = 0x80;
    else if (b >= 0xE0 && b <= 0xEF) len = 3, c = b & 0x0F, min = 0x800;
    else if (b >= 0xF0 && b <= 0xF4) len = 4, c = b & 0x07, min = 0x10000;
    bool ok = len != 0 && i + len <= n;
    for (std::size_t k = 1; ok && k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) ok = false;
      else c = (c << 6) | (p[i + k] & 0x3F);
    }
    if (ok && (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(c);
    i += len;
  }
  return out;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(static_cast<unsigned char>(a[i])) != ascii_lower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool contains_char(const std::vector<char32_t>& list, char32_t c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

// One tokenizer run. `U` is the unit of the input: bytes for all-ASCII input, code points
// otherwise; positions, spans and columns count units.
template <typename U>
class Scanner {
  static constexpr bool kAscii = std::is_same_v<U, unsigned char>;

 public:
  Scanner(const U* chars, std::size_t end, const TokenizerConfig& config, TokenList& out)
      : s_(chars),
        end_(end),
        cfg_(config),
        tokens_(Access::tokens(out)),
        comments_(Access::comments(out)),
        blocks_(Access::comment_blocks(out)),
        arena_(Access::arena(out)),
        stats_(Access::stats(out)) {
    backslash_escapes_ = contains_char(cfg_.string_escapes, U'\\');
    keep_escapes_ = cfg_.escape_follow_chars.empty();
    for (char32_t c : cfg_.escape_follow_chars)
      if (c >= '1' && c <= '7') octal_escapes_ = true;
    follow_u_ = contains_char(cfg_.escape_follow_chars, U'u');
    quote_double_ = cfg_.quotes.contains("\"");
    quote_triple_double_ = cfg_.quotes.contains("\"\"\"");
    quote_triple_single_ = cfg_.quotes.contains("'''");
    double_is_identifier_ = cfg_.identifiers.contains(U'"');
    slash_comments_ = cfg_.comments.contains("//");
    hash_comments_ = cfg_.hash_comments;
    raw_data_ = cfg_.insert_format_raw_data;
    // Characters that can only start a word (or a number), whatever follows them: the letters and
    // `_` that are neither identifier quotes nor one-character tokens. Only those 53 characters
    // are looked at (this runs once per tokenize call, which matters for short statements).
    auto mark_word_start = [&](uint32_t c) {
      word_start_[c] = !cfg_.identifiers.contains(c) && !cfg_.single_tokens.contains(c);
    };
    for (uint32_t c = 'A'; c <= 'Z'; ++c) {
      mark_word_start(c);
      mark_word_start(c + ('a' - 'A'));
    }
    mark_word_start('_');
    // The punctuation that forms a token by itself and starts nothing longer (no operator, number,
    // string or comment), when the settings make it a one-character token and no identifier quote.
    for (char c : {',', '(', ')', ';'}) {
      const auto u = static_cast<unsigned char>(c);
      if (cfg_.identifiers.contains(u)) continue;
      if (auto kind = cfg_.single_tokens.find(u)) punctuation_[u] = static_cast<uint16_t>(token_type_id(*kind) + 1);
    }
  }

  bool run();
  CoreError take_error() { return std::move(error_); }

 private:
  // ---- input access and consuming ------------------------------------------------------
  uint32_t at(std::size_t i) const { return i < end_ ? static_cast<uint32_t>(s_[i]) : kNone; }
  bool is_alnum(uint32_t c) const {
    if constexpr (kAscii) return ascii_alnum(c);
    else return unicode_alnum(c);
  }
  // Consumes one character.
  void bump() {
    if (s_[pos_] == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
    ++pos_;
  }
  // Consumes n characters known to hold no line feed.
  void bump_plain(std::size_t n) {
    pos_ += n;
    column_ += n;
  }
  // Consumes every character up to `target`.
  void advance_to(std::size_t target) {
    std::size_t last_lf = kNoPosition;
    uint64_t lines = 0;
    if constexpr (kAscii) {
      const char* base = reinterpret_cast<const char*>(s_);
      const char* p = base + pos_;
      const char* stop = base + target;
      while (p < stop) {
        const void* f = std::memchr(p, '\n', static_cast<std::size_t>(stop - p));
        if (!f) break;
        last_lf = static_cast<std::size_t>(static_cast<const char*>(f) - base);
        ++lines;
        p = static_cast<const char*>(f) + 1;
      }
    } else {
      for (std::size_t i = pos_; i < target; ++i) {
        if (s_[i] == '\n') {
          last_lf = i;
          ++lines;
        }
      }
    }
    if (lines) {
      line_ += lines;
      column_ = target - last_lf;
    } else {
      column_ += target - pos_;
    }
    pos_ = target;
  }

  // ---- texts and pushes ----------------------------------------------------------------
  std::string_view range_text(std::size_t a, std::size_t b) {
    if constexpr (kAscii) {
      return {reinterpret_cast<const char*>(s_) + a, b - a};
    } else {
      std::size_t n = 0;
      for (std::size_t i = a; i < b; ++i) n += utf8_length(s_[i]);
      if (n == 0) return std::string_view("", 0);
      char* out = arena_.allocate(n);
      char* w = out;
      for (std::size_t i = a; i < b; ++i) w = write_utf8(w, s_[i]);
      return {out, n};
    }
  }
  std::string_view scratch_text() { return arena_.store(scratch_); }
  void put(uint32_t c) {
    if (c < 0x80) scratch_.push_back(static_cast<char>(c));
    else append_utf8(scratch_, c);
  }

  // A token at the current position. The four position members are combined with scalar
  // arithmetic: they were just stored one by one, and a wide vector load of them (what the
  // compiler would otherwise emit) would wait for those stores to retire.
  Token make_token(TokenType type, std::string_view text) const {
    Token t;
    t.text_data = text.data();
    t.text_size = static_cast<uint32_t>(text.size());
    t.token_type = type;
    uint64_t start = scalar(token_start_), end = scalar(pos_), line = scalar(line_), column = scalar(column_);
    uint64_t start_end = (start & 0xFFFFFFFFu) | (end << 32);
    uint64_t line_column = (line & 0xFFFFFFFFu) | (column << 32);
    static_assert(offsetof(Token, end) == offsetof(Token, start) + 4);
    static_assert(offsetof(Token, column) == offsetof(Token, line) + 4);
    std::memcpy(&t.start, &start_end, 8);
    std::memcpy(&t.line, &line_column, 8);
    return t;
  }

  // The common push is inlined into every caller; parentheses, pending comments and a full token
  // vector take the out-of-line path (so the inlined store needs no room for a reallocation).
  [[gnu::always_inline]] void push(TokenType type, std::string_view text) {
    if (token_type_id(type) <= token_type_id(T::RParen) || !pending_.empty() ||
        tokens_.size() == tokens_.capacity()) [[unlikely]] {
      push_slow(type, text);
      return;
    }
    tokens_.push_back(make_token(type, text));
  }

  [[gnu::noinline]] void push_slow(TokenType type, std::string_view text) {
    Token t = make_token(type, text);
    // The tokenizer makes no whitespace or comment tokens, so the kind before a parenthesis is
    // the kind of the previous token; counts and the last kind are filled in at the end.
    if (token_type_id(type) <= token_type_id(T::RParen)) {
      std::optional<TokenType> previous;
      if (!tokens_.empty()) previous = tokens_.back().token_type;
      stats_.record_paren(type, Span{token_start_, pos_, line_, column_}, previous);
    }
    if (!pending_.empty()) {
      block_tokens_.push_back(tokens_.size());
      block_begins_.push_back(comments_.size());
      blocks_.push_back(CommentBlock{nullptr, static_cast<uint32_t>(pending_.size()), 0});
      comments_.insert(comments_.end(), pending_.begin(), pending_.end());
      pending_.clear();
    }
    tokens_.push_back(t);
  }
  void push_range(TokenType type, std::size_t a, std::size_t b) { push(type, range_text(a, b)); }
  void push_scratch(TokenType type) { push(type, scratch_text()); }

  void add_trailing(std::string_view text) {
    std::size_t last = tokens_.size() - 1;
    if (block_tokens_.empty() || block_tokens_.back() != last) {
      block_tokens_.push_back(last);
      block_begins_.push_back(comments_.size());
      blocks_.push_back(CommentBlock{});
    }
    comments_.push_back(text);
    ++blocks_.back().trailing_count;
  }

  bool fail(std::string_view message) {
    error_ = CoreError::tokenize(std::string(message), line_, column_, token_start_, pos_);
    return false;
  }

  // ---- driver pieces ---------------------------------------------------------------------
  void line_comment();
  void hash_comment(std::size_t introducer);
  bool block_comment();
  bool slash_comment_allowed() const;
  void raw_data_rule();
  void finish();

  // ---- scanner ---------------------------------------------------------------------------
  bool scan_token();
  bool scan_word();
  bool scan_quoted_identifier(uint32_t close);
  bool scan_single_quoted_string();
  bool scan_double_quoted_string();
  bool scan_quoted_fast(uint32_t quote, bool escapes, std::size_t* a, std::size_t* b);
  void scan_escape();
  bool scan_single_quoted_body(bool escapes_forced);
  bool scan_double_quoted_body();
  int scan_prefixed_literal(uint32_t prefix);  // 1 pushed, 0 declined, -1 failed
  bool scan_triple_quoted_string(uint32_t quote);
  bool scan_raw_string(uint32_t quote);
  bool scan_dollar_quoted_string();
  bool scan_hint_comment();
  void scan_number();
  void scan_dot_number();
  std::size_t scan_digit_run();
  std::size_t scan_hex_digit_run();
  std::size_t scan_plain_run(bool hex);
  bool scan_operator();
  void scan_variable();
  bool scan_dollar();
  void push_number_text(TokenType type, std::size_t a, std::size_t b);

  static constexpr std::size_t kNoPosition = static_cast<std::size_t>(-1);

  const U* s_;
  std::size_t end_;
  const TokenizerConfig& cfg_;
  std::vector<Token>& tokens_;
  std::vector<std::string_view>& comments_;
  std::vector<CommentBlock>& blocks_;
  detail::TextArena& arena_;
  TokenStats& stats_;

  std::size_t token_start_ = 0;
  std::size_t pos_ = 0;
  uint64_t line_ = 1;
  uint64_t column_ = 1;
  bool newline_ = false;

  std::vector<std::string_view> pending_;
  // Comment blocks in token order, with their token and first comment (pointers are set at the end).
  std::vector<std::size_t> block_tokens_;
  std::vector<std::size_t> block_begins_;
  std::string scratch_;
  CoreError error_;

  // Facts derived from the settings once per run.
  bool backslash_escapes_ = false;
  bool keep_escapes_ = true;
  bool octal_escapes_ = false;
  bool follow_u_ = false;
  bool quote_double_ = false;
  bool quote_triple_double_ = false;
  bool quote_triple_single_ = false;
  bool double_is_identifier_ = false;
  bool slash_comments_ = false;
  bool hash_comments_ = false;
  bool raw_data_ = false;
  std::size_t last_single_quote_ = kNoPosition;  // computed on first need
  bool last_single_quote_known_ = false;
  std::array<bool, 128> word_start_{};
  // Token kind + 1 of the characters read by the punctuation shortcut (0: not read by it).
  std::array<uint16_t, 128> punctuation_{};

  // Every `$` that another `$` follows, keyed by the text between the two (built on first need).
  using Key = std::conditional_t<kAscii, std::string_view, std::u32string_view>;
  Key make_key(std::size_t a, std::size_t b) const {
    if constexpr (kAscii) return Key(reinterpret_cast<const char*>(s_) + a, b - a);
    else return Key(reinterpret_cast<const char32_t*>(s_) + a, b - a);
  }
  void build_dollar_index() {
    dollar_index_built_ = true;
    std::size_t prev = kNoPosition;
    for (std::size_t i = 0; i < end_; ++i) {
      if (s_[i] != '$') continue;
      if (prev != kNoPosition && i > prev + 1) dollar_index_[make_key(prev + 1, i)].push_back(prev);
      prev = i;
    }
  }
  bool dollar_index_built_ = false;
  std::unordered_map<Key, std::vector<std::size_t>> dollar_index_;
};

// ============================================================================================
// Driver
// ============================================================================================

template <typename U>
bool Scanner<U>::run() {
  while (pos_ < end_) {
    uint32_t c = s_[pos_];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++pos_;
      ++column_;
      continue;
    }
    if (c == '\n') {
      ++pos_;
      ++line_;
      column_ = 1;
      newline_ = true;
      continue;
    }
    if constexpr (!kAscii) {
      if (c == 0xA0 || (c >= 0x2000 && c <= 0x200B) || c == 0x3000 || c == 0xFEFF) {
        bump_plain(1);
        continue;
      }
    }
    if (c == '-' && at(pos_ + 1) == '-') {
      line_comment();
      newline_ = true;
      continue;
    }
    if (c == '#' && hash_comments_) {
      hash_comment(1);
      continue;
    }
    if (c == '/') {
      uint32_t c1 = at(pos_ + 1);
      if (c1 == '/') {
        if (hash_comments_) {
          hash_comment(2);
          continue;
        }
        if (slash_comments_ && slash_comment_allowed()) {
          line_comment();
          newline_ = true;
          continue;
        }
      } else if (c1 == '*' && at(pos_ + 2) != '+') {
        if (!block_comment()) return false;
        continue;
      }
    }
    token_start_ = pos_;
    if (!scan_token()) return false;
    newline_ = false;
    if (raw_data_) [[unlikely]] raw_data_rule();
  }
  finish();
  return true;
}

template <typename U>
void Scanner<U>::finish() {
  stats_.token_count = tokens_.size();
  if (!tokens_.empty()) stats_.previous_type = tokens_.back().token_type;
  if (!pending_.empty() && !tokens_.empty()) {
    for (std::string_view c : pending_) add_trailing(c);
  }
  pending_.clear();
  // The comment lists no longer grow: point the blocks and tokens at them.
  for (std::size_t k = 0; k < blocks_.size(); ++k) {
    blocks_[k].texts = comments_.data() + block_begins_[k];
    tokens_[block_tokens_[k]].comment_block = &blocks_[k];
  }
}

template <typename U>
void Scanner<U>::line_comment() {
  bump_plain(2);
  std::size_t text_start = pos_;
  if constexpr (kAscii) {
    const char* base = reinterpret_cast<const char*>(s_);
    const void* f = std::memchr(base + pos_, '\n', end_ - pos_);
    std::size_t stop = f ? static_cast<std::size_t>(static_cast<const char*>(f) - base) : end_;
    bump_plain(stop - pos_);
  } else {
    while (pos_ < end_ && s_[pos_] != '\n') bump_plain(1);
  }
  std::string_view text = range_text(text_start, pos_);
  if (!newline_ && !tokens_.empty()) add_trailing(text);
  else pending_.push_back(text);
}

template <typename U>
void Scanner<U>::hash_comment(std::size_t introducer) {
  bump_plain(introducer);
  std::size_t a = pos_;
  while (pos_ < end_ && s_[pos_] != '\n') bump_plain(1);
  std::size_t b = pos_;
  while (a < b && unicode_space(s_[a])) ++a;
  while (b > a && unicode_space(s_[b - 1])) --b;
  std::string_view text = range_text(a, b);
  if (!tokens_.empty()) add_trailing(text);
  else pending_.push_back(text);
}

template <typename U>
bool Scanner<U>::slash_comment_allowed() const {
  if (pos_ == 0) return true;
  std::size_t i = pos_ - 1;
  while (i > 0 && (s_[i] == ' ' || s_[i] == '\t')) --i;
  return !(s_[i] == '/' || s_[i] == ':');
}

template <typename U>
bool Scanner<U>::block_comment() {
  std::size_t start = pos_;
  bump_plain(2);
  std::size_t depth = 1;
  while (pos_ < end_ && depth > 0) {
    uint32_t d = s_[pos_];
    if (d == '*' && at(pos_ + 1) == '/') {
      if (depth == 1) break;
      --depth;
      bump_plain(2);
    } else if (d == '/' && at(pos_ + 1) == '*' && cfg_.nested_comments) {
      ++depth;
      bump_plain(2);
    } else {
      bump();
    }
  }
  if (pos_ >= end_) {
    error_ = CoreError::tokenize("Unterminated block comment", line_, column_, start, end_);
    return false;
  }
  bump_plain(2);
  std::string_view text = range_text(start, pos_);
  if (newline_ || tokens_.empty()) pending_.push_back(text);
  else add_trailing(text);
  return true;
}

template <typename U>
void Scanner<U>::raw_data_rule() {
  std::size_t n = tokens_.size();
  if (n < 3) return;
  const Token& last = tokens_[n - 1];
  const Token& prev = tokens_[n - 2];
  if (ascii_iequals(last.text(), "values")) return;
  if (last.token_type != T::Var && last.token_type != T::Identifier) return;
  if (!ascii_iequals(prev.text(), "format")) return;
  bool insert = false;
  for (std::size_t k = n - 2, seen = 0; k > 0 && seen < 20; --k, ++seen) {
    if (tokens_[k - 1].token_type == T::Insert) {
      insert = true;
      break;
    }
  }
  if (!insert) return;
  std::size_t data_start = pos_, data_end = end_;
  while (pos_ < end_) {
    uint32_t c = s_[pos_];
    bump();
    if (c == '\n') {
      std::size_t lf = pos_ - 1;
      while (pos_ < end_ && s_[pos_] == '\r') bump();
      if (pos_ >= end_ || s_[pos_] == '\n') {
        data_end = lf;
        break;
      }
    }
  }
  std::size_t a = data_start, b = data_end;
  while (a < b && unicode_space(s_[a])) ++a;
  while (b > a && unicode_space(s_[b - 1])) --b;
  if (a == b) return;
  token_start_ = pos_;
  push_range(T::Var, a, b);
}

// ============================================================================================
// Scanner main loop
// ============================================================================================

template <typename U>
bool Scanner<U>::scan_token() {
  uint32_t c = s_[pos_];
  if (c < 128) {
    if (word_start_[c]) return scan_word();
    if (uint16_t kind = punctuation_[c]) {
      bump_plain(1);
      push_range(static_cast<TokenType>(kind - 1), token_start_, pos_);
      return true;
    }
  }
  if (ascii_digit(c)) {
    if (!cfg_.identifiers.contains(c)) {
      scan_number();
      return true;
    }
  }
  uint32_t c1 = at(pos_ + 1);
  uint32_t c2 = at(pos_ + 2);
  if (c == '"') {
    if (quote_triple_double_ && c1 == '"' && c2 == '"') return scan_triple_quoted_string('"');
    if (quote_double_ && !double_is_identifier_) return scan_double_quoted_string();
  } else if (c == '\'') {
    if (quote_triple_single_ && c1 == '\'' && c2 == '\'') return scan_triple_quoted_string('\'');
    return scan_single_quoted_string();
  }
  if (auto close = cfg_.identifiers.find(c)) return scan_quoted_identifier(*close);
  if (ascii_digit(c)) {
    scan_number();
    return true;
  }
  if (c == '.' && ascii_digit(c1)) {
    bool starts_number = pos_ == 0;
    if (!starts_number) {
      uint32_t p = s_[pos_ - 1];
      starts_number = !(is_alnum(p) || p == '"' || p == ')' || p == '.' || p == ']' || p == '_' || p == '`');
    }
    if (starts_number) {
      scan_dot_number();
      return true;
    }
  }
  if (c == '/' && c1 == '*' && c2 == '+') return scan_hint_comment();
  if (scan_operator()) return true;
  if ((c == '#' || c == '@') && (is_alnum(c1) || c1 == '_' || c1 == '#')) {
    scan_variable();
    return true;
  }
  if (c == '$' && scan_dollar()) return true;
  if (auto kind = cfg_.single_tokens.find(c)) {
    bump();
    push_range(*kind, token_start_, pos_);
    return true;
  }
  if constexpr (!kAscii) {
    switch (c) {
      case 0x2044:
        bump();
        push_range(T::Slash, token_start_, pos_);
        return true;
      case 0x2212:
        bump();
        push_range(T::Dash, token_start_, pos_);
        return true;
      case 0x2018:
      case 0x2019: {
        bump();
        std::size_t a = pos_;
        while (pos_ < end_ && s_[pos_] != 0x2019) bump();
        std::size_t b = pos_;
        if (pos_ < end_) bump();
        push_range(T::String, a, b);
        return true;
      }
      case 0x201C:
      case 0x201D: {
        bump();
        std::size_t a = pos_;
        while (pos_ < end_ && s_[pos_] != '"' && s_[pos_] != 0x201D) bump();
        std::size_t b = pos_;
        if (pos_ < end_) bump();
        push_range(T::QuotedIdentifier, a, b);
        return true;
      }
      default:
        break;
    }
  }
  return scan_word();
}

template <typename U>
bool Scanner<U>::scan_quoted_identifier(uint32_t close) {
  bump();
  std::size_t content = pos_;
  if (kAscii && close < 128) {
    // Common case: no doubled closing character and no backslash-backquote: a range.
    const char* base = reinterpret_cast<const char*>(s_);
    const void* f = std::memchr(base + pos_, static_cast<int>(close), end_ - pos_);
    if (f) {
      std::size_t k = static_cast<std::size_t>(static_cast<const char*>(f) - base);
      bool plain = at(k + 1) != close;
      if (plain && close == '`' && k > pos_ && base[k - 1] == '\\') plain = false;
      if (plain) {
        advance_to(k);
        bump_plain(1);
        push_range(T::QuotedIdentifier, content, k);
        return true;
      }
    }
  }
  scratch_.clear();
  while (pos_ < end_) {
    uint32_t d = s_[pos_];
    uint32_t d1 = at(pos_ + 1);
    if (close == '`' && d == '\\' && d1 == '`') {
      scratch_.push_back('`');
      bump_plain(2);
    } else if (d == close) {
      if (d1 == close) {
        put(close);
        bump_plain(2);
      } else {
        bump();
        push_scratch(T::QuotedIdentifier);
        return true;
      }
    } else {
      put(d);
      bump();
    }
  }
  return fail("Unterminated identifier");
}

// ============================================================================================
// Quoted strings and prefixed literals
// ============================================================================================

template <typename U>
bool Scanner<U>::scan_quoted_fast(uint32_t quote, bool escapes, std::size_t* a, std::size_t* b) {
  if constexpr (kAscii) {
    const char* base = reinterpret_cast<const char*>(s_);
    const void* f = std::memchr(base + pos_, static_cast<int>(quote), end_ - pos_);
    if (!f) return false;
    std::size_t k = static_cast<std::size_t>(static_cast<const char*>(f) - base);
    if (at(k + 1) == quote) return false;
    if (escapes && std::memchr(base + pos_, '\\', k - pos_)) return false;
    *a = pos_;
    *b = k;
    advance_to(k);
    bump_plain(1);
    return true;
  } else {
    return false;
  }
}

template <typename U>
bool Scanner<U>::scan_single_quoted_string() {
  bump();
  bool escapes = backslash_escapes_;
  std::size_t a, b;
  if (scan_quoted_fast('\'', escapes, &a, &b)) {
    push_range(T::String, a, b);
    return true;
  }
  scratch_.clear();
  while (pos_ < end_) {
    uint32_t d = s_[pos_];
    uint32_t d1 = at(pos_ + 1);
    if (d == '\\' && escapes) {
      if (cfg_.literal_backslash_before_last_quote && d1 == '\'') {
        if (!last_single_quote_known_) {
          last_single_quote_known_ = true;
          last_single_quote_ = kNoPosition;
          for (std::size_t i = end_; i > 0; --i) {
            if (s_[i - 1] == '\'') {
              last_single_quote_ = i - 1;
              break;
            }
          }
        }
        if (last_single_quote_ == pos_ + 1) {
          bump_plain(1);
          scratch_.push_back('\\');
          break;
        }
      }
      scan_escape();
    } else if (d == '\'') {
      if (d1 == '\'') {
        scratch_.push_back('\'');
        bump_plain(2);
      } else {
        break;
      }
    } else {
      put(d);
      bump();
    }
  }
  if (pos_ < end_) {
    bump();
    push_scratch(T::String);
    return true;
  }
  if (cfg_.accept_unterminated_strings) {
    push_scratch(T::String);
    return true;
  }
  return fail("Unterminated string");
}

template <typename U>
bool Scanner<U>::scan_double_quoted_string() {
  bump();
  bool escapes = backslash_escapes_;
  std::size_t a, b;
  if (scan_quoted_fast('"', escapes, &a, &b)) {
    push_range(T::String, a, b);
    return true;
  }
  scratch_.clear();
  while (pos_ < end_) {
    uint32_t d = s_[pos_];
    if (d == '\\' && escapes) {
      scan_escape();
    } else if (d == '"') {
      if (at(pos_ + 1) == '"') {
        scratch_.push_back('"');
        bump_plain(2);
      } else {
        bump();
        push_scratch(T::String);
        return true;
      }
    } else {
      put(d);
      bump();
    }
  }
  return fail("Unterminated double-quoted string");
}

template <typename U>
void Scanner<U>::scan_escape() {
  bump_plain(1);  // the backslash
  if (pos_ >= end_) {
    scratch_.push_back('\\');
    return;
  }
  uint32_t c = s_[pos_];
  bump();
  if (!keep_escapes_) {
    if (c != '"' && c != '\'' && c != '\\' && !contains_char(cfg_.escape_follow_chars, c)) {
      put(c);
      return;
    }
    if (octal_escapes_ && octal_digit(c)) {
      uint32_t d1 = at(pos_), d2 = at(pos_ + 1);
      if (pos_ + 2 <= end_ && octal_digit(d1) && octal_digit(d2)) {
        uint32_t v = 64 * (c - '0') + 8 * (d1 - '0') + (d2 - '0');
        if (v < 256) {
          bump_plain(2);
          put(v);
          return;
        }
      }
      put(c == '0' ? 0 : c);
      return;
    }
  }
  switch (c) {
    case '"':
    case '\'':
    case '\\':
      put(c);
      return;
    case '0': put(0); return;
    case 'n': put('\n'); return;
    case 't': put('\t'); return;
    case 'r': put('\r'); return;
    case 'a': put(0x07); return;
    case 'b': put(0x08); return;
    case 'f': put(0x0C); return;
    case 'v': put(0x0B); return;
    case 'Z': put(0x1A); return;
    case '%': put('%'); return;
    case '_': put('_'); return;
    case 'x': {
      uint32_t h1 = at(pos_), h2 = at(pos_ + 1);
      if (ascii_hex(h1) && ascii_hex(h2)) {
        bump_plain(2);
        put(hex_value(h1) * 16 + hex_value(h2));
      } else if (keep_escapes_) {
        scratch_ += "\\x";
        for (int k = 0; k < 2 && pos_ < end_ && ascii_hex(s_[pos_]); ++k) {
          put(s_[pos_]);
          bump_plain(1);
        }
      } else {
        put('x');
      }
      return;
    }
    case 'u': {
      if (keep_escapes_) {
        scratch_ += "\\u";
        return;
      }
      if (follow_u_ && pos_ + 4 <= end_) {
        uint32_t v = 0;
        bool ok = true;
        for (std::size_t k = 0; k < 4; ++k) {
          uint32_t h = s_[pos_ + k];
          if (!ascii_hex(h)) {
            ok = false;
            break;
          }
          v = v * 16 + hex_value(h);
        }
        if (ok && !(v >= 0xD800 && v <= 0xDFFF)) {
          bump_plain(4);
          put(v);
          return;
        }
      }
      put('u');
      return;
    }
    default:
      if (keep_escapes_) scratch_.push_back('\\');
      put(c);
      return;
  }
}

template <typename U>
bool Scanner<U>::scan_single_quoted_body(bool escapes_forced) {
  bool escapes = escapes_forced || backslash_escapes_;
  scratch_.clear();
  std::size_t a, b;
  if (scan_quoted_fast('\'', escapes, &a, &b)) {
    for (std::size_t i = a; i < b; ++i) put(s_[i]);
    return true;
  }
  while (pos_ < end_) {
    uint32_t d = s_[pos_];
    if (d == '\'') {
      if (at(pos_ + 1) == '\'') {
        scratch_.push_back('\'');
        bump_plain(2);
      } else {
        bump();
        return true;
      }
    } else if (d == '\\' && escapes) {
      scratch_.push_back('\\');
      bump();
      if (pos_ < end_) {
        put(s_[pos_]);
        bump();
      }
    } else {
      put(d);
      bump();
    }
  }
  return fail("Unterminated string");
}

template <typename U>
bool Scanner<U>::scan_double_quoted_body() {
  bool escapes = backslash_escapes_;
  scratch_.clear();
  std::size_t a, b;
  if (scan_quoted_fast('"', escapes, &a, &b)) {
    for (std::size_t i = a; i < b; ++i) put(s_[i]);
    return true;
  }
  while (pos_ < end_) {
    uint32_t d = s_[pos_];
    if (d == '"') {
      if (at(pos_ + 1) == '"') {
        scratch_.push_back('"');
        bump_plain(2);
      } else {
        bump();
        return true;
      }
    } else if (d == '\\' && escapes) {
      bump();
      if (pos_ >= end_) break;
      uint32_t c = s_[pos_];
      bump();
      switch (c) {
        case '"':
        case '\'':
        case '\\': put(c); break;
        case '0': put(0); break;
        case 'n': put('\n'); break;
        case 'r': put('\r'); break;
        case 't': put('\t'); break;
        case 'x': {
          uint32_t v = 0;
          int digits = 0;
          while (digits < 2 && pos_ < end_ && ascii_hex(s_[pos_])) {
            v = v * 16 + hex_value(s_[pos_]);
            bump_plain(1);
            ++digits;
          }
          if (digits > 0) put(v);
          else scratch_ += "\\x";
          break;
        }
        default:
          scratch_.push_back('\\');
          put(c);
          break;
      }
    } else {
      put(d);
      bump();
    }
  }
  return fail("Unterminated double-quoted string");
}

template <typename U>
int Scanner<U>::scan_prefixed_literal(uint32_t letter) {
  uint32_t p = ascii_lower(letter);
  uint32_t q = at(pos_);
  bool single = q == '\'';
  bool dbl = q == '"' && quote_double_;
  if (p == 'r' && (q == '\'' || q == '"')) return scan_raw_string(q) ? 1 : -1;
  if (single || dbl) {
    switch (p) {
      case 'b':
        bump();
        if (dbl) {
          if (!scan_double_quoted_body()) return -1;
          push_scratch(T::ByteString);
        } else {
          if (!scan_single_quoted_body(false)) return -1;
          push_scratch(cfg_.b_prefix_is_byte_string ? T::ByteString : T::BitString);
        }
        return 1;
      case 'e': {
        bump();
        if (!scan_single_quoted_body(true)) return -1;
        std::string text;
        text.reserve(scratch_.size() + 2);
        text.push_back(static_cast<char>(letter));
        text.push_back(':');
        text += scratch_;
        push(T::EscapeString, arena_.store(text));
        return 1;
      }
      case 'n':
      case 'x':
        bump();
        if (dbl ? !scan_double_quoted_body() : !scan_single_quoted_body(false)) return -1;
        push_scratch(p == 'n' ? T::NationalString : T::HexString);
        return 1;
      default:
        return 0;
    }
  }
  if (p == 'u' && q == '&' && at(pos_ + 1) == '\'') {
    bump_plain(2);
    if (!scan_single_quoted_body(false)) return -1;
    push_scratch(T::UnicodeString);
    return 1;
  }
  return 0;
}

// ============================================================================================
// Triple-quoted, raw and dollar-quoted strings; hints
// ============================================================================================

template <typename U>
bool Scanner<U>::scan_triple_quoted_string(uint32_t q) {
  bump_plain(3);
  bool escapes = backslash_escapes_;
  scratch_.clear();
  while (pos_ < end_) {
    uint32_t d = s_[pos_];
    if (d == q && at(pos_ + 1) == q && at(pos_ + 2) == q) {
      bump_plain(3);
      push_scratch(q == '"' ? T::TripleDoubleQuotedString : T::TripleSingleQuotedString);
      return true;
    }
    if (d == '\\' && escapes) {
      scan_escape();
    } else {
      put(d);
      bump();
    }
  }
  return fail("Unterminated triple-quoted string");
}

template <typename U>
bool Scanner<U>::scan_raw_string(uint32_t q) {
  bump();
  if (at(pos_) == q && at(pos_ + 1) == q) {
    bump_plain(2);
    scratch_.clear();
    while (pos_ < end_) {
      uint32_t d = s_[pos_];
      if (d == q) {
        std::size_t j = 0;
        while (pos_ + j < end_ && s_[pos_ + j] == q) ++j;
        if (j >= 3) {
          for (std::size_t k = 0; k < j - 3; ++k) put(q);
          bump_plain(j);
          push_scratch(T::RawString);
          return true;
        }
      }
      put(d);
      bump();
    }
    return fail("Unterminated raw triple-quoted string");
  }
  bool backslash = cfg_.raw_string_backslash_escapes_quote;
  std::size_t a, b;
  if (scan_quoted_fast(q, backslash, &a, &b)) {
    push_range(T::RawString, a, b);
    return true;
  }
  scratch_.clear();
  while (pos_ < end_) {
    uint32_t d = s_[pos_];
    uint32_t d1 = at(pos_ + 1);
    if (d == q) {
      if (d1 == q) {
        put(q);
        bump_plain(2);
      } else {
        bump();
        push_scratch(T::RawString);
        return true;
      }
    } else if (d == '\\' && d1 == q && backslash) {
      scratch_.push_back('\\');
      put(q);
      bump_plain(2);
    } else {
      put(d);
      bump();
    }
  }
  return fail("Unterminated raw string");
}

template <typename U>
bool Scanner<U>::scan_dollar_quoted_string() {
  std::size_t saved_pos = pos_;
  uint64_t saved_line = line_, saved_column = column_;
  bump_plain(1);
  std::size_t tag_start = pos_;
  while (pos_ < end_) {
    uint32_t d = s_[pos_];
    if (ascii_alnum(d) || d == '_' || d >= 0x80) bump_plain(1);
    else break;
  }
  std::size_t tag_end = pos_;
  if (at(pos_) != '$') {
    pos_ = saved_pos;
    line_ = saved_line;
    column_ = saved_column;
    return false;
  }
  bump_plain(1);
  std::size_t content = pos_;
  // The closing "$tag$" starts at a `$` whose text up to the next `$` is exactly the tag.
  if (!dollar_index_built_) build_dollar_index();
  auto it = dollar_index_.find(make_key(tag_start, tag_end));
  if (it != dollar_index_.end()) {
    const std::vector<std::size_t>& at_positions = it->second;
    auto found = std::lower_bound(at_positions.begin(), at_positions.end(), content);
    if (found != at_positions.end()) {
      std::size_t i = *found;
      advance_to(i + (tag_end - tag_start) + 2);
      std::string_view tag = range_text(tag_start, tag_end);
      std::string_view body = range_text(content, i);
      scratch_.assign(tag);
      scratch_.push_back('\0');
      scratch_ += body;
      push_scratch(T::DollarString);
      return true;
    }
  }
  pos_ = saved_pos;
  line_ = saved_line;
  column_ = saved_column;
  return false;
}

template <typename U>
bool Scanner<U>::scan_hint_comment() {
  bump_plain(3);
  std::size_t a = pos_;
  while (pos_ < end_) {
    if (s_[pos_] == '*' && at(pos_ + 1) == '/') {
      std::size_t b = pos_;
      bump_plain(2);
      while (a < b && unicode_space(s_[a])) ++a;
      while (b > a && unicode_space(s_[b - 1])) --b;
      push_range(T::Hint, a, b);
      return true;
    }
    bump();
  }
  return fail("Unterminated hint comment");
}

// ============================================================================================
// Numbers
// ============================================================================================

template <typename U>
std::size_t Scanner<U>::scan_digit_run() {
  std::size_t start = pos_;
  while (pos_ < end_) {
    uint32_t d = s_[pos_];
    if (ascii_digit(d) || (d == '_' && ascii_digit(at(pos_ + 1)))) ++pos_;
    else break;
  }
  column_ += pos_ - start;
  return pos_ - start;
}

template <typename U>
std::size_t Scanner<U>::scan_hex_digit_run() {
  std::size_t start = pos_;
  while (pos_ < end_) {
    uint32_t d = s_[pos_];
    if (ascii_hex(d) || (d == '_' && ascii_hex(at(pos_ + 1)))) ++pos_;
    else break;
  }
  column_ += pos_ - start;
  return pos_ - start;
}

// A run without digit separators.
template <typename U>
std::size_t Scanner<U>::scan_plain_run(bool hex) {
  std::size_t start = pos_;
  while (pos_ < end_ && (hex ? ascii_hex(s_[pos_]) : ascii_digit(s_[pos_]))) ++pos_;
  column_ += pos_ - start;
  return pos_ - start;
}

template <typename U>
void Scanner<U>::push_number_text(TokenType type, std::size_t a, std::size_t b) {
  if (cfg_.strip_number_underscores) {
    bool any = false;
    for (std::size_t i = a; i < b; ++i) any |= s_[i] == '_';
    if (any) {
      scratch_.clear();
      for (std::size_t i = a; i < b; ++i)
        if (s_[i] != '_') put(s_[i]);
      push_scratch(type);
      return;
    }
  }
  push_range(type, a, b);
}

template <typename U>
void Scanner<U>::scan_number() {
  if (cfg_.hex_0x_literals && s_[pos_] == '0' && (at(pos_ + 1) == 'x' || at(pos_ + 1) == 'X')) {
    bump_plain(2);
    std::size_t digits = pos_;
    std::size_t n = scan_hex_digit_run();
    uint32_t next = at(pos_);
    bool backed_off = false;
    if (n == 0) {
      if (is_alnum(next) || next == '#' || next == '$' || next == '@' || next == '_' || !cfg_.hex_0x_empty_is_string ||
          cfg_.hex_0x_is_number) {
        pos_ = token_start_ + 1;
        column_ -= 1;
        backed_off = true;
      } else {
        push(T::HexString, std::string_view("", 0));
        return;
      }
    }
    if (!backed_off) {
      bool fraction = false;
      if (next == '.' && ascii_hex(at(pos_ + 1))) {
        bump_plain(1);
        if constexpr (kAscii) scan_hex_digit_run();
        else scan_plain_run(true);
        fraction = true;
      }
      uint32_t e = at(pos_);
      if (e == 'p' || e == 'P') {
        bump_plain(1);
        if (at(pos_) == '+' || at(pos_) == '-') bump_plain(1);
        if constexpr (kAscii) scan_digit_run();
        else scan_plain_run(false);
        push_number_text(T::Number, token_start_, pos_);
        return;
      }
      if (fraction) {
        push_number_text(T::Number, token_start_, pos_);
        return;
      }
      push_number_text(cfg_.hex_0x_is_number ? T::HexNumber : T::HexString, digits, pos_);
      return;
    }
  }
  // Decimal form.
  scan_digit_run();
  if (at(pos_) == '.') {
    if (at(pos_ + 1) != '.') {
      bump_plain(1);
      scan_digit_run();
    }
  }
  if (at(pos_) == 'e' || at(pos_) == 'E') {
    bump_plain(1);
    if (at(pos_) == '+' || at(pos_) == '-') bump_plain(1);
    scan_digit_run();
  }
  std::size_t number_end = pos_;
  // Typed suffix.
  if (!cfg_.numeric_literals.empty() && pos_ < end_) {
    uint32_t c1 = ascii_upper(s_[pos_]);
    uint32_t c2 = at(pos_ + 1);
    std::size_t suffix = 0;
    std::optional<std::optional<std::string_view>> type;
    char key[8];
    if (c2 != kNone) {
      char* w = write_utf8(key, c1);
      w = write_utf8(w, ascii_upper(c2));
      type = cfg_.numeric_literals.find(std::string_view(key, static_cast<std::size_t>(w - key)));
      if (type) {
        uint32_t c3 = at(pos_ + 2);
        suffix = (is_alnum(c3) || c3 == '_') ? 0 : 2;
      }
    }
    if (!type) {
      char* w = write_utf8(key, c1);
      type = cfg_.numeric_literals.find(std::string_view(key, static_cast<std::size_t>(w - key)));
      if (type) suffix = (c2 != kNone && (is_alnum(c2) || c2 == '_')) ? 0 : 1;
    }
    if (suffix > 0) {
      scratch_.clear();
      for (std::size_t i = token_start_; i < number_end; ++i)
        if (!(cfg_.strip_number_underscores && s_[i] == '_')) put(s_[i]);
      bump_plain(suffix);
      scratch_ += "::";
      if (*type) scratch_ += **type;
      push_scratch(T::Number);
      return;
    }
  }
  // Digit-led word.
  if (cfg_.identifiers_can_start_with_digit && pos_ < end_) {
    uint32_t c = s_[pos_];
    bool starts = ascii_alpha(c) || c == '_' || (c >= 0x80 && unicode_alphabetic(c));
    if (starts) {
      while (pos_ < end_) {
        uint32_t d = s_[pos_];
        bool word;
        if constexpr (kAscii) {
          word = ascii_alnum(d) || d == '$' || d == '@' || d == '_' ||
                 (d == '#' && at(pos_ + 1) != '-' && at(pos_ + 1) != '>');
        } else {
          word = unicode_alnum(d) || d == '_';
        }
        if (!word) break;
        bump_plain(1);
      }
      push_range(T::Identifier, token_start_, pos_);
      return;
    }
  }
  push_number_text(T::Number, token_start_, number_end);
}

template <typename U>
void Scanner<U>::scan_dot_number() {
  bump_plain(1);
  scan_digit_run();
  if (at(pos_) == 'e' || at(pos_) == 'E') {
    bump_plain(1);
    if (at(pos_) == '+' || at(pos_) == '-') bump_plain(1);
    scan_digit_run();
  }
  push_number_text(T::Number, token_start_, pos_);
}

// ============================================================================================
// Multi-character operators
// ============================================================================================

template <typename U>
bool Scanner<U>::scan_operator() {
  uint32_t c0 = s_[pos_];
  uint32_t c1 = at(pos_ + 1);
  if (c1 == kNone) return false;
  uint32_t c2 = at(pos_ + 2);
  TokenType type;
  std::size_t len = 2;
  auto three = [&](uint32_t b, uint32_t c) { return c1 == b && c2 == c; };
  switch (c0) {
    case '-':
      if (three('|', '-')) type = T::Adjacent, len = 3;
      else if (three('>', '>')) type = T::DArrow, len = 3;
      else if (c1 == '>') type = T::Arrow;
      else return false;
      break;
    case '|':
      if (three('|', '/')) type = T::DPipeSlash, len = 3;
      else if (c1 == '/') type = T::PipeSlash;
      else if (c1 == '>') type = T::PipeGt;
      else if (c1 == '|') type = T::DPipe;
      else return false;
      break;
    case '#':
      if (three('>', '>')) type = T::DHashArrow, len = 3;
      else if (c1 == '-') type = T::HashDash;
      else if (c1 == '>') type = T::HashArrow;
      else return false;
      break;
    case '<':
      if (three('=', '>')) type = T::NullsafeEq, len = 3;
      else if (three('-', '>')) type = T::LrArrow, len = 3;
      else if (c1 == '@') type = T::LtAt;
      else if (c1 == '<') type = T::LtLt;
      else if (c1 == '=') type = T::Lte;
      else if (c1 == '>') type = T::Neq;
      else return false;
      break;
    case '@':
      if (c1 == '>') type = T::AtGt;
      else if (c1 == '?') type = T::AtQMark;
      else if (c1 == '@') type = T::AtAt;
      else return false;
      break;
    case '~':
      if (three('~', '~')) type = T::Glob, len = 3;
      else if (three('~', '*')) type = T::ILike, len = 3;
      else if (c1 == '~') type = T::Like;
      else if (c1 == '*') type = T::IRLike;
      else return false;
      break;
    case '!':
      if (three('~', '~') && at(pos_ + 3) == '*') type = T::NotILike, len = 4;
      else if (three('~', '~')) type = T::NotLike, len = 3;
      else if (three('~', '*')) type = T::NotIRLike, len = 3;
      else if (three(':', '>')) type = T::NColonGt, len = 3;
      else if (c1 == '~') type = T::NotRLike;
      else if (c1 == '=') type = T::Neq;
      else return false;
      break;
    case '?':
      if (three(':', ':')) type = T::QDColon, len = 3;
      else if (c1 == '&') type = T::QMarkAmp;
      else if (c1 == '?') type = T::DQMark;
      else if (c1 == '|') type = T::QMarkPipe;
      else return false;
      break;
    case ':':
      if (three(':', '$')) type = T::DColonDollar, len = 3;
      else if (three(':', '%')) type = T::DColonPercent, len = 3;
      else if (three(':', '?')) type = T::DColonQMark, len = 3;
      else if (c1 == ':') type = T::DColon;
      else if (c1 == '=') type = T::ColonEq;
      else if (c1 == '>') type = T::ColonGt;
      else return false;
      break;
    case '&':
      if (c1 == '&') type = T::DAmp;
      else if (c1 == '<') type = T::AmpLt;
      else if (c1 == '>') type = T::AmpGt;
      else return false;
      break;
    case '*':
      if (c1 == '*') type = T::DStar;
      else return false;
      break;
    case '.':
      if (c1 == ':') type = T::DotColon;
      else return false;
      break;
    case '=':
      if (c1 == '=') type = T::Eq;
      else if (c1 == '>') type = T::FArrow;
      else return false;
      break;
    case '>':
      if (c1 == '=') type = T::Gte;
      else if (c1 == '>') type = T::GtGt;
      else return false;
      break;
    case '^':
      if (c1 == '=') type = T::Neq;
      else if (c1 == '@') type = T::CaretAt;
      else return false;
      break;
    default:
      return false;
  }
  bump_plain(len);
  push_range(type, token_start_, pos_);
  return true;
}

// ============================================================================================
// Variables, parameters and words
// ============================================================================================

template <typename U>
void Scanner<U>::scan_variable() {
  uint32_t c = s_[pos_];
  bump_plain(1);
  if (c == '#' && at(pos_) == '#') bump_plain(1);
  while (pos_ < end_) {
    uint32_t d = s_[pos_];
    bool word;
    if constexpr (kAscii) {
      word = (kClass[d] & (kAlphaClass | kDigitClass | kWordExtra)) != 0;
      if (d == '#' && (at(pos_ + 1) == '-' || at(pos_ + 1) == '>')) word = false;
    } else {
      word = unicode_alnum(d) || d == '#' || d == '$' || d == '@' || d == '_';
    }
    if (!word) break;
    bump_plain(1);
  }
  push_range(T::Var, token_start_, pos_);
}

template <typename U>
bool Scanner<U>::scan_dollar() {
  uint32_t c1 = at(pos_ + 1);
  if (c1 != kNone && (is_alnum(c1) || c1 == '_' || c1 >= 0x80)) {
    if (scan_dollar_quoted_string()) return true;
    if (cfg_.dollar_variables) goto dollar_variable;
  }
  if (c1 == '$') {
    bump_plain(2);
    std::size_t a = pos_;
    std::size_t i = pos_;
    while (i + 1 < end_ && !(s_[i] == '$' && s_[i + 1] == '$')) ++i;
    bool closed = i + 1 < end_;
    std::size_t b = closed ? i : end_;
    advance_to(b);
    if (closed) bump_plain(2);
    push_range(T::DollarString, a, b);
    return true;
  }
  if (ascii_digit(c1)) {
    bump_plain(1);
    std::size_t a = pos_;
    while (pos_ < end_ && ascii_digit(s_[pos_])) bump_plain(1);
    push_range(T::Parameter, a, pos_);
    return true;
  }
  if (!cfg_.dollar_variables) return false;
dollar_variable:
  bump_plain(1);
  while (pos_ < end_) {
    uint32_t d = s_[pos_];
    if (is_alnum(d) || d == '_' || d == '$') bump_plain(1);
    else break;
  }
  push_range(T::Var, token_start_, pos_);
  return true;
}

// Upper-cases (ASCII letters only) the 8 bytes of `x`, which are all below 0x80.
inline uint64_t upper8(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  uint64_t ge_a = x + (0x80 - 'a') * kOnes;      // high bit: byte >= 'a'
  uint64_t gt_z = x + (0x80 - 'z' - 1) * kOnes;  // high bit: byte > 'z'
  uint64_t lower = ge_a & ~gt_z & (0x80 * kOnes);
  return x - (lower >> 2);
}

inline uint64_t load8(const unsigned char* p) {
  uint64_t x;
  std::memcpy(&x, p, 8);
  return x;
}

inline uint64_t low_bytes_mask(std::size_t n) { return n >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * n)) - 1; }

// End of the ASCII word that starts at `p`: word characters (letters, digits, `_`, `$`, `@`, `#`)
// up to `e`, where a `#` followed by `-` or `>` ends the word.
inline std::size_t ascii_word_end(const unsigned char* s, std::size_t p, std::size_t e) {
#if defined(__SSE2__)
  // Common case: a word shorter than 16 characters without `#`, classified in one block.
  if (p + 16 <= e) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p));
    __m128i lower = _mm_or_si128(x, _mm_set1_epi8(0x20));
    __m128i alpha = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                  _mm_cmplt_epi8(lower, _mm_set1_epi8('z' + 1)));
    __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('0' - 1)),
                                  _mm_cmplt_epi8(x, _mm_set1_epi8('9' + 1)));
    __m128i extra = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('_')),
                                              _mm_cmpeq_epi8(x, _mm_set1_epi8('$'))),
                                 _mm_cmpeq_epi8(x, _mm_set1_epi8('@')));
    unsigned word = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(alpha, digit), extra)));
    unsigned hashes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('#'))));
    unsigned length = static_cast<unsigned>(__builtin_ctz(~word | 0x10000u));
    // A `#` within or right after the run needs the character-by-character rule.
    if (length < 16 && (hashes & ((2u << length) - 1u)) == 0) return p + length;
  }
#endif
  while (p < e) {
    uint32_t d = s[p];
    if (!(kClass[d] & (kAlphaClass | kDigitClass | kWordExtra))) break;
    if (d == '#' && p + 1 < e && (s[p + 1] == '-' || s[p + 1] == '>')) break;
    ++p;
  }
  return p;
}

template <typename U>
bool Scanner<U>::scan_word() {
  uint32_t c = s_[pos_];
  if (!(is_alnum(c) || c == '_')) {
    bump();
    char buf[4];
    char* e = write_utf8(buf, c);
    return fail(fmt::format("Unexpected character: '{}'", std::string_view(buf, static_cast<std::size_t>(e - buf))));
  }
  const std::size_t start = pos_;
  std::size_t p = pos_;
  const std::size_t e = end_;
  const U* s = s_;
  // Word characters under the hash stop: a `#` followed by `-` or `>` ends the word.
  if constexpr (kAscii) {
    p = ascii_word_end(s, p, e);
  } else {
    while (p < e) {
      uint32_t d = s[p];
      if (!(unicode_alnum(d) || d == '#' || d == '$' || d == '@' || d == '_')) break;
      if (d == '#' && p + 1 < e && (s[p + 1] == '-' || s[p + 1] == '>')) break;
      ++p;
    }
  }
  const std::size_t n = p - start;
  pos_ = p;
  column_ += n;

  // Length of the word in UTF-8 bytes.
  std::size_t bytes = n;
  if constexpr (!kAscii) {
    bytes = 0;
    for (std::size_t i = start; i < p; ++i) bytes += utf8_length(s[i]);
  }
  if (bytes == 3 && (ascii_upper(s[start]) == 'N') && ascii_upper(s[start + 1]) == 'O' &&
      ascii_upper(s[start + 2]) == 'T' && at(pos_) == '=') {
    bump_plain(1);
    push_range(T::Neq, token_start_, pos_);
    return true;
  }
  if (bytes == 1) {
    int r = scan_prefixed_literal(s[start]);
    if (r != 0) return r > 0;
  }
  TokenType type = T::Var;
  constexpr std::size_t kMaxLookup = 128;
  const KeywordMap& keywords = cfg_.keywords;
  if (bytes <= kMaxLookup && bytes <= keywords.max_length()) {
    uint64_t w0, w1;
    if constexpr (kAscii) {
      if (start + 16 <= e) {
        w0 = upper8(load8(s + start)) & low_bytes_mask(n);
        w1 = n > 8 ? upper8(load8(s + start + 8)) & low_bytes_mask(n - 8) : 0;
        if (n <= 16) {
          if (auto k = keywords.find_prepared(w0, w1, nullptr, n)) type = *k;
          push_range(type, start, pos_);
          return true;
        }
      }
    }
    char upper[kMaxLookup + 16] = {};
    std::size_t at_byte = 0;
    for (std::size_t i = start; i < p; ++i) {
      uint32_t d = ascii_upper(s[i]);
      if constexpr (kAscii) upper[at_byte++] = static_cast<char>(d);
      else at_byte = static_cast<std::size_t>(write_utf8(upper + at_byte, d) - upper);
    }
    std::memcpy(&w0, upper, 8);
    std::memcpy(&w1, upper + 8, 8);
    if (auto k = keywords.find_prepared(w0, w1, upper, bytes)) type = *k;
  }
  push_range(type, start, pos_);
  return true;
}

template <typename U>
Result<TokenList> run_scanner(const U* chars, std::size_t n, const TokenizerConfig& config, TokenList list) {
  Scanner<U> scanner(chars, n, config, list);
  if (!scanner.run()) return scanner.take_error();
  return list;
}

Result<TokenList> tokenize_list(TokenList list, const TokenizerConfig& config) {
  std::string_view sql = Access::source(list);
  // Positions are kept in 32 bits.
  if (sql.size() >= (uint64_t{1} << 32) - 1)
    return CoreError::invalid_input(fmt::format("SQL text too large to tokenize: {} bytes", sql.size()));
  // Room for the tokens of typical SQL up front, at most 64 Ki tokens (2.5 MiB): a long text grows
  // the list as its tokens come, so a text without tokens (blanks, one comment) costs nothing and
  // a limit on the address space meets the tokens actually made, not an estimate.
  detail::reserve_token_storage(Access::tokens(list), Access::stats(list),
                                std::min<std::size_t>(sql.size() / 3 + 16, std::size_t{1} << 16));
  if (is_all_ascii(sql)) {
    Access::ascii(list) = true;
    return run_scanner(reinterpret_cast<const unsigned char*>(sql.data()), sql.size(), config, std::move(list));
  }
  Access::ascii(list) = false;
  std::vector<char32_t> chars = decode_utf8(sql);
  return run_scanner(chars.data(), chars.size(), config, std::move(list));
}

}  // namespace

bool is_all_ascii(std::string_view text) {
  const char* p = text.data();
  std::size_t n = text.size();
  std::size_t i = 0;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  while (i + 64 <= n) {
    uint64_t acc = 0;
    for (int k = 0; k < 8; ++k) {
      uint64_t w;
      std::memcpy(&w, p + i + 8 * k, 8);
      acc |= w;
    }
    if (acc & kHigh) return false;
    i += 64;
  }
  while (i + 8 <= n) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & kHigh) return false;
    i += 8;
  }
  for (; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
  return true;
}

Result<TokenList> tokenize(std::string_view sql, const TokenizerConfig& config) {
  return tokenize(std::make_shared<const std::string>(sql), config);
}

Result<TokenList> tokenize(std::shared_ptr<const std::string> sql, const TokenizerConfig& config) {
  TokenList list;
  if (!sql) sql = std::make_shared<const std::string>();
  Access::source(list) = *sql;
  Access::shared_source(list) = std::move(sql);
  return tokenize_list(std::move(list), config);
}

Result<TokenList> tokenize_borrowed(std::string_view sql, const TokenizerConfig& config) {
  TokenList list;
  Access::source(list) = sql;
  return tokenize_list(std::move(list), config);
}

}  // namespace zsql
