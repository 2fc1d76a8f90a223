// The per-dialect node rewrites of PostgreSQL, MySQL, BigQuery and the other dialects without a
// rewrite area of their own: each table reads a statement, runs one dialect's rewrite over it and
// compares the text written for the target.
#include <gtest/gtest.h>

#include "ast_gen/visit.hpp"
#include "support/ast_populate.hpp"
#include "transpile/dialect_bigquery.hpp"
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

TEST(DialectShared, DatePartNames) {
  struct Case {
    Expression node;
    std::optional<std::string> field;  // debug text of the field, or nothing
  };
  auto field_text = [](const std::optional<DateTimeField>& f) -> std::optional<std::string> {
    if (!f) return std::nullopt;
    return debug_text(*f);
  };
  Case cases[] = {
      {rules::str("year"), debug_text(DateTimeField(DateTimeField::Year{}))},
      {rules::identifier("YEAR"), debug_text(DateTimeField(DateTimeField::Year{}))},
      {expr::column_from_name("yyyy"), debug_text(DateTimeField(DateTimeField::Year{}))},
      {rules::str("mm"), debug_text(DateTimeField(DateTimeField::Month{}))},
      {rules::str("mi"), debug_text(DateTimeField(DateTimeField::Minute{}))},
      {rules::str("ms"), debug_text(DateTimeField(DateTimeField::Millisecond{}))},
      {rules::str("dayofmonth"), debug_text(DateTimeField(DateTimeField::Day{}))},
      {rules::str("weekofyear"), debug_text(DateTimeField(DateTimeField::Week{}))},
      {rules::str("timezone"), debug_text(DateTimeField(DateTimeField::TimezoneHour{}))},
      {rules::str("epoch_seconds"), debug_text(DateTimeField(DateTimeField::Epoch{}))},
      {rules::str("m"), debug_text(DateTimeField(DateTimeField::Custom{.value = "M"}))},
      {rules::str(""), debug_text(DateTimeField(DateTimeField::Custom{.value = ""}))},
      {rules::str("year "), debug_text(DateTimeField(DateTimeField::Custom{.value = "YEAR "}))},
      {expr::qualified_column("t", "year"), std::nullopt},
      {rules::num(1), std::nullopt},
  };
  for (Case& c : cases) EXPECT_EQ(field_text(date_time_field_from_expr(c.node)), c.field) << debug_text(c.node);
}

TEST(DialectShared, NameMatchingUsesFullUpperCase) {
  rules::NameTable<int> table{{"SUM_IF", 1}, {"STRASSE", 2}};
  EXPECT_EQ(table.find("sum_if"), 1);
  EXPECT_EQ(table.find("Sum_If"), 1);
  EXPECT_EQ(table.find("stra\xC3\x9F" "e"), 2);  // sharp s upper-cases to SS
  EXPECT_EQ(table.find("sum_iff"), std::nullopt);
}

// INSTR with an occurrence other than the first has no POSITION form: the call stays as written.
TEST(DialectRewrite, PostgreSQLInstrKeepsOccurrence) {
  auto make = [](std::string_view occurrence) {
    return expr::function_call("INSTR", rules::args_of(expr::column_from_name("s"), expr::column_from_name("x"),
                                                        rules::num(3), rules::num_text(occurrence)));
  };
  auto kept = postgres_transform_expr(make("2"));
  ASSERT_TRUE(kept.ok());
  EXPECT_TRUE(kept->is(NodeKind::Function));
  auto first = postgres_transform_expr(make("1"));
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(first->is(NodeKind::StrPosition));
  EXPECT_TRUE(rules::is_number(*first->payload<NodeKind::StrPosition>().position, "3"));
}

TEST(DialectRewrite, PostgreSQLXorAndVariantPaths) {
  // XOR over a list alone has no two operands to compare.
  auto xor_list = postgres_transform_expr(Expression::make<NodeKind::Xor>(
      Xor{.expressions = rules::args_of(expr::column_from_name("a"), expr::column_from_name("b"))}));
  ASSERT_TRUE(xor_list.ok());
  EXPECT_TRUE(xor_list->is(NodeKind::Boolean));
  // A three-character bracket path is no bracketed key and stays as it is.
  auto extract = postgres_transform_expr(Expression::make<NodeKind::JSONExtract>(
      JSONExtract{.this_ = expr::column_from_name("c"), .expression = rules::str("[\"]"), .variant_extract = rules::boolean(true)}));
  ASSERT_TRUE(extract.ok());
  ASSERT_TRUE(extract->is(NodeKind::Function));
  EXPECT_EQ(*rules::string_value(extract->as<Function>().args[1]), "[\"]");
}

TEST(DialectRewrite, PostgreSQL) {
  run_rewrite_cases(&postgres_transform_expr, {
      {"SELECT NVL(a, b), NVL(a), IFNULL(a, b)", D::Generic, D::PostgreSQL, "SELECT COALESCE(a, b), NVL(a), COALESCE(a, b)"},
      {"SELECT DATEDIFF(day, a, b), DATEDIFF('x', a, b), DATEDIFF(fortnight, a, b), DATEDIFF(a, b)", D::TSQL, D::PostgreSQL, "SELECT CAST(EXTRACT(epoch FROM CAST(b AS TIMESTAMP) - CAST(a AS TIMESTAMP)) / 86400 AS BIGINT), CAST(EXTRACT(epoch FROM CAST(b AS TIMESTAMP) - CAST(a AS TIMESTAMP)) / 86400 AS BIGINT), AGE(CAST(b AS TIMESTAMP), CAST(a AS TIMESTAMP)), AGE(a, b)"},
      {"SELECT DATEDIFF(week, a, b), DATEDIFF(quarter, a, b), DATEDIFF(month, a, b)", D::TSQL, D::PostgreSQL, "SELECT CAST(EXTRACT(days FROM (CAST(b AS TIMESTAMP) - CAST(a AS TIMESTAMP))) / 7 AS BIGINT), CAST(EXTRACT(year FROM AGE(CAST(b AS TIMESTAMP), CAST(a AS TIMESTAMP))) * 4 + EXTRACT(month FROM AGE(CAST(b AS TIMESTAMP), CAST(a AS TIMESTAMP))) / 3 AS BIGINT), CAST(EXTRACT(year FROM AGE(CAST(b AS TIMESTAMP), CAST(a AS TIMESTAMP))) * 12 + EXTRACT(month FROM AGE(CAST(b AS TIMESTAMP), CAST(a AS TIMESTAMP))) AS BIGINT)"},
      {"SELECT DATEADD(month, 1, d)", D::TSQL, D::PostgreSQL, "SELECT d + 1"},
      {"SELECT INSTR(s, x), INSTR(s, x, 3)", D::Generic, D::PostgreSQL, "SELECT POSITION(x IN s), CASE WHEN POSITION(x IN SUBSTRING(s FROM 3)) = 0 THEN 0 ELSE POSITION(x IN SUBSTRING(s FROM 3)) + 3 - 1 END"},
      {"SELECT CHARINDEX(x, y, 5), CHARINDEX(x, y)", D::TSQL, D::PostgreSQL, "SELECT CASE WHEN POSITION(x IN SUBSTRING(y FROM 5)) = 0 THEN 0 ELSE POSITION(x IN SUBSTRING(y FROM 5)) + 5 - 1 END, POSITION(x IN y)"},
      {"SELECT REGEXP_REPLACE(a, b, c, 1, 0, 'i'), REGEXP_REPLACE(a, b, c, 1, 0, 'gi'), REGEXP_REPLACE(a, b, c, 1, 2, 'i')", D::Generic, D::PostgreSQL, "SELECT REGEXP_REPLACE(a, b, c, 1, 0, 'ig'), REGEXP_REPLACE(a, b, c, 1, 0, 'gi'), REGEXP_REPLACE(a, b, c, 1, 2, 'i')"},
      {"SELECT COUNT_IF(x > 1) FILTER (WHERE y), VARIANCE(DISTINCT x), GROUP_CONCAT(DISTINCT x)", D::Generic, D::PostgreSQL, "SELECT SUM(CASE WHEN x > 1 THEN 1 ELSE 0 END) FILTER(WHERE y), VAR_SAMP(x), STRING_AGG(x, ',')"},
      {"SELECT DATE_ADD(d, INTERVAL 5 DAY), DATE_ADD(d, INTERVAL n MONTH), DATE_SUB(d, INTERVAL n DAY)", D::MySQL, D::PostgreSQL, "SELECT d + INTERVAL '5 DAY', d + INTERVAL n MONTH, d - INTERVAL n DAY"},
      {"SELECT a->>'b' = 1, JSON_EXTRACT_SCALAR(a, '$.b') = 1 FROM t", D::MySQL, D::PostgreSQL, "SELECT (a ->> 'b') = 1, (a ->> '$.b') = 1 FROM t"},
      {"SELECT a FROM t CROSS APPLY f(t.x) AS u", D::TSQL, D::PostgreSQL, "SELECT a FROM t INNER JOIN LATERAL F(t.x) AS u ON TRUE"},
      {"SELECT CAST(a AS TINYINT), CAST(b AS DOUBLE), CAST(c AS INT8), CAST(d AS FLOAT), CAST(e AS REAL)", D::Generic, D::PostgreSQL, "SELECT CAST(a AS SMALLINT), CAST(b AS DOUBLE PRECISION), CAST(c AS BIGINT), CAST(d AS DOUBLE PRECISION), CAST(e AS REAL)"},
      {"SELECT LAST_DAY(d), CURRENT_DATE, CURRENT_TIMESTAMP, UUID(), NEWID(), SHA2(x, 256), TRIM(a, 'x')", D::Generic, D::PostgreSQL, "SELECT CAST(DATE_TRUNC('month', d) + INTERVAL '1 MONTH' - INTERVAL '1 DAY' AS DATE), CURRENT_DATE, CURRENT_TIMESTAMP, GEN_RANDOM_UUID(), GEN_RANDOM_UUID(), SHA256(x), TRIM('x' FROM a)"},
      {"SELECT LEN(a), NOW(), RAND(), CEILING(a), TIMESTAMPDIFF(SECOND, a, b), EDITDISTANCE(a, b), UNIX_TIMESTAMP(), UNIX_TIMESTAMP(a), FROM_UNIXTIME(a)", D::Generic, D::PostgreSQL, "SELECT LENGTH(a), CURRENT_TIMESTAMP, RANDOM(), CEIL(a), AGE(b, a), LEVENSHTEIN(a, b), EXTRACT(EPOCH FROM CURRENT_TIMESTAMP), EXTRACT(EPOCH FROM a), TO_TIMESTAMP(a)"},
      {"SELECT BIT_AND(a), LOGICAL_OR(b), BOOL_AND(c), COUNT_IF(d), STDEV(e), VARP(f)", D::Generic, D::PostgreSQL, "SELECT BIT_AND(a), BOOL_OR(b), BOOL_AND(c), SUM(CASE WHEN d THEN 1 ELSE 0 END), STDEV(e), VARP(f)"},
      {"SELECT c:[\"a b\"], c:a.b, CAST(a AS Int8x), CAST(b AS int8) FROM t", D::Snowflake, D::PostgreSQL, "SELECT JSON_EXTRACT_PATH(c, 'a b'), JSON_EXTRACT_PATH(c, 'a.b'), CAST(a AS Int8x), CAST(b AS BIGINT) FROM t"},
      {"SELECT JSON_EXTRACT(j, -1), JSON_EXTRACT(j, 0), j->>'$.a' = 1 FROM t", D::MySQL, D::PostgreSQL, "SELECT JSON_EXTRACT_PATH(j, -1), j -> 0, (j ->> '$.a') = 1 FROM t"},
      {"SELECT GROUP_CONCAT(a SEPARATOR '-'), a DIV b, a XOR b", D::MySQL, D::PostgreSQL, "SELECT STRING_AGG(a, '-'), DIV(a, b), a <> b"},
  });
}


