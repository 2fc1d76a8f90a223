#pragma once
// Schemas that analysis queries: the SchemaProvider interface, the SchemaMap filled from a caller's
// schema dictionary (ValidationSchema), and the name handling of table lookups.
//
// Names are case-normalised per dialect: Snowflake upper-cases, every other dialect (and no dialect)
// lower-cases, BigQuery keeps the case of table-name parts. Case mapping is full Unicode.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "ast/ast.hpp"
#include "core/schema_lookup_error.hpp"
#include "dialects/dialect_type.hpp"

namespace zsql {

// The failure of a schema lookup ("Table not found: t", ...).
using SchemaError = SchemaLookupError;

// A value or an error of type E (the schema and resolver lookups, whose errors are not CoreErrors).
template <class T, class E>
class ValueOr {
 public:
  ValueOr(T value) : value_(std::move(value)) {}                        // NOLINT(implicit)
  ValueOr(E error) : value_(std::nullopt), error_(std::move(error)) {}  // NOLINT(implicit)
  bool ok() const { return value_.has_value(); }
  T& value() & { return *value_; }
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }
  const E& error() const { return error_; }

 private:
  std::optional<T> value_;
  E error_;
};

template <class T>
using SchemaResult = ValueOr<T, SchemaError>;

using SchemaColumns = std::vector<std::pair<std::string, DataType>>;

// The interface through which analysis queries a schema.
class SchemaProvider {
 public:
  virtual ~SchemaProvider() = default;
  virtual std::optional<DialectType> dialect() const = 0;
  // Registers a table (a dotted name) with its columns in order.
  virtual std::optional<SchemaError> add_table(std::string_view name, const SchemaColumns& columns) = 0;
  virtual SchemaResult<std::vector<std::string>> column_names(std::string_view table) const = 0;
  // `table` empty for an unqualified column.
  virtual SchemaResult<DataType> get_column_type(std::string_view table, std::string_view column) const = 0;
  virtual bool has_column(std::string_view table, std::string_view column) const {
    return get_column_type(table, column).ok();
  }
  // Of "this", "db", "catalog": as many as the schema has levels (at most three).
  virtual std::vector<std::string_view> supported_table_args() const = 0;
  virtual bool is_empty() const = 0;
  virtual uint64_t depth() const = 0;
  // The tables that hold a column of this name; order unspecified.
  virtual std::vector<std::string> tables_with_column(std::string_view column) const = 0;
};

// Tables under dotted names of one or more levels, each a map from normalised column name to type.
class SchemaMap final : public SchemaProvider {
 public:
  struct Node;
  using Namespace = std::unordered_map<std::string, std::unique_ptr<Node>>;
  using TableColumns = std::unordered_map<std::string, DataType>;
  struct Node {
    std::variant<Namespace, TableColumns> value;
  };

  explicit SchemaMap(std::optional<DialectType> dialect, bool normalize = true);
  SchemaMap(SchemaMap&&) noexcept;
  SchemaMap& operator=(SchemaMap&&) noexcept;
  ~SchemaMap() override;

  std::optional<DialectType> dialect() const override { return dialect_; }
  std::optional<SchemaError> add_table(std::string_view name, const SchemaColumns& columns) override;
  SchemaResult<std::vector<std::string>> column_names(std::string_view table) const override;
  SchemaResult<DataType> get_column_type(std::string_view table, std::string_view column) const override;
  std::vector<std::string_view> supported_table_args() const override;
  bool is_empty() const override { return tables_.empty(); }
  uint64_t depth() const override { return depth_; }
  std::vector<std::string> tables_with_column(std::string_view column) const override;

  bool normalize() const { return normalize_; }
  const Namespace& mapping() const { return tables_; }

  // One name part normalised: unchanged with normalisation off; upper case for Snowflake; unchanged
  // for BigQuery when `keep_bigquery_case`; lower case otherwise.
  std::string normalize_name_part(std::string_view text, bool keep_bigquery_case) const;
  // The name split at every "." (empty pieces kept), each piece trimmed and normalised as a table part.
  std::vector<std::string> split_table_path(std::string_view name) const;
  // The column map of the table a dotted name stands for.
  SchemaResult<const TableColumns*> find_table(std::string_view name) const;

 private:
  struct TrieNode {
    std::vector<std::pair<unsigned char, uint32_t>> children;  // byte -> node index
    bool is_end = false;
  };
  std::optional<uint32_t> trie_child(uint32_t node, unsigned char byte) const;

  std::optional<DialectType> dialect_;
  bool normalize_ = true;
  Namespace tables_;
  std::unordered_map<std::string, std::vector<std::string>> column_order_;
  uint64_t depth_ = 0;
  std::vector<TrieNode> trie_;  // node 0 is the root
};

// 0 for an empty mapping, else the larger of 1 and one more than the depth of each nested namespace.
uint64_t mapping_depth(const SchemaMap::Namespace& mapping);

// ---- The schema dictionary ----

struct SchemaColumnRef {
  std::string table;
  std::string column;
  std::optional<std::string> schema;
};

struct SchemaColumn {
  std::string name;
  std::string type;
  std::optional<bool> nullable;
  bool primary_key = false;
  bool unique = false;
  std::optional<SchemaColumnRef> references;
};

struct SchemaForeignKeyRef {
  std::string table;
  std::vector<std::string> columns;
  std::optional<std::string> schema;
};

struct SchemaForeignKey {
  std::optional<std::string> name;
  std::vector<std::string> columns;
  SchemaForeignKeyRef references;
};

struct SchemaTable {
  std::string name;
  std::optional<std::string> schema;
  std::vector<SchemaColumn> columns;
  std::vector<std::string> aliases;
  std::vector<std::string> primary_key;
  std::vector<std::vector<std::string>> unique_keys;
  std::vector<SchemaForeignKey> foreign_keys;
};

struct ValidationSchema {
  std::vector<SchemaTable> tables;
  std::optional<bool> strict;
};

// The coarse class of a column type text that the dialect's type parser does not accept.
enum class TypeTextClass : uint8_t {
  Unknown,
  Boolean,
  Integer,
  Float,
  String,
  Binary,
  Date,
  Time,
  Timestamp,
  Interval,
  Json,
  Uuid,
  Array,
  Map,
  Struct,
};

TypeTextClass classify_type_text(std::string_view text);
DataType type_of_class(TypeTextClass type_class);

// The schema map of a schema dictionary: every table under its name, its schema-qualified name and
// each alias. Never fails: entries that cannot be registered are skipped.
SchemaMap build_schema_map(const ValidationSchema& schema, DialectType dialect);

}  // namespace zsql
