#include "dialects/schema_overlay_columns.hpp"

#include <unordered_set>

namespace zsql {

std::vector<std::string> without_repeats(std::vector<std::string> names) {
  if (names.size() < 2) return names;
  std::vector<std::string> out;
  out.reserve(names.size());  // never reallocates, so views of its elements stay valid
  std::unordered_set<std::string_view> seen;
  for (auto& n : names) {
    if (seen.count(n)) continue;
    out.push_back(std::move(n));
    seen.insert(out.back());
  }
  return out;
}

}  // namespace zsql
