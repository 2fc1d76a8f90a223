// Node constructors and accessors.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ast/accessors.hpp"
#include "ast/ast.hpp"
#include "ast_gen/visit.hpp"

namespace zsql {
namespace {

Expression col(const std::string& n) { return expr::column_from_name(n); }

Expression alias(Expression e, const std::string& a) {
  Alias x;
  x.this_ = std::move(e);
  x.alias = identifier_new(a);
  return Expression::make<NodeKind::Alias>(std::move(x));
}

TEST(AccessorsNodes, Constructors) {
  Identifier id = identifier_new("n");
  EXPECT_EQ(id.name, "n");
  EXPECT_FALSE(id.quoted);
  EXPECT_TRUE(identifier_new_quoted("n").quoted);

  Expression c = expr::qualified_column("t", "c");
  EXPECT_EQ(c.as<Column>().table->name, "t");
  EXPECT_EQ(c.as<Column>().name.name, "c");
  EXPECT_FALSE(c.as<Column>().join_mark);
  EXPECT_FALSE(col("c").as<Column>().table.has_value());

  struct Case {
    std::int64_t value;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {-42, "-42"}, {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
               {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"}};
  for (const Case& k : cases) {
    Expression n = number_literal_from_i64(k.value);
    ASSERT_TRUE(n.as<Literal>().get_if<Literal::Number>());
    EXPECT_EQ(n.as<Literal>().as<Literal::Number>().value, k.text);
  }
  std::string owned = "text";
  EXPECT_EQ(expr::string_literal_from_string(std::move(owned)), expr::string_literal("text"));
  EXPECT_EQ(expr::string_literal_cloned("text"), expr::string_literal("text"));

  Expression asc = expr::ordered_asc(col("a"));
  EXPECT_TRUE(asc.as<Ordered>().explicit_asc);
  EXPECT_FALSE(asc.as<Ordered>().desc);
  Expression desc = expr::ordered_desc(col("a"));
  EXPECT_TRUE(desc.as<Ordered>().desc);
  EXPECT_FALSE(desc.as<Ordered>().explicit_asc);

  std::vector<Expression> values;
  values.push_back(col("v"));
  Expression not_in = expr::not_in_list(col("x"), std::move(values));
  EXPECT_TRUE(not_in.as<In>().not_);
  EXPECT_EQ(not_in.as<In>().expressions.size(), 1u);
  Expression f = expr::function_call("f", {});
  EXPECT_EQ(f.as<Function>().name, "f");
  EXPECT_TRUE(expr::or_node(col("a"), col("b")).is(NodeKind::Or));
  EXPECT_EQ(expression_kind_name(expr::concat_ws(col("s"), {})), "concat_ws");
  EXPECT_EQ(expression_kind_name(Expression::make<NodeKind::JSONBObjectAgg>(JSONBObjectAgg{})), "j_s_o_n_b_object_agg");
}

TEST(AccessorsNodes, Names) {
  Expression a = alias(col("x"), "y");
  EXPECT_EQ(expr::name(a), "x");
  EXPECT_EQ(expr::output_name(a), "y");
  EXPECT_EQ(expr::alias_or_name(a), "y");
  EXPECT_EQ(expr::name(alias(alias(col("x"), "y"), "z")), "x");
  EXPECT_EQ(expr::alias_or_name(alias(col("x"), "")), "x");

  Expression t = Expression::make<NodeKind::Boolean>(BooleanLiteral{.value = true});
  EXPECT_EQ(expr::name(t), "TRUE");
  EXPECT_EQ(expr::name(Expression::make<NodeKind::Boolean>(BooleanLiteral{.value = false})), "FALSE");
  EXPECT_EQ(expr::output_name(t), "");
  EXPECT_EQ(expr::name(Expression()), "NULL");
  EXPECT_EQ(expr::name(expr::string_literal("s")), "s");
  EXPECT_EQ(expr::output_name(number_literal_from_i64(3)), "3");
  EXPECT_EQ(expr::name(Expression::make<NodeKind::Star>(Star{})), "*");
  EXPECT_EQ(expr::name(expr::function_call("f", {})), "f");
  EXPECT_EQ(expr::output_name(expr::function_call("f", {})), "");
  EXPECT_EQ(expr::name(expr::qualified_column("t", "c")), "c");

  Subquery s;
  s.this_ = col("q");
  Expression sub = Expression::make<NodeKind::Subquery>(std::move(s));
  EXPECT_EQ(expr::output_name(sub), "");
  EXPECT_EQ(expr::name(sub), "");
  sub.as<Subquery>().alias = identifier_new("t");
  EXPECT_EQ(expr::output_name(sub), "t");
  EXPECT_EQ(expr::name(sub), "");

  TableRef tr;
  tr.name = identifier_new("t");
  tr.schema = identifier_new("s");
  tr.alias = identifier_new("a");
  Expression table = Expression::make<NodeKind::Table>(std::move(tr));
  EXPECT_EQ(expr::alias_or_name(table), "a");
  EXPECT_EQ(expr::name(table), "t");
  EXPECT_EQ(expr::output_name(table), "");
  table.as<TableRef>().alias.reset();
  EXPECT_EQ(expr::alias_or_name(table), "t");
}

TEST(AccessorsNodes, Operands) {
  Expression add = Expression::make<NodeKind::Add>(BinaryOp{.left = col("l"), .right = col("r")});
  EXPECT_EQ(expr::name(*expr::this_child(add)), "l");
  EXPECT_EQ(expr::name(*expr::expression_child(add)), "r");
  Select sel;
  Expression select = Expression::make<NodeKind::Select>(std::move(sel));
  EXPECT_EQ(expr::this_child(select), nullptr);
  EXPECT_EQ(expr::expression_child(select), nullptr);
  EXPECT_EQ(expr::name(*expr::this_child(Expression::make<NodeKind::ReturnStmt>(col("r")))), "r");
  EXPECT_EQ(expr::this_child(Expression::make<NodeKind::BracedWildcard>(col("w"))), nullptr);
  Expression pow = Expression::make<NodeKind::Power>(BinaryFunc{.this_ = col("b"), .expression = col("e")});
  EXPECT_EQ(expr::name(*expr::expression_child(pow)), "e");
  EXPECT_EQ(expr::name(*expr::this_child(Expression::make<NodeKind::Sum>(AggFunc{.this_ = col("s")}))), "s");
  EXPECT_EQ(expr::name(*expr::this_child(alias(col("x"), "y"))), "x");
}

TEST(AccessorsNodes, Comments) {
  BinaryOp eq;
  eq.left = col("a");
  eq.right = col("b");
  eq.trailing_comments = {"c1", "c2"};
  BinaryOp match;
  match.left = col("a");
  match.right = col("b");
  match.trailing_comments = {"m"};
  match.left_comments = {"l"};
  Expression e = Expression::make<NodeKind::Eq>(std::move(eq));
  Expression m = Expression::make<NodeKind::Match>(std::move(match));
  ASSERT_EQ(expr::comments(e).size(), 2u);
  EXPECT_EQ(expr::comments(e)[1], "c2");
  EXPECT_TRUE(expr::comments(m).empty());
  Expression c = col("c");
  c.as<Column>().trailing_comments.push_back("cc");
  EXPECT_EQ(expr::comments(c).size(), 1u);
  Alias a;
  a.this_ = col("x");
  a.pre_alias_comments = {"p"};
  EXPECT_TRUE(expr::comments(Expression::make<NodeKind::Alias>(std::move(a))).empty());
}

TEST(AccessorsNodes, InferredType) {
  Expression i = Expression::make<NodeKind::Int64>(UnaryFunc{.this_ = col("x")});
  i.as<UnaryFunc>().inferred_type = DataType(DataType::BigInt{});
  EXPECT_EQ(expr::inferred_type(i), nullptr);
  EXPECT_EQ(expr::inferred_type_slot(i), nullptr);

  Expression u = Expression::make<NodeKind::Upper>(UnaryFunc{.this_ = col("x")});
  EXPECT_EQ(expr::inferred_type(u), nullptr);
  ASSERT_NE(expr::inferred_type_slot(u), nullptr);
  *expr::inferred_type_slot(u) = DataType(DataType::Text{});
  ASSERT_NE(expr::inferred_type(u), nullptr);
  EXPECT_TRUE(expr::inferred_type(u)->get_if<DataType::Text>());

  EXPECT_EQ(expr::inferred_type(Expression::make<NodeKind::Paren>(Paren{.this_ = col("x")})), nullptr);

  // Exactly 205 kinds answer.
  std::size_t answering = 0;
  for (std::size_t k = 0; k < kKindCount; ++k) {
    NodeKind kind = static_cast<NodeKind>(k);
    Expression node = visit_kind(kind, [](auto c) -> Expression {
      constexpr NodeKind K = decltype(c)::value;
      using P = payload_type_t<K>;
      if constexpr (kIsFieldlessPayload<P>) return Expression::make<K>();
      else return Expression::make<K>(P{});
    });
    if (expr::inferred_type_slot(node)) ++answering;
  }
  EXPECT_EQ(answering, 205u);
}

TEST(AccessorsNodes, PlainColumnName) {
  EXPECT_EQ(expr::plain_column_name(col("c")), "c");
  EXPECT_EQ(expr::plain_column_name(expr::qualified_column("t", "c")), "t.c");
  Expression dot = Expression::make<NodeKind::Dot>(DotAccess{.this_ = expr::qualified_column("t", "c"), .field = identifier_new("f")});
  EXPECT_EQ(expr::plain_column_name(dot), "t.c.f");
  Expression dot2 = Expression::make<NodeKind::Dot>(DotAccess{.this_ = std::move(dot), .field = identifier_new("g")});
  EXPECT_EQ(expr::plain_column_name(dot2), "t.c.f.g");
  EXPECT_EQ(expr::plain_column_name(expr::string_literal("x")), "");
}

}  // namespace
}  // namespace zsql