TEST(DialectRewrite, Redshift) {
  run_rewrite_cases(&redshift_transform_expr, {
      {"SELECT TOP 5 a FROM t", D::TSQL, D::Redshift, "SELECT a FROM t LIMIT 5"},
      {"SELECT TOP 5 PERCENT a FROM t", D::TSQL, D::TSQL, "SELECT TOP 5 PERCENT a FROM t"},
      {"SELECT NVL(a, b, c), IFNULL(a, b, c), ISNULL(a, b)", D::Generic, D::Redshift, "SELECT COALESCE(a, b, c), IFNULL(a, b, c), COALESCE(a, b)"},
      {"SELECT STRPOS(s, x), INSTR(s, x), LOCATE(x, s), CHARINDEX(x, s)", D::Generic, D::Redshift, "SELECT POSITION(x IN s), POSITION(x IN s), POSITION(x IN s), CHARINDEX(x, s)"},
      {"SELECT CONVERT(varchar, x), CONVERT(nvarchar, x), CONVERT('varchar', x)", D::Generic, D::Redshift, "SELECT CAST(x AS VARCHAR), CONVERT(nvarchar, x), CONVERT('varchar', x)"},
      {"SELECT ADD_MONTHS(d, 3), DATE_ADD(a, b), DATE_DIFF(a, b), FROM_BASE(a, 16), SUBSTR(a, 1), LENGTH(a)", D::Generic, D::Redshift, "SELECT ADD_MONTHS(d, 3), DATEADD(a, b), DATEDIFF(a, b), STRTOL(a, 16), SUBSTRING(a, 1), LENGTH(a)"},
      {"SELECT STRING_AGG(a, ','), JSON_EXTRACT(j, 'a'), GET_JSON_OBJECT(j, 'a'), CONVERT_TIMEZONE('x', d)", D::Generic, D::Redshift, "SELECT STRING_AGG(a, ','), JSON_EXTRACT_PATH_TEXT(j, 'a'), JSON_EXTRACT_PATH_TEXT(j, 'a'), CONVERT_TIMEZONE('UTC', 'x', d)"},
      {"SELECT NOW(), RAND(), RLIKE(a, 'x'), SPLIT(a, ','), STRFTIME('%Y', d), DATE_FORMAT(d, '%Y')", D::Generic, D::Redshift, "SELECT GETDATE(), RANDOM(), REGEXP_LIKE(a, 'x'), SPLIT_TO_ARRAY(a, ','), TO_CHAR(d, '%Y'), TO_CHAR(d, '%Y')"},
      {"SELECT COUNT_IF(a > 1), GROUP_CONCAT(a)", D::Generic, D::Redshift, "SELECT SUM(CASE WHEN a > 1 THEN 1 ELSE 0 END), GROUP_CONCAT(a)"},
      {"SELECT DATE_ADD(d, INTERVAL 2 WEEK)", D::MySQL, D::Redshift, "SELECT DATEADD(d, INTERVAL '2 WEEK')"},
  });
}

TEST(DialectRewrite, SolrAndDruid) {
  run_rewrite_cases(&solr_transform_expr, {
      {"SELECT a || b || c, (x = 1) || y FROM t", D::Solr, D::Generic, "SELECT a OR b OR c, (x = 1) OR y FROM t"},
  });
  run_rewrite_cases(&druid_transform_expr, {
      {"SELECT a % b, CURRENT_TIMESTAMP(3), current_timestamp(), CURRENT_TIMESTAMPS()", D::Generic, D::Druid, "SELECT MOD(a, b), CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, CURRENT_TIMESTAMPS()"},
  });
}

