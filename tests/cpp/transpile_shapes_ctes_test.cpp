// Nested CTEs, named windows, FULL OUTER JOIN, CTE column lists, derived-table names, BETWEEN in
// DELETE, and the ClickHouse rewrites.
#include "ast/accessors.hpp"
#include "transpile_shapes_util.hpp"

namespace zsql::test {
namespace {

constexpr DialectType G = DialectType::Generic;
constexpr DialectType PG = DialectType::PostgreSQL;
constexpr DialectType SP = DialectType::Spark;
constexpr DialectType MY = DialectType::MySQL;
constexpr DialectType BQ = DialectType::BigQuery;
constexpr DialectType CH = DialectType::ClickHouse;
constexpr DialectType SR = DialectType::StarRocks;

TEST(ShapesHoistCtes, MovesNestedWithClausesToTheTop) {
  expect_cases(
      {
          {"SELECT * FROM (WITH a AS (SELECT 1 AS x) SELECT x FROM a) AS t", G, SP,
           "WITH a AS (SELECT 1 AS x) SELECT * FROM (SELECT x FROM a) AS t"},
          {"WITH b AS (WITH a AS (SELECT 1 AS x) SELECT x FROM a) SELECT * FROM b", G, SP,
           "WITH a AS (SELECT 1 AS x), b AS (SELECT x FROM a) SELECT * FROM b"},
          {"SELECT * FROM (WITH RECURSIVE a AS (SELECT 1 AS x) SELECT x FROM a) AS t, "
           "(WITH c AS (SELECT 2 AS y) SELECT * FROM (WITH d AS (SELECT 3) SELECT * FROM d) AS e) AS u",
           G, G,
           "WITH RECURSIVE a AS (SELECT 1 AS x), c AS (SELECT 2 AS y), d AS (SELECT 3) SELECT * FROM (SELECT x "
           "FROM a) AS t, (SELECT * FROM (SELECT * FROM d) AS e) AS u"},
          {"SELECT (WITH a AS (SELECT 1) SELECT * FROM a) AS v", G, G,
           "WITH a AS (SELECT 1) SELECT (SELECT * FROM a) AS v"},
          {"SELECT * FROM t WHERE x IN (WITH a AS (SELECT 1) SELECT * FROM a)", G, G,
           "SELECT * FROM t WHERE x IN (WITH a AS (SELECT 1) SELECT * FROM a)"},
          {"SELECT * FROM t", G, G, "SELECT * FROM t"},
          {"SELECT 1 UNION SELECT * FROM (WITH a AS (SELECT 1) SELECT * FROM a) AS t", G, G,
           "SELECT 1 UNION SELECT * FROM (WITH a AS (SELECT 1) SELECT * FROM a) AS t"},
      },
      &hoist_nested_ctes);
}

TEST(ShapesNamedWindows, AreWrittenIntoTheirReferences) {
  expect_cases(
      {
          {"SELECT SUM(x) OVER w FROM t WINDOW w AS (PARTITION BY a ORDER BY b)", G, G,
           "SELECT SUM(x) OVER (PARTITION BY a ORDER BY b) FROM t"},
          {"SELECT SUM(x) OVER (w ORDER BY c) AS s FROM t WINDOW w AS (PARTITION BY a ORDER BY b)", G, G,
           "SELECT SUM(x) OVER (PARTITION BY a ORDER BY c) AS s FROM t"},
          {"SELECT SUM(x) OVER W FROM t WINDOW w AS (PARTITION BY a), w AS (PARTITION BY b)", G, G,
           "SELECT SUM(x) OVER (PARTITION BY b) FROM t"},
          {"SELECT 1 + SUM(x) OVER w, SUM(y) OVER v FROM t WINDOW w AS (PARTITION BY a)", G, G,
           "SELECT 1 + SUM(x) OVER w, SUM(y) OVER v FROM t"},
      },
      &inline_named_windows);
}

TEST(ShapesFullJoin, BecomesAUnionOfLeftAndRightJoins) {
  expect_cases(
      {
          {"SELECT * FROM a FULL JOIN b ON a.id = b.id WHERE w ORDER BY 1", PG, MY,
           "SELECT * FROM a LEFT JOIN b ON a.id = b.id WHERE w UNION ALL SELECT * FROM a RIGHT JOIN b ON a.id = "
           "b.id WHERE w AND NOT EXISTS(SELECT 1 FROM a WHERE a.id = b.id) ORDER BY 1"},
          {"SELECT * FROM a, x FULL JOIN b ON c", PG, MY,
           "SELECT * FROM a, x LEFT JOIN b ON c UNION ALL SELECT * FROM a, x RIGHT JOIN b ON c WHERE NOT "
           "EXISTS(SELECT 1 FROM a, x WHERE c)"},
          {"SELECT * FROM a FULL JOIN b ON c WHERE u OR v", PG, MY,
           "SELECT * FROM a LEFT JOIN b ON c WHERE u OR v UNION ALL SELECT * FROM a RIGHT JOIN b ON c WHERE (u OR v) "
           "AND NOT EXISTS(SELECT 1 FROM a WHERE c)"},
          {"SELECT * FROM a FULL JOIN b USING (id)", PG, MY,
           "SELECT * FROM a LEFT JOIN b USING (id) UNION ALL SELECT * FROM a RIGHT JOIN b USING (id)"},
          {"WITH q AS (SELECT 1) SELECT * FROM a FULL JOIN b ON c", PG, MY,
           "WITH q AS (SELECT 1) SELECT * FROM a LEFT JOIN b ON c UNION ALL SELECT * FROM a RIGHT JOIN b ON c "
           "WHERE NOT EXISTS(SELECT 1 FROM a WHERE c)"},
          {"SELECT * FROM a FULL JOIN b ON c FULL JOIN d ON e", PG, PG,
           "SELECT * FROM a FULL JOIN b ON c FULL JOIN d ON e"},
      },
      &full_join_to_union);
}

TEST(ShapesCteColumns, BecomeProjectionAliases) {
  expect_cases(
      {
          {"WITH t (a, b) AS (SELECT x, y FROM u) SELECT * FROM t", PG, BQ,
           "WITH t AS (SELECT x AS a, y AS b FROM u) SELECT * FROM t"},
          {"WITH t (a) AS (SELECT x AS y, z FROM u) SELECT * FROM t", PG, BQ,
           "WITH t AS (SELECT x AS a, z FROM u) SELECT * FROM t"},
          {"WITH t (a, b) AS (SELECT * FROM u) SELECT * FROM t", PG, BQ, "WITH t AS (SELECT * FROM u) SELECT * FROM t"},
          {"WITH t (a, b) AS (SELECT 1 UNION SELECT 2) SELECT * FROM t", PG, BQ,
           "WITH t AS (SELECT 1 UNION SELECT 2) SELECT * FROM t"},
      },
      &cte_columns_to_aliases);
  expect_cases(
      {
          {"SELECT * FROM (VALUES (1, 2)) AS (a, b), t, (VALUES (3)) AS (c)", SP, SP,
           "SELECT * FROM (VALUES (1, 2)) AS _t0(a, b) CROSS JOIN t CROSS JOIN (VALUES (3)) AS _t1(c)"},
      },
      &name_anonymous_derived_tables);
}

TEST(ShapesDeleteBetween, BecomesComparisons) {
  expect_cases(
      {
          {"DELETE FROM t WHERE a = 1 AND d BETWEEN 1 AND 5", SR, SR, "DELETE FROM t WHERE a = 1 AND d >= 1 AND d <= 5"},
          {"DELETE FROM t WHERE NOT (d BETWEEN 1 AND 5)", SR, SR, "DELETE FROM t WHERE NOT (d >= 1 AND d <= 5)"},
          {"DELETE FROM t WHERE d NOT BETWEEN 1 AND 5", SR, SR, "DELETE FROM t WHERE d < 1 OR d > 5"},
          {"DELETE FROM t WHERE a = 1 AND d NOT BETWEEN 1 AND 5 OR d BETWEEN 7 AND 9", SR, SR,
           "DELETE FROM t WHERE a = 1 AND (d < 1 OR d > 5) OR d >= 7 AND d <= 9"},
          {"DELETE FROM t WHERE NOT d BETWEEN 1 AND 5", SR, SR, "DELETE FROM t WHERE NOT (d >= 1 AND d <= 5)"},
          {"DELETE FROM t WHERE f(d BETWEEN 1 AND 5)", SR, SR, "DELETE FROM t WHERE F(d BETWEEN 1 AND 5)"},
          {"SELECT * FROM t WHERE d BETWEEN 1 AND 5", SR, SR, "SELECT * FROM t WHERE d BETWEEN 1 AND 5"},
      },
      &expand_delete_between);
}

TEST(ShapesClickHouse, UnionModifiersMoveToAnOuterQuery) {
  expect_cases(
      {
          {"SELECT a FROM t UNION SELECT a FROM u ORDER BY a LIMIT 10", G, CH,
           "SELECT * FROM (SELECT a FROM t UNION SELECT a FROM u) AS _l_0 ORDER BY a LIMIT 10"},
          {"(SELECT a FROM t) UNION (SELECT a FROM u) OFFSET 2", PG, PG,
           "SELECT * FROM ((SELECT a FROM t) UNION (SELECT a FROM u)) AS _l_0 OFFSET 2"},
          {"SELECT a FROM t UNION SELECT a FROM u", G, CH, "SELECT a FROM t UNION SELECT a FROM u"},
          {"SELECT a FROM t INTERSECT SELECT a FROM u ORDER BY a", G, G,
           "SELECT a FROM t INTERSECT SELECT a FROM u ORDER BY a"},
      },
      &union_order_limit_to_subquery);
}

Expression aggregate(std::string_view name, std::vector<Expression> args, bool distinct = false) {
  AggregateFunction a;
  a.name = std::string(name);
  a.args = std::move(args);
  a.distinct = distinct;
  return Expression::make<NodeKind::AggregateFunction>(std::move(a));
}

TEST(ShapesClickHouse, AggregatesAreRenamed) {
  struct Case {
    Expression input;
    const char* expected;
  };
  Case cases[] = {
      {aggregate("sum_if", [] { std::vector<Expression> v; v.push_back(expr::column_from_name("x")); v.push_back(expr::column_from_name("c")); return v; }()),
       "sumIf(x, c)"},
      {aggregate("COUNT_IF", [] { std::vector<Expression> v; v.push_back(expr::column_from_name("x")); return v; }(), true),
       "countIf(x)"},
      {aggregate("Variance", [] { std::vector<Expression> v; v.push_back(expr::column_from_name("x")); return v; }(), true),
       "varSamp(DISTINCT x)"},
      {aggregate("STRING_AGG", [] { std::vector<Expression> v; v.push_back(expr::column_from_name("x")); v.push_back(expr::column_from_name("y")); v.push_back(expr::string_literal(",")); return v; }()),
       "arrayStringConcat(groupArray(x), ',')"},
      {aggregate("GROUP_CONCAT", [] { std::vector<Expression> v; v.push_back(expr::column_from_name("x")); return v; }()),
       "arrayStringConcat(groupArray(x))"},
      {aggregate("MEDIAN", {}), "MEDIAN()"},
      {aggregate("MY_AGG", [] { std::vector<Expression> v; v.push_back(expr::column_from_name("x")); return v; }()),
       "MY_AGG(x)"},
  };
  for (Case& c : cases) {
    Expression out = clickhouse_aggregate_rename(std::move(c.input.as<AggregateFunction>()));
    auto text = generate_sql(dialect_for_type(CH), out);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text, c.expected);
  }
  EXPECT_TRUE(parenthesize_xor_call(expr::function_call("Xor", {})).is(NodeKind::Paren));
  EXPECT_TRUE(parenthesize_xor_call(expr::function_call("XOR2", {})).is(NodeKind::Function));
}

}  // namespace
}  // namespace zsql::test

