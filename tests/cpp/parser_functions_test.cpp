// Function calls: the call entry's dispatch order, the typed readers of each family, the special
// argument forms and the helpers that normalise date-part arguments.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "ast/accessors.hpp"
#include "function_registry/function_registry.hpp"
#include "parser/functions_support.hpp"
#include "parser_test_util.hpp"

namespace zsql::test {
namespace {

using D = DialectType;
constexpr D kNone = kParserNoDialect;

// A call and what its tree must show: the node kind at the root and pieces of its debug text.
struct Case {
  const char* sql;
  D dialect;
  const char* kind;
  std::vector<const char*> contains = {};
  std::vector<const char*> lacks = {};
};

void check_cases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sql) + " [" + std::string(dialect_type_to_string(c.dialect)) + "]");
    auto r = parse_expression(c.sql, c.dialect);
    ASSERT_TRUE(r.ok()) << r.error().message;
    std::string text = debug_text(*r);
    EXPECT_EQ(std::string(r->variant_name()), c.kind) << text;
    for (const char* piece : c.contains) EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
    for (const char* piece : c.lacks) EXPECT_EQ(text.find(piece), std::string::npos) << piece << "\n" << text;
  }
}

// A call that must fail, and its message.
struct ErrorCase {
  const char* sql;
  D dialect;
  const char* message;  // the whole message, or its beginning when it ends in "..."
};

void check_errors(std::initializer_list<ErrorCase> cases) {
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(std::string(c.sql) + " [" + std::string(dialect_type_to_string(c.dialect)) + "]");
    auto r = parse_expression(c.sql, c.dialect);
    ASSERT_FALSE(r.ok()) << debug_text(*r);
    EXPECT_EQ(r.error().kind, CoreError::Kind::Parse) << r.error().message;
    std::string expected = c.message;
    if (expected.size() > 3 && expected.ends_with("...")) {
      expected.resize(expected.size() - 3);
      EXPECT_EQ(r.error().message.substr(0, expected.size()), expected);
    } else {
      EXPECT_EQ(r.error().message, expected);
    }
  }
}

TEST(ParserFunctions, EntryDispatchOrder) {
  check_cases({
      // Registry aliases reach the typed node of their canonical name.
      {"LCASE(x)", kNone, "Lower"},
      {"UCASE(x)", kNone, "Upper"},
      {"DAY_OF_WEEK(d)", kNone, "DayOfWeek"},
      {"LEN('abc')", kNone, "Length"},
      {"character_length('abc')", kNone, "Length"},
      {"TIME_TO_TIME_STR(t)", kNone, "Cast", {"to: Text"}},
      // ClickHouse bit functions stay plain calls under their written name.
      {"bitAnd(a, b)", D::ClickHouse, "Function", {"name: \"bitAnd\""}},
      {"bitAnd(a, b)", D::PostgreSQL, "Function", {"name: \"bitAnd\""}},
      // BigQuery's own forms, only for unquoted names.
      {"ROUND(x)", D::BigQuery, "Round", {"decimals: None"}},
      {"ROUND(x, 2)", D::BigQuery, "Round", {"decimals: Some(Literal(Number(\"2\")))"}},
      {"ROUND(x, 2, 3)", D::BigQuery, "Function", {"name: \"ROUND\""}},
      {"ROUND()", D::BigQuery, "Function", {"args: []"}},
      {"SAFE_DIVIDE(a)", D::BigQuery, "Function"},
      {"SAFE_DIVIDE(a, b)", D::BigQuery, "SafeDivide"},
      {"TIMESTAMP(s, 'UTC')", D::BigQuery, "Timestamp", {"zone: Some(Literal(String(\"UTC\")))", "with_tz: Some(true)"}},
      {"quantile(0.9)(x)", D::ClickHouse, "CombinedParameterizedAgg", {"name: \"quantile\""}},
      {"\"My Func\"(x)", kNone, "Function", {"name: \"My Func\""}},
      // Unknown names are generic calls under the name as written.
      {"my_udf(1)", kNone, "Function", {"name: \"my_udf\"", "quoted: false"}},
      {"f(a => 1, b := 2)", kNone, "Function", {"separator: DArrow", "separator: ColonEq"}},
      // The dispatch table.
      {"GREATEST()", kNone, "Function", {"args: []"}},
      {"CURRENT_ROLE()", D::Snowflake, "Function", {"args: []"}},
      {"HLL(*)", kNone, "AggregateFunction", {"Star(Star { table: None"}},
      {"HLL(DISTINCT x)", kNone, "AggregateFunction", {"distinct: true"}},
      {"HLL()", kNone, "AggregateFunction", {"args: []"}},
      {"PERCENTILE(ALL x)", kNone, "AggregateFunction", {"distinct: false"}},
      {"PERCENTILE(DISTINCT x)", kNone, "AggregateFunction", {"distinct: true"}},
      {"BOOLAND(a, b)", kNone, "Function"},
      {"BOOLAND(a, b) FILTER (WHERE c)", kNone, "AggregateFunction", {"filter: Some("}},
      {"BOOLAND_AGG(a)", kNone, "AggregateFunction"},
      {"HASH(x)", kNone, "Function"},
      {"HASH_AGG(x)", kNone, "AggregateFunction"},
      {"OBJECT_CONSTRUCT()", kNone, "Function", {"args: []"}},
      {"OBJECT_CONSTRUCT() FILTER (WHERE c)", kNone, "AggregateFunction"},
      {"KURTOSIS(x)", kNone, "AggregateFunction"},
      {"REGR_SLOPE(y, x)", kNone, "AggregateFunction"},
      {"TRANSLATE(a, b, c)", D::PostgreSQL, "Function", {"name: \"TRANSLATE\""}},
  });
  check_errors({
      {"SQRT(a, b)", kNone, "Expected RParen, got Comma..."},
      {"KURTOSIS(a, b)", kNone, "Expected RParen, got Comma..."},
      {"CURRENT_ROLE(x)", D::Snowflake, "Expected RParen, got..."},
      {"ABS(x AS y)", D::PostgreSQL, "Expected RParen, got As..."},
  });
  check_cases({{"ABS(x AS y)", D::ClickHouse, "Abs", {"Alias(Alias { this: Column", "name: \"y\""}}});
}

TEST(ParserFunctions, UnaryShapeSecondForms) {
  check_cases({
      {"ATAN(y)", kNone, "Atan"},
      {"ATAN(y, x)", kNone, "Atan2", {"original_name: Some(\"ATAN\")"}},
      {"len('abc', 2)", kNone, "Function", {"name: \"LEN\""}},
      {"array_size(arr, 1)", kNone, "Function", {"name: \"array_size\""}},
      {"ARRAY_SIZE(arr)", kNone, "ArraySize"},
      {"ARRAY_LENGTH(arr)", kNone, "ArrayLength"},
      {"typeof(a, b)", kNone, "Function", {"name: \"typeof\""}},
      {"typeof(x)", kNone, "Typeof"},
      {"typeof(x AS y)", D::ClickHouse, "Typeof", {"Alias(Alias"}},
  });
  check_errors({{"ATAN(a, b, c)", kNone, "Expected RParen, got Comma..."}});
}