TEST(DialectRewrite, MySQL) {
  run_rewrite_cases(&mysql_transform_expr, {
      {"SELECT a = b->'$.x', a = JSON_EXTRACT(b, '$.x') FROM t", D::MySQL, D::MySQL, "SELECT a = (b -> '$.x'), a = JSON_EXTRACT(b, '$.x') FROM t"},
      {"SELECT x ILIKE 'A%' FROM t", D::PostgreSQL, D::MySQL, "SELECT LOWER(x) LIKE LOWER('A%') FROM t"},
      {"SELECT a && b FROM t", D::PostgreSQL, D::MySQL, "SELECT a AND b FROM t"},
      {"SELECT x MEMBER OF (j->>'$.a'), x MEMBER OF (j->'$.a'), x MEMBER OF (c) FROM t", D::MySQL, D::MySQL, "SELECT x MEMBER OF(JSON_UNQUOTE(JSON_EXTRACT(j, '$.a'))), x MEMBER OF(JSON_EXTRACT(j, '$.a')), x MEMBER OF(c) FROM t"},
      {"SELECT c:[\"a\"], c:b FROM t", D::Snowflake, D::MySQL, "SELECT JSON_EXTRACT(c, '$.\"a\"'), JSON_EXTRACT(c, '$.b') FROM t"},
      {"SELECT c:a.b, c:['x'] FROM t", D::Snowflake, D::MySQL, "SELECT JSON_EXTRACT(c, '$.a.b'), JSON_EXTRACT(c, '$.x') FROM t"},
      {"SELECT CURRENT_TIMESTAMP AT TIME ZONE 'UTC', ts AT TIME ZONE 'UTC' FROM t", D::PostgreSQL, D::MySQL, "SELECT CURRENT_TIMESTAMP AT TIME ZONE 'UTC', ts FROM t"},
      {"SELECT CAST(a AS TIMESTAMP(3) WITH TIME ZONE), SUBSTRING(s FROM 2 FOR 3) FROM t", D::PostgreSQL, D::MySQL, "SELECT TIMESTAMP(a), SUBSTRING(s, 2, 3) FROM t"},
      {"SELECT STUFF(s, 2, 3, 'x'), CHARINDEX('a', s, 5)", D::TSQL, D::MySQL, "SELECT INSERT(s, 2, 3, 'x'), CHARINDEX('a', s, 5)"},
      {"SHOW SLAVE STATUS", D::MySQL, D::MySQL, "SHOW REPLICA STATUS"},
      {"SHOW COLUMNS FROM db1.t1", D::MySQL, D::MySQL, "SHOW COLUMNS FROM t1 FROM db1"},
      {"SHOW INDEX FROM c1.s1.t1", D::MySQL, D::MySQL, "SHOW INDEX FROM c1.s1.t1"},
      {"SHOW COLUMNS FROM t1 FROM db1", D::MySQL, D::MySQL, "SHOW COLUMNS FROM t1 FROM db1"},
      {"SELECT nvl(a, b), NVL(a), NVL(a, b, c), MOD(a, b)", D::Generic, D::MySQL, "SELECT IFNULL(a, b), NVL(a), COALESCE(a, b, c), a % b"},
      // MySQL's own ISNULL takes one argument; the two-argument form of other dialects is IFNULL.
      {"SELECT ISNULL(a, b), ISNULL(a)", D::TSQL, D::MySQL, "SELECT IFNULL(a, b), ISNULL(a)"},
      {"SELECT INSTR('abc', 'b'), POSITION('b', 'abc'), CONVERT_TIMEZONE('UTC', 'America/New_York', ts), CEIL(x), CEIL(x, 2)", D::Generic, D::MySQL, "SELECT LOCATE('b', 'abc'), LOCATE('b', 'abc'), CONVERT_TZ(ts, 'UTC', 'America/New_York'), CEIL(x), CEIL(x, 2)"},
      {"SELECT DATE_TRUNC('month', d), DATE_FORMAT(d, '%Y-%m-%d %H:%i:%s'), DATE_FORMAT(d, '%H:%i:%S.%f'), DATE_FORMAT(d, c)", D::Generic, D::MySQL, "SELECT STR_TO_DATE(CONCAT(YEAR(d), ' ', MONTH(d), ' 1'), '%Y %c %e'), DATE_FORMAT(d, '%Y-%m-%d %T'), DATE_FORMAT(d, '%T.%f'), DATE_FORMAT(d, c)"},
      // The unit is kept: DATE only for days; a unit that is not a literal, or one that comes
      // second (BigQuery's order), leaves the call as written.
      {"SELECT DATE_TRUNC('day', d), DATE_TRUNC(u, d), DATE_TRUNC(d, MONTH)", D::Generic, D::MySQL, "SELECT DATE(d), DATE_TRUNC(u, d), DATE_TRUNC(d, MONTH)"},
      {"SELECT GET_PATH(v, 'a.b'), GET_PATH(v, '[0]'), PARSE_JSON('{}'), CURRENT_TIMESTAMP(3), CURRENT_TIMESTAMP()", D::Generic, D::MySQL, "SELECT JSON_EXTRACT(v, '$.a.b'), JSON_EXTRACT(v, '$[0]'), '{}', CURRENT_TIMESTAMP(3), CURRENT_TIMESTAMP()"},
      {"SELECT TIME_STR_TO_TIME('2020-01-01 10:00:00.12'), TIME_STR_TO_TIME('2020-01-01 10:00:00.1234'), TIME_STR_TO_TIME(c), TIME_STR_TO_TIME(s, 'UTC')", D::Generic, D::MySQL, "SELECT CAST('2020-01-01 10:00:00.12' AS DATETIME(3)), CAST('2020-01-01 10:00:00.1234' AS DATETIME(6)), CAST(c AS DATETIME), TIMESTAMP(s)"},
      {"SELECT GENERATE_UUID(), GEN_RANDOM_UUID(), ARRAY_AGG(x), STRING_AGG(x, ','), JSON_EXTRACT_PATH_TEXT(j, 'a', 'b')", D::Generic, D::MySQL, "SELECT UUID(), UUID(), GROUP_CONCAT(x), GROUP_CONCAT(x, ','), JSON_UNQUOTE(JSON_EXTRACT(j, 'a', 'b'))"},
      {"SELECT LOCATE(a, b), DAYOFWEEK(d), lcase(a), ucase(b), trunc(x, 1), TO_DATE(a, b), TIMESTAMPADD(a, b, c)", D::Generic, D::MySQL, "SELECT LOCATE(a, b), DAYOFWEEK(d), LOWER(a), UPPER(b), TRUNCATE(x, 1), STR_TO_DATE(a, b), DATE_ADD(a, b, c)"},
      // STR_TO_DATE needs its format: the one-argument forms (an epoch, a text in a default
      // format) are left as written.
      {"SELECT TO_TIMESTAMP(n), TO_DATE(s), TO_TIMESTAMP(s, f)", D::PostgreSQL, D::MySQL, "SELECT TO_TIMESTAMP(n), TO_DATE(s), STR_TO_DATE(s, f)"},
      {"SELECT CAST(x AS BIGINT), CAST(b AS BOOLEAN), TRY_CAST(x AS INT), CAST(s AS VARCHAR(10)), CAST(s AS TEXT)", D::Generic, D::MySQL, "SELECT CAST(x AS SIGNED), CAST(b AS SIGNED), CAST(x AS SIGNED), CAST(s AS CHAR(10)), CAST(s AS CHAR)"},
      {"SELECT CAST(d AS TIMESTAMP), CAST(d AS timestamptz), CAST(x AS DECIMAL(10, 2)), CAST(x AS ubigint), CAST(x AS longtext), CAST(x AS mytype)", D::Generic, D::MySQL, "SELECT TIMESTAMP(d), TIMESTAMP(d), CAST(x AS DECIMAL(10, 2)), CAST(x AS UNSIGNED), CAST(x AS CHAR), CAST(x AS mytype)"},
      {"SELECT d + MAKE_INTERVAL(days => 2, hours => 3), d - make_interval(1), d + MAKE_INTERVAL(foo => 1), d + MAKE_INTERVAL(1, weeks => 2, 3)", D::PostgreSQL, D::MySQL, "SELECT d + INTERVAL 2 DAY + INTERVAL 3 HOUR, d - INTERVAL 1 YEAR, d + MAKE_INTERVAL(foo => 1), d + INTERVAL 1 YEAR + INTERVAL 2 WEEK + INTERVAL 3 MONTH"},
      {"SELECT BIT_AND(a), BOOL_AND(b), BOOL_OR(c), STRING_AGG(d, ','), ARRAY_AGG(e)", D::PostgreSQL, D::MySQL, "SELECT BIT_AND(a), MIN(b), MAX(c), GROUP_CONCAT(d, ','), GROUP_CONCAT(e)"},
      {"SELECT a IS DISTINCT FROM b, DATEDIFF(day, a, b), RANDOM(), SESSION_USER", D::PostgreSQL, D::MySQL, "SELECT NOT a <=> b, DATEDIFF(day, a, b), RAND(), SESSION_USER"},
  });
}

TEST(DialectRewrite, TiDBAndDoris) {
  run_rewrite_cases(&tidb_transform_expr, {
      {"SELECT NVL(a, b), ISNULL(a, b), ISNULL(a), COUNT_IF(x > 0), CHARINDEX('a', s), CHARINDEX('a', s, 5)", D::Generic, D::TiDB, "SELECT IFNULL(a, b), IFNULL(a, b), ISNULL(a), SUM(CASE WHEN x > 0 THEN 1 ELSE 0 END), INSTR(s, 'a'), LOCATE('a', s, 5)"},
      {"SELECT STRFTIME('%Y', d), DATE_ADD(d, 3), ADDDATE(d, 3), CURRENT_TIMESTAMP(3), TO_DATE(s, f), TO_DATE(s)", D::Generic, D::TiDB, "SELECT DATE_FORMAT(d, '%Y'), DATE_ADD(d, 3), ADDDATE(d, 3), CURRENT_TIMESTAMP(3), STR_TO_DATE(s, f), TO_DATE(s)"},
      {"SELECT TRY_CAST(x AS INT), COALESCE(a, b), LEN(a), STRPOS(a, b), LISTAGG(a, ','), TO_CHAR(d, f), GET_JSON_OBJECT(a, b)", D::Generic, D::TiDB, "SELECT CAST(x AS INT), COALESCE(a, b), LENGTH(a), STRPOS(a, b), LISTAGG(a, ','), DATE_FORMAT(d, f), JSON_EXTRACT(a, b)"},
  });
  run_rewrite_cases(&doris_transform_expr, {
      {"SELECT NVL(a, b), ISNULL(a, b), COUNT_IF(x > 0), CHARINDEX('a', s), CHARINDEX('a', s, 5)", D::Generic, D::Doris, "SELECT IFNULL(a, b), IFNULL(a, b), SUM(CASE WHEN x > 0 THEN 1 ELSE 0 END), INSTR(s, 'a'), LOCATE('a', s, 5)"},
      {"SELECT DATE_ADD(d, 3), DATE_ADD(d, INTERVAL 3 MONTH), ADDDATE(d, 3), SUBDATE(d, 3), CURRENT_TIMESTAMP(3), TO_DATE(s, f)", D::Generic, D::Doris, "SELECT DATE_ADD(d, INTERVAL 3 DAY), DATE_ADD(d, INTERVAL '3' MONTH), DATE_ADD(d, INTERVAL 3 DAY), DATE_SUB(d, INTERVAL 3 DAY), CURRENT_TIMESTAMP, TO_DATE(s, f)"},
      {"SELECT REGEXP_LIKE(s, 'a.*', 'i'), HLL_COUNT_DISTINCT(x), ARRAY_AGG(x), ADD_MONTHS(d, 1)", D::Generic, D::Doris, "SELECT REGEXP(s, 'a.*', 'i'), HLL_COUNT_DISTINCT(x), ARRAY_AGG(x), ADD_MONTHS(d, 1)"},
  });
}


