// The members of `Expression` that read a node without writing it out: kind and text properties,
// the child properties, the parent links, navigation, search and walk. The type description of
// the class (its properties, methods and type slots) is at the end.
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uchar.h>

#include "args.hpp"
#include "ast/accessors.hpp"
#include "ast/walk.hpp"
#include "helper/text.hpp"
#include "builder_methods.hpp"
#include "nodes_internal.hpp"
#include "nodes_text.hpp"
#include "pyref.hpp"

namespace zsql::py {
namespace {

constexpr ErrorMapping kMembers = ErrorMapping::Parse;

const Expression& node_of(PyObject* self) { return *node_ref(self).node; }

PyObject* text_object(std::string_view s) {
  return PyUnicode_FromStringAndSize(s.data(), static_cast<Py_ssize_t>(s.size()));
}

// A child of the receiver as a node object linked to it.
PyObject* child_object(PyObject* self, const Expression* child, const char* arg_name) {
  if (!child) Py_RETURN_NONE;
  return node_ref_to_pyclass_with_parent(NodeRef{node_ref(self).tree, child}, self, arg_name);
}

// Nodes of the receiver's tree as a list of node objects, linked to the receiver under `arg_name`
// or free-standing (no parent) when `arg_name` is null.
PyObject* object_list(PyObject* self, const std::vector<const Expression*>& nodes, const char* arg_name) {
  PyRef list(PyList_New(static_cast<Py_ssize_t>(nodes.size())));
  if (!list) return nullptr;
  const auto& tree = node_ref(self).tree;
  for (size_t i = 0; i < nodes.size(); ++i) {
    PyObject* obj = arg_name ? node_ref_to_pyclass_with_parent(NodeRef{tree, nodes[i]}, self, arg_name)
                             : node_ref_to_pyclass(NodeRef{tree, nodes[i]});
    if (!obj) return nullptr;
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), obj);
  }
  return list.release();
}

PyObject* parent_of(PyObject* obj) { return reinterpret_cast<ExpressionObject*>(obj)->parent; }

// ---- text and flag properties ----

PyObject* get_kind(PyObject* self, void*) { return text_object(kind_name(node_of(self).kind())); }

PyObject* get_tree_depth(PyObject* self, void*) {
  return guarded(kMembers, [&] { return PyLong_FromSize_t(tree_depth(node_of(self))); });
}

PyObject* get_name(PyObject* self, void*) { return text_object(expr::name(node_of(self))); }

std::string_view alias_text(const Expression& node) {
  switch (node.kind()) {
    case NodeKind::Alias: return node.as<Alias>().alias.name;
    case NodeKind::Subquery: {
      const auto& alias = node.as<Subquery>().alias;
      return alias ? std::string_view(alias->name) : std::string_view();
    }
    case NodeKind::Table: {
      const auto& alias = node.as<TableRef>().alias;
      return alias ? std::string_view(alias->name) : std::string_view();
    }
    default: return {};
  }
}

PyObject* get_alias(PyObject* self, void*) { return text_object(alias_text(node_of(self))); }
PyObject* get_alias_or_name(PyObject* self, void*) { return text_object(expr::alias_or_name(node_of(self))); }
PyObject* get_output_name(PyObject* self, void*) { return text_object(expr::output_name(node_of(self))); }

PyObject* get_comments(PyObject* self, void*) {
  auto comments = expr::comments(node_of(self));
  PyRef list(PyList_New(static_cast<Py_ssize_t>(comments.size())));
  if (!list) return nullptr;
  for (size_t i = 0; i < comments.size(); ++i) {
    PyObject* s = text_object(comments[i]);
    if (!s) return nullptr;
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), s);
  }
  return list.release();
}

PyObject* get_type(PyObject* self, void*) {
  return guarded(kMembers, [&]() -> PyObject* {
    const DataType* type = expr::inferred_type(node_of(self));
    if (!type) Py_RETURN_NONE;
    return expression_to_pyclass(Expression::make<NodeKind::DataType>(clone(*type)));
  });
}

const Literal* literal_of(const Expression& node) { return node.get_if<Literal>(); }

// The literal of a number literal or of a negated one.
const Literal* number_literal(const Expression& node) {
  const Expression* e = &node;
  if (e->is(NodeKind::Neg)) e = &e->as<UnaryOp>().this_;
  return e->is(NodeKind::Literal) ? &e->as<Literal>() : nullptr;
}

