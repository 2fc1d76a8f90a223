// UNNEST and array rewrites: BigQuery arrays and UNNEST for DuckDB, the Hive family, the Trino
// family and Redshift; UNNEST of GENERATE_SERIES as a derived table.
#include "ast/accessors.hpp"
#include "transpile_shapes_util.hpp"

namespace zsql::test {
namespace {

// Trees as earlier passes leave them: UNNEST(x) as a generic call, GENERATE_SERIES(...) as the
// typed series node.
Result<Expression> as_generic_unnest(Expression node) {
  if (!node.is(NodeKind::Unnest)) return node;
  std::vector<Expression> args;
  args.push_back(std::move(node.payload<NodeKind::Unnest>().this_));
  return Expression::make<NodeKind::Function>(function_new("UNNEST", std::move(args)));
}

Result<Expression> as_typed_series(Expression node) {
  if (!node.is(NodeKind::Function) || node.payload<NodeKind::Function>().name != "GENERATE_SERIES") return node;
  std::vector<Expression>& args = node.payload<NodeKind::Function>().args;
  GenerateSeries series;
  series.start = std::move(args.at(0));
  series.end = std::move(args.at(1));
  if (args.size() > 2) series.step = std::move(args[2]);
  return Expression::make<NodeKind::GenerateSeries>(std::move(series));
}

template <class Step>
Rewrite after(Result<Expression> (*prepare)(Expression), Step step) {
  return [prepare, step](Expression tree) -> Result<Expression> {
    TRY_ASSIGN(Expression prepared, transform_bottom_up(std::move(tree), StepRef(prepare)));
    return transform_bottom_up(std::move(prepared), StepRef(step));
  };
}

constexpr DialectType BQ = DialectType::BigQuery;
constexpr DialectType DK = DialectType::DuckDB;
constexpr DialectType SP = DialectType::Spark;
constexpr DialectType TR = DialectType::Trino;
constexpr DialectType RS = DialectType::Redshift;
constexpr DialectType PG = DialectType::PostgreSQL;
constexpr DialectType G = DialectType::Generic;

TEST(ShapesBigQueryArrays, StructFieldNamesAreCarriedAlong) {
  expect_cases(
      {
          {"SELECT [STRUCT(1 AS a, 2 AS b), STRUCT(3, 4)]", BQ, BQ,
           "SELECT [STRUCT(1 AS a, 2 AS b), STRUCT(3 AS a, 4 AS b)]"},
          {"SELECT [STRUCT(1 AS `a`, 2), struct(3, 4), STRUCT(5), STRUCT(6 AS x, 7)]", BQ, BQ,
           "SELECT [STRUCT(1 AS a, 2), STRUCT(3 AS a, 4), STRUCT(5), STRUCT(6 AS x, 7)]"},
          {"SELECT [STRUCT(1, 2), STRUCT(3, 4)]", BQ, BQ, "SELECT [STRUCT(1, 2), STRUCT(3, 4)]"},
          {"SELECT [STRUCT(1 AS a)]", BQ, BQ, "SELECT [STRUCT(1 AS a)]"},
      },
      engine(&bigquery_array_function_rewrite));
}

TEST(ShapesBigQueryUnnest, AliasesBecomeColumnAliasesAndLaterSourcesCrossJoins) {
  expect_cases(
      {
          {"SELECT x FROM UNNEST([1, 2]) AS x", BQ, DK, "SELECT x FROM UNNEST([1, 2]) AS _t0(x)"},
          {"SELECT x FROM t, UNNEST(t.arr) AS x, UNNEST(t.b) AS y JOIN u ON TRUE", BQ, SP,
           "SELECT x FROM t CROSS JOIN UNNEST(t.arr) AS _t0(x) CROSS JOIN UNNEST(t.b) AS _t1(y) JOIN u ON TRUE"},
          {"SELECT * FROM t, UNNEST(a) JOIN UNNEST(b) AS z ON TRUE", BQ, TR,
           "SELECT * FROM t CROSS JOIN UNNEST(a) JOIN UNNEST(b) AS _t0(z) ON TRUE"},
          {"SELECT (SELECT y FROM UNNEST(b) AS y) FROM UNNEST(a) AS x", BQ, TR,
           "SELECT (SELECT y FROM UNNEST(b) AS _t0(y)) FROM UNNEST(a) AS _t0(x)"},
      },
      engine(&bigquery_unnest_rewrite));
  expect_cases(
      {
          {"SELECT x FROM t, UNNEST(t.arr) AS x", BQ, BQ, "SELECT x FROM t CROSS JOIN UNNEST(t.arr) AS x"},
          {"SELECT x FROM UNNEST(a) AS x, t", BQ, BQ, "SELECT x FROM UNNEST(a) AS x CROSS JOIN t"},
      },
      engine(&bigquery_comma_unnest_to_cross_join));
  expect_cases(
      {
          {"SELECT i FROM t CROSS JOIN UNNEST(t.items) AS i", BQ, RS, "SELECT i FROM t CROSS JOIN t.items AS i"},
          {"SELECT i FROM t CROSS JOIN UNNEST(t.items)", BQ, RS, "SELECT i FROM t CROSS JOIN UNNEST(t.items)"},
      },
      engine(&bigquery_unnest_for_redshift));
}

TEST(ShapesBigQueryUnnest, StructArraysBecomeDuckDbSubqueries) {
  expect_cases(
      {
          {"SELECT * FROM UNNEST(CAST(x AS ARRAY<STRUCT<a INT64>>)) AS t", BQ, DK,
           "SELECT * FROM (SELECT UNNEST(CAST(x AS STRUCT(a BIGINT)[]), max_depth => 2)) AS t"},
          {"SELECT * FROM UNNEST([1, 2]) AS t", BQ, DK, "SELECT * FROM UNNEST([1, 2]) AS t"},
      },
      engine(&bigquery_arrays_for_duckdb));
}

TEST(ShapesUnnestAlias, PostgresJoinsGetATableAliasForPresto) {
  expect_cases(
      {
          {"SELECT x FROM t CROSS JOIN UNNEST(arr) AS x CROSS JOIN UNNEST(b) AS y", PG, TR,
           "SELECT x FROM t CROSS JOIN UNNEST(arr) AS _u(x) CROSS JOIN UNNEST(b) AS _u(y)"},
      },
      after(&as_generic_unnest, &unnest_alias_for_presto));
}

TEST(ShapesLateralView, UnnestSourcesBecomeExplodeAndLateralViews) {
  expect_cases(
      {
          {"SELECT x FROM UNNEST(arr) AS t(x)", PG, SP, "SELECT x FROM EXPLODE(arr) AS t(x)"},
          {"SELECT x FROM t, UNNEST(a) AS u(x)", PG, SP, "SELECT x FROM t LATERAL VIEW EXPLODE(a) u AS x"},
          {"SELECT * FROM UNNEST(a), UNNEST(b)", PG, SP, "SELECT * FROM EXPLODE(a) LATERAL VIEW EXPLODE(b)"},
          {"SELECT * FROM t CROSS JOIN UNNEST(a, b)", PG, SP,
           "SELECT * FROM t LATERAL VIEW INLINE(ARRAYS_ZIP(a, b)) unnest AS unnest"},
          {"SELECT * FROM t INNER JOIN UNNEST(a) AS u(x) ON c", PG, SP, "SELECT * FROM t LATERAL VIEW EXPLODE(a) u AS x"},
          {"SELECT * FROM t LEFT JOIN UNNEST(a) AS u(x) ON c", PG, SP, "SELECT * FROM t LEFT JOIN UNNEST(a) AS u(x) ON c"},
          {"SELECT * FROM (SELECT * FROM t, UNNEST(a) AS u(x)) AS s", PG, SP,
           "SELECT * FROM (SELECT * FROM t LATERAL VIEW EXPLODE(a) u AS x) AS s"},
      },
      engine(&unnest_to_lateral_view_explode));
}

TEST(ShapesGenerateSeries, UnnestBecomesADerivedTableOfDates) {
  expect_cases(
      {
          {"SELECT * FROM UNNEST(GENERATE_SERIES(a, b, c)) AS d", G, PG,
           "SELECT * FROM (SELECT CAST(value AS DATE) FROM GENERATE_SERIES(a, b, c) AS _t(value)) AS "
           "_unnested_generate_series"},
          {"SELECT * FROM t LEFT JOIN UNNEST(GENERATE_SERIES(1, 3)) ON TRUE", G, PG,
           "SELECT * FROM t LEFT JOIN (SELECT CAST(value AS DATE) FROM GENERATE_SERIES(1, 3) AS _t(value)) AS "
           "_unnested_generate_series ON TRUE"},
          {"SELECT * FROM GENERATE_SERIES(1, 3)", G, PG, "SELECT * FROM GENERATE_SERIES(1, 3)"},
      },
      after(&as_typed_series, &generate_series_closure));
}

}  // namespace
}  // namespace zsql::test