TEST(DialectRewrite, BigQuery) {
  run_rewrite_cases(&bigquery_transform_expr, {
      {"SELECT a + b AS s, COUNT(*) FROM t GROUP BY a + b ORDER BY s", D::Generic, D::BigQuery, "SELECT a + b AS s, COUNT(*) FROM t GROUP BY s ORDER BY s"},
      {"SELECT a + b AS s, COUNT(*) FROM t GROUP BY a + b", D::Generic, D::BigQuery, "SELECT a + b AS s, COUNT(*) FROM t GROUP BY a + b"},
      {"SELECT a AS x, a AS y FROM t GROUP BY a, 1 ORDER BY x", D::Generic, D::BigQuery, "SELECT a AS x, a AS y FROM t GROUP BY x, 1 ORDER BY x"},
      {"SELECT * FROM `region-us.INFORMATION_SCHEMA`.TABLES", D::BigQuery, D::BigQuery, "SELECT * FROM `region-us.INFORMATION_SCHEMA.TABLES` AS TABLES"},
      {"SELECT * FROM `region-us.INFORMATION_SCHEMA`.TABLES AS t", D::BigQuery, D::BigQuery, "SELECT * FROM `region-us.INFORMATION_SCHEMA`.TABLES AS t"},
      {"SELECT CAST(x AS JSON), CAST(y AS INT), TRY_CAST(x AS INT), CAST(z AS VARCHAR(10))", D::Generic, D::BigQuery, "SELECT PARSE_JSON(x), CAST(y AS INT64), SAFE_CAST(x AS INT64), CAST(z AS STRING)"},
      {"SELECT CAST(x AS DATE FORMAT 'YYYY-MM-DD'), CAST(x AS DATETIME FORMAT 'YYYY-MM-DD HH24:MI:SS')", D::BigQuery, D::BigQuery, "SELECT PARSE_DATE('%F', x), PARSE_DATETIME('%F %T', x)"},
      {"SELECT ARRAY_CONTAINS(arr, 5) FROM t", D::Spark, D::BigQuery, "SELECT EXISTS(SELECT 1 FROM UNNEST(arr) AS _col WHERE _col = 5) FROM t"},
      {"SELECT nvl(a, b), IfNull(a, b), ISNULL(a, b), NVL(a, b, c), len(x), LEN(x, y), SPLIT(s), POSITION('a', s)", D::Generic, D::BigQuery, "SELECT IFNULL(a, b), IFNULL(a, b), COALESCE(a, b), COALESCE(a, b, c), LENGTH(x), LEN(x, y), SPLIT(s, ','), INSTR(s, 'a')"},
      {"SELECT DATEADD(mm, 2, d), DATEADD(w, 2, d), DATEADD(t.x, 2, d)", D::Generic, D::BigQuery, "SELECT DATE_ADD(d, INTERVAL 2 MONTH), DATE_ADD(d, INTERVAL 2 DAY), DATE_ADD(d, INTERVAL 2 DAY)"},
      {"SELECT REGEXP_SUBSTR(s, p, 1, 1, 'i', 1), REGEXP_REPLACE(s, p, r, 1), EDITDISTANCE(a, b, 3)", D::Generic, D::BigQuery, "SELECT REGEXP_EXTRACT(s, p, 1, 1), REGEXP_REPLACE(s, p, r), EDIT_DISTANCE(a, b, max_distance => 3)"},
      {"SELECT GET_PATH(v, 'a.b'), GET_PATH(v, '[0]'), GET_PATH(v, '$.x'), PARSE_TIMESTAMP('%Y-%m-%d %H:%M:%S', x)", D::Generic, D::BigQuery, "SELECT JSON_EXTRACT(v, '$.a.b'), JSON_EXTRACT(v, '$[0]'), JSON_EXTRACT(v, '$.x'), PARSE_TIMESTAMP('%F %T', x)"},
      {"SELECT safe.parse_date('%Y-%m-%d', x), GROUP_CONCAT(DISTINCT x), COUNT_IF(x), my_udf(x)", D::BigQuery, D::BigQuery, "SELECT SAFE.parse_date('%F', x), STRING_AGG(DISTINCT x), COUNTIF(x), my_udf(x)"},
      {"SELECT a ILIKE 'x%', SPLIT(s, ''), MOD((a + b), c), UUID(), IF(c, x), x DIV y", D::Generic, D::BigQuery, "SELECT LOWER(a) LIKE LOWER('x%'), SPLIT(s, ''), MOD(a + b, c), GENERATE_UUID(), IF(c, x, NULL), DIV(x, y)"},
      {"SELECT DATEDIFF(a, b), ARG_MAX(a, b), SHA(x), SAFE_DIVIDE(a, b), EXPLODE(x), RANDOM()", D::Spark, D::BigQuery, "SELECT DATE_DIFF(a, b), ARG_MAX(a, b), SHA1(x), SAFE_DIVIDE(a, b), UNNEST(x), RAND()"},
      {"SELECT TO_TIMESTAMP(x, 3), TO_TIMESTAMP(x, 9), TO_TIMESTAMP(x)", D::Snowflake, D::BigQuery, "SELECT PARSE_TIMESTAMP(x, 3), PARSE_TIMESTAMP(x, 9), PARSE_TIMESTAMP(x)"},
      {"CREATE TABLE FUNCTION f(x INT64) RETURNS TABLE(a INT, b TEXT) AS 'SELECT 1'", D::BigQuery, D::BigQuery, "CREATE TABLE FUNCTION f(x INT64) RETURNS TABLE <a INT64, b STRING> AS SELECT 1"},
  });
}

TEST(DialectRewrite, BigQueryFormats) {
  struct Case {
    std::string_view in, out;
  } cases[] = {
      {"YYYY-MM-DD HH24:MI:SS", "%F %T"}, {"YYYYMMDD", "%Y%m%d"}, {"DD MON YYYY", "%d %b %Y"},
      {"MONTH", "%B"},                    {"HH:MI", "%I:%M"},      {"SSTZH", "%S%z"},
      {"yyyy-mm-dd", "yyyy-mm-dd"},
  };
  for (const Case& c : cases) {
    Expression out = bigquery_convert_format_literal(rules::str(c.in));
    ASSERT_NE(rules::string_value(out), nullptr);
    EXPECT_EQ(*rules::string_value(out), c.out) << c.in;
  }
  EXPECT_TRUE(bigquery_convert_format_literal(expr::column_from_name("f")).is(NodeKind::Column));
  EXPECT_TRUE(bigquery_normalize_format_argument({}).empty());
}


TEST(DialectRewrite, Spark) {
  run_rewrite_cases(&spark_transform_expr, {
      {"SELECT IFNULL(a, b), SAFE_CAST(x AS VARCHAR), CAST(x AS VARCHAR(10)), CAST(x AS STRUCT<a VARCHAR, b INT>)", D::BigQuery, D::Spark, "SELECT IFNULL(a, b), TRY_CAST(x AS STRING), CAST(x AS VARCHAR(10)), CAST(x AS STRUCT<a: STRING, b: INT>)"},
      {"SELECT RANDOM(), a || b FROM t", D::PostgreSQL, D::Spark, "SELECT RAND(), CONCAT(a, b) FROM t"},
      {"SELECT c:a.b FROM t", D::Snowflake, D::Spark, "SELECT GET_JSON_OBJECT(c, '$.a.b') FROM t"},
      {"SELECT LISTAGG(x, ','), ARRAY_AGG(DISTINCT x ORDER BY y), LOGICAL_OR(x), TRIM(y), TRIM(BOTH 'x' FROM y)", D::Generic, D::Spark, "SELECT LISTAGG(x, ','), ARRAY_AGG(DISTINCT x ORDER BY y), BOOL_OR(x), TRIM(y), TRIM(BOTH 'x' FROM y)"},
      {"SELECT strpos(s, 'x'), CHARINDEX('x', s, 5), CHARINDEX('x'), now(), RAND(42), IFNULL(a), ISNULL(a, b)", D::Generic, D::Spark, "SELECT LOCATE('x', s), LOCATE('x', s, 5), CHARINDEX('x'), CURRENT_TIMESTAMP(), RAND(42), IFNULL(a), COALESCE(a, b)"},
      {"SELECT REGEXP_REPLACE(a, b, c, d), REGEXP_REPLACE(a, b, c, d, e), REGEXP_SUBSTR(s, p), REGEXP_SUBSTR(s, p, 1, 1, 'c', 1), REGEXP_SUBSTR(s, p, 1, 1, 'c', 2)", D::Generic, D::Spark, "SELECT REGEXP_REPLACE(a, b, c, d), REGEXP_REPLACE(a, b, c, d), REGEXP_EXTRACT(s, p), REGEXP_EXTRACT(s, p), REGEXP_EXTRACT(s, p, 2)"},
      {"SELECT TO_DATE(x, 'yyyy-MM-dd'), TO_DATE(x, 'YYYY-MM-DD'), TO_ARRAY(col), GET_PATH(v, 'a.b'), GET_PATH(v, '[0].a'), GET_PATH(v, '')", D::Generic, D::Spark, "SELECT TO_DATE(x), TO_DATE(x, 'YYYY-MM-DD'), IF(col IS NULL, NULL, ARRAY(col)), GET_JSON_OBJECT(v, '$.a.b'), GET_JSON_OBJECT(v, '$[0].a'), GET_JSON_OBJECT(v, '$.')"},
      {"SELECT DATE_PART('year', d), DATE_PART('fortnight', d), OBJECT_CONSTRUCT('a', 1, 'b', 2), OBJECT_CONSTRUCT(k, 1)", D::Generic, D::Spark, "SELECT EXTRACT(year FROM d), EXTRACT(FORTNIGHT FROM d), STRUCT(1 AS a, 2 AS b), STRUCT(1)"},
      {"SELECT NAMED_STRUCT('a', 1, k, 2), NAMED_STRUCT('a', 1), STRUCT(a, t.b, 1, x AS y), ROW(1, 2)", D::Generic, D::Spark, "SELECT NAMED_STRUCT('a', 1, k, 2), STRUCT(1 AS a), STRUCT(a AS a, t.b AS col2, 1 AS col3, x AS y), STRUCT(1, 2)"},
      {"SELECT PARSE_JSON(s), PARSE_JSON(s, opts), UUID_STRING(), ARRAY_CONSTRUCT_COMPACT(a, b), ARRAY_TO_STRING(a, ','), GENERATE_SERIES(1, 3)", D::Generic, D::Spark, "SELECT s, FROM_JSON(s, opts), UUID(), ARRAY_COMPACT(ARRAY(a, b)), ARRAY_JOIN(a, ','), SEQUENCE(1, 3)"},
  });
}

