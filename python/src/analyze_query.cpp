// analyze_query(sql, options=None, dialect="generic"): the query analysis as nested dicts with
// camelCase keys. The options ({"dialect", "schema"}) are read with the interpreter lock held; the
// analysis runs without it.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.hpp"
#include "args.hpp"
#include "errors.hpp"
#include "functions.hpp"
#include "gil.hpp"
#include "pyref.hpp"
#include "record_reader.hpp"
#include "schema_from_py.hpp"

namespace zsql::py {
namespace {

using namespace records;

constexpr const char* kAnalyzeQueryParams[] = {"sql", "options", "dialect"};
constexpr ArgSpec kAnalyzeQuerySpec{"analyze_query", kAnalyzeQueryParams, 3, 1};

// ---- options ----

// A dialect by its canonical name, written exactly (no aliases, no other letter case).
bool canonical_dialect(std::string_view name, DialectType& out, ReadError& err) {
  for (int i = 0; i < kDialectCount; ++i)
    if (dialect_type_to_string(static_cast<DialectType>(i)) == name) {
      out = static_cast<DialectType>(i);
      return true;
    }
  std::string expected = "one of ";
  for (int i = 0; i < kDialectCount; ++i) {
    if (i > 0) expected += ", ";
    expected.append("`").append(dialect_type_to_string(static_cast<DialectType>(i))).append("`");
  }
  err.message.assign("unknown variant `").append(name).append("`, expected ").append(expected);
  return false;
}

// The "dialect" option: a canonical name, or a mapping with exactly one entry keyed by one (the
// entry's value is fetched and not examined).
bool read_dialect_option(PyObject* value, DialectType& out, ReadError& err) {
  if (PyUnicode_Check(value)) {
    std::string name;
    if (!read_text(value, name, err)) return false;
    return canonical_dialect(name, out, err);
  }
  if (!PyDict_Check(value) && !is_abc_instance(value, "Mapping")) {
    err.message = "expected either a str or dict for enum";
    return false;
  }
  PyRef keys(PyMapping_Keys(value));
  if (!keys) {
    err.message = take_exception_text();
    return false;
  }
  Py_ssize_t count = PySequence_Size(keys.get());
  if (count < 0) {
    err.message = take_exception_text();
    return false;
  }
  if (count != 1) {
    err.message = "expected tagged enum dict to have exactly 1 key";
    return false;
  }
  PyRef key(PySequence_GetItem(keys.get(), 0));
  if (!key) {
    err.message = take_exception_text();
    return false;
  }
  if (!PyUnicode_Check(key.get())) {
    err.message = "dict keys must have type str";
    return false;
  }
  std::string name;
  if (!read_text(key.get(), name, err)) return false;
  PyRef entry(PyObject_GetItem(value, key.get()));
  if (!entry) {
    err.message = take_exception_text();
    return false;
  }
  return canonical_dialect(name, out, err);
}

bool read_options(PyObject* object, AnalyzeQueryOptions& out, ReadError& err) {
  static constexpr std::array<FieldSpec, 2> kFields{{{"dialect", false}, {"schema", false}}};
  return read_record(object, kFields, err, [&](std::size_t i, PyObject* v) {
    if (i == 0) return read_dialect_option(v, out.dialect, err);
    return read_optional(v, out.schema, err, read_validation_schema);
  });
}

// ---- the result dict ----

// Builds the result objects; the first failure leaves the Python error set and every later call a
// no-op returning nullptr.
class ResultWriter {
 public:
  PyObject* text(std::string_view s) {
    return PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), "strict");
  }
  PyObject* optional_text(const std::optional<std::string>& s) {
    if (!s) return Py_NewRef(Py_None);
    return text(*s);
  }
  PyObject* flag(bool b) { return PyBool_FromLong(b ? 1 : 0); }
  PyObject* index(uint64_t i) { return PyLong_FromUnsignedLongLong(i); }

  template <class T, class F>
  PyObject* list(const std::vector<T>& items, F&& write_item) {
    PyRef out(PyList_New(static_cast<Py_ssize_t>(items.size())));
    if (!out) return nullptr;
    for (std::size_t i = 0; i < items.size(); ++i) {
      PyObject* item = write_item(items[i]);
      if (item == nullptr) return nullptr;
      PyList_SET_ITEM(out.get(), static_cast<Py_ssize_t>(i), item);
    }
    return out.release();
  }
  PyObject* texts(const std::vector<std::string>& items) {
    return list(items, [&](const std::string& s) { return text(s); });
  }

  // Sets `key` to a new reference (stolen); false when the value is missing or insertion fails.
  static bool put(PyObject* dict, const char* key, PyObject* value) {
    PyRef owned(value);
    return owned && PyDict_SetItemString(dict, key, owned.get()) == 0;
  }

  PyObject* source_ref(const SourceRef& ref) {
    PyRef d(PyDict_New());
    if (!d || !put(d.get(), "sourceName", optional_text(ref.source_name)) ||
        !put(d.get(), "sourceAlias", optional_text(ref.source_alias)) ||
        !put(d.get(), "sourceKind", text(source_kind_name(ref.source_kind))) ||
        !put(d.get(), "table", optional_text(ref.table)) || !put(d.get(), "column", text(ref.column)) ||
        !put(d.get(), "unqualified", flag(ref.unqualified)) ||
        !put(d.get(), "confidence", text(confidence_name(ref.confidence))))
      return nullptr;
    return d.release();
  }
  PyObject* source_refs(const std::vector<SourceRef>& refs) {
    return list(refs, [&](const SourceRef& r) { return source_ref(r); });
  }

