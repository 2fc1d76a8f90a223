// The DuckDB per-node transform over parsed statements: literals, operators, typed nodes, data
// types, intervals, JSON paths, query shapes, and the function-call and aggregate rewrites.
#include <gtest/gtest.h>

#include "transpile/build_nodes_core.hpp"
#include "transpile/dialect_duckdb.hpp"
#include "transpile/passes.hpp"
#include "transpile_dialects_own_util.hpp"

namespace zsql {
namespace {

using dialects_own_test::Case;
constexpr auto GEN = DialectType::Generic;
constexpr auto DK = DialectType::DuckDB;
constexpr auto SF = DialectType::Snowflake;
constexpr auto PG = DialectType::PostgreSQL;

class DuckdbTransform : public ::testing::TestWithParam<Case> {};

TEST_P(DuckdbTransform, Writes) {
  const Case& c = GetParam();
  EXPECT_EQ(dialects_own_test::through_step(StepRef(&duckdb_transform_expr), c), c.expected) << c.input;
}

INSTANTIATE_TEST_SUITE_P(
    Expressions, DuckdbTransform,
    ::testing::Values(
        Case{"SELECT X'AB'", GEN, DK, "SELECT UNHEX('AB')"},
        Case{"SELECT CAST(x AS DECIMAL), CAST(x AS DECIMAL(10, 2))", GEN, DK,
             "SELECT CAST(x AS DECIMAL(18, 3)), CAST(x AS DECIMAL(10, 2))"},
        Case{"SELECT * FROM t WHERE x NOT IN (1, 2)", GEN, DK, "SELECT * FROM t WHERE NOT x IN (1, 2)"},
        Case{"SELECT IF(c, a), NVL2(x, a, b)", GEN, DK,
             "SELECT CASE WHEN c THEN a END, CASE WHEN x IS NOT NULL THEN a ELSE b END"},
        Case{"SELECT RAND()", GEN, DK, "SELECT RANDOM()"},
        Case{"SELECT FLOOR(price, 2)", GEN, DK, "SELECT ROUND(FLOOR(price * POWER(10, 2)) / POWER(10, 2), 2)"},
        Case{"SELECT * FROM t, UNNEST(t.arr) AS u JOIN s ON TRUE", GEN, DK,
             "SELECT * FROM t JOIN UNNEST(t.arr) AS u ON TRUE JOIN s ON TRUE"},
        Case{"SELECT a -> '$.k' = 1, a -> 'k'", PG, DK, "SELECT (a -> '$.k') = 1, a -> '$.k'"},
        Case{"SELECT CAST(x AS INT8), CAST(x AS VARCHAR2)", GEN, DK, "SELECT CAST(x AS BIGINT), CAST(x AS TEXT)"}));

INSTANTIATE_TEST_SUITE_P(
    ShortNames, DuckdbTransform,
    ::testing::Values(
        Case{"SELECT nvl(a, b), Nvl(a, b)", GEN, DK, "SELECT COALESCE(a, b), COALESCE(a, b)"},
        Case{"SELECT SKEW(x), CONCAT(a, b)", GEN, DK, "SELECT SKEWNESS(x), CONCAT(a, b)"},
        Case{"SELECT IFF(c, a, b), DIV0(a, b)", SF, DK,
             "SELECT CASE WHEN c THEN a ELSE b END, CASE WHEN b = 0 AND NOT a IS NULL THEN 0 ELSE a / b END"},
        Case{"SELECT DECODE(x, NULL, 'n', 1, 'one', 'other')", SF, DK,
             "SELECT CASE WHEN x IS NULL THEN 'n' WHEN x = 1 THEN 'one' ELSE 'other' END"},
        Case{"SELECT ROUND(x, 2.0), ROUND(x, 0, 'HALF_TO_EVEN')", SF, DK,
             "SELECT ROUND(x, CAST(2.0 AS INT)), ROUND_EVEN(x, 0)"},
        Case{"SELECT SEQ4()", SF, DK, "SELECT (ROW_NUMBER() OVER (ORDER BY 1 NULLS FIRST) - 1) % 4294967296"},
        Case{"SELECT TODAY(), SYSDATE()", GEN, DK, "SELECT CURRENT_DATE, CURRENT_TIMESTAMP AT TIME ZONE 'UTC'"},
        Case{"SELECT TO_DATE(s, 'YYYY-MM-DD')", SF, DK, "SELECT CAST(STRPTIME(s, '%Y-%m-%d') AS DATE)"},
        Case{"SELECT DATEADD(week, 2, ts)", SF, DK, "SELECT ts + INTERVAL (2 * 7) DAY"},
        Case{"SELECT DATE_PART('epoch', ts)", SF, DK, "SELECT CAST(EPOCH(ts) AS BIGINT)"},
        Case{"SELECT GET(v, 'a'), GET(arr, 0), GET_PATH(v, 'a[\"b c\"]')", SF, DK,
             "SELECT v -> '$.a', arr[1], v -> '$.a.\"b c\"'"},
        Case{"SELECT CHARINDEX('a', s)", SF, DK, "SELECT STRPOS(s, 'a')"},
        Case{"SELECT * FROM TABLE(GENERATOR(ROWCOUNT => 10))", SF, DK, "SELECT * FROM RANGE(10)"},
        Case{"SELECT ZIPF(1, 10, 42)", SF, DK,
             "SELECT (WITH rand AS (SELECT (ABS(HASH(42)) % 1000000) / 1000000.0 AS r), weights AS (SELECT i, 1.0 / "
             "POWER(i, 1) AS w FROM RANGE(1, 10 + 1) AS t(i)), cdf AS (SELECT i, SUM(w) OVER (ORDER BY i NULLS FIRST) "
             "/ SUM(w) OVER () AS p FROM weights) SELECT MIN(i) FROM cdf WHERE p >= (SELECT r FROM rand))"}));

INSTANTIATE_TEST_SUITE_P(
    LongNames, DuckdbTransform,
    ::testing::Values(
        Case{"SELECT UUID_STRING(), LIST_VALUE()", SF, DK, "SELECT UUID(), []"},
        Case{"SELECT REGEXP_EXTRACT(s, p, 0), EDIT_DISTANCE(a, b, 3)", SF, DK,
             "SELECT REGEXP_EXTRACT(s, p), LEVENSHTEIN(a, b)"},
        Case{"SELECT ZEROIFNULL(x)", SF, DK, "SELECT CASE WHEN x IS NULL THEN 0 ELSE x END"},
        Case{"SELECT TIMEFROMPARTS(12, 30, 59.5), TIMEFROMPARTS(h, 30, 0)", SF, DK,
             "SELECT MAKE_TIME(12, 30, 59.5), CAST('00:00:00' AS TIME) + INTERVAL ((h * 3600) + (30 * 60) + 0) SECOND"},
        Case{"SELECT DATE_FROM_PARTS(2024, a + 1, 1)", SF, DK,
             "SELECT CAST(MAKE_DATE(2024, 1, 1) + INTERVAL ((a + 1) - 1) MONTH + INTERVAL (1 - 1) DAY AS DATE)"},
        Case{"SELECT TIME_SLICE(t, 15, 'minute')", SF, DK, "SELECT TIME_BUCKET(INTERVAL 15 MINUTE, t)"},
        Case{"SELECT OBJECT_CONSTRUCT('a', 1, 'b', 2)", SF, DK, "SELECT {'a': 1, 'b': 2}"},
        Case{"SELECT REGEXP_REPLACE(s, p, r, 1, 0)", SF, DK, "SELECT REGEXP_REPLACE(s, p, r, 'g')"},
        Case{"SELECT BASE64_ENCODE(x, 64)", SF, DK,
             "SELECT RTRIM(REGEXP_REPLACE(TO_BASE64(x), '(.{64})', '\\1' || CHR(10), 'g'), CHR(10))"}));

INSTANTIATE_TEST_SUITE_P(
    Aggregates, DuckdbTransform,
    ::testing::Values(
        Case{"SELECT max_by(a, b), MEDIAN(x)", GEN, DK, "SELECT ARG_MAX(a, b), MEDIAN(x)"},
        Case{"SELECT BOOLXOR_AGG(flag)", SF, DK, "SELECT COUNT_IF(CAST(flag AS BOOLEAN)) = 1"}));

// Calls built directly (the parser reads several of these names into typed nodes of their own).
struct CallCase {
  const char* name;
  std::vector<const char*> args;
  const char* expected;
};

class DuckdbFunctionCall : public ::testing::TestWithParam<CallCase> {};

TEST_P(DuckdbFunctionCall, Writes) {
  const CallCase& c = GetParam();
  std::vector<Expression> args;
  for (const char* a : c.args) {
    auto e = test::parse_expression(a);
    ASSERT_TRUE(e.ok()) << a;
    args.push_back(std::move(*e));
  }
  auto out = duckdb_transform_function(function_new(c.name, std::move(args)));
  ASSERT_TRUE(out.ok()) << out.error().message;
  EXPECT_EQ(gen_test::sql(DK, *out), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, DuckdbFunctionCall,
    ::testing::Values(
        CallCase{"ARRAY_AGG", {"x"}, "LIST(x)"},
        CallCase{"array_size", {"x"}, "ARRAY_LENGTH(x)"},
        CallCase{"ARRAY", {"1", "2"}, "LIST_VALUE(1, 2)"},
        CallCase{"DATEDIFF", {"day", "'2024-01-01'", "d"}, "DATE_DIFF('DAY', CAST('2024-01-01' AS DATE), d)"},
        CallCase{"DATEDIFF", {"wk", "a", "b"},
                 "DATE_DIFF('WEEK', DATE_TRUNC('WEEK', CAST(a AS DATE)), DATE_TRUNC('WEEK', CAST(b AS DATE)))"},
        CallCase{"DATEADD", {"ns", "5", "ts"}, "MAKE_TIMESTAMP_NS(EPOCH_NS(CAST(ts AS TIMESTAMP_NS)) + 5)"},
        CallCase{"DATE_PART", {"'dayofweekiso'", "ts"}, "EXTRACT(ISODOW FROM ts)"},
        CallCase{"TRY_TO_NUMBER", {"x"}, "TRY_CAST(x AS DOUBLE)"},
        CallCase{"TRY_TO_NUMBER", {"x", "10", "2"}, "TRY_TO_NUMBER(x, 10, 2)"},
        CallCase{"NVL", {"a", "b", "c"}, "NVL(a, b, c)"},
        CallCase{"SEQ4", {"1"},
                 "(CASE WHEN (ROW_NUMBER() OVER (ORDER BY 1 NULLS FIRST) - 1) % 4294967296 >= 2147483648 THEN "
                 "(ROW_NUMBER() OVER (ORDER BY 1 NULLS FIRST) - 1) % 4294967296 - 4294967296 ELSE (ROW_NUMBER() OVER "
                 "(ORDER BY 1 NULLS FIRST) - 1) % 4294967296 END)"},
        CallCase{"NEXT_DAY", {"d", "'friday'"}, "CAST(d + INTERVAL ((((5 - ISODOW(d)) + 6) % 7) + 1) DAY AS DATE)"},
        CallCase{"ADD_MONTHS", {"'2024-01-31'", "1"},
                 "CASE WHEN LAST_DAY(CAST('2024-01-31' AS TIMESTAMP)) = CAST('2024-01-31' AS TIMESTAMP) THEN "
                 "LAST_DAY(CAST('2024-01-31' AS TIMESTAMP) + INTERVAL 1 MONTH) ELSE CAST('2024-01-31' AS TIMESTAMP) + "
                 "INTERVAL 1 MONTH END"},
        CallCase{"ZEROIFNULL", {"x"}, "CASE WHEN x IS NULL THEN 0 ELSE x END"},
        CallCase{"BITMAP_BIT_POSITION", {"x"}, "(CASE WHEN x > 0 THEN x - 1 ELSE ABS(x) END) % 32768"},
        CallCase{"OBJECT_INSERT", {"o", "'k'", "1"}, "STRUCT_INSERT(o, k := 1)"},
        CallCase{"MINHASH_COMBINE", {}, "MINHASH_COMBINE()"}));

TEST(DuckdbIntervals, TextSplitIntoNumberAndUnit) {
  auto norm = [](const char* text) {
    Interval i;
    i.this_ = expr::string_literal(text);
    return gen_test::sql(DK, duckdb_normalize_interval_literal(std::move(i)));
  };
  EXPECT_EQ(norm("3 days"), "INTERVAL '3' DAY");
  EXPECT_EQ(norm(" -1.5 hours "), "INTERVAL '-1.5' HOUR");
  EXPECT_EQ(norm("1 M"), "INTERVAL '1' MINUTE");
  EXPECT_EQ(norm("1 fortnight"), "INTERVAL '1 fortnight'");
  EXPECT_EQ(norm("days"), "INTERVAL 'days'");
  EXPECT_EQ(norm("-"), "INTERVAL '-'");
}

TEST(DuckdbTemplates, ParsedOnceAndFilledPerCall) {
  Expression a = expr::column_from_name("c");
  Result<Expression> first = instantiate_sql_template("SELECT LIST({0}) FILTER(WHERE NOT {0} IS NULL)", {&a});
  ASSERT_TRUE(first.ok());
  Expression b = expr::column_from_name("d");
  Result<Expression> second = instantiate_sql_template("SELECT LIST({0}) FILTER(WHERE NOT {0} IS NULL)", {&b});
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(print_default_sql(*second), "(SELECT LIST(d) FILTER(WHERE NOT d IS NULL))");
}

TEST(DuckdbTemplates, RandomSeedText) {
  auto seed = [](const char* sql) {
    auto e = test::parse_expression(sql);
    return e.ok() ? print_random_seed_sql(*e) : std::pair<std::string, bool>{"parse error", false};
  };
  EXPECT_EQ(seed("RANDOM()"), (std::pair<std::string, bool>{"RANDOM()", true}));
  EXPECT_EQ(seed("c"), (std::pair<std::string, bool>{"c", false}));
}

TEST(DuckdbFormats, ElementsAndPercentCodes) {
  EXPECT_EQ(format_elements_to_strftime("YYYY-MM-DD HH24:MI:SS.FF3"), "%Y-%m-%d %H:%M:%S.%f");
  EXPECT_EQ(format_elements_to_strftime("DD Mon YYYY"), "%d %b %Y");
  EXPECT_EQ(format_elements_to_strftime("FF9"), "%n");
  EXPECT_EQ(format_elements_to_strftime("HH12:MI AM"), "%I:%M %p");
  EXPECT_EQ(format_elements_to_strftime("TZH:TZM"), "%z:");
  EXPECT_EQ(format_elements_to_strftime("YYYY\xC3\xA9MM"), "%Y\xC3\xA9%m");
  auto pct = [](const char* s) { return *string_literal_value(percent_format_to_strftime(expr::string_literal(s))); };
  EXPECT_EQ(pct("%F %T"), "%Y-%m-%d %H:%M:%S");
  EXPECT_EQ(pct("%d/%i"), "%d/%M");
  EXPECT_EQ(pct("100%"), "100%");
}

}  // namespace
}  // namespace zsql
