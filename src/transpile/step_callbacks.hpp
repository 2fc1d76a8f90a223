#pragma once
// Small callbacks that other parts of the system hand to their tree walks and sorts.
#include <cstdint>

#include "ast/ast.hpp"

namespace zsql {

// Sort key of a named argument by its name: day 0, hour 1, minute 2, second 3, anything else 4
// (ASCII case-insensitive). With a stable sort, day/hour/minute/second come first, in that order.
uint8_t time_unit_sort_key(const NamedArgument& argument);

// Stores `type` as the node's inferred type; kinds without that field are left unchanged.
void set_inferred_type(Expression& node, DataType type);

// LIKE and ILIKE nodes from their payload, as constructors passed by value.
Expression like_node_from_payload(LikeOp payload);
Expression ilike_node_from_payload(LikeOp payload);

}  // namespace zsql
