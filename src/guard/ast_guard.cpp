#include "guard/ast_guard.hpp"

#include <cstdint>

#include "ast/slots.hpp"
#include "ast/slots_dispatch.hpp"
#include "guard/ast_walk.hpp"
#include "rewrite/childless.hpp"

namespace zsql {
namespace {

struct ExpressionTree {
  using Entry = GuardEntry;

  static const BinaryOp* uncommented_connector(const Expression& e) {
    if (!e.is(NodeKind::And) && !e.is(NodeKind::Or)) return nullptr;
    const auto& op = e.as<BinaryOp>();
    if (!op.left_comments.empty() || !op.operator_comments.empty() || !op.trailing_comments.empty()) return nullptr;
    return &op;
  }
  guard::ChainKind chain_kind(const Expression& e) const {
    if (!uncommented_connector(e)) return guard::ChainKind::None;
    return e.is(NodeKind::And) ? guard::ChainKind::And : guard::ChainKind::Or;
  }
  std::pair<const Expression*, const Expression*> chain_operands(const Expression& e) const {
    const auto& op = e.as<BinaryOp>();
    return {&op.left, &op.right};
  }
  void push_children(const Expression& e, std::vector<Entry>& stack, size_t depth) const {
    visit_children_guard(e, stack, depth);
  }
};

// The fast count: the same nodes and depths as ExpressionTree's walk, in no particular order, with
// the leaves counted as their parent is taken instead of going through the stack.
struct CountingSink {
  std::vector<GuardEntry>& stack;
  std::size_t depth;
  uint64_t& nodes;
  uint64_t& deepest;
  KindSet* kinds;

  void operator()(const Expression& child) {
    if (!is_childless(child.kind())) {
      stack.push_back(GuardEntry{&child, depth});
      return;
    }
    ++nodes;
    if (depth > deepest) deepest = depth;
    if (kinds) kinds->add(child.kind());
  }
  template <class R>
  void enter(const R&) {
    if (kinds) add_record_kind<R>(*kinds);
  }
};

// Whether the trees stay within the enabled limits. The ordered walk stops at the first excess and
// reports the values it has then, so its result depends on the order; without an excess it is
// the whole count and the greatest depth, which this walk finds in any order. `kinds` receives the
// kinds of the trees when they are within the limits.
bool within_limits(std::span<const Expression> roots, const GuardOptions& limits, KindSet* kinds) {
  const uint64_t node_limit = limits.max_ast_nodes.value_or(UINT64_MAX);
  const uint64_t depth_limit = limits.max_ast_depth.value_or(UINT64_MAX);
  const ExpressionTree tree;
  std::vector<GuardEntry> stack;
  stack.reserve(64);
  for (const Expression& root : roots) stack.push_back(GuardEntry{&root, 0});
  uint64_t nodes = 0;
  uint64_t deepest = 0;
  while (!stack.empty()) {
    const GuardEntry entry = stack.back();
    stack.pop_back();
    const Expression& node = *entry.node;
    ++nodes;
    if (entry.depth > deepest) deepest = entry.depth;
    if (kinds) kinds->add(node.kind());
    guard::ChainKind chain = tree.chain_kind(node);
    if (chain != guard::ChainKind::None) {
      auto [left, right] = tree.chain_operands(node);
      stack.push_back(GuardEntry{right, tree.chain_kind(*right) == chain ? entry.depth : entry.depth + 1});
      stack.push_back(GuardEntry{left, tree.chain_kind(*left) == chain ? entry.depth : entry.depth + 1});
    } else {
      CountingSink sink{stack, entry.depth + 1, nodes, deepest, kinds};
      slots::detail::for_each_child_of(node, sink);
    }
    if (nodes > node_limit || deepest > depth_limit) return false;
  }
  return true;
}

}  // namespace

guard::AstMeasure ast_size_and_depth(std::span<const Expression> trees, bool check_nodes, uint64_t node_limit,
                                     bool check_depth, uint64_t depth_limit) {
  return guard::ast_size_and_depth(trees, check_nodes, node_limit, check_depth, depth_limit, ExpressionTree{});
}

// Both guards count fast first and walk in order only to report an excess.
Status parser_ast_guard(std::span<const Expression> statements, const GuardOptions& limits) {
  if ((limits.max_ast_nodes || limits.max_ast_depth) && within_limits(statements, limits, nullptr)) return ok_status();
  return guard::parser_ast_guard_with(statements, limits, ExpressionTree{});
}

Status ast_guard(const Expression& tree, const GuardOptions& limits, TreeKinds* kinds) {
  if (!limits.max_ast_nodes && !limits.max_ast_depth) return ok_status();
  if (kinds == nullptr) {
    if (within_limits(std::span<const Expression>(&tree, 1), limits, nullptr)) return ok_status();
    return guard::ast_guard_with(tree, limits, ExpressionTree{});
  }
  KindSet seen;
  if (!within_limits(std::span<const Expression>(&tree, 1), limits, &seen))
    return guard::ast_guard_with(tree, limits, ExpressionTree{});
  kinds->remember(seen);
  return ok_status();
}

}  // namespace zsql
