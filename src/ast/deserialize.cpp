// The tree reader: nodes back from their JSON value form, written once over the model's
// descriptors (the same ones the writers in serialize.cpp walk).
//
// The shapes read are those the writers produce, and a few more:
//   node             {kind_name: payload}; a bare kind name is refused (every kind takes a payload)
//   record           an object (fields by name, any order, unknown keys skipped) or an array
//                    (fields by position in declaration order)
//   enum             externally tagged: "Name" or {"Name": data} (snake_case names for an enum
//                    declared `@snake`); `@tag(key)`: internally tagged,
//                    {key: "snake_name", fields...} or ["snake_name", fields...];
//                    `@adjacent(tag, content)`: {tag: "snake_name", content: v} or [tag, v]
// A field that is absent from an object, or whose position lies past the end of an array, is
// decided by its class:
//   required   (no `@default`, not optional)  "missing field `f`" / an invalid-length error
//   optional   (an optional without `@default`) none from an object; its array position must be there
//   defaulted  (`@default`, `@default(v)`)    the type's empty value, or v, in both forms
// Null stands for none only where the type is optional. A doubly optional field (`T??`: absent,
// present without a value, or with one) that the writers leave out when absent is written null in
// its middle state; in the object form null reads back as that state (its absence is the absent
// key). The array form has no place for it: null there is none.
//
// Errors carry one text in the templates "invalid type: {}, expected {}", "invalid value: {},
// expected {}", "invalid length {}, expected {}", "missing field `{}`" and "unknown variant `{}`,
// expected {}"; the first failure ends the read and travels up unchanged.
#include "ast/deserialize.hpp"

#include <bitset>
#include <charconv>
#include <limits>
#include <type_traits>

#include "ast/deserialize_detail.hpp"
#include "ast/model_ops.hpp"
#include "ast_gen/reflect.hpp"
#include "ast_gen/visit.hpp"
#include "core/stack_guard.hpp"

namespace zsql::deser {

// ---- message pieces ----

void append_float_text(std::string& out, double value) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  out.append(text);
  if (text.find('.') == std::string_view::npos) out.append(".0");
}

void append_quoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"':
        out.append("\\\"");
        continue;
      case '\\':
        out.append("\\\\");
        continue;
      case '\t':
        out.append("\\t");
        continue;
      case '\r':
        out.append("\\r");
        continue;
      case '\n':
        out.append("\\n");
        continue;
      case 0:
        out.append("\\0");
        continue;
      default:
        break;
    }
    unsigned code = 0;
    if (c < 0x20 || c == 0x7F) {
      code = c;
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      code = static_cast<unsigned char>(text[i + 1]);  // a C1 control character
      ++i;
    } else {
      out.push_back(static_cast<char>(c));
      continue;
    }
    out.append("\\u{");
    if (code >= 16) out.push_back(kHex[code >> 4]);
    out.push_back(kHex[code & 15]);
    out.push_back('}');
  }
  out.push_back('"');
}

std::string describe(const JsonValue& value, Mode mode) {
  std::string out;
  switch (value.type()) {
    case JsonValue::Type::Null:
      out = mode == Mode::Value ? "null" : "unit value";
      break;
    case JsonValue::Type::Bool:
      out = value.as_bool() ? "boolean `true`" : "boolean `false`";
      break;
    case JsonValue::Type::Int:
      out = "integer `";
      append_json_int(out, value.as_int());
      out.push_back('`');
      break;
    case JsonValue::Type::UInt:
      out = "integer `";
      append_json_uint(out, value.as_uint());
      out.push_back('`');
      break;
    case JsonValue::Type::Double:
      out = "floating point `";
      append_float_text(out, value.as_double());
      out.push_back('`');
      break;
    case JsonValue::Type::String:
      out = "string ";
      append_quoted(out, value.as_string());
      break;
    case JsonValue::Type::Array:
      out = "sequence";
      break;
    case JsonValue::Type::Object:
      out = "map";
      break;
  }
  return out;
}

std::string invalid_type(const JsonValue& value, Mode mode, std::string_view expected) {
  std::string out = "invalid type: ";
  out += describe(value, mode);
  out += ", expected ";
  out += expected;
  return out;
}

