#include "nodes_text.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "args.hpp"
#include "ast/accessors.hpp"
#include "ast/deserialize.hpp"
#include "ast/serialize.hpp"
#include "core/stack_guard.hpp"
#include "dialects/dialect.hpp"
#include "gil.hpp"
#include "helper/text.hpp"
#include "lib/generate_stage.hpp"
#include "node_dict.hpp"
#include "nodes_internal.hpp"
#include "nodes_tree_text.hpp"
#include "pyref.hpp"

namespace zsql::py {
namespace {

constexpr ErrorMapping kMembers = ErrorMapping::Parse;

PyObject* text_object(std::string_view s) {
  return PyUnicode_FromStringAndSize(s.data(), static_cast<Py_ssize_t>(s.size()));
}

// ---- SQL text ----

// Writes the receiver's node as SQL without the interpreter lock: the tree never changes and the
// reference held here keeps it alive.
PyObject* generate_text(PyObject* self, DialectType dialect_type, bool pretty) {
  NodeRef ref = node_ref(self);
  auto result = without_gil([&] {
    Dialect dialect = dialect_for_type(dialect_type);
    return pretty ? pipeline::generate_pretty(dialect, *ref) : pipeline::generate_plain(dialect, *ref);
  });
  if (!result) return nullptr;
  if (!result->ok()) return raise_core_error(result->error(), ErrorMapping::Generate);
  return text_object(result->value());
}

constexpr const char* kSqlParams[] = {"dialect", "pretty"};
constexpr ArgSpec kSqlSpec{"sql", kSqlParams, 1, 0};

// ---- plain Python values of JSON values ----

PyObject* scalar_to_py(const JsonValue& v) {
  switch (v.type()) {
    case JsonValue::Type::Null: Py_RETURN_NONE;
    case JsonValue::Type::Bool: return PyBool_FromLong(v.as_bool());
    case JsonValue::Type::Int: return PyLong_FromLongLong(v.as_int());
    case JsonValue::Type::UInt: return PyLong_FromUnsignedLongLong(v.as_uint());
    case JsonValue::Type::String: return text_object(v.as_string());
    default: Py_RETURN_NONE;
  }
}

// Lists for arrays, dicts (keys in the object's order) for objects, scalars as they are. Walks
// with an explicit stack: a value may be as deep as the tree it was written from.
PyObject* json_to_py_plain(const JsonValue& root) {
  if (!root.is_array() && !root.is_object()) return scalar_to_py(root);
  struct Frame {
    const JsonValue* value;
    PyRef out;
    size_t index = 0;
    JsonValue::Object::const_iterator it{};
    PyRef key;
  };
  std::vector<Frame> stack;
  auto open = [&](const JsonValue& v) {
    PyObject* c = v.is_array() ? PyList_New(static_cast<Py_ssize_t>(v.as_array().size())) : PyDict_New();
    if (!c) return false;
    Frame f{&v, PyRef(c), 0, {}, PyRef()};
    if (v.is_object()) f.it = v.as_object().begin();
    stack.push_back(std::move(f));
    return true;
  };
  auto place = [](Frame& f, PyObject* item) {  // takes `item` over
    if (f.value->is_array()) {
      PyList_SET_ITEM(f.out.get(), static_cast<Py_ssize_t>(f.index++), item);
      return true;
    }
    int rc = PyDict_SetItem(f.out.get(), f.key.get(), item);
    Py_DECREF(item);
    return rc == 0;
  };
  if (!open(root)) return nullptr;
  while (true) {
    Frame& f = stack.back();
    const JsonValue* child = nullptr;
    if (f.value->is_array()) {
      if (f.index < f.value->as_array().size()) child = &f.value->as_array()[f.index];
    } else if (f.it != f.value->as_object().end()) {
      f.key = PyRef(text_object(f.it->first));
      if (!f.key) return nullptr;
      child = &f.it->second;
      ++f.it;
    }
    if (!child) {
      PyObject* done = f.out.release();
      stack.pop_back();
      if (stack.empty()) return done;
      if (!place(stack.back(), done)) return nullptr;
      continue;
    }
    if (child->is_array() || child->is_object()) {
      if (!open(*child)) return nullptr;
      continue;
    }
    PyObject* item = scalar_to_py(*child);
    if (!item || !place(f, item)) return nullptr;
  }
}

// ---- args, arg and text ----

// The node's JSON value; GenerateError "Failed to serialize expression: {}" when it cannot be
// written.
bool json_of(PyObject* self, JsonValue* out) {
  *out = node_json_value(*node_ref(self));
  if (out->is_null()) {
    PyObject* cls = generate_error();
    if (cls) raise_message(cls, std::string("Failed to serialize expression: ") + stack_guard::kNoSegmentMessage);
    return false;
  }
  return true;
}

// The payload map of a node's JSON value: the value of its single entry when that is an object.
const JsonValue::Object* payload_map(const JsonValue& value) {
  if (!value.is_object() || value.as_object().empty()) return nullptr;
  const JsonValue& payload = value.as_object().begin()->second;
  return payload.is_object() ? &payload.as_object() : nullptr;
}

// A field value: a node object when it reads as a node, a list of node objects when it reads as a
// list of nodes, else the plain Python value.
PyObject* arg_value_to_py(const JsonValue& value) {
  if (auto node = ast_from_json_value(value); node.ok()) return expression_to_pyclass(std::move(node).value());
  if (value.is_array()) {
    std::vector<Expression> nodes;
    nodes.reserve(value.as_array().size());
    for (const JsonValue& item : value.as_array()) {
      auto node = ast_from_json_value(item);
      if (!node.ok()) break;
      nodes.push_back(std::move(node).value());
    }
    if (nodes.size() == value.as_array().size()) {
      PyRef list(PyList_New(static_cast<Py_ssize_t>(nodes.size())));
      if (!list) return nullptr;
      for (size_t i = 0; i < nodes.size(); ++i) {
        PyObject* obj = expression_to_pyclass(std::move(nodes[i]));
        if (!obj) return nullptr;
        PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), obj);
      }
      return list.release();
    }
  }
  return json_to_py_plain(value);
}

