#pragma once
// Test helpers written once over the model's descriptors:
//   populate(value)   fills a value generically: every optional set, every list non-empty, child
//                     nodes present (small identifier nodes), texts and numbers distinct, the
//                     variants of enumerations chosen in rotation (bounded nesting depth);
//   mutate(value)     changes a value so that it is no longer equal to what it was;
//   make_populated_node(kind, variant)  a node of any kind with a populated payload.
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

#include "ast/ast.hpp"
#include "ast/model_ops.hpp"
#include "ast_gen/reflect.hpp"
#include "ast_gen/visit.hpp"

namespace zsql::test_support {

class Populator {
 public:
  explicit Populator(std::size_t variant_seed = 0, int max_depth = 4)
      : seed_(variant_seed), max_depth_(max_depth) {}

  // `top_variant`: the variant an enumeration at depth 0 takes (a payload enumeration).
  template <class T>
  void fill(T& v, int depth = 0, std::size_t top_variant = 0) {
    if constexpr (std::is_same_v<T, bool>) {
      v = true;
    } else if constexpr (std::is_same_v<T, char32_t>) {
      v = U'a' + static_cast<char32_t>(counter_++ % 26);
    } else if constexpr (std::is_floating_point_v<T>) {
      v = 1.5 + static_cast<double>(counter_++);
    } else if constexpr (std::is_integral_v<T>) {
      v = static_cast<T>(1 + counter_++ % 100);
    } else if constexpr (std::is_same_v<T, std::string>) {
      v = std::string("t").append(std::to_string(counter_++));
    } else if constexpr (std::is_enum_v<T>) {
      v = EnumMeta<T>::make(EnumMeta<T>::variants.size() - 1);
    } else if constexpr (std::is_same_v<T, Expression>) {
      v = leaf();
    } else if constexpr (is_vector_v<T>) {
      if (depth < max_depth_) fill(v.emplace_back(), depth + 1);
    } else if constexpr (is_optional_v<T>) {
      if (depth < max_depth_) fill(v.emplace(), depth + 1);
    } else if constexpr (is_box_v<T>) {
      v = typename T::value_type();
      fill(*v, depth + 1);
    } else if constexpr (is_optbox_v<T>) {
      if (depth < max_depth_) fill(v.emplace(), depth + 1);
    } else if constexpr (is_tuple_like_v<T>) {
      std::apply([&](auto&... e) { (fill(e, depth + 1), ...); }, v);
    } else if constexpr (is_record_v<T>) {
      RecordMeta<T>::for_each_pair(v, v, [&](const FieldInfo&, auto& field, auto&) { fill(field, depth + 1); });
    } else if constexpr (is_model_enum_v<T>) {
      using M = EnumMeta<T>;
      std::size_t index = depth == 0 ? top_variant : (seed_++ % M::variants.size());
      if (depth >= max_depth_) index = first_unit_variant<T>();
      v = M::make(index);
      M::visit(v, [&](auto& variant) { fill(variant, depth + 1); });
    } else {
      static_assert(sizeof(T) == 0, "no rule to populate this type");
    }
  }

  Expression leaf() {
    std::string n = std::string("n").append(std::to_string(counter_++));
    return Expression::make<NodeKind::Identifier>(
        Identifier{.name = n, .quoted = true, .trailing_comments = {"c" + n}, .span = Span{1, 2, 3, 4}});
  }

 private:
  template <class E>
  static std::size_t first_unit_variant() {
    for (const VariantInfo& v : EnumMeta<E>::variants)
      if (v.fields.empty()) return v.index;
    return 0;
  }

  std::size_t seed_;
  int max_depth_;
  std::size_t counter_ = 0;
};

// Changes a value so that it differs from what it was; false when the type has nothing to change
// (a record without fields).
template <class T>
bool mutate(T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    v = !v;
    return true;
  } else if constexpr (std::is_same_v<T, char32_t> || std::is_arithmetic_v<T>) {
    v = static_cast<T>(v + 1);
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    v.push_back('#');
    return true;
  } else if constexpr (std::is_enum_v<T>) {
    std::size_t n = EnumMeta<T>::variants.size();
    if (n < 2) return false;
    v = EnumMeta<T>::make((static_cast<std::size_t>(v) + 1) % n);
    return true;
  } else if constexpr (std::is_same_v<T, Expression>) {
    if (v.is(NodeKind::Identifier)) {
      v = Expression();
    } else {
      v = Populator(0).leaf();
    }
    return true;
  } else if constexpr (is_vector_v<T>) {
    if (!v.empty() && mutate(v.front())) return true;
    v.emplace_back();
    return true;
  } else if constexpr (is_optional_v<T> || is_optbox_v<T>) {
    if (v.has_value()) {
      v.reset();
    } else {
      v.emplace();
    }
    return true;
  } else if constexpr (is_box_v<T>) {
    return mutate(*v);
  } else if constexpr (is_tuple_like_v<T>) {
    return std::apply([](auto&... e) { return (mutate(e) || ...); }, v);
  } else if constexpr (is_record_v<T>) {
    bool changed = false;
    RecordMeta<T>::for_each_pair(v, v, [&](const FieldInfo&, auto& field, auto&) {
      if (!changed) changed = mutate(field);
    });
    return changed;
  } else if constexpr (is_model_enum_v<T>) {
    using M = EnumMeta<T>;
    if (M::visit(v, [](auto& variant) { return mutate(variant); })) return true;
    if (M::variants.size() < 2) return false;
    v = M::make((v.index() + 1) % M::variants.size());
    return true;
  } else {
    static_assert(sizeof(T) == 0, "no rule to mutate this type");
  }
}

// Mutates field `index` of a record; false when that field has nothing to change.
template <class R>
bool mutate_field(R& record, std::size_t index) {
  bool changed = false;
  RecordMeta<R>::for_each_pair(record, record, [&](const FieldInfo& info, auto& value, auto&) {
    if (info.index == index) changed = mutate(value);
  });
  return changed;
}

// The names of the fields of a record that are absent or empty (none after populate()).
template <class R>
std::string unpopulated_fields(const R& record) {
  std::string missing;
  RecordMeta<R>::for_each_pair(record, record, [&](const FieldInfo& info, const auto& value, const auto&) {
    using V = std::remove_cvref_t<decltype(value)>;
    bool empty = false;
    if constexpr (is_optional_v<V> || is_optbox_v<V> || is_box_v<V>) empty = !value.has_value();
    if constexpr (is_vector_v<V>) empty = value.empty();
    if (empty) missing += std::string(info.name) + " ";
  });
  return missing;
}

// A node of kind K whose payload is populated; for a payload enumeration, of the given variant.
template <NodeKind K>
Expression make_populated(std::size_t variant = 0, std::size_t seed = 0) {
  using P = payload_type_t<K>;
  if constexpr (kIsFieldlessPayload<P>) {
    return Expression::make<K>();
  } else {
    P payload{};
    Populator(seed).fill(payload, 0, variant);
    return Expression::make<K>(std::move(payload));
  }
}

}  // namespace zsql::test_support
