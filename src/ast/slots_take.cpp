// take_children and visit_child_slots: the traversal over a node that may change.
#include "ast/slots.hpp"

#include "ast/slots_dispatch.hpp"

namespace zsql {

void take_children(Expression& node, std::vector<Expression>& children) {
  auto take = [&children](Expression& child) { children.push_back(child.take()); };  // leaves `null`
  slots::detail::for_each_child_of(node, take);
}

void visit_child_slots(Expression& node, std::vector<Expression*>& slots) {
  auto note = [&slots](Expression& child) { slots.push_back(&child); };
  slots::detail::for_each_child_of(node, note);
}

}  // namespace zsql
