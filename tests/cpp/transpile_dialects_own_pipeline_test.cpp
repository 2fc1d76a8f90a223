// DuckDB, T-SQL, Fabric and Snowflake through the whole transpile: the per-dialect transforms run
// with every other pass of the pair, as reader and as writer. PostgreSQL output is checked against
// PostgreSQL's own grammar.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "dialects/dialect.hpp"
#include "engine_grammar.hpp"
#include "ast/accessors.hpp"
#include "lib/transpile.hpp"
#include "rewrite/engine.hpp"
#include "transpile/passes.hpp"

namespace zsql {
namespace {

struct Row {
  const char* input;
  const char* read;
  const char* write;
  const char* expected;
};

std::string transpile(const Row& r) {
  auto read = resolve_dialect(r.read);
  auto write = resolve_dialect(r.write);
  if (!read || !write) return "unknown dialect";
  auto out = run_transpile(*read, r.input, *write, TranspileOptions{});
  if (!out.ok()) return "ERROR: " + out.error().message;
  std::string text;
  for (std::size_t i = 0; i < out->size(); ++i) text += (i ? "; " : "") + (*out)[i];
  return text;
}

class OwnDialectsTranspile : public ::testing::TestWithParam<Row> {};

TEST_P(OwnDialectsTranspile, Writes) {
  const Row& r = GetParam();
  EXPECT_EQ(transpile(r), r.expected) << r.read << " -> " << r.write << ": " << r.input;
}

INSTANTIATE_TEST_SUITE_P(
    IntoTsqlAndFabric, OwnDialectsTranspile,
    ::testing::Values(
        Row{"SELECT COALESCE(a, b), LENGTH(s), LN(x), CEIL(y), REPEAT(s, 2), CHR(65) FROM t", "postgres", "tsql",
            "SELECT ISNULL(a, b), LEN(s), LOG(x), CEILING(y), REPLICATE(s, 2), CHAR(65) FROM t"},
        Row{"SELECT * FROM t WHERE x NOT IN (1, 2) AND s ILIKE 'a%'", "postgres", "tsql",
            "SELECT * FROM t WHERE NOT x IN (1, 2) AND LOWER(s) LIKE LOWER('a%')"},
        Row{"SELECT STRPOS(s, 'b'), MD5(s), TO_CHAR(d, 'YYYY-MM-DD') FROM t", "postgres", "tsql",
            "SELECT CHARINDEX('b', s), LOWER(CONVERT(VARCHAR(32), HASHBYTES('MD5', s), 2)), FORMAT(d, 'yyyy-MM-dd') FROM t"},
        Row{"SELECT BOOL_AND(flag) FROM t", "postgres", "tsql",
            "SELECT CAST(MIN(CASE WHEN flag <> 0 THEN 1 WHEN NOT flag <> 0 THEN 0 ELSE NULL END) AS BIT) FROM t"},
        Row{"SELECT * FROM t WHERE (a, b) IN (SELECT x, y FROM s)", "postgres", "tsql",
            "SELECT * FROM t WHERE EXISTS(SELECT 1 FROM s WHERE s.x = t.a AND s.y = t.b)"},
        Row{"SELECT * FROM a LEFT JOIN LATERAL (SELECT * FROM b WHERE b.k = a.k) AS x ON x.v > 0", "postgres", "tsql",
            "SELECT * FROM a OUTER APPLY (SELECT * FROM (SELECT * FROM b WHERE b.k = a.k) AS _zalvorin_lateral_source "
            "WHERE _zalvorin_lateral_source.v > 0) AS x"},
        Row{"CREATE TABLE t (a TEXT, b BOOLEAN, c TIMESTAMP, d UUID)", "postgres", "tsql",
            "CREATE TABLE t (a VARCHAR(MAX), b BIT, c DATETIME2, d UNIQUEIDENTIFIER)"},
        Row{"SELECT x = ANY(ARRAY[1, 2]) FROM t", "postgres", "tsql", "SELECT CAST(CASE WHEN x IN (1, 2) THEN 1 WHEN NOT x IN (1, 2) THEN 0 ELSE NULL END AS BIT) FROM t"},
        // T-SQL needs every CTE column named, whichever query the WITH belongs to.
        Row{"WITH c AS (SELECT 1) SELECT * FROM c UNION SELECT 2", "postgres", "tsql",
            "WITH c AS (SELECT 1 AS [1]) SELECT * FROM c UNION SELECT 2"},
        Row{"SELECT * FROM (SELECT 1, 'a') AS t", "postgres", "tsql", "SELECT * FROM (SELECT 1 AS [1], 'a' AS [a]) AS t"},
        // The double negation is the IN itself: a plain EXISTS, not the NULL-aware NOT EXISTS negated.
        Row{"SELECT * FROM t WHERE NOT ((a, b) NOT IN (SELECT x, y FROM s))", "postgres", "tsql",
            "SELECT * FROM t WHERE EXISTS(SELECT 1 FROM s WHERE s.x = t.a AND s.y = t.b)"},
        Row{"SELECT * FROM t WHERE NOT (NOT ((a, b) NOT IN (SELECT x, y FROM s)))", "postgres", "tsql",
            "SELECT * FROM t WHERE NOT (NOT (NOT (a, b) IN (SELECT x, y FROM s)))"},
        Row{"SELECT CASE WHEN (a, b) IN (SELECT x, y FROM s) THEN 1 END FROM t", "postgres", "tsql",
            "SELECT CASE WHEN EXISTS(SELECT 1 FROM s WHERE s.x = t.a AND s.y = t.b) THEN 1 END FROM t"},
        Row{"SELECT * FROM a JOIN LATERAL (SELECT * FROM b) AS x ON \"X\".v > 0 AND X.v < 9", "postgres", "tsql",
            "SELECT * FROM a CROSS APPLY (SELECT * FROM (SELECT * FROM b) AS _zalvorin_lateral_source WHERE [X].v > 0 "
            "AND _zalvorin_lateral_source.v < 9) AS x"},
        Row{"SELECT * FROM a JOIN LATERAL (SELECT * FROM b) ON b.v > 0", "postgres", "tsql",
            "SELECT * FROM a CROSS APPLY (SELECT * FROM (SELECT * FROM b) AS _zalvorin_lateral_source WHERE b.v > 0) AS "
            "_zalvorin_lateral"},
        Row{"SELECT IF(c, a), LOGICAL_OR(x) OVER (PARTITION BY p) FROM t", "generic", "tsql",
            "SELECT IIF(c <> 0, a, NULL), CAST(MAX(CASE WHEN x <> 0 THEN 1 WHEN NOT x <> 0 THEN 0 ELSE NULL END) OVER "
            "(PARTITION BY p) AS BIT) FROM t"},
        Row{"SELECT DECODE(x, 'HEX'), col:a.b, col:\"[0]\" FROM t", "snowflake", "tsql",
            "SELECT CONVERT(VARBINARY(MAX), x, 2), ISNULL(JSON_QUERY(col, '$.a.b'), JSON_VALUE(col, '$.a.b')), "
            "ISNULL(JSON_QUERY(col, '$[0]'), JSON_VALUE(col, '$[0]')) FROM t"},
        Row{"SELECT x = ANY(CAST(ARRAY['a', 'b'] AS TEXT[])) FROM t", "postgres", "tsql",
            "SELECT CAST(CASE WHEN x IN (CAST('a' AS VARCHAR(MAX)), CAST('b' AS VARCHAR(MAX))) THEN 1 WHEN NOT x IN (CAST('a' AS VARCHAR(MAX)), CAST('b' AS VARCHAR(MAX))) THEN 0 ELSE NULL END AS BIT) FROM t"},
        Row{"SELECT STRPOS(s, 'b'), a ILIKE 'x' FROM t", "duckdb", "tsql", "SELECT CHARINDEX('b', s), CAST(CASE WHEN LOWER(a) LIKE LOWER('x') THEN 1 WHEN NOT LOWER(a) LIKE LOWER('x') THEN 0 ELSE NULL END AS BIT) FROM t"},
        Row{"SELECT IFF(c, 1, 0), LISTAGG(x, ',') FROM t", "snowflake", "tsql", "SELECT IIF(c <> 0, 1, 0), STRING_AGG(x, ',') FROM t"},
        Row{"SELECT TO_NUMBER(x, '999.99') FROM t", "tsql", "tsql", "SELECT TRY_CONVERT(DECIMAL(18, 2), x) FROM t"},
        Row{"CREATE TABLE t (a CHAR, b VARCHAR, c TEXT, d TIMESTAMP, e DECIMAL(10, 2))", "postgres", "fabric",
            "CREATE TABLE t (a CHAR(1), b VARCHAR(1), c VARCHAR(MAX), d DATETIME2(6), e DECIMAL(10, 2))"},
        Row{"SELECT CAST(x AS TIMESTAMP(3)), CAST(y AS TIME) FROM t", "postgres", "fabric",
            "SELECT CAST(x AS DATETIME2(3)), CAST(y AS TIME(6)) FROM t"}));

INSTANTIATE_TEST_SUITE_P(
    OutOfTsql, OwnDialectsTranspile,
    ::testing::Values(
        Row{"SELECT LEN(s), ISNULL(a, b), GETDATE(), CHARINDEX('b', s) FROM t", "tsql", "postgres",
            "SELECT LENGTH(s), COALESCE(a, b), CURRENT_TIMESTAMP, POSITION('b' IN s) FROM t"},
        Row{"SELECT total = a + b FROM t", "tsql", "postgres", "SELECT a + b AS total FROM t"},
        Row{"SELECT ISNULL(a, b), LEN(s) FROM t", "tsql", "duckdb", "SELECT COALESCE(a, b), LENGTH(s) FROM t"},
        Row{"SELECT CAST(x AS DATETIME2(6)) FROM t", "fabric", "postgres", "SELECT CAST(x AS TIMESTAMP(6)) FROM t"}));

INSTANTIATE_TEST_SUITE_P(
    DuckdbAndSnowflake, OwnDialectsTranspile,
    ::testing::Values(
        Row{"SELECT IFF(c, a, b), NVL(a, b), DIV0(a, b), TO_DATE(s, 'YYYY-MM-DD') FROM t", "snowflake", "duckdb",
            "SELECT CASE WHEN c THEN a ELSE b END, COALESCE(a, b), CASE WHEN b = 0 AND NOT a IS NULL THEN 0 ELSE a / b "
            "END, CAST(STRPTIME(s, '%Y-%m-%d') AS DATE) FROM t"},
        Row{"SELECT SEQ4(), UNIFORM(1, 10, RANDOM()) FROM t", "snowflake", "duckdb",
            "SELECT (ROW_NUMBER() OVER (ORDER BY 1 NULLS FIRST) - 1) % 4294967296, CAST(FLOOR(1 + RANDOM() * (10 - 1 + "
            "1)) AS BIGINT) FROM t"},
        Row{"SELECT OBJECT_CONSTRUCT('a', 1), TIME_SLICE(t, 15, 'minute') FROM t", "snowflake", "duckdb",
            "SELECT {'a': 1}, TIME_BUCKET(INTERVAL 15 MINUTE, t) FROM t"},
        Row{"SELECT MINHASH(5, x) FROM t", "snowflake", "duckdb",
            "SELECT (SELECT JSON_OBJECT('state', LIST(min_h ORDER BY seed NULLS FIRST), 'type', 'minhash', 'version', "
            "1) FROM (SELECT seed, LIST_MIN(LIST_TRANSFORM(vals, __v -> HASH(CAST(__v AS TEXT) || CAST(seed AS "
            "TEXT)))) AS min_h FROM (SELECT LIST(x) AS vals), RANGE(0, 5) AS t(seed))) FROM t"},
        Row{"SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) FROM t", "generic", "duckdb",
            "SELECT QUANTILE_CONT(x, 0.5 ORDER BY x NULLS FIRST) FROM t"},
        Row{"SELECT INTERVAL '3 days', a -> 'k' FROM t", "duckdb", "postgres", "SELECT INTERVAL '3 DAY', a -> '$.k' FROM t"},
        Row{"SELECT * FROM t WHERE x NOT IN (SELECT y FROM u)", "postgres", "snowflake",
            "SELECT * FROM t WHERE x <> ALL (SELECT y FROM u)"},
        Row{"SELECT STRUCT(1 AS a, 2 AS b), SAFE_CAST(x AS TIMESTAMP) FROM t", "bigquery", "snowflake",
            "SELECT OBJECT_CONSTRUCT('a', 1, 'b', 2), CAST(x AS TIMESTAMPTZ) FROM t"},
        Row{"SELECT TRANSFORM(a, x INT -> x + 1) FROM t", "snowflake", "snowflake",
            "SELECT TRANSFORM(a, x -> CAST(x AS INT) + 1) FROM t"},
        Row{"SELECT to_timestamp('2024-01-05'), to_timestamp(x, 'YYYY-MM-DD') FROM t", "snowflake", "snowflake",
            "SELECT CAST('2024-01-05' AS TIMESTAMP), TO_TIMESTAMP(x, 'yyyy-mm-DD') FROM t"},
        Row{"SELECT STRING_AGG(DISTINCT x, ','), round(expr => x, scale => 2), struct(1 AS a, b) FROM t", "snowflake",
            "snowflake", "SELECT LISTAGG(x, ','), ROUND(x, 2), OBJECT_CONSTRUCT('a', 1, b) FROM t"},
        Row{"SELECT DATEDIFF('day', a, b), date_trunc(week, x), DATE_FORMAT(d, '%Y-%m-%d') FROM t", "snowflake",
            "snowflake", "SELECT DATEDIFF(DAY, a, b), DATE_TRUNC('WEEK', x), TO_CHAR(d, 'yyyy-mm-DD') FROM t"},
        Row{"CREATE TABLE t (a TEXT, b FLOAT, c STRUCT<x INT>)", "postgres", "snowflake",
            "CREATE TABLE t (a VARCHAR, b DOUBLE, c OBJECT)"},
        Row{"SELECT unix_to_time(ts), UNIX_TO_TIME(), ANY_VALUE(x) FROM t", "postgres", "fabric",
            "SELECT DATEADD(MICROSECONDS, CAST(ROUND(ts * 1e6, 0) AS BIGINT), CAST('1970-01-01' AS DATETIME2(6))), "
            "UNIX_TO_TIME(), ANY_VALUE(x) FROM t"},
        Row{"SELECT CAST(x AS TIMESTAMPTZ) AT TIME ZONE 'UTC' FROM t", "postgres", "fabric",
            "SELECT CAST(CAST(x AS DATETIMEOFFSET(6)) AT TIME ZONE 'UTC' AS DATETIME2(6)) FROM t"}));

// PostgreSQL's parser accepts what the other dialects' rewrites leave for PostgreSQL.
TEST(OwnDialectsTranspile, PostgresGrammarAcceptsTheOutput) {
  if (!testing::have_postgres_grammar()) GTEST_SKIP() << "PostgreSQL grammar not linked";
  const Row rows[] = {
      {"SELECT LEN(s), ISNULL(a, b), GETDATE(), CHARINDEX('b', s), DATEADD(day, 1, d) FROM t", "tsql", "postgres", ""},
      {"SELECT * FROM a CROSS APPLY (SELECT * FROM b WHERE b.k = a.k) AS x", "tsql", "postgres", ""},
      {"SELECT total = a + b FROM t WHERE x NOT IN (1, 2)", "tsql", "postgres", ""},
      {"SELECT CAST(x AS DATETIME2(6)), CAST(y AS BIT) FROM t", "fabric", "postgres", ""},
      {"SELECT list_value(1, 2), a ->> 'k', INTERVAL '3 days' FROM t", "duckdb", "postgres", ""},
      {"SELECT * FROM t, UNNEST(t.arr) AS u", "duckdb", "postgres", ""},
      {"SELECT TO_DATE('2024-01-05'), NVL(a, b), DATE_TRUNC(mm, x) FROM t ORDER BY a DESC", "snowflake", "postgres", ""},
      {"SELECT DATEADD(day, 1, d), INTERVAL '5 d' FROM t", "snowflake", "postgres", ""},
  };
  for (const Row& r : rows) {
    std::string sql = transpile(r);
    ASSERT_EQ(sql.rfind("ERROR", 0), std::string::npos) << r.input << ": " << sql;
    EXPECT_EQ(testing::postgres_error(sql), "") << r.read << ": " << r.input << "\n  -> " << sql;
  }
}

}  // namespace
}  // namespace zsql

namespace zsql {
namespace {

// Deep input: the recursions of the four transforms that follow the input run behind the stack
// guard, here on a thread of their own.
TEST(OwnDialectsTranspile, DeepNestingDoesNotExhaustTheStack) {
  auto deep_tree = [] {
    Expression e = expr::column_from_name("x");
    for (int i = 0; i < 3000; ++i) {
      Cast c;
      c.this_ = i % 2 ? std::move(e) : Expression::make<NodeKind::Paren>(Paren{.this_ = std::move(e)});
      c.to = DataType(DataType::Int{});
      e = Expression::make<NodeKind::Cast>(std::move(c));
    }
    return e;
  };
  for (auto step : {&duckdb_transform_expr, &tsql_transform_expr, &fabric_transform_expr, &snowflake_transform_expr}) {
    bool ok = false;
    std::thread worker([&] {
      auto out = transform_bottom_up(deep_tree(), StepRef(step));
      ok = out.ok();
    });
    worker.join();
    EXPECT_TRUE(ok);
  }
}

}  // namespace
}  // namespace zsql
