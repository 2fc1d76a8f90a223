// PostgreSQL-family sources written for T-SQL and Fabric, and T-SQL sources written for PostgreSQL
// (whose output PostgreSQL's own grammar must accept).
#include <gtest/gtest.h>

#include <string>

#include "dialects/dialect.hpp"
#include "engine_grammar.hpp"
#include "lib/transpile.hpp"

namespace zsql {
namespace {

using D = DialectType;

std::string transpile(std::string_view sql, D read, D write) {
  auto r = run_transpile(dialect_for_type(read), sql, dialect_for_type(write), TranspileOptions{});
  if (!r.ok()) return "ERROR: " + (r.error().kind == CoreError::Kind::Unsupported ? to_string(r.error()) : r.error().message);
  std::string out;
  for (size_t i = 0; i < r->size(); ++i) out += (i ? "; " : "") + (*r)[i];
  return out;
}

struct Case {
  const char* input;
  const char* expected;
};

void expect_cases(D read, D write, std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(transpile(c.input, read, write), c.expected) << c.input;
}

TEST(PostgresToTsql, TrimAndStringFunctions) {
  expect_cases(D::PostgreSQL, D::TSQL, {
      {"SELECT TRIM(LEADING 'x' FROM s), TRIM(TRAILING 'x'::TEXT FROM s), TRIM(BOTH 'x' FROM s)",
       "SELECT LTRIM(s, 'x'), RTRIM(s, 'x'), TRIM('x' FROM s)"},
      {"SELECT SUBSTRING(s FROM 2), SUBSTRING(s FROM -1), SUBSTRING(s FROM c)",
       "SELECT SUBSTRING(s, 2, 2147483647), SUBSTRING(s, -1, 2147483647), SUBSTRING(s, c)"},
      {"SELECT TRANSLATE('abc', 'ab', 'x'), TRANSLATE(col, 'ab', 'x'), TRANSLATE(col, 'ab', 'xyz')",
       "SELECT 'xc', TRANSLATE(col, 'ab', 'x'), TRANSLATE(col, 'ab', 'xy')"},
      {"SELECT TRANSLATE('abcabc', 'abc', 'xy'), TRANSLATE(col, CAST('ab' AS TEXT), 'xy')",
       "SELECT 'xyxy', TRANSLATE(col, 'ab', 'xy')"},
      {"SELECT * FROM t WHERE a LIKE LIKE_ESCAPE('50!%', '!')", "SELECT * FROM t WHERE a LIKE '50!%' ESCAPE '!'"},
  });
}

TEST(PostgresToTsql, FormatAsConcat) {
  expect_cases(D::PostgreSQL, D::TSQL, {
      {"SELECT FORMAT('Hello %s, you are %s', name, age)", "SELECT CONCAT('Hello ', name, ', you are ', age)"},
      {"SELECT FORMAT('%s', x), FORMAT('100%%'), FORMAT('')", "SELECT CONCAT(x, ''), '100%', ''"},
      {"SELECT FORMAT('%s%s', a, b)", "SELECT CONCAT(a, b)"},
  });
  const char* prefix = "ERROR: Unsupported: PostgreSQL format() (";
  struct Failing {
    const char* sql;
    const char* reason;
  } failing[] = {
      {"SELECT FORMAT()", "missing format string"},
      {"SELECT FORMAT(fmt_col, x)", "dynamic format strings"},
      {"SELECT FORMAT('%s and %s', a)", "not enough arguments"},
      {"SELECT FORMAT('abc', a)", "unused format arguments"},
      {"SELECT FORMAT('', a)", "unused format arguments"},
      {"SELECT FORMAT('50%')", "unterminated format specifier"},
      {"SELECT FORMAT('%I', t)", "unsupported format specifier %I"},
  };
  for (const Failing& f : failing)
    EXPECT_EQ(transpile(f.sql, D::PostgreSQL, D::Fabric), std::string(prefix) + f.reason + ") is not supported in fabric")
        << f.sql;
}

TEST(PostgresToTsql, TypesCastsAndBinaryLiterals) {
  expect_cases(D::PostgreSQL, D::TSQL, {
      {"SELECT int4(x), Int4(y), \"int4\"(x), int4(a, b), pg_catalog.int4(x)",
       "SELECT CAST(x AS INTEGER), CAST(y AS INTEGER), INT4(x), INT4(a, b), pg_catalog.int4(x)"},
      {"SELECT int4(2.5::float8)", "SELECT CAST(ROUND(CAST(2.5 AS FLOAT), 0) AS INTEGER)"},
      {"SELECT CAST('\\x01ab' AS BYTEA), CAST('\\x' AS BYTEA), CAST('\\x01 02' AS BYTEA)", "SELECT 0x01ab, 0x, 0x0102"},
      {"SELECT CAST('\\x0' AS BYTEA), CAST('\\X01' AS BYTEA)",
       "SELECT CAST('\\x0' AS VARBINARY(MAX)), CAST('\\X01' AS VARBINARY(MAX))"},
      // Without a length VARBINARY holds 30 bytes in a cast and one in a column.
      {"CREATE TABLE t (a BYTEA)", "CREATE TABLE t (a VARBINARY(MAX))"},
  });
  expect_cases(D::PostgreSQL, D::Fabric, {
      {"CREATE TABLE t (a NUMERIC, b NUMERIC(10, 2), c JSONB)",
       "CREATE TABLE t (a DECIMAL(38, 10), b DECIMAL(10, 2), c VARCHAR(MAX))"},
      {"SELECT CAST(x AS JSONB), CAST(y AS NUMERIC)", "SELECT CAST(x AS VARCHAR(MAX)), CAST(y AS DECIMAL(38, 10))"},
  });
  // Outside T-SQL a type-named call is a plain cast.
  expect_cases(D::PostgreSQL, D::Snowflake, {{"SELECT int4(x)", "SELECT CAST(x AS INT)"}});
}

TEST(PostgresToTsql, JsonArrayElementsAsOpenJson) {
  expect_cases(D::PostgreSQL, D::TSQL, {
      {"SELECT json_array_elements('[1,2]')", "SELECT value FROM OPENJSON('[1,2]')"},
      {"SELECT JSONB_ARRAY_ELEMENTS_TEXT(doc) AS e", "SELECT value FROM OPENJSON(doc)"},
      {"SELECT json_array_elements(doc) FROM t", "SELECT JSON_ARRAY_ELEMENTS(doc) FROM t"},
  });
}

// Whole statements from PostgreSQL to T-SQL, every pass of the pair together.
TEST(PostgresToTsql, WholeStatements) {
  expect_cases(D::PostgreSQL, D::TSQL, {
      {"SELECT d + INTERVAL '1 day' FROM t", "SELECT DATEADD(DAY, 1, d) FROM t"},
      {"SELECT a FROM t WHERE d > CURRENT_DATE - INTERVAL '7 days'",
       "SELECT a FROM t WHERE d > DATEADD(DAY, -7, CAST(GETDATE() AS DATE))"},
      {"SELECT COUNT(*) FILTER (WHERE active) AS n FROM t", "SELECT COUNT_BIG(CASE WHEN active <> 0 THEN 1 END) AS n FROM t"},
      {"SELECT * FROM (SELECT a FROM t ORDER BY a DESC NULLS LAST OFFSET 5) AS s", 
       "SELECT * FROM (SELECT a AS a FROM t ORDER BY a DESC OFFSET 5 ROWS) AS s"},
  });
}

// T-SQL read and PostgreSQL written: the output is accepted by PostgreSQL's own grammar.
TEST(TsqlToPostgres, OutputParsesInPostgres) {
  if (!testing::have_postgres_grammar()) GTEST_SKIP() << "PostgreSQL grammar not available";
  const char* inputs[] = {
      "SELECT TOP 5 a, b FROM t ORDER BY a",
      "SELECT ISNULL(a, 0), LEN(s), GETDATE() FROM t WHERE x <> 1",
      "SELECT a FROM t ORDER BY a OFFSET 5 ROWS FETCH NEXT 10 ROWS ONLY",
      "SELECT CAST(x AS NVARCHAR(20)), CONVERT(INT, y) FROM t",
      "SELECT COUNT_BIG(*) FROM t GROUP BY a HAVING COUNT(*) > 1",
      "SELECT IIF(a > 1, 'x', 'y') FROM t",
      "SELECT a FROM t WITH (NOLOCK) WHERE b IN (SELECT b FROM u)",
      "WITH c AS (SELECT a FROM t) SELECT * FROM c",
      "SELECT DATEADD(day, 1, d), DATEDIFF(day, a, b) FROM t",
      "SELECT [a b] FROM [dbo].[t]",
      "UPDATE t SET a = 1 WHERE b = 2",
      "DELETE FROM t WHERE a IS NULL",
      "INSERT INTO t (a, b) VALUES (1, 'x')",
  };
  for (const char* sql : inputs) {
    std::string out = transpile(sql, D::TSQL, D::PostgreSQL);
    ASSERT_EQ(out.rfind("ERROR", 0), std::string::npos) << sql << ": " << out;
    EXPECT_EQ(testing::postgres_error(out), "") << sql << " -> " << out;
  }
}

}  // namespace
}  // namespace zsql