TEST(DialectRewrite, Hive) {
  run_rewrite_cases(&hive_transform_expr, {
      {"SELECT a ILIKE 'x%', SAFE_CAST(x AS INT), TRY_CAST(x AS INT)", D::Generic, D::Hive, "SELECT LOWER(a) LIKE LOWER('x%'), CAST(x AS INT), CAST(x AS INT)"},
      {"SELECT DATE_SUB(d, 7), DATE_SUB(d, n + 1), DATE_SUB(d, c)", D::Generic, D::Hive, "SELECT DATE_ADD(d, 7 * -1), DATE_ADD(d, (n + 1) * -1), DATE_ADD(d, c * -1)"},
      {"SELECT INSTR(s, 'x'), STRPOS(s, 'x'), REGEXP_REPLACE(s, p, r), REGEXP_REPLACE(s, p, r, 1)", D::Generic, D::Hive, "SELECT LOCATE('x', s), LOCATE('x', s), REGEXP_REPLACE(s, p, r), REGEXP_REPLACE(s, p, r)"},
      {"SELECT PARSE_JSON(s, opts), PARSE_JSON(s), TO_TIMESTAMP(s), TO_TIMESTAMP(s, fmt), LOG(x), LOG(10, x)", D::Generic, D::Hive, "SELECT FROM_JSON(s, opts), PARSE_JSON(s), CAST(s AS TIMESTAMP), TO_TIMESTAMP(s, fmt), LOG(x), LOG(10, x)"},
      {"SELECT ARRAY_AGG(x), DATE_PART('dow', d), NVL(a, b), LEN(a), CHARINDEX('x', s, 3), RANDOM(), a || b", D::PostgreSQL, D::Hive, "SELECT ARRAY_AGG(x), EXTRACT(dow FROM d), COALESCE(a, b), LENGTH(a), LOCATE('x', s, 3), RAND(), CONCAT(a, b)"},
  });
}

TEST(DialectRewrite, StarRocks) {
  run_rewrite_cases(&starrocks_transform_expr, {
      {"SELECT CAST(x AS TIMESTAMP), CAST(x AS TIMESTAMPTZ), CAST(x AS DATE), TRY_CAST(x AS TIMESTAMP)", D::PostgreSQL, D::StarRocks, "SELECT TIMESTAMP(x), TIMESTAMP(x), CAST(x AS DATE), CAST(x AS DATETIME)"},
      {"SELECT COUNT_IF(a > 1), JSON_EXTRACT(j, '$.a'), NVL(a, b)", D::Generic, D::StarRocks, "SELECT SUM(CASE WHEN a > 1 THEN 1 ELSE 0 END), j -> '$.a', IFNULL(a, b)"},
      {"SELECT DATE_ADD(d, 7), DATE_ADD(d, INTERVAL 2 MONTH), SUBDATE(d, 1), CHARINDEX('x', s, 3), CHARINDEX('x', s), STRPOS(s, 'x')", D::Generic, D::StarRocks, "SELECT DATE_ADD(d, INTERVAL 7 DAY), DATE_ADD(d, INTERVAL '2' MONTH), DATE_SUB(d, INTERVAL 1 DAY), LOCATE('x', s, 3), INSTR(s, 'x'), LOCATE('x', s)"},
      {"SELECT STRFTIME('%Y', d), ST_DISTANCE(p, q), LISTAGG(a, ','), COLLECT_LIST(a), LEN(a), NOW()", D::Generic, D::StarRocks, "SELECT DATE_FORMAT(d, '%Y'), ST_DISTANCE_SPHERE(ST_X(p), ST_Y(p), ST_X(q), ST_Y(q)), LISTAGG(a, ','), COLLECT_LIST(a), LENGTH(a), CURRENT_TIMESTAMP"},
      {"SELECT * FROM t, LATERAL UNNEST(arr)", D::StarRocks, D::StarRocks, "SELECT * FROM t, LATERAL UNNEST(arr) AS unnest(unnest)"},
  });
}

TEST(DialectRewrite, Databricks) {
  run_rewrite_cases(&databricks_transform_expr, {
      {"SELECT CAST(TIMESTAMP '2024-01-01 10:00:00' AS DATE), CAST('x' AS DATE), a || b || c", D::PostgreSQL, D::Databricks, "SELECT CAST(CAST('2024-01-01 10:00:00' AS DATE) AS TIMESTAMP), CAST('x' AS DATE), CONCAT(CONCAT(a, b), c)"},
      {"SELECT LISTAGG(x), GROUP_CONCAT(x, y, '|'), nvl(a, b), ifnull(a, b), NVL(a, b, c), NOW(3), CURRENT_DATE()", D::Generic, D::Databricks, "SELECT LISTAGG(x), GROUP_CONCAT(CONCAT(x, y, '|')), COALESCE(a, b), IFNULL(a, b), COALESCE(a, b, c), CURRENT_TIMESTAMP(), CURRENT_DATE"},
      {"SELECT STRPOS('abc', 'b'), POSITION(x, y), CHARINDEX(x, y, 5), STRFTIME('%Y', d), DATEADD(d, 5), DATEADD(week, 1, d), DATEADD(month, 1, d)", D::Generic, D::Databricks, "SELECT LOCATE('b', 'abc'), LOCATE(x, y), LOCATE(x, y, 5), DATE_FORMAT(d, '%Y'), DATE_ADD(d, 5), DATEADD(WEEK, 1, d), DATE_ADD(MONTH, 1, d)"},
      {"SELECT DATE_ADD(d, 5), DATE_ADD(d, -5), DATE_ADD(d, n), DATEDIFF(a, b), CONTAINS(arr, 1)", D::Generic, D::Databricks, "SELECT DATE_ADD(d, 5), DATE_ADD(d, -5), DATEADD(DAY, n, d), DATEDIFF(DAY, b, a), CONTAINS(arr, 1)"},
      {"SELECT NAMED_STRUCT('a', 1, 'b', x), NAMED_STRUCT(k, 1), UNIFORM(1, 10, RANDOM(7)), UNIFORM(1, 10, r)", D::Generic, D::Databricks, "SELECT STRUCT(1 AS a, x AS b), NAMED_STRUCT(k, 1), UNIFORM(1, 10, 7), UNIFORM(1, 10, r)"},
      {"SELECT GET_JSON_OBJECT(j, '$.a-b'), GET_JSON_OBJECT(j, '$.a.b'), FROM_UTC_TIMESTAMP(ts, 'UTC'), REGEXP_SUBSTR(s, p, 1, 2), REGEXP_SUBSTR(s, p)", D::Generic, D::Databricks, "SELECT GET_JSON_OBJECT(j, '$[\"a-b\"]'), GET_JSON_OBJECT(j, '$.a.b'), FROM_UTC_TIMESTAMP(CAST(ts AS TIMESTAMP), 'UTC'), REGEXP_SUBSTR(s, p, 1, 2), REGEXP_EXTRACT(s, p)"},
      {"SELECT DATE_ADD(d, INTERVAL 2 MONTH), DATE_SUB(d, INTERVAL '5' DAY), IFNULL(a, b)", D::MySQL, D::Databricks, "SELECT DATE_ADD(d, INTERVAL '2' MONTH), DATE_SUB(d, INTERVAL '5' DAY), IFNULL(a, b)"},
  });
}


