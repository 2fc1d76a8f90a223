// Expressions and types read by the parser in one dialect and written for another.
#include <gtest/gtest.h>

#include "generator_test_util.hpp"
#include "parser_test_util.hpp"

namespace zsql {
namespace {

using namespace gen_test;

struct Case {
  D read;
  std::string_view sql;
  D write;
  std::string_view expected;
};

TEST(GeneratorParsed, ExpressionsAcrossDialects) {
  const Case cases[] = {
      {D::Generic, "1 NOT IN (1, 2)", D::PostgreSQL, "1 NOT IN (1, 2)"},
      {D::Generic, "1 NOT IN (1, 2)", D::Generic, "NOT 1 IN (1, 2)"},
      {D::MySQL, "1 <=> 2", D::PostgreSQL, "1 IS NOT DISTINCT FROM 2"},
      {D::Generic, "'it''s'", D::BigQuery, "'it\\'s'"},
      {D::Generic, "TRUE", D::TSQL, "1"},
      {D::Generic, "DATE '2024-01-31'", D::Oracle, "TO_DATE('2024-01-31', 'YYYY-MM-DD')"},
      {D::Generic, "DATE '2024-01-31'", D::PostgreSQL, "CAST('2024-01-31' AS DATE)"},
      {D::Generic, "CAST(1 AS VARCHAR(10))", D::MySQL, "CAST(1 AS CHAR(10))"},
      {D::Generic, "'a' || 'b' || 'c'", D::MySQL, "CONCAT('a', 'b', 'c')"},
      {D::Generic, "INTERVAL '5' DAY", D::PostgreSQL, "INTERVAL '5 DAY'"},
      {D::Generic, "CASE WHEN 1 = 1 THEN 'a' ELSE NULL END", D::Generic, "CASE WHEN 1 = 1 THEN 'a' ELSE NULL END"},
      {D::Generic, "1 + 2 * 3 - 4 / 5", D::Generic, "1 + 2 * 3 - 4 / 5"},
      {D::Generic, "(1 + 2) * 3", D::Generic, "(1 + 2) * 3"},
      {D::Generic, "NOT 1 BETWEEN 0 AND 2", D::MySQL, "NOT 1 BETWEEN 0 AND 2"},
      {D::Generic, "1 BETWEEN 0 AND 2 AND 3 > 2 OR 4 < 5", D::Generic, "1 BETWEEN 0 AND 2 AND 3 > 2 OR 4 < 5"},
  };
  for (const Case& c : cases) {
    auto parsed = test::parse_expression(c.sql, c.read);
    ASSERT_TRUE(parsed.ok()) << c.sql << ": " << parsed.error().message;
    EXPECT_EQ(sql(c.write, *parsed, from_source(c.read)), c.expected)
        << c.sql << " -> " << dialect_type_to_string(c.write) << "\n" << debug_text(*parsed);
  }
}

TEST(GeneratorParsed, DataTypesAcrossDialects) {
  const Case cases[] = {
      {D::PostgreSQL, "TIMESTAMP(3) WITH TIME ZONE", D::PostgreSQL, "TIMESTAMPTZ(3)"},
      {D::PostgreSQL, "TIMESTAMP(3) WITH TIME ZONE", D::Trino, "TIMESTAMP(3) WITH TIME ZONE"},
      {D::PostgreSQL, "TIMESTAMP(3) WITH TIME ZONE", D::ClickHouse, "DateTime(3)"},
      {D::Spark, "STRUCT<a: INT, b: STRING>", D::Spark, "STRUCT<a: INT, b: STRING>"},
      {D::Spark, "STRUCT<a: INT, b: STRING>", D::Trino, "ROW(a INTEGER, b VARCHAR)"},
      {D::Oracle, "NUMBER(10, 2)", D::PostgreSQL, "DECIMAL(10, 2)"},
      {D::Generic, "DECIMAL(10, 2)", D::BigQuery, "NUMERIC(10, 2)"},
  };
  for (const Case& c : cases) {
    auto parsed = test::parse_expression(std::string("CAST(NULL AS ") + std::string(c.sql) + ")", c.read);
    ASSERT_TRUE(parsed.ok()) << c.sql << ": " << parsed.error().message;
    ASSERT_TRUE(parsed->is(K::Cast)) << debug_text(*parsed);
    Generator g(settings_for(c.write, from_source(c.read)));
    ASSERT_TRUE(g.generate_data_type(*parsed->as<Cast>().to).ok());
    EXPECT_EQ(g.output, c.expected) << c.sql << " -> " << dialect_type_to_string(c.write);
  }
}

}  // namespace
}  // namespace zsql
