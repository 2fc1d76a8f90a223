// Display texts of identifiers, qualified columns and literals.
#include <gtest/gtest.h>

#include <string>

#include "ast/display.hpp"

using namespace zsql;

TEST(AstDisplay, Identifiers) {
  EXPECT_EQ(to_display(Identifier{.name = "a\"b", .quoted = true}), "\"a\"b\"");
  EXPECT_EQ(to_display(Identifier{.name = "Sales"}), "Sales");
  EXPECT_EQ(to_display(Identifier{.name = " x ", .quoted = false}), " x ");
}

TEST(AstDisplay, Columns) {
  EXPECT_EQ(to_display(Column{.name = Identifier{.name = "id"}, .table = Identifier{.name = "T", .quoted = true}}),
            "\"T\".id");
  EXPECT_EQ(to_display(Column{.name = Identifier{.name = "id", .quoted = true}}), "\"id\"");
}

TEST(AstDisplay, Literals) {
  using L = Literal;
  struct Case {
    Literal literal;
    const char* expected;
  };
  const Case cases[] = {
      {L::String{"it's"}, "'it's'"},
      {L::Number{"1.50"}, "1.50"},
      {L::HexString{"FF"}, "X'FF'"},
      {L::HexNumber{"1F"}, "0x1F"},
      {L::BitString{"101"}, "B'101'"},
      {L::ByteString{"ab"}, "b'ab'"},
      {L::NationalString{"n"}, "N'n'"},
      {L::Date{"2024-01-01"}, "DATE '2024-01-01'"},
      {L::Time{"10:00"}, "TIME '10:00'"},
      {L::Timestamp{"2024-01-01 10:00"}, "TIMESTAMP '2024-01-01 10:00'"},
      {L::Datetime{"2024-01-01 10:00"}, "DATETIME '2024-01-01 10:00'"},
      {L::TripleQuotedString{"x", U'\''}, "'''x'''"},
      {L::TripleQuotedString{"y", U'"'}, "\"\"\"y\"\"\""},
      {L::TripleQuotedString{"z", U'\u00e9'}, "\u00e9\u00e9\u00e9z\u00e9\u00e9\u00e9"},
      {L::EscapeString{"a\\n"}, "E'a\\n'"},
      {L::DollarString{"abc"}, "$$abc$$"},
      {L::RawString{"r"}, "r'r'"},
  };
  for (const Case& c : cases) EXPECT_EQ(to_display(c.literal), c.expected);
}

TEST(AstDisplay, NodeShortDisplay) {
  EXPECT_EQ(node_short_display(Expression::make<NodeKind::Literal>(Literal::String{"x"})), "'x'");
  EXPECT_EQ(node_short_display(Expression::make<NodeKind::Boolean>(BooleanLiteral{.value = true})), "TRUE");
  EXPECT_EQ(node_short_display(Expression::make<NodeKind::Boolean>(BooleanLiteral{.value = false})), "FALSE");
  EXPECT_EQ(node_short_display(Expression()), "NULL");
  EXPECT_EQ(node_short_display(Expression::make<NodeKind::Identifier>(Identifier{.name = "a", .quoted = true})),
            "\"a\"");
  EXPECT_EQ(node_short_display(Expression::make<NodeKind::Column>(
                Column{.name = Identifier{.name = "c"}, .table = Identifier{.name = "t"}})),
            "t.c");
  EXPECT_EQ(node_short_display(Expression::make<NodeKind::Star>(Star{})), "*");
  EXPECT_EQ(node_short_display(Expression::make<NodeKind::Select>(Select{})), "SELECT ...");
  // Every other kind shows its debug text.
  Expression pi = Expression::make<NodeKind::Pi>();
  EXPECT_EQ(node_short_display(pi), debug_text(pi));
}
