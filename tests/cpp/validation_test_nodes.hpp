#pragma once
// Small builders of syntax trees for the dialect, guard and validation tests.
#include <string>
#include <type_traits>
#include <utility>

#include "ast/ast.hpp"
#include "ast_gen/visit.hpp"

namespace zsql::testing_nodes {

// A node of `kind` whose payload has every member at its default.
inline Expression default_node(NodeKind kind) {
  return visit_kind(kind, [](auto kc) -> Expression {
    constexpr NodeKind K = decltype(kc)::value;
    using P = payload_type_t<K>;
    if constexpr (kIsFieldlessPayload<P>) return Expression::make<K>();
    else return Expression::make<K>(P{});
  });
}

inline Expression column(std::string name, std::optional<Span> span = std::nullopt) {
  return Expression::make<NodeKind::Column>(Column{.name = Identifier{.name = std::move(name)}, .span = span});
}

}  // namespace zsql::testing_nodes
