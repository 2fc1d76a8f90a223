#pragma once
#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "guard/guard.hpp"

namespace zsql::guard {

// How the tree walk treats a node: a plain node (children one level deeper), or an AND /
// OR without comments whose operands of the same kind stay at its own depth.
enum class ChainKind : uint8_t { None, And, Or };

// Counts the nodes and the greatest depth of `roots` (a root has depth 0, its children 1)
// without recursion, in pre-order, children in declaration order, and stops at the first
// node at which an enabled limit is exceeded, so a reported value is the limit plus one.
//
// `tree` adapts the node type:
//   Entry                                          a stack entry {const Node* node; size_t depth;}
//   ChainKind chain_kind(const Node&)              And/Or whose three comment lists are empty
//   std::pair<const Node*, const Node*> chain_operands(const Node&)   its two operands
//   void push_children(const Node&, std::vector<Entry>&, size_t depth)
//                                                  appends (child, depth + 1) per child, in
//                                                  declaration order (the guard child visitor)
template <typename Node, typename Tree>
AstMeasure ast_size_and_depth(std::span<const Node> roots, bool check_nodes, uint64_t node_limit, bool check_depth,
                              uint64_t depth_limit, const Tree& tree) {
  using Entry = typename Tree::Entry;
  AstMeasure m;
  if (roots.empty()) return m;
  std::vector<Entry> stack;
  stack.reserve(roots.size());
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(Entry{&*it, 0});
  while (!stack.empty()) {
    const Node* node = stack.back().node;
    uint64_t d = stack.back().depth;
    stack.pop_back();
    ++m.nodes;
    if (d > m.deepest) m.deepest = d;
    if ((check_nodes && m.nodes > node_limit) || (check_depth && m.deepest > depth_limit)) return m;
    ChainKind kind = tree.chain_kind(*node);
    if (kind != ChainKind::None) {
      auto [left, right] = tree.chain_operands(*node);
      // Right first, so the left operand is taken next.
      if (right) stack.push_back(Entry{right, tree.chain_kind(*right) == kind ? d : d + 1});
      if (left) stack.push_back(Entry{left, tree.chain_kind(*left) == kind ? d : d + 1});
      continue;
    }
    size_t mark = stack.size();
    tree.push_children(*node, stack, d);
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
  }
  return m;
}

// The guard after parsing, over all statements together: node budget and depth when
// max_ast_nodes is set, the depth alone when only max_ast_depth is set, else nothing.
template <typename Node, typename Tree>
Status parser_ast_guard_with(std::span<const Node> statements, const GuardOptions& limits, const Tree& tree) {
  if (!limits.max_ast_nodes && !limits.max_ast_depth) return ok_status();
  AstMeasure m = ast_size_and_depth(statements, limits.max_ast_nodes.has_value(), limits.max_ast_nodes.value_or(0),
                                    limits.max_ast_depth.has_value(), limits.max_ast_depth.value_or(0), tree);
  return judge_ast_measure(m, limits, CoreError::Kind::Parse);
}

// The guard before a dialect transform or a generation, over one tree.
template <typename Node, typename Tree>
Status ast_guard_with(const Node& root, const GuardOptions& limits, const Tree& tree) {
  if (!limits.max_ast_nodes && !limits.max_ast_depth) return ok_status();
  AstMeasure m = ast_size_and_depth(std::span<const Node>(&root, 1), limits.max_ast_nodes.has_value(),
                                    limits.max_ast_nodes.value_or(0), limits.max_ast_depth.has_value(),
                                    limits.max_ast_depth.value_or(0), tree);
  return judge_ast_measure(m, limits, CoreError::Kind::Generate);
}

}  // namespace zsql::guard
