// The scalar-function family of the cross-dialect normalization, run directly on parsed trees:
// parse in the read dialect, hand every node of one kind to normalize_scalar_functions with an
// action code, write the tree in the write dialect.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "dialects/dialect.hpp"
#include "engine_grammar.hpp"
#include "function_registry/function_registry.hpp"
#include "lib/generate_stage.hpp"
#include "lib/parse_stage.hpp"
#include "lib/transpile.hpp"
#include "rewrite/engine.hpp"
#include "transpile/date_formats.hpp"
#include "transpile/normalize_scalar_rules.hpp"
#include "transpile/normalize_scalar_shared.hpp"
#include "transpile/normalize_scalar_support.hpp"
#include "transpile/passes.hpp"

namespace zsql {
namespace {

using D = DialectType;
using A = scalar::ScalarAction;

// Parse in the read dialect (the default), or in the one given.
constexpr D kParseInRead = static_cast<D>(kNoDialect);

// The statement `sql` read in `read`, with every node of `kind` handed to the scalar family with
// `action`, written in `write`; "error: ..." when a stage fails.
std::string run_action(std::string_view sql, D read, D write, A action, NodeKind kind, bool strict = false,
                       D parse_in = kParseInRead, std::string_view call_name = {}) {
  D parse_dialect = parse_in == kParseInRead ? read : parse_in;
  auto parsed = parse_sql_text(dialect_for_type(parse_dialect), sql, GuardOptions::standard());
  if (!parsed.ok()) return "error: " + parsed.error().message;
  if (parsed->size() != 1) return "error: not one statement";
  NormalizationContext ctx{strict, read, write};
  auto step = [&](Expression node) -> Result<Expression> {
    if (!node.is(kind)) return node;
    if (!call_name.empty()) {
      if (node.as<Function>().name != "ZZ_CALL") return node;
      node.as<Function>().name = std::string(call_name);
    }
    return normalize_scalar_functions(static_cast<uint8_t>(action), std::move(node), ctx);
  };
  auto rewritten = transform_bottom_up(std::move(parsed->front()), StepRef(step));
  if (!rewritten.ok()) return "error: " + rewritten.error().message;
  auto text = pipeline::generate_plain(dialect_for_type(write), *rewritten);
  if (!text.ok()) return "error: " + text.error().message;
  return *text;
}

// The first projection of SELECT <sql>, and the generic SQL of a node.
Expression first_projection(std::string_view sql, D d = D::Generic) {
  auto parsed = parse_sql_text(dialect_for_type(d), "SELECT " + std::string(sql), GuardOptions::standard());
  EXPECT_TRUE(parsed.ok()) << sql;
  if (!parsed.ok()) return Expression();
  return std::move(parsed->front().as<Select>().expressions[0]);
}

std::string generic_sql(const Expression& e) {
  auto text = pipeline::generate_plain(dialect_for_type(D::Generic), e);
  return text.ok() ? *text : "error: " + text.error().message;
}

struct Row {
  std::string_view sql;
  D read;
  D write;
  std::string_view expected;
};

// ---- Function-call rules by name ----
// The outermost call of each row is built as a generic call of its name (a dialect's parser reads
// many names into typed nodes of their own); the rule sees the read and the write dialect of the row.

void expect_calls(std::initializer_list<Row> rows, A action = A::FunctionRewrite) {
  for (const Row& r : rows) {
    std::string sql(r.sql);
    size_t start = sql.find("SELECT ") + 7;
    std::string name = sql.substr(start, sql.find('(', start) - start);
    sql.replace(start, name.size(), "ZZ_CALL");
    std::string out = run_action(sql, r.read, r.write, action, NodeKind::Function, false, D::Generic, name);
    EXPECT_EQ(out, r.expected) << r.sql << " from " << dialect_type_to_string(r.read) << " to " << dialect_type_to_string(r.write);
    // What is written for PostgreSQL is accepted by PostgreSQL's own grammar.
    if (r.write == D::PostgreSQL && testing::have_postgres_grammar()) {
      EXPECT_EQ(testing::postgres_error(out), "") << out << " (from " << r.sql << ")";
    }
  }
}

TEST(ScalarNames, StringsConditionalsAndDateArithmetic) {
  expect_calls({
      {"SELECT NVL(a, b, c)", D::Oracle, D::PostgreSQL, "SELECT COALESCE(a, b, c)"},
      {"SELECT NVL(a, b)", D::Oracle, D::PostgreSQL, "SELECT NVL(a, b)"},
      {"SELECT CHAR(65)", D::MySQL, D::PostgreSQL, "SELECT CHR(65)"},
      {"SELECT CHAR(65)", D::PostgreSQL, D::MySQL, "SELECT CHAR(65)"},
      {"SELECT HAS(arr, 1)", D::ClickHouse, D::Spark, "SELECT ARRAY_CONTAINS(arr, 1)"},
      {"SELECT HAS(arr, 1)", D::ClickHouse, D::Trino, "SELECT CONTAINS(arr, 1)"},
      {"SELECT hex(x)", D::Hive, D::MySQL, "SELECT HEX(x)"},
      {"SELECT HEX(x)", D::MySQL, D::PostgreSQL, "SELECT TO_HEX(x)"},
      {"SELECT TO_HEX(x)", D::PostgreSQL, D::Spark, "SELECT HEX(x)"},
      {"SELECT LEFT(s, 3)", D::MySQL, D::Trino, "SELECT SUBSTR(s, 1, 3)"},
      {"SELECT LEFT(s, 3)", D::TSQL, D::Spark, "SELECT LEFT(CAST(s AS STRING), 3)"},
      {"SELECT LEFT(s, 3)", D::MySQL, D::Spark, "SELECT LEFT(s, 3)"},
      {"SELECT RIGHT(s, 3)", D::MySQL, D::Presto, "SELECT SUBSTR(s, LENGTH(s) - (3 - 1))"},
      {"SELECT LIKE('a%', c)", D::SQLite, D::PostgreSQL, "SELECT c LIKE 'a%'"},
      {"SELECT LIKE(c, 'a%', '!')", D::Generic, D::PostgreSQL, "SELECT c LIKE 'a%' ESCAPE '!'"},
      {"SELECT ILIKE(c, 'a%')", D::Generic, D::PostgreSQL, "SELECT c ILIKE 'a%'"},
      {"SELECT MAP(ARRAY['a', 'b'], ARRAY[1, 2])", D::Trino, D::Snowflake, "SELECT OBJECT_CONSTRUCT('a', 1, 'b', 2)"},
      {"SELECT MAP(ARRAY['a'], ARRAY[1, 2])", D::Trino, D::Snowflake, "SELECT MAP(ARRAY['a'], ARRAY[1, 2])"},
      {"SELECT MAP(ARRAY['a', 'b'], ARRAY[1, 2])", D::Trino, D::Spark, "SELECT MAP_FROM_ARRAYS(ARRAY('a', 'b'), ARRAY(1, 2))"},
      {"SELECT MAP('a', 1, 'b', 2)", D::Spark, D::DuckDB, "SELECT MAP(['a', 'b'], [1, 2])"},
      {"SELECT MAP('a', 1, 'b', 2)", D::Spark, D::ClickHouse, "SELECT map('a', 1, 'b', 2)"},
      {"SELECT MAP('a', 1, 'b')", D::Spark, D::DuckDB, "SELECT MAP('a', 1, 'b')"},
      {"SELECT MAP()", D::Hive, D::Trino, "SELECT MAP(ARRAY[], ARRAY[])"},
      {"SELECT SIZE(arr, 1)", D::Hive, D::PostgreSQL, "SELECT ARRAY_LENGTH(arr, 1)"},
      {"SELECT SIZE(arr, 1)", D::Spark, D::Hive, "SELECT SIZE(arr)"},
      {"SELECT SIZE(arr)", D::Spark, D::Trino, "SELECT CARDINALITY(arr)"},
      {"SELECT SIZE(arr)", D::Spark, D::ClickHouse, "SELECT LENGTH(arr)"},
      {"SELECT UUID()", D::PostgreSQL, D::TSQL, "SELECT NEWID()"},
      {"SELECT XOR(a, b, c)", D::Generic, D::PostgreSQL, "SELECT a # b # c"},
      {"SELECT XOR(a, b, c)", D::Generic, D::Presto, "SELECT BITWISE_XOR(BITWISE_XOR(a, b), c)"},
      {"SELECT XOR(a, b)", D::Generic, D::Presto, "SELECT BITWISE_XOR(a, b)"},
      {"SELECT XOR(a, b)", D::Generic, D::ClickHouse, "SELECT xor(a, b)"},
      {"SELECT XOR(a)", D::Generic, D::PostgreSQL, "SELECT XOR(a)"},
      {"SELECT ARRAY(1, 2)", D::Spark, D::DuckDB, "SELECT [1, 2]"},
      {"SELECT ARRAY(1, 2)", D::Spark, D::Hive, "SELECT ARRAY(1, 2)"},
      {"SELECT EPOCH(ts)", D::DuckDB, D::Spark, "SELECT UNIX_TIMESTAMP(ts)"},
      {"SELECT ISNAN(x)", D::DuckDB, D::PostgreSQL, "SELECT IS_NAN(x)"},
      {"SELECT LTRIM(s, 'x')", D::Generic, D::Spark, "SELECT TRIM(LEADING 'x' FROM s)"},
      {"SELECT RTRIM(s, 'x')", D::Generic, D::Spark, "SELECT TRIM(TRAILING 'x' FROM s)"},
      {"SELECT RANGE(1, 5)", D::DuckDB, D::Spark, "SELECT SEQUENCE(1, 4)"},
      {"SELECT RANGE(1, 10, 3)", D::DuckDB, D::Spark, "SELECT SEQUENCE(1, 7, 3)"},
      {"SELECT RANGE(5, 5)", D::DuckDB, D::Spark, "SELECT ARRAY()"},
      {"SELECT RANGE(1, 5, 0)", D::DuckDB, D::Spark, "SELECT ARRAY()"},
      {"SELECT RANGE(a, b)", D::DuckDB, D::Spark, "SELECT IF((b - 1) < a, ARRAY(), SEQUENCE(a, (b - 1)))"},
      {"SELECT RANGE(-3, 0)", D::DuckDB, D::Spark, "SELECT SEQUENCE(-3, -1)"},
      {"SELECT RANGE(1, -9223372036854775808)", D::DuckDB, D::Spark, "SELECT IF((-9223372036854775808 - 1) < 1, ARRAY(), SEQUENCE(1, (-9223372036854775808 - 1)))"},
      {"SELECT RANGE(1, 5, 2, 9)", D::DuckDB, D::Hive, "SELECT RANGE(1, 5, 2, 9)"},
      {"SELECT RANGE(1, 5)", D::DuckDB, D::Snowflake, "SELECT ARRAY_GENERATE_RANGE(1, 5)"},
      {"SELECT RANGE(1, 5)", D::DuckDB, D::Hive, "SELECT RANGE(1, 5)"},
      {"SELECT RLIKE(s, 'a.*')", D::Hive, D::PostgreSQL, "SELECT s ~ 'a.*'"},
      {"SELECT RLIKE(s, 'a.*')", D::Hive, D::DuckDB, "SELECT REGEXP_MATCHES(s, 'a.*')"},
      {"SELECT SPLIT(s, ',')", D::Snowflake, D::DuckDB, "SELECT CASE WHEN ',' IS NULL THEN NULL WHEN ',' = '' THEN [s] ELSE STR_SPLIT(s, ',') END"},
      {"SELECT SPLIT(s, '.')", D::Trino, D::Spark, "SELECT SPLIT(s, CONCAT('\\\\Q', '.', '\\\\E'))"},
      {"SELECT SPLIT(s, '.')", D::Spark, D::Trino, "SELECT REGEXP_SPLIT(s, '.')"},
      {"SELECT TRUNC(x, 2)", D::Oracle, D::MySQL, "SELECT TRUNCATE(x, 2)"},
      {"SELECT TRUNC(x, 2)", D::Oracle, D::Spark, "SELECT CAST(x AS BIGINT)"},
      {"SELECT TRUNC(x, 2)", D::Oracle, D::TSQL, "SELECT ROUND(x, 2, 1)"},
      {"SELECT TRUNC(x)", D::Oracle, D::TSQL, "SELECT ROUND(x, 0, 1)"},
      {"SELECT TRUNC(x, n)", D::Snowflake, D::DuckDB, "SELECT TRUNC(x, CAST(n AS INT))"},
      {"SELECT TRUNC(x, 2)", D::Snowflake, D::DuckDB, "SELECT TRUNC(x, 2)"},
      {"SELECT UNHEX(MD5(x))", D::Spark, D::BigQuery, "SELECT FROM_HEX(TO_HEX(MD5(x)))"},
      {"SELECT UNHEX(c)", D::Spark, D::BigQuery, "SELECT FROM_HEX(c)"},
      {"SELECT UNHEX(c)", D::Spark, D::Trino, "SELECT FROM_HEX(c)"},
      {"SELECT CONCAT(x)", D::MySQL, D::TSQL, "SELECT x"},
      {"SELECT CONCAT(x)", D::MySQL, D::Trino, "SELECT CAST(x AS VARCHAR)"},
      {"SELECT CONCAT(x)", D::MySQL, D::Spark, "SELECT CONCAT(COALESCE(x, ''))"},
      {"SELECT CONCAT(a, b)", D::MySQL, D::PostgreSQL, "SELECT a || b"},
      {"SELECT CONCAT(a, b)", D::Snowflake, D::PostgreSQL, "SELECT CONCAT(a, b)"},
      {"SELECT DECODE(x, 1, 'one', NULL, 'none', 'other')", D::Oracle, D::PostgreSQL, "SELECT CASE WHEN x = 1 THEN 'one' WHEN x IS NULL THEN 'none' ELSE 'other' END"},
      {"SELECT DECODE(x, y, 'same')", D::Oracle, D::PostgreSQL, "SELECT CASE WHEN x = y OR (x IS NULL AND y IS NULL) THEN 'same' END"},
      {"SELECT DECODE(x, a = b, 1)", D::Oracle, D::PostgreSQL, "SELECT CASE WHEN x = (a = b) OR (x IS NULL AND (a = b) IS NULL) THEN 1 END"},
      {"SELECT DECODE(x, 'a')", D::Oracle, D::PostgreSQL, "SELECT DECODE(x, 'a')"},
      {"SELECT DECODE(b)", D::Hive, D::Trino, "SELECT FROM_UTF8(b)"},
      {"SELECT ENCODE(s)", D::Trino, D::Spark, "SELECT ENCODE(s, 'utf-8')"},
      {"SELECT FILTER(arr, x -> x > 1)", D::Spark, D::DuckDB, "SELECT LIST_FILTER(arr, x -> x > 1)"},
      {"SELECT FORMAT(d, 'M')", D::TSQL, D::Spark, "SELECT DATE_FORMAT(d, 'MMMM d')"},
      {"SELECT FORMAT(d, 'yyyy-MM-dd')", D::TSQL, D::Spark, "SELECT DATE_FORMAT(d, 'yyyy-MM-dd')"},
      {"SELECT FORMAT(n, '#,##0.00')", D::TSQL, D::Spark, "SELECT FORMAT_NUMBER(n, '#,##0.00')"},
      {"SELECT FORMAT(x, 2)", D::MySQL, D::DuckDB, "SELECT FORMAT('{:,.2f}', x)"},
      {"SELECT FORMAT(x, d)", D::MySQL, D::DuckDB, "SELECT FORMAT('{:,.0f}', x)"},
      {"SELECT FORMAT('%s', x)", D::Trino, D::Snowflake, "SELECT TO_CHAR(x)"},
      {"SELECT FORMAT('%s-%s', a, b)", D::Presto, D::DuckDB, "SELECT FORMAT('{}-{}', a, b)"},
      {"SELECT ISNULL(x)", D::MySQL, D::MySQL, "SELECT (x IS NULL)"},
      {"SELECT REDUCE(arr, 0, (a, x) -> a + x)", D::Trino, D::Spark, "SELECT AGGREGATE(arr, 0, (a, x) -> a + x)"},
      {"SELECT STRING(x)", D::Spark, D::PostgreSQL, "SELECT CAST(x AS TEXT)"},
      {"SELECT STRING(x)", D::Hive, D::PostgreSQL, "SELECT STRING(x)"},
      {"SELECT STRPOS(s, 'a', 2)", D::PostgreSQL, D::BigQuery, "SELECT INSTR(s, 'a', 1, 2)"},
      {"SELECT STRTOL(s, 16)", D::DuckDB, D::Trino, "SELECT FROM_BASE(s, 16)"},
      {"SELECT CONVERT(VARCHAR, d, 120)", D::TSQL, D::Spark, "SELECT CAST(DATE_FORMAT(d, 'yyyy-MM-dd HH:mm:ss') AS VARCHAR(30))"},
      {"SELECT TRY_CONVERT(VARCHAR, d, 120)", D::TSQL, D::Spark, "SELECT TRY_CAST(DATE_FORMAT(d, 'yyyy-MM-dd HH:mm:ss') AS VARCHAR(30))"},
      {"SELECT TRY_CONVERT(VARCHAR, d, 999)", D::TSQL, D::Spark, "SELECT TRY_CAST(d AS VARCHAR(30))"},
      {"SELECT TRY_CONVERT(INT, x)", D::TSQL, D::MySQL, "SELECT CAST(x AS SIGNED)"},
      {"SELECT TRY_CONVERT(int, x)", D::TSQL, D::TSQL, "SELECT TRY_CONVERT(INTEGER, x)"},
      {"SELECT TRY_CONVERT(DATETIME, s, 120)", D::TSQL, D::DuckDB, "SELECT STRPTIME(s, '%Y-%m-%d %H:%M:%S')"},
      {"SELECT CONVERT(DATE, s, 103)", D::TSQL, D::Spark, "SELECT TO_DATE(s, 'd/M/yyyy')"},
      {"SELECT CONVERT(VARCHAR(10), d, 112)", D::TSQL, D::MySQL, "SELECT CAST(DATE_FORMAT(d, '%Y%m%d') AS CHAR(10))"},
      {"SELECT CURDATE()", D::MySQL, D::PostgreSQL, "SELECT CURRENT_DATE"},
      {"SELECT CURTIME()", D::MySQL, D::PostgreSQL, "SELECT CURRENT_TIME"},
      {"SELECT DATEADD(dd, 5, '2024-01-01')", D::TSQL, D::PostgreSQL, "SELECT CAST('2024-01-01' AS TIMESTAMP) + INTERVAL '5 DAY'"},
      {"SELECT DATEADD(qq, 2, d)", D::TSQL, D::Spark, "SELECT ADD_MONTHS(d, 6)"},
      {"SELECT DATEADD(wk, n, d)", D::TSQL, D::Spark, "SELECT DATE_ADD(d, n * 7)"},
      {"SELECT DATEADD(hh, 1, d)", D::TSQL, D::Spark, "SELECT DATE_ADD(HOUR, 1, d)"},
      {"SELECT DATEADD(day, 1, d)", D::Snowflake, D::Spark, "SELECT DATE_ADD(DAY, 1, d)"},
      {"SELECT DATEADD(day, 1, d)", D::Snowflake, D::Hive, "SELECT DATE_ADD(d, 1)"},
      {"SELECT DATEADD(month, 1, '2024-01-31')", D::TSQL, D::TSQL, "SELECT DATEADD(MONTH, 1, CAST('2024-01-31' AS DATETIME2))"},
      {"SELECT DATEADD(month, 1, '2024-01-31')", D::Spark, D::TSQL, "SELECT DATEADD(MONTH, 1, '2024-01-31')"},
      {"SELECT DATEADD(nanosecond, n, ts)", D::Snowflake, D::DuckDB, "SELECT MAKE_TIMESTAMP_NS(EPOCH_NS(CAST(ts AS TIMESTAMP_NS)) + n)"},
      {"SELECT DATEADD(day, 1, d)", D::TSQL, D::MySQL, "SELECT DATE_ADD(d, INTERVAL 1 DAY)"},
      {"SELECT DATEADD(day, 1, d)", D::TSQL, D::Trino, "SELECT DATE_ADD('DAY', 1, d)"},
      {"SELECT EOMONTH(d)", D::TSQL, D::PostgreSQL, "SELECT CAST(DATE_TRUNC('MONTH', CAST(d AS DATE)) + INTERVAL '1 MONTH' - INTERVAL '1 DAY' AS DATE)"},
      {"SELECT EOMONTH(d, 2)", D::TSQL, D::PostgreSQL, "SELECT CAST(DATE_TRUNC('MONTH', CAST(d AS DATE) + INTERVAL '2 MONTH') + INTERVAL '1 MONTH' - INTERVAL '1 DAY' AS DATE)"},
      {"SELECT EOMONTH(d, -1)", D::TSQL, D::DuckDB, "SELECT LAST_DAY(CAST(d AS DATE) + INTERVAL (-1) MONTH)"},
      {"SELECT EOMONTH(d)", D::TSQL, D::Trino, "SELECT LAST_DAY_OF_MONTH(CAST(CAST(d AS TIMESTAMP) AS DATE))"},
      {"SELECT EOMONTH(d, 1)", D::TSQL, D::Snowflake, "SELECT LAST_DAY(DATEADD(MONTH, 1, TO_DATE(d)))"},
      {"SELECT EOMONTH(d)", D::TSQL, D::ClickHouse, "SELECT LAST_DAY(CAST(d AS Nullable(DATE)))"},
      {"SELECT GETDATE()", D::TSQL, D::Redshift, "SELECT GETDATE()"},
      {"SELECT GETDATE()", D::TSQL, D::PostgreSQL, "SELECT CURRENT_TIMESTAMP"},
      {"SELECT SYSDATE()", D::Oracle, D::DuckDB, "SELECT CURRENT_TIMESTAMP AT TIME ZONE 'UTC'"},
      {"SELECT TO_CHAR(x)", D::Oracle, D::Doris, "SELECT CAST(x AS STRING)"},
      {"SELECT TO_DATE(s, 'yyyy-MM-dd HH:mm:ss')", D::Spark, D::Trino, "SELECT CAST(DATE_PARSE(s, '%Y-%m-%d %H:%M:%S') AS DATE)"},
      {"SELECT TO_DATE(s, 'yyyy-MM-dd')", D::Spark, D::MySQL, "SELECT TO_DATE(s)"},
      {"SELECT TO_DATE(s, 'yyyy-MM-dd')", D::Spark, D::Snowflake, "SELECT TRY_TO_DATE(s, 'yyyy-mm-DD')"},
      {"SELECT TO_DATE(s, 'dd/MM/yyyy')", D::Spark, D::DuckDB, "SELECT CAST(CAST(TRY_STRPTIME(s, '%d/%m/%Y') AS TIMESTAMP) AS DATE)"},
      {"SELECT TO_DATE(s, 'dd/MM/yyyy')", D::Spark, D::BigQuery, "SELECT CAST(SAFE_CAST(s AS DATETIME FORMAT 'DD/MM/YYYY') AS DATE)"},
      {"SELECT TO_DATE(s)", D::Doris, D::MySQL, "SELECT DATE(s)"},
      {"SELECT TO_DATE(s)", D::Snowflake, D::MySQL, "SELECT TO_DATE(s)"},
      {"SELECT TO_DAYS(d)", D::MySQL, D::MySQL, "SELECT (DATEDIFF(d, '0000-01-01') + 1)"},
      {"SELECT TO_DAYS(d)", D::MySQL, D::DuckDB, "SELECT (DATE_DIFF('DAY', CAST('0000-01-01' AS DATE), CAST(d AS DATE)) + 1)"},
      {"SELECT UNICODE('a')", D::TSQL, D::MySQL, "SELECT ORD(CONVERT('a' USING utf32))"},
      {"SELECT UNIFORM(1, 10)", D::DuckDB, D::Snowflake, "SELECT UNIFORM(1, 10, RANDOM())"},
      {"SELECT UNIFORM(1, 10, 42)", D::DuckDB, D::Snowflake, "SELECT UNIFORM(1, 10, RANDOM(42))"},
      {"SELECT DATEDIFF(a, b)", D::Spark, D::PostgreSQL, "SELECT (CAST(a AS DATE) - CAST(b AS DATE))"},
      {"SELECT DATEDIFF(a, b)", D::Spark, D::Redshift, "SELECT DATEDIFF(DAY, b, a)"},
      {"SELECT DATEDIFF(a, b)", D::Spark, D::DuckDB, "SELECT DATE_DIFF('DAY', CAST(b AS DATE), CAST(a AS DATE))"},
      {"SELECT DATEDIFF(a, b)", D::Spark, D::Trino, "SELECT DATE_DIFF('DAY', CAST(CAST(b AS TIMESTAMP) AS DATE), CAST(CAST(a AS TIMESTAMP) AS DATE))"},
      {"SELECT DATEDIFF(a, b)", D::MySQL, D::Trino, "SELECT DATE_DIFF('DAY', DATE_TRUNC('DAY', b), DATE_TRUNC('DAY', a))"},
      {"SELECT DATEDIFF(day, s, e)", D::Snowflake, D::DuckDB, "SELECT DATE_DIFF('DAY', CAST(s AS DATE), CAST(e AS DATE))"},
      {"SELECT DATEDIFF(week, s, e)", D::Snowflake, D::DuckDB, "SELECT DATE_DIFF('WEEK', DATE_TRUNC('WEEK', CAST(s AS DATE)), DATE_TRUNC('WEEK', CAST(e AS DATE)))"},
      {"SELECT DATEDIFF(nanosecond, s, e)", D::Snowflake, D::DuckDB, "SELECT EPOCH_NS(CAST(e AS TIMESTAMP_NS)) - EPOCH_NS(CAST(s AS TIMESTAMP_NS))"},
      {"SELECT DATEDIFF(week, s, e)", D::Snowflake, D::Hive, "SELECT CAST(DATEDIFF(e, s) / 7 AS INT)"},
      {"SELECT DATEDIFF(month, s, e)", D::Snowflake, D::Hive, "SELECT CAST(MONTHS_BETWEEN(e, s) AS INT)"},
      {"SELECT DATEDIFF(quarter, s, e)", D::Snowflake, D::Hive, "SELECT DATEDIFF(e, s)"},
      {"SELECT DATEDIFF(day, s, e)", D::TSQL, D::BigQuery, "SELECT DATE_DIFF(CAST(e AS DATETIME), CAST(s AS DATETIME), DAY)"},
      {"SELECT DATEDIFF(day, s, e)", D::TSQL, D::Trino, "SELECT DATE_DIFF('DAY', CAST(s AS TIMESTAMP), CAST(e AS TIMESTAMP))"},
      {"SELECT DATEDIFF(day, s, e)", D::TSQL, D::PostgreSQL, "SELECT DATEDIFF(DAY, s, e)"},
      {"SELECT DATEDIFF(s, e, 'month')", D::SQLite, D::SQLite, "SELECT CAST((JULIANDAY(s) - JULIANDAY(e)) / 30.0 AS INTEGER)"},
      {"SELECT DATE_ADD(d, 5, 'month')", D::Generic, D::PostgreSQL, "SELECT d + INTERVAL '5 MONTH'"},
      {"SELECT DATE_ADD(month, 5, d)", D::Generic, D::PostgreSQL, "SELECT d + INTERVAL '5 MONTH'"},
      {"SELECT DATE_ADD(month, 5, d)", D::Generic, D::Trino, "SELECT DATE_ADD('MONTH', 5, d)"},
      {"SELECT DATE_ADD(month, 5, d)", D::Generic, D::SQLite, "SELECT DATE(d, '5 MONTH')"},
      {"SELECT DATE_ADD(d, n)", D::Spark, D::BigQuery, "SELECT DATE_ADD(CAST(CAST(d AS DATETIME) AS DATE), INTERVAL n DAY)"},
      {"SELECT DATE_ADD(d, n)", D::Generic, D::BigQuery, "SELECT DATE_ADD(d, INTERVAL n DAY)"},
      {"SELECT DATE_ADD(d, x + 1)", D::Hive, D::DuckDB, "SELECT d + INTERVAL (x + 1) DAY"},
      {"SELECT DATE_ADD(d, 3)", D::Hive, D::PostgreSQL, "SELECT d + INTERVAL '3 DAY'"},
      {"SELECT DATE_ADD('2024-01-01', 3)", D::Hive, D::Snowflake, "SELECT DATEADD(DAY, 3, CAST(CAST('2024-01-01' AS TIMESTAMP) AS DATE))"},
      {"SELECT DATE_ADD('2024-01-01', 3)", D::Hive, D::TSQL, "SELECT DATEADD(DAY, 3, CAST(CAST('2024-01-01' AS DATETIME2) AS DATE))"},
      {"SELECT DATE_ADD(d, INTERVAL 3 DAY)", D::MySQL, D::PostgreSQL, "SELECT d + INTERVAL '3 DAY'"},
      {"SELECT DATE_ADD(d, INTERVAL n DAY)", D::MySQL, D::PostgreSQL, "SELECT d + (INTERVAL '1 DAY' * n)"},
      {"SELECT DATE_SUB(d, 3)", D::Hive, D::DuckDB, "SELECT d + INTERVAL (3 * -1) DAY"},
      {"SELECT DATE_SUB('2024-01-01', 3)", D::Hive, D::Snowflake, "SELECT DATEADD(DAY, 3 * -1, CAST(CAST('2024-01-01' AS TIMESTAMP) AS DATE))"},
      {"SELECT DATE_SUB(d, 3)", D::Hive, D::BigQuery, "SELECT DATE_ADD(d, INTERVAL (3 * -1) DAY)"},
      {"SELECT DATE_SUB(d, 3)", D::Hive, D::MySQL, "SELECT DATE_SUB(d, 3)"},
      {"SELECT DATE_SUB(d, 3)", D::Generic, D::DuckDB, "SELECT DATE_SUB(d, 3)"},
      {"SELECT LoWeR_NoRule(x)", D::Generic, D::DuckDB, "SELECT LOWER_NORULE(x)"},
  });
}



TEST(ScalarNames, DatePartsFormatsSortsAndSplits) {
  expect_calls({
      {"SELECT CONTAINS(arr, 1)", D::Generic, D::Spark, "SELECT ARRAY_CONTAINS(arr, 1)"},
      {"SELECT DATENAME(month, d)", D::TSQL, D::Spark, "SELECT DATE_FORMAT(CAST(d AS TIMESTAMP), 'MMMM')"},
      {"SELECT DATENAME(dw, d)", D::TSQL, D::TSQL, "SELECT FORMAT(CAST(d AS DATETIME2), 'dddd')"},
      {"SELECT DATENAME(quarter, d)", D::TSQL, D::Spark, "SELECT DATENAME(quarter, d)"},
      {"SELECT DATEPART(yy, d)", D::TSQL, D::Spark, "SELECT EXTRACT(yy FROM d)"},
      {"SELECT DATEPART('YY', d)", D::TSQL, D::Spark, "SELECT EXTRACT(YEAR FROM d)"},
      {"SELECT DATEPART(DAY, d)", D::TSQL, D::TSQL, "SELECT DATEPART(DAY, d)"},
      {"SELECT DATEPART(DAY, d)", D::TSQL, D::PostgreSQL, "SELECT EXTRACT(DAY FROM d)"},
      {"SELECT DATE_PART('mm', d)", D::PostgreSQL, D::Databricks, "SELECT EXTRACT(mm FROM d)"},
      {"SELECT EPOCH_MS(x)", D::DuckDB, D::Trino, "SELECT FROM_UNIXTIME(x / 1000)"},
      {"SELECT EPOCH_MS(x)", D::DuckDB, D::Spark, "SELECT TIMESTAMP_MILLIS(x)"},
      {"SELECT EPOCH_MS(x, y)", D::DuckDB, D::Spark, "SELECT EPOCH_MS(x, y)"},
      {"SELECT FROM_HEX(Md5(x))", D::Trino, D::BigQuery, "SELECT FROM_HEX(TO_HEX(Md5(x)))"},
      {"SELECT from_hex(x)", D::Trino, D::Snowflake, "SELECT FROM_HEX(x)"},
      {"SELECT LAST_DAY(d)", D::MySQL, D::Trino, "SELECT LAST_DAY_OF_MONTH(d)"},
      {"SELECT LAST_DAY(d)", D::MySQL, D::TSQL, "SELECT EOMONTH(d)"},
      {"SELECT LAST_DAY(d)", D::BigQuery, D::Trino, "SELECT LAST_DAY(d)"},
      {"SELECT LIST_HAS(ARRAY[1, 2], x)", D::DuckDB, D::PostgreSQL, "SELECT CASE WHEN x IS NULL THEN NULL ELSE COALESCE(x = ANY(ARRAY[1, 2]), FALSE) END"},
      {"SELECT LIST_HAS(l, x)", D::DuckDB, D::Spark, "SELECT ARRAY_CONTAINS(l, x)"},
      {"SELECT QUANTILE(x, 0.5)", D::DuckDB, D::BigQuery, "SELECT PERCENTILE_CONT(x, 0.5)"},
      {"SELECT QUANTILE(x, 0.5)", D::DuckDB, D::Trino, "SELECT APPROX_PERCENTILE(x, 0.5)"},
      {"SELECT STRFTIME('%Y-%m-%d', d)", D::SQLite, D::PostgreSQL, "SELECT TO_CHAR(d, 'YYYY-MM-DD')"},
      {"SELECT STRFTIME(d, '%Y-%m-%d %H:%M:%S')", D::DuckDB, D::PostgreSQL, "SELECT TO_CHAR(d, 'YYYY-MM-DD HH24:MI:SS')"},
      {"SELECT STRFTIME(d, '%Y-%m-%d %H:%M:%S')", D::DuckDB, D::BigQuery, "SELECT FORMAT_DATE('%F %T', d)"},
      {"SELECT STRFTIME(d, '%Y-%m-%d')", D::DuckDB, D::Spark, "SELECT DATE_FORMAT(d, 'yyyy-MM-dd')"},
      {"SELECT STRFTIME(d, '%Y-%m-%d %H:%M:%S')", D::DuckDB, D::Trino, "SELECT DATE_FORMAT(d, '%Y-%m-%d %T')"},
      {"SELECT STRFTIME(d, '%Y-%m-%d')", D::DuckDB, D::TSQL, "SELECT FORMAT(d, 'yyyy-MM-dd')"},
      {"SELECT STRFTIME('%Y', d)", D::SQLite, D::DuckDB, "SELECT STRFTIME(CAST(d AS TIMESTAMP), '%Y')"},
      {"SELECT STRFTIME(d, '%Y')", D::Generic, D::DuckDB, "SELECT STRFTIME(d, '%Y')"},
      {"SELECT STRPTIME(s, '%Y-%m-%d %H:%M:%S')", D::DuckDB, D::BigQuery, "SELECT PARSE_TIMESTAMP('%F %T', s)"},
      {"SELECT STRPTIME(s, '%d/%m/%Y')", D::DuckDB, D::Hive, "SELECT CAST(FROM_UNIXTIME(UNIX_TIMESTAMP(s, 'd/M/yyyy')) AS TIMESTAMP)"},
      {"SELECT STRPTIME(s, '%d/%m/%Y')", D::DuckDB, D::Spark, "SELECT TO_TIMESTAMP(s, 'd/M/yyyy')"},
      {"SELECT STRPTIME(s, '%Y-%m-%d %H:%M:%S')", D::DuckDB, D::Trino, "SELECT DATE_PARSE(s, '%Y-%m-%d %T')"},
      {"SELECT TOMONDAY(d)", D::ClickHouse, D::Doris, "SELECT DATE_TRUNC(d, 'WEEK')"},
      {"SELECT TOMONDAY(d)", D::ClickHouse, D::PostgreSQL, "SELECT DATE_TRUNC('WEEK', d)"},
      {"SELECT TRUNCATE(x, 2)", D::MySQL, D::Spark, "SELECT CAST(x AS BIGINT)"},
      {"SELECT TRUNCATE()", D::MySQL, D::TSQL, "SELECT TRUNC()"},
      {"SELECT TRUNCATE(x, y)", D::Snowflake, D::DuckDB, "SELECT TRUNC(x, CAST(y AS INT))"},
      {"SELECT VARIANCE(x)", D::PostgreSQL, D::ClickHouse, "SELECT varSamp(x)"},
      {"SELECT AGGREGATE(arr, 0, (a, x) -> a + x)", D::Spark, D::Trino, "SELECT REDUCE(arr, 0, (a, x) -> a + x)"},
      {"SELECT ARBITRARY(x)", D::Trino, D::ClickHouse, "SELECT any(x)"},
      {"SELECT ARBITRARY(x)", D::Trino, D::SQLite, "SELECT MAX(x)"},
      {"SELECT ARBITRARY(x)", D::Trino, D::Generic, "SELECT ANY_VALUE(x)"},
      {"SELECT ARRAYJOIN(x)", D::ClickHouse, D::PostgreSQL, "SELECT UNNEST(x)"},
      {"SELECT array_max(x)", D::Generic, D::DuckDB, "SELECT LIST_MAX(x)"},
      {"SELECT array_max()", D::Generic, D::Generic, "SELECT ARRAY_MAX()"},
      {"SELECT ARRAY_MIN(x)", D::Generic, D::ClickHouse, "SELECT arrayMin(x)"},
      {"SELECT ARRAY_SUM(x)", D::Generic, D::ClickHouse, "SELECT arraySum(x)"},
      {"SELECT CONCAT_WS('-', a, b)", D::Generic, D::DuckDB, "SELECT CASE WHEN '-' IS NULL OR a IS NULL OR b IS NULL THEN NULL ELSE CONCAT_WS('-', a, b) END"},
      {"SELECT CONCAT_WS('-', a, b)", D::Generic, D::Trino, "SELECT CASE WHEN '-' IS NULL OR a IS NULL OR b IS NULL THEN NULL ELSE CONCAT_WS('-', CAST(a AS VARCHAR), CAST(b AS VARCHAR)) END"},
      {"SELECT CONCAT_WS('-', a, b)", D::MySQL, D::Presto, "SELECT CONCAT_WS('-', CAST(a AS VARCHAR), CAST(b AS VARCHAR))"},
      {"SELECT CONCAT_WS('-', a, b)", D::MySQL, D::DuckDB, "SELECT CONCAT_WS('-', a, b)"},
      {"SELECT CONCAT_WS('-')", D::Generic, D::DuckDB, "SELECT CONCAT_WS('-')"},
      {"SELECT COUNT_BIG(x)", D::TSQL, D::PostgreSQL, "SELECT COUNT(x)"},
      {"SELECT DATETRUNC(month, d)", D::TSQL, D::DuckDB, "SELECT DATE_TRUNC('MONTH', d)"},
      {"SELECT DATETRUNC(month, '2024-01-15')", D::TSQL, D::DuckDB, "SELECT DATE_TRUNC('MONTH', CAST('2024-01-15' AS TIMESTAMP))"},
      {"SELECT DATETRUNC(month, d)", D::ClickHouse, D::Spark, "SELECT TRUNC(d, 'MONTH')"},
      {"SELECT DATETRUNC(month, d)", D::TSQL, D::Spark, "SELECT DATE_TRUNC('MONTH', d)"},
      {"SELECT DATETRUNC(month, d)", D::Snowflake, D::TSQL, "SELECT DATETRUNC(MONTH, d)"},
      {"SELECT DATETRUNC(month, d)", D::TSQL, D::ClickHouse, "SELECT dateTrunc('MONTH', d)"},
      {"SELECT DATE_DIFF(day, s, e)", D::Generic, D::DuckDB, "SELECT DATE_DIFF('DAY', s, e)"},
      {"SELECT DATE_DIFF(day, s, e)", D::Generic, D::ClickHouse, "SELECT DATE_DIFF(DAY, s, e)"},
      {"SELECT DATE_DIFF(?, s, e)", D::Generic, D::Snowflake, "SELECT DATEDIFF(DAY, s, e)"},
      {"SELECT EDITDIST3(a, b)", D::SQLite, D::Spark, "SELECT LEVENSHTEIN(a, b)"},
      {"SELECT FROM_UTF8(b)", D::Trino, D::Spark, "SELECT DECODE(b, 'utf-8')"},
      {"SELECT HASHBYTES('md5', x)", D::TSQL, D::Spark, "SELECT MD5(x)"},
      {"SELECT HASHBYTES('SHA1', x)", D::TSQL, D::Spark, "SELECT SHA(x)"},
      {"SELECT HASHBYTES('SHA1', x)", D::TSQL, D::MySQL, "SELECT SHA1(x)"},
      {"SELECT HASHBYTES('SHA2_256', x)", D::TSQL, D::Spark, "SELECT SHA2(x, 256)"},
      {"SELECT HASHBYTES('sha2_384', x)", D::TSQL, D::Spark, "SELECT HASHBYTES('SHA2_384', x)"},
      {"SELECT HASHBYTES(algo, x)", D::TSQL, D::Spark, "SELECT HASHBYTES(algo, x)"},
      {"SELECT JSON_KEYS(j)", D::MySQL, D::Snowflake, "SELECT OBJECT_KEYS(j)"},
      {"SELECT JSON_KEYS(j)", D::MySQL, D::Spark, "SELECT JSON_OBJECT_KEYS(j)"},
      {"SELECT LIST_SORT(l)", D::DuckDB, D::Hive, "SELECT SORT_ARRAY(l)"},
      {"SELECT LIST_SORT(l)", D::DuckDB, D::Trino, "SELECT ARRAY_SORT(l)"},
      {"SELECT MAKE_DATE(y, m, d)", D::DuckDB, D::BigQuery, "SELECT DATE(y, m, d)"},
      {"SELECT MONTHNAME(d)", D::DuckDB, D::MySQL, "SELECT DATE_FORMAT(d, '%M')"},
      {"SELECT REPLICATE(s, 3)", D::TSQL, D::PostgreSQL, "SELECT REPEAT(s, 3)"},
      {"SELECT REPLICATE(s, 3)", D::TSQL, D::TSQL, "SELECT REPLICATE(s, 3)"},
      {"SELECT STR_SPLIT(s, ',')", D::DuckDB, D::PostgreSQL, "SELECT STRING_TO_ARRAY(s, ',')"},
      {"SELECT STR_SPLIT(s, ',', 3)", D::DuckDB, D::Spark, "SELECT SPLIT(s, CONCAT('\\\\Q', ',', '\\\\E'))"},
      {"SELECT STR_SPLIT(s, ',')", D::DuckDB, D::Doris, "SELECT SPLIT_BY_STRING(s, ',')"},
      {"SELECT STR_SPLIT(s, ',')", D::DuckDB, D::TSQL, "SELECT SPLIT(s, ',')"},
      {"SELECT TO_BASE64(s)", D::MySQL, D::Hive, "SELECT BASE64(s)"},
      {"SELECT TO_NUMBER(s)", D::Oracle, D::PostgreSQL, "SELECT CAST(s AS DOUBLE PRECISION)"},
      {"SELECT TO_NUMBER(s, '999')", D::Oracle, D::PostgreSQL, "SELECT TO_NUMBER(s, '999')"},
      {"SELECT ADD_MONTHS(d, 1)", D::Oracle, D::BigQuery, "SELECT DATE_ADD(d, INTERVAL 1 MONTH)"},
      {"SELECT ADD_MONTHS(d, 1)", D::Snowflake, D::Snowflake, "SELECT ADD_MONTHS(d, 1)"},
      {"SELECT ADD_MONTHS(d, 1)", D::Oracle, D::Snowflake, "SELECT DATEADD(MONTH, 1, d)"},
      {"SELECT ADD_MONTHS(d, 1)", D::Oracle, D::DuckDB, "SELECT d + INTERVAL 1 MONTH"},
      {"SELECT ADD_MONTHS('2024-01-31', 1)", D::Oracle, D::TSQL, "SELECT DATEADD(MONTH, 1, CAST('2024-01-31' AS DATETIME2))"},
      {"SELECT ARRAY_JOIN(arr, ',')", D::Trino, D::Hive, "SELECT CONCAT_WS(',', arr)"},
      {"SELECT ARRAY_SORT(a)", D::Trino, D::Hive, "SELECT SORT_ARRAY(a)"},
      {"SELECT ARRAY_SORT(a, FALSE)", D::Snowflake, D::DuckDB, "SELECT LIST_SORT(a, 'DESC', 'NULLS FIRST')"},
      {"SELECT ARRAY_SORT(a, TRUE, TRUE)", D::Snowflake, D::DuckDB, "SELECT LIST_SORT(a, 'ASC', 'NULLS FIRST')"},
      {"SELECT ARRAY_SORT(a, FALSE, FALSE)", D::Snowflake, D::DuckDB, "SELECT ARRAY_REVERSE_SORT(a)"},
      {"SELECT ARRAY_SORT(a, s, TRUE)", D::Snowflake, D::DuckDB, "SELECT LIST_SORT(a, s, 'NULLS FIRST')"},
      {"SELECT ARRAY_SORT(a, s, n)", D::Snowflake, D::DuckDB, "SELECT LIST_SORT(a, s, n)"},
      {"SELECT DATE_PARSE(s, '%Y-%m-%d %H:%i:%s')", D::Trino, D::DuckDB, "SELECT STRPTIME(s, '%Y-%m-%d %H:%M:%S')"},
      {"SELECT DATE_PARSE(s, '%Y-%m-%d')", D::Trino, D::Hive, "SELECT CAST(s AS TIMESTAMP)"},
      {"SELECT DATE_PARSE(s, '%d/%m/%Y %H:%i')", D::Trino, D::Hive, "SELECT TO_TIMESTAMP(s, 'd/M/yyyy H:m')"},
      {"SELECT DATE_PARSE(s, '%d/%m/%Y %H:%i')", D::Trino, D::Spark, "SELECT TO_TIMESTAMP(s, 'd/M/yyyy H:m')"},
      {"SELECT DATE_PARSE(s, '%Y-%m-%d %H:%i:%s')", D::Trino, D::Presto, "SELECT DATE_PARSE(s, '%Y-%m-%d %T')"},
      {"SELECT DATE_PARSE(s, '%Y')", D::MySQL, D::DuckDB, "SELECT DATE_PARSE(s, '%Y')"},
      {"SELECT JSON_QUERY(j, '$.a')", D::TSQL, D::Spark, "SELECT GET_JSON_OBJECT(j, '$.a')"},
      {"SELECT JSON_QUERY(j, '$.a')", D::TSQL, D::Generic, "SELECT JSON_QUERY(j, '$.a')"},
      {"SELECT logical_or(x)", D::DuckDB, D::Spark, "SELECT BOOL_OR(x)"},
      {"SELECT logical_or(x)", D::DuckDB, D::Generic, "SELECT LOGICAL_OR(x)"},
      {"SELECT MONTHS_ADD(d, 1)", D::Generic, D::Oracle, "SELECT ADD_MONTHS(d, 1)"},
      {"SELECT PARSE_JSON(s)", D::Snowflake, D::MySQL, "SELECT s"},
      {"SELECT SORT_ARRAY(x)", D::Spark, D::DuckDB, "SELECT LIST_SORT(x)"},
      {"SELECT SORT_ARRAY(x, TRUE)", D::Spark, D::Trino, "SELECT ARRAY_SORT(x)"},
      {"SELECT SORT_ARRAY(x, FALSE)", D::Spark, D::Trino, "SELECT ARRAY_SORT(x, (a, b) -> CASE WHEN a < b THEN 1 WHEN a > b THEN -1 ELSE 0 END)"},
      {"SELECT SORT_ARRAY(x, FALSE)", D::Spark, D::DuckDB, "SELECT ARRAY_REVERSE_SORT(x)"},
      {"SELECT SPLIT_PART(s, d, n)", D::Snowflake, D::DuckDB, "SELECT CASE WHEN d = '' THEN (CASE WHEN (CASE WHEN n = 0 THEN 1 ELSE n END) = 1 OR (CASE WHEN n = 0 THEN 1 ELSE n END) = -1 THEN s ELSE '' END) ELSE SPLIT_PART(s, d, (CASE WHEN n = 0 THEN 1 ELSE n END)) END"},
      {"SELECT SPLIT_PART(s, d, n)", D::PostgreSQL, D::Spark, "SELECT SPLIT_PART(s, d, n)"},
      {"SELECT startswith(s, 'a')", D::Snowflake, D::PostgreSQL, "SELECT STARTS_WITH(s, 'a')"},
      {"SELECT startswith(s, 'a')", D::Snowflake, D::MySQL, "SELECT STARTSWITH(s, 'a')"},
      {"SELECT STRING_AGG(x, ',', y)", D::PostgreSQL, D::MySQL, "SELECT GROUP_CONCAT(x SEPARATOR ',')"},
      {"SELECT STRING_AGG(x, ',')", D::TSQL, D::PostgreSQL, "SELECT STRING_AGG(x, ',')"},
      {"SELECT STR_TO_MAP(s)", D::Spark, D::Trino, "SELECT SPLIT_TO_MAP(s)"},
      {"SELECT TO_VARIANT(x)", D::Snowflake, D::DuckDB, "SELECT CAST(x AS VARIANT)"},
      {"SELECT TRY_DIVIDE(a + 1, b)", D::Spark, D::DuckDB, "SELECT CASE WHEN b <> 0 THEN (a + 1) / b ELSE NULL END"},
      {"SELECT TRY_DIVIDE(x, 2)", D::Spark, D::Snowflake, "SELECT IFF(2 <> 0, x / 2, NULL)"},
      {"SELECT WEEKOFYEAR(d)", D::Spark, D::Snowflake, "SELECT WEEKISO(d)"},
  });
}

TEST(ScalarNames, ArraysJsonRegexAndUnixTime) {
  expect_calls({
      {"SELECT ARRAY_SLICE(a, 1, 3)", D::Snowflake, D::DuckDB, "SELECT ARRAY_SLICE(a, CASE WHEN 1 >= 0 THEN 1 + 1 ELSE 1 END, CASE WHEN 3 < 0 THEN 3 - 1 ELSE 3 END)"},
      {"SELECT ARRAY_SLICE(a, 1, 3)", D::BigQuery, D::DuckDB, "SELECT ARRAY_SLICE(a, 1, 3)"},
      {"SELECT ARRAY_SLICE(a, 1, 3)", D::Snowflake, D::Spark, "SELECT SLICE(a, 1, 3)"},
      {"SELECT ARRAY_SLICE(a, 1, 3)", D::Snowflake, D::ClickHouse, "SELECT arraySlice(a, 1, 3)"},
      {"SELECT CARDINALITY(x)", D::DuckDB, D::DuckDB, "SELECT CARDINALITY(x)"},
      {"SELECT CARDINALITY(x)", D::Trino, D::Hive, "SELECT SIZE(x)"},
      {"SELECT COLLECT_SET(x)", D::Hive, D::Oracle, "SELECT ARRAY_AGG(x)"},
      {"SELECT COLLECT_SET(x)", D::Hive, D::Snowflake, "SELECT ARRAY_UNIQUE_AGG(x)"},
      {"SELECT COLLECT_SET(x)", D::Hive, D::Trino, "SELECT SET_AGG(x)"},
      {"SELECT DATE_FORMAT(ts, '%Y-%m-%d %H:%i:%s')", D::Trino, D::BigQuery, "SELECT FORMAT_DATE('%F %T', ts)"},
      {"SELECT DATE_FORMAT(ts, '%Y-%m-%d %H:%i:%s')", D::Trino, D::DuckDB, "SELECT STRFTIME(ts, '%Y-%m-%d %H:%M:%S')"},
      {"SELECT DATE_FORMAT(ts, '%Y-%m-%d %H:%i:%s')", D::Trino, D::Spark, "SELECT DATE_FORMAT(ts, 'yyyy-MM-dd HH:mm:ss')"},
      {"SELECT DATE_FORMAT(ts, '%Y-%m-%d %H:%i:%s')", D::Trino, D::Presto, "SELECT DATE_FORMAT(ts, '%Y-%m-%d %T')"},
      {"SELECT DATE_FORMAT(ts, 'yyyy-MM-dd')", D::Spark, D::PostgreSQL, "SELECT TO_CHAR(ts, 'YYYY-MM-DD')"},
      {"SELECT DATE_FORMAT(ts, 'yyyy-MM-dd')", D::Spark, D::MySQL, "SELECT DATE_FORMAT(ts, 'yyyy-MM-dd')"},
      {"SELECT DATE_FORMAT('2024-01-02', fmt)", D::Hive, D::BigQuery, "SELECT FORMAT_DATE(fmt, CAST('2024-01-02' AS DATETIME))"},
      {"SELECT DATE_FORMAT('2024-01-02', 'yyyy-MM-dd HH:mm')", D::Hive, D::DuckDB, "SELECT STRFTIME(CAST('2024-01-02' AS TIMESTAMP), '%Y-%m-%d %H:%M')"},
      {"SELECT DATE_FORMAT(CAST(d AS DATE), 'yyyy-MM-dd')", D::Hive, D::Trino, "SELECT DATE_FORMAT(CAST(CAST(d AS DATE) AS TIMESTAMP), '%Y-%m-%d')"},
      {"SELECT DATE_FORMAT(ts, 'yyyy')", D::Generic, D::Trino, "SELECT DATE_FORMAT(ts, 'yyyy')"},
      {"SELECT FROM_BASE64(s)", D::MySQL, D::Hive, "SELECT UNBASE64(s)"},
      {"SELECT JSON_FORMAT(x)", D::Trino, D::BigQuery, "SELECT TO_JSON_STRING(x)"},
      {"SELECT JSON_FORMAT(x)", D::Trino, D::DuckDB, "SELECT CAST(TO_JSON(x) AS TEXT)"},
      {"SELECT JSON_FORMAT(JSON '{\"a\":1}')", D::Trino, D::Spark, "SELECT REGEXP_EXTRACT(TO_JSON(FROM_JSON('[{\"a\":1}]', SCHEMA_OF_JSON('[{\"a\":1}]'))), '^.(.*).$', 1)"},
      {"SELECT JSON_REMOVE(j, '$.a')", D::MySQL, D::DuckDB, "SELECT JSON_REMOVE(j, '$.a')"},
      {"SELECT JSON_SEARCH(doc, 'ALL', 'x')", D::MySQL, D::DuckDB, "SELECT (SELECT TO_JSON(LIST(__jt.fullkey)) FROM json_tree(doc, '$') AS __jt WHERE __jt.atom = TO_JSON('x'))"},
      {"SELECT JSON_SEARCH(doc, 'one', 'x', NULL, '$.a')", D::MySQL, D::DuckDB, "SELECT (SELECT TO_JSON(__jt.fullkey) FROM json_tree(doc, '$.a') AS __jt WHERE __jt.atom = TO_JSON('x') ORDER BY __jt.id LIMIT 1)"},
      {"SELECT JSON_SEARCH(doc, 'one', 'x', '!')", D::MySQL, D::DuckDB, "SELECT JSON_SEARCH(doc, 'one', 'x', '!')"},
      {"SELECT JSON_SEARCH(doc, 'some', 'x')", D::MySQL, D::DuckDB, "SELECT JSON_SEARCH(doc, 'some', 'x')"},
      {"SELECT LEVENSHTEIN(a, b)", D::DuckDB, D::PostgreSQL, "SELECT LEVENSHTEIN(a, b)"},
      {"SELECT LEVENSHTEIN(a, b, 1, 1, 1, 3)", D::DuckDB, D::PostgreSQL, "SELECT LEVENSHTEIN_LESS_EQUAL(a, b, 1, 1, 1, 3)"},
      {"SELECT LEVENSHTEIN(a, b)", D::DuckDB, D::BigQuery, "SELECT EDIT_DISTANCE(a, b)"},
      {"SELECT LIST_CONCAT(a, b)", D::DuckDB, D::PostgreSQL, "SELECT ARRAY_CAT(a, b)"},
      {"SELECT ARRAY_CONCAT(a, b)", D::BigQuery, D::Spark, "SELECT CONCAT(a, b)"},
      {"SELECT ARRAY_CONCAT(a, b, c)", D::BigQuery, D::Spark, "SELECT ARRAY_CONCAT(a, b, c)"},
      {"SELECT LIST_FILTER(l, x -> x > 1)", D::DuckDB, D::Spark, "SELECT FILTER(l, x -> x > 1)"},
      {"SELECT logical_and(x)", D::DuckDB, D::Snowflake, "SELECT LOGICAL_AND(x)"},
      {"SELECT LOGICAL_AND(x)", D::DuckDB, D::Spark, "SELECT BOOL_AND(x)"},
      {"SELECT REGEXP_LIKE(s, 'a.*')", D::PostgreSQL, D::TSQL, "SELECT PATINDEX('a.*', s) > 0"},
      {"SELECT REGEXP_LIKE(s, 'a.*', 'i')", D::PostgreSQL, D::TSQL, "SELECT REGEXP_LIKE(s, 'a.*', 'i')"},
      {"SELECT REGEXP_LIKE(s, 'a.*')", D::MySQL, D::TSQL, "SELECT REGEXP_LIKE(s, 'a.*')"},
      {"SELECT REGEXP_LIKE(s, 'a.*')", D::MySQL, D::DuckDB, "SELECT REGEXP_MATCHES(s, 'a.*')"},
      {"SELECT REGEXP_LIKE(s, 'a.*', 'i')", D::Snowflake, D::ClickHouse, "SELECT match(s, '(?i-s)^(a.*)$')"},
      {"SELECT REGEXP_LIKE(s, 'a.*', 'is')", D::Snowflake, D::ClickHouse, "SELECT match(s, '(?is)^(a.*)$')"},
      {"SELECT SCHEMA_NAME()", D::TSQL, D::MySQL, "SELECT SCHEMA()"},
      {"SELECT SCHEMA_NAME()", D::TSQL, D::SQLite, "SELECT 'main'"},
      {"SELECT SCHEMA_NAME()", D::TSQL, D::PostgreSQL, "SELECT CURRENT_SCHEMA"},
      {"SELECT SCHEMA_NAME()", D::TSQL, D::Snowflake, "SELECT SCHEMA_NAME()"},
      {"SELECT STARTS_WITH(s, 'a')", D::Trino, D::Spark, "SELECT STARTSWITH(s, 'a')"},
      {"SELECT starts_with(s, 'a')", D::Trino, D::MySQL, "SELECT STARTS_WITH(s, 'a')"},
      {"SELECT STR_TO_DATE(s, '%Y-%m-%d')", D::MySQL, D::Trino, "SELECT CAST(DATE_PARSE(s, '%Y-%m-%d') AS DATE)"},
      {"SELECT STR_TO_DATE(s, '%Y-%m-%d %H')", D::MySQL, D::Trino, "SELECT DATE_PARSE(s, '%Y-%m-%d %H')"},
      {"SELECT STR_TO_DATE(s, '%Y-%m-%d')", D::MySQL, D::PostgreSQL, "SELECT CAST(TO_DATE(s, 'YYYY-MM-DD') AS TIMESTAMP)"},
      {"SELECT STR_TO_TIME(s, '%Y')", D::Generic, D::DuckDB, "SELECT STRPTIME(s, '%Y')"},
      {"SELECT TIME_TO_STR(t, fmt)", D::Generic, D::DuckDB, "SELECT STRFTIME(t, '%Y-%m-%d %H:%M:%S')"},
      {"SELECT TIME_TO_STR(t, 5)", D::Generic, D::Generic, "SELECT TIME_TO_STR(t, '')"},
      {"SELECT STR_TO_UNIX(s, '%Y')", D::Generic, D::Generic, "SELECT STR_TO_UNIX(s, '%Y')"},
      {"SELECT UNIX_TO_STR(u, f, g)", D::Generic, D::Generic, "SELECT UNIX_TO_STR(u)"},
      {"SELECT TO_UNIXTIME(ts)", D::Trino, D::Spark, "SELECT UNIX_TIMESTAMP(ts)"},
      {"SELECT TRY_CONVERT(VARCHAR(10), d)", D::TSQL, D::MySQL, "SELECT CAST(d AS CHAR(10))"},
      {"SELECT ARRAY_LENGTH(arr, 1)", D::PostgreSQL, D::Spark, "SELECT SIZE(arr)"},
      {"SELECT ARRAY_LENGTH(arr, 1)", D::PostgreSQL, D::DuckDB, "SELECT ARRAY_LENGTH(arr, 1)"},
      {"SELECT ARRAY_LENGTH(arr, 1)", D::PostgreSQL, D::MySQL, "SELECT ARRAY_LENGTH(arr)"},
      {"SELECT array_length()", D::PostgreSQL, D::MySQL, "SELECT ARRAY_LENGTH()"},
      {"SELECT ARRAY_REMOVE(arr, 3)", D::PostgreSQL, D::ClickHouse, "SELECT arrayFilter(_u -> _u <> 3, arr)"},
      {"SELECT ARRAY_REMOVE(arr, 3)", D::PostgreSQL, D::DuckDB, "SELECT LIST_FILTER(arr, _u -> _u <> 3)"},
      {"SELECT ARRAY_REMOVE(arr, 3)", D::PostgreSQL, D::BigQuery, "SELECT ARRAY(SELECT _u FROM UNNEST(arr) AS _u WHERE _u <> 3)"},
      {"SELECT ARRAY_REMOVE(arr, 3)", D::PostgreSQL, D::Snowflake, "SELECT ARRAY_REMOVE(arr, 3)"},
      {"SELECT COLLECT_LIST(x)", D::Hive, D::PostgreSQL, "SELECT ARRAY_AGG(x)"},
      {"SELECT JSON_EXTRACT(TRY(j), '$.a')", D::Trino, D::Spark, "SELECT GET_JSON_OBJECT(j, '$.a')"},
      {"SELECT JSON_EXTRACT(j, '$.a')", D::MySQL, D::DuckDB, "SELECT j -> '$.a'"},
      {"SELECT JSON_EXTRACT(j, '$.a')", D::MySQL, D::PostgreSQL, "SELECT JSON_EXTRACT_PATH(j, '$.a')"},
      {"SELECT JSON_EXTRACT(j, '$.a')", D::MySQL, D::TSQL, "SELECT JSON_QUERY(j, '$.a')"},
      {"SELECT LIST_HAS_ANY([1, 2], x)", D::DuckDB, D::PostgreSQL, "SELECT ARRAY[1, 2] && x"},
      {"SELECT LIST_HAS_ANY(a, b)", D::DuckDB, D::DuckDB, "SELECT a && b"},
      {"SELECT ARRAY_HAS_ANY(a, b)", D::DuckDB, D::Spark, "SELECT LIST_HAS_ANY(a, b)"},
      {"SELECT REGEXP_SPLIT(s, ',')", D::Trino, D::Spark, "SELECT SPLIT(s, ',')"},
      {"SELECT TIME_TO_UNIX(t)", D::Generic, D::Generic, "SELECT TIME_TO_UNIX(t)"},
      {"SELECT TO_TIMESTAMP(secs)", D::DuckDB, D::BigQuery, "SELECT TIMESTAMP_SECONDS(secs)"},
      {"SELECT TO_TIMESTAMP(secs)", D::DuckDB, D::Snowflake, "SELECT TO_TIMESTAMP(secs)"},
      {"SELECT TO_TIMESTAMP(s)", D::Spark, D::Snowflake, "SELECT CAST(s AS TIMESTAMP)"},
      {"SELECT TO_TIMESTAMP(s, 'yyyy-MM-dd HH:mm')", D::Spark, D::DuckDB, "SELECT STRPTIME(s, '%Y-%m-%d %H:%M')"},
      {"SELECT UNIX_TO_TIME(u)", D::Generic, D::Generic, "SELECT TO_TIMESTAMP(u)"},
      {"SELECT ARRAY_PREPEND(arr, 1)", D::Snowflake, D::DuckDB, "SELECT LIST_PREPEND(1, arr)"},
      {"SELECT ARRAY_REVERSE(arr)", D::Generic, D::ClickHouse, "SELECT arrayReverse(arr)"},
      {"SELECT DATEFROMPARTS(2024, 1, 2)", D::TSQL, D::TSQL, "SELECT DATEFROMPARTS(2024, 1, 2)"},
      {"SELECT DATEFROMPARTS(2024, 1, 2)", D::TSQL, D::DuckDB, "SELECT MAKE_DATE(2024, 1, 2)"},
      {"SELECT FROM_UNIXTIME(t)", D::MySQL, D::Redshift, "SELECT (TIMESTAMP 'epoch' + t * INTERVAL '1 SECOND')"},
      {"SELECT FROM_UNIXTIME(t)", D::Trino, D::Spark, "SELECT CAST(FROM_UNIXTIME(t) AS TIMESTAMP)"},
      {"SELECT FROM_UNIXTIME(t)", D::Hive, D::Spark, "SELECT FROM_UNIXTIME(t)"},
      {"SELECT FROM_UNIXTIME(t)", D::Hive, D::DuckDB, "SELECT TO_TIMESTAMP(t)"},
      {"SELECT FROM_UNIXTIME(t, 'yyyy-MM-dd')", D::Spark, D::DuckDB, "SELECT STRFTIME(TO_TIMESTAMP(t), '%Y-%m-%d')"},
      {"SELECT FROM_UNIXTIME(t, 'yyyy-MM-dd HH:mm:ss')", D::Spark, D::Trino, "SELECT DATE_FORMAT(FROM_UNIXTIME(t), '%Y-%m-%d %T')"},
      {"SELECT FROM_UNIXTIME(t, 'yyyy-MM-dd')", D::MySQL, D::DuckDB, "SELECT FROM_UNIXTIME(t, 'yyyy-MM-dd')"},
      {"SELECT JSON_ARRAYAGG(DISTINCT x)", D::MySQL, D::PostgreSQL, "SELECT JSON_AGG(DISTINCT x)"},
      {"SELECT LIST_CONTAINS(arr, x)", D::Snowflake, D::DuckDB, "SELECT ARRAY_CONTAINS(arr, x)"},
      {"SELECT QUANTILE_CONT(x, 0.5)", D::DuckDB, D::PostgreSQL, "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x)"},
      {"SELECT QUANTILE_DISC(x, 0.5)", D::DuckDB, D::Snowflake, "SELECT PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY x)"},
      {"SELECT QUANTILE_CONT(x, 0.5)", D::DuckDB, D::DuckDB, "SELECT QUANTILE_CONT(x, 0.5)"},
      {"SELECT REGEXP_SUBSTR(s, p, 2)", D::Oracle, D::Spark, "SELECT REGEXP_EXTRACT(SUBSTRING(s, 2), p)"},
      {"SELECT SPLITBYREGEXP('[,;]', s)", D::ClickHouse, D::Spark, "SELECT SPLIT(s, '[,;]')"},
      {"SELECT SPLITBYSTRING(',', s)", D::ClickHouse, D::Spark, "SELECT SPLIT(s, CONCAT('\\\\Q', ',', '\\\\E'))"},
      {"SELECT SPLITBYSTRING(',', s)", D::ClickHouse, D::DuckDB, "SELECT STR_SPLIT(s, ',')"},
      {"SELECT ARRAYS_OVERLAP(a, b)", D::Snowflake, D::DuckDB, "SELECT (a && b) OR (ARRAY_LENGTH(a) <> LIST_COUNT(a) AND ARRAY_LENGTH(b) <> LIST_COUNT(b))"},
      {"SELECT ARRAY_CONTAINS(NULL, arr)", D::Snowflake, D::DuckDB, "SELECT CASE WHEN NULL IS NULL THEN NULLIF(ARRAY_LENGTH(arr) <> LIST_COUNT(arr), FALSE) ELSE ARRAY_CONTAINS(arr, NULL) END"},
      {"SELECT ARRAY_CONTAINS([1, 2], x)", D::Spark, D::PostgreSQL, "SELECT CASE WHEN x IS NULL THEN NULL ELSE COALESCE(x = ANY(ARRAY[1, 2]), FALSE) END"},
      {"SELECT ARRAY_CONTAINS(arr, x)", D::Spark, D::Trino, "SELECT ARRAY_CONTAINS(arr, x)"},
      {"SELECT CURRENT_SCHEMA()", D::PostgreSQL, D::TSQL, "SELECT SCHEMA_NAME()"},
      {"SELECT CURRENT_SCHEMA()", D::Snowflake, D::PostgreSQL, "SELECT CURRENT_SCHEMA"},
      {"SELECT FORMATDATETIME(d, '%Y')", D::ClickHouse, D::MySQL, "SELECT DATE_FORMAT(d, '%Y')"},
      {"SELECT LIST_TRANSFORM(l, x -> x + 1)", D::DuckDB, D::Spark, "SELECT TRANSFORM(l, x -> x + 1)"},
      {"SELECT MONTHS_BETWEEN(d1, d2)", D::Oracle, D::Trino, "SELECT DATE_DIFF('MONTH', d2, d1)"},
      {"SELECT MONTHS_BETWEEN(d1, d2)", D::Oracle, D::Snowflake, "SELECT DATEDIFF(MONTH, d2, d1)"},
      {"SELECT MONTHS_BETWEEN('2024-03-31', '2024-02-29')", D::Oracle, D::DuckDB, "SELECT DATE_DIFF('MONTH', CAST('2024-02-29' AS DATE), CAST('2024-03-31' AS DATE)) + CASE WHEN DAY(CAST('2024-03-31' AS DATE)) = DAY(LAST_DAY(CAST('2024-03-31' AS DATE))) AND DAY(CAST('2024-02-29' AS DATE)) = DAY(LAST_DAY(CAST('2024-02-29' AS DATE))) THEN 0 ELSE (DAY(CAST('2024-03-31' AS DATE)) - DAY(CAST('2024-02-29' AS DATE))) / 31.0 END"},
      {"SELECT MONTHS_BETWEEN(d1, d2, FALSE)", D::Spark, D::Spark, "SELECT MONTHS_BETWEEN(d1, d2, FALSE)"},
      {"SELECT PARSE_DATETIME('%H:%M', t)", D::BigQuery, D::DuckDB, "SELECT STRPTIME('1970 ' || t, '%Y ' || '%H:%M')"},
      {"SELECT PARSE_DATETIME('%F %T', t)", D::BigQuery, D::Snowflake, "SELECT PARSE_DATETIME(t, '%Y-%m-%d %H:%M:%S')"},
      {"SELECT PARSE_DATETIME('%F', t)", D::BigQuery, D::Trino, "SELECT PARSE_DATETIME('%Y-%m-%d', t)"},
      {"SELECT REGEXP_EXTRACT(s, p)", D::Spark, D::DuckDB, "SELECT REGEXP_EXTRACT(s, p, 1)"},
      {"SELECT REGEXP_EXTRACT(s, p)", D::Trino, D::DuckDB, "SELECT REGEXP_EXTRACT(s, p)"},
      {"SELECT REGEXP_EXTRACT(s, p)", D::Trino, D::Snowflake, "SELECT REGEXP_SUBSTR(s, p)"},
      {"SELECT REGEXP_EXTRACT(s, p, 0)", D::DuckDB, D::BigQuery, "SELECT REGEXP_EXTRACT(s, p)"},
      {"SELECT REGEXP_EXTRACT(s, p, 2, 'i')", D::DuckDB, D::Snowflake, "SELECT REGEXP_SUBSTR(s, p, 1, 1, 'i', 2)"},
      {"SELECT REGEXP_MATCHES(s, p, 'i')", D::DuckDB, D::PostgreSQL, "SELECT REGEXP_LIKE(s, p, 'i')"},
      {"SELECT SPLIT_TO_ARRAY(s)", D::Redshift, D::PostgreSQL, "SELECT STRING_TO_ARRAY(s, ',')"},
      {"SELECT STRUCT_EXTRACT(s, 'a')", D::DuckDB, D::Spark, "SELECT s.a"},
      {"SELECT STRUCT_EXTRACT(s, f)", D::DuckDB, D::Spark, "SELECT STRUCT_EXTRACT(s, f)"},
      {"SELECT substringIndex(s, '.', 2)", D::ClickHouse, D::ClickHouse, "SELECT substringIndex(s, '.', 2)"},
      {"SELECT substringIndex(s, '.', 2)", D::ClickHouse, D::MySQL, "SELECT SUBSTRING_INDEX(s, '.', 2)"},
      {"SELECT TRY_ELEMENT_AT(m, 1)", D::Spark, D::Trino, "SELECT ELEMENT_AT(m, 1)"},
      {"SELECT TRY_ELEMENT_AT(m, 1)", D::Spark, D::DuckDB, "SELECT m[1]"},
      {"SELECT UNIX_TIMESTAMP(ts)", D::Spark, D::Presto, "SELECT TO_UNIXTIME(COALESCE(TRY(DATE_PARSE(CAST(ts AS VARCHAR), '%Y-%m-%d %H:%i:%s')), PARSE_DATETIME(DATE_FORMAT(ts, '%Y-%m-%d %H:%i:%s'), 'yyyy-MM-dd HH:mm:ss')))"},
      {"SELECT UNIX_TIMESTAMP(ts)", D::Spark, D::DuckDB, "SELECT EPOCH(STRPTIME(ts, '%Y-%m-%d %H:%M:%S'))"},
      {"SELECT UNIX_TIMESTAMP(ts)", D::MySQL, D::Trino, "SELECT TO_UNIXTIME(ts)"},
      {"SELECT UNIX_TIMESTAMP(s, 'yyyy-MM-dd')", D::Spark, D::DuckDB, "SELECT EPOCH(STRPTIME(s, '%Y-%m-%d'))"},
  });
}


TEST(ScalarNames, ApproximationsPathsAndTimeZones) {
  expect_calls({
      {"SELECT APPROX_DISTINCT(x, 0.1)", D::Trino, D::Hive, "SELECT APPROX_COUNT_DISTINCT(x)"},
      {"SELECT APPROX_DISTINCT(x)", D::Trino, D::BigQuery, "SELECT APPROX_COUNT_DISTINCT(x)"},
      {"SELECT percentile_approx(x, 0.5)", D::Spark, D::MySQL, "SELECT PERCENTILE_APPROX(x, 0.5)"},
      {"SELECT percentile_approx(x, 0.5)", D::Spark, D::Trino, "SELECT APPROX_PERCENTILE(x, 0.5)"},
      {"SELECT APPROX_PERCENTILE(x, 0.5)", D::Trino, D::DuckDB, "SELECT APPROX_QUANTILE(x, 0.5)"},
      {"SELECT APPROX_QUANTILE(x, 0.5)", D::DuckDB, D::Snowflake, "SELECT APPROX_PERCENTILE(x, 0.5)"},
      {"SELECT ARRAY_CONSTRUCT(1, 2)", D::Snowflake, D::DuckDB, "SELECT [1, 2]"},
      {"SELECT ARRAY_CONSTRUCT(1, 2)", D::Snowflake, D::Snowflake, "SELECT ARRAY_CONSTRUCT(1, 2)"},
      {"SELECT ARRAY_TO_STRING(arr, ',')", D::Snowflake, D::DuckDB, "SELECT CASE WHEN ',' IS NULL THEN NULL ELSE ARRAY_TO_STRING(LIST_TRANSFORM(arr, x -> COALESCE(CAST(x AS TEXT), '')), ',') END"},
      {"SELECT ARRAY_TO_STRING(arr, ',')", D::PostgreSQL, D::DuckDB, "SELECT ARRAY_TO_STRING(arr, ',')"},
      {"SELECT ARRAY_TO_STRING(arr, ',', 'null')", D::PostgreSQL, D::Trino, "SELECT ARRAY_JOIN(arr, ',', 'null')"},
      {"SELECT ARRAY_TO_STRING(arr, ',')", D::Snowflake, D::TSQL, "SELECT STRING_AGG(arr, ',')"},
      {"SELECT CURRENT_SCHEMAS(TRUE)", D::PostgreSQL, D::Snowflake, "SELECT CURRENT_SCHEMAS()"},
      {"SELECT CURRENT_VERSION()", D::Snowflake, D::SQLite, "SELECT SQLITE_VERSION()"},
      {"SELECT CURRENT_VERSION()", D::Snowflake, D::MySQL, "SELECT VERSION()"},
      {"SELECT DATETIMEFROMPARTS(2024, 1, 2, 3, 4, 5, 600)", D::TSQL, D::DuckDB, "SELECT MAKE_TIMESTAMP(2024, 1, 2, 3, 4, 5 + (600 / 1000.0))"},
      {"SELECT DATETIMEFROMPARTS(2024, 1, 2, 3, 4, 5, 600)", D::TSQL, D::Snowflake, "SELECT TIMESTAMP_FROM_PARTS(2024, 1, 2, 3, 4, 5, 600 * 1000000)"},
      {"SELECT DATETIMEFROMPARTS(2024, 1, 2, 3, 4, 5)", D::TSQL, D::Snowflake, "SELECT DATETIMEFROMPARTS(2024, 1, 2, 3, 4, 5)"},
      {"SELECT FARM_FINGERPRINT(x)", D::BigQuery, D::ClickHouse, "SELECT farmFingerprint64(x)"},
      {"SELECT FROM_ISO8601_DATE(s)", D::Trino, D::Spark, "SELECT CAST(s AS DATE)"},
      {"SELECT FROM_ISO8601_DATE(s)", D::Trino, D::Presto, "SELECT FROM_ISO8601_DATE(s)"},
      {"SELECT JSON_EXTRACT_JSON(doc, 'a', '0', 'b c')", D::SingleStore, D::MySQL, "SELECT JSON_EXTRACT(doc, '$.a[0].b c')"},
      {"SELECT BSON_EXTRACT_BSON(doc, 'a')", D::SingleStore, D::PostgreSQL, "SELECT JSONB_EXTRACT(doc, '$.a')"},
      {"SELECT JSON_EXTRACT_JSON(doc, 'a')", D::MySQL, D::PostgreSQL, "SELECT JSON_EXTRACT_JSON(doc, 'a')"},
      {"SELECT JSON_GROUP_ARRAY(x)", D::SQLite, D::PostgreSQL, "SELECT JSON_AGG(x)"},
      {"SELECT JSON_GROUP_ARRAY(a, b)", D::SQLite, D::PostgreSQL, "SELECT JSON_GROUP_ARRAY(a, b)"},
      {"SELECT JSON_GROUP_OBJECT(k, v)", D::SQLite, D::PostgreSQL, "SELECT JSON_OBJECT_AGG(k, v)"},
      {"SELECT LAST_DAY_OF_MONTH(d, x)", D::Trino, D::TSQL, "SELECT EOMONTH(d)"},
      {"SELECT LAST_DAY_OF_MONTH(d)", D::BigQuery, D::TSQL, "SELECT LAST_DAY_OF_MONTH(d)"},
      {"SELECT LIST_REVERSE_SORT(l)", D::DuckDB, D::Spark, "SELECT SORT_ARRAY(l, FALSE)"},
      {"SELECT LIST_REVERSE_SORT(l)", D::DuckDB, D::Trino, "SELECT ARRAY_SORT(l, (a, b) -> CASE WHEN a < b THEN 1 WHEN a > b THEN -1 ELSE 0 END)"},
      {"SELECT LIST_REVERSE_SORT(l)", D::DuckDB, D::PostgreSQL, "SELECT LIST_REVERSE_SORT(l)"},
      {"SELECT MAP_FROM_ARRAYS(k, v)", D::Spark, D::Snowflake, "SELECT OBJECT_CONSTRUCT(k, v)"},
      {"SELECT MAP_FROM_ARRAYS(k, v)", D::Spark, D::DuckDB, "SELECT MAP(k, v)"},
      {"SELECT REGEXP_FULL_MATCH(s, p)", D::DuckDB, D::PostgreSQL, "SELECT s ~ p"},
      {"SELECT STR_SPLIT_REGEX(s, ',')", D::DuckDB, D::Hive, "SELECT SPLIT(s, ',')"},
      {"SELECT STRING_TO_ARRAY(s, ',')", D::PostgreSQL, D::TSQL, "SELECT STRING_TO_ARRAY(s, ',')"},
      {"SELECT STRING_TO_ARRAY(s, ',')", D::PostgreSQL, D::DuckDB, "SELECT STR_SPLIT(s, ',')"},
      {"SELECT TIME_STR_TO_DATE(s)", D::Generic, D::DuckDB, "SELECT TIME_STR_TO_DATE(s)"},
      {"SELECT TIME_STR_TO_TIME(s)", D::Generic, D::DuckDB, "SELECT TIME_STR_TO_TIME(s)"},
      {"SELECT TO_UNIX_TIMESTAMP(ts)", D::Generic, D::Spark, "SELECT UNIX_TIMESTAMP(ts)"},
      {"SELECT TO_UTC_TIMESTAMP('2024-01-01 10:00', 'PST')", D::Spark, D::BigQuery, "SELECT DATETIME(TIMESTAMP(CAST('2024-01-01 10:00' AS DATETIME), 'PST'), 'UTC')"},
      {"SELECT TO_UTC_TIMESTAMP('2024-01-01 10:00', 'PST')", D::Spark, D::PostgreSQL, "SELECT CAST('2024-01-01 10:00' AS TIMESTAMP) AT TIME ZONE 'PST' AT TIME ZONE 'UTC'"},
      {"SELECT TO_UTC_TIMESTAMP(ts, z)", D::Spark, D::Snowflake, "SELECT CONVERT_TIMEZONE(z, 'UTC', ts)"},
      {"SELECT TO_UTC_TIMESTAMP(ts, z)", D::Spark, D::Trino, "SELECT WITH_TIMEZONE(ts, z) AT TIME ZONE 'UTC'"},
      {"SELECT APPROX_COUNT_DISTINCT(x)", D::Spark, D::Trino, "SELECT APPROX_DISTINCT(x)"},
      {"SELECT APPROX_COUNT_DISTINCT()", D::Spark, D::Trino, "SELECT APPROX_COUNT_DISTINCT()"},
      {"SELECT ARRAY_INTERSECTION(x, y)", D::Snowflake, D::DuckDB, "SELECT CASE WHEN x IS NULL OR y IS NULL THEN NULL ELSE LIST_TRANSFORM(LIST_FILTER(LIST_ZIP(x, GENERATE_SERIES(1, LENGTH(x))), pair -> (LENGTH(LIST_FILTER(x[1:pair[2]], e -> e IS NOT DISTINCT FROM pair[1])) <= LENGTH(LIST_FILTER(y, e -> e IS NOT DISTINCT FROM pair[1])))), pair -> pair[1]) END"},
      {"SELECT ARRAY_INTERSECTION(x, y)", D::Snowflake, D::Spark, "SELECT ARRAY_INTERSECTION(x, y)"},
      {"SELECT ARRAY_REVERSE_SORT(l)", D::Generic, D::Trino, "SELECT ARRAY_SORT(l, (a, b) -> CASE WHEN a < b THEN 1 WHEN a > b THEN -1 ELSE 0 END)"},
      {"SELECT ARRAY_REVERSE_SORT(l)", D::Generic, D::Hive, "SELECT SORT_ARRAY(l, FALSE)"},
      {"SELECT FROM_ISO8601_TIMESTAMP(s)", D::Trino, D::DuckDB, "SELECT CAST(s AS TIMESTAMPTZ)"},
      {"SELECT FROM_ISO8601_TIMESTAMP(s)", D::Trino, D::Spark, "SELECT CAST(s AS TIMESTAMP)"},
      {"SELECT FROM_ISO8601_TIMESTAMP(s)", D::Trino, D::Presto, "SELECT FROM_ISO8601_TIMESTAMP(s)"},
      {"SELECT FROM_UTC_TIMESTAMP(ts, z)", D::Spark, D::Trino, "SELECT AT_TIMEZONE(ts, z)"},
      {"SELECT FROM_UTC_TIMESTAMP(ts, z)", D::Spark, D::Snowflake, "SELECT CONVERT_TIMEZONE('UTC', z, ts)"},
      {"SELECT FROM_UTC_TIMESTAMP('2024-01-01', z)", D::Spark, D::PostgreSQL, "SELECT CAST('2024-01-01' AS TIMESTAMP) AT TIME ZONE z"},
      {"SELECT GENERATE_DATE_ARRAY(a, b)", D::BigQuery, D::Snowflake, "SELECT GENERATE_DATE_ARRAY(a, b, INTERVAL '1 DAY')"},
      {"SELECT GENERATE_DATE_ARRAY(a, b, INTERVAL 2 DAY)", D::BigQuery, D::Snowflake, "SELECT GENERATE_DATE_ARRAY(a, b, INTERVAL '2 DAY')"},
      {"SELECT GENERATE_DATE_ARRAY(a, b)", D::BigQuery, D::DuckDB, "SELECT CAST(GENERATE_SERIES(a, b, INTERVAL '1' DAY) AS DATE[])"},
      {"SELECT GENERATE_DATE_ARRAY(a, b)", D::BigQuery, D::PostgreSQL, "SELECT GENERATE_SERIES(a, b, INTERVAL '1 DAY')"},
      {"SELECT JAROWINKLER_SIMILARITY(a, b)", D::Snowflake, D::DuckDB, "SELECT CAST(JARO_WINKLER_SIMILARITY(UPPER(a), UPPER(b)) * 100 AS INT)"},
      {"SELECT JAROWINKLER_SIMILARITY(a, b)", D::Snowflake, D::ClickHouse, "SELECT jaroWinklerSimilarity(UPPER(a), UPPER(b))"},
      {"SELECT JSON_EXTRACT_PATH_TEXT(doc, 'a', '0', col)", D::PostgreSQL, D::BigQuery, "SELECT JSON_EXTRACT_SCALAR(doc, '$.a[0].?')"},
      {"SELECT JSON_EXTRACT_PATH_TEXT(doc, 'a', '0', col)", D::PostgreSQL, D::Redshift, "SELECT JSON_EXTRACT_PATH_TEXT(doc, 'a', '0', col)"},
      {"SELECT JSON_EXTRACT_PATH(doc, 'a', '0', col)", D::PostgreSQL, D::Redshift, "SELECT JSON_EXTRACT_PATH_TEXT(doc, 'a', '0', col)"},
      {"SELECT JSON_EXTRACT_PATH_TEXT(doc, 'a', '')", D::PostgreSQL, D::DuckDB, "SELECT doc ->> '$.a[]'"},
      {"SELECT JSON_EXTRACT_PATH(doc, 'a')", D::PostgreSQL, D::DuckDB, "SELECT doc -> '$.a'"},
      {"SELECT JSON_EXTRACT_PATH(doc, 'a')", D::PostgreSQL, D::TSQL, "SELECT ISNULL(JSON_QUERY(doc, '$.a'), JSON_VALUE(doc, '$.a'))"},
      {"SELECT JSON_EXTRACT_PATH(doc, 'a')", D::PostgreSQL, D::ClickHouse, "SELECT JSONExtractRaw(doc, 'a')"},
      {"SELECT JSON_EXTRACT_PATH_TEXT(doc, 'a', 1)", D::PostgreSQL, D::ClickHouse, "SELECT JSONExtract(doc, 'a', 1, 'Nullable(String)')"},
      {"SELECT JSON_EXTRACT_PATH_TEXT(doc, 'a')", D::Snowflake, D::ClickHouse, "SELECT JSONExtractString(doc, 'a')"},
      {"SELECT JSON_EXTRACT_SCALAR(TRY(j), '$.a')", D::Trino, D::Spark, "SELECT GET_JSON_OBJECT(j, '$.a')"},
      {"SELECT JSON_EXTRACT_SCALAR(j, '$.a')", D::Trino, D::PostgreSQL, "SELECT JSON_EXTRACT_PATH_TEXT(j, '$.a')"},
      {"SELECT JSON_EXTRACT_SCALAR(j, '$.a')", D::Trino, D::TSQL, "SELECT JSON_VALUE(j, '$.a')"},
  });
}

TEST(ScalarBigQuery, CallsByName) {
  expect_calls({
      {"SELECT DATEADD('quarter', 2, d)", D::BigQuery, D::Spark, "SELECT ADD_MONTHS(d, 6)"},
      {"SELECT DATEADD('quarter', n, d)", D::BigQuery, D::Spark, "SELECT ADD_MONTHS(d, n * 3)"},
      {"SELECT DATEADD(day, 2, '2024-01-01')", D::BigQuery, D::TSQL, "SELECT DATEADD(DAY, 2, CAST('2024-01-01' AS DATETIME2))"},
      {"SELECT DATE_ADD(d, INTERVAL 5 DAY)", D::BigQuery, D::Snowflake, "SELECT DATEADD(DAY, '5', d)"},
      {"SELECT DATE_ADD(d, INTERVAL 5 DAY)", D::BigQuery, D::PostgreSQL, "SELECT d + INTERVAL '5 DAY'"},
      {"SELECT DATE_ADD(d, INTERVAL 5 DAY)", D::BigQuery, D::Trino, "SELECT DATE_ADD('DAY', CAST('5' AS BIGINT), d)"},
      {"SELECT DATE_ADD(d, INTERVAL 2 MONTH)", D::BigQuery, D::Spark, "SELECT ADD_MONTHS(d, '2')"},
      {"SELECT DATE_ADD(d, x)", D::BigQuery, D::DuckDB, "SELECT d + INTERVAL x DAY"},
      {"SELECT DATE_ADD(d, INTERVAL 5 DAY)", D::BigQuery, D::ClickHouse, "SELECT DATE_ADD(d, INTERVAL '5' DAY)"},
      {"SELECT DATE_SUB(d, INTERVAL 5 DAY)", D::BigQuery, D::PostgreSQL, "SELECT d - INTERVAL '5 DAY'"},
      {"SELECT DATE_SUB(d, INTERVAL 5 DAY)", D::BigQuery, D::DuckDB, "SELECT d - INTERVAL '5' DAY"},
      {"SELECT TIMESTAMP_SUB(ts, INTERVAL 2 HOUR)", D::BigQuery, D::Spark, "SELECT ts - INTERVAL '2' HOUR"},
      {"SELECT DATETIME_ADD(dt, INTERVAL 2 HOUR)", D::BigQuery, D::Databricks, "SELECT TIMESTAMPADD(HOUR, '2', dt)"},
      {"SELECT TIMESTAMP_ADD(ts, INTERVAL 2 HOUR)", D::BigQuery, D::MySQL, "SELECT DATE_ADD(TIMESTAMP(ts), INTERVAL '2' HOUR)"},
      {"SELECT LAST_DAY(d, MONTH)", D::BigQuery, D::PostgreSQL, "SELECT LAST_DAY(d)"},
      {"SELECT LAST_DAY(d)", D::BigQuery, D::PostgreSQL, "SELECT LAST_DAY(d)"},
      {"SELECT ADD_MONTHS(d, 1)", D::BigQuery, D::DuckDB, "SELECT d + INTERVAL 1 MONTH"},
      {"SELECT DATEDIFF(day, a, b)", D::BigQuery, D::Hive, "SELECT DATEDIFF(b, a)"},
      {"SELECT DATEDIFF(week, a, b)", D::BigQuery, D::Hive, "SELECT CAST(DATEDIFF(b, a) / 7 AS INT)"},
      {"SELECT DATEDIFF(day, a, '2024-01-01')", D::BigQuery, D::TSQL, "SELECT DATEDIFF(DAY, a, CAST('2024-01-01' AS DATETIME2))"},
      {"SELECT DATE_DIFF(a, b, WEEK(SUNDAY))", D::BigQuery, D::BigQuery, "SELECT DATE_DIFF(a, b, WEEK)"},
      {"SELECT DATE_DIFF(a, b, WEEK(SUNDAY))", D::BigQuery, D::DuckDB, "SELECT DATE_DIFF('WEEK', DATE_TRUNC('WEEK', b + INTERVAL '1' DAY), DATE_TRUNC('WEEK', a + INTERVAL '1' DAY))"},
      {"SELECT DATE_DIFF(a, b, DAY)", D::BigQuery, D::DuckDB, "SELECT DATE_DIFF('DAY', b, a)"},
      {"SELECT DATE_DIFF(a, b, DAY)", D::BigQuery, D::PostgreSQL, "SELECT DATEDIFF(DAY, b, a)"},
      {"SELECT TIMESTAMP_DIFF(a, b, HOUR)", D::BigQuery, D::Trino, "SELECT DATE_DIFF('HOUR', b, a)"},
      {"SELECT DATETIME_DIFF(a, b, MONTH)", D::BigQuery, D::DuckDB, "SELECT DATE_DIFF('MONTH', DATE_TRUNC('MONTH', b), DATE_TRUNC('MONTH', a))"},
      {"SELECT TIMESTAMP_DIFF(a, b, HOUR)", D::BigQuery, D::MySQL, "SELECT TIMESTAMPDIFF(HOUR, b, a)"},
      {"SELECT MOD(a + 1, b)", D::BigQuery, D::PostgreSQL, "SELECT (a + 1) % b"},
      {"SELECT MOD(a, b)", D::BigQuery, D::MySQL, "SELECT MOD(a, b)"},
      {"SELECT DIV(a, b)", D::BigQuery, D::DuckDB, "SELECT a // b"},
      {"SELECT INT64(x)", D::BigQuery, D::DuckDB, "SELECT CAST(x AS BIGINT)"},
      {"SELECT SAFE_DIVIDE(x, y + 1)", D::BigQuery, D::Trino, "SELECT IF((y + 1) <> 0, CAST(x AS DOUBLE) / (y + 1), NULL)"},
      {"SELECT SAFE_DIVIDE(x, y)", D::BigQuery, D::PostgreSQL, "SELECT CASE WHEN y <> 0 THEN CAST(x AS DOUBLE PRECISION) / y ELSE NULL END"},
      {"SELECT SAFE_DIVIDE(x, y)", D::BigQuery, D::Snowflake, "SELECT IFF(y <> 0, x / y, NULL)"},
      {"SELECT SAFE_DIVIDE(CAST(x AS FLOAT64), y)", D::BigQuery, D::ClickHouse, "SELECT IF(NOT (isNaN(CAST(x AS Float64)) OR isNaN(CAST(y AS Nullable(Float64)))) AND (CAST(y AS Nullable(Float64)) = 0 OR isFinite(CAST(x AS Float64)) AND isFinite(CAST(y AS Nullable(Float64))) AND NOT isFinite(CAST(x AS Float64) / CAST(y AS Nullable(Float64)))), NULL, CAST(x AS Float64) / CAST(y AS Nullable(Float64)))"},
      {"SELECT SAFE_DIVIDE(x, y)", D::BigQuery, D::ClickHouse, "SELECT IF(y <> 0, x / y, NULL)"},
      {"SELECT ROUND(x, 2, 'ROUND_HALF_EVEN')", D::BigQuery, D::ClickHouse, "SELECT roundBankers(x, 2)"},
      {"SELECT ROUND(x, 2, 'ROUND_HALF_EVEN')", D::BigQuery, D::DuckDB, "SELECT ROUND_EVEN(x, 2)"},
      {"SELECT MD5(x)", D::BigQuery, D::Spark, "SELECT UNHEX(MD5(x))"},
      {"SELECT SHA256(x)", D::BigQuery, D::Snowflake, "SELECT SHA2_BINARY(x, 256)"},
      {"SELECT TO_HEX(SHA256(s))", D::BigQuery, D::DuckDB, "SELECT SHA256(s)"},
      {"SELECT TO_HEX(s)", D::BigQuery, D::DuckDB, "SELECT LOWER(HEX(s))"},
      {"SELECT TO_HEX(MD5(s))", D::BigQuery, D::Snowflake, "SELECT TO_CHAR(MD5_BINARY(s))"},
      {"SELECT INSTR(s, 'x', 2)", D::BigQuery, D::Snowflake, "SELECT CHARINDEX('x', s)"},
      {"SELECT LENGTH(x)", D::BigQuery, D::DuckDB, "SELECT CASE TYPEOF(x) WHEN 'BLOB' THEN OCTET_LENGTH(CAST(x AS BLOB)) ELSE LENGTH(CAST(x AS TEXT)) END"},
      {"SELECT CONCAT(a, b, c)", D::BigQuery, D::DuckDB, "SELECT a || b || c"},
      {"SELECT CONTAINS_SUBSTR(a, b)", D::BigQuery, D::Snowflake, "SELECT CONTAINS(LOWER(a), LOWER(b))"},
      {"SELECT REGEXP_CONTAINS(s, p)", D::BigQuery, D::DuckDB, "SELECT REGEXP_LIKE(s, p)"},
      {"SELECT REGEXP_EXTRACT(s, p)", D::BigQuery, D::DuckDB, "SELECT REGEXP_EXTRACT(s, p, 1)"},
      {"SELECT REGEXP_EXTRACT(s, p, 2)", D::BigQuery, D::Trino, "SELECT REGEXP_EXTRACT(NULLIF(SUBSTR(s, 2), ''), p, 1)"},
      {"SELECT REGEXP_EXTRACT(s, p, 2, 3)", D::BigQuery, D::DuckDB, "SELECT ARRAY_EXTRACT(REGEXP_EXTRACT_ALL(NULLIF(SUBSTRING(s, 2), ''), p, 1), 3)"},
      {"SELECT REGEXP_EXTRACT_ALL(s, 'a(b)')", D::BigQuery, D::DuckDB, "SELECT REGEXP_EXTRACT_ALL(s, 'a(b)', 1)"},
      {"SELECT REGEXP_EXTRACT_ALL(s, 'ab')", D::BigQuery, D::DuckDB, "SELECT REGEXP_EXTRACT_ALL(s, 'ab', 0)"},
      {"SELECT EDIT_DISTANCE(a, b, max_distance => 3)", D::BigQuery, D::DuckDB, "SELECT CASE WHEN LEVENSHTEIN(a, b) IS NULL OR 3 IS NULL THEN NULL ELSE LEAST(LEVENSHTEIN(a, b), 3) END"},
      {"SELECT EDIT_DISTANCE(a, b)", D::BigQuery, D::Snowflake, "SELECT LEVENSHTEIN(a, b)"},
      {"SELECT STRUCT(1, 'a')", D::BigQuery, D::Snowflake, "SELECT OBJECT_CONSTRUCT('_0', 1, '_1', 'a')"},
      {"SELECT STRUCT(c, 2)", D::BigQuery, D::DuckDB, "SELECT {'c': c, '_1': 2}"},
      {"SELECT ARRAY_CONCAT(a, b, c)", D::BigQuery, D::PostgreSQL, "SELECT ARRAY_CAT(a, ARRAY_CAT(b, c))"},
      {"SELECT ARRAY_CONCAT(a)", D::BigQuery, D::Snowflake, "SELECT ARRAY_CAT(a, [])"},
      {"SELECT ARRAY_TO_STRING(arr, ',', 'null')", D::BigQuery, D::DuckDB, "SELECT ARRAY_TO_STRING(LIST_TRANSFORM(arr, x -> COALESCE(x, 'null')), ',')"},
      {"SELECT ARRAY_CONCAT_AGG(x)", D::BigQuery, D::Snowflake, "SELECT ARRAY_FLATTEN(ARRAY_AGG(x))"},
      {"SELECT TO_JSON_STRING(x)", D::BigQuery, D::Trino, "SELECT JSON_FORMAT(CAST(x AS JSON))"},
      {"SELECT TO_JSON(x)", D::BigQuery, D::DuckDB, "SELECT CAST(TO_JSON(x) AS TEXT)"},
      {"SELECT JSON_QUERY(j, '$.a')", D::BigQuery, D::DuckDB, "SELECT j -> '$.a'"},
      {"SELECT JSON_VALUE_ARRAY(j, '$.a')", D::BigQuery, D::Snowflake, "SELECT TRANSFORM(GET_PATH(PARSE_JSON(j), 'a'), x -> CAST(x AS VARCHAR))"},
      {"SELECT GENERATE_UUID()", D::BigQuery, D::DuckDB, "SELECT CAST(UUID() AS TEXT)"},
      {"SELECT PERCENTILE_CONT(x, 0.5)", D::BigQuery, D::DuckDB, "SELECT QUANTILE_CONT(x, 0.5)"},
      {"SELECT TIME(ts, 'UTC')", D::BigQuery, D::PostgreSQL, "SELECT CAST(CAST(ts AS TIMESTAMPTZ) AT TIME ZONE 'UTC' AS TIME)"},
      {"SELECT TIME(1, 2, 3)", D::BigQuery, D::TSQL, "SELECT TIMEFROMPARTS(1, 2, 3, 0, 0)"},
      {"SELECT DATETIME(d, TIME '10:00:00')", D::BigQuery, D::DuckDB, "SELECT CAST(CAST(d AS DATE) + CAST('10:00:00' AS TIME) AS TIMESTAMP)"},
      {"SELECT DATETIME(x)", D::BigQuery, D::DuckDB, "SELECT CAST(x AS TIMESTAMP)"},
      {"SELECT STRING(ts, 'UTC')", D::BigQuery, D::DuckDB, "SELECT CAST((CAST(ts AS TIMESTAMP) AT TIME ZONE 'UTC') AT TIME ZONE 'UTC' AS TEXT)"},
      {"SELECT UNIX_DATE(d)", D::BigQuery, D::DuckDB, "SELECT DATE_DIFF('DAY', CAST('1970-01-01' AS DATE), d)"},
      {"SELECT UNIX_SECONDS(ts)", D::BigQuery, D::DuckDB, "SELECT CAST(EPOCH(ts) AS BIGINT)"},
      {"SELECT TIMESTAMP_MILLIS(x)", D::BigQuery, D::Spark, "SELECT TIMESTAMP_MILLIS(x)"},
      {"SELECT TIMESTAMP('0999-01-01')", D::BigQuery, D::ClickHouse, "SELECT toDateTime64('0999-01-01', 6, 'UTC')"},
      {"SELECT TIMESTAMP(ts, zone_column)", D::BigQuery, D::ClickHouse, "SELECT toTimeZone(toDateTime64(ts, 6, zone_column), 'UTC')"},
      {"SELECT TIMESTAMP(ts, 'UTC')", D::BigQuery, D::Snowflake, "SELECT CONVERT_TIMEZONE('UTC', CAST(ts AS TIMESTAMP))"},
      {"SELECT DATE_TRUNC(d, MONTH)", D::BigQuery, D::PostgreSQL, "SELECT DATE_TRUNC('MONTH', d)"},
      {"SELECT DATE_TRUNC(d, MONTH)", D::BigQuery, D::MySQL, "SELECT DATE_TRUNC(d, MONTH)"},
      {"SELECT TIMESTAMP_TRUNC(ts, HOUR, 'UTC')", D::BigQuery, D::DuckDB, "SELECT DATE_TRUNC('HOUR', ts)"},
      {"SELECT TIMESTAMP_TRUNC(ts, DAY, 'UTC')", D::BigQuery, D::DuckDB, "SELECT (DATE_TRUNC('DAY', ts AT TIME ZONE 'UTC')) AT TIME ZONE 'UTC'"},
      {"SELECT PARSE_DATE('%Y-%m-%d', s)", D::BigQuery, D::Snowflake, "SELECT _ZALVORIN_DATE(s, 'yyyy-mm-DD')"},
      {"SELECT PARSE_DATE('%F', s)", D::BigQuery, D::DuckDB, "SELECT CAST(STRPTIME('1970 ' || s, '%Y ' || '%Y-%m-%d') AS DATE)"},
      {"SELECT FORMAT_DATETIME('%Y-%m-%d %H:%M:%S', TIMESTAMP '2024-01-01 10:00:00')", D::BigQuery, D::BigQuery, "SELECT FORMAT_DATETIME('%Y-%m-%d %T', CAST('2024-01-01 10:00:00' AS DATETIME))"},
      {"SELECT FORMAT_TIMESTAMP('%Y-%m-%d', ts)", D::BigQuery, D::Snowflake, "SELECT TO_CHAR(CAST(ts AS TIMESTAMP), 'yyyy-mm-DD')"},
      {"SELECT CURRENT_TIMESTAMP()", D::BigQuery, D::PostgreSQL, "SELECT CURRENT_TIMESTAMP"},
      {"SELECT current_timestamp(3)", D::BigQuery, D::PostgreSQL, "SELECT CURRENT_TIMESTAMP(3)"},
      {"SELECT CURRENT_DATE('America/New_York')", D::BigQuery, D::Snowflake, "SELECT CAST(CONVERT_TIMEZONE('America/New_York', CURRENT_TIMESTAMP()) AS DATE)"},
      {"SELECT GENERATE_DATE_ARRAY('2024-01-01', '2024-01-31')", D::BigQuery, D::DuckDB, "SELECT CAST(GENERATE_SERIES(CAST('2024-01-01' AS DATE), CAST('2024-01-31' AS DATE), INTERVAL '1' DAY) AS DATE[])"},
      {"SELECT GENERATE_ARRAY(1, 10)", D::BigQuery, D::PostgreSQL, "SELECT GENERATE_SERIES(1, 10)"},
      {"SELECT MAKE_INTERVAL(1, 2, day => 3)", D::BigQuery, D::DuckDB, "SELECT INTERVAL '1 year 2 month 3 day'"},
      {"SELECT MAKE_INTERVAL(1, 2, 3)", D::BigQuery, D::DuckDB, "SELECT INTERVAL '1 year 2 month'"},
      {"SELECT MAKE_INTERVAL(hour => 1, day => 2)", D::BigQuery, D::BigQuery, "SELECT MAKE_INTERVAL(day => 2, hour => 1)"},
      {"SELECT Some_Udf(x)", D::BigQuery, D::DuckDB, "SELECT SOME_UDF(x)"},
  }, A::ScalarFunctionPass);
}


TEST(ScalarBigQuery, ClickHouseFailuresOnlyWhenStrict) {
  struct Case {
    std::string_view sql;
    std::string_view feature;
  };
  const Case cases[] = {
      {"SELECT ZZ_CALL(x, y)", "BigQuery SAFE_DIVIDE with unresolved operand types cannot be preserved"},
      {"SELECT ZZ_CALL(CAST(x AS DECIMAL), CAST(y AS DECIMAL))", "BigQuery SAFE_DIVIDE with decimal operand types cannot be preserved"},
  };
  for (const Case& c : cases) {
    for (bool strict : {false, true}) {
      auto parsed = parse_sql_text(dialect_for_type(D::Generic), c.sql, GuardOptions::standard());
      ASSERT_TRUE(parsed.ok());
      Expression& call = parsed->front().as<Select>().expressions[0];
      call.as<Function>().name = "SAFE_DIVIDE";
      auto out = normalize_scalar_functions(static_cast<uint8_t>(A::ScalarFunctionPass), std::move(call),
                                            NormalizationContext{strict, D::BigQuery, D::ClickHouse});
      if (strict) {
        ASSERT_FALSE(out.ok()) << c.sql;
        EXPECT_EQ(out.error().kind, CoreError::Kind::Unsupported);
        EXPECT_EQ(out.error().feature, c.feature);
        EXPECT_EQ(out.error().dialect, "clickhouse");
      } else {
        EXPECT_TRUE(out.ok() && out->is(NodeKind::IfFunc)) << c.sql;
      }
    }
  }
  auto round = [](std::string_view mode, bool strict, D source) {
    std::vector<Expression> args;
    args.push_back(expr::column_from_name("x"));
    args.push_back(number_literal_from_i64(2));
    if (!mode.empty()) args.push_back(expr::string_literal(mode));
    auto out = scalar::clickhouse_round(std::move(args), source, D::ClickHouse, strict);
    if (!out.ok()) return "error: " + out.error().feature;
    return *pipeline::generate_plain(dialect_for_type(D::ClickHouse), *out);
  };
  EXPECT_EQ(round("half_to_even", true, D::BigQuery), "roundBankers(x, 2)");
  EXPECT_EQ(round("HALF_AWAY_FROM_ZERO", true, D::Snowflake), "error: Snowflake. ROUND mode cannot be preserved for ClickHouse");
  EXPECT_EQ(round("HALF_AWAY_FROM_ZERO", false, D::Snowflake), "ROUND(x, 2)");
  EXPECT_EQ(round("", true, D::BigQuery), "error: BigQuery ROUND with an unresolved input type cannot be preserved");
  EXPECT_EQ(round("", false, D::Snowflake), "ROUND(x, 2)");
}

TEST(ScalarNames, RegexpLikeParametersForClickHouse) {
  struct Case {
    std::string_view sql;
    bool strict;
    std::string_view expected;
  };
  const Case cases[] = {
      {"SELECT ZZ_CALL(s, 'a.b')", false, "SELECT match(s, '(?-s)^(a.b)$')"},
      {"SELECT ZZ_CALL(s, 'a.b', 'i')", false, "SELECT match(s, '(?i-s)^(a.b)$')"},
      {"SELECT ZZ_CALL(s, 'a.b', 'is')", true, "SELECT match(s, '(?is)^(a.b)$')"},
      {"SELECT ZZ_CALL(s, 'a.b', 'mi')", true, "SELECT match(s, '(?im-s)^(a.b)$')"},
      {"SELECT ZZ_CALL(s, 'a.b', 'ic')", true, "SELECT match(s, '(?-s)^(a.b)$')"},
      {"SELECT ZZ_CALL(s, 'a.b', 'e')", true, "SELECT match(s, '(?-s)^(a.b)$')"},
      {"SELECT ZZ_CALL(s, 'a.b', '')", true, "SELECT match(s, '(?-s)^(a.b)$')"},
      {"SELECT ZZ_CALL(s, 'a.b', 'I')", true, "SELECT match(s, '(?i-s)^(a.b)$')"},
      {"SELECT ZZ_CALL(s, p, 'i')", true, "SELECT match(s, concat('(?i-s)^(', p, ')$'))"},
      {"SELECT ZZ_CALL(s, 'a', 'x')", false, "SELECT REGEXP_LIKE(s, 'a', 'x')"},
      {"SELECT ZZ_CALL(s, 'a', 'x')", true, "error: Snowflake REGEXP_LIKE parameter `x` cannot be preserved (clickhouse)"},
      {"SELECT ZZ_CALL(s, 'a', 1)", true, "error: Snowflake REGEXP_LIKE with non-string parameters cannot be preserved (clickhouse)"},
      {"SELECT ZZ_CALL(s, 'a', f)", true, "error: Snowflake REGEXP_LIKE with dynamic parameters cannot be preserved (clickhouse)"},
  };

  for (const Case& c : cases) {
    auto parsed = parse_sql_text(dialect_for_type(D::Generic), c.sql, GuardOptions::standard());
    ASSERT_TRUE(parsed.ok());
    Expression& call = parsed->front().as<Select>().expressions[0];
    call.as<Function>().name = "REGEXP_LIKE";
    auto out = normalize_scalar_functions(static_cast<uint8_t>(A::FunctionRewrite), std::move(call),
                                          NormalizationContext{c.strict, D::Snowflake, D::ClickHouse});
    std::string text;
    if (!out.ok()) {
      text = "error: " + out.error().feature + " (" + out.error().dialect + ")";
    } else {
      parsed->front().as<Select>().expressions[0] = std::move(*out);
      auto sql = pipeline::generate_plain(dialect_for_type(D::ClickHouse), parsed->front());
      text = sql.ok() ? *sql : "error: " + sql.error().message;
    }
    EXPECT_EQ(text, c.expected) << c.sql;
  }
}

// ---- Actions on other node kinds ----

struct ActionRow {
  std::string_view sql;
  D read;
  D write;
  A action;
  NodeKind kind;
  std::string_view expected;
};

// FILTER clauses that the parser keeps as a Filter node around the aggregate (built here by hand
// from the aggregate and the condition), moved into the aggregate's argument for Snowflake.
std::string filter_to_iff(std::string_view aggregate, std::string_view condition) {
  auto parsed = parse_sql_text(dialect_for_type(D::DuckDB), "SELECT " + std::string(aggregate) + ", " + std::string(condition),
                               GuardOptions::standard());
  if (!parsed.ok()) return "error: " + parsed.error().message;
  Select& select = parsed->front().as<Select>();
  if (select.expressions[0].is(NodeKind::Function) && select.expressions[0].as<Function>().name.starts_with("QUANTILE")) {
    // Held as an aggregate call, as the readers of some dialects keep it.
    Function& f = select.expressions[0].as<Function>();
    AggregateFunction agg{.name = f.name, .args = std::move(f.args)};
    if (agg.name.ends_with("DISC")) agg.order_by.push_back(Ordered{.this_ = expr::column_from_name("y"), .desc = true});
    select.expressions[0] = Expression::make<NodeKind::AggregateFunction>(std::move(agg));
  }
  Expression filter = Expression::make<NodeKind::Filter>(
      Filter{.this_ = std::move(select.expressions[0]), .expression = std::move(select.expressions[1])});
  auto out = normalize_scalar_functions(static_cast<uint8_t>(A::FilterToIff), std::move(filter),
                                        NormalizationContext{false, D::DuckDB, D::Snowflake});
  if (!out.ok()) return "error: " + out.error().message;
  select.expressions.resize(1);
  select.expressions[0] = std::move(*out);
  auto text = pipeline::generate_plain(dialect_for_type(D::Snowflake), parsed->front());
  return text.ok() ? *text : "error: " + text.error().message;
}

TEST(ScalarActions, FilterMovesIntoTheAggregate) {
  struct FilterRow {
    std::string_view aggregate, condition, expected;
  };
  const FilterRow rows[] = {
      {"SUM(x)", "x > 0", "SELECT SUM(IFF(x > 0, x, NULL))"},
      {"COUNT(DISTINCT x)", "c", "SELECT COUNT(DISTINCT IFF(c, x, NULL))"},
      {"COUNT(*)", "c", "SELECT COUNT(IFF(c, 1, NULL))"},
      {"f(a, b)", "c", "SELECT F(IFF(c, a, NULL), b)"},
      {"f()", "c", "SELECT F() FILTER(WHERE c)"},
      {"QUANTILE_CONT(x, 0.5)", "c", "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY IFF(c, x, NULL))"},
      {"QUANTILE_DISC(x, 0.5)", "c", "SELECT PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY IFF(c, y, NULL) DESC NULLS LAST)"},
      {"PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY y)", "c", "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY IFF(c, y, NULL))"},
      {"LISTAGG(x, ',') WITHIN GROUP (ORDER BY y)", "c", "SELECT LISTAGG(IFF(c, x, NULL), ',') WITHIN GROUP (ORDER BY y)"},
  };
  for (const FilterRow& r : rows) EXPECT_EQ(filter_to_iff(r.aggregate, r.condition), r.expected) << r.aggregate;
}

TEST(ScalarActions, RewritePerTarget) {
  const ActionRow rows[] = {
      // NULL guards and renaming.
      {"SELECT GREATEST(a, b, c)", D::BigQuery, D::PostgreSQL, A::NullGuardedCall, NodeKind::Function, "SELECT CASE WHEN a IS NULL OR b IS NULL OR c IS NULL THEN NULL ELSE GREATEST(a, b, c) END"},
      {"SELECT GREATEST(a)", D::BigQuery, D::PostgreSQL, A::NullGuardedCall, NodeKind::Function, "SELECT CASE WHEN a IS NULL THEN NULL ELSE GREATEST(a) END"},
      {"SELECT concat(a, b)", D::PostgreSQL, D::Trino, A::NullSafeConcat, NodeKind::Function, "SELECT CONCAT(COALESCE(CAST(a AS VARCHAR), ''), COALESCE(CAST(b AS VARCHAR), ''))"},
      {"SELECT concat(a, b)", D::PostgreSQL, D::ClickHouse, A::NullSafeConcat, NodeKind::Function, "SELECT CONCAT(COALESCE(a, ''), COALESCE(b, ''))"},
      {"SELECT CONCAT_WS(',', a, b)", D::PostgreSQL, D::TSQL, A::ConcatWsNullCheck, NodeKind::Function, "SELECT CONCAT_WS(',', a, b)"},
      {"SELECT CONCAT_WS(sep_col, a, b)", D::PostgreSQL, D::TSQL, A::ConcatWsNullCheck, NodeKind::Function, "SELECT CASE WHEN sep_col IS NULL THEN NULL ELSE CONCAT_WS(sep_col, a, b) END"},
      {"SELECT CONCAT_WS(sep_col, a)", D::PostgreSQL, D::TSQL, A::ConcatWsNullCheck, NodeKind::Function, "SELECT CASE WHEN sep_col IS NULL THEN NULL ELSE CONCAT(a, '') END"},
      {"SELECT concat(x)", D::PostgreSQL, D::TSQL, A::ConcatWsNullCheck, NodeKind::Function, "SELECT CONCAT(x, '')"},
      {"SELECT max(a, b)", D::Generic, D::PostgreSQL, A::MaxMinToGreatestLeast, NodeKind::Function, "SELECT GREATEST(a, b)"},
      {"SELECT MIN(a, b)", D::Generic, D::PostgreSQL, A::MaxMinToGreatestLeast, NodeKind::Function, "SELECT LEAST(a, b)"},
      {"SELECT IFNULL(a, b)", D::MySQL, D::PostgreSQL, A::CoalesceSpelling, NodeKind::Coalesce, "SELECT COALESCE(a, b)"},
      // LOWER and UPPER over hexadecimal encodings.
      {"SELECT LOWER(TO_HEX(x))", D::BigQuery, D::BigQuery, A::LowerSimplification, NodeKind::Lower, "SELECT TO_HEX(x)"},
      {"SELECT LOWER(TO_HEX(x))", D::BigQuery, D::DuckDB, A::LowerSimplification, NodeKind::Lower, "SELECT LOWER(TO_HEX(x))"},
      {"SELECT LOWER(LOWER(c))", D::BigQuery, D::DuckDB, A::LowerSimplification, NodeKind::Lower, "SELECT LOWER(c)"},
      {"SELECT UPPER(LOWER(c))", D::BigQuery, D::BigQuery, A::UpperOverLower, NodeKind::Upper, "SELECT UPPER(c)"},
      {"SELECT UPPER(LOWER(c))", D::BigQuery, D::DuckDB, A::UpperOverLower, NodeKind::Upper, "SELECT c"},
      // LAST_DAY with a unit.
      {"SELECT LAST_DAY(d, MONTH)", D::BigQuery, D::PostgreSQL, A::LastDayRewrite, NodeKind::LastDay, "SELECT CAST(DATE_TRUNC('MONTH', d) + INTERVAL '1 MONTH' - INTERVAL '1 DAY' AS DATE)"},
      {"SELECT LAST_DAY(d, MONTH)", D::BigQuery, D::Presto, A::LastDayRewrite, NodeKind::LastDay, "SELECT LAST_DAY_OF_MONTH(d)"},
      {"SELECT LAST_DAY(CAST(d AS DATE), MONTH)", D::BigQuery, D::ClickHouse, A::LastDayRewrite, NodeKind::LastDay, "SELECT LAST_DAY(CAST(d AS Nullable(DATE)))"},
      {"SELECT LAST_DAY(d, MONTH)", D::BigQuery, D::DuckDB, A::LastDayRewrite, NodeKind::LastDay, "SELECT LAST_DAY(d)"},
      // Intervals, CBRT.
      {"SELECT INTERVAL '5' DAY", D::Generic, D::PostgreSQL, A::IntervalUnitInString, NodeKind::Interval, "SELECT INTERVAL '5 DAY'"},
      {"SELECT INTERVAL 5 DAY", D::MySQL, D::PostgreSQL, A::IntervalUnitInString, NodeKind::Interval, "SELECT INTERVAL '5 DAY'"},
      {"SELECT CBRT(x)", D::PostgreSQL, D::TSQL, A::CbrtAsPower, NodeKind::Function, "SELECT POWER(CAST(x AS FLOAT), 1.0 / 3.0)"},
      // NVL2, DECODE, CURRENT_USER.
      {"SELECT NVL2(a, b, c)", D::Oracle, D::PostgreSQL, A::Nvl2Rewrite, NodeKind::Nvl2, "SELECT CASE WHEN NOT a IS NULL THEN b ELSE c END"},
      {"SELECT NVL2(a, b, c)", D::Generic, D::PostgreSQL, A::Nvl2Rewrite, NodeKind::Function, "SELECT NVL2(a, b, c)"},
      {"SELECT NVL2(a, b)", D::Generic, D::PostgreSQL, A::Nvl2Rewrite, NodeKind::Function, "SELECT CASE WHEN NOT a IS NULL THEN b END"},
      {"SELECT NVL2(a, b, c)", D::Generic, D::Snowflake, A::Nvl2Rewrite, NodeKind::Function, "SELECT NVL2(a, b, c)"},
      {"SELECT NVL2(a, b, c)", D::Oracle, D::Snowflake, A::Nvl2Rewrite, NodeKind::Nvl2, "SELECT NVL2(a, b, c)"},
      {"SELECT CURRENT_USER", D::PostgreSQL, D::Snowflake, A::CurrentUserCall, NodeKind::CurrentUser, "SELECT CURRENT_USER()"},
      {"SELECT CURRENT_USER", D::PostgreSQL, D::Spark, A::CurrentUserNode, NodeKind::CurrentUser, "SELECT CURRENT_USER()"},
      // String positions and the ASCII test.
      {"SELECT STR_POSITION(h, n)", D::Generic, D::MySQL, A::StringPositionRewrite, NodeKind::Function, "SELECT LOCATE(n, h)"},
      {"SELECT STR_POSITION(h, n)", D::Generic, D::TSQL, A::StringPositionRewrite, NodeKind::Function, "SELECT CHARINDEX(n, h)"},
      {"SELECT STR_POSITION(h, n)", D::Generic, D::SQLite, A::StringPositionRewrite, NodeKind::Function, "SELECT INSTR(h, n)"},
      {"SELECT STR_POSITION(h, n)", D::Generic, D::ClickHouse, A::StringPositionRewrite, NodeKind::Function, "SELECT POSITION(h, n)"},
      {"SELECT STR_POSITION(h, n)", D::Generic, D::DuckDB, A::StringPositionRewrite, NodeKind::Function, "SELECT STRPOS(h, n)"},
      {"SELECT STR_POSITION(h, n, 2, 3)", D::Generic, D::BigQuery, A::StringPositionRewrite, NodeKind::Function, "SELECT INSTR(h, n, 2, 3)"},
      {"SELECT STR_POSITION(h, n, 2, 3)", D::Generic, D::MySQL, A::StringPositionRewrite, NodeKind::Function, "SELECT LOCATE(n, h, 2)"},
      {"SELECT STR_POSITION(h, n, 3)", D::Generic, D::Trino, A::StringPositionRewrite, NodeKind::Function, "SELECT IF(STRPOS(SUBSTR(h, 3), n) = 0, 0, STRPOS(SUBSTR(h, 3), n) + 3 - 1)"},
      {"SELECT STR_POSITION(h, n, 3)", D::Generic, D::SQLite, A::StringPositionRewrite, NodeKind::Function, "SELECT IIF(INSTR(SUBSTRING(h, 3), n) = 0, 0, INSTR(SUBSTRING(h, 3), n) + 3 - 1)"},
      {"SELECT STR_POSITION(h, n, 3)", D::Generic, D::PostgreSQL, A::StringPositionRewrite, NodeKind::Function, "SELECT CASE WHEN POSITION(n IN SUBSTRING(h FROM 3)) = 0 THEN 0 ELSE POSITION(n IN SUBSTRING(h FROM 3)) + 3 - 1 END"},
      {"SELECT STR_POSITION(h, n, 3)", D::Generic, D::Drill, A::StringPositionRewrite, NodeKind::Function, "SELECT `IF`(STRPOS(SUBSTRING(h, 3), n) = 0, 0, STRPOS(SUBSTRING(h, 3), n) + 3 - 1)"},
      {"SELECT STR_POSITION(h)", D::Generic, D::MySQL, A::StringPositionRewrite, NodeKind::Function, "SELECT STR_POSITION(h)"},
      {"SELECT IS_ASCII(x)", D::Generic, D::PostgreSQL, A::IsAsciiRewrite, NodeKind::Function, "SELECT (x ~ '^[[:ascii:]]*$')"},
      {"SELECT IS_ASCII(x)", D::Generic, D::MySQL, A::IsAsciiRewrite, NodeKind::Function, "SELECT REGEXP_LIKE(x, '^[[:ascii:]]*$')"},
      {"SELECT IS_ASCII(x, y)", D::Generic, D::BigQuery, A::IsAsciiRewrite, NodeKind::Function, "SELECT IS_ASCII(x)"},
      {"SELECT IS_ASCII(x)", D::Generic, D::Oracle, A::IsAsciiRewrite, NodeKind::Function, "SELECT NVL(REGEXP_LIKE(x, '^[' || CHR(1) || '-' || CHR(127) || ']*$'), TRUE)"},
      {"SELECT IS_ASCII(x)", D::Generic, D::TSQL, A::IsAsciiRewrite, NodeKind::Function, "SELECT (PATINDEX(CONVERT(VARCHAR(MAX), 0x255b5e002d7f5d25) COLLATE Latin1_General_BIN, x) = 0)"},
      {"SELECT IS_ASCII(x)", D::Generic, D::SQLite, A::IsAsciiRewrite, NodeKind::Function, "SELECT (NOT x GLOB CAST(x'2a5b5e012d7f5d2a' AS TEXT))"},
      // Aggregate FILTER for Snowflake.
      // Window ORDER BY for MySQL.
      {"SELECT ROW_NUMBER() OVER (ORDER BY a NULLS FIRST, b DESC NULLS LAST) FROM t", D::DuckDB, D::MySQL, A::WindowNullOrdering, NodeKind::WindowFunction, "SELECT ROW_NUMBER() OVER (ORDER BY CASE WHEN a IS NULL THEN 1 ELSE 0 END, a, b DESC) FROM t"},
      // Nodes an action does not handle come back unchanged.
      {"SELECT UPPER(x)", D::BigQuery, D::DuckDB, A::LowerSimplification, NodeKind::Upper, "SELECT UPPER(x)"},
      {"SELECT CAST(x AS INT)", D::Generic, D::PostgreSQL, A::IntervalUnitInString, NodeKind::Cast, "SELECT CAST(x AS INT)"},
      {"SELECT f(x)", D::Generic, D::PostgreSQL, A::DecodeToCase, NodeKind::Function, "SELECT F(x)"},
      {"SELECT f(x)", D::Generic, D::PostgreSQL, A::Unchanged, NodeKind::Function, "SELECT F(x)"},
  };
  for (const ActionRow& r : rows) {
    std::string out = run_action(r.sql, r.read, r.write, r.action, r.kind);
    EXPECT_EQ(out, r.expected) << r.sql << " action " << int(r.action) << " to " << dialect_type_to_string(r.write);
    if (r.write == D::PostgreSQL && testing::have_postgres_grammar()) { EXPECT_EQ(testing::postgres_error(out), "") << out; }
  }
}



TEST(ScalarActions, EscapeStringsAndTypedKinds) {
  auto escape = [](std::string text, D target) {
    Expression lit = Expression::make<NodeKind::Literal>(Literal(Literal::EscapeString{std::move(text)}));
    auto out = normalize_scalar_functions(static_cast<uint8_t>(A::EscapeStringLiteral), std::move(lit),
                                          NormalizationContext{false, D::PostgreSQL, target});
    return debug_text(*out);
  };
  EXPECT_EQ(escape("a\nb\tc\rd", D::DuckDB), "Literal(EscapeString(\"a\\\\nb\\\\tc\\\\rd\"))");
  EXPECT_EQ(escape("e:a\nb", D::BigQuery), "Raw(Raw { sql: \"CAST(b'a\\\\nb' AS STRING)\" })");
  // A string literal is not an escape string: unchanged.
  auto plain = normalize_scalar_functions(static_cast<uint8_t>(A::EscapeStringLiteral), expr::string_literal("a\nb"),
                                          NormalizationContext{false, D::PostgreSQL, D::BigQuery});
  EXPECT_EQ(*plain, expr::string_literal("a\nb"));

  const ActionRow rows[] = {
      {"SELECT TO_NUMBER(x)", D::Oracle, D::DuckDB, A::FunctionRewrite, NodeKind::ToNumber, "SELECT CAST(x AS DOUBLE)"},
      {"SELECT JSON_ARRAYAGG(x ORDER BY y)", D::MySQL, D::PostgreSQL, A::FunctionRewrite, NodeKind::JSONArrayAgg, "SELECT JSON_AGG(x ORDER BY y NULLS FIRST)"},
      {"SELECT groupConcat(', ')(x) FROM t", D::ClickHouse, D::MySQL, A::FunctionRewrite, NodeKind::CombinedParameterizedAgg, "SELECT GROUP_CONCAT(x SEPARATOR ', ') FROM t"},
      {"SELECT groupConcat(', ')(x) FROM t", D::ClickHouse, D::DuckDB, A::FunctionRewrite, NodeKind::CombinedParameterizedAgg, "SELECT LISTAGG(x, ', ') FROM t"},
      {"SELECT groupConcat(', ')(x) FROM t", D::ClickHouse, D::PostgreSQL, A::FunctionRewrite, NodeKind::CombinedParameterizedAgg, "SELECT groupConcat(', ')(x) FROM t"},
      {"SELECT JSON_ARRAY(1, 2)", D::MySQL, D::Snowflake, A::FunctionRewrite, NodeKind::JSONArray, "SELECT TO_VARIANT(ARRAY_CONSTRUCT(1, 2))"},
  };
  for (const ActionRow& r : rows)
    EXPECT_EQ(run_action(r.sql, r.read, r.write, r.action, r.kind), r.expected) << r.sql << " to " << dialect_type_to_string(r.write);
}

// ---- Format texts ----

struct FormatRow {
  std::string (*convert)(std::string_view);
  std::string_view input, expected;
};

TEST(ScalarFormats, TablesPerDirection) {
  const FormatRow rows[] = {
      {strftime_to_pattern_format, "%Y-%m-%d %H:%M:%S", "yyyy-MM-dd HH:mm:ss"},
      {strftime_to_pattern_format, "%-d/%-m/%y %I:%M %p", "d/M/yy hh:mm a"},
      {strftime_to_pattern_format, "%F %T.%f", "yyyy-MM-dd HH:mm:ss.SSSSSS"},
      {strftime_to_pattern_format, "%Q %%", "%Q %%"},
      {strftime_to_pattern_format, "", ""},
      {strftime_to_pattern_format_unpadded, "%F %T", "yyyy-M-d H:m:s"},
      {pattern_to_strftime_format, "yyyy-MM-dd'T'HH:mm:ss.SSSSSSZ", "%Y-%m-%d'T'%H:%M:%S.%f%z"},
      {pattern_to_strftime_format, "yyyyy", "%Yy"},
      {pattern_to_strftime_format, "EEEE, d MMM", "%W, d %mM"},
      {pattern_to_strftime_format, "%%z", "%%%Z"},
      {pattern_to_mysql_format, "yyyy-MM-dd HH:mm:ss", "%Y-%m-%d %H:%i:%s"},
      {strftime_to_mysql_format, "%Y-%m-%d %H:%M:%S", "%Y-%m-%d %T"},
      {strftime_to_mysql_format, "%-d.%-m.%Y %-H:%M", "%e.%c.%Y %k:%i"},
      {strftime_to_mysql_format, "%Y-%m-%dT%H:%M:%S", "%Y-%m-%dT%T"},
      {mysql_to_pattern_format, "%Y-%m-%d %H:%i:%s %M", "yyyy-MM-dd HH:mm:ss MMMM"},
      {mysql_to_pattern_format_unpadded, "%Y-%m-%d %T", "yyyy-M-d H:m:s"},
      {mysql_to_strftime_format, "%Y-%m-%d %T", "%Y-%m-%d %H:%M:%S"},
      {mysql_to_strftime_format, "%H:%i:%s", "%H:%M:%S"},
      {mysql_to_compact_strftime_format, "%Y-%m-%d %H:%i:%s", "%F %T"},
      {compact_mysql_time_format, "%H:%i:%S", "%T"},
      {compact_strftime_format, "%Y-%m-%d %H:%M:%S", "%F %T"},
      {compact_strftime_format, "%-d %H:%M:%S", "%e %T"},
      {expand_strftime_shorthands_text, "%F %T", "%Y-%m-%d %H:%M:%S"},
      {strftime_to_to_char_text, "%Y-%m-%d %H:%M:%S", "yyyy-mm-DD HH24:MI:SS"},
      {strftime_to_to_char_text, "%e %B", "FMDD Month"},
      {to_char_to_strftime_text, "YYYY-MM-DD HH24:MI:SS", "%Y-%m-%d %H:%M:%S"},
      {to_char_to_strftime_text, "YYYYMMDD", "%Y%m%d"},
      {to_char_to_strftime_text, "HH:MI", "%I:%M"},
      {to_char_to_strftime_text, "SSTZH", "%S%z"},
      {to_char_to_strftime_text, "yyyy-mm-dd", "yyyy-mm-dd"},
      {strftime_time_shorthand_text, "%Y %H:%M:%S %x", "%Y %T %D"},
      {pattern_letters_to_strftime, "yyyy-MM-dd HH:mm:ss.SSS", "%Y-%m-%d %H:%M:%S.%f"},
      {pattern_letters_to_strftime, "yy", "%y"},
      {pattern_letters_to_strftime, "yyy", "%Y"},
      {pattern_letters_to_strftime, "EEE, MMM d", "%a, %b %d"},
      {pattern_letters_to_strftime, "EEEE MMMM", "%A %b"},
      {pattern_letters_to_strftime, "hh a", "%I %p"},
      {pattern_letters_to_strftime, "yyyy'T'HH", "%Y'T'%H"},
      {pattern_letters_to_strftime, "''", "''"},
      {pattern_letters_to_strftime, "dd'at", "%d'at"},
      {pattern_letters_to_strftime, "\xC3\xA9t\xC3\xA9 yyyy", "\xC3\xA9t\xC3\xA9 %Y"},
      {pattern_letters_to_strftime_short_time, "HH:mm:ss", "%T"},
      {scan_pattern_to_strftime_format, "yyyy-MM-dd HH:mm:ss", "%Y-%m-%d %H:%M:%S"},
      {scan_pattern_to_strftime_format, "d/M/yyyy H:m:s", "%-d/%-m/%Y %-H:%-M:%-S"},
      {scan_pattern_to_strftime_format, "yyyyy", "%Yy"},
      {scan_pattern_to_strftime_format, "EEEE zZ", "%W %Z%z"},
      {scan_pattern_to_strftime_format, "SSSSS", "SSSSS"},
  };
  for (const FormatRow& r : rows) EXPECT_EQ(r.convert(r.input), r.expected) << r.input;
}

TEST(ScalarFormats, IsoPredicates) {
  EXPECT_TRUE(is_iso_date_format("%F"));
  EXPECT_TRUE(is_iso_date_format("%Y-%m-%d"));
  EXPECT_FALSE(is_iso_date_format("%Y-%m-%d "));
  EXPECT_FALSE(is_iso_date_format(""));
  for (std::string_view f : {"%Y-%m-%d %T", "%Y-%m-%d %H:%i:%S", "%Y-%m-%d %H:%i:%s"}) EXPECT_TRUE(is_iso_datetime_mysql_format(f)) << f;
  EXPECT_FALSE(is_iso_datetime_mysql_format("%Y-%m-%d"));
  EXPECT_FALSE(is_iso_datetime_mysql_format(""));
}

TEST(ScalarFormats, NodeForms) {
  // A string literal is converted; any other node comes back as an equal copy.
  EXPECT_EQ(strftime_to_to_char_format(expr::string_literal("%Y")), expr::string_literal("yyyy"));
  EXPECT_EQ(to_char_to_strftime_format(number_literal_from_i64(5)), number_literal_from_i64(5));
  EXPECT_EQ(strftime_time_shorthand(expr::column_from_name("c")), expr::column_from_name("c"));
  EXPECT_EQ(expand_strftime_shorthands(expr::string_literal("%F")), expr::string_literal("%Y-%m-%d"));
  std::vector<Expression> args;
  args.push_back(expr::string_literal("%Y"));
  args.push_back(expr::column_from_name("c"));
  args.push_back(expr::string_literal("%m"));
  Expression concat = expr::function_call("concat", std::move(args));
  std::vector<Expression> want;
  want.push_back(expr::string_literal("yyyy"));
  want.push_back(expr::column_from_name("c"));
  want.push_back(expr::string_literal("MM"));
  EXPECT_EQ(convert_strftime_literals_to_pattern(concat), expr::function_call("CONCAT", std::move(want)));
}

// ---- Builders ----

TEST(ScalarBuilders, LiteralReaders) {
  using scalar::num_text;
  EXPECT_EQ(scalar::number_literal_as_u32(num_text("120")), 120u);
  EXPECT_EQ(scalar::number_literal_as_u32(num_text("+120")), 120u);
  EXPECT_EQ(scalar::number_literal_as_u32(num_text("4294967295")), 4294967295u);
  for (std::string_view bad : {"4294967296", "-1", "1.5", "", "+"}) EXPECT_FALSE(scalar::number_literal_as_u32(num_text(std::string(bad)))) << bad;
  EXPECT_FALSE(scalar::number_literal_as_u32(expr::string_literal("120")));
  EXPECT_EQ(scalar::integer_literal_value(num_text("-5")), -5);
  Expression neg = Expression::make<NodeKind::Neg>(UnaryOp{.this_ = num_text("5")});
  EXPECT_EQ(scalar::integer_literal_value(neg), -5);
  Expression neg_neg = Expression::make<NodeKind::Neg>(UnaryOp{.this_ = num_text("-5")});
  EXPECT_EQ(scalar::integer_literal_value(neg_neg), 5);
  EXPECT_FALSE(scalar::integer_literal_value(num_text("9223372036854775808")));
  EXPECT_FALSE(scalar::integer_literal_value(num_text("1e3")));
  EXPECT_EQ(scalar::integer_literal_value(num_text("-9223372036854775808")), INT64_MIN);
  Expression neg_min = Expression::make<NodeKind::Neg>(UnaryOp{.this_ = num_text("-9223372036854775808")});
  EXPECT_FALSE(scalar::integer_literal_value(neg_min));
  EXPECT_EQ(scalar::literal_text_of(neg), "-5");
  EXPECT_EQ(scalar::literal_text_of(expr::column_from_name("c")), "1");
  EXPECT_EQ(scalar::literal_text_of(scalar::ident("month")), "month");
  // An amount that would overflow when scaled stays a product.
  EXPECT_TRUE(scalar::scale_interval_amount(num_text("9223372036854775807"), 7).is(NodeKind::Mul));
  EXPECT_EQ(scalar::scale_interval_amount(num_text("2"), 3), number_literal_from_i64(6));
}

TEST(ScalarBuilders, ConvertStylesAndTypes) {
  EXPECT_EQ(scalar::tsql_convert_style_format(120), "yyyy-MM-dd HH:mm:ss");
  EXPECT_EQ(scalar::tsql_convert_style_format(126), scalar::tsql_convert_style_format(127));
  for (std::uint32_t none : {0u, 1u, 100u, 106u, 111u}) EXPECT_FALSE(scalar::tsql_convert_style_format(none)) << none;
  auto type_of = [](std::string_view sql) -> std::string {
    auto parsed = parse_sql_text(dialect_for_type(D::Generic), "SELECT " + std::string(sql), GuardOptions::standard());
    auto t = scalar::tsql_type_argument_to_data_type(parsed->front().as<Select>().expressions[0]);
    return t ? debug_text(*t) : "none";
  };
  EXPECT_EQ(type_of("VARCHAR(max)"), "Text");
  EXPECT_EQ(type_of("NVARCHAR(50)"), "VarChar { length: Some(50), parenthesized_length: false }");
  EXPECT_EQ(type_of("DECIMAL(10, 2)"), "Decimal { precision: Some(10), scale: Some(2) }");
  EXPECT_EQ(type_of("xml"), "Custom { name: \"XML\" }");
  EXPECT_EQ(type_of("foo(1)"), "none");
  auto custom = [](std::string_view name) {
    auto t = scalar::tsql_type_argument_to_data_type(scalar::data_type_node(scalar::dt_custom(name)));
    return t ? debug_text(*t) : "none";
  };
  EXPECT_EQ(custom("NVARCHAR(abc)"), "Custom { name: \"NVARCHAR(abc)\" }");
  EXPECT_EQ(custom("NCHAR(10)"), "Char { length: Some(10) }");
  EXPECT_EQ(custom("NVARCHAR(+20)"), "VarChar { length: Some(20), parenthesized_length: false }");
  EXPECT_EQ(custom("NVARCHAR()"), "Custom { name: \"NVARCHAR()\" }");
  EXPECT_EQ(custom("NVARCHAR(MAX)"), "Text");
}

TEST(ScalarBuilders, DateCastsAndClockCalls) {
  auto sql = [](const Expression& e) { return *pipeline::generate_plain(dialect_for_type(D::Generic), e); };
  Expression ts = Expression::make<NodeKind::Literal>(Literal(Literal::Timestamp{"2020-01-01 00:00:00"}));
  EXPECT_EQ(debug_text(*scalar::cast_target(scalar::cast_timestamp_literal_for_function(ts.clone(), "TIMESTAMP_ADD"))),
            "Timestamp { precision: None, timezone: true }");
  EXPECT_EQ(debug_text(*scalar::cast_target(scalar::cast_timestamp_literal_for_function(ts.clone(), "DATETIME_ADD"))),
            "Timestamp { precision: None, timezone: false }");
  EXPECT_EQ(debug_text(*scalar::cast_target(scalar::cast_timestamp_literal_for_function(ts.clone(), "timestamp_add"))),
            "Timestamp { precision: None, timezone: false }");
  Expression dt = Expression::make<NodeKind::Literal>(Literal(Literal::Datetime{"2020-01-01"}));
  EXPECT_EQ(scalar::cast_timestamp_literal_for_function(dt.clone(), "TIMESTAMP_ADD"), dt);
  EXPECT_EQ(sql(scalar::cast_literal_to_timestamp(dt.clone())), "CAST('2020-01-01' AS TIMESTAMP)");
  EXPECT_EQ(sql(scalar::ensure_cast_to_timestamp(first_projection("CAST(x AS DATE)"))), "CAST(CAST(x AS DATE) AS TIMESTAMP)");
  EXPECT_EQ(sql(scalar::ensure_cast_to_timestamp(first_projection("TRY_CAST(x AS TIMESTAMP)"))), "CAST(TRY_CAST(x AS TIMESTAMP) AS TIMESTAMP)");
  EXPECT_EQ(sql(scalar::ensure_cast_to_date(first_projection("TRY_CAST(a AS DATE)"))), "CAST(TRY_CAST(a AS DATE) AS DATE)");
  EXPECT_EQ(sql(scalar::ensure_cast_to_datetime(first_projection("CAST(a AS datetime)", D::MySQL))), "CAST(a AS DATETIME)");
  EXPECT_EQ(sql(scalar::current_time_as_time64(number_literal_from_i64(3), {})), "TOTIME64(NOW64(3), 3)");
  auto [stripped, converted] = scalar::strip_date_conversion(first_projection("to_Date(a)"));
  EXPECT_TRUE(converted);
  EXPECT_EQ(sql(stripped), "a");
  EXPECT_FALSE(scalar::strip_date_conversion(first_projection("CAST(a AS DATE)")).second);
  EXPECT_FALSE(scalar::strip_date_conversion(first_projection("TO_DATE(a, 'fmt')")).second);
}

TEST(ScalarBuilders, UnitWords) {
  using U = IntervalUnit;
  EXPECT_EQ(scalar::parse_interval_unit_word("  Days "), U::Day);
  EXPECT_FALSE(scalar::parse_interval_unit_word("m"));
  EXPECT_EQ(scalar::parse_interval_unit_word("millisecon"), U::Millisecond);
  EXPECT_EQ(scalar::parse_interval_unit_word("nanosecs"), U::Nanosecond);
  EXPECT_FALSE(scalar::parse_interval_unit_word("fortnight"));
  EXPECT_EQ(scalar::interval_unit_from_abbreviation("N"), U::Minute);
  EXPECT_EQ(scalar::interval_unit_from_abbreviation("WEEK(SUNDAY)"), U::Week);
  EXPECT_EQ(scalar::interval_unit_from_abbreviation("NANOSECOND"), U::Day);
  EXPECT_EQ(scalar::full_date_part_to_interval_unit("MM"), U::Day);
  EXPECT_EQ(scalar::full_date_part_to_interval_unit("ISOWEEK"), U::Week);
  auto split = scalar::split_interval_text("  1.5   hours extra");
  ASSERT_TRUE(split);
  EXPECT_EQ(split->first, expr::string_literal("1.5"));
  EXPECT_EQ(split->second, U::Hour);
  EXPECT_FALSE(scalar::split_interval_text("3"));
  EXPECT_FALSE(scalar::split_interval_text("3 parsecs"));
  EXPECT_TRUE(scalar::timestamp_text_has_zone("2020-01-01 10:00:00 +05:30"));
  EXPECT_TRUE(scalar::timestamp_text_has_zone("2020-01-01 10:00:00 Pst"));
  EXPECT_FALSE(scalar::timestamp_text_has_zone("2020-01-01 10:00:00+05:30"));
  EXPECT_FALSE(scalar::timestamp_text_has_zone("2020-01-01 10:00:00 +"));
  EXPECT_FALSE(scalar::timestamp_text_has_zone("2020-01-01 10:00:00 +05a"));
}


// ---- Every name, every pair of dialects ----

std::vector<std::vector<Expression>> sample_argument_lists() {
  auto col = [](std::string_view n) { return expr::column_from_name(n); };
  std::vector<std::vector<Expression>> out(9);
  out[1].push_back(col("c"));
  out[2].push_back(expr::string_literal("%Y-%m-%d"));
  out[3].push_back(col("c"));
  out[3].push_back(expr::string_literal("a"));
  out[4].push_back(number_literal_from_i64(1));
  out[4].push_back(number_literal_from_i64(5));
  out[5].push_back(col("day"));
  out[5].push_back(number_literal_from_i64(3));
  out[5].push_back(expr::string_literal("2024-01-31"));
  out[6].push_back(col("d"));
  out[6].push_back(scalar::interval_of(number_literal_from_i64(3), IntervalUnit::Day));
  out[7].push_back(scalar::data_type_node(scalar::dt_varchar()));
  out[7].push_back(col("v"));
  out[7].push_back(number_literal_from_i64(120));
  for (const char* n : {"a", "b", "c", "d"}) out[8].push_back(col(n));
  return out;
}

void sweep_names(const std::vector<std::string_view>& names, A action);

TEST(ScalarNames, EveryNameEveryDialectPair) {
  std::vector<std::string_view> names = scalar::name_rule_names();
  // One rule per name: a second row for a name would never be reached.
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  sweep_names(names, A::FunctionRewrite);
}
TEST(ScalarBigQuery, EveryNameEveryDialectPair) {
  std::vector<std::string_view> names = scalar::bigquery_rule_names();
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  sweep_names(names, A::ScalarFunctionPass);
}

void sweep_names(const std::vector<std::string_view>& names, A action) {
  EXPECT_TRUE(scalar::has_name_rule("DATEDIFF"));
  EXPECT_FALSE(scalar::has_name_rule("datediff"));
  const auto lists = sample_argument_lists();
  for (std::string_view name : names) {
    for (int r = 0; r < kDialectCount; ++r) {
      for (int w = 0; w < kDialectCount; ++w) {
        NormalizationContext ctx{(r + w) % 2 == 0, static_cast<D>(r), static_cast<D>(w)};
        for (const auto& args : lists) {
          std::vector<Expression> copy;
          for (const Expression& a : args) copy.push_back(a.clone());
          auto out = normalize_scalar_functions(static_cast<uint8_t>(action), expr::function_call(name, std::move(copy)), ctx);
          if (!out.ok()) {
            // The only failure a rule may report: a construct the target cannot keep, in strict mode.
            EXPECT_EQ(out.error().kind, CoreError::Kind::Unsupported) << name << " " << r << " " << w << ": " << to_string(out.error());
            EXPECT_TRUE(ctx.strict) << name;
            continue;
          }
          // Whatever comes back can be written in the target dialect.
          auto text = pipeline::generate_plain(dialect_for_type(ctx.write), *out);
          EXPECT_TRUE(text.ok()) << name << " " << r << " " << w;
        }
      }
    }
  }
}

TEST(ScalarNames, RegisteredNamesWithoutRulesPassThrough) {
  const FunctionRegistryLists& lists = builtin_function_registry_lists();
  std::vector<std::string_view> names(lists.no_paren_names.begin(), lists.no_paren_names.end());
  names.insert(names.end(), lists.aggregate_names.begin(), lists.aggregate_names.end());
  for (const auto& g : lists.typed_dispatch_groups) names.insert(names.end(), g.names.begin(), g.names.end());
  for (const auto& g : lists.parser_dispatch_classes) names.insert(names.end(), g.names.begin(), g.names.end());
  for (const auto& spec : lists.typed_function_specs) {
    names.push_back(spec.name);
    names.insert(names.end(), spec.aliases.begin(), spec.aliases.end());
  }
  // Mixed letter case and names around the table's edges.
  for (std::string_view extra : {"Datediff", "x", "ab", "A_NAME_WITH_MORE_THAN_TWENTY_EIGHT_CHARACTERS", "\xC3\xA9t\xC3\xA9"})
    names.push_back(extra);
  const auto lists_of_args = sample_argument_lists();
  for (std::string_view name : names) {
    std::string upper = scalar::upper(name);
    bool ruled = scalar::has_name_rule(upper);
    for (int r = 0; r < kDialectCount; ++r) {
      for (int w = 0; w < kDialectCount; w += ruled ? 1 : 7) {
        NormalizationContext ctx{false, static_cast<D>(r), static_cast<D>(w)};
        for (const auto& args : lists_of_args) {
          std::vector<Expression> copy;
          for (const Expression& a : args) copy.push_back(a.clone());
          Expression call = expr::function_call(name, std::move(copy));
          Expression before = call.clone();
          auto out = normalize_scalar_functions(static_cast<uint8_t>(A::FunctionRewrite), std::move(call), ctx);
          ASSERT_TRUE(out.ok()) << name;
          if (!ruled) { EXPECT_EQ(*out, before) << name; }
        }
      }
    }
  }
}


// ---- The whole road: transpile ----

std::string transpile_one(std::string_view sql, D read, D write) {
  auto out = run_transpile(dialect_for_type(read), sql, dialect_for_type(write), TranspileOptions{});
  if (!out.ok()) return "error: " + to_string(out.error());
  std::string joined;
  for (const std::string& s : *out) joined += (joined.empty() ? "" : "; ") + s;
  return joined;
}

TEST(ScalarTranspile, PostgresGrammarIsConsulted) {
  if (!testing::have_postgres_grammar()) GTEST_SKIP() << "PostgreSQL's grammar is not linked";
  EXPECT_NE(testing::postgres_error("SELECT CASE WHEN"), "");
}

TEST(ScalarTranspile, ThroughTheWholeRoad) {
  const Row rows[] = {
      {"SELECT NVL(a, b, c) FROM t", D::Oracle, D::PostgreSQL, "SELECT COALESCE(a, b, c) FROM t"},
      {"SELECT NVL2(a, b, c) FROM t", D::Oracle, D::PostgreSQL, "SELECT CASE WHEN NOT a IS NULL THEN b ELSE c END FROM t"},
      {"SELECT NVL2(a, b, c) FROM t", D::Oracle, D::Snowflake, "SELECT NVL2(a, b, c) FROM t"},
      {"SELECT DECODE(x, 1, 'one', NULL, 'none', 'other') FROM t", D::Oracle, D::PostgreSQL, "SELECT CASE WHEN x = 1 THEN 'one' WHEN x IS NULL THEN 'none' ELSE 'other' END FROM t"},
      {"SELECT DECODE(x, 1, 'one') FROM t", D::Oracle, D::Snowflake, "SELECT DECODE(x, 1, 'one') FROM t"},
      {"SELECT LAST_DAY(d, MONTH) FROM t", D::BigQuery, D::PostgreSQL, "SELECT CAST(DATE_TRUNC('MONTH', d) + INTERVAL '1 MONTH' - INTERVAL '1 DAY' AS DATE) FROM t"},
      {"SELECT DATEDIFF(a, b) FROM t", D::Spark, D::PostgreSQL, "SELECT (CAST(a AS DATE) - CAST(b AS DATE)) FROM t"},
      {"SELECT DATEDIFF(day, s, e) FROM t", D::TSQL, D::Trino, "SELECT DATE_DIFF('DAY', CAST(s AS TIMESTAMP), CAST(e AS TIMESTAMP)) FROM t"},
      {"SELECT DATE_ADD(d, 3) FROM t", D::Hive, D::PostgreSQL, "SELECT d + INTERVAL '3 DAY' FROM t"},
      {"SELECT DATE_SUB(d, 3) FROM t", D::Hive, D::DuckDB, "SELECT d + INTERVAL (3 * -1) DAY FROM t"},
      {"SELECT DATEADD(dd, 5, '2024-01-01') FROM t", D::TSQL, D::PostgreSQL, "SELECT CAST('2024-01-01' AS TIMESTAMP) + INTERVAL '5 DAY' FROM t"},
      {"SELECT CONVERT(VARCHAR, d, 120) FROM t", D::TSQL, D::Spark, "SELECT CAST(DATE_FORMAT(d, 'yyyy-MM-dd HH:mm:ss') AS VARCHAR(30)) FROM t"},
      {"SELECT TRY_CONVERT(INT, x) FROM t", D::TSQL, D::MySQL, "SELECT CAST(x AS SIGNED) FROM t"},
      {"SELECT STRFTIME(d, '%Y-%m-%d') FROM t", D::DuckDB, D::PostgreSQL, "SELECT TO_CHAR(d, 'YYYY-MM-DD') FROM t"},
      {"SELECT DATE_FORMAT(ts, 'yyyy-MM-dd') FROM t", D::Spark, D::PostgreSQL, "SELECT TO_CHAR(ts, 'YYYY-MM-DD') FROM t"},
      {"SELECT DATE_FORMAT(ts, '%Y-%m-%d %H:%i:%s') FROM t", D::Trino, D::DuckDB, "SELECT STRFTIME(ts, '%Y-%m-%d %H:%M:%S') FROM t"},
      {"SELECT LEN(c) FROM t", D::TSQL, D::PostgreSQL, "SELECT LENGTH(c) FROM t"},
      {"SELECT DATE_ADD(d, INTERVAL 5 DAY) FROM t", D::BigQuery, D::Snowflake, "SELECT DATEADD(DAY, '5', d) FROM t"},
      {"SELECT DATE_DIFF(a, b, WEEK(SUNDAY)) FROM t", D::BigQuery, D::DuckDB, "SELECT DATE_DIFF('WEEK', DATE_TRUNC('WEEK', b + INTERVAL '1' DAY), DATE_TRUNC('WEEK', a + INTERVAL '1' DAY)) FROM t"},
      {"SELECT GREATEST(a, b) FROM t", D::BigQuery, D::PostgreSQL, "SELECT CASE WHEN a IS NULL OR b IS NULL THEN NULL ELSE GREATEST(a, b) END FROM t"},
      {"SELECT EOMONTH(d) FROM t", D::TSQL, D::PostgreSQL, "SELECT CAST(DATE_TRUNC('MONTH', CAST(d AS DATE)) + INTERVAL '1 MONTH' - INTERVAL '1 DAY' AS DATE) FROM t"},
      {"SELECT some_udf(a, b) FROM t", D::Snowflake, D::DuckDB, "SELECT SOME_UDF(a, b) FROM t"},
  };
  for (const Row& r : rows) {
    std::string out = transpile_one(r.sql, r.read, r.write);
    EXPECT_EQ(out, r.expected) << r.sql << " from " << dialect_type_to_string(r.read) << " to " << dialect_type_to_string(r.write);
    if (r.write == D::PostgreSQL && testing::have_postgres_grammar()) { EXPECT_EQ(testing::postgres_error(out), "") << out; }
  }
}


// ---- Shared leaf rules ----

TEST(ScalarShared, SubsecondExtractions) {
  using U = scalar::SubsecondUnit;
  struct Case {
    std::string_view sql;
    std::optional<U> unit;
  };
  const Case cases[] = {
      {"EXTRACT(MICROSECOND FROM ts)", U::Microsecond},
      {"EXTRACT(MINUTE FROM ts)", std::nullopt},
      {"DATE_PART('seconds', ts)", U::Second},
      {"datepart(ms, ts)", U::Millisecond},
      {"DATE_PART(CAST('usec' AS TEXT), ts)", U::Microsecond},
      {"DATE_PART(CAST('usec' AS CHAR(4)), ts)", std::nullopt},
      {"DATE_PART(t.ms, ts)", std::nullopt},
      {"DATE_PART('epoch_seconds', CAST(x AS TIME))", U::EpochSecond},
      {"DATE_PART('epoch', ts)", std::nullopt},
  };
  for (const Case& c : cases) {
    Expression e = first_projection(c.sql);
    auto m = scalar::match_subsecond_extraction(e);
    EXPECT_EQ(m.has_value(), c.unit.has_value()) << c.sql;
    if (m && c.unit) { EXPECT_EQ(m->first, *c.unit) << c.sql; }
  }
  EXPECT_EQ(scalar::parse_subsecond_unit("  Milliseconds "), U::Millisecond);
  EXPECT_FALSE(scalar::parse_subsecond_unit("NS"));
  std::vector<Expression> one;
  one.push_back(expr::column_from_name("x"));
  EXPECT_FALSE(scalar::is_datepart_call(expr::function_call("DATEPART", std::move(one))));
  std::vector<Expression> three;
  three.push_back(expr::string_literal("ms"));
  three.push_back(expr::column_from_name("ts"));
  three.push_back(number_literal_from_i64(1));
  EXPECT_FALSE(scalar::match_subsecond_extraction(expr::function_call("DATE_PART", std::move(three))));
  EXPECT_TRUE(scalar::is_datepart_call(first_projection("date_part(a, b)")));
}

TEST(ScalarShared, IntervalPartsAndStrictOrKeep) {
  auto text = [](const scalar::IntervalValue& v) {
    std::string out;
    for (auto& [name, amount] : scalar::interval_to_unit_parts(v)) out += std::string(name) + "=" + std::to_string(static_cast<long long>(amount)) + " ";
    return out;
  };
  EXPECT_EQ(text({1, 2, 3723004005}), "MONTH=1 DAY=2 HOUR=1 MINUTE=2 SECOND=3 MICROSECOND=4005 ");
  EXPECT_EQ(text({0, 0, -90000000}), "MONTH=0 DAY=0 HOUR=0 MINUTE=-1 SECOND=-30 MICROSECOND=0 ");
  EXPECT_EQ(text({}), "MONTH=0 DAY=0 HOUR=0 MINUTE=0 SECOND=0 MICROSECOND=0 ");
  Expression node = expr::column_from_name("c");
  auto failed = scalar::unsupported_or_keep(node, NormalizationContext{true, D::PostgreSQL, D::TSQL}, "x cannot be kept");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().dialect, "tsql");
  auto kept = scalar::unsupported_or_keep(node, NormalizationContext{false, D::PostgreSQL, D::TSQL}, "x cannot be kept");
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(*kept, node);
}

TEST(ScalarShared, NumericTyping) {
  auto rank = [](std::string_view sql, D source) {
    auto r = scalar::integer_type_of_expression(first_projection(sql), source);
    return r ? r->first : -1;
  };
  EXPECT_EQ(rank("2147483647", D::PostgreSQL), 2);
  EXPECT_EQ(rank("2147483648", D::PostgreSQL), 3);
  EXPECT_EQ(rank("2147483648", D::TSQL), -1);
  EXPECT_EQ(scalar::integer_type_of_expression(scalar::num_text("-2147483648"), D::PostgreSQL)->first, 2);
  EXPECT_EQ(rank("1.0", D::PostgreSQL), -1);
  EXPECT_EQ(rank("1e3", D::PostgreSQL), -1);
  EXPECT_EQ(rank("123456789012345678901", D::PostgreSQL), -1);
  EXPECT_EQ(rank("CAST(a AS SMALLINT) + CAST(b AS BIGINT)", D::PostgreSQL), 3);
  EXPECT_EQ(rank("CAST(a AS SMALLINT) + b", D::PostgreSQL), -1);
  EXPECT_EQ(rank("CAST(x AS INT8)", D::DuckDB), scalar::integer_type_rank(scalar::dt_custom("INT8"))->first);
  DataType bigint(DataType::BigInt{});
  DataType integer(DataType::Int{.integer_spelling = true});
  EXPECT_EQ(generic_sql(scalar::cast_to_integer_type_unless_same(first_projection("CAST(x AS INTEGER)"), bigint)),
            "CAST(CAST(x AS INT) AS BIGINT)");
  EXPECT_EQ(generic_sql(scalar::cast_to_integer_type_unless_same(first_projection("CAST(x AS INTEGER)"), integer)), "CAST(x AS INT)");
  auto float_of = [](DataType t, D source) {
    auto r = scalar::normalize_float_type(t, source);
    return r ? debug_text(*r) : "none";
  };
  EXPECT_EQ(float_of(DataType(DataType::Float{.precision = 24}), D::TSQL), "Double { precision: None, scale: None }");
  EXPECT_EQ(float_of(DataType(DataType::Float{.precision = 24}), D::DuckDB), "Float { precision: None, scale: None, real_spelling: false }");
  EXPECT_EQ(float_of(scalar::dt_custom("float"), D::Snowflake), "none");
  EXPECT_EQ(float_of(scalar::dt_custom("float"), D::PostgreSQL), "Double { precision: None, scale: None }");
  EXPECT_EQ(float_of(DataType(DataType::Nullable{.inner = scalar::dt_custom("Float32")}), D::ClickHouse),
            "Float { precision: None, scale: None, real_spelling: true }");
  using C = scalar::NumericLiteralClass;
  auto klass = [](std::string_view sql) { return scalar::classify_numeric_literal(first_projection(sql)); };
  EXPECT_EQ(klass("0").first, C::Zero);
  EXPECT_EQ(klass("0.00").first, C::Zero);
  EXPECT_EQ(klass("-0").first, C::Zero);
  EXPECT_EQ(klass("2.5"), std::make_pair(C::FiniteNonZero, 2.5));
  EXPECT_EQ(klass("-(2.5)"), std::make_pair(C::FiniteNonZero, -2.5));
  EXPECT_EQ(klass("1e999").first, C::NonFinite);
  EXPECT_EQ(klass("1e-400").first, C::NonFinite);
  EXPECT_EQ(klass("CAST('3' AS INT)").first, C::NotNumeric);
  EXPECT_EQ(scalar::classify_numeric_literal(scalar::num_text("0.0.0")).first, C::NotNumeric);
  Expression hex31 = Expression::make<NodeKind::Literal>(Literal(Literal::HexNumber{"0x1F"}));
  EXPECT_EQ(scalar::classify_numeric_literal(hex31), std::make_pair(C::FiniteNonZero, 31.0));
  Expression hex0 = Expression::make<NodeKind::Literal>(Literal(Literal::HexNumber{"0x0"}));
  EXPECT_EQ(scalar::classify_numeric_literal(hex0).first, C::Zero);
  EXPECT_EQ(generic_sql(scalar::integer_division_via_double(expr::column_from_name("a"), expr::column_from_name("b"), D::Fabric)),
            "CAST(CAST(CAST(a AS DOUBLE) / b AS INT) AS DECIMAL)");
}

TEST(ScalarShared, PatternsAndUnnestTargets) {
  EXPECT_EQ(generic_sql(scalar::build_patindex_gt_zero_lowered(expr::column_from_name("name"), expr::string_literal("%abc%"), true)),
            "PATINDEX(LOWER('%abc%'), LOWER(name)) > 0");
  for (auto [pattern, plain] : std::initializer_list<std::pair<std::string_view, bool>>{
           {"'abc%'", true}, {"'a_c'", true}, {"'[ab]%'", true}, {"'a|b'", false}, {"'(ab)'", false}, {"'a\\%'", false}, {"p", false}}) {
    SimilarToExpr similar{.this_ = expr::column_from_name("s"), .pattern = first_projection(pattern)};
    EXPECT_EQ(scalar::is_plain_similar_pattern(similar), plain) << pattern;
  }
  auto target = [](std::string_view sql) {
    auto t = scalar::find_unnested_array(first_projection(sql));
    return t ? generic_sql(*t) : "none";
  };
  EXPECT_EQ(target("UNNEST(arr) + 1"), "arr");
  EXPECT_EQ(target("1 + UNNEST(arr)"), "arr");
  EXPECT_EQ(target("(UNNEST(arr))"), "none");
  EXPECT_EQ(target("UnNeSt(a, b)"), "a");
  EXPECT_EQ(generic_sql(scalar::column_or_identifier("id", "t")), "t.id");
  EXPECT_TRUE(scalar::column_or_identifier("id", std::nullopt).is(NodeKind::Identifier));
  std::vector<Expression> sources;
  sources.push_back(Expression::make<NodeKind::Table>(TableRef{.name = identifier_new("Sales")}));
  sources.push_back(Expression::make<NodeKind::Table>(TableRef{.name = identifier_new("Items")}));
  EXPECT_EQ(scalar::leading_table_names_lower(sources, 1), std::vector<std::string>{"sales"});
  EXPECT_TRUE(scalar::leading_table_names_lower({}, 1).empty());
}


// The rows of the rule tables above, through the whole transpile road: where the dialect's reader
// keeps the call generic and the pass table hands it to this family, the output is the rule's.
TEST(ScalarTranspile, RuleRowsThroughTheWholeRoad) {
  const Row rows[] = {
      {"SELECT NVL(a, b, c) FROM t", D::Oracle, D::PostgreSQL, "SELECT COALESCE(a, b, c) FROM t"},
      {"SELECT CHAR(65) FROM t", D::MySQL, D::PostgreSQL, "SELECT CHR(65) FROM t"},
      {"SELECT CHAR(65) FROM t", D::PostgreSQL, D::MySQL, "SELECT CHAR(65) FROM t"},
      {"SELECT HAS(arr, 1) FROM t", D::ClickHouse, D::Spark, "SELECT ARRAY_CONTAINS(arr, 1) FROM t"},
      {"SELECT HAS(arr, 1) FROM t", D::ClickHouse, D::Trino, "SELECT CONTAINS(arr, 1) FROM t"},
      {"SELECT hex(x) FROM t", D::Hive, D::MySQL, "SELECT HEX(x) FROM t"},
      {"SELECT HEX(x) FROM t", D::MySQL, D::PostgreSQL, "SELECT TO_HEX(x) FROM t"},
      {"SELECT TO_HEX(x) FROM t", D::PostgreSQL, D::Spark, "SELECT HEX(x) FROM t"},
      {"SELECT LEFT(s, 3) FROM t", D::MySQL, D::Trino, "SELECT SUBSTR(s, 1, 3) FROM t"},
      {"SELECT LEFT(s, 3) FROM t", D::TSQL, D::Spark, "SELECT LEFT(CAST(s AS STRING), 3) FROM t"},
      {"SELECT LEFT(s, 3) FROM t", D::MySQL, D::Spark, "SELECT LEFT(s, 3) FROM t"},
      {"SELECT RIGHT(s, 3) FROM t", D::MySQL, D::Presto, "SELECT SUBSTR(s, LENGTH(s) - (3 - 1)) FROM t"},
      {"SELECT LIKE('a%', c) FROM t", D::SQLite, D::PostgreSQL, "SELECT c LIKE 'a%' FROM t"},
      {"SELECT LIKE(c, 'a%', '!') FROM t", D::Generic, D::PostgreSQL, "SELECT c LIKE 'a%' ESCAPE '!' FROM t"},
      {"SELECT ILIKE(c, 'a%') FROM t", D::Generic, D::PostgreSQL, "SELECT c ILIKE 'a%' FROM t"},
      {"SELECT MAP(ARRAY['a', 'b'], ARRAY[1, 2]) FROM t", D::Trino, D::Snowflake, "SELECT OBJECT_CONSTRUCT('a', 1, 'b', 2) FROM t"},
      {"SELECT MAP(ARRAY['a', 'b'], ARRAY[1, 2]) FROM t", D::Trino, D::Spark, "SELECT MAP_FROM_ARRAYS(ARRAY('a', 'b'), ARRAY(1, 2)) FROM t"},
      {"SELECT MAP('a', 1, 'b', 2) FROM t", D::Spark, D::DuckDB, "SELECT MAP(['a', 'b'], [1, 2]) FROM t"},
      {"SELECT MAP('a', 1, 'b', 2) FROM t", D::Spark, D::ClickHouse, "SELECT map('a', 1, 'b', 2) FROM t"},
      {"SELECT MAP('a', 1, 'b') FROM t", D::Spark, D::DuckDB, "SELECT MAP('a', 1, 'b') FROM t"},
      {"SELECT MAP() FROM t", D::Hive, D::Trino, "SELECT MAP(ARRAY[], ARRAY[]) FROM t"},
      {"SELECT SIZE(arr, 1) FROM t", D::Hive, D::PostgreSQL, "SELECT ARRAY_LENGTH(arr, 1) FROM t"},
      {"SELECT SIZE(arr, 1) FROM t", D::Spark, D::Hive, "SELECT SIZE(arr) FROM t"},
      {"SELECT SIZE(arr) FROM t", D::Spark, D::Trino, "SELECT CARDINALITY(arr) FROM t"},
      {"SELECT SIZE(arr) FROM t", D::Spark, D::ClickHouse, "SELECT LENGTH(arr) FROM t"},
      {"SELECT XOR(a, b, c) FROM t", D::Generic, D::PostgreSQL, "SELECT a # b # c FROM t"},
      {"SELECT XOR(a, b, c) FROM t", D::Generic, D::Presto, "SELECT BITWISE_XOR(BITWISE_XOR(a, b), c) FROM t"},
      {"SELECT XOR(a, b) FROM t", D::Generic, D::Presto, "SELECT BITWISE_XOR(a, b) FROM t"},
      {"SELECT XOR(a, b) FROM t", D::Generic, D::ClickHouse, "SELECT xor(a, b) FROM t"},
      {"SELECT XOR(a) FROM t", D::Generic, D::PostgreSQL, "SELECT XOR(a) FROM t"},
      {"SELECT ARRAY(1, 2) FROM t", D::Spark, D::Hive, "SELECT ARRAY(1, 2) FROM t"},
      {"SELECT ISNAN(x) FROM t", D::DuckDB, D::PostgreSQL, "SELECT IS_NAN(x) FROM t"},
      {"SELECT LTRIM(s, 'x') FROM t", D::Generic, D::Spark, "SELECT TRIM(LEADING 'x' FROM s) FROM t"},
      {"SELECT RTRIM(s, 'x') FROM t", D::Generic, D::Spark, "SELECT TRIM(TRAILING 'x' FROM s) FROM t"},
      {"SELECT RANGE(1, 5) FROM t", D::DuckDB, D::Spark, "SELECT SEQUENCE(1, 4) FROM t"},
      {"SELECT RANGE(1, 10, 3) FROM t", D::DuckDB, D::Spark, "SELECT SEQUENCE(1, 7, 3) FROM t"},
      {"SELECT RANGE(5, 5) FROM t", D::DuckDB, D::Spark, "SELECT ARRAY() FROM t"},
      {"SELECT RANGE(1, 5, 0) FROM t", D::DuckDB, D::Spark, "SELECT ARRAY() FROM t"},
      {"SELECT RANGE(a, b) FROM t", D::DuckDB, D::Spark, "SELECT IF((b - 1) < a, ARRAY(), SEQUENCE(a, (b - 1))) FROM t"},
      {"SELECT RANGE(-3, 0) FROM t", D::DuckDB, D::Spark, "SELECT SEQUENCE(-3, -1) FROM t"},
      {"SELECT RANGE(1, 5) FROM t", D::DuckDB, D::Snowflake, "SELECT ARRAY_GENERATE_RANGE(1, 5) FROM t"},
      {"SELECT RANGE(1, 5) FROM t", D::DuckDB, D::Hive, "SELECT RANGE(1, 5) FROM t"},
      {"SELECT RLIKE(s, 'a.*') FROM t", D::Hive, D::PostgreSQL, "SELECT s ~ 'a.*' FROM t"},
      {"SELECT RLIKE(s, 'a.*') FROM t", D::Hive, D::DuckDB, "SELECT REGEXP_MATCHES(s, 'a.*') FROM t"},
      {"SELECT SPLIT(s, ',') FROM t", D::Snowflake, D::DuckDB, "SELECT CASE WHEN ',' IS NULL THEN NULL WHEN ',' = '' THEN [s] ELSE STR_SPLIT(s, ',') END FROM t"},
      {"SELECT SPLIT(s, '.') FROM t", D::Trino, D::Spark, "SELECT SPLIT(s, CONCAT('\\\\Q', '.', '\\\\E')) FROM t"},
      {"SELECT SPLIT(s, '.') FROM t", D::Spark, D::Trino, "SELECT REGEXP_SPLIT(s, '.') FROM t"},
      {"SELECT TRUNC(x, 2) FROM t", D::Oracle, D::MySQL, "SELECT TRUNCATE(x, 2) FROM t"},
      {"SELECT TRUNC(x, 2) FROM t", D::Oracle, D::Spark, "SELECT CAST(x AS BIGINT) FROM t"},
      {"SELECT TRUNC(x, 2) FROM t", D::Oracle, D::TSQL, "SELECT ROUND(x, 2, 1) FROM t"},
      {"SELECT TRUNC(x) FROM t", D::Oracle, D::TSQL, "SELECT ROUND(x, 0, 1) FROM t"},
      {"SELECT TRUNC(x, n) FROM t", D::Snowflake, D::DuckDB, "SELECT TRUNC(x, CAST(n AS INT)) FROM t"},
      {"SELECT TRUNC(x, 2) FROM t", D::Snowflake, D::DuckDB, "SELECT TRUNC(x, 2) FROM t"},
      {"SELECT UNHEX(MD5(x)) FROM t", D::Spark, D::BigQuery, "SELECT FROM_HEX(TO_HEX(MD5(x))) FROM t"},
      {"SELECT UNHEX(c) FROM t", D::Spark, D::BigQuery, "SELECT FROM_HEX(c) FROM t"},
      {"SELECT UNHEX(c) FROM t", D::Spark, D::Trino, "SELECT FROM_HEX(c) FROM t"},
      {"SELECT CONCAT(x) FROM t", D::MySQL, D::TSQL, "SELECT x FROM t"},
      {"SELECT CONCAT(x) FROM t", D::MySQL, D::Trino, "SELECT CAST(x AS VARCHAR) FROM t"},
      {"SELECT CONCAT(x) FROM t", D::MySQL, D::Spark, "SELECT CONCAT(COALESCE(x, '')) FROM t"},
      {"SELECT CONCAT(a, b) FROM t", D::MySQL, D::PostgreSQL, "SELECT a || b FROM t"},
      {"SELECT CONCAT(a, b) FROM t", D::Snowflake, D::PostgreSQL, "SELECT CONCAT(a, b) FROM t"},
      {"SELECT DECODE(x, 1, 'one', NULL, 'none', 'other') FROM t", D::Oracle, D::PostgreSQL, "SELECT CASE WHEN x = 1 THEN 'one' WHEN x IS NULL THEN 'none' ELSE 'other' END FROM t"},
      {"SELECT DECODE(x, y, 'same') FROM t", D::Oracle, D::PostgreSQL, "SELECT CASE WHEN x = y OR (x IS NULL AND y IS NULL) THEN 'same' END FROM t"},
      {"SELECT DECODE(x, a = b, 1) FROM t", D::Oracle, D::PostgreSQL, "SELECT CASE WHEN x = (a = b) OR (x IS NULL AND (a = b) IS NULL) THEN 1 END FROM t"},
      {"SELECT DECODE(x, 'a') FROM t", D::Oracle, D::PostgreSQL, "SELECT DECODE(x, 'a') FROM t"},
      {"SELECT DECODE(b) FROM t", D::Hive, D::Trino, "SELECT FROM_UTF8(b) FROM t"},
      {"SELECT ENCODE(s) FROM t", D::Trino, D::Spark, "SELECT ENCODE(s, 'utf-8') FROM t"},
      {"SELECT FILTER(arr, x -> x > 1) FROM t", D::Spark, D::DuckDB, "SELECT LIST_FILTER(arr, x -> x > 1) FROM t"},
      {"SELECT FORMAT(d, 'M') FROM t", D::TSQL, D::Spark, "SELECT DATE_FORMAT(d, 'MMMM d') FROM t"},
      {"SELECT FORMAT(d, 'yyyy-MM-dd') FROM t", D::TSQL, D::Spark, "SELECT DATE_FORMAT(d, 'yyyy-MM-dd') FROM t"},
      {"SELECT FORMAT(n, '#,##0.00') FROM t", D::TSQL, D::Spark, "SELECT FORMAT_NUMBER(n, '#,##0.00') FROM t"},
      {"SELECT FORMAT(x, 2) FROM t", D::MySQL, D::DuckDB, "SELECT FORMAT('{:,.2f}', x) FROM t"},
      {"SELECT FORMAT(x, d) FROM t", D::MySQL, D::DuckDB, "SELECT FORMAT('{:,.0f}', x) FROM t"},
      {"SELECT FORMAT('%s', x) FROM t", D::Trino, D::Snowflake, "SELECT TO_CHAR(x) FROM t"},
      {"SELECT FORMAT('%s-%s', a, b) FROM t", D::Presto, D::DuckDB, "SELECT FORMAT('{}-{}', a, b) FROM t"},
      {"SELECT ISNULL(x) FROM t", D::MySQL, D::MySQL, "SELECT (x IS NULL) FROM t"},
      {"SELECT REDUCE(arr, 0, (a, x) -> a + x) FROM t", D::Trino, D::Spark, "SELECT AGGREGATE(arr, 0, (a, x) -> a + x) FROM t"},
      {"SELECT STRING(x) FROM t", D::Spark, D::PostgreSQL, "SELECT CAST(x AS TEXT) FROM t"},
      {"SELECT STRING(x) FROM t", D::Hive, D::PostgreSQL, "SELECT STRING(x) FROM t"},
      {"SELECT STRPOS(s, 'a', 2) FROM t", D::PostgreSQL, D::BigQuery, "SELECT INSTR(s, 'a', 1, 2) FROM t"},
      {"SELECT STRTOL(s, 16) FROM t", D::DuckDB, D::Trino, "SELECT FROM_BASE(s, 16) FROM t"},
      {"SELECT CONVERT(VARCHAR, d, 120) FROM t", D::TSQL, D::Spark, "SELECT CAST(DATE_FORMAT(d, 'yyyy-MM-dd HH:mm:ss') AS VARCHAR(30)) FROM t"},
      {"SELECT TRY_CONVERT(VARCHAR, d, 120) FROM t", D::TSQL, D::Spark, "SELECT TRY_CAST(DATE_FORMAT(d, 'yyyy-MM-dd HH:mm:ss') AS VARCHAR(30)) FROM t"},
      {"SELECT TRY_CONVERT(VARCHAR, d, 999) FROM t", D::TSQL, D::Spark, "SELECT TRY_CAST(d AS VARCHAR(30)) FROM t"},
      {"SELECT TRY_CONVERT(INT, x) FROM t", D::TSQL, D::MySQL, "SELECT CAST(x AS SIGNED) FROM t"},
      {"SELECT TRY_CONVERT(int, x) FROM t", D::TSQL, D::TSQL, "SELECT TRY_CONVERT(INTEGER, x) FROM t"},
      {"SELECT TRY_CONVERT(DATETIME, s, 120) FROM t", D::TSQL, D::DuckDB, "SELECT STRPTIME(s, '%Y-%m-%d %H:%M:%S') FROM t"},
      {"SELECT CONVERT(DATE, s, 103) FROM t", D::TSQL, D::Spark, "SELECT TO_DATE(s, 'd/M/yyyy') FROM t"},
      {"SELECT CONVERT(VARCHAR(10), d, 112) FROM t", D::TSQL, D::MySQL, "SELECT CAST(DATE_FORMAT(d, '%Y%m%d') AS CHAR(10)) FROM t"},
      {"SELECT CURDATE() FROM t", D::MySQL, D::PostgreSQL, "SELECT CURRENT_DATE FROM t"},
      {"SELECT CURTIME() FROM t", D::MySQL, D::PostgreSQL, "SELECT CURRENT_TIME FROM t"},
      {"SELECT DATEADD(dd, 5, '2024-01-01') FROM t", D::TSQL, D::PostgreSQL, "SELECT CAST('2024-01-01' AS TIMESTAMP) + INTERVAL '5 DAY' FROM t"},
      {"SELECT DATEADD(qq, 2, d) FROM t", D::TSQL, D::Spark, "SELECT ADD_MONTHS(d, 6) FROM t"},
      {"SELECT DATEADD(wk, n, d) FROM t", D::TSQL, D::Spark, "SELECT DATE_ADD(d, n * 7) FROM t"},
      {"SELECT DATEADD(hh, 1, d) FROM t", D::TSQL, D::Spark, "SELECT DATE_ADD(HOUR, 1, d) FROM t"},
      {"SELECT DATEADD(day, 1, d) FROM t", D::Snowflake, D::Spark, "SELECT DATE_ADD(DAY, 1, d) FROM t"},
      {"SELECT DATEADD(day, 1, d) FROM t", D::Snowflake, D::Hive, "SELECT DATE_ADD(d, 1) FROM t"},
      {"SELECT DATEADD(month, 1, '2024-01-31') FROM t", D::TSQL, D::TSQL, "SELECT DATEADD(MONTH, 1, CAST('2024-01-31' AS DATETIME2)) FROM t"},
      {"SELECT DATEADD(month, 1, '2024-01-31') FROM t", D::Spark, D::TSQL, "SELECT DATEADD(MONTH, 1, '2024-01-31') FROM t"},
      {"SELECT DATEADD(nanosecond, n, ts) FROM t", D::Snowflake, D::DuckDB, "SELECT MAKE_TIMESTAMP_NS(EPOCH_NS(CAST(ts AS TIMESTAMP_NS)) + n) FROM t"},
      {"SELECT DATEADD(day, 1, d) FROM t", D::TSQL, D::MySQL, "SELECT DATE_ADD(d, INTERVAL 1 DAY) FROM t"},
      {"SELECT DATEADD(day, 1, d) FROM t", D::TSQL, D::Trino, "SELECT DATE_ADD('DAY', 1, d) FROM t"},
      {"SELECT EOMONTH(d) FROM t", D::TSQL, D::PostgreSQL, "SELECT CAST(DATE_TRUNC('MONTH', CAST(d AS DATE)) + INTERVAL '1 MONTH' - INTERVAL '1 DAY' AS DATE) FROM t"},
      {"SELECT EOMONTH(d, 2) FROM t", D::TSQL, D::PostgreSQL, "SELECT CAST(DATE_TRUNC('MONTH', CAST(d AS DATE) + INTERVAL '2 MONTH') + INTERVAL '1 MONTH' - INTERVAL '1 DAY' AS DATE) FROM t"},
      {"SELECT EOMONTH(d, -1) FROM t", D::TSQL, D::DuckDB, "SELECT LAST_DAY(CAST(d AS DATE) + INTERVAL (-1) MONTH) FROM t"},
      {"SELECT EOMONTH(d) FROM t", D::TSQL, D::Trino, "SELECT LAST_DAY_OF_MONTH(CAST(CAST(d AS TIMESTAMP) AS DATE)) FROM t"},
      {"SELECT EOMONTH(d, 1) FROM t", D::TSQL, D::Snowflake, "SELECT LAST_DAY(DATEADD(MONTH, 1, TO_DATE(d))) FROM t"},
      {"SELECT EOMONTH(d) FROM t", D::TSQL, D::ClickHouse, "SELECT LAST_DAY(CAST(d AS Nullable(DATE))) FROM t"},
      {"SELECT GETDATE() FROM t", D::TSQL, D::Redshift, "SELECT GETDATE() FROM t"},
      {"SELECT GETDATE() FROM t", D::TSQL, D::PostgreSQL, "SELECT CURRENT_TIMESTAMP FROM t"},
      {"SELECT SYSDATE() FROM t", D::Oracle, D::DuckDB, "SELECT CURRENT_TIMESTAMP AT TIME ZONE 'UTC' FROM t"},
      {"SELECT TO_CHAR(x) FROM t", D::Oracle, D::Doris, "SELECT CAST(x AS STRING) FROM t"},
      {"SELECT TO_DATE(s, 'yyyy-MM-dd HH:mm:ss') FROM t", D::Spark, D::Trino, "SELECT CAST(DATE_PARSE(s, '%Y-%m-%d %H:%M:%S') AS DATE) FROM t"},
      {"SELECT TO_DATE(s, 'yyyy-MM-dd') FROM t", D::Spark, D::Snowflake, "SELECT TRY_TO_DATE(s, 'yyyy-mm-DD') FROM t"},
      {"SELECT TO_DATE(s, 'dd/MM/yyyy') FROM t", D::Spark, D::DuckDB, "SELECT CAST(CAST(TRY_STRPTIME(s, '%d/%m/%Y') AS TIMESTAMP) AS DATE) FROM t"},
      {"SELECT TO_DATE(s) FROM t", D::Doris, D::MySQL, "SELECT DATE(s) FROM t"},
      {"SELECT TO_DAYS(d) FROM t", D::MySQL, D::MySQL, "SELECT (DATEDIFF(d, '0000-01-01') + 1) FROM t"},
      {"SELECT TO_DAYS(d) FROM t", D::MySQL, D::DuckDB, "SELECT (DATE_DIFF('DAY', CAST('0000-01-01' AS DATE), CAST(d AS DATE)) + 1) FROM t"},
      {"SELECT UNICODE('a') FROM t", D::TSQL, D::MySQL, "SELECT ORD(CONVERT('a' USING utf32)) FROM t"},
      {"SELECT UNIFORM(1, 10) FROM t", D::DuckDB, D::Snowflake, "SELECT UNIFORM(1, 10, RANDOM()) FROM t"},
      {"SELECT DATEDIFF(a, b) FROM t", D::Spark, D::PostgreSQL, "SELECT (CAST(a AS DATE) - CAST(b AS DATE)) FROM t"},
      {"SELECT DATEDIFF(a, b) FROM t", D::Spark, D::Redshift, "SELECT DATEDIFF(DAY, b, a) FROM t"},
      {"SELECT DATEDIFF(a, b) FROM t", D::Spark, D::DuckDB, "SELECT DATE_DIFF('DAY', CAST(b AS DATE), CAST(a AS DATE)) FROM t"},
      {"SELECT DATEDIFF(a, b) FROM t", D::Spark, D::Trino, "SELECT DATE_DIFF('DAY', CAST(CAST(b AS TIMESTAMP) AS DATE), CAST(CAST(a AS TIMESTAMP) AS DATE)) FROM t"},
      {"SELECT DATEDIFF(a, b) FROM t", D::MySQL, D::Trino, "SELECT DATE_DIFF('DAY', DATE_TRUNC('DAY', b), DATE_TRUNC('DAY', a)) FROM t"},
      {"SELECT DATEDIFF(day, s, e) FROM t", D::TSQL, D::BigQuery, "SELECT DATE_DIFF(CAST(e AS DATETIME), CAST(s AS DATETIME), DAY) FROM t"},
      {"SELECT DATEDIFF(day, s, e) FROM t", D::TSQL, D::Trino, "SELECT DATE_DIFF('DAY', CAST(s AS TIMESTAMP), CAST(e AS TIMESTAMP)) FROM t"},
      {"SELECT DATEDIFF(s, e, 'month') FROM t", D::SQLite, D::SQLite, "SELECT CAST((JULIANDAY(s) - JULIANDAY(e)) / 30.0 AS INTEGER) FROM t"},
      {"SELECT DATE_ADD(d, 5, 'month') FROM t", D::Generic, D::PostgreSQL, "SELECT d + INTERVAL '5 MONTH' FROM t"},
      {"SELECT DATE_ADD(month, 5, d) FROM t", D::Generic, D::PostgreSQL, "SELECT d + INTERVAL '5 MONTH' FROM t"},
      {"SELECT DATE_ADD(month, 5, d) FROM t", D::Generic, D::Trino, "SELECT DATE_ADD('MONTH', 5, d) FROM t"},
      {"SELECT DATE_ADD(month, 5, d) FROM t", D::Generic, D::SQLite, "SELECT DATE(d, '5 MONTH') FROM t"},
      {"SELECT DATE_ADD(d, n) FROM t", D::Spark, D::BigQuery, "SELECT DATE_ADD(CAST(CAST(d AS DATETIME) AS DATE), INTERVAL n DAY) FROM t"},
      {"SELECT DATE_ADD(d, n) FROM t", D::Generic, D::BigQuery, "SELECT DATE_ADD(d, INTERVAL n DAY) FROM t"},
      {"SELECT DATE_ADD(d, x + 1) FROM t", D::Hive, D::DuckDB, "SELECT d + INTERVAL (x + 1) DAY FROM t"},
      {"SELECT DATE_ADD(d, 3) FROM t", D::Hive, D::PostgreSQL, "SELECT d + INTERVAL '3 DAY' FROM t"},
      {"SELECT DATE_ADD('2024-01-01', 3) FROM t", D::Hive, D::Snowflake, "SELECT DATEADD(DAY, 3, CAST(CAST('2024-01-01' AS TIMESTAMP) AS DATE)) FROM t"},
      {"SELECT DATE_ADD('2024-01-01', 3) FROM t", D::Hive, D::TSQL, "SELECT DATEADD(DAY, 3, CAST(CAST('2024-01-01' AS DATETIME2) AS DATE)) FROM t"},
      {"SELECT DATE_ADD(d, INTERVAL 3 DAY) FROM t", D::MySQL, D::PostgreSQL, "SELECT d + INTERVAL '3 DAY' FROM t"},
      {"SELECT DATE_ADD(d, INTERVAL n DAY) FROM t", D::MySQL, D::PostgreSQL, "SELECT d + (INTERVAL '1 DAY' * n) FROM t"},
      {"SELECT DATE_SUB(d, 3) FROM t", D::Hive, D::DuckDB, "SELECT d + INTERVAL (3 * -1) DAY FROM t"},
      {"SELECT DATE_SUB('2024-01-01', 3) FROM t", D::Hive, D::Snowflake, "SELECT DATEADD(DAY, 3 * -1, CAST(CAST('2024-01-01' AS TIMESTAMP) AS DATE)) FROM t"},
      {"SELECT LoWeR_NoRule(x) FROM t", D::Generic, D::DuckDB, "SELECT LOWER_NORULE(x) FROM t"},
      {"SELECT DATENAME(month, d) FROM t", D::TSQL, D::Spark, "SELECT DATE_FORMAT(CAST(d AS TIMESTAMP), 'MMMM') FROM t"},
      {"SELECT DATENAME(dw, d) FROM t", D::TSQL, D::TSQL, "SELECT FORMAT(CAST(d AS DATETIME2), 'dddd') FROM t"},
      {"SELECT DATENAME(quarter, d) FROM t", D::TSQL, D::Spark, "SELECT DATENAME(quarter, d) FROM t"},
      {"SELECT DATEPART('YY', d) FROM t", D::TSQL, D::Spark, "SELECT EXTRACT(YEAR FROM d) FROM t"},
      {"SELECT DATEPART(DAY, d) FROM t", D::TSQL, D::TSQL, "SELECT DATEPART(DAY, d) FROM t"},
      {"SELECT DATEPART(DAY, d) FROM t", D::TSQL, D::PostgreSQL, "SELECT EXTRACT(DAY FROM d) FROM t"},
      {"SELECT DATE_PART('mm', d) FROM t", D::PostgreSQL, D::Databricks, "SELECT EXTRACT(mm FROM d) FROM t"},
      {"SELECT from_hex(x) FROM t", D::Trino, D::Snowflake, "SELECT FROM_HEX(x) FROM t"},
      {"SELECT LAST_DAY(d) FROM t", D::MySQL, D::TSQL, "SELECT EOMONTH(d) FROM t"},
      {"SELECT LAST_DAY(d) FROM t", D::BigQuery, D::Trino, "SELECT LAST_DAY(d) FROM t"},
      {"SELECT LIST_HAS(ARRAY[1, 2], x) FROM t", D::DuckDB, D::PostgreSQL, "SELECT CASE WHEN x IS NULL THEN NULL ELSE COALESCE(x = ANY(ARRAY[1, 2]), FALSE) END FROM t"},
      {"SELECT LIST_HAS(l, x) FROM t", D::DuckDB, D::Spark, "SELECT ARRAY_CONTAINS(l, x) FROM t"},
      {"SELECT QUANTILE(x, 0.5) FROM t", D::DuckDB, D::BigQuery, "SELECT PERCENTILE_CONT(x, 0.5) FROM t"},
      {"SELECT QUANTILE(x, 0.5) FROM t", D::DuckDB, D::Trino, "SELECT APPROX_PERCENTILE(x, 0.5) FROM t"},
      {"SELECT STRFTIME('%Y-%m-%d', d) FROM t", D::SQLite, D::PostgreSQL, "SELECT TO_CHAR(d, 'YYYY-MM-DD') FROM t"},
      {"SELECT STRFTIME(d, '%Y-%m-%d %H:%M:%S') FROM t", D::DuckDB, D::PostgreSQL, "SELECT TO_CHAR(d, 'YYYY-MM-DD HH24:MI:SS') FROM t"},
      {"SELECT STRFTIME(d, '%Y-%m-%d %H:%M:%S') FROM t", D::DuckDB, D::BigQuery, "SELECT FORMAT_DATE('%F %T', d) FROM t"},
      {"SELECT STRFTIME(d, '%Y-%m-%d') FROM t", D::DuckDB, D::Spark, "SELECT DATE_FORMAT(d, 'yyyy-MM-dd') FROM t"},
      {"SELECT STRFTIME(d, '%Y-%m-%d %H:%M:%S') FROM t", D::DuckDB, D::Trino, "SELECT DATE_FORMAT(d, '%Y-%m-%d %T') FROM t"},
      {"SELECT STRFTIME(d, '%Y-%m-%d') FROM t", D::DuckDB, D::TSQL, "SELECT FORMAT(d, 'yyyy-MM-dd') FROM t"},
      {"SELECT STRFTIME('%Y', d) FROM t", D::SQLite, D::DuckDB, "SELECT STRFTIME(CAST(d AS TIMESTAMP), '%Y') FROM t"},
      {"SELECT STRFTIME(d, '%Y') FROM t", D::Generic, D::DuckDB, "SELECT STRFTIME(d, '%Y') FROM t"},
      {"SELECT STRPTIME(s, '%Y-%m-%d %H:%M:%S') FROM t", D::DuckDB, D::BigQuery, "SELECT PARSE_TIMESTAMP('%F %T', s) FROM t"},
      {"SELECT STRPTIME(s, '%d/%m/%Y') FROM t", D::DuckDB, D::Hive, "SELECT CAST(FROM_UNIXTIME(UNIX_TIMESTAMP(s, 'd/M/yyyy')) AS TIMESTAMP) FROM t"},
      {"SELECT STRPTIME(s, '%d/%m/%Y') FROM t", D::DuckDB, D::Spark, "SELECT TO_TIMESTAMP(s, 'd/M/yyyy') FROM t"},
      {"SELECT STRPTIME(s, '%Y-%m-%d %H:%M:%S') FROM t", D::DuckDB, D::Trino, "SELECT DATE_PARSE(s, '%Y-%m-%d %T') FROM t"},
      {"SELECT TOMONDAY(d) FROM t", D::ClickHouse, D::Doris, "SELECT DATE_TRUNC(d, 'WEEK') FROM t"},
      {"SELECT TOMONDAY(d) FROM t", D::ClickHouse, D::PostgreSQL, "SELECT DATE_TRUNC('WEEK', d) FROM t"},
      {"SELECT TRUNCATE(x, 2) FROM t", D::MySQL, D::Spark, "SELECT CAST(x AS BIGINT) FROM t"},
      {"SELECT TRUNCATE() FROM t", D::MySQL, D::TSQL, "SELECT TRUNC() FROM t"},
      {"SELECT TRUNCATE(x, y) FROM t", D::Snowflake, D::DuckDB, "SELECT TRUNC(x, CAST(y AS INT)) FROM t"},
      {"SELECT AGGREGATE(arr, 0, (a, x) -> a + x) FROM t", D::Spark, D::Trino, "SELECT REDUCE(arr, 0, (a, x) -> a + x) FROM t"},
      {"SELECT ARBITRARY(x) FROM t", D::Trino, D::ClickHouse, "SELECT any(x) FROM t"},
      {"SELECT ARBITRARY(x) FROM t", D::Trino, D::SQLite, "SELECT MAX(x) FROM t"},
      {"SELECT ARBITRARY(x) FROM t", D::Trino, D::Generic, "SELECT ANY_VALUE(x) FROM t"},
      {"SELECT ARRAYJOIN(x) FROM t", D::ClickHouse, D::PostgreSQL, "SELECT UNNEST(x) FROM t"},
      {"SELECT array_max(x) FROM t", D::Generic, D::DuckDB, "SELECT LIST_MAX(x) FROM t"},
      {"SELECT array_max() FROM t", D::Generic, D::Generic, "SELECT ARRAY_MAX() FROM t"},
      {"SELECT ARRAY_MIN(x) FROM t", D::Generic, D::ClickHouse, "SELECT arrayMin(x) FROM t"},
      {"SELECT CONCAT_WS('-', a, b) FROM t", D::Generic, D::DuckDB, "SELECT CASE WHEN '-' IS NULL OR a IS NULL OR b IS NULL THEN NULL ELSE CONCAT_WS('-', a, b) END FROM t"},
      {"SELECT CONCAT_WS('-', a, b) FROM t", D::Generic, D::Trino, "SELECT CASE WHEN '-' IS NULL OR a IS NULL OR b IS NULL THEN NULL ELSE CONCAT_WS('-', CAST(a AS VARCHAR), CAST(b AS VARCHAR)) END FROM t"},
      {"SELECT CONCAT_WS('-', a, b) FROM t", D::MySQL, D::Presto, "SELECT CONCAT_WS('-', CAST(a AS VARCHAR), CAST(b AS VARCHAR)) FROM t"},
      {"SELECT CONCAT_WS('-', a, b) FROM t", D::MySQL, D::DuckDB, "SELECT CONCAT_WS('-', a, b) FROM t"},
      {"SELECT CONCAT_WS('-') FROM t", D::Generic, D::DuckDB, "SELECT CONCAT_WS('-') FROM t"},
      {"SELECT COUNT_BIG(x) FROM t", D::TSQL, D::PostgreSQL, "SELECT COUNT(x) FROM t"},
      {"SELECT DATETRUNC(month, d) FROM t", D::TSQL, D::DuckDB, "SELECT DATE_TRUNC('MONTH', d) FROM t"},
      {"SELECT DATETRUNC(month, '2024-01-15') FROM t", D::TSQL, D::DuckDB, "SELECT DATE_TRUNC('MONTH', CAST('2024-01-15' AS TIMESTAMP)) FROM t"},
      {"SELECT DATETRUNC(month, d) FROM t", D::ClickHouse, D::Spark, "SELECT TRUNC(d, 'MONTH') FROM t"},
      {"SELECT DATETRUNC(month, d) FROM t", D::TSQL, D::Spark, "SELECT DATE_TRUNC('MONTH', d) FROM t"},
      {"SELECT DATETRUNC(month, d) FROM t", D::Snowflake, D::TSQL, "SELECT DATETRUNC(MONTH, d) FROM t"},
      {"SELECT DATETRUNC(month, d) FROM t", D::TSQL, D::ClickHouse, "SELECT dateTrunc('MONTH', d) FROM t"},
      {"SELECT DATE_DIFF(day, s, e) FROM t", D::Generic, D::DuckDB, "SELECT DATE_DIFF('DAY', s, e) FROM t"},
      {"SELECT DATE_DIFF(day, s, e) FROM t", D::Generic, D::ClickHouse, "SELECT DATE_DIFF(DAY, s, e) FROM t"},
      {"SELECT DATE_DIFF(?, s, e) FROM t", D::Generic, D::Snowflake, "SELECT DATEDIFF(DAY, s, e) FROM t"},
      {"SELECT EDITDIST3(a, b) FROM t", D::SQLite, D::Spark, "SELECT LEVENSHTEIN(a, b) FROM t"},
      {"SELECT FROM_UTF8(b) FROM t", D::Trino, D::Spark, "SELECT DECODE(b, 'utf-8') FROM t"},
      {"SELECT HASHBYTES('md5', x) FROM t", D::TSQL, D::Spark, "SELECT MD5(x) FROM t"},
      {"SELECT HASHBYTES('SHA1', x) FROM t", D::TSQL, D::Spark, "SELECT SHA(x) FROM t"},
      {"SELECT HASHBYTES('SHA1', x) FROM t", D::TSQL, D::MySQL, "SELECT SHA1(x) FROM t"},
      {"SELECT HASHBYTES('SHA2_256', x) FROM t", D::TSQL, D::Spark, "SELECT SHA2(x, 256) FROM t"},
      {"SELECT HASHBYTES('sha2_384', x) FROM t", D::TSQL, D::Spark, "SELECT HASHBYTES('SHA2_384', x) FROM t"},
      {"SELECT HASHBYTES(algo, x) FROM t", D::TSQL, D::Spark, "SELECT HASHBYTES(algo, x) FROM t"},
      {"SELECT JSON_KEYS(j) FROM t", D::MySQL, D::Snowflake, "SELECT OBJECT_KEYS(j) FROM t"},
      {"SELECT JSON_KEYS(j) FROM t", D::MySQL, D::Spark, "SELECT JSON_OBJECT_KEYS(j) FROM t"},
      {"SELECT LIST_SORT(l) FROM t", D::DuckDB, D::Hive, "SELECT SORT_ARRAY(l) FROM t"},
      {"SELECT LIST_SORT(l) FROM t", D::DuckDB, D::Trino, "SELECT ARRAY_SORT(l) FROM t"},
      {"SELECT MAKE_DATE(y, m, d) FROM t", D::DuckDB, D::BigQuery, "SELECT DATE(y, m, d) FROM t"},
      {"SELECT MONTHNAME(d) FROM t", D::DuckDB, D::MySQL, "SELECT DATE_FORMAT(d, '%M') FROM t"},
      {"SELECT REPLICATE(s, 3) FROM t", D::TSQL, D::PostgreSQL, "SELECT REPEAT(s, 3) FROM t"},
      {"SELECT REPLICATE(s, 3) FROM t", D::TSQL, D::TSQL, "SELECT REPLICATE(s, 3) FROM t"},
      {"SELECT STR_SPLIT(s, ',') FROM t", D::DuckDB, D::PostgreSQL, "SELECT STRING_TO_ARRAY(s, ',') FROM t"},
      {"SELECT STR_SPLIT(s, ',', 3) FROM t", D::DuckDB, D::Spark, "SELECT SPLIT(s, CONCAT('\\\\Q', ',', '\\\\E')) FROM t"},
      {"SELECT STR_SPLIT(s, ',') FROM t", D::DuckDB, D::Doris, "SELECT SPLIT_BY_STRING(s, ',') FROM t"},
      {"SELECT TO_BASE64(s) FROM t", D::MySQL, D::Hive, "SELECT BASE64(s) FROM t"},
      {"SELECT TO_NUMBER(s) FROM t", D::Oracle, D::PostgreSQL, "SELECT CAST(s AS DOUBLE PRECISION) FROM t"},
      {"SELECT TO_NUMBER(s, '999') FROM t", D::Oracle, D::PostgreSQL, "SELECT TO_NUMBER(s, '999') FROM t"},
      {"SELECT ADD_MONTHS(d, 1) FROM t", D::Snowflake, D::Snowflake, "SELECT ADD_MONTHS(d, 1) FROM t"},
      {"SELECT ARRAY_JOIN(arr, ',') FROM t", D::Trino, D::Hive, "SELECT CONCAT_WS(',', arr) FROM t"},
      {"SELECT ARRAY_SORT(a) FROM t", D::Trino, D::Hive, "SELECT SORT_ARRAY(a) FROM t"},
      {"SELECT ARRAY_SORT(a, FALSE) FROM t", D::Snowflake, D::DuckDB, "SELECT LIST_SORT(a, 'DESC', 'NULLS FIRST') FROM t"},
      {"SELECT ARRAY_SORT(a, TRUE, TRUE) FROM t", D::Snowflake, D::DuckDB, "SELECT LIST_SORT(a, 'ASC', 'NULLS FIRST') FROM t"},
      {"SELECT ARRAY_SORT(a, FALSE, FALSE) FROM t", D::Snowflake, D::DuckDB, "SELECT ARRAY_REVERSE_SORT(a) FROM t"},
      {"SELECT ARRAY_SORT(a, s, TRUE) FROM t", D::Snowflake, D::DuckDB, "SELECT LIST_SORT(a, s, 'NULLS FIRST') FROM t"},
      {"SELECT ARRAY_SORT(a, s, n) FROM t", D::Snowflake, D::DuckDB, "SELECT LIST_SORT(a, s, n) FROM t"},
      {"SELECT DATE_PARSE(s, '%Y-%m-%d %H:%i:%s') FROM t", D::Trino, D::DuckDB, "SELECT STRPTIME(s, '%Y-%m-%d %H:%M:%S') FROM t"},
      {"SELECT DATE_PARSE(s, '%Y-%m-%d') FROM t", D::Trino, D::Hive, "SELECT CAST(s AS TIMESTAMP) FROM t"},
      {"SELECT DATE_PARSE(s, '%d/%m/%Y %H:%i') FROM t", D::Trino, D::Hive, "SELECT TO_TIMESTAMP(s, 'd/M/yyyy H:m') FROM t"},
      {"SELECT DATE_PARSE(s, '%d/%m/%Y %H:%i') FROM t", D::Trino, D::Spark, "SELECT TO_TIMESTAMP(s, 'd/M/yyyy H:m') FROM t"},
      {"SELECT DATE_PARSE(s, '%Y-%m-%d %H:%i:%s') FROM t", D::Trino, D::Presto, "SELECT DATE_PARSE(s, '%Y-%m-%d %T') FROM t"},
      {"SELECT MONTHS_ADD(d, 1) FROM t", D::Generic, D::Oracle, "SELECT ADD_MONTHS(d, 1) FROM t"},
      {"SELECT PARSE_JSON(s) FROM t", D::Snowflake, D::MySQL, "SELECT s FROM t"},
      {"SELECT SORT_ARRAY(x) FROM t", D::Spark, D::DuckDB, "SELECT LIST_SORT(x) FROM t"},
      {"SELECT SORT_ARRAY(x, TRUE) FROM t", D::Spark, D::Trino, "SELECT ARRAY_SORT(x) FROM t"},
      {"SELECT SORT_ARRAY(x, FALSE) FROM t", D::Spark, D::Trino, "SELECT ARRAY_SORT(x, (a, b) -> CASE WHEN a < b THEN 1 WHEN a > b THEN -1 ELSE 0 END) FROM t"},
      {"SELECT SORT_ARRAY(x, FALSE) FROM t", D::Spark, D::DuckDB, "SELECT ARRAY_REVERSE_SORT(x) FROM t"},
      {"SELECT SPLIT_PART(s, d, n) FROM t", D::Snowflake, D::DuckDB, "SELECT CASE WHEN d = '' THEN (CASE WHEN (CASE WHEN n = 0 THEN 1 ELSE n END) = 1 OR (CASE WHEN n = 0 THEN 1 ELSE n END) = -1 THEN s ELSE '' END) ELSE SPLIT_PART(s, d, (CASE WHEN n = 0 THEN 1 ELSE n END)) END FROM t"},
      {"SELECT SPLIT_PART(s, d, n) FROM t", D::PostgreSQL, D::Spark, "SELECT SPLIT_PART(s, d, n) FROM t"},
      {"SELECT startswith(s, 'a') FROM t", D::Snowflake, D::PostgreSQL, "SELECT STARTS_WITH(s, 'a') FROM t"},
      {"SELECT STRING_AGG(x, ',') FROM t", D::TSQL, D::PostgreSQL, "SELECT STRING_AGG(x, ',') FROM t"},
      {"SELECT TO_VARIANT(x) FROM t", D::Snowflake, D::DuckDB, "SELECT CAST(x AS VARIANT) FROM t"},
      {"SELECT TRY_DIVIDE(a + 1, b) FROM t", D::Spark, D::DuckDB, "SELECT CASE WHEN b <> 0 THEN (a + 1) / b ELSE NULL END FROM t"},
      {"SELECT TRY_DIVIDE(x, 2) FROM t", D::Spark, D::Snowflake, "SELECT IFF(2 <> 0, x / 2, NULL) FROM t"},
      {"SELECT ARRAY_SLICE(a, 1, 3) FROM t", D::Snowflake, D::DuckDB, "SELECT ARRAY_SLICE(a, CASE WHEN 1 >= 0 THEN 1 + 1 ELSE 1 END, CASE WHEN 3 < 0 THEN 3 - 1 ELSE 3 END) FROM t"},
      {"SELECT ARRAY_SLICE(a, 1, 3) FROM t", D::BigQuery, D::DuckDB, "SELECT ARRAY_SLICE(a, 1, 3) FROM t"},
      {"SELECT ARRAY_SLICE(a, 1, 3) FROM t", D::Snowflake, D::Spark, "SELECT SLICE(a, 1, 3) FROM t"},
      {"SELECT ARRAY_SLICE(a, 1, 3) FROM t", D::Snowflake, D::ClickHouse, "SELECT arraySlice(a, 1, 3) FROM t"},
      {"SELECT CARDINALITY(x) FROM t", D::DuckDB, D::DuckDB, "SELECT CARDINALITY(x) FROM t"},
      {"SELECT COLLECT_SET(x) FROM t", D::Hive, D::Snowflake, "SELECT ARRAY_UNIQUE_AGG(x) FROM t"},
      {"SELECT DATE_FORMAT(ts, '%Y-%m-%d %H:%i:%s') FROM t", D::Trino, D::BigQuery, "SELECT FORMAT_DATE('%F %T', ts) FROM t"},
      {"SELECT DATE_FORMAT(ts, '%Y-%m-%d %H:%i:%s') FROM t", D::Trino, D::DuckDB, "SELECT STRFTIME(ts, '%Y-%m-%d %H:%M:%S') FROM t"},
      {"SELECT DATE_FORMAT(ts, '%Y-%m-%d %H:%i:%s') FROM t", D::Trino, D::Spark, "SELECT DATE_FORMAT(ts, 'yyyy-MM-dd HH:mm:ss') FROM t"},
      {"SELECT DATE_FORMAT(ts, '%Y-%m-%d %H:%i:%s') FROM t", D::Trino, D::Presto, "SELECT DATE_FORMAT(ts, '%Y-%m-%d %T') FROM t"},
      {"SELECT DATE_FORMAT(ts, 'yyyy-MM-dd') FROM t", D::Spark, D::PostgreSQL, "SELECT TO_CHAR(ts, 'YYYY-MM-DD') FROM t"},
      {"SELECT DATE_FORMAT(ts, 'yyyy-MM-dd') FROM t", D::Spark, D::MySQL, "SELECT DATE_FORMAT(ts, 'yyyy-MM-dd') FROM t"},
      {"SELECT DATE_FORMAT('2024-01-02', fmt) FROM t", D::Hive, D::BigQuery, "SELECT FORMAT_DATE(fmt, CAST('2024-01-02' AS DATETIME)) FROM t"},
      {"SELECT DATE_FORMAT('2024-01-02', 'yyyy-MM-dd HH:mm') FROM t", D::Hive, D::DuckDB, "SELECT STRFTIME(CAST('2024-01-02' AS TIMESTAMP), '%Y-%m-%d %H:%M') FROM t"},
      {"SELECT DATE_FORMAT(ts, 'yyyy') FROM t", D::Generic, D::Trino, "SELECT DATE_FORMAT(ts, 'yyyy') FROM t"},
      {"SELECT FROM_BASE64(s) FROM t", D::MySQL, D::Hive, "SELECT UNBASE64(s) FROM t"},
      {"SELECT JSON_FORMAT(x) FROM t", D::Trino, D::BigQuery, "SELECT TO_JSON_STRING(x) FROM t"},
      {"SELECT JSON_FORMAT(x) FROM t", D::Trino, D::DuckDB, "SELECT CAST(TO_JSON(x) AS TEXT) FROM t"},
      {"SELECT JSON_FORMAT(JSON '{\"a\":1}') FROM t", D::Trino, D::Spark, "SELECT REGEXP_EXTRACT(TO_JSON(FROM_JSON('[{\"a\":1}]', SCHEMA_OF_JSON('[{\"a\":1}]'))), '^.(.*).$', 1) FROM t"},
      {"SELECT JSON_REMOVE(j, '$.a') FROM t", D::MySQL, D::DuckDB, "SELECT JSON_REMOVE(j, '$.a') FROM t"},
      {"SELECT JSON_SEARCH(doc, 'ALL', 'x') FROM t", D::MySQL, D::DuckDB, "SELECT (SELECT TO_JSON(LIST(__jt.fullkey)) FROM json_tree(doc, '$') AS __jt WHERE __jt.atom = TO_JSON('x')) FROM t"},
      {"SELECT JSON_SEARCH(doc, 'one', 'x', NULL, '$.a') FROM t", D::MySQL, D::DuckDB, "SELECT (SELECT TO_JSON(__jt.fullkey) FROM json_tree(doc, '$.a') AS __jt WHERE __jt.atom = TO_JSON('x') ORDER BY __jt.id LIMIT 1) FROM t"},
      {"SELECT JSON_SEARCH(doc, 'one', 'x', '!') FROM t", D::MySQL, D::DuckDB, "SELECT JSON_SEARCH(doc, 'one', 'x', '!') FROM t"},
      {"SELECT JSON_SEARCH(doc, 'some', 'x') FROM t", D::MySQL, D::DuckDB, "SELECT JSON_SEARCH(doc, 'some', 'x') FROM t"},
      {"SELECT LEVENSHTEIN(a, b) FROM t", D::DuckDB, D::PostgreSQL, "SELECT LEVENSHTEIN(a, b) FROM t"},
      {"SELECT LEVENSHTEIN(a, b, 1, 1, 1, 3) FROM t", D::DuckDB, D::PostgreSQL, "SELECT LEVENSHTEIN_LESS_EQUAL(a, b, 1, 1, 1, 3) FROM t"},
      {"SELECT LEVENSHTEIN(a, b) FROM t", D::DuckDB, D::BigQuery, "SELECT EDIT_DISTANCE(a, b) FROM t"},
      {"SELECT LIST_CONCAT(a, b) FROM t", D::DuckDB, D::PostgreSQL, "SELECT ARRAY_CAT(a, b) FROM t"},
      {"SELECT ARRAY_CONCAT(a, b) FROM t", D::BigQuery, D::Spark, "SELECT CONCAT(a, b) FROM t"},
      {"SELECT LIST_FILTER(l, x -> x > 1) FROM t", D::DuckDB, D::Spark, "SELECT FILTER(l, x -> x > 1) FROM t"},
      {"SELECT REGEXP_LIKE(s, 'a.*') FROM t", D::MySQL, D::DuckDB, "SELECT REGEXP_MATCHES(s, 'a.*') FROM t"},
      {"SELECT REGEXP_LIKE(s, 'a.*', 'i') FROM t", D::Snowflake, D::ClickHouse, "SELECT match(s, '(?i-s)^(a.*)$') FROM t"},
      {"SELECT REGEXP_LIKE(s, 'a.*', 'is') FROM t", D::Snowflake, D::ClickHouse, "SELECT match(s, '(?is)^(a.*)$') FROM t"},
      {"SELECT SCHEMA_NAME() FROM t", D::TSQL, D::MySQL, "SELECT SCHEMA() FROM t"},
      {"SELECT SCHEMA_NAME() FROM t", D::TSQL, D::SQLite, "SELECT 'main' FROM t"},
      {"SELECT SCHEMA_NAME() FROM t", D::TSQL, D::PostgreSQL, "SELECT CURRENT_SCHEMA FROM t"},
      {"SELECT SCHEMA_NAME() FROM t", D::TSQL, D::Snowflake, "SELECT SCHEMA_NAME() FROM t"},
      {"SELECT STARTS_WITH(s, 'a') FROM t", D::Trino, D::Spark, "SELECT STARTSWITH(s, 'a') FROM t"},
      {"SELECT starts_with(s, 'a') FROM t", D::Trino, D::MySQL, "SELECT STARTS_WITH(s, 'a') FROM t"},
      {"SELECT STR_TO_DATE(s, '%Y-%m-%d') FROM t", D::MySQL, D::Trino, "SELECT CAST(DATE_PARSE(s, '%Y-%m-%d') AS DATE) FROM t"},
      {"SELECT STR_TO_DATE(s, '%Y-%m-%d %H') FROM t", D::MySQL, D::Trino, "SELECT DATE_PARSE(s, '%Y-%m-%d %H') FROM t"},
      {"SELECT STR_TO_DATE(s, '%Y-%m-%d') FROM t", D::MySQL, D::PostgreSQL, "SELECT CAST(TO_DATE(s, 'YYYY-MM-DD') AS TIMESTAMP) FROM t"},
      {"SELECT STR_TO_TIME(s, '%Y') FROM t", D::Generic, D::DuckDB, "SELECT STRPTIME(s, '%Y') FROM t"},
      {"SELECT STR_TO_UNIX(s, '%Y') FROM t", D::Generic, D::Generic, "SELECT STR_TO_UNIX(s, '%Y') FROM t"},
      {"SELECT TO_UNIXTIME(ts) FROM t", D::Trino, D::Spark, "SELECT UNIX_TIMESTAMP(ts) FROM t"},
      {"SELECT TRY_CONVERT(VARCHAR(10), d) FROM t", D::TSQL, D::MySQL, "SELECT CAST(d AS CHAR(10)) FROM t"},
      {"SELECT ARRAY_LENGTH(arr, 1) FROM t", D::PostgreSQL, D::Spark, "SELECT SIZE(arr) FROM t"},
      {"SELECT ARRAY_LENGTH(arr, 1) FROM t", D::PostgreSQL, D::DuckDB, "SELECT ARRAY_LENGTH(arr, 1) FROM t"},
      {"SELECT ARRAY_LENGTH(arr, 1) FROM t", D::PostgreSQL, D::MySQL, "SELECT ARRAY_LENGTH(arr) FROM t"},
      {"SELECT ARRAY_REMOVE(arr, 3) FROM t", D::PostgreSQL, D::Snowflake, "SELECT ARRAY_REMOVE(arr, 3) FROM t"},
      {"SELECT JSON_EXTRACT(TRY(j), '$.a') FROM t", D::Trino, D::Spark, "SELECT GET_JSON_OBJECT(j, '$.a') FROM t"},
      {"SELECT JSON_EXTRACT(j, '$.a') FROM t", D::MySQL, D::DuckDB, "SELECT j -> '$.a' FROM t"},
      {"SELECT LIST_HAS_ANY([1, 2], x) FROM t", D::DuckDB, D::PostgreSQL, "SELECT ARRAY[1, 2] && x FROM t"},
      {"SELECT LIST_HAS_ANY(a, b) FROM t", D::DuckDB, D::DuckDB, "SELECT a && b FROM t"},
      {"SELECT ARRAY_HAS_ANY(a, b) FROM t", D::DuckDB, D::Spark, "SELECT LIST_HAS_ANY(a, b) FROM t"},
      {"SELECT REGEXP_SPLIT(s, ',') FROM t", D::Trino, D::Spark, "SELECT SPLIT(s, ',') FROM t"},
      {"SELECT TIME_TO_UNIX(t) FROM t", D::Generic, D::Generic, "SELECT TIME_TO_UNIX(t) FROM t"},
      {"SELECT TO_TIMESTAMP(secs) FROM t", D::DuckDB, D::BigQuery, "SELECT TIMESTAMP_SECONDS(secs) FROM t"},
      {"SELECT TO_TIMESTAMP(secs) FROM t", D::DuckDB, D::Snowflake, "SELECT TO_TIMESTAMP(secs) FROM t"},
      {"SELECT TO_TIMESTAMP(s) FROM t", D::Spark, D::Snowflake, "SELECT CAST(s AS TIMESTAMP) FROM t"},
      {"SELECT TO_TIMESTAMP(s, 'yyyy-MM-dd HH:mm') FROM t", D::Spark, D::DuckDB, "SELECT STRPTIME(s, '%Y-%m-%d %H:%M') FROM t"},
      {"SELECT DATEFROMPARTS(2024, 1, 2) FROM t", D::TSQL, D::TSQL, "SELECT DATEFROMPARTS(2024, 1, 2) FROM t"},
      {"SELECT DATEFROMPARTS(2024, 1, 2) FROM t", D::TSQL, D::DuckDB, "SELECT MAKE_DATE(2024, 1, 2) FROM t"},
      {"SELECT FROM_UNIXTIME(t) FROM t", D::MySQL, D::Redshift, "SELECT (TIMESTAMP 'epoch' + t * INTERVAL '1 SECOND') FROM t"},
      {"SELECT FROM_UNIXTIME(t) FROM t", D::Trino, D::Spark, "SELECT CAST(FROM_UNIXTIME(t) AS TIMESTAMP) FROM t"},
      {"SELECT FROM_UNIXTIME(t) FROM t", D::Hive, D::Spark, "SELECT FROM_UNIXTIME(t) FROM t"},
      {"SELECT FROM_UNIXTIME(t) FROM t", D::Hive, D::DuckDB, "SELECT TO_TIMESTAMP(t) FROM t"},
      {"SELECT FROM_UNIXTIME(t, 'yyyy-MM-dd') FROM t", D::Spark, D::DuckDB, "SELECT STRFTIME(TO_TIMESTAMP(t), '%Y-%m-%d') FROM t"},
      {"SELECT FROM_UNIXTIME(t, 'yyyy-MM-dd HH:mm:ss') FROM t", D::Spark, D::Trino, "SELECT DATE_FORMAT(FROM_UNIXTIME(t), '%Y-%m-%d %T') FROM t"},
      {"SELECT LIST_CONTAINS(arr, x) FROM t", D::Snowflake, D::DuckDB, "SELECT ARRAY_CONTAINS(arr, x) FROM t"},
      {"SELECT QUANTILE_CONT(x, 0.5) FROM t", D::DuckDB, D::PostgreSQL, "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) FROM t"},
      {"SELECT QUANTILE_DISC(x, 0.5) FROM t", D::DuckDB, D::Snowflake, "SELECT PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY x) FROM t"},
      {"SELECT QUANTILE_CONT(x, 0.5) FROM t", D::DuckDB, D::DuckDB, "SELECT QUANTILE_CONT(x, 0.5) FROM t"},
      {"SELECT REGEXP_SUBSTR(s, p, 2) FROM t", D::Oracle, D::Spark, "SELECT REGEXP_EXTRACT(SUBSTRING(s, 2), p) FROM t"},
      {"SELECT SPLITBYREGEXP('[,;]', s) FROM t", D::ClickHouse, D::Spark, "SELECT SPLIT(s, '[,;]') FROM t"},
      {"SELECT SPLITBYSTRING(',', s) FROM t", D::ClickHouse, D::Spark, "SELECT SPLIT(s, CONCAT('\\\\Q', ',', '\\\\E')) FROM t"},
      {"SELECT SPLITBYSTRING(',', s) FROM t", D::ClickHouse, D::DuckDB, "SELECT STR_SPLIT(s, ',') FROM t"},
      {"SELECT ARRAYS_OVERLAP(a, b) FROM t", D::Snowflake, D::DuckDB, "SELECT (a && b) OR (ARRAY_LENGTH(a) <> LIST_COUNT(a) AND ARRAY_LENGTH(b) <> LIST_COUNT(b)) FROM t"},
      {"SELECT CURRENT_SCHEMA() FROM t", D::PostgreSQL, D::TSQL, "SELECT SCHEMA_NAME() FROM t"},
      {"SELECT CURRENT_SCHEMA() FROM t", D::Snowflake, D::PostgreSQL, "SELECT CURRENT_SCHEMA FROM t"},
      {"SELECT FORMATDATETIME(d, '%Y') FROM t", D::ClickHouse, D::MySQL, "SELECT DATE_FORMAT(d, '%Y') FROM t"},
      {"SELECT LIST_TRANSFORM(l, x -> x + 1) FROM t", D::DuckDB, D::Spark, "SELECT TRANSFORM(l, x -> x + 1) FROM t"},
      {"SELECT MONTHS_BETWEEN(d1, d2, FALSE) FROM t", D::Spark, D::Spark, "SELECT MONTHS_BETWEEN(d1, d2, FALSE) FROM t"},
      {"SELECT PARSE_DATETIME('%H:%M', t) FROM t", D::BigQuery, D::DuckDB, "SELECT STRPTIME('1970 ' || t, '%Y ' || '%H:%M') FROM t"},
      {"SELECT PARSE_DATETIME('%F %T', t) FROM t", D::BigQuery, D::Snowflake, "SELECT PARSE_DATETIME(t, '%Y-%m-%d %H:%M:%S') FROM t"},
      {"SELECT REGEXP_EXTRACT(s, p) FROM t", D::Spark, D::DuckDB, "SELECT REGEXP_EXTRACT(s, p, 1) FROM t"},
      {"SELECT REGEXP_EXTRACT(s, p) FROM t", D::Trino, D::DuckDB, "SELECT REGEXP_EXTRACT(s, p) FROM t"},
      {"SELECT REGEXP_EXTRACT(s, p) FROM t", D::Trino, D::Snowflake, "SELECT REGEXP_SUBSTR(s, p) FROM t"},
      {"SELECT REGEXP_EXTRACT(s, p, 0) FROM t", D::DuckDB, D::BigQuery, "SELECT REGEXP_EXTRACT(s, p) FROM t"},
      {"SELECT REGEXP_EXTRACT(s, p, 2, 'i') FROM t", D::DuckDB, D::Snowflake, "SELECT REGEXP_SUBSTR(s, p, 1, 1, 'i', 2) FROM t"},
      {"SELECT REGEXP_MATCHES(s, p, 'i') FROM t", D::DuckDB, D::PostgreSQL, "SELECT REGEXP_LIKE(s, p, 'i') FROM t"},
      {"SELECT SPLIT_TO_ARRAY(s) FROM t", D::Redshift, D::PostgreSQL, "SELECT STRING_TO_ARRAY(s, ',') FROM t"},
      {"SELECT STRUCT_EXTRACT(s, 'a') FROM t", D::DuckDB, D::Spark, "SELECT s.a FROM t"},
      {"SELECT STRUCT_EXTRACT(s, f) FROM t", D::DuckDB, D::Spark, "SELECT STRUCT_EXTRACT(s, f) FROM t"},
      {"SELECT substringIndex(s, '.', 2) FROM t", D::ClickHouse, D::ClickHouse, "SELECT substringIndex(s, '.', 2) FROM t"},
      {"SELECT substringIndex(s, '.', 2) FROM t", D::ClickHouse, D::MySQL, "SELECT SUBSTRING_INDEX(s, '.', 2) FROM t"},
      {"SELECT TRY_ELEMENT_AT(m, 1) FROM t", D::Spark, D::Trino, "SELECT ELEMENT_AT(m, 1) FROM t"},
      {"SELECT TRY_ELEMENT_AT(m, 1) FROM t", D::Spark, D::DuckDB, "SELECT m[1] FROM t"},
      {"SELECT UNIX_TIMESTAMP(ts) FROM t", D::Spark, D::Presto, "SELECT TO_UNIXTIME(COALESCE(TRY(DATE_PARSE(CAST(ts AS VARCHAR), '%Y-%m-%d %H:%i:%s')), PARSE_DATETIME(DATE_FORMAT(ts, '%Y-%m-%d %H:%i:%s'), 'yyyy-MM-dd HH:mm:ss'))) FROM t"},
      {"SELECT UNIX_TIMESTAMP(ts) FROM t", D::Spark, D::DuckDB, "SELECT EPOCH(STRPTIME(ts, '%Y-%m-%d %H:%M:%S')) FROM t"},
      {"SELECT UNIX_TIMESTAMP(ts) FROM t", D::MySQL, D::Trino, "SELECT TO_UNIXTIME(ts) FROM t"},
      {"SELECT UNIX_TIMESTAMP(s, 'yyyy-MM-dd') FROM t", D::Spark, D::DuckDB, "SELECT EPOCH(STRPTIME(s, '%Y-%m-%d')) FROM t"},
      {"SELECT APPROX_DISTINCT(x, 0.1) FROM t", D::Trino, D::Hive, "SELECT APPROX_COUNT_DISTINCT(x) FROM t"},
      {"SELECT APPROX_DISTINCT(x) FROM t", D::Trino, D::BigQuery, "SELECT APPROX_COUNT_DISTINCT(x) FROM t"},
      {"SELECT percentile_approx(x, 0.5) FROM t", D::Spark, D::MySQL, "SELECT PERCENTILE_APPROX(x, 0.5) FROM t"},
      {"SELECT percentile_approx(x, 0.5) FROM t", D::Spark, D::Trino, "SELECT APPROX_PERCENTILE(x, 0.5) FROM t"},
      {"SELECT APPROX_QUANTILE(x, 0.5) FROM t", D::DuckDB, D::Snowflake, "SELECT APPROX_PERCENTILE(x, 0.5) FROM t"},
      {"SELECT ARRAY_CONSTRUCT(1, 2) FROM t", D::Snowflake, D::DuckDB, "SELECT [1, 2] FROM t"},
      {"SELECT ARRAY_TO_STRING(arr, ',') FROM t", D::Snowflake, D::DuckDB, "SELECT CASE WHEN ',' IS NULL THEN NULL ELSE ARRAY_TO_STRING(LIST_TRANSFORM(arr, x -> COALESCE(CAST(x AS TEXT), '')), ',') END FROM t"},
      {"SELECT ARRAY_TO_STRING(arr, ',') FROM t", D::PostgreSQL, D::DuckDB, "SELECT ARRAY_TO_STRING(arr, ',') FROM t"},
      {"SELECT ARRAY_TO_STRING(arr, ',', 'null') FROM t", D::PostgreSQL, D::Trino, "SELECT ARRAY_JOIN(arr, ',', 'null') FROM t"},
      {"SELECT ARRAY_TO_STRING(arr, ',') FROM t", D::Snowflake, D::TSQL, "SELECT STRING_AGG(arr, ',') FROM t"},
      {"SELECT CURRENT_SCHEMAS(TRUE) FROM t", D::PostgreSQL, D::Snowflake, "SELECT CURRENT_SCHEMAS() FROM t"},
      {"SELECT CURRENT_VERSION() FROM t", D::Snowflake, D::SQLite, "SELECT SQLITE_VERSION() FROM t"},
      {"SELECT CURRENT_VERSION() FROM t", D::Snowflake, D::MySQL, "SELECT VERSION() FROM t"},
      {"SELECT DATETIMEFROMPARTS(2024, 1, 2, 3, 4, 5, 600) FROM t", D::TSQL, D::DuckDB, "SELECT MAKE_TIMESTAMP(2024, 1, 2, 3, 4, 5 + (600 / 1000.0)) FROM t"},
      {"SELECT DATETIMEFROMPARTS(2024, 1, 2, 3, 4, 5, 600) FROM t", D::TSQL, D::Snowflake, "SELECT TIMESTAMP_FROM_PARTS(2024, 1, 2, 3, 4, 5, 600 * 1000000) FROM t"},
      {"SELECT DATETIMEFROMPARTS(2024, 1, 2, 3, 4, 5) FROM t", D::TSQL, D::Snowflake, "SELECT DATETIMEFROMPARTS(2024, 1, 2, 3, 4, 5) FROM t"},
      {"SELECT FROM_ISO8601_DATE(s) FROM t", D::Trino, D::Spark, "SELECT CAST(s AS DATE) FROM t"},
      {"SELECT FROM_ISO8601_DATE(s) FROM t", D::Trino, D::Presto, "SELECT FROM_ISO8601_DATE(s) FROM t"},
      {"SELECT JSON_EXTRACT_JSON(doc, 'a', '0', 'b c') FROM t", D::SingleStore, D::MySQL, "SELECT JSON_EXTRACT(doc, '$.a[0].b c') FROM t"},
      {"SELECT BSON_EXTRACT_BSON(doc, 'a') FROM t", D::SingleStore, D::PostgreSQL, "SELECT JSONB_EXTRACT(doc, '$.a') FROM t"},
      {"SELECT JSON_EXTRACT_JSON(doc, 'a') FROM t", D::MySQL, D::PostgreSQL, "SELECT JSON_EXTRACT_JSON(doc, 'a') FROM t"},
      {"SELECT JSON_GROUP_ARRAY(x) FROM t", D::SQLite, D::PostgreSQL, "SELECT JSON_AGG(x) FROM t"},
      {"SELECT JSON_GROUP_ARRAY(a, b) FROM t", D::SQLite, D::PostgreSQL, "SELECT JSON_GROUP_ARRAY(a, b) FROM t"},
      {"SELECT JSON_GROUP_OBJECT(k, v) FROM t", D::SQLite, D::PostgreSQL, "SELECT JSON_OBJECT_AGG(k, v) FROM t"},
      {"SELECT LAST_DAY_OF_MONTH(d, x) FROM t", D::Trino, D::TSQL, "SELECT EOMONTH(d) FROM t"},
      {"SELECT LAST_DAY_OF_MONTH(d) FROM t", D::BigQuery, D::TSQL, "SELECT LAST_DAY_OF_MONTH(d) FROM t"},
      {"SELECT LIST_REVERSE_SORT(l) FROM t", D::DuckDB, D::Spark, "SELECT SORT_ARRAY(l, FALSE) FROM t"},
      {"SELECT LIST_REVERSE_SORT(l) FROM t", D::DuckDB, D::Trino, "SELECT ARRAY_SORT(l, (a, b) -> CASE WHEN a < b THEN 1 WHEN a > b THEN -1 ELSE 0 END) FROM t"},
      {"SELECT LIST_REVERSE_SORT(l) FROM t", D::DuckDB, D::PostgreSQL, "SELECT LIST_REVERSE_SORT(l) FROM t"},
      {"SELECT REGEXP_FULL_MATCH(s, p) FROM t", D::DuckDB, D::PostgreSQL, "SELECT s ~ p FROM t"},
      {"SELECT STR_SPLIT_REGEX(s, ',') FROM t", D::DuckDB, D::Hive, "SELECT SPLIT(s, ',') FROM t"},
      {"SELECT STRING_TO_ARRAY(s, ',') FROM t", D::PostgreSQL, D::TSQL, "SELECT STRING_TO_ARRAY(s, ',') FROM t"},
      {"SELECT STRING_TO_ARRAY(s, ',') FROM t", D::PostgreSQL, D::DuckDB, "SELECT STR_SPLIT(s, ',') FROM t"},
      {"SELECT TO_UNIX_TIMESTAMP(ts) FROM t", D::Generic, D::Spark, "SELECT UNIX_TIMESTAMP(ts) FROM t"},
      {"SELECT TO_UTC_TIMESTAMP('2024-01-01 10:00', 'PST') FROM t", D::Spark, D::BigQuery, "SELECT DATETIME(TIMESTAMP(CAST('2024-01-01 10:00' AS DATETIME), 'PST'), 'UTC') FROM t"},
      {"SELECT TO_UTC_TIMESTAMP('2024-01-01 10:00', 'PST') FROM t", D::Spark, D::PostgreSQL, "SELECT CAST('2024-01-01 10:00' AS TIMESTAMP) AT TIME ZONE 'PST' AT TIME ZONE 'UTC' FROM t"},
      {"SELECT TO_UTC_TIMESTAMP(ts, z) FROM t", D::Spark, D::Snowflake, "SELECT CONVERT_TIMEZONE(z, 'UTC', ts) FROM t"},
      {"SELECT TO_UTC_TIMESTAMP(ts, z) FROM t", D::Spark, D::Trino, "SELECT WITH_TIMEZONE(ts, z) AT TIME ZONE 'UTC' FROM t"},
      {"SELECT APPROX_COUNT_DISTINCT(x) FROM t", D::Spark, D::Trino, "SELECT APPROX_DISTINCT(x) FROM t"},
      {"SELECT ARRAY_INTERSECTION(x, y) FROM t", D::Snowflake, D::DuckDB, "SELECT CASE WHEN x IS NULL OR y IS NULL THEN NULL ELSE LIST_TRANSFORM(LIST_FILTER(LIST_ZIP(x, GENERATE_SERIES(1, LENGTH(x))), pair -> (LENGTH(LIST_FILTER(x[1:pair[2]], e -> e IS NOT DISTINCT FROM pair[1])) <= LENGTH(LIST_FILTER(y, e -> e IS NOT DISTINCT FROM pair[1])))), pair -> pair[1]) END FROM t"},
      {"SELECT ARRAY_INTERSECTION(x, y) FROM t", D::Snowflake, D::Spark, "SELECT ARRAY_INTERSECTION(x, y) FROM t"},
      {"SELECT ARRAY_REVERSE_SORT(l) FROM t", D::Generic, D::Trino, "SELECT ARRAY_SORT(l, (a, b) -> CASE WHEN a < b THEN 1 WHEN a > b THEN -1 ELSE 0 END) FROM t"},
      {"SELECT ARRAY_REVERSE_SORT(l) FROM t", D::Generic, D::Hive, "SELECT SORT_ARRAY(l, FALSE) FROM t"},
      {"SELECT FROM_ISO8601_TIMESTAMP(s) FROM t", D::Trino, D::DuckDB, "SELECT CAST(s AS TIMESTAMPTZ) FROM t"},
      {"SELECT FROM_ISO8601_TIMESTAMP(s) FROM t", D::Trino, D::Spark, "SELECT CAST(s AS TIMESTAMP) FROM t"},
      {"SELECT FROM_ISO8601_TIMESTAMP(s) FROM t", D::Trino, D::Presto, "SELECT FROM_ISO8601_TIMESTAMP(s) FROM t"},
      {"SELECT FROM_UTC_TIMESTAMP(ts, z) FROM t", D::Spark, D::Trino, "SELECT AT_TIMEZONE(ts, z) FROM t"},
      {"SELECT FROM_UTC_TIMESTAMP(ts, z) FROM t", D::Spark, D::Snowflake, "SELECT CONVERT_TIMEZONE('UTC', z, ts) FROM t"},
      {"SELECT FROM_UTC_TIMESTAMP('2024-01-01', z) FROM t", D::Spark, D::PostgreSQL, "SELECT CAST('2024-01-01' AS TIMESTAMP) AT TIME ZONE z FROM t"},
      {"SELECT GENERATE_DATE_ARRAY(a, b) FROM t", D::BigQuery, D::Snowflake, "SELECT GENERATE_DATE_ARRAY(a, b, INTERVAL '1 DAY') FROM t"},
      {"SELECT GENERATE_DATE_ARRAY(a, b, INTERVAL 2 DAY) FROM t", D::BigQuery, D::Snowflake, "SELECT GENERATE_DATE_ARRAY(a, b, INTERVAL '2 DAY') FROM t"},
      {"SELECT GENERATE_DATE_ARRAY(a, b) FROM t", D::BigQuery, D::DuckDB, "SELECT CAST(GENERATE_SERIES(a, b, INTERVAL '1' DAY) AS DATE[]) FROM t"},
      {"SELECT GENERATE_DATE_ARRAY(a, b) FROM t", D::BigQuery, D::PostgreSQL, "SELECT GENERATE_SERIES(a, b, INTERVAL '1 DAY') FROM t"},
      {"SELECT JAROWINKLER_SIMILARITY(a, b) FROM t", D::Snowflake, D::DuckDB, "SELECT CAST(JARO_WINKLER_SIMILARITY(UPPER(a), UPPER(b)) * 100 AS INT) FROM t"},
      {"SELECT JAROWINKLER_SIMILARITY(a, b) FROM t", D::Snowflake, D::ClickHouse, "SELECT jaroWinklerSimilarity(UPPER(a), UPPER(b)) FROM t"},
      {"SELECT JSON_EXTRACT_PATH_TEXT(doc, 'a', '0', col) FROM t", D::PostgreSQL, D::BigQuery, "SELECT JSON_EXTRACT_SCALAR(doc, '$.a[0].?') FROM t"},
      {"SELECT JSON_EXTRACT_PATH_TEXT(doc, 'a', '0', col) FROM t", D::PostgreSQL, D::Redshift, "SELECT JSON_EXTRACT_PATH_TEXT(doc, 'a', '0', col) FROM t"},
      {"SELECT JSON_EXTRACT_PATH(doc, 'a', '0', col) FROM t", D::PostgreSQL, D::Redshift, "SELECT JSON_EXTRACT_PATH_TEXT(doc, 'a', '0', col) FROM t"},
      {"SELECT JSON_EXTRACT_PATH_TEXT(doc, 'a', '') FROM t", D::PostgreSQL, D::DuckDB, "SELECT doc ->> '$.a[]' FROM t"},
      {"SELECT JSON_EXTRACT_PATH(doc, 'a') FROM t", D::PostgreSQL, D::DuckDB, "SELECT doc -> '$.a' FROM t"},
      {"SELECT JSON_EXTRACT_PATH(doc, 'a') FROM t", D::PostgreSQL, D::TSQL, "SELECT ISNULL(JSON_QUERY(doc, '$.a'), JSON_VALUE(doc, '$.a')) FROM t"},
      {"SELECT JSON_EXTRACT_PATH(doc, 'a') FROM t", D::PostgreSQL, D::ClickHouse, "SELECT JSONExtractRaw(doc, 'a') FROM t"},
      {"SELECT JSON_EXTRACT_PATH_TEXT(doc, 'a', 1) FROM t", D::PostgreSQL, D::ClickHouse, "SELECT JSONExtract(doc, 'a', 1, 'Nullable(String)') FROM t"},
      {"SELECT JSON_EXTRACT_PATH_TEXT(doc, 'a') FROM t", D::Snowflake, D::ClickHouse, "SELECT JSONExtractString(doc, 'a') FROM t"},
      {"SELECT JSON_EXTRACT_SCALAR(TRY(j), '$.a') FROM t", D::Trino, D::Spark, "SELECT GET_JSON_OBJECT(j, '$.a') FROM t"},
      {"SELECT DATE_ADD(d, INTERVAL 5 DAY) FROM t", D::BigQuery, D::Snowflake, "SELECT DATEADD(DAY, '5', d) FROM t"},
      {"SELECT DATE_ADD(d, INTERVAL 5 DAY) FROM t", D::BigQuery, D::PostgreSQL, "SELECT d + INTERVAL '5 DAY' FROM t"},
      {"SELECT DATE_ADD(d, INTERVAL 5 DAY) FROM t", D::BigQuery, D::Trino, "SELECT DATE_ADD('DAY', CAST('5' AS BIGINT), d) FROM t"},
      {"SELECT DATE_ADD(d, INTERVAL 2 MONTH) FROM t", D::BigQuery, D::Spark, "SELECT ADD_MONTHS(d, '2') FROM t"},
      {"SELECT DATE_ADD(d, x) FROM t", D::BigQuery, D::DuckDB, "SELECT d + INTERVAL x DAY FROM t"},
      {"SELECT DATE_ADD(d, INTERVAL 5 DAY) FROM t", D::BigQuery, D::ClickHouse, "SELECT DATE_ADD(d, INTERVAL '5' DAY) FROM t"},
      {"SELECT DATE_SUB(d, INTERVAL 5 DAY) FROM t", D::BigQuery, D::PostgreSQL, "SELECT d - INTERVAL '5 DAY' FROM t"},
      {"SELECT DATE_SUB(d, INTERVAL 5 DAY) FROM t", D::BigQuery, D::DuckDB, "SELECT d - INTERVAL '5' DAY FROM t"},
      {"SELECT TIMESTAMP_SUB(ts, INTERVAL 2 HOUR) FROM t", D::BigQuery, D::Spark, "SELECT ts - INTERVAL '2' HOUR FROM t"},
      {"SELECT DATETIME_ADD(dt, INTERVAL 2 HOUR) FROM t", D::BigQuery, D::Databricks, "SELECT TIMESTAMPADD(HOUR, '2', dt) FROM t"},
      {"SELECT TIMESTAMP_ADD(ts, INTERVAL 2 HOUR) FROM t", D::BigQuery, D::MySQL, "SELECT DATE_ADD(TIMESTAMP(ts), INTERVAL '2' HOUR) FROM t"},
      {"SELECT DATE_DIFF(a, b, WEEK(SUNDAY)) FROM t", D::BigQuery, D::BigQuery, "SELECT DATE_DIFF(a, b, WEEK) FROM t"},
      {"SELECT DATE_DIFF(a, b, WEEK(SUNDAY)) FROM t", D::BigQuery, D::DuckDB, "SELECT DATE_DIFF('WEEK', DATE_TRUNC('WEEK', b + INTERVAL '1' DAY), DATE_TRUNC('WEEK', a + INTERVAL '1' DAY)) FROM t"},
      {"SELECT DATE_DIFF(a, b, DAY) FROM t", D::BigQuery, D::DuckDB, "SELECT DATE_DIFF('DAY', b, a) FROM t"},
      {"SELECT TIMESTAMP_DIFF(a, b, HOUR) FROM t", D::BigQuery, D::Trino, "SELECT DATE_DIFF('HOUR', b, a) FROM t"},
      {"SELECT DATETIME_DIFF(a, b, MONTH) FROM t", D::BigQuery, D::DuckDB, "SELECT DATE_DIFF('MONTH', DATE_TRUNC('MONTH', b), DATE_TRUNC('MONTH', a)) FROM t"},
      {"SELECT TIMESTAMP_DIFF(a, b, HOUR) FROM t", D::BigQuery, D::MySQL, "SELECT TIMESTAMPDIFF(HOUR, b, a) FROM t"},
      {"SELECT MOD(a + 1, b) FROM t", D::BigQuery, D::PostgreSQL, "SELECT (a + 1) % b FROM t"},
      {"SELECT DIV(a, b) FROM t", D::BigQuery, D::DuckDB, "SELECT a // b FROM t"},
      {"SELECT INT64(x) FROM t", D::BigQuery, D::DuckDB, "SELECT CAST(x AS BIGINT) FROM t"},
      {"SELECT SAFE_DIVIDE(x, y + 1) FROM t", D::BigQuery, D::Trino, "SELECT IF((y + 1) <> 0, CAST(x AS DOUBLE) / (y + 1), NULL) FROM t"},
      {"SELECT SAFE_DIVIDE(x, y) FROM t", D::BigQuery, D::PostgreSQL, "SELECT CASE WHEN y <> 0 THEN CAST(x AS DOUBLE PRECISION) / y ELSE NULL END FROM t"},
      {"SELECT SAFE_DIVIDE(x, y) FROM t", D::BigQuery, D::Snowflake, "SELECT IFF(y <> 0, x / y, NULL) FROM t"},
      {"SELECT ROUND(x, 2, 'ROUND_HALF_EVEN') FROM t", D::BigQuery, D::ClickHouse, "SELECT roundBankers(x, 2) FROM t"},
      {"SELECT ROUND(x, 2, 'ROUND_HALF_EVEN') FROM t", D::BigQuery, D::DuckDB, "SELECT ROUND_EVEN(x, 2) FROM t"},
      {"SELECT MD5(x) FROM t", D::BigQuery, D::Spark, "SELECT UNHEX(MD5(x)) FROM t"},
      {"SELECT SHA256(x) FROM t", D::BigQuery, D::Snowflake, "SELECT SHA2_BINARY(x, 256) FROM t"},
      {"SELECT TO_HEX(s) FROM t", D::BigQuery, D::DuckDB, "SELECT LOWER(HEX(s)) FROM t"},
      {"SELECT LENGTH(x) FROM t", D::BigQuery, D::DuckDB, "SELECT CASE TYPEOF(x) WHEN 'BLOB' THEN OCTET_LENGTH(CAST(x AS BLOB)) ELSE LENGTH(CAST(x AS TEXT)) END FROM t"},
      {"SELECT CONCAT(a, b, c) FROM t", D::BigQuery, D::DuckDB, "SELECT a || b || c FROM t"},
      {"SELECT CONTAINS_SUBSTR(a, b) FROM t", D::BigQuery, D::Snowflake, "SELECT CONTAINS(LOWER(a), LOWER(b)) FROM t"},
      {"SELECT REGEXP_EXTRACT(s, p) FROM t", D::BigQuery, D::DuckDB, "SELECT REGEXP_EXTRACT(s, p, 1) FROM t"},
      {"SELECT REGEXP_EXTRACT(s, p, 2) FROM t", D::BigQuery, D::Trino, "SELECT REGEXP_EXTRACT(NULLIF(SUBSTR(s, 2), ''), p, 1) FROM t"},
      {"SELECT REGEXP_EXTRACT(s, p, 2, 3) FROM t", D::BigQuery, D::DuckDB, "SELECT ARRAY_EXTRACT(REGEXP_EXTRACT_ALL(NULLIF(SUBSTRING(s, 2), ''), p, 1), 3) FROM t"},
      {"SELECT REGEXP_EXTRACT_ALL(s, 'a(b)') FROM t", D::BigQuery, D::DuckDB, "SELECT REGEXP_EXTRACT_ALL(s, 'a(b)', 1) FROM t"},
      {"SELECT EDIT_DISTANCE(a, b, max_distance => 3) FROM t", D::BigQuery, D::DuckDB, "SELECT CASE WHEN LEVENSHTEIN(a, b) IS NULL OR 3 IS NULL THEN NULL ELSE LEAST(LEVENSHTEIN(a, b), 3) END FROM t"},
      {"SELECT EDIT_DISTANCE(a, b) FROM t", D::BigQuery, D::Snowflake, "SELECT LEVENSHTEIN(a, b) FROM t"},
      {"SELECT STRUCT(1, 'a') FROM t", D::BigQuery, D::Snowflake, "SELECT OBJECT_CONSTRUCT('_0', 1, '_1', 'a') FROM t"},
      {"SELECT STRUCT(c, 2) FROM t", D::BigQuery, D::DuckDB, "SELECT {'c': c, '_1': 2} FROM t"},
      {"SELECT ARRAY_CONCAT(a, b, c) FROM t", D::BigQuery, D::PostgreSQL, "SELECT ARRAY_CAT(a, ARRAY_CAT(b, c)) FROM t"},
      {"SELECT ARRAY_CONCAT(a) FROM t", D::BigQuery, D::Snowflake, "SELECT ARRAY_CAT(a, []) FROM t"},
      {"SELECT ARRAY_TO_STRING(arr, ',', 'null') FROM t", D::BigQuery, D::DuckDB, "SELECT ARRAY_TO_STRING(LIST_TRANSFORM(arr, x -> COALESCE(x, 'null')), ',') FROM t"},
      {"SELECT TO_JSON_STRING(x) FROM t", D::BigQuery, D::Trino, "SELECT JSON_FORMAT(CAST(x AS JSON)) FROM t"},
      {"SELECT TO_JSON(x) FROM t", D::BigQuery, D::DuckDB, "SELECT CAST(TO_JSON(x) AS TEXT) FROM t"},
      {"SELECT JSON_QUERY(j, '$.a') FROM t", D::BigQuery, D::DuckDB, "SELECT j -> '$.a' FROM t"},
      {"SELECT JSON_VALUE_ARRAY(j, '$.a') FROM t", D::BigQuery, D::Snowflake, "SELECT TRANSFORM(GET_PATH(PARSE_JSON(j), 'a'), x -> CAST(x AS VARCHAR)) FROM t"},
      {"SELECT GENERATE_UUID() FROM t", D::BigQuery, D::DuckDB, "SELECT CAST(UUID() AS TEXT) FROM t"},
      {"SELECT PERCENTILE_CONT(x, 0.5) FROM t", D::BigQuery, D::DuckDB, "SELECT QUANTILE_CONT(x, 0.5) FROM t"},
      {"SELECT TIME(ts, 'UTC') FROM t", D::BigQuery, D::PostgreSQL, "SELECT CAST(CAST(ts AS TIMESTAMPTZ) AT TIME ZONE 'UTC' AS TIME) FROM t"},
      {"SELECT TIME(1, 2, 3) FROM t", D::BigQuery, D::TSQL, "SELECT TIMEFROMPARTS(1, 2, 3, 0, 0) FROM t"},
      {"SELECT DATETIME(d, TIME '10:00:00') FROM t", D::BigQuery, D::DuckDB, "SELECT CAST(CAST(d AS DATE) + CAST('10:00:00' AS TIME) AS TIMESTAMP) FROM t"},
      {"SELECT DATETIME(x) FROM t", D::BigQuery, D::DuckDB, "SELECT CAST(x AS TIMESTAMP) FROM t"},
      {"SELECT STRING(ts, 'UTC') FROM t", D::BigQuery, D::DuckDB, "SELECT CAST((CAST(ts AS TIMESTAMP) AT TIME ZONE 'UTC') AT TIME ZONE 'UTC' AS TEXT) FROM t"},
      {"SELECT UNIX_DATE(d) FROM t", D::BigQuery, D::DuckDB, "SELECT DATE_DIFF('DAY', CAST('1970-01-01' AS DATE), d) FROM t"},
      {"SELECT UNIX_SECONDS(ts) FROM t", D::BigQuery, D::DuckDB, "SELECT CAST(EPOCH(ts) AS BIGINT) FROM t"},
      {"SELECT TIMESTAMP_MILLIS(x) FROM t", D::BigQuery, D::Spark, "SELECT TIMESTAMP_MILLIS(x) FROM t"},
      {"SELECT TIMESTAMP('0999-01-01') FROM t", D::BigQuery, D::ClickHouse, "SELECT toDateTime64('0999-01-01', 6, 'UTC') FROM t"},
      {"SELECT TIMESTAMP(ts, zone_column) FROM t", D::BigQuery, D::ClickHouse, "SELECT toTimeZone(toDateTime64(ts, 6, zone_column), 'UTC') FROM t"},
      {"SELECT TIMESTAMP(ts, 'UTC') FROM t", D::BigQuery, D::Snowflake, "SELECT CONVERT_TIMEZONE('UTC', CAST(ts AS TIMESTAMP)) FROM t"},
      {"SELECT DATE_TRUNC(d, MONTH) FROM t", D::BigQuery, D::PostgreSQL, "SELECT DATE_TRUNC('MONTH', d) FROM t"},
      {"SELECT TIMESTAMP_TRUNC(ts, HOUR, 'UTC') FROM t", D::BigQuery, D::DuckDB, "SELECT DATE_TRUNC('HOUR', ts) FROM t"},
      {"SELECT TIMESTAMP_TRUNC(ts, DAY, 'UTC') FROM t", D::BigQuery, D::DuckDB, "SELECT (DATE_TRUNC('DAY', ts AT TIME ZONE 'UTC')) AT TIME ZONE 'UTC' FROM t"},
      {"SELECT PARSE_DATE('%F', s) FROM t", D::BigQuery, D::DuckDB, "SELECT CAST(STRPTIME('1970 ' || s, '%Y ' || '%Y-%m-%d') AS DATE) FROM t"},
      {"SELECT FORMAT_DATETIME('%Y-%m-%d %H:%M:%S', TIMESTAMP '2024-01-01 10:00:00') FROM t", D::BigQuery, D::BigQuery, "SELECT FORMAT_DATETIME('%Y-%m-%d %T', CAST('2024-01-01 10:00:00' AS DATETIME)) FROM t"},
      {"SELECT FORMAT_TIMESTAMP('%Y-%m-%d', ts) FROM t", D::BigQuery, D::Snowflake, "SELECT TO_CHAR(CAST(ts AS TIMESTAMP), 'yyyy-mm-DD') FROM t"},
      {"SELECT CURRENT_TIMESTAMP() FROM t", D::BigQuery, D::PostgreSQL, "SELECT CURRENT_TIMESTAMP FROM t"},
      {"SELECT current_timestamp(3) FROM t", D::BigQuery, D::PostgreSQL, "SELECT CURRENT_TIMESTAMP(3) FROM t"},
      {"SELECT CURRENT_DATE('America/New_York') FROM t", D::BigQuery, D::Snowflake, "SELECT CAST(CONVERT_TIMEZONE('America/New_York', CURRENT_TIMESTAMP()) AS DATE) FROM t"},
      {"SELECT GENERATE_DATE_ARRAY('2024-01-01', '2024-01-31') FROM t", D::BigQuery, D::DuckDB, "SELECT CAST(GENERATE_SERIES(CAST('2024-01-01' AS DATE), CAST('2024-01-31' AS DATE), INTERVAL '1' DAY) AS DATE[]) FROM t"},
      {"SELECT GENERATE_ARRAY(1, 10) FROM t", D::BigQuery, D::PostgreSQL, "SELECT GENERATE_SERIES(1, 10) FROM t"},
      {"SELECT MAKE_INTERVAL(1, 2, day => 3) FROM t", D::BigQuery, D::DuckDB, "SELECT INTERVAL '1 year 2 month 3 day' FROM t"},
      {"SELECT MAKE_INTERVAL(1, 2, 3) FROM t", D::BigQuery, D::DuckDB, "SELECT INTERVAL '1 year 2 month' FROM t"},
      {"SELECT MAKE_INTERVAL(hour => 1, day => 2) FROM t", D::BigQuery, D::BigQuery, "SELECT MAKE_INTERVAL(day => 2, hour => 1) FROM t"},
      {"SELECT Some_Udf(x) FROM t", D::BigQuery, D::DuckDB, "SELECT SOME_UDF(x) FROM t"},
  };
  for (const Row& r : rows) {
    std::string out = transpile_one(r.sql, r.read, r.write);
    EXPECT_EQ(out, r.expected) << r.sql << " from " << dialect_type_to_string(r.read) << " to " << dialect_type_to_string(r.write);
    if (r.write == D::PostgreSQL && testing::have_postgres_grammar()) { EXPECT_EQ(testing::postgres_error(out), "") << out; }
  }
}

}  // namespace
}  // namespace zsql
