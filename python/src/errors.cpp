#include "errors.hpp"

#include <atomic>
#include <cstdint>
#include <exception>
#include <new>
#include <stdexcept>

#include <fmt/format.h>

#include "core/stack_guard.hpp"
#include "module_members.hpp"
#include "pyref.hpp"

namespace zsql::py {

namespace {

enum class ExceptionClass : uint8_t { Zalvorin, Parse, Generate, Transpile, Validation, ColumnResolution };

struct ClassDef {
  const char* qualified_name;  // "_zalvorin_sql.ParseError": module and class name
  const char* short_name;
  int base;  // index of the base class in this table, or -1 for Exception
};

// In creation and module order.
constexpr ClassDef kClasses[] = {
    {"_zalvorin_sql.ZalvorinError", "ZalvorinError", -1},
    {"_zalvorin_sql.ParseError", "ParseError", 0},
    {"_zalvorin_sql.GenerateError", "GenerateError", 0},
    {"_zalvorin_sql.TranspileError", "TranspileError", 0},
    {"_zalvorin_sql.ValidationError", "ValidationError", 0},
    {"_zalvorin_sql.ColumnResolutionError", "ColumnResolutionError", 3},
};
constexpr int kClassCount = sizeof(kClasses) / sizeof(kClasses[0]);

// Process-wide cells: filled once, never emptied (the classes live as long as the process).
std::atomic<PyObject*> g_classes[kClassCount];

// Replaces the pending error with a RuntimeError that carries the fixed text and has the
// original error as its cause.
void fail_class_creation() {
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  if (value && traceback) PyException_SetTraceback(value, traceback);
  Py_XDECREF(type);
  Py_XDECREF(traceback);
  PyErr_SetString(PyExc_RuntimeError, "Failed to initialize new exception type.");
  if (!value) return;
  PyObject *type2, *value2, *traceback2;
  PyErr_Fetch(&type2, &value2, &traceback2);
  PyErr_NormalizeException(&type2, &value2, &traceback2);
  if (value2) PyException_SetCause(value2, value);  // steals `value`
  else Py_DECREF(value);
  PyErr_Restore(type2, value2, traceback2);
}

PyObject* exception_class(int index) {
  if (PyObject* cls = g_classes[index].load(std::memory_order_acquire)) return cls;
  const ClassDef& def = kClasses[index];
  PyObject* base = def.base < 0 ? PyExc_Exception : exception_class(def.base);
  if (!base) return nullptr;
  PyObject* cls = PyErr_NewException(def.qualified_name, base, nullptr);
  if (!cls) {
    fail_class_creation();
    return nullptr;
  }
  // Creation can run Python code (a collection) and so let another thread create the same class
  // meanwhile; the first class stored is the one everybody uses.
  PyObject* expected = nullptr;
  if (!g_classes[index].compare_exchange_strong(expected, cls, std::memory_order_acq_rel)) {
    Py_DECREF(cls);
    return expected;
  }
  return cls;
}

PyObject* exception_class(ExceptionClass c) { return exception_class(static_cast<int>(c)); }

ExceptionClass class_for(CoreError::Kind kind, ErrorMapping mapping) {
  using K = CoreError::Kind;
  if (kind == K::Tokenize || kind == K::Parse || kind == K::Syntax) return ExceptionClass::Parse;
  switch (mapping) {
    case ErrorMapping::Transpile:
      if (kind == K::Generate) return ExceptionClass::Generate;
      if (kind == K::ColumnResolution) return ExceptionClass::ColumnResolution;
      return ExceptionClass::Transpile;
    case ErrorMapping::Parse: return ExceptionClass::Zalvorin;
    case ErrorMapping::Generate: return ExceptionClass::Generate;
  }
  return ExceptionClass::Zalvorin;
}

std::string_view reason_attribute(ColumnResolutionReason reason) {
  switch (reason) {
    case ColumnResolutionReason::NotFound: return "not_found";
    case ColumnResolutionReason::Indeterminate: return "indeterminate";
    case ColumnResolutionReason::Ambiguous: return "ambiguous";
  }
  return "not_found";
}

PyObject* unicode(std::string_view text) {
  return PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
}

// Sets an attribute; a failure to set it is ignored (the exception then lacks the attribute).
void set_attribute_ignoring_failure(PyObject* obj, const char* name, PyObject* value) {
  if (PyObject_SetAttrString(obj, name, value) < 0) PyErr_Clear();
}

PyObject* raise_column_resolution_error(const CoreError& error, const std::string& message) {
  PyObject* cls = column_resolution_error();
  if (!cls) return nullptr;
  PyRef text(unicode(message));
  if (!text) return nullptr;
  PyRef reason(unicode(reason_attribute(error.reason)));
  if (!reason) return nullptr;
  PyRef column, ordinal;
  if (error.target.kind == ColumnResolutionTarget::Kind::Name) {
    column = PyRef(unicode(error.target.name));
    ordinal = PyRef::borrow(Py_None);
  } else {
    column = PyRef::borrow(Py_None);
    ordinal = PyRef(PyLong_FromUnsignedLongLong(error.target.ordinal));
  }
  if (!column || !ordinal) return nullptr;
  PyRef instance(PyObject_CallOneArg(cls, text.get()));
  if (!instance) return nullptr;
  set_attribute_ignoring_failure(instance.get(), "reason", reason.get());
  set_attribute_ignoring_failure(instance.get(), "column", column.get());
  set_attribute_ignoring_failure(instance.get(), "ordinal", ordinal.get());
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(instance.get())), instance.get());
  return nullptr;
}

}  // namespace

