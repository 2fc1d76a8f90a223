// The entries of the tree reader: one node or a list of nodes from a JSON value, with the repair
// of older dict shapes tried after a failed first read, and the same from JSON text.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <new>

#include "ast/deserialize.hpp"
#include "ast/deserialize_detail.hpp"
#include "core/stack_guard.hpp"

namespace zsql {
namespace {

using deser::Mode;
using deser::Reader;

// One read. Only the want of a stack segment is an Internal error; every other failure is the
// reading error's text.
struct Attempt {
  bool ok = false;
  bool internal = false;
  std::string error;
};

Attempt read_one(const JsonValue& value, Expression& out) {
  Attempt a;
  Reader r;
  try {
    a.ok = deser::read_node(r, value, out, Mode::Value);
  } catch (const stack_guard::SegmentUnavailable&) {
    a.internal = true;
    a.error = stack_guard::kNoSegmentMessage;
    return a;
  }
  if (!a.ok) a.error = std::move(r.error);
  return a;
}

Attempt read_list(const JsonValue& value, std::vector<Expression>& out) {
  out.clear();
  if (!value.is_array()) {
    Attempt a;
    a.error = deser::invalid_type(value, Mode::Value, "a sequence");
    return a;
  }
  out.reserve(std::min<std::size_t>(value.as_array().size(), (1u << 20) / sizeof(Expression)));
  for (const JsonValue& item : value.as_array()) {
    out.emplace_back();
    Attempt a = read_one(item, out.back());
    if (!a.ok) {
      out.clear();
      return a;
    }
  }
  Attempt a;
  a.ok = true;
  return a;
}

CoreError combined(Attempt& second, Attempt& first) {
  if (first.internal) return CoreError::internal(std::move(first.error));
  if (second.internal) return CoreError::internal(std::move(second.error));
  return CoreError::generate(second.error + "; original error: " + first.error);
}

// ---- the repair of older dict shapes ----

// Keys whose value is one node, and keys whose value is a list of nodes.
constexpr std::array<std::string_view, 25> kNodeKeys = {
    "on",     "low",     "this",     "left",      "high",       "body",       "right",       "query",       "where",
    "limit",  "unnest",  "having",   "source",    "target",     "format",     "offset",      "qualify",     "default",
    "prewhere", "condition", "expression", "true_value", "false_value", "else_result", "where_clause"};
constexpr std::array<std::string_view, 15> kListKeys = {
    "args",     "hints",    "values",   "columns",  "for_xml",    "exclude",     "order_by",   "group_by",
    "limit_by", "settings", "for_json", "on_columns", "expressions", "distinct_on", "partition_by"};

bool is_one_of(std::string_view key, const auto& keys) {
  for (std::string_view k : keys)
    if (k == key) return true;
  return false;
}

void repair_node(JsonValue& v);
void walk_record(JsonValue& v);

void walk_plain(JsonValue& v) {
  if (v.is_array()) {
    for (JsonValue& item : v.as_array()) stack_guard::run([&] { walk_plain(item); });
  } else if (v.is_object()) {
    walk_record(v);
  }
}

void walk_record(JsonValue& v) {
  for (auto& [key, value] : v.as_object()) {
    stack_guard::run([&] {
      if (is_one_of(key, kNodeKeys)) {
        repair_node(value);
      } else if (is_one_of(key, kListKeys) && value.is_array()) {
        for (JsonValue& item : value.as_array()) repair_node(item);
      } else {
        walk_plain(value);
      }
    });
  }
}

// The repair of a value that stands where a node is expected.
void repair_node(JsonValue& v) {
  stack_guard::run([&] {
    if (v.is_array()) {
      for (JsonValue& item : v.as_array()) repair_node(item);
      return;
    }
    if (!v.is_object()) return;
    auto& obj = v.as_object();
    if (obj.empty()) {
      obj.emplace("null", JsonValue());
      return;
    }
    if (obj.size() > 1) {
      walk_record(v);
      return;
    }
    auto& [key, payload] = *obj.begin();
    if (key == "is_null" && payload.is_array() && payload.as_array().size() == 1) {
      // The older tuple form of `is_null`: [this].
      JsonValue inner = std::move(payload.as_array()[0]);
      repair_node(inner);
      JsonValue record = JsonValue::object();
      record.set("this", std::move(inner));
      record.set("not", JsonValue::boolean(false));
      record.set("postfix_form", JsonValue::boolean(false));
      payload = std::move(record);
    } else if (key == "null" && payload.is_object() && payload.as_object().empty()) {
      payload = JsonValue();
      return;
    }
    if (payload.is_array()) {
      for (JsonValue& item : payload.as_array()) repair_node(item);
    } else if (payload.is_object()) {
      walk_record(payload);
    }
  });
}

bool repair(JsonValue& v, bool as_list) {
  try {
    if (as_list) {
      if (v.is_array())
        for (JsonValue& item : v.as_array()) repair_node(item);
    } else {
      repair_node(v);
    }
  } catch (const stack_guard::SegmentUnavailable&) {
    return false;
  }
  return true;
}

}  // namespace

void normalize_legacy_ast_json(JsonValue& value) { repair(value, false); }

Result<Expression> expression_from_json_value(const JsonValue& value) {
  Expression node;
  Attempt a = read_one(value, node);
  if (a.ok) return node;
  if (a.internal) return CoreError::internal(std::move(a.error));
  return CoreError::generate(std::move(a.error));
}

Result<Expression> ast_from_json_value(const JsonValue& value) {
  Expression node;
  Attempt first = read_one(value, node);
  if (first.ok) return node;
  if (first.internal) return CoreError::internal(std::move(first.error));
  JsonValue copy;
  try {
    copy = value;
  } catch (const stack_guard::SegmentUnavailable&) {
    return CoreError::internal(stack_guard::kNoSegmentMessage);
  }
  if (!repair(copy, false)) return CoreError::internal(stack_guard::kNoSegmentMessage);
  Attempt second = read_one(copy, node);
  if (second.ok) return node;
  return combined(second, first);
}

Result<std::vector<Expression>> ast_list_from_json_value(const JsonValue& value) {
  std::vector<Expression> nodes;
  Attempt first = read_list(value, nodes);
  if (first.ok) return nodes;
  if (first.internal) return CoreError::internal(std::move(first.error));
  JsonValue copy;
  try {
    copy = value;
  } catch (const stack_guard::SegmentUnavailable&) {
    return CoreError::internal(stack_guard::kNoSegmentMessage);
  }
  if (!repair(copy, true)) return CoreError::internal(stack_guard::kNoSegmentMessage);
  Attempt second = read_list(copy, nodes);
  if (second.ok) return nodes;
  return combined(second, first);
}

// ---- JSON text ----

namespace {

// A JSON text (RFC 8259) as a JsonValue. Nesting runs behind the stack guard. A key given twice in
// one object keeps its last value.
class TextParser {
 public:
  explicit TextParser(std::string_view text) : s_(text) {}

