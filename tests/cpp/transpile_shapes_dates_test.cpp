// Date series: GENERATE_DATE_ARRAY for Snowflake and date series as recursive CTEs.
#include "transpile_shapes_util.hpp"

namespace zsql::test {
namespace {

constexpr DialectType BQ = DialectType::BigQuery;
constexpr DialectType SF = DialectType::Snowflake;
constexpr DialectType TS = DialectType::TSQL;
constexpr DialectType MY = DialectType::MySQL;
constexpr DialectType PG = DialectType::PostgreSQL;

TEST(ShapesDateArray, SnowflakeRangeOfOffsets) {
  expect_cases(
      {
          {"SELECT d FROM t JOIN UNNEST(GENERATE_DATE_ARRAY(s, e, INTERVAL 1 DAY)) AS d", BQ, SF,
           "SELECT DATEADD(DAY, CAST(d AS INT), CAST(s AS DATE)) AS d FROM t, LATERAL FLATTEN(INPUT => "
           "ARRAY_GENERATE_RANGE(0, DATEDIFF(DAY, s, e) + 1)) AS _t0(seq, key, path, index, d, this)"},
          {"SELECT d + 1 AS x, t.d, DATE_TRUNC(d, MONTH) AS y FROM t JOIN UNNEST(generate_date_array(s, e, INTERVAL "
           "3 WEEK)) AS d ON TRUE",
           BQ, SF,
           "SELECT DATEADD(WEEK, CAST(d AS INT), CAST(s AS DATE)) + 1 AS x, t.d, DATE_TRUNC(d, MONTH) AS y FROM "
           "t, LATERAL FLATTEN(INPUT => ARRAY_GENERATE_RANGE(0, DATEDIFF(WEEK, s, e) + 1)) AS _t0(seq, key, path, "
           "index, d, this)"},
          {"SELECT * FROM UNNEST(GENERATE_DATE_ARRAY(s, e)) AS t(d)", BQ, SF,
           "SELECT * FROM (SELECT DATEADD(DAY, CAST(d AS INT), s) AS d FROM TABLE(FLATTEN(INPUT => "
           "ARRAY_GENERATE_RANGE(0, DATEDIFF(DAY, s, e) + 1))) AS t(seq, key, path, index, d, this)) AS t(d)"},
          {"SELECT * FROM UNNEST(GENERATE_DATE_ARRAY(s, e, INTERVAL '1 days'))", BQ, SF,
           "SELECT * FROM (SELECT DATEADD(DAYS, CAST(value AS INT), s) AS value FROM TABLE(FLATTEN(INPUT => "
           "ARRAY_GENERATE_RANGE(0, DATEDIFF(DAYS, s, e) + 1))) AS _t0(seq, key, path, index, value, this))"},
          {"SELECT * FROM UNNEST(GENERATE_DATE_ARRAY(s, e, INTERVAL 'days'))", BQ, SF,
           "SELECT * FROM UNNEST(GENERATE_DATE_ARRAY(s, e, INTERVAL 'days'))"},
          {"SELECT ARRAY_SIZE(GENERATE_DATE_ARRAY(s, e, INTERVAL 1 MONTH))", SF, SF,
           "SELECT ARRAY_SIZE((SELECT ARRAY_AGG(*) FROM (SELECT DATEADD(MONTH, CAST(value AS INT), s) AS value FROM "
           "TABLE(FLATTEN(INPUT => ARRAY_GENERATE_RANGE(0, DATEDIFF(MONTH, s, e) + 1))) AS _t0(seq, key, path, "
           "index, value, this))))"},
      },
      engine(&generate_date_array_to_array_generate_range));
}

TEST(ShapesDateSeries, BecomeRecursiveCtes) {
  expect_cases(
      {
          {"SELECT d FROM UNNEST(GENERATE_DATE_ARRAY(s, e, INTERVAL 1 WEEK)) AS t(d)", BQ, PG,
           "WITH RECURSIVE _generated_dates(d) AS (SELECT CAST(s AS DATE) AS d UNION ALL SELECT CAST(d + INTERVAL "
           "'1 WEEK' AS DATE) FROM _generated_dates WHERE CAST(d + INTERVAL '1 WEEK' AS DATE) <= CAST(e AS DATE)) "
           "SELECT d FROM (SELECT d FROM _generated_dates) AS _generated_dates"},
          {"SELECT date_value FROM UNNEST(GENERATE_DATE_ARRAY(DATE '2024-01-01', e)) AS t", BQ, TS,
           "WITH _generated_dates(date_value) AS (SELECT CAST('2024-01-01' AS DATE) AS date_value UNION ALL SELECT "
           "CAST(DATE_ADD(date_value, INTERVAL 1 DAY) AS DATE) FROM _generated_dates WHERE CAST(DATE_ADD(date_value, "
           "INTERVAL 1 DAY) AS DATE) <= CAST(e AS DATE)) SELECT date_value FROM (SELECT date_value FROM "
           "_generated_dates) AS t"},
          {"WITH x AS (SELECT * FROM UNNEST(GENERATE_DATE_ARRAY(a, b, INTERVAL '2 weeks')) AS u(v)) SELECT * FROM x "
           "JOIN UNNEST(GENERATE_DATE_ARRAY(c, d, INTERVAL '3' HOUR)) AS w(z) ON TRUE",
           BQ, MY,
           "WITH RECURSIVE _generated_dates(v) AS (SELECT CAST(a AS DATE) AS v UNION ALL SELECT CAST(DATE_ADD(v, "
           "INTERVAL 2 WEEK) AS DATE) FROM _generated_dates WHERE CAST(DATE_ADD(v, INTERVAL 2 WEEK) AS DATE) <= "
           "CAST(b AS DATE)), _generated_dates_1(z) AS (SELECT CAST(c AS DATE) AS z UNION ALL SELECT "
           "CAST(DATE_ADD(z, INTERVAL 3 HOUR) AS DATE) FROM _generated_dates_1 WHERE CAST(DATE_ADD(z, INTERVAL 3 "
           "HOUR) AS DATE) <= CAST(d AS DATE)), x AS (SELECT * FROM (SELECT v FROM _generated_dates) AS "
           "_generated_dates) SELECT * FROM x JOIN (SELECT z FROM _generated_dates_1) AS _generated_dates_1 ON TRUE"},
          {"SELECT * FROM (SELECT * FROM UNNEST(GENERATE_DATE_ARRAY(a, b)) AS u(v)) AS s", BQ, MY,
           "SELECT * FROM (SELECT * FROM UNNEST(GENERATE_DATE_ARRAY(a, b)) AS u(v)) AS s"},
      },
      &generate_date_array_sources);
}

}  // namespace
}  // namespace zsql::test
