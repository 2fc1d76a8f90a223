#pragma once
// Small helpers shared by the writers of the query area.
#include <string_view>

#include "ast/accessors.hpp"
#include "ast/ast.hpp"
#include "dialects/generator_config.hpp"

namespace zsql {

// Equal after ASCII lower-casing (other bytes compared as they are).
inline bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// An ORDER BY item whose NULL placement differs from the T-SQL default (ASC NULLS LAST,
// DESC NULLS FIRST) and which is not a random sort.
inline bool ordered_needs_null_emulation(const Ordered& item) {
  return item.nulls_first.has_value() && *item.nulls_first == item.desc && !item.this_.is(NodeKind::Random) &&
         !item.this_.is(NodeKind::Rand);
}

// Text of an unsigned decimal integer ("+" allowed) that fits in 64 bits.
inline bool is_unsigned_integer_text(std::string_view t, uint64_t* value = nullptr) {
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  if (t.empty()) return false;
  uint64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    if (__builtin_mul_overflow(v, uint64_t{10}, &v) || __builtin_add_overflow(v, uint64_t(c - '0'), &v)) return false;
  }
  if (value) *value = v;
  return true;
}

}  // namespace zsql

namespace zsql {

// The tree was read in no dialect, in the generic one, or in one of `set`.
inline bool source_unset_or_in(DialectType source, DialectSet set) {
  return source == kNoDialectType || source == DialectType::Generic || set.contains(source);
}

}  // namespace zsql
