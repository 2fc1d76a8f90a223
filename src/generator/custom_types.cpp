// Custom type names (types the parser keeps as written) translated into the target's spelling.
#include "generator/dialect_groups.hpp"
#include "generator/generator.hpp"

namespace zsql {

namespace {

using D = DialectType;
using namespace gen_groups;

constexpr DialectSet kTextAsText = {D::DuckDB, D::SQLite};

struct Rename {
  std::string_view from;
  std::string_view to;
};

// ClickHouse's own spellings, matched on the name up to its first parenthesis.
constexpr Rename kClickHouseNames[] = {
    {"INT", "Int32"},           {"INT32", "Int32"},           {"MEDIUMINT", "Int32"},
    {"INT8", "Int8"},           {"INT16", "Int16"},           {"INT64", "Int64"},
    {"INT128", "Int128"},       {"INT256", "Int256"},         {"UINT8", "UInt8"},
    {"UINT16", "UInt16"},       {"UINT32", "UInt32"},         {"UINT64", "UInt64"},
    {"UINT128", "UInt128"},     {"UINT256", "UInt256"},       {"FLOAT32", "Float32"},
    {"FLOAT64", "Float64"},     {"DECIMAL32", "Decimal32"},   {"DECIMAL64", "Decimal64"},
    {"DECIMAL128", "Decimal128"}, {"DECIMAL256", "Decimal256"}, {"DATE32", "Date32"},
    {"DATETIME", "DateTime"},   {"DATETIME2", "DateTime"},    {"TIMESTAMP", "DateTime"},
    {"TIMESTAMPTZ", "DateTime"}, {"TIMESTAMPNTZ", "DateTime"}, {"SMALLDATETIME", "DateTime"},
    {"DATETIME64", "DateTime64"}, {"ENUM", "Enum"},           {"ENUM8", "Enum8"},
    {"ENUM16", "Enum16"},       {"IPV4", "IPv4"},             {"IPV6", "IPv6"},
    {"POINT", "Point"},         {"RING", "Ring"},             {"POLYGON", "Polygon"},
    {"MULTIPOLYGON", "MultiPolygon"}, {"LINESTRING", "LineString"}, {"MULTILINESTRING", "MultiLineString"},
    {"NESTED", "Nested"},       {"NULLABLE", "Nullable"},     {"LOWCARDINALITY", "LowCardinality"},
    {"FIXEDSTRING", "FixedString"}, {"DYNAMIC", "Dynamic"},   {"AGGREGATEFUNCTION", "AggregateFunction"},
    {"SIMPLEAGGREGATEFUNCTION", "SimpleAggregateFunction"},
};

// Exasol's replacements of whole names.
constexpr Rename kExasolNames[] = {
    {"LONGBLOB", "VARCHAR"},   {"MEDIUMBLOB", "VARCHAR"}, {"TINYBLOB", "VARCHAR"},    {"LONGTEXT", "VARCHAR"},
    {"MEDIUMTEXT", "VARCHAR"}, {"TINYTEXT", "VARCHAR"},   {"DATETIME", "TIMESTAMP"},  {"MEDIUMINT", "INT"},
    {"DECIMAL32", "DECIMAL"},  {"DECIMAL64", "DECIMAL"},  {"DECIMAL128", "DECIMAL"}, {"DECIMAL256", "DECIMAL"},
    {"TIMESTAMPLTZ", "TIMESTAMP WITH LOCAL TIME ZONE"},
};

// Dremio's replacements of whole names.
constexpr Rename kDremioNames[] = {
    {"ARRAY", "LIST"}, {"NCHAR", "VARCHAR"}, {"DATETIME", "TIMESTAMP"}, {"TIMESTAMPNTZ", "TIMESTAMP"}};

// Snowflake's timestamp variants (name up to the first parenthesis).
constexpr Rename kSnowflakeNames[] = {
    {"TIMESTAMPTZ", "TIMESTAMPTZ"},   {"TIMESTAMP_TZ", "TIMESTAMPTZ"},   {"TIMESTAMPNTZ", "TIMESTAMPNTZ"},
    {"TIMESTAMP_NTZ", "TIMESTAMPNTZ"}, {"TIMESTAMPLTZ", "TIMESTAMPLTZ"}, {"TIMESTAMP_LTZ", "TIMESTAMPLTZ"},
};

template <std::size_t N>
const Rename* find_name(const Rename (&table)[N], std::string_view name) {
  for (const Rename& r : table)
    if (r.from == name) return &r;
  return nullptr;
}

}  // namespace

void Generator::translate_custom_type_name(std::string_view name) {
  const std::string upper = to_ascii_uppercase(name);
  const std::size_t paren = upper.find('(');
  const std::string_view base = std::string_view(upper).substr(0, paren);
  const std::string_view rest = paren == std::string::npos ? std::string_view() : name.substr(paren);

  auto as_written = [&] { write_raw(name); };
  auto keyword = [&](std::string_view k) { write_keyword(k); };
  auto keyword_rest = [&](std::string_view k) {
    write_keyword(k);
    write_raw(rest);
  };

  if (is(D::MySQL) && (upper == "TIMESTAMPTZ" || upper == "TIMESTAMPLTZ")) return keyword("TIMESTAMP");
  if (is(D::DuckDB) && upper == "DECFLOAT") return keyword("DECIMAL(38, 5)");
  if (is(D::TSQL) && upper == "VARIANT") return keyword("SQL_VARIANT");
  if (is(D::Snowflake)) {
    if (const Rename* r = find_name(kSnowflakeNames, base)) return keyword_rest(r->to);
    return as_written();
  }
  if (is(D::Fabric)) {
    if (base == "NCHAR") return keyword_rest("CHAR");
    if (base == "NVARCHAR") return keyword_rest("VARCHAR");
    return as_written();
  }
  if (is(D::Dremio)) {
    if (const Rename* r = find_name(kDremioNames, upper)) return keyword(r->to);
    return as_written();
  }
  if (is(D::Exasol)) {
    if (const Rename* r = find_name(kExasolNames, upper)) return keyword(r->to);
    return as_written();
  }
  if (is(D::ClickHouse)) {
    const Rename* r = find_name(kClickHouseNames, base);
    if (!r) return as_written();
    write_raw(r->to);
    if ((base == "ENUM8" || base == "ENUM16") && !rest.empty()) {
      // The labels are re-escaped: backslashes first, then the control characters.
      for (char c : rest) {
        switch (c) {
          case '\\': write_raw("\\\\"); break;
          case '\t': write_raw("\\t"); break;
          case '\n': write_raw("\\n"); break;
          case '\r': write_raw("\\r"); break;
          default: write_raw(c);
        }
      }
    } else {
      write_raw(rest);
    }
    return;
  }

  // The common mapping.
  const bool bigquery = is(D::BigQuery);
  if (base == "BIT") {
    if (target_in({D::PostgreSQL, D::MySQL, D::DuckDB, D::TSQL})) return as_written();
    return keyword("BOOLEAN");
  }
  if (base == "BOOL") return bigquery ? as_written() : keyword("BOOLEAN");
  if (base == "INT64") return bigquery ? as_written() : keyword("BIGINT");
  if (base == "FLOAT64") return bigquery ? as_written() : keyword("DOUBLE");
  if (base == "BYTES") {
    if (bigquery) return as_written();
    return keyword(target_in(kHiveFamily) ? "BINARY" : "VARBINARY");
  }
  if (base == "NCHAR" || base == "NVARCHAR") {
    const bool n = base == "NCHAR";
    if (target_in({D::BigQuery, D::Hive})) return keyword("STRING");
    if (target_in(kTextAsText)) return keyword_rest("TEXT");
    if (target_in(kSparkFamily)) return rest.empty() ? keyword("STRING") : keyword_rest(n ? "CHAR" : "VARCHAR");
    if (is(D::TSQL)) return as_written();
    if (is(D::Oracle)) return keyword_rest(n ? "NCHAR" : "NVARCHAR2");
    return keyword_rest(n ? "CHAR" : "VARCHAR");
  }
  if (base == "VARCHAR2" || base == "NVARCHAR2") {
    if (target_in({D::BigQuery, D::Hive, D::Spark, D::Databricks, D::Doris, D::StarRocks})) return keyword("STRING");
    if (target_in(kTextAsText)) return keyword("TEXT");
    if (is(D::Oracle)) return as_written();
    return keyword_rest("VARCHAR");
  }
  if (base == "LONGTEXT" || base == "MEDIUMTEXT" || base == "TINYTEXT") {
    if (target_in(kMySQLFamily)) return keyword(base);
    if (bigquery) return keyword("STRING");
    if (target_in({D::Trino, D::Presto, D::Redshift, D::Athena})) return keyword("VARCHAR");
    return keyword("TEXT");
  }
  if (base == "LONGBLOB" || base == "MEDIUMBLOB" || base == "TINYBLOB") {
    if (target_in(kMySQLFamily)) return keyword(base);
    if (bigquery) return keyword("BYTES");
    if (target_in({D::DuckDB, D::Trino, D::Presto, D::Redshift, D::Athena})) return keyword("VARBINARY");
    return keyword("BLOB");
  }
  if (base == "DATETIME") {
    if (target_in({D::MySQL, D::BigQuery, D::SQLite, D::TSQL, D::Doris, D::StarRocks})) return keyword_rest("DATETIME");
    if (generic_target()) return as_written();
    return keyword_rest("TIMESTAMP");
  }
  if (base == "DATETIME2" || base == "SMALLDATETIME") {
    if (is(D::TSQL)) return as_written();
    if (target_in({D::PostgreSQL, D::Redshift})) return keyword_rest("TIMESTAMP");
    return keyword("TIMESTAMP");
  }
  if (base == "DATETIMEOFFSET") {
    if (is(D::TSQL)) return as_written();
    if (target_in({D::PostgreSQL, D::Redshift})) return keyword_rest("TIMESTAMPTZ");
    return keyword("TIMESTAMPTZ");
  }
  if (base == "LONGVARCHAR") return keyword(is(D::SQLite) ? "TEXT" : "VARCHAR");
  if (base == "UNIQUEIDENTIFIER") {
    if (target_in(kHiveFamily)) return keyword("STRING");
    if (is(D::TSQL)) return as_written();
    return keyword("UUID");
  }
  as_written();
}

}  // namespace zsql
