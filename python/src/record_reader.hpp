#pragma once
// Reading records from Python values: the shared rules of the schema dictionary and of the option
// dictionaries. A record is a dict, any other collections.abc Mapping, or a dataclass instance;
// keys must be str, unknown keys are skipped, a repeated key fails with "duplicate field `{}`" and
// a missing required one with "missing field `{}`". A list is any Sequence (a str too), else a set
// or frozenset. Every failure is a message (the converter's description); nothing is raised.
// Needs the interpreter lock: the readers run the caller's keys(), values() and item access.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pyref.hpp"

namespace zsql::py::records {

// A failure of the read: the message, set once.
struct ReadError {
  std::string message;
};

// The qualified name of an object's type ("list", "OrderedDict", ...).
inline std::string type_qualname(PyObject* type) {
  PyRef name(PyType_GetQualName(reinterpret_cast<PyTypeObject*>(type)));
  if (!name) {
    PyErr_Clear();
    return reinterpret_cast<PyTypeObject*>(type)->tp_name;
  }
  Py_ssize_t size = 0;
  const char* text = PyUnicode_AsUTF8AndSize(name.get(), &size);
  if (text == nullptr) {
    PyErr_Clear();
    return reinterpret_cast<PyTypeObject*>(type)->tp_name;
  }
  return std::string(text, static_cast<std::size_t>(size));
}

// The pending exception as "TypeName: str(exception)"; clears it.
inline std::string take_exception_text() {
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  PyRef t(type), v(value), tb(traceback);
  if (!t) return "unknown error";
  std::string text = type_qualname(t.get()) + ": ";
  PyRef str(v ? PyObject_Str(v.get()) : nullptr);
  const char* utf8 = nullptr;
  Py_ssize_t size = 0;
  if (str) utf8 = PyUnicode_AsUTF8AndSize(str.get(), &size);
  if (utf8 == nullptr) {
    PyErr_Clear();
    return text + "<exception str() failed>";
  }
  return text + std::string(utf8, static_cast<std::size_t>(size));
}

inline std::string unexpected_type(PyObject* value, std::string_view expected) {
  if (value == Py_None) return "unexpected type: 'None' is not an instance of '" + std::string(expected) + "'";
  return "unexpected type: '" + type_qualname(reinterpret_cast<PyObject*>(Py_TYPE(value))) +
         "' object is not an instance of '" + std::string(expected) + "'";
}

// isinstance(value, collections.abc.<name>); an exception of the check is reported as unraisable
// and counts as false.
inline bool is_abc_instance(PyObject* value, const char* name) {
  PyRef module(PyImport_ImportModule("collections.abc"));
  if (!module) {
    PyErr_WriteUnraisable(value);
    return false;
  }
  PyRef abc(PyObject_GetAttrString(module.get(), name));
  if (!abc) {
    PyErr_WriteUnraisable(value);
    return false;
  }
  int r = PyObject_IsInstance(value, abc.get());
  if (r < 0) {
    PyErr_WriteUnraisable(value);
    return false;
  }
  return r == 1;
}

inline bool read_text(PyObject* value, std::string& out, ReadError& err) {
  if (!PyUnicode_Check(value)) {
    err.message = unexpected_type(value, "str");
    return false;
  }
  Py_ssize_t size = 0;
  const char* text = PyUnicode_AsUTF8AndSize(value, &size);
  if (text == nullptr) {
    err.message = take_exception_text();
    return false;
  }
  out.assign(text, static_cast<std::size_t>(size));
  return true;
}

inline bool read_bool(PyObject* value, bool& out, ReadError& err) {
  int r = PyObject_IsTrue(value);
  if (r < 0) {
    err.message = take_exception_text();
    return false;
  }
  out = r == 1;
  return true;
}

template <class T, class F>
bool read_optional(PyObject* value, std::optional<T>& out, ReadError& err, F&& read) {
  if (value == Py_None) {
    out.reset();
    return true;
  }
  T v{};
  if (!read(value, v, err)) return false;
  out = std::move(v);
  return true;
}

// A list: a list, tuple or other Sequence by position (a str too), else a set or frozenset in
// iteration order.
template <class T, class F>
bool read_list(PyObject* value, std::vector<T>& out, ReadError& err, F&& read_item) {
  out.clear();
  if (PyList_Check(value) || PyTuple_Check(value) || is_abc_instance(value, "Sequence")) {
    Py_ssize_t n = PySequence_Size(value);
    if (n < 0) {
      err.message = take_exception_text();
      return false;
    }
    out.reserve(static_cast<std::size_t>(n));
    for (Py_ssize_t i = 0; i < n; ++i) {
      PyRef item(PySequence_GetItem(value, i));
      if (!item) {
        err.message = take_exception_text();
        return false;
      }
      T v{};
      if (!read_item(item.get(), v, err)) return false;
      out.push_back(std::move(v));
    }
    return true;
  }
  if (PyAnySet_Check(value)) {
    PyRef it(PyObject_GetIter(value));
    if (!it) {
      err.message = take_exception_text();
      return false;
    }
    while (PyRef item{PyIter_Next(it.get())}) {
      T v{};
      if (!read_item(item.get(), v, err)) return false;
      out.push_back(std::move(v));
    }
    if (PyErr_Occurred()) {
      err.message = take_exception_text();
      return false;
    }
    return true;
  }
  err.message = unexpected_type(value, "Sequence");
  return false;
}

inline bool read_text_list(PyObject* value, std::vector<std::string>& out, ReadError& err) {
  return read_list(value, out, err, read_text);
}

// Visits the entries of a record-like object in its own order: a dataclass instance gives the
// names of its fields, each value looked up in the instance's __dict__; a dict or Mapping gives
// its keys() and values(). `on_entry(key, value_of)` gets each key (not checked yet) and a function
// that fetches its value (nullptr with `err` set on failure); it returns false to stop. Anything
// else fails with "unexpected type: ... 'Mapping'".
template <class F>
bool for_each_entry(PyObject* object, ReadError& err, F&& on_entry) {
  PyRef dataclass_fields(PyObject_GetAttrString(object, "__dataclass_fields__"));
  if (!dataclass_fields) PyErr_Clear();
  if (dataclass_fields) {
    if (!PyDict_Check(dataclass_fields.get())) {
      err.message = unexpected_type(dataclass_fields.get(), "dict");
      return false;
    }
    PyRef dict(PyObject_GetAttrString(object, "__dict__"));
    if (!dict) {
      err.message = take_exception_text();
      return false;
    }
    if (!PyDict_Check(dict.get())) {
      err.message = unexpected_type(dict.get(), "dict");
      return false;
    }
    PyRef keys(PyDict_Keys(dataclass_fields.get()));
    if (!keys) {
      err.message = take_exception_text();
      return false;
    }
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(keys.get()); ++i) {
      PyObject* key = PyList_GET_ITEM(keys.get(), i);
      bool ok = on_entry(key, [&]() -> PyObject* {
        PyObject* v = PyDict_GetItemWithError(dict.get(), key);
        if (v != nullptr) return v;
        if (PyErr_Occurred()) {
          err.message = take_exception_text();
        } else {
          PyRef repr(PyObject_Repr(key));
          const char* r = repr ? PyUnicode_AsUTF8(repr.get()) : nullptr;
          if (r == nullptr) PyErr_Clear();
          err.message = std::string("KeyError: ") + (r ? r : "<exception str() failed>");
        }
        return nullptr;
      });
      if (!ok) return false;
    }
    return true;
  }
  if (!PyDict_Check(object) && !is_abc_instance(object, "Mapping")) {
    err.message = unexpected_type(object, "Mapping");
    return false;
  }
  PyRef keys(PyMapping_Keys(object));
  if (!keys) {
    err.message = take_exception_text();
    return false;
  }
  PyRef values(PyMapping_Values(object));
  if (!values) {
    err.message = take_exception_text();
    return false;
  }
  Py_ssize_t count = PyObject_Size(object);
  if (count < 0) {
    err.message = take_exception_text();
    return false;
  }
  for (Py_ssize_t i = 0; i < count; ++i) {
    PyRef key(PySequence_GetItem(keys.get(), i));
    if (!key) {
      err.message = take_exception_text();
      return false;
    }
    PyRef value;
    bool ok = on_entry(key.get(), [&]() -> PyObject* {
      value = PyRef(PySequence_GetItem(values.get(), i));
      if (!value) err.message = take_exception_text();
      return value.get();
    });
    if (!ok) return false;
  }
  return true;
}

