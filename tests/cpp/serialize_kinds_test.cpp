// Every node kind, generically filled (every optional present and every list of two items, then
// every optional absent and every list empty; each enumeration variant in turn), written in the
// JSON text and JSON value forms: the text must read back as the value.
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>
#include "ast/ast.hpp"
#include "ast/slots.hpp"
#include "ast_gen/reflect.hpp"
#include "ast_gen/visit.hpp"
#include "ast/serialize.hpp"
#include "core/json_value.hpp"

using namespace zsql;

namespace {

// A data type nested deeper than this is filled with its first variant (which holds nothing).
constexpr int kMaxTypeDepth = 2;

std::string join(const std::string& path, std::string_view segment) {
  return path.empty() ? std::string(segment) : path + "/" + std::string(segment);
}

template <class T>
inline constexpr bool is_optional_v = false;
template <class T>
inline constexpr bool is_optional_v<std::optional<T>> = true;
template <class T>
inline constexpr bool is_vector_v = false;
template <class T>
inline constexpr bool is_vector_v<std::vector<T>> = true;
template <class T>
inline constexpr bool is_box_v = false;
template <class T>
inline constexpr bool is_box_v<Box<T>> = true;
template <class T>
inline constexpr bool is_opt_box_v = false;
template <class T>
inline constexpr bool is_opt_box_v<OptBox<T>> = true;

struct Filler {
  std::size_t seed = 0;  // picks the variant of every enumeration
  bool full = true;      // false: optionals absent, lists empty
  int type_depth = 0;

  static Expression marker(const std::string& path) { return Expression::make<NodeKind::Var>(Var{.this_ = path}); }

  template <class T>
  void fill(T& v, const std::string& path) {
    if constexpr (std::is_same_v<T, Expression>) {
      v = marker(path);
    } else if constexpr (std::is_same_v<T, std::string>) {
      v.push_back('x');
    } else if constexpr (std::is_same_v<T, bool>) {
      v = true;
    } else if constexpr (std::is_same_v<T, char32_t>) {
      v = U'x';
    } else if constexpr (std::is_arithmetic_v<T>) {
      v = 1;
    } else if constexpr (std::is_same_v<T, Span>) {
    } else if constexpr (is_optional_v<T>) {
      if (full) fill(v.emplace(), path);
    } else if constexpr (is_opt_box_v<T>) {
      if (full) fill(v.emplace(), path);
    } else if constexpr (is_box_v<T>) {
      v = typename T::value_type{};
      fill(*v, path);
    } else if constexpr (is_vector_v<T>) {
      if (!full) return;
      v.resize(2);
      for (std::size_t i = 0; i < v.size(); ++i) fill(v[i], join(path, std::to_string(i)));
    } else if constexpr (RecordMeta<T>::kDefined) {
      RecordMeta<T>::for_each(v, [&](auto tag, auto& member) { fill(member, join(path, tag.info().name)); });
    } else if constexpr (EnumMeta<T>::kDefined) {
      if constexpr (!EnumMeta<T>::unit_only) {
        constexpr std::size_t count = EnumMeta<T>::variants.size();
        bool is_type = std::is_same_v<T, DataType>;
        std::size_t index = (is_type && type_depth >= kMaxTypeDepth) ? 0 : seed % count;
        v = EnumMeta<T>::make(index);
        if (is_type) ++type_depth;
        v.visit([&](auto& variant) { fill(variant, path); });
        if (is_type) --type_depth;
      }
    } else {
      static_assert(requires { std::tuple_size<T>::value; });
      [&]<std::size_t... I>(std::index_sequence<I...>) {
        (fill(std::get<I>(v), join(path, std::to_string(I))), ...);
      }(std::make_index_sequence<std::tuple_size_v<T>>{});
    }
  }

