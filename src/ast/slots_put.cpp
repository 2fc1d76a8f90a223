// put_back_children: the traversal with a sink that stores the next child of a sequence.
#include "ast/slots.hpp"

#include <string>

#include "ast/slots_dispatch.hpp"

namespace zsql {

namespace {

struct PutBack {
  std::span<Expression> children;
  std::size_t& consumed;
  bool ran_out = false;

  void operator()(Expression& slot) {
    if (ran_out) return;
    if (consumed >= children.size()) {
      ran_out = true;  // this slot and the ones after it keep what they hold
      return;
    }
    slot = std::move(children[consumed++]);  // releases the placeholder
  }
};

}  // namespace

Status put_back_children(Expression& node, std::span<Expression> children, std::size_t& consumed) {
  PutBack put{children, consumed};
  slots::detail::for_each_child_of(node, put);
  if (put.ran_out) return CoreError::internal(std::string(kChildCountMessage));
  return ok_status();
}

Status put_back_children(Expression& node, std::vector<Expression>& children) {
  std::size_t consumed = 0;
  Status status = put_back_children(node, std::span<Expression>(children), consumed);
  children.erase(children.begin(), children.begin() + static_cast<std::ptrdiff_t>(consumed));
  return status;
}

}  // namespace zsql