TEST(DialectRewrite, PrestoTrinoAthena) {
  run_rewrite_cases(&presto_transform_expr, {
      {"SELECT nvl(a, b), NVL(a, b, c), LEN(a, b), RAND(7), NOW(3), LOCATE('x', s), LOCATE('x', s, 5), INSTR(s, 'x'), INSTR(s, 'x', 5)", D::Generic, D::Presto, "SELECT COALESCE(a, b), COALESCE(a, b, c), LEN(a, b), RAND(7), CURRENT_TIMESTAMP, STRPOS(s, 'x'), STRPOS(s, 'x', 5), STRPOS(s, 'x'), STRPOS(s, 'x', 5)"},
      {"SELECT STRFTIME('%Y', d), GROUP_CONCAT(x), GROUP_CONCAT(x, y, ','), TO_CHAR(d, 'yyyy-mm-dd hh24:mi:ss'), TO_CHAR(d, 'YYYY')", D::Generic, D::Presto, "SELECT DATE_FORMAT(d, '%Y'), ARRAY_JOIN(ARRAY_AGG(x)), ARRAY_JOIN(ARRAY_AGG(CONCAT(x, y, ','))), DATE_FORMAT(d, '%Y-%m-%d %H:%i:%s'), DATE_FORMAT(d, 'YYYY')"},
      {"SELECT DATE_PART(epoch_millisecond, t), DATE_PART('epoch_second', t), GET_PATH(v, 'a.b'), GET_PATH(v, ''), REGEXP_SUBSTR(s, p, 1, 1, 'c', 2)", D::Generic, D::Presto, "SELECT TO_UNIXTIME(CAST(t AS TIMESTAMP)) * 1000, DATE_PART('epoch_second', t), JSON_EXTRACT(v, '$.a.b'), JSON_EXTRACT(v, '$.'), REGEXP_EXTRACT(s, p, 2)"},
      {"SELECT COUNT_IF(x) FILTER(WHERE y), ANY_VALUE(DISTINCT x), TO_DATE(x, 'fmt'), TO_DATE(x), VARIANCE(x)", D::Generic, D::Presto, "SELECT COUNT_IF(x) FILTER(WHERE y), ANY_VALUE(DISTINCT x), DATE_PARSE(x, 'fmt'), CAST(x AS DATE), VARIANCE(x)"},
      {"DELETE FROM t AS x WHERE x.a = 1 AND x.b IN (SELECT x.c FROM u)", D::Generic, D::Presto, "DELETE FROM t WHERE a = 1 AND b IN (SELECT c FROM u)"},
      {"DELETE FROM t WHERE t.a = 1", D::Generic, D::Presto, "DELETE FROM t WHERE t.a = 1"},
      {"SELECT a / b, CAST(a AS DOUBLE) / b, TRY_CAST(a AS DOUBLE) / b, a DIV b, a ILIKE 'A%' ESCAPE '!', SAFE_CAST(x AS INT)", D::Generic, D::Presto, "SELECT CAST(a AS DOUBLE) / b, CAST(a AS DOUBLE) / b, CAST(TRY_CAST(a AS DOUBLE) AS DOUBLE) / b, CAST(CAST(a AS DOUBLE) / b AS INTEGER), LOWER(a) LIKE LOWER('A%') ESCAPE '!', TRY_CAST(x AS INTEGER)"},
      {"SELECT c:a.b FROM t", D::Snowflake, D::Presto, "SELECT JSON_EXTRACT(c, '$.a.b') FROM t"},
  });
  run_rewrite_cases(&trino_transform_expr, {
      {"SELECT GROUP_CONCAT(x, ','), SUBSTR(a, 1), TO_CHAR(d, 'yyyy'), INTERVAL '5 days', INTERVAL '  3   HOURS ', INTERVAL '2 weeks', INTERVAL '1 day 2 hours'", D::Generic, D::Trino, "SELECT GROUP_CONCAT(CONCAT(x, ',')), SUBSTR(a, 1), DATE_FORMAT(d, 'yyyy'), INTERVAL '5' DAYS, INTERVAL '3' HOURS, INTERVAL '2' WEEKS, INTERVAL '1 day 2 hours'"},
      {"SELECT LISTAGG(x) WITHIN GROUP (ORDER BY x), TRIM(BOTH 'x' FROM y), TRIM(y), COUNT_IF(x)", D::Trino, D::Trino, "SELECT LISTAGG(x, ',') WITHIN GROUP (ORDER BY x), TRIM(BOTH 'x' FROM y), TRIM(y), COUNT_IF(x)"},
  });
  run_rewrite_cases(&athena_transform_expr, {
      {"SELECT GROUP_CONCAT(x, ','), COUNT_IF(c) FILTER(WHERE d), EXPLODE_OUTER(x), ARRAY_CONTAINS(a, 1)", D::Generic, D::Athena, "SELECT GROUP_CONCAT(CONCAT(x, ',')), SUM(CASE WHEN c THEN 1 ELSE 0 END) FILTER(WHERE d), UNNEST(x), ARRAY_CONTAINS(a, 1)"},
  });
}


TEST(DialectRewrite, ClickHouse) {
  run_rewrite_cases(&clickhouse_transform_expr, {
      {"SELECT a + b IS NULL, a + b IS NOT NULL, a IS NOT NULL, a NOT IN (1, 2), NOT a LIKE b, NOT (a LIKE b), NOT a = b", D::Generic, D::ClickHouse, "SELECT (a + b) IS NULL, NOT ((a + b) IS NULL), NOT (a IS NULL), NOT (a IN (1, 2)), NOT (a LIKE b), NOT (a LIKE b), NOT a = b"},
      {"SELECT a GLOBAL NOT IN (1, 2) FROM t", D::ClickHouse, D::ClickHouse, "SELECT a GLOBAL NOT IN (1, 2) FROM t"},
      {"SELECT a AND b OR c", D::Generic, D::ClickHouse, "SELECT (a AND b) OR c"},
      {"SELECT OR(a AND b, c, d AND e), AND(a, b, c), OR(a)", D::ClickHouse, D::ClickHouse, "SELECT a AND b OR c OR (d AND e), a AND b AND c, OR(a)"},
      {"SELECT xor(a, b, c), XOR(xor(a, b), c)", D::ClickHouse, D::ClickHouse, "SELECT xor(xor(a, b), c), XOR((xor(a, b)), c)"},
      {"SELECT like(a, b), notLike(a, b), toStartOfDay(x), toStartOfDay(x, 'UTC'), utcTimestamp(3)", D::ClickHouse, D::ClickHouse, "SELECT a LIKE b, NOT a LIKE b, dateTrunc('DAY', x), toStartOfDay(x, 'UTC'), CURRENT_TIMESTAMP('UTC')"},
      {"SELECT IF(c, 1, 2), RAND(42), TRY_CAST(x AS INT), SAFE_CAST(x AS INT), STARTS_WITH(a, b), LEVENSHTEIN(a, b)", D::Generic, D::ClickHouse, "SELECT CASE WHEN c THEN 1 ELSE 2 END, randCanonical(), CAST(x AS Nullable(Int32)), CAST(x AS Nullable(Int32)), startsWith(a, b), editDistance(a, b)"},
      {"SELECT {'a': 1, 'b': 2}", D::DuckDB, D::ClickHouse, "SELECT map('a', 1, 'b', 2)"},
      {"INSERT INTO t VALUES (1, (2), a + b)", D::Generic, D::ClickHouse, "INSERT INTO t VALUES ((1), (2), (a + b))"},
      {"SELECT COUNT_IF(x), ANY_VALUE(y), STDDEV(z), GROUP_CONCAT(DISTINCT a), STRING_AGG(a, ','), APPROX_DISTINCT(b), MEDIAN(c)", D::Generic, D::ClickHouse, "SELECT countIf(x), ANY_VALUE(y), STDDEV(z), GROUP_CONCAT(DISTINCT a), STRING_AGG(a, ','), APPROX_DISTINCT(b), MEDIAN(c)"},
  });
}

TEST(DialectRewrite, SQLite) {
  run_rewrite_cases(&sqlite_transform_expr, {
      {"SELECT a / b, a / 2.0, CAST(a AS DOUBLE) / b, a / CAST(b AS REAL), a / 2", D::Generic, D::SQLite, "SELECT CAST(a AS REAL) / b, a / 2.0, CAST(a AS REAL) / b, a / CAST(b AS REAL), CAST(a AS REAL) / 2"},
      {"SELECT a ILIKE 'x%' ESCAPE '!', TRIM(LEADING 'x' FROM s), TRIM(s), IF(c, 1), RAND(7), DATE '2024-01-31'", D::Generic, D::SQLite, "SELECT LOWER(a) LIKE LOWER('x%') ESCAPE '!', LTRIM(s, 'x'), TRIM(s), IIF(c, 1), RANDOM(), '2024-01-31'"},
      {"SELECT DATE_TRUNC('week', t), DATE_TRUNC('day', t), EXTRACT(EPOCH FROM t), EXTRACT(QUARTER FROM t), EXTRACT(YEAR FROM t)", D::PostgreSQL, D::SQLite, "SELECT DATE_TRUNC('week', t), DATE(t), CAST(STRFTIME('%s', t) AS REAL), EXTRACT(QUARTER FROM t), CAST(STRFTIME('%Y', t) AS INTEGER)"},
      {"SELECT COUNT_IF(x > 0), LEAST(a, b), GREATEST(a, b)", D::Snowflake, D::SQLite, "SELECT SUM(IIF(x > 0, 1, 0)), MIN(a, b), MAX(a, b)"},
      {"CREATE TABLE PUBLIC.t (a INT)", D::Generic, D::SQLite, "CREATE TABLE t (a INTEGER)"},
      {"CREATE TABLE main.t (a INT)", D::Generic, D::SQLite, "CREATE TABLE main.t (a INTEGER)"},
      {"PRAGMA cache_size = 10", D::SQLite, D::SQLite, "PRAGMA cache_size = 10"},
      {"SELECT like('a%', name), like('a!%', name, '!'), glob('*.txt', f), POSITION('b', s), CHARINDEX('b', s), STRPOS(s, 'b'), CHARINDEX('b', s, 3)", D::Generic, D::SQLite, "SELECT name LIKE 'a%', name LIKE 'a!%' ESCAPE '!', f GLOB '*.txt', INSTR(s, 'b'), INSTR(s, 'b'), INSTR(s, 'b'), CASE WHEN INSTR(SUBSTR(s, 3), 'b') = 0 THEN 0 ELSE INSTR(SUBSTR(s, 3), 'b') + 3 - 1 END"},
      {"SELECT CONCAT(a, b, c), CONCAT(a), DATE_DIFF(d1, d2, 'HOUR'), DATEDIFF(d1, d2, week), DATEDIFF(d1, d2)", D::Generic, D::SQLite, "SELECT a || b || c, CONCAT(a), CAST((JULIANDAY(d1) - JULIANDAY(d2)) * 24.0 AS INTEGER), CAST((JULIANDAY(d1) - JULIANDAY(d2)) AS INTEGER), DATEDIFF(d1, d2)"},
      {"SELECT DATE_TRUNC('mon', t), DATE_TRUNC(t.unit, t), DATE_PART('dow', t), DATE_PART('quarter', t), STRFTIME('%Y'), STRFTIME('%Y', t), TRUNC(x, 2), TRUNC(x)", D::Generic, D::SQLite, "SELECT STRFTIME('%Y-%m-01', t), DATE_TRUNC(t.unit, t), CAST(STRFTIME('%w', t) AS INTEGER), DATE_PART('quarter', t), STRFTIME('%Y', CURRENT_TIMESTAMP), STRFTIME('%Y', t), TRUNC(x), TRUNC(x)"},
      {"SELECT COUNT_IF(x > 0), ANY_VALUE(x), ARRAY_AGG(x ORDER BY y), NOW(), GETDATE(), NVL(a, b), LEN(s), CEILING(x)", D::Generic, D::SQLite, "SELECT SUM(IIF(x > 0, 1, 0)), MAX(x), ARRAY_AGG(x ORDER BY y), CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, IFNULL(a, b), LENGTH(s), CEIL(x)"},
  });
}