PyObject* zalvorin_error() { return exception_class(ExceptionClass::Zalvorin); }
PyObject* parse_error() { return exception_class(ExceptionClass::Parse); }
PyObject* generate_error() { return exception_class(ExceptionClass::Generate); }
PyObject* transpile_error() { return exception_class(ExceptionClass::Transpile); }
PyObject* validation_error() { return exception_class(ExceptionClass::Validation); }
PyObject* column_resolution_error() { return exception_class(ExceptionClass::ColumnResolution); }

bool add_exception_types(PyObject* module) {
  for (int i = 0; i < kClassCount; ++i) {
    PyObject* cls = exception_class(i);
    if (!cls || !add_module_member(module, kClasses[i].short_name, cls)) return false;
  }
  return true;
}

PyObject* raise_message(PyObject* cls, std::string_view message) {
  PyRef text(unicode(message));
  if (text) PyErr_SetObject(cls, text.get());
  return nullptr;
}

PyObject* raise_core_error(const CoreError& error, ErrorMapping mapping) {
  std::string message = to_string(error);
  ExceptionClass which = class_for(error.kind, mapping);
  if (which == ExceptionClass::ColumnResolution) return raise_column_resolution_error(error, message);
  PyObject* cls = exception_class(which);
  if (!cls) return nullptr;
  return raise_message(cls, message);
}

PyObject* raise_escaped_exception(ErrorMapping mapping) noexcept {
  try {
    try {
      throw;
    } catch (const std::bad_alloc&) {
      return PyErr_NoMemory();
    } catch (const std::length_error&) {
      return PyErr_NoMemory();
    } catch (const stack_guard::SegmentUnavailable& e) {
      return raise_core_error(CoreError::internal(e.what()), mapping);
    } catch (const std::exception& e) {
      return raise_core_error(CoreError::internal(e.what()), mapping);
    } catch (...) {
      return raise_core_error(CoreError::internal("unexpected failure in the core"), mapping);
    }
  } catch (...) {
    // Building the message itself ran out of memory.
    return PyErr_NoMemory();
  }
}

bool resolve_dialect_name(std::string_view name, DialectType* out) {
  auto found = dialect_type_from_name(name);
  if (!found.ok()) {
    raise_message(PyExc_ValueError, fmt::format("Unknown dialect: {}", name));
    return false;
  }
  *out = *found;
  return true;
}

bool dialect_arg(PyObject* value, DialectType fallback, DialectType* out) {
  if (value == nullptr || value == Py_None) {
    *out = fallback;
    return true;
  }
  if (!PyUnicode_Check(value)) {
    PyErr_Format(PyExc_TypeError, "dialect must be str, not %.50s", Py_TYPE(value)->tp_name);
    return false;
  }
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(value, &size);
  if (!data) return false;
  return resolve_dialect_name(std::string_view(data, static_cast<size_t>(size)), out);
}

}  // namespace zsql::py
