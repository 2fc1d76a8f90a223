#pragma once
#include <cstdint>
#include <string>

namespace zsql {

// A failed lookup in a caller-supplied schema. Not a failure of the query itself: callers embed
// the display text in a message or a warning of their own.
struct SchemaLookupError {
  enum class Kind : uint8_t {
    MissingTable,      // table
    AmbiguousTable,    // table, matches
    MissingColumn,     // table, column
    DepthMismatch,     // expected_depth, found_depth
    InvalidStructure,  // description
  };

  Kind kind = Kind::MissingTable;
  std::string table;
  std::string matches;  // the tables an ambiguous name matches, as one text
  std::string column;
  std::string description;
  uint64_t expected_depth = 0;
  uint64_t found_depth = 0;

  friend bool operator==(const SchemaLookupError&, const SchemaLookupError&) = default;

  static SchemaLookupError missing_table(std::string table);
  static SchemaLookupError ambiguous_table(std::string table, std::string matches);
  static SchemaLookupError missing_column(std::string table, std::string column);
  static SchemaLookupError depth_mismatch(uint64_t expected, uint64_t found);
  static SchemaLookupError invalid_structure(std::string description);
};

// Display text ("Table not found: t", "Column not found: c in table t", ...).
std::string to_string(const SchemaLookupError& error);

}  // namespace zsql
