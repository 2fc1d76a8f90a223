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
    {"SELECT CURRENT_USER(), CURRENT_USER, UUID(), LAST_DAY(d), a XOR b FROM t", D::MySQL},
    {"SELECT CURRENT_DATE(), CURRENT_TIMESTAMP() FROM t", D::BigQuery},
    {"SELECT INSTR(s, 'a', 3), GROUP_CONCAT(s ORDER BY s SEPARATOR '-') FROM t", D::MySQL},
    {"SELECT DATEDIFF(week, a, b), DATEDIFF(quarter, a, b), DATEADD(day, n, d) FROM t", D::TSQL},
    {"SELECT a FROM t CROSS APPLY (SELECT b FROM u WHERE u.k = t.k) AS x", D::TSQL},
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

struct TranspileCase {
  std::string_view input;
  DialectType read;
  DialectType write;
  std::string_view expected;
};

std::string transpile_one(std::string_view sql, DialectType read, DialectType write) {
  auto out = transpile_text(sql, read, write);
  if (!out.ok()) return "error: " + to_string(out.error());
  std::string joined;
  for (const std::string& s : *out) joined += (joined.empty() ? "" : "; ") + s;
  return joined;
}

// Examples of each dialect's rewrite through the whole transpile, into the dialect and out of it.
TEST(DialectTranspile, ExamplesIntoAndOutOfEachDialect) {
  constexpr TranspileCase kCases[] = {
      {"SELECT DATEDIFF(day, a, b), NVL(a, b) FROM t", D::TSQL, D::PostgreSQL, "SELECT CAST(EXTRACT(epoch FROM CAST(b AS TIMESTAMP) - CAST(a AS TIMESTAMP)) / 86400 AS BIGINT), COALESCE(a, b) FROM t"},
      {"SELECT a::BYTEA, CAST(b AS INT8) FROM t", D::PostgreSQL, D::Generic, "SELECT CAST(a AS VARBINARY), CAST(b AS BIGINT) FROM t"},
      {"SELECT TOP 5 a FROM t", D::TSQL, D::Redshift, "SELECT a FROM t LIMIT 5"},
      {"SELECT NVL(a, b, c), STRPOS(s, 'x') FROM t", D::Redshift, D::Generic, "SELECT COALESCE(a, b, c), STRPOS(s, 'x') FROM t"},
      {"SELECT a || b FROM t", D::Solr, D::Generic, "SELECT a OR b FROM t"},
      {"SELECT a % b FROM t", D::Generic, D::Druid, "SELECT MOD(a, b) FROM t"},
      {"SELECT SAFE_DIVIDE(a, b), DATE_DIFF(a, b, DAY) FROM t", D::BigQuery, D::Generic, "SELECT CASE WHEN b <> 0 THEN a / b ELSE NULL END, DATEDIFF(DAY, b, a) FROM t"},
      {"SELECT NVL(a, b), LEN(s), CAST(x AS INT) FROM t", D::Generic, D::BigQuery, "SELECT IFNULL(a, b), LENGTH(s), CAST(x AS INT64) FROM t"},
      {"SELECT ifnull(a, b), square(x) FROM t", D::Generic, D::DataFusion, "SELECT coalesce(a, b), power(x, 2) FROM t"},
      {"SELECT strftime(d, '%Y') FROM t", D::Generic, D::Dremio, "SELECT TO_CHAR(d, '%Y') FROM t"},
      {"SELECT a ILIKE 'x%', CAST(b AS VARCHAR(10)) FROM t", D::PostgreSQL, D::MySQL, "SELECT LOWER(a) LIKE LOWER('x%'), CAST(b AS CHAR(10)) FROM t"},
      {"SELECT a DIV b, IFNULL(a, b) FROM t", D::MySQL, D::Generic, "SELECT DIV(a, b), COALESCE(a, b) FROM t"},
      {"SELECT NVL(a, b), CHARINDEX('a', s, 5) FROM t", D::TSQL, D::TiDB, "SELECT IFNULL(a, b), LOCATE('a', s, 5) FROM t"},
      {"SELECT DATE_ADD(d, 3) FROM t", D::Generic, D::Doris, "SELECT DATE_ADD(d, INTERVAL 3 DAY) FROM t"},
      {"SELECT IFNULL(a, b), STRPOS(s, 'x') FROM t", D::Generic, D::Spark, "SELECT COALESCE(a, b), LOCATE('x', s) FROM t"},
      {"SELECT COLLECT_LIST(a), SIZE(arr) FROM t", D::Spark, D::Generic, "SELECT COLLECT_LIST(a), ARRAY_LENGTH(arr) FROM t"},
      {"SELECT INSTR(s, 'x'), DATE_SUB(d, 7) FROM t", D::Generic, D::Hive, "SELECT LOCATE('x', s), DATE_ADD(d, 7 * -1) FROM t"},
      {"SELECT COUNT_IF(a > 1), CAST(x AS TIMESTAMP) FROM t", D::Generic, D::StarRocks, "SELECT SUM(CASE WHEN a > 1 THEN 1 ELSE 0 END), CAST(x AS DATETIME) FROM t"},
      {"SELECT LISTAGG(x, ','), a || b FROM t", D::Generic, D::Databricks, "SELECT LISTAGG(x, ','), CONCAT(a, b) FROM t"},
      {"SELECT ifnull(a, b), LOCATE('b', s) FROM t", D::Generic, D::CockroachDB, "SELECT COALESCE(a, b), STRPOS(s, 'b') FROM t"},
      {"SELECT JSON_EXTRACT(j, '$.a') FROM t", D::Generic, D::Materialize, "SELECT JSON_EXTRACT(j, '$.a') FROM t"},
      {"SELECT JSON_EXTRACT(j, '$.a') FROM t", D::Generic, D::RisingWave, "SELECT JSON_EXTRACT(j, '$.a') FROM t"},
      {"SELECT GROUP_CONCAT(x, ','), a / b FROM t", D::Generic, D::Presto, "SELECT ARRAY_JOIN(ARRAY_AGG(CONCAT(CAST(x AS VARCHAR), CAST(',' AS VARCHAR))), ','), CAST(a AS DOUBLE) / b FROM t"},
      {"SELECT GROUP_CONCAT(x, ','), LISTAGG(x) WITHIN GROUP (ORDER BY x) FROM t", D::Generic, D::Trino, "SELECT LISTAGG(CONCAT(CAST(x AS VARCHAR), CAST(',' AS VARCHAR)), ','), LISTAGG(x, ',') WITHIN GROUP (ORDER BY x NULLS FIRST) FROM t"},
      {"SELECT COUNT_IF(c), GROUP_CONCAT(x, ',') FROM t", D::Generic, D::Athena, "SELECT SUM(CASE WHEN c THEN 1 ELSE 0 END), GROUP_CONCAT(CONCAT(x, ',')) FROM t"},
      {"SELECT NVL(a, b), TRY_CAST(x AS INT), LISTAGG(x) WITHIN GROUP (ORDER BY x) FROM t", D::Generic, D::Dune, "SELECT COALESCE(a, b), TRY_CAST(x AS INT), LISTAGG(x) WITHIN GROUP (ORDER BY x) FROM t"},
      {"SELECT NVL(a, b), TRY_CAST(x AS INT), LISTAGG(x) WITHIN GROUP (ORDER BY x) FROM t", D::Generic, D::Trino, "SELECT COALESCE(a, b), TRY_CAST(x AS INTEGER), LISTAGG(x, ',') WITHIN GROUP (ORDER BY x NULLS FIRST) FROM t"},
      {"SELECT a NOT IN (1, 2), a + b IS NULL FROM t", D::Generic, D::ClickHouse, "SELECT NOT (a IN (1, 2)), (a + b) IS NULL FROM t"},
      {"SELECT countIf(a > 1), uniq(b) FROM t", D::ClickHouse, D::Generic, "SELECT COUNTIF(a > 1), APPROX_COUNT_DISTINCT(b) FROM t"},
      {"SELECT a / b, EXTRACT(YEAR FROM d) FROM t", D::PostgreSQL, D::SQLite, "SELECT CAST(a AS REAL) / b, CAST(STRFTIME('%Y', d) AS INTEGER) FROM t"},
      {"SELECT IIF(a, 1, 0) FROM t", D::SQLite, D::Generic, "SELECT IIF(a, 1, 0) FROM t"},
      {"SELECT HOUR(t), WEEKDAY(d) FROM x", D::Generic, D::SingleStore, "SELECT DATE_FORMAT(t :> TIME(6), '%k') :> INT, (DAYOFWEEK(d) + 5) % 7 FROM x"},
      {"SELECT IFNULL(a, b), STRPOS(s, 'x'), GETDATE() FROM t", D::Generic, D::Oracle, "SELECT NVL(a, b), INSTR(s, 'x'), CURRENT_TIMESTAMP FROM t"},
      {"SELECT NVL(a, b), SYSDATE FROM t", D::Oracle, D::Generic, "SELECT NVL(a, b), CURRENT_TIMESTAMP FROM t"},
      {"SELECT a % b, NVL(a, b) FROM t", D::Generic, D::Exasol, "SELECT MOD(a, b), COALESCE(a, b) FROM t"},
      {"SELECT a + 1 AS total FROM t WHERE total > 5", D::Exasol, D::Exasol, "SELECT a + 1 AS total FROM t WHERE LOCAL.total > 5"},
      {"SELECT NVL(a, b), STRFTIME('%Y', d) FROM t", D::Generic, D::Teradata, "SELECT COALESCE(a, b), TO_CHAR(d, '%Y') FROM t"},
      {"SELECT CAST(s AS DATE FORMAT 'YYYY-MM-DD') FROM t", D::Teradata, D::Generic, "SELECT STR_TO_DATE(s, '%Y-%m-%d') FROM t"},
      {"SELECT COALESCE(a, b), INSTR(s, 'x') FROM t", D::Generic, D::Tableau, "SELECT IFNULL(a, b), STRPOS(s, 'x') FROM t"},
      {"SELECT POWER(2, 3), LEVENSHTEIN(a, b) FROM t", D::Generic, D::Drill, "SELECT POW(2, 3), LEVENSHTEIN_DISTANCE(a, b) FROM t"},
  };
  for (const TranspileCase& c : kCases) {
    EXPECT_EQ(transpile_one(c.input, c.read, c.write), c.expected)
        << "input: " << c.input << " (" << dialect_type_to_string(c.read) << " -> " << dialect_type_to_string(c.write) << ")";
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
