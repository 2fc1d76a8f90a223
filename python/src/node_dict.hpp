#pragma once
// The Python dict form of a syntax tree: a node is a one-entry dict {kind_name: payload}, records
// are dicts in declaration order, lists are lists, pairs and triples tuples, texts str, flags
// bool, integers int and absent values None (the shape is the one of ast/serialize.hpp).
// Call with the interpreter lock held.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <string_view>

#include "ast/ast.hpp"

namespace zsql::py {

// A new reference, or nullptr with a Python exception set (a failed insertion keeps the
// interpreter's exception; a walk that could not get a stack segment raises MemoryError). Nothing
// partly built is left behind on failure.
PyObject* node_to_dict(const Expression& node);
// The tagged form {tag_key: tag_value, kind_name: payload}, the tag entry first.
PyObject* node_to_dict_tagged(const Expression& node, std::string_view tag_key, std::string_view tag_value);
// A data type alone, internally tagged: {"data_type": "snake_name", fields...}.
PyObject* data_type_to_dict(const DataType& type);

}  // namespace zsql::py
