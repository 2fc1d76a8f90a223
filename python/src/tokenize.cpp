// tokenize(sql, dialect="generic"): the token list of a dialect as plain Python data, one dict
// per token {"token_type", "text", "span", "comments", "trailing_comments"}. Runs only the
// tokenizer, with no resource limits, holding the interpreter lock throughout.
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

// Sets dict[key] = value, consuming the new reference `value`.
bool set_item(PyObject* dict, PyObject* key, PyObject* value) {
  if (!value) return false;
  int rc = PyDict_SetItem(dict, key, value);
  Py_DECREF(value);
  return rc == 0;
}

PyObject* span_to_dict(const Token& token, PyObject* const* keys) {
  PyRef dict(PyDict_New());
  if (!dict) return nullptr;
  const uint64_t values[4] = {token.start, token.end, token.line, token.column};
  for (int i = 0; i < 4; ++i)
    if (!set_item(dict.get(), keys[i], PyLong_FromUnsignedLongLong(values[i]))) return nullptr;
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

enum Key { kTokenType, kText, kSpan, kComments, kTrailing, kStart, kEnd, kLine, kColumn, kKeyCount };
constexpr const char* kKeyNames[kKeyCount] = {"token_type", "text",  "span", "comments", "trailing_comments",
                                              "start",      "end",   "line", "column"};

PyObject* token_to_dict(const Token& token, PyObject* const* keys) {
  PyRef dict(PyDict_New());
  if (!dict) return nullptr;
  if (!set_item(dict.get(), keys[kTokenType], token_type_str(token.token_type)) ||
      !set_item(dict.get(), keys[kText], new_text(token.text())) ||
      !set_item(dict.get(), keys[kSpan], span_to_dict(token, keys + kStart)) ||
      !set_item(dict.get(), keys[kComments], comment_list(token.comments())) ||
      !set_item(dict.get(), keys[kTrailing], comment_list(token.trailing_comments())))
    return nullptr;
  return dict.release();
}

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

  PyRef keys[kKeyCount];
  PyObject* key_ptrs[kKeyCount];
  for (int i = 0; i < kKeyCount; ++i) {
    keys[i] = PyRef(PyUnicode_InternFromString(kKeyNames[i]));
    if (!keys[i]) return conversion_error();
    key_ptrs[i] = keys[i].get();
  }
  PyRef list(PyList_New(static_cast<Py_ssize_t>(tokens->size())));
  if (!list) return conversion_error();
  for (size_t i = 0; i < tokens->size(); ++i) {
    PyObject* dict = token_to_dict((*tokens)[i], key_ptrs);
    if (!dict) return conversion_error();
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), dict);
  }
  return list.release();
}

}  // namespace zsql::py
