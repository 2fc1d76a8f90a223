// lineage, lineage_at, output_columns and source_tables (and their schema-taking forms): parse one
// statement, prepare its query and run the lineage core without the interpreter lock.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "args.hpp"
#include "errors.hpp"
#include "functions.hpp"
#include "gil.hpp"
#include "guard/guard.hpp"
#include "lib/parse_stage.hpp"
#include "lineage/lineage.hpp"
#include "lineage_py.hpp"
#include "node_dict.hpp"
#include "pyref.hpp"
#include "schema_from_py.hpp"

namespace zsql::py {
namespace {

constexpr const char* kLineageParams[] = {"column", "sql", "dialect"};
constexpr ArgSpec kLineageSpec{"lineage", kLineageParams, 3, 2};
constexpr const char* kLineageAtParams[] = {"ordinal", "sql", "dialect"};
constexpr ArgSpec kLineageAtSpec{"lineage_at", kLineageAtParams, 3, 2};
constexpr const char* kOutputColumnsParams[] = {"sql", "dialect"};
constexpr ArgSpec kOutputColumnsSpec{"output_columns", kOutputColumnsParams, 2, 1};
constexpr const char* kSourceTablesParams[] = {"column", "sql", "dialect"};
constexpr ArgSpec kSourceTablesSpec{"source_tables", kSourceTablesParams, 3, 2};

}  // namespace

LineageFailure parse_single_statement(const Dialect& dialect, std::string_view text, Expression* out) {
  auto parsed = parse_sql_text(dialect, text, guard::standard_limits_for(dialect.dialect_type));
  if (!parsed.ok()) return LineageFailure{LineageFailure::Stage::Parse, std::move(parsed.error())};
  if (parsed->size() != 1)
    return LineageFailure{LineageFailure::Stage::Count, CoreError::parse("Expected 1 statement, found " +
                                                                             std::to_string(parsed->size()),
                                                                         0, 0, 0, 0)};
  *out = std::move(parsed->front());
  return LineageFailure{};
}

PyObject* raise_lineage_failure(const LineageFailure& failure) {
  switch (failure.stage) {
    case LineageFailure::Stage::None: return nullptr;
    case LineageFailure::Stage::Parse: return raise_core_error(failure.error, ErrorMapping::Parse);
    case LineageFailure::Stage::Count: return raise_message(parse_error(), failure.error.message);
    case LineageFailure::Stage::Core: return raise_core_error(failure.error, ErrorMapping::Transpile);
  }
  return nullptr;
}

std::optional<DialectType> lineage_dialect(DialectType type) {
  if (type == DialectType::Generic) return std::nullopt;
  return type;
}

LineageOutcome run_lineage(std::string_view dialect_name, std::string_view sql, const SchemaProvider* schema,
                           LineageRequest request, const ColumnTarget& target) {
  LineageOutcome out;
  Dialect dialect = *resolve_dialect(dialect_name);
  Expression statement;
  out.failure = parse_single_statement(dialect, sql, &statement);
  if (out.failure.stage != LineageFailure::Stage::None) return out;
  std::optional<DialectType> core_dialect = lineage_dialect(dialect.dialect_type);
  auto query = prepare_lineage_query(statement, schema, core_dialect, schema != nullptr);
  if (!query.ok()) {
    out.failure = LineageFailure{LineageFailure::Stage::Core, std::move(query.error())};
    return out;
  }
  if (request == LineageRequest::OutputColumns) {
    auto columns = query_output_columns(*query);
    if (!columns.ok()) out.failure = LineageFailure{LineageFailure::Stage::Core, std::move(columns.error())};
    else out.columns = std::move(columns).value();
    return out;
  }
  auto node = lineage_for_target(target, *query, core_dialect, false);
  if (!node.ok()) {
    out.failure = LineageFailure{LineageFailure::Stage::Core, std::move(node.error())};
    return out;
  }
  if (request == LineageRequest::SourceTables) {
    std::set<std::string> names;
    collect_source_tables(*node, names);
    out.tables.assign(names.begin(), names.end());
    return out;
  }
  out.node = std::move(node).value();
  return out;
}

namespace {

bool set_item(PyObject* dict, const char* key, PyObject* value) {
  PyRef owned(value);
  return owned && PyDict_SetItemString(dict, key, owned.get()) == 0;
}

PyObject* text_object(std::string_view text) {
  return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "strict");
}

PyObject* optional_count_object(const std::optional<uint64_t>& value) {
  if (!value) Py_RETURN_NONE;
  return PyLong_FromUnsignedLongLong(*value);
}

}  // namespace

