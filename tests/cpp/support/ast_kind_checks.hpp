#pragma once
// Per-kind checks of the node model. Building the cases needs each payload type at compile time
// (done per range of payload indices, so that each test file's share stays small); checking them
// works on nodes alone (ast_kinds_test.cpp).
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "ast_populate.hpp"

namespace zsql::test_support {

// A populated node of one kind (and one variant, for a payload enumeration).
struct KindCase {
  NodeKind kind = NodeKind::Null;
  std::size_t variant = 0;
  Expression node;
  std::string unpopulated;  // fields left absent or empty by populate (should be none)
  std::size_t mutations = 0;  // number of independent mutations (the record's field count, else 1)
  bool (*mutate)(Expression& node, std::size_t which) = nullptr;
};

template <class P>
bool mutate_payload(Expression& node, std::size_t which) {
  if constexpr (is_record_v<P>) {
    return mutate_field(node.as<P>(), which);
  } else {
    return mutate(node.as<P>());
  }
}

template <class P>
void add_cases(NodeKind kind, std::vector<KindCase>& out) {
  std::size_t variants = 1;
  if constexpr (is_model_enum_v<P>) variants = EnumMeta<P>::variants.size();
  for (std::size_t variant = 0; variant < variants; ++variant) {
    KindCase c;
    c.kind = kind;
    c.variant = variant;
    P payload{};
    Populator(variant).fill(payload, 0, variant);
    if constexpr (is_record_v<P>) {
      c.unpopulated = unpopulated_fields(payload);
      c.mutations = RecordMeta<P>::fields.size();
    } else {
      c.mutations = 1;
    }
    c.node = Expression(kind, std::move(payload));
    c.mutate = &mutate_payload<P>;
    out.push_back(std::move(c));
  }
}

template <std::size_t I>
void add_payload_cases(std::vector<KindCase>& out) {
  using P = typename PayloadTypeAt<I>::type;
  for (std::size_t k = 0; k < kKindCount; ++k) {
    auto kind = static_cast<NodeKind>(k);
    if (payload_index(kind) == I) add_cases<P>(kind, out);
  }
}

template <std::size_t Begin, std::size_t... I>
void add_payload_range(std::vector<KindCase>& out, std::index_sequence<I...>) {
  (add_payload_cases<Begin + I>(out), ...);
}

// The cases of every kind whose payload index is in [Begin, End).
template <std::size_t Begin, std::size_t End>
std::vector<KindCase> kind_cases() {
  std::vector<KindCase> out;
  add_payload_range<Begin>(out, std::make_index_sequence<End - Begin>{});
  return out;
}

// The payload indices split in kKindCaseParts parts (one file each, support/ast_kind_cases_N.cpp).
inline constexpr std::size_t kKindCaseParts = 8;
std::vector<KindCase> kind_cases_part(std::size_t part);

}  // namespace zsql::test_support
