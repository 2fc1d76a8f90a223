#include <gtest/gtest.h>

#include <vector>

#include "ast/ast.hpp"
#include "guard/ast_guard.hpp"

namespace zsql {
namespace {

Expression column(const char* name) { return Expression::make<NodeKind::Column>(Column{.name = Identifier{.name = name}}); }

Expression connect(NodeKind kind, Expression left, Expression right, bool commented = false) {
  BinaryOp op{.left = std::move(left), .right = std::move(right)};
  if (commented) op.operator_comments.push_back("/* c */");
  return Expression(kind, std::move(op));
}

// A left-nested chain of `terms` columns; link number `comment_at` carries a comment.
Expression chain(NodeKind kind, int terms, int comment_at = -1) {
  Expression e = column("c");
  for (int i = 1; i < terms; ++i) e = connect(kind, std::move(e), column("c"), i == comment_at);
  return e;
}

Expression select_of(Expression item) {
  Select s;
  s.expressions.push_back(std::move(item));
  return Expression::make<NodeKind::Select>(std::move(s));
}

// A path of nested Paren nodes around a column: `depth` levels below the root.
Expression parens(int depth) {
  Expression e = column("c");
  for (int i = 0; i < depth; ++i) e = Expression::make<NodeKind::Paren>(Paren{.this_ = std::move(e)});
  return e;
}

guard::AstMeasure measure(const Expression& e) { return ast_size_and_depth(std::span<const Expression>(&e, 1), false, 0, false, 0); }

TEST(GuardTree, ConnectorChains) {
  struct Case {
    const char* name;
    Expression tree;
    guard::AstMeasure expected;
  };
  Case cases[] = {
      // 9,999 ANDs and 10,000 columns under the SELECT: the chain is one level below it.
      {"AND chain of 10,000 terms", select_of(chain(NodeKind::And, 10000)), {20000, 2}},
      {"OR chain", chain(NodeKind::Or, 50), {99, 1}},
      {"OR under AND is one level deeper",
       connect(NodeKind::And, connect(NodeKind::Or, column("a"), column("b")), column("c")), {5, 2}},
      {"a comment restarts the growth", chain(NodeKind::And, 10, 5), {19, 3}},
      {"a mixed node breaks the chain", connect(NodeKind::And, connect(NodeKind::Add, column("a"), column("b")), column("c")),
       {5, 2}},
  };
  for (auto& c : cases) EXPECT_EQ(measure(c.tree), c.expected) << c.name;
}

TEST(GuardTree, GuardsAndTheirErrorKinds) {
  Expression deep_chain = select_of(chain(NodeKind::And, 10000));
  EXPECT_TRUE(ast_guard(deep_chain, GuardOptions::standard()).ok());

  Expression deep = parens(513);
  auto g = ast_guard(deep, GuardOptions::standard());
  ASSERT_FALSE(g.ok());
  EXPECT_EQ(g.error().kind, CoreError::Kind::Generate);
  EXPECT_EQ(to_string(g.error()), "Generation error: E_GUARD_AST_DEPTH_EXCEEDED: value 513 exceeds configured limit 512");
  EXPECT_TRUE(ast_guard(parens(512), GuardOptions::standard()).ok());
  // ClickHouse's own generator limits allow 4,096.
  EXPECT_TRUE(ast_guard(deep, guard::clickhouse_raise(GuardOptions::standard())).ok());

  std::vector<Expression> statements;
  statements.push_back(parens(2));  // 3 nodes
  statements.push_back(parens(1));  // 2 nodes
  GuardOptions limits;
  limits.max_ast_nodes = 5;
  EXPECT_TRUE(parser_ast_guard(statements, limits).ok());
  limits.max_ast_nodes = 4;
  auto p = parser_ast_guard(statements, limits);
  ASSERT_FALSE(p.ok());
  EXPECT_EQ(to_string(p.error()),
            "Parse error at line 0, column 0: E_GUARD_AST_BUDGET_EXCEEDED: value 5 exceeds configured limit 4");
  EXPECT_TRUE(parser_ast_guard(statements, GuardOptions::none()).ok());
  EXPECT_TRUE(parser_ast_guard({}, GuardOptions::standard()).ok());
}

}  // namespace
}  // namespace zsql

namespace zsql {
namespace {

// The guards count in any order while a tree is within the limits, and report an excess with the
// values of the ordered walk, which stops at the first node past a limit: for every pair of small
// limits the error is the one the ordered walk's measure gives.
TEST(GuardTree, ExcessIsReportedAsTheOrderedWalkFindsIt) {
  Expression wide_then_deep = select_of(connect(NodeKind::Add, chain(NodeKind::Mul, 6), parens(6)));
  Expression deep_then_wide = select_of(connect(NodeKind::Add, parens(6), chain(NodeKind::Mul, 6)));
  Expression chains = select_of(connect(NodeKind::And, chain(NodeKind::Or, 5, 2), chain(NodeKind::And, 5)));
  const Expression* trees[] = {&wide_then_deep, &deep_then_wide, &chains};
  for (const Expression* tree : trees) {
    for (uint64_t nodes = 1; nodes <= 30; ++nodes) {
      for (uint64_t depth = 1; depth <= 9; ++depth) {
        for (int enabled = 1; enabled <= 3; ++enabled) {
          GuardOptions limits = GuardOptions::none();
          if (enabled & 1) limits.max_ast_nodes = nodes;
          if (enabled & 2) limits.max_ast_depth = depth;
          guard::AstMeasure ordered =
              ast_size_and_depth(std::span<const Expression>(tree, 1), limits.max_ast_nodes.has_value(), nodes,
                                 limits.max_ast_depth.has_value(), depth);
          Status expected = guard::judge_ast_measure(ordered, limits, CoreError::Kind::Generate);
          Status got = ast_guard(*tree, limits);
          ASSERT_EQ(got.ok(), expected.ok()) << nodes << " " << depth << " " << enabled;
          if (!got.ok()) EXPECT_EQ(got.error(), expected.error()) << nodes << " " << depth << " " << enabled;
          TreeKinds kinds;
          Status with_kinds = ast_guard(*tree, limits, &kinds);
          EXPECT_EQ(with_kinds.ok(), expected.ok());
          Status parsed = parser_ast_guard(std::span<const Expression>(tree, 1), limits);
          Status parsed_expected = guard::judge_ast_measure(ordered, limits, CoreError::Kind::Parse);
          ASSERT_EQ(parsed.ok(), parsed_expected.ok());
          if (!parsed.ok()) EXPECT_EQ(parsed.error(), parsed_expected.error());
        }
      }
    }
  }
}

}  // namespace
}  // namespace zsql