PyObject* lineage_node_to_py(const LineageNode& node) {
  PyRef dict(PyDict_New());
  if (!dict) return nullptr;
  if (!set_item(dict.get(), "name", text_object(node.name))) return nullptr;
  if (!set_item(dict.get(), "expression", node_to_dict(node.expression))) return nullptr;
  if (!set_item(dict.get(), "source", node_to_dict(node.source))) return nullptr;
  PyRef children(PyList_New(0));
  if (!children) return nullptr;
  for (const LineageNode& child : node.downstream) {
    PyRef item(lineage_node_to_py(child));
    if (!item || PyList_Append(children.get(), item.get()) != 0) return nullptr;
  }
  if (PyDict_SetItemString(dict.get(), "downstream", children.get()) != 0) return nullptr;
  if (!set_item(dict.get(), "source_name", text_object(node.source_name))) return nullptr;
  if (!set_item(dict.get(), "source_kind", text_object(source_kind_name(node.source_kind)))) return nullptr;
  if (node.source_alias && !set_item(dict.get(), "source_alias", text_object(*node.source_alias))) return nullptr;
  if (node.set_branch) {
    PyRef branch(PyDict_New());
    if (!branch) return nullptr;
    if (!set_item(branch.get(), "operator", text_object(set_operator_name(node.set_branch->op))) ||
        !set_item(branch.get(), "ordinal", PyLong_FromUnsignedLongLong(node.set_branch->ordinal)) ||
        !set_item(branch.get(), "all", PyBool_FromLong(node.set_branch->all)))
      return nullptr;
    if (PyDict_SetItemString(dict.get(), "set_branch", branch.get()) != 0) return nullptr;
  }
  if (!set_item(dict.get(), "reference_node_name", text_object(node.reference_node_name))) return nullptr;
  return dict.release();
}

PyObject* output_columns_to_py(const OutputColumns& columns) {
  PyRef dict(PyDict_New());
  if (!dict) return nullptr;
  PyRef list(PyList_New(0));
  if (!list) return nullptr;
  for (const OutputColumn& c : columns.columns) {
    PyRef entry(PyDict_New());
    if (!entry) return nullptr;
    bool ok = true;
    switch (c.kind) {
      case OutputColumn::Kind::Named:
        ok = set_item(entry.get(), "kind", text_object("named")) && set_item(entry.get(), "name", text_object(c.name)) &&
             set_item(entry.get(), "ordinal", optional_count_object(c.ordinal));
        break;
      case OutputColumn::Kind::Unnamed:
        ok = set_item(entry.get(), "kind", text_object("unnamed")) &&
             set_item(entry.get(), "ordinal", optional_count_object(c.ordinal));
        break;
      case OutputColumn::Kind::Wildcard: {
        PyObject* qualifier = nullptr;
        if (c.qualifier) qualifier = text_object(*c.qualifier);
        else qualifier = Py_NewRef(Py_None);
        ok = set_item(entry.get(), "kind", text_object("wildcard")) && set_item(entry.get(), "qualifier", qualifier) &&
             set_item(entry.get(), "startOrdinal", optional_count_object(c.ordinal));
        break;
      }
    }
    if (!ok || PyList_Append(list.get(), entry.get()) != 0) return nullptr;
  }
  if (PyDict_SetItemString(dict.get(), "columns", list.get()) != 0) return nullptr;
  if (!set_item(dict.get(), "ordinalComplete", PyBool_FromLong(columns.ordinal_complete))) return nullptr;
  return dict.release();
}

PyObject* lineage_result_to_py(const LineageOutcome& outcome, LineageRequest request) {
  if (outcome.failure.stage != LineageFailure::Stage::None) return raise_lineage_failure(outcome.failure);
  switch (request) {
    case LineageRequest::Tree: return lineage_node_to_py(*outcome.node);
    case LineageRequest::OutputColumns: return output_columns_to_py(*outcome.columns);
    case LineageRequest::SourceTables: {
      PyRef list(PyList_New(0));
      if (!list) return nullptr;
      for (const std::string& name : outcome.tables) {
        PyRef item(text_object(name));
        if (!item || PyList_Append(list.get(), item.get()) != 0) return nullptr;
      }
      return list.release();
    }
  }
  return nullptr;
}