struct FieldSpec {
  std::string_view key;
  bool required;
};

// Reads one record: `fields` in declaration order; `on_field(index, value)` reads a known key's
// value. Keys are visited in the object's order; unknown keys are skipped (their values fetched).
template <std::size_t N, class F>
bool read_record(PyObject* object, const std::array<FieldSpec, N>& fields, ReadError& err, F&& on_field) {
  std::array<bool, N> seen{};
  auto handle = [&](PyObject* key, auto&& value_of) -> bool {
    if (!PyUnicode_Check(key)) {
      err.message = "dict keys must have type str";
      return false;
    }
    Py_ssize_t size = 0;
    const char* text = PyUnicode_AsUTF8AndSize(key, &size);
    if (text == nullptr) {
      err.message = take_exception_text();
      return false;
    }
    std::string_view name(text, static_cast<std::size_t>(size));
    std::size_t index = N;
    for (std::size_t i = 0; i < N; ++i)
      if (fields[i].key == name) index = i;
    PyObject* value = value_of();
    if (value == nullptr) return false;
    if (index == N) return true;
    if (seen[index]) {
      err.message = "duplicate field `" + std::string(name) + "`";
      return false;
    }
    seen[index] = true;
    return on_field(index, value);
  };
  if (!for_each_entry(object, err, handle)) return false;
  for (std::size_t i = 0; i < N; ++i)
    if (fields[i].required && !seen[i]) {
      err.message = "missing field `" + std::string(fields[i].key) + "`";
      return false;
    }
  return true;
}

}  // namespace zsql::py::records
