#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/span.hpp"

namespace zsql {

// The column whose resolution failed: by name or by output position.
struct ColumnResolutionTarget {
  enum class Kind : uint8_t { Name, Ordinal };
  Kind kind = Kind::Name;
  std::string name;
  uint64_t ordinal = 0;

  friend bool operator==(const ColumnResolutionTarget&, const ColumnResolutionTarget&) = default;
};

enum class ColumnResolutionReason : uint8_t { NotFound, Indeterminate, Ambiguous };

// The error of every core operation. One flat record with a kind tag: only the fields that
// belong to the kind are meaningful (see the comments on each kind).
struct CoreError {
  enum class Kind : uint8_t {
    Tokenize,          // message, line, column, start, end
    Parse,             // message, line, column, start, end
    Generate,          // message
    Unsupported,       // feature, dialect
    Syntax,            // message, line, column, start, end
    InvalidInput,      // message
    ColumnResolution,  // target, reason
    Internal,          // message
  };

  Kind kind = Kind::Internal;
  std::string message;
  uint64_t line = 0;
  uint64_t column = 0;
  uint64_t start = 0;
  uint64_t end = 0;
  std::string feature;
  std::string dialect;
  ColumnResolutionTarget target;
  ColumnResolutionReason reason = ColumnResolutionReason::NotFound;

  friend bool operator==(const CoreError&, const CoreError&) = default;

  // Builders, one per kind.
  static CoreError tokenize(std::string message, uint64_t line, uint64_t column, uint64_t start, uint64_t end);
  static CoreError tokenize(std::string message, const Span& span);
  static CoreError parse(std::string message, uint64_t line, uint64_t column, uint64_t start, uint64_t end);
  static CoreError parse(std::string message, const Span& span);
  static CoreError syntax(std::string message, uint64_t line, uint64_t column, uint64_t start, uint64_t end);
  static CoreError generate(std::string text);
  static CoreError unsupported(std::string feature, std::string dialect);
  static CoreError invalid_input(std::string text);
  static CoreError column_resolution(ColumnResolutionTarget target, ColumnResolutionReason reason);
  static CoreError internal(std::string text);

  bool has_position() const {
    return kind == Kind::Tokenize || kind == Kind::Parse || kind == Kind::Syntax;
  }
};

// Display texts ("Parse error at line 1, column 7: ...").
std::string to_string(const CoreError& error);
std::string to_string(const ColumnResolutionTarget& target);
std::string_view to_string(ColumnResolutionReason reason);

}  // namespace zsql