namespace {

PyObject* call_lineage(std::string_view dialect_name, std::string_view sql, LineageRequest request,
                       const ColumnTarget& target) {
  DialectType unused;
  if (!resolve_dialect_name(dialect_name, &unused)) return nullptr;
  // The caller's str objects keep their UTF-8 forms alive and unchanged for the whole call.
  auto outcome = without_gil([&] { return run_lineage(dialect_name, sql, nullptr, request, target); });
  if (!outcome) return nullptr;
  return lineage_result_to_py(*outcome, request);
}

}  // namespace

PyObject* py_lineage(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kLineageSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view column, sql, dialect;
  if (!a.text(0, &column) || !a.text(1, &sql) || !a.text(2, "generic", &dialect)) return nullptr;
  return call_lineage(dialect, sql, LineageRequest::Tree, name_target(std::string(column)));
}

PyObject* py_lineage_at(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kLineageAtSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  uint64_t ordinal = 0;
  std::string_view sql, dialect;
  if (!a.count(0, &ordinal) || !a.text(1, &sql) || !a.text(2, "generic", &dialect)) return nullptr;
  return call_lineage(dialect, sql, LineageRequest::Tree, ordinal_target(ordinal));
}

PyObject* py_output_columns(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kOutputColumnsSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view sql, dialect;
  if (!a.text(0, &sql) || !a.text(1, "generic", &dialect)) return nullptr;
  return call_lineage(dialect, sql, LineageRequest::OutputColumns, ordinal_target(0));
}

PyObject* py_source_tables(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kSourceTablesSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view column, sql, dialect;
  if (!a.text(0, &column) || !a.text(1, &sql) || !a.text(2, "generic", &dialect)) return nullptr;
  return call_lineage(dialect, sql, LineageRequest::SourceTables, name_target(std::string(column)));
}

}  // namespace zsql::py

namespace zsql::py {
namespace {

constexpr const char* kLineageWithSchemaParams[] = {"column", "sql", "schema", "dialect"};
constexpr ArgSpec kLineageWithSchemaSpec{"lineage_with_schema", kLineageWithSchemaParams, 4, 3};
constexpr const char* kLineageAtWithSchemaParams[] = {"ordinal", "sql", "schema", "dialect"};
constexpr ArgSpec kLineageAtWithSchemaSpec{"lineage_at_with_schema", kLineageAtWithSchemaParams, 4, 3};
constexpr const char* kOutputColumnsWithSchemaParams[] = {"sql", "schema", "dialect"};
constexpr ArgSpec kOutputColumnsWithSchemaSpec{"output_columns_with_schema", kOutputColumnsWithSchemaParams, 3, 2};

PyObject* call_lineage_with_schema(std::string_view dialect_name, std::string_view sql, PyObject* schema_object,
                                   LineageRequest request, const ColumnTarget& target) {
  DialectType dialect_type;
  if (!resolve_dialect_name(dialect_name, &dialect_type)) return nullptr;
  ValidationSchema schema;
  if (!schema_from_py_or_raise(schema_object, &schema)) return nullptr;
  SchemaMap map = build_schema_map(schema, dialect_type);
  auto outcome = without_gil([&] { return run_lineage(dialect_name, sql, &map, request, target); });
  if (!outcome) return nullptr;
  return lineage_result_to_py(*outcome, request);
}

}  // namespace

PyObject* py_lineage_with_schema(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kLineageWithSchemaSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view column, sql, dialect;
  if (!a.text(0, &column) || !a.text(1, &sql) || !a.text(3, "generic", &dialect)) return nullptr;
  return call_lineage_with_schema(dialect, sql, a[2], LineageRequest::Tree, name_target(std::string(column)));
}

PyObject* py_lineage_at_with_schema(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kLineageAtWithSchemaSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  uint64_t ordinal = 0;
  std::string_view sql, dialect;
  if (!a.count(0, &ordinal) || !a.text(1, &sql) || !a.text(3, "generic", &dialect)) return nullptr;
  return call_lineage_with_schema(dialect, sql, a[2], LineageRequest::Tree, ordinal_target(ordinal));
}

PyObject* py_output_columns_with_schema(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kOutputColumnsWithSchemaSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view sql, dialect;
  if (!a.text(0, &sql) || !a.text(2, "generic", &dialect)) return nullptr;
  return call_lineage_with_schema(dialect, sql, a[1], LineageRequest::OutputColumns, ordinal_target(0));
}

}  // namespace zsql::py
