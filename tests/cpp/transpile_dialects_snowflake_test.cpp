// The Snowflake per-node transform over parsed statements, and its name, type, interval, option
// and format routines.
#include <gtest/gtest.h>

#include "transpile/build_nodes_core.hpp"
#include "transpile/dialect_snowflake.hpp"
#include "transpile/passes.hpp"
#include "transpile_dialects_own_util.hpp"

namespace zsql {
namespace {

using dialects_own_test::Case;
constexpr auto GEN = DialectType::Generic;
constexpr auto SF = DialectType::Snowflake;
constexpr auto PG = DialectType::PostgreSQL;
constexpr auto DK = DialectType::DuckDB;

class SnowflakeTransform : public ::testing::TestWithParam<Case> {};

TEST_P(SnowflakeTransform, Writes) {
  const Case& c = GetParam();
  EXPECT_EQ(dialects_own_test::through_step(StepRef(&snowflake_transform_expr), c), c.expected) << c.input;
}

INSTANTIATE_TEST_SUITE_P(
    Expressions, SnowflakeTransform,
    ::testing::Values(
        Case{"SELECT a & b, a | b", PG, SF, "SELECT BITAND(a, b), BITOR(a, b)"},
        Case{"SELECT DATE '2024-01-31'", PG, SF, "SELECT CAST('2024-01-31' AS DATE)"},
        Case{"SELECT IF(c, 1)", GEN, SF, "SELECT IFF(c, 1, NULL)"},
        Case{"SELECT * FROM t ORDER BY a DESC, b", GEN, GEN, "SELECT * FROM t ORDER BY a DESC NULLS FIRST, b NULLS LAST"},
        Case{"SELECT * FROM t WHERE x NOT IN (1, 2)", GEN, SF, "SELECT * FROM t WHERE NOT x IN (1, 2)"},
        Case{"SELECT * FROM t WHERE x NOT IN (SELECT y FROM u)", GEN, SF,
             "SELECT * FROM t WHERE x <> ALL (SELECT y FROM u)"},
        Case{"SELECT EXTRACT(DOW FROM d)", PG, SF, "SELECT DATE_PART(DAYOFWEEK, d)"},
        Case{"SELECT CAST(x AS FLOAT), CAST(x AS TEXT), CAST(x AS DECIMAL)", GEN, SF,
             "SELECT CAST(x AS DOUBLE), CAST(x AS VARCHAR), CAST(x AS DECIMAL(38, 0))"},
        Case{"SELECT ARRAY(1, 2)", GEN, SF, "SELECT ARRAY_CONSTRUCT(1, 2)"},
        Case{"SELECT INTERVAL '5 d'", SF, SF, "SELECT INTERVAL '5 DAY'"}));

INSTANTIATE_TEST_SUITE_P(
    FunctionCalls, SnowflakeTransform,
    ::testing::Values(
        Case{"SELECT getdate()", GEN, SF, "SELECT CURRENT_TIMESTAMP()"},
        Case{"SELECT DIV0(a + 1, b - 2)", SF, SF, "SELECT IFF((b - 2) = 0 AND NOT (a + 1) IS NULL, 0, (a + 1) / (b - 2))"},
        Case{"SELECT get_path(v, 'a:b'), get_path(v, 'abc'), get_path(v, 'a b')", SF, SF,
             "SELECT GET_PATH(v, 'a.b'), GET_PATH(v, 'abc'), GET_PATH(v, '[\"a b\"]')"},
        Case{"SELECT to_date('2024-01-05'), to_date('1/5/24')", SF, SF,
             "SELECT CAST('2024-01-05' AS DATE), TO_DATE('1/5/24')"},
        Case{"SELECT datediff(yy, a, b)", SF, SF, "SELECT DATEDIFF(YEAR, a, b)"},
        Case{"SELECT date_trunc(mm, x)", SF, SF, "SELECT DATE_TRUNC('MONTH', x)"},
        Case{"SELECT convert(x, SQL_REAL)", SF, GEN, "SELECT CAST(x AS REAL)"}));

TEST(SnowflakeRoutines, DatePartNames) {
  EXPECT_EQ(snowflake_date_part_name("yy"), "YEAR");
  EXPECT_EQ(snowflake_date_part_name("day of week"), "DAYOFWEEK");
  EXPECT_EQ(snowflake_date_part_name("day  of week"), std::nullopt);
  EXPECT_EQ(snowflake_date_part_name("year"), std::nullopt);
  EXPECT_EQ(snowflake_date_part_name("epoch_second"), "EPOCH_SECOND");
  EXPECT_EQ(snowflake_date_part_name("M"), std::nullopt);
}

TEST(SnowflakeRoutines, FormatStrings) {
  EXPECT_EQ(snowflake_format_elements("YYYY-MM-DD HH24:MI:SS"), "yyyy-mm-DD hh24:mi:ss");
  EXPECT_EQ(snowflake_format_elements("YYYY\"T\"HH24:MI"), "yyyyThh24:mi");
  EXPECT_EQ(snowflake_format_elements("FF3 FF FFX"), "ff3 ff9 ff9X");
  EXPECT_EQ(snowflake_format_elements("YYY DDD MONTH SSSSS"), "yyY DDD monTH ssssS");
  EXPECT_EQ(snowflake_format_elements("\xC3\xA9-YYYY"), "\xC3\xA9-yyyy");
  EXPECT_EQ(percent_format_to_elements("%Y-%m-%d %H:%i:%s"), "yyyy-mm-DD hh24:mi:ss");
  EXPECT_EQ(percent_format_to_elements("100%"), "100%");
  EXPECT_EQ(percent_format_to_elements("%q"), "%q");
}

TEST(SnowflakeRoutines, StageOptions) {
  EXPECT_EQ(snowflake_stage_option_text("location", "'my_stage/path/'"), "LOCATION='my_stage/path/'");
  EXPECT_EQ(snowflake_stage_option_text("file_format", "(TYPE = CSV SKIP_HEADER=1 TRIM_SPACE = true)"),
            "FILE_FORMAT=(TYPE=CSV SKIP_HEADER=1 TRIM_SPACE=TRUE)");
  EXPECT_EQ(snowflake_stage_option_text("file_format", "(a = )"), "FILE_FORMAT=(a =)");
  EXPECT_EQ(snowflake_stage_option_text("file_format", "(TYPE=CSV"), "FILE_FORMAT=(TYPE=CS)");
  EXPECT_EQ(snowflake_stage_option_text("file_format", "("), "FILE_FORMAT=()");
  EXPECT_EQ(snowflake_stage_option_text("file_format", ""), "FILE_FORMAT=");
  EXPECT_EQ(snowflake_stage_option_text("auto_refresh", "true"), "auto_refresh=true");
}

TEST(SnowflakeRoutines, Intervals) {
  auto rewrite = [](const char* text) {
    Interval i;
    i.this_ = expr::string_literal(text);
    return gen_test::sql(SF, snowflake_rewrite_interval(std::move(i)));
  };
  EXPECT_EQ(rewrite("5 d"), "INTERVAL '5 DAY'");
  EXPECT_EQ(rewrite("  10 Minutes "), "INTERVAL '10 MINUTE'");
  EXPECT_EQ(rewrite("-1.5h"), "INTERVAL '-1.5 HOUR'");
  EXPECT_EQ(rewrite("5. s"), "INTERVAL '5. SECOND'");
  EXPECT_EQ(rewrite("3 m"), "INTERVAL '3 MINUTE'");
  EXPECT_EQ(rewrite("1 hr"), "INTERVAL '1 hr'");
  EXPECT_EQ(rewrite("-d"), "INTERVAL '-d'");
}

TEST(SnowflakeRoutines, DataTypes) {
  auto name = [](DataType t) { return gen_test::sql(SF, snowflake_rewrite_data_type(std::move(t))); };
  EXPECT_EQ(name(DataType(DataType::Custom{"number"})), "DECIMAL(38, 0)");
  EXPECT_EQ(name(DataType(DataType::Custom{"NUMBER(10,2)"})), "DECIMAL(10, 2)");
  EXPECT_EQ(name(DataType(DataType::Custom{"NUMBER( 10 )"})), "DECIMAL(10)");
  EXPECT_EQ(name(DataType(DataType::Custom{"number(10,2)"})), "number(10,2)");
  EXPECT_EQ(name(DataType(DataType::Custom{"timestamp_ltz"})), "TIMESTAMPLTZ");
}

TEST(SnowflakeRoutines, TypedLambdaParameters) {
  auto parsed = test::parse_statements("SELECT TRANSFORM(a, x INT -> x + 1)", SF);
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  auto out = transform_bottom_up(std::move(parsed->front()), StepRef(&snowflake_transform_expr));
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(gen_test::sql(SF, *out), "SELECT TRANSFORM(a, x -> CAST(x AS INT) + 1)");
}

}  // namespace
}  // namespace zsql
