#include "core/error.hpp"

#include <fmt/format.h>

namespace zsql {

namespace {
CoreError positioned(CoreError::Kind kind, std::string message, uint64_t line, uint64_t column, uint64_t start,
                     uint64_t end) {
  CoreError e;
  e.kind = kind;
  e.message = std::move(message);
  e.line = line;
  e.column = column;
  e.start = start;
  e.end = end;
  return e;
}
CoreError textual(CoreError::Kind kind, std::string text) {
  CoreError e;
  e.kind = kind;
  e.message = std::move(text);
  return e;
}
}  // namespace

CoreError CoreError::tokenize(std::string message, uint64_t line, uint64_t column, uint64_t start, uint64_t end) {
  return positioned(Kind::Tokenize, std::move(message), line, column, start, end);
}
CoreError CoreError::tokenize(std::string message, const Span& s) {
  return positioned(Kind::Tokenize, std::move(message), s.line, s.column, s.start, s.end);
}
CoreError CoreError::parse(std::string message, uint64_t line, uint64_t column, uint64_t start, uint64_t end) {
  return positioned(Kind::Parse, std::move(message), line, column, start, end);
}
CoreError CoreError::parse(std::string message, const Span& s) {
  return positioned(Kind::Parse, std::move(message), s.line, s.column, s.start, s.end);
}
CoreError CoreError::syntax(std::string message, uint64_t line, uint64_t column, uint64_t start, uint64_t end) {
  return positioned(Kind::Syntax, std::move(message), line, column, start, end);
}
CoreError CoreError::generate(std::string text) { return textual(Kind::Generate, std::move(text)); }
CoreError CoreError::invalid_input(std::string text) { return textual(Kind::InvalidInput, std::move(text)); }
CoreError CoreError::internal(std::string text) { return textual(Kind::Internal, std::move(text)); }
CoreError CoreError::unsupported(std::string feature, std::string dialect) {
  CoreError e;
  e.kind = Kind::Unsupported;
  e.feature = std::move(feature);
  e.dialect = std::move(dialect);
  return e;
}
CoreError CoreError::column_resolution(ColumnResolutionTarget target, ColumnResolutionReason reason) {
  CoreError e;
  e.kind = Kind::ColumnResolution;
  e.target = std::move(target);
  e.reason = reason;
  return e;
}

std::string to_string(const ColumnResolutionTarget& t) {
  if (t.kind == ColumnResolutionTarget::Kind::Name) return fmt::format("column '{}'", t.name);
  return fmt::format("output ordinal {}", t.ordinal);
}

std::string_view to_string(ColumnResolutionReason r) {
  switch (r) {
    case ColumnResolutionReason::NotFound: return "not found";
    case ColumnResolutionReason::Indeterminate:
      return "indeterminate because an output wildcard could not be expanded";
    case ColumnResolutionReason::Ambiguous: return "ambiguous";
  }
  return "not found";
}

std::string to_string(const CoreError& e) {
  switch (e.kind) {
    case CoreError::Kind::Tokenize:
      return fmt::format("Tokenization error at line {}, column {}: {}", e.line, e.column, e.message);
    case CoreError::Kind::Parse:
      return fmt::format("Parse error at line {}, column {}: {}", e.line, e.column, e.message);
    case CoreError::Kind::Generate: return fmt::format("Generation error: {}", e.message);
    case CoreError::Kind::Unsupported: return fmt::format("Unsupported: {} is not supported in {}", e.feature, e.dialect);
    case CoreError::Kind::Syntax:
      return fmt::format("Syntax error at line {}, column {}: {}", e.line, e.column, e.message);
    case CoreError::Kind::InvalidInput: return fmt::format("Invalid input: {}", e.message);
    case CoreError::Kind::ColumnResolution:
      return fmt::format("Cannot resolve {}: {}", to_string(e.target), to_string(e.reason));
    case CoreError::Kind::Internal: return fmt::format("Internal error: {}", e.message);
  }
  return fmt::format("Internal error: {}", e.message);
}

}  // namespace zsql
