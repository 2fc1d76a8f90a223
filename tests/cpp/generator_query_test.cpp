// Query writers: SELECT clauses and their per-dialect spellings, set operations, subqueries and
// CTEs, FROM lists and joins, tables, ordering with the NULL-placement rules, windows,
// sampling, PIVOT, MATCH_RECOGNIZE and the small query nodes; end to end through transpile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dialects/dialect.hpp"
#include "generator_test_util.hpp"
#include "lib/transpile.hpp"

namespace zsql {
namespace {

using namespace gen_test;

// The statements of `sql` read in `read` and written in `write`, joined by "; ", or
// "ERROR: " and the message.
std::string transpile(std::string_view sql, D read, D write, bool pretty = false,
                      UnsupportedLevel level = UnsupportedLevel::Warn) {
  TranspileOptions o;
  o.pretty = pretty;
  o.unsupported_level = level;
  auto r = run_transpile(dialect_for_type(read), sql, dialect_for_type(write), o);
  if (!r.ok()) {
    const CoreError& e = r.error();
    // Constructs refused before generation carry their feature and dialect instead of a message.
    return "ERROR: " + (e.kind == CoreError::Kind::Unsupported ? to_string(e) : e.message);
  }
  std::string out;
  for (std::size_t i = 0; i < r->size(); ++i) {
    if (i) out += "; ";
    out += (*r)[i];
  }
  return out;
}

struct Case {
  std::string sql;
  D read;
  D write;
  std::string expected;
};

void check(const std::vector<Case>& cases, bool pretty = false) {
  for (const Case& c : cases)
    EXPECT_EQ(transpile(c.sql, c.read, c.write, pretty), c.expected)
        << c.sql << " (" << dialect_type_to_string(c.read) << " -> " << dialect_type_to_string(c.write) << ")";
}

TEST(GeneratorQuery, RowLimitingPerDialect) {
  check({
      {"SELECT a FROM t LIMIT 10", D::Generic, D::TSQL, "SELECT TOP 10 a FROM t"},
      {"SELECT a FROM t ORDER BY a LIMIT 10 OFFSET 5", D::Generic, D::TSQL,
       "SELECT a FROM t ORDER BY a OFFSET 5 ROWS FETCH NEXT 10 ROWS ONLY"},
      {"SELECT a FROM t FETCH FIRST 3 ROWS ONLY", D::Generic, D::MySQL, "SELECT a FROM t LIMIT 3"},
      {"SELECT a FROM t LIMIT 10 OFFSET 5", D::Generic, D::Trino, "SELECT a FROM t OFFSET 5 LIMIT 10"},
      {"SELECT a FROM t LIMIT 10 OFFSET 5", D::Generic, D::PostgreSQL, "SELECT a FROM t LIMIT 10 OFFSET 5"},
      {"SELECT a FROM t LIMIT a + 1", D::Generic, D::TSQL, "SELECT TOP (a + 1) a FROM t"},
      {"SELECT a FROM t LIMIT ALL", D::PostgreSQL, D::TSQL, "SELECT a FROM t"},
      {"SELECT a FROM t LIMIT 2 * 5", D::Generic, D::MySQL, "SELECT a FROM t LIMIT 10"},
      {"SELECT a FROM t LIMIT 2 * 5", D::Generic, D::PostgreSQL, "SELECT a FROM t LIMIT 2 * 5"},
      {"SELECT a FROM t FETCH FIRST 3 ROWS ONLY", D::Generic, D::TSQL,
       "SELECT a FROM t ORDER BY (SELECT NULL) OFFSET 0 ROWS FETCH FIRST 3 ROWS ONLY"},
      {"SELECT a FROM t FETCH FIRST 3 ROWS WITH TIES", D::Generic, D::MySQL,
       "SELECT a FROM t FETCH FIRST 3 ROWS WITH TIES"},
      {"SELECT a FROM t OFFSET 2 ROWS FETCH FIRST 3 ROWS ONLY", D::Generic, D::DuckDB,
       "SELECT a FROM t LIMIT 3 OFFSET 2"},
      {"SELECT DISTINCT TOP 5 a FROM t", D::TSQL, D::TSQL, "SELECT DISTINCT TOP 5 a FROM t"},
      {"SELECT TOP 5 a FROM t", D::TSQL, D::DuckDB, "SELECT a FROM t LIMIT 5"},
  });
}

TEST(GeneratorQuery, NullOrdering) {
  check({
      {"SELECT a FROM t ORDER BY x NULLS LAST", D::Generic, D::TSQL,
       "SELECT a FROM t ORDER BY CASE WHEN x IS NULL THEN 1 ELSE 0 END, x"},
      {"SELECT a FROM t ORDER BY x DESC NULLS FIRST", D::Generic, D::TSQL,
       "SELECT a FROM t ORDER BY CASE WHEN x IS NULL THEN 1 ELSE 0 END DESC, x DESC"},
      {"SELECT a FROM t ORDER BY x NULLS FIRST", D::Generic, D::TSQL, "SELECT a FROM t ORDER BY x"},
      {"SELECT a FROM t ORDER BY x NULLS LAST", D::Generic, D::PostgreSQL, "SELECT a FROM t ORDER BY x"},
      {"SELECT a FROM t ORDER BY x DESC NULLS FIRST", D::Generic, D::PostgreSQL, "SELECT a FROM t ORDER BY x DESC"},
      {"SELECT a FROM t ORDER BY x NULLS FIRST", D::Generic, D::PostgreSQL, "SELECT a FROM t ORDER BY x NULLS FIRST"},
      {"SELECT a FROM t ORDER BY x DESC NULLS LAST", D::Generic, D::DuckDB, "SELECT a FROM t ORDER BY x DESC"},
      {"SELECT a FROM t ORDER BY x NULLS LAST", D::Generic, D::Generic, "SELECT a FROM t ORDER BY x NULLS LAST"},
      {"SELECT a, b + 1 AS x FROM t ORDER BY 2 DESC NULLS FIRST", D::Generic, D::TSQL,
       "SELECT a, b + 1 AS x FROM t ORDER BY CASE WHEN b + 1 IS NULL THEN 1 ELSE 0 END DESC, b + 1 DESC"},
      {"SELECT DISTINCT a, b FROM t ORDER BY a DESC NULLS FIRST, b", D::Generic, D::TSQL,
       "SELECT a, b FROM (SELECT DISTINCT a, b, CASE WHEN a IS NULL THEN 1 ELSE 0 END AS _zalvorin_order_null_0, "
       "a AS _zalvorin_order_key_0, b AS _zalvorin_order_key_1 FROM t) AS _zalvorin_distinct_order "
       "ORDER BY _zalvorin_order_null_0 DESC, _zalvorin_order_key_0 DESC, _zalvorin_order_key_1"},
      // ordinals over a star read the derived table's output names
      {"SELECT * FROM (SELECT a, b, c FROM t) AS s ORDER BY 3 DESC NULLS FIRST", D::Generic, D::TSQL,
       "SELECT * FROM (SELECT a AS a, b AS b, c AS c FROM t) AS s ORDER BY CASE WHEN c IS NULL THEN 1 ELSE 0 END DESC, "
       "c DESC"},
      {"SELECT * FROM (SELECT a, b, c FROM t) AS s(x, y, z) ORDER BY 3 DESC NULLS FIRST", D::Generic, D::TSQL,
       "SELECT * FROM (SELECT a, b, c FROM t) AS s(x, y, z) ORDER BY CASE WHEN z IS NULL THEN 1 ELSE 0 END DESC, z DESC"},
      // a name that two projections share is qualified; with a join it is left alone
      {"SELECT t.a, t.a FROM t ORDER BY a DESC NULLS FIRST", D::Generic, D::TSQL,
       "SELECT t.a, t.a FROM t ORDER BY CASE WHEN t.a IS NULL THEN 1 ELSE 0 END DESC, t.a DESC"},
      {"SELECT a, a FROM t JOIN u ON t.x = u.x ORDER BY a DESC NULLS FIRST", D::Generic, D::TSQL,
       "SELECT a, a FROM t JOIN u ON t.x = u.x ORDER BY CASE WHEN a IS NULL THEN 1 ELSE 0 END DESC, a DESC"},
      // literal projections and ordinal 0 are positions the emulation cannot follow
      {"SELECT 'k' FROM t ORDER BY 1 NULLS LAST", D::Generic, D::TSQL, "SELECT 'k' FROM t ORDER BY 1"},
      {"SELECT a FROM t ORDER BY 0 NULLS LAST", D::Generic, D::TSQL, "SELECT a FROM t ORDER BY 0"},
      // Fabric drops an ordering by GROUPING over a plain GROUP BY
      {"SELECT a FROM t GROUP BY a ORDER BY GROUPING(a)", D::Generic, D::Fabric, "SELECT a FROM t GROUP BY a"},
      // the WITH clause of a wrapped DISTINCT query stands before the outer SELECT
      {"WITH c AS (SELECT 1 AS a) SELECT DISTINCT a FROM c ORDER BY a NULLS LAST", D::Generic, D::TSQL,
       "WITH c AS (SELECT 1 AS a) SELECT a FROM (SELECT DISTINCT a, CASE WHEN a IS NULL THEN 1 ELSE 0 END AS "
       "_zalvorin_order_null_0, a AS _zalvorin_order_key_0 FROM c) AS _zalvorin_distinct_order ORDER BY "
       "_zalvorin_order_null_0, _zalvorin_order_key_0"},
      // set operations with NULL placement or OFFSET become a SELECT over a derived table
      {"SELECT a FROM t UNION SELECT a FROM u ORDER BY a DESC NULLS FIRST OFFSET 5", D::Generic, D::TSQL,
       "SELECT * FROM (SELECT a FROM t UNION SELECT a FROM u) AS _l_0 ORDER BY CASE WHEN a IS NULL THEN 1 ELSE 0 END "
       "DESC, a DESC OFFSET 5 ROWS"},
      {"SELECT a FROM t INTERSECT SELECT a FROM u OFFSET 3", D::Generic, D::TSQL,
       "SELECT * FROM (SELECT a FROM t INTERSECT SELECT a FROM u) AS _l_0 ORDER BY (SELECT NULL) OFFSET 3 ROWS"},
  });
}

TEST(GeneratorQuery, SetOperations) {
  check({
      {"SELECT a FROM t EXCEPT SELECT a FROM u", D::Generic, D::Oracle, "SELECT a FROM t MINUS SELECT a FROM u"},
      {"SELECT a FROM t EXCEPT SELECT a FROM u", D::Generic, D::BigQuery,
       "SELECT a FROM t EXCEPT DISTINCT SELECT a FROM u"},
      {"SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3", D::Generic, D::Generic,
       "SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3"},
      {"SELECT a FROM t UNION SELECT a FROM u LIMIT 10", D::Generic, D::TSQL,
       "SELECT TOP 10 * FROM (SELECT a FROM t UNION SELECT a FROM u) AS _l_0"},
      // T-SQL orders a set operation through a derived table.
      {"SELECT a FROM t UNION SELECT a FROM u ORDER BY a", D::Generic, D::TSQL,
       "SELECT * FROM (SELECT a FROM t UNION SELECT a FROM u) AS _l_0 ORDER BY a"},
  });
}

TEST(GeneratorQuery, WithClause) {
  check({
      {"WITH RECURSIVE c AS (SELECT 1) SELECT * FROM c", D::Generic, D::TSQL, "WITH c AS (SELECT 1 AS [1]) SELECT * FROM c"},
      {"WITH RECURSIVE c AS (SELECT 1) SELECT * FROM c", D::Generic, D::PostgreSQL,
       "WITH RECURSIVE c AS (SELECT 1) SELECT * FROM c"},
      // BigQuery has no CTE column lists: the names move onto the projections.
      {"WITH c(a, b) AS (SELECT 1, 2) SELECT * FROM c", D::Generic, D::BigQuery,
       "WITH c AS (SELECT 1 AS a, 2 AS b) SELECT * FROM c"},
  });
}

TEST(GeneratorQuery, PrettyLayout) {
  check({
            {"SELECT a, b FROM t WHERE x = 1", D::Generic, D::Generic, "SELECT\n  a,\n  b\nFROM t\nWHERE\n  x = 1"},
            {"SELECT a FROM t JOIN u ON t.a = u.a AND t.b = u.b GROUP BY a, b HAVING a > 1 ORDER BY a DESC LIMIT 5",
             D::Generic, D::Generic,
             "SELECT\n  a\nFROM t\nJOIN u\n  ON t.a = u.a\n  AND t.b = u.b\nGROUP BY\n  a,\n  b\nHAVING\n  a > 1\n"
             "ORDER BY\n  a DESC\nLIMIT 5"},
            {"SELECT a FROM t JOIN u JOIN v ON v.a = u.a ON u.a = t.a", D::Generic, D::Generic,
             "SELECT\n  a\nFROM t\nJOIN u\n  JOIN v\n    ON v.a = u.a\n  ON u.a = t.a"},
            {"SELECT a FROM (SELECT a FROM t) AS s", D::Generic, D::Generic,
             "SELECT\n  a\nFROM (\n  SELECT\n    a\n  FROM t\n) AS s"},
            {"WITH c AS (SELECT 1) SELECT * FROM c", D::Generic, D::Generic,
             "WITH c AS (\n  SELECT\n    1\n)\nSELECT\n  *\nFROM c"},
            {"SELECT 1 UNION ALL SELECT 2 ORDER BY 1 LIMIT 1", D::Generic, D::Generic,
             "SELECT\n  1\nUNION ALL\nSELECT\n  2\nORDER BY 1\nLIMIT 1"},
            {"SELECT * FROM t MATCH_RECOGNIZE (PARTITION BY a ORDER BY b, c PATTERN (A B*) DEFINE B AS x > 1) AS m",
             D::Snowflake, D::Snowflake,
             "SELECT\n  *\nFROM t\nMATCH_RECOGNIZE (\n  PARTITION BY a\n  ORDER BY\n    b,\n    c\n  PATTERN (A B*)\n"
             "  DEFINE\n    B AS x > 1\n) AS m"},
        },
        true);
}

TEST(GeneratorQuery, DialectSpellings) {
  check({
      // star modifiers, set-operation words
      {"SELECT * EXCLUDE (a) FROM t", D::DuckDB, D::Snowflake, "SELECT * EXCLUDE (a) FROM t"},
      {"SELECT * EXCLUDE (a) FROM t", D::DuckDB, D::BigQuery, "SELECT * EXCEPT (a) FROM t"},
      {"SELECT a FROM t EXCEPT ALL SELECT a FROM u", D::PostgreSQL, D::ClickHouse, "SELECT a FROM t EXCEPT SELECT a FROM u"},
      {"SELECT a FROM t EXCEPT ALL SELECT a FROM u", D::ClickHouse, D::ClickHouse,
       "SELECT a FROM t EXCEPT ALL SELECT a FROM u"},
      // locking reads are dropped where the target has none
      {"SELECT a FROM t FOR UPDATE", D::PostgreSQL, D::TSQL, "SELECT a FROM t"},
      {"SELECT a FROM t FOR UPDATE SKIP LOCKED", D::PostgreSQL, D::PostgreSQL, "SELECT a FROM t FOR UPDATE SKIP LOCKED"},
      {"SELECT a FROM t FOR UPDATE OF t WAIT 5", D::Oracle, D::Oracle, "SELECT a FROM t FOR UPDATE OF t WAIT 5"},
      // ClickHouse clauses
      {"SELECT a FROM t GROUP BY a WITH TOTALS", D::ClickHouse, D::ClickHouse, "SELECT a FROM t GROUP BY a WITH TOTALS"},
      {"SELECT a FROM t AS x FINAL", D::ClickHouse, D::ClickHouse, "SELECT a FROM t AS x FINAL"},
      {"SELECT a FROM t FINAL", D::ClickHouse, D::DuckDB, "SELECT a FROM t"},
      {"WITH 1 AS x SELECT x", D::ClickHouse, D::ClickHouse, "WITH 1 AS x SELECT x"},
      {"SELECT a FROM t LIMIT 2 BY a", D::ClickHouse, D::ClickHouse, "SELECT a FROM t LIMIT 2 BY a"},
      {"SELECT a FROM t SETTINGS max_threads = 1", D::ClickHouse, D::ClickHouse,
       "SELECT a FROM t SETTINGS max_threads = 1"},
      {"SELECT a FROM t PREWHERE b = 1 WHERE c = 2", D::ClickHouse, D::ClickHouse,
       "SELECT a FROM t PREWHERE b = 1 WHERE c = 2"},
      {"SELECT a FROM t ORDER BY a WITH FILL FROM 1 TO 10 STEP 1", D::ClickHouse, D::ClickHouse,
       "SELECT a FROM t ORDER BY a WITH FILL FROM 1 TO 10 STEP 1"},
      // joins
      {"SELECT a FROM t GLOBAL ANY LEFT JOIN u ON t.a = u.a", D::ClickHouse, D::ClickHouse,
       "SELECT a FROM t GLOBAL LEFT ANY JOIN u ON t.a = u.a"},
      {"SELECT a FROM t ASOF JOIN u ON t.a >= u.a", D::DuckDB, D::DuckDB, "SELECT a FROM t ASOF JOIN u ON t.a >= u.a"},
      {"SELECT a FROM t STRAIGHT_JOIN u ON t.a = u.a", D::MySQL, D::MySQL, "SELECT a FROM t STRAIGHT_JOIN u ON t.a = u.a"},
      {"SELECT a FROM t, u", D::Generic, D::Spark, "SELECT a FROM t CROSS JOIN u"},
      {"SELECT a FROM t, u", D::PostgreSQL, D::Spark, "SELECT a FROM t, u"},
      // table decorations
      {"SELECT a FROM t AS x(c)", D::MySQL, D::MySQL, "SELECT a FROM t AS x"},
      {"SELECT a FROM t WITH (NOLOCK)", D::TSQL, D::TSQL, "SELECT a FROM t WITH (NOLOCK)"},
      {"SELECT a FROM t USE INDEX (i1)", D::MySQL, D::MySQL, "SELECT a FROM t USE INDEX (i1)"},
      {"SELECT a FROM t AT (TIMESTAMP => '2020-01-01')", D::Snowflake, D::Snowflake,
       "SELECT a FROM t AT (TIMESTAMP => '2020-01-01')"},
      {"SELECT a FROM ONLY t", D::PostgreSQL, D::PostgreSQL, "SELECT a FROM ONLY t"},
      {"SELECT a FROM t AS \"x y\"", D::Generic, D::MySQL, "SELECT a FROM t AS `x y`"},
      // sampling
      {"SELECT a FROM t USING SAMPLE 10 PERCENT (bernoulli)", D::DuckDB, D::DuckDB,
       "SELECT a FROM t USING SAMPLE BERNOULLI (10 PERCENT)"},
      {"SELECT a FROM t TABLESAMPLE SYSTEM (10) REPEATABLE (1)", D::PostgreSQL, D::PostgreSQL,
       "SELECT a FROM t TABLESAMPLE SYSTEM (10) REPEATABLE (1)"},
      {"SELECT a FROM t TABLESAMPLE (BUCKET 1 OUT OF 4 ON x)", D::Hive, D::Hive,
       "SELECT a FROM t TABLESAMPLE (BUCKET 1 OUT OF 4 ON x)"},
      {"SELECT a FROM t TABLESAMPLE (10 ROWS)", D::Generic, D::Snowflake, "SELECT a FROM t TABLESAMPLE BERNOULLI (10 ROWS)"},
      // pivots, row patterns, hierarchical queries
      {"SELECT a FROM t UNPIVOT INCLUDE NULLS (v FOR k IN (a, b))", D::Snowflake, D::Snowflake,
       "SELECT a FROM t UNPIVOT INCLUDE NULLS (v FOR k IN (a, b))"},
      {"SELECT * FROM t MATCH_RECOGNIZE (PARTITION BY a ORDER BY b PATTERN (A B*) DEFINE B AS x > 1)", D::Snowflake,
       D::Snowflake, "SELECT * FROM t MATCH_RECOGNIZE (PARTITION BY a ORDER BY b PATTERN (A B*) DEFINE B AS x > 1)"},
      {"SELECT * FROM t MATCH_RECOGNIZE (PATTERN (A) DEFINE A AS x > 1)", D::Snowflake, D::PostgreSQL,
       "SELECT * FROM t/* MATCH_RECOGNIZE not supported in this dialect */"},
      {"SELECT a FROM t START WITH a = 1 CONNECT BY NOCYCLE PRIOR a = b", D::Oracle, D::Oracle,
       "SELECT a FROM t START WITH a = 1 CONNECT BY NOCYCLE PRIOR a = b"},
      {"SELECT a FROM t START WITH a = 1 CONNECT BY PRIOR a = b", D::Oracle, D::PostgreSQL,
       "SELECT a FROM t /* CONNECT BY requires manual conversion to recursive CTE */ START WITH a = 1 CONNECT BY PRIOR "
       "a = b"},
      // lateral views
      {"SELECT a FROM t LATERAL VIEW EXPLODE(arr) v AS c", D::Hive, D::Trino, "SELECT a FROM t CROSS JOIN UNNEST(arr) AS v(c)"},
      {"SELECT a FROM t LATERAL VIEW OUTER POSEXPLODE(arr) t AS p, x", D::Hive, D::Trino,
       "SELECT a FROM t LEFT JOIN LATERAL (SELECT p - 1 AS p, x FROM UNNEST(arr) WITH ORDINALITY AS t(x, p)) ON TRUE"},
      {"SELECT a FROM t LATERAL VIEW INLINE(arr) t AS p, x", D::Hive, D::DuckDB,
       "SELECT a FROM t CROSS JOIN LATERAL (SELECT UNNEST(arr, max_depth => 2)) AS t(p, x)"},
      // other clauses
      {"SELECT a INTO TEMPORARY x FROM t", D::PostgreSQL, D::PostgreSQL, "SELECT a INTO TEMPORARY x FROM t"},
      {"SELECT a FROM t FOR XML PATH('r'), ROOT('x')", D::TSQL, D::TSQL, "SELECT a FROM t FOR XML PATH('r'), ROOT('x')"},
      {"SELECT AS STRUCT a, b FROM t", D::BigQuery, D::BigQuery, "SELECT AS STRUCT a, b FROM t"},
      {"SELECT a FROM t DISTRIBUTE BY a SORT BY b", D::Hive, D::Hive, "SELECT a FROM t DISTRIBUTE BY a SORT BY b"},
      {"SELECT TOP 10 PERCENT a FROM t", D::TSQL, D::TSQL, "SELECT TOP 10 PERCENT a FROM t"},
      {"SELECT TOP (5) WITH TIES a FROM t ORDER BY a", D::TSQL, D::TSQL, "SELECT TOP (5) WITH TIES a FROM t ORDER BY a"},
      {"SELECT a FROM t LIMIT 10 OFFSET 5", D::Generic, D::TSQL,
       "SELECT a FROM t ORDER BY (SELECT NULL) OFFSET 5 ROWS FETCH NEXT 10 ROWS ONLY"},
  });
}

// Dialect forms written back unchanged by their own dialect.
TEST(GeneratorQuery, DialectFormsRoundTrip) {
  check({
      {"SELECT TOP 10 a FROM t WITH (NOLOCK) ORDER BY a", D::TSQL, D::TSQL, "SELECT TOP 10 a FROM t WITH (NOLOCK) ORDER BY a"},
      {"SELECT a FROM t ORDER BY a OFFSET 5 ROWS FETCH NEXT 10 ROWS ONLY", D::TSQL, D::TSQL, "SELECT a FROM t ORDER BY a OFFSET 5 ROWS FETCH NEXT 10 ROWS ONLY"},
      {"SELECT a INTO #t FROM u", D::TSQL, D::TSQL, "SELECT a INTO #t FROM u"},
      {"SELECT a FROM t FOR JSON PATH", D::TSQL, D::TSQL, "SELECT a FROM t FOR JSON PATH"},
      {"SELECT a FROM t WHERE ROWNUM <= 10", D::Oracle, D::Oracle, "SELECT a FROM t WHERE ROWNUM <= 10"},
      {"SELECT a FROM t x", D::Oracle, D::Oracle, "SELECT a FROM t x"},
      {"SELECT a FROM t FETCH FIRST 5 ROWS ONLY", D::Oracle, D::Oracle, "SELECT a FROM t FETCH FIRST 5 ROWS ONLY"},
      {"SELECT a FROM t MINUS SELECT a FROM u", D::Oracle, D::Oracle, "SELECT a FROM t MINUS SELECT a FROM u"},
      {"SELECT a FROM t OFFSET 5 ROWS", D::Oracle, D::Oracle, "SELECT a FROM t OFFSET 5 ROWS"},
      {"SELECT * FROM t PIVOT(x FOR y IN (ANY))", D::Snowflake, D::Snowflake, "SELECT * FROM t PIVOT(x FOR y IN (ANY))"},
      {"SELECT a FROM t CHANGES (INFORMATION => DEFAULT) AT (TIMESTAMP => x)", D::Snowflake, D::Snowflake, "SELECT a FROM t CHANGES (INFORMATION => DEFAULT) AT (TIMESTAMP => x)"},
      {"SELECT * EXCEPT (a) REPLACE (b AS c) FROM t", D::BigQuery, D::BigQuery, "SELECT * EXCEPT (a) REPLACE (b AS c) FROM t"},
      {"SELECT AS VALUE a FROM t", D::BigQuery, D::BigQuery, "SELECT AS VALUE a FROM t"},
      {"SELECT a FROM t POSITIONAL JOIN u", D::DuckDB, D::DuckDB, "SELECT a FROM t POSITIONAL JOIN u"},
      {"SELECT a FROM t ANTI JOIN u USING (a)", D::DuckDB, D::DuckDB, "SELECT a FROM t ANTI JOIN u USING (a)"},
      {"SELECT a FROM t SAMPLE 0.1 OFFSET 0.5", D::ClickHouse, D::ClickHouse, "SELECT a FROM t SAMPLE 0.1 OFFSET 0.5"},
      {"SELECT a FROM t LEFT ARRAY JOIN arr AS x", D::ClickHouse, D::ClickHouse, "SELECT a FROM t LEFT ARRAY JOIN arr AS x"},
      {"SELECT a FROM t GROUP BY a WITH CUBE WITH TOTALS", D::ClickHouse, D::ClickHouse, "SELECT a FROM t GROUP BY a WITH CUBE WITH TOTALS"},
      {"SELECT a FROM t FORMAT JSON", D::ClickHouse, D::ClickHouse, "SELECT a FROM t FORMAT JSON"},
      {"SELECT a FROM t FORCE INDEX (i) WHERE a = 1", D::MySQL, D::MySQL, "SELECT a FROM t FORCE INDEX (i) WHERE a = 1"},
      {"SELECT DISTINCT ON (a) a FROM t ORDER BY a", D::PostgreSQL, D::PostgreSQL, "SELECT DISTINCT ON (a) a FROM t ORDER BY a"},
      {"SELECT a FROM t FOR UPDATE OF t NOWAIT", D::PostgreSQL, D::PostgreSQL, "SELECT a FROM t FOR UPDATE OF t NOWAIT"},
      {"SELECT a FROM t LATERAL VIEW OUTER EXPLODE(x) v AS c", D::Hive, D::Hive, "SELECT a FROM t LATERAL VIEW OUTER EXPLODE(x) v AS c"},
      {"SELECT a FROM t TABLESAMPLE (10 PERCENT)", D::Spark, D::Spark, "SELECT a FROM t TABLESAMPLE (10 PERCENT)"},
      {"SELECT TOP 5 a FROM t", D::Teradata, D::Teradata, "SELECT TOP 5 a FROM t"},
      {"SELECT a FROM t SAMPLE 10", D::Teradata, D::Teradata, "SELECT a FROM t SAMPLE 10"},
      {"SELECT a FROM t OFFSET 5 LIMIT 10", D::Trino, D::Trino, "SELECT a FROM t OFFSET 5 LIMIT 10"},
      {"SELECT a FROM t TIMESTAMP AS OF '2020-01-01'", D::Databricks, D::Databricks, "SELECT a FROM t TIMESTAMP AS OF '2020-01-01'"},
      {"SELECT a FROM t VERSION AS OF 3", D::Databricks, D::Databricks, "SELECT a FROM t VERSION AS OF 3"},
      {"SELECT a FROM t INDEXED BY i", D::SQLite, D::SQLite, "SELECT a FROM t INDEXED BY i"},
      {"SELECT a FROM t LIMIT 5, 10", D::MySQL, D::MySQL, "SELECT a FROM t LIMIT 10 OFFSET 5"},
      {"SELECT a FROM t LOCK IN SHARE MODE", D::MySQL, D::MySQL, "SELECT a FROM t FOR SHARE"},
  });
}

TEST(GeneratorQuery, UnsupportedAtTheImmediateLevel) {
  struct Row {
    const char* sql;
    D read, write;
    const char* error;
  } rows[] = {
      {"SELECT a FROM t INTERSECT ALL SELECT a FROM u", D::Generic, D::Snowflake, "INTERSECT ALL is not supported"},
      {"SELECT a FROM t EXCEPT ALL SELECT a FROM u", D::Generic, D::TSQL, "EXCEPT ALL is not supported"},
      {"SELECT a FROM t START WITH a = 1 CONNECT BY PRIOR a = b", D::Oracle, D::PostgreSQL,
       "CONNECT BY requires manual conversion to recursive CTE"},
      {"SELECT * FROM t MATCH_RECOGNIZE (PATTERN (A) DEFINE A AS x > 1)", D::Snowflake, D::DuckDB,
       "MATCH_RECOGNIZE not supported in this dialect"},
      {"SELECT * FROM t ORDER BY 1 NULLS LAST", D::Generic, D::TSQL,
       "'NULLS LAST' translation not supported with positional ordering"},
      {"SELECT DISTINCT a FROM t ORDER BY a + 1 NULLS LAST", D::Generic, D::TSQL,
       "SELECT DISTINCT with emulated NULL ordering is not supported for TSQL/Fabric"},
  };
  for (const Row& r : rows) {
    std::string out = transpile(r.sql, r.read, r.write, false, UnsupportedLevel::Immediate);
    EXPECT_NE(out.find(r.error), std::string::npos) << r.sql << ": " << out;
    EXPECT_EQ(out.rfind("ERROR: ", 0), 0u) << r.sql;
    // At the warn level the text is written and the note is not in the SQL.
    std::string warn = transpile(r.sql, r.read, r.write, false, UnsupportedLevel::Warn);
    EXPECT_EQ(warn.rfind("ERROR: ", 0), std::string::npos) << r.sql << ": " << warn;
  }
  EXPECT_EQ(transpile("SELECT a FROM t INTERSECT ALL SELECT a FROM u", D::Generic, D::Snowflake),
            "SELECT a FROM t INTERSECT ALL SELECT a FROM u");
  EXPECT_EQ(transpile("SELECT * FROM t ORDER BY 1 NULLS LAST", D::Generic, D::TSQL), "SELECT * FROM t ORDER BY 1");
  EXPECT_EQ(transpile("SELECT a FROM t ORDER BY 1 NULLS LAST", D::Generic, D::TSQL),
            "SELECT a FROM t ORDER BY CASE WHEN a IS NULL THEN 1 ELSE 0 END, a");
}

TEST(GeneratorQuery, LongSetOperationChainsAndDeepNesting) {
  std::string chain = "SELECT 0";
  for (int i = 1; i < 10000; ++i) {
    chain += " UNION ALL SELECT " + std::to_string(i);
  }
  TranspileOptions o;
  o.limits = GuardOptions::none();
  auto r = run_transpile(dialect_for_type(D::Generic), chain, dialect_for_type(D::Generic), o);
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_EQ(r->front(), chain);

  // Subqueries nested far beyond the stack of a single segment.
  std::string nested = "SELECT a FROM t";
  for (int i = 0; i < 2000; ++i) nested = "SELECT a FROM (" + nested + ") AS s";
  auto n = run_transpile(dialect_for_type(D::Generic), nested, dialect_for_type(D::TSQL), o);
  ASSERT_TRUE(n.ok()) << n.error().message;
  // T-SQL names the columns of every aliased derived table.
  std::string aliased = "SELECT a AS a FROM t";
  for (int i = 0; i < 1999; ++i) aliased = "SELECT a AS a FROM (" + aliased + ") AS s";
  aliased = "SELECT a FROM (" + aliased + ") AS s";
  EXPECT_EQ(n->front(), aliased);
}

// ---- nodes built by hand: forms the readers do not produce on their own ----

struct NodeRow {
  D dialect;
  Expression node;
  std::string expected;
  Tweak tweak;
};

struct NodeTable {
  std::vector<NodeRow> rows;
  NodeTable& operator()(D d, Expression e, std::string expected, Tweak t = {}) {
    rows.push_back({d, std::move(e), std::move(expected), std::move(t)});
    return *this;
  }
  ~NodeTable() {
    for (const NodeRow& r : rows)
      EXPECT_EQ(sql(r.dialect, r.node, r.tweak), r.expected) << dialect_type_to_string(r.dialect) << " "
                                                             << debug_text(r.node);
  }
};

WindowFrame frame(WindowFrameKind kind, WindowFrameBound start, std::optional<WindowFrameBound> end = std::nullopt) {
  WindowFrame f;
  f.kind = kind;
  f.start = std::move(start);
  if (end) f.end = std::move(*end);
  return f;
}

Expression window_of(std::vector<Expression> partition, std::optional<WindowFrame> f) {
  WindowSpec w;
  w.partition_by = std::move(partition);
  if (f) w.frame = std::move(*f);
  return Expression::make<K::WindowSpec>(std::move(w));
}

Expression select_hints(std::vector<HintExpression> hints) {
  Select s;
  s.expressions.push_back(col("a"));
  Hint h;
  h.expressions = std::move(hints);
  s.hint = std::move(h);
  return Expression::make<K::Select>(std::move(s));
}

HintExpression fn_hint(std::string name, std::vector<Expression> args) {
  return HintExpression(HintExpression::Function{std::move(name), std::move(args)});
}

Expression group_by(std::vector<Expression> items, std::optional<bool> all = std::nullopt, bool totals = false) {
  GroupBy g;
  g.expressions = std::move(items);
  g.all = all;
  g.totals = totals;
  return Expression::make<K::GroupBy>(std::move(g));
}

Expression rollup(std::vector<Expression> items) { return Expression::make<K::Rollup>(Rollup{std::move(items)}); }
Expression cube(std::vector<Expression> items) { return Expression::make<K::Cube>(Cube{std::move(items)}); }

TEST(GeneratorQueryNodes, WindowFrames) {
  using B = WindowFrameBound;
  NodeTable()
      (D::Generic, window_of({}, frame(WindowFrameKind::Rows, B(B::UnboundedPreceding{}))), "ROWS UNBOUNDED PRECEDING")
      (D::PostgreSQL, window_of({}, frame(WindowFrameKind::Rows, B(B::Preceding{num("3")}))),
       "ROWS BETWEEN 3 PRECEDING AND CURRENT ROW")
      (D::Generic, window_of({}, frame(WindowFrameKind::Rows, B(B::Preceding{num("3")}))), "ROWS 3 PRECEDING")
      (D::PostgreSQL, window_of({}, frame(WindowFrameKind::Rows, B(B::CurrentRow{}))), "ROWS CURRENT ROW")
      (D::Exasol, window_of({}, frame(WindowFrameKind::Range, B(B::UnboundedPreceding{}), B(B::CurrentRow{}))),
       "range BETWEEN UNBOUNDED preceding AND CURRENT ROW")
      (D::Generic, window_of(list(col("a")), frame(WindowFrameKind::Groups, B(B::BareFollowing{}))),
       "PARTITION BY a GROUPS FOLLOWING")
      (D::Generic, window_of({}, frame(WindowFrameKind::Rows, B(B::CurrentRow{}))), "rows current row", lower_keywords());
  // Texts kept from the source come back as they were read.
  WindowFrame kept = frame(WindowFrameKind::Rows, B(B::UnboundedPreceding{}), B(B::Following{num("1")}));
  kept.kind_text = "rows";
  kept.start_side_text = "preceding";
  kept.end_side_text = "Following";
  kept.exclude = WindowFrameExclude::NoOthers;
  NodeTable()(D::Generic, window_of({}, std::move(kept)),
              "rows BETWEEN UNBOUNDED preceding AND 1 Following EXCLUDE NO OTHERS");
}

TEST(GeneratorQueryNodes, Hints) {
  NodeTable()
      (D::Spark, select_hints([] {
         std::vector<HintExpression> h;
         h.push_back(fn_hint("A", list(col("x"))));
         h.push_back(fn_hint("B", list(col("y"))));
         return h;
       }()), "SELECT /*+ A(x), B(y) */ a")
      (D::Oracle, select_hints([] {
         std::vector<HintExpression> h;
         h.push_back(fn_hint("INDEX", list(col("t"), col("idx"))));
         h.push_back(HintExpression(HintExpression::Identifier{"PARALLEL"}));
         return h;
       }()), "SELECT /*+ INDEX(t idx) PARALLEL */ a")
      (D::TSQL, select_hints([] {
         std::vector<HintExpression> h;
         h.push_back(fn_hint("A", list(col("x"))));
         return h;
       }()), "SELECT a")
      (D::Oracle, select_hints([] {
         std::vector<HintExpression> h;
         h.push_back(HintExpression(HintExpression::Raw{" FULL(t)  INDEX(u i) "}));
         return h;
       }()), "SELECT /*+ FULL(t) INDEX(u i) */ a")
      (D::Oracle, select_hints([] {
         std::vector<HintExpression> h;
         h.push_back(HintExpression(HintExpression::Raw{"  some free text "}));
         return h;
       }()), "SELECT /*+ some free text */ a")
      (D::Oracle, select_hints([] {
         std::vector<HintExpression> h;
         h.push_back(HintExpression(HintExpression::Raw{"FULL(t) INDEX(u i)"}));
         return h;
       }()), "SELECT /*+ FULL(t)\n  INDEX(u i) */\n  a", pretty());
}

TEST(GeneratorQueryNodes, Grouping) {
  NodeTable()
      (D::Generic, group_by(list(col("a"), col("b"))), "GROUP BY a, b")
      (D::Generic, group_by(list(col("a"), col("b"))), "GROUP BY\n  a,\n  b", pretty())
      (D::Generic, group_by(list(col("a"), rollup({}))), "GROUP BY a WITH ROLLUP")
      (D::Generic, group_by(list(col("a"), rollup(list(col("b"))))), "GROUP BY a, ROLLUP(b)")
      (D::Generic, group_by(list(cube({}), rollup({}))), "GROUP BY  WITH CUBE")
      (D::Generic, group_by(list(col("a")), false), "GROUP BY DISTINCT a")
      (D::Generic, group_by(list(col("a")), true, true), "group by all a with totals", lower_keywords())
      (D::Generic, rollup({}), "WITH ROLLUP")
      (D::Generic, Expression::make<K::GroupingSets>(GroupingSets{}), "GROUPING SETS ()");
  Group g;
  g.expressions = list(col("a"), col("b"));
  g.rollup = rollup(list(col("c")));
  g.totals = Expression::make<K::Boolean>(BooleanLiteral{true});
  NodeTable()(D::Generic, Expression::make<K::Group>(std::move(g)), "GROUP BY a, b, ROLLUP(c) WITH TOTALS");
}

TEST(GeneratorQueryNodes, SmallQueryNodes) {
  auto pc = [&](PseudocolumnKind k) { return Expression::make<K::Pseudocolumn>(Pseudocolumn{k}); };
  HistoricalData hd;
  hd.this_ = ident("AT", true);
  hd.kind = "TIMESTAMP";
  hd.expression = str("2020");
  LimitOptions lo;
  lo.rows = Expression::make<K::Boolean>(BooleanLiteral{true});
  lo.with_ties = Expression::make<K::Boolean>(BooleanLiteral{true});
  IndexTableHint ih;
  ih.this_ = ident("use", true);
  ih.expressions = list(col("i1"), col("i2"));
  ih.target = ident("JOIN");
  Fetch fetch;
  fetch.direction = "FIRST";
  fetch.count = num("5");
  Fetch ties;
  ties.direction = "FIRST";
  ties.count = num("5");
  ties.with_ties = true;
  Offset off;
  off.this_ = num("3");
  off.rows = true;
  Lock lock;
  lock.update = Expression::make<K::Boolean>(BooleanLiteral{true});
  lock.wait = Expression::make<K::Boolean>(BooleanLiteral{false});
  Limit lim;
  lim.this_ = bin(K::Add, num("2"), num("3"));
  NodeTable()
      (D::Oracle, pc(PseudocolumnKind::Sysdate), "SYSDATE")
      (D::MySQL, pc(PseudocolumnKind::Sysdate), "CURRENT_TIMESTAMP()")
      (D::PostgreSQL, pc(PseudocolumnKind::Sysdate), "current_timestamp", lower_keywords())
      (D::Oracle, pc(PseudocolumnKind::Rownum), "ROWNUM", lower_keywords())
      (D::Generic, Expression::make<K::HistoricalData>(clone(hd)), "AT (TIMESTAMP => '2020')")
      (D::Generic, Expression::make<K::LimitOptions>(clone(lo)), " ROWS WITH TIES")
      (D::Generic, Expression::make<K::IndexTableHint>(clone(ih)), "use index for join (i1, i2)", lower_keywords())
      (D::DuckDB, Expression::make<K::Fetch>(clone(fetch)), "LIMIT 5")
      (D::PostgreSQL, Expression::make<K::Fetch>(clone(fetch)), "FETCH FIRST 5 ROWS ONLY")
      (D::PostgreSQL, Expression::make<K::Fetch>(clone(ties)), "FETCH FIRST 5 WITH TIES")
      (D::TSQL, Expression::make<K::Offset>(clone(off)), "OFFSET 3 ROWS")
      (D::PostgreSQL, Expression::make<K::Offset>(clone(off)), "OFFSET 3")
      (D::PostgreSQL, Expression::make<K::Lock>(clone(lock)), "FOR UPDATE SKIP LOCKED")
      (D::BigQuery, Expression::make<K::Limit>(clone(lim)), "LIMIT 5")
      (D::PostgreSQL, Expression::make<K::Limit>(clone(lim)), "LIMIT 2 + 3");
}

Expression select_from_cte(Cte cte) {
  Select s;
  s.expressions.push_back(Expression::make<K::Star>(Star{}));
  With w;
  w.ctes.push_back(std::move(cte));
  s.with = std::move(w);
  return Expression::make<K::Select>(std::move(s));
}

Cte cte_of(Expression body, bool alias_first = true) {
  Cte c;
  c.alias = identifier_new("c");
  c.this_ = std::move(body);
  c.alias_first = alias_first;
  return c;
}

TEST(GeneratorQueryNodes, CommonTableExpressions) {
  auto values_body = [] {
    Values v;
    Tuple row;
    row.expressions = list(num("1"));
    v.expressions.push_back(std::move(row));
    return Expression::make<K::Values>(std::move(v));
  };
  Cte with_columns = cte_of(num("1"));
  with_columns.columns.push_back(identifier_new("a"));
  with_columns.columns.push_back(identifier_new("b"));
  Cte not_materialized = cte_of(num("1"));
  not_materialized.materialized = false;
  Cte standalone = cte_of(num("1"));
  standalone.alias = identifier_new("my name");
  NodeTable()
      (D::ClickHouse, select_from_cte(cte_of(num("1"), false)), "WITH 1 AS c SELECT *")
      (D::Spark, select_from_cte(cte_of(values_body())), "WITH c AS (SELECT * FROM VALUES (1)) SELECT *")
      (D::PostgreSQL, select_from_cte(clone(with_columns)), "WITH c(a, b) AS (1) SELECT *")
      (D::BigQuery, select_from_cte(clone(with_columns)), "WITH c AS (1) SELECT *")
      (D::PostgreSQL, select_from_cte(clone(not_materialized)), "WITH c AS NOT MATERIALIZED (1) SELECT *")
      (D::Generic, select_from_cte(cte_of(num("1"))), "WITH c AS (\n  1\n)\nSELECT\n  *", pretty())
      (D::PostgreSQL, Expression::make<K::Cte>(clone(standalone)), "my name AS (1)")
      (D::PostgreSQL, Expression::make<K::Cte>(clone(not_materialized)), "c AS NOT MATERIALIZED (1)");
}

TEST(GeneratorQueryNodes, FoldedLimitValues) {
  struct Row {
    Expression value;
    std::optional<int64_t> folded;
  };
  std::vector<Row> rows;
  rows.push_back({num("5"), 5});
  rows.push_back({paren(num("2")), 2});
  rows.push_back({bin(K::Sub, num("2"), num("7")), -5});
  rows.push_back({bin(K::Div, num("7"), num("2")), 3});
  rows.push_back({num("+5"), 5});
  rows.push_back({bin(K::Add, num("9223372036854775807"), num("1")), std::nullopt});
  rows.push_back({bin(K::Div, num("10"), num("0")), std::nullopt});
  rows.push_back({num("1.5"), std::nullopt});
  rows.push_back({bin(K::Add, col("x"), num("1")), std::nullopt});
  rows.push_back({bin(K::Mod, num("7"), num("2")), std::nullopt});
  rows.push_back({bin(K::Mul, paren(bin(K::Add, num("10"), num("5"))), num("2")), 30});
  for (const Row& r : rows) EXPECT_EQ(Generator::fold_integer_expression(r.value), r.folded) << debug_text(r.value);
}

// ---- the shared round-trip table ----

struct RoundTripLine {
  int line;
  std::string input;
  std::string expected;
  // Dialects whose output of this query their own reader does not take back.
  std::vector<std::string> not_read_back;
};

std::vector<RoundTripLine> read_round_trip_table() {
  std::vector<RoundTripLine> out;
  std::ifstream in(std::string(ZALVORIN_TEST_DATA_DIR) + "/roundtrip/queries.txt");
  EXPECT_TRUE(in.good()) << "tests/data/roundtrip/queries.txt is missing";
  std::string text;
  for (int n = 1; std::getline(in, text); ++n) {
    if (text.empty() || text[0] == '#') continue;
    std::vector<std::string> skip;
    if (const std::size_t mark = text.find("  ## not:"); mark != std::string::npos) {
      std::istringstream names(text.substr(mark + 9));
      for (std::string name; names >> name;) skip.push_back(name);
      text.resize(mark);
    }
    const std::size_t arrow = text.find(" ==> ");
    if (arrow == std::string::npos)
      out.push_back({n, text, text, std::move(skip)});
    else
      out.push_back({n, text.substr(0, arrow), text.substr(arrow + 5), std::move(skip)});
  }
  return out;
}

// A failure that names a writer of another area not built yet: the case cannot be judged.
bool waits_for_another_area(const std::string& result) {
  return result.rfind("ERROR: ", 0) == 0 && result.find("not available yet") != std::string::npos;
}

TEST(GeneratorQueryRoundTrip, GenericIsCanonical) {
  for (const RoundTripLine& l : read_round_trip_table()) {
    std::string out = transpile(l.input, D::Generic, D::Generic);
    if (waits_for_another_area(out)) continue;
    EXPECT_EQ(out, l.expected) << "queries.txt line " << l.line;
  }
}

// The text written for each dialect reads back in that dialect, and what that dialect then
// writes is stable (written once more it does not change; the first re-read may still settle
// forms that depend on the source dialect, such as comma joins). A form the dialect cannot
// express fails with its unsupported message instead.
TEST(GeneratorQueryRoundTrip, EveryDialectReadsItsOwnOutput) {
  for (const RoundTripLine& l : read_round_trip_table()) {
    for (int i = 0; i < kDialectCount; ++i) {
      const D d = static_cast<D>(i);
      const std::string name(dialect_type_to_string(d));
      if (std::find(l.not_read_back.begin(), l.not_read_back.end(), name) != l.not_read_back.end()) continue;
      const std::string where = "queries.txt line " + std::to_string(l.line) + " for " + name;
      std::string first = transpile(l.input, D::Generic, d, false, UnsupportedLevel::Immediate);
      if (waits_for_another_area(first)) continue;
      if (first.rfind("ERROR: ", 0) == 0) {
        EXPECT_NE(first.find("not supported"), std::string::npos) << where << ": " << first;
        continue;
      }
      std::string second = transpile(first, d, d, false, UnsupportedLevel::Immediate);
      if (waits_for_another_area(second)) continue;
      if (second.rfind("ERROR: ", 0) == 0) {
        ADD_FAILURE() << where << ": " << first << " -> " << second;
        continue;
      }
      std::string third = transpile(second, d, d, false, UnsupportedLevel::Immediate);
      if (waits_for_another_area(third)) continue;
      EXPECT_EQ(third, second) << where << " (first written as " << first << ")";
    }
  }
}

}  // namespace
}  // namespace zsql

