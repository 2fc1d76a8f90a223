#include "nodes_tree_text.hpp"

#include <string_view>
#include <unordered_map>

#include "core/stack_guard.hpp"
#include "helper/text.hpp"

namespace zsql::py {
namespace {

void append_scalar_tree_text(std::string& out, const JsonValue& v) {
  switch (v.type()) {
    case JsonValue::Type::Null: out += "None"; return;
    case JsonValue::Type::Bool: out += v.as_bool() ? "True" : "False"; return;
    case JsonValue::Type::Int: append_json_int(out, v.as_int()); return;
    case JsonValue::Type::UInt: append_json_uint(out, v.as_uint()); return;
    case JsonValue::Type::String: out += v.as_string(); return;
    default: return;
  }
}

bool skipped_in_fields(const JsonValue& v) {
  switch (v.type()) {
    case JsonValue::Type::Null: return true;
    case JsonValue::Type::Bool: return !v.as_bool();
    case JsonValue::Type::String: return v.as_string().empty();
    case JsonValue::Type::Array: return v.as_array().empty();
    default: return false;
  }
}

// Writes the tree text of a JSON value into one buffer. Whether a value's text spans several lines
// decides the layout of its parent; it is worked out once per value, so that deep trees are written
// in time proportional to their text.
class TreeTextWriter {
 public:
  explicit TreeTextWriter(std::string& out) : out_(out) {}

  void write(const JsonValue& value, size_t level) {
    // Every level runs behind the stack guard: the value is as deep as the tree it was written from.
    stack_guard::run([&] {
      if (value.is_array()) return write_array(value.as_array(), level);
      if (value.is_object()) {
        const auto& entries = value.as_object();
        if (entries.size() == 1) {
          const auto& [key, payload] = *entries.begin();
          if (payload.is_null()) return append_class_name(key);
          if (payload.is_object()) {
            append_class_name(key);
            return write_fields(payload.as_object(), level);
          }
        }
        return write_fields(entries, level);
      }
      append_scalar_tree_text(out_, value);
    });
  }

 private:
  // Whether the text of `value` holds a line feed.
  bool multiline(const JsonValue& value) {
    if (value.is_array()) return !value.as_array().empty();
    if (value.is_string()) return value.as_string().find('\n') != std::string::npos;
    if (!value.is_object()) return false;
    if (auto it = multiline_.find(&value); it != multiline_.end()) return it->second;
    bool result = stack_guard::run([&] {
      const auto& entries = value.as_object();
      const JsonValue::Object* fields = &entries;
      if (entries.size() == 1) {
        const JsonValue& payload = entries.begin()->second;
        if (payload.is_null()) return false;
        if (payload.is_object()) fields = &payload.as_object();
      }
      return fields_multiline(*fields);
    });
    multiline_.emplace(&value, result);
    return result;
  }

  bool fields_multiline(const JsonValue::Object& fields) {
    for (const auto& [key, value] : fields)
      if (!skipped_in_fields(value) && multiline(value)) return true;
    return false;
  }

  void write_array(const JsonValue::Array& items, size_t level) {
    if (items.empty()) {
      out_ += "[]";
      return;
    }
    out_ += "[\n";
    for (size_t i = 0; i < items.size(); ++i) {
      if (i) out_ += ",\n";
      out_.append(2 * (level + 1), ' ');
      write(items[i], level + 1);
    }
    out_ += "]";
  }

  // "name(key=value, ...)" on one line, or with one indented line per field when a value spans
  // several lines; the name alone (or nothing) when every field is skipped.
  void write_fields(const JsonValue::Object& fields, size_t level) {
    bool any = false;
    for (const auto& [key, value] : fields) any = any || !skipped_in_fields(value);
    if (!any) return;
    const bool lines = fields_multiline(fields);
    out_ += lines ? "(\n" : "(";
    bool first = true;
    for (const auto& [key, value] : fields) {
      if (skipped_in_fields(value)) continue;
      if (!first) out_ += lines ? ",\n" : ", ";
      first = false;
      if (lines) out_.append(2 * (level + 1), ' ');
      out_ += key;
      out_ += '=';
      write(value, level + 1);
    }
    out_ += ")";
  }

  // "select" -> "Select", "j_s_o_n_exists" -> "JSONExists".
  void append_class_name(std::string_view key) {
    size_t start = 0;
    while (start <= key.size()) {
      size_t end = key.find('_', start);
      if (end == std::string_view::npos) end = key.size();
      if (end > start) out_ += capitalize_first(key.substr(start, end - start));
      start = end + 1;
    }
  }

  std::string& out_;
  std::unordered_map<const JsonValue*, bool> multiline_;
};

}  // namespace

std::string node_tree_text(const JsonValue& value, std::size_t level) {
  std::string out;
  TreeTextWriter(out).write(value, level);
  return out;
}

}  // namespace zsql::py
