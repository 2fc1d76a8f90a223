#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zsql {

// The text without leading and trailing Unicode white space (UTF-8).
std::string_view trim_unicode_whitespace(std::string_view text);

// A name not in `taken`: `name` itself when free, else the first free "{name}_{n}" for
// n = 2, 3, ... `taken` is any set of std::string with `contains`; it is not changed.
template <typename Set>
std::string unique_name(const Set& taken, std::string_view name) {
  std::string candidate(name);
  for (uint64_t n = 2; taken.contains(candidate); ++n) {
    candidate.assign(name);
    candidate += '_';
    candidate += std::to_string(n);
  }
  return candidate;
}

// The text with the full Unicode upper-case or lower-case mapping of every character (one character
// can become several: "\u00df" upper-cases to "SS").
std::string unicode_upper(std::string_view text);
std::string unicode_lower(std::string_view text);

// The value of a decimal integer text: an optional "+" or "-", at least one ASCII digit and
// nothing else, within the signed 64-bit range; otherwise nothing.
std::optional<int64_t> decimal_i64_value(std::string_view text);

// The text with its first character replaced by its full Unicode upper-case mapping
// ("select" -> "Select", "\u00dfx" -> "SSx"); the rest is unchanged.
std::string capitalize_first(std::string_view text);

using NamedText = std::pair<std::string, std::string>;

// "name=value" pieces, each indented by 2 * (depth + 1) spaces, joined with ",\n".
std::string join_indented_fields(size_t depth, const std::vector<NamedText>& fields);

// "name=value" pieces joined with ", ".
std::string join_inline_fields(const std::vector<NamedText>& fields);

}  // namespace zsql
