#pragma once
// The one traversal behind every child-slot operation.
//
// A child slot is a place in a payload that holds a child node. The slots of a value are found
// from its type alone, in declaration order:
//   Expression                 the value is a slot
//   std::optional<T>, OptBox   the slots of the value when present
//   Box<T>                     the slots of the boxed value
//   std::vector<T>             the slots of each element, in list order
//   pair / tuple               the slots of each element, in order
//   record                     the slots of each field in declaration order, except fields
//                              marked @not_slot in the schema
//   enumeration                the slots of the fields of the variant it holds
//   anything else              none (texts, flags, numbers, spans, names)
// Nested records and enumeration values are not nodes: their slots count as slots of the node
// that holds them. The traversal reaches one level of the tree only; it never enters a child
// node. It recurses only through nested values (a data type inside a data type), and those
// recursions run behind the stack guard.
//
// `for_each_child(value, f)` calls `f(Expression&)` (or `f(const Expression&)` for a const
// value) once per slot, in slot order. Every child-slot operation is this traversal with a
// different `f`. A sink that has `f.enter(value)` is also told of every record and enumeration
// value (that may hold nodes) before its slots, the node's own payload first.
#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "ast/ast.hpp"
#include "ast_gen/reflect.hpp"
#include "core/stack_guard.hpp"

namespace zsql::slots {

namespace detail {

// Whether a value of type T can hold a node at all (from the generator's per-type analysis).
// Types that cannot are skipped at compile time.
template <class T>
struct MayHoldNodes {
  static constexpr bool value = [] {
    if constexpr (RecordMeta<T>::kDefined) return !RecordMeta<T>::plain;
    else if constexpr (EnumMeta<T>::kDefined) return !EnumMeta<T>::plain;
    else return false;
  }();
};
template <>
struct MayHoldNodes<Expression> : std::true_type {};
template <class T>
struct MayHoldNodes<std::optional<T>> : MayHoldNodes<T> {};
template <class T>
struct MayHoldNodes<std::vector<T>> : MayHoldNodes<T> {};
template <class T>
struct MayHoldNodes<Box<T>> : MayHoldNodes<T> {};
template <class T>
struct MayHoldNodes<OptBox<T>> : MayHoldNodes<T> {};
template <class A, class B>
struct MayHoldNodes<std::pair<A, B>> : std::disjunction<MayHoldNodes<A>, MayHoldNodes<B>> {};
template <class... T>
struct MayHoldNodes<std::tuple<T...>> : std::disjunction<MayHoldNodes<T>...> {};

template <class T>
inline constexpr bool may_hold_nodes_v = MayHoldNodes<std::remove_cvref_t<T>>::value;

template <class FieldTag>
inline constexpr bool is_slot_field_v = !FieldTag::info().has_attr("not_slot");

template <class T, class F>
void walk(T& value, F& f);

template <class R, class F>
void walk_record(R& record, F& f) {
  RecordMeta<std::remove_const_t<R>>::for_each(record, [&f](auto tag, auto& member) {
    using Tag = decltype(tag);
    if constexpr (is_slot_field_v<Tag> && may_hold_nodes_v<decltype(member)>) walk(member, f);
  });
}

template <class Tuple, class F, std::size_t... I>
void walk_elements(Tuple& t, F& f, std::index_sequence<I...>) {
  (walk(std::get<I>(t), f), ...);
}

template <class T>
inline constexpr bool is_box_v = false;
template <class T>
inline constexpr bool is_box_v<Box<T>> = true;
template <class T>
inline constexpr bool is_opt_box_v = false;
template <class T>
inline constexpr bool is_opt_box_v<OptBox<T>> = true;
template <class T>
inline constexpr bool is_optional_v = false;
template <class T>
inline constexpr bool is_optional_v<std::optional<T>> = true;
template <class T>
inline constexpr bool is_vector_v = false;
template <class T>
inline constexpr bool is_vector_v<std::vector<T>> = true;

template <class T, class F>
void walk(T& value, F& f) {
  using U = std::remove_const_t<T>;
  if constexpr (!MayHoldNodes<U>::value) {
    return;
  } else if constexpr (std::is_same_v<U, Expression>) {
    f(value);
  } else if constexpr (RecordMeta<U>::kDefined) {
    if constexpr (requires { f.enter(value); }) f.enter(value);
    walk_record(value, f);
  } else if constexpr (EnumMeta<U>::kDefined) {
    if constexpr (requires { f.enter(value); }) f.enter(value);
    value.visit([&f](auto& variant) { walk_record(variant, f); });
  } else if constexpr (is_optional_v<U>) {
    if (value.has_value()) walk(*value, f);
  } else if constexpr (is_vector_v<U>) {
    for (auto& element : value) walk(element, f);
  } else if constexpr (is_box_v<U> || is_opt_box_v<U>) {
    // The recursive types (a data type inside a data type): their nesting follows the input,
    // so each level runs behind the stack guard.
    if (value.has_value()) stack_guard::run([&] { walk(*value, f); });
  } else {
    static_assert(requires { std::tuple_size<U>::value; }, "unexpected field type in the model");
    walk_elements(value, f, std::make_index_sequence<std::tuple_size_v<U>>{});
  }
}

}  // namespace detail

// Calls f on every child slot of `value` (a payload, a nested record or enumeration value, or
// any field type of the model), in slot order.
template <class T, class F>
void for_each_child(T& value, F&& f) {
  detail::walk(value, f);
}

}  // namespace zsql::slots
