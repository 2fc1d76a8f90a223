// generate: syntax trees given from Python (node objects or node dicts) written as SQL; and the
// reading of `ast` arguments shared with the other functions that take trees.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "args.hpp"
#include "ast/deserialize.hpp"
#include "dialects/dialect.hpp"
#include "errors.hpp"
#include "functions.hpp"
#include "gil.hpp"
#include "json_from_py.hpp"
#include "lib/generate_stage.hpp"
#include "nodes.hpp"
#include "pyref.hpp"

namespace zsql::py {
namespace {

constexpr std::string_view kWrongAst =
    "AST must be an Expression, a dict (single expression), or a list of Expressions/dicts";

void raise_generate_error(std::string message) {
  if (PyObject* cls = generate_error()) raise_message(cls, message);
}

// What a failed read reports after its prefix: the error's own text.
std::string error_text(const CoreError& error) { return error.message.empty() ? to_string(error) : error.message; }

// A node dict read into a node; the error text on failure.
Result<Expression> node_from_dict(PyObject* dict) {
  auto value = json_value_from_py(dict);
  if (!value.ok()) return std::move(value).error();
  return ast_from_json_value(*value);
}

// Reads `ast` into entries: `take_object` turns a node object into an entry, `take_node` a node
// read from a dict.
template <class Entry, class FromObject>
std::optional<std::vector<Entry>> decode(PyObject* ast, FromObject&& take_object) {
  std::vector<Entry> out;
  if (is_expression(ast)) {
    out.push_back(take_object(ast));
    return out;
  }
  if (PyDict_Check(ast)) {
    auto node = node_from_dict(ast);
    if (!node.ok()) {
      raise_generate_error("Failed to decode AST expression: " + error_text(node.error()));
      return std::nullopt;
    }
    out.push_back(Entry(std::move(node).value()));
    return out;
  }
  if (PyList_Check(ast)) {
    const Py_ssize_t start_length = PyList_GET_SIZE(ast);
    // Reading a dict can run Python code that shrinks the list: stop at its current end.
    for (Py_ssize_t i = 0; i < start_length && i < PyList_GET_SIZE(ast); ++i) {
      PyRef item = PyRef::borrow(PyList_GET_ITEM(ast, i));
      if (is_expression(item.get())) {
        out.push_back(take_object(item.get()));
        continue;
      }
      auto node = node_from_dict(item.get());
      if (!node.ok()) {
        raise_generate_error("Failed to decode AST expression list item: " + error_text(node.error()));
        return std::nullopt;
      }
      out.push_back(Entry(std::move(node).value()));
    }
    return out;
  }
  raise_generate_error(std::string(kWrongAst));
  return std::nullopt;
}

constexpr const char* kGenerateParams[] = {"ast", "dialect", "pretty"};
constexpr ArgSpec kGenerateSpec{"generate", kGenerateParams, 2, 1};

}  // namespace

std::optional<std::vector<Expression>> decode_ast_input(PyObject* ast) {
  return decode<Expression>(ast, [](PyObject* obj) { return node_ref(obj)->clone(); });
}

std::optional<std::vector<NodeRef>> decode_ast_refs(PyObject* ast) {
  struct Owned {
    explicit Owned(Expression&& node) {
      auto tree = std::make_shared<const Expression>(std::move(node));
      ref = NodeRef{tree, tree.get()};
    }
    explicit Owned(const NodeRef& r) : ref(r) {}
    NodeRef ref;
  };
  auto entries = decode<Owned>(ast, [](PyObject* obj) { return Owned(node_ref(obj)); });
  if (!entries) return std::nullopt;
  std::vector<NodeRef> out;
  out.reserve(entries->size());
  for (auto& e : *entries) out.push_back(std::move(e.ref));
  return out;
}

PyObject* py_generate(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kGenerateSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view name;
  bool pretty = false;
  if (!a.text(1, "generic", &name) || !a.flag(2, false, &pretty)) return nullptr;
  DialectType type;
  if (!resolve_dialect_name(name, &type)) return nullptr;
  // Node objects are read in place (their trees never change); dicts are read into new trees.
  auto trees = decode_ast_refs(a[0]);
  if (!trees) return nullptr;

  auto result = without_gil([&]() -> Result<std::vector<std::string>> {
    Dialect dialect = dialect_for_type(type);
    std::vector<std::string> texts;
    texts.reserve(trees->size());
    for (NodeRef& tree : *trees) {
      TRY_ASSIGN(std::string sql, pretty ? pipeline::generate_pretty(dialect, *tree)
                                         : pipeline::generate_plain(dialect, *tree));
      texts.push_back(std::move(sql));
      tree = NodeRef();  // a tree read from a dict is released as soon as it is written
    }
    return texts;
  });
  if (!result) return nullptr;
  if (!result->ok()) return raise_core_error(result->error(), ErrorMapping::Generate);
  const auto& texts = result->value();
  PyRef list(PyList_New(static_cast<Py_ssize_t>(texts.size())));
  if (!list) return nullptr;
  for (size_t i = 0; i < texts.size(); ++i) {
    PyObject* s = PyUnicode_FromStringAndSize(texts[i].data(), static_cast<Py_ssize_t>(texts[i].size()));
    if (!s) return nullptr;
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), s);
  }
  return list.release();
}

}  // namespace zsql::py
