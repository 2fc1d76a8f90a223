// The tokenizer driver: whitespace, comments and where they attach, errors with their
// positions, the raw-data rule and the parenthesis statistics.
#include <gtest/gtest.h>

#include <functional>

#include "tokens_test_util.hpp"

namespace zsql {
namespace {

using test::Tok;
using test::toks;
using T = TokenType;

std::vector<std::string> texts(std::span<const std::string_view> views) {
  return {views.begin(), views.end()};
}
using Strings = std::vector<std::string>;

TokenizerConfig with(const std::function<void(TokenizerConfig&)>& change) {
  TokenizerConfig c = TokenizerConfig::make_default();
  change(c);
  return c;
}

// Comments of every token of `sql`: {comments, trailing} per token.
std::vector<std::pair<Strings, Strings>> comments_of(std::string_view sql, const TokenizerConfig& config) {
  auto r = tokenize(sql, config);
  EXPECT_TRUE(r.ok()) << sql;
  std::vector<std::pair<Strings, Strings>> out;
  if (!r.ok()) return out;
  for (const Token& t : *r) out.emplace_back(texts(t.comments()), texts(t.trailing_comments()));
  return out;
}

TEST(Driver, EmptyAndBlankInput) {
  for (std::string_view sql : {"", "   ", "\n\t\r ", "-- c", "/* x */", "-- a\n-- b\n"}) {
    auto r = tokenize(sql, TokenizerConfig::make_default());
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r->empty()) << sql;
    EXPECT_EQ(r->stats().token_count, 0u);
    EXPECT_TRUE(r->stats().depth_first_spans.empty());
  }
}

TEST(Driver, CommentPlacement) {
  using C = std::vector<std::pair<Strings, Strings>>;
  const TokenizerConfig& generic = tokenizer_config(DialectType::Generic);
  struct Case {
    std::string_view sql;
    C expected;
  };
  const Case cases[] = {
      {"SELECT 1 -- x", {{{}, {}}, {{}, {" x"}}}},
      {"SELECT 1\n-- x", {{{}, {}}, {{}, {" x"}}}},
      {"-- a\nSELECT 1", {{{" a"}, {}}, {{}, {}}}},
      {"/* a */ SELECT 1", {{{"/* a */"}, {}}, {{}, {}}}},
      {"SELECT /* a */ 1", {{{}, {"/* a */"}}, {{}, {}}}},
      {"a /* x */ -- y\nb", {{{}, {"/* x */", " y"}}, {{}, {}}}},
      {"a\n/* x */ b /* y */\n/* z */", {{{}, {}}, {{"/* x */"}, {"/* y */", "/* z */"}}}},
      {"a -- x\r\nb", {{{}, {" x\r"}}, {{}, {}}}},
      {"a /* multi\nline */ b", {{{}, {"/* multi\nline */"}}, {{}, {}}}},
      {"/* a /* b */ c */ x", {{{"/* a /* b */ c */"}, {}}, }},
      {"a --é\nb", {{{}, {"é"}}, {{}, {}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(comments_of(c.sql, generic), c.expected) << c.sql;
}

TEST(Driver, NestedCommentsSetting) {
  auto flat = with([](TokenizerConfig& c) { c.nested_comments = false; });
  EXPECT_EQ(toks("/* a /* b */ c */ x", flat),
            (std::vector<Tok>{{T::Var, "c"}, {T::Star, "*"}, {T::Slash, "/"}, {T::Var, "x"}}));
  auto r = tokenize("/* a /* b */ c */ x", flat);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(texts((*r)[0].comments()), Strings{"/* a /* b */"});
}

TEST(Driver, HashAndSlashComments) {
  auto hash = with([](TokenizerConfig& c) { c.hash_comments = true; });
  EXPECT_EQ(comments_of("a\n# note\nb", hash), (std::vector<std::pair<Strings, Strings>>{{{}, {"note"}}, {{}, {}}}));
  EXPECT_EQ(comments_of("# first\na", hash), (std::vector<std::pair<Strings, Strings>>{{{"first"}, {}}}));
  EXPECT_EQ(toks("s3://bucket", hash), (std::vector<Tok>{{T::Var, "s3"}, {T::Colon, ":"}}));
  EXPECT_EQ(comments_of("s3://bucket", hash), (std::vector<std::pair<Strings, Strings>>{{{}, {}}, {{}, {"bucket"}}}));

  auto slash = with([](TokenizerConfig& c) { c.comments.insert("//", std::nullopt); });
  EXPECT_EQ(comments_of("a // c", slash), (std::vector<std::pair<Strings, Strings>>{{{}, {" c"}}}));
  EXPECT_EQ(comments_of("// c\na", slash), (std::vector<std::pair<Strings, Strings>>{{{" c"}, {}}}));
  EXPECT_EQ(toks("s3://bucket", slash),
            (std::vector<Tok>{{T::Var, "s3"}, {T::Colon, ":"}, {T::Slash, "/"}, {T::Slash, "/"}, {T::Var, "bucket"}}));
  EXPECT_EQ(toks("a : //b", slash),
            (std::vector<Tok>{{T::Var, "a"}, {T::Colon, ":"}, {T::Slash, "/"}, {T::Slash, "/"}, {T::Var, "b"}}));
  // A line comment marks a new line: a block comment after it belongs to the next token.
  EXPECT_EQ(comments_of("a // c\n/* d */ b", slash),
            (std::vector<std::pair<Strings, Strings>>{{{}, {" c"}}, {{"/* d */"}, {}}}));
}

TEST(Driver, WhitespaceThatReachesTheScanner) {
  for (std::string_view sql : {"a\fb", "a\vb"}) {
    CoreError e = test::tok_error(sql, TokenizerConfig::make_default());
    EXPECT_EQ(e.kind, CoreError::Kind::Tokenize);
    EXPECT_EQ(e.message, std::string("Unexpected character: '") + sql[1] + "'");
  }
}

TEST(Driver, ErrorsWithPositions) {
  struct Case {
    std::string_view sql;
    std::string_view message;
    uint64_t line, column, start, end;
  };
  const Case cases[] = {
      {"SELECT 'abc", "Unterminated string", 1, 12, 7, 11},
      {"SELECT 1 /* open", "Unterminated block comment", 1, 17, 9, 16},
      {"/* a /* b */", "Unterminated block comment", 1, 13, 0, 12},
      {"x `abc", "Unterminated identifier", 1, 7, 2, 6},
      {"x \"ab\ncd", "Unterminated identifier", 2, 3, 2, 8},
      {"a \\ b", "Unexpected character: '\\'", 1, 4, 2, 3},
      {"\"\"\"abc", "Unterminated triple-quoted string", 1, 7, 0, 6},
      {"r'abc", "Unterminated raw string", 1, 6, 0, 5},
      {"r'", "Unterminated raw string", 1, 3, 0, 2},
      {"r'''a''", "Unterminated raw triple-quoted string", 1, 8, 0, 7},
      {"/*+ x", "Unterminated hint comment", 1, 6, 0, 5},
      {"/*+", "Unterminated hint comment", 1, 4, 0, 3},
      {"B'01", "Unterminated string", 1, 5, 0, 4},
      {"x €", "Unexpected character: '€'", 1, 4, 2, 3},
      {"'é\nx", "Unterminated string", 2, 2, 0, 4},
  };
  for (const Case& c : cases) {
    CoreError e = test::tok_error(c.sql, TokenizerConfig::make_default());
    EXPECT_EQ(e.kind, CoreError::Kind::Tokenize) << c.sql;
    EXPECT_EQ(e.message, c.message) << c.sql;
    EXPECT_EQ(e.line, c.line) << c.sql;
    EXPECT_EQ(e.column, c.column) << c.sql;
    EXPECT_EQ(e.start, c.start) << c.sql;
    EXPECT_EQ(e.end, c.end) << c.sql;
  }
  CoreError e = test::tok_error("SELECT 'abc", TokenizerConfig::make_default());
  EXPECT_EQ(to_string(e), "Tokenization error at line 1, column 12: Unterminated string");

  auto dq = with([](TokenizerConfig& c) {
    c.quotes.insert("\"", "\"");
    c.identifiers.erase(U'"');
    c.string_escapes.push_back(U'\\');
  });
  for (std::string_view sql : {"\"abc", "\"ab\\", "X\"ab"}) {
    CoreError err = test::tok_error(sql, dq);
    EXPECT_EQ(err.message, "Unterminated double-quoted string") << sql;
    EXPECT_EQ(err.end, sql.size()) << sql;
  }
}

TEST(Driver, RawDataAfterInsertFormat) {
  auto raw = with([](TokenizerConfig& c) { c.insert_format_raw_data = true; });
  std::string_view sql = "INSERT INTO t FORMAT CSV\n1,2\n3,4\n\nSELECT 1";
  auto r = tokenize(sql, raw);
  ASSERT_TRUE(r.ok());
  std::vector<Tok> got;
  for (const Token& t : *r) got.push_back({t.token_type, t.text_to_string()});
  EXPECT_EQ(got, (std::vector<Tok>{{T::Insert, "INSERT"}, {T::Into, "INTO"}, {T::Var, "t"}, {T::Format, "FORMAT"},
                                   {T::Var, "CSV"}, {T::Var, "1,2\n3,4"}, {T::Select, "SELECT"}, {T::Number, "1"}}));
  EXPECT_EQ((*r)[5].span(), (Span{33, 33, 4, 1}));

  EXPECT_EQ(toks("INSERT INTO t FORMAT Values (1)", raw),
            (std::vector<Tok>{{T::Insert, "INSERT"}, {T::Into, "INTO"}, {T::Var, "t"}, {T::Format, "FORMAT"},
                              {T::Values, "Values"}, {T::LParen, "("}, {T::Number, "1"}, {T::RParen, ")"}}));
  EXPECT_EQ(toks("SELECT x FORMAT CSV 1", raw),
            (std::vector<Tok>{{T::Select, "SELECT"}, {T::Var, "x"}, {T::Format, "FORMAT"}, {T::Var, "CSV"},
                              {T::Number, "1"}}));
  // Data runs to the end of the input; carriage returns before the blank line are skipped.
  auto tail = toks("INSERT INTO t FORMAT TSV\n a\tb \n", raw);
  ASSERT_EQ(tail.size(), 6u);
  EXPECT_EQ(tail[5], (Tok{T::Var, "a\tb"}));
  auto crlf = toks("INSERT INTO t FORMAT TSV\r\nx\r\n\r\nSELECT", raw);
  ASSERT_EQ(crlf.size(), 7u);
  EXPECT_EQ(crlf[5], (Tok{T::Var, "x"}));
  EXPECT_EQ(crlf[6], (Tok{T::Select, "SELECT"}));
  // Nothing but whitespace after the format name: no data token.
  EXPECT_EQ(toks("INSERT INTO t FORMAT CSV\n\n", raw).size(), 5u);
}

TEST(Driver, ParenthesisStatistics) {
  struct Case {
    std::string_view sql;
    std::size_t depth_entries, function_entries;
    uint64_t depth;
  };
  const Case cases[] = {
      {"f(g(1))", 2, 2, 0}, {"((1))", 2, 0, 0}, {"select (1)", 1, 0, 0}, {"left(x)", 1, 1, 0},
      {"using (x)", 1, 0, 0}, {")", 0, 0, 0},   {"())(", 1, 0, 1},      {"f /* c */ (1)", 1, 1, 0},
  };
  for (const Case& c : cases) {
    auto r = tokenize(c.sql, TokenizerConfig::make_default());
    ASSERT_TRUE(r.ok()) << c.sql;
    const TokenStats& s = r->stats();
    EXPECT_EQ(s.depth_first_spans.size(), c.depth_entries) << c.sql;
    EXPECT_EQ(s.function_depth_first_spans.size(), c.function_entries) << c.sql;
    EXPECT_EQ(s.depth, c.depth) << c.sql;
    EXPECT_EQ(s.token_count, r->size()) << c.sql;
  }
  auto r = tokenize("f(g(1))", TokenizerConfig::make_default());
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->stats().depth_first_spans[0], (*r)[1].span());
  EXPECT_EQ(r->stats().function_depth_first_spans[1], (*r)[3].span());
}

TEST(Driver, TextsViewTheSourceForAsciiInput) {
  std::string sql = "SELECT abc, 'x' FROM t";
  auto r = tokenize_borrowed(sql, TokenizerConfig::make_default());
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r->ascii());
  for (const Token& t : *r) {
    EXPECT_GE(t.text().data(), sql.data());
    EXPECT_LE(t.text().data() + t.text().size(), sql.data() + sql.size());
  }
  // A list that owns its copy keeps its texts valid after the caller's text is gone.
  Result<TokenList> owned = [] {
    std::string temp = "SELECT 'é' AS x -- tail";
    return tokenize(temp, TokenizerConfig::make_default());
  }();
  ASSERT_TRUE(owned.ok());
  TokenList moved = std::move(owned).value();
  EXPECT_FALSE(moved.ascii());
  EXPECT_EQ(moved[1].text(), "é");
  EXPECT_EQ(texts(moved[3].trailing_comments()), Strings{" tail"});
  EXPECT_EQ(moved[3].span(), (Span{14, 15, 1, 16}));
}

}  // namespace
}  // namespace zsql
