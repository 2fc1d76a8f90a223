#pragma once
// The keyword map: upper-case word -> token kind. A word whose upper-cased text (ASCII letters
// only) is a key is a keyword token of that kind; every other word is a `Var` token.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tokens/token_type.hpp"

namespace zsql {

// A small hash map from words to kinds, with lookups that never allocate. Mutations rebuild
// the index (maps are built once per dialect and then only read).
class KeywordMap {
 public:
  KeywordMap() = default;

  // Adds `word`, replacing the kind of a word already present.
  void insert(std::string_view word, TokenType type);
  // Removes `word`; removing an absent word changes nothing. Returns whether it was present.
  bool erase(std::string_view word);
  void clear();

  // Exact lookup of an (already upper-cased) word.
  std::optional<TokenType> find(std::string_view word) const {
    if (word.size() > max_length_ || word.empty()) return std::nullopt;
    uint64_t w[2] = {0, 0};
    std::memcpy(w, word.data(), word.size() < 16 ? word.size() : 16);
    return find_prepared(w[0], w[1], word.data(), word.size());
  }
  bool contains(std::string_view word) const { return find(word).has_value(); }

  // Lookup for the scanner: `w0`/`w1` hold the first 16 bytes of the upper-cased word of `n`
  // bytes, zero-padded; `word` is the whole word (read only when it is longer than 16 bytes).
  std::optional<TokenType> find_prepared(uint64_t w0, uint64_t w1, const char* word, std::size_t n) const {
    uint32_t mask = static_cast<uint32_t>(index_.size() - 1);
    for (uint32_t i = hash(w0, w1, n) & mask;; i = (i + 1) & mask) {
      uint16_t slot = index_[i];
      if (slot == 0) return std::nullopt;
      const Slot& s = slots_[slot - 1];
      if (s.length == n && s.w0 == w0 && s.w1 == w1 &&
          (n <= 16 || std::memcmp(pool_.data() + s.offset + 16, word + 16, n - 16) == 0))
        return s.type;
    }
  }
  // Longest key (0 when empty): longer words need no lookup.
  std::size_t max_length() const { return max_length_; }

  static uint32_t hash(uint64_t w0, uint64_t w1, std::size_t n) {
    uint64_t h = ((w0 + n) ^ (w1 * 3)) * 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(h >> 40);
  }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // The entries in insertion order (no behaviour depends on it).
  std::span<const std::pair<std::string, TokenType>> entries() const { return entries_; }


 private:
  struct Slot {
    uint64_t w0 = 0, w1 = 0;  // first 16 bytes of the key, zero-padded
    uint32_t offset = 0;      // the whole key in `pool_`
    uint16_t length = 0;
    TokenType type = TokenType::Var;
  };
  void rebuild();
  // The slot holding exactly `word`, if any.
  std::optional<std::size_t> find_slot(std::string_view word) const;
  // Enters `word` into the index (which has room for it).
  void add_slot(std::string_view word, TokenType type);

  std::vector<std::pair<std::string, TokenType>> entries_;
  // Open-addressing index (entry number + 1, 0 for empty) over the dense slots.
  std::vector<uint16_t> index_;
  std::vector<Slot> slots_;
  std::string pool_;
  std::size_t max_length_ = 0;
};

// The default keyword table: 240 words reaching 233 kinds, in the order the map is filled.
std::span<const std::pair<std::string_view, TokenType>> default_keyword_entries();

// A new map holding exactly the default entries.
KeywordMap build_keyword_map();
// The process-wide default map, built on first use and read-only afterwards.
const KeywordMap& default_keyword_map();

}  // namespace zsql