namespace zsql {
namespace {

using namespace gen_test;

std::string read_text_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The TPC-H texts transpile between the main dialects, and each output reads back in its
// target dialect.
TEST(GeneratorQueryTpch, TranspilesBetweenTheMainDialects) {
  const std::filesystem::path dir =
      std::filesystem::path(ZALVORIN_TEST_DATA_DIR) / ".." / ".." / "bench" / "data" / "tpch";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no TPC-H texts";
  const D dialects[] = {D::Generic, D::PostgreSQL, D::MySQL, D::Snowflake, D::BigQuery, D::DuckDB, D::Spark, D::TSQL};
  for (int q = 1; q <= 22; ++q) {
    char name[16];
    std::snprintf(name, sizeof name, "q%02d.sql", q);
    const std::string sql = read_text_file(dir / name);
    for (D read : dialects) {
      for (D write : dialects) {
        const std::string where = std::string(name) + " " + std::string(dialect_type_to_string(read)) + " -> " +
                                  std::string(dialect_type_to_string(write));
        std::string out = transpile(sql, read, write);
        if (waits_for_another_area(out)) continue;
        ASSERT_EQ(out.rfind("ERROR: ", 0), std::string::npos) << where << ": " << out;
        std::string again = transpile(out, write, write);
        if (waits_for_another_area(again)) continue;
        EXPECT_EQ(again.rfind("ERROR: ", 0), std::string::npos) << where << ": " << out << " -> " << again;
      }
    }
  }
}

}  // namespace
}  // namespace zsql
