// dialects() and version().
#include "dialects/dialect_type.hpp"
#include "functions.hpp"
#include "module_info.hpp"
#include "pyref.hpp"

namespace zsql::py {

PyObject* py_dialects(PyObject*, PyObject*) {
  auto names = public_dialect_names();
  PyRef list(PyList_New(static_cast<Py_ssize_t>(names.size())));
  if (!list) return nullptr;
  for (size_t i = 0; i < names.size(); ++i) {
    PyObject* name = PyUnicode_FromStringAndSize(names[i].data(), static_cast<Py_ssize_t>(names[i].size()));
    if (!name) return nullptr;
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), name);
  }
  return list.release();
}

PyObject* py_version(PyObject*, PyObject*) { return PyUnicode_FromString(kModuleVersion); }

}  // namespace zsql::py
