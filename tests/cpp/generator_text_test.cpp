// Identifiers, string escaping, literal nodes and parameters.
#include <gtest/gtest.h>

#include "generator_test_util.hpp"

namespace zsql {
namespace {

using namespace gen_test;

struct TextCase {
  D dialect;
  Expression node;
  std::string expected;
  Tweak tweak = {};
};

void check(const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases)
    EXPECT_EQ(sql(c.dialect, c.node, c.tweak), c.expected)
        << dialect_type_to_string(c.dialect) << " " << debug_text(c.node);
}

// A table of cases built row by row (nodes cannot be copied out of an initializer list).
struct Table {
  std::vector<TextCase> rows;
  Table& operator()(D d, Expression e, std::string expected, Tweak t = {}) {
    rows.push_back({d, std::move(e), std::move(expected), std::move(t)});
    return *this;
  }
  ~Table() { check(rows); }
};

Expression ident_with_comments(std::string_view name, std::vector<std::string> comments) {
  Identifier id = identifier_new(name);
  id.trailing_comments = std::move(comments);
  return Expression::make<K::Identifier>(std::move(id));
}

TEST(GeneratorIdentifiers, QuotingFollowsReservedWordsAndDialectRules) {
  std::vector<TextCase> cases;
  auto add = [&](D d, Expression e, std::string expected, Tweak t = {}) {
    cases.push_back({d, std::move(e), std::move(expected), std::move(t)});
  };
  add(D::PostgreSQL, ident("select"), "\"select\"");
  add(D::PostgreSQL, ident("table"), "table");
  add(D::DuckDB, ident("table"), "\"table\"");
  add(D::MySQL, ident("order"), "`order`");
  add(D::MySQL, ident("2col"), "2col");
  add(D::PostgreSQL, ident("2col"), "\"2col\"");
  add(D::MySQL, ident("0xZZ"), "`0xZZ`");
  add(D::MySQL, ident("0x1F"), "0x1F");
  add(D::Generic, ident("1abc"), "1abc");
  add(D::Generic, ident("select"), "select");
  add(D::Snowflake, ident("select"), "select");
  add(D::TSQL, ident("a]b", true), "[a]]b]");
  add(D::PostgreSQL, ident("a\"b", true), "\"a\"\"b\"");
  add(D::MySQL, ident("a`b", true), "`a``b`");
  add(D::PostgreSQL, ident("col(10)", true), "\"col\"(10)");
  add(D::PostgreSQL, ident("col(10) DESC", true), "\"col\"(10) DESC");
  add(D::PostgreSQL, ident("f(x)", true), "\"f(x)\"");
  add(D::PostgreSQL, ident("col(10)x", true), "\"col(10)x\"");
  add(D::PostgreSQL, ident("col DESC", true), "\"col\" DESC");
  add(D::PostgreSQL, ident("col ASC", true), "\"col\" ASC");
  add(D::PostgreSQL, ident("col desc", true), "\"col desc\"");
  add(D::PostgreSQL, ident("col(10)"), "col(10)");
  add(D::ClickHouse, ident("count()"), "count()", from_source(D::ClickHouse));
  add(D::ClickHouse, ident("{p:UInt8}"), "{p:UInt8}", from_source(D::ClickHouse));
  add(D::ClickHouse, ident("my-col"), "\"my-col\"", from_source(D::ClickHouse));
  add(D::ClickHouse, ident("caf\u00e9"), "\"caf\u00e9\"", from_source(D::ClickHouse));
  add(D::ClickHouse, ident("my-col"), "my-col", from_source(D::PostgreSQL));
  add(D::Exasol, ident("select"), "\"SELECT\"");
  add(D::PostgreSQL, ident(std::string(129, 'a')), std::string(129, 'a'));
  add(D::PostgreSQL, ident_with_comments("a", {"one", "-- two"}), "a /* one */ /* two */");
  add(D::PostgreSQL, ident("", true), "\"\"");
  add(D::PostgreSQL, ident("Mixed"), "mixed", [](GeneratorConfig& c) { c.lowercase_unquoted_identifiers = true; });
  add(D::PostgreSQL, ident("Select"), "\"select\"", [](GeneratorConfig& c) { c.lowercase_unquoted_identifiers = true; });
  add(D::PostgreSQL, ident("Mixed", true), "\"Mixed\"", [](GeneratorConfig& c) { c.lowercase_unquoted_identifiers = true; });
  add(D::Generic, ident("a"), "\"a\"", [](GeneratorConfig& c) { c.quote_all_identifiers = true; });
  check(cases);
}

TEST(GeneratorIdentifiers, AthenaUsesBackquotesInsideDdl) {
  Generator g(settings_for(D::Athena));
  ASSERT_TRUE(g.write_identifier(identifier_new("select")).ok());
  g.in_ddl_context = true;
  g.write_space();
  ASSERT_TRUE(g.write_identifier(identifier_new("select")).ok());
  ASSERT_TRUE(g.write_string_literal("it's").ok());
  g.in_ddl_context = false;
  ASSERT_TRUE(g.write_string_literal("it's").ok());
  EXPECT_EQ(g.output, "\"select\" `select`'it\\'s''it''s'");
}

TEST(GeneratorStrings, EscapingPerDialect) {
  struct Case {
    std::string_view text;
    std::vector<D> dialects;
    std::string_view expected;
  } cases[] = {
      {"it's", {D::PostgreSQL, D::Oracle, D::TSQL, D::DuckDB, D::MySQL, D::ClickHouse, D::Drill, D::Generic}, "'it''s'"},
      {"it's", {D::BigQuery, D::Snowflake, D::Hive, D::Spark, D::Databricks, D::Redshift}, "'it\\'s'"},
      {"a\\b", {D::MySQL, D::BigQuery, D::Snowflake, D::Hive, D::ClickHouse, D::Drill, D::Redshift}, "'a\\\\b'"},
      {"a\\b", {D::PostgreSQL, D::Generic}, "'a\\b'"},
      {"a\nb", {D::PostgreSQL}, "'a\nb'"},
      {"a\nb", {D::MySQL, D::BigQuery, D::Hive, D::ClickHouse}, "'a\\nb'"},
      {std::string_view("a\0b", 3), {D::BigQuery, D::ClickHouse}, "'a\\0b'"},
      {std::string_view("a\0b", 3), {D::Snowflake}, "'a\\x00b'"},
      {std::string_view("a\0b", 3), {D::MySQL}, std::string_view("'a\0b'", 5)},
      {"\x01|\u00a0|\u0085|\x7f", {D::ClickHouse}, "'\\x01|\u00a0|\\x85|\\x7F'"},
      {"\a\b\t\v\f\r", {D::BigQuery}, "'\\a\\b\\t\\v\\f\\r'"},
      {"\a\b\t\v\f\r", {D::Snowflake}, "'\a\\b\\t\v\\f\\r'"},
      {"", {D::PostgreSQL}, "''"},
      {"\u00e9\u4e2d", {D::BigQuery, D::ClickHouse}, "'\u00e9\u4e2d'"},
  };
  for (const Case& c : cases)
    for (D d : c.dialects) EXPECT_EQ(sql(d, str(c.text)), c.expected) << dialect_type_to_string(d) << " " << c.text;
}

Expression lit_of(Literal l) { return lit(std::move(l)); }
using L = Literal;

TEST(GeneratorLiterals, KindsPerDialect) {
  std::vector<TextCase> cases;
  auto add = [&](D d, Literal l, std::string expected, Tweak t = {}) {
    cases.push_back({d, lit_of(std::move(l)), std::move(expected), std::move(t)});
  };
  add(D::PostgreSQL, L::Number{"1_000"}, "1_000");
  add(D::DuckDB, L::Number{"1_000"}, "1_000");
  add(D::MySQL, L::Number{"1_000"}, "1000");
  add(D::Generic, L::Number{"1_000"}, "1000");
  add(D::Generic, L::Number{".5"}, "0.5");
  add(D::Generic, L::Number{"-.5"}, "-0.5");
  add(D::MySQL, L::Number{"0xZZ"}, "`0xZZ`");
  add(D::MySQL, L::Number{"0x1F"}, "0x1F");
  add(D::BigQuery, L::HexNumber{"FF"}, "0xFF");
  add(D::PostgreSQL, L::HexNumber{"FF"}, "255");
  add(D::PostgreSQL, L::HexNumber{"FFFFFFFFFFFFFFFFF"}, "0xFFFFFFFFFFFFFFFFF");
  add(D::PostgreSQL, L::HexNumber{"+"}, "0x+");
  add(D::Spark, L::HexString{"AB"}, "X'AB'");
  add(D::TSQL, L::HexString{"AB"}, "0xAB");
  add(D::PostgreSQL, L::HexString{"AB"}, "x'AB'");
  add(D::Generic, L::BitString{"101"}, "B'101'");
  add(D::PostgreSQL, L::Date{"2024-01-31"}, "CAST('2024-01-31' AS DATE)");
  add(D::SQLite, L::Date{"2024-01-31"}, "DATE '2024-01-31'");
  add(D::Generic, L::Date{"2024-01-31"}, "DATE '2024-01-31'");
  add(D::Generic, L::Date{"2024-01-31"}, "date '2024-01-31'", lower_keywords());
  add(D::Oracle, L::Date{"2024-01-31"}, "TO_DATE('2024-01-31', 'YYYY-MM-DD')");
  add(D::TSQL, L::Time{"10:00"}, "CAST('10:00' AS TIME)");
  add(D::Fabric, L::Time{"10:00"}, "CAST('10:00' AS TIME(6))");
  add(D::PostgreSQL, L::Time{"10:00"}, "TIME '10:00'");
  add(D::Trino, L::Timestamp{"2024-01-01 10:00:00 America/New_York"},
      "CAST('2024-01-01 10:00:00 America/New_York' AS TIMESTAMP WITH TIME ZONE)");
  add(D::Trino, L::Timestamp{"2024-01-01 10:00:00 UTC"}, "CAST('2024-01-01 10:00:00 UTC' AS TIMESTAMP WITH TIME ZONE)");
  add(D::Presto, L::Timestamp{"2024-01-01 10:00:00 +05:30"},
      "CAST('2024-01-01 10:00:00 +05:30' AS TIMESTAMP WITH TIME ZONE)");
  add(D::Trino, L::Timestamp{"2024-01-01T10:00:00+05:30"}, "CAST('2024-01-01T10:00:00+05:30' AS TIMESTAMP)");
  add(D::Trino, L::Timestamp{"2024-01-01 10:00:00"}, "CAST('2024-01-01 10:00:00' AS TIMESTAMP)");
  add(D::Redshift, L::Timestamp{"epoch"}, "TIMESTAMP 'epoch'");
  add(D::Redshift, L::Timestamp{"2024-01-01"}, "CAST('2024-01-01' AS TIMESTAMP)");
  add(D::MySQL, L::Timestamp{"2024-01-01"}, "CAST('2024-01-01' AS DATETIME)");
  add(D::TSQL, L::Timestamp{"2024-01-01"}, "CAST('2024-01-01' AS DATETIME2)");
  add(D::Oracle, L::Timestamp{"2024-01-01"}, "TO_TIMESTAMP('2024-01-01', 'YYYY-MM-DD HH24:MI:SS.FF6')");
  add(D::ClickHouse, L::Timestamp{"2024-01-01"}, "CAST('2024-01-01' AS Nullable(DateTime))");
  add(D::Databricks, L::Timestamp{"2024-01-01"}, "CAST('2024-01-01' AS TIMESTAMP_NTZ)");
  add(D::Generic, L::Timestamp{"2024-01-01"}, "TIMESTAMP '2024-01-01'");
  add(D::BigQuery, L::Datetime{"2024-01-01"}, "CAST('2024-01-01' AS DATETIME)");
  add(D::DuckDB, L::Datetime{"2024-01-01"}, "CAST('2024-01-01' AS TIMESTAMP)");
  add(D::Generic, L::Datetime{"2024-01-01"}, "DATETIME '2024-01-01'");
  add(D::PostgreSQL, L::TripleQuotedString{"a\"b", U'"'}, "'a\"b'");
  add(D::Generic, L::TripleQuotedString{"a'b", U'"'}, "\"\"\"a'b\"\"\"");
  // A text that would end the triple-quoted form early is written as a plain literal.
  add(D::Generic, L::TripleQuotedString{"a\"\"\"b", U'"'}, "'a\"\"\"b'");
  add(D::PostgreSQL, L::EscapeString{"e:it\\'s"}, "e'it''s'");
  add(D::Snowflake, L::EscapeString{"e:it\\'s"}, "E'it''s'");
  add(D::Generic, L::EscapeString{"it's"}, "E'it''s'");
  add(D::PostgreSQL, L::EscapeString{"a\\nb"}, "e'a\\nb'");
  // A backslash that is itself escaped does not escape the quote after it.
  add(D::PostgreSQL, L::EscapeString{"a\\\\'b"}, "e'a\\\\''b'");
  // MySQL reads the escaped quote as it stands; a bare quote is doubled.
  add(D::MySQL, L::EscapeString{"E:it\\'s"}, "'it\\'s'");
  add(D::MySQL, L::EscapeString{"it's"}, "'it''s'");
  add(D::PostgreSQL, L::DollarString{std::string("tag\0it's", 8)}, "'it''s'");
  add(D::Snowflake, L::DollarString{std::string("tag\0it's", 8)}, "'it\\'s'");
  add(D::PostgreSQL, L::DollarString{"C:\\dir"}, "'C:\\dir'");
  add(D::ClickHouse, L::DollarString{"C:\\dir"}, "'C:\\\\dir'");
  // Backslashes stay backslashes where ordinary strings read escapes.
  add(D::MySQL, L::DollarString{"C:\\dir"}, "'C:\\\\dir'");
  add(D::BigQuery, L::RawString{"a\\d'\n"}, "'a\\\\d\\'\\n'");
  add(D::MySQL, L::RawString{"a\\d'"}, "'a\\\\d'''");
  add(D::PostgreSQL, L::RawString{"a\\d'"}, "'a\\d'''");
  add(D::Generic, L::ByteString{"a\n'\\\u0085\u00e9"}, "b'a\\x0a\\'\\\\\\x85\u00e9'");
  add(D::TSQL, L::NationalString{"it's"}, "N'it''s'");
  add(D::Generic, L::NationalString{"x"}, "N'x'");
  add(D::Hive, L::NationalString{"it's"}, "'it\\'s'");
  check(cases);
}

TEST(GeneratorLiterals, BooleansAndStringWrappers) {
  auto boolean = [](bool v) { return Expression::make<K::Boolean>(BooleanLiteral{v}); };
  UnicodeString u;
  u.this_ = str("a");
  u.escape = str("!");
  ByteString b;
  b.this_ = str("x");
  Table()
      (D::TSQL, boolean(true), "1")
      (D::Oracle, boolean(false), "0")
      (D::Fabric, boolean(true), "TRUE")
      (D::PostgreSQL, boolean(true), "TRUE")
      (D::PostgreSQL, boolean(true), "true", lower_keywords())
      (D::Generic, Expression::make<K::UnicodeString>(std::move(u)), "U&'a' UESCAPE '!'")
      (D::Generic, Expression::make<K::ByteString>(std::move(b)), "'x'");
}

Expression param(ParameterStyle style, std::optional<std::string> name, std::optional<uint32_t> index = {},
                 std::optional<std::string> expression = {}, bool quoted = false, bool string_quoted = false) {
  Parameter p;
  p.style = style;
  p.name = std::move(name);
  p.index = index;
  p.expression = std::move(expression);
  p.quoted = quoted;
  p.string_quoted = string_quoted;
  return Expression::make<K::Parameter>(std::move(p));
}

TEST(GeneratorParameters, StylesPerDialect) {
  using S = ParameterStyle;
  SessionParameter sp;
  sp.this_ = ident("x");
  sp.kind = "GLOBAL";
  Placeholder ph;
  ph.index = 3;
  Table()
      (D::PostgreSQL, param(S::Dollar, {}, 1), "$1")
      (D::Generic, param(S::Dollar, {}, 1), "$1")
      (D::TSQL, param(S::Dollar, {}, 1), "@P1")
      (D::Fabric, param(S::Dollar, {}, 1), "@P1")
      (D::TSQL, param(S::Dollar, "x"), "$x")
      (D::Generic, param(S::Brace, "p", {}, "UInt32"), "{p: UInt32}")
      (D::Generic, param(S::DollarBrace, "p", {}, "UInt32"), "${p:UInt32}")
      (D::Generic, param(S::Brace, "p"), "{p}")
      (D::Generic, param(S::DollarBrace, "p"), "${p}")
      (D::Generic, param(S::Colon, "n", 2), ":2")
      (D::Generic, param(S::Colon, "n"), ":n")
      (D::Generic, param(S::At, "v", {}, {}, false, true), "@'v'")
      (D::Generic, param(S::At, "v", {}, {}, true, false), "@\"v\"")
      (D::Generic, param(S::At, "v", {}, {}, true, true), "@'v'")
      (D::Generic, param(S::At, "it's", {}, {}, false, true), "@'it''s'")
      (D::Generic, param(S::At, "v"), "@v")
      (D::Generic, param(S::At, {}), "@")
      (D::Generic, param(S::Percent, {}), "%s")
      (D::Generic, param(S::Percent, "k"), "%(k)s")
      (D::Generic, param(S::Question, "k", 4), "?")
      (D::Generic, param(S::DoubleAt, "v"), "@@v")
      (D::Generic, param(S::DoubleDollar, "v"), "$$v")
      (D::Generic, Expression::make<K::Placeholder>(Placeholder{}), "?")
      (D::Generic, Expression::make<K::Placeholder>(std::move(ph)), "?3")
      (D::Generic, Expression::make<K::SessionParameter>(std::move(sp)), "@@GLOBAL.x");
}

}  // namespace
}  // namespace zsql
