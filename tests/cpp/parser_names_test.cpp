// Identifier routines, ClickHouse query parameters, table and dotted names, simple calls, ON CLUSTER.
#include <gtest/gtest.h>

#include "parser_test_util.hpp"

namespace zsql::test {
namespace {

using D = DialectType;

enum class Routine { Plain, OrKeyword, OrNonReserved, OrKeywordName, OrNonReservedName, Name };

// "name" / "name (quoted)" / "error: message"; then the cursor position.
std::string read_with(Routine r, Parser& p) {
  auto show_id = [](Result<Identifier> id) -> std::string {
    if (!id.ok()) return "error: " + id.error().message;
    return id->name + (id->quoted ? " (quoted)" : "");
  };
  auto show_text = [](Result<std::string> s) -> std::string {
    return s.ok() ? *s : "error: " + s.error().message;
  };
  switch (r) {
    case Routine::Plain: return show_id(p.expect_identifier());
    case Routine::OrKeyword: return show_id(p.expect_identifier_or_keyword());
    case Routine::OrNonReserved: return show_id(p.expect_identifier_or_nonreserved_keyword());
    case Routine::OrKeywordName: return show_text(p.expect_identifier_or_keyword_name());
    case Routine::OrNonReservedName: return show_text(p.expect_identifier_or_nonreserved_keyword_name());
    case Routine::Name: return show_text(p.expect_identifier_name());
  }
  return {};
}

TEST(ParserNames, IdentifierRoutines) {
  struct Case {
    Routine routine;
    const char* sql;
    D dialect;
    const char* expected;
    std::size_t cursor_after;
  } cases[] = {
      {Routine::Plain, "abc", D::Generic, "abc", 1},
      {Routine::Plain, "\"Abc\"", D::Generic, "Abc (quoted)", 1},
      {Routine::Plain, "SELECT", D::Generic, "error: Expected identifier, got Select", 0},
      {Routine::OrKeyword, "SELECT", D::Generic, "SELECT", 1},
      {Routine::OrNonReserved, "SELECT", D::Generic, "error: Expected identifier, got Select", 0},
      {Routine::OrNonReserved, "SET", D::PostgreSQL, "error: Expected identifier, got Set", 0},
      {Routine::OrNonReserved, "SET", D::ClickHouse, "SET", 1},
      {Routine::OrNonReserved, "asc", D::PostgreSQL, "asc", 1},
      {Routine::OrNonReservedName, "FROM", D::Generic, "error: Expected identifier, got From", 0},
      {Routine::OrKeywordName, "from", D::Generic, "from", 1},
      {Routine::Name, "asc", D::Generic, "error: Expected identifier, got Asc", 0},
      // MySQL names that begin with digits.
      // (the MySQL tokenizer already reads 1col as one name; a number touching a name is joined here)
      {Routine::Plain, "1col", D::MySQL, "1col", 1},
      {Routine::Plain, "1 col", D::MySQL, "error: Expected identifier, got Number", 0},
      {Routine::Plain, "1col", D::PostgreSQL, "error: Expected identifier, got Number", 0},
      // Positional parameters as names.
      {Routine::OrKeyword, "$2", D::PostgreSQL, "$2", 1},
      {Routine::Plain, "$2", D::PostgreSQL, "error: Expected identifier, got Parameter", 0},
      // ClickHouse query parameters.
      {Routine::Plain, "{n:UInt8}", D::ClickHouse, "{n: UInt8}", 5},
      {Routine::Name, "{n : Map(String, Array(UInt8))}", D::ClickHouse, "{n: Map(String, Array(UInt8))}", 13},
      {Routine::Plain, "{n}", D::ClickHouse, "error: Expected identifier, got LBrace", 0},
      {Routine::Plain, "{n:}", D::ClickHouse, "error: Expected } in ClickHouse query parameter", 2},
      {Routine::Plain, "{n:Int32", D::ClickHouse, "error: Expected } in ClickHouse query parameter", 2},
      {Routine::Plain, "{n:Int32)}", D::ClickHouse, "error: Expected } in ClickHouse query parameter", 2},
      {Routine::Plain, "{n:UInt8}", D::PostgreSQL, "error: Expected identifier, got LBrace", 0},
  };
  for (const auto& c : cases) {
    Parser p = make_parser(c.sql, c.dialect);
    EXPECT_EQ(read_with(c.routine, p), c.expected) << c.sql << " in " << dialect_type_to_string(c.dialect);
    if (std::string_view(c.expected).substr(0, 6) != "error:") {
      EXPECT_EQ(p.current, c.cursor_after) << c.sql;
    }
  }
}

TEST(ParserNames, ErrorsAtEndOfInputAndPosition) {
  Parser p = make_parser("a");
  p.advance();
  auto r = p.expect_identifier();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "Expected identifier, got end of input");

