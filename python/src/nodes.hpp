#pragma once
// Node objects: the Python objects that hold syntax-tree nodes. Every node object is an instance of
// the class of its node's kind (926 classes, all derived from `Expression`, created from the kind
// table in one loop).
//
// Ownership. A node object refers to its node inside a tree that it shares with the objects read
// from it: trees handed to Python never change, so a child object (`this`, `children()`, `walk()`,
// ...) points into the tree of the object it was read from and keeps that tree alive, instead of
// holding a deep copy of the subtree. Equality, SQL text and every dict or JSON form are the same as
// for a private copy. Code that wants to change a tree takes a deep copy (`node_clone`).
//
// Everything here needs the interpreter lock, except reading a node through a `NodeRef`, which stays
// valid without it.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <memory>
#include <optional>
#include <vector>

#include "ast/ast.hpp"

namespace zsql::py {

// A node inside a shared, never-changing tree, together with what keeps that tree alive.
struct NodeRef {
  std::shared_ptr<const Expression> tree;
  const Expression* node = nullptr;

  const Expression& operator*() const { return *node; }
  const Expression* operator->() const { return node; }
};

// The instance layout of `Expression` and of every node class.
struct ExpressionObject {
  PyObject_HEAD
  NodeRef ref;
  // The object this one was read from (a strong reference), with the name it was read under
  // ("this", "expression", "expressions" or "child"); both absent for top-level objects.
  PyObject* parent;
  const char* arg_name;
};

// The `Expression` class; nullptr with an exception set when it cannot be created.
PyTypeObject* expression_type();
// The class of a node kind (created on first use; the module creates all of them at import).
PyTypeObject* node_class(NodeKind kind);

// Whether `obj` is an `Expression` (any node class, or a Python subclass of `Expression`).
bool is_expression(PyObject* obj);
// The node of an object that passed `is_expression`.
inline const NodeRef& node_ref(PyObject* obj) { return reinterpret_cast<ExpressionObject*>(obj)->ref; }
// Checks `obj` and sets TypeError "'{}' object is not an instance of 'Expression'" (or "'None' is
// not an instance of 'Expression'") when it is no `Expression`.
bool check_expression(PyObject* obj);

// A new free-standing node object owning `node` (moved in, not copied); nullptr with an exception
// set on failure.
PyObject* expression_to_pyclass(Expression&& node);
// A new free-standing node object for a node inside an existing shared tree.
PyObject* node_ref_to_pyclass(NodeRef ref);
// A new node object for a node read from `parent` under `arg_name` (a fixed text).
PyObject* node_ref_to_pyclass_with_parent(NodeRef ref, PyObject* parent, const char* arg_name);

// The module registration: `Expression`, then the 926 node classes in their registration order.
bool add_expression_class(PyObject* module);
bool register_node_classes(PyObject* module);

// An `ast` argument read into nodes: a node object, a node dict, or a list of node objects and
// node dicts. Sets GenerateError with the fixed texts on a wrong input; nothing on failure.
// `decode_ast_input` gives private deep copies (for callers that change the trees);
// `decode_ast_refs` reads node objects in place (for callers that only read them).
std::optional<std::vector<Expression>> decode_ast_input(PyObject* ast);
std::optional<std::vector<NodeRef>> decode_ast_refs(PyObject* ast);

}  // namespace zsql::py
