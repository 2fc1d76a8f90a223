#include "dialects/dialect_type.hpp"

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

}  // namespace zsql