TEST(ParserFunctions, BinaryConditionalCastAndCountIf) {
  check_cases({
      {"MOD(7, 2)", kNone, "ModFunc", {"this: Literal(Number(\"7\"))", "expression: Literal(Number(\"2\"))"}},
      {"POW(2, 3)", kNone, "Power"},
      {"months_between(a, b, c)", kNone, "Function", {"name: \"MONTHS_BETWEEN\""}},
      {"months_between(a, b)", kNone, "MonthsBetween"},
      {"STARTSWITH(s, 'x')", kNone, "StartsWith"},
      {"ARRAY_REMOVE(a, 1)", kNone, "ArrayRemove"},
      {"IF()", kNone, "Function", {"name: \"IF\"", "args: []"}},
      {"iif(c, 1, 2)", kNone, "IfFunc", {"original_name: Some(\"IIF\")", "false_value: Some("}},
      {"IFF(c, 1)", kNone, "IfFunc", {"original_name: Some(\"IFF\")", "false_value: None"}},
      {"TRY_CAST(x AS INT)", kNone, "TryCast", {"to: Int"}},
      {"COUNT_IF(DISTINCT x > 1) FILTER (WHERE y)", kNone, "CountIf", {"distinct: true", "filter: Some(Column"}},
      {"countif(x)", kNone, "CountIf", {"name: Some(\"countif\")"}},
      {"countIf(x > 1 AS c, y)", D::ClickHouse, "CombinedAggFunc", {"name: \"countIf\"", "Alias(Alias"}},
      {"countIf(x > 1)", D::ClickHouse, "CountIf"},
      // DISTINCT has no place in the combined form: the call stays plain and keeps it.
      {"countIf(DISTINCT x, y)", D::ClickHouse, "Function", {"distinct: true"}},
  });
  check_errors({
      {"MOD(7)", kNone, "Expected Comma, got RParen..."},
      {"MOD(x, y", kNone, "Expected RParen, got..."},
      {"IF(c)", kNone, "IF function requires 2 or 3 arguments"},
      {"IF(a, b, c, d)", kNone, "IF function requires 2 or 3 arguments"},
      {"TRY_CAST(x, INT)", kNone, "Expected As, got Comma..."},
  });
}

TEST(ParserFunctions, WindowFunctions) {
  check_cases({
      {"ROW_NUMBER()", kNone, "RowNumber"},
      {"ROW_NUMBER(x)", kNone, "Function", {"name: \"ROW_NUMBER\"", "trailing_comments: []"}},
      {"ROW_NUMBER(x) /* c */", kNone, "Function", {"trailing_comments: [\"/* c */\"]"}},
      {"RANK(ORDER BY x)", kNone, "Rank", {"order_by: Some([Ordered", "args: []"}},
      {"RANK()", kNone, "Rank", {"order_by: None, args: []"}},
      {"PERCENT_RANK(a, b)", kNone, "PercentRank", {"order_by: None"}},
      {"DENSE_RANK()", kNone, "DenseRank"},
      {"NTILE(4 ORDER BY x)", kNone, "NTile", {"num_buckets: Some(Literal(Number(\"4\")))", "order_by: Some("}},
      {"LAG(x, 1, 0) IGNORE NULLS", kNone, "Lag",
       {"offset: Some(Literal(Number(\"1\")))", "default: Some(Literal(Number(\"0\")))", "ignore_nulls: Some(true)"}},
      {"LEAD(x RESPECT NULLS)", kNone, "Lead", {"ignore_nulls: Some(false)"}},
      {"LEAD(x) IGNORE NULLS", kNone, "Lead", {"ignore_nulls: Some(true)"}},
      {"FIRST_VALUE(x, TRUE)", kNone, "FirstValue", {"ignore_nulls: Some(true)"}},
      {"FIRST_VALUE(x, FALSE)", kNone, "FirstValue", {"ignore_nulls: None"}},
      {"FIRST_VALUE(x ORDER BY y)", kNone, "FirstValue", {"order_by: [Ordered"}},
      {"LAST_VALUE(x) RESPECT NULLS", kNone, "LastValue", {"ignore_nulls: Some(false)"}},
      // A second argument that is no flag keeps the call plain instead of being dropped.
      {"FIRST_VALUE(x, y)", kNone, "Function", {"name: \"FIRST_VALUE\"", "name: \"y\""}},
      {"NTH_VALUE(x, 2) FROM LAST", kNone, "NthValue", {"from_first: Some(false)"}},
      {"NTH_VALUE(x, 2) FROM FIRST IGNORE NULLS", kNone, "NthValue", {"from_first: Some(true)", "ignore_nulls: Some(true)"}},
      {"NTH_VALUE(x, 2)", kNone, "NthValue", {"from_first: None"}},
      // ClickHouse: further NTILE arguments are kept in a plain call.
      {"ntile(4, 5)", D::ClickHouse, "Function", {"name: \"ntile\"", "Number(\"5\")"}},
      {"ntile(4)", D::ClickHouse, "NTile"},
      {"TRANSLATE(s USING LATIN_TO_UNICODE WITH ERROR)", D::Teradata, "TranslateCharacters",
       {"with_error: Some(Boolean"}},
      {"TRANSLATE(s USING LATIN_TO_UNICODE)", D::Teradata, "TranslateCharacters", {"with_error: None"}},
      {"TRANSLATE(a, b, c)", D::Teradata, "Function", {"name: \"TRANSLATE\""}},
  });
  check_errors({
      {"NTH_VALUE(x)", kNone, "Expected Comma, got RParen..."},
      {"RANK(ORDER x)", kNone, "Expected By, got..."},
  });
}

