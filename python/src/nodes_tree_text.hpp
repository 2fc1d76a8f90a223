#pragma once
// The tree text that repr() shows for a node, made from the node's JSON value. Pure C++: no Python.
//
//   {"eq": {"left": {"column": {...}}, "right": {...}}}  ->  Eq(left=Column(name=(name=a)), right=...)
//
// A one-entry object whose value is null or an object is a node: its key becomes a class name
// ("j_s_o_n_exists" -> "JSONExists") followed by its fields; fields that are null, false, the empty
// string or the empty list are left out; a value whose text spans several lines puts its parent's
// fields on lines of their own, indented by two blanks per level; lists always take one line per
// item. Keys come in the object's (byte) order.
#include <cstddef>
#include <string>

#include "core/json_value.hpp"

namespace zsql::py {

std::string node_tree_text(const JsonValue& value, std::size_t level = 0);

}  // namespace zsql::py
