// Druid's per-node rewrite: modulo as MOD(), the current timestamp without precision.
#include "transpile/dialect_shared.hpp"
#include "transpile/passes.hpp"

namespace zsql {

Result<Expression> druid_transform_expr(Expression node) {
  switch (node.kind()) {
    case NodeKind::Mod: {
      BinaryOp& op = node.as<BinaryOp>();
      return rules::call("MOD", rules::args_of(std::move(op.left), std::move(op.right)));
    }
    case NodeKind::CurrentTimestamp:
      return Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{});
    case NodeKind::Function:
      if (!rules::name_is(node.as<Function>().name, "CURRENT_TIMESTAMP")) return node;
      return Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{});
    default:
      return node;
  }
}

// The kinds druid_transform_expr may change: its cases; any other node
// comes back as it went in.
constexpr KindSet kDruidTransformKinds = KindSet{
    NodeKind::CurrentTimestamp, NodeKind::Function, NodeKind::Mod};

}  // namespace zsql
