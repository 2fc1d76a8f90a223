#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "core/result.hpp"

namespace zsql {

// The built-in dialects, one byte each, in their fixed order.
enum class DialectType : uint8_t {
  Generic = 0,
  PostgreSQL,
  MySQL,
  BigQuery,
  Snowflake,
  DuckDB,
  SQLite,
  Hive,
  Spark,
  Trino,
  Presto,
  Redshift,
  TSQL,
  Oracle,
  ClickHouse,
  Databricks,
  Athena,
  Teradata,
  Doris,
  StarRocks,
  Materialize,
  RisingWave,
  SingleStore,
  CockroachDB,
  TiDB,
  Druid,
  Solr,
  Tableau,
  Dune,
  Fabric,
  Drill,
  Dremio,
  Exasol,
  DataFusion,
};

inline constexpr int kDialectCount = 34;
// A dialect id outside the built-in range: "no dialect".
inline constexpr uint8_t kNoDialect = 0xFF;

// A set of dialects as a bitmask, so dialect tests read as `in(d, {DialectType::A, DialectType::B})`.
class DialectSet {
 public:
  constexpr DialectSet() = default;
  constexpr DialectSet(std::initializer_list<DialectType> ds) {
    for (DialectType d : ds) bits_ |= bit(d);
  }
  constexpr bool contains(DialectType d) const { return (bits_ & bit(d)) != 0; }
  constexpr DialectSet& add(DialectType d) { bits_ |= bit(d); return *this; }
  constexpr uint64_t bits() const { return bits_; }

 private:
  static constexpr uint64_t bit(DialectType d) { return uint64_t{1} << static_cast<uint8_t>(d); }
  uint64_t bits_ = 0;
};

constexpr bool in(DialectType d, DialectSet set) { return set.contains(d); }

// The canonical lower-case name of a dialect ("postgresql", "tsql", ...); ids outside
// the built-in range give "generic".
std::string_view dialect_type_to_string(DialectType d);
inline std::string_view dialect_type_to_string(uint8_t id) {
  return dialect_type_to_string(static_cast<DialectType>(id));
}

// Name lookup: canonical names and aliases, ASCII case-insensitive, nothing trimmed; the
// empty name is generic. A name that matches nothing is the Parse error
// "Unknown dialect: {}" at position 0, the name as the caller wrote it.
Result<DialectType> dialect_type_from_name(std::string_view name);

// The public list of dialect names, in its fixed order ("postgres" for PostgreSQL).
std::span<const std::string_view> public_dialect_names();

}  // namespace zsql
