// annotate_types: parse a text and hand back its statements as node dicts with inferred types.
#include "optimizer/annotate_types.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "args.hpp"
#include "errors.hpp"
#include "functions.hpp"
#include "gil.hpp"
#include "guard/guard.hpp"
#include "lib/parse_stage.hpp"
#include "node_dict.hpp"
#include "pyref.hpp"
#include "schema_from_py.hpp"

namespace zsql::py {
namespace {

constexpr const char* kAnnotateTypesParams[] = {"sql", "schema", "dialect"};
constexpr ArgSpec kAnnotateTypesSpec{"annotate_types", kAnnotateTypesParams, 3, 1};

// The conversion's own failure as RuntimeError "Python conversion error: {}"; running out of memory
// stays MemoryError.
PyObject* conversion_error() {
  if (PyErr_ExceptionMatches(PyExc_MemoryError)) return nullptr;
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  PyRef text(value ? PyObject_Str(value) : nullptr);
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  const char* message = text ? PyUnicode_AsUTF8(text.get()) : nullptr;
  if (!message) PyErr_Clear();
  PyErr_Format(PyExc_RuntimeError, "Python conversion error: %s", message ? message : "unknown error");
  return nullptr;
}

}  // namespace

PyObject* py_annotate_types(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kAnnotateTypesSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view sql, dialect_name;
  if (!a.text(0, &sql) || !a.text(2, "generic", &dialect_name)) return nullptr;
  DialectType dialect_type;
  if (!resolve_dialect_name(dialect_name, &dialect_type)) return nullptr;

  std::optional<SchemaMap> schema;
  if (a.given(1)) {
    ValidationSchema record;
    if (!schema_from_py_or_raise(a[1], &record)) return nullptr;
    schema.emplace(build_schema_map(record, dialect_type));
  }

  // The caller's str keeps its UTF-8 form alive and unchanged for the whole call.
  auto parsed = without_gil([&]() -> Result<std::vector<Expression>> {
    Dialect dialect = *resolve_dialect(dialect_name);
    TRY_ASSIGN(std::vector<Expression> statements,
               parse_sql_text(dialect, sql, guard::standard_limits_for(dialect.dialect_type)));
    const std::optional<DialectType> annotate_dialect =
        dialect.dialect_type == DialectType::Generic ? std::nullopt : std::optional<DialectType>(dialect.dialect_type);
    for (Expression& statement : statements)
      annotate_types_walk(statement, schema ? &*schema : nullptr, annotate_dialect);
    return statements;
  });
  if (!parsed) return nullptr;
  if (!parsed->ok()) return raise_core_error(parsed->error(), ErrorMapping::Parse);

  PyRef list(PyList_New(0));
  if (!list) return nullptr;
  for (const Expression& statement : parsed->value()) {
    PyRef dict(node_to_dict(statement));
    if (!dict || PyList_Append(list.get(), dict.get()) != 0) return conversion_error();
  }
  return list.release();
}

}  // namespace zsql::py
