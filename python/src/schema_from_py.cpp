#include "schema_from_py.hpp"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "pyref.hpp"
#include "record_reader.hpp"

namespace zsql::py {

namespace {

using namespace records;

bool read_column_ref(PyObject* object, SchemaColumnRef& out, ReadError& err) {
  static constexpr std::array<FieldSpec, 3> kFields{{{"table", true}, {"column", true}, {"schema", false}}};
  return read_record(object, kFields, err, [&](std::size_t i, PyObject* v) {
    switch (i) {
      case 0: return read_text(v, out.table, err);
      case 1: return read_text(v, out.column, err);
      default: return read_optional(v, out.schema, err, read_text);
    }
  });
}

bool read_column(PyObject* object, SchemaColumn& out, ReadError& err) {
  static constexpr std::array<FieldSpec, 6> kFields{{{"name", true},
                                                     {"type", false},
                                                     {"nullable", false},
                                                     {"primaryKey", false},
                                                     {"unique", false},
                                                     {"references", false}}};
  return read_record(object, kFields, err, [&](std::size_t i, PyObject* v) {
    switch (i) {
      case 0: return read_text(v, out.name, err);
      case 1: return read_text(v, out.type, err);
      case 2: return read_optional(v, out.nullable, err, read_bool);
      case 3: return read_bool(v, out.primary_key, err);
      case 4: return read_bool(v, out.unique, err);
      default: return read_optional(v, out.references, err, read_column_ref);
    }
  });
}

bool read_foreign_key_ref(PyObject* object, SchemaForeignKeyRef& out, ReadError& err) {
  static constexpr std::array<FieldSpec, 3> kFields{{{"table", true}, {"columns", true}, {"schema", false}}};
  return read_record(object, kFields, err, [&](std::size_t i, PyObject* v) {
    switch (i) {
      case 0: return read_text(v, out.table, err);
      case 1: return read_text_list(v, out.columns, err);
      default: return read_optional(v, out.schema, err, read_text);
    }
  });
}

bool read_foreign_key(PyObject* object, SchemaForeignKey& out, ReadError& err) {
  static constexpr std::array<FieldSpec, 3> kFields{{{"name", false}, {"columns", true}, {"references", true}}};
  return read_record(object, kFields, err, [&](std::size_t i, PyObject* v) {
    switch (i) {
      case 0: return read_optional(v, out.name, err, read_text);
      case 1: return read_text_list(v, out.columns, err);
      default: return read_foreign_key_ref(v, out.references, err);
    }
  });
}

bool read_table(PyObject* object, SchemaTable& out, ReadError& err) {
  static constexpr std::array<FieldSpec, 7> kFields{{{"name", true},
                                                     {"schema", false},
                                                     {"columns", true},
                                                     {"aliases", false},
                                                     {"primaryKey", false},
                                                     {"uniqueKeys", false},
                                                     {"foreignKeys", false}}};
  return read_record(object, kFields, err, [&](std::size_t i, PyObject* v) {
    switch (i) {
      case 0: return read_text(v, out.name, err);
      case 1: return read_optional(v, out.schema, err, read_text);
      case 2: return read_list(v, out.columns, err, read_column);
      case 3: return read_text_list(v, out.aliases, err);
      case 4: return read_text_list(v, out.primary_key, err);
      case 5: return read_list(v, out.unique_keys, err, read_text_list);
      default: return read_list(v, out.foreign_keys, err, read_foreign_key);
    }
  });
}

bool read_schema(PyObject* object, ValidationSchema& out, ReadError& err) {
  static constexpr std::array<FieldSpec, 2> kFields{{{"tables", true}, {"strict", false}}};
  return read_record(object, kFields, err, [&](std::size_t i, PyObject* v) {
    if (i == 0) return read_list(v, out.tables, err, read_table);
    return read_optional(v, out.strict, err, read_bool);
  });
}

}  // namespace

ValueOr<ValidationSchema, std::string> schema_from_py(PyObject* object) {
  ValidationSchema schema;
  ReadError err;
  // Nested values (a table inside a list inside a record) follow the fixed shape of the record, so
  // the reader's recursion is bounded by it, whatever the caller's objects hold.
  if (!read_schema(object, schema, err)) return std::move(err.message);
  return schema;
}

bool read_validation_schema(PyObject* object, ValidationSchema& out, records::ReadError& err) {
  out = ValidationSchema{};
  return read_schema(object, out, err);
}

std::string invalid_schema_message(const std::string& reader_message) {
  return "Invalid schema object (expected ValidationSchema shape): " + reader_message;
}

bool schema_from_py_or_raise(PyObject* object, ValidationSchema* out) {
  auto read = schema_from_py(object);
  if (!read.ok()) {
    PyErr_SetString(PyExc_ValueError, invalid_schema_message(read.error()).c_str());
    return false;
  }
  *out = std::move(read).value();
  return true;
}

}  // namespace zsql::py
