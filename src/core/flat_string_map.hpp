#pragma once
// A map from text views to values for tables that are built once and then only read: name
// tables of the function registry, reserved-word sets. Lookups hash the key with a few
// multiplications, probe an open-addressed index and compare one candidate most of the time;
// they never allocate. Entries are kept densely in insertion order, so iteration is cheap and
// stable; keys are views, so the texts must outlive the map (the tables point into constants).
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace zsql {

inline uint64_t fast_text_hash(std::string_view text) noexcept {
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  const char* p = text.data();
  std::size_t n = text.size();
  uint64_t h = kMul ^ n;
  while (n >= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * kMul;
    h ^= h >> 29;
    p += 8;
    n -= 8;
  }
  if (n) {
    uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = (h ^ w) * kMul;
    h ^= h >> 29;
  }
  return h * kMul;
}

template <class V>
class FlatStringMap {
 public:
  using value_type = std::pair<std::string_view, V>;
  using iterator = value_type*;
  using const_iterator = const value_type*;

  std::size_t size() const noexcept { return entries_.size(); }
  bool empty() const noexcept { return entries_.empty(); }
  void reserve(std::size_t n) {
    entries_.reserve(n);
    if (index_capacity_for(n) > index_.size()) rebuild(index_capacity_for(n));
  }

  iterator begin() noexcept { return entries_.data(); }
  iterator end() noexcept { return entries_.data() + entries_.size(); }
  const_iterator begin() const noexcept { return entries_.data(); }
  const_iterator end() const noexcept { return entries_.data() + entries_.size(); }

  const_iterator find(std::string_view key) const noexcept {
    if (entries_.empty()) return end();
    const std::size_t mask = index_.size() - 1;
    for (std::size_t i = fast_text_hash(key) & mask;; i = (i + 1) & mask) {
      uint32_t slot = index_[i];
      if (slot == 0) return end();
      const value_type& e = entries_[slot - 1];
      if (e.first == key) return &e;
    }
  }
  iterator find(std::string_view key) noexcept {
    return const_cast<iterator>(std::as_const(*this).find(key));
  }
  std::size_t count(std::string_view key) const noexcept { return find(key) != end() ? 1 : 0; }
  bool contains(std::string_view key) const noexcept { return find(key) != end(); }

  // Adds the key with `value` unless present; the entry and whether it was added.
  std::pair<iterator, bool> try_emplace(std::string_view key, V value) {
    if (auto it = find(key); it != end()) return {it, false};
    if (index_capacity_for(entries_.size() + 1) > index_.size()) rebuild(index_capacity_for(entries_.size() + 1));
    entries_.emplace_back(key, std::move(value));
    place(entries_.size() - 1);
    return {&entries_.back(), true};
  }
  std::pair<iterator, bool> emplace(std::string_view key, V value) { return try_emplace(key, std::move(value)); }
  V& operator[](std::string_view key) { return try_emplace(key, V{}).first->second; }

  // Removes the key when present (the last entry takes its place); whether it was there.
  bool erase(std::string_view key) {
    auto it = find(key);
    if (it == end()) return false;
    *it = std::move(entries_.back());
    entries_.pop_back();
    rebuild(index_.size());
    return true;
  }

 private:
  // The index is kept at most half full.
  static std::size_t index_capacity_for(std::size_t n) { return std::bit_ceil(std::max<std::size_t>(16, 2 * n)); }

  void place(std::size_t position) {
    const std::size_t mask = index_.size() - 1;
    std::size_t i = fast_text_hash(entries_[position].first) & mask;
    while (index_[i] != 0) i = (i + 1) & mask;
    index_[i] = static_cast<uint32_t>(position + 1);
  }
  void rebuild(std::size_t capacity) {
    index_.assign(capacity, 0);
    for (std::size_t p = 0; p < entries_.size(); ++p) place(p);
  }

  std::vector<value_type> entries_;
  std::vector<uint32_t> index_;  // position + 1 in `entries_`; 0 is an empty slot
};

// The set form: keys only.
class FlatStringSet {
 public:
  std::size_t size() const noexcept { return map_.size(); }
  bool empty() const noexcept { return map_.empty(); }
  void reserve(std::size_t n) { map_.reserve(n); }
  bool insert(std::string_view key) { return map_.try_emplace(key, {}).second; }
  template <class It>
  void insert(It first, It last) {
    for (; first != last; ++first) insert(*first);
  }
  bool erase(std::string_view key) { return map_.erase(key); }
  bool contains(std::string_view key) const noexcept { return map_.contains(key); }
  std::size_t count(std::string_view key) const noexcept { return map_.count(key); }
  template <class F>
  void for_each(F&& f) const {
    for (const auto& e : map_) f(e.first);
  }

 private:
  struct Empty {};
  FlatStringMap<Empty> map_;
};

}  // namespace zsql
