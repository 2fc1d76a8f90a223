#pragma once
// The schema dictionary read from Python: a dict (or any Mapping, or a dataclass instance) with
// "tables", each table with "name", "schema", "columns", "aliases", ... (camelCase keys, matched
// exactly). The record owns copies of every text and keeps no reference to a Python object.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <string>

#include "record_reader.hpp"
#include "schema/schema.hpp"

namespace zsql::py {

// The record, or the reader's message ("missing field `tables`", "unexpected type: ...", ...).
// Raises nothing; needs the interpreter lock (it runs the caller's keys(), values(), item access).
ValueOr<ValidationSchema, std::string> schema_from_py(PyObject* object);

// The same as a record reader, for a schema dictionary nested in an options dictionary.
bool read_validation_schema(PyObject* object, ValidationSchema& out, records::ReadError& err);

// The message of the ValueError that the schema-taking functions raise for a rejected schema.
std::string invalid_schema_message(const std::string& reader_message);

// Reads the schema; on failure raises ValueError "Invalid schema object (expected ValidationSchema
// shape): {}" and returns false.
bool schema_from_py_or_raise(PyObject* object, ValidationSchema* out);

}  // namespace zsql::py