  bool parse(JsonValue& out) {
    skip_ws();
    if (!value(out)) return false;
    skip_ws();
    if (pos_ != s_.size()) return fail("trailing characters");
    return true;
  }

  std::string error;

 private:
  bool fail(std::string_view what) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < pos_ && i < s_.size(); ++i) {
      if (s_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    error = "invalid JSON text: ";
    error += what;
    error += " at line ";
    error += std::to_string(line);
    error += " column ";
    error += std::to_string(column);
    return false;
  }
  void skip_ws() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
  }
  bool literal(std::string_view word, JsonValue v, JsonValue& out) {
    if (s_.substr(pos_, word.size()) != word) return fail("expected value");
    pos_ += word.size();
    out = std::move(v);
    return true;
  }

  bool value(JsonValue& out) {
    if (pos_ >= s_.size()) return fail("EOF while parsing a value");
    switch (s_[pos_]) {
      case 'n':
        return literal("null", JsonValue(), out);
      case 't':
        return literal("true", JsonValue::boolean(true), out);
      case 'f':
        return literal("false", JsonValue::boolean(false), out);
      case '"': {
        std::string text;
        if (!string(text)) return false;
        out = JsonValue::string(text);
        return true;
      }
      case '[':
        return stack_guard::run([&] { return array(out); });
      case '{':
        return stack_guard::run([&] { return object(out); });
      default:
        return number(out);
    }
  }

