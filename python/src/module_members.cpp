#include "module_members.hpp"

#include "pyref.hpp"

namespace zsql::py {

namespace {

bool add_member(PyObject* module, PyObject* name, PyObject* value) {
  PyRef all(PyObject_GetAttrString(module, "__all__"));
  if (!all) {
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) return false;
    PyErr_Clear();
    all = PyRef(PyList_New(0));
    if (!all || PyObject_SetAttrString(module, "__all__", all.get()) < 0) return false;
  }
  if (!PyList_Check(all.get())) {
    if (all.get() == Py_None) {
      PyErr_SetString(PyExc_TypeError, "'None' is not an instance of 'list'");
      return false;
    }
    PyRef qualname(PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(all.get())), "__qualname__"));
    const char* name = qualname && PyUnicode_Check(qualname.get()) ? PyUnicode_AsUTF8(qualname.get()) : nullptr;
    if (!name) {
      PyErr_Clear();
      name = "<failed to extract type name>";
    }
    PyErr_Format(PyExc_TypeError, "'%s' object is not an instance of 'list'", name);
    return false;
  }
  if (PyList_Append(all.get(), name) < 0) return false;
  return PyObject_SetAttr(module, name, value) == 0;
}

}  // namespace

bool add_module_member(PyObject* module, const char* name, PyObject* value) {
  PyRef name_obj(PyUnicode_FromString(name));
  if (!name_obj) return false;
  return add_member(module, name_obj.get(), value);
}

bool add_module_function(PyObject* module, PyMethodDef* def) {
  PyRef module_name(PyModule_GetNameObject(module));
  if (!module_name) return false;
  PyRef function(PyCMethod_New(def, module, module_name.get(), nullptr));
  if (!function) return false;
  PyRef name(PyObject_GetAttrString(function.get(), "__name__"));
  if (!name) return false;
  if (!PyUnicode_Check(name.get())) {
    PyErr_SetString(PyExc_TypeError, "function __name__ must be a str");
    return false;
  }
  return add_member(module, name.get(), function.get());
}

}  // namespace zsql::py
