// The parser core: cursor, expectation errors, text from tokens, word tests.
#include <gtest/gtest.h>

#include "parser_test_util.hpp"

namespace zsql::test {
namespace {

TEST(ParserCursor, ExpectTokenReportsTypeTextAndContext) {
  Parser p = make_parser("a b");
  p.current = 1;
  auto r = p.expect_token(TokenType::Comma);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "Expected Comma, got Var ('b') near [a b]");
  EXPECT_EQ(r.error().start, 2u);
  EXPECT_EQ(p.current, 1u);
}

TEST(ParserCursor, ExpectTokenAtEndOfInput) {
  Parser p = make_parser("f(x");
  p.current = 3;
  auto r = p.expect_token(TokenType::RParen);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "Expected RParen, got end of input ('') near [f(x]");
  EXPECT_EQ(r.error().start, 2u);

  Parser ch = make_parser("f(x", DialectType::ClickHouse);
  ch.current = 3;
  auto made_up = ch.expect_token(TokenType::RParen);
  ASSERT_TRUE(made_up.ok());
  EXPECT_EQ(made_up->text(), ")");
  EXPECT_EQ(made_up->start, 0u);
  EXPECT_EQ(ch.current, 3u);
}

TEST(ParserCursor, ContextIsOneLine) {
  Parser p = make_parser("SELECT a\nFROM t\nWHERE");
  p.current = 3;
  auto r = p.expect_token(TokenType::Comma);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "Expected Comma, got Var ('t') near [SELECT a FROM t WHERE]");
}

TEST(ParserCursor, AdvanceStopsAtTheLastToken) {
  Parser p = make_parser("a b");
  EXPECT_TRUE(p.previous_trailing_comments().empty());
  EXPECT_EQ(p.advance_text(), "a");
  EXPECT_EQ(p.advance_token().text(), "b");
  EXPECT_TRUE(p.at_end());
  EXPECT_EQ(p.advance_token().text(), "b");
  EXPECT_EQ(p.current, 2u);
  EXPECT_EQ(p.current_text(), "b");
}

TEST(ParserCursor, TokensToText) {
  struct Case {
    const char* sql;
    const char* text;
  } cases[] = {
      {"SELECT 'it''s'", "SELECT 'it''s'"},
      {"SELECT a,\n  b", "SELECT a,\n  b"},
      {"f(x)  +  1", "f(x) + 1"},
  };
  for (const auto& c : cases) {
    Parser p = make_parser(c.sql);
    EXPECT_EQ(p.tokens_to_text(0, p.token_count()), c.text) << c.sql;
  }
}

TEST(ParserCursor, SourceSliceCountsCharacters) {
  Parser p = make_parser("\xC3\xA9=1");
  EXPECT_EQ(p.source_slice(0, 1), "\xC3\xA9");
  EXPECT_EQ(p.source_slice(1, 3), "=1");
  Parser ascii = make_parser("a = 1");
  EXPECT_EQ(ascii.source_slice(2, 3), "=");
  EXPECT_EQ(ascii.source_slice(3, 2), "");
  EXPECT_EQ(ascii.source_slice(2, 99), "");
}

TEST(ParserCursor, SingleLineText) {
  struct Case {
    const char* sql;
    const char* text;
  } cases[] = {
      {"select a, f(x) from t where b in (1, 2)", "SELECT a, f(x) FROM t WHERE b IN (1, 2)"},
      {"create table t (a int, b varchar(10))", "CREATE TABLE t(a int, b varchar(10))"},
      {"a . b", "a.b"},
      {"f( x )", "f(x)"},
      {"1 ,2", "1, 2"},
      {"nonclustered (id) fillfactor (80) NOT (x)", "nonclustered (id) fillfactor (80) NOT (x)"},
      {"'it''s' N'x'", "'it''s' x"},
      {"", ""},
  };
  for (const auto& c : cases) {
    Parser p = make_parser(c.sql);
    EXPECT_EQ(p.tokens_to_single_line_text(0, p.token_count()), c.text) << c.sql;
  }
}

TEST(ParserWords, TextAndWordTests) {
  Parser p = make_parser("parallel FROM \"parallel\" 'from'");
  EXPECT_TRUE(p.check_word("PARALLEL"));
  EXPECT_FALSE(p.check_text("FROM"));
  EXPECT_TRUE(p.check_next_word("x") == false);
  p.current = 1;
  EXPECT_TRUE(p.check_text("from"));
  EXPECT_FALSE(p.check_word("FROM"));
  p.current = 2;
  EXPECT_FALSE(p.check_word("parallel"));
  EXPECT_FALSE(p.check_text("parallel"));
  p.current = 3;
  EXPECT_FALSE(p.check_text("from"));
  EXPECT_FALSE(p.match_text("from"));
  EXPECT_EQ(p.current, 3u);
}

TEST(ParserWords, SequencesConsumeAllOrNothing) {
  Parser p = make_parser("NOT BY x");
  EXPECT_FALSE(p.match_text_sequence({"NOT", "MATCHED"}));
  EXPECT_EQ(p.current, 0u);
  EXPECT_TRUE(p.match_text_sequence({"not", "by"}));
  EXPECT_EQ(p.current, 2u);
  EXPECT_FALSE(p.check_text_sequence({"x", "y"}));
  EXPECT_TRUE(p.match_any_text({"y", "X"}));
  EXPECT_FALSE(p.match_any_text({"x"}));
}

TEST(ParserWords, NonAsciiLettersAreNotFolded) {
  Parser p = make_parser("\xC3\xA9t\xC3\xA9");
  EXPECT_TRUE(p.check_word("\xC3\xA9T\xC3\xA9"));
  EXPECT_FALSE(p.check_word("\xC3\x89T\xC3\x89"));
}

TEST(ParserWords, NonReservedKeywords) {
  struct Case {
    const char* sql;
    DialectType dialect;
    bool nonreserved;
  } cases[] = {
      {"SET", DialectType::ClickHouse, true},   {"SET", DialectType::PostgreSQL, false},
      {"SELECT", DialectType::ClickHouse, false}, {"SELECT", DialectType::PostgreSQL, false},
      {"x", DialectType::PostgreSQL, false},   {"ASC", DialectType::PostgreSQL, true},
      {"JOIN", kParserNoDialect, false},       {"JOIN", DialectType::ClickHouse, true},
  };
  for (const auto& c : cases) {
    Parser p = make_parser(c.sql, c.dialect);
    EXPECT_EQ(p.current_is_nonreserved_keyword(), c.nonreserved) << c.sql;
  }
}

TEST(ParserWords, ExpectString) {
  Parser p = make_parser("'abc' 42");
  auto s = p.expect_string();
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(*s, "abc");
  auto n = p.expect_string();
  ASSERT_FALSE(n.ok());
  EXPECT_EQ(n.error().message, "Expected string, got Number");
  p.advance();
  EXPECT_EQ(p.expect_string().error().message, "Expected string, got end of input");
}

}  // namespace
}  // namespace zsql::test
