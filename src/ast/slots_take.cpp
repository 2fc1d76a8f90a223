// take_children: the traversal with a sink that moves each child out.
#include "ast/slots.hpp"

#include "ast/slots_dispatch.hpp"

namespace zsql {

void take_children(Expression& node, std::vector<Expression>& children) {
  auto take = [&children](Expression& child) { children.push_back(child.take()); };  // leaves `null`
  slots::detail::for_each_child_of(node, take);
}

}  // namespace zsql
