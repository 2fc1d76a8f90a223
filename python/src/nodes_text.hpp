#pragma once
// The members of `Expression` that write a node out: SQL text, the dict form, the tree text of
// repr(), the args read through the JSON form, and structural equality.
#define PY_SSIZE_T_CLEAN
#include <Python.h>


namespace zsql::py {

PyObject* node_sql(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyObject* node_to_dict_method(PyObject* self, PyObject*);
PyObject* node_arg(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyObject* node_text(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyObject* node_args(PyObject* self, void*);
PyObject* node_str(PyObject* self) noexcept;
PyObject* node_repr(PyObject* self) noexcept;
PyObject* node_richcompare(PyObject* a, PyObject* b, int op) noexcept;

}  // namespace zsql::py
