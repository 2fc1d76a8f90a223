#pragma once
#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace zsql::py {

// Appends `name` to the module's `__all__` (creating the list when the module has none), then
// sets the attribute. Returns false with a Python exception set on failure.
bool add_module_member(PyObject* module, const char* name, PyObject* value);

// Creates the function object of `def` for the module (its `__module__` is the module's name)
// and adds it under the function's `__name__`. `def` must outlive the module.
bool add_module_function(PyObject* module, PyMethodDef* def);

}  // namespace zsql::py
