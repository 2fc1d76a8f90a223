#pragma once
// The shapes of the compile-time descriptors that the generator emits for the model
// (ast_gen/reflect.hpp). Generic code is written once over these:
//
//   RecordMeta<R>   for every record and for the struct of every enumeration variant:
//     name, owner (the enumeration of a variant, else ""), shape, plain (copyable, no nodes),
//     payload (is a node payload), first_field_is_node, attrs, fields (FieldInfo per field),
//     for_each(record, f) -> f(Field<R, I, &R::member>{}, member) per field in declaration order
//       (index, member pointer and descriptor as compile-time constants);
//     for_each_pair(a, b, f) -> f(fields[I], a.member, b.member): the same member of two records
//       with the descriptor as a run-time value. Prefer it where compile-time constants are not
//       needed: f is then instantiated once per member type instead of once per field.
//   EnumMeta<E>     for every enumeration: name, unit_only, plain, payload, attrs,
//     variants (VariantInfo: name, snake_name, index, shape, fields, attrs), make(index),
//     index_of(value); for enumerations with data also visit(value, f) and
//     for_each_variant_type(f) -> f(std::type_identity<E::Variant>{}).
//   PayloadTypeAt<I>::type   the payload type of payload index I.
//
// Attributes written in the schema (`@name` or `@name(value)`) are kept as text in AttrInfo.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

namespace zsql {

// How a struct of the model prints and is written: a record, or a variant of an enumeration
// without data, with unnamed values, or with named fields.
enum class Shape : std::uint8_t { Record, Unit, Tuple, Struct };

struct AttrInfo {
  std::string_view name;
  std::string_view value;  // the text between the parentheses
  bool has_value = false;
};

inline constexpr const AttrInfo* find_attr(std::span<const AttrInfo> attrs, std::string_view name) noexcept {
  for (const AttrInfo& a : attrs)
    if (a.name == name) return &a;
  return nullptr;
}

struct FieldInfo {
  std::string_view name;       // the field's name in the model and in every data form
  std::string_view cpp_name;   // the C++ member (keywords get a trailing underscore)
  std::string_view type_text;  // the schema type, e.g. "[Identifier]?"
  std::size_t index = 0;
  std::span<const AttrInfo> attrs;

  constexpr const AttrInfo* attr(std::string_view attr_name) const noexcept { return find_attr(attrs, attr_name); }
  // A plain search rather than a pointer test, so that it stays a constant expression in
  // sanitizer builds too.
  constexpr bool has_attr(std::string_view attr_name) const noexcept {
    for (const AttrInfo& a : attrs)
      if (a.name == attr_name) return true;
    return false;
  }
};

struct VariantInfo {
  std::string_view name;        // CamelCase variant name
  std::string_view snake_name;  // by the kind-name rule ("tiny_int", "n_var_char")
  std::size_t index = 0;
  Shape shape = Shape::Unit;
  std::span<const FieldInfo> fields;
  std::span<const AttrInfo> attrs;

  constexpr const AttrInfo* attr(std::string_view attr_name) const noexcept { return find_attr(attrs, attr_name); }
};

template <class T>
struct RecordMeta {
  static constexpr bool kDefined = false;
};
template <class T>
struct EnumMeta {
  static constexpr bool kDefined = false;
};
template <std::size_t I>
struct PayloadTypeAt;

// The tag passed to for_each callbacks: the field's index and member pointer as constants, and its
// descriptor.
template <class R, std::size_t I, auto Member>
struct Field {
  using Record = R;
  static constexpr std::size_t index = I;
  static constexpr auto member = Member;
  static constexpr const FieldInfo& info() noexcept { return RecordMeta<R>::fields[I]; }
};

template <class T>
inline constexpr bool is_record_v = RecordMeta<T>::kDefined;
template <class T>
inline constexpr bool is_model_enum_v = EnumMeta<T>::kDefined;

// Calls f(Field<...>{}, member) for every field of a record (or variant struct) in declaration order.
template <class R, class F>
constexpr void for_each_field(R&& record, F&& f) {
  RecordMeta<std::remove_cvref_t<R>>::for_each(record, f);
}

}  // namespace zsql