namespace {

constexpr std::string_view kSingleKey = "invalid value: map, expected map with a single key";
constexpr std::string_view kNoNewtypeData = "invalid type: unit variant, expected newtype variant";
// Room reserved up front for a list: never more than 1 MiB, whatever length the input has.
constexpr std::size_t kReserveBytes = 1u << 20;

std::string missing_field(std::string_view name) {
  std::string out = "missing field `";
  out += name;
  out += '`';
  return out;
}

std::string invalid_length(std::size_t n, std::string_view expected) {
  std::string out = "invalid length ";
  append_json_uint(out, n);
  out += ", expected ";
  out += expected;
  return out;
}

// "struct X with N elements" and the like: `what` followed by the count.
std::string with_elements(std::string_view what, std::size_t n) {
  std::string out(what);
  out += " with ";
  append_json_uint(out, n);
  out += n == 1 ? " element" : " elements";
  return out;
}

// The surplus of an array read by position: the whole length, and (buffered) the count read.
std::string surplus(std::size_t length, std::size_t read, Mode mode) {
  if (mode == Mode::Value) return invalid_length(length, "fewer elements in array");
  std::string expected;
  append_json_uint(expected, read);
  expected += read == 1 ? " element in sequence" : " elements in sequence";
  return invalid_length(length, expected);
}

template <class Names>
std::string expected_names(const Names& names) {
  std::string out;
  const std::size_t n = std::size(names);
  if (n == 2) {
    out = "`";
    out += names[0];
    out += "` or `";
    out += names[1];
    out += '`';
    return out;
  }
  if (n != 1) out = "one of ";
  for (std::size_t i = 0; i < n; ++i) {
    if (i) out += ", ";
    out += '`';
    out += names[i];
    out += '`';
  }
  return out;
}

std::string unknown_variant(std::string_view name, std::string_view expected) {
  std::string out = "unknown variant `";
  out += name;
  out += "`, expected ";
  out += expected;
  return out;
}

// ---- name tables of enumerations ----

template <class E>
const std::string& variant_list() {
  static const std::string list = [] {
    std::vector<std::string_view> names;
    for (const VariantInfo& v : EnumMeta<E>::variants) names.push_back(v.name);
    return expected_names(names);
  }();
  return list;
}

template <class E>
const std::string& tag_list() {
  static const std::string list = [] {
    std::vector<std::string_view> names;
    for (const VariantInfo& v : EnumMeta<E>::variants) names.push_back(v.snake_name);
    return expected_names(names);
  }();
  return list;
}

const std::string& kind_list() {
  static const std::string list = [] {
    std::vector<std::string_view> names(std::begin(kKindNames), std::end(kKindNames));
    return expected_names(names);
  }();
  return list;
}

template <class E>
constexpr std::size_t variant_by_name(std::string_view name) {
  const auto& vs = EnumMeta<E>::variants;
  for (std::size_t i = 0; i < vs.size(); ++i)
    if (vs[i].name.size() == name.size() && vs[i].name == name) return i;
  return vs.size();
}

template <class E>
constexpr std::size_t variant_by_tag(std::string_view name) {
  const auto& vs = EnumMeta<E>::variants;
  for (std::size_t i = 0; i < vs.size(); ++i)
    if (vs[i].snake_name.size() == name.size() && vs[i].snake_name == name) return i;
  return vs.size();
}

template <class E>
constexpr bool enum_has_attr(std::string_view name) {
  for (const AttrInfo& a : EnumMeta<E>::attrs)
    if (a.name == name) return true;
  return false;
}
template <class E>
constexpr std::string_view enum_attr_value(std::string_view name) {
  for (const AttrInfo& a : EnumMeta<E>::attrs)
    if (a.name == name) return a.value;
  return {};
}
constexpr std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// ---- views over the parts of a value ----

// The elements of an array, or the elements after the tag of an internally tagged one.
struct Seq {
  const JsonValue* data = nullptr;
  std::size_t size = 0;
};
Seq seq_of(const JsonValue& v, std::size_t from = 0) {
  const auto& a = v.as_array();
  return Seq{a.data() + from, a.size() - from};
}

// The entries of an object, less the tag entry of an internally tagged one.
struct Map {
  const JsonValue::Object* obj = nullptr;
  std::string_view skip;  // the tag key, or empty
  template <class F>
  bool each(F&& f) const {
    for (const auto& [key, value] : *obj) {
      if (!skip.empty() && key == skip) continue;
      if (!f(std::string_view(key), value)) return false;
    }
    return true;
  }
  std::size_t size() const { return obj->size() - (!skip.empty() && obj->count(skip) ? 1 : 0); }
};

// The type a Box holds, or void.
template <class T>
struct BoxedOf {
  using type = void;
};
template <class T>
struct BoxedOf<Box<T>> {
  using type = T;
};
template <class T>
using boxed_t = typename BoxedOf<T>::type;

// ---- field classes ----

enum class FieldClass : unsigned char { Required, Optional, Defaulted };

template <class T>
FieldClass field_class(const FieldInfo& info) {
  if (info.has_attr("default")) return FieldClass::Defaulted;
  if constexpr (is_optional_v<T> || is_optbox_v<T>) return FieldClass::Optional;
  return FieldClass::Required;
}

template <class T>
bool read(Reader& r, const JsonValue& v, T& out, Mode m);

// ---- scalars ----

template <class I>
constexpr std::string_view int_word() {
  if constexpr (std::is_same_v<I, std::uint8_t>) return "u8";
  if constexpr (std::is_same_v<I, std::uint16_t>) return "u16";
  if constexpr (std::is_same_v<I, std::uint32_t>) return "u32";
  if constexpr (std::is_same_v<I, std::uint64_t>) return "u64";
  if constexpr (std::is_same_v<I, std::int8_t>) return "i8";
  if constexpr (std::is_same_v<I, std::int16_t>) return "i16";
  if constexpr (std::is_same_v<I, std::int32_t>) return "i32";
  return "i64";
}

template <class I>
bool read_int(Reader& r, const JsonValue& v, I& out, Mode m, std::string_view word) {
  using L = std::numeric_limits<I>;
  if (v.type() == JsonValue::Type::UInt) {
    std::uint64_t u = v.as_uint();
    if (u <= static_cast<std::uint64_t>(L::max())) {
      out = static_cast<I>(u);
      return true;
    }
  } else if (v.type() == JsonValue::Type::Int) {
    std::int64_t s = v.as_int();
    if constexpr (std::is_signed_v<I>) {
      if (s >= static_cast<std::int64_t>(L::min()) && s <= static_cast<std::int64_t>(L::max())) {
        out = static_cast<I>(s);
        return true;
      }
    }
  } else {
    return r.fail(invalid_type(v, m, word));
  }
  std::string text = "invalid value: ";
  text += describe(v, m);
  text += ", expected ";
  text += word;
  return r.fail(std::move(text));
}

// The one scalar value of a valid UTF-8 text of exactly one character, or nothing.
std::optional<char32_t> single_char(std::string_view s) {
  if (s.empty()) return std::nullopt;
  unsigned char b = static_cast<unsigned char>(s[0]);
  std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || s.size() != len) return std::nullopt;
  char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (std::size_t i = 1; i < len; ++i) {
    unsigned char t = static_cast<unsigned char>(s[i]);
    if ((t >> 6) != 2) return std::nullopt;
    c = (c << 6) | (t & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return c;
}

bool read_char(Reader& r, const JsonValue& v, char32_t& out, Mode m) {
  if (!v.is_string()) return r.fail(invalid_type(v, m, "a character"));
  if (auto c = single_char(v.as_string())) {
    out = *c;
    return true;
  }
  std::string text = "invalid value: ";
  text += describe(v, m);
  text += ", expected a character";
  return r.fail(std::move(text));
}

// ---- lists and tuples ----

template <class T>
bool read_list(Reader& r, const JsonValue& v, std::vector<T>& out, Mode m) {
  if (!v.is_array()) return r.fail(invalid_type(v, m, "a sequence"));
  const auto& a = v.as_array();
  out.clear();
  out.reserve(std::min(a.size(), kReserveBytes / sizeof(T)));
  for (const JsonValue& item : a) {
    out.emplace_back();
    if (!read(r, item, out.back(), m)) return false;
  }
  return true;
}

template <class Tup>
bool read_tuple(Reader& r, const JsonValue& v, Tup& out, Mode m) {
  constexpr std::size_t N = std::tuple_size_v<Tup>;
  static const std::string kExpected = "a tuple of size " + std::to_string(N);
  if (!v.is_array()) return r.fail(invalid_type(v, m, kExpected));
  const auto& a = v.as_array();
  bool ok = true;
  std::size_t i = 0;
  std::apply(
      [&](auto&... e) {
        ((ok = ok && (i < a.size() ? read(r, a[i], e, m) : r.fail(invalid_length(i, kExpected))), ++i), ...);
      },
      out);
  if (!ok) return false;
  if (a.size() > N) return r.fail(surplus(a.size(), N, m));
  return true;
}

// ---- defaults ----

// `@default(v)`: the value v, written as the schema writes a value of the field's type.
template <class T>
void apply_default_text(T& field, std::string_view text) {
  if constexpr (std::is_same_v<T, bool>) {
    field = text == "true";
  } else if constexpr (std::is_integral_v<T>) {
    T v{};
    std::from_chars(text.data(), text.data() + text.size(), v);
    field = v;
  } else if constexpr (std::is_same_v<T, std::string>) {
    field.assign(text);
  } else if constexpr (std::is_enum_v<T>) {
    std::size_t i = variant_by_name<T>(text);
    if (i < EnumMeta<T>::variants.size()) field = static_cast<T>(i);
  } else if constexpr (is_model_enum_v<T>) {
    std::size_t i = variant_by_name<T>(text);
    if (i < EnumMeta<T>::variants.size()) field = EnumMeta<T>::make(i);
  } else if constexpr (is_optional_v<T> || is_optbox_v<T>) {
    typename T::value_type inner{};
    apply_default_text(inner, text);
    field = std::move(inner);
  }
}

template <class T>
void apply_default(const FieldInfo& info, T& field) {
  const AttrInfo* a = info.attr("default");
  if (a && a->has_value) apply_default_text(field, trim(a->value));
}

// ---- records ----

template <class R>
std::string record_text() {
  using M = RecordMeta<R>;
  std::string out;
  if constexpr (M::shape == Shape::Struct) {
    out = "struct variant ";
    out += M::owner;
    out += "::";
  } else {
    out = "struct ";
  }
  out += M::name;
  return out;
}

template <class R>
const std::string& record_expected() {
  static const std::string text = record_text<R>();
  return text;
}

template <class R>
const std::string& record_length_text() {
  static const std::string text = with_elements(record_text<R>(), RecordMeta<R>::fields.size());
  return text;
}

template <class R>
std::size_t match_field(std::string_view key) {
  const auto& fs = RecordMeta<R>::fields;
  for (std::size_t i = 0; i < fs.size(); ++i)
    if (fs[i].name.size() == key.size() && fs[i].name == key) return i;
  return fs.size();
}

// One field's value; a field annotated `@usize` names its width "usize" in messages.
template <class T>
bool read_member(Reader& r, const FieldInfo& info, const JsonValue& v, T& member, Mode m, bool by_name) {
  if constexpr (std::is_same_v<T, std::uint64_t>) {
    if (info.has_attr("usize")) return read_int(r, v, member, m, "usize");
  }
  if constexpr (is_optional_v<T>) {
    if constexpr (is_optional_v<typename T::value_type> || is_optbox_v<typename T::value_type>) {
      const AttrInfo* skip = info.attr("skip");
      if (by_name && v.is_null() && skip && skip->value == "absent") {
        member.emplace();
        return true;
      }
    }
  }

  return read(r, v, member, m);
}

template <class R>
bool read_record_map(Reader& r, Map map, R& rec, Mode m) {
  using M = RecordMeta<R>;
  static_assert(M::fields.size() <= 256, "field indexes are 8-bit");
  std::bitset<256> seen;
  bool ok = map.each([&](std::string_view key, const JsonValue& value) {
    std::size_t idx = match_field<R>(key);
    if (idx == M::fields.size()) return true;  // names no field: skipped unread
    bool done = true;
    M::for_each(rec, [&](auto tag, auto& member) {
      if (decltype(tag)::index == idx) done = read_member(r, tag.info(), value, member, m, true);
    });
    seen.set(idx);
    return done;
  });
  if (!ok) return false;
  bool missing = false;
  M::for_each(rec, [&](auto tag, auto& member) {
    if (missing || seen.test(decltype(tag)::index)) return;
    using T = std::remove_cvref_t<decltype(member)>;
    switch (field_class<T>(tag.info())) {
      case FieldClass::Required:
        missing = true;
        r.fail(missing_field(tag.info().name));
        break;
      case FieldClass::Optional:
        break;
      case FieldClass::Defaulted:
        apply_default(tag.info(), member);
        break;
    }
  });
  return !missing;
}

template <class R>
bool read_record_seq(Reader& r, Seq seq, R& rec, Mode m) {
  using M = RecordMeta<R>;
  bool ok = true;
  M::for_each(rec, [&](auto tag, auto& member) {
    if (!ok) return;
    constexpr std::size_t i = decltype(tag)::index;
    using T = std::remove_cvref_t<decltype(member)>;
    if (i < seq.size) {
      ok = read_member(r, tag.info(), seq.data[i], member, m, false);
    } else if (field_class<T>(tag.info()) == FieldClass::Defaulted) {
      apply_default(tag.info(), member);
    } else {
      ok = r.fail(invalid_length(i, record_length_text<R>()));
    }
  });
  if (!ok) return false;
  if (seq.size > M::fields.size()) return r.fail(surplus(seq.size, M::fields.size(), m));
  return true;
}

// A record without fields: null, and in buffered content also an empty map or array.
bool read_unit_struct(Reader& r, const JsonValue& v, Mode m, std::string_view name) {
  if (v.is_null()) return true;
  if (m == Mode::Buffered && ((v.is_object() && v.as_object().empty()) || (v.is_array() && v.as_array().empty())))
    return true;
  std::string expected = "unit struct ";
  expected += name;
  return r.fail(invalid_type(v, m, expected));
}

template <class R>
bool read_record(Reader& r, const JsonValue& v, R& rec, Mode m) {
  if constexpr (RecordMeta<R>::fields.size() == 0) {
    return read_unit_struct(r, v, m, RecordMeta<R>::name);
  } else {
    if (v.is_object()) return read_record_map(r, Map{&v.as_object(), {}}, rec, m);
    if (v.is_array()) return read_record_seq(r, seq_of(v), rec, m);
    return r.fail(invalid_type(v, m, record_expected<R>()));
  }
}

// ---- enumerations ----

// The data of a variant without data: none, null, or (buffered) an empty map.
bool read_unit_data(Reader& r, const JsonValue* data, Mode m) {
  if (!data || data->is_null()) return true;
  if (m == Mode::Buffered && data->is_object() && data->as_object().empty()) return true;
  return r.fail(invalid_type(*data, m, "unit"));
}

// The shape step of an externally tagged value: "Name" or {"Name": data}.
bool split_external(Reader& r, const JsonValue& v, Mode m, std::string_view& name, const JsonValue*& data) {
  if (v.is_string()) {
    name = v.as_string();
    data = nullptr;
    return true;
  }
  if (v.is_object()) {
    const auto& obj = v.as_object();
    if (obj.size() != 1) return r.fail(std::string(kSingleKey));
    name = obj.begin()->first;
    data = &obj.begin()->second;
    return true;
  }
  return r.fail(invalid_type(v, m, "string or map"));
}

template <class E>
bool read_unit_enum(Reader& r, const JsonValue& v, E& out, Mode m) {
  std::string_view name;
  const JsonValue* data = nullptr;
  if (!split_external(r, v, m, name, data)) return false;
  constexpr bool snake = enum_has_attr<E>("snake");
  std::size_t i = snake ? variant_by_tag<E>(name) : variant_by_name<E>(name);
  if (i == EnumMeta<E>::variants.size())
    return r.fail(unknown_variant(name, snake ? tag_list<E>() : variant_list<E>()));
  if (!read_unit_data(r, data, m)) return false;
  out = static_cast<E>(i);
  return true;
}

template <class V>
constexpr std::size_t field_count() {
  return RecordMeta<V>::fields.size();
}

// The values of a tuple variant with several values, from an array.
template <class V>
bool read_tuple_variant(Reader& r, const JsonValue* data, V& var, Mode m, const std::string& expected) {
  if (!data) return r.fail("invalid type: unit variant, expected " + expected);
  if (!data->is_array()) return r.fail(invalid_type(*data, m, expected));
  const auto& a = data->as_array();
  static const std::string kLength = with_elements(expected, field_count<V>());
  bool ok = true;
  RecordMeta<V>::for_each(var, [&](auto tag, auto& member) {
    if (!ok) return;
    constexpr std::size_t i = decltype(tag)::index;
    ok = i < a.size() ? read(r, a[i], member, m) : r.fail(invalid_length(i, kLength));
  });
  if (!ok) return false;
  if (a.size() > field_count<V>()) return r.fail(surplus(a.size(), field_count<V>(), m));
  return true;
}

// The data of one variant of an externally tagged enumeration.
template <class V>
bool read_external_data(Reader& r, const JsonValue* data, V& var, Mode m) {
  using VM = RecordMeta<V>;
  if constexpr (VM::shape == Shape::Unit) {
    return read_unit_data(r, data, m);
  } else if constexpr (VM::shape == Shape::Tuple && field_count<V>() == 1) {
    if (!data) return r.fail(std::string(kNoNewtypeData));
    return read(r, *data, var.value, m);
  } else if constexpr (VM::shape == Shape::Tuple) {
    static const std::string kExpected = "tuple variant";
    return read_tuple_variant(r, data, var, m, kExpected);
  } else {
    if (!data) return r.fail("invalid type: unit variant, expected struct variant");
    if (data->is_object()) return read_record_map(r, Map{&data->as_object(), {}}, var, m);
    if (m == Mode::Buffered && data->is_array()) return read_record_seq(r, seq_of(*data), var, m);
    return r.fail(invalid_type(*data, m, "struct variant"));
  }
}

template <class E>
bool read_external_enum(Reader& r, const JsonValue& v, E& out, Mode m) {
  std::string_view name;
  const JsonValue* data = nullptr;
  if (!split_external(r, v, m, name, data)) return false;
  std::size_t i = variant_by_name<E>(name);
  if (i == EnumMeta<E>::variants.size()) return r.fail(unknown_variant(name, variant_list<E>()));
  E e = EnumMeta<E>::make(i);
  if (!e.visit([&](auto& var) { return read_external_data(r, data, var, m); })) return false;
  out = std::move(e);
  return true;
}

// The variant named by the tag of an internally tagged value: a snake_case name, or in buffered
// content also a variant index.
template <class E>
bool identify_tag(Reader& r, const JsonValue& tag, Mode m, std::size_t& index) {
  constexpr std::size_t n = EnumMeta<E>::variants.size();
  if (tag.is_string()) {
    index = variant_by_tag<E>(tag.as_string());
    if (index == n) return r.fail(unknown_variant(tag.as_string(), tag_list<E>()));
    return true;
  }
  if (m == Mode::Buffered && tag.type() == JsonValue::Type::UInt) {
    if (tag.as_uint() >= n) {
      std::string text = "invalid value: ";
      text += describe(tag, m);
      text += ", expected variant index 0 <= i < ";
      append_json_uint(text, n);
      return r.fail(std::move(text));
    }
    index = static_cast<std::size_t>(tag.as_uint());
    return true;
  }
  return r.fail(invalid_type(tag, m, "variant identifier"));
}

// A node formed by the entries beside a tag: exactly one entry, {kind_name: payload}.
bool read_node_entries(Reader& r, const Map* map, const Seq* seq, Expression& out);

// The content of an internally tagged variant, from the entries beside the tag (`map`) or the
// elements after it (`seq`); always buffered content.
template <class V>
bool read_internal_data(Reader& r, const Map* map, const Seq* seq, V& var) {
  constexpr Mode m = Mode::Buffered;
  using VM = RecordMeta<V>;
  if constexpr (VM::shape == Shape::Unit) {
    if (seq && seq->size) return r.fail(invalid_length(seq->size, "0 elements in sequence"));
    return true;
  } else if constexpr (VM::shape == Shape::Struct) {
    return map ? read_record_map(r, *map, var, m) : read_record_seq(r, *seq, var, m);
  } else if constexpr (VM::shape == Shape::Tuple && field_count<V>() == 1) {
    using Inner = std::remove_cvref_t<decltype(var.value)>;
    if constexpr (std::is_same_v<Inner, Expression>) {
      return read_node_entries(r, map, seq, var.value);
    } else if constexpr (std::is_same_v<boxed_t<Inner>, Expression>) {
      Expression node;
      if (!read_node_entries(r, map, seq, node)) return false;
      var.value = std::move(node);
      return true;
    } else if constexpr (is_record_v<Inner>) {
      return map ? read_record_map(r, *map, var.value, m) : read_record_seq(r, *seq, var.value, m);
    } else if constexpr (is_record_v<boxed_t<Inner>>) {
      boxed_t<Inner> inner{};
      bool ok = map ? read_record_map(r, *map, inner, m) : read_record_seq(r, *seq, inner, m);
      if (!ok) return false;
      var.value = std::move(inner);
      return true;
    } else {
      // Any other single value stands under the key "value" (the writer's form).
      if (seq) {
        if (seq->size == 0) return r.fail(invalid_length(0, with_elements(record_text<V>(), 1)));
        if (!read(r, seq->data[0], var.value, m)) return false;
        if (seq->size > 1) return r.fail(surplus(seq->size, 1, m));
        return true;
      }
      const JsonValue* found = nullptr;
      map->each([&](std::string_view key, const JsonValue& value) {
        if (key == "value") found = &value;
        return true;
      });
      if (!found) return r.fail(missing_field("value"));
      return read(r, *found, var.value, m);
    }
  } else {
    // Several values stand under "value" as one array.
    static const std::string kExpected = "tuple variant";
    const JsonValue* found = nullptr;
    if (seq) {
      if (seq->size) found = seq->data;
    } else {
      map->each([&](std::string_view key, const JsonValue& value) {
        if (key == "value") found = &value;
        return true;
      });
    }
    if (!found) return r.fail(missing_field("value"));
    return read_tuple_variant(r, found, var, m, kExpected);
  }
}

template <class E>
bool read_internal_enum(Reader& r, const JsonValue& v, E& out, Mode m) {
  static constexpr std::string_view kTag = enum_attr_value<E>("tag");
  static const std::string kExpected = std::string("internally tagged enum ") + std::string(EnumMeta<E>::name);
  std::size_t index = 0;
  E e;
  bool ok;
  if (v.is_object()) {
    const JsonValue* tag = v.find(kTag);
    if (!tag) return r.fail(missing_field(kTag));
    if (!identify_tag<E>(r, *tag, m, index)) return false;
    Map map{&v.as_object(), kTag};
    e = EnumMeta<E>::make(index);
    ok = e.visit([&](auto& var) { return read_internal_data(r, &map, nullptr, var); });
  } else if (v.is_array()) {
    if (v.as_array().empty()) return r.fail(missing_field(kTag));
    if (!identify_tag<E>(r, v.as_array()[0], m, index)) return false;
    Seq seq = seq_of(v, 1);
    e = EnumMeta<E>::make(index);
    ok = e.visit([&](auto& var) { return read_internal_data(r, nullptr, &seq, var); });
  } else {
    return r.fail(invalid_type(v, m, kExpected));
  }
  if (!ok) return false;
  out = std::move(e);
  return true;
}

// The content of an adjacently tagged variant.
template <class E, class V>
bool read_adjacent_content(Reader& r, const JsonValue* content, V& var, Mode m) {
  using VM = RecordMeta<V>;
  if constexpr (VM::shape == Shape::Unit) {
    return read_unit_data(r, content, m);
  } else if constexpr (VM::shape == Shape::Struct) {
    if (!content) return r.fail(invalid_type(JsonValue(), m, "struct variant"));
    return read_record(r, *content, var, m);
  } else if constexpr (field_count<V>() == 1) {
    return read(r, *content, var.value, m);
  } else {
    static const std::string kExpected = std::string("tuple variant ") + std::string(EnumMeta<E>::name) +
                                         "::" + std::string(VM::name);
    if (!content->is_array()) return r.fail(invalid_type(*content, m, kExpected));
    return read_tuple_variant(r, content, var, m, kExpected);
  }
}

template <class E>
bool read_adjacent_enum(Reader& r, const JsonValue& v, E& out, Mode m) {
  static constexpr std::string_view kSpec = enum_attr_value<E>("adjacent");
  static constexpr std::string_view kTagKey = trim(kSpec.substr(0, kSpec.find(',')));
  static constexpr std::string_view kContentKey = trim(kSpec.substr(kSpec.find(',') + 1));
  static const std::string kExpected = std::string("adjacently tagged enum ") + std::string(EnumMeta<E>::name);
  std::size_t index = 0;
  const JsonValue* content = nullptr;
  if (v.is_array()) {
    const auto& a = v.as_array();
    if (a.empty()) return r.fail(invalid_length(0, kExpected));
    if (!a[0].is_string()) return r.fail(invalid_type(a[0], m, "variant identifier"));
    index = variant_by_tag<E>(a[0].as_string());
    if (index == EnumMeta<E>::variants.size()) return r.fail(unknown_variant(a[0].as_string(), tag_list<E>()));
    if (a.size() < 2) return r.fail(invalid_length(1, kExpected));
    content = &a[1];
    E e = EnumMeta<E>::make(index);
    if (!e.visit([&](auto& var) { return read_adjacent_content<E>(r, content, var, m); })) return false;
    if (a.size() > 2) return r.fail(surplus(a.size(), 2, m));
    out = std::move(e);
    return true;
  }
  if (!v.is_object()) return r.fail(invalid_type(v, m, kExpected));
  const JsonValue* tag = v.find(kTagKey);
  if (!tag) return r.fail(missing_field(kTagKey));
  // The tag: a snake_case name, or {name: null}.
  std::string_view name;
  const JsonValue* data = nullptr;
  if (!split_external(r, *tag, m, name, data)) return false;
  index = variant_by_tag<E>(name);
  if (index == EnumMeta<E>::variants.size()) return r.fail(unknown_variant(name, tag_list<E>()));
  if (!read_unit_data(r, data, m)) return false;
  content = v.find(kContentKey);
  E e = EnumMeta<E>::make(index);
  bool ok = e.visit([&](auto& var) {
    if constexpr (RecordMeta<std::remove_cvref_t<decltype(var)>>::shape != Shape::Unit) {
      if (!content) return r.fail(missing_field(kContentKey));
    }
    return read_adjacent_content<E>(r, content, var, m);
  });
  if (!ok) return false;
  out = std::move(e);
  return true;
}

// ---- values ----

template <class T>
bool read(Reader& r, const JsonValue& v, T& out, Mode m) {
  if constexpr (std::is_same_v<T, bool>) {
    if (v.type() != JsonValue::Type::Bool) return r.fail(invalid_type(v, m, "a boolean"));
    out = v.as_bool();
    return true;
  } else if constexpr (std::is_same_v<T, char32_t>) {
    return read_char(r, v, out, m);
  } else if constexpr (std::is_integral_v<T>) {
    return read_int(r, v, out, m, int_word<T>());
  } else if constexpr (std::is_floating_point_v<T>) {
    switch (v.type()) {
      case JsonValue::Type::Double:
        out = v.as_double();
        return true;
      case JsonValue::Type::Int:
        out = static_cast<T>(v.as_int());
        return true;
      case JsonValue::Type::UInt:
        out = static_cast<T>(v.as_uint());
        return true;
      default:
        return r.fail(invalid_type(v, m, "f64"));
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!v.is_string()) return r.fail(invalid_type(v, m, "a string"));
    out = v.as_string();
    return true;
  } else if constexpr (std::is_same_v<T, Expression>) {
    return read_node(r, v, out, m);
  } else if constexpr (is_vector_v<T>) {
    return read_list(r, v, out, m);
  } else if constexpr (is_optional_v<T>) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    typename T::value_type inner{};
    if (!read(r, v, inner, m)) return false;
    out = std::move(inner);
    return true;
  } else if constexpr (is_optbox_v<T> || is_box_v<T>) {
    if constexpr (is_optbox_v<T>) {
      if (v.is_null()) {
        out = std::nullopt;
        return true;
      }
    }
    // A boxed value is where the model nests (data types in data types): one guarded level.
    return stack_guard::run([&] {
      typename T::value_type inner{};
      if (!read(r, v, inner, m)) return false;
      out = std::move(inner);
      return true;
    });
  } else if constexpr (is_tuple_like_v<T>) {
    return read_tuple(r, v, out, m);
  } else if constexpr (is_record_v<T>) {
    return read_record(r, v, out, m);
  } else if constexpr (std::is_enum_v<T>) {
    return read_unit_enum(r, v, out, m);
  } else if constexpr (is_model_enum_v<T>) {
    if constexpr (enum_has_attr<T>("tag")) {
      return read_internal_enum(r, v, out, m);
    } else if constexpr (enum_has_attr<T>("adjacent")) {
      return read_adjacent_enum(r, v, out, m);
    } else {
      return read_external_enum(r, v, out, m);
    }
  } else {
    static_assert(sizeof(T) == 0, "a value of the model without a data form");
  }
}

// ---- nodes ----

template <NodeKind K>
bool read_payload(Reader& r, const JsonValue* payload, Expression& out, Mode m) {
  using P = payload_type_t<K>;
  if (!payload) return r.fail(std::string(kNoNewtypeData));
  if constexpr (kIsFieldlessPayload<P>) {
    if (!read_unit_struct(r, *payload, m, RecordMeta<P>::name)) return false;
    out = Expression::make<K>();
    return true;
  } else {
    P p{};
    if (!read(r, *payload, p, m)) return false;
    out = Expression::make<K>(std::move(p));
    return true;
  }
}

bool read_kind(Reader& r, std::string_view name, const JsonValue* payload, Expression& out, Mode m) {
  std::optional<NodeKind> kind = kind_from_name(name);
  if (!kind) return r.fail(unknown_variant(name, kind_list()));
  return visit_kind(*kind, [&](auto k) { return read_payload<decltype(k)::value>(r, payload, out, m); });
}

bool read_node_unguarded(Reader& r, const JsonValue& v, Expression& out, Mode m) {
  if (v.is_string()) return read_kind(r, v.as_string(), nullptr, out, m);
  if (v.is_object()) {
    const auto& obj = v.as_object();
    if (obj.size() != 1) return r.fail(std::string(kSingleKey));
    return read_kind(r, obj.begin()->first, &obj.begin()->second, out, m);
  }
  return r.fail(invalid_type(v, m, "string or map"));
}

bool read_node_entries(Reader& r, const Map* map, const Seq* seq, Expression& out) {
  if (seq) return r.fail("invalid type: sequence, expected string or map");
  if (map->size() != 1) return r.fail(std::string(kSingleKey));
  bool ok = false;
  map->each([&](std::string_view key, const JsonValue& value) {
    ok = stack_guard::run([&] { return read_kind(r, key, &value, out, Mode::Buffered); });
    return false;
  });
  return ok;
}

}  // namespace

bool read_node(Reader& r, const JsonValue& value, Expression& out, Mode mode) {
  return stack_guard::run([&] { return read_node_unguarded(r, value, out, mode); });
}

}  // namespace zsql::deser
