#pragma once
// The builder call protocol shared by the module builder functions and the builder methods of
// node objects: Python values become builder specs, a plan is run by the core under the call's
// dialect, and the node it builds comes back as a new node object. Builder calls keep the
// interpreter lock for the whole call.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <optional>
#include <string_view>
#include <vector>

#include "builder/builder.hpp"

namespace zsql::py {

// A Python value as a builder spec: a node object (deep copy), None, a bool, a str (SQL text when
// `text_as_sql`, else a string literal), an integer, a float. Anything else raises TypeError
// "unsupported builder expression input: {type name}". Nothing on failure.
std::optional<builder::BuilderExpr> builder_input_from_py(PyObject* value, bool text_as_sql);
// The items of a tuple (or of the values of a vector-call's rest), in order.
std::optional<std::vector<builder::BuilderExpr>> builder_inputs_from_values(std::span<PyObject* const> values,
                                                                           bool text_as_sql);
// The entries of a dict as (column name, value) pairs, values as string literals.
std::optional<builder::BuilderAssignments> assignments_from_dict(PyObject* dict);

// Runs a spec (a plan without steps) in the dialect (none: generic) and returns the node object.
PyObject* run_builder_input(builder::BuilderExpr input, std::optional<std::string_view> dialect);
// A builder method: a copy of the receiver's node with one step applied.
PyObject* apply_builder_step(const Expression& receiver, builder::BuilderOp step,
                             std::optional<std::string_view> dialect, bool copy);

// Sets the NotImplementedError of copy=False; returns nullptr.
PyObject* refuse_copy_false();

// The operator code of one of the 18 operator names ("eq", ..., "is"); ValueError
// "unsupported binary operator: {name}" otherwise.
std::optional<builder::BuilderBinaryOp> binary_operator_from_name(std::string_view name);

}  // namespace zsql::py
