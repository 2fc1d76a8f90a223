// The node classes: `Expression` and one class per node kind, created from the kind table; node
// object creation and release; the registration of the classes in the module.
#include <array>
#include <atomic>
#include <new>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "module_members.hpp"
#include "nodes_internal.hpp"
#include "pyref.hpp"

namespace zsql::py {
namespace {

// The module name the classes report (not the import name of the extension).
constexpr const char* kClassModule = "zalvorin_sql";

// Process-wide class cells: filled once, never emptied, so that every module object made from the
// definition, every node object and every check see the same class objects.
std::atomic<PyTypeObject*> g_expression_type{nullptr};
std::array<std::atomic<PyTypeObject*>, kKindCount> g_node_classes{};

// Replaces the pending error with RuntimeError "An error occurred while initializing class {}"
// whose cause is that error.
void wrap_class_creation_error(std::string_view class_name) {
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  if (value && traceback) PyException_SetTraceback(value, traceback);
  Py_XDECREF(type);
  Py_XDECREF(traceback);
  raise_message(PyExc_RuntimeError, fmt::format("An error occurred while initializing class {}", class_name));
  if (!value) return;
  PyObject *type2, *value2, *traceback2;
  PyErr_Fetch(&type2, &value2, &traceback2);
  PyErr_NormalizeException(&type2, &value2, &traceback2);
  if (value2) PyException_SetCause(value2, value);  // steals `value`
  else Py_DECREF(value);
  PyErr_Restore(type2, value2, traceback2);
}

// Stores a newly built class in its cell unless another one got there first (building can run
// Python code and so let another thread build the same class); returns the stored class.
PyTypeObject* store(std::atomic<PyTypeObject*>& cell, PyTypeObject* built) {
  PyTypeObject* expected = nullptr;
  if (cell.compare_exchange_strong(expected, built, std::memory_order_acq_rel)) return built;
  Py_DECREF(built);
  return expected;
}

// "zalvorin_sql.<ClassName>" of every kind. The type keeps pointing at its spec name, so the texts
// live as long as the process.
const std::string& qualified_class_name(NodeKind kind) {
  static const auto* names = [] {
    auto* out = new std::array<std::string, kKindCount>();
    for (size_t i = 0; i < kKindCount; ++i)
      (*out)[i] = fmt::format("{}.{}", kClassModule, variant_name(static_cast<NodeKind>(i)));
    return out;
  }();
  return (*names)[static_cast<size_t>(kind)];
}

PyTypeObject* build_node_class(NodeKind kind) {
  PyTypeObject* base = expression_type();
  if (!base) return nullptr;
  PyType_Slot slots[] = {
      {Py_tp_base, base},
      {Py_tp_dealloc, reinterpret_cast<void*>(&expression_dealloc)},
      {0, nullptr},
  };
  // No base-type flag: a node class cannot be subclassed. Not an immutable type: attributes may
  // be set on the class object. No constructor: the class cannot be called.
  PyType_Spec spec{qualified_class_name(kind).c_str(), static_cast<int>(sizeof(ExpressionObject)), 0,
                   Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION, slots};
  PyObject* cls = PyType_FromSpec(&spec);
  if (!cls) {
    wrap_class_creation_error(variant_name(kind));
    return nullptr;
  }
  return store(g_node_classes[static_cast<size_t>(kind)], reinterpret_cast<PyTypeObject*>(cls));
}

// Releases a parent chain whose objects hold their last references one after the other without
// recursing: a chain of children read one below the other can be as long as the tree is deep.
void release_parent_chain(PyObject* parent) noexcept {
  while (parent && Py_REFCNT(parent) == 1 && Py_TYPE(parent)->tp_dealloc == &expression_dealloc) {
    auto* p = reinterpret_cast<ExpressionObject*>(parent);
    PyObject* next = std::exchange(p->parent, nullptr);
    Py_DECREF(parent);  // frees `p` alone: its parent link is cut
    parent = next;
  }
  Py_XDECREF(parent);
}

PyObject* new_node_object(PyTypeObject* cls, NodeRef&& ref, PyObject* parent, const char* arg_name) {
  PyObject* obj = cls->tp_alloc(cls, 0);
  if (!obj) {
    Py_XDECREF(parent);
    return nullptr;
  }
  auto* o = reinterpret_cast<ExpressionObject*>(obj);
  new (&o->ref) NodeRef(std::move(ref));
  o->parent = parent;
  o->arg_name = arg_name;
  return obj;
}

// The registration order of the node classes: kind order, with `CreateSynonym` and `CreateTask`
// moved to the end (in that order).
constexpr std::array<NodeKind, kKindCount> registration_order() {
  std::array<NodeKind, kKindCount> order{};
  size_t n = 0;
  for (size_t i = 0; i < kKindCount; ++i) {
    auto kind = static_cast<NodeKind>(i);
    if (kind != NodeKind::CreateSynonym && kind != NodeKind::CreateTask) order[n++] = kind;
  }
  order[n++] = NodeKind::CreateSynonym;
  order[n++] = NodeKind::CreateTask;
  return order;
}

}  // namespace

void expression_dealloc(PyObject* self) noexcept {
  auto* o = reinterpret_cast<ExpressionObject*>(self);
  PyTypeObject* type = Py_TYPE(self);
  o->ref.~NodeRef();  // the last user of a tree releases it (iteratively, behind the stack guard)
  PyObject* parent = std::exchange(o->parent, nullptr);
  type->tp_free(self);
  Py_DECREF(type);
  release_parent_chain(parent);
}

PyTypeObject* expression_type() {
  if (PyTypeObject* t = g_expression_type.load(std::memory_order_acquire)) return t;
  PyObject* cls = PyType_FromSpec(expression_type_spec());
  if (!cls) {
    wrap_class_creation_error("Expression");
    return nullptr;
  }
  return store(g_expression_type, reinterpret_cast<PyTypeObject*>(cls));
}

PyTypeObject* node_class(NodeKind kind) {
  if (PyTypeObject* t = g_node_classes[static_cast<size_t>(kind)].load(std::memory_order_acquire)) return t;
  return build_node_class(kind);
}

bool is_expression(PyObject* obj) {
  PyTypeObject* base = expression_type();
  if (!base) {
    PyErr_Clear();
    return false;
  }
  return Py_TYPE(obj) == base || PyType_IsSubtype(Py_TYPE(obj), base);
}

bool check_expression(PyObject* obj) {
  if (is_expression(obj)) return true;
  if (obj == Py_None) {
    PyErr_SetString(PyExc_TypeError, "'None' is not an instance of 'Expression'");
    return false;
  }
  PyRef qualname(PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(obj)), "__qualname__"));
  const char* name = nullptr;
  if (qualname && PyUnicode_Check(qualname.get())) name = PyUnicode_AsUTF8(qualname.get());
  if (!name) {
    PyErr_Clear();
    name = "<failed to extract type name>";
  }
  PyErr_Format(PyExc_TypeError, "'%s' object is not an instance of 'Expression'", name);
  return false;
}

