#include "ast/serialize.hpp"

#include <string>
#include <type_traits>

#include "ast/model_ops.hpp"
#include "ast_gen/visit.hpp"
#include "core/stack_guard.hpp"
#include "core/utf8.hpp"

namespace zsql {
namespace {

template <class T>
void write_value(const T& value, NodeSink& sink);
void write_node_value(const Expression& node, NodeSink& sink);
void write_node_entry(const Expression& node, NodeSink& sink);

// ---- skip rules ----

enum class Skip : std::uint8_t { Never, Absent, Empty, False, True };

Skip skip_rule(const FieldInfo& info) noexcept {
  const AttrInfo* a = info.attr("skip");
  if (!a) return Skip::Never;
  if (a->value == "absent") return Skip::Absent;
  if (a->value == "empty") return Skip::Empty;
  if (a->value == "false") return Skip::False;
  if (a->value == "true") return Skip::True;
  return Skip::Never;
}

template <class T>
bool skipped(Skip rule, const T& value) noexcept {
  switch (rule) {
    case Skip::Never:
      return false;
    case Skip::Absent:
      if constexpr (is_optional_v<T> || is_optbox_v<T>) return !value.has_value();
      return false;
    case Skip::Empty:
      if constexpr (is_vector_v<T>) return value.empty();
      return false;
    case Skip::False:
      if constexpr (std::is_same_v<T, bool>) return !value;
      return false;
    case Skip::True:
      if constexpr (std::is_same_v<T, bool>) return value;
      return false;
  }
  return false;
}

// ---- records ----

// The fields of a record into an object that the caller opened.
template <class R>
void write_fields(const R& record, NodeSink& sink) {
  RecordMeta<R>::for_each_pair(record, record, [&](const FieldInfo& info, const auto& value, const auto&) {
    if (skipped(skip_rule(info), value)) return;
    sink.key(info.name);
    write_value(value, sink);
  });
}

template <class R>
void write_record(const R& record, NodeSink& sink) {
  sink.begin_object();
  write_fields(record, sink);
  sink.end_object();
}

// The values of a tuple variant, in order.
template <class V>
void write_tuple_values(const V& variant, NodeSink& sink) {
  RecordMeta<V>::for_each_pair(variant, variant, [&](const FieldInfo&, const auto& value, const auto&) {
    write_value(value, sink);
  });
}

template <class V>
constexpr std::size_t field_count() {
  return RecordMeta<V>::fields.size();
}

// The single value of a one-value tuple variant.
template <class V>
const auto& only_value(const V& variant) {
  return variant.value;
}

// ---- enumerations with data ----

// Attribute lookups as constant expressions (plain searches: pointer tests are not constant in
// sanitizer builds).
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

template <class E>
void write_enum(const E& value, NodeSink& sink) {
  using M = EnumMeta<E>;
  const VariantInfo& vi = M::variants[M::index_of(value)];
  static constexpr bool kTagged = enum_has_attr<E>("tag");
  static constexpr bool kAdjacent = enum_has_attr<E>("adjacent");
  value.visit([&](const auto& v) {
    using V = std::remove_cvref_t<decltype(v)>;
    using VM = RecordMeta<V>;
    if constexpr (kTagged) {
      // Internally tagged: the tag entry, then the variant's content in the same object.
      sink.begin_object();
      sink.key(enum_attr_value<E>("tag"));
      sink.string(vi.snake_name);
      if constexpr (VM::shape == Shape::Struct) {
        write_fields(v, sink);
      } else if constexpr (VM::shape == Shape::Tuple && field_count<V>() == 1) {
        using Inner = std::remove_cvref_t<decltype(only_value(v))>;
        if constexpr (std::is_same_v<Inner, Expression> || std::is_same_v<Inner, Box<Expression>>) {
          const Expression& node = only_value(v);
          write_node_entry(node, sink);
        } else if constexpr (is_record_v<Inner>) {
          write_fields(only_value(v), sink);
        } else if constexpr (is_box_v<Inner> && is_record_v<typename Inner::value_type>) {
          write_fields(*only_value(v), sink);
        } else {
          sink.key("value");
          write_value(only_value(v), sink);
        }
      } else if constexpr (VM::shape == Shape::Tuple) {
        sink.key("value");
        sink.begin_tuple(field_count<V>());
        write_tuple_values(v, sink);
        sink.end_tuple();
      }
      sink.end_object();
    } else if constexpr (kAdjacent) {
      // Adjacently tagged: {tag: "snake_name", content: value}.
      static constexpr std::string_view kSpec = enum_attr_value<E>("adjacent");
      static constexpr std::size_t kComma = kSpec.find(',');
      static constexpr std::string_view kTagKey = kSpec.substr(0, kComma);
      static constexpr std::string_view kContentKey = kSpec.substr(kSpec.find_first_not_of(' ', kComma + 1));
      sink.begin_object();
      sink.key(kTagKey);
      sink.string(vi.snake_name);
      if constexpr (VM::shape != Shape::Unit) {
        sink.key(kContentKey);
        if constexpr (VM::shape == Shape::Struct) {
          write_record(v, sink);
        } else if constexpr (field_count<V>() == 1) {
          write_value(only_value(v), sink);
        } else {
          sink.begin_tuple(field_count<V>());
          write_tuple_values(v, sink);
          sink.end_tuple();
        }
      }
      sink.end_object();
    } else {
      // Externally tagged.
      if constexpr (VM::shape == Shape::Unit) {
        sink.string(vi.name);
      } else {
        sink.begin_object();
        sink.key(vi.name);
        if constexpr (VM::shape == Shape::Struct) {
          write_record(v, sink);
        } else if constexpr (field_count<V>() == 1) {
          write_value(only_value(v), sink);
        } else {
          sink.begin_tuple(field_count<V>());
          write_tuple_values(v, sink);
          sink.end_tuple();
        }
        sink.end_object();
      }
    }
  });
}

// ---- values ----

template <class T>
void write_value(const T& value, NodeSink& sink) {
  if constexpr (std::is_same_v<T, bool>) {
    sink.boolean(value);
  } else if constexpr (std::is_same_v<T, char32_t>) {
    std::string s;
    append_utf8(s, value);
    sink.string(s);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    sink.int64(static_cast<std::int64_t>(value));
  } else if constexpr (std::is_integral_v<T>) {
    sink.uint64(static_cast<std::uint64_t>(value));
  } else if constexpr (std::is_floating_point_v<T>) {
    static_assert(!std::is_floating_point_v<T>, "the data forms hold no floating-point numbers");
  } else if constexpr (std::is_same_v<T, std::string>) {
    sink.string(value);
  } else if constexpr (std::is_same_v<T, NodeKind>) {
    sink.string(variant_name(value));
  } else if constexpr (std::is_enum_v<T>) {
    const VariantInfo& vi = EnumMeta<T>::variants[static_cast<std::size_t>(value)];
    sink.string(enum_has_attr<T>("snake") ? vi.snake_name : vi.name);
  } else if constexpr (std::is_same_v<T, Expression>) {
    write_node_value(value, sink);
  } else if constexpr (is_vector_v<T>) {
    sink.begin_array(value.size());
    for (const auto& item : value) {
      if (sink.failed()) break;
      write_value(item, sink);
    }
    sink.end_array();
  } else if constexpr (is_optional_v<T>) {
    if (value.has_value()) {
      write_value(*value, sink);
    } else {
      sink.null();
    }
  } else if constexpr (is_optbox_v<T> || is_box_v<T>) {
    if (value.has_value()) {
      stack_guard::run([&] { write_value(*value, sink); });
    } else {
      sink.null();
    }
  } else if constexpr (is_tuple_like_v<T>) {
    sink.begin_tuple(std::tuple_size_v<T>);
    std::apply([&](const auto&... e) { (write_value(e, sink), ...); }, value);
    sink.end_tuple();
  } else if constexpr (is_record_v<T>) {
    write_record(value, sink);
  } else if constexpr (is_model_enum_v<T>) {
    write_enum(value, sink);
  } else {
    static_assert(sizeof(T) == 0, "a value of the model without a data form");
  }
}

// ---- nodes ----

// The payload of a node: null for a kind without fields, the child's node object for the kinds
// whose payload is one child node, else the payload record or enumeration.
void write_payload(const Expression& node, NodeSink& sink) {
  if (kind_is_fieldless(node.kind())) {
    sink.null();
    return;
  }
  visit_payload(node, [&](const auto& payload) {
    using P = std::remove_cvref_t<decltype(payload)>;
    if constexpr (kIsFieldlessPayload<P>) {
      sink.null();
    } else {
      write_value(payload, sink);
    }
  });
}

// The kind entry of a node into an object that the caller opened.
void write_node_entry(const Expression& node, NodeSink& sink) {
  sink.key(node.kind_name());
  stack_guard::run([&] { write_payload(node, sink); });
}

void write_node_value(const Expression& node, NodeSink& sink) {
  if (sink.failed()) return;
  sink.begin_object();
  write_node_entry(node, sink);
  sink.end_object();
}

template <class F>
bool guarded(NodeSink& sink, F&& f) {
  try {
    f();
  } catch (const stack_guard::SegmentUnavailable&) {
    return false;
  }
  return !sink.failed();
}

// Builds a JsonValue from the walk: a stack of open containers, each with its pending key.
class JsonValueSink final : public NodeSink {
 public:
  void begin_object() override { open_.push_back(Open{JsonValue::object(), {}}); }
  void key(std::string_view name) override { open_.back().key.assign(name); }
  void end_object() override { close(); }
  void begin_array(std::size_t size) override {
    JsonValue a = JsonValue::array();
    a.as_array().reserve(size);
    open_.push_back(Open{std::move(a), {}});
  }
  void end_array() override { close(); }
  void null() override { put(JsonValue()); }
  void boolean(bool value) override { put(JsonValue::boolean(value)); }
  void int64(std::int64_t value) override { put(JsonValue::integer(value)); }
  void uint64(std::uint64_t value) override { put(JsonValue::unsigned_integer(value)); }
  void string(std::string_view text) override { put(JsonValue::string(text)); }