  Parser unclosed = make_parser("{n:Int32", D::ClickHouse);
  auto e = unclosed.expect_identifier();
  ASSERT_FALSE(e.ok());
  EXPECT_EQ(e.error().start, 3u);  // the last token
}

TEST(ParserNames, QueryParameterNode) {
  Parser p = make_parser("{id:UInt32} x", D::ClickHouse);
  auto r = p.parse_query_parameter();
  ASSERT_TRUE(r.ok());
  ASSERT_TRUE(r->has_value());
  const Parameter& q = (*r)->as<Parameter>();
  EXPECT_EQ(q.name, "id");
  EXPECT_EQ(q.expression, "UInt32");
  EXPECT_EQ(q.style, ParameterStyle::Brace);
  EXPECT_EQ(p.current_text(), "x");

  Parser none = make_parser("{id}", D::ClickHouse);
  auto n = none.parse_query_parameter();
  ASSERT_TRUE(n.ok());
  EXPECT_FALSE(n->has_value());
  EXPECT_EQ(none.current, 0u);
}

TEST(ParserNames, MatchIdentifierToken) {
  Parser p = make_parser("\"q\" SELECT");
  auto id = p.match_identifier_token();
  ASSERT_TRUE(id.has_value());
  EXPECT_TRUE(id->as<Identifier>().quoted);
  EXPECT_FALSE(p.match_identifier_token().has_value());
  EXPECT_EQ(p.current, 1u);
}

TEST(ParserNames, IdentifierFunctionTableName) {
  struct Case {
    const char* sql;
    const char* argument;
  } cases[] = {
      {"IDENTIFIER('t')", "Literal(String(\"t\"))"},
      {"IDENTIFIER($v)", "Var(Var { this: \"$v\" })"},
      {"identifier(?)", "Placeholder(Placeholder { index: None })"},
      {"IDENTIFIER(x)", "Identifier(Identifier { name: \"x\", quoted: false, trailing_comments: [], span: None })"},
  };
  for (const auto& c : cases) {
    Parser p = make_parser(c.sql, D::Snowflake);
    auto r = p.parse_table_name();
    ASSERT_TRUE(r.ok()) << c.sql << ": " << r.error().message;
    EXPECT_EQ(r->name.name, "");
    ASSERT_TRUE(r->identifier_func.has_value());
    const Function& f = r->identifier_func->as<Function>();
    EXPECT_EQ(f.name, "IDENTIFIER");
    ASSERT_EQ(f.args.size(), 1u);
    EXPECT_EQ(debug_text(f.args[0]), c.argument) << c.sql;
    EXPECT_TRUE(p.at_end());
  }
  Parser missing = make_parser("IDENTIFIER('t'", D::Snowflake);
  EXPECT_EQ(missing.parse_table_name().error().message, "Expected RParen, got end of input ('') near [IDENTIFIER('t']");
}

std::string dotted(std::string_view sql, D d = D::Generic, std::size_t* cursor = nullptr) {
  Parser p = make_parser(sql, d);
  auto r = p.parse_dotted_name();
  if (cursor) *cursor = p.current;
  if (!r) return "nothing";
  const TableRef& t = r->as<TableRef>();
  std::string out;
  if (t.catalog) out += t.catalog->name + "|";
  if (t.schema) out += t.schema->name + "|";
  return out + t.name.name;
}

TEST(ParserNames, DottedNames) {
  struct Case {
    const char* sql;
    const char* parts;
    std::size_t cursor;
  } cases[] = {
      {"db.sch.tbl", "db|sch|tbl", 5},
      {"x", "x", 1},
      {"a.b.c.d", "b|c|d", 7},
      {"t.", "t", 2},
      {"t.(", "t", 2},
      {"'s'.\"q\"", "s|q", 3},
      {"TABLE.COLUMN", "TABLE|COLUMN", 3},
      {"$1.x", "|x", 3},
      {"SELECT", "nothing", 0},
      {"(", "nothing", 0},
  };
  for (const auto& c : cases) {
    std::size_t cursor = 0;
    EXPECT_EQ(dotted(c.sql, D::PostgreSQL, &cursor), c.parts) << c.sql;
    EXPECT_EQ(cursor, c.cursor) << c.sql;
  }
}

std::string simple_call(std::string_view sql, D d, std::size_t* cursor = nullptr) {
  Parser p = make_parser(sql, d);
  auto r = p.parse_odbc_function_escape();
  if (cursor) *cursor = p.current;
  if (!r.ok()) return "error: " + r.error().message;
  if (!r->has_value()) return "nothing";
  const Function& f = (*r)->as<Function>();
  return f.name + (f.no_parens ? " no parens" : "") + " args " + std::to_string(f.args.size());
}

TEST(ParserNames, NiladicCalls) {
  struct Case {
    const char* sql;
    D dialect;
    const char* result;
    std::size_t cursor;
  } cases[] = {
      {"NOW", D::Generic, "NOW no parens args 0", 1},
      {"getdate", D::TSQL, "getdate no parens args 0", 1},
      {"CURRENT_DATE", D::PostgreSQL, "CURRENT_DATE no parens args 0", 1},
      {"CURRENT_TIMESTAMP", D::ClickHouse, "nothing", 0},
      {"current_timestamp", D::ClickHouse, "nothing", 0},
      {"CURRENT_TIMESTAMP", D::DuckDB, "CURRENT_TIMESTAMP no parens args 0", 1},
      {"foo", D::Generic, "nothing", 0},
      {"'now'", D::Generic, "nothing", 0},
      {"\"NOW\"", D::Generic, "nothing", 0},
      {"CAST(x AS INT)", D::Generic, "nothing", 0},
      {"{fn NOW}", D::Generic, "NOW no parens args 0", 4},
      {"{fn NOW", D::Generic, "NOW no parens args 0", 3},
  };
  for (const auto& c : cases) {
    std::size_t cursor = 0;
    EXPECT_EQ(simple_call(c.sql, c.dialect, &cursor), c.result) << c.sql;
    EXPECT_EQ(cursor, c.cursor) << c.sql;
  }
}

TEST(ParserNames, OnCluster) {
  struct Case {
    const char* sql;
    D dialect;
    const char* result;
  } cases[] = {
      {"ON CLUSTER 'c1'", D::ClickHouse, "Literal(String(\"c1\"))"},
      {"ON CLUSTER c1", D::ClickHouse,
       "Identifier(Identifier { name: \"c1\", quoted: false, trailing_comments: [], span: None })"},
      {"ON CLUSTER default", D::ClickHouse,
       "Identifier(Identifier { name: \"default\", quoted: false, trailing_comments: [], span: None })"},
      {"ON CLUSTER FROM", D::ClickHouse, "error: Expected cluster name after ON CLUSTER"},
      {"ON CLUSTER c1", D::PostgreSQL, "nothing"},
  };
  for (const auto& c : cases) {
    Parser p = make_parser(c.sql, c.dialect);
    auto r = p.parse_on_cluster();
    std::string got = !r.ok() ? "error: " + r.error().message : !r->has_value() ? "nothing" : debug_text((*r)->this_);
    EXPECT_EQ(got, c.result) << c.sql;
  }
}

TEST(ParserNames, IdentifierLists) {
  struct Case {
    const char* sql;
    D dialect;
    const char* names;
    std::size_t cursor;
  } cases[] = {
      {"a, \"B\", c", D::Generic, "a,B(q),c", 5},
      {"a.b.c, d", D::ClickHouse, "a.b.c,d", 7},
      {"a.b.c, d", D::PostgreSQL, "a", 1},
      {"a, b, )", D::ClickHouse, "a,b", 4},
      {"x, FROM", D::PostgreSQL, "error: Expected identifier, got From", 2},
  };
  for (const auto& c : cases) {
    Parser p = make_parser(c.sql, c.dialect);
    auto r = p.parse_identifier_list();
    std::string got;
    if (!r.ok()) {
      got = "error: " + r.error().message;
    } else {
      for (const auto& id : *r) got += (got.empty() ? "" : ",") + id.name + (id.quoted ? "(q)" : "");
    }
    EXPECT_EQ(got, c.names) << c.sql;
    EXPECT_EQ(p.current, c.cursor) << c.sql;
  }
}

TEST(ParserNames, IdentifierListKeepsTrailingComments) {
  Parser p = make_parser("a /* first */, b");
  auto r = p.parse_identifier_list();
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r->size(), 2u);
  EXPECT_EQ((*r)[0].trailing_comments.size(), 1u);
  EXPECT_TRUE((*r)[1].trailing_comments.empty());
}

}  // namespace
}  // namespace zsql::test

