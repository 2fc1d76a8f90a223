#pragma once
// The search of a schema overlay's own tables for a column, shared by its column-type lookup
// (an unqualified column) and its search for the tables holding a column.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialects/dialect_type.hpp"

namespace zsql {

// A column name as a schema overlay of `dialect` stores it: upper case for Snowflake, lower case
// for every other dialect and for none (full Unicode case mappings).
std::string normalize_overlay_column_name(std::optional<DialectType> dialect, std::string_view column);

// The names of the tables in `tables` (a map from table name to a map from normalised column name
// to type) whose columns hold `column` once normalised, in the map's iteration order. Only the
// overlay's own tables are read; tables without columns are skipped.
template <class TableMap>
std::vector<std::string> find_all_by_normalized_name(std::optional<DialectType> dialect, const TableMap& tables,
                                                     std::string_view column) {
  std::vector<std::string> found;
  if (tables.empty()) return found;
  const std::string key = normalize_overlay_column_name(dialect, column);
  for (const auto& [table, columns] : tables) {
    if (columns.empty()) continue;
    if (columns.find(key) != columns.end()) found.push_back(table);
  }
  return found;
}

}  // namespace zsql
