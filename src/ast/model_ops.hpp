#pragma once
// Generic algorithms over the model, written once over the descriptors of ast_gen/reflect.hpp:
// deep copy, structural equality and debug text of every record, enumeration, list, optional,
// pair, box and scalar. The generated shards instantiate the per-record templates once per type
// (clone(const Select&), operator==, write_debug); other code calls deep_clone / debug_value.
//
// Recursion through nodes goes through Expression's out-of-line operations and recursion through
// the recursive types goes through Box / OptBox: both run behind the stack guard.
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "ast/ast.hpp"
#include "ast/debug.hpp"
#include "ast/payload_ops.hpp"
#include "ast/reflect_base.hpp"
#include "ast_gen/reflect.hpp"
#include "core/stack_guard.hpp"

namespace zsql {

// ---- type categories ----
namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsBox : std::false_type {};
template <class T>
struct IsBox<Box<T>> : std::true_type {};
template <class T>
struct IsOptBox : std::false_type {};
template <class T>
struct IsOptBox<OptBox<T>> : std::true_type {};
template <class T>
struct IsTupleLike : std::false_type {};
template <class A, class B>
struct IsTupleLike<std::pair<A, B>> : std::true_type {};
template <class... Ts>
struct IsTupleLike<std::tuple<Ts...>> : std::true_type {};
}  // namespace detail

template <class T>
inline constexpr bool is_vector_v = detail::IsVector<T>::value;
template <class T>
inline constexpr bool is_optional_v = detail::IsOptional<T>::value;
template <class T>
inline constexpr bool is_box_v = detail::IsBox<T>::value;
template <class T>
inline constexpr bool is_optbox_v = detail::IsOptBox<T>::value;
template <class T>
inline constexpr bool is_tuple_like_v = detail::IsTupleLike<T>::value;

namespace detail {
template <class T>
constexpr bool plain_impl();
template <class Tuple, std::size_t... I>
constexpr bool plain_elems(std::index_sequence<I...>) {
  return (plain_impl<std::tuple_element_t<I, Tuple>>() && ...);
}
// Plain: holds no node and no box anywhere, so the C++ copy is the deep copy.
template <class T>
constexpr bool plain_impl() {
  if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string>) {
    return true;
  } else if constexpr (is_vector_v<T> || is_optional_v<T>) {
    return plain_impl<typename T::value_type>();
  } else if constexpr (is_optbox_v<T>) {
    return kBoxCopyable<typename T::value_type>;
  } else if constexpr (is_tuple_like_v<T>) {
    return plain_elems<T>(std::make_index_sequence<std::tuple_size_v<T>>{});
  } else if constexpr (is_record_v<T>) {
    return RecordMeta<T>::plain;
  } else if constexpr (is_model_enum_v<T>) {
    return EnumMeta<T>::plain;
  } else {
    return false;  // Expression, Box, OptBox
  }
}
}  // namespace detail

template <class T>
inline constexpr bool is_plain_v = detail::plain_impl<T>();

template <class T>
T deep_clone(const T& value);
template <class T>
void debug_value(const T& value, DebugFormatter& out);

// ---- deep copy ----

// Deep copy of any value of the model.
template <class T>
T deep_clone(const T& value) {
  if constexpr (is_plain_v<T>) {
    return value;
  } else if constexpr (std::is_same_v<T, Expression>) {
    return value.clone();
  } else if constexpr (is_vector_v<T>) {
    T out;
    out.reserve(value.size());
    for (const auto& e : value) out.push_back(deep_clone(e));
    return out;
  } else if constexpr (is_optional_v<T>) {
    if (!value) return T();
    return T(std::in_place, deep_clone(*value));
  } else if constexpr (is_box_v<T> || is_optbox_v<T>) {
    if (!value.has_value()) return T();
    return stack_guard::run([&]() -> T { return T(deep_clone(*value)); });
  } else if constexpr (is_tuple_like_v<T>) {
    return std::apply([](const auto&... e) { return T(deep_clone(e)...); }, value);
  } else {
    return clone(value);  // records and enumerations with data: the generated out-of-line copy
  }
}

