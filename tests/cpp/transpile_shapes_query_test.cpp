// QUALIFY and DISTINCT ON as filtered derived tables, semi/anti joins as EXISTS, parenthesized
// VALUES, LIKE ANY / LIKE ALL expansion.
#include "transpile_shapes_util.hpp"

namespace zsql::test {
namespace {

constexpr DialectType G = DialectType::Generic;
constexpr DialectType PG = DialectType::PostgreSQL;
constexpr DialectType SF = DialectType::Snowflake;
constexpr DialectType MY = DialectType::MySQL;
constexpr DialectType DK = DialectType::DuckDB;
constexpr DialectType SP = DialectType::Spark;

TEST(ShapesQualify, WrapsTheQueryAndFiltersOnTheWindow) {
  expect_cases(
      {
          {"SELECT a, b AS c, ROW_NUMBER() OVER (PARTITION BY a ORDER BY b) AS rn FROM t "
           "QUALIFY ROW_NUMBER() OVER (PARTITION BY a ORDER BY b) = 1",
           SF, PG,
           "SELECT a, c, rn FROM (SELECT a, b AS c, ROW_NUMBER() OVER (PARTITION BY a ORDER BY b) AS rn, "
           "ROW_NUMBER() OVER (PARTITION BY a ORDER BY b) AS _w FROM t) AS _t WHERE _w = 1"},
          {"SELECT a FROM t QUALIFY 1 = ROW_NUMBER() OVER (ORDER BY a)", SF, PG,
           "SELECT a FROM (SELECT a, ROW_NUMBER() OVER (ORDER BY a) AS _w FROM t) AS _t WHERE 1 = _w"},
          {"SELECT a FROM t QUALIFY x AND ROW_NUMBER() OVER (ORDER BY a) = 1", SF, PG,
           "SELECT a FROM (SELECT a, x AND ROW_NUMBER() OVER (ORDER BY a) = 1 AS _w FROM t) AS _t WHERE _w"},
          {"SELECT t.a, a + 1, * FROM t QUALIFY rn = 1 ORDER BY a LIMIT 3", SF, PG,
           "SELECT a, a + 1, * FROM (SELECT t.a, a + 1, *, rn = 1 AS _w FROM t ORDER BY a LIMIT 3) AS _t WHERE _w"},
          {"SELECT a FROM t", SF, PG, "SELECT a FROM t"},
          // A condition over projection aliases (and projected columns) is tested by the outer
          // query: the inner one could not read its own aliases.
          {"SELECT t.a, ROW_NUMBER() OVER (ORDER BY b) AS rn FROM t QUALIFY rn = 1 AND a > 2", SF, PG,
           "SELECT a, rn FROM (SELECT t.a, ROW_NUMBER() OVER (ORDER BY b) AS rn FROM t) AS _t WHERE rn = 1 AND a > 2"},
          {"SELECT a, ROW_NUMBER() OVER (ORDER BY b) AS rn FROM t QUALIFY rn = 1 AND t.a > 2", SF, PG,
           "SELECT a, rn FROM (SELECT a, ROW_NUMBER() OVER (ORDER BY b) AS rn, rn = 1 AND t.a > 2 AS _w FROM t) AS _t "
           "WHERE _w"},
          {"SELECT a, ROW_NUMBER() OVER (ORDER BY b) AS rn FROM t QUALIFY rn = (SELECT 1)", SF, PG,
           "SELECT a, rn FROM (SELECT a, ROW_NUMBER() OVER (ORDER BY b) AS rn, rn = (SELECT 1) AS _w FROM t) AS _t "
           "WHERE _w"},
      },
      &qualify_to_filtered_subquery);
}

TEST(ShapesSemiAntiJoin, BecomesExistsConditions) {
  expect_cases(
      {
          {"SELECT * FROM a LEFT SEMI JOIN b ON a.id = b.id LEFT ANTI JOIN c ON a.id = c.id WHERE a.x > 0", SP, PG,
           "SELECT * FROM a WHERE a.x > 0 AND EXISTS(SELECT 1 FROM b WHERE a.id = b.id) AND NOT EXISTS(SELECT 1 "
           "FROM c WHERE a.id = c.id)"},
          {"SELECT * FROM a JOIN x ON a.k = x.k LEFT SEMI JOIN b ON a.id = b.id LEFT JOIN y ON a.k = y.k", SP, PG,
           "SELECT * FROM a JOIN x ON a.k = x.k LEFT JOIN y ON a.k = y.k WHERE EXISTS(SELECT 1 FROM b WHERE a.id = "
           "b.id)"},
          {"SELECT * FROM a LEFT SEMI JOIN b USING (id)", SP, PG, "SELECT * FROM a"},
          {"SELECT * FROM (SELECT * FROM a LEFT SEMI JOIN b ON a.id = b.id) AS s", SP, SP,
           "SELECT * FROM (SELECT * FROM a LEFT SEMI JOIN b ON a.id = b.id) AS s"},
      },
      &semi_anti_join_to_exists);
}

TEST(ShapesParenthesizedValues, LoseTheirRedundantParentheses) {
  expect_cases(
      {
          {"SELECT * FROM ((VALUES (1, 2)))", G, SP, "SELECT * FROM (VALUES (1, 2))"},
          {"SELECT * FROM (((VALUES (1, 2))))", G, SP, "SELECT * FROM (((VALUES (1, 2))))"},
          {"SELECT * FROM t JOIN ((VALUES (1))) AS v(x) ON TRUE", G, SP,
           "SELECT * FROM t JOIN ((VALUES (1))) AS v(x) ON TRUE"},
      },
      &unwrap_parenthesized_values);
}

Rewrite distinct_on(NullOrderingMode mode) {
  return engine([mode](Expression node) { return distinct_on_to_row_number(std::move(node), mode); });
}

TEST(ShapesDistinctOn, KeepsTheFirstRowOfEachGroup) {
  expect_cases(
      {
          {"SELECT DISTINCT ON (a) a, b AS c, x.d FROM t ORDER BY a, b DESC", PG, SP,
           "SELECT a, c, d FROM (SELECT a AS a, b AS c, x.d AS d, ROW_NUMBER() OVER (PARTITION BY a ORDER BY a, "
           "b DESC NULLS FIRST) AS _row_number FROM t) AS _t WHERE _row_number = 1"},
          {"SELECT DISTINCT ON (a) * FROM t LIMIT 5", PG, SP,
           "SELECT * FROM (SELECT *, ROW_NUMBER() OVER (PARTITION BY a ORDER BY a) AS _row_number FROM t LIMIT 5) "
           "AS _t WHERE _row_number = 1"},
      },
      distinct_on(NullOrderingMode::ExplicitNullsFirst));
  expect_cases(
      {
          {"SELECT DISTINCT ON (a) a, b FROM t ORDER BY a DESC, c", PG, MY,
           "SELECT a, b FROM (SELECT a AS a, b AS b, ROW_NUMBER() OVER (PARTITION BY a ORDER BY CASE WHEN a IS "
           "NULL THEN 1 ELSE 0 END DESC, a DESC, c) AS _row_number FROM t) AS _t WHERE _row_number = 1"},
      },
      distinct_on(NullOrderingMode::NullFlagSortKey));
  expect_cases(
      {
          {"SELECT DISTINCT ON (a) a, b FROM t ORDER BY a DESC", PG, SF,
           "SELECT a, b FROM (SELECT a AS a, b AS b, ROW_NUMBER() OVER (PARTITION BY a ORDER BY a DESC) AS "
           "_row_number FROM t) AS _t WHERE _row_number = 1"},
          {"SELECT * FROM (SELECT DISTINCT ON (a) a FROM t) AS s", PG, SF,
           "SELECT * FROM (SELECT a FROM (SELECT a AS a, ROW_NUMBER() OVER (PARTITION BY a ORDER BY a) AS "
           "_row_number FROM t) AS _t WHERE _row_number = 1) AS s"},
          {"SELECT DISTINCT a FROM t", PG, SF, "SELECT DISTINCT a FROM t"},
      },
      distinct_on(NullOrderingMode::Unchanged));
}

TEST(ShapesLikeQuantifiers, ExpandIntoPlainComparisons) {
  expect_cases(
      {
          {"SELECT * FROM t WHERE x LIKE ANY ('a%', 'b%')", SF, DK, "SELECT * FROM t WHERE x LIKE 'a%' OR x LIKE 'b%'"},
          {"SELECT * FROM t WHERE x LIKE ALL ('a%', 'b%')", SF, DK,
           "SELECT * FROM t WHERE x LIKE 'a%' AND x LIKE 'b%'"},
          {"SELECT * FROM t WHERE y = 1 AND x ILIKE ANY ('a%', 'b%')", SF, DK,
           "SELECT * FROM t WHERE y = 1 AND (x ILIKE 'a%' OR x ILIKE 'b%')"},
          {"SELECT * FROM t WHERE y = 1 OR x LIKE ALL ('a%', 'b%')", SF, DK,
           "SELECT * FROM t WHERE y = 1 OR (x LIKE 'a%' AND x LIKE 'b%')"},
          {"SELECT * FROM t WHERE x LIKE ANY ('a%')", SF, DK, "SELECT * FROM t WHERE x LIKE 'a%'"},
          {"SELECT * FROM t WHERE x NOT LIKE ANY ('a%', 'b%') AND x NOT LIKE ALL ('c%', 'd%')", SF, DK,
           "SELECT * FROM t WHERE NOT (x LIKE 'a%' OR x LIKE 'b%') AND NOT (x LIKE 'c%' AND x LIKE 'd%')"},
          {"SELECT * FROM t WHERE x LIKE ALL ('a!%', 'b%') ESCAPE '!'", SF, DK,
           "SELECT * FROM t WHERE x LIKE 'a!%' ESCAPE '!' AND x LIKE 'b%' ESCAPE '!'"},
          {"SELECT CASE WHEN x LIKE ANY ('a', 'b') THEN 1 END FROM t", SF, DK,
           "SELECT CASE WHEN x LIKE 'a' OR x LIKE 'b' THEN 1 END FROM t"},
      },
      &expand_like_quantifiers);
}

}  // namespace
}  // namespace zsql::test
