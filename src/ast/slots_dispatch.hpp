#pragma once
// Internal to the child-slot operations: the kind-indexed dispatch into the one traversal.
#include <type_traits>

#include "ast/slots_walk.hpp"
#include "ast_gen/visit.hpp"

namespace zsql::slots::detail {

// Runs `f` on every child slot of the node's payload: one switch on the payload type, then the
// traversal of that type.
template <class E, class F>
void for_each_child_of(E& node, F& f) {
  visit_payload(node, [&f](auto& payload) { walk(payload, f); });
}

}  // namespace zsql::slots::detail
