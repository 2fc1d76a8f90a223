// Solr's per-node rewrite: Solr reads `||` as logical OR.
#include "core/stack_guard.hpp"
#include "transpile/dialect_shared.hpp"
#include "transpile/passes.hpp"

namespace zsql {

// The kinds solr_transform_expr may change.
constexpr KindSet kSolrTransformKinds{NodeKind::DPipe};

Result<Expression> solr_transform_expr(Expression node) {
  if (!node.is(NodeKind::DPipe)) return node;
  // The operands are rewritten here as well, so that the rewrite alone (outside the bottom-up
  // engine) turns a whole chain; nesting depth follows the input, hence the stack guard.
  return stack_guard::run([&]() -> Result<Expression> {
    DPipe& pipe = node.as<DPipe>();
    TRY_ASSIGN(Expression left, solr_transform_expr(std::move(pipe.this_)));
    TRY_ASSIGN(Expression right, solr_transform_expr(std::move(pipe.expression)));
    return rules::binary(NodeKind::Or, std::move(left), std::move(right));
  });
}

}  // namespace zsql
