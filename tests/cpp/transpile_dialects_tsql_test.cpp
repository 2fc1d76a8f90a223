// The T-SQL and Fabric per-node transforms over parsed statements: what each rule writes, in
// both directions (read from T-SQL, written to T-SQL).
#include <gtest/gtest.h>

#include "transpile/dialect_tsql.hpp"
#include "transpile/passes.hpp"
#include "transpile_dialects_own_util.hpp"

namespace zsql {
namespace {

using dialects_own_test::Case;
constexpr auto PG = DialectType::PostgreSQL;
constexpr auto TS = DialectType::TSQL;
constexpr auto GEN = DialectType::Generic;
constexpr auto FAB = DialectType::Fabric;

class TsqlTransform : public ::testing::TestWithParam<Case> {};

TEST_P(TsqlTransform, Writes) {
  const Case& c = GetParam();
  EXPECT_EQ(dialects_own_test::through_step(StepRef(&tsql_transform_expr), c), c.expected) << c.input;
}

INSTANTIATE_TEST_SUITE_P(
    Expressions, TsqlTransform,
    ::testing::Values(
        Case{"SELECT TRUE, FALSE", PG, TS, "SELECT 1, 0"},
        Case{"SELECT COALESCE(a, b), COALESCE(a, b, c)", PG, TS, "SELECT ISNULL(a, b), COALESCE(a, b, c)"},
        Case{"SELECT * FROM t WHERE x NOT IN (1, 2)", PG, TS, "SELECT * FROM t WHERE NOT x IN (1, 2)"},
        Case{"SELECT a ILIKE 'x%'", PG, TS, "SELECT LOWER(a) LIKE LOWER('x%')"},
        Case{"SELECT 'a' || b", PG, TS, "SELECT 'a' + b"},
        Case{"SELECT LENGTH(a), LN(b), CEIL(c), REPEAT(d, 2), CHR(65)", PG, TS,
             "SELECT LEN(a), LOG(b), CEILING(c), REPLICATE(d, 2), CHAR(65)"},
        Case{"SELECT DATE_ADD(d, 5)", GEN, TS, "SELECT DATEADD(DAY, 5, d)"},
        Case{"SELECT MAKE_DATE(2020, 1, 2)", PG, TS, "SELECT DATEFROMPARTS(2020, 1, 2)"},
        Case{"SELECT ANY_VALUE(x), SUM(x ORDER BY y)", GEN, TS, "SELECT MAX(x), SUM(x)"},
        Case{"SELECT STDDEV(x), STDDEV_POP(x), VARIANCE(x), VAR_POP(x)", PG, TS,
             "SELECT STDEV(x), STDEVP(x), VAR(x), VARP(x)"},
        Case{"SELECT BOOL_AND(x) FROM t", PG, TS,
             "SELECT CAST(MIN(CASE WHEN x <> 0 THEN 1 WHEN NOT x <> 0 THEN 0 ELSE NULL END) AS BIT) FROM t"},
        Case{"SELECT * FROM t WHERE x IS TRUE AND (a = b) IS TRUE AND x IS NOT FALSE", PG, TS,
             "SELECT * FROM t WHERE x = 1 AND (a = b) AND (x = 1 OR x IS NULL)"},
        Case{"SELECT * FROM t WHERE (a = b) IS NOT TRUE", PG, TS,
             "SELECT * FROM t WHERE (CASE WHEN (a = b) THEN 0 ELSE 1 END) = 1"},
        Case{"SELECT x = ANY(ARRAY[1, 2]), x <> ALL(ARRAY[1, 2]), x > ANY(ARRAY[1, 2])", PG, TS,
             "SELECT x IN (1, 2), x NOT IN (1, 2), (x > 1 OR x > 2)"},
        Case{"SELECT x = ANY(ARRAY[])", PG, TS, "SELECT 1 = 0"},
        Case{"SELECT TO_NUMBER(x, '999.99'), TO_NUMBER(x, 'FM9999'), TO_NUMBER(x, '9G999')", GEN, TS,
             "SELECT TRY_CONVERT(DECIMAL(18, 2), x), TRY_CONVERT(DECIMAL(18, 0), x), TO_NUMBER(x, '9G999')"},
        Case{"CREATE TABLE t (a TEXT, b BOOLEAN, c DECIMAL(10, 2), d TIMESTAMP)", PG, TS,
             "CREATE TABLE t (a VARCHAR(MAX), b BIT, c NUMERIC(10, 2), d DATETIME2)"},
        Case{"DROP VIEW db.s.v", TS, TS, "DROP VIEW s.v"},
        Case{"SELECT CAST(x AS UUID)", PG, TS, "SELECT CAST(x AS UNIQUEIDENTIFIER)"}));

INSTANTIATE_TEST_SUITE_P(
    FunctionCalls, TsqlTransform,
    ::testing::Values(
        Case{"SELECT ln(x), Ln(x)", GEN, TS, "SELECT LOG(x), LOG(x)"},
        Case{"SELECT NOW(), CLOCK_TIMESTAMP(), CLOCK_TIMESTAMP(1)", GEN, TS,
             "SELECT GETDATE(), SYSDATETIME(), CLOCK_TIMESTAMP(1)"},
        // CHARINDEX takes the text searched for first.
        Case{"SELECT STRPOS('abc', 'b')", GEN, TS, "SELECT CHARINDEX('b', 'abc')"},
        Case{"SELECT LISTAGG(x, ',')", GEN, TS, "SELECT STRING_AGG(x, ',')"},
        Case{"SELECT MD5(x)", GEN, TS, "SELECT LOWER(CONVERT(VARCHAR(32), HASHBYTES('MD5', x), 2))"},
        Case{"SELECT ENCODE(x, 'HEX'), DECODE(x, 'hex'), DECODE(x, 'base64')", GEN, TS,
             "SELECT LOWER(CONVERT(VARCHAR(MAX), CAST(x AS VARBINARY(MAX)), 2)), CONVERT(VARBINARY(MAX), x, 2), "
             "DECODE(x, 'base64')"},
        Case{"SELECT GET_PATH(v, 'a.b'), GET_PATH(v, '[0]')", GEN, TS,
             "SELECT ISNULL(JSON_QUERY(v, '$.a.b'), JSON_VALUE(v, '$.a.b')), "
             "ISNULL(JSON_QUERY(v, '$[0]'), JSON_VALUE(v, '$[0]'))"},
        Case{"SELECT DATE_TRUNC('month', '2020-05-17')", GEN, TS,
             "SELECT DATETRUNC(MONTH, CAST('2020-05-17' AS DATETIME2))"},
        Case{"SELECT MAKE_TIME(10, 30, 15.25), MAKE_TIME(1, 2, 3)", GEN, TS,
             "SELECT TIMEFROMPARTS(10, 30, 15, 250000, 6), TIMEFROMPARTS(1, 2, 3, 0, 0)"},
        Case{"SELECT MAKE_TIME(h, m, s)", GEN, TS,
             "SELECT TIMEFROMPARTS(h, m, CAST(ROUND(s * 1000000, 0) AS BIGINT) / 1000000, "
             "CAST(ROUND(s * 1000000, 0) AS BIGINT) % 1000000, 6)"},
        Case{"SELECT TO_DATE(s, 'YYYY-MM-DD'), TO_DATE(s, fmt)", GEN, TS,
             "SELECT CONVERT(DATE, s, 23), TO_DATE(s, fmt)"},
        Case{"SELECT TO_CHAR(d, 'YYYY-MM-DD'), TO_CHAR(1.5, '9.99'), TO_CHAR(d, 'DDth')", GEN, TS,
             "SELECT FORMAT(d, 'yyyy-MM-dd'), TO_CHAR(1.5, '9.99'), TO_CHAR(d, 'DDth')"},
        Case{"SELECT BIT_LENGTH(x), SUSER_NAME(), RANDOM()", GEN, TS, "SELECT DATALENGTH(x) * 8, CURRENT_USER, RAND()"}));

INSTANTIATE_TEST_SUITE_P(
    Queries, TsqlTransform,
    ::testing::Values(
        Case{"SELECT * FROM t WHERE (a, b) IN (VALUES (1, 2), (3, 4))", PG, TS,
             "SELECT * FROM t WHERE EXISTS(SELECT 1 FROM (VALUES (1, 2), (3, 4)) AS _zalvorin_values(_zalvorin_value_1, "
             "_zalvorin_value_2) WHERE _zalvorin_values._zalvorin_value_1 = t.a AND _zalvorin_values._zalvorin_value_2 = t.b)"},
        Case{"SELECT * FROM t WHERE (a, b) NOT IN (SELECT x, y FROM s)", PG, TS,
             "SELECT * FROM t WHERE NOT EXISTS(SELECT 1 FROM s WHERE ((s.x = t.a OR s.x IS NULL) OR t.a IS NULL) AND "
             "((s.y = t.b OR s.y IS NULL) OR t.b IS NULL))"},
        Case{"SELECT * FROM t WHERE (a, b) IN (SELECT x AS p, y FROM s WHERE s.k > 0)", PG, TS,
             "SELECT * FROM t WHERE EXISTS(SELECT 1 FROM s WHERE s.x = t.a AND s.y = t.b AND s.k > 0)"},
        Case{"SELECT * FROM t WHERE (a, b) IN (SELECT x FROM s)", PG, TS,
             "SELECT * FROM t WHERE (a, b) IN (SELECT x FROM s)"},
        Case{"SELECT * FROM a, b WHERE (x, y) = (SELECT p, q FROM s)", PG, TS,
             "SELECT * FROM a, b WHERE EXISTS(SELECT 1 FROM s WHERE s.p = x AND s.q = y)"},
        Case{"SELECT * FROM a LEFT JOIN LATERAL (SELECT * FROM b) AS x ON x.v > a.w", PG, TS,
             "SELECT * FROM a OUTER APPLY (SELECT * FROM (SELECT * FROM b) AS _zalvorin_lateral_source WHERE "
             "_zalvorin_lateral_source.v > a.w) AS x"},
        Case{"SELECT * FROM a JOIN LATERAL (SELECT * FROM b) AS x ON TRUE", PG, TS,
             "SELECT * FROM a CROSS APPLY (SELECT * FROM b) AS x"},
        Case{"SELECT * FROM a, LATERAL (SELECT * FROM b) AS x", PG, TS, "SELECT * FROM a CROSS APPLY (SELECT * FROM b) AS x"},
        Case{"SELECT * FROM a INNER JOIN (SELECT 1 AS k) AS x ON a.k = x.k", PG, TS,
             "SELECT * FROM a INNER JOIN (SELECT 1 AS k) AS x ON a.k = x.k"},
        Case{"SELECT total = a + b, @v = 1 FROM t", TS, TS, "SELECT a + b AS total, @v = 1 FROM t"},
        Case{"WITH c AS (SELECT 1, 'a', x + 1) SELECT * FROM c", PG, TS,
             "WITH c AS (SELECT 1 AS [1], 'a' AS [a], x + 1 AS [_col_0]) SELECT * FROM c"},
        Case{"SELECT ROW_NUMBER() OVER (ORDER BY x ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW), "
             "SUM(x) OVER (ORDER BY x ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) FROM t",
             PG, TS,
             "SELECT ROW_NUMBER() OVER (ORDER BY x), SUM(x) OVER (ORDER BY x ROWS BETWEEN UNBOUNDED PRECEDING AND "
             "CURRENT ROW) FROM t"},
        Case{"SELECT RANK() OVER w FROM t WINDOW w AS (PARTITION BY p ORDER BY o ROWS UNBOUNDED PRECEDING)", PG, TS,
             "SELECT RANK() OVER (PARTITION BY p ORDER BY o) FROM t WINDOW w AS (PARTITION BY p ORDER BY o ROWS "
             "UNBOUNDED PRECEDING)"}));

class FabricTransform : public ::testing::TestWithParam<Case> {};

TEST_P(FabricTransform, Writes) {
  const Case& c = GetParam();
  EXPECT_EQ(dialects_own_test::through_step(StepRef(&fabric_transform_expr), c), c.expected) << c.input;
}

INSTANTIATE_TEST_SUITE_P(
    Types, FabricTransform,
    ::testing::Values(
        Case{"SELECT CAST(x AS TIMESTAMP), CAST(x AS TIMESTAMP(3)), CAST(x AS TIME(9))", PG, FAB,
             "SELECT CAST(x AS DATETIME2(6)), CAST(x AS DATETIME2(3)), CAST(x AS TIME(6))"},
        Case{"SELECT CAST(x AS DECIMAL(10, 2)), CAST(x AS DECIMAL), CAST(x AS BOOLEAN)", PG, FAB,
             "SELECT CAST(x AS DECIMAL(10, 2)), CAST(x AS DECIMAL), CAST(x AS BIT)"},
        Case{"CREATE TABLE t (a CHAR, b VARCHAR, c TEXT, d TIMESTAMP)", PG, FAB,
             "CREATE TABLE t (a CHAR(1), b VARCHAR(1), c VARCHAR(MAX), d DATETIME2(6))"},
        Case{"SELECT CAST(x AS NVARCHAR(MAX)), CAST(x AS NVARCHAR(20)), CAST(x AS MONEY)", TS, FAB,
             "SELECT CAST(x AS VARCHAR(MAX)), CAST(x AS VARCHAR(20)), CAST(x AS DECIMAL)"},
        Case{"SELECT unix_to_time(ts), ANY_VALUE(x)", GEN, FAB,
             "SELECT DATEADD(MICROSECONDS, CAST(ROUND(ts * 1e6, 0) AS BIGINT), CAST('1970-01-01' AS DATETIME2(6))), "
             "ANY_VALUE(x)"}));

// Calls built directly, with the argument counts the parser would not produce for these names.
struct CallCase {
  const char* name;
  std::vector<const char*> args;
  const char* expected;
};

class TsqlFunctionCall : public ::testing::TestWithParam<CallCase> {};

TEST_P(TsqlFunctionCall, Writes) {
  const CallCase& c = GetParam();
  std::vector<Expression> args;
  for (const char* a : c.args) {
    auto e = test::parse_expression(a);
    ASSERT_TRUE(e.ok()) << a;
    args.push_back(std::move(*e));
  }
  Function f = function_new(c.name, std::move(args));
  f.distinct = true;  // a rewritten call never keeps it
  auto out = tsql_transform_function(std::move(f));
  ASSERT_TRUE(out.ok()) << out.error().message;
  EXPECT_EQ(gen_test::sql(TS, *out), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TsqlFunctionCall,
    ::testing::Values(
        CallCase{"ln", {"x", "y"}, "LN(DISTINCT x, y)"},
        CallCase{"Ln", {"x"}, "LOG(x)"},
        CallCase{"NVL", {"a", "b", "c"}, "NVL(DISTINCT a, b, c)"},
        CallCase{"CLOCK_TIMESTAMP", {"1"}, "CLOCK_TIMESTAMP(DISTINCT 1)"},
        CallCase{"TO_CHAR", {"a", "b", "c"}, "FORMAT(a, b, c)"},
        CallCase{"LISTAGG", {}, "LISTAGG(DISTINCT )"},
        CallCase{"STRPOS", {"'abc'", "'b'", "2"}, "CHARINDEX('b', 'abc', 2)"},
        CallCase{"ENCODE", {"x", "'base64'"}, "ENCODE(x, 'base64')"},
        CallCase{"GET_PATH", {"v", "''"}, "ISNULL(JSON_QUERY(v, '$.'), JSON_VALUE(v, '$.'))"},
        CallCase{"GET_PATH", {"v", "col"}, "ISNULL(JSON_QUERY(v, col), JSON_VALUE(v, col))"},
        CallCase{"DATE_ADD", {"day", "5", "d"}, "DATEADD(DAY, 5, d)"},
        CallCase{"BTRIM", {"s", "'x'"}, "TRIM('x' FROM s)"},
        CallCase{"MAKE_TIME", {"h", "m", "CAST(2.5 AS DOUBLE)"}, "TIMEFROMPARTS(h, m, 2, 500000, 6)"},
        CallCase{"MAKE_TIME", {"h", "m", "CAST(2 AS INT)"},
                 "TIMEFROMPARTS(h, m, CAST(ROUND(CAST(2 AS INTEGER) * 1000000, 0) AS BIGINT) / 1000000, "
                 "CAST(ROUND(CAST(2 AS INTEGER) * 1000000, 0) AS BIGINT) % 1000000, 6)"},
        CallCase{"TO_HEX", {"x"}, "ISNULL(NULLIF(LTRIM(LOWER(CONVERT(VARCHAR(MAX), CAST(x AS VARBINARY(MAX)), 2)), '0'), ''), '0')"},
        CallCase{"EVERY", {"x"}, "CAST(MIN(CASE WHEN x <> 0 THEN 1 WHEN NOT x <> 0 THEN 0 ELSE NULL END) AS BIT)"}));

// A call no rule takes comes back whole: its name as written, its flags and comments.
TEST(TsqlFunctionCallUntouched, KeepsEveryField) {
  std::vector<Expression> args;
  args.push_back(expr::column_from_name("x"));
  args.push_back(expr::column_from_name("y"));
  Function f = function_new("ln", std::move(args));
  f.distinct = true;
  f.trailing_comments.push_back("c");
  Expression original = Expression::make<NodeKind::Function>(clone(f));
  auto out = tsql_transform_function(std::move(f));
  ASSERT_TRUE(out.ok());
  EXPECT_TRUE(*out == original);
}

// Data-type names, checked on the mapping itself.
TEST(TsqlDataTypes, CustomNames) {
  auto name_of = [](Expression e) -> std::string {
    if (const auto* c = e.as<DataType>().get_if<DataType::Custom>()) return c->name;
    return debug_text(e);
  };
  EXPECT_EQ(name_of(tsql_map_data_type(DataType(DataType::Custom{" double precision "}))), "FLOAT");
  EXPECT_EQ(name_of(tsql_map_data_type(DataType(DataType::Custom{"money"}))), "money");
  EXPECT_EQ(name_of(tsql_map_data_type(DataType(DataType::Decimal{}))), "NUMERIC");
  EXPECT_TRUE(tsql_map_data_type(DataType(DataType::Custom{"bpchar(5)"})).as<DataType>() ==
              DataType(DataType::Char{.length = 5}));
  EXPECT_EQ(name_of(fabric_map_data_type(DataType(DataType::Custom{"nvarchar(abc)"}))), "VARCHAR");
  EXPECT_EQ(name_of(fabric_map_data_type(DataType(DataType::Custom{"numeric(12,4)"}))), "DECIMAL(12, 4)");
  EXPECT_EQ(name_of(fabric_map_data_type(DataType(DataType::Custom{"datetimeoffset(7)"}))), "DATETIMEOFFSET(6)");
  EXPECT_EQ(name_of(fabric_map_data_type(DataType(DataType::Custom{"geography"}))), "geography");
}

TEST(TsqlDateFormats, ParsingPatterns) {
  EXPECT_EQ(pg_format_to_strftime("YYYY-MM-DD HH24:MI:SS"), "%Y-%m-%d %H:%M:%S");
  EXPECT_EQ(pg_format_to_strftime("FMDDD"), "%-j");
  EXPECT_EQ(pg_format_to_strftime("HH Month TMMonth"), "HH Month %B");
  EXPECT_EQ(pg_format_to_strftime("YYYY-MM-DD\"T\"HH24"), "%Y-%m-%d\"T\"%H");
}

// TO_CHAR formats: the TimeToStr node's format and culture, or the call kept.
TEST(TsqlDateFormats, OutputPatterns) {
  struct Row {
    const char* format;
    const char* expected;  // "" when the call stays TO_CHAR
    bool culture;
  };
  const Row rows[] = {
      {"YYYY-MM-DD", "%Y-%m-%d", false},
      {"HH24:MI:SS", "%H\\:%M\\:%S", false},
      {"FMMonth DD, YYYY", "%B %d, %Y", true},
      {"YYYY-MM-DD\"T\"HH24:MI:SS", "%Y-%m-%dT%H\\:%M\\:%S", false},
      {"\"at\" HH24", "a\\t %H", false},
      {"", "", false},
      {"Mon", "%b", true},
      {"MON", nullptr, false},
      {"FMDDD", nullptr, false},
      {"DDth", nullptr, false},
      {"pl", nullptr, false},
      {"Rn", nullptr, false},
      {"YYYY\"", nullptr, false},
      {"\"Q\" Q", nullptr, false},
      {"9.99", nullptr, false},
  };
  for (const Row& r : rows) {
    std::vector<Expression> args;
    args.push_back(expr::column_from_name("d"));
    args.push_back(expr::string_literal(r.format));
    Expression out = tsql_to_char_with_format(std::move(args));
    if (!r.expected) {
      EXPECT_TRUE(out.is(NodeKind::Function)) << r.format;
      continue;
    }
    ASSERT_TRUE(out.is(NodeKind::TimeToStr)) << r.format;
    EXPECT_EQ(out.as<TimeToStr>().format, r.expected) << r.format;
    EXPECT_EQ(out.as<TimeToStr>().culture.has_value(), r.culture) << r.format;
  }
}

}  // namespace
}  // namespace zsql