  PyObject* projection(const ProjectionInfo& p) {
    PyRef d(PyDict_New());
    if (!d || !put(d.get(), "index", index(p.index)) || !put(d.get(), "name", optional_text(p.name)) ||
        !put(d.get(), "isStar", flag(p.is_star)) || !put(d.get(), "starTable", optional_text(p.star_table)) ||
        !put(d.get(), "transformKind", text(transform_kind_name(p.transform_kind))))
      return nullptr;
    if (p.transform_function.has_value()) {
      const TransformFunction& f = *p.transform_function;
      PyRef fd(PyDict_New());
      if (!fd || !put(fd.get(), "name", text(f.name)) || !put(fd.get(), "literalArgs", texts(f.literal_args)) ||
          !put(fd.get(), "columnArgs", source_refs(f.column_args)) ||
          !put(d.get(), "transformFunction", fd.release()))
        return nullptr;
    }
    if (!put(d.get(), "castType", optional_text(p.cast_type)) || !put(d.get(), "typeHint", optional_text(p.type_hint)) ||
        !put(d.get(), "nullability", text(nullability_name(p.nullability))) ||
        !put(d.get(), "upstream", source_refs(p.upstream)))
      return nullptr;
    return d.release();
  }
  PyObject* projections(const std::vector<ProjectionInfo>& items) {
    return list(items, [&](const ProjectionInfo& p) { return projection(p); });
  }

  PyObject* relation(const RelationInfo& r) {
    PyRef d(PyDict_New());
    if (!d || !put(d.get(), "name", text(r.name)) || !put(d.get(), "alias", optional_text(r.alias)) ||
        !put(d.get(), "kind", text(source_kind_name(r.kind))) || !put(d.get(), "columns", texts(r.columns)) ||
        !put(d.get(), "catalog", optional_text(r.catalog)) || !put(d.get(), "schema", optional_text(r.schema)) ||
        !put(d.get(), "table", optional_text(r.table)))
      return nullptr;
    return d.release();
  }
  PyObject* relations(const std::vector<RelationInfo>& items) {
    return list(items, [&](const RelationInfo& r) { return relation(r); });
  }

  PyObject* cte_fact(const CteFact& c) {
    PyRef d(PyDict_New());
    if (!d || !put(d.get(), "name", text(c.name)) || !put(d.get(), "columns", texts(c.columns)) ||
        !put(d.get(), "bodySql", text(c.body_sql)) || !put(d.get(), "outputColumns", texts(c.output_columns)))
      return nullptr;
    return d.release();
  }

  PyObject* star_projection(const StarProjection& s) {
    PyRef d(PyDict_New());
    if (!d || !put(d.get(), "index", index(s.index)) || !put(d.get(), "table", optional_text(s.table)) ||
        !put(d.get(), "expandedColumns", texts(s.expanded_columns)))
      return nullptr;
    return d.release();
  }

  PyObject* branch(const SetOperationBranch& b) {
    PyRef d(PyDict_New());
    if (!d || !put(d.get(), "index", index(b.index)) || !put(d.get(), "role", text(branch_role_name(b.role))) ||
        !put(d.get(), "projections", projections(b.projections)))
      return nullptr;
    return d.release();
  }

  PyObject* set_operation(const SetOperationInfo& s) {
    PyRef d(PyDict_New());
    if (!d || !put(d.get(), "kind", text(s.kind)) || !put(d.get(), "all", flag(s.all)) ||
        !put(d.get(), "distinct", flag(s.distinct)) || !put(d.get(), "outputColumns", texts(s.output_columns)) ||
        !put(d.get(), "branches", list(s.branches, [&](const SetOperationBranch& b) { return branch(b); })))
      return nullptr;
    return d.release();
  }

  PyObject* result(const AnalyzeQueryResult& r) {
    PyRef d(PyDict_New());
    if (!d || !put(d.get(), "shape", text(query_shape_name(r.shape))) || !put(d.get(), "ctes", texts(r.ctes)) ||
        !put(d.get(), "cteFacts", list(r.cte_facts, [&](const CteFact& c) { return cte_fact(c); })) ||
        !put(d.get(), "projections", projections(r.projections)) ||
        !put(d.get(), "relations", relations(r.relations)) || !put(d.get(), "baseTables", relations(r.base_tables)) ||
        !put(d.get(), "starProjections",
             list(r.star_projections, [&](const StarProjection& s) { return star_projection(s); })) ||
        !put(d.get(), "setOperations",
             list(r.set_operations, [&](const SetOperationInfo& s) { return set_operation(s); })))
      return nullptr;
    return d.release();
  }
};

}  // namespace

PyObject* py_analyze_query(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kAnalyzeQuerySpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view sql, dialect_name;
  if (!a.text(0, &sql) || !a.text(2, "generic", &dialect_name)) return nullptr;
  DialectType argument_dialect;
  if (!resolve_dialect_name(dialect_name, &argument_dialect)) return nullptr;

  AnalyzeQueryOptions options;
  if (a.given(1)) {
    ReadError err;
    if (!read_options(a[1], options, err))
      return raise_message(PyExc_ValueError, std::string("Invalid analyze_query options object: ").append(err.message));
  }
  if (options.dialect == DialectType::Generic) options.dialect = argument_dialect;

  // The caller's str keeps its UTF-8 form alive and unchanged for the whole call.
  auto outcome = without_gil([&] { return analyze_query_impl(sql, options); });
  if (!outcome) return nullptr;
  if (!outcome->ok()) return raise_core_error(outcome->error(), ErrorMapping::Transpile);

  PyObject* dict = ResultWriter().result(outcome->value());
  if (dict == nullptr) {
    if (PyErr_ExceptionMatches(PyExc_MemoryError)) return nullptr;
    std::string text = take_exception_text();
    return raise_message(PyExc_RuntimeError, std::string("Python conversion error: ").append(text));
  }
  return dict;
}

}  // namespace zsql::py
