// parse, parse_one and parse_data_type: SQL text into node objects. The arguments are converted
// and checked with the interpreter lock held; the parse runs without it.
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "args.hpp"
#include "dialects/dialect.hpp"
#include "errors.hpp"
#include "functions.hpp"
#include "gil.hpp"
#include "guard/guard.hpp"
#include "lib/parse_stage.hpp"
#include "nodes.hpp"
#include "pyref.hpp"

namespace zsql::py {
namespace {

constexpr const char* kParseParams[] = {"sql", "read", "dialect", "error_level"};
constexpr ArgSpec kParseSpec{"parse", kParseParams, 3, 1};
constexpr const char* kParseOneParams[] = {"sql", "read", "dialect", "into", "error_level"};
constexpr ArgSpec kParseOneSpec{"parse_one", kParseOneParams, 3, 1};
constexpr ArgSpec kParseDataTypeSpec{"parse_data_type", kParseParams, 3, 1};

// The common front of the three functions: the text, the dialect (`read`, else `dialect`, else
// generic) and the error level, converted and checked in that order.
struct Front {
  std::string_view sql;
  DialectType dialect = DialectType::Generic;
};

bool read_front(const Args& a, size_t error_level_index, Front* out) {
  std::optional<std::string_view> read, dialect, error_level;
  if (!a.text(0, &out->sql) || !a.optional_text(1, &read) || !a.optional_text(2, &dialect) ||
      !a.optional_text(error_level_index, &error_level))
    return false;
  std::string_view name = read ? *read : dialect.value_or("generic");
  if (!resolve_dialect_name(name, &out->dialect)) return false;
  return validate_error_level(error_level);
}

// The statements of the text; nothing with the exception set on failure.
std::optional<std::vector<Expression>> parse_statements(const Front& front) {
  // The caller's str keeps its UTF-8 form alive and unchanged for the whole call.
  auto result = without_gil([text = front.sql, type = front.dialect] {
    Dialect dialect = dialect_for_type(type);
    return parse_sql_text(dialect, text, guard::standard_limits_for(type));
  });
  if (!result) return std::nullopt;
  if (!result->ok()) {
    raise_core_error(result->error(), ErrorMapping::Parse);
    return std::nullopt;
  }
  return std::move(*result).value();
}

// A `DataType` node object of the whole text.
PyObject* parse_data_type_object(const Front& front) {
  auto result = without_gil([text = front.sql, type = front.dialect] {
    return parse_data_type_guarded(dialect_for_type(type), text);
  });
  if (!result) return nullptr;
  if (!result->ok()) return raise_core_error(result->error(), ErrorMapping::Parse);
  return expression_to_pyclass(Expression::make<NodeKind::DataType>(std::move(*result).value()));
}

}  // namespace

PyObject* py_parse(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kParseSpec);
  Front front;
  if (!a.bind(args, nargs, kwnames) || !read_front(a, 3, &front)) return nullptr;
  auto statements = parse_statements(front);
  if (!statements) return nullptr;
  PyRef list(PyList_New(static_cast<Py_ssize_t>(statements->size())));
  if (!list) return nullptr;
  for (size_t i = 0; i < statements->size(); ++i) {
    PyObject* obj = expression_to_pyclass(std::move((*statements)[i]));
    if (!obj) return nullptr;
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), obj);
  }
  return list.release();
}

PyObject* py_parse_one(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kParseOneSpec);
  Front front;
  if (!a.bind(args, nargs, kwnames) || !read_front(a, 4, &front)) return nullptr;
  if (a.given(3)) {
    PyTypeObject* data_type = node_class(NodeKind::DataType);
    if (!data_type) return nullptr;
    if (a[3] != reinterpret_cast<PyObject*>(data_type))
      return raise_message(PyExc_NotImplementedError, "parse_one(into=...) only supports zalvorin_sql.DataType");
    return parse_data_type_object(front);
  }
  auto statements = parse_statements(front);
  if (!statements) return nullptr;
  if (statements->size() != 1) {
    PyObject* cls = parse_error();
    if (!cls) return nullptr;
    return raise_message(cls, fmt::format("Expected 1 statement, found {}", statements->size()));
  }
  return expression_to_pyclass(std::move(statements->front()));
}

PyObject* py_parse_data_type(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kParseDataTypeSpec);
  Front front;
  if (!a.bind(args, nargs, kwnames) || !read_front(a, 3, &front)) return nullptr;
  return parse_data_type_object(front);
}

}  // namespace zsql::py
