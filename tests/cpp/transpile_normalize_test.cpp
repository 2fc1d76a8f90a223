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
std::string transpiled(std::string_view sql, D read, D write, bool strict = false) {
  TranspileOptions options;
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
      {"SELECT SAFE_DIVIDE(a + 1, b)", D::BigQuery, D::DuckDB, "SELECT CASE WHEN b <> 0 THEN (a + 1) / b ELSE NULL END"},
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
      {"SELECT 7 / 2", D::PostgreSQL, D::ClickHouse, "SELECT intDiv(CAST(7 AS Nullable(Int32)), CAST(2 AS Nullable(Int32)))"},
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
      {"SELECT s ~ 'a.c'", D::PostgreSQL, D::TSQL, "SELECT PATINDEX('a.c', s) > 0"},
  });
}

TEST(NormalizeTypes, Rules) {
  run_cases({
      {"SELECT CAST(x AS TIMESTAMP)", D::PostgreSQL, D::MySQL, "SELECT CAST(x AS DATETIME)"},
      {"SELECT CAST(x AS TIMESTAMP WITH TIME ZONE)", D::PostgreSQL, D::Spark, "SELECT CAST(x AS TIMESTAMP)"},
      {"SELECT CAST(x AS STRING)", D::Spark, D::DuckDB, "SELECT TRY_CAST(x AS TEXT)"},
      {"SELECT CAST(1.7::float8 AS INT)", D::PostgreSQL, D::TSQL, "SELECT CAST(ROUND(CAST(1.7 AS FLOAT), 0) AS INTEGER)"},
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
              "error: Unsupported: Snowflake MEDIAN with an unresolved input type cannot be preserved is not supported in clickhouse"}},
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
      {"SELECT ARRAY_REMOVE(arr, 2)", D::Spark, D::BigQuery, "SELECT ARRAY(SELECT _u FROM UNNEST(arr) AS _u WHERE _u <> 2)"},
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

TEST(NormalizeInterval, LateRewrites) {
  run_cases({
      {"SELECT x BETWEEN SYMMETRIC 10 AND 1", D::PostgreSQL, D::MySQL, "SELECT (x BETWEEN 10 AND 1 OR x BETWEEN 1 AND 10)"},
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
      {"SELECT a FROM t LIMIT 5 OFFSET 2", D::PostgreSQL, D::Oracle, "SELECT a FROM t OFFSET 2 ROWS FETCH FIRST 5 ROWS ONLY"},
      {"CREATE VIEW v (a, b) AS SELECT 1, 2", D::PostgreSQL, D::Trino, "CREATE VIEW v AS SELECT 1, 2"},
      {"WITH t AS (VALUES (1), (2)) SELECT * FROM t", D::PostgreSQL, D::DuckDB,
       "WITH t AS (SELECT * FROM (VALUES (1), (2)) AS _values) SELECT * FROM t"},
      {"CREATE INDEX i ON t (a, b NULLS LAST)", D::Generic, D::PostgreSQL, "CREATE INDEX i ON t(a NULLS FIRST, b NULLS LAST)"},
  });
}

TEST(NormalizeStatements, NodeFamily) {
  run_cases({
      {"CREATE TABLE #tmp (a INT)", D::TSQL, D::Spark, "CREATE TEMPORARY TABLE tmp (a INT) USING PARQUET"},
      {"DROP TABLE #a", D::TSQL, D::PostgreSQL, "DROP TABLE a"},
      {"ALTER TABLE dbo.t RENAME TO u", D::PostgreSQL, D::TSQL, "EXEC sp_rename 'dbo.t', 'u'"},
      {"CREATE TABLE t (LIKE s)", D::PostgreSQL, D::DuckDB, "CREATE TABLE t AS SELECT * FROM s LIMIT 0"},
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

}  // namespace
}  // namespace zsql