constexpr const char* kArgParams[] = {"name"};
constexpr ArgSpec kArgSpec{"arg", kArgParams, 1, 1};
constexpr const char* kTextParams[] = {"key"};
constexpr ArgSpec kTextSpec{"text", kTextParams, 1, 1};

std::string text_of_value(const JsonValue& value) {
  std::string out;
  switch (value.type()) {
    case JsonValue::Type::String: return value.as_string();
    case JsonValue::Type::Bool: return value.as_bool() ? "true" : "false";
    case JsonValue::Type::Int: append_json_int(out, value.as_int()); return out;
    case JsonValue::Type::UInt: append_json_uint(out, value.as_uint()); return out;
    case JsonValue::Type::Object: {
      if (auto node = ast_from_json_value(value); node.ok()) return std::string(expr::name(*node));
      const JsonValue* name = value.find("name");
      if (name && name->is_string()) return name->as_string();
      return out;
    }
    default: return out;
  }
}

}  // namespace

PyObject* node_sql(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(ErrorMapping::Generate, [&]() -> PyObject* {
    Args a(kSqlSpec);
    if (!a.bind(args, nargs, kwnames)) return nullptr;
    std::optional<std::string_view> name;
    bool pretty = false;
    if (!a.optional_text(0, &name) || !a.flag(1, false, &pretty)) return nullptr;
    DialectType type;
    if (!resolve_dialect_name(name.value_or("generic"), &type)) return nullptr;
    return generate_text(self, type, pretty);
  });
}

PyObject* node_str(PyObject* self) noexcept {
  return guarded(ErrorMapping::Generate, [&] { return generate_text(self, DialectType::Generic, false); });
}

PyObject* node_repr(PyObject* self) noexcept {
  return guarded(kMembers, [&]() -> PyObject* {
    JsonValue value;
    if (!json_of(self, &value)) return nullptr;
    return text_object(node_tree_text(value));
  });
}

PyObject* node_to_dict_method(PyObject* self, PyObject*) {
  return guarded(kMembers, [&]() -> PyObject* {
    PyObject* dict = node_to_dict(*node_ref(self));
    if (dict || PyErr_ExceptionMatches(PyExc_MemoryError)) return dict;
    // Any other failure of the converter is reported with its text.
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyRef t(type), v(value), tb(traceback);
    PyRef text(v ? PyObject_Str(v.get()) : nullptr);
    std::string_view detail;
    if (!text || !utf8_view(text.get(), &detail)) {
      PyErr_Clear();
      detail = "unknown error";
    }
    return raise_message(PyExc_RuntimeError, std::string("Python conversion error: ") + std::string(detail));
  });
}

PyObject* node_args(PyObject* self, void*) {
  JsonValue value;
  if (!json_of(self, &value)) return nullptr;
  PyRef dict(PyDict_New());
  if (!dict) return nullptr;
  if (const auto* fields = payload_map(value)) {
    for (const auto& [key, field] : *fields) {
      PyRef k(text_object(key));
      if (!k) return nullptr;
      PyRef v(arg_value_to_py(field));
      if (!v || PyDict_SetItem(dict.get(), k.get(), v.get()) < 0) return nullptr;
    }
  }
  return dict.release();
}

PyObject* node_arg(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(kMembers, [&]() -> PyObject* {
    Args a(kArgSpec);
    if (!a.bind(args, nargs, kwnames)) return nullptr;
    std::string_view name;
    if (!a.text(0, &name)) return nullptr;
    JsonValue value;
    if (!json_of(self, &value)) return nullptr;
    const auto* fields = payload_map(value);
    if (!fields) Py_RETURN_NONE;
    auto it = fields->find(name);
    if (it == fields->end()) Py_RETURN_NONE;
    return arg_value_to_py(it->second);
  });
}

PyObject* node_text(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(kMembers, [&]() -> PyObject* {
    Args a(kTextSpec);
    if (!a.bind(args, nargs, kwnames)) return nullptr;
    std::string_view key;
    if (!a.text(0, &key)) return nullptr;
    JsonValue value;
    if (!json_of(self, &value)) return nullptr;
    const auto* fields = payload_map(value);
    if (!fields) return text_object("");
    auto it = fields->find(key);
    if (it == fields->end()) return text_object("");
    return text_object(text_of_value(it->second));
  });
}

PyObject* node_richcompare(PyObject* a, PyObject* b, int op) noexcept {
  return guarded(kMembers, [&]() -> PyObject* {
    if (op == Py_NE) {
      // The negation of == as the interpreter evaluates it (reflected forms and identity included).
      PyRef eq(PyObject_RichCompare(a, b, Py_EQ));
      if (!eq) return nullptr;
      int truth = PyObject_IsTrue(eq.get());
      if (truth < 0) return nullptr;
      return PyBool_FromLong(!truth);
    }
    if (op != Py_EQ || !is_expression(a) || !is_expression(b)) Py_RETURN_NOTIMPLEMENTED;
    const Expression* x = node_ref(a).node;
    const Expression* y = node_ref(b).node;
    return PyBool_FromLong(x == y || *x == *y);
  });
}

}  // namespace zsql::py
