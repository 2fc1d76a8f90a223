// Python values as JSON values. The walk follows the value's own nesting, so each container level
// runs behind the stack guard; a container met again inside itself (a list that holds itself) is
// a cycle, which has no JSON form and is refused instead of being followed forever.
#include "json_from_py.hpp"

#include <string_view>
#include <unordered_set>
#include <utility>

#include "core/stack_guard.hpp"

namespace zsql::py {
namespace {

class Converter {
 public:
  // False with `error` set on failure. Python code never runs here: only exact-type checks and
  // C-level accessors of dict, list, tuple, str, int, float and bool are used.
  bool convert(PyObject* object, JsonValue& out) {
    if (object == Py_None) {
      out = JsonValue();
      return true;
    }
    if (PyBool_Check(object)) {
      out = JsonValue::boolean(object == Py_True);
      return true;
    }
    if (PyLong_Check(object)) return convert_int(object, out);
    if (PyFloat_Check(object)) {
      out = JsonValue::number(PyFloat_AS_DOUBLE(object));
      return true;
    }
    if (PyUnicode_Check(object)) {
      std::string_view text;
      if (!utf8(object, text)) return false;
      out = JsonValue::string(text);
      return true;
    }
    if (PyDict_Check(object) || PyList_Check(object) || PyTuple_Check(object)) {
      // Only a path deeper than any ordinary tree is watched for cycles: a cycle makes the path
      // endless, so it is caught within one turn past that depth.
      const bool watched = depth_ >= kWatchDepth;
      if (watched && !active_.insert(object).second) return fail("cyclic structure: a container holds itself");
      ++depth_;
      bool ok = stack_guard::run([&] { return convert_container(object, out); });
      --depth_;
      if (watched) active_.erase(object);
      return ok;
    }
    return fail(std::string("unsupported type ") + Py_TYPE(object)->tp_name);
  }

  std::string error;

 private:
  bool fail(std::string text) {
    error = std::move(text);
    return false;
  }

  bool convert_int(PyObject* object, JsonValue& out) {
    int overflow = 0;
    long long v = PyLong_AsLongLongAndOverflow(object, &overflow);
    if (overflow == 0) {
      if (v == -1 && PyErr_Occurred()) return python_failure();
      out = v < 0 ? JsonValue::integer(v) : JsonValue::unsigned_integer(static_cast<std::uint64_t>(v));
      return true;
    }
    if (overflow > 0) {
      unsigned long long u = PyLong_AsUnsignedLongLong(object);
      if (!(u == static_cast<unsigned long long>(-1) && PyErr_Occurred())) {
        out = JsonValue::unsigned_integer(u);
        return true;
      }
      PyErr_Clear();
    }
    return fail("integer out of range: a number must fit in 64 bits");
  }

  bool utf8(PyObject* object, std::string_view& text) {
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(object, &size);
    if (!data) return python_failure();
    text = std::string_view(data, static_cast<std::size_t>(size));
    return true;
  }

  // Takes the pending Python exception's text as the error (a text that is no valid UTF-8, say).
  bool python_failure() {
    PyObject *type = nullptr, *value = nullptr, *trace = nullptr;
    PyErr_Fetch(&type, &value, &trace);
    std::string text = "invalid value";
    if (value) {
      if (PyObject* s = PyObject_Str(value)) {
        Py_ssize_t size = 0;
        if (const char* d = PyUnicode_AsUTF8AndSize(s, &size)) text.assign(d, static_cast<std::size_t>(size));
        Py_DECREF(s);
      }
    }
    PyErr_Clear();
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(trace);
    return fail(std::move(text));
  }

  bool convert_container(PyObject* object, JsonValue& out) {
    if (PyDict_Check(object)) {
      JsonValue obj = JsonValue::object();
      Py_ssize_t pos = 0;
      PyObject *key = nullptr, *value = nullptr;
      while (PyDict_Next(object, &pos, &key, &value)) {
        if (!PyUnicode_Check(key)) return fail("dict keys must have type str");
        std::string_view name;
        if (!utf8(key, name)) return false;
        // Hold both while converting: nothing here runs Python code, but the references keep
        // the walk safe whatever the value holds.
        Py_INCREF(key);
        Py_INCREF(value);
        JsonValue item;
        bool ok = convert(value, item);
        if (ok) obj.set(std::string(name), std::move(item));
        Py_DECREF(value);
        Py_DECREF(key);
        if (!ok) return false;
      }
      out = std::move(obj);
      return true;
    }
    JsonValue arr = JsonValue::array();
    const bool is_list = PyList_Check(object);
    Py_ssize_t n = is_list ? PyList_GET_SIZE(object) : PyTuple_GET_SIZE(object);
    arr.as_array().reserve(static_cast<std::size_t>(n));
    for (Py_ssize_t i = 0; i < (is_list ? PyList_GET_SIZE(object) : n); ++i) {
      PyObject* item = is_list ? PyList_GET_ITEM(object, i) : PyTuple_GET_ITEM(object, i);
      Py_INCREF(item);
      JsonValue v;
      bool ok = convert(item, v);
      Py_DECREF(item);
      if (!ok) return false;
      arr.as_array().push_back(std::move(v));
    }
    out = std::move(arr);
    return true;
  }

  static constexpr std::size_t kWatchDepth = 256;
  // The containers on the path from the root to the one being converted, below kWatchDepth.
  std::unordered_set<PyObject*> active_;
  std::size_t depth_ = 0;
};

}  // namespace

Result<JsonValue> json_value_from_py(PyObject* object) {
  Converter c;
  JsonValue out;
  try {
    if (!c.convert(object, out)) return CoreError::generate(std::move(c.error));
  } catch (const stack_guard::SegmentUnavailable&) {
    return CoreError::internal(stack_guard::kNoSegmentMessage);
  }
  return out;
}

}  // namespace zsql::py
