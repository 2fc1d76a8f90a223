// The dialect rewrites through the whole transpile road: output that real engines accept, and a
// seeded random run over every pair of dialects.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine_grammar.hpp"
#include "lib/transpile.hpp"

namespace zsql::test {
namespace {

using D = DialectType;

struct Query {
  std::string_view sql;
  DialectType read;
};

// Queries written in their own dialects, each touching rules of the dialect rewrites.
constexpr Query kQueries[] = {
    {"SELECT NVL(a, b), IFNULL(a, c), LEN(s), CHARINDEX('x', s), CHARINDEX('x', s, 3) FROM t", D::TSQL},
    {"SELECT DATEDIFF(day, a, b), DATEADD(month, 1, a), GETDATE() FROM t", D::TSQL},
    {"SELECT TOP 5 a FROM t ORDER BY a", D::TSQL},
    {"SELECT ISNULL(a, 0), SUBSTRING(s, 1, 2), UPPER(s) FROM t", D::TSQL},
    {"SELECT a FROM t WHERE a ILIKE 'x%'", D::PostgreSQL},
    {"SELECT COUNT_IF(a > 1), ANY_VALUE(b) FROM t", D::Snowflake},
    {"SELECT GROUP_CONCAT(a SEPARATOR ',') FROM t GROUP BY b", D::MySQL},
    {"SELECT a DIV b, a MOD b, IFNULL(a, b) FROM t", D::MySQL},
    {"SELECT DATE_ADD(d, INTERVAL 1 DAY), DATE_SUB(d, INTERVAL 2 MONTH) FROM t", D::MySQL},
    {"SELECT INSTR(s, 'a'), LOCATE('a', s), LOCATE('a', s, 2) FROM t", D::MySQL},
    {"SELECT SAFE_CAST(a AS INT64), SAFE_DIVIDE(a, b), IF(a > 1, 'x', 'y') FROM t", D::BigQuery},
    {"SELECT ARRAY_LENGTH(arr), GENERATE_UUID(), CURRENT_TIMESTAMP() FROM t", D::BigQuery},
    {"SELECT a FROM t GROUP BY a ORDER BY a", D::BigQuery},
    {"SELECT COLLECT_LIST(a), SIZE(arr), NVL(a, b) FROM t GROUP BY c", D::Spark},
    {"SELECT DATE_FORMAT(d, 'yyyy-MM-dd'), CONCAT(a, b) FROM t", D::Spark},
    {"SELECT a || b, CAST(a AS VARCHAR) FROM t", D::Hive},
    {"SELECT APPROX_DISTINCT(a), ARBITRARY(b), STRPOS(s, 'x') FROM t", D::Presto},
    {"SELECT TRY_CAST(a AS INTEGER), ELEMENT_AT(m, 'k') FROM t", D::Trino},
    {"SELECT countIf(a > 1), uniq(b), toStartOfDay(d) FROM t", D::ClickHouse},
    {"SELECT a FROM t WHERE a NOT IN (1, 2) AND b IS NOT NULL", D::ClickHouse},
    {"SELECT IIF(a > 1, 1, 0), GROUP_CONCAT(a), SUBSTR(s, 1, 2) FROM t", D::SQLite},
    {"SELECT NVL(a, b), SYSDATE, TRUNC(d) FROM t", D::Oracle},
    {"SELECT LISTAGG(a, ',') WITHIN GROUP (ORDER BY a) FROM t", D::Oracle},
    {"SELECT a FROM t WHERE ROWNUM < 5", D::Oracle},
    {"SELECT ZEROIFNULL(a), NVL(a, b) FROM t", D::Teradata},
    {"SELECT a / b, a % b, RANDOM() FROM t", D::PostgreSQL},
    {"SELECT EXTRACT(YEAR FROM d), DATE_TRUNC('month', d) FROM t", D::PostgreSQL},
    {"SELECT a FROM t WHERE a IS DISTINCT FROM b", D::PostgreSQL},
    {"SELECT LOGICAL_OR(a), BOOL_AND(b), STRING_AGG(c, ',') FROM t", D::DuckDB},
    {"SELECT LISTAGG(a, ',') FROM t", D::Redshift},
    {"SELECT GETDATE(), LEN(s), NVL(a, b, c) FROM t", D::Redshift},
    {"SELECT IFNULL(a, b), NOW(), STRPOS(s, 'x') FROM t", D::Doris},
    {"SELECT IFNULL(a, b), NOW() FROM t", D::StarRocks},
    {"SELECT IFNULL(a, b), NOW() FROM t", D::TiDB},
    {"SELECT IFNULL(a, b) FROM t", D::SingleStore},
    {"SELECT COALESCE(a, b), NOW() FROM t", D::CockroachDB},
    {"SELECT COALESCE(a, b) FROM t", D::Materialize},
    {"SELECT COALESCE(a, b) FROM t", D::RisingWave},
    {"SELECT a FROM t WHERE b = 1", D::Druid},
    {"SELECT a || b FROM t", D::Solr},
    {"SELECT IFNULL(a, b) FROM t", D::Tableau},
    {"SELECT a FROM t", D::Drill},
    {"SELECT a FROM t", D::Dremio},
    {"SELECT a FROM t", D::DataFusion},
    {"SELECT a FROM t", D::Exasol},
    {"SELECT a FROM t", D::Athena},
    {"SELECT a FROM t", D::Dune},
    {"SELECT a FROM t", D::Databricks},
    {"SELECT a FROM t", D::Fabric},
    {"SELECT a + 1 AS total FROM t WHERE a > 5", D::Exasol},
    {"SELECT TO_CHAR(d, 'YYYY-MM-DD'), INSTR(s, 'a') FROM t", D::Oracle},
    {"SELECT NVL2(a, b, c), DECODE(a, 1, 'x', 'y') FROM t", D::Oracle},
    {"SELECT DATEDIFF(a, b), DATE_ADD(a, 1) FROM t", D::Spark},
    {"SELECT CAST(a AS STRING), CAST(b AS INT64) FROM t", D::BigQuery},
};

Result<std::vector<std::string>> transpile_text(std::string_view sql, DialectType read, DialectType write) {
  return run_transpile(dialect_for_type(read), sql, dialect_for_type(write), TranspileOptions{});
}

TEST(DialectTranspile, PostgreSQLGrammarAcceptsOutput) {
  if (!zsql::testing::have_postgres_grammar()) GTEST_SKIP() << "PostgreSQL grammar not linked";
  for (const Query& q : kQueries) {
    auto out = transpile_text(q.sql, q.read, D::PostgreSQL);
    ASSERT_TRUE(out.ok()) << q.sql << ": " << to_string(out.error());
    for (const std::string& sql : *out)
      EXPECT_EQ(zsql::testing::postgres_error(sql), "") << q.sql << " (" << dialect_type_to_string(q.read) << ") -> " << sql;
  }
}

// Every pair of dialects, with queries drawn by a fixed seed: a query is first carried from its own
// dialect into the read dialect, then from there into the write dialect. Errors are allowed (not
// every construct exists everywhere) but must be clear ones: nothing internal, no tree guard
// tripped by a tree the rewrites grew.
TEST(DialectTranspile, SeededRandomPairsStayWellFormed) {
  std::mt19937 random(20261218);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kQueries) - 1);
  auto check = [](const Result<std::vector<std::string>>& out, std::string_view what) {
    if (out.ok()) return;
    const CoreError& e = out.error();
    EXPECT_NE(e.kind, CoreError::Kind::Internal) << what << ": " << to_string(e);
    EXPECT_EQ(to_string(e).find("exceeds configured limit"), std::string::npos) << what << ": " << to_string(e);
  };
  for (int r = 0; r < kDialectCount; ++r) {
    for (int w = 0; w < kDialectCount; ++w) {
      const auto read = static_cast<DialectType>(r);
      const auto write = static_cast<DialectType>(w);
      for (int i = 0; i < 6; ++i) {
        const Query& q = kQueries[pick(random)];
        auto into_read = transpile_text(q.sql, q.read, read);
        std::string what = std::string(q.sql) + " (" + std::string(dialect_type_to_string(q.read)) + " -> " +
                           std::string(dialect_type_to_string(read)) + ")";
        check(into_read, what);
        if (!into_read.ok()) continue;
        for (const std::string& sql : *into_read) {
          auto out = transpile_text(sql, read, write);
          check(out, sql + " (" + std::string(dialect_type_to_string(read)) + " -> " +
                         std::string(dialect_type_to_string(write)) + ")");
        }
      }
    }
  }
}

}  // namespace
}  // namespace zsql::test
