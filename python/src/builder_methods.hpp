#pragma once
// The builder members of `Expression` (operators, predicates, clause methods, INSERT/UPDATE/MERGE
// members): method definitions and number slots, added to the class when it is created.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <span>

namespace zsql::py {

std::span<const PyMethodDef> builder_method_defs();
std::span<const PyType_Slot> builder_operator_slots();

}  // namespace zsql::py
