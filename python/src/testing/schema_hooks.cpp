// read_schema(obj): the schema dictionary reader, for tests. Returns the record as plain Python
// values (tables with their read fields) or raises the ValueError of the schema-taking functions.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "pyref.hpp"
#include "schema_from_py.hpp"

namespace zsql::py {
namespace {

PyObject* text(const std::string& s) { return PyUnicode_FromStringAndSize(s.data(), static_cast<Py_ssize_t>(s.size())); }
PyObject* optional_text(const std::optional<std::string>& s) { return s ? text(*s) : Py_NewRef(Py_None); }
PyObject* optional_bool(const std::optional<bool>& b) { return b ? PyBool_FromLong(*b) : Py_NewRef(Py_None); }

PyObject* texts(const std::vector<std::string>& list) {
  PyObject* out = PyList_New(static_cast<Py_ssize_t>(list.size()));
  if (!out) return nullptr;
  for (std::size_t i = 0; i < list.size(); ++i) PyList_SET_ITEM(out, static_cast<Py_ssize_t>(i), text(list[i]));
  return out;
}

PyObject* column(const SchemaColumn& c) {
  PyObject* references = c.references ? Py_BuildValue("{s:N,s:N,s:N}", "table", text(c.references->table), "column",
                                                      text(c.references->column), "schema",
                                                      optional_text(c.references->schema))
                                      : Py_NewRef(Py_None);
  return Py_BuildValue("{s:N,s:N,s:N,s:O,s:O,s:N}", "name", text(c.name), "type", text(c.type), "nullable",
                       optional_bool(c.nullable), "primaryKey", c.primary_key ? Py_True : Py_False, "unique",
                       c.unique ? Py_True : Py_False, "references", references);
}

PyObject* table(const SchemaTable& t) {
  PyObject* columns = PyList_New(0);
  for (const SchemaColumn& c : t.columns) {
    PyRef item(column(c));
    PyList_Append(columns, item.get());
  }
  PyObject* unique = PyList_New(0);
  for (const auto& key : t.unique_keys) {
    PyRef item(texts(key));
    PyList_Append(unique, item.get());
  }
  PyObject* foreign = PyList_New(0);
  for (const SchemaForeignKey& k : t.foreign_keys) {
    PyRef item(Py_BuildValue("{s:N,s:N,s:{s:N,s:N,s:N}}", "name", optional_text(k.name), "columns", texts(k.columns),
                             "references", "table", text(k.references.table), "columns", texts(k.references.columns),
                             "schema", optional_text(k.references.schema)));
    PyList_Append(foreign, item.get());
  }
  return Py_BuildValue("{s:N,s:N,s:N,s:N,s:N,s:N,s:N}", "name", text(t.name), "schema", optional_text(t.schema),
                       "columns", columns, "aliases", texts(t.aliases), "primaryKey", texts(t.primary_key),
                       "uniqueKeys", unique, "foreignKeys", foreign);
}

}  // namespace

PyObject* hook_read_schema(PyObject*, PyObject* object) {
  ValidationSchema schema;
  if (!schema_from_py_or_raise(object, &schema)) return nullptr;
  PyObject* tables = PyList_New(0);
  for (const SchemaTable& t : schema.tables) {
    PyRef item(table(t));
    PyList_Append(tables, item.get());
  }
  return Py_BuildValue("{s:N,s:N}", "tables", tables, "strict", optional_bool(schema.strict));
}

}  // namespace zsql::py
