#pragma once
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "core/error.hpp"
#include "dialects/dialect_type.hpp"

namespace zsql::py {

// Which exception classes core errors map onto; one mapping per group of module functions.
enum class ErrorMapping {
  Transpile,  // transpile, format_sql, optimize, analysis, lineage, OpenLineage
  Parse,      // parse, parse_one, parse_data_type, tokenize, annotate_types, builders
  Generate,   // generate, Expression.sql, str() of a node
};

// The module's exception classes (created once per process on first use); borrowed references.
PyObject* zalvorin_error();
PyObject* parse_error();
PyObject* generate_error();
PyObject* transpile_error();
PyObject* validation_error();
PyObject* column_resolution_error();

// Sets the pending Python exception for a core error under `mapping`; always returns nullptr so
// that callers can write `return raise_core_error(err, ErrorMapping::Parse);`.
PyObject* raise_core_error(const CoreError& error, ErrorMapping mapping);

// Reads a dialect argument: None or a missing argument gives `fallback`; a str is looked up by name
// (ValueError "Unknown dialect: {}" when it names no dialect); anything else is a TypeError.
// Returns false with a Python exception set on failure.
bool dialect_arg(PyObject* value, DialectType fallback, DialectType* out);

}  // namespace zsql::py
