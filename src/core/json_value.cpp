#include "core/json_value.hpp"

#include <bit>
#include <charconv>
#include <cmath>

#include "core/stack_guard.hpp"

namespace zsql {

JsonValue JsonValue::string(std::string_view s) {
  JsonValue v(Type::String, 0);
  v.str_ = std::make_unique<std::string>(s);
  return v;
}

JsonValue JsonValue::number(double v) noexcept {
  if (!std::isfinite(v)) return JsonValue();
  return JsonValue(Type::Double, std::bit_cast<std::uint64_t>(v));
}

double JsonValue::as_double() const noexcept { return std::bit_cast<double>(scalar_); }

JsonValue JsonValue::array(Array items) {
  JsonValue v(Type::Array, 0);
  v.arr_ = std::make_unique<Array>(std::move(items));
  return v;
}

JsonValue JsonValue::object(Object entries) {
  JsonValue v(Type::Object, 0);
  v.obj_ = std::make_unique<Object>(std::move(entries));
  return v;
}

JsonValue::JsonValue(const JsonValue& other) : type_(other.type_), scalar_(other.scalar_) {
  stack_guard::run([&] {
    if (other.str_) str_ = std::make_unique<std::string>(*other.str_);
    if (other.arr_) arr_ = std::make_unique<Array>(*other.arr_);
    if (other.obj_) obj_ = std::make_unique<Object>(*other.obj_);
  });
}

JsonValue& JsonValue::operator=(const JsonValue& other) {
  if (this != &other) *this = JsonValue(other);
  return *this;
}

void JsonValue::reset() noexcept {
  // Nested containers are released behind the stack guard: a deep value must not overflow.
  if (arr_ || obj_) {
    if (!stack_guard::try_run([&] {
          arr_.reset();
          obj_.reset();
        })) {
      // Without a segment, fall back to the plain release.
      arr_.reset();
      obj_.reset();
    }
  }
  str_.reset();
}

JsonValue::~JsonValue() { reset(); }

const JsonValue* JsonValue::find(std::string_view key) const {
  if (type_ != Type::Object) return nullptr;
  auto it = obj_->find(key);
  return it == obj_->end() ? nullptr : &it->second;
}

void JsonValue::set(std::string key, JsonValue value) { (*obj_)[std::move(key)] = std::move(value); }

bool operator==(const JsonValue& a, const JsonValue& b) {
  // Numbers compare by value: a non-negative signed integer equals the same unsigned one.
  auto is_number = [](const JsonValue& v) { return v.type_ == JsonValue::Type::Int || v.type_ == JsonValue::Type::UInt; };
  if (is_number(a) && is_number(b) && a.type_ != b.type_) {
    const JsonValue& s = a.type_ == JsonValue::Type::Int ? a : b;
    const JsonValue& u = a.type_ == JsonValue::Type::Int ? b : a;
    return s.as_int() >= 0 && s.scalar_ == u.scalar_;
  }
  if (a.type_ != b.type_) return false;
  switch (a.type_) {
    case JsonValue::Type::Null:
      return true;
    case JsonValue::Type::Bool:
    case JsonValue::Type::Int:
    case JsonValue::Type::UInt:
      return a.scalar_ == b.scalar_;
    case JsonValue::Type::Double:
      return a.as_double() == b.as_double();
    case JsonValue::Type::String:
      return *a.str_ == *b.str_;
    case JsonValue::Type::Array:
      return stack_guard::run([&] { return *a.arr_ == *b.arr_; });
    case JsonValue::Type::Object:
      return stack_guard::run([&] { return *a.obj_ == *b.obj_; });
  }
  return false;
}

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case 0x08:
        out.append("\\b");
        break;
      case 0x09:
        out.append("\\t");
        break;
      case 0x0A:
        out.append("\\n");
        break;
      case 0x0C:
        out.append("\\f");
        break;
      case 0x0D:
        out.append("\\r");
        break;
      default: {
        char buf[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
        out.append(buf, 6);
      }
    }
  }
  out.append(text.data() + run, text.size() - run);
  out.push_back('"');
}

void append_json_int(std::string& out, std::int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

void append_json_double(std::string& out, double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  out.append(text);
  if (text.find_first_of(".eE") == std::string_view::npos) out.append(".0");
}

void append_json_uint(std::string& out, std::uint64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

void append_json_text(std::string& out, const JsonValue& value) {
  switch (value.type()) {
    case JsonValue::Type::Null:
      out.append("null");
      return;
    case JsonValue::Type::Bool:
      out.append(value.as_bool() ? "true" : "false");
      return;
    case JsonValue::Type::Int:
      append_json_int(out, value.as_int());
      return;
    case JsonValue::Type::UInt:
      append_json_uint(out, value.as_uint());
      return;
    case JsonValue::Type::Double:
      append_json_double(out, value.as_double());
      return;
    case JsonValue::Type::String:
      append_json_string(out, value.as_string());
      return;
    case JsonValue::Type::Array: {
      out.push_back('[');
      bool first = true;
      for (const JsonValue& item : value.as_array()) {
        if (!first) out.push_back(',');
        first = false;
        stack_guard::run([&] { append_json_text(out, item); });
      }
      out.push_back(']');
      return;
    }
    case JsonValue::Type::Object: {
      out.push_back('{');
      bool first = true;
      for (const auto& [key, item] : value.as_object()) {
        if (!first) out.push_back(',');
        first = false;
        append_json_string(out, key);
        out.push_back(':');
        stack_guard::run([&] { append_json_text(out, item); });
      }
      out.push_back('}');
      return;
    }
  }
}

std::string to_json_text(const JsonValue& value) {
  std::string out;
  append_json_text(out, value);
  return out;
}

}  // namespace zsql
