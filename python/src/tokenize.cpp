// tokenize(sql, dialect="generic"): the token list of a dialect as plain Python data, one dict
// per token {"token_type", "text", "span", "comments", "trailing_comments"}. Runs only the
// tokenizer, with no resource limits, holding the interpreter lock throughout.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "args.hpp"
#include "dialects/tokenizer_settings.hpp"
#include "errors.hpp"
#include "functions.hpp"
#include "pyref.hpp"
#include "tokens/tokenizer.hpp"

namespace zsql::py {

namespace {

constexpr const char* kParams[] = {"sql", "dialect"};
constexpr ArgSpec kSpec{"tokenize", kParams, 2, 1};

// Replaces a pending error of building the result with RuntimeError
// "Python conversion error: {}" carrying the text of the underlying error.
PyObject* conversion_error() {
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  std::string text;
  if (value) {
    if (PyObject* s = PyObject_Str(value)) {
      Py_ssize_t n = 0;
      if (const char* utf8 = PyUnicode_AsUTF8AndSize(s, &n)) text.assign(utf8, static_cast<size_t>(n));
      Py_DECREF(s);
    }
    PyErr_Clear();
  }
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  text.insert(0, "Python conversion error: ");
  PyErr_SetString(PyExc_RuntimeError, text.c_str());
  return nullptr;
}

PyObject* new_text(std::string_view text) {
  return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "strict");
}

// The upper-case name of a kind as a (cached, interned) str; a new reference.
PyObject* token_type_str(TokenType type) {
  static PyObject* cache[kTokenTypeCount] = {};
  PyObject*& slot = cache[token_type_id(type)];
  if (!slot) {
    std::string_view name = token_type_upper_name(type);
    PyObject* s = PyUnicode_FromStringAndSize(name.data(), static_cast<Py_ssize_t>(name.size()));
    if (!s) return nullptr;
    PyUnicode_InternInPlace(&s);
    slot = s;
  }
  Py_INCREF(slot);
  return slot;
}

enum Key { kTokenType, kText, kSpan, kComments, kTrailing, kStart, kEnd, kLine, kColumn, kKeyCount };
constexpr const char* kKeyNames[kKeyCount] = {"token_type", "text",  "span", "comments", "trailing_comments",
                                              "start",      "end",   "line", "column"};

// The dict keys, interned once for the life of the process; nullptr with an error set on failure.
PyObject* const* dict_keys() {
  static PyObject* keys[kKeyCount] = {};
  if (!keys[kKeyCount - 1]) {
    for (int i = 0; i < kKeyCount; ++i) {
      if (keys[i]) continue;
      keys[i] = PyUnicode_InternFromString(kKeyNames[i]);
      if (!keys[i]) return nullptr;
    }
  }
  return keys;
}

// Python objects shared between the tokens of one result, so that a long input does not make one
// int per position and one str per repeated word: ints and strs are immutable, so sharing them
// cannot be observed. Holds one reference to each object it keeps.
class SharedObjects {
 public:
  SharedObjects() = default;
  SharedObjects(const SharedObjects&) = delete;
  SharedObjects& operator=(const SharedObjects&) = delete;
  ~SharedObjects() {
    for (Text& t : texts_) Py_XDECREF(t.object);
    for (PyObject* o : columns_) Py_XDECREF(o);
    Py_XDECREF(line_);
    Py_XDECREF(last_end_);
  }

  // A new reference to an int for a line number (tokens come line by line).
  PyObject* line(uint64_t value) {
    if (!line_ || line_value_ != value) {
      PyObject* fresh = PyLong_FromUnsignedLongLong(value);
      if (!fresh) return nullptr;
      Py_XSETREF(line_, fresh);
      line_value_ = value;
    }
    return Py_NewRef(line_);
  }

  // Columns of long lines repeat from line to line.
  PyObject* column(uint64_t value) {
    if (value >= kColumnCache) return PyLong_FromUnsignedLongLong(value);
    if (columns_.size() <= value) columns_.resize(value + 1, nullptr);
    PyObject*& slot = columns_[value];
    if (!slot && !(slot = PyLong_FromUnsignedLongLong(value))) return nullptr;
    return Py_NewRef(slot);
  }

  // A token that touches the one before it starts where that one ended.
  PyObject* start(uint64_t value) {
    if (last_end_ && last_end_value_ == value) return Py_NewRef(last_end_);
    return PyLong_FromUnsignedLongLong(value);
  }
  PyObject* end(uint64_t value) {
    PyObject* fresh = PyLong_FromUnsignedLongLong(value);
    if (!fresh) return nullptr;
    Py_XSETREF(last_end_, Py_NewRef(fresh));
    last_end_value_ = value;
    return fresh;
  }

