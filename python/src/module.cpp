// The module definition and its execution step.
#define PY_SSIZE_T_CLEAN
#include "object_arenas.hpp"
#include <Python.h>

#include <string_view>

#include "entry_guard.hpp"
#include "errors.hpp"
#include "functions.hpp"
#include "module_info.hpp"
#include "module_members.hpp"
#include "nodes.hpp"
#include "validation_types.hpp"

namespace zsql::py {
namespace {

// Module functions: a docstring is the signature line followed by "\n--\n\n", so the function has a
// __text_signature__ and (with nothing after it) a __doc__ of None. METH_STATIC: the entry point
// gets no self and __self__ reads None.
template <typename F>
PyCFunction as_cfunction(F* f) {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
}

// The error mapping of each module function, for the failures its wrapper reports (entry_guard.hpp).
constexpr ErrorMapping mapping_for(std::string_view name) {
  constexpr std::string_view kTranspileGroup[] = {
      "transpile",           "format_sql",           "optimize",          "lineage",
      "lineage_with_schema", "lineage_at",           "lineage_at_with_schema", "output_columns",
      "output_columns_with_schema", "source_tables", "openlineage_column_lineage", "openlineage_job_event",
      "openlineage_run_event", "analyze_query"};
  for (std::string_view n : kTranspileGroup)
    if (n == name) return ErrorMapping::Transpile;
  if (name == "generate") return ErrorMapping::Generate;
  return ErrorMapping::Parse;
}

// Every entry point runs inside the shared wrapper, so that no C++ exception leaves the module.
#define ZSQL_FASTCALL_DOC(name, signature, body)                                                      \
  PyMethodDef {                                                                                      \
    #name, as_cfunction(&guarded_fastcall<&py_##name, mapping_for(#name)>),                          \
        METH_FASTCALL | METH_KEYWORDS | METH_STATIC, signature "\n--\n\n" body                        \
  }
#define ZSQL_FASTCALL(name, signature) ZSQL_FASTCALL_DOC(name, signature, "")
#define ZSQL_NOARGS(name, signature)                                                                            \
  PyMethodDef {                                                                                                 \
    #name, as_cfunction(&guarded_noargs<&py_##name, mapping_for(#name)>), METH_NOARGS | METH_STATIC, \
        signature "\n--\n\n"                                                                                   \
  }

#define ZSQL_ANNOTATE_TYPES_DOC                                                 \
  "Parse SQL and annotate the AST with inferred type information.\n"           \
  "\n"                                                                          \
  "Returns the parsed AST (list of expression dicts) with `inferred_type`\n"   \
  "fields populated on value-producing nodes (columns, operators, functions,\n" \
  "casts, etc.).\n"                                                             \
  "\n"                                                                          \
  "Args:\n"                                                                     \
  "    sql: SQL string to parse and annotate\n"                                 \
  "    schema: Optional schema dict for column type resolution\n"               \
  "        (same format as `lineage_with_schema`)\n"                            \
  "    dialect: Dialect for parsing (default: \"generic\")\n"                   \
  "\n"                                                                          \
  "Returns:\n"                                                                  \
  "    List of annotated AST expression dicts\n"                                \
  "\n"                                                                          \
  "Example:\n"                                                                  \
  "    >>> ast = annotate_types(\"SELECT 1 + 2.0\")\n"                          \
  "    >>> # The 'add' node will have inferred_type set to a float type"

// The module functions in the order they are added to the module and to __all__. A function that
// is not built yet stays commented out; enabling it is uncommenting its line.
PyMethodDef module_functions[] = {
    ZSQL_FASTCALL(select, "select(*expressions, dialect=None, copy=True)"),
    ZSQL_FASTCALL(from_, "from_(expression, dialect=None, copy=True)"),
    ZSQL_FASTCALL(column, "column(name, table=None)"),
    ZSQL_FASTCALL(col, "col(name, table=None)"),
    ZSQL_FASTCALL(table_, "table_(name)"),
    ZSQL_FASTCALL(convert, "convert(value, copy=False)"),
    ZSQL_FASTCALL(lit, "lit(value)"),
    ZSQL_FASTCALL(condition, "condition(expression, dialect=None, copy=True)"),
    ZSQL_FASTCALL(and_, "and_(*expressions, dialect=None, copy=True, wrap=True)"),
    ZSQL_FASTCALL(or_, "or_(*expressions, dialect=None, copy=True, wrap=True)"),
    ZSQL_FASTCALL(not_, "not_(expression, dialect=None, copy=True)"),
    ZSQL_FASTCALL(alias_, "alias_(expression, alias, dialect=None, copy=True)"),
    ZSQL_FASTCALL(func, "func(name, *args, dialect=None, copy=True)"),
    ZSQL_FASTCALL(_builder_builtin, "_builder_builtin(name, *args)"),
    ZSQL_FASTCALL(extract, "extract(field, expression)"),
    ZSQL_FASTCALL(case, "case(expression=None, dialect=None, copy=True)"),
    ZSQL_FASTCALL(update, "update(table, properties=None, where=None, from_=None, dialect=None, copy=True)"),
    ZSQL_FASTCALL(delete, "delete(table, where=None, dialect=None, copy=True)"),
    ZSQL_FASTCALL(insert, "insert(expression, into, columns=None, dialect=None, copy=True)"),
    ZSQL_FASTCALL(merge_into, "merge_into(target, dialect=None, copy=True)"),
    ZSQL_FASTCALL(union, "union(left, right, distinct=True, dialect=None, copy=True)"),
    ZSQL_FASTCALL(intersect, "intersect(left, right, distinct=True, dialect=None, copy=True)"),
    ZSQL_FASTCALL(except_, "except_(left, right, distinct=True, dialect=None, copy=True)"),
    ZSQL_FASTCALL(transpile, "transpile(sql, read=None, write=None, *, identity=True, error_level=None, unsupported_level=None, pretty=False, max_unsupported=None)"),
    ZSQL_FASTCALL(parse, "parse(sql, read=None, dialect=None, *, error_level=None)"),
    ZSQL_FASTCALL(parse_one, "parse_one(sql, read=None, dialect=None, *, into=None, error_level=None)"),
    ZSQL_FASTCALL(parse_data_type, "parse_data_type(sql, read=None, dialect=None, *, error_level=None)"),
    ZSQL_FASTCALL(generate, "generate(ast, dialect=\"generic\", *, pretty=False)"),
    ZSQL_FASTCALL(format_sql, "format_sql(sql, dialect=\"generic\", *, max_input_bytes=None, max_tokens=None, max_ast_nodes=None, max_set_op_chain=None)"),
    ZSQL_FASTCALL(validate, "validate(sql, dialect=\"generic\", *, strict_syntax=False, semantic=False)"),
    ZSQL_FASTCALL(optimize, "optimize(sql, dialect=None, *, read=None)"),
    ZSQL_FASTCALL(lineage, "lineage(column, sql, dialect=\"generic\")"),
    ZSQL_FASTCALL(lineage_with_schema, "lineage_with_schema(column, sql, schema, dialect=\"generic\")"),
    ZSQL_FASTCALL(lineage_at, "lineage_at(ordinal, sql, dialect=\"generic\")"),
    ZSQL_FASTCALL(lineage_at_with_schema, "lineage_at_with_schema(ordinal, sql, schema, dialect=\"generic\")"),
    ZSQL_FASTCALL(output_columns, "output_columns(sql, dialect=\"generic\")"),
    ZSQL_FASTCALL(output_columns_with_schema, "output_columns_with_schema(sql, schema, dialect=\"generic\")"),
    ZSQL_FASTCALL(source_tables, "source_tables(column, sql, dialect=\"generic\")"),
    ZSQL_FASTCALL(openlineage_column_lineage, "openlineage_column_lineage(sql, options)"),
    ZSQL_FASTCALL(openlineage_job_event, "openlineage_job_event(sql, options)"),
    ZSQL_FASTCALL(openlineage_run_event, "openlineage_run_event(sql, options)"),
    ZSQL_FASTCALL(analyze_query, "analyze_query(sql, options=None, dialect=\"generic\")"),
    ZSQL_FASTCALL(diff, "diff(sql1, sql2, dialect=\"generic\")"),
    ZSQL_FASTCALL(tokenize, "tokenize(sql, dialect=\"generic\")"),
    ZSQL_FASTCALL_DOC(annotate_types, "annotate_types(sql, schema=None, dialect=\"generic\")", ZSQL_ANNOTATE_TYPES_DOC),
    ZSQL_FASTCALL(qualify_tables, "qualify_tables(ast, *, db=None, catalog=None, dialect=None, canonicalize_table_aliases=False, alias_unaliased_tables=True, alias_unaliased_subqueries=True, alias_prefix=\"_\", normalize_set_operation_subqueries=True)"),
    ZSQL_FASTCALL(set_limit, "set_limit(ast, limit)"),
    ZSQL_FASTCALL(set_offset, "set_offset(ast, offset)"),
    ZSQL_FASTCALL(set_order_by, "set_order_by(ast, order_by)"),
    ZSQL_FASTCALL(rename_tables, "rename_tables(ast, mapping, *, alias_renamed_tables=False, preserve_existing_aliases=True)"),
    ZSQL_NOARGS(dialects, "dialects()"),
    ZSQL_NOARGS(version, "version()"),
};

int module_exec(PyObject* module) {
  if (!PyModule_Check(module)) {
    PyErr_SetString(PyExc_TypeError, "module_exec expects a module object");
    return -1;
  }
  install_arena_hooks();
  for (PyMethodDef& def : module_functions)
    if (!add_module_function(module, &def)) return -1;
  if (!add_exception_types(module)) return -1;
  if (!add_expression_class(module) || !register_node_classes(module)) return -1;
  if (!add_validation_result_class(module) || !add_validation_error_info_class(module)) return -1;
  PyObject* version = PyUnicode_FromString(kModuleVersion);
  if (!version) return -1;
  bool ok = add_module_member(module, "__version__", version);
  Py_DECREF(version);
  return ok ? 0 : -1;
}

PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(module_exec)},
    {0, nullptr},
};

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT,
    "_zalvorin_sql",
    "",       // the module's __doc__ is an empty string
    0,        // no per-module state
    nullptr,  // functions are added by module_exec, in their fixed order
    module_slots,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace
}  // namespace zsql::py

PyMODINIT_FUNC PyInit__zalvorin_sql() { return PyModuleDef_Init(&zsql::py::module_def); }
