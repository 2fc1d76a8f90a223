// Every node kind, generically filled, written by the writers and read back: from the JSON value
// form, from JSON text, with every record given as an array of its fields, and from buffered
// content (the node placed as the expression unit of an interval). A node reads back when the
// writers give the node read what they gave the original (a doubly optional field that the
// writers do not leave out writes absent and present-without-a-value alike, as null).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <type_traits>

#include "ast/ast.hpp"
#include "ast/deserialize.hpp"
#include "ast/model_ops.hpp"
#include "ast/serialize.hpp"
#include "ast_gen/reflect.hpp"
#include "ast_gen/visit.hpp"
#include "core/utf8.hpp"
#include "support/ast_kind_checks.hpp"

using namespace zsql;
using zsql::test_support::KindCase;

namespace {

// ---- the array form: every record as the array of all its fields ----

template <class T>
JsonValue arr(const T& v);

JsonValue node_arr(const Expression& node) {
  JsonValue out = JsonValue::object();
  if (kind_is_fieldless(node.kind())) {
    out.set(std::string(node.kind_name()), JsonValue());
    return out;
  }
  visit_payload(node, [&](const auto& payload) {
    using P = std::remove_cvref_t<decltype(payload)>;
    if constexpr (kIsFieldlessPayload<P>) {
      out.set(std::string(node.kind_name()), JsonValue());
    } else {
      out.set(std::string(node.kind_name()), arr(payload));
    }
  });
  return out;
}

template <class R>
void append_fields(const R& record, JsonValue::Array& out) {
  RecordMeta<R>::for_each_pair(record, record, [&](const FieldInfo&, const auto& f, const auto&) {
    out.push_back(arr(f));
  });
}

template <class R>
JsonValue record_object(const R& record) {
  JsonValue out = JsonValue::object();
  RecordMeta<R>::for_each_pair(record, record, [&](const FieldInfo& info, const auto& f, const auto&) {
    out.set(std::string(info.name), arr(f));
  });
  return out;
}

template <class E>
JsonValue enum_arr(const E& e) {
  using M = EnumMeta<E>;
  const VariantInfo& vi = M::variants[M::index_of(e)];
  constexpr bool tagged = [] {
    for (const AttrInfo& a : M::attrs)
      if (a.name == "tag") return true;
    return false;
  }();
  constexpr bool adjacent = [] {
    for (const AttrInfo& a : M::attrs)
      if (a.name == "adjacent") return true;
    return false;
  }();
  JsonValue out;
  e.visit([&](const auto& v) {
    using V = std::remove_cvref_t<decltype(v)>;
    using VM = RecordMeta<V>;
    if constexpr (tagged) {
      JsonValue::Array items;
      items.push_back(JsonValue::string(vi.snake_name));
      if constexpr (VM::shape == Shape::Struct) {
        append_fields(v, items);
        out = JsonValue::array(std::move(items));
      } else if constexpr (VM::shape == Shape::Tuple) {
        using Inner = std::remove_cvref_t<decltype(v.value)>;
        if constexpr (is_record_v<Inner>) {
          append_fields(v.value, items);
          out = JsonValue::array(std::move(items));
        } else if constexpr (is_box_v<Inner> && !std::is_same_v<Inner, Box<Expression>>) {
          append_fields(*v.value, items);
          out = JsonValue::array(std::move(items));
        } else {
          // A node beside the tag has no array form.
          JsonValue obj = node_arr(v.value);
          obj.set("type", JsonValue::string(vi.snake_name));
          out = std::move(obj);
        }
      } else {
        out = JsonValue::array(std::move(items));
      }
    } else if constexpr (adjacent) {
      JsonValue::Array items;
      items.push_back(JsonValue::string(vi.snake_name));
      if constexpr (VM::shape == Shape::Tuple && VM::fields.size() == 1) {
        items.push_back(arr(v.value));
      } else if constexpr (VM::shape == Shape::Tuple) {
        JsonValue::Array values;
        append_fields(v, values);
        items.push_back(JsonValue::array(std::move(values)));
      }
      out = JsonValue::array(std::move(items));
    } else {
      if constexpr (VM::shape == Shape::Unit) {
        out = JsonValue::string(vi.name);
      } else {
        JsonValue data;
        if constexpr (VM::shape == Shape::Struct) {
          data = record_object(v);  // struct variants take the array form only in buffered content
        } else if constexpr (VM::fields.size() == 1) {
          data = arr(v.value);
        } else {
          JsonValue::Array values;
          append_fields(v, values);
          data = JsonValue::array(std::move(values));
        }
        out = JsonValue::object();
        out.set(std::string(vi.name), std::move(data));
      }
    }
  });
  return out;
}

template <class T>
JsonValue arr(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return JsonValue::boolean(v);
  } else if constexpr (std::is_same_v<T, char32_t>) {
    std::string s;
    append_utf8(s, v);
    return JsonValue::string(s);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    return JsonValue::integer(v);
  } else if constexpr (std::is_integral_v<T>) {
    return JsonValue::unsigned_integer(v);
  } else if constexpr (std::is_floating_point_v<T>) {
    return JsonValue::number(v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return JsonValue::string(v);
  } else if constexpr (std::is_same_v<T, Expression>) {
    return node_arr(v);
  } else if constexpr (is_vector_v<T>) {
    JsonValue::Array items;
    for (const auto& item : v) items.push_back(arr(item));
    return JsonValue::array(std::move(items));
  } else if constexpr (is_optional_v<T> || is_optbox_v<T>) {
    return v.has_value() ? arr(*v) : JsonValue();
  } else if constexpr (is_box_v<T>) {
    return arr(*v);
  } else if constexpr (is_tuple_like_v<T>) {
    JsonValue::Array items;
    std::apply([&](const auto&... e) { (items.push_back(arr(e)), ...); }, v);
    return JsonValue::array(std::move(items));
  } else if constexpr (is_record_v<T>) {
    JsonValue::Array items;
    append_fields(v, items);
    return JsonValue::array(std::move(items));
  } else if constexpr (std::is_enum_v<T>) {
    return JsonValue::string(EnumMeta<T>::variants[static_cast<std::size_t>(v)].name);
  } else {
    return enum_arr(v);
  }
}

// The node placed where the reader takes buffered content: the expression unit of an interval.
JsonValue in_interval(const JsonValue& node) {
  JsonValue unit = node;
  unit.set("type", JsonValue::string("expr"));
  JsonValue interval = JsonValue::object();
  interval.set("this", JsonValue());
  interval.set("unit", std::move(unit));
  JsonValue out = JsonValue::object();
  out.set("interval", std::move(interval));
  return out;
}

const Expression* interval_expr(const Expression& node) {
  const auto* iv = node.get_if<Interval>();
  if (!iv || !iv->unit) return nullptr;
  const auto* e = iv->unit->get_if<IntervalUnitSpec::Expr>();
  return e ? &e->value : nullptr;
}

// The array form has no place for the middle state of a doubly optional field that the writers
// leave out when absent (EPHEMERAL without an expression): it reads as absent there.
JsonValue without_null_ephemeral(JsonValue v) {
  if (v.is_array()) {
    for (JsonValue& item : v.as_array()) item = without_null_ephemeral(std::move(item));
  } else if (v.is_object()) {
    auto& obj = v.as_object();
    if (auto it = obj.find("ephemeral"); it != obj.end() && it->second.is_null()) obj.erase(it);
    for (auto& [key, item] : obj) item = without_null_ephemeral(std::move(item));
  }
  return v;
}

std::vector<KindCase> all_cases() {
  std::vector<KindCase> out;
  for (std::size_t p = 0; p < test_support::kKindCaseParts; ++p)
    for (KindCase& c : test_support::kind_cases_part(p)) out.push_back(std::move(c));
  return out;
}

std::string label(const KindCase& c) {
  return std::string(kind_name(c.kind)) + " variant " + std::to_string(c.variant);
}

TEST(DeserializeRoundTrip, EveryKindReadsBackFromEachForm) {
  std::vector<KindCase> cases = all_cases();
  ASSERT_GT(cases.size(), kKindCount - 1);
  std::size_t checked = 0;
  for (const KindCase& c : cases) {
    SCOPED_TRACE(label(c));
    const JsonValue value = node_json_value(c.node);
    {
      auto back = ast_from_json_value(value);
      ASSERT_TRUE(back.ok()) << back.error().message << "\n" << to_json_text(value);
      EXPECT_EQ(node_json_value(*back), value) << to_json_text(value);
    }
    {
      auto back = ast_from_json_text(node_json_text(c.node));
      ASSERT_TRUE(back.ok()) << back.error().message;
      EXPECT_EQ(node_json_value(*back), value);
    }
    const JsonValue as_arrays = node_arr(c.node);
    {
      auto back = ast_from_json_value(as_arrays);
      ASSERT_TRUE(back.ok()) << back.error().message << "\n" << to_json_text(as_arrays);
      EXPECT_EQ(without_null_ephemeral(node_json_value(*back)), without_null_ephemeral(value))
          << to_json_text(as_arrays);
    }
    for (const JsonValue* form : {&value, &as_arrays}) {
      auto back = ast_from_json_value(in_interval(*form));
      ASSERT_TRUE(back.ok()) << back.error().message << "\n" << to_json_text(in_interval(*form));
      const Expression* inner = interval_expr(*back);
      ASSERT_NE(inner, nullptr);
      EXPECT_EQ(without_null_ephemeral(node_json_value(*inner)), without_null_ephemeral(value))
          << to_json_text(*form);
    }
    ++checked;
  }
  EXPECT_EQ(checked, cases.size());
}

// Fills a value with the least the writers write: optionals absent, flags false, numbers zero,
// texts empty, and lists empty or with one element at random (so that the records inside lists are
// met too, with their own lists empty or not); enumerations take their variants at random.
class SparseFiller {
 public:
  explicit SparseFiller(std::size_t seed) : rng_(static_cast<std::uint32_t>(seed)) {}
  template <class T>
  void fill(T& v, int depth) {
    if constexpr (std::is_same_v<T, Expression>) {
      v = Expression::make<NodeKind::Null>();
    } else if constexpr (is_vector_v<T>) {
      // Every other list met stays empty; which ones, the seed decides.
      if (depth < 6 && (rng_() & 1) == 0) fill(v.emplace_back(), depth + 1);
    } else if constexpr (is_box_v<T>) {
      v = typename T::value_type();
      fill(*v, depth + 1);
    } else if constexpr (is_tuple_like_v<T>) {
      std::apply([&](auto&... e) { (fill(e, depth + 1), ...); }, v);
    } else if constexpr (is_record_v<T>) {
      RecordMeta<T>::for_each_pair(v, v, [&](const FieldInfo&, auto& field, auto&) { fill(field, depth + 1); });
    } else if constexpr (std::is_enum_v<T>) {
      v = static_cast<T>(rng_() % EnumMeta<T>::variants.size());
    } else if constexpr (is_model_enum_v<T>) {
      using M = EnumMeta<T>;
      std::size_t index = depth < 6 ? rng_() % M::variants.size() : unit_variant<T>();
      v = M::make(index);
      M::visit(v, [&](auto& variant) { fill(variant, depth + 1); });
    }
    // Everything else keeps its empty value.
  }

