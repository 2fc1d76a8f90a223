#pragma once
// A small in-memory JSON value: null, boolean, integer (signed or unsigned 64-bit), floating-point
// number (finite double), string, array and object. Objects keep their keys in ascending byte order (unsigned bytes; a key sorts before
// every longer key that it begins), whatever the order of insertion; inserting a key that is
// already present replaces its value.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zsql {

class JsonValue {
 public:
  enum class Type : std::uint8_t { Null, Bool, Int, UInt, Double, String, Array, Object };
  using Array = std::vector<JsonValue>;
  // std::string's ordering compares bytes as unsigned char, which is the byte order we want.
  using Object = std::map<std::string, JsonValue, std::less<>>;

  JsonValue() noexcept = default;
  static JsonValue boolean(bool v) { return JsonValue(Type::Bool, v ? 1u : 0u); }
  static JsonValue integer(std::int64_t v) { return JsonValue(Type::Int, static_cast<std::uint64_t>(v)); }
  static JsonValue unsigned_integer(std::uint64_t v) { return JsonValue(Type::UInt, v); }
  // A floating-point number; JSON has no form for a value that is not finite, which becomes null.
  static JsonValue number(double v) noexcept;
  static JsonValue string(std::string_view s);
  static JsonValue array(Array items = {});
  static JsonValue object(Object entries = {});

  JsonValue(JsonValue&&) noexcept = default;
  JsonValue& operator=(JsonValue&&) noexcept = default;
  JsonValue(const JsonValue& other);
  JsonValue& operator=(const JsonValue& other);
  ~JsonValue();

  Type type() const noexcept { return type_; }
  bool is_null() const noexcept { return type_ == Type::Null; }
  bool is_object() const noexcept { return type_ == Type::Object; }
  bool is_array() const noexcept { return type_ == Type::Array; }
  bool is_string() const noexcept { return type_ == Type::String; }

  bool as_bool() const noexcept { return scalar_ != 0; }
  std::int64_t as_int() const noexcept { return static_cast<std::int64_t>(scalar_); }
  std::uint64_t as_uint() const noexcept { return scalar_; }
  double as_double() const noexcept;
  const std::string& as_string() const noexcept { return *str_; }
  const Array& as_array() const noexcept { return *arr_; }
  Array& as_array() noexcept { return *arr_; }
  const Object& as_object() const noexcept { return *obj_; }
  Object& as_object() noexcept { return *obj_; }

  // The value under `key` of an object, or nullptr (also for a value that is not an object).
  const JsonValue* find(std::string_view key) const;
  // Inserts or replaces an entry of an object.
  void set(std::string key, JsonValue value);

  friend bool operator==(const JsonValue& a, const JsonValue& b);

 private:
  JsonValue(Type t, std::uint64_t v) noexcept : type_(t), scalar_(v) {}
  void reset() noexcept;

  Type type_ = Type::Null;
  std::uint64_t scalar_ = 0;
  std::unique_ptr<std::string> str_;
  std::unique_ptr<Array> arr_;
  std::unique_ptr<Object> obj_;
};

// Appends `text` as a JSON string: a double quote, the bytes with '"' and '\\' escaped, the
// control bytes as \b \t \n \f \r or \u00xx (lower-case hex), everything else unchanged, a double
// quote. Runs of bytes that need no escape are appended in one block.
void append_json_string(std::string& out, std::string_view text);
// Appends a finite double in its shortest form that reads back as the same value, with ".0" when
// that form has neither a decimal point nor an exponent.
void append_json_double(std::string& out, double v);
// Appends an integer in decimal.
void append_json_int(std::string& out, std::int64_t v);
void append_json_uint(std::string& out, std::uint64_t v);

// The compact JSON text of a value (objects in their key order). Deep values are written behind
// the stack guard.
void append_json_text(std::string& out, const JsonValue& value);
std::string to_json_text(const JsonValue& value);

}  // namespace zsql