#include "transpile/shapes_build.hpp"

namespace zsql::test {
namespace {

// Statement rewrites that follow nesting by recursion of their own run behind the stack guard:
// trees far deeper than the parser allows come through whole.
TEST(ShapesDeepTrees, StatementWalksSurviveDeepNesting) {
  constexpr int kDepth = 100000;
  Expression query = shapes::bare_select({}, {});
  query.payload<NodeKind::Select>().with.emplace().ctes.push_back(
      Cte{.alias = shapes::ident("q"), .this_ = shapes::bare_select({})});
  for (int i = 0; i < kDepth; ++i) {
    std::vector<Expression> from;
    from.push_back(shapes::subquery(std::move(query), shapes::ident("t")));
    query = shapes::bare_select({}, std::move(from));
  }
  auto hoisted = hoist_nested_ctes(std::move(query));
  ASSERT_TRUE(hoisted.ok());
  ASSERT_TRUE(hoisted->payload<NodeKind::Select>().with.has_value());
  EXPECT_EQ(hoisted->payload<NodeKind::Select>().with->ctes.size(), 1u);

  Expression condition = shapes::column("d");
  for (int i = 0; i < kDepth; ++i) {
    UnaryOp negated;
    negated.this_ = std::move(condition);
    condition = Expression::make<NodeKind::Not>(std::move(negated));
  }
  Delete d;
  d.where_clause = Where{.this_ = std::move(condition)};
  auto expanded = expand_delete_between(Expression::make<NodeKind::Delete>(std::move(d)));
  EXPECT_TRUE(expanded.ok());
}

}  // namespace
}  // namespace zsql::test