TEST(ParserFunctions, StringNumericAndConversionFunctions) {
  check_cases({
      {"LOG(x)", D::MySQL, "Ln"},
      {"LOG(x)", D::PostgreSQL, "Log", {"base: None"}},
      {"LOG(2, 8)", D::PostgreSQL, "Log", {"this: Literal(Number(\"8\")), base: Some(Literal(Number(\"2\")))"}},
      {"LOG(2, 8)", D::BigQuery, "Log", {"this: Literal(Number(\"2\")), base: Some(Literal(Number(\"8\")))"}},
      {"LOG(2, 8)", kNone, "Log", {"this: Literal(Number(\"8\"))"}},
      {"CEILING(x)", kNone, "Ceil"},
      {"CEIL(x, 2)", kNone, "Ceil", {"decimals: Some(Literal(Number(\"2\")))"}},
      {"FLOOR(x, 2)", kNone, "Floor", {"scale: Some(Literal(Number(\"2\")))"}},
      {"FLOOR(a, b, c)", kNone, "Function", {"name: \"FLOOR\""}},
      {"PI()", kNone, "Pi"},
      {"RAND()", kNone, "Rand", {"seed: None"}},
      {"RANDOM()", kNone, "Random"},
      {"RANDOM(1, 10)", kNone, "Rand", {"lower: Some(", "upper: Some("}},
      {"TRIM(BOTH 'x' FROM s)", kNone, "Trim",
       {"name: \"s\"", "characters: Some(Literal(String(\"x\")))", "position: Both, sql_standard_syntax: true, "
                                                                    "position_explicit: true"}},
      {"TRIM(LEADING FROM s)", kNone, "Trim", {"characters: None", "position: Leading"}},
      {"TRIM('x' FROM s)", kNone, "Trim", {"sql_standard_syntax: true, position_explicit: false"}},
      {"TRIM(s, 'x')", kNone, "Trim", {"this: Column", "characters: Some(Literal(String(\"x\")))"}},
      {"TRIM(s, 'x')", D::Spark, "Trim", {"this: Literal(String(\"x\"))", "characters: Some(Column"}},
      {"TRIM(s)", kNone, "Trim", {"sql_standard_syntax: false"}},
      {"SUBSTRING(s FROM 2 FOR 3)", kNone, "Substring", {"from_for_syntax: true"}},
      {"SUBSTRING(s FOR 3)", kNone, "Substring", {"start: Literal(Number(\"1\"))", "length: Some(Literal(Number(\"3\")))"}},
      {"SUBSTR(s, 1, 2)", kNone, "Substring", {"from_for_syntax: false"}},
      {"SUBSTR(s)", kNone, "Function", {"name: \"SUBSTR\""}},
      {"OVERLAY(s, 'x')", kNone, "Function"},
      {"OVERLAY(s PLACING 'x' FROM 2 FOR 1)", kNone, "Overlay", {"length: Some("}},
      {"POSITION('b' IN 'abc')", kNone, "StrPosition",
       {"this: Literal(String(\"abc\")), substr: Some(Literal(String(\"b\")))"}},
      {"POSITION('b', 'abc', 2)", kNone, "StrPosition",
       {"this: Literal(String(\"abc\")), substr: Some(Literal(String(\"b\"))), position: Some("}},
      {"position('abc', 'b', 2)", D::ClickHouse, "StrPosition",
       {"this: Literal(String(\"abc\")), substr: Some(Literal(String(\"b\"))), position: Some("}},
      {"POSITION('b')", kNone, "StrPosition", {"this: Literal(String(\"\")), substr: Some(Literal(String(\"b\")))"}},
      {"POSITION('b')", D::ClickHouse, "StrPosition", {"this: Literal(String(\"b\")), substr: None"}},
      // A fourth operand does not fit the typed node: the call keeps all of them.
      {"position(a, b, c, d)", kNone, "Function", {"name: \"position\"", "name: \"d\""}},
      {"LOCATE('b', 'abc')", kNone, "StrPosition", {"this: Literal(String(\"abc\")), substr: Some(Literal(String(\"b\")))"}},
      {"LOCATE('b')", kNone, "Function", {"name: \"LOCATE\""}},
      {"STRPOS('abc', 'b', 2)", kNone, "StrPosition", {"occurrence: Some("}},
      {"INSTR('abc', 'b', 2)", kNone, "StrPosition", {"position: Some(", "occurrence: None"}},
      {"initcap(s, 'x')", kNone, "Function", {"name: \"INITCAP\""}},
      {"INITCAP(s)", kNone, "Initcap"},
      {"NORMALIZE(s, NFC)", kNone, "Normalize", {"form: Some("}},
      {"CHR(65 USING utf8)", D::MySQL, "CharFunc", {"charset: Some(\"utf8\")", "name: Some(\"CHR\")"}},
      {"CHAR(65 USING utf8mb4)", D::MySQL, "CharFunc", {"charset: Some(\"utf8mb4\")", "name: None"}},
      {"CHAR(65, 66)", kNone, "Function", {"name: \"CHAR\""}},
      {"MATCH(a, b) AGAINST ('x' IN BOOLEAN MODE)", D::MySQL, "MatchAgainst", {"Var(Var { this: \"IN BOOLEAN MODE\" })"}},
      {"MATCH(a) AGAINST ('x' IN NATURAL LANGUAGE MODE WITH QUERY EXPANSION)", D::MySQL, "MatchAgainst",
       {"\"IN NATURAL LANGUAGE MODE WITH QUERY EXPANSION\""}},
      {"MATCH(a) AGAINST ('x')", D::MySQL, "MatchAgainst", {"modifier: None"}},
      {"CONVERT(NVARCHAR(50), x, 1)", D::TSQL, "Function", {"name: \"CONVERT\"", "Custom { name: \"NVARCHAR(50)\" }"}},
      {"CONVERT(INT, x)", D::TSQL, "Function", {"DataType(Int"}},
      {"CONVERT(1, y)", D::TSQL, "Function", {"name: \"CONVERT\"", "Literal(Number(\"1\"))"}},
      {"TRY_CONVERT(INT, x)", D::TSQL, "Function", {"name: \"TRY_CONVERT\""}},
      {"CONVERT(x USING utf8mb4)", D::MySQL, "Cast", {"CharacterSet { name: \"utf8mb4\" }"}},
      {"TO_NUMBER(x, 10, 2)", D::Snowflake, "ToNumber",
       {"format: None", "precision: Some(Literal(Number(\"10\")))", "scale: Some(Literal(Number(\"2\")))"}},
      {"TO_NUMBER(x, '999')", D::Snowflake, "ToNumber", {"format: Some(Literal(String(\"999\")))"}},
      {"TO_NUMBER(x, 10, 2)", D::Oracle, "ToNumber", {"format: Some(Literal(Number(\"10\")))"}},
      {"TRY_TO_NUMBER()", D::Snowflake, "ToNumber", {"this: Null", "safe: Some(Boolean"}},
      // Arguments past the fourth keep the call plain instead of being dropped.
      {"to_number(a, b, c, d, e)", kNone, "Function", {"name: \"to_number\"", "name: \"e\""}},
  });
  check_errors({
      {"POSITION()", kNone, "Expected expression in POSITION"},
      {"POSITION('b' IN)", kNone, "Expected expression after IN in POSITION"},
      {"OVERLAY(s PLACING 'x')", kNone, "Expected From, got RParen..."},
  });
}

