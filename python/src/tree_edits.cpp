// set_limit, set_offset, set_order_by and rename_tables: edits of trees the caller already holds.
// The trees are decoded into private copies (the caller's objects never change), edited without
// the interpreter lock and handed back as new node objects, in the shape of the input.
#include <string>
#include <string_view>
#include <vector>

#include "args.hpp"
#include "builder/clause_editors.hpp"
#include "errors.hpp"
#include "functions.hpp"
#include "gil.hpp"
#include "nodes.hpp"
#include "optimizer/qualify_tables.hpp"
#include "pyref.hpp"
#include "transforms/rename_tables.hpp"

namespace zsql::py {
namespace {

constexpr const char* kLimitParams[] = {"ast", "limit"};
constexpr ArgSpec kLimitSpec{"set_limit", kLimitParams, 2, 2};
constexpr const char* kOffsetParams[] = {"ast", "offset"};
constexpr ArgSpec kOffsetSpec{"set_offset", kOffsetParams, 2, 2};
constexpr const char* kOrderByParams[] = {"ast", "order_by"};
constexpr ArgSpec kOrderBySpec{"set_order_by", kOrderByParams, 2, 2};
constexpr const char* kRenameParams[] = {"ast", "mapping", "alias_renamed_tables", "preserve_existing_aliases"};
constexpr ArgSpec kRenameSpec{"rename_tables", kRenameParams, 2, 2};
constexpr const char* kQualifyParams[] = {"ast",
                                          "db",
                                          "catalog",
                                          "dialect",
                                          "canonicalize_table_aliases",
                                          "alias_unaliased_tables",
                                          "alias_unaliased_subqueries",
                                          "alias_prefix",
                                          "normalize_set_operation_subqueries"};
constexpr ArgSpec kQualifySpec{"qualify_tables", kQualifyParams, 1, 1};

// The edited trees as the caller gave them: a list for a list, else the one node object.
PyObject* transformed_to_py(bool is_list, std::vector<Expression>&& trees) {
  if (!is_list) {
    if (trees.size() != 1) {
      PyErr_Format(PyExc_RuntimeError, "Expected 1 transformed expression, found %zu", trees.size());
      return nullptr;
    }
    return expression_to_pyclass(std::move(trees.front()));
  }
  PyRef list(PyList_New(0));
  if (!list) return nullptr;
  for (Expression& tree : trees) {
    PyRef object(expression_to_pyclass(std::move(tree)));
    if (!object || PyList_Append(list.get(), object.get()) != 0) return nullptr;
  }
  return list.release();
}

// Edits every tree in order without the interpreter lock; `edit` takes and returns one tree.
template <class Edit>
PyObject* edit_trees(bool is_list, std::vector<Expression>&& trees, Edit&& edit) {
  auto edited = without_gil([&] {
    for (Expression& tree : trees) tree = edit(std::move(tree));
    return true;
  });
  if (!edited) return nullptr;
  return transformed_to_py(is_list, std::move(trees));
}

PyObject* limit_or_offset(const ArgSpec& spec, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                          bool limit) {
  Args a(spec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  uint64_t value = 0;
  if (!a.count(1, &value)) return nullptr;
  PyObject* ast = a[0];
  const bool is_list = PyList_Check(ast);
  auto trees = decode_ast_input(ast);
  if (!trees) return nullptr;
  return edit_trees(is_list, std::move(*trees), [&](Expression tree) {
    return limit ? set_query_limit(std::move(tree), value) : set_query_offset(std::move(tree), value);
  });
}

// The table mapping: a dict, another mapping, or a dataclass instance whose fields are the entries;
// every key and value a str. False with the converter's error text in `error`.
bool read_table_mapping(PyObject* mapping, TableMapping& out, std::string& error) {
  auto add = [&](PyObject* key, PyObject* value) {
    if (!PyUnicode_Check(key)) {
      error = std::string("invalid type: ") + Py_TYPE(key)->tp_name + ", expected a string key";
      return false;
    }
    if (!PyUnicode_Check(value)) {
      error = std::string("invalid type: ") + Py_TYPE(value)->tp_name + ", expected a string value";
      return false;
    }
    std::string_view k, v;
    if (!utf8_view(key, &k) || !utf8_view(value, &v)) {
      PyErr_Clear();
      error = "a text is not valid UTF-8";
      return false;
    }
    out.insert_or_assign(std::string(k), std::string(v));
    return true;
  };
  if (PyDict_Check(mapping)) {
    PyObject *key, *value;
    Py_ssize_t pos = 0;
    while (PyDict_Next(mapping, &pos, &key, &value))
      if (!add(key, value)) return false;
    return true;
  }
  PyRef fields(PyObject_GetAttrString(mapping, "__dataclass_fields__"));
  if (fields && PyDict_Check(fields.get()) && !PyType_Check(mapping)) {
    PyObject *name, *field;
    Py_ssize_t pos = 0;
    while (PyDict_Next(fields.get(), &pos, &name, &field)) {
      PyRef value(PyObject_GetAttr(mapping, name));
      if (!value) {
        PyErr_Clear();
        error = "a dataclass field could not be read";
        return false;
      }
      if (!add(name, value.get())) return false;
    }
    return true;
  }
  PyErr_Clear();
  if (!PyMapping_Check(mapping) || PyList_Check(mapping) || PyTuple_Check(mapping) || PyUnicode_Check(mapping)) {
    error = std::string("invalid type: ") + Py_TYPE(mapping)->tp_name + ", expected a mapping";
    return false;
  }
  PyRef items(PyMapping_Items(mapping));
  if (!items) {
    PyErr_Clear();
    error = std::string("invalid type: ") + Py_TYPE(mapping)->tp_name + ", expected a mapping";
    return false;
  }
  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(items.get()); ++i) {
    PyObject* pair = PyList_GET_ITEM(items.get(), i);
    if (!PyTuple_Check(pair) || PyTuple_GET_SIZE(pair) != 2) {
      error = "a mapping item is not a pair";
      return false;
    }
    if (!add(PyTuple_GET_ITEM(pair, 0), PyTuple_GET_ITEM(pair, 1))) return false;
  }
  return true;
}

}  // namespace

PyObject* py_set_limit(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return limit_or_offset(kLimitSpec, args, nargs, kwnames, true);
}

PyObject* py_set_offset(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return limit_or_offset(kOffsetSpec, args, nargs, kwnames, false);
}

PyObject* py_set_order_by(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kOrderBySpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  PyObject* ast = a[0];
  const bool is_list = PyList_Check(ast);
  auto trees = decode_ast_input(ast);
  if (!trees) return nullptr;
  auto items = decode_ast_input(a[1]);
  if (!items) return nullptr;
  return edit_trees(is_list, std::move(*trees), [&](Expression tree) {
    std::vector<Expression> copies;
    copies.reserve(items->size());
    for (const Expression& item : *items) copies.push_back(item.clone());
    return set_query_order_by(std::move(tree), std::move(copies));
  });
}

PyObject* py_rename_tables(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kRenameSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  RenameTablesOptions options;
  if (!a.flag(2, false, &options.alias_renamed_tables) || !a.flag(3, true, &options.preserve_existing_aliases))
    return nullptr;
  PyObject* ast = a[0];
  const bool is_list = PyList_Check(ast);
  auto trees = decode_ast_input(ast);
  if (!trees) return nullptr;
  TableMapping mapping;
  std::string error;
  if (!read_table_mapping(a[1], mapping, error)) {
    if (PyErr_Occurred()) return nullptr;
    return raise_message(PyExc_RuntimeError, "Failed to decode table mapping: " + error);
  }
  return edit_trees(is_list, std::move(*trees), [&](Expression tree) {
    auto renamed = rename_tables_in_tree(std::move(tree), mapping, options);
    // A rewrite that fails leaves a null node in place of its tree.
    return renamed.ok() ? std::move(*renamed) : Expression::make<NodeKind::Null>();
  });
}

PyObject* py_qualify_tables(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kQualifySpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::optional<std::string_view> db, catalog, dialect_name;
  std::string_view prefix;
  QualifyTablesOptions options;
  if (!a.optional_text(1, &db) || !a.optional_text(2, &catalog) || !a.optional_text(3, &dialect_name) ||
      !a.flag(4, false, &options.canonicalize_table_aliases) || !a.flag(5, true, &options.alias_unaliased_tables) ||
      !a.flag(6, true, &options.alias_unaliased_subqueries) || !a.text(7, "_", &prefix) ||
      !a.flag(8, true, &options.normalize_set_operation_subqueries))
    return nullptr;
  PyObject* ast = a[0];
  const bool is_list = PyList_Check(ast);
  auto trees = decode_ast_input(ast);
  if (!trees) return nullptr;
  if (dialect_name) {
    DialectType type;
    if (!resolve_dialect_name(*dialect_name, &type)) return nullptr;
    options.dialect = type;
  }
  options.alias_prefix = std::string(prefix);
  if (db) options.db = std::string(*db);
  if (catalog) options.catalog = std::string(*catalog);
  return edit_trees(is_list, std::move(*trees),
                    [&](Expression tree) { return qualify_statement_tables(std::move(tree), options); });
}

}  // namespace zsql::py
