#include "core/schema_lookup_error.hpp"

#include <fmt/format.h>

namespace zsql {

SchemaLookupError SchemaLookupError::missing_table(std::string table) {
  SchemaLookupError e;
  e.kind = Kind::MissingTable;
  e.table = std::move(table);
  return e;
}
SchemaLookupError SchemaLookupError::ambiguous_table(std::string table, std::string matches) {
  SchemaLookupError e;
  e.kind = Kind::AmbiguousTable;
  e.table = std::move(table);
  e.matches = std::move(matches);
  return e;
}
SchemaLookupError SchemaLookupError::missing_column(std::string table, std::string column) {
  SchemaLookupError e;
  e.kind = Kind::MissingColumn;
  e.table = std::move(table);
  e.column = std::move(column);
  return e;
}
SchemaLookupError SchemaLookupError::depth_mismatch(uint64_t expected, uint64_t found) {
  SchemaLookupError e;
  e.kind = Kind::DepthMismatch;
  e.expected_depth = expected;
  e.found_depth = found;
  return e;
}
SchemaLookupError SchemaLookupError::invalid_structure(std::string description) {
  SchemaLookupError e;
  e.kind = Kind::InvalidStructure;
  e.description = std::move(description);
  return e;
}

std::string to_string(const SchemaLookupError& e) {
  using Kind = SchemaLookupError::Kind;
  switch (e.kind) {
    case Kind::MissingTable: return fmt::format("Table not found: {}", e.table);
    case Kind::AmbiguousTable: return fmt::format("Ambiguous table: {} matches multiple tables: {}", e.table, e.matches);
    case Kind::MissingColumn: return fmt::format("Column not found: {} in table {}", e.column, e.table);
    case Kind::DepthMismatch:
      return fmt::format("Schema nesting depth mismatch: expected {}, got {}", e.expected_depth, e.found_depth);
    case Kind::InvalidStructure: return fmt::format("Invalid schema structure: {}", e.description);
  }
  return fmt::format("Invalid schema structure: {}", e.description);
}

}  // namespace zsql