TEST(DialectRewrite, SingleStoreAndOracle) {
  run_rewrite_cases(&singlestore_transform_expr, {
      {"SELECT HOUR(t), WEEKDAY(d), STRFTIME('%Y', d), CHARINDEX('b', s, 3), STRPOS(s, 'b'), NVL(a, b, c), TRY_CAST(x AS INT)", D::Generic, D::SingleStore, "SELECT DATE_FORMAT(t :> TIME(6), '%k') :> INT, (DAYOFWEEK(d) + 5) % 7, DATE_FORMAT(d, '%Y'), LOCATE('b', s, 3), LOCATE('b', s), COALESCE(a, b, c), x !:> INT"},
      {"SELECT CAST(x AS INT) COLLATE c", D::Generic, D::SingleStore, "SELECT x :> INT :> INT COLLATE c"},
      {"SHOW KEYS FROM t", D::MySQL, D::SingleStore, "SHOW INDEX FROM t"},
      {"SELECT VARIANCE(x), COUNT_IF(x > 0), DAYNAME(d), MONTHNAME(d), TIME_FORMAT(t, f), GET_JSON_OBJECT(j, p)", D::Generic, D::SingleStore, "SELECT VARIANCE(x), SUM(CASE WHEN x > 0 THEN 1 ELSE 0 END), DATE_FORMAT(d, '%W'), DATE_FORMAT(d, '%M'), DATE_FORMAT(t :> TIME(6), f), JSON_EXTRACT_STRING(j, p)"},
  });
  run_rewrite_cases(&oracle_transform_expr, {
      {"SELECT nvl(a, b, c), isnull(a, b), COALESCE(a, b), COALESCE(a, b, c), TRUNC(CURRENT_DATE), TRUNC(x), TRUNC(d, 'MM')", D::Generic, D::Oracle, "SELECT COALESCE(a, b, c), NVL(a, b), NVL(a, b), COALESCE(a, b, c), TRUNC(CURRENT_DATE, 'DD'), TRUNC(x), TRUNC(d, 'MM')"},
      {"SELECT POSITION(a, b), STRPOS(a, b), CHARINDEX(a, b, 2, 9), CHARINDEX(a), CURRENT_TIMESTAMP(6), RAND(42), RANDOM()", D::Generic, D::Oracle, "SELECT INSTR(b, a), INSTR(a, b), INSTR(b, a, 2), CHARINDEX(a), CURRENT_TIMESTAMP(6), DBMS_RANDOM.VALUE(), DBMS_RANDOM.VALUE()"},
      {"SELECT STRING_AGG(x, ','), a ILIKE 'x%' ESCAPE '!', GROUP_CONCAT(x), GETDATE(), LOG(x), power(2, 3)", D::Generic, D::Oracle, "SELECT STRING_AGG(x, ','), LOWER(a) LIKE LOWER('x%') ESCAPE '!', GROUP_CONCAT(x), SYSDATE(), LOG(x), POWER(2, 3)"},
  });
}

TEST(DialectRewrite, PostgresFamily) {
  run_rewrite_cases(&cockroachdb_transform_expr, {
      {"SELECT ifnull(a, b), IFNULL(a), COUNT_IF(x > 0), SAFE_CAST(x AS INT), LOCATE('b', 'abc'), CHARINDEX('b', 'abc', 2), INSTR('abc', 'b')", D::Generic, D::CockroachDB, "SELECT COALESCE(a, b), IFNULL(a), SUM(CASE WHEN x > 0 THEN 1 ELSE 0 END), CAST(x AS INT), STRPOS('abc', 'b'), CASE WHEN STRPOS(SUBSTRING('abc', 2), 'b') = 0 THEN 0 ELSE STRPOS(SUBSTRING('abc', 2), 'b') + 2 - 1 END, STRPOS('abc', 'b')"},
      {"SELECT STRFTIME('%Y', d), DATE_FORMAT(d, '%Y'), LISTAGG(x, ','), SIZE(arr), LEN(s), JSON_EXTRACT(j, '$.a'), RLIKE(s, p)", D::Generic, D::CockroachDB, "SELECT TO_CHAR(d, '%Y'), TO_CHAR(d, '%Y'), LISTAGG(x, ','), ARRAY_LENGTH(arr), LENGTH(s), JSON_EXTRACT(j, '$.a'), REGEXP_LIKE(s, p)"},
  });
  run_rewrite_cases(&materialize_transform_expr, {
      {"SELECT JSON_EXTRACT(j, '$.a'), GET_JSON_OBJECT(j, p), RLIKE(s, p), RAND(5)", D::Generic, D::Materialize, "SELECT JSON_EXTRACT(j, '$.a'), JSON_EXTRACT_PATH_TEXT(j, p), RLIKE(s, p), RANDOM()"},
  });
  run_rewrite_cases(&risingwave_transform_expr, {
      {"SELECT JSON_EXTRACT(j, '$.a'), GET_JSON_OBJECT(j, p, q)", D::Generic, D::RisingWave, "SELECT JSON_EXTRACT(j, '$.a'), GET_JSON_OBJECT(j, p, q)"},
  });
}

TEST(DialectRewrite, SmallDialects) {
  run_rewrite_cases(&datafusion_transform_expr, {
      {"SELECT ifnull(a, b), square(x), NVL(a, b), Regexp_Matches(s, p), GROUP_CONCAT(DISTINCT x)", D::Generic, D::DataFusion, "SELECT ifnull(a, b), power(x, 2), NVL(a, b), regexp_match(s, p), GROUP_CONCAT(DISTINCT x)"},
  });
  run_rewrite_cases(&dremio_transform_expr, {
      {"SELECT strftime(d, '%Y'), generate_series(1, 5), DATE_ADD(d, 1), REPEATSTR(a, 2)", D::Generic, D::Dremio, "SELECT TO_CHAR(d, '%Y'), ARRAY_GENERATE_RANGE(1, 5), DATE_ADD(d, 1), REPEAT(a, 2)"},
  });
  run_rewrite_cases(&exasol_transform_expr, {
      {"SELECT User, t.user, a % b, a << 2, ~a, NVL(a, b), NVL(a, b, c), SHA2(x, 512), DATE_SUB(d, 3)", D::Generic, D::Exasol, "SELECT CURRENT_USER, t.\"USER\", MOD(a, b), BIT_LSHIFT(a, 2), BIT_NOT(a), COALESCE(a, b), COALESCE(a, b, c), HASH_SHA256(x), ADD_DAYS(d, 3)"},
      {"SELECT POSITION(a, b), DATE_FORMAT('2024-01-05', '%Y-%m-%d %T'), TO_CHAR('2024-01-05', '%Y'), TIME_TO_STR(t, 5), TIME_TO_STR(t, f), TO_DATE(s, 'yyyy-mm-dd')", D::Generic, D::Exasol, "SELECT STRPOS(b, a), TO_CHAR(CAST('2024-01-05' AS TIMESTAMP), 'YYYY-MM-DD HH:MI:SS'), TO_CHAR('2024-01-05', 'YYYY'), TO_CHAR(t), TO_CHAR(t, f), TO_DATE(s, 'YYYY-MM-DD')"},
      {"SELECT a + 1 AS Total FROM t WHERE TOTAL > 5 AND t.total < 3 AND f(total) > 1 GROUP BY total HAVING NOT (total > 5 AND name LIKE x)", D::Generic, D::Exasol, "SELECT a + 1 AS Total FROM t WHERE LOCAL.Total > 5 AND t.total < 3 AND F(total) > 1 GROUP BY total HAVING NOT (LOCAL.Total > 5 AND name LIKE x)"},
  });
  run_rewrite_cases(&teradata_transform_expr, {
      {"SELECT CAST(s AS DATE FORMAT 'YYYY-MM-DD'), CAST(s AS TIMESTAMP FORMAT 'YYYY-MM-DDBHH24:MI:SS')", D::Teradata, D::Generic, "SELECT STR_TO_DATE(s, '%Y-%m-%d'), STR_TO_TIME(s, '%Y-%m-%dB%H:%M:%S')"},
      {"SELECT CAST(s AS DATE FORMAT 'YYYY-MM-DD'), CAST(s AS TIMESTAMP FORMAT 'YYYY-MM-DDBHH24:MI:SS'), CAST(s AS DATE)", D::Teradata, D::Teradata, "SELECT CAST(s AS DATE FORMAT 'YYYY-MM-DD'), STR_TO_TIME(s, '%Y-%m-%dB%H:%M:%S'), CAST(s AS DATE)"},
      {"SELECT COUNT_IF(x > 0), NVL(a, b), NVL(a), LOCATE('a', s, 3), STRPOS(s, 'a'), STRFTIME('%Y', d), RAND(5)", D::Generic, D::Teradata, "SELECT SUM(CASE WHEN x > 0 THEN 1 ELSE 0 END), COALESCE(a, b), NVL(a), INSTR(s, 'a', 3), INSTR(s, 'a'), TO_CHAR(d, '%Y'), RANDOM()"},
  });
  run_rewrite_cases(&tableau_transform_expr, {
      {"SELECT COALESCE(a, b), COALESCE(a, b, c), POSITION(a, b), CHARINDEX(a, b), INSTR(s, 'x'), COUNT(DISTINCT x), COUNT(x)", D::Generic, D::Tableau, "SELECT IFNULL(a, b), COALESCE(a, b, c), STRPOS(b, a), FIND(b, a), STRPOS(s, 'x'), COUNT(DISTINCT x), COUNT(x)"},
  });
  run_rewrite_cases(&drill_transform_expr, {
      {"SELECT CURRENT_TIMESTAMP(3), TRY_CAST(x AS INT), ARRAY_LENGTH(a, 1), POWER(2, 3), POSITION('b', s), LEVENSHTEIN(a, b)", D::Generic, D::Drill, "SELECT CURRENT_TIMESTAMP, CAST(x AS INT), REPEATED_COUNT(a, 1), POW(2, 3), STRPOS(s, 'b'), LEVENSHTEIN_DISTANCE(a, b)"},
  });
}