  // Short texts (keywords, names, operators) are looked up in a direct-mapped cache.
  PyObject* text(std::string_view text) {
    if (text.size() > kMaxCachedText || text.empty()) return new_text(text);
    Text& slot = texts_[hash(text) & (kTextSlots - 1)];
    if (slot.object && slot.size == text.size() && std::memcmp(slot.data, text.data(), text.size()) == 0)
      return Py_NewRef(slot.object);
    PyObject* fresh = new_text(text);
    if (!fresh) return nullptr;
    Py_XSETREF(slot.object, Py_NewRef(fresh));
    slot.data = text.data();  // the token texts outlive the cache
    slot.size = text.size();
    return fresh;
  }

 private:
  static constexpr uint64_t kColumnCache = 4096;
  static constexpr std::size_t kMaxCachedText = 32;
  static constexpr std::size_t kTextSlots = 1024;
  struct Text {
    const char* data = nullptr;
    std::size_t size = 0;
    PyObject* object = nullptr;
  };
  static std::size_t hash(std::string_view text) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }

  Text texts_[kTextSlots];
  std::vector<PyObject*> columns_;
  PyObject* line_ = nullptr;
  uint64_t line_value_ = 0;
  PyObject* last_end_ = nullptr;
  uint64_t last_end_value_ = 0;
};

// Sets dict[key] = value, consuming the new reference `value`.
bool set_item(PyObject* dict, PyObject* key, PyObject* value) {
  if (!value) return false;
  int rc = PyDict_SetItem(dict, key, value);
  Py_DECREF(value);
  return rc == 0;
}

PyObject* span_to_dict(const Token& token, PyObject* const* keys, SharedObjects& shared) {
  PyRef dict(PyDict_New());
  if (!dict) return nullptr;
  // Holds ints only: CPython keeps such a dict out of the collector's lists.
  if (!set_item(dict.get(), keys[0], shared.start(token.start)) ||
      !set_item(dict.get(), keys[1], shared.end(token.end)) ||
      !set_item(dict.get(), keys[2], shared.line(token.line)) ||
      !set_item(dict.get(), keys[3], shared.column(token.column)))
    return nullptr;
  return dict.release();
}

PyObject* comment_list(std::span<const std::string_view> comments) {
  PyRef list(PyList_New(static_cast<Py_ssize_t>(comments.size())));
  if (!list) return nullptr;
  for (size_t i = 0; i < comments.size(); ++i) {
    PyObject* s = new_text(comments[i]);
    if (!s) return nullptr;
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), s);
  }
  return list.release();
}

PyObject* token_to_dict(const Token& token, PyObject* const* keys, SharedObjects& shared) {
  PyRef dict(PyDict_New());
  if (!dict) return nullptr;
  if (!set_item(dict.get(), keys[kTokenType], token_type_str(token.token_type)) ||
      !set_item(dict.get(), keys[kText], shared.text(token.text())) ||
      !set_item(dict.get(), keys[kSpan], span_to_dict(token, keys + kStart, shared)) ||
      !set_item(dict.get(), keys[kComments], comment_list(token.comments())) ||
      !set_item(dict.get(), keys[kTrailing], comment_list(token.trailing_comments())))
    return nullptr;
  return dict.release();
}

// Keeps the cyclic collector from running while the result is built (the objects made are
// all reachable from the list, so a collection could free nothing and costs time in proportion
// to the objects made so far); restores the collector's previous state.
class CollectorPause {
 public:
  CollectorPause() : was_enabled_(PyGC_Disable()) {}
  ~CollectorPause() {
    if (was_enabled_) PyGC_Enable();
  }
  CollectorPause(const CollectorPause&) = delete;
  CollectorPause& operator=(const CollectorPause&) = delete;

 private:
  int was_enabled_;
};

}  // namespace

PyObject* py_tokenize(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view sql, dialect_name;
  if (!a.text(0, &sql) || !a.text(1, "generic", &dialect_name)) return nullptr;
  DialectType dialect;
  if (!resolve_dialect_name(dialect_name, &dialect)) return nullptr;

  // The text is read in place: the caller's str keeps its UTF-8 form alive for the call.
  Result<TokenList> tokens = tokenize_borrowed(sql, tokenizer_config(dialect));
  if (!tokens.ok()) return raise_core_error(tokens.error(), ErrorMapping::Parse);

  PyObject* const* keys = dict_keys();
  if (!keys) return conversion_error();
  PyRef list(PyList_New(static_cast<Py_ssize_t>(tokens->size())));
  if (!list) return conversion_error();
  CollectorPause pause;
  SharedObjects shared;
  for (size_t i = 0; i < tokens->size(); ++i) {
    PyObject* dict = token_to_dict((*tokens)[i], keys, shared);
    if (!dict) return conversion_error();
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), dict);
  }
  return list.release();
}

}  // namespace zsql::py
