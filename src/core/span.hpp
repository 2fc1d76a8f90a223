#pragma once
#include <cstdint>

namespace zsql {

// A place in the source text: byte (or code point) offsets and a 1-based line/column.
struct Span {
  uint64_t start = 0;
  uint64_t end = 0;
  uint64_t line = 0;
  uint64_t column = 0;

  friend bool operator==(const Span&, const Span&) = default;
};

}  // namespace zsql
