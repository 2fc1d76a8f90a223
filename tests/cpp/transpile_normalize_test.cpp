// The cross-dialect normalization, run directly on parsed statements: parse in the read dialect,
// normalize towards the write dialect, generate in the write dialect.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "dialects/dialect.hpp"
#include "lib/generate_stage.hpp"
#include "lib/parse_stage.hpp"
#include "lib/transpile.hpp"
#include "transpile/normalize_internal.hpp"
#include "transpile/passes.hpp"

namespace zsql {
namespace {

using D = DialectType;

struct Case {
  std::string_view input;
  D read;
  D write;
  std::string_view expected;
};

std::string normalized(std::string_view sql, D read, D write, bool strict = false) {
  auto parsed = parse_sql_text(dialect_for_type(read), sql, GuardOptions::standard());
  if (!parsed.ok()) return "parse error: " + parsed.error().message;
  if (parsed->size() != 1) return "statements: " + std::to_string(parsed->size());
  auto result = normalize_cross_dialect(std::move(parsed->front()), read, write, strict);
  if (!result.ok()) return "error: " + to_string(result.error());
  auto text = pipeline::generate_plain(dialect_for_type(write), *result);
  if (!text.ok()) return "generate error: " + to_string(text.error());
  return *text;
}

// The whole transpile road, for the cases whose text no other pass of the step changes.
std::string transpiled(std::string_view sql, D read, D write, bool strict = false,
                       GuardOptions limits = GuardOptions::standard()) {
  TranspileOptions options;
  options.limits = limits;
  options.unsupported_level = strict ? UnsupportedLevel::Raise : UnsupportedLevel::Ignore;
  auto out = run_transpile(dialect_for_type(read), sql, dialect_for_type(write), options);
  if (!out.ok()) return "error: " + to_string(out.error());
  if (out->size() != 1) return "statements: " + std::to_string(out->size());
  return out->front();
}

// Every case through the whole transpile road.
void run_cases(const std::vector<Case>& cases, bool strict = false) {
  for (const Case& c : cases) {
    EXPECT_EQ(transpiled(c.input, c.read, c.write, strict), c.expected)
        << c.input << " [" << dialect_type_to_string(c.read) << " -> " << dialect_type_to_string(c.write) << "]";
  }
}

// The normalization alone, for the cases whose text other passes of the step change.
void run_direct_cases(const std::vector<Case>& cases, bool strict = false) {
  for (const Case& c : cases) {
    EXPECT_EQ(normalized(c.input, c.read, c.write, strict), c.expected)
        << c.input << " [" << dialect_type_to_string(c.read) << " -> " << dialect_type_to_string(c.write) << "]";
  }
}

TEST(NormalizeOperators, SafeDivideNode) {
  // BigQuery's own transform turns the call into a plain function before the normalization runs.
  run_direct_cases({
      {"SELECT SAFE_DIVIDE(a + 1, b)", D::BigQuery, D::DuckDB,
       "SELECT CASE WHEN b <> 0 THEN (a + 1) / b ELSE NULL END"},
      {"SELECT SAFE_DIVIDE(a + 1, b)", D::BigQuery, D::Spark, "SELECT TRY_DIVIDE(a + 1, b)"},
      {"SELECT SAFE_DIVIDE(a, b)", D::BigQuery, D::Snowflake, "SELECT IFF(b <> 0, a / b, NULL)"},
      {"SELECT SAFE_DIVIDE(a, b)", D::BigQuery, D::PostgreSQL,
       "SELECT CASE WHEN b <> 0 THEN CAST(a AS DOUBLE PRECISION) / b ELSE NULL END"},
  });
}

TEST(NormalizeOperators, Rules) {
  run_cases({
      {"SELECT x / y", D::MySQL, D::TSQL, "SELECT CAST(x AS FLOAT) / NULLIF(y, 0)"},
      {"SELECT x / y", D::MySQL, D::SQLite, "SELECT CAST(x AS REAL) / y"},
      {"SELECT x / NULLIF(y, 0)", D::MySQL, D::TSQL, "SELECT x / NULLIF(y, 0)"},
      {"SELECT 7 / 2", D::PostgreSQL, D::ClickHouse,
       "SELECT intDiv(CAST(7 AS Nullable(Int32)), CAST(2 AS Nullable(Int32)))"},
      {"SELECT x FROM t ORDER BY x DESC", D::Snowflake, D::DuckDB, "SELECT x FROM t ORDER BY x DESC NULLS FIRST"},
      {"SELECT x FROM t ORDER BY x", D::Snowflake, D::DuckDB, "SELECT x FROM t ORDER BY x"},
      {"SELECT x FROM t ORDER BY x DESC NULLS LAST", D::PostgreSQL, D::MySQL, "SELECT x FROM t ORDER BY x DESC"},
      {"SELECT c = ANY(arr)", D::PostgreSQL, D::Spark, "SELECT EXISTS(arr, x -> c = x)"},
      {"SELECT FIRST_VALUE(v) OVER (ORDER BY t)", D::Snowflake, D::DuckDB,
       "SELECT FIRST_VALUE(v) OVER (ORDER BY t ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING)"},
      {"SELECT REGEXP_SUBSTR(s, 'a(b)', 1, 2)", D::Snowflake, D::DuckDB,
       "SELECT ARRAY_EXTRACT(REGEXP_EXTRACT_ALL(s, 'a(b)'), 2)"},
      {"SELECT REGEXP_SUBSTR_ALL(s, p, 3)", D::Snowflake, D::DuckDB, "SELECT REGEXP_EXTRACT_ALL(SUBSTRING(s, 3), p)"},
      {"SELECT REGEXP_REPLACE(s, p, r, 3, 0)", D::Snowflake, D::DuckDB,
       "SELECT SUBSTRING(s, 1, 2) || REGEXP_REPLACE(SUBSTRING(s, 3), p, r, 'g')"},
      {"SELECT s REGEXP 'ab'", D::Snowflake, D::ClickHouse, "SELECT match(s, '(?-s)^(ab)$')"},
      {"SELECT s ~ 'a.c'", D::PostgreSQL, D::TSQL,
       "SELECT CAST(CASE WHEN PATINDEX('a.c', s) > 0 THEN 1 WHEN NOT PATINDEX('a.c', s) > 0 THEN 0 ELSE NULL END AS BIT)"},
  });
}

TEST(NormalizeTypes, Rules) {
  run_cases({
      {"SELECT CAST(x AS TIMESTAMP)", D::PostgreSQL, D::MySQL, "SELECT CAST(x AS DATETIME)"},
      {"SELECT CAST(x AS TIMESTAMP WITH TIME ZONE)", D::PostgreSQL, D::Spark, "SELECT CAST(x AS TIMESTAMP)"},
      {"SELECT CAST(x AS STRING)", D::Spark, D::DuckDB, "SELECT TRY_CAST(x AS TEXT)"},
      {"SELECT CAST(1.7::float8 AS INT)", D::PostgreSQL, D::TSQL,
       "SELECT CAST(ROUND(CAST(1.7 AS FLOAT), 0) AS INTEGER)"},
  });
}

TEST(NormalizeAggregates, Rules) {
  run_cases({
      {"SELECT APPROX_QUANTILES(x, 4) FROM t", D::BigQuery, D::DuckDB,
       "SELECT APPROX_QUANTILE(x, [0, 0.25, 0.5, 0.75, 1]) FROM t"},
      {"SELECT APPROX_QUANTILES(x, 3) FROM t", D::BigQuery, D::DuckDB,
       "SELECT APPROX_QUANTILE(x, [0, 0.3333333333333333, 0.6666666666666666, 1]) FROM t"},
      {"SELECT MAX_BY(a, b, 3) FROM t", D::DuckDB, D::Spark, "SELECT MAX_BY(a, b) FROM t"},
      {"SELECT MAX_BY(a, b, 3) FROM t", D::Spark, D::DuckDB, "SELECT ARG_MAX(a, b, 3) FROM t"},
      {"SELECT ARRAY_AGG(x ORDER BY y) FROM t", D::PostgreSQL, D::Spark, "SELECT COLLECT_LIST(x) FROM t"},
      {"SELECT any(x) FROM t", D::ClickHouse, D::PostgreSQL, "SELECT ANY_VALUE(x) FROM t"},
      {"SELECT uniq(a, b) FROM t", D::ClickHouse, D::DuckDB, "SELECT APPROX_COUNT_DISTINCT(a, b) FROM t"},
      {"SELECT GROUP_CONCAT(a, b ORDER BY c) FROM t", D::MySQL, D::PostgreSQL,
       "SELECT STRING_AGG(a || b, ',' ORDER BY c NULLS FIRST) FROM t"},
      {"SELECT GROUP_CONCAT(DISTINCT x) FROM t", D::MySQL, D::TSQL, "SELECT STRING_AGG(x, ',') FROM t"},
      {"SELECT GROUP_CONCAT(x) FROM t", D::MySQL, D::SQLite, "SELECT GROUP_CONCAT(x) FROM t"},
      {"SELECT COUNT(*) FILTER (WHERE p) FROM t", D::PostgreSQL, D::Snowflake, "SELECT COUNT_IF(p) FROM t"},
      {"SELECT SUM(x) FILTER (WHERE p) FROM t", D::PostgreSQL, D::Snowflake, "SELECT SUM(IFF(p, x, NULL)) FROM t"},
      {"SELECT MEDIAN(2) FROM t", D::Snowflake, D::ClickHouse,
       "SELECT medianExactWeightedInterpolatedOrNull(CAST(2 AS Decimal(39, 1)), 1) FROM t"},
      {"SELECT PERCENTILE_CONT(0.25) WITHIN GROUP (ORDER BY x) FROM t", D::PostgreSQL, D::Trino,
       "SELECT APPROX_PERCENTILE(x, 0.25) FROM t"},
  });
}

TEST(NormalizeAggregates, StrictMedian) {
  run_cases({{"SELECT MEDIAN(x) FROM t", D::Snowflake, D::ClickHouse,
              "error: Unsupported: Snowflake MEDIAN with an unresolved input type cannot be preserved is not supported "
              "in clickhouse"}},
            true);
  run_cases({{"SELECT MEDIAN(x) FROM t", D::Snowflake, D::ClickHouse,
              "SELECT medianExactWeightedInterpolatedOrNull(x, 1) FROM t"}});
}

TEST(NormalizeJson, Rules) {
  run_cases({
      {"SELECT JSON_BUILD_OBJECT('a', 1, 'b', x)", D::PostgreSQL, D::TSQL, "SELECT JSON_OBJECT('a': 1, 'b': x)"},
      {"SELECT CAST('{\"a\": 1}' AS JSON)", D::PostgreSQL, D::Snowflake, "SELECT PARSE_JSON('{\"a\": 1}')"},
      {"SELECT TRY_CAST(x AS JSON)", D::DuckDB, D::Trino, "SELECT TRY(JSON_PARSE(x))"},
      {"SELECT TO_JSON(x)", D::DuckDB, D::Trino, "SELECT JSON_FORMAT(CAST(x AS JSON))"},
      {"SELECT jsonb_exists(doc, 'k')", D::PostgreSQL, D::DuckDB, "SELECT JSON_EXISTS(doc, '$.k')"},
      {"SELECT x -> '$.a.b'", D::DuckDB, D::PostgreSQL, "SELECT JSON_EXTRACT_PATH(x, 'a', 'b')"},
      {"SELECT JSON_EXTRACT(x, '$.a[0]')", D::MySQL, D::ClickHouse, "SELECT JSONExtractString(x, 'a', 1)"},
      {"SELECT JSON_EXTRACT(x, '$.a[*].b')", D::MySQL, D::Snowflake, "SELECT GET_PATH(PARSE_JSON(x), 'a.b')"},
      {"SELECT JSON_VALUE(x, '$.a')", D::MySQL, D::TSQL, "SELECT ISNULL(JSON_QUERY(x, '$.a'), JSON_VALUE(x, '$.a'))"},
  });
}

TEST(NormalizeTemporal, Rules) {
  run_cases({
      {"SELECT CURRENT_TIME", D::Snowflake, D::ClickHouse, "SELECT toTime64(now64(9), 9)"},
      {"SELECT CURRENT_TIMESTAMP(6)", D::Snowflake, D::ClickHouse, "SELECT now64(6)"},
      {"SELECT CONVERT_TIMEZONE('UTC', ts)", D::Snowflake, D::Redshift, "SELECT CONVERT_TIMEZONE('UTC', ts)"},
      {"SELECT ts AT TIME ZONE 'UTC'", D::PostgreSQL, D::Snowflake, "SELECT CONVERT_TIMEZONE('UTC', ts)"},
      {"SELECT ts AT TIME ZONE 'UTC'", D::PostgreSQL, D::Trino, "SELECT AT_TIMEZONE(ts, 'UTC')"},
      {"SELECT EXTRACT(MILLISECOND FROM t)", D::PostgreSQL, D::TSQL,
       "SELECT DATEPART(SECOND, t) * 1000 + DATEPART(MICROSECOND, t) / 1000.0"},
      {"SELECT DATEPART('Year', d)", D::TSQL, D::Snowflake, "SELECT DATE_PART(year, d)"},
      {"SELECT TRUNC(d, 'month')", D::Oracle, D::Trino, "SELECT DATE_TRUNC('month', d)"},
      {"SELECT DATE_TRUNC('month', x)", D::Generic, D::Spark, "SELECT TRUNC(x, 'MONTH')"},
      {"SELECT DATE_TRUNC('day', x)", D::Generic, D::MySQL, "SELECT DATE(x)"},
      {"SELECT DATE_FROM_UNIX_DATE(19000)", D::Generic, D::PostgreSQL,
       "SELECT CAST('1970-01-01' AS DATE) + INTERVAL '19000 DAY'"},
      {"SELECT TS_OR_DS_ADD(x, 2, 'week')", D::Generic, D::MySQL, "SELECT DATE_ADD(x, INTERVAL 2 WEEK)"},
      {"SELECT TIME_STR_TO_TIME('2024-01-01 12:00:00.123')", D::Generic, D::MySQL,
       "SELECT CAST('2024-01-01 12:00:00.123' AS DATETIME(3))"},
      {"SELECT STR_TO_DATE(x, '%d/%m/%Y')", D::Generic, D::Spark, "SELECT TO_DATE(x, 'd/M/yyyy')"},
      {"SELECT DATE_TO_DI(d)", D::Generic, D::DuckDB, "SELECT CAST(STRFTIME(d, '%Y%m%d') AS INT)"},
  });
}

TEST(NormalizeCollections, Rules) {
  run_cases({
      {"SELECT ARRAY_LENGTH(x)", D::DuckDB, D::PostgreSQL, "SELECT ARRAY_LENGTH(x, 1)"},
      {"SELECT CARDINALITY(x)", D::Trino, D::Spark, "SELECT SIZE(x)"},
      {"SELECT ARRAY_SIZE(x)", D::Snowflake, D::Drill, "SELECT REPEATED_COUNT(x)"},
      {"SELECT ELEMENT_AT(arr, 2)", D::Spark, D::PostgreSQL, "SELECT (arr)[2]"},
      {"SELECT arr[1]", D::DuckDB, D::Spark, "SELECT arr[0]"},
      {"SELECT ARRAY_GENERATE_RANGE(0, 10)", D::Snowflake, D::Trino, "SELECT SEQUENCE(0, 9)"},
      {"SELECT ARRAY_GENERATE_RANGE(0, 10)", D::Snowflake, D::PostgreSQL, "SELECT GENERATE_SERIES(0, 10 - 1)"},
      {"SELECT GENERATE_SERIES(1, 10)", D::PostgreSQL, D::Spark, "SELECT EXPLODE(SEQUENCE(1, 10))"},
      {"SELECT GENERATE_SERIES(a, b, '2 day')", D::PostgreSQL, D::DuckDB,
       "SELECT UNNEST(GENERATE_SERIES(a, b, INTERVAL '2' DAY))"},
      {"SELECT {'a': 1, 'b': 'x'}", D::DuckDB, D::BigQuery, "SELECT STRUCT(1 AS a, 'x' AS b)"},
      {"SELECT MAP_FROM_ARRAYS(k, v)", D::Spark, D::Snowflake, "SELECT OBJECT_CONSTRUCT(k, v)"},
      {"SELECT ARRAY_CONTAINS(arr, 3)", D::Spark, D::Snowflake, "SELECT ARRAY_CONTAINS(CAST(3 AS VARIANT), arr)"},
      {"SELECT ARRAY_POSITION(v, arr)", D::Snowflake, D::DuckDB, "SELECT ARRAY_POSITION(arr, v) - 1"},
      {"SELECT ARRAY_SUM(arr)", D::DuckDB, D::Spark, "SELECT AGGREGATE(arr, 0, (acc, x) -> acc + x, acc -> acc)"},
      {"SELECT ARRAY_REMOVE(arr, 2)", D::Spark, D::DuckDB, "SELECT LIST_FILTER(arr, _u -> _u <> 2)"},
      {"SELECT ARRAY_REMOVE(arr, 2)", D::Spark, D::BigQuery,
       "SELECT ARRAY(SELECT _u FROM UNNEST(arr) AS _u WHERE _u <> 2)"},
  });
}

TEST(NormalizeInterval, PostgresArithmeticForTsql) {
  run_cases({
      {"SELECT d - INTERVAL '1 day'", D::PostgreSQL, D::TSQL, "SELECT DATEADD(DAY, -1, d)"},
      {"SELECT CAST(x AS DATE) + INTERVAL '1 day 2 hours'", D::PostgreSQL, D::TSQL,
       "SELECT DATEADD(HOUR, 2, DATEADD(DAY, 1, CAST(CAST(x AS DATE) AS DATETIME2)))"},
      {"SELECT c + INTERVAL '1 day 2 hours'", D::PostgreSQL, D::TSQL, "SELECT DATEADD(HOUR, 2, DATEADD(DAY, 1, c))"},
      {"SELECT CAST(t AS TIME) + INTERVAL '1 day 3 hours'", D::PostgreSQL, D::TSQL,
       "SELECT DATEADD(HOUR, 3, CAST(t AS TIME))"},
      {"SELECT x + INTERVAL '3000000000 seconds'", D::PostgreSQL, D::TSQL,
       "SELECT DATEADD(MINUTE, 20, DATEADD(HOUR, 833333, x))"},
      {"SELECT x + INTERVAL '1 day ago'", D::PostgreSQL, D::TSQL, "SELECT DATEADD(DAY, -1, x)"},
      {"SELECT x + INTERVAL '1 year 2 mons 3 days 04:05:06.789'", D::PostgreSQL, D::TSQL,
       "SELECT DATEADD(MICROSECOND, 789000, DATEADD(SECOND, 6, DATEADD(MINUTE, 5, DATEADD(HOUR, 4, DATEADD(DAY, 3, "
       "DATEADD(MONTH, 14, x))))))"},
      {"SELECT x + INTERVAL 'P1Y2M3DT4H5M6S'", D::PostgreSQL, D::TSQL,
       "SELECT DATEADD(SECOND, 6, DATEADD(MINUTE, 5, DATEADD(HOUR, 4, DATEADD(DAY, 3, DATEADD(MONTH, 14, x)))))"},
      {"SELECT CAST(x AS DATE) + 7", D::PostgreSQL, D::Fabric, "SELECT DATEADD(DAY, 7, CAST(x AS DATE))"},
      {"SELECT x + INTERVAL 'infinity'", D::PostgreSQL, D::TSQL, "SELECT x + INTERVAL 'infinity'"},
  });
  run_cases({{"SELECT x + INTERVAL 'infinity'", D::PostgreSQL, D::TSQL,
              "error: Unsupported: PostgreSQL interval literal cannot be represented safely is not supported in tsql"},
             {"SELECT x + INTERVAL '2147483648 days'", D::PostgreSQL, D::TSQL,
              "error: Unsupported: PostgreSQL interval exceeds the DATEADD integer range is not supported in tsql"},
             {"SELECT c + INTERVAL '1 day 2 hours'", D::PostgreSQL, D::TSQL,
              "error: Unsupported: compound PostgreSQL interval arithmetic with an unresolved operand type is not "
              "supported in tsql"}},
            true);
}

TEST(NormalizeInterval, IntervalTexts) {
  run_cases({
      {"SELECT x + INTERVAL '1.5 months'", D::PostgreSQL, D::TSQL, "SELECT DATEADD(DAY, 15, DATEADD(MONTH, 1, x))"},
      {"SELECT x + INTERVAL '-1 day +2 hours'", D::PostgreSQL, D::TSQL, "SELECT DATEADD(HOUR, 2, DATEADD(DAY, -1, x))"},
      {"SELECT x + INTERVAL 'PT1.5S'", D::PostgreSQL, D::TSQL,
       "SELECT DATEADD(MICROSECOND, 500000, DATEADD(SECOND, 1, x))"},
      {"SELECT x + INTERVAL '1-2'", D::PostgreSQL, D::TSQL, "SELECT DATEADD(MONTH, 14, x)"},
      {"SELECT x + INTERVAL '3 4:05:06'", D::PostgreSQL, D::TSQL,
       "SELECT DATEADD(SECOND, 6, DATEADD(MINUTE, 5, DATEADD(HOUR, 4, DATEADD(DAY, 3, x))))"},
      {"SELECT x + INTERVAL '1 day 2 hours' DAY", D::PostgreSQL, D::TSQL, "SELECT DATEADD(DAY, 1, x)"},
      {"SELECT x - INTERVAL 'P1DT2H'", D::PostgreSQL, D::TSQL, "SELECT DATEADD(HOUR, -2, DATEADD(DAY, -1, x))"},
      {"SELECT x + INTERVAL '0 days 0 hours'", D::PostgreSQL, D::TSQL, "SELECT x"},
      {"SELECT x + INTERVAL '5' DAY", D::MySQL, D::TSQL, "SELECT DATEADD(DAY, 5, x)"},
      {"SELECT DATE '2024-01-31' - DATE '2024-01-01'", D::PostgreSQL, D::TSQL,
       "SELECT DATEDIFF(DAY, CAST('2024-01-01' AS DATE), CAST('2024-01-31' AS DATE))"},
  });
  // Texts the reader refuses are kept as they are, or reported in strict mode.
  run_cases({{"SELECT x + INTERVAL 'abc'", D::PostgreSQL, D::TSQL, "SELECT x + INTERVAL 'abc'"},
             {"SELECT x + INTERVAL '1 day 5'", D::PostgreSQL, D::TSQL, "SELECT x + INTERVAL '1 day 5'"}});
}

TEST(NormalizeInterval, LateRewrites) {
  run_cases({
      {"SELECT x BETWEEN SYMMETRIC 10 AND 1", D::PostgreSQL, D::MySQL,
       "SELECT (x BETWEEN 10 AND 1 OR x BETWEEN 1 AND 10)"},
      {"SELECT x NOT BETWEEN SYMMETRIC 1 AND 10", D::PostgreSQL, D::MySQL,
       "SELECT (x NOT BETWEEN 1 AND 10 AND x NOT BETWEEN 10 AND 1)"},
      {"SELECT a ILIKE 'A%'", D::PostgreSQL, D::Doris, "SELECT LOWER(a) LIKE LOWER('A%')"},
      {"SELECT DBMS_RANDOM.VALUE()", D::Oracle, D::DuckDB, "SELECT RANDOM()"},
      {"SELECT x IS NOT TRUE", D::PostgreSQL, D::Trino, "SELECT NOT x"},
      {"SELECT REGEXP_REPLACE(s, 'a', 'b')", D::Snowflake, D::PostgreSQL, "SELECT REGEXP_REPLACE(s, 'a', 'b', 'g')"},
  });
}

TEST(NormalizeStatements, Pass) {
  run_cases({
      {"SELECT GENERATE_SERIES(1, 3)", D::PostgreSQL, D::BigQuery,
       "SELECT _gen_series_value FROM UNNEST(GENERATE_ARRAY(1, 3)) AS _gen_series_value"},
      {"SELECT * INTO #t FROM s", D::TSQL, D::Snowflake, "CREATE TEMPORARY TABLE t AS SELECT * FROM s"},
      {"SELECT a FROM t LIMIT 5 OFFSET 2", D::PostgreSQL, D::Oracle,
       "SELECT a FROM t OFFSET 2 ROWS FETCH FIRST 5 ROWS ONLY"},
      {"CREATE VIEW v (a, b) AS SELECT 1, 2", D::PostgreSQL, D::Trino, "CREATE VIEW v AS SELECT 1, 2"},
      {"WITH t AS (VALUES (1), (2)) SELECT * FROM t", D::PostgreSQL, D::DuckDB,
       "WITH t AS (SELECT * FROM (VALUES (1), (2)) AS _values) SELECT * FROM t"},
      {"CREATE INDEX i ON t (a, b NULLS LAST)", D::Generic, D::PostgreSQL,
       "CREATE INDEX i ON t(a NULLS FIRST, b NULLS LAST)"},
      // NULLS clauses only for B-tree indexes, and only from a source that sorts NULLs first.
      {"CREATE INDEX i ON t USING gin(a)", D::Generic, D::PostgreSQL, "CREATE INDEX i ON t USING gin(a)"},
      {"CREATE INDEX i ON t (a)", D::PostgreSQL, D::PostgreSQL, "CREATE INDEX i ON t(a)"},
  });
}

TEST(NormalizeStatements, NodeFamily) {
  run_cases({
      {"CREATE TABLE #tmp (a INT)", D::TSQL, D::Spark, "CREATE TEMPORARY TABLE tmp (a INT) USING PARQUET"},
      {"DROP TABLE #a", D::TSQL, D::PostgreSQL, "DROP TABLE a"},
      {"ALTER TABLE dbo.t RENAME TO u", D::PostgreSQL, D::TSQL, "EXEC sp_rename 'dbo.t', 'u'"},
      {"CREATE TABLE t (LIKE s)", D::PostgreSQL, D::DuckDB, "CREATE TABLE t AS SELECT * FROM s LIMIT 0"},
      // A percentage loses the method and the unit; a row count keeps both.
      {"SELECT a FROM t TABLESAMPLE (10 PERCENT)", D::Generic, D::Snowflake, "SELECT a FROM t TABLESAMPLE (10)"},
      {"SELECT a FROM t TABLESAMPLE (10 ROWS)", D::Generic, D::Snowflake,
       "SELECT a FROM t TABLESAMPLE BERNOULLI (10 ROWS)"},
      {"SET VARIABLE x = 1, y = 2", D::Generic, D::DuckDB, "SET VARIABLE x = 1, VARIABLE y = 2"},
  });
}

TEST(NormalizeStatements, UnnestProjection) {
  run_cases({
      {"SELECT UNNEST(ARRAY[1, 2]) AS x", D::PostgreSQL, D::Trino,
       "SELECT IF(_u.pos = _u_2.pos_2, _u_2.x) AS x FROM UNNEST(SEQUENCE(1, GREATEST(CARDINALITY(ARRAY[1, 2])))) AS "
       "_u(pos) CROSS JOIN UNNEST(ARRAY[1, 2]) WITH ORDINALITY AS _u_2(x, pos_2) WHERE _u.pos = _u_2.pos_2 OR "
       "(_u.pos > CARDINALITY(ARRAY[1, 2]) AND _u_2.pos_2 = CARDINALITY(ARRAY[1, 2]))"},
  });
}

TEST(NormalizeStatements, CreateTableOptions) {
  run_cases({
      {"CREATE TABLE t (a INT, d STRING) STORED AS ORC PARTITIONED BY (d)", D::Hive, D::DuckDB,
       "CREATE TABLE t (a INT, d TEXT)"},
      {"CREATE TABLE t (a INT) COMMENT 'x'", D::Hive, D::DuckDB, "CREATE TABLE t (a INT)"},
      {"CREATE TABLE t (a ARRAY<INT>)", D::Spark, D::Snowflake, "CREATE TABLE t (a ARRAY)"},
  });
}

TEST(NormalizeOperators, MoreRules) {
  run_cases({
      {"SELECT IFF(c, 1, a / b)", D::Snowflake, D::SQLite, "SELECT IIF(c, 1, CAST(a AS REAL) / b)"},
      {"SELECT REGEXP_REPLACE(s, p, r, x)", D::Snowflake, D::DuckDB, "SELECT REGEXP_REPLACE(s, p, r, 'g')"},
      {"SELECT s REGEXP 'a'", D::MySQL, D::DuckDB, "SELECT REGEXP_MATCHES(s, 'a')"},
      {"SELECT s SIMILAR TO 'a%'", D::PostgreSQL, D::TSQL, "SELECT CAST(CASE WHEN s LIKE 'a%' THEN 1 WHEN NOT s LIKE 'a%' THEN 0 ELSE NULL END AS BIT)"},
      {"SELECT a FROM t WHERE a = $p", D::DuckDB, D::BigQuery, "SELECT a FROM t WHERE a = @p"},
      {"SELECT a FROM t WHERE a = $1", D::DuckDB, D::BigQuery, "SELECT a FROM t WHERE a = $1"},
      {"SELECT FIRST_VALUE(v RESPECT NULLS) OVER (ORDER BY t)", D::DuckDB, D::PostgreSQL,
       "SELECT FIRST_VALUE(v) OVER (ORDER BY t)"},
      {"SELECT SUM(v) OVER (ORDER BY t NULLS FIRST)", D::PostgreSQL, D::BigQuery, "SELECT SUM(v) OVER (ORDER BY t)"},
      {"SELECT a || b", D::PostgreSQL, D::Trino, "SELECT CONCAT(CAST(a AS VARCHAR), CAST(b AS VARCHAR))"},
      {"SELECT a || 'x'", D::PostgreSQL, D::TSQL, "SELECT CAST(a AS VARCHAR(MAX)) + 'x'"},
      {"SELECT DIV(a, b)", D::PostgreSQL, D::DuckDB, "SELECT CAST(a // b AS DECIMAL)"},
      {"SELECT DIV(a, b)", D::PostgreSQL, D::BigQuery, "SELECT CAST(DIV(a, b) AS NUMERIC)"},
      {"SELECT REGEXP_SUBSTR(s, p, 1, 1, 'c', 0)", D::Snowflake, D::Snowflake, "SELECT REGEXP_SUBSTR(s, p, 1, 1, 'c')"},
      {"SELECT REGEXP_COUNT(s, p, 1, 'i')", D::Snowflake, D::DuckDB,
       "SELECT CASE WHEN '(?i)' || p = '' THEN 0 ELSE LENGTH(REGEXP_EXTRACT_ALL(SUBSTRING(s, 1), '(?i)' || p)) END"},
      {"SELECT s REGEXP 'a.c'", D::Snowflake, D::DuckDB, "SELECT REGEXP_FULL_MATCH(s, 'a.c')"},
      {"SELECT REGEXP_EXTRACT_ALL(s, '(a)x')", D::BigQuery, D::Snowflake,
       "SELECT REGEXP_SUBSTR_ALL(s, '(a)x', 1, 1, 'c', 1)"},
      {"SELECT s REGEXP 'a'", D::MySQL, D::Exasol, "SELECT s REGEXP_LIKE '.*a.*'"},
      {"SELECT FIRST_VALUE(v) OVER (ORDER BY t ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING)", D::Snowflake,
       D::Snowflake, "SELECT FIRST_VALUE(v) OVER (ORDER BY t)"},
  });
}

TEST(NormalizeOperators, Xor) {
  // MySQL's own transform rewrites XOR before the normalization.
  run_direct_cases({
      {"SELECT a XOR b", D::MySQL, D::PostgreSQL, "SELECT (a AND (NOT b)) OR ((NOT a) AND b)"},
      {"SELECT a XOR b", D::MySQL, D::Snowflake, "SELECT BOOLXOR(a, b)"},
  });
}

TEST(NormalizeOperators, ClickHouseDivisionStrict) {
  run_cases({{"SELECT 1.0 / 2", D::PostgreSQL, D::ClickHouse,
              "error: Unsupported: postgresql decimal division precision, scale, rounding, and overflow semantics "
              "cannot be preserved for ClickHouse is not supported in clickhouse"},
             {"SELECT x / y", D::PostgreSQL, D::ClickHouse,
              "error: Unsupported: postgresql division with unresolved operand types cannot be preserved for ClickHouse "
              "is not supported in clickhouse"},
             {"SELECT 1e0 / 0", D::PostgreSQL, D::ClickHouse,
              "error: Unsupported: postgresql floating-point division may error on zero or overflow, while ClickHouse "
              "returns a non-finite Float64 value is not supported in clickhouse"},
             {"SELECT s REGEXP 'a'", D::Snowflake, D::ClickHouse, "SELECT match(s, '(?-s)^(a)$')"}},
            true);
}

TEST(NormalizeTypes, MoreRules) {
  run_cases({
      {"SELECT CAST(NULL AS unknown)", D::PostgreSQL, D::TSQL, "SELECT NULL"},
      {"SELECT CAST(x AS TIMESTAMP)", D::PostgreSQL, D::BigQuery, "SELECT CAST(x AS DATETIME)"},
      {"SELECT DATE_TRUNC('hour', CAST(t AS TIME))", D::Snowflake, D::DuckDB,
       "SELECT CAST(DATE_TRUNC('hour', CAST('1970-01-01' AS DATE) + CAST(t AS TIME)) AS TIME)"},
      {"SELECT TO_DATE(x)", D::Snowflake, D::DuckDB, "SELECT CAST(x AS DATE)"},
      {"CREATE TABLE t (a INT64, b NUMERIC)", D::BigQuery, D::DuckDB, "CREATE TABLE t (a BIGINT, b DECIMAL)"},
      {"SELECT SAFE_CAST(s AS DATE FORMAT 'YYYY-MM-DD')", D::BigQuery, D::DuckDB,
       "SELECT CAST(TRY_STRPTIME(s, '%Y-%m-%d') AS DATE)"},
      {"SELECT CAST(a AS TINYINT), CAST(b AS MONEY), CAST(c AS DATETIMEOFFSET), CAST(d AS UNIQUEIDENTIFIER)", D::TSQL,
       D::Spark, "SELECT CAST(a AS SMALLINT), CAST(b AS DECIMAL(15, 4)), CAST(c AS TIMESTAMP), CAST(d AS STRING)"},
      {"SELECT BIT_AND(CAST(x AS DOUBLE))", D::DuckDB, D::DuckDB,
       "SELECT BIT_AND(CAST(ROUND(CAST(x AS DOUBLE)) AS INT))"},
      {"SELECT CAST(x AS TIMESTAMP)", D::DuckDB, D::Spark, "SELECT CAST(x AS TIMESTAMP_NTZ)"},
      {"CREATE TABLE t (a FLOAT)", D::PostgreSQL, D::Snowflake, "CREATE TABLE t (a DOUBLE)"},
      {"SELECT CAST(x AS DECIMAL)", D::DuckDB, D::PostgreSQL, "SELECT CAST(x AS DECIMAL(18, 3))"},
      {"SELECT YEAR('2024-01-01')", D::Spark, D::PostgreSQL,
       "SELECT YEAR(CAST('2024-01-01' AS DATE))"},
      {"SELECT CAST(x AS CHAR)", D::MySQL, D::PostgreSQL, "SELECT CAST(x AS TEXT)"},
      {"SELECT CAST(x AS STRUCT<a VARCHAR(10)>)", D::Spark, D::Spark, "SELECT CAST(x AS STRUCT<a: STRING>)"},
      {"CREATE TABLE t (a VARCHAR2(20 BYTE), b NVARCHAR2)", D::Oracle, D::PostgreSQL,
       "CREATE TABLE t (a VARCHAR(20), b VARCHAR)"},
      {"SELECT CAST(x AS TIMESTAMP WITH TIME ZONE)", D::PostgreSQL, D::MySQL, "SELECT TIMESTAMP(x)"},
  });
}

TEST(NormalizeTemporal, MonthArithmeticForDuckDB) {
  run_cases({
      {"SELECT ADD_MONTHS(CAST(x AS DATE), 1.5)", D::Snowflake, D::DuckDB,
       "SELECT CAST(CASE WHEN LAST_DAY(CAST(x AS DATE)) = CAST(x AS DATE) THEN LAST_DAY(CAST(x AS DATE) + "
       "TO_MONTHS(CAST(ROUND(1.5) AS INT))) ELSE CAST(x AS DATE) + TO_MONTHS(CAST(ROUND(1.5) AS INT)) END AS DATE)"},
      {"SELECT MONTHS_BETWEEN('2024-03-31', '2024-02-29')", D::Oracle, D::DuckDB,
       "SELECT DATE_DIFF('MONTH', CAST('2024-02-29' AS DATE), CAST('2024-03-31' AS DATE)) + CASE WHEN "
       "DAY(CAST('2024-03-31' AS DATE)) = DAY(LAST_DAY(CAST('2024-03-31' AS DATE))) AND DAY(CAST('2024-02-29' AS DATE)) "
       "= DAY(LAST_DAY(CAST('2024-02-29' AS DATE))) THEN 0 ELSE (DAY(CAST('2024-03-31' AS DATE)) - "
       "DAY(CAST('2024-02-29' AS DATE))) / 31.0 END"},
      {"SELECT TRUNC(d, 'month')", D::Oracle, D::ClickHouse, "SELECT dateTrunc('MONTH', d)"},
  });
}

TEST(NormalizeTemporal, MoreRules) {
  run_cases({
      {"SELECT EPOCH(ts)", D::DuckDB, D::Trino, "SELECT TO_UNIXTIME(ts)"},
      {"SELECT EPOCH_MS(ms)", D::DuckDB, D::ClickHouse, "SELECT fromUnixTimestamp64Milli(CAST(ms AS Nullable(Int64)))"},
      {"SELECT DAYOFWEEK(d)", D::Spark, D::DuckDB, "SELECT ISODOW(d)"},
      {"SELECT DAYOFWEEK(d)", D::Generic, D::Spark, "SELECT ((DAYOFWEEK(d) % 7) + 1)"},
      {"SELECT MONTHS_BETWEEN(a, b)", D::Oracle, D::Snowflake, "SELECT DATEDIFF(MONTH, b, a)"},
      {"SELECT ADD_MONTHS(d, 1)", D::BigQuery, D::Snowflake, "SELECT DATEADD(MONTH, 1, d)"},
      {"SELECT ADD_MONTHS(d, -1)", D::Snowflake, D::DuckDB,
       "SELECT CASE WHEN LAST_DAY(d) = d THEN LAST_DAY(d + INTERVAL (-1) MONTH) ELSE d + INTERVAL (-1) MONTH END"},
      {"SELECT DATE_BIN(i, t, o)", D::PostgreSQL, D::DuckDB, "SELECT TIME_BUCKET(i, t, o)"},
      {"SELECT TS_OR_DS_TO_DATE(x)", D::Generic, D::DuckDB, "SELECT CAST(x AS DATE)"},
      {"SELECT TS_OR_DS_TO_DATE_STR(ts)", D::Generic, D::Spark, "SELECT SUBSTRING(CAST(ts AS STRING), 1, 10)"},
      {"SELECT DATE_STR_TO_DATE(x)", D::Generic, D::SQLite, "SELECT x"},
      {"SELECT TIME_STR_TO_DATE(x)", D::Generic, D::Trino, "SELECT CAST(x AS TIMESTAMP)"},
      {"SELECT DATE_TO_DATE_STR(x)", D::Generic, D::DuckDB, "SELECT CAST(x AS TEXT)"},
      {"SELECT DI_TO_DATE(di)", D::Generic, D::DuckDB, "SELECT CAST(STRPTIME(CAST(di AS TEXT), '%Y%m%d') AS DATE)"},
      {"SELECT TS_OR_DI_TO_DI(x)", D::Generic, D::Spark,
       "SELECT CAST(SUBSTR(REPLACE(CAST(x AS STRING), '-', ''), 1, 8) AS INT)"},
      {"SELECT UNIX_TO_STR(t, fmt)", D::Generic, D::Trino, "SELECT DATE_FORMAT(FROM_UNIXTIME(t), fmt)"},
      {"SELECT UNIX_TO_TIME_STR(x)", D::Generic, D::DuckDB, "SELECT CAST(TO_TIMESTAMP(x) AS TEXT)"},
      {"SELECT TIME_TO_STR(ts, '%Y-%m-%d %H:%M:%S')", D::Generic, D::BigQuery, "SELECT FORMAT_DATE('%F %T', ts)"},
      {"SELECT STR_TO_UNIX(x, fmt)", D::Generic, D::DuckDB, "SELECT STR_TO_UNIX(x, fmt)"},
      {"SELECT TIMESTAMP_TRUNC(ts, 'day')", D::Generic, D::Snowflake, "SELECT DATE_TRUNC('DAY', ts)"},
      {"SELECT TIME_STR_TO_UNIX(x)", D::Generic, D::DuckDB, "SELECT EPOCH(CAST(x AS TIMESTAMP))"},
      {"SELECT TIME_TO_TIME_STR(x)", D::Generic, D::Redshift, "SELECT CAST(x AS VARCHAR(MAX))"},
      {"SELECT WEEKOFYEAR(d)", D::Spark, D::Snowflake, "SELECT WEEKISO(d)"},
      {"SELECT UNIX_TO_TIME(x)", D::Generic, D::DuckDB, "SELECT TO_TIMESTAMP(x)"},
      {"SELECT TIME_TO_UNIX(x)", D::Generic, D::DuckDB, "SELECT EPOCH(x)"},
  });
}

TEST(NormalizeAggregates, MoreRules) {
  run_cases({
      {"SELECT ARRAY_AGG(x) WITHIN GROUP (ORDER BY y DESC) FROM t", D::Snowflake, D::DuckDB,
       "SELECT ARRAY_AGG(x ORDER BY y DESC NULLS FIRST) FILTER(WHERE x IS NOT NULL) FROM t"},
      {"SELECT ARRAY_AGG(x) FROM t", D::Snowflake, D::Trino, "SELECT ARRAY_AGG(x) FILTER(WHERE x IS NOT NULL) FROM t"},
      {"SELECT ANY_VALUE(x HAVING MAX y) FROM t", D::BigQuery, D::DuckDB, "SELECT ARG_MAX_NULL(x, y) FROM t"},
      {"SELECT ARRAY_AGG(x) FROM t", D::PostgreSQL, D::MySQL, "SELECT GROUP_CONCAT(x) FROM t"},
      {"SELECT COLLECT_LIST(x) FILTER (WHERE p) FROM t", D::Spark, D::DuckDB,
       "SELECT ARRAY_AGG(x) FILTER(WHERE x IS NOT NULL) FROM t"},
      {"SELECT PERCENTILE_CONT(x, 0.5) FROM t", D::BigQuery, D::DuckDB, "SELECT QUANTILE_CONT(x, 0.5) FROM t"},
      {"SELECT COUNT(DISTINCT (a, b)) FROM t", D::MySQL, D::PostgreSQL,
       "SELECT COUNT(DISTINCT CASE WHEN a IS NULL THEN NULL WHEN b IS NULL THEN NULL ELSE (a, b) END) FROM t"},
      {"SELECT VARIANCE(x), STDDEV(x) FROM t", D::Spark, D::ClickHouse, "SELECT varSamp(x), stddevSamp(x) FROM t"},
      {"SELECT BIT_AND(x) FROM t", D::DuckDB, D::Snowflake, "SELECT BITANDAGG(x) FROM t"},
      {"SELECT ANY_VALUE(x) FROM t", D::PostgreSQL, D::Spark, "SELECT ANY_VALUE(x) IGNORE NULLS FROM t"},
      {"SELECT APPROX_COUNT_DISTINCT(x) FROM t", D::Spark, D::Trino, "SELECT APPROX_DISTINCT(x) FROM t"},
      {"SELECT COLLECT_SET(x) FROM t", D::Spark, D::Snowflake, "SELECT ARRAY_UNIQUE_AGG(x) FROM t"},
      {"SELECT PERCENTILE(x, 0.5) FROM t", D::Spark, D::DuckDB, "SELECT QUANTILE(x, 0.5) FROM t"},
      {"SELECT CORR(a, b) FROM t", D::Snowflake, D::DuckDB,
       "SELECT CASE WHEN ISNAN(CORR(a, b)) THEN NULL ELSE CORR(a, b) END FROM t"},
      {"SELECT FIRST(x IGNORE NULLS) FROM t", D::Spark, D::DuckDB, "SELECT ANY_VALUE(x) FROM t"},
      {"SELECT STRING_AGG(x, ',') FROM t", D::PostgreSQL, D::MySQL, "SELECT GROUP_CONCAT(x SEPARATOR ',') FROM t"},
  });
}

TEST(NormalizeJson, JsonAggForTsql) {
  // T-SQL spells the NULLS FIRST placement as a CASE key.
  run_cases({{"SELECT JSON_AGG(x ORDER BY y DESC)", D::PostgreSQL, D::TSQL,
              "SELECT JSON_ARRAYAGG(x ORDER BY CASE WHEN y IS NULL THEN 1 ELSE 0 END DESC, y DESC NULL ON NULL)"},
                    {"SELECT JSON_AGG(DISTINCT x)", D::PostgreSQL, D::TSQL, "SELECT JSON_ARRAYAGG(DISTINCT x)"}});
}

TEST(NormalizeJson, MoreRules) {
  run_cases({
      {"SELECT x ->> 'a'", D::PostgreSQL, D::Spark, "SELECT GET_JSON_OBJECT(x, 'a')"},
      {"SELECT CAST(c AS JSON)", D::DuckDB, D::Snowflake, "SELECT CAST(c AS VARIANT)"},
      {"SELECT JSON(x)", D::DuckDB, D::Trino, "SELECT JSON_PARSE(x)"},
      {"SELECT JSON_VALID(x)", D::DuckDB, D::Trino, "SELECT x IS JSON"},
      {"SELECT CAST(c AS JSON)", D::DuckDB, D::Spark, "SELECT TO_JSON(c)"},
      {"SELECT CAST(PARSE_JSON(s) AS ARRAY<INT>)", D::Snowflake, D::Spark, "SELECT FROM_JSON(s, 'ARRAY<INT>')"},
      {"SELECT JSON_OBJECT_AGG(k, v)", D::PostgreSQL, D::DuckDB, "SELECT JSON_GROUP_OBJECT(k, v)"},
      {"SELECT JSON_EXTRACT(x, '$.a[*].b')", D::MySQL, D::SQLite, "SELECT x -> '$.a.b'"},
      {"SELECT x -> '$.b'", D::MySQL, D::TSQL, "SELECT JSON_QUERY(x, '$.b')"},
      {"SELECT x ->> 'a'", D::PostgreSQL, D::ClickHouse, "SELECT JSONExtract(x, 'a', 'Nullable(String)')"},
      {"SELECT JSON_EXTRACT_SCALAR(x, '$.a.b')", D::Trino, D::PostgreSQL, "SELECT JSON_EXTRACT_PATH_TEXT(x, 'a', 'b')"},
      {"SELECT JSON_EXTRACT(x, '$[\"a b\"]')", D::Trino, D::MySQL, "SELECT JSON_EXTRACT(x, '$.\"a b\"')"},
      {"SELECT JSON_KEYS(x)", D::MySQL, D::Snowflake, "SELECT OBJECT_KEYS(x)"},
      {"SELECT PARSE_JSON(x)", D::Snowflake, D::MySQL, "SELECT x"},
      {"SELECT JSON_OBJECT('a': 1 RETURNING VARCHAR(100))", D::Oracle, D::TSQL,
       "SELECT CAST(JSON_OBJECT('a': 1) AS VARCHAR(100))"},
  });
}

TEST(NormalizeJson, PathsForTsqlAndClickHouse) {
  run_cases({
      {"SELECT x #>> '{a,b,0}'", D::PostgreSQL, D::TSQL, "SELECT JSON_VALUE(x, '$.a.b[0]')"},
      {"SELECT x -> 'a'", D::PostgreSQL, D::TSQL, "SELECT JSON_QUERY(x, '$.a')"},
      {"SELECT x ->> 'a'", D::PostgreSQL, D::Fabric, "SELECT JSON_VALUE(x, '$.a')"},
      {"SELECT x #>> '{a,0,-1}'", D::PostgreSQL, D::ClickHouse, "SELECT JSONExtract(x, 'a', 1, -1, 'Nullable(String)')"},
  });
}

TEST(NormalizeCollections, MoreRules) {
  run_cases({
      {"SELECT ARRAY(1, 2)", D::PostgreSQL, D::DuckDB, "SELECT [1, 2]"},
      {"SELECT ARRAY(SELECT AS STRUCT x, y AS z FROM t WHERE p)", D::BigQuery, D::Snowflake,
       "SELECT (SELECT ARRAY_AGG(OBJECT_CONSTRUCT('x', x, 'z', y)) FROM t WHERE p)"},
      {"SELECT [1, 2]", D::BigQuery, D::Redshift, "SELECT ARRAY(1, 2)"},
      {"SELECT STRUCT(1 AS a, 2 AS b)", D::Spark, D::DuckDB, "SELECT {'a': 1, 'b': 2}"},
      {"SELECT ARRAY_ANY(arr, y -> y > 1)", D::DuckDB, D::Spark, "SELECT (SIZE(arr) = 0 OR SIZE(FILTER(arr, y -> y > 1)) <> 0)"},
      {"SELECT ARRAY_REVERSE(a)", D::DuckDB, D::ClickHouse, "SELECT arrayReverse(a)"},
      {"SELECT {'a': 1, 'b': 'x'}", D::DuckDB, D::Trino, "SELECT CAST(ROW(1, 'x') AS ROW(a INTEGER, b VARCHAR))"},
      {"SELECT {'a': x + 1}", D::DuckDB, D::Presto, "SELECT ROW(x + 1)"},
      {"SELECT ARRAY_ANY(arr, y -> y > 1)", D::DuckDB, D::PostgreSQL,
       "SELECT (ARRAY_LENGTH(arr, 1) = 0 OR ARRAY_LENGTH(ARRAY(SELECT y FROM UNNEST(arr) AS _t0(y) WHERE y > 1), 1) <> 0)"},
      {"SELECT ARRAY_EXCEPT(a, b)", D::Trino, D::DuckDB,
       "SELECT CASE WHEN a IS NULL OR b IS NULL THEN NULL ELSE LIST_FILTER(LIST_DISTINCT(a), e -> "
       "LENGTH(LIST_FILTER(b, x -> x IS NOT DISTINCT FROM e)) = 0) END"},
      {"SELECT ARRAY_EXCEPT(a, b)", D::Snowflake, D::DuckDB,
       "SELECT CASE WHEN a IS NULL OR b IS NULL THEN NULL ELSE LIST_TRANSFORM(LIST_FILTER(LIST_ZIP(a, "
       "GENERATE_SERIES(1, LENGTH(a))), pair -> (LENGTH(LIST_FILTER(a[1:pair[2]], e -> e IS NOT DISTINCT FROM "
       "pair[1])) > LENGTH(LIST_FILTER(b, e -> e IS NOT DISTINCT FROM pair[1])))), pair -> pair[1]) END"},
      {"SELECT ARRAY_EXCEPT(a, b)", D::Snowflake, D::Trino, "SELECT ARRAY_EXCEPT(a, b)"},
      {"SELECT ARRAY_POSITION(arr, v)", D::DuckDB, D::Snowflake, "SELECT ARRAY_POSITION(v, arr)"},
      {"SELECT ARRAY_DISTINCT(arr)", D::Snowflake, D::DuckDB,
       "SELECT CASE WHEN ARRAY_LENGTH(arr) <> LIST_COUNT(arr) THEN LIST_APPEND(LIST_DISTINCT(LIST_FILTER(arr, _u -> NOT _u IS NULL)), NULL) ELSE LIST_DISTINCT(arr) END"},
      {"SELECT ARRAY_DISTINCT(arr)", D::DuckDB, D::ClickHouse, "SELECT arrayDistinct(arr)"},
      {"SELECT ARRAY_CONTAINS(2, arr)", D::Snowflake, D::DuckDB,
       "SELECT CASE WHEN 2 IS NULL THEN NULLIF(ARRAY_LENGTH(arr) <> LIST_COUNT(arr), FALSE) ELSE ARRAY_CONTAINS(arr, 2) END"},
  });
}

TEST(NormalizeStep, ReadDialectRules) {
  run_cases({
      {"SELECT ROUND(x)", D::PostgreSQL, D::TSQL, "SELECT ROUND(x, 0)"},
      {"SELECT LOG(x)", D::PostgreSQL, D::Fabric, "SELECT LOG10(x)"},
      {"SELECT LOG(2, x)", D::PostgreSQL, D::TSQL, "SELECT LOG(x, 2)"},
      {"SELECT a ILIKE b", D::Generic, D::Drill, "SELECT ILIKE(a, b)"},
      {"SELECT AS STRUCT a, b AS c, 1 FROM t", D::BigQuery, D::DuckDB, "SELECT {'a': a, 'c': b, '_2': 1} FROM t"},
      {"SELECT COUNT_IF(x > 1) FROM t", D::Snowflake, D::DuckDB, "SELECT COUNT_IF((x > 1) IS TRUE) FROM t"},
      {"SELECT sha256(x)", D::Trino, D::DuckDB, "SELECT UNHEX(SHA256(x))"},
      {"SELECT @var", D::TSQL, D::Spark, "SELECT ${var}"},
      {"SET @x = 1", D::TSQL, D::Databricks, "SET x = 1"},
      {"SELECT * FROM t WITH (NOLOCK)", D::TSQL, D::PostgreSQL, "SELECT * FROM t"},
      {"SELECT now()", D::DataFusion, D::DuckDB, "SELECT CURRENT_TIMESTAMP"},
  });
}

TEST(NormalizeStep, PairRules) {
  run_cases({
      {"SELECT TRUE IS NOT TRUE, FALSE IS FALSE", D::PostgreSQL, D::Snowflake, "SELECT FALSE, TRUE"},
      {"CREATE TABLE `proj.ds.tbl` (a INT64)", D::BigQuery, D::Snowflake, "CREATE TABLE \"proj\".\"ds\".\"tbl\" (a INT64)"},
      {"SELECT * FROM UNNEST(x) AS t(v)", D::DuckDB, D::BigQuery, "SELECT * FROM UNNEST(x) AS v"},
      {"SELECT * FROM GENERATE_SERIES(1, 3) AS t(n)", D::DuckDB, D::SQLite,
       "SELECT * FROM (SELECT value AS n FROM GENERATE_SERIES(1, 3)) AS t"},
      {"SELECT arr[OFFSET(0)], arr[ORDINAL(1)], arr[OFFSET(i)]", D::BigQuery, D::DuckDB, "SELECT arr[1], arr[1], arr[i + 1]"},
      {"SELECT arr[SAFE_OFFSET(2)]", D::BigQuery, D::Trino, "SELECT ELEMENT_AT(arr, 3)"},
      {"SELECT LENGTH(s)", D::BigQuery, D::DuckDB,
       "SELECT CASE TYPEOF(s) WHEN 'BLOB' THEN OCTET_LENGTH(CAST(s AS BLOB)) ELSE LENGTH(CAST(s AS TEXT)) END"},
      {"SELECT x NOT IN UNNEST(a)", D::BigQuery, D::BigQuery, "SELECT NOT x IN UNNEST(a)"},
      {"SELECT x IN UNNEST(a)", D::BigQuery, D::Spark, "SELECT x IN (SELECT EXPLODE(a))"},
      {"SELECT * FROM t, t.arr AS e", D::BigQuery, D::Trino, "SELECT * FROM t CROSS JOIN UNNEST(t.arr) AS _t0(e)"},
      {"SELECT * FROM t CROSS JOIN UNNEST(a) WITH ORDINALITY AS u(x, i)", D::Trino, D::Spark,
       "SELECT * FROM t LATERAL VIEW POSEXPLODE(a) u AS pos, x, i"},
      {"SELECT TIMESTAMP '2024-01-01 00:00:00 UTC'", D::PostgreSQL, D::DuckDB,
       "SELECT CAST('2024-01-01 00:00:00 UTC' AS TIMESTAMPTZ)"},
      {"SELECT TIMESTAMP '2024-01-01 00:00:00'", D::Generic, D::TSQL, "SELECT CAST('2024-01-01 00:00:00' AS DATETIME2)"},
      {"DELETE FROM t x WHERE x.a = 1", D::MySQL, D::PostgreSQL, "DELETE FROM t AS x WHERE x.a = 1"},
      {"SELECT 1 UNION SELECT 2", D::PostgreSQL, D::BigQuery, "SELECT 1 UNION DISTINCT SELECT 2"},
      {"SELECT 1 UNION DISTINCT SELECT 2", D::BigQuery, D::PostgreSQL, "SELECT 1 UNION SELECT 2"},
      {"SELECT 1 INTERSECT ALL SELECT 2", D::PostgreSQL, D::ClickHouse, "SELECT 1 INTERSECT SELECT 2"},
      {"SELECT a / b", D::Generic, D::PostgreSQL, "SELECT CAST(a AS DOUBLE PRECISION) / b"},
      {"SELECT a / b", D::Generic, D::MySQL, "SELECT a / b"},
      {"CREATE DATABASE IF NOT EXISTS d", D::PostgreSQL, D::DuckDB, "CREATE SCHEMA IF NOT EXISTS d"},
      {"DROP DATABASE d", D::PostgreSQL, D::DuckDB, "DROP SCHEMA d"},
      {"SELECT ARRAY_CONCAT_AGG(a ORDER BY b) FROM t", D::BigQuery, D::DuckDB,
       "SELECT FLATTEN(ARRAY_AGG(a ORDER BY b NULLS FIRST) FILTER(WHERE NOT a IS NULL)) FROM t"},
      {"SELECT ARRAY_CONCAT_AGG(a) FROM t", D::BigQuery, D::Snowflake, "SELECT ARRAY_FLATTEN(ARRAY_AGG(a)) FROM t"},
      {"SELECT ARRAY_CONCAT_AGG(a ORDER BY b) FROM t", D::BigQuery, D::PostgreSQL, "SELECT ARRAY_CONCAT_AGG(a) FROM t"},
  });
}

TEST(NormalizeStatements, ValueTextToExpression) {
  struct Row {
    std::string_view text;
    std::string_view debug;
  };
  const Row rows[] = {
      {"'abc'", "Literal(String(\"abc\"))"},
      {"'it''s'", "Literal(String(\"it''s\"))"},
      {"-7", "Literal(Number(\"-7\"))"},
      {".5", "Literal(Number(\".5\"))"},
      {"1e10", "Literal(Number(\"1e10\"))"},
      {"INF", "Literal(Number(\"INF\"))"},
      {"-", "Identifier(Identifier { name: \"-\", quoted: false, trailing_comments: [], span: None })"},
      {"ARRAY['a', 'b']", "Function(Function { name: \"ARRAY\", args: [Literal(String(\"a\")), Literal(String(\"b\"))]"},
      {"array(1, 2)", "Function(Function { name: \"ARRAY\", args: [Literal(String(\"1\")), Literal(String(\"2\"))]"},
      {"ARRAY[]", "Function(Function { name: \"ARRAY\", args: [Literal(String(\"\"))]"},
      // A word that only begins with "array" is a name, not an array text.
      {"ARRAY_AGG(x)", "Identifier(Identifier { name: \"ARRAY_AGG(x)\""},
      {"arrays", "Identifier(Identifier { name: \"arrays\""},
      {"my_table", "Identifier(Identifier { name: \"my_table\""},
  };
  for (const Row& r : rows) {
    std::string got = debug_text(norm::value_text_to_expression(r.text));
    EXPECT_EQ(got.substr(0, r.debug.size()), r.debug) << r.text;
  }
}

TEST(NormalizeStep, DeepInput) {
  // A long arithmetic chain around an UNNEST is walked behind the stack guard.
  std::string sql = "SELECT UNNEST(a)";
  for (int i = 0; i < 20000; ++i) sql += " + 1";
  sql += " AS y";
  std::string out = transpiled(sql, D::PostgreSQL, D::Trino, false, GuardOptions::none());
  EXPECT_EQ(out.rfind("SELECT IF(_u.pos = _u_2.pos_2, _u_2.y) + 1 + 1", 0), 0u) << out.substr(0, 200);

  // The numeric class and integer width of a long sum, for ClickHouse division.
  std::string sum = "SELECT (1";
  for (int i = 0; i < 20000; ++i) sum += " + 1";
  sum += ") / 2";
  std::string divided = transpiled(sum, D::PostgreSQL, D::ClickHouse, true, GuardOptions::none());
  EXPECT_EQ(divided.rfind("SELECT intDiv(", 0), 0u) << divided.substr(0, 200);
}

TEST(NormalizeStatements, MorePass) {
  run_cases({
      {"INSERT INTO #t VALUES (1)", D::TSQL, D::DuckDB, "INSERT INTO t VALUES (1)"},
      {"SELECT * INTO ##t FROM s", D::TSQL, D::PostgreSQL, "SELECT * INTO TEMPORARY t FROM s"},
      {"VALUES (1, 2)", D::PostgreSQL, D::TSQL, "SELECT * FROM (VALUES (1, 2)) AS _v(column1, column2)"},
      {"WITH t AS (VALUES (1) UNION ALL SELECT 2) SELECT * FROM t", D::PostgreSQL, D::Presto,
       "WITH t AS (SELECT * FROM (VALUES (1)) AS _values UNION ALL SELECT 2) SELECT * FROM t"},
      {"CREATE TABLE t (a INT, d VARCHAR) WITH (format = 'ORC', partitioned_by = ARRAY['d'])", D::Trino, D::Hive,
       "CREATE TABLE t (a INT) STORED AS ORC PARTITIONED BY (d STRING)"},
      {"CREATE TABLE t (a INT, d STRING) STORED AS ORC PARTITIONED BY (d)", D::Spark, D::Trino,
       "CREATE TABLE t (a INTEGER, d VARCHAR) WITH (format='ORC', PARTITIONED_BY=ARRAY['d'])"},
  });
}

TEST(NormalizeStep, ScalarHandOffs) {
  // Nodes handed to the scalar-function family by kind and by name, and calls that no entry takes.
  run_cases({
      {"SELECT nvl2(a, b, c)", D::MySQL, D::PostgreSQL, "SELECT CASE WHEN NOT a IS NULL THEN b ELSE c END"},
      {"SELECT nvl2(a)", D::MySQL, D::PostgreSQL, "SELECT NVL2(a)"},
      {"SELECT MIN(a, b)", D::DuckDB, D::DuckDB, "SELECT LEAST(a, b)"},
      {"SELECT MIN(a, b)", D::DuckDB, D::SQLite, "SELECT MIN(a, b)"},
      {"SELECT LEAST(a, b)", D::Snowflake, D::PostgreSQL,
       "SELECT CASE WHEN a IS NULL OR b IS NULL THEN NULL ELSE LEAST(a, b) END"},
      {"SELECT CONCAT('a')", D::PostgreSQL, D::TSQL, "SELECT CONCAT('a', '')"},
      {"SELECT CBRT(x)", D::PostgreSQL, D::TSQL, "SELECT POWER(CAST(x AS FLOAT), 1.0 / 3.0)"},
      {"SELECT IFNULL(a, b)", D::MySQL, D::PostgreSQL, "SELECT COALESCE(a, b)"},
      {"SELECT DECODE(a, 1, 'x')", D::Oracle, D::PostgreSQL, "SELECT CASE WHEN a = 1 THEN 'x' END"},
      {"SELECT CURRENT_USER", D::PostgreSQL, D::Snowflake, "SELECT CURRENT_USER()"},
      {"SELECT XOR(a, b)", D::BigQuery, D::DuckDB, "SELECT XOR(a, b)"},
  });
}

}  // namespace
}  // namespace zsql
