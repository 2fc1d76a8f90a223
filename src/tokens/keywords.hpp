#pragma once
// The keyword map: upper-case word -> token kind. A word whose upper-cased text (ASCII letters
// only) is a key is a keyword token of that kind; every other word is a `Var` token.
#include <cstddef>
#include <cstdint>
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
    if (slots_.empty() || word.size() > max_length_) return std::nullopt;
    uint32_t mask = static_cast<uint32_t>(slots_.size() - 1);
    for (uint32_t i = hash(word.data(), word.size()) & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.length == 0) return std::nullopt;
      if (s.length == word.size() && pool_.compare(s.offset, s.length, word) == 0) return s.type;
    }
  }
  bool contains(std::string_view word) const { return find(word).has_value(); }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // The entries in insertion order (no behaviour depends on it).
  std::span<const std::pair<std::string, TokenType>> entries() const { return entries_; }

  static uint32_t hash(const char* p, std::size_t n);

 private:
  struct Slot {
    uint32_t offset = 0;
    uint16_t length = 0;  // 0: empty slot (keys are never empty)
    TokenType type = TokenType::Var;
  };
  void rebuild();

  std::vector<std::pair<std::string, TokenType>> entries_;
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