TEST(ParserFunctions, DateNullHandlingCollectionXmlAndTransform) {
  check_cases({
      {"EXTRACT(YEAR FROM d)", kNone, "Extract", {"field: Year"}},
      {"EXTRACT(YEAR, d)", kNone, "Extract", {"field: Year"}},
      {"EXTRACT(week(monday) FROM d)", kNone, "Extract", {"WeekWithModifier(\"monday\")"}},
      {"EXTRACT(fortnight FROM d)", kNone, "Extract", {"Custom(\"fortnight\")"}},
      {"EXTRACT('year', d)", kNone, "Function", {"name: \"EXTRACT\""}},
      {"extract(s, '[0-9]+')", D::ClickHouse, "Function", {"name: \"extract\""}},
      {"EXTRACT(YEAR FROM d)", D::ClickHouse, "Extract"},
      {"date_part('day', d)", kNone, "Function", {"name: \"DATE_PART\""}},
      {"DATEPART(yy, d)", D::TSQL, "Function", {"name: \"DATE_PART\"", "Var(Var { this: \"YEAR\" })"}},
      {"DATEPART(dw, d)", D::TSQL, "Function", {"Var(Var { this: \"DAYOFWEEK\" })"}},
      {"DATEPART(y, d)", D::TSQL, "Function", {"Var(Var { this: \"DAYOFYEAR\" })"}},
      {"DATEPART(tz, d)", D::TSQL, "Function", {"Var(Var { this: \"TIMEZONE_MINUTE\" })"}},
      {"DATEPART(Year, d)", D::TSQL, "Function", {"Var(Var { this: \"Year\" })"}},
      {"DATEPART(t.yy, d)", D::TSQL, "Function", {"table: Some(Identifier { name: \"t\""}},
      {"DATEPART('yy', d)", D::TSQL, "Function", {"Literal(String(\"yy\"))"}},
      {"DATE_PART(year, d)", D::Snowflake, "Function", {"Var(Var { this: \"year\" })"}},
      {"DATE_PART('year', d)", D::Snowflake, "Function", {"Literal(String(\"year\"))"}},
      {"DATEADD(day, 1, d)", kNone, "Function", {"name: \"DATEADD\"", "Column(Column { name: Identifier { name: \"day\""}},
      {"DATEADD(day, 1, d)", D::Snowflake, "Function", {"Var(Var { this: \"day\" })"}},
      {"DATEADD(day, 1, d)", D::TSQL, "Function", {"Var(Var { this: \"day\" })"}},
      {"DATEADD(t.day, 1, d)", D::TSQL, "Function", {"table: Some("}},
      {"DATEADD(dayofweek, 1, d)", D::Snowflake, "Function", {"Column(Column { name: Identifier { name: \"dayofweek\""}},
      {"DATEDIFF(day, a, b)", D::Snowflake, "DateDiff",
       {"this: Column(Column { name: Identifier { name: \"b\"", "unit: Some(Day)"}},
      {"DATEDIFF('yy', a, b)", D::Snowflake, "DateDiff", {"unit: Some(Year)"}},
      {"DATEDIFF('year'::VARCHAR, a, b)", D::Snowflake, "DateDiff", {"unit: Some(Year)"}},
      {"DATEDIFF('weeks', a, b)", D::Snowflake, "DateDiff", {"unit: Some(Week)"}},
      {"DATEDIFF('fortnight', a, b)", D::Snowflake, "Function"},
      {"DATEDIFF(CAST('day' AS INT), a, b)", D::Snowflake, "Function"},
      {"DATEDIFF(day, a, b)", kNone, "Function"},
      {"DATE_DIFF(a, b, DAY)", D::BigQuery, "Function", {"Var(Var { this: \"DAY\" })"}},
      {"DATE_DIFF(a, b)", D::BigQuery, "Function", {"name: \"b\""}},
      {"LAST_DAY(d, MONTH)", kNone, "LastDay", {"unit: Some(Month)"}},
      {"DATEFROMPARTS(2020, 1, 2)", kNone, "Function", {"name: \"DATEFROMPARTS\""}},
      {"COALESCE(a, b)", kNone, "Coalesce", {"original_name: None"}},
      {"coalesce(a, b)", D::ClickHouse, "Coalesce", {"original_name: Some(\"coalesce\")"}},
      {"COALESCE()", kNone, "Coalesce", {"expressions: []"}},
      {"NVL(a, b)", kNone, "Nvl", {"original_name: Some(\"NVL\")"}},
      {"NVL(a, b, c)", kNone, "Function", {"name: \"COALESCE\""}},
      {"nvl(a)", kNone, "Function", {"name: \"nvl\""}},
      {"NVL2(a, b, c)", kNone, "Nvl2"},
      // A fourth argument does not fit the typed node: the call keeps all four.
      {"NVL2(a, b, c, d)", kNone, "Function", {"name: \"NVL2\"", "name: \"d\""}},
      {"IFNULL(a, b, c)", kNone, "Coalesce", {"original_name: Some(\"IFNULL\")"}},
      {"ifnull(a, b)", D::ClickHouse, "Coalesce", {"original_name: Some(\"ifnull\")"}},
      {"IFNULL(a)", kNone, "Function"},
      {"ARRAY_INTERSECT(a, b, c)", kNone, "ArrayIntersect", {"original_name: Some(\"ARRAY_INTERSECT\")"}},
      {"CURRENT_SCHEMAS(TRUE)", kNone, "CurrentSchemas", {"this: Some(Boolean"}},
      {"CURRENT_SCHEMAS()", kNone, "CurrentSchemas", {"this: None"}},
      {"RANGE_N(x BETWEEN 1 AND 10 EACH 2)", D::Teradata, "RangeN", {"each: Some(Literal(Number(\"2\")))"}},
      {"RANGE_N(x BETWEEN 1, 5 AND 10)", D::Teradata, "RangeN", {"expressions: [Literal(Number(\"1\")), And("}},
      {"XMLELEMENT(NAME foo, a, b)", D::PostgreSQL, "XMLElement", {"name: \"foo\"", "evalname: None"}},
      {"XMLELEMENT(foo, a, b)", D::PostgreSQL, "XMLElement", {"name: \"foo\""}},
      {"XMLELEMENT(EVALNAME 'f' || x)", D::Oracle, "XMLElement", {"evalname: Some(Boolean"}},
      {"XMLATTRIBUTES(a AS x, b)", D::PostgreSQL, "Function", {"name: \"XMLATTRIBUTES\"", "Alias(Alias"}},
      {"XMLCOMMENT('x')", D::PostgreSQL, "Function", {"name: \"XMLCOMMENT\""}},
      {"STRUCT(1 AS a, 'x' AS b, c)", D::BigQuery, "Function", {"name: \"a\"", "name: \"b\""}},
      {"STRUCT(1 AS select)", kNone, "Function", {"name: \"select\""}},
      {"TRANSFORM(arr, x -> x + 1)", kNone, "Function", {"Lambda(LambdaExpr", "parameter_types: []"}},
      {"TRANSFORM(arr, x INT -> x + 1)", kNone, "Function", {"parameter_types: [Some(Int"}},
      {"TRANSFORM(a, b)", kNone, "Function", {}, {"Lambda"}},
      {"TRANSFORM(a, b) USING 'cat'", D::Hive, "QueryTransform", {"command_script: Some(Literal(String(\"cat\")))"}},
      // Content without an element name is kept in a plain call.
      {"XMLELEMENT(, a)", D::PostgreSQL, "Function", {"name: \"XMLELEMENT\"", "name: \"a\""}},
      {"FLOOR(x TO day, 2)", kNone, "Function", {"name: \"FLOOR\"", "Var(Var { this: \"day\" })"}},
  });
  check_errors({
      {"EXTRACT(YEAR d)", kNone, "Expected FROM or comma after EXTRACT field"},
      {"DATE_PART(day d)", kNone, "Expected FROM or comma in DATE_PART"},
      // A record writer needs the USING clause.
      {"TRANSFORM(a) RECORDWRITER 'w'", D::Hive, "Expected Using, got..."},
  });
}

