#include "validation_types.hpp"

#include <cstdio>
#include <mutex>
#include <new>
#include <string>

#include "module_members.hpp"
#include "pyref.hpp"

namespace zsql::py {
namespace {

// One finding as Python sees it: positions without one read 0.
struct ErrorInfoValue {
  std::string message;
  uint64_t line = 0;
  uint64_t col = 0;
  std::string code;
  std::string severity;
};

struct ErrorInfoObject {
  PyObject_HEAD
  ErrorInfoValue* value;
};

struct ResultObject {
  PyObject_HEAD
  bool valid;
  std::vector<ErrorInfoValue>* errors;
};

PyObject* new_text(const std::string& text) {
  return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "strict");
}

// A double-quoted string with \", \\, \t, \r, \n, \0 and \u{...} for other control characters.
void append_quoted(std::string& out, const std::string& text) {
  out += '"';
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[16];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

// ---- ValidationErrorInfo ----

void error_info_dealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  delete reinterpret_cast<ErrorInfoObject*>(self)->value;
  type->tp_free(self);
  Py_DECREF(type);
}

const ErrorInfoValue& info(PyObject* self) { return *reinterpret_cast<ErrorInfoObject*>(self)->value; }

PyObject* info_message(PyObject* self, void*) { return new_text(info(self).message); }
PyObject* info_code(PyObject* self, void*) { return new_text(info(self).code); }
PyObject* info_severity(PyObject* self, void*) { return new_text(info(self).severity); }
PyObject* info_line(PyObject* self, void*) { return PyLong_FromUnsignedLongLong(info(self).line); }
PyObject* info_col(PyObject* self, void*) { return PyLong_FromUnsignedLongLong(info(self).col); }

PyObject* error_info_repr(PyObject* self) {
  const ErrorInfoValue& v = info(self);
  std::string out = "ValidationErrorInfo(message=";
  append_quoted(out, v.message);
  out += ", line=" + std::to_string(v.line) + ", col=" + std::to_string(v.col) + ", code=";
  append_quoted(out, v.code);
  out += ", severity=";
  append_quoted(out, v.severity);
  out += ')';
  return new_text(out);
}

PyGetSetDef error_info_getset[] = {
    {"message", info_message, nullptr, nullptr, nullptr}, {"line", info_line, nullptr, nullptr, nullptr},
    {"col", info_col, nullptr, nullptr, nullptr},         {"code", info_code, nullptr, nullptr, nullptr},
    {"severity", info_severity, nullptr, nullptr, nullptr}, {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyType_Slot error_info_slots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(error_info_dealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(error_info_repr)},
    {Py_tp_getset, error_info_getset},
    {Py_tp_doc, const_cast<char*>("")},
    {0, nullptr},
};

PyType_Spec error_info_spec = {"zalvorin_sql.ValidationErrorInfo", sizeof(ErrorInfoObject), 0,
                               Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_DISALLOW_INSTANTIATION |
                                   Py_TPFLAGS_IMMUTABLETYPE,
                               error_info_slots};

// ---- ValidationResult ----

void result_dealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  delete reinterpret_cast<ResultObject*>(self)->errors;
  type->tp_free(self);
  Py_DECREF(type);
}

PyObject* result_valid(PyObject* self, void*) { return PyBool_FromLong(reinterpret_cast<ResultObject*>(self)->valid); }

PyTypeObject* error_info_type();

PyObject* new_error_info(ErrorInfoValue value) {
  PyTypeObject* type = error_info_type();
  if (!type) return nullptr;
  PyObject* obj = type->tp_alloc(type, 0);
  if (!obj) return nullptr;
  try {
    reinterpret_cast<ErrorInfoObject*>(obj)->value = new ErrorInfoValue(std::move(value));
  } catch (const std::bad_alloc&) {
    reinterpret_cast<ErrorInfoObject*>(obj)->value = nullptr;
    Py_DECREF(obj);
    return PyErr_NoMemory();
  }
  return obj;
}

PyObject* result_errors(PyObject* self, void*) {
  const auto& errors = *reinterpret_cast<ResultObject*>(self)->errors;
  PyRef list(PyList_New(static_cast<Py_ssize_t>(errors.size())));
  if (!list) return nullptr;
  for (size_t i = 0; i < errors.size(); ++i) {
    PyObject* item = new_error_info(errors[i]);
    if (!item) return nullptr;
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), item);
  }
  return list.release();
}

int result_bool(PyObject* self) { return reinterpret_cast<ResultObject*>(self)->valid ? 1 : 0; }

PyObject* result_repr(PyObject* self) {
  const auto* r = reinterpret_cast<ResultObject*>(self);
  std::string out = "ValidationResult(valid=";
  out += r->valid ? "true" : "false";
  out += ", errors=" + std::to_string(r->errors->size()) + ")";
  return new_text(out);
}

PyGetSetDef result_getset[] = {
    {"valid", result_valid, nullptr, nullptr, nullptr},
    {"errors", result_errors, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyType_Slot result_slots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(result_dealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(result_repr)},
    {Py_tp_getset, result_getset},
    {Py_nb_bool, reinterpret_cast<void*>(result_bool)},
    {Py_tp_doc, const_cast<char*>("")},
    {0, nullptr},
};

PyType_Spec result_spec = {"zalvorin_sql.ValidationResult", sizeof(ResultObject), 0,
                           Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_DISALLOW_INSTANTIATION |
                               Py_TPFLAGS_IMMUTABLETYPE,
                           result_slots};

// The classes are made once per process (first use; the import is the first user) and kept.
PyTypeObject* type_once(PyObject*& slot, PyType_Spec* spec) {
  if (!slot) slot = PyType_FromSpec(spec);
  return reinterpret_cast<PyTypeObject*>(slot);
}
PyObject* g_error_info_type = nullptr;
PyObject* g_result_type = nullptr;
PyTypeObject* error_info_type() { return type_once(g_error_info_type, &error_info_spec); }
PyTypeObject* result_type() { return type_once(g_result_type, &result_spec); }

bool add_class(PyObject* module, const char* name, PyTypeObject* type) {
  if (!type) return false;
  return add_module_member(module, name, reinterpret_cast<PyObject*>(type));
}

}  // namespace

PyObject* new_validation_result(ValidationResult&& result) {
  PyTypeObject* type = result_type();
  if (!type) return nullptr;
  std::vector<ErrorInfoValue>* errors = nullptr;
  try {
    errors = new std::vector<ErrorInfoValue>();
    errors->reserve(result.errors.size());
    for (auto& e : result.errors)
      errors->push_back(ErrorInfoValue{std::move(e.message), e.line.value_or(0), e.col.value_or(0), std::move(e.code),
                                       std::string(severity_name(e.severity))});
  } catch (const std::bad_alloc&) {
    delete errors;
    return PyErr_NoMemory();
  }
  PyObject* obj = type->tp_alloc(type, 0);
  if (!obj) {
    delete errors;
    return nullptr;
  }
  auto* r = reinterpret_cast<ResultObject*>(obj);
  r->valid = result.valid;
  r->errors = errors;
  return obj;
}

bool add_validation_result_class(PyObject* module) { return add_class(module, "ValidationResult", result_type()); }
bool add_validation_error_info_class(PyObject* module) {
  return add_class(module, "ValidationErrorInfo", error_info_type());
}

}  // namespace zsql::py
