#pragma once
// Small helpers shared by the DDL writers (ddl*.cpp).
#include <charconv>
#include <cstdint>
#include <string_view>

#include "generator/generator.hpp"

namespace zsql::ddl {

// Puts a flag of the generator state back to the value it had when the holder was made.
class FlagRestore {
 public:
  explicit FlagRestore(bool& flag) noexcept : flag_(flag), saved_(flag) {}
  FlagRestore(const FlagRestore&) = delete;
  FlagRestore& operator=(const FlagRestore&) = delete;
  ~FlagRestore() { flag_ = saved_; }

 private:
  bool& flag_;
  bool saved_;
};

inline char ascii_upper(char c) noexcept { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Equal under ASCII case folding, same length.
inline bool iequals(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  return true;
}

// The type is the custom type of that name (ASCII case-insensitive).
inline bool is_custom_type_named(const DataType& type, std::string_view name) {
  const auto* custom = type.get_if<DataType::Custom>();
  return custom != nullptr && iequals(custom->name, name);
}

// The decimal text of a signed integer, "-" first when negative.
inline void write_i64(Generator& g, int64_t value) {
  char buffer[24];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  g.write_raw(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

// "SECURITY" mode words.
inline std::string_view security_word(SecurityKind kind) noexcept {
  switch (kind) {
    case SecurityKind::Definer: return "DEFINER";
    case SecurityKind::Invoker: return "INVOKER";
    case SecurityKind::None: return "NONE";
  }
  return "NONE";
}

}  // namespace zsql::ddl