  bool array(JsonValue& out) {
    ++pos_;
    JsonValue arr = JsonValue::array();
    skip_ws();
    if (pos_ < s_.size() && s_[pos_] == ']') {
      ++pos_;
      out = std::move(arr);
      return true;
    }
    for (;;) {
      skip_ws();
      JsonValue item;
      if (!value(item)) return false;
      arr.as_array().push_back(std::move(item));
      skip_ws();
      if (pos_ >= s_.size()) return fail("EOF while parsing a list");
      if (s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (s_[pos_] == ']') {
        ++pos_;
        out = std::move(arr);
        return true;
      }
      return fail("expected `,` or `]`");
    }
  }

  bool object(JsonValue& out) {
    ++pos_;
    JsonValue obj = JsonValue::object();
    skip_ws();
    if (pos_ < s_.size() && s_[pos_] == '}') {
      ++pos_;
      out = std::move(obj);
      return true;
    }
    for (;;) {
      skip_ws();
      if (pos_ >= s_.size() || s_[pos_] != '"') return fail("key must be a string");
      std::string key;
      if (!string(key)) return false;
      skip_ws();
      if (pos_ >= s_.size() || s_[pos_] != ':') return fail("expected `:`");
      ++pos_;
      skip_ws();
      JsonValue item;
      if (!value(item)) return false;
      obj.set(std::move(key), std::move(item));
      skip_ws();
      if (pos_ >= s_.size()) return fail("EOF while parsing an object");
      if (s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (s_[pos_] == '}') {
        ++pos_;
        out = std::move(obj);
        return true;
      }
      return fail("expected `,` or `}`");
    }
  }

  bool hex4(unsigned& v) {
    if (pos_ + 4 > s_.size()) return fail("EOF while parsing a string");
    v = 0;
    for (int i = 0; i < 4; ++i) {
      char c = s_[pos_++];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') v |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= static_cast<unsigned>(c - 'A' + 10);
      else return fail("invalid escape");
    }
    return true;
  }

  static void put_utf8(std::string& out, unsigned c) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }

  bool string(std::string& out) {
    ++pos_;
    for (;;) {
      std::size_t run = pos_;
      while (pos_ < s_.size() && s_[pos_] != '"' && s_[pos_] != '\\' && static_cast<unsigned char>(s_[pos_]) >= 0x20)
        ++pos_;
      out.append(s_.data() + run, pos_ - run);
      if (pos_ >= s_.size()) return fail("EOF while parsing a string");
      char c = s_[pos_];
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c != '\\') return fail("control character in a string");
      ++pos_;
      if (pos_ >= s_.size()) return fail("EOF while parsing a string");
      char e = s_[pos_++];
      switch (e) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          unsigned c1 = 0;
          if (!hex4(c1)) return false;
          if (c1 >= 0xD800 && c1 < 0xDC00) {
            unsigned c2 = 0;
            if (s_.substr(pos_, 2) != "\\u") return fail("lone leading surrogate in a string");
            pos_ += 2;
            if (!hex4(c2)) return false;
            if (c2 < 0xDC00 || c2 > 0xDFFF) return fail("lone leading surrogate in a string");
            c1 = 0x10000 + ((c1 - 0xD800) << 10) + (c2 - 0xDC00);
          } else if (c1 >= 0xDC00 && c1 <= 0xDFFF) {
            return fail("lone trailing surrogate in a string");
          }
          put_utf8(out, c1);
          break;
        }
        default:
          return fail("invalid escape");
      }
    }
  }

  bool number(JsonValue& out) {
    std::size_t start = pos_;
    if (pos_ < s_.size() && s_[pos_] == '-') ++pos_;
    auto digits = [&] {
      std::size_t b = pos_;
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
      return pos_ - b;
    };
    std::size_t int_digits = digits();
    if (int_digits == 0) return fail("expected value");
    if (int_digits > 1 && s_[pos_ - int_digits] == '0') return fail("invalid number");
    bool is_float = false;
    if (pos_ < s_.size() && s_[pos_] == '.') {
      ++pos_;
      if (digits() == 0) return fail("invalid number");
      is_float = true;
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      if (digits() == 0) return fail("invalid number");
      is_float = true;
    }
    std::string_view text = s_.substr(start, pos_ - start);
    if (!is_float) {
      if (text[0] == '-') {
        std::int64_t v = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        if (r.ec == std::errc()) {
          out = v < 0 ? JsonValue::integer(v) : JsonValue::unsigned_integer(0);
          return true;
        }
      } else {
        std::uint64_t v = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        if (r.ec == std::errc()) {
          out = JsonValue::unsigned_integer(v);
          return true;
        }
      }
    }
    // Fractions, exponents and integers past 64 bits are doubles.
    std::string copy(text);
    double d = std::strtod(copy.c_str(), nullptr);
    if (!std::isfinite(d)) return fail("number out of range");
    out = JsonValue::number(d);
    return true;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
};

}  // namespace

Result<JsonValue> json_value_from_text(std::string_view text) {
  TextParser p(text);
  JsonValue v;
  try {
    if (!p.parse(v)) return CoreError::generate(std::move(p.error));
  } catch (const stack_guard::SegmentUnavailable&) {
    return CoreError::internal(stack_guard::kNoSegmentMessage);
  }
  return v;
}

Result<Expression> ast_from_json_text(std::string_view text) {
  TRY_ASSIGN(JsonValue v, json_value_from_text(text));
  return ast_from_json_value(v);
}

}  // namespace zsql
