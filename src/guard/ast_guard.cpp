#include "guard/ast_guard.hpp"

#include "ast/slots.hpp"
#include "guard/ast_walk.hpp"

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

}  // namespace

guard::AstMeasure ast_size_and_depth(std::span<const Expression> trees, bool check_nodes, uint64_t node_limit,
                                     bool check_depth, uint64_t depth_limit) {
  return guard::ast_size_and_depth(trees, check_nodes, node_limit, check_depth, depth_limit, ExpressionTree{});
}

Status parser_ast_guard(std::span<const Expression> statements, const GuardOptions& limits) {
  return guard::parser_ast_guard_with(statements, limits, ExpressionTree{});
}

Status ast_guard(const Expression& tree, const GuardOptions& limits) {
  return guard::ast_guard_with(tree, limits, ExpressionTree{});
}

}  // namespace zsql
