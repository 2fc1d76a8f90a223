#include "transpile/step_callbacks.hpp"

#include <utility>

#include "ast/accessors.hpp"
#include "transpile/check_support.hpp"

namespace zsql {

uint8_t time_unit_sort_key(const NamedArgument& argument) {
  static constexpr std::string_view kOrder[] = {"day", "hour", "minute", "second"};
  for (uint8_t i = 0; i < 4; ++i)
    if (ascii_iequals(argument.name.name, kOrder[i])) return i;
  return 4;
}

void set_inferred_type(Expression& node, DataType type) {
  if (OptBox<DataType>* slot = expr::inferred_type_slot(node)) *slot = std::move(type);
}

Expression like_node_from_payload(LikeOp payload) { return Expression::make<NodeKind::Like>(std::move(payload)); }
Expression ilike_node_from_payload(LikeOp payload) { return Expression::make<NodeKind::ILike>(std::move(payload)); }

}  // namespace zsql