// Rewrites that walk below the node they are given keep to the stack guard: chains far deeper
// than any thread stack come back rewritten.
TEST(DialectRewrite, DeepChainsDoNotExhaustTheStack) {
  constexpr int kDepth = 200000;
  {
    Expression chain = expr::column_from_name("c0");
    for (int i = 1; i < kDepth; ++i)
      chain = Expression::make<NodeKind::DPipe>(DPipe{.this_ = std::move(chain), .expression = expr::column_from_name("c")});
    auto out = solr_transform_expr(std::move(chain));
    ASSERT_TRUE(out.ok()) << to_string(out.error());
    EXPECT_TRUE(out->is(NodeKind::Or));
  }
  {
    Expression condition = rules::binary(NodeKind::Gt, expr::column_from_name("total"), rules::num(0));
    for (int i = 1; i < kDepth; ++i)
      condition = expr::and_node(std::move(condition), rules::binary(NodeKind::Gt, expr::column_from_name("total"), rules::num(i)));
    Select select;
    select.expressions.push_back(Expression::make<NodeKind::Alias>(
        Alias{.this_ = expr::column_from_name("a"), .alias = Identifier{.name = "total"}}));
    select.where_clause = Where{.this_ = std::move(condition)};
    auto out = exasol_transform_expr(Expression::make<NodeKind::Select>(std::move(select)));
    ASSERT_TRUE(out.ok()) << to_string(out.error());
    const Expression* last = &out->as<Select>().where_clause->this_;
    EXPECT_TRUE(last->as<BinaryOp>().right.as<BinaryOp>().left.is(NodeKind::Raw));
  }
  {
    Expression condition = rules::binary(NodeKind::Eq, expr::qualified_column("x", "a"), rules::num(0));
    for (int i = 1; i < kDepth; ++i)
      condition = expr::and_node(std::move(condition), rules::binary(NodeKind::Eq, expr::qualified_column("x", "a"), rules::num(i)));
    auto parsed = parse_sql_text(dialect_for_type(D::Presto), "DELETE FROM t AS x WHERE x.a = 1", GuardOptions::standard());
    ASSERT_TRUE(parsed.ok());
    Expression statement = std::move(parsed->front());
    statement.payload<NodeKind::Delete>().where_clause->this_ = std::move(condition);
    auto out = presto_transform_expr(std::move(statement));
    ASSERT_TRUE(out.ok()) << to_string(out.error());
    const Expression& right = out->payload<NodeKind::Delete>().where_clause->this_.as<BinaryOp>().right;
    EXPECT_FALSE(right.as<BinaryOp>().left.as<Column>().table.has_value());
  }
}


// A search that starts at a later position keeps its start (or stays as written) in every dialect:
// no rewrite may silently search from the beginning instead.
TEST(DialectRewrite, SearchesKeepTheirStartPosition) {
  struct Case {
    Result<Expression> (*step)(Expression);
    DialectType write;
    std::string_view name;
    std::string_view expected;
  } cases[] = {
      {&redshift_transform_expr, D::Redshift, "INSTR", "INSTR(s, x, 3)"},
      {&redshift_transform_expr, D::Redshift, "LOCATE", "LOCATE(x, s, 3)"},
      {&presto_transform_expr, D::Presto, "LOCATE", "LOCATE(x, s, 3)"},
      {&presto_transform_expr, D::Presto, "CHARINDEX", "CHARINDEX(x, s, 3)"},
      {&trino_transform_expr, D::Trino, "INSTR", "INSTR(s, x, 3)"},
      {&cockroachdb_transform_expr, D::CockroachDB, "CHARINDEX",
       "CASE WHEN STRPOS(SUBSTRING(s, 3), x) = 0 THEN 0 ELSE STRPOS(SUBSTRING(s, 3), x) + 3 - 1 END"},
      {&sqlite_transform_expr, D::SQLite, "LOCATE",
       "CASE WHEN INSTR(SUBSTR(s, 3), x) = 0 THEN 0 ELSE INSTR(SUBSTR(s, 3), x) + 3 - 1 END"},
      {&teradata_transform_expr, D::Teradata, "LOCATE", "INSTR(s, x, 3)"},
      {&exasol_transform_expr, D::Exasol, "CHARINDEX", "INSTR(s, x, 3)"},
      {&tableau_transform_expr, D::Tableau, "CHARINDEX", "FIND(s, x, 3)"},
      {&databricks_transform_expr, D::Databricks, "CHARINDEX", "LOCATE(x, s, 3)"},
      {&tidb_transform_expr, D::TiDB, "CHARINDEX", "LOCATE(x, s, 3)"},
      {&starrocks_transform_expr, D::StarRocks, "CHARINDEX", "LOCATE(x, s, 3)"},
      {&singlestore_transform_expr, D::SingleStore, "CHARINDEX", "LOCATE(x, s, 3)"},
  };
  for (const Case& c : cases) {
    // INSTR takes the string first; LOCATE and CHARINDEX the substring.
    const bool string_first = c.name == "INSTR";
    Expression call = expr::function_call(
        c.name, rules::args_of(expr::column_from_name(string_first ? "s" : "x"),
                               expr::column_from_name(string_first ? "x" : "s"), rules::num(3)));
    auto out = c.step(std::move(call));
    ASSERT_TRUE(out.ok());
    auto text = pipeline::generate_plain(dialect_for_type(c.write), *out);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text, c.expected) << c.name << " -> " << dialect_type_to_string(c.write);
  }
}


// Every rewrite takes a node of every kind, each field filled, and gives back a node or a clear
// error: a rule never reads a payload of another kind than the node carries.
TEST(DialectRewrite, EveryKindThroughEveryRewrite) {
  using Step = Result<Expression> (*)(Expression);
  constexpr Step kSteps[] = {
      &postgres_transform_expr,   &mysql_transform_expr,      &bigquery_transform_expr,    &sqlite_transform_expr,
      &hive_transform_expr,       &spark_transform_expr,      &trino_transform_expr,       &presto_transform_expr,
      &redshift_transform_expr,   &oracle_transform_expr,     &clickhouse_transform_expr,  &databricks_transform_expr,
      &athena_transform_expr,     &teradata_transform_expr,   &doris_transform_expr,       &starrocks_transform_expr,
      &materialize_transform_expr, &risingwave_transform_expr, &singlestore_transform_expr, &cockroachdb_transform_expr,
      &tidb_transform_expr,       &druid_transform_expr,      &solr_transform_expr,        &tableau_transform_expr,
      &drill_transform_expr,      &dremio_transform_expr,     &exasol_transform_expr,      &datafusion_transform_expr};
  for (std::size_t k = 0; k < kKindCount; ++k) {
    // One node per variant of a payload enumeration (Literal, DataType, ...), else one node.
    const std::size_t variants = visit_kind(static_cast<NodeKind>(k), [](auto c) -> std::size_t {
      using P = payload_type_t<decltype(c)::value>;
      if constexpr (is_model_enum_v<P>) return EnumMeta<P>::variants.size();
      return 1;
    });
    for (std::size_t variant = 0; variant < variants; ++variant) {
      for (Step step : kSteps) {
        Expression node = visit_kind(static_cast<NodeKind>(k), [&](auto c) -> Expression {
          return test_support::make_populated<decltype(c)::value>(variant, k);
        });
        auto out = step(std::move(node));
        EXPECT_TRUE(out.ok()) << kind_name(static_cast<NodeKind>(k));
      }
    }
  }
}

}  // namespace
}  // namespace zsql::test