namespace zsql::test {
namespace {

// A number token directly followed by words (as other tokenizer settings may produce) is one name.
TEST(ParserNames, DigitPrefixedNameJoinsTouchingTokens) {
  Parser p = make_parser("1col", DialectType::PostgreSQL);
  ASSERT_EQ(p.token_count(), 2u);
  p.dialect = DialectType::MySQL;
  auto id = p.expect_identifier();
  ASSERT_TRUE(id.ok());
  EXPECT_EQ(id->name, "1col");
  EXPECT_TRUE(id->quoted);
  EXPECT_TRUE(p.at_end());

  Parser apart = make_parser("1 col", DialectType::PostgreSQL);
  apart.dialect = DialectType::MySQL;
  EXPECT_FALSE(apart.parse_digit_prefixed_identifier().has_value());
  EXPECT_EQ(apart.current, 0u);
}

}  // namespace
}  // namespace zsql::test

namespace zsql::test {
namespace {

TEST(ParserNames, TableNames) {
  struct Case {
    const char* sql;
    DialectType dialect;
    const char* parts;  // catalog|schema|name as present
    std::size_t cursor;
  } cases[] = {
      {"db..tbl", DialectType::TSQL, "db||tbl", 4},
      {"a.b.c", DialectType::Generic, "a|b|c", 5},
      {"a.b", DialectType::Generic, "a|b", 3},
      {"a", DialectType::Generic, "a", 1},
      {"a.b.c.d", DialectType::Generic, "a|b|c", 5},
      {"project.dataset.*", DialectType::BigQuery, "project|dataset|*", 5},
      {"dataset.*", DialectType::BigQuery, "dataset|*", 3},
      {"identifier x", DialectType::Generic, "identifier", 1},
  };
  for (const auto& c : cases) {
    Parser p = make_parser(c.sql, c.dialect);
    auto r = p.parse_table_name();
    ASSERT_TRUE(r.ok()) << c.sql << ": " << r.error().message;
    std::string got;
    if (r->catalog) got += r->catalog->name + "|";
    if (r->schema) got += r->schema->name + "|";
    got += r->name.name;
    EXPECT_EQ(got, c.parts) << c.sql;
    EXPECT_EQ(p.current, c.cursor) << c.sql;
  }
}

TEST(ParserNames, TableNameComments) {
  Parser p = make_parser("/* before */ s.t /* after */ x");
  auto r = p.parse_table_name();
  ASSERT_TRUE(r.ok()) << r.error().message;
  ASSERT_EQ(r->leading_comments.size(), 1u);
  EXPECT_NE(r->leading_comments[0].find("before"), std::string::npos);
  ASSERT_EQ(r->trailing_comments.size(), 1u);
  EXPECT_NE(r->trailing_comments[0].find("after"), std::string::npos);
}

}  // namespace
}  // namespace zsql::test
