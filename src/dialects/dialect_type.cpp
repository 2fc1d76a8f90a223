#include "dialects/dialect_type.hpp"

#include <array>
#include <string>

#include <fmt/format.h>

namespace zsql {

std::string_view dialect_type_to_string(DialectType d) {
  static constexpr std::string_view kNames[kDialectCount] = {
      "generic",  "postgresql", "mysql",      "bigquery", "snowflake",   "duckdb",  "sqlite",
      "hive",     "spark",      "trino",      "presto",   "redshift",    "tsql",    "oracle",
      "clickhouse", "databricks", "athena",   "teradata", "doris",       "starrocks", "materialize",
      "risingwave", "singlestore", "cockroachdb", "tidb", "druid",       "solr",    "tableau",
      "dune",     "fabric",     "drill",      "dremio",   "exasol",      "datafusion"};
  auto i = static_cast<uint8_t>(d);
  return i < kDialectCount ? kNames[i] : kNames[0];
}

namespace {

struct NameEntry {
  std::string_view name;
  DialectType type;
};

constexpr NameEntry kAcceptedNames[] = {
    {"generic", DialectType::Generic},        {"postgresql", DialectType::PostgreSQL},
    {"postgres", DialectType::PostgreSQL},    {"mysql", DialectType::MySQL},
    {"bigquery", DialectType::BigQuery},      {"snowflake", DialectType::Snowflake},
    {"duckdb", DialectType::DuckDB},          {"sqlite", DialectType::SQLite},
    {"hive", DialectType::Hive},              {"spark", DialectType::Spark},
    {"spark2", DialectType::Spark},           {"trino", DialectType::Trino},
    {"presto", DialectType::Presto},          {"redshift", DialectType::Redshift},
    {"tsql", DialectType::TSQL},              {"mssql", DialectType::TSQL},
    {"sqlserver", DialectType::TSQL},         {"oracle", DialectType::Oracle},
    {"clickhouse", DialectType::ClickHouse},  {"databricks", DialectType::Databricks},
    {"athena", DialectType::Athena},          {"teradata", DialectType::Teradata},
    {"doris", DialectType::Doris},            {"starrocks", DialectType::StarRocks},
    {"materialize", DialectType::Materialize}, {"risingwave", DialectType::RisingWave},
    {"singlestore", DialectType::SingleStore}, {"memsql", DialectType::SingleStore},
    {"cockroachdb", DialectType::CockroachDB}, {"cockroach", DialectType::CockroachDB},
    {"tidb", DialectType::TiDB},              {"druid", DialectType::Druid},
    {"solr", DialectType::Solr},              {"tableau", DialectType::Tableau},
    {"dune", DialectType::Dune},              {"fabric", DialectType::Fabric},
    {"drill", DialectType::Drill},            {"dremio", DialectType::Dremio},
    {"exasol", DialectType::Exasol},          {"datafusion", DialectType::DataFusion},
    {"arrow-datafusion", DialectType::DataFusion}, {"arrow_datafusion", DialectType::DataFusion},
};

constexpr std::string_view kPublicNames[kDialectCount] = {
    "athena", "bigquery", "clickhouse", "cockroachdb", "datafusion", "databricks", "doris",    "dremio", "drill",
    "druid",  "duckdb",   "dune",       "exasol",      "fabric",     "generic",    "hive",     "materialize",
    "mysql",  "oracle",   "postgres",   "presto",      "redshift",   "risingwave", "singlestore", "snowflake",
    "solr",   "spark",    "sqlite",     "starrocks",   "tableau",    "teradata",   "tidb",     "trino",
    "tsql"};

}  // namespace

Result<DialectType> dialect_type_from_name(std::string_view name) {
  if (name.empty()) return DialectType::Generic;
  constexpr size_t kLongest = 16;
  if (name.size() <= kLongest) {
    char lowered[kLongest];
    for (size_t i = 0; i < name.size(); ++i) {
      char c = name[i];
      lowered[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    std::string_view key(lowered, name.size());
    for (const auto& e : kAcceptedNames)
      if (e.name == key) return e.type;
  }
  return CoreError::parse(fmt::format("Unknown dialect: {}", name), 0, 0, 0, 0);
}

std::span<const std::string_view> public_dialect_names() { return kPublicNames; }

}  // namespace zsql
