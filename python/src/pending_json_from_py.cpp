// Stand-in until the converter is built.
#include "json_from_py.hpp"

namespace zsql::py {

Result<JsonValue> json_value_from_py(PyObject*) {
  return CoreError::internal("json_value_from_py is not available yet");
}

}  // namespace zsql::py