  Expression node(NodeKind kind) {
    return visit_kind(kind, [&](auto k) -> Expression {
      constexpr NodeKind K = decltype(k)::value;
      using P = payload_type_t<K>;
      if constexpr (kIsFieldlessPayload<P>) {
        return Expression::make<K>();
      } else if constexpr (std::is_same_v<P, Expression>) {
        return Expression::make<K>(marker("@payload"));
      } else {
        P payload{};
        fill(payload, "");
        return Expression::make<K>(std::move(payload));
      }
    });
  }
};

// Minimal JSON reading for the comparison (the writer's own escapes only).
struct Reader {
  std::string_view s;
  std::size_t i = 0;
  bool eat(char c) {
    if (i < s.size() && s[i] == c) {
      ++i;
      return true;
    }
    return false;
  }
  std::optional<std::string> str() {
    if (!eat('"')) return std::nullopt;
    std::string out;
    while (i < s.size() && s[i] != '"') {
      char c = s[i++];
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      char e = s[i++];
      if (e == 'u') {
        out.push_back(static_cast<char>(std::stoi(std::string(s.substr(i + 2, 2)), nullptr, 16)));
        i += 4;
      } else {
        out.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == 'b' ? '\b' : e == 'f' ? '\f' : e);
      }
    }
    if (!eat('"')) return std::nullopt;
    return out;
  }
  std::optional<JsonValue> value() {
    if (eat('{')) {
      JsonValue o = JsonValue::object();
      if (eat('}')) return o;
      do {
        auto k = str();
        if (!k || !eat(':')) return std::nullopt;
        auto v = value();
        if (!v || o.find(*k)) return std::nullopt;
        o.set(*k, std::move(*v));
      } while (eat(','));
      if (!eat('}')) return std::nullopt;
      return o;
    }
    if (eat('[')) {
      JsonValue a = JsonValue::array();
      if (eat(']')) return a;
      do {
        auto v = value();
        if (!v) return std::nullopt;
        a.as_array().push_back(std::move(*v));
      } while (eat(','));
      if (!eat(']')) return std::nullopt;
      return a;
    }
    if (i < s.size() && s[i] == '"') {
      auto t = str();
      if (!t) return std::nullopt;
      return JsonValue::string(*t);
    }
    if (s.substr(i, 4) == "null") {
      i += 4;
      return JsonValue();
    }
    if (s.substr(i, 4) == "true") {
      i += 4;
      return JsonValue::boolean(true);
    }
    if (s.substr(i, 5) == "false") {
      i += 5;
      return JsonValue::boolean(false);
    }
    bool neg = eat('-');
    std::size_t start = i;
    std::uint64_t n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') n = n * 10 + static_cast<std::uint64_t>(s[i++] - '0');
    if (i == start) return std::nullopt;
    return neg ? JsonValue::integer(-static_cast<std::int64_t>(n)) : JsonValue::unsigned_integer(n);
  }
};

std::size_t count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string_view::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST(SerializeKinds, EveryKindFilledWritesMatchingTextAndValue) {
  for (int full = 1; full >= 0; --full) {
    for (std::size_t seed = 0; seed < 3; ++seed) {
      for (std::size_t k = 0; k < kKindCount; ++k) {
        NodeKind kind = static_cast<NodeKind>(k);
        Filler filler{.seed = seed, .full = full == 1};
        Expression node = filler.node(kind);
        std::string text;
        ASSERT_TRUE(append_node_json_text(node, text)) << kind_name(kind);
        ASSERT_EQ(text.rfind(std::string("{\"") + std::string(kind_name(kind)) + "\":", 0), 0u) << text;
        Reader r{text};
        auto read = r.value();
        ASSERT_TRUE(read.has_value() && r.i == text.size()) << kind_name(kind) << ": " << text;
        JsonValue value = node_json_value(node);
        ASSERT_EQ(*read, value) << kind_name(kind) << ": " << text;
        ASSERT_EQ(value.as_object().size(), 1u);
        // Each marker node is {"var":{"this":"path"}}, a one-entry object, at whatever depth.
        EXPECT_EQ(count(text, "{\"var\":{\"this\":"), count(text, "\"var\":")) << text;
      }
    }
  }
}

}  // namespace