 private:
  template <class E>
  static std::size_t unit_variant() {
    for (const VariantInfo& vi : EnumMeta<E>::variants)
      if (vi.fields.empty()) return vi.index;
    return 0;
  }
  std::mt19937 rng_;
};

TEST(DeserializeRoundTrip, NestedRecordsWithEmptyFieldsReadBack) {
  for (std::size_t k = 0; k < kKindCount; ++k) {
    const auto kind = static_cast<NodeKind>(k);
    for (std::size_t seed = 0; seed < 64; ++seed) {
      Expression node = visit_kind(kind, [&](auto kc) {
        using P = payload_type_t<decltype(kc)::value>;
        if constexpr (kIsFieldlessPayload<P>) {
          return Expression::make<decltype(kc)::value>();
        } else {
          P payload{};
          SparseFiller(seed * 7 + k).fill(payload, 0);
          return Expression::make<decltype(kc)::value>(std::move(payload));
        }
      });
      SCOPED_TRACE(std::string(kind_name(kind)) + " seed " + std::to_string(seed));
      const JsonValue value = node_json_value(node);
      auto back = ast_from_json_value(value);
      ASSERT_TRUE(back.ok()) << back.error().message << "\n" << to_json_text(value);
      EXPECT_EQ(node_json_value(*back), value);
      auto buffered = ast_from_json_value(in_interval(value));
      ASSERT_TRUE(buffered.ok()) << buffered.error().message << "\n" << to_json_text(value);
      const Expression* inner = interval_expr(*buffered);
      ASSERT_NE(inner, nullptr);
      EXPECT_EQ(node_json_value(*inner), value);
    }
  }
}

// Payloads filled sparsely (optionals absent, lists empty) read back too: the skip rules of the
// writers leave such fields out, and the reader must give them their empty values.
TEST(DeserializeRoundTrip, SparsePayloadsReadBack) {
  for (std::size_t k = 0; k < kKindCount; ++k) {
    const auto kind = static_cast<NodeKind>(k);
    Expression node = visit_kind(kind, [&](auto kc) {
      using P = payload_type_t<decltype(kc)::value>;
      if constexpr (kIsFieldlessPayload<P>) {
        return Expression::make<decltype(kc)::value>();
      } else {
        P payload{};
        test_support::Populator(k, 1).fill(payload, 0, 0);
        return Expression::make<decltype(kc)::value>(std::move(payload));
      }
    });
    SCOPED_TRACE(std::string(kind_name(kind)));
    const JsonValue value = node_json_value(node);
    auto back = ast_from_json_value(value);
    ASSERT_TRUE(back.ok()) << back.error().message << "\n" << to_json_text(value);
    EXPECT_TRUE(*back == node) << to_json_text(value);
    auto buffered = ast_from_json_value(in_interval(value));
    ASSERT_TRUE(buffered.ok()) << buffered.error().message;
    const Expression* inner = interval_expr(*buffered);
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(*inner == node);
  }
}

}  // namespace
