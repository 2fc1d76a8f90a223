// _zalvorin_sql_testhooks: a test-only extension (never installed) that exposes the binding's
// error mapping and argument layer directly, so they can be tested before every module function
// that uses them exists. It has its own copies of the exception classes.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <string>

#include "args.hpp"
#include "errors.hpp"
#include "module_members.hpp"
#include "pyref.hpp"

namespace zsql::py {
PyObject* hook_read_schema(PyObject*, PyObject* object);  // schema_hooks.cpp
namespace {

PyObject* text_object(std::string_view s) {
  return PyUnicode_FromStringAndSize(s.data(), static_cast<Py_ssize_t>(s.size()));
}

// raise_core_error(mapping, kind, *, message="", line=0, column=0, feature="", dialect="",
//                  name=None, ordinal=None, reason="not_found")
PyObject* hook_raise_core_error(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static const char* const kNames[] = {"mapping", "kind",    "message", "line",    "column", "feature",
                                       "dialect", "name",    "ordinal", "reason"};
  static const ArgSpec kSpec{"raise_core_error", kNames, 2, 2};
  Args a(kSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view mapping, kind, message, feature, dialect, reason;
  std::optional<std::string_view> name;
  std::optional<uint64_t> line, column, ordinal;
  if (!a.text(0, &mapping) || !a.text(1, &kind) || !a.text(2, "", &message) || !a.optional_count(3, &line) ||
      !a.optional_count(4, &column) || !a.text(5, "", &feature) || !a.text(6, "", &dialect) ||
      !a.optional_text(7, &name) || !a.optional_count(8, &ordinal) || !a.text(9, "not_found", &reason))
    return nullptr;

  ErrorMapping m;
  if (mapping == "transpile") m = ErrorMapping::Transpile;
  else if (mapping == "parse") m = ErrorMapping::Parse;
  else if (mapping == "generate") m = ErrorMapping::Generate;
  else return raise_message(PyExc_ValueError, "unknown mapping");

  std::string msg(message);
  uint64_t l = line.value_or(0), c = column.value_or(0);
  CoreError e;
  if (kind == "tokenize") e = CoreError::tokenize(msg, l, c, 0, 0);
  else if (kind == "parse") e = CoreError::parse(msg, l, c, 0, 0);
  else if (kind == "syntax") e = CoreError::syntax(msg, l, c, 0, 0);
  else if (kind == "generate") e = CoreError::generate(msg);
  else if (kind == "unsupported") e = CoreError::unsupported(std::string(feature), std::string(dialect));
  else if (kind == "invalid_input") e = CoreError::invalid_input(msg);
  else if (kind == "internal") e = CoreError::internal(msg);
  else if (kind == "column_resolution") {
    ColumnResolutionTarget target;
    if (name) {
      target.kind = ColumnResolutionTarget::Kind::Name;
      target.name = std::string(*name);
    } else {
      target.kind = ColumnResolutionTarget::Kind::Ordinal;
      target.ordinal = ordinal.value_or(0);
    }
    ColumnResolutionReason r = ColumnResolutionReason::NotFound;
    if (reason == "indeterminate") r = ColumnResolutionReason::Indeterminate;
    else if (reason == "ambiguous") r = ColumnResolutionReason::Ambiguous;
    e = CoreError::column_resolution(std::move(target), r);
  } else {
    return raise_message(PyExc_ValueError, "unknown kind");
  }
  return raise_core_error(e, m);
}

// bind_transpile(sql, read=None, write=None, *, identity=True, error_level=None,
//                unsupported_level=None, pretty=False, max_unsupported=None):
// the argument handling of transpile, returning what the core would receive.
PyObject* hook_bind_transpile(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static const char* const kNames[] = {"sql",         "read",              "write",  "identity",
                                       "error_level", "unsupported_level", "pretty", "max_unsupported"};
  static const ArgSpec kSpec{"bind_transpile", kNames, 3, 1};
  Args a(kSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view sql;
  std::optional<std::string_view> read, write, error_level, unsupported_level;
  bool identity = true, pretty = false;
  std::optional<uint64_t> max_unsupported;
  if (!a.text(0, &sql) || !a.optional_text(1, &read) || !a.optional_text(2, &write) || !a.flag(3, true, &identity) ||
      !a.optional_text(4, &error_level) || !a.optional_text(5, &unsupported_level) || !a.flag(6, false, &pretty) ||
      !a.optional_count(7, &max_unsupported))
    return nullptr;
  if (!validate_error_level(error_level)) return nullptr;
  std::optional<uint8_t> level;
  if (!unsupported_level_from_name(unsupported_level, &level)) return nullptr;
  std::string_view read_name = read.value_or("generic");
  DialectType read_type, write_type;
  if (!resolve_dialect_name(read_name, &read_type)) return nullptr;
  std::string_view write_name = write ? *write : (identity ? read_name : std::string_view("generic"));
  if (!resolve_dialect_name(write_name, &write_type)) return nullptr;

  PyRef sql_obj(text_object(sql));
  PyRef read_obj(text_object(dialect_type_to_string(read_type)));
  PyRef write_obj(text_object(dialect_type_to_string(write_type)));
  if (!sql_obj || !read_obj || !write_obj) return nullptr;
  return Py_BuildValue("{sOsOsOsOsOsbsK}", "sql", sql_obj.get(), "read", read_obj.get(), "write", write_obj.get(),
                       "identity", identity ? Py_True : Py_False, "pretty", pretty ? Py_True : Py_False,
                       "unsupported_level", static_cast<int>(level.value_or(1)), "max_unsupported",
                       static_cast<unsigned long long>(max_unsupported.value_or(3)));
}

// bind_varargs(name, *args, dialect="generic", copy=True) -> (name, args, dialect, copy)
PyObject* hook_bind_varargs(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static const char* const kNames[] = {"name", "dialect", "copy"};
  static const ArgSpec kSpec{"bind_varargs", kNames, 1, 1, true};
  Args a(kSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view name, dialect_name;
  bool copy = true;
  if (!a.text(0, &name) || !a.text(1, "generic", &dialect_name) || !a.flag(2, true, &copy)) return nullptr;
  DialectType dialect;
  if (!resolve_dialect_name(dialect_name, &dialect)) return nullptr;
  PyRef rest(PyTuple_New(static_cast<Py_ssize_t>(a.extra().size())));
  if (!rest) return nullptr;
  for (size_t i = 0; i < a.extra().size(); ++i) {
    Py_INCREF(a.extra()[i]);
    PyTuple_SET_ITEM(rest.get(), static_cast<Py_ssize_t>(i), a.extra()[i]);
  }
  PyRef name_obj(text_object(name));
  PyRef dialect_obj(text_object(dialect_type_to_string(dialect)));
  if (!name_obj || !dialect_obj) return nullptr;
  return PyTuple_Pack(4, name_obj.get(), rest.get(), dialect_obj.get(), copy ? Py_True : Py_False);
}

// bind_keywords_only(*, a=None): a function without positional parameters.
PyObject* hook_bind_keywords_only(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static const char* const kNames[] = {"a"};
  static const ArgSpec kSpec{"bind_keywords_only", kNames, 0, 0};
  Args a(kSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  PyObject* v = a[0] ? a[0] : Py_None;
  Py_INCREF(v);
  return v;
}

// dialect_arg(value) -> canonical name; None gives "generic".
PyObject* hook_dialect_arg(PyObject*, PyObject* value) {
  DialectType d;
  if (!dialect_arg(value, DialectType::Generic, &d)) return nullptr;
  return text_object(dialect_type_to_string(d));
}

template <typename F>
PyCFunction as_cfunction(F* f) {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
}

PyMethodDef hook_functions[] = {
    {"raise_core_error", as_cfunction(&hook_raise_core_error), METH_FASTCALL | METH_KEYWORDS | METH_STATIC, nullptr},
    {"bind_transpile", as_cfunction(&hook_bind_transpile), METH_FASTCALL | METH_KEYWORDS | METH_STATIC,
     "bind_transpile(sql, read=None, write=None, *, identity=True, error_level=None, unsupported_level=None, "
     "pretty=False, max_unsupported=None)\n--\n\n"},
    {"bind_varargs", as_cfunction(&hook_bind_varargs), METH_FASTCALL | METH_KEYWORDS | METH_STATIC, nullptr},
    {"bind_keywords_only", as_cfunction(&hook_bind_keywords_only), METH_FASTCALL | METH_KEYWORDS | METH_STATIC,
     nullptr},
    {"dialect_arg", as_cfunction(&hook_dialect_arg), METH_O | METH_STATIC, nullptr},
    {"read_schema", as_cfunction(&hook_read_schema), METH_O | METH_STATIC, nullptr},
};

int hooks_exec(PyObject* module) {
  for (PyMethodDef& def : hook_functions)
    if (!add_module_function(module, &def)) return -1;
  return add_exception_types(module) ? 0 : -1;
}

PyModuleDef_Slot hooks_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(hooks_exec)},
    {0, nullptr},
};

PyModuleDef hooks_def = {
    PyModuleDef_HEAD_INIT, "_zalvorin_sql_testhooks", "", 0, nullptr, hooks_slots, nullptr, nullptr, nullptr,
};

}  // namespace
}  // namespace zsql::py

PyMODINIT_FUNC PyInit__zalvorin_sql_testhooks() { return PyModuleDef_Init(&zsql::py::hooks_def); }
