// Pre-order, breadth-first, depth and scope walks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ast/accessors.hpp"
#include "ast/ast.hpp"
#include "ast/walk.hpp"

namespace zsql {
namespace {

Expression col(const std::string& n) { return expr::column_from_name(n); }
Expression bin(NodeKind k, Expression l, Expression r) {
  BinaryOp op;
  op.left = std::move(l);
  op.right = std::move(r);
  return Expression(k, std::move(op));
}

// kind name, or the name for named leaves
std::string label(const Expression& e) {
  std::string_view n = expr::name(e);
  return n.empty() ? std::string(e.kind_name()) : std::string(n);
}

template <class Walk>
std::vector<std::string> labels(Walk walk) {
  std::vector<std::string> out;
  while (const Expression* e = walk.next()) out.push_back(label(*e));
  return out;
}

// a + b * c
Expression sample() { return bin(NodeKind::Add, col("a"), bin(NodeKind::Mul, col("b"), col("c"))); }

TEST(WalkTree, PreOrderAndBreadthFirst) {
  Expression t = sample();
  EXPECT_EQ(labels(DfsIter(t)), (std::vector<std::string>{"add", "a", "mul", "b", "c"}));
  EXPECT_EQ(labels(BfsIter(t)), (std::vector<std::string>{"add", "a", "mul", "b", "c"}));
  Expression wide = bin(NodeKind::Add, bin(NodeKind::Mul, col("a"), col("b")), bin(NodeKind::Sub, col("c"), col("d")));
  EXPECT_EQ(labels(DfsIter(wide)), (std::vector<std::string>{"add", "mul", "a", "b", "sub", "c", "d"}));
  EXPECT_EQ(labels(BfsIter(wide)), (std::vector<std::string>{"add", "mul", "sub", "a", "b", "c", "d"}));
  EXPECT_EQ(tree_depth(t), 2u);
  std::vector<const Expression*> kids = children(t);
  ASSERT_EQ(kids.size(), 2u);
  EXPECT_EQ(label(*kids[0]), "a");
}

TEST(WalkTree, SingleLeaf) {
  Expression leaf = col("x");
  EXPECT_EQ(labels(DfsIter(leaf)), (std::vector<std::string>{"x"}));
  EXPECT_EQ(labels(BfsIter(leaf)), (std::vector<std::string>{"x"}));
  EXPECT_EQ(tree_depth(leaf), 0u);
  EXPECT_TRUE(children(leaf).empty());
}

Expression select_of(std::vector<Expression> projections) {
  Select s;
  s.expressions = std::move(projections);
  return Expression::make<NodeKind::Select>(std::move(s));
}

Expression subquery(Expression query, const char* alias = nullptr) {
  Subquery s;
  s.this_ = std::move(query);
  if (alias) s.alias = identifier_new(alias);
  return Expression::make<NodeKind::Subquery>(std::move(s));
}

Expression table(const char* name) {
  TableRef t;
  t.name = identifier_new(name);
  return Expression::make<NodeKind::Table>(std::move(t));
}

std::vector<Expression> one(Expression e) {
  std::vector<Expression> v;
  v.push_back(std::move(e));
  return v;
}

// SELECT a FROM t WHERE b IN (SELECT c FROM u) AND EXISTS (SELECT 1)
Expression query_with_predicates() {
  Expression inner = select_of(one(col("c")));
  inner.as<Select>().from = From{.expressions = one(table("u"))};
  In in;
  in.this_ = col("b");
  in.query = subquery(std::move(inner));
  Expression exists = Expression::make<NodeKind::Exists>(Exists{.this_ = subquery(select_of(one(number_literal_from_i64(1))))});
  Expression outer = select_of(one(col("a")));
  outer.as<Select>().from = From{.expressions = one(table("t"))};
  outer.as<Select>().where_clause = Where{.this_ = expr::and_node(Expression::make<NodeKind::In>(std::move(in)), std::move(exists))};
  return outer;
}

TEST(WalkTree, SubqueryPredicatesInScopeOrder) {
  Expression q = query_with_predicates();
  std::vector<const Expression*> found = subquery_predicates(q);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_TRUE(found[0]->is(NodeKind::In));
  EXPECT_TRUE(found[1]->is(NodeKind::Exists));
  EXPECT_TRUE(subquery_predicates(col("x")).empty());
}

TEST(WalkTree, ScopeWalkStaysInsideOneQuery) {
  // FROM holds an aliased subquery, WHERE an IN with a query: nothing inside either is reached.
  Expression q = select_of(one(col("a")));
  q.as<Select>().from = From{.expressions = one(subquery(select_of(one(col("inner_from"))), "s"))};
  In in;
  in.this_ = col("b");
  in.expressions.push_back(col("v"));
  in.query = subquery(select_of(one(col("inner_in"))));
  q.as<Select>().where_clause = Where{.this_ = Expression::make<NodeKind::In>(std::move(in))};
  EXPECT_EQ(labels(ScopeWalk(q)), (std::vector<std::string>{"select", "a", "in", "b", "v"}));
  EXPECT_EQ(labels(ScopeWalk(q, ScopeWalk::Order::BreadthFirst)), (std::vector<std::string>{"select", "a", "in", "b", "v"}));

  // A join contributes its condition only, never the joined item.
  Expression j = select_of(one(col("a")));
  Join join;
  join.this_ = table("joined");
  join.on = bin(NodeKind::Eq, col("x"), col("y"));
  j.as<Select>().joins.push_back(std::move(join));
  EXPECT_EQ(labels(ScopeWalk(j)), (std::vector<std::string>{"select", "a", "eq", "x", "y"}));

  // Depth-first takes the first child next; breadth-first goes level by level.
  Expression t = bin(NodeKind::Add, bin(NodeKind::Mul, col("a"), col("b")), col("c"));
  EXPECT_EQ(labels(ScopeWalk(t)), (std::vector<std::string>{"add", "mul", "a", "b", "c"}));
  EXPECT_EQ(labels(ScopeWalk(t, ScopeWalk::Order::BreadthFirst)), (std::vector<std::string>{"add", "mul", "c", "a", "b"}));

  // An unaliased subquery is returned but not entered; kinds outside the table have no children.
  Expression sub = subquery(select_of(one(col("z"))));
  EXPECT_EQ(labels(ScopeWalk(sub)), (std::vector<std::string>{"subquery"}));
  Expression f = Expression::make<NodeKind::Upper>(UnaryFunc{.this_ = col("u")});
  EXPECT_EQ(labels(ScopeWalk(f)), (std::vector<std::string>{"upper"}));
}

}  // namespace
}  // namespace zsql