PyObject* get_is_string(PyObject* self, void*) {
  const Literal* lit = literal_of(node_of(self));
  bool yes = false;
  if (lit) {
    using T = Literal::Tag;
    switch (lit->tag()) {
      case T::String:
      case T::NationalString:
      case T::TripleQuotedString:
      case T::EscapeString:
      case T::DollarString:
      case T::RawString: yes = true; break;
      default: break;
    }
  }
  return PyBool_FromLong(yes);
}

PyObject* get_is_number(PyObject* self, void*) {
  const Literal* lit = number_literal(node_of(self));
  return PyBool_FromLong(lit && (lit->tag() == Literal::Tag::Number || lit->tag() == Literal::Tag::HexNumber));
}

PyObject* get_is_int(PyObject* self, void*) {
  const Expression& node = node_of(self);
  const Literal* lit = number_literal(node);
  bool yes = lit && lit->tag() == Literal::Tag::Number &&
             decimal_i64_value(lit->get_if<Literal::Number>()->value).has_value();
  return PyBool_FromLong(yes);
}

PyObject* get_is_star(PyObject* self, void*) {
  const Expression& node = node_of(self);
  bool yes = node.is(NodeKind::Star) || (node.is(NodeKind::Column) && node.as<Column>().name.name == "*");
  return PyBool_FromLong(yes);
}

// ---- child properties ----

PyObject* get_this(PyObject* self, void*) {
  return guarded(kMembers, [&] { return child_object(self, expr::this_child(node_of(self)), "this"); });
}

PyObject* get_expression(PyObject* self, void*) {
  return guarded(kMembers, [&] { return child_object(self, expr::expression_child(node_of(self)), "expression"); });
}

const std::vector<Expression>* expressions_list(const Expression& node) {
  switch (node.kind()) {
    case NodeKind::Select: return &node.as<Select>().expressions;
    case NodeKind::In: return &node.as<In>().expressions;
    case NodeKind::From: return &node.as<From>().expressions;
    case NodeKind::GroupBy: return &node.as<GroupBy>().expressions;
    case NodeKind::Array: return &node.as<Array>().expressions;
    case NodeKind::Tuple: return &node.as<Tuple>().expressions;
    case NodeKind::Function: return &node.as<Function>().args;
    case NodeKind::AggregateFunction: return &node.as<AggregateFunction>().args;
    default: break;
  }
  if (auto* p = node.get_if<VarArgFunc>()) return &p->expressions;
  return nullptr;
}

PyObject* get_expressions(PyObject* self, void*) {
  return guarded(kMembers, [&] {
    std::vector<const Expression*> items;
    if (const auto* list = expressions_list(node_of(self)))
      for (const Expression& e : *list) items.push_back(&e);
    return object_list(self, items, "expressions");
  });
}

// ---- parent links ----

PyObject* get_parent(PyObject* self, void*) {
  PyObject* parent = parent_of(self);
  if (!parent) Py_RETURN_NONE;
  Py_INCREF(parent);
  return parent;
}

PyObject* get_depth(PyObject* self, void*) {
  size_t depth = 0;
  for (PyObject* p = parent_of(self); p; p = parent_of(p)) ++depth;
  return PyLong_FromSize_t(depth);
}

PyObject* get_parent_select(PyObject* self, void*) {
  for (PyObject* p = parent_of(self); p; p = parent_of(p)) {
    if (node_of(p).is(NodeKind::Select)) {
      Py_INCREF(p);
      return p;
    }
  }
  Py_RETURN_NONE;
}

// ---- navigation, search and walk ----

PyObject* m_is_leaf(PyObject* self, PyObject*) {
  return guarded(kMembers, [&] { return PyBool_FromLong(children(node_of(self)).empty()); });
}

PyObject* m_root(PyObject* self, PyObject*) {
  PyObject* current = self;
  while (PyObject* p = parent_of(current)) current = p;
  Py_INCREF(current);
  return current;
}

PyObject* m_children(PyObject* self, PyObject*) {
  return guarded(kMembers, [&] { return object_list(self, children(node_of(self)), "child"); });
}

