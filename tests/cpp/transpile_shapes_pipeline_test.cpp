// The query-shape passes through the whole transpile road: examples per dialect pair, output for
// PostgreSQL checked by PostgreSQL's own grammar, and a seeded random run over the shapes and
// every dialect pair.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "dialects/dialect.hpp"
#include "engine_grammar.hpp"
#include "lib/transpile.hpp"

namespace zsql {
namespace {

using D = DialectType;

std::string transpile(std::string_view sql, D read, D write) {
  auto r = run_transpile(dialect_for_type(read), sql, dialect_for_type(write), TranspileOptions{});
  if (!r.ok()) return "error: " + to_string(r.error());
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

TEST(ShapesPipeline, ExamplesPerDialectPair) {
  const Case cases[] = {
      {"SELECT x FROM UNNEST([1, 2]) AS x", D::BigQuery, D::DuckDB, "SELECT x FROM UNNEST([1, 2]) AS _t0(x)"},
      {"SELECT x FROM UNNEST([1, 2]) AS x", D::BigQuery, D::Spark, "SELECT x FROM EXPLODE(ARRAY(1, 2)) AS _t0(x)"},
      {"SELECT x FROM t, UNNEST(t.arr) AS x", D::BigQuery, D::Spark,
       "SELECT x FROM t LATERAL VIEW EXPLODE(t.arr) _t0 AS x"},
      {"SELECT DISTINCT ON (a) a, b FROM t ORDER BY a, c", D::PostgreSQL, D::MySQL,
       "SELECT a, b FROM (SELECT a AS a, b AS b, ROW_NUMBER() OVER (PARTITION BY a ORDER BY a, c) AS _row_number "
       "FROM t) AS _t WHERE _row_number = 1"},
      {"SELECT * FROM t WHERE x LIKE ANY ('a%', 'b%')", D::Snowflake, D::DuckDB,
       "SELECT * FROM t WHERE x LIKE 'a%' OR x LIKE 'b%'"},
      {"SELECT a FROM t QUALIFY ROW_NUMBER() OVER (PARTITION BY a ORDER BY b) = 1", D::Snowflake, D::PostgreSQL,
       "SELECT a FROM (SELECT a, ROW_NUMBER() OVER (PARTITION BY a ORDER BY b) AS _w FROM t) AS _t WHERE _w = 1"},
      {"SELECT d FROM t JOIN UNNEST(GENERATE_DATE_ARRAY(s, e, INTERVAL 1 DAY)) AS d", D::BigQuery, D::Snowflake,
       "SELECT DATEADD(DAY, CAST(d AS INT), CAST(s AS DATE)) AS d FROM t, LATERAL FLATTEN(INPUT => "
       "ARRAY_GENERATE_RANGE(0, DATEDIFF(DAY, s, e) + 1)) AS _t0(seq, key, path, index, d, this)"},
      {"SELECT d FROM UNNEST(GENERATE_DATE_ARRAY('2024-01-01', '2024-01-31', INTERVAL 1 DAY)) AS t(d)", D::BigQuery,
       D::TSQL,
       "WITH _generated_dates(d) AS (SELECT CAST('2024-01-01' AS DATE) AS d UNION ALL SELECT CAST(DATEADD(DAY, 1, "
       "d) AS DATE) FROM _generated_dates WHERE CAST(DATEADD(DAY, 1, d) AS DATE) <= CAST('2024-01-31' AS DATE)) "
       "SELECT d FROM (SELECT d AS d FROM _generated_dates) AS _generated_dates"},
      {"SELECT EXPLODE(x) FROM t", D::Spark, D::Trino,
       "SELECT IF(_u.pos = _u_2.pos_2, _u_2.col) AS col FROM t CROSS JOIN UNNEST(SEQUENCE(1, "
       "GREATEST(CARDINALITY(x)))) AS _u(pos) CROSS JOIN UNNEST(x) WITH ORDINALITY AS _u_2(col, pos_2) WHERE "
       "_u.pos = _u_2.pos_2 OR (_u.pos > CARDINALITY(x) AND _u_2.pos_2 = CARDINALITY(x))"},
      {"SELECT * FROM a FULL JOIN b ON a.id = b.id", D::PostgreSQL, D::MySQL,
       "SELECT * FROM a LEFT JOIN b ON a.id = b.id UNION ALL SELECT * FROM a RIGHT JOIN b ON a.id = b.id WHERE NOT "
       "EXISTS(SELECT 1 FROM a WHERE a.id = b.id)"},
      {"CREATE TABLE t (a VARCHAR(20), b TIMESTAMPTZ, c BIT(1))", D::PostgreSQL, D::SQLite,
       "CREATE TABLE t (a TEXT, b TEXT, c INTEGER)"},
      {"CREATE TABLE t (a TEXT DEFAULT \"none\")", D::SQLite, D::PostgreSQL, "CREATE TABLE t (a TEXT DEFAULT 'none')"},
      {"SELECT SUM(x) OVER w FROM t WINDOW w AS (PARTITION BY a)", D::PostgreSQL, D::Snowflake,
       "SELECT SUM(x) OVER (PARTITION BY a) FROM t"},
      {"SELECT * FROM (WITH a AS (SELECT 1 AS x) SELECT x FROM a) AS t", D::PostgreSQL, D::Spark,
       "WITH a AS (SELECT 1 AS x) SELECT * FROM (SELECT x FROM a) AS t"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(transpile(c.input, c.read, c.write), c.expected)
        << c.input << " (" << dialect_type_to_string(c.read) << " -> " << dialect_type_to_string(c.write) << ")";
  }
}

struct GrammarCase {
  const char* input;
  D read;
};

// Queries of every shape whose output for PostgreSQL must be accepted by PostgreSQL's parser.
const GrammarCase kPostgresCases[] = {
    {"SELECT a, b AS c, ROW_NUMBER() OVER (PARTITION BY a ORDER BY b) AS rn FROM t QUALIFY rn = 1", D::Snowflake},
    {"SELECT a FROM t QUALIFY 1 = ROW_NUMBER() OVER (ORDER BY a) AND a > 0 OR b", D::Snowflake},
    {"SELECT * FROM t QUALIFY ROW_NUMBER() OVER (PARTITION BY a ORDER BY b DESC) <= 3 ORDER BY a LIMIT 5",
     D::DuckDB},
    {"SELECT * FROM a LEFT SEMI JOIN b ON a.id = b.id LEFT ANTI JOIN c ON a.id = c.id WHERE a.x > 0 OR a.y", D::Spark},
    {"SELECT * FROM a SEMI JOIN b ON a.id = b.id", D::DuckDB},
    {"SELECT DISTINCT ON (a) a, b FROM t ORDER BY a, b DESC", D::PostgreSQL},
    {"SELECT * FROM UNNEST(GENERATE_SERIES(1, 3)) AS d", D::PostgreSQL},
    {"SELECT * FROM t CROSS JOIN UNNEST(GENERATE_SERIES(a, b, INTERVAL '1 day')) AS d", D::PostgreSQL},
    {"SELECT x FROM t, UNNEST(t.arr) AS x", D::BigQuery},
    {"SELECT [STRUCT(1 AS a, 2 AS b), STRUCT(3, 4)]", D::BigQuery},
    {"WITH t (a, b) AS (SELECT x, y FROM u) SELECT * FROM t", D::BigQuery},
    {"SELECT SUM(x) OVER w FROM t WINDOW w AS (PARTITION BY a ORDER BY b)", D::Snowflake},
    {"SELECT * FROM t WHERE x LIKE ALL ('a%', 'b%') OR y ILIKE ANY ('c%', 'd%')", D::DuckDB},
    {"SELECT a FROM t UNION SELECT a FROM u ORDER BY a LIMIT 10", D::ClickHouse},
    {"SELECT * FROM (VALUES (1, 2)) AS v(a, b)", D::Spark},
    {"SELECT * FROM (WITH a AS (SELECT 1 AS x) SELECT x FROM a) AS t", D::Spark},
    {"SELECT * FROM a FULL JOIN b ON a.id = b.id WHERE a.x = 1 OR b.y = 2 ORDER BY 1", D::MySQL},
    {"SELECT DISTINCT ON (a) a FROM (SELECT DISTINCT ON (b) b, a FROM t ORDER BY b DESC) AS s", D::PostgreSQL},
    {"SELECT REPEAT(' ', n), CURRENT_TIME(3) FROM t", D::Snowflake},
    {"DELETE FROM t WHERE d NOT BETWEEN 1 AND 5 AND a = 1", D::StarRocks},
    {"CREATE TABLE t (a TEXT DEFAULT \"none\", b INT DEFAULT abs(\"n\"))", D::SQLite},
};

TEST(ShapesPipeline, PostgresOutputIsAcceptedByPostgres) {
  if (!testing::have_postgres_grammar()) GTEST_SKIP() << "PostgreSQL's grammar is not available";
  for (const GrammarCase& c : kPostgresCases) {
    std::string out = transpile(c.input, c.read, D::PostgreSQL);
    ASSERT_EQ(out.rfind("error:", 0), std::string::npos) << c.input << ": " << out;
    EXPECT_EQ(testing::postgres_error(out), "") << c.input << " -> " << out;
  }
}

// Pieces the random queries are assembled from: every shape the passes rewrite.
const char* const kProjections[] = {
    "a", "t.a", "b AS c", "*", "a + 1", "ROW_NUMBER() OVER (PARTITION BY a ORDER BY b DESC) AS rn",
    "SUM(x) OVER w", "EXPLODE(arr)", "POSEXPLODE(arr) AS (p, v)", "UNNEST(arr)",
    "(SELECT 1 FROM LATERAL FLATTEN(INPUT => arr) AS f)", "CURRENT_TIME(3)", "REPEAT(' ', n)",
    "UNIFORM(1, 10, RANDOM())", "[STRUCT(1 AS a), STRUCT(2)]", "ARRAY_SIZE(GENERATE_DATE_ARRAY(s, e))",
    "CASE WHEN x LIKE ANY ('a%', 'b%') THEN 1 END", "(WITH q AS (SELECT 1) SELECT * FROM q)"};
const char* const kSources[] = {
    "t", "UNNEST([1, 2]) AS x", "UNNEST(arr) AS u(x)", "UNNEST(GENERATE_DATE_ARRAY(s, e, INTERVAL 1 DAY)) AS d",
    "UNNEST(GENERATE_SERIES(1, 3))", "(VALUES (1, 2)) AS (p, q)", "((VALUES (1)))",
    "(WITH q AS (SELECT 1 AS z) SELECT z FROM q) AS s", "POSEXPLODE(arr)", "LATERAL FLATTEN(INPUT => arr) AS f"};
const char* const kJoins[] = {
    "", " LEFT SEMI JOIN u ON t.id = u.id", " LEFT ANTI JOIN u USING (id)", " FULL JOIN u ON t.id = u.id",
    " CROSS JOIN UNNEST(arr) AS y", " JOIN UNNEST(GENERATE_DATE_ARRAY(s, e, INTERVAL 1 WEEK)) AS g ON TRUE",
    " INNER JOIN UNNEST(a, b) ON TRUE", " CROSS JOIN LATERAL (SELECT 1) AS l"};
const char* const kTails[] = {
    "", " WHERE x LIKE ALL ('a%', 'b%')", " WHERE a OR b", " QUALIFY ROW_NUMBER() OVER (ORDER BY a) = 1",
    " QUALIFY rn = 1", " WINDOW w AS (PARTITION BY a)", " ORDER BY a DESC LIMIT 3", " GROUP BY a HAVING COUNT(*) > 1"};
const char* const kWrappers[] = {"{}", "SELECT DISTINCT ON (a) * FROM ({}) AS s ORDER BY a DESC",
                                 "WITH c (m, n) AS ({}) SELECT * FROM c", "{} UNION SELECT 1 ORDER BY 1 LIMIT 2",
                                 "DELETE FROM t WHERE d BETWEEN 1 AND 5 OR NOT d NOT BETWEEN 2 AND 3"};

TEST(ShapesPipeline, SeededRandomShapesOverEveryDialectPair) {
  std::mt19937 rng(20261218);
  auto pick = [&](const auto& list) { return std::string(list[rng() % std::size(list)]); };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int ran = 0;
  int succeeded = 0;
  for (int i = 0; i < 60; ++i) {
    std::string select = "SELECT " + pick(kProjections);
    if (rng() % 2) select += ", " + pick(kProjections);
    select += " FROM " + pick(kSources);
    if (rng() % 2) select += ", " + pick(kSources);
    select += pick(kJoins) + pick(kTails);
    std::string sql = pick(kWrappers);
    if (size_t at = sql.find("{}"); at != std::string::npos) sql.replace(at, 2, select);
    for (int r = 0; r < kDialectCount; ++r) {
      for (int w = 0; w < kDialectCount; ++w) {
        auto start = std::chrono::steady_clock::now();
        auto out = run_transpile(dialect_for_type(static_cast<D>(r)), sql, dialect_for_type(static_cast<D>(w)),
                                 TranspileOptions{});
        if (!out.ok()) {
          EXPECT_FALSE(to_string(out.error()).empty()) << sql;
        } else {
          ++succeeded;
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
            << sql << " (" << dialect_type_to_string(static_cast<D>(r)) << " -> "
            << dialect_type_to_string(static_cast<D>(w)) << ")";
        ++ran;
      }
    }
    if (std::chrono::steady_clock::now() > deadline) break;
  }
  EXPECT_GT(succeeded, ran / 4);  // the shapes mostly parse, so the passes do run
}

}  // namespace
}  // namespace zsql
