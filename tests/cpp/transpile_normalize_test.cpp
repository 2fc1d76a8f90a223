// The cross-dialect normalization, run directly on parsed statements: parse in the read dialect,
// normalize towards the write dialect, generate in the write dialect.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "dialects/dialect.hpp"
#include "lib/generate_stage.hpp"
#include "lib/parse_stage.hpp"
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

void run_cases(const std::vector<Case>& cases, bool strict = false) {
  for (const Case& c : cases) {
    EXPECT_EQ(normalized(c.input, c.read, c.write, strict), c.expected)
        << c.input << " [" << dialect_type_to_string(c.read) << " -> " << dialect_type_to_string(c.write) << "]";
  }
}

TEST(NormalizeOperators, Rules) {
  run_cases({
      {"SELECT SAFE_DIVIDE(a + 1, b)", D::BigQuery, D::DuckDB, "SELECT CASE WHEN b <> 0 THEN (a + 1) / b ELSE NULL END"},
      {"SELECT SAFE_DIVIDE(a + 1, b)", D::BigQuery, D::Spark, "SELECT TRY_DIVIDE(a + 1, b)"},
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
      {"SELECT CAST(x AS TIMESTAMP)", D::MySQL, D::MySQL, "SELECT CAST(x AS DATETIME)"},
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

}  // namespace
}  // namespace zsql