void append_utf8(std::string& out, Py_UCS4 c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The kind name a class name stands for: "_" before every upper-case letter but the first, ASCII
// capitals lower-cased ("JSONExists" -> "j_s_o_n_exists").
bool kind_name_of_class_name(PyObject* name, std::string* out) {
  if (PyUnicode_READY(name) < 0) return false;
  const Py_ssize_t n = PyUnicode_GET_LENGTH(name);
  const int kind = PyUnicode_KIND(name);
  const void* data = PyUnicode_DATA(name);
  out->clear();
  for (Py_ssize_t i = 0; i < n; ++i) {
    Py_UCS4 c = PyUnicode_READ(kind, data, i);
    if (i > 0 && u_isupper(static_cast<UChar32>(c))) out->push_back('_');
    if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
    append_utf8(*out, c);
  }
  return true;
}

// The kind names wanted by the arguments of find, find_all and find_ancestor.
bool kind_names_from_types(std::span<PyObject* const> types, std::vector<std::string>* out) {
  for (PyObject* t : types) {
    if (PyUnicode_Check(t)) {
      std::string_view text;
      if (!utf8_view(t, &text)) return false;
      out->push_back(ascii_lower(trim_unicode_whitespace(text)));
      continue;
    }
    if (!PyCallable_Check(t)) {
      PyErr_SetString(PyExc_ValueError, "find()/find_all() arguments must be type objects or strings");
      return false;
    }
    PyRef name(PyObject_GetAttrString(t, "__name__"));
    if (!name) return false;
    if (!PyUnicode_Check(name.get())) {
      PyErr_Format(PyExc_TypeError, "__name__ must be str, not %.50s", Py_TYPE(name.get())->tp_name);
      return false;
    }
    std::string kind;
    if (!kind_name_of_class_name(name.get(), &kind)) return false;
    out->push_back(std::move(kind));
  }
  return true;
}

bool wanted(const Expression& node, const std::vector<std::string>& names) {
  std::string_view kind = kind_name(node.kind());
  for (const auto& n : names)
    if (n == kind) return true;
  return false;
}

constexpr const char* kNoParams[] = {""};
constexpr ArgSpec kFindSpec{"find", std::span<const char* const>(kNoParams, 0), 0, 0, true};
constexpr ArgSpec kFindAllSpec{"find_all", std::span<const char* const>(kNoParams, 0), 0, 0, true};
constexpr ArgSpec kFindAncestorSpec{"find_ancestor", std::span<const char* const>(kNoParams, 0), 0, 0, true};

PyObject* m_find(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(kMembers, [&]() -> PyObject* {
    Args a(kFindSpec);
    if (!a.bind(args, nargs, kwnames)) return nullptr;
    std::vector<std::string> names;
    if (!kind_names_from_types(a.extra(), &names)) return nullptr;
    DfsIter walk(node_of(self));
    walk.next();  // the receiver itself is not searched
    while (const Expression* e = walk.next())
      if (wanted(*e, names)) return node_ref_to_pyclass(NodeRef{node_ref(self).tree, e});
    Py_RETURN_NONE;
  });
}

PyObject* m_find_all(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(kMembers, [&]() -> PyObject* {
    Args a(kFindAllSpec);
    if (!a.bind(args, nargs, kwnames)) return nullptr;
    std::vector<std::string> names;
    if (!kind_names_from_types(a.extra(), &names)) return nullptr;
    std::vector<const Expression*> found;
    if (!names.empty()) {
      DfsIter walk(node_of(self));
      walk.next();
      while (const Expression* e = walk.next())
        if (wanted(*e, names)) found.push_back(e);
    }
    return object_list(self, found, nullptr);
  });
}

PyObject* m_find_ancestor(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(kMembers, [&]() -> PyObject* {
    Args a(kFindAncestorSpec);
    if (!a.bind(args, nargs, kwnames)) return nullptr;
    std::vector<std::string> names;
    if (!kind_names_from_types(a.extra(), &names)) return nullptr;
    for (PyObject* p = parent_of(self); p; p = parent_of(p)) {
      if (wanted(node_of(p), names)) {
        Py_INCREF(p);
        return p;
      }
    }
    Py_RETURN_NONE;
  });
}

constexpr const char* kWalkParams[] = {"order"};
constexpr ArgSpec kWalkSpec{"walk", kWalkParams, 1, 0};

PyObject* m_walk(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(kMembers, [&]() -> PyObject* {
    Args a(kWalkSpec);
    if (!a.bind(args, nargs, kwnames)) return nullptr;
    std::string_view order;
    if (!a.text(0, "dfs", &order)) return nullptr;
    std::string normal = ascii_lower(trim_unicode_whitespace(order));
    std::vector<const Expression*> nodes;
    if (normal == "dfs") {
      DfsIter walk(node_of(self));
      while (const Expression* e = walk.next()) nodes.push_back(e);
    } else if (normal == "bfs") {
      BfsIter walk(node_of(self));
      while (const Expression* e = walk.next()) nodes.push_back(e);
    } else {
      return raise_message(PyExc_ValueError, std::string("Unsupported walk order: ") + std::string(order));
    }
    return object_list(self, nodes, nullptr);
  });
}

PyObject* m_unnest(PyObject* self, PyObject*) {
  return guarded(kMembers, [&]() -> PyObject* {
    const Expression* e = &node_of(self);
    if (!e->is(NodeKind::Paren)) {
      Py_INCREF(self);
      return self;
    }
    while (e->is(NodeKind::Paren)) e = &e->as<Paren>().this_;
    return node_ref_to_pyclass(NodeRef{node_ref(self).tree, e});
  });
}

PyObject* m_unalias(PyObject* self, PyObject*) {
  return guarded(kMembers, [&]() -> PyObject* {
    const Expression& node = node_of(self);
    if (!node.is(NodeKind::Alias)) {
      Py_INCREF(self);
      return self;
    }
    return node_ref_to_pyclass(NodeRef{node_ref(self).tree, &node.as<Alias>().this_});
  });
}

PyObject* m_flatten(PyObject* self, PyObject*) {
  return guarded(kMembers, [&]() -> PyObject* {
    const Expression& root = node_of(self);
    const NodeKind kind = root.kind();
    std::vector<const Expression*> stack{&root}, operands;
    while (!stack.empty()) {
      const Expression* e = stack.back();
      stack.pop_back();
      if (e->kind() == kind) {
        if (const Expression* x = expr::expression_child(*e)) stack.push_back(x);
        if (const Expression* t = expr::this_child(*e)) stack.push_back(t);
      } else {
        operands.push_back(e);
      }
    }
    return object_list(self, operands, nullptr);
  });
}

// ---- the class type description ----

template <class F>
PyCFunction as_cfunction(F* f) {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
}

#define ZSQL_NOARGS(name, fn, doc) \
  PyMethodDef { #name, as_cfunction(&fn), METH_NOARGS, doc }
#define ZSQL_FASTCALL(name, fn, doc) \
  PyMethodDef { #name, as_cfunction(&fn), METH_FASTCALL | METH_KEYWORDS, doc }

PyMethodDef kMethods[] = {
    ZSQL_FASTCALL(sql, node_sql, "sql($self, dialect=None, *, pretty=False)\n--\n\n"),
    ZSQL_NOARGS(to_dict, node_to_dict_method, "to_dict($self)\n--\n\n"),
    ZSQL_FASTCALL(arg, node_arg, "arg($self, name)\n--\n\n"),
    ZSQL_NOARGS(is_leaf, m_is_leaf, "is_leaf($self)\n--\n\n"),
    ZSQL_NOARGS(root, m_root, "root($self)\n--\n\n"),
    ZSQL_FASTCALL(find_ancestor, m_find_ancestor, "find_ancestor($self, *types)\n--\n\n"),
    ZSQL_NOARGS(children, m_children, "children($self)\n--\n\n"),
    ZSQL_FASTCALL(walk, m_walk, "walk($self, order=\"dfs\")\n--\n\n"),
    ZSQL_FASTCALL(find, m_find, "find($self, *types)\n--\n\n"),
    ZSQL_FASTCALL(find_all, m_find_all, "find_all($self, *types)\n--\n\n"),
    ZSQL_NOARGS(unnest, m_unnest, "unnest($self)\n--\n\nUnwrap nested Paren expressions."),
    ZSQL_NOARGS(unalias, m_unalias, "unalias($self)\n--\n\nUnwrap Alias expression."),
    ZSQL_NOARGS(flatten, m_flatten,
                "flatten($self)\n--\n\nFlatten same-variant chains (e.g., And(And(a,b),c) \xE2\x86\x92 [a,b,c])."),
    ZSQL_NOARGS(iter_expressions, m_children,
                "iter_expressions($self)\n--\n\nAlias of children(), kept for compatibility."),
    ZSQL_FASTCALL(text, node_text, "text($self, key)\n--\n\nGet text for a given arg key."),
    {nullptr, nullptr, 0, nullptr},
};

template <PyObject* (*F)(PyObject*, void*)>
PyObject* safe_getter(PyObject* self, void* closure) noexcept {
  return guarded(kMembers, [&] { return F(self, closure); });
}

#define ZSQL_GET(name, fn, doc) \
  PyGetSetDef { #name, &safe_getter<&fn>, nullptr, doc, nullptr }

PyGetSetDef kGetSet[] = {
    ZSQL_GET(kind, get_kind, nullptr),
    ZSQL_GET(key, get_kind, nullptr),
    ZSQL_GET(tree_depth, get_tree_depth, nullptr),
    ZSQL_GET(this, get_this, "Returns the primary child expression."),
    ZSQL_GET(expression, get_expression, "Returns the secondary child expression."),
    ZSQL_GET(expressions, get_expressions, "Returns the list of child expressions."),
    ZSQL_GET(name, get_name, "Returns the name of this expression."),
    ZSQL_GET(alias, get_alias, "Returns the alias of this expression."),
    ZSQL_GET(alias_or_name, get_alias_or_name, "Returns alias if non-empty, otherwise name."),
    ZSQL_GET(output_name, get_output_name, "Returns the output name (what a column shows up as in SELECT)."),
    ZSQL_GET(comments, get_comments, "Returns comments attached to this expression."),
    ZSQL_GET(args, node_args, "Returns the args dict (built through the serialization layer: not a fast path)."),
    ZSQL_GET(type_, get_type, "Returns the inferred type as a DataType Expression, if present."),
    ZSQL_GET(is_string, get_is_string, nullptr),
    ZSQL_GET(is_number, get_is_number, nullptr),
    ZSQL_GET(is_int, get_is_int, nullptr),
    ZSQL_GET(is_star, get_is_star, nullptr),
    ZSQL_GET(parent, get_parent, nullptr),
    ZSQL_GET(depth, get_depth, nullptr),
    ZSQL_GET(parent_select, get_parent_select, nullptr),
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyType_Slot kSlots[] = {
    {Py_tp_str, reinterpret_cast<void*>(&node_str)},
    {Py_tp_repr, reinterpret_cast<void*>(&node_repr)},
    {Py_tp_richcompare, reinterpret_cast<void*>(&node_richcompare)},
    {Py_tp_methods, kMethods},
    {Py_tp_getset, kGetSet},
    {Py_tp_dealloc, reinterpret_cast<void*>(&expression_dealloc)},
    {0, nullptr},
};

// Subclassable (every node class derives from it), but not callable: node objects come only from
// the module's own conversions.
PyType_Spec kExpressionSpec{"zalvorin_sql.Expression", static_cast<int>(sizeof(ExpressionObject)), 0,
                            Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_DISALLOW_INSTANTIATION, kSlots};

}  // namespace

PyType_Spec* expression_type_spec() {
  // The builder members (operators, predicates, clause methods) join the class's own members.
  static const bool joined = [] {
    static std::vector<PyMethodDef> methods;
    for (const PyMethodDef* m = kMethods; m->ml_name != nullptr; ++m) methods.push_back(*m);
    for (const PyMethodDef& m : builder_method_defs()) methods.push_back(m);
    methods.push_back({nullptr, nullptr, 0, nullptr});
    static std::vector<PyType_Slot> slots;
    for (const PyType_Slot* slot = kSlots; slot->slot != 0; ++slot)
      slots.push_back(slot->slot == Py_tp_methods ? PyType_Slot{Py_tp_methods, methods.data()} : *slot);
    for (const PyType_Slot& slot : builder_operator_slots()) slots.push_back(slot);
    slots.push_back({0, nullptr});
    kExpressionSpec.slots = slots.data();
    return true;
  }();
  (void)joined;
  return &kExpressionSpec;
}

}  // namespace zsql::py
