#pragma once
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <string_view>

#include "core/error.hpp"
#include "dialects/dialect_type.hpp"

namespace zsql::py {

// Which exception classes core errors map onto; one mapping per group of module functions.
//
//   core error kind                  Transpile               Parse           Generate
//   Tokenize, Parse, Syntax          ParseError              ParseError      ParseError
//   Generate                         GenerateError           ZalvorinError   GenerateError
//   Unsupported, InvalidInput,
//   Internal                         TranspileError          ZalvorinError   GenerateError
//   ColumnResolution                 ColumnResolutionError   ZalvorinError   GenerateError
//
// The message is always the core error's display text. Only the ColumnResolutionError of the
// Transpile mapping carries the attributes `reason`, `column` and `ordinal`.
enum class ErrorMapping {
  Transpile,  // transpile, format_sql, optimize, analysis, lineage, OpenLineage
  Parse,      // parse, parse_one, parse_data_type, tokenize, annotate_types, builders
  Generate,   // generate, Expression.sql, str() of a node
};

// The module's exception classes (created once per process on first use); borrowed references.
// nullptr with a Python exception set only when creation fails (out of memory).
PyObject* zalvorin_error();
PyObject* parse_error();
PyObject* generate_error();
PyObject* transpile_error();
PyObject* validation_error();
PyObject* column_resolution_error();

// Adds the six classes to the module (and its `__all__`) in their fixed order.
bool add_exception_types(PyObject* module);

// Sets the pending Python exception for a core error under `mapping`; always returns nullptr so
// that callers can write `return raise_core_error(err, ErrorMapping::Parse);`.
// Call with the interpreter lock held.
PyObject* raise_core_error(const CoreError& error, ErrorMapping mapping);

// Sets the Python exception for a C++ exception that escaped a module function; call it inside a
// catch block. Out of memory (std::bad_alloc, std::length_error) is MemoryError; a deep operation
// that found no memory for a stack segment is the Internal core error of the stack guard under
// `mapping`; any other exception the Internal error with its text. Always returns nullptr.
PyObject* raise_escaped_exception(ErrorMapping mapping) noexcept;

// Sets `cls` with a message given as UTF-8 (embedded NULs kept); returns nullptr.
PyObject* raise_message(PyObject* cls, std::string_view message);

// Looks a dialect name up; an unknown name raises ValueError "Unknown dialect: {}" with the name
// exactly as given. Returns false with the exception set.
bool resolve_dialect_name(std::string_view name, DialectType* out);

// Reads a dialect argument: None or a missing argument gives `fallback`; a str is looked up by name
// (ValueError "Unknown dialect: {}" when it names no dialect); anything else is a TypeError.
// Returns false with a Python exception set on failure.
bool dialect_arg(PyObject* value, DialectType fallback, DialectType* out);

}  // namespace zsql::py