PyObject* node_ref_to_pyclass_with_parent(NodeRef ref, PyObject* parent, const char* arg_name) {
  PyTypeObject* cls = node_class(ref->kind());
  if (!cls) return nullptr;
  if (parent) Py_INCREF(parent);
  return new_node_object(cls, std::move(ref), parent, parent ? arg_name : nullptr);
}

PyObject* node_ref_to_pyclass(NodeRef ref) { return node_ref_to_pyclass_with_parent(std::move(ref), nullptr, nullptr); }

PyObject* expression_to_pyclass(Expression&& node) {
  auto tree = std::make_shared<const Expression>(std::move(node));
  const Expression* root = tree.get();
  return node_ref_to_pyclass(NodeRef{std::move(tree), root});
}

bool add_expression_class(PyObject* module) {
  PyTypeObject* type = expression_type();
  return type && add_module_member(module, "Expression", reinterpret_cast<PyObject*>(type));
}

bool register_node_classes(PyObject* module) {
  static constexpr auto kOrder = registration_order();
  for (NodeKind kind : kOrder) {
    PyTypeObject* cls = node_class(kind);
    if (!cls) return false;
    std::string name(variant_name(kind));
    if (!add_module_member(module, name.c_str(), reinterpret_cast<PyObject*>(cls))) return false;
  }
  return true;
}

}  // namespace zsql::py
