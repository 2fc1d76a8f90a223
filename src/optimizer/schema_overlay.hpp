#pragma once
// The schema of one query scope during type annotation: the tables the scope defines itself (its
// CTEs, derived tables, aliased tables and table functions, with typed columns), in front of an
// inner provider (the caller's schema, or the overlay of the enclosing scope) that answers every
// other question.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "schema/schema.hpp"

namespace zsql {

class SchemaOverlay final : public SchemaProvider {
 public:
  // `inner` is borrowed and must outlive the overlay.
  SchemaOverlay(const SchemaProvider* inner, std::optional<DialectType> dialect) : inner_(inner), dialect_(dialect) {}

  std::optional<DialectType> dialect() const override;
  // Never fails: stores the table (replacing one of the same normalised name) with its columns,
  // a later column replacing an earlier one of the same normalised name.
  std::optional<SchemaError> add_table(std::string_view name, const SchemaColumns& columns) override;
  SchemaResult<std::vector<std::string>> column_names(std::string_view table) const override;
  SchemaResult<DataType> get_column_type(std::string_view table, std::string_view column) const override;
  std::vector<std::string_view> supported_table_args() const override;
  bool is_empty() const override;
  uint64_t depth() const override;
  std::vector<std::string> tables_with_column(std::string_view column) const override;

  // Names as this overlay stores them: BigQuery keeps table names as written, Snowflake
  // upper-cases, every other dialect (and none) lower-cases; columns are never kept as written.
  std::string normalize_table(std::string_view name) const;
  std::string normalize_column(std::string_view name) const;

 private:
  struct Table {
    std::string name;
    std::vector<std::pair<std::string, DataType>> columns;  // in registration order
    std::unordered_map<std::string, std::size_t> index;     // normalised column name -> position
  };
  const Table* find_table(std::string_view normalized) const;
  // The stored names of the own tables that hold the (normalised) column.
  std::vector<std::string> own_tables_with(std::string_view normalized_column) const;

  const SchemaProvider* inner_;
  std::optional<DialectType> dialect_;
  std::vector<Table> tables_;  // registration order
  std::unordered_map<std::string, std::size_t> table_index_;
};

}  // namespace zsql
