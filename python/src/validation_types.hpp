#pragma once
// The result classes of `validate`: ValidationResult and ValidationErrorInfo. Both report module
// "zalvorin_sql", have an empty docstring and cannot be instantiated from Python; their values
// never change after creation.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "validation/validation.hpp"

namespace zsql::py {

// A new ValidationResult object holding `result`; nullptr with an exception set on failure.
PyObject* new_validation_result(ValidationResult&& result);

// Add the classes to the module (and its __all__), in this order.
bool add_validation_result_class(PyObject* module);
bool add_validation_error_info_class(PyObject* module);

}  // namespace zsql::py
