// openlineage_column_lineage, openlineage_job_event and openlineage_run_event: the options
// dictionary read into OpenLineageOptions, the core run without the interpreter lock on a copy of
// the text, and the results turned into dicts.
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "args.hpp"
#include "errors.hpp"
#include "functions.hpp"
#include "gil.hpp"
#include "openlineage/openlineage.hpp"
#include "pyref.hpp"
#include "record_reader.hpp"
#include "schema_from_py.hpp"

namespace zsql::py {
namespace {

using namespace records;

// ---- the options dictionary ----

bool read_dataset_ref(PyObject* object, DatasetRef& out, ReadError& err) {
  static constexpr std::array<FieldSpec, 2> kFields{{{"namespace", true}, {"name", true}}};
  return read_record(object, kFields, err, [&](std::size_t i, PyObject* v) {
    return read_text(v, i == 0 ? out.namespace_ : out.name, err);
  });
}

// Table name -> dataset; a later entry of the same name replaces an earlier one.
bool read_dataset_mappings(PyObject* object, std::map<std::string, DatasetRef>& out, ReadError& err) {
  return for_each_entry(object, err, [&](PyObject* key, auto&& value_of) {
    std::string name;
    if (!read_text(key, name, err)) return false;
    PyObject* value = value_of();
    if (value == nullptr) return false;
    DatasetRef ref;
    if (!read_dataset_ref(value, ref, err)) return false;
    out.insert_or_assign(std::move(name), std::move(ref));
    return true;
  });
}

bool event_type_named(std::string_view name, EventType& out, ReadError& err) {
  if (auto type = event_type_from_name(name)) {
    out = *type;
    return true;
  }
  std::string expected = "one of ";
  for (std::size_t i = 0; i < std::size(kEventTypeNames); ++i) {
    if (i > 0) expected += ", ";
    expected += '`';
    expected += kEventTypeNames[i];
    expected += '`';
  }
  err.message = "unknown variant `" + std::string(name) + "`, expected " + expected;
  return false;
}

// An exact name, or a mapping with that name as its single key (the value is not looked at).
bool read_event_type(PyObject* value, EventType& out, ReadError& err) {
  std::string name;
  if (PyUnicode_Check(value)) return read_text(value, name, err) && event_type_named(name, out, err);
  if (!PyDict_Check(value) && !is_abc_instance(value, "Mapping")) {
    err.message = "expected either a str or dict for enum";
    return false;
  }
  Py_ssize_t size = PyObject_Size(value);
  if (size < 0) {
    err.message = take_exception_text();
    return false;
  }
  if (size != 1) {
    err.message = "expected tagged enum dict to have exactly 1 key";
    return false;
  }
  return for_each_entry(value, err, [&](PyObject* key, auto&& value_of) {
    if (!PyUnicode_Check(key)) {
      err.message = "dict keys must have type str";
      return false;
    }
    return read_text(key, name, err) && value_of() != nullptr && event_type_named(name, out, err);
  });
}

bool read_dialect(PyObject* value, DialectType& out, ReadError& err) {
  std::string name;
  if (!read_text(value, name, err)) return false;
  auto type = dialect_type_from_name(name);
  if (!type.ok()) {
    err.message = to_string(type.error());
    return false;
  }
  out = *type;
  return true;
}

bool read_options(PyObject* object, OpenLineageOptions& out, ReadError& err) {
  static constexpr std::array<FieldSpec, 11> kFields{{{"dialect", false},
                                                      {"producer", false},
                                                      {"datasetNamespace", false},
                                                      {"datasetMappings", false},
                                                      {"outputDataset", false},
                                                      {"schema", false},
                                                      {"jobNamespace", false},
                                                      {"jobName", false},
                                                      {"eventTime", false},
                                                      {"runId", false},
                                                      {"eventType", false}}};
  return read_record(object, kFields, err, [&](std::size_t i, PyObject* v) {
    switch (i) {
      case 0: return read_dialect(v, out.dialect, err);
      case 1: return read_text(v, out.producer, err);
      case 2: return read_optional(v, out.dataset_namespace, err, read_text);
      case 3: return read_dataset_mappings(v, out.dataset_mappings, err);
      case 4: return read_optional(v, out.output_dataset, err, read_dataset_ref);
      case 5: return read_optional(v, out.schema, err, read_validation_schema);
      case 6: return read_optional(v, out.job_namespace, err, read_text);
      case 7: return read_optional(v, out.job_name, err, read_text);
      case 8: return read_optional(v, out.event_time, err, read_text);
      case 9: return read_optional(v, out.run_id, err, read_text);
      default: return read_optional(v, out.event_type, err, read_event_type);
    }
  });
}

// ---- results ----

PyObject* text_object(std::string_view text) {
  return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "strict");
}

// Stores a new reference under `key`; false when either failed.
bool put(PyObject* dict, const char* key, PyObject* value) {
  PyRef owned(value);
  return owned && PyDict_SetItemString(dict, key, owned.get()) == 0;
}

bool append(PyObject* list, PyObject* value) {
  PyRef owned(value);
  return owned && PyList_Append(list, owned.get()) == 0;
}

template <class T, class F>
PyObject* list_of(const std::vector<T>& items, F&& convert) {
  PyRef list(PyList_New(0));
  if (!list) return nullptr;
  for (const T& item : items)
    if (!append(list.get(), convert(item))) return nullptr;
  return list.release();
}

// Objects come out with their keys in the value's own (byte) order. The events nest only a few
// levels deep, so the recursion is bounded by their fixed shape.
PyObject* json_to_py(const JsonValue& value) {
  switch (value.type()) {
    case JsonValue::Type::Null: Py_RETURN_NONE;
    case JsonValue::Type::Bool: return PyBool_FromLong(value.as_bool());
    case JsonValue::Type::Int: return PyLong_FromLongLong(value.as_int());
    case JsonValue::Type::UInt: return PyLong_FromUnsignedLongLong(value.as_uint());
    case JsonValue::Type::Double: return PyFloat_FromDouble(value.as_double());
    case JsonValue::Type::String: return text_object(value.as_string());
    case JsonValue::Type::Array: return list_of(value.as_array(), json_to_py);
    case JsonValue::Type::Object: {
      PyRef dict(PyDict_New());
      if (!dict) return nullptr;
      for (const auto& [key, member] : value.as_object()) {
        PyRef k(text_object(key));
        PyRef v(json_to_py(member));
        if (!k || !v || PyDict_SetItem(dict.get(), k.get(), v.get()) != 0) return nullptr;
      }
      return dict.release();
    }
  }
  return nullptr;
}

PyObject* warning_to_py(const OpenLineageWarning& w) {
  PyRef dict(PyDict_New());
  if (!dict || !put(dict.get(), "code", text_object(w.code)) || !put(dict.get(), "message", text_object(w.message)))
    return nullptr;
  return dict.release();
}

PyObject* transformation_to_py(const Transformation& t) {
  PyRef dict(PyDict_New());
  if (!dict || !put(dict.get(), "type", text_object(t.type)) || !put(dict.get(), "subtype", text_object(t.subtype)))
    return nullptr;
  if (t.description && !put(dict.get(), "description", text_object(*t.description))) return nullptr;
  if (t.masking && !put(dict.get(), "masking", PyBool_FromLong(*t.masking))) return nullptr;
  return dict.release();
}

PyObject* input_field_to_py(const InputField& f) {
  PyRef dict(PyDict_New());
  if (!dict || !put(dict.get(), "namespace", text_object(f.namespace_)) ||
      !put(dict.get(), "name", text_object(f.name)) || !put(dict.get(), "field", text_object(f.field)))
    return nullptr;
  if (!f.transformations.empty() &&
      !put(dict.get(), "transformations", list_of(f.transformations, transformation_to_py)))
    return nullptr;
  return dict.release();
}

PyObject* dataset_to_py(const Dataset& d) {
  PyRef dict(PyDict_New());
  if (!dict || !put(dict.get(), "namespace", text_object(d.namespace_)) ||
      !put(dict.get(), "name", text_object(d.name)))
    return nullptr;
  if (!d.facets.empty() && !put(dict.get(), "facets", json_to_py(JsonValue::object(d.facets)))) return nullptr;
  return dict.release();
}

PyObject* facet_to_py(const ColumnLineageFacet& facet) {
  PyRef fields(PyDict_New());
  if (!fields) return nullptr;
  for (const auto& [name, inputs] : facet.fields) {
    PyRef entry(PyDict_New());
    if (!entry || !put(entry.get(), "inputFields", list_of(inputs, input_field_to_py))) return nullptr;
    PyRef key(text_object(name));
    if (!key || PyDict_SetItem(fields.get(), key.get(), entry.get()) != 0) return nullptr;
  }
  PyRef dict(PyDict_New());
  if (!dict || !put(dict.get(), "_producer", text_object(facet.producer)) ||
      !put(dict.get(), "_schemaURL", text_object(facet.schema_url)) ||
      PyDict_SetItemString(dict.get(), "fields", fields.get()) != 0)
    return nullptr;
  return dict.release();
}

PyObject* result_to_py(const ColumnLineageResult& r) {
  PyRef dict(PyDict_New());
  if (!dict || !put(dict.get(), "facet", facet_to_py(r.facet)) ||
      !put(dict.get(), "inputs", list_of(r.inputs, dataset_to_py)) ||
      !put(dict.get(), "outputs", list_of(r.outputs, dataset_to_py)) ||
      !put(dict.get(), "warnings", list_of(r.warnings, warning_to_py)))
    return nullptr;
  return dict.release();
}

PyObject* result_to_py(const OpenLineageEventResult& r) {
  PyRef dict(PyDict_New());
  if (!dict || !put(dict.get(), "event", json_to_py(r.event)) ||
      !put(dict.get(), "warnings", list_of(r.warnings, warning_to_py)))
    return nullptr;
  return dict.release();
}

// ---- the calls ----

constexpr const char* kParams[] = {"sql", "options"};
constexpr ArgSpec kColumnLineageSpec{"openlineage_column_lineage", kParams, 2, 2};
constexpr ArgSpec kJobEventSpec{"openlineage_job_event", kParams, 2, 2};
constexpr ArgSpec kRunEventSpec{"openlineage_run_event", kParams, 2, 2};

template <class Core>
PyObject* call_openlineage(const ArgSpec& spec, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                           Core core) {
  Args a(spec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view sql_view;
  if (!a.text(0, &sql_view)) return nullptr;
  OpenLineageOptions options;
  ReadError err;
  if (!read_options(a[1], options, err))
    return raise_message(PyExc_ValueError, "Invalid OpenLineage options object: " + err.message);
  std::string sql(sql_view);
  auto outcome = without_gil([&] { return core(std::string_view(sql), options); });
  if (!outcome) return nullptr;
  if (!outcome->ok()) return raise_core_error(outcome->error(), ErrorMapping::Transpile);
  PyObject* result = result_to_py(outcome->value());
  if (result == nullptr && PyErr_Occurred())
    return raise_message(PyExc_RuntimeError, "Python conversion error: " + take_exception_text());
  return result;
}

}  // namespace

PyObject* py_openlineage_column_lineage(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  auto core = [](std::string_view sql, const OpenLineageOptions& o) { return build_column_lineage_facets(sql, o); };
  return call_openlineage(kColumnLineageSpec, args, nargs, kwnames, core);
}

PyObject* py_openlineage_job_event(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return call_openlineage(kJobEventSpec, args, nargs, kwnames, build_job_event);
}

PyObject* py_openlineage_run_event(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return call_openlineage(kRunEventSpec, args, nargs, kwnames, build_run_event);
}

}  // namespace zsql::py
