// Snowflake functions for other targets, DuckDB character types, and the SQLite passes.
#include "transpile/step.hpp"
#include "transpile_shapes_util.hpp"

namespace zsql::test {
namespace {

constexpr DialectType SF = DialectType::Snowflake;
constexpr DialectType DK = DialectType::DuckDB;
constexpr DialectType CH = DialectType::ClickHouse;
constexpr DialectType PG = DialectType::PostgreSQL;
constexpr DialectType SQ = DialectType::SQLite;

Rewrite current_time_for(DialectType write) {
  return engine([write](Expression node) { return snowflake_current_time_to_localtime(std::move(node), write); });
}

TEST(ShapesSnowflakeFunctions, CurrentTimeBecomesLocaltime) {
  expect_cases({{"SELECT CURRENT_TIME(3), current_time(1, 2), CURRENT_TIME()", SF, CH,
                 "SELECT LOCALTIME(3), LOCALTIME(1), LOCALTIME"}},
               current_time_for(CH));
  expect_cases({{"SELECT CURRENT_TIME(3), CURRENT_TIMESTAMP(3)", SF, PG, "SELECT LOCALTIME, CURRENT_TIMESTAMP(3)"}},
               current_time_for(PG));
}

TEST(ShapesSnowflakeFunctions, RepeatCountAndRandomForDuckDb) {
  expect_cases(
      {
          {"SELECT REPEAT(' ', n), repeat(' ', 3), REPEAT('ab', n), REPEAT(' ', CAST(n AS INT)), REPEAT('  ', n)", SF,
           DK,
           "SELECT REPEAT(' ', CAST(n AS BIGINT)), REPEAT(' ', CAST(3 AS BIGINT)), REPEAT('ab', n), REPEAT(' ', "
           "CAST(n AS INT)), REPEAT('  ', n)"},
      },
      engine(&snowflake_repeat_count_cast));
  Rewrite both = [](Expression tree) -> Result<Expression> {
    TRY_ASSIGN(Expression seeded, transform_bottom_up(std::move(tree), StepRef(&snowflake_seeded_random_args)));
    return transform_bottom_up(std::move(seeded), StepRef(&snowflake_random_args));
  };
  expect_cases(
      {
          {"SELECT UNIFORM(1, 10, RANDOM(7)), UNIFORM(1, 10, RANDOM()), ZIPF(1, 2, RANDOM())", SF, DK,
           "SELECT UNIFORM(1, 10, RANDOM(7)), UNIFORM(1, 10, RANDOM()), ZIPF(1, 2, RANDOM())"},
          {"SELECT RANDOM(), RANDSTR(5, RANDOM())", SF, DK,
           "SELECT CAST(-9.223372036854776E+18 + RANDOM() * (9.223372036854776e+18 - -9.223372036854776E+18) AS "
           "BIGINT), RANDSTR(5, CAST(-9.223372036854776E+18 + RANDOM() * (9.223372036854776e+18 - "
           "-9.223372036854776E+18) AS BIGINT))"},
      },
      both);
}

TEST(ShapesDuckDbCharTypes, BecomeText) {
  expect_cases(
      {
          {"SELECT CAST(a AS VARCHAR(10)), TRY_CAST(b AS CHAR), CAST(c AS MAP(VARCHAR(5), CHAR(2)[]))", DK, DK,
           "SELECT CAST(a AS TEXT), TRY_CAST(b AS TEXT), CAST(c AS MAP(TEXT, TEXT[]))"},
          {"CREATE TABLE t (a VARCHAR(10))", DK, PG, "CREATE TABLE t (a VARCHAR(10))"},
      },
      engine(&duckdb_char_types_to_text));
}

TEST(ShapesSqlite, PostgresTypesBecomeTextOrInteger) {
  expect_cases(
      {
          {"CREATE TABLE t (a VARCHAR(20), b CHAR(3), c BIT(1), d TIMESTAMPTZ, e TIMESTAMP, f NUMERIC(10, 2))", PG, SQ,
           "CREATE TABLE t (a TEXT, b TEXT, c INTEGER, d TEXT, e TIMESTAMP, f DECIMAL(10, 2))"},
          {"SELECT CAST(x AS TIMESTAMP WITH TIME ZONE), CAST(y AS VARCHAR(3)[])", PG, SQ,
           "SELECT CAST(x AS TEXT), CAST(y AS ARRAY<TEXT>)"},
      },
      engine(&postgres_types_for_sqlite));
}

TEST(ShapesSqlite, QuotedNamesInColumnDefaultsBecomeStrings) {
  expect_cases(
      {
          {"CREATE TABLE t (a TEXT DEFAULT \"none\", b TEXT DEFAULT 'x', c INT DEFAULT abs(\"n\"), d TEXT DEFAULT "
           "\"t\".\"c\")",
           SQ, PG,
           "CREATE TABLE t (a TEXT DEFAULT 'none', b TEXT DEFAULT 'x', c INT DEFAULT ABS('n'), d TEXT DEFAULT "
           "\"t\".\"c\")"},
          {"SELECT \"a\" FROM t", SQ, PG, "SELECT \"a\" FROM t"},
      },
      engine(&sqlite_column_defaults_rewrite));
}

}  // namespace
}  // namespace zsql::test

#include <map>
#include <unordered_map>

#include "transpile/shapes_schema.hpp"

namespace zsql::test {
namespace {

TEST(ShapesSchemaSearch, FindsTablesByNormalisedColumnName) {
  using Columns = std::unordered_map<std::string, int>;
  std::map<std::string, Columns> lower{{"a", {{"id", 1}}}, {"b", {}}, {"c", {{"id", 2}, {"x", 3}}}, {"d", {{"ID", 4}}}};
  for (std::string_view asked : {"id", "Id", "ID"}) {
    EXPECT_EQ(find_all_by_normalized_name(std::nullopt, lower, asked), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(find_all_by_normalized_name(DialectType::PostgreSQL, lower, asked),
              (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(find_all_by_normalized_name(DialectType::Snowflake, lower, asked), (std::vector<std::string>{"d"}));
  }
  EXPECT_EQ(find_all_by_normalized_name(std::nullopt, lower, "\xC3\x89T\xC3\x89"), (std::vector<std::string>{}));
  std::map<std::string, Columns> accented{{"t", {{"\xC3\xA9t\xC3\xA9", 1}}}};
  EXPECT_EQ(find_all_by_normalized_name(std::nullopt, accented, "\xC3\x89T\xC3\x89"), (std::vector<std::string>{"t"}));
  EXPECT_TRUE(find_all_by_normalized_name(std::nullopt, std::map<std::string, Columns>{}, "id").empty());
}

}  // namespace
}  // namespace zsql::test