namespace detail {

// Copy of a record field by field, from field `first` on (the fields before it stay default: the
// node algorithms fill in the first child in their loop).
template <class R>
R record_clone(const R& src, std::size_t first = 0) {
  if constexpr (RecordMeta<R>::plain) {
    if (first == 0) return src;
  }
  R out;
  RecordMeta<R>::for_each_pair(out, src, [first](const FieldInfo& info, auto& dst, const auto& value) {
    if (info.index >= first) dst = deep_clone(value);
  });
  return out;
}

// Field-by-field equality from field `first` on.
template <class R>
bool record_equal(const R& a, const R& b, std::size_t first = 0) {
  bool equal = true;
  RecordMeta<R>::for_each_pair(a, b, [&](const FieldInfo& info, const auto& x, const auto& y) {
    if (equal && info.index >= first) equal = x == y;
  });
  return equal;
}

// The fields of a record from field `first` on, into a record builder.
template <class R>
void record_debug_fields(const R& r, DebugRecord& rec, DebugFormatter& out, std::size_t first = 0) {
  RecordMeta<R>::for_each_pair(r, r, [&](const FieldInfo& info, const auto& value, const auto&) {
    if (info.index < first) return;
    rec.begin_field(info.name);
    debug_value(value, out);
    rec.end_field();
  });
}

template <class R>
void record_debug(const R& r, DebugFormatter& out) {
  using M = RecordMeta<R>;
  if constexpr (M::shape == Shape::Tuple) {
    DebugTuple t(out, M::name);
    M::for_each_pair(r, r, [&](const FieldInfo&, const auto& value, const auto&) {
      t.begin_value();
      debug_value(value, out);
      t.end_value();
    });
    t.finish();
  } else {
    DebugRecord rec(out, M::name);
    record_debug_fields(r, rec, out);
    rec.finish();
  }
}

template <class E>
E enum_clone(const E& value) {
  return value.visit([](const auto& v) -> E { return E(record_clone(v)); });
}

template <class E>
bool enum_equal(const E& a, const E& b) {
  if (a.tag() != b.tag()) return false;
  return a.visit([&](const auto& va) -> bool {
    using V = std::remove_cvref_t<decltype(va)>;
    return record_equal(va, *b.template get_if<V>());
  });
}

template <class E>
void enum_debug(const E& value, DebugFormatter& out) {
  value.visit([&](const auto& v) { record_debug(v, out); });
}

// Without stack and without a new segment, the release is deferred (see release_payload).
template <class T>
void guarded_delete(T* value) noexcept {
  if (!stack_guard::try_run([&] { delete value; }))
    stack_guard::defer_release([](void* p, unsigned) noexcept { guarded_delete(static_cast<T*>(p)); }, value, 0);
}

// The operations of one payload type, for the kind-indexed table.
template <class P>
constexpr PayloadOps make_payload_ops(std::string_view name) {
  PayloadOps ops{};
  ops.name = name;
  if constexpr (kIsFieldlessPayload<P>) {
    ops.destroy = [](void*) noexcept {};
    ops.clone = [](const void*) -> void* { return nullptr; };
    ops.equal = [](const void*, const void*) { return true; };
    ops.debug = [](const void*, DebugFormatter& out) { out.write(RecordMeta<P>::name); };
  } else {
    ops.destroy = [](void* p) noexcept { delete_payload(static_cast<P*>(p)); };
    ops.clone = [](const void* p) -> void* { return new_payload<P>(deep_clone(*static_cast<const P*>(p))); };
    ops.equal = [](const void* a, const void* b) { return *static_cast<const P*>(a) == *static_cast<const P*>(b); };
    ops.debug = [](const void* p, DebugFormatter& out) { debug_value(*static_cast<const P*>(p), out); };
    if constexpr (std::is_same_v<P, Expression>) {
      // The single-child payload: the child itself continues the chain.
      ops.first_child = [](void* p) noexcept { return static_cast<Expression*>(p); };
      ops.clone_rest = [](const void*) -> void* { return new_payload<Expression>(); };
      ops.equal_rest = [](const void*, const void*) { return true; };
      ops.debug_open = [](const void*, DebugFormatter&) {};
      ops.debug_close = [](const void*, DebugFormatter&) {};
    } else if constexpr (is_record_v<P>) {
      if constexpr (RecordMeta<P>::first_field_is_node) {
        ops.first_child = [](void* p) noexcept -> Expression* {
          return &(static_cast<P*>(p)->*RecordMeta<P>::first_node_member);
        };
        ops.clone_rest = [](const void* p) -> void* { return new_payload<P>(record_clone(*static_cast<const P*>(p), 1)); };
        ops.equal_rest = [](const void* a, const void* b) {
          return record_equal(*static_cast<const P*>(a), *static_cast<const P*>(b), 1);
        };
        ops.debug_open = [](const void*, DebugFormatter& out) {
          DebugRecord rec(out, RecordMeta<P>::name);
          rec.begin_field(RecordMeta<P>::fields[0].name);
        };
        ops.debug_close = [](const void* p, DebugFormatter& out) {
          DebugRecord rec = DebugRecord::resume(out, false);
          rec.end_field();
          record_debug_fields(*static_cast<const P*>(p), rec, out, 1);
          rec.finish();
        };
      }
    }
  }
  return ops;
}

}  // namespace detail