  JsonValue take() { return std::move(result_); }

 private:
  struct Open {
    JsonValue value;
    std::string key;
  };
  void close() {
    JsonValue v = std::move(open_.back().value);
    open_.pop_back();
    put(std::move(v));
  }
  void put(JsonValue v) {
    if (open_.empty()) {
      result_ = std::move(v);
      return;
    }
    Open& top = open_.back();
    if (top.value.is_array()) {
      top.value.as_array().push_back(std::move(v));
    } else {
      top.value.set(std::move(top.key), std::move(v));
      top.key.clear();
    }
  }
  std::vector<Open> open_;
  JsonValue result_;
};

}  // namespace

bool write_node(const Expression& node, NodeSink& sink) {
  return guarded(sink, [&] { write_node_value(node, sink); });
}

bool write_node_tagged(const Expression& node, std::string_view tag_key, std::string_view tag_value,
                       NodeSink& sink) {
  return guarded(sink, [&] {
    sink.begin_object();
    sink.key(tag_key);
    sink.string(tag_value);
    write_node_entry(node, sink);
    sink.end_object();
  });
}

bool write_data_type(const DataType& type, NodeSink& sink) {
  return guarded(sink, [&] { write_value(type, sink); });
}

bool append_node_json_text(const Expression& node, std::string& out) {
  JsonTextSink sink(out);
  return write_node(node, sink);
}

bool append_node_json_text_tagged(const Expression& node, std::string_view tag_key, std::string_view tag_value,
                                  std::string& out) {
  JsonTextSink sink(out);
  return write_node_tagged(node, tag_key, tag_value, sink);
}

std::string node_json_text(const Expression& node) {
  std::string out;
  out.reserve(128);
  append_node_json_text(node, out);
  return out;
}

JsonValue node_json_value(const Expression& node) {
  JsonValueSink sink;
  if (!write_node(node, sink)) return JsonValue();
  return sink.take();
}

JsonValue node_json_value_tagged(const Expression& node, std::string_view tag_key, std::string_view tag_value) {
  JsonValueSink sink;
  if (!write_node_tagged(node, tag_key, tag_value, sink)) return JsonValue();
  return sink.take();
}

}  // namespace zsql
