#include "guard/ast_guard.hpp"

#include "ast/slots.hpp"
#include "ast/slots_dispatch.hpp"
#include "guard/ast_walk.hpp"

namespace zsql {
namespace {

// The guard's child visitor: (child, depth) onto the stack; with a kind set, the kinds under which
// the records it passes are handed to a rewrite step are noted too.
struct GuardSink {
  std::vector<GuardEntry>& stack;
  std::size_t depth;
  KindSet* kinds;

  void operator()(const Expression& child) { stack.push_back(GuardEntry{&child, depth}); }
  template <class R>
  void enter(const R&) {
    if (kinds) add_handed_over_kind<R>(*kinds);
  }
};

struct ExpressionTree {
  using Entry = GuardEntry;
  KindSet* kinds = nullptr;  // when set, receives the kinds of the tree (rewrite/kind_set.hpp)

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
    GuardSink sink{stack, depth + 1, kinds};
    slots::detail::for_each_child_of(e, sink);
  }
  void note(const Expression& e) const {
    if (kinds) kinds->add(e.kind());
  }
};

}  // namespace

guard::AstMeasure ast_size_and_depth(std::span<const Expression> trees, bool check_nodes, uint64_t node_limit,
                                     bool check_depth, uint64_t depth_limit) {
  return guard::ast_size_and_depth(trees, check_nodes, node_limit, check_depth, depth_limit, ExpressionTree{});
}

Status parser_ast_guard(std::span<const Expression> statements, const GuardOptions& limits) {
  return guard::parser_ast_guard_with(statements, limits, ExpressionTree{});
}

Status ast_guard(const Expression& tree, const GuardOptions& limits, TreeKinds* kinds) {
  if (kinds == nullptr || (!limits.max_ast_nodes && !limits.max_ast_depth))
    return guard::ast_guard_with(tree, limits, ExpressionTree{});
  KindSet seen;
  TRY(guard::ast_guard_with(tree, limits, ExpressionTree{&seen}));
  kinds->remember(seen);
  return ok_status();
}

}  // namespace zsql
