#include "tokens/token.hpp"

#include <algorithm>
#include <cstring>
#include <new>

namespace zsql {

bool is_function_name_kind(TokenType t) {
  using T = TokenType;
  switch (t) {
    case T::Identifier:
    case T::QuotedIdentifier:
    case T::Var:
    case T::CurrentDate:
    case T::CurrentDateTime:
    case T::CurrentTime:
    case T::CurrentTimestamp:
    case T::CurrentUser:
    case T::Index:
    case T::Insert:
    case T::Left:
    case T::Replace:
    case T::Right:
    case T::Row:
    case T::If:
      return true;
    default:
      return false;
  }
}

void TokenStats::record_paren(TokenType type, const Span& span, std::optional<TokenType> previous) {
  if (type == TokenType::RParen) {
    if (depth > 0) --depth;
    if (!paren_kinds.empty()) {
      uint8_t kind = paren_kinds.back();
      paren_kinds.pop_back();
      if (kind == 1 && function_depth > 0) --function_depth;
    }
  } else {
    ++depth;
    if (depth > depth_first_spans.size()) depth_first_spans.push_back(span);
    if (previous && is_function_name_kind(*previous)) {
      paren_kinds.push_back(1);
      ++function_depth;
      if (function_depth > function_depth_first_spans.size()) function_depth_first_spans.push_back(span);
    } else {
      paren_kinds.push_back(0);
    }
  }
}

namespace detail {

namespace {

// Storage kept per thread: at most this many tokens (160 KiB) and parenthesis entries, so that a
// thread holds no large buffers after a large text.
constexpr std::size_t kKeptTokenCapacity = 4096;
constexpr std::size_t kKeptParenCapacity = 1024;

struct KeptStorage {
  std::vector<Token> tokens;
  std::vector<Span> depth_first_spans;
  std::vector<Span> function_depth_first_spans;
  std::vector<uint8_t> paren_kinds;
};
struct KeptTokens {
  KeptStorage* storage = nullptr;
  bool closed = false;
};
thread_local constinit KeptTokens t_kept_tokens;

// Frees the kept storage at thread exit; lists released later in the exit sequence keep nothing.
struct KeptTokensExit {
  bool armed = false;
  ~KeptTokensExit() {
    delete t_kept_tokens.storage;
    t_kept_tokens.storage = nullptr;
    t_kept_tokens.closed = true;
  }
};
thread_local KeptTokensExit t_kept_tokens_exit;

// Keeps the buffer of `v` (emptied) when it is larger than the kept one and within `bound`.
template <class T>
void keep_larger(std::vector<T>& kept, std::vector<T>& v, std::size_t bound) noexcept {
  if (v.capacity() > bound || v.capacity() <= kept.capacity()) return;
  v.clear();
  kept.swap(v);
}

// Hands the kept buffer to `v` when `v` has none.
template <class T>
void take_kept(std::vector<T>& kept, std::vector<T>& v) noexcept {
  if (v.capacity() == 0 && kept.capacity() != 0) v.swap(kept);
}

}  // namespace

void keep_token_storage(std::vector<Token>& tokens, TokenStats& stats) noexcept {
  KeptTokens& kept = t_kept_tokens;
  if (kept.closed) return;
  if (!kept.storage) {
    kept.storage = new (std::nothrow) KeptStorage();
    if (!kept.storage) return;
    t_kept_tokens_exit.armed = true;
  }
  KeptStorage& k = *kept.storage;
  keep_larger(k.tokens, tokens, kKeptTokenCapacity);
  keep_larger(k.depth_first_spans, stats.depth_first_spans, kKeptParenCapacity);
  keep_larger(k.function_depth_first_spans, stats.function_depth_first_spans, kKeptParenCapacity);
  keep_larger(k.paren_kinds, stats.paren_kinds, kKeptParenCapacity);
}

void reserve_token_storage(std::vector<Token>& tokens, TokenStats& stats, std::size_t wanted) {
  KeptTokens& kept = t_kept_tokens;
  if (kept.storage) {
    KeptStorage& k = *kept.storage;
    take_kept(k.depth_first_spans, stats.depth_first_spans);
    take_kept(k.function_depth_first_spans, stats.function_depth_first_spans);
    take_kept(k.paren_kinds, stats.paren_kinds);
    if (tokens.capacity() == 0 && k.tokens.capacity() >= wanted) {
      tokens.swap(k.tokens);
      return;
    }
  }
  tokens.reserve(wanted);
}

char* TextArena::allocate(std::size_t n) {
  constexpr std::size_t kBlock = 16 * 1024;
  if (n > left_) {
    if (n > kBlock / 4) {
      // Large texts get a block of their own; the current block stays in use.
      blocks_.push_back(std::make_unique<char[]>(n));
      return blocks_.back().get();
    }
    blocks_.push_back(std::make_unique<char[]>(kBlock));
    cursor_ = blocks_.back().get();
    left_ = kBlock;
  }
  char* out = cursor_;
  cursor_ += n;
  left_ -= n;
  return out;
}

std::string_view TextArena::store(std::string_view text) {
  if (text.empty()) return std::string_view("", 0);
  char* p = allocate(text.size());
  std::memcpy(p, text.data(), text.size());
  return {p, text.size()};
}

}  // namespace detail

}  // namespace zsql