TEST(ParserFunctions, Aggregates) {
  check_cases({
      {"SUM(DISTINCT x)", kNone, "Sum", {"distinct: true", "name: Some(\"SUM\")"}},
      {"sum(x)", kNone, "Sum", {"name: Some(\"sum\")"}},
      {"MODE()", kNone, "Mode", {"this: Null"}},
      {"MODE()", D::PostgreSQL, "Mode"},
      {"sum()", D::ClickHouse, "Function", {"name: \"sum\"", "args: []"}},
      // A FILTER written behind the empty call is kept.
      {"sum() FILTER (WHERE c)", D::ClickHouse, "AggregateFunction", {"filter: Some("}},
      {"sum(DISTINCT)", D::ClickHouse, "Function", {"distinct: true"}},
      // Several arguments keep the call plain; DISTINCT stays with it.
      {"SUM(DISTINCT a, b)", kNone, "Function", {"name: \"SUM\"", "distinct: true"}},
      {"SUM(a, b)", kNone, "Function", {"distinct: false"}},
      {"FIRST(x, TRUE)", kNone, "First", {"ignore_nulls: Some(true)"}},
      {"FIRST(x, FALSE)", kNone, "Function", {"name: \"FIRST\""}},
      {"ANY_VALUE(x, TRUE)", kNone, "AnyValue", {"ignore_nulls: Some(true)"}},
      {"ARRAY_AGG(x IGNORE NULLS ORDER BY y LIMIT 10)", kNone, "ArrayAgg",
       {"ignore_nulls: Some(true)", "order_by: [Ordered", "limit: Some(Literal(Number(\"10\")))"}},
      {"ARRAY_AGG(x) RESPECT NULLS", kNone, "ArrayAgg", {"ignore_nulls: Some(false)"}},
      {"ARRAY_AGG(x LIMIT 1, 2)", kNone, "ArrayAgg", {"limit: Some(Tuple(Tuple { expressions: [Literal(Number(\"1\")), "
                                                        "Literal(Number(\"2\"))] }))"}},
      {"ANY_VALUE(x HAVING MAX y)", kNone, "AnyValue", {"having_max: Some((Column", "true))"}},
      {"ANY_VALUE(x HAVING min y)", kNone, "AnyValue", {"false))"}},
      {"EVERY(x)", kNone, "LogicalAnd"},
      {"BOOL_OR(x) FILTER (WHERE y)", kNone, "LogicalOr", {"filter: Some("}},
      {"COUNT(*)", kNone, "Count", {"this: None, star: true"}},
      {"COUNT()", kNone, "Count", {"this: None, star: false"}},
      {"COUNT(DISTINCT a, b)", kNone, "Count", {"Tuple(Tuple", "distinct: true"}},
      {"COUNT(ALL a)", kNone, "Count", {"distinct: false"}},
      {"count(a, b)", kNone, "Function", {"name: \"count\""}},
      {"count(x) IGNORE NULLS", kNone, "Count", {"ignore_nulls: Some(true)", "original_name: Some(\"count\")"}},
      {"count(x AS y)", D::ClickHouse, "Count", {"Alias(Alias", "name: \"y\"", "alias_explicit_as: false"}},
      {"sum(x AS y)", D::ClickHouse, "Sum", {"Alias(Alias", "name: \"y\""}},
      {"STRING_AGG(DISTINCT x, ',' ORDER BY y LIMIT 3) FILTER (WHERE z)", kNone, "StringAgg",
       {"separator: Some(Literal(String(\",\")))", "order_by: Some([Ordered", "distinct: true", "filter: Some(",
        "limit: Some("}},
      {"STRING_AGG(x)", kNone, "StringAgg", {"separator: None, order_by: None"}},
      {"GROUP_CONCAT(a, b ORDER BY a SEPARATOR '-')", D::MySQL, "GroupConcat",
       {"this: Function(Function { name: \"CONCAT\"", "separator: Some(Literal(String(\"-\")))"}},
      {"GROUP_CONCAT(a, SEPARATOR '-')", D::MySQL, "GroupConcat",
       {"this: Column", "separator: Some(Literal(String(\"-\")))"}},
      {"LISTAGG(x, ',' ON OVERFLOW TRUNCATE '...' WITHOUT COUNT)", kNone, "ListAgg",
       {"Truncate { filler: Some(Literal(String(\"...\"))), with_count: false }"}},
      {"LISTAGG(x, ',' ON OVERFLOW TRUNCATE)", kNone, "ListAgg", {"Truncate { filler: None, with_count: true }"}},
      {"LISTAGG(x, ',' ON OVERFLOW TRUNCATE WITH COUNT)", kNone, "ListAgg", {"with_count: true"}},
      {"LISTAGG(x, ',' ON OVERFLOW ERROR)", kNone, "ListAgg", {"on_overflow: Some(Error)"}},
      {"LISTAGG(x, ',') WITHIN GROUP (ORDER BY y)", kNone, "WithinGroup", {"this: ListAgg("}},
      {"LISTAGG(x, ',' ON OVERFLOW TRUNCATE) WITHIN GROUP (ORDER BY y)", D::Oracle, "WithinGroup",
       {"Truncate { filler: None, with_count: true }", "order_by: [Ordered"}},
      {"LIST(x)", kNone, "Function", {"name: \"LIST\""}},
      {"LIST(x ORDER BY y)", kNone, "AggregateFunction", {"order_by: [Ordered"}},
      {"LIST(DISTINCT x)", kNone, "AggregateFunction", {"distinct: true"}},
      {"LIST(SELECT 1)", D::Materialize, "List", {"Select("}},
      {"MAP(SELECT a, b FROM t)", D::Materialize, "ToMap"},
      {"MAP(a, b)", kNone, "Function", {"name: \"MAP\""}},
      {"ARRAY((SELECT x FROM t) LIMIT 5)", kNone, "Function",
       {"Subquery(Subquery { this: Select(", "limit: Some(Limit { this: Literal(Number(\"5\"))"}},
      {"ARRAY((SELECT x FROM t) OFFSET 2 ROWS)", kNone, "Function", {"offset: Some(Offset", "rows: Some(true)"}},
      {"ARRAY(SELECT x FROM t)", kNone, "Function", {"args: [Select("}},
      {"ARRAY(1, 2)", kNone, "Function", {"name: \"ARRAY\""}},
  });
  check_errors({
      {"SUM()", kNone, "SUM cannot have zero arguments"},
      {"sum()", kNone, "SUM cannot have zero arguments"},
      {"ANY_VALUE(x HAVING foo y)", kNone, "Expected MAX or MIN after HAVING in aggregate"},
      {"SUM(x IGNORE)", kNone, "Expected RParen, got Ignore..."},
      // Every word of the overflow clause has an effect; a partial clause is an error.
      {"LISTAGG(x, ',' ON)", kNone, "Expected RParen, got On..."},
      {"LISTAGG(x, ',' ON OVERFLOW)", kNone, "Expected Truncate, got RParen..."},
      {"LIST(x ORDER y)", kNone, "Expected By, got..."},
  });
}

TEST(ParserFunctions, GenericCalls) {
  check_cases({
      {"MY_UDF()", kNone, "Function", {"args: []"}},
      {"MY_UDF(DISTINCT x)", kNone, "Function", {"distinct: true"}},
      {"MY_UDF(x) FILTER (WHERE y)", kNone, "AggregateFunction", {"filter: Some(Column"}},
      {"MY_UDF(x) FILTER (x > 1)", kNone, "AggregateFunction", {"filter: Some(Gt"}},
      {"MY_UDF(x) IGNORE NULLS", kNone, "AggregateFunction", {"ignore_nulls: Some(true)"}},
      {"MY_UDF(*)", kNone, "Function", {"Star(Star"}},
      {"MY_UDF(* EXCEPT (a), b)", kNone, "Function", {"except: Some([Identifier { name: \"a\"", "name: \"b\""}},
      {"PERCENTILE_CONT(ALL a)", kNone, "AggregateFunction", {"distinct: false"}},
      {"PERCENTILE_CONT(a ORDER BY b LIMIT 3)", kNone, "AggregateFunction",
       {"order_by: [Ordered", "limit: Some(Literal(Number(\"3\")))"}},
      {"f(x SETTINGS max_threads = 1)", D::ClickHouse, "Function", {"args: [Column"}},
      {"DATEADD(day, 1, d)", D::Redshift, "Function", {"Var(Var { this: \"day\" })"}},
      {"DATE_TRUNC(MONTH, d)", D::Snowflake, "Function", {"Var(Var { this: \"MONTH\" })"}},
      {"DATE_TRUNC(d, WEEK(MONDAY))", D::BigQuery, "Function", {"name: \"WEEK\"", "Var(Var { this: \"MONDAY\" })"}},
      {"DATETRUNC(day, d)", D::TSQL, "Function", {"Var(Var { this: \"day\" })"}},
      {"DATENAME(day, d)", kNone, "Function", {"Column(Column { name: Identifier { name: \"day\""}},
  });
  check_errors({
      {"MY_UDF(x ORDER BY y)", kNone, "Expected RParen, got Order..."},
      {"MY_UDF(x) FILTER WHERE y", kNone, "Expected LParen, got Where..."},
  });
}

