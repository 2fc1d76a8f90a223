#pragma once
// Kinds whose record has no child slot at all (names, literals, keywords): every path of the
// rewrite engine gives such a node straight to the step, and a walk need not stack it.
#include <array>
#include <cstddef>
#include <utility>

#include "ast/ast.hpp"
#include "ast/slots_walk.hpp"

namespace zsql {

namespace childless_detail {

template <std::size_t... I>
constexpr std::array<bool, kKindCount> make_childless_table(std::index_sequence<I...>) {
  return {{!slots::detail::may_hold_nodes_v<payload_type_t<static_cast<NodeKind>(I)>>...}};
}
inline constexpr std::array<bool, kKindCount> kChildless =
    make_childless_table(std::make_index_sequence<kKindCount>{});
}  // namespace childless_detail

inline bool is_childless(NodeKind kind) noexcept {
  return childless_detail::kChildless[static_cast<std::size_t>(kind)];
}

}  // namespace zsql
