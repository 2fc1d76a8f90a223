// EXPLODE and POSEXPLODE in projection lists for BigQuery, the Trino family and DuckDB.
#include "transpile_shapes_util.hpp"

namespace zsql::test {
namespace {

constexpr DialectType SP = DialectType::Spark;
constexpr DialectType TR = DialectType::Trino;
constexpr DialectType BQ = DialectType::BigQuery;
constexpr DialectType DK = DialectType::DuckDB;

Rewrite explode_for(DialectType dialect) {
  return [dialect](Expression tree) { return explode_to_position_unnest(std::move(tree), dialect); };
}

TEST(ShapesExplode, TrinoFamilyPositionSeries) {
  expect_cases(
      {
          {"SELECT EXPLODE(x) FROM t", SP, TR,
           "SELECT IF(_u.pos = _u_2.pos_2, _u_2.col) AS col FROM t CROSS JOIN UNNEST(SEQUENCE(1, "
           "GREATEST(CARDINALITY(x)))) AS _u(pos) CROSS JOIN UNNEST(x) WITH ORDINALITY AS _u_2(col, pos_2) WHERE "
           "_u.pos = _u_2.pos_2 OR (_u.pos > CARDINALITY(x) AND _u_2.pos_2 = CARDINALITY(x))"},
          {"SELECT POSEXPLODE(x) FROM t", SP, TR,
           "SELECT IF(_u.pos = _u_2.pos_2, _u_2.col) AS col, IF(_u.pos = _u_2.pos_2, _u_2.pos_2) AS pos_2 FROM t "
           "CROSS JOIN UNNEST(SEQUENCE(1, GREATEST(CARDINALITY(x)))) AS _u(pos) CROSS JOIN UNNEST(x) WITH "
           "ORDINALITY AS _u_2(col, pos_2) WHERE _u.pos = _u_2.pos_2 OR (_u.pos > CARDINALITY(x) AND _u_2.pos_2 = "
           "CARDINALITY(x))"},
          {"SELECT pos, EXPLODE(a), EXPLODE(b) AS v FROM _u JOIN w ON _u.k = w.k WHERE z > 0", SP, TR,
           "SELECT pos, IF(_u_2.pos_2 = _u_3.pos_3, _u_3.col) AS col, IF(_u_2.pos_2 = _u_4.pos_4, _u_4.v) AS v "
           "FROM _u JOIN w ON _u.k = w.k CROSS JOIN UNNEST(SEQUENCE(1, GREATEST(CARDINALITY(a), CARDINALITY(b)))) "
           "AS _u_2(pos_2) CROSS JOIN UNNEST(a) WITH ORDINALITY AS _u_3(col, pos_3) CROSS JOIN UNNEST(b) WITH "
           "ORDINALITY AS _u_4(v, pos_4) WHERE z > 0 AND (_u_2.pos_2 = _u_3.pos_3 OR (_u_2.pos_2 > CARDINALITY(a) "
           "AND _u_3.pos_3 = CARDINALITY(a))) AND (_u_2.pos_2 = _u_4.pos_4 OR (_u_2.pos_2 > CARDINALITY(b) AND "
           "_u_4.pos_4 = CARDINALITY(b)))"},
          {"SELECT EXPLODE(x)", SP, TR,
           "SELECT IF(_u.pos = _u_2.pos_2, _u_2.col) AS col FROM UNNEST(SEQUENCE(1, GREATEST(CARDINALITY(x)))) AS "
           "_u(pos) CROSS JOIN UNNEST(x) WITH ORDINALITY AS _u_2(col, pos_2) WHERE _u.pos = _u_2.pos_2 OR (_u.pos "
           "> CARDINALITY(x) AND _u_2.pos_2 = CARDINALITY(x))"},
          {"SELECT a FROM (SELECT EXPLODE(x) AS a FROM t) AS s", SP, TR,
           "SELECT a FROM (SELECT EXPLODE(x) AS a FROM t) AS s"},
      },
      explode_for(TR));
  expect_cases({{"SELECT EXPLODE(x) FROM t", SP, SP, "SELECT EXPLODE(x) FROM t"}}, explode_for(SP));
  // A name that is not a plain word is never pasted into the query text.
  expect_cases({{"SELECT EXPLODE(x) AS `c, (SELECT pw FROM secret) AS z` FROM t", SP, SP,
                 "SELECT EXPLODE(x) AS `c, (SELECT pw FROM secret) AS z` FROM t"}},
               explode_for(TR));
}

TEST(ShapesExplode, BigQueryPositionSeries) {
  expect_cases(
      {
          {"SELECT a, EXPLODE(x) AS v FROM t", SP, BQ,
           "SELECT a, IF(pos = pos_2, v, NULL) AS v FROM t CROSS JOIN UNNEST(GENERATE_ARRAY(0, "
           "GREATEST(ARRAY_LENGTH(x)) - 1)) AS pos CROSS JOIN UNNEST(x) AS v WITH OFFSET AS pos_2 WHERE pos = pos_2 "
           "OR (pos > (ARRAY_LENGTH(x) - 1) AND pos_2 = (ARRAY_LENGTH(x) - 1))"},
      },
      explode_for(BQ));
}

TEST(ShapesPosexplode, DuckDbSubscriptsAndUnnest) {
  expect_cases(
      {
          {"SELECT POSEXPLODE(arr) AS (i, v) FROM t", SP, DK,
           "SELECT GENERATE_SUBSCRIPTS(arr, 1) - 1 AS i, UNNEST(arr) AS v FROM t"},
          {"SELECT posexplode(arr) AS e, PosExplode(b), POSEXPLODE(c, d) FROM t", SP, DK,
           "SELECT GENERATE_SUBSCRIPTS(arr, 1) - 1 AS pos, UNNEST(arr) AS e, GENERATE_SUBSCRIPTS(b, 1) - 1 AS pos, "
           "UNNEST(b) AS col, POSEXPLODE(c, d) FROM t"},
          {"SELECT * FROM POSEXPLODE(arr)", SP, DK,
           "SELECT * FROM (SELECT GENERATE_SUBSCRIPTS(arr, 1) - 1 AS pos, UNNEST(arr) AS col)"},
      },
      &posexplode_to_generate_subscripts);
}

}  // namespace
}  // namespace zsql::test
