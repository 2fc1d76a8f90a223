#pragma once
// Walks over a syntax tree. None of them recurses: each keeps an explicit stack or queue, so a
// tree of any depth is walked on an ordinary stack. Walks hand out references into the tree,
// which must not change while a walk is in progress.
#include <cstddef>
#include <vector>

#include "ast/ast.hpp"
#include "ast/slots.hpp"

namespace zsql {

// Depth-first pre-order walk: every node before its children, children in slot order.
class DfsIter {
 public:
  explicit DfsIter(const Expression& root) { stack_.push_back(&root); }
  // The next node, or nullptr when the walk is over.
  const Expression* next();

 private:
  std::vector<const Expression*> stack_;
};

// Breadth-first walk: the tree level by level, each level in slot order.
class BfsIter {
 public:
  explicit BfsIter(const Expression& root) { queue_.push_back(&root); }
  const Expression* next();

 private:
  NodeQueue queue_;
};

// The greatest depth of any node below `root`, the root having depth 0.
std::size_t tree_depth(const Expression& root);

// The node's direct children, in slot order.
std::vector<const Expression*> children(const Expression& node);

// The walk of one query scope used by the optimizer and lineage code. It follows its own
// child lists (a few kinds only: the projections and clauses of a SELECT, operators, calls,
// CASE, ...) and never enters a nested query: a child of kind select, union, intersect,
// except or cte, or an aliased subquery, begins another scope and is neither queued nor
// returned; a subquery without alias is returned but not entered.
class ScopeWalk {
 public:
  enum class Order { BreadthFirst, DepthFirst };
  explicit ScopeWalk(const Expression& root, Order order = Order::DepthFirst);
  const Expression* next();

 private:
  NodeQueue queue_;
  Order order_;
  std::vector<const Expression*> scratch_;
};

// The nodes of the root's scope that are or carry subqueries (a subquery without alias, in,
// exists, any, all), in depth-first scope-walk order.
std::vector<const Expression*> subquery_predicates(const Expression& root);

}  // namespace zsql
