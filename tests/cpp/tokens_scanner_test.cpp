// Token kinds and texts produced by the scanner, with default settings and with settings
// changed one at a time.
#include <gtest/gtest.h>

#include <functional>

#include "tokens_test_util.hpp"

namespace zsql {
namespace {

using test::Tok;
using test::toks;
using T = TokenType;

struct Case {
  std::string_view sql;
  std::vector<Tok> expected;
};

void check_all(const std::vector<Case>& cases, const TokenizerConfig& config) {
  for (const Case& c : cases) EXPECT_EQ(toks(c.sql, config), c.expected) << "input: " << c.sql;
}

TokenizerConfig with(const std::function<void(TokenizerConfig&)>& change) {
  TokenizerConfig c = TokenizerConfig::make_default();
  change(c);
  return c;
}

TEST(Scanner, DefaultSettings) {
  check_all(
      {
          {"SELECT 1", {{T::Select, "SELECT"}, {T::Number, "1"}}},
          {"select Select SELECT selected", {{T::Select, "select"}, {T::Select, "Select"}, {T::Select, "SELECT"},
                                              {T::Var, "selected"}}},
          {"\"a b\" 'a b'", {{T::QuotedIdentifier, "a b"}, {T::String, "a b"}}},
          {"`a``b` `a\\`b`", {{T::QuotedIdentifier, "a`b"}, {T::QuotedIdentifier, "a`b"}}},
          {"\"a\"\"b\"", {{T::QuotedIdentifier, "a\"b"}}},
          {"'it''s' '' x", {{T::String, "it's"}, {T::String, ""}, {T::Var, "x"}}},
          {"'a\\nb'", {{T::String, "a\\nb"}}},
          {"\"\"\"x\"\"\"", {{T::TripleDoubleQuotedString, "x"}}},
          {"\"\"\"a\"\"\"\" y\"", {{T::TripleDoubleQuotedString, "a"}, {T::QuotedIdentifier, " y"}}},
          {"'''a'''", {{T::String, "'a'"}}},
          {"# x", {{T::Hash, "#"}, {T::Var, "x"}}},
          {"a // b", {{T::Var, "a"}, {T::Slash, "/"}, {T::Slash, "/"}, {T::Var, "b"}}},
          {"minus Minus ENDIF regexp", {{T::Except, "minus"}, {T::Except, "Minus"}, {T::End, "ENDIF"},
                                        {T::RLike, "regexp"}}},
          {"STRAIGHT_JOIN AUTO_INCREMENT AUTOINCREMENT", {{T::StraightJoin, "STRAIGHT_JOIN"},
                                                          {T::AutoIncrement, "AUTO_INCREMENT"},
                                                          {T::AutoIncrement, "AUTOINCREMENT"}}},
          {"DATETIME INT isnull notnull", {{T::DateTime, "DATETIME"}, {T::Var, "INT"}, {T::IsNull, "isnull"},
                                           {T::NotNull, "notnull"}}},
          {"CURRENT_DATE CURRENT", {{T::Var, "CURRENT_DATE"}, {T::Current, "CURRENT"}}},
          // Numbers.
          {"1_000 1__0 7_", {{T::Number, "1_000"}, {T::Number, "1"}, {T::Var, "__0"}, {T::Number, "7"},
                             {T::Var, "_"}}},
          {"1.5 1. 1.e5 1e 2E-3 1e+", {{T::Number, "1.5"}, {T::Number, "1."}, {T::Number, "1.e5"},
                                      {T::Number, "1e"}, {T::Number, "2E-3"}, {T::Number, "1e+"}}},
          {"1..2", {{T::Number, "1"}, {T::Dot, "."}, {T::Dot, "."}, {T::Number, "2"}}},
          {"1.2.3", {{T::Number, "1.2"}, {T::Dot, "."}, {T::Number, "3"}}},
          {".5", {{T::Number, ".5"}}},
          {".5e3 x .5", {{T::Number, ".5e3"}, {T::Var, "x"}, {T::Number, ".5"}}},
          {"x.5", {{T::Var, "x"}, {T::Dot, "."}, {T::Number, "5"}}},
          {"a).5", {{T::Var, "a"}, {T::RParen, ")"}, {T::Dot, "."}, {T::Number, "5"}}},
          {"\"q\".5", {{T::QuotedIdentifier, "q"}, {T::Dot, "."}, {T::Number, "5"}}},
          {"0x1F", {{T::Number, "0"}, {T::Var, "x1F"}}},
          {"10L", {{T::Number, "10"}, {T::Var, "L"}}},
          // Operators.
          {"a<=>b a<=b a<>b a^=b a==b", {{T::Var, "a"}, {T::NullsafeEq, "<=>"}, {T::Var, "b"}, {T::Var, "a"},
                                          {T::Lte, "<="}, {T::Var, "b"}, {T::Var, "a"}, {T::Neq, "<>"},
                                          {T::Var, "b"}, {T::Var, "a"}, {T::Neq, "^="}, {T::Var, "b"},
                                          {T::Var, "a"}, {T::Eq, "=="}, {T::Var, "b"}}},
          {"x->>'k' x->'k'", {{T::Var, "x"}, {T::DArrow, "->>"}, {T::String, "k"}, {T::Var, "x"},
                              {T::Arrow, "->"}, {T::String, "k"}}},
          {"x#>>'{a}' x#>'{a}'", {{T::Var, "x"}, {T::DHashArrow, "#>>"}, {T::String, "{a}"}, {T::Var, "x"},
                                  {T::HashArrow, "#>"}, {T::String, "{a}"}}},
          {"!~~* !~~ !~* !~ ~~~ ~~* ~~ ~*", {{T::NotILike, "!~~*"}, {T::NotLike, "!~~"}, {T::NotIRLike, "!~*"},
                                            {T::NotRLike, "!~"}, {T::Glob, "~~~"}, {T::ILike, "~~*"},
                                            {T::Like, "~~"}, {T::IRLike, "~*"}}},
          {"x::int ::$ ::% ::? ?::", {{T::Var, "x"}, {T::DColon, "::"}, {T::Var, "int"}, {T::DColonDollar, "::$"},
                                     {T::DColonPercent, "::%"}, {T::DColonQMark, "::?"}, {T::QDColon, "?::"}}},
          {"<- <->", {{T::Lt, "<"}, {T::Dash, "-"}, {T::LrArrow, "<->"}}},
          {"-|- ||/ |/ |> || !:> := :> .: ** => >= >> << &&", {
               {T::Adjacent, "-|-"}, {T::DPipeSlash, "||/"}, {T::PipeSlash, "|/"}, {T::PipeGt, "|>"},
               {T::DPipe, "||"}, {T::NColonGt, "!:>"}, {T::ColonEq, ":="}, {T::ColonGt, ":>"},
               {T::DotColon, ".:"}, {T::DStar, "**"}, {T::FArrow, "=>"}, {T::Gte, ">="}, {T::GtGt, ">>"},
               {T::LtLt, "<<"}, {T::DAmp, "&&"}}},
          {"&< &> ?& ?? ?| @? ^@ #- !=", {{T::AmpLt, "&<"}, {T::AmpGt, "&>"}, {T::QMarkAmp, "?&"},
                                          {T::DQMark, "??"}, {T::QMarkPipe, "?|"}, {T::AtQMark, "@?"},
                                          {T::CaretAt, "^@"}, {T::HashDash, "#-"}, {T::Neq, "!="}}},
          {"a ||", {{T::Var, "a"}, {T::DPipe, "||"}}},
          {"@@x @>y <@z", {{T::AtAt, "@@"}, {T::Var, "x"}, {T::AtGt, "@>"}, {T::Var, "y"}, {T::LtAt, "<@"},
                           {T::Var, "z"}}},
          {"( ) [ ] { } , . ; + - * / % & | ^ ~ > = ! : @ # $ ? <", {
               {T::LParen, "("}, {T::RParen, ")"}, {T::LBracket, "["}, {T::RBracket, "]"}, {T::LBrace, "{"},
               {T::RBrace, "}"}, {T::Comma, ","}, {T::Dot, "."}, {T::Semicolon, ";"}, {T::Plus, "+"},
               {T::Dash, "-"}, {T::Star, "*"}, {T::Slash, "/"}, {T::Percent, "%"}, {T::Amp, "&"},
               {T::Pipe, "|"}, {T::Caret, "^"}, {T::Tilde, "~"}, {T::Gt, ">"}, {T::Eq, "="},
               {T::Exclamation, "!"}, {T::Colon, ":"}, {T::DAt, "@"}, {T::Hash, "#"}, {T::Dollar, "$"},
               {T::Parameter, "?"}, {T::Lt, "<"}}},
          // Variables, parameters, words.
          {"a#b a#>b a$b a@b", {{T::Var, "a#b"}, {T::Var, "a"}, {T::HashArrow, "#>"}, {T::Var, "b"},
                                {T::Var, "a$b"}, {T::Var, "a@b"}}},
          {"abc#def ghi#>jkl mno#-p q##r abc# x                 ",
           {{T::Var, "abc#def"}, {T::Var, "ghi"}, {T::HashArrow, "#>"}, {T::Var, "jkl"}, {T::Var, "mno"},
            {T::HashDash, "#-"}, {T::Var, "p"}, {T::Var, "q##r"}, {T::Var, "abc#"}, {T::Var, "x"}}},
          {"abcdefghijklmnopqrstuvwxyz_0123456789$@ x", {{T::Var, "abcdefghijklmnopqrstuvwxyz_0123456789$@"},
                                                          {T::Var, "x"}}},
          {"SERDEPROPERTIES serdeproperties1 SELECT,FROM                  ",
           {{T::SerdeProperties, "SERDEPROPERTIES"}, {T::Var, "serdeproperties1"}, {T::Select, "SELECT"},
            {T::Comma, ","}, {T::From, "FROM"}}},
          {"NOT=1 not=1", {{T::Neq, "NOT="}, {T::Number, "1"}, {T::Neq, "not="}, {T::Number, "1"}}},
          {"NOT =1 nota=1", {{T::Not, "NOT"}, {T::Eq, "="}, {T::Number, "1"}, {T::Var, "nota"}, {T::Eq, "="},
                             {T::Number, "1"}}},
          {"@x #t ##t @#x", {{T::Var, "@x"}, {T::Var, "#t"}, {T::Var, "##t"}, {T::Var, "@#x"}}},
          {"@ x", {{T::DAt, "@"}, {T::Var, "x"}}},
          {"@x#>y", {{T::Var, "@x"}, {T::HashArrow, "#>"}, {T::Var, "y"}}},
          {"$1 $x", {{T::Parameter, "1"}, {T::Dollar, "$"}, {T::Var, "x"}}},
          {"${name}", {{T::Dollar, "$"}, {T::LBrace, "{"}, {T::Var, "name"}, {T::RBrace, "}"}}},
          {"$$a b$$ $$$$", {{T::DollarString, "a b"}, {T::DollarString, ""}}},
          {"$$abc", {{T::DollarString, "abc"}}},
          {"$fn$ body $x$ more $fn$", {{T::DollarString, std::string("fn\0 body $x$ more ", 18)}}},
          {"$a$ x", {{T::Dollar, "$"}, {T::Var, "a$"}, {T::Var, "x"}}},
          {"$abc x", {{T::Dollar, "$"}, {T::Var, "abc"}, {T::Var, "x"}}},
          {"u&'x' u'x' a'x'", {{T::UnicodeString, "x"}, {T::Var, "u"}, {T::String, "x"}, {T::Var, "a"},
                               {T::String, "x"}}},
          {"U&'d\\0061t'", {{T::UnicodeString, "d\\0061t"}}},
          {"u &'x'", {{T::Var, "u"}, {T::Amp, "&"}, {T::String, "x"}}},
          {"B'01' X'FF' N'x' XX'y'", {{T::BitString, "01"}, {T::HexString, "FF"}, {T::NationalString, "x"},
                                      {T::Var, "XX"}, {T::String, "y"}}},
          {"X\"FF\"", {{T::Var, "X"}, {T::QuotedIdentifier, "FF"}}},
          {"E'a\\'b' e'x'", {{T::EscapeString, "E:a\\'b"}, {T::EscapeString, "e:x"}}},
          {"r'it''s' R\"x\"", {{T::RawString, "it's"}, {T::RawString, "x"}}},
          {"r'a\\'b'", {{T::RawString, "a\\'b"}}},
          {"r'' x", {{T::RawString, ""}, {T::Var, "x"}}},
          {"r'''a'''''", {{T::RawString, "a''"}}},
          // Hints.
          {"/*+ FULL(t) */", {{T::Hint, "FULL(t)"}}},
          {"/*+*/", {{T::Hint, ""}}},
          {"/*+ a /* b */ c */", {{T::Hint, "a /* b"}, {T::Var, "c"}, {T::Star, "*"}, {T::Slash, "/"}}},
      },
      TokenizerConfig::make_default());
}

TEST(Scanner, StringEscapes) {
  // Keep mode: the backslash escapes, unknown escapes stay as written.
  auto keep = with([](TokenizerConfig& c) { c.string_escapes.push_back(U'\\'); });
  check_all(
      {
          {"'a\\nb'", {{T::String, "a\nb"}}},
          {"'\\q'", {{T::String, "\\q"}}},
          {"'\\x41'", {{T::String, "A"}}},
          {"'\\x4g'", {{T::String, "\\x4g"}}},
          {"'\\u0041'", {{T::String, "\\u0041"}}},
          {"'a\\'b'", {{T::String, "a'b"}}},
          {"'\\Z\\%\\_\\0'", {{T::String, std::string("\x1a%_\0", 4)}}},
          {"'\\xe9'", {{T::String, "\xc3\xa9"}}},
          {"\"\"\"a\\tb\"\"\"", {{T::TripleDoubleQuotedString, "a\tb"}}},
          {"E'a\\'b'", {{T::EscapeString, "E:a\\'b"}}},
      },
      keep);
  auto mysql_like = with([](TokenizerConfig& c) {
    c.string_escapes.push_back(U'\\');
    c.escape_follow_chars = {U'0', U'b', U'n', U'r', U't', U'Z', U'%', U'_'};
  });
  check_all(
      {
          {"'\\q'", {{T::String, "q"}}},
          {"'\\Z'", {{T::String, "\x1a"}}},
          {"'\\x41'", {{T::String, "x41"}}},
          {"'\\\\'", {{T::String, "\\"}}},
      },
      mysql_like);
  auto octal = with([](TokenizerConfig& c) {
    c.string_escapes.push_back(U'\\');
    c.escape_follow_chars = {U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'x', U'u'};
  });
  check_all(
      {
          {"'\\101'", {{T::String, "A"}}},
          {"'\\400'", {{T::String, "400"}}},
          {"'\\0'", {{T::String, std::string("\0", 1)}}},
          {"'\\u00e9'", {{T::String, "\xc3\xa9"}}},
          {"'\\uD800'", {{T::String, "uD800"}}},
      },
      octal);
}

TEST(Scanner, StringSettings) {
  auto last_quote = with([](TokenizerConfig& c) {
    c.string_escapes.push_back(U'\\');
    c.literal_backslash_before_last_quote = true;
  });
  check_all(
      {
          {"'C:\\'", {{T::String, "C:\\"}}},
          {"'a\\'b'", {{T::String, "a'b"}}},
      },
      last_quote);
  auto unterminated = with([](TokenizerConfig& c) { c.accept_unterminated_strings = true; });
  check_all({{"x 'abc", {{T::Var, "x"}, {T::String, "abc"}}}}, unterminated);
  auto byte_strings = with([](TokenizerConfig& c) { c.b_prefix_is_byte_string = true; });
  check_all({{"b'01'", {{T::ByteString, "01"}}}}, byte_strings);
  auto double_strings = with([](TokenizerConfig& c) { c.quotes.insert("\"", "\""); });
  // The double quote stays an identifier quote: the identifier wins.
  check_all({{"\"a\"", {{T::QuotedIdentifier, "a"}}}}, double_strings);
  auto double_only = with([](TokenizerConfig& c) {
    c.quotes.insert("\"", "\"");
    c.identifiers.erase(U'"');
  });
  check_all(
      {
          {"\"a\"", {{T::String, "a"}}},
          {"X\"FF\" b\"1\" n\"x\"", {{T::HexString, "FF"}, {T::ByteString, "1"}, {T::NationalString, "x"}}},
      },
      double_only);
  auto triple_single = with([](TokenizerConfig& c) { c.quotes.insert("'''", "'''"); });
  check_all({{"'''a''b'''", {{T::TripleSingleQuotedString, "a''b"}}}}, triple_single);
  auto raw_plain = with([](TokenizerConfig& c) { c.raw_string_backslash_escapes_quote = false; });
  check_all({{"r'a\\'", {{T::RawString, "a\\"}}}}, raw_plain);
  auto brackets = with([](TokenizerConfig& c) { c.identifiers.insert(U'[', U']'); });
  check_all(
      {
          {"[a]]b]", {{T::QuotedIdentifier, "a]b"}}},
          {"[a\\]b]", {{T::QuotedIdentifier, "a\\"}, {T::Var, "b"}, {T::RBracket, "]"}}},
      },
      brackets);
}

TEST(Scanner, NumberSettings) {
  auto hex = with([](TokenizerConfig& c) { c.hex_0x_literals = true; });
  check_all(
      {
          {"0x1F", {{T::HexString, "1F"}}},
          {"0x1.8p3 0x1p-2", {{T::Number, "0x1.8p3"}, {T::Number, "0x1p-2"}}},
          {"0x1.p3", {{T::HexString, "1"}, {T::Dot, "."}, {T::Var, "p3"}}},
          {"0xg", {{T::Number, "0"}, {T::Var, "xg"}}},
          {"0x", {{T::Number, "0"}, {T::Var, "x"}}},
      },
      hex);
  auto hex_number = with([](TokenizerConfig& c) {
    c.hex_0x_literals = true;
    c.hex_0x_is_number = true;
    c.strip_number_underscores = true;
  });
  check_all({{"0x1F 0X1f_ff", {{T::HexNumber, "1F"}, {T::HexNumber, "1fff"}}}}, hex_number);
  auto hex_empty = with([](TokenizerConfig& c) {
    c.hex_0x_literals = true;
    c.hex_0x_empty_is_string = true;
  });
  check_all({{"0x 0x", {{T::HexString, ""}, {T::HexString, ""}}}, {"0xg", {{T::Number, "0"}, {T::Var, "xg"}}}},
            hex_empty);
  auto strip = with([](TokenizerConfig& c) { c.strip_number_underscores = true; });
  check_all({{"1_000 .1_5", {{T::Number, "1000"}, {T::Number, ".15"}}}}, strip);
  auto digit_words = with([](TokenizerConfig& c) {
    c.identifiers_can_start_with_digit = true;
    c.hex_0x_literals = true;
  });
  check_all(
      {
          {"1a 1_a 123 1a#b", {{T::Identifier, "1a"}, {T::Identifier, "1_a"}, {T::Number, "123"},
                               {T::Identifier, "1a#b"}}},
          {"0xg", {{T::Identifier, "0xg"}}},
      },
      digit_words);
  auto suffixes = with([](TokenizerConfig& c) {
    c.numeric_literals.insert("L", "BIGINT");
    c.numeric_literals.insert("BD", "DECIMAL");
  });
  check_all(
      {
          {"10L 10l 1.5bd", {{T::Number, "10::BIGINT"}, {T::Number, "10::BIGINT"}, {T::Number, "1.5::DECIMAL"}}},
          {"10Lx", {{T::Number, "10"}, {T::Var, "Lx"}}},
      },
      suffixes);
}

TEST(Scanner, DollarVariables) {
  auto vars = with([](TokenizerConfig& c) { c.dollar_variables = true; });
  check_all(
      {
          {"$1 $x $", {{T::Var, "$1"}, {T::Var, "$x"}, {T::Var, "$"}}},
          {"${name}", {{T::Var, "$"}, {T::LBrace, "{"}, {T::Var, "name"}, {T::RBrace, "}"}}},
          {"$a$b$ $$x$$", {{T::Var, "$a$b$"}, {T::DollarString, "x"}}},
          {"$a$b$a$", {{T::DollarString, std::string("a\0b", 3)}}},
      },
      vars);
}

TEST(Scanner, GeneralModeDifferences) {
  const TokenizerConfig& generic = tokenizer_config(DialectType::Generic);
  // The same text once pure ASCII and once with a non-ASCII character elsewhere.
  EXPECT_EQ(toks("@x#>y", generic), (std::vector<Tok>{{T::Var, "@x"}, {T::HashArrow, "#>"}, {T::Var, "y"}}));
  EXPECT_EQ(toks("@x#>y é", generic),
            (std::vector<Tok>{{T::Var, "@x#"}, {T::Gt, ">"}, {T::Var, "y"}, {T::Var, "é"}}));
  check_all(
      {
          {"\xe2\x88\x92" "1", {{T::Dash, "\xe2\x88\x92"}, {T::Number, "1"}}},
          {"\xe2\x80\x98it\xe2\x80\x99", {{T::String, "it"}}},
          {"\xe2\x80\x9c" "col\xe2\x80\x9d", {{T::QuotedIdentifier, "col"}}},
          {"\xe2\x80\x98" "abc", {{T::String, "abc"}}},
          {"a\xe2\x81\x84" "b", {{T::Var, "a"}, {T::Slash, "\xe2\x81\x84"}, {T::Var, "b"}}},
          {"é 名前", {{T::Var, "é"}, {T::Var, "名前"}}},
          {"a\xe3\x80\x80" "b", {{T::Var, "a"}, {T::Var, "b"}}},
          {"a\xc2\xa0" "b\xef\xbb\xbf" "c", {{T::Var, "a"}, {T::Var, "b"}, {T::Var, "c"}}},
          {"'é' x", {{T::String, "é"}, {T::Var, "x"}}},
          {"\"é\"\"x\"", {{T::QuotedIdentifier, "é\"x"}}},
          {"$é$ b $é$", {{T::DollarString, std::string("é\0 b ", 6)}}},
      },
      generic);
  // Digit-led words: ASCII variant takes '#', the general variant does not.
  auto digit_words = with([](TokenizerConfig& c) { c.identifiers_can_start_with_digit = true; });
  EXPECT_EQ(toks("1a#b é", digit_words), (std::vector<Tok>{{T::Identifier, "1a"}, {T::Var, "#b"}, {T::Var, "é"}}));
}

TEST(Scanner, SpansAsciiAndCodePoints) {
  const TokenizerConfig& generic = tokenizer_config(DialectType::Generic);
  struct SpanCase {
    std::string_view sql;
    std::size_t index;
    Span span;
  };
  const SpanCase cases[] = {
      {"SELECT 1", 0, {0, 6, 1, 7}},
      {"SELECT 1", 1, {7, 8, 1, 9}},
      {"a\nb", 1, {2, 3, 2, 2}},
      {"'é' x", 0, {0, 3, 1, 4}},
      {"'é' x", 1, {4, 5, 1, 6}},
      {"'a\nbc' d", 0, {0, 6, 2, 4}},
      {"'a\nbc' d", 1, {7, 8, 2, 6}},
      {"'a''\nb' d", 1, {8, 9, 2, 5}},
      {"\"x\ny\" z", 1, {6, 7, 2, 5}},
      {"/*+\n\n*/ x", 0, {0, 7, 3, 3}},
      {"a\r\nb", 1, {3, 4, 2, 2}},
      {"X'FF'", 0, {0, 5, 1, 6}},
      {"r'a' b", 0, {0, 4, 1, 5}},
      {"名前 x", 1, {3, 4, 1, 5}},
      {"$$a\nb$$ c", 1, {8, 9, 2, 6}},
  };
  for (const SpanCase& c : cases) {
    auto r = tokenize(c.sql, generic);
    ASSERT_TRUE(r.ok()) << c.sql;
    ASSERT_LT(c.index, r->size()) << c.sql;
    EXPECT_EQ((*r)[c.index].span(), c.span) << c.sql << " token " << c.index;
  }
}

TEST(Scanner, HexBackOffColumn) {
  auto hex = with([](TokenizerConfig& c) { c.hex_0x_literals = true; });
  auto r = tokenize("0xg", hex);
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r->size(), 2u);
  EXPECT_EQ((*r)[0].span(), (Span{0, 1, 1, 2}));
  EXPECT_EQ((*r)[1].span(), (Span{1, 3, 1, 4}));
}

TEST(Scanner, LongWordsAreNotLookedUp) {
  auto cfg = with([](TokenizerConfig& c) {
    c.keywords.insert(std::string(128, 'A'), TokenType::Select);
    c.keywords.insert(std::string(129, 'A'), TokenType::Select);
  });
  EXPECT_EQ(toks(std::string(128, 'a'), cfg), (std::vector<Tok>{{T::Select, std::string(128, 'a')}}));
  EXPECT_EQ(toks(std::string(129, 'a'), cfg), (std::vector<Tok>{{T::Var, std::string(129, 'a')}}));
  auto empty = with([](TokenizerConfig& c) { c.keywords.clear(); });
  EXPECT_EQ(toks("SELECT", empty), (std::vector<Tok>{{T::Var, "SELECT"}}));
}

TEST(Scanner, SingleTokenTableDrivesCharacters) {
  auto cfg = with([](TokenizerConfig& c) {
    c.single_tokens.erase(U'%');
    c.single_tokens.insert(U'\\', TokenType::Backslash);
  });
  EXPECT_EQ(toks("a\\b", cfg), (std::vector<Tok>{{T::Var, "a"}, {T::Backslash, "\\"}, {T::Var, "b"}}));
  CoreError e = test::tok_error("5 % 2", cfg);
  EXPECT_EQ(e.message, "Unexpected character: '%'");
}

}  // namespace
}  // namespace zsql