TEST(ParserFunctions, JsonFunctions) {
  check_cases({
      {"JSON_VALUE(doc)", kNone, "JsonValue", {"path: Literal(String(\"$\"))", "wrapper_option: None"}},
      {"JSON_VALUE(j, '$.a' RETURNING INT)", kNone, "JsonValue", {"returning: Some(Int"}},
      {"json_extract(doc, '$.a', '$.b')", kNone, "Function", {"name: \"json_extract\""}},
      {"JSON_QUERY(doc, '$' WITH CONDITIONAL ARRAY WRAPPER OMIT QUOTES ON SCALAR STRING NULL ON ERROR "
       "RETURNING VARCHAR)",
       kNone, "JsonQuery",
       {"wrapper_option: Some(\"WITH CONDITIONAL ARRAY WRAPPER\")", "quotes_option: Some(\"OMIT QUOTES\")",
        "on_scalar_string: true", "on_error: Some(\"NULL ON ERROR\")", "returning: Some(VarChar"}},
      {"JSON_QUERY(doc, '$' WITH WRAPPER WITHOUT WRAPPER)", kNone, "JsonQuery",
       {"wrapper_option: Some(\"WITHOUT WRAPPER\")"}},
      {"TO_JSON(x)", kNone, "ToJson"},
      {"to_json(x, y)", kNone, "Function", {"name: \"to_json\""}},
      {"TO_JSON(x AS a)", D::ClickHouse, "ToJson", {"Alias(Alias"}},
      {"PARSE_JSON(s)", kNone, "ParseJson"},
      {"JSON_ARRAY()", kNone, "JSONArray", {"expressions: [], null_handling: None, return_type: None, strict: None"}},
      {"JSON_ARRAY(1, '[2]' FORMAT JSON ABSENT ON NULL RETURNING JSON STRICT)", kNone, "JSONArray",
       {"JSONFormat(JSONFormat { this: Some(Literal(String(\"[2]\")))", "Var(Var { this: \"ABSENT ON NULL\" })",
        "return_type: Some(DataType(Json", "strict: Some(Boolean"}},
      {"JSON_ARRAY(, 1)", kNone, "JSONArray", {"expressions: [Null(Null), Literal(Number(\"1\"))]"}},
      {"JSON_OBJECT('a': 1, KEY 'b' VALUE 2, 'c' VALUE 3)", kNone, "JsonObject",
       {"(Literal(String(\"a\")), Literal(Number(\"1\")))", "(Literal(String(\"c\")), Literal(Number(\"3\")))"}},
      {"JSON_OBJECT('a', 1, 'b', 2)", kNone, "JsonObject", {"(Literal(String(\"b\")), Literal(Number(\"2\")))"}},
      {"JSON_OBJECT(*)", kNone, "JsonObject", {"star: true"}},
      {"JSON_OBJECT()", kNone, "JsonObject", {"pairs: []"}},
      {"JSON_OBJECT(KEY 'a' IS 1)", kNone, "JsonObject", {"pairs: [(Literal(String(\"a\"))"}},
      {"JSON_OBJECT('a': 1 NULL)", kNone, "JsonObject", {"null_handling: Some(NullOnNull)"}},
      {"JSON_OBJECT('a': 1 ABSENT ON NULL)", kNone, "JsonObject", {"null_handling: Some(AbsentOnNull)"}},
      {"JSON_OBJECT('a': 1 WITH)", kNone, "JsonObject", {"with_unique_keys: true"}},
      {"JSON_OBJECT('a': 1 RETURNING JSON FORMAT ENCODING UTF8)", kNone, "JsonObject",
       {"format_json: true", "encoding: Some(\"UTF8\")"}},
      {"JSON_ARRAYAGG(x ORDER BY y DESC ABSENT ON NULL)", kNone, "JSONArrayAgg",
       {"order: Some(OrderBy(OrderBy { expressions: [Ordered", "desc: true", "\"ABSENT ON NULL\""}},
      {"JSON_OBJECTAGG(k, v)", kNone, "JSONObjectAgg", {"JSONKeyValue(JSONKeyValue { this: Var(Var { this: \"k\" }), expression: Column"}},
      {"JSON_OBJECTAGG(k: v)", kNone, "JSONObjectAgg", {"JSONKeyValue(JSONKeyValue { this: Var(Var { this: \"k\" }), expression: Column"}},
      {"JSON_OBJECTAGG(KEY k VALUE v)", kNone, "JSONObjectAgg", {"JSONKeyValue(JSONKeyValue { this: Var(Var { this: \"k\" }), expression: Column"}},
      {"JSON_OBJECTAGG(k v WITHOUT UNIQUE KEYS)", kNone, "JSONObjectAgg", {"unique_keys: Some(Boolean(BooleanLiteral { value: false }))"}},
      {"JSON_TABLE(doc, '$' ERROR ON EMPTY)", kNone, "JSONTable",
       {"error_handling: None", "empty_handling: Some(Var(Var { this: \"ERROR ON EMPTY\" }))"}},
      {"JSON_TABLE(doc, '$.items[*]' ERROR ON ERROR NULL ON EMPTY)", kNone, "JSONTable",
       {"\"ERROR ON ERROR\"", "\"NULL ON EMPTY\""}},
  });
  check_errors({
      {"JSON_QUERY(doc, '$' KEEP QUOTES ON SCALAR STRING)", kNone, "Expected RParen, got On..."},
      {"JSON_ARRAY(NULL ON NULL)", kNone, "Expected RParen, got On..."},
      {"JSON_OBJECT('a' IS 1)", kNone, "Expected value expression in JSON_OBJECT"},
      {"JSON_OBJECT('a')", kNone, "Expected value expression in JSON_OBJECT"},
      {"JSON_OBJECT('a': 1 WITHOUT UNIQUE KEYS)", kNone, "Expected RParen, got..."},
      {"JSON_OBJECT('a': 1 ENCODING UTF8)", kNone, "Expected RParen, got..."},
  });
}

