// Passes for T-SQL and Fabric targets, through transpile.
#include <gtest/gtest.h>

#include <string>

#include "dialects/dialect.hpp"
#include "lib/transpile.hpp"

namespace zsql {
namespace {

using D = DialectType;
using L = UnsupportedLevel;

std::string transpile(std::string_view sql, D read, D write, L level = L::Warn) {
  TranspileOptions o;
  o.unsupported_level = level;
  auto r = run_transpile(dialect_for_type(read), sql, dialect_for_type(write), o);
  if (!r.ok()) return "ERROR: " + (r.error().kind == CoreError::Kind::Unsupported ? to_string(r.error()) : r.error().message);
  std::string out;
  for (size_t i = 0; i < r->size(); ++i) out += (i ? "; " : "") + (*r)[i];
  return out;
}

struct Case {
  const char* input;
  D read;
  D write;
  const char* expected;
};

void expect_cases(std::initializer_list<Case> cases, L level = L::Warn) {
  for (const Case& c : cases)
    EXPECT_EQ(transpile(c.input, c.read, c.write, level), c.expected)
        << c.input << " (" << dialect_type_to_string(c.read) << " -> " << dialect_type_to_string(c.write) << ")";
}

constexpr D PG = D::PostgreSQL;
constexpr D TS = D::TSQL;
constexpr D FB = D::Fabric;
constexpr D GN = D::Generic;

TEST(TsqlPasses, CountBecomesCountBig) {
  expect_cases({
      {"SELECT COUNT(*) FROM t", PG, TS, "SELECT COUNT_BIG(*) FROM t"},
      {"SELECT COUNT(DISTINCT x) FROM t", PG, TS, "SELECT COUNT_BIG(DISTINCT x) FROM t"},
      {"SELECT COUNT(x) FROM t", GN, FB, "SELECT COUNT_BIG(x) FROM t"},
      {"SELECT COUNT(*) FROM t", TS, TS, "SELECT COUNT(*) FROM t"},
  });
}

TEST(TsqlPasses, OrderByAndOffset) {
  expect_cases({
      {"SELECT a FROM t ORDER BY a", TS, TS, "SELECT a FROM t ORDER BY a"},
      {"SELECT * FROM (SELECT a FROM t ORDER BY a) AS s", TS, TS,
       "SELECT * FROM (SELECT a AS a FROM t ORDER BY a OFFSET 0 ROWS) AS s"},
      {"SELECT a FROM t OFFSET 5", PG, TS, "SELECT a FROM t ORDER BY (SELECT NULL) OFFSET 5 ROWS"},
      {"SELECT a FROM t OFFSET 0", PG, TS, "SELECT a FROM t"},
      {"SELECT a FROM t UNION SELECT a FROM u ORDER BY a", TS, TS,
       "SELECT * FROM (SELECT a FROM t UNION SELECT a FROM u) AS _l_0 ORDER BY a"},
      {"SELECT a FROM t UNION SELECT a FROM u ORDER BY a", TS, FB, "SELECT a FROM t UNION SELECT a FROM u ORDER BY a"},
      {"SELECT * FROM (SELECT a FROM x UNION SELECT a FROM y ORDER BY a) AS s", TS, TS,
       "SELECT * FROM (SELECT a FROM x UNION SELECT a FROM y) AS s"},
      {"SELECT TOP 5 a FROM t ORDER BY a", TS, TS, "SELECT TOP 5 a FROM t ORDER BY a"},
      {"SELECT * FROM (SELECT TOP 5 a FROM t ORDER BY a) AS s", TS, TS,
       "SELECT * FROM (SELECT TOP 5 a AS a FROM t ORDER BY a) AS s"},
  });
}

TEST(TsqlPasses, IntervalCastsAndMaterialized) {
  expect_cases({
      {"SELECT CAST(x AS INTERVAL)", PG, TS, "SELECT CAST(x AS VARCHAR(MAX))"},
      {"SELECT x::INTERVAL", PG, FB, "SELECT CAST(x AS VARCHAR(MAX))"},
      {"WITH x AS MATERIALIZED (SELECT 1 AS a) SELECT a FROM x", PG, TS, "WITH x AS (SELECT 1 AS a) SELECT a FROM x"},
      {"WITH x AS NOT MATERIALIZED (SELECT 1 AS a) SELECT a FROM x", PG, FB,
       "WITH x AS (SELECT 1 AS a) SELECT a FROM x"},
  });
  EXPECT_EQ(transpile("SELECT CAST(x AS INTERVAL)", PG, FB, L::Raise),
            "ERROR: Unsupported: INTERVAL casts is not supported in fabric");
}

TEST(TsqlPasses, DateBinFetchAndOverlaps) {
  expect_cases({
      {"SELECT DATE_BIN('15 minutes', ts)", PG, TS, "SELECT DATE_BUCKET(MINUTE, 15, ts)"},
      {"SELECT DATE_BIN(INTERVAL '1' HOUR, ts, o)", PG, TS, "SELECT DATE_BUCKET(HOUR, 1, ts, o)"},
      {"SELECT DATE_BIN('1 month', ts)", PG, TS, "SELECT DATE_BIN('1 month', ts)"},
      {"SELECT DATE_BIN('0 minutes', ts)", PG, TS, "SELECT DATE_BIN('0 minutes', ts)"},
      {"SELECT a FROM t ORDER BY a DESC NULLS LAST FETCH FIRST 5 ROWS WITH TIES", PG, TS,
       "SELECT TOP (5) WITH TIES a FROM t ORDER BY a DESC"},
      {"SELECT * FROM t WHERE (a, b) OVERLAPS (c, d)", PG, TS,
       "SELECT * FROM t WHERE CASE WHEN a <= b THEN a ELSE b END <= CASE WHEN c >= d THEN c ELSE d END AND "
       "CASE WHEN c <= d THEN c ELSE d END <= CASE WHEN a >= b THEN a ELSE b END"},
  });
}

TEST(TsqlPasses, ConditionsAsPredicates) {
  expect_cases({
      {"SELECT * FROM t WHERE active", GN, TS, "SELECT * FROM t WHERE active <> 0"},
      {"SELECT * FROM t WHERE TRUE", GN, TS, "SELECT * FROM t WHERE (1 = 1)"},
      {"SELECT * FROM t WHERE NOT FALSE", GN, TS, "SELECT * FROM t WHERE NOT (1 = 0)"},
      {"SELECT * FROM t WHERE a = 1 AND flag", GN, TS, "SELECT * FROM t WHERE a = 1 AND flag <> 0"},
      {"SELECT * FROM t JOIN u ON TRUE", GN, TS, "SELECT * FROM t JOIN u ON (1 = 1)"},
  });
}

TEST(TsqlPasses, DerivedTableColumnAliases) {
  expect_cases({
      {"SELECT x.a FROM (SELECT t.a, t.b AS c, 1 FROM t) AS x", GN, TS,
       "SELECT x.a FROM (SELECT t.a AS a, t.b AS c, 1 FROM t) AS x"},
      {"SELECT x.p FROM (SELECT t.a FROM t) AS x(p)", GN, TS, "SELECT x.p FROM (SELECT t.a FROM t) AS x(p)"},
      {"SELECT * FROM (SELECT * FROM t) AS x", GN, TS, "SELECT * FROM (SELECT * FROM t) AS x"},
  });
}

TEST(TsqlPasses, JsonIsNullIdiomFromTsql) {
  expect_cases({
      {"SELECT ISNULL(JSON_QUERY(doc, '$.a'), JSON_VALUE(doc, '$.b'))", TS, PG, "SELECT JSON_QUERY(doc, '$.a')"},
      {"SELECT ISNULL(JSON_VALUE(doc, '$.a'), JSON_QUERY(doc, '$.b'))", TS, GN,
       "SELECT ISNULL(JSON_VALUE(doc, '$.a'), JSON_QUERY(doc, '$.b'))"},
      {"SELECT ISNULL(JSON_QUERY(doc, '$.a'), x)", FB, GN, "SELECT ISNULL(JSON_QUERY(doc, '$.a'), x)"},
  });
}


TEST(TsqlPasses, BooleanContexts) {
  expect_cases({
      {"SELECT TRUE", PG, TS, "SELECT CAST(1 AS BIT)"},
      {"SELECT * FROM t WHERE flag", PG, TS, "SELECT * FROM t WHERE flag <> 0"},
      {"SELECT a = b", PG, TS, "SELECT CAST(CASE WHEN a = b THEN 1 WHEN NOT a = b THEN 0 ELSE NULL END AS BIT)"},
      {"SELECT a IS NULL", PG, TS, "SELECT CAST(CASE WHEN a IS NULL THEN 1 ELSE 0 END AS BIT)"},
      {"SELECT a > 1 AND b", PG, TS,
       "SELECT CAST(CASE WHEN a > 1 AND b <> 0 THEN 1 WHEN NOT (a > 1 AND b <> 0) THEN 0 ELSE NULL END AS BIT)"},
      {"SELECT a > b AS flag", PG, FB,
       "SELECT CAST(CASE WHEN a > b THEN 1 WHEN NOT a > b THEN 0 ELSE NULL END AS BIT) AS flag"},
      {"SELECT CASE WHEN flag THEN x END", PG, TS, "SELECT CASE WHEN flag <> 0 THEN x END"},
      {"SELECT COALESCE(a > b, c)", PG, TS, "SELECT ISNULL(a > b, c)"},
      {"SELECT CAST(a > b AS INT)", PG, TS,
       "SELECT CAST(CAST(CASE WHEN a > b THEN 1 WHEN NOT a > b THEN 0 ELSE NULL END AS BIT) AS INTEGER)"},
      // A query nested anywhere is treated once: its literal is cast once.
      {"SELECT * FROM (SELECT TRUE AS x) AS s", PG, TS, "SELECT * FROM (SELECT CAST(1 AS BIT) AS x) AS s"},
      {"SELECT * FROM t WHERE a IN (SELECT TRUE UNION SELECT FALSE)", PG, TS,
       "SELECT * FROM t WHERE a IN (SELECT CAST(1 AS BIT) UNION SELECT CAST(0 AS BIT))"},
      {"INSERT INTO t SELECT a > b FROM u", PG, TS,
       "INSERT INTO t SELECT CAST(CASE WHEN a > b THEN 1 WHEN NOT a > b THEN 0 ELSE NULL END AS BIT) FROM u"},
      // PostgreSQL boolean functions and boolean-to-text casts.
      {"SELECT CAST(TRUE AS TEXT), CAST(a = b AS TEXT)", PG, TS,
       "SELECT 'true', CASE WHEN a = b THEN 'true' WHEN NOT a = b THEN 'false' ELSE NULL END"},
      {"SELECT * FROM t WHERE BOOLEQ(a, b) AND BOOLNE(c, d)", PG, TS, "SELECT * FROM t WHERE a = b AND c <> d"},
      {"SELECT BOOLEQ(a)", PG, TS, "SELECT BOOLEQ(a)"},
      // Not for T-SQL sources.
      {"SELECT * FROM t WHERE flag = 1", TS, TS, "SELECT * FROM t WHERE flag = 1"},
  });
}

TEST(TsqlPasses, AggregateFilters) {
  expect_cases({
      {"SELECT SUM(x) FILTER (WHERE x > 0) FROM t", PG, TS, "SELECT SUM(CASE WHEN x > 0 THEN x END) FROM t"},
      {"SELECT COUNT(*) FILTER (WHERE c > 1) FROM t", PG, TS, "SELECT COUNT_BIG(CASE WHEN c > 1 THEN 1 END) FROM t"},
      {"SELECT COUNT(DISTINCT x) FILTER (WHERE c) FROM t", PG, FB,
       "SELECT COUNT_BIG(DISTINCT CASE WHEN c <> 0 THEN x END) FROM t"},
      {"SELECT SUM(x) FILTER (WHERE b) FROM t", PG, TS, "SELECT SUM(CASE WHEN b <> 0 THEN x END) FROM t"},
      {"SELECT SUM(x) FILTER (WHERE x > 0) FROM t", PG, D::DuckDB, "SELECT SUM(x) FILTER(WHERE x > 0) FROM t"},
  });
}

TEST(TsqlPasses, GroupingSetsAndGroupByDistinct) {
  expect_cases({
      {"SELECT a FROM t GROUP BY GROUPING SETS ((a, (b, a)), GROUPING SETS (c, (d, d)))", PG, TS,
       "SELECT a FROM t GROUP BY GROUPING SETS ((a, b), c, (d))"},
      {"SELECT a FROM t GROUP BY CUBE ((a, a), b)", PG, TS, "SELECT a FROM t GROUP BY CUBE ((a), b)"},
      {"SELECT a FROM t GROUP BY ROLLUP (a, (b, (c)))", PG, FB, "SELECT a FROM t GROUP BY ROLLUP (a, (b, c))"},
      {"SELECT a FROM t GROUP BY GROUPING SETS (a, GROUPING SETS (b, GROUPING SETS (c)))", PG, TS,
       "SELECT a FROM t GROUP BY GROUPING SETS (a, b, c)"},
      {"SELECT a FROM t GROUP BY DISTINCT ROLLUP (a, b), ROLLUP (a, c)", PG, TS,
       "SELECT a FROM t GROUP BY GROUPING SETS ((a, b, c), (a, b), (a, c), (a), ())"},
      {"SELECT a FROM t GROUP BY DISTINCT a, CUBE (a, b)", PG, TS, "SELECT a FROM t GROUP BY GROUPING SETS ((a, b), (a))"},
      {"SELECT a FROM t GROUP BY DISTINCT ROLLUP ((a, b), c)", PG, FB,
       "SELECT a FROM t GROUP BY GROUPING SETS ((a, b, c), (a, b), ())"},
      {"SELECT a FROM t GROUP BY DISTINCT CUBE (a, b), CUBE (b, a)", PG, TS,
       "SELECT a FROM t GROUP BY GROUPING SETS ((a, b), (a), (b, a), (b), ())"},
      {"SELECT a FROM t GROUP BY DISTINCT GROUPING SETS (a, GROUPING SETS (b, c))", PG, TS,
       "SELECT a FROM t GROUP BY GROUPING SETS ((a), (b), (c))"},
      {"SELECT a FROM t GROUP BY DISTINCT a, b", PG, TS, "SELECT a FROM t GROUP BY DISTINCT a, b"},
  });
  std::string twelve = "SELECT a FROM t GROUP BY DISTINCT CUBE (a, b, c, d, e, f, g, h, i, j, k, l)";
  EXPECT_EQ(transpile(twelve, PG, TS).rfind("ERROR", 0), std::string::npos);
  EXPECT_EQ(transpile(twelve + ", ROLLUP (m)", PG, FB),
            "ERROR: Unsupported: GROUP BY DISTINCT expansion beyond 4096 grouping sets is not supported in fabric");
  EXPECT_EQ(transpile("SELECT a FROM t GROUP BY DISTINCT CUBE (a, b, c, d, e, f, g, h, i, j, k, l, m)", PG, TS),
            "ERROR: Unsupported: GROUP BY DISTINCT expansion beyond 4096 grouping sets is not supported in tsql");
}

TEST(TsqlPasses, RowValueComparedWithQuery) {
  const std::string rewritten =
      "CAST((SELECT CASE WHEN _zalvorin_row._zalvorin_row_value_1 = a AND _zalvorin_row._zalvorin_row_value_2 = b "
      "THEN 1 WHEN _zalvorin_row._zalvorin_row_value_1 <> a OR _zalvorin_row._zalvorin_row_value_2 <> b THEN 0 ELSE "
      "NULL END FROM (SELECT x, y FROM u) AS _zalvorin_row(_zalvorin_row_value_1, _zalvorin_row_value_2)) AS BIT)";
  EXPECT_EQ(transpile("SELECT * FROM t WHERE ROW(a, b) = (SELECT x, y FROM u)", PG, TS),
            "SELECT * FROM t WHERE " + rewritten + " <> 0");
  EXPECT_EQ(transpile("SELECT * FROM t WHERE (SELECT x, y FROM u) = (a, b)", PG, TS),
            "SELECT * FROM t WHERE " + rewritten + " <> 0");
  // Names already used by either side are not reused.
  EXPECT_NE(transpile("SELECT * FROM t WHERE (a, b) = (SELECT _zalvorin_row, y FROM u)", PG, TS)
                .find("AS _zalvorin_row_2(_zalvorin_row_value_1, _zalvorin_row_value_2)"),
            std::string::npos);
  expect_cases({
      {"SELECT * FROM t WHERE (a, b) = (SELECT x FROM u)", PG, TS, "SELECT * FROM t WHERE (a, b) = (SELECT x FROM u)"},
      {"SELECT * FROM t WHERE (a, b) = (SELECT x, y, z FROM u)", PG, TS,
       "SELECT * FROM t WHERE (a, b) = (SELECT x, y, z FROM u)"},
  });
}

TEST(TsqlPasses, GroupedPercentiles) {
  expect_cases({
      {"SELECT g, PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) AS p FROM t GROUP BY g", PG, TS,
       "SELECT DISTINCT g, PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) OVER (PARTITION BY g) AS p FROM t"},
      {"SELECT h, g, percentile_disc(0.5) WITHIN GROUP (ORDER BY x) AS p FROM t GROUP BY g, h", PG, FB,
       "SELECT DISTINCT h, g, PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY x) OVER (PARTITION BY g, h) AS p FROM t"},
      {"SELECT PERCENTILE_DISC(0.9) WITHIN GROUP (ORDER BY x DESC NULLS LAST) AS p FROM t GROUP BY g", PG, TS,
       "SELECT _zalvorin_grouped_percentile._zalvorin_projection_0 AS p FROM (SELECT DISTINCT PERCENTILE_DISC(0.9) "
       "WITHIN GROUP (ORDER BY x DESC) OVER (PARTITION BY g) AS _zalvorin_projection_0, g AS _zalvorin_group_0 FROM t) "
       "AS _zalvorin_grouped_percentile"},
      // Not covered: other aggregates, HAVING, grouping constructs.
      {"SELECT g, SUM(x), PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x DESC NULLS LAST) FROM t GROUP BY g", PG, TS,
       "SELECT g, SUM(x), PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x DESC) FROM t GROUP BY g"},
      {"SELECT g, PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x DESC NULLS LAST) FROM t GROUP BY g HAVING g > 1", PG,
       TS, "SELECT g, PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x DESC) FROM t GROUP BY g HAVING g > 1"},
  });
  // ORDER BY names in the derived-table form point at the generated columns.
  std::string ordered = transpile(
      "SELECT PERCENTILE_DISC(0.9) WITHIN GROUP (ORDER BY x) AS p FROM t AS _zalvorin_grouped_percentile GROUP BY g "
      "ORDER BY p DESC NULLS LAST", PG, TS);
  EXPECT_NE(ordered.find("AS _zalvorin_grouped_percentile_2 ORDER BY _zalvorin_grouped_percentile_2._zalvorin_projection_0 DESC"),
            std::string::npos)
      << ordered;
}

// Deep input is rewritten on the stack guard's segments, not on the thread's own stack.
TEST(TsqlPasses, DeepInput) {
  TranspileOptions o;
  o.limits = GuardOptions::none();
  std::string nested = "a = 1";
  for (int i = 0; i < 3000; ++i) nested = "(" + nested + ")";
  std::string chain = "a = 0";
  for (int i = 1; i < 3000; ++i) chain += " AND a = " + std::to_string(i);
  std::string casts = "'x'";
  for (int i = 0; i < 2000; ++i) casts = "CAST(" + casts + " AS TEXT)";
  for (const std::string& sql : {"SELECT " + nested + " FROM t WHERE " + nested, "SELECT " + chain + " FROM t WHERE " + chain,
                                 "SELECT TRIM(LEADING " + casts + " FROM s)"}) {
    auto r = run_transpile(dialect_for_type(PG), sql, dialect_for_type(TS), o);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
  }
}

TEST(TsqlPasses, ConditionsAndShapesInNestedPlaces) {
  expect_cases({
      {"WITH x AS MATERIALIZED (SELECT 1 AS a) INSERT INTO t SELECT a FROM x", PG, TS,
       "WITH x AS (SELECT 1 AS a) INSERT INTO t SELECT a FROM x"},
      {"SELECT * FROM t JOIN u ON (t.a, t.b) OVERLAPS (u.a, u.b)", PG, TS,
       "SELECT * FROM t JOIN u ON CASE WHEN t.a <= t.b THEN t.a ELSE t.b END <= CASE WHEN u.a >= u.b THEN u.a ELSE "
       "u.b END AND CASE WHEN u.a <= u.b THEN u.a ELSE u.b END <= CASE WHEN t.a >= t.b THEN t.a ELSE t.b END"},
      {"SELECT (a, b) OVERLAPS (c, d) AS x", PG, TS, "SELECT (a, b) OVERLAPS (c, d) AS x"},
      {"SELECT * FROM t WHERE flag UNION SELECT * FROM u WHERE TRUE", PG, TS,
       "SELECT * FROM t WHERE flag <> 0 UNION SELECT * FROM u WHERE (1 = 1)"},
      {"WITH c AS (SELECT * FROM t WHERE flag) SELECT * FROM c", PG, TS,
       "WITH c AS (SELECT * FROM t WHERE flag <> 0) SELECT * FROM c"},
      {"WITH c AS (SELECT x.a FROM (SELECT t.a FROM t) AS x) SELECT a FROM c", PG, TS,
       "WITH c AS (SELECT x.a FROM (SELECT t.a AS a FROM t) AS x) SELECT a FROM c"},
      {"SELECT * FROM t WHERE EXISTS (SELECT 1 FROM u WHERE flag)", PG, TS,
       "SELECT * FROM t WHERE EXISTS(SELECT 1 FROM u WHERE flag <> 0)"},
  });
}

}  // namespace
}  // namespace zsql
