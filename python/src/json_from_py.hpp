#pragma once
// Python values as JSON values: dicts with text keys become objects, lists and tuples arrays,
// texts strings, integers and floats numbers, booleans booleans, None null. Needs the GIL.
#include <Python.h>

#include <string>

#include "core/json_value.hpp"
#include "core/result.hpp"

namespace zsql::py {

// The JSON value of `object`, or the converter's error text.
Result<JsonValue> json_value_from_py(PyObject* object);

}  // namespace zsql::py