TEST(ParserFunctions, StarModifiers) {
  check_cases({
      {"MY_UDF(* EXCLUDE a)", kNone, "Function", {"except: Some([Identifier { name: \"a\""}},
      {"MY_UDF(* EXCEPT STRICT (a, b))", kNone, "Function", {"name: \"a\"", "name: \"b\"", "replace: None"}},
      {"MY_UDF(* EXCEPT ('a b'))", kNone, "Function", {"name: \"a b\""}},
      {"MY_UDF(* EXCEPT (t.a))", kNone, "Function", {"name: \"t.a\""}},
      {"MY_UDF(* EXCEPT (\"Q\"))", kNone, "Function", {"name: \"Q\", quoted: false"}},
      {"MY_UDF(* REPLACE (x + 1 AS x))", kNone, "Function", {"replace: Some([Alias { this: Add("}},
      {"MY_UDF(* RENAME (a AS b, c AS d))", kNone, "Function", {"rename: Some([(Identifier { name: \"a\""}},
      {"MY_UDF(* RENAME a AS b)", kNone, "Function", {"rename: Some("}},
      {"MY_UDF(* EXCEPT (a) REPLACE (1 AS b) RENAME (c AS d))", kNone, "Function",
       {"except: Some(", "replace: Some(", "rename: Some("}},
  });
  check_errors({
      {"MY_UDF(* EXCEPT (s.t.a))", kNone, "Expected RParen, got Dot..."},
      {"MY_UDF(* REPLACE x + 1 AS x)", kNone, "Expected LParen after REPLACE"},
      {"MY_UDF(* REPLACE (x + 1 x))", kNone, "Expected As, got..."},
  });
}

// A parser positioned at the start of `sql`, for the readers that callers use outside calls.
TEST(ParserFunctions, OptionPositionReaders) {
  {
    Parser p = make_parser("m!PREDICT(x)", D::Snowflake);
    auto value = p.parse_option_value_expression();
    ASSERT_TRUE(value.ok() && value->has_value());
    auto r = p.parse_value_suffixes(std::move(**value));
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(std::string(r->variant_name()), "ModelAttribute");
  }
  {
    Parser p = make_parser("a.b.c[1]");
    auto value = p.parse_option_value_expression();
    ASSERT_TRUE(value.ok() && value->has_value());
    EXPECT_EQ(std::string((*value)->variant_name()), "Var");
    auto r = p.parse_value_suffixes(std::move(**value));
    ASSERT_TRUE(r.ok());
    // The subscript is tried once, before the fields: [1] after the fields stays for the caller.
    EXPECT_EQ(debug_text(*r).substr(0, 4), "Dot(");
    EXPECT_TRUE(p.check(TokenType::LBracket));
  }
  {
    Parser p = make_parser("a.b.* EXCEPT (x)");
    auto value = p.parse_option_value_expression();
    ASSERT_TRUE(value.ok() && value->has_value());
    auto r = p.parse_value_suffixes(std::move(**value));
    ASSERT_TRUE(r.ok());
    std::string text = debug_text(*r);
    EXPECT_NE(text.find("table: Some(Identifier { name: \"a.b\""), std::string::npos) << text;
    EXPECT_NE(text.find("except: Some("), std::string::npos) << text;
  }
  {
    Parser p = make_parser("d (FORMAT 'YYYY-MM-DD')", D::Teradata);
    auto value = p.parse_option_value_expression();
    ASSERT_TRUE(value.ok() && value->has_value());
    auto r = p.parse_value_suffixes(std::move(**value));
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_NE(debug_text(*r).find("format: \"YYYY-MM-DD\""), std::string::npos) << debug_text(*r);
  }
  {
    // ON as an option value is a column; a string stays a literal.
    Parser p = make_parser("ON");
    auto value = p.parse_option_value_expression();
    ASSERT_TRUE(value.ok() && value->has_value());
    EXPECT_EQ(std::string((*value)->variant_name()), "Column");
  }
}

TEST(ParserFunctions, UnpivotIntoAndParenSchema) {
  {
    Parser p = make_parser("INTO NAME month VALUE sales, cost");
    auto r = p.parse_unpivot_into_clause();
    ASSERT_TRUE(r.ok() && r->has_value());
    std::string text = debug_text(**r);
    EXPECT_EQ(text, "UnpivotColumns(UnpivotColumns { this: Var(Var { this: \"month\" }), expressions: [Var(Var { "
                    "this: \"sales\" }), Var(Var { this: \"cost\" })] })");
    EXPECT_TRUE(p.at_end());
  }
  {
    Parser p = make_parser("INTO VALUE sales");
    auto r = p.parse_unpivot_into_clause();
    ASSERT_TRUE(r.ok() && r->has_value());
    EXPECT_NE(debug_text(**r).find("this: Null"), std::string::npos);
  }
  {
    // A bare INTO reads nothing and gives its word back.
    Parser p = make_parser("INTO");
    auto r = p.parse_unpivot_into_clause();
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r->has_value());
    EXPECT_EQ(p.current, 0u);
  }
  {
    Parser p = make_parser("(SELECT 1)");
    auto r = p.parse_paren_schema(make_identifier_node("t"));
    ASSERT_TRUE(r.ok() && r->has_value());
    EXPECT_EQ(std::string((*r)->variant_name()), "Identifier");
    EXPECT_EQ(p.current, 0u);
  }
  {
    Parser p = make_parser("()");
    auto r = p.parse_paren_schema(std::nullopt);
    ASSERT_TRUE(r.ok() && r->has_value());
    EXPECT_EQ(debug_text(**r), "Schema(Schema { this: None, expressions: [] })");
    EXPECT_TRUE(p.at_end());
  }
}

TEST(ParserFunctions, DateTimeFieldWords) {
  struct FieldCase {
    const char* sql;
    const char* debug;
  } cases[] = {
      {"YEAR", "Year"},         {"dow", "DayOfWeek"},        {"DAYOFYEAR", "DayOfYear"},
      {"week", "Week"},         {"week(monday)", "WeekWithModifier(\"monday\")"},
      {"TIMEZONE_MINUTE", "TimezoneMinute"}, {"Fortnight", "Custom(\"Fortnight\")"},
  };
  for (const FieldCase& c : cases) {
    Parser p = make_parser(c.sql);
    auto r = p.parse_date_time_field();
    ASSERT_TRUE(r.ok()) << c.sql;
    EXPECT_EQ(debug_text(*r), c.debug) << c.sql;
    EXPECT_TRUE(p.at_end()) << c.sql;
  }
}

TEST(ParserFunctions, UnitHelpers) {
  EXPECT_EQ(charset_name_text(Identifier{.name = "utf8mb4"}), "utf8mb4");
  EXPECT_EQ(charset_name_text(Identifier{.name = "my set"}), "`my set`");
  EXPECT_EQ(charset_name_text(Identifier{.name = "a\u00a0b"}), "`a\u00a0b`");

  EXPECT_EQ(debug_text(unit_expression_to_var(make_identifier_node("Day", true))), "Var(Var { this: \"Day\" })");
  EXPECT_EQ(debug_text(unit_expression_to_var(expr::qualified_column("t", "day"))).substr(0, 7), "Column(");
  EXPECT_EQ(debug_text(unit_expression_to_var(make_string_literal_node("day"))), "Literal(String(\"day\"))");

  std::vector<Expression> args;
  args.push_back(make_string_literal_node("yy"));
  EXPECT_EQ(snowflake_unit_from_argument(args), IntervalUnit::Year);
  EXPECT_EQ(snowflake_unit_from_name(args[0]), std::nullopt);
  EXPECT_EQ(snowflake_unit_from_name(make_var_node("MINS")), IntervalUnit::Minute);
  EXPECT_EQ(snowflake_unit_from_name(make_var_node("")), std::nullopt);
  EXPECT_EQ(snowflake_unit_from_argument({}), std::nullopt);

  EXPECT_EQ(debug_text(normalize_tsql_date_part(make_var_node("mcs"))), "Var(Var { this: \"MICROSECOND\" })");
  EXPECT_EQ(debug_text(normalize_tsql_date_part(make_var_node("Minute"))), "Var(Var { this: \"Minute\" })");
}

