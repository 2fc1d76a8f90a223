#include "record_reader.hpp"

namespace zsql::py {

// The qualified name of an object's type ("list", "OrderedDict", ...).
std::string type_qualname(PyObject* type) {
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
std::string take_exception_text() {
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

std::string unexpected_type(PyObject* value, std::string_view expected) {
  if (value == Py_None) return "unexpected type: 'None' is not an instance of '" + std::string(expected) + "'";
  return "unexpected type: '" + type_qualname(reinterpret_cast<PyObject*>(Py_TYPE(value))) +
         "' object is not an instance of '" + std::string(expected) + "'";
}

// isinstance(value, collections.abc.<name>); an exception of the check is reported as unraisable
// and counts as false.
bool is_abc_instance(PyObject* value, const char* name) {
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

bool read_text(PyObject* value, std::string& out, ReadError& err) {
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

bool read_bool(PyObject* value, bool& out, ReadError& err) {
  int r = PyObject_IsTrue(value);
  if (r < 0) {
    err.message = take_exception_text();
    return false;
  }
  out = r == 1;
  return true;
}

bool read_text_list(PyObject* value, std::vector<std::string>& out, ReadError& err) {
  return read_list(value, out, err, read_text);
}

}  // namespace zsql::py