// ---- debug text ----

// Debug text of any value of the model, written into `out`.
template <class T>
void debug_value(const T& value, DebugFormatter& out) {
  if constexpr (std::is_same_v<T, bool>) {
    debug_bool(value, out);
  } else if constexpr (std::is_same_v<T, char32_t>) {
    debug_char(value, out);
  } else if constexpr (std::is_floating_point_v<T>) {
    debug_f64(static_cast<double>(value), out);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    debug_int(static_cast<std::int64_t>(value), out);
  } else if constexpr (std::is_integral_v<T>) {
    debug_uint(static_cast<std::uint64_t>(value), out);
  } else if constexpr (std::is_same_v<T, std::string>) {
    debug_quoted(value, out);
  } else if constexpr (std::is_same_v<T, NodeKind>) {
    out.write(variant_name(value));
  } else if constexpr (std::is_enum_v<T>) {
    out.write(EnumMeta<T>::variants[static_cast<std::size_t>(value)].name);
  } else if constexpr (is_vector_v<T>) {
    DebugList list(out);
    for (const auto& e : value) {
      list.begin_entry();
      debug_value(e, out);
      list.end_entry();
    }
    list.finish();
  } else if constexpr (is_optional_v<T> || is_optbox_v<T>) {
    if (value.has_value()) {
      DebugTuple t(out, "Some");
      t.begin_value();
      if constexpr (is_optbox_v<T>) {
        stack_guard::run([&] { debug_value(*value, out); });
      } else {
        debug_value(*value, out);
      }
      t.end_value();
      t.finish();
    } else {
      out.write("None");
    }
  } else if constexpr (is_box_v<T>) {
    if (value.has_value()) {
      stack_guard::run([&] { debug_value(*value, out); });
    } else {
      out.write("None");  // only a transient, unfilled box
    }
  } else if constexpr (is_tuple_like_v<T>) {
    DebugTuple t(out, "");
    std::apply([&](const auto&... e) { ((t.begin_value(), debug_value(e, out), t.end_value()), ...); }, value);
    t.finish();
  } else {
    write_debug(value, out);  // records, enumerations with data, nodes
  }
}

// Debug text of any value of the model as a string.
template <class T>
std::string debug_string(const T& value, bool pretty = false) {
  std::string s;
  DebugFormatter f(s, pretty);
  debug_value(value, f);
  return s;
}

}  // namespace zsql
