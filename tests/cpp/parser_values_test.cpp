// Readers of single values and the small value helpers.
#include <gtest/gtest.h>

#include "parser_test_util.hpp"

namespace zsql::test {
namespace {

using D = DialectType;

std::string show(const std::optional<Expression>& e) { return e ? debug_text(*e) : "nothing"; }

TEST(ParserValues, StringLiterals) {
  struct Case {
    const char* sql;
    D dialect;
    const char* result;
  } cases[] = {
      {"'abc'", D::Generic, "Literal(String(\"abc\"))"},
      {"X'AB'", D::Generic, "Literal(HexString(\"AB\"))"},
      {"N'x'", D::Generic, "Literal(NationalString(\"x\"))"},
      {"E'x'", D::PostgreSQL, "nothing"},
      {"$$x$$", D::PostgreSQL, "nothing"},
      {"abc", D::Generic, "nothing"},
  };
  for (const auto& c : cases) {
    Parser p = make_parser(c.sql, c.dialect);
    auto r = p.parse_string_literal();
    ASSERT_TRUE(r.ok()) << c.sql;
    EXPECT_EQ(show(*r), c.result) << c.sql;
    EXPECT_EQ(p.current, r->has_value() ? 1u : 0u) << c.sql;
  }
}

TEST(ParserValues, SignedNumbers) {
  struct Case {
    const char* sql;
    const char* result;
    uint64_t error_start;
  } cases[] = {
      {"42", "42", 0},
      {"-42", "-42", 0},
      {"9223372036854775807", "9223372036854775807", 0},
      {"9223372036854775808", "error: Invalid number: 9223372036854775808", 0},
      {"-9223372036854775808", "error: Invalid number: 9223372036854775808", 1},
      {"1.5 x", "error: Invalid number: 1.5", 4},
      {"- x", "error: Expected number", 2},
      {"'1'", "error: Expected number", 0},
  };
  for (const auto& c : cases) {
    Parser p = make_parser(c.sql);
    auto r = p.parse_signed_number();
    std::string got = r.ok() ? std::to_string(*r) : "error: " + r.error().message;
    EXPECT_EQ(got, c.result) << c.sql;
    if (!r.ok()) {
      EXPECT_EQ(r.error().start, c.error_start) << c.sql;
    }
  }
}

TEST(ParserValues, NameOrString) {
  struct Case {
    const char* sql;
    const char* result;
  } cases[] = {
      {"'abc'", "Identifier(Identifier { name: \"abc\", quoted: true, trailing_comments: [], span: None })"},
      {"\"Q\"", "Identifier(Identifier { name: \"Q\", quoted: true, trailing_comments: [], span: None })"},
      {"v", "Identifier(Identifier { name: \"v\", quoted: false, trailing_comments: [], span: None })"},
      {"SELECT", "nothing"},
      {"FROM", "nothing"},
      {"42", "nothing"},
  };
  for (const auto& c : cases) {
    Parser p = make_parser(c.sql);
    auto r = p.parse_name_or_string();
    EXPECT_EQ(show(r), c.result) << c.sql;
    EXPECT_EQ(p.current, r ? 1u : 0u) << c.sql;
  }
}

TEST(ParserValues, Variables) {
  Parser p = make_parser("v $1 ? 'x'", D::PostgreSQL);
  EXPECT_EQ(show(p.parse_variable()), "Var(Var { this: \"v\" })");
  auto param = p.parse_variable();
  ASSERT_TRUE(param.has_value());
  EXPECT_TRUE(param->is(NodeKind::Parameter) || param->is(NodeKind::Placeholder));
  EXPECT_TRUE(p.parse_variable().has_value());
  EXPECT_FALSE(p.parse_variable().has_value());
  EXPECT_EQ(p.current, 3u);
}

Expression ident(std::string name, bool quoted = false) {
  return Expression::make<NodeKind::Identifier>(Identifier{.name = std::move(name), .quoted = quoted});
}

TEST(ParserValues, SimpleExpressionText) {
  std::vector<Expression> args;
  args.push_back(Expression::make<NodeKind::Column>(
      Column{.name = Identifier{.name = "col", .quoted = true}, .table = Identifier{.name = "t"}}));
  args.push_back(Expression::make<NodeKind::Literal>(Literal(Literal::String{.value = "it's"})));
  args.push_back(Expression::make<NodeKind::Literal>(Literal(Literal::Number{.value = "2"})));
  args.push_back(Expression::make<NodeKind::Boolean>(BooleanLiteral{.value = true}));
  args.push_back(Expression());
  args.push_back(Expression::make<NodeKind::Literal>(Literal(Literal::HexString{.value = "AB"})));
  args.push_back(ident("n", true));
  args.push_back(Expression::make<NodeKind::Star>(Star{}));
  Expression call = Expression::make<NodeKind::Function>(Function{.name = "lower", .args = std::move(args)});
  EXPECT_EQ(simple_expression_text(call), "lower(t.\"col\", 'it's', 2, TRUE, NULL, ?, n, ?)");
}

TEST(ParserValues, SmallHelpers) {
  EXPECT_EQ(interval_unit_from_abbreviation("MILLISECON"), IntervalUnit::Millisecond);
  EXPECT_EQ(interval_unit_from_abbreviation("QTR"), IntervalUnit::Quarter);
  EXPECT_EQ(interval_unit_from_abbreviation("mm"), std::nullopt);
  EXPECT_EQ(interval_unit_from_abbreviation("M"), std::nullopt);

  auto number = [](const char* text) {
    return Expression::make<NodeKind::Literal>(Literal(Literal::Number{.value = text}));
  };
  EXPECT_EQ(literal_i64_value(number("-5")), -5);
  EXPECT_EQ(literal_i64_value(number("+7")), 7);
  EXPECT_EQ(literal_i64_value(number("9223372036854775808")), std::nullopt);
  EXPECT_EQ(literal_i64_value(number("1e3")), std::nullopt);
  EXPECT_EQ(literal_i64_value(ident("5")), std::nullopt);

  EXPECT_EQ(pseudocolumn_kind_from_name("rownum"), PseudocolumnKind::Rownum);
  EXPECT_EQ(pseudocolumn_kind_from_name("Object_Value"), PseudocolumnKind::ObjectValue);
  EXPECT_EQ(pseudocolumn_kind_from_name("ROWNUMS"), std::nullopt);

  EXPECT_TRUE(is_time_or_local_word("LOCAL"));
  EXPECT_TRUE(is_time_or_local_word("Time"));
  EXPECT_FALSE(is_time_or_local_word("times"));

  EXPECT_EQ(index_type_or_default(std::nullopt), "COLUMNSTORE");
  EXPECT_EQ(index_type_or_default("HASH"), "HASH");

  std::vector<std::pair<std::string, std::string>> pairs = {{"a", "1"}, {"b", "x y"}};
  std::vector<Expression> nodes;
  append_raw_option_nodes(pairs, nodes);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[1].as<Raw>().sql, "b=x y");
}

TEST(ParserValues, ParenthesisedTokenText) {
  struct Case {
    const char* sql;
    const char* text;
    std::size_t cursor;
  } cases[] = {
      {"( a ,b,'x' ) z", "(a, b, 'x')", 7},
      {"(f(1), (2)) z", "(f(1), (2))", 10},
      {"(a, b", "(a, b)", 4},
      {"a", "", 0},
  };
  for (const auto& c : cases) {
    Parser p = make_parser(c.sql);
    std::string out;
    parenthesised_token_text(p, out);
    EXPECT_EQ(out, c.text) << c.sql;
    EXPECT_EQ(p.current, c.cursor) << c.sql;
  }
}

}  // namespace
}  // namespace zsql::test
