#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace {

constexpr const char* kVersion = "0.9.0";

PyObject* py_version(PyObject*, PyObject*) { return PyUnicode_FromString(kVersion); }

PyMethodDef module_methods[] = {
    {"version", py_version, METH_NOARGS, "The module's version."},
    {nullptr, nullptr, 0, nullptr},
};

int module_exec(PyObject* module) {
  return PyModule_AddStringConstant(module, "__version__", kVersion);
}

PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(module_exec)},
    {0, nullptr},
};

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT, "_zalvorin_sql", "SQL toolkit: parse, generate and transpile SQL.", 0,
    module_methods,        module_slots,    nullptr, nullptr, nullptr,
};

}  // namespace

PyMODINIT_FUNC PyInit__zalvorin_sql() { return PyModuleDef_Init(&module_def); }