TEST(ParserFunctions, RegistryTablesMatchTheReaders) {
  // Every name of the typed dispatch families reaches a reader that claims it: no registry name
  // falls through to an internal error.
  const auto& lists = builtin_function_registry_lists();
  for (const auto& group : lists.typed_dispatch_groups) {
    for (std::string_view name : group.names) {
      if (name == "TRANSLATE") continue;  // Teradata only
      std::string sql = std::string(name) + "(x)";
      auto r = parse_expression(sql, D::Generic);
      if (!r.ok()) {
        EXPECT_NE(r.error().kind, CoreError::Kind::Internal) << sql << ": " << r.error().message;
      }
    }
  }
  for (const TypedFunctionSpec& spec : lists.typed_function_specs) {
    std::string sql = std::string(spec.name) + "(x, y)";
    auto r = parse_expression(sql, D::Generic);
    if (!r.ok()) {
      EXPECT_NE(r.error().kind, CoreError::Kind::Internal) << sql << ": " << r.error().message;
    }
  }
}

// Deeply nested calls of the forms whose operands are read below the expression entry finish
// without exhausting the stack.
TEST(ParserFunctions, DeepNestingStaysOnTheStackGuard) {
  struct Form {
    const char* open;
    const char* close;
    D dialect;
  } forms[] = {
      {"TRIM(LEADING ", " FROM s)", kNone},
      {"POSITION(", " IN s)", kNone},
      {"JSON_ARRAY(", ")", kNone},
      {"JSON_OBJECT('k': ", ")", kNone},
      {"RANGE_N(", " BETWEEN 1 AND 2)", D::Teradata},
      {"SUM(", ")", kNone},
      {"MY_UDF(", ")", kNone},
      {"COALESCE(", ")", kNone},
  };
  constexpr int kDepth = 5000;
  for (const Form& f : forms) {
    std::string sql;
    for (int i = 0; i < kDepth; ++i) sql += f.open;
    sql += "x";
    for (int i = 0; i < kDepth; ++i) sql += f.close;
    Parser p = make_parser(sql, f.dialect, GuardOptions::none());
    auto r = p.parse_expression_guarded();
    EXPECT_TRUE(r.ok()) << f.open << (r.ok() ? "" : r.error().message);
    EXPECT_TRUE(p.at_end()) << f.open;
  }
}

// Every prefix of a call is either read or rejected with a parse error: cut-off input never
// crashes, hangs or reports an internal failure.
TEST(ParserFunctions, TruncatedCallsFailCleanly) {
  struct Text {
    const char* sql;
    D dialect;
  } texts[] = {
      {"LISTAGG(DISTINCT x, ',' ON OVERFLOW TRUNCATE '...' WITHOUT COUNT) WITHIN GROUP (ORDER BY y)", D::Oracle},
      {"ARRAY_AGG(DISTINCT x IGNORE NULLS HAVING MAX y ORDER BY z DESC LIMIT 1, 2) FILTER (WHERE w)",
       kNone},
      {"JSON_QUERY(doc, '$.a' WITH CONDITIONAL ARRAY WRAPPER KEEP QUOTES ERROR ON ERROR RETURNING INT)", kNone},
      {"JSON_OBJECT(KEY 'a' IS 1 FORMAT JSON, 'b': 2 ABSENT ON NULL WITH UNIQUE KEYS RETURNING JSON FORMAT JSON "
       "ENCODING UTF8)",
       kNone},
      {"JSON_ARRAYAGG(x FORMAT JSON ORDER BY y, z NULL ON NULL RETURNING JSON STRICT)", kNone},
      {"JSON_OBJECTAGG(KEY k VALUE v WITH UNIQUE KEYS RETURNING JSON)", kNone},
      {"TRIM(LEADING 'x' FROM SUBSTRING(s FROM 2 FOR 3))", kNone},
      {"OVERLAY(s PLACING 'x' FROM 2 FOR 1)", kNone},
      {"POSITION('b' IN 'abc') + LOCATE('b', 'abc', 2)", kNone},
      {"CONVERT(NVARCHAR(50), x, 1)", D::TSQL},
      {"MATCH(a, b) AGAINST ('x' IN NATURAL LANGUAGE MODE WITH QUERY EXPANSION)", D::MySQL},
      {"NTH_VALUE(x, 2 IGNORE NULLS) FROM LAST", kNone},
      {"FIRST_VALUE(x ORDER BY y IGNORE NULLS)", kNone},
      {"EXTRACT(week(monday) FROM d)", kNone},
      {"DATEDIFF('year'::VARCHAR, a, b)", D::Snowflake},
      {"TRANSFORM(arr, x INT -> x + 1, y -> y)", kNone},
      {"TRANSLATE(s USING LATIN_TO_UNICODE WITH ERROR)", D::Teradata},
      {"RANGE_N(x BETWEEN 1, 5 AND 10 EACH 2)", D::Teradata},
      {"XMLELEMENT(NAME foo, XMLATTRIBUTES(a AS x, b), 'c')", D::PostgreSQL},
      {"MY_UDF(* EXCEPT (a, t.b) REPLACE (1 AS c) RENAME (d AS e)) WITHIN GROUP (ORDER BY y)", kNone},
      {"countIf(DISTINCT x > 1 AS c, y, z)", D::ClickHouse},
      {"HLL(DISTINCT *) FILTER (WHERE x)", kNone},
      {"STRING_AGG(DISTINCT x, ',' ORDER BY y LIMIT 3) FILTER (WHERE z)", kNone},
      {"GROUP_CONCAT(DISTINCT a, b ORDER BY a SEPARATOR '-' LIMIT 2)", D::MySQL},
      {"ARRAY((SELECT x FROM t) LIMIT 5 OFFSET 2 ROWS)", kNone},
  };
  for (const Text& t : texts) {
    std::string_view full = t.sql;
    auto list = tokenize(std::make_shared<const std::string>(full), test_tokenizer_config(t.dialect));
    ASSERT_TRUE(list.ok()) << full;
    std::vector<Token> tokens(list->begin(), list->end());
    for (std::size_t n = 1; n < tokens.size(); ++n) {
      Parser p(std::span<Token>(tokens.data(), n), t.dialect, GuardOptions::standard());
      auto r = p.parse_expression_guarded();
      if (!r.ok()) {
        EXPECT_EQ(r.error().kind, CoreError::Kind::Parse) << full << " cut after " << n << " tokens: " << r.error().message;
      }
    }
    auto whole = parse_expression(full, t.dialect);
    EXPECT_TRUE(whole.ok()) << full << ": " << (whole.ok() ? "" : whole.error().message);
  }
}

}  // namespace
}  // namespace zsql::test
