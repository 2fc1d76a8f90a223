#pragma once
// Internals shared by the tree reader's files: the reading error texts and the node reader with
// its two modes. Not for use outside src/ast/deserialize*.
#include <string>
#include <string_view>

#include "ast/ast.hpp"
#include "core/json_value.hpp"

namespace zsql::deser {

// Where a value is read from. `Value` is the JSON value as given. `Buffered` is content that a
// reader took in whole before it could choose how to read it: everything beside the tag of an
// internally tagged enumeration (a data type, the unit of an interval, ...), and everything nested
// in it. The two read the same shapes with these differences: null is described as "unit value",
// a surplus array element gives "N elements in sequence", kinds without fields and variants
// without data also take an empty map (kinds also an empty array), struct variants also take the
// array form, and an unsigned integer tag names a variant by its index.
enum class Mode : unsigned char { Value, Buffered };

// The failure of one read: one text, the whole message.
struct Reader {
  std::string error;
  bool fail(std::string text) {
    error = std::move(text);
    return false;
  }
};

// "null", "boolean `true`", "integer `5`", "floating point `1.5`", "string \"x\"", "sequence", "map"
// ("unit value" for null in buffered content).
std::string describe(const JsonValue& value, Mode mode);
// "invalid type: {}, expected {}".
std::string invalid_type(const JsonValue& value, Mode mode, std::string_view expected);
// A double as the messages write it: the shortest form that reads back, never with an exponent,
// with ".0" when it has no decimal point.
void append_float_text(std::string& out, double value);
// A text between double quotes with quotes, backslashes and control characters escaped.
void append_quoted(std::string& out, std::string_view text);

// One node from its node form {kind_name: payload}. Behind the stack guard.
bool read_node(Reader& r, const JsonValue& value, Expression& out, Mode mode);

}  // namespace zsql::deser
