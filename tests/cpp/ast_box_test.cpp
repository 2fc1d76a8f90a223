// Optional records held out of line: the fields keep the interface of std::optional, so code
// written against either form compiles and behaves the same.
#include <gtest/gtest.h>

#include <optional>
#include <type_traits>

#include "ast/ast.hpp"
#include "ast/model_ops.hpp"

using namespace zsql;

namespace {

Identifier ident(const char* name) { return Identifier{.name = name}; }

}  // namespace

TEST(AstBox, LargeRareOptionalsAreOutOfLine) {
  static_assert(std::is_same_v<decltype(TableRef::alias), OptBox<Identifier>>);
  static_assert(std::is_same_v<decltype(Select::with), OptBox<With>>);
  static_assert(std::is_same_v<decltype(Select::order_by), OptBox<OrderBy>>);
  static_assert(std::is_same_v<decltype(Join::this_), Expression>);
  // Small or usually present optionals stay inline.
  static_assert(std::is_same_v<decltype(Select::where_clause), std::optional<Where>>);
  static_assert(std::is_same_v<decltype(Identifier::span), OptBox<Span>>);  // never set by the parser
  // Lists hold their elements inline.
  static_assert(std::is_same_v<decltype(TableRef::column_aliases), std::vector<Identifier>>);
  // A record of plain values stays plain and copyable.
  static_assert(is_plain_v<TriggerReferencing> && std::is_copy_constructible_v<TriggerReferencing>);
  static_assert(std::is_copy_constructible_v<OptBox<Identifier>>);
  static_assert(!std::is_copy_constructible_v<OptBox<OrderBy>>);  // holds nodes: clone() only
}

TEST(AstBox, OptionalInterface) {
  TableRef t;
  EXPECT_FALSE(t.alias.has_value());
  EXPECT_FALSE(t.alias);
  EXPECT_TRUE(t.alias == std::nullopt);

  t.alias = ident("a");  // = value
  ASSERT_TRUE(t.alias.has_value());
  EXPECT_EQ(t.alias->name, "a");
  EXPECT_EQ((*t.alias).name, "a");
  EXPECT_TRUE(t.alias == ident("a"));
  EXPECT_FALSE(t.alias == ident("b"));

  t.alias = std::nullopt;
  EXPECT_FALSE(t.alias.has_value());

  t.alias.emplace(ident("e"));
  EXPECT_EQ(t.alias.value().name, "e");

  std::optional<Identifier> from_reader = ident("r");  // what a reader returns
  t.alias = from_reader;                               // copied
  EXPECT_TRUE(t.alias == from_reader);
  t.alias = std::optional<Identifier>();  // moved, absent
  EXPECT_TRUE(t.alias == std::optional<Identifier>());
  t.alias = std::move(from_reader);
  EXPECT_EQ(t.alias->name, "r");

  std::optional<Identifier> out(t.alias);  // copied out, on request only
  static_assert(!std::is_convertible_v<const OptBox<Identifier>&, std::optional<Identifier>>);
  EXPECT_EQ(out->name, "r");
  EXPECT_EQ(t.alias.value_or(ident("x")).name, "r");
  t.alias.reset();
  EXPECT_EQ(t.alias.value_or(ident("x")).name, "x");

  OptBox<Identifier> built(std::optional<Identifier>(ident("c")));
  OptBox<Identifier> copy = built;
  copy->name = "d";
  EXPECT_EQ(built->name, "c");  // a copy owns its own value
  std::optional<Identifier> moved_out = std::move(copy);
  EXPECT_EQ(moved_out->name, "d");
  EXPECT_FALSE(copy.has_value());
}

TEST(AstBox, CopyEqualityAndDebugTextLookThrough) {
  TableRef t;
  t.name = ident("t");
  t.alias = ident("a");
  t.when = HistoricalData{};
  TableRef c = clone(t);
  EXPECT_TRUE(c == t);
  ASSERT_TRUE(c.alias.has_value());
  EXPECT_NE(c.alias.get(), t.alias.get());
  c.alias->name = "b";
  EXPECT_FALSE(c == t);
  c.alias = std::nullopt;
  EXPECT_FALSE(c == t);

  TriggerReferencing r{.old_table = ident("o")};
  EXPECT_EQ(debug_text(r),
            "TriggerReferencing { old_table: Some(Identifier { name: \"o\", quoted: false, trailing_comments: [], "
            "span: None }), new_table: None, old_row: None, new_row: None }");
}

TEST(AstBox, OutOfLineFieldsOfOtherTypes) {
  // Optional nodes, lists and texts declared out of line field by field.
  static_assert(std::is_same_v<decltype(Select::prewhere), OptBox<Expression>>);
  static_assert(std::is_same_v<decltype(Select::kind), OptBox<std::string>>);
  static_assert(std::is_same_v<decltype(TableRef::system_time), OptBox<std::string>>);
  Select s;
  EXPECT_FALSE(s.kind == "STRUCT");
  s.kind = "STRUCT";
  EXPECT_TRUE(s.kind == "STRUCT");
  EXPECT_EQ(*s.kind, "STRUCT");
  EXPECT_EQ(s.kind.value_or(""), "STRUCT");
  s.prewhere = Expression::make<NodeKind::Pi>();
  s.limit_by.emplace();
  s.limit_by->push_back(Expression::make<NodeKind::Pi>());
  Select c = clone(s);
  EXPECT_TRUE(c == s);
  EXPECT_NE(c.limit_by.get(), s.limit_by.get());
  c.limit_by->clear();
  EXPECT_FALSE(c == s);
  std::string text = debug_text(s);
  EXPECT_NE(text.find("prewhere: Some(Pi(Pi))"), std::string::npos) << text;
  EXPECT_NE(text.find("limit_by: Some([Pi(Pi)])"), std::string::npos) << text;
  EXPECT_NE(text.find("kind: Some(\"STRUCT\")"), std::string::npos) << text;
}
