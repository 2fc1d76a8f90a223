// The per-dialect node rewrites of PostgreSQL, MySQL, BigQuery and the other dialects without a
// rewrite area of their own: each table reads a statement, runs one dialect's rewrite over it and
// compares the text written for the target.
#include <gtest/gtest.h>

#include "transpile/dialect_shared.hpp"
#include "transpile_dialects_other_util.hpp"

namespace zsql::test {
namespace {

using D = DialectType;

TEST(DialectShared, JsonPathBracketsToDots) {
  struct Case {
    std::string_view in, out;
  } cases[] = {
      {"", ""},
      {"$[\"a b\"]", "$.\"a b\""},
      {"$.x[\"k\"][0]", "$.x.\"k\"[0]"},
      {"$.[\"k\"]", "$.\"k\""},
      {"[\"k\"]", "\"k\""},
      {"$['k']", "$['k']"},
      {"$[0][1]", "$[0][1]"},
      {"$[\"a\"][\"b\"]", "$.\"a\".\"b\""},
      {"$[\"a\"b\"]", "$.\"a\"b\""},
      {"$[\"abc", "$.\"abc\""},
      {"$[", "$["},
  };
  for (const Case& c : cases) EXPECT_EQ(json_path_brackets_to_dots(c.in), c.out) << c.in;
}

TEST(DialectShared, UnitArgToIdentifier) {
  std::vector<Expression> args;
  args.push_back(expr::column_from_name("day"));
  args.push_back(expr::column_from_name("a"));
  auto out = unit_arg_to_identifier(std::move(args));
  ASSERT_TRUE(out[0].is(NodeKind::Identifier));
  EXPECT_EQ(out[0].as<Identifier>().name, "DAY");
  EXPECT_TRUE(out[1].is(NodeKind::Column));
  std::vector<Expression> qualified;
  qualified.push_back(expr::qualified_column("t", "day"));
  EXPECT_TRUE(unit_arg_to_identifier(std::move(qualified))[0].is(NodeKind::Column));
  EXPECT_TRUE(unit_arg_to_identifier({}).empty());
}

TEST(DialectShared, NameMatchingUsesFullUpperCase) {
  rules::NameTable<int> table{{"SUM_IF", 1}, {"STRASSE", 2}};
  EXPECT_EQ(table.find("sum_if"), 1);
  EXPECT_EQ(table.find("Sum_If"), 1);
  EXPECT_EQ(table.find("stra\xC3\x9F" "e"), 2);  // sharp s upper-cases to SS
  EXPECT_EQ(table.find("sum_iff"), std::nullopt);
}

TEST(DialectRewrite, PostgreSQL) {
  run_rewrite_cases(&postgres_transform_expr, {
      {"SELECT NVL(a, b), NVL(a), IFNULL(a, b)", D::Generic, D::PostgreSQL, "SELECT COALESCE(a, b), NVL(a), COALESCE(a, b)"},
      {"SELECT DATEDIFF(day, a, b), DATEDIFF('x', a, b), DATEDIFF(fortnight, a, b), DATEDIFF(a, b)", D::TSQL, D::PostgreSQL, "SELECT CAST(EXTRACT(epoch FROM CAST(b AS TIMESTAMP) - CAST(a AS TIMESTAMP)) / 86400 AS BIGINT), CAST(EXTRACT(epoch FROM CAST(b AS TIMESTAMP) - CAST(a AS TIMESTAMP)) / 86400 AS BIGINT), AGE(CAST(b AS TIMESTAMP), CAST(a AS TIMESTAMP)), AGE(a, b)"},
      {"SELECT DATEDIFF(week, a, b), DATEDIFF(quarter, a, b), DATEDIFF(month, a, b)", D::TSQL, D::PostgreSQL, "SELECT CAST(EXTRACT(days FROM (CAST(b AS TIMESTAMP) - CAST(a AS TIMESTAMP))) / 7 AS BIGINT), CAST(EXTRACT(year FROM AGE(CAST(b AS TIMESTAMP), CAST(a AS TIMESTAMP))) * 4 + EXTRACT(month FROM AGE(CAST(b AS TIMESTAMP), CAST(a AS TIMESTAMP))) / 3 AS BIGINT), CAST(EXTRACT(year FROM AGE(CAST(b AS TIMESTAMP), CAST(a AS TIMESTAMP))) * 12 + EXTRACT(month FROM AGE(CAST(b AS TIMESTAMP), CAST(a AS TIMESTAMP))) AS BIGINT)"},
      {"SELECT DATEADD(month, 1, d)", D::TSQL, D::PostgreSQL, "SELECT d + 1"},
      {"SELECT INSTR(s, x), INSTR(s, x, 3), INSTR(s, x, 3, 1), INSTR(s, x, 3, 2)", D::Generic, D::PostgreSQL, "parse error: Parse error at line 1, column 51: Expected RParen, got Comma (',') near [x, 3, 1),]"},
      {"SELECT CHARINDEX(x, y, 5), CHARINDEX(x, y)", D::TSQL, D::PostgreSQL, "SELECT POSITION(x IN y, 5), POSITION(x IN y)"},
      {"SELECT REGEXP_REPLACE(a, b, c, 1, 0, 'i'), REGEXP_REPLACE(a, b, c, 1, 0, 'gi'), REGEXP_REPLACE(a, b, c, 1, 2, 'i')", D::Generic, D::PostgreSQL, "SELECT REGEXP_REPLACE(a, b, c, 1, 0, 'ig'), REGEXP_REPLACE(a, b, c, 1, 0, 'gi'), REGEXP_REPLACE(a, b, c, 1, 2, 'i')"},
      {"SELECT COUNT_IF(x > 1) FILTER (WHERE y), VARIANCE(DISTINCT x), GROUP_CONCAT(DISTINCT x)", D::Generic, D::PostgreSQL, "SELECT SUM(CASE WHEN x > 1 THEN 1 ELSE 0 END) FILTER(WHERE y), VAR_SAMP(x), STRING_AGG(x, ',')"},
      {"SELECT DATE_ADD(d, INTERVAL 5 DAY), DATE_ADD(d, INTERVAL n MONTH), DATE_SUB(d, INTERVAL n DAY)", D::MySQL, D::PostgreSQL, "SELECT d + INTERVAL '5 DAY', d + INTERVAL n MONTH, d - INTERVAL n DAY"},
      {"SELECT a->>'b' = 1, JSON_EXTRACT_SCALAR(a, '$.b') = 1 FROM t", D::MySQL, D::PostgreSQL, "SELECT (a ->> 'b') = 1, (a ->> '$.b') = 1 FROM t"},
      {"SELECT a FROM t CROSS APPLY f(t.x) AS u", D::TSQL, D::PostgreSQL, "SELECT a FROM t INNER JOIN LATERAL F(t.x) AS u ON TRUE"},
      {"SELECT CAST(a AS TINYINT), CAST(b AS DOUBLE), CAST(c AS INT8), CAST(d AS FLOAT), CAST(e AS REAL)", D::Generic, D::PostgreSQL, "SELECT CAST(a AS SMALLINT), CAST(b AS DOUBLE PRECISION), CAST(c AS BIGINT), CAST(d AS DOUBLE PRECISION), CAST(e AS REAL)"},
      {"SELECT LAST_DAY(d), CURRENT_DATE, CURRENT_TIMESTAMP, UUID(), NEWID(), SHA2(x, 256), TRIM(a, 'x')", D::Generic, D::PostgreSQL, "SELECT CAST(DATE_TRUNC('month', d) + INTERVAL '1 MONTH' - INTERVAL '1 DAY' AS DATE), CURRENT_DATE, CURRENT_TIMESTAMP, GEN_RANDOM_UUID(), GEN_RANDOM_UUID(), SHA256(x), TRIM('x' FROM a)"},
      {"SELECT LEN(a), NOW(), RAND(), CEILING(a), TIMESTAMPDIFF(SECOND, a, b), EDITDISTANCE(a, b), UNIX_TIMESTAMP(), UNIX_TIMESTAMP(a), FROM_UNIXTIME(a)", D::Generic, D::PostgreSQL, "SELECT LENGTH(a), CURRENT_TIMESTAMP, RANDOM(), CEIL(a), AGE(b, a), LEVENSHTEIN(a, b), EXTRACT(EPOCH FROM CURRENT_TIMESTAMP), EXTRACT(EPOCH FROM a), TO_TIMESTAMP(a)"},
      {"SELECT BIT_AND(a), LOGICAL_OR(b), BOOL_AND(c), COUNT_IF(d), STDEV(e), VARP(f)", D::Generic, D::PostgreSQL, "SELECT BIT_AND(a), BOOL_OR(b), BOOL_AND(c), SUM(CASE WHEN d THEN 1 ELSE 0 END), STDEV(e), VARP(f)"},
      {"SELECT GROUP_CONCAT(a SEPARATOR '-'), a DIV b, a XOR b", D::MySQL, D::PostgreSQL, "SELECT STRING_AGG(a, '-'), DIV(a, b), a <> b"},
  });
}

}  // namespace
}  // namespace zsql::test
