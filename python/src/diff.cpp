// diff: the edits that turn one SQL statement into another, as plain dicts.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "args.hpp"
#include "diff/diff.hpp"
#include "errors.hpp"
#include "functions.hpp"
#include "gil.hpp"
#include "guard/guard.hpp"
#include "lib/parse_stage.hpp"
#include "node_dict.hpp"
#include "pyref.hpp"

namespace zsql::py {
namespace {

constexpr const char* kDiffParams[] = {"sql1", "sql2", "dialect"};
constexpr ArgSpec kDiffSpec{"diff", kDiffParams, 3, 2};

// The one statement of `text`, or the error to raise: the parse's own, or a ParseError when the
// text holds another number of statements.
struct ParsedOne {
  std::optional<Expression> statement;
  std::optional<CoreError> error;
  std::size_t found = 0;
};

ParsedOne parse_single_statement(const Dialect& dialect, std::string_view text) {
  ParsedOne out;
  auto parsed = parse_sql_text(dialect, text, guard::standard_limits_for(dialect.dialect_type));
  if (!parsed.ok()) {
    out.error = std::move(parsed.error());
    return out;
  }
  out.found = parsed->size();
  if (out.found == 1) out.statement = std::move(parsed->front());
  return out;
}

// An edit ready for conversion: its type name and the nodes of its dict.
struct PreparedEdit {
  const char* name;
  Expression expression;
  std::optional<Expression> source, target;
};

struct DiffOutcome {
  std::optional<CoreError> error;
  std::size_t statements_found = 1;
  std::vector<PreparedEdit> edits;
};

bool set_node(PyObject* dict, const char* key, const Expression& node) {
  PyRef value(node_to_dict(node));
  return value && PyDict_SetItemString(dict, key, value.get()) == 0;
}

PyObject* conversion_error() {
  // Memory errors stay what they are; anything else the converter raised is reported as a
  // conversion error with its message.
  if (PyErr_ExceptionMatches(PyExc_MemoryError)) return nullptr;
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  PyRef text(value ? PyObject_Str(value) : nullptr);
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  const char* message = text ? PyUnicode_AsUTF8(text.get()) : nullptr;
  PyErr_Format(PyExc_RuntimeError, "Python conversion error: %s", message ? message : "unknown error");
  return nullptr;
}

}  // namespace

PyObject* py_diff(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kDiffSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view sql1, sql2, dialect_name;
  if (!a.text(0, &sql1) || !a.text(1, &sql2) || !a.text(2, "generic", &dialect_name)) return nullptr;
  DialectType unused;
  if (!resolve_dialect_name(dialect_name, &unused)) return nullptr;

  // The callers' str objects keep their UTF-8 forms alive and unchanged for the whole call.
  auto outcome = without_gil([&] {
    DiffOutcome out;
    Dialect dialect = *resolve_dialect(dialect_name);
    ParsedOne first = parse_single_statement(dialect, sql1);
    if (!first.statement) {
      out.error = std::move(first.error);
      out.statements_found = first.found;
      return out;
    }
    ParsedOne second = parse_single_statement(dialect, sql2);
    if (!second.statement) {
      out.error = std::move(second.error);
      out.statements_found = second.found;
      return out;
    }
    std::vector<DiffEdit> edits = diff_trees(*first.statement, *second.statement, DiffOptions{}, true);
    out.edits.reserve(edits.size());
    for (DiffEdit& e : edits) {
      switch (e.kind) {
        case DiffEditKind::Insert:
          out.edits.push_back({"insert", std::move(e.first), std::nullopt, std::nullopt});
          break;
        case DiffEditKind::Remove:
          out.edits.push_back({"remove", std::move(e.first), std::nullopt, std::nullopt});
          break;
        case DiffEditKind::Move:
        case DiffEditKind::Update: {
          Expression expression = e.second->clone();
          out.edits.push_back({e.kind == DiffEditKind::Move ? "move" : "update", std::move(expression),
                               std::move(e.first), std::move(e.second)});
          break;
        }
        case DiffEditKind::Keep:
          break;  // not asked for
      }
    }
    return out;
  });
  if (!outcome) return nullptr;
  if (outcome->error) return raise_core_error(*outcome->error, ErrorMapping::Parse);
  if (outcome->statements_found != 1)
    return raise_message(parse_error(),
                         "Expected 1 statement, found " + std::to_string(outcome->statements_found));

  PyRef list(PyList_New(0));
  if (!list) return nullptr;
  for (const PreparedEdit& e : outcome->edits) {
    PyRef dict(PyDict_New());
    if (!dict) return nullptr;
    PyRef name(PyUnicode_FromString(e.name));
    if (!name || PyDict_SetItemString(dict.get(), "edit_type", name.get()) != 0) return conversion_error();
    if (!set_node(dict.get(), "expression", e.expression)) return conversion_error();
    if (e.source && (!set_node(dict.get(), "source", *e.source) || !set_node(dict.get(), "target", *e.target)))
      return conversion_error();
    if (PyList_Append(list.get(), dict.get()) != 0) return conversion_error();
  }
  return list.release();
}

}  // namespace zsql::py
