// The builder call protocol and the module builder functions (select, from_, column, lit, and_,
// func, update, insert, union, ...). Each describes the node it wants as a spec, runs it in the
// core with the interpreter lock held, and returns a new node object.
#include "builders.hpp"

#include <string>

#include "args.hpp"
#include "errors.hpp"
#include "functions.hpp"
#include "nodes.hpp"
#include "pyref.hpp"

namespace zsql::py {

using builder::BuilderExpr;
using builder::BuilderOp;
using builder::BuilderPlan;

namespace {

constexpr std::string_view kCopyFalse = "copy=False is not supported; Zalvorin builder expressions are immutable";

std::optional<std::string> owned_text(PyObject* str) {
  std::string_view view;
  if (!utf8_view(str, &view)) return std::nullopt;
  return std::string(view);
}

bool optional_dialect(const Args& a, size_t i, std::optional<std::string_view>* out) {
  return a.optional_text(i, out);
}

// copy: a bool; False is refused.
bool check_copy(const Args& a, size_t i) {
  bool copy = true;
  if (!a.flag(i, true, &copy)) return false;
  if (!copy) {
    refuse_copy_false();
    return false;
  }
  return true;
}

BuilderExpr nested(BuilderPlan plan) { return BuilderExpr::Query{std::make_unique<BuilderPlan>(std::move(plan))}; }

}  // namespace

PyObject* refuse_copy_false() { return raise_message(PyExc_NotImplementedError, kCopyFalse); }

std::optional<BuilderExpr> builder_input_from_py(PyObject* value, bool text_as_sql) {
  if (is_expression(value)) return BuilderExpr::Node{node_ref(value)->clone()};
  if (value == Py_None) return BuilderExpr::Value{builder::BuilderLiteral(std::monostate{})};
  if (Py_IS_TYPE(value, &PyBool_Type)) return BuilderExpr::Value{builder::BuilderLiteral(value == Py_True)};
  if (PyUnicode_Check(value)) {
    auto text = owned_text(value);
    if (!text) return std::nullopt;
    if (text_as_sql) return BuilderExpr::Sql{std::move(*text)};
    return BuilderExpr::Value{builder::BuilderLiteral(std::move(*text))};
  }
  long long i = PyLong_AsLongLong(value);
  if (i != -1 || !PyErr_Occurred()) return BuilderExpr::Value{builder::BuilderLiteral(static_cast<std::int64_t>(i))};
  PyErr_Clear();
  double d = Py_IS_TYPE(value, &PyFloat_Type) ? PyFloat_AS_DOUBLE(value) : PyFloat_AsDouble(value);
  if (d != -1.0 || !PyErr_Occurred()) return BuilderExpr::Value{builder::BuilderLiteral(d)};
  PyErr_Clear();
  PyRef name(PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(value)), "__name__"));
  if (!name) return std::nullopt;
  PyRef text(PyObject_Str(name.get()));
  if (!text) return std::nullopt;
  PyErr_Format(PyExc_TypeError, "unsupported builder expression input: %U", text.get());
  return std::nullopt;
}

std::optional<std::vector<BuilderExpr>> builder_inputs_from_values(std::span<PyObject* const> values, bool text_as_sql) {
  std::vector<BuilderExpr> out;
  out.reserve(values.size());
  for (PyObject* v : values) {
    auto input = builder_input_from_py(v, text_as_sql);
    if (!input) return std::nullopt;
    out.push_back(std::move(*input));
  }
  return out;
}

std::optional<builder::BuilderAssignments> assignments_from_dict(PyObject* dict) {
  builder::BuilderAssignments out;
  const Py_ssize_t size = PyDict_Size(dict);
  PyObject *key, *value;
  Py_ssize_t pos = 0;
  while (PyDict_Next(dict, &pos, &key, &value)) {
    if (!PyUnicode_Check(key)) {
      PyErr_Format(PyExc_TypeError, "'%s' object cannot be converted to 'PyString'", Py_TYPE(key)->tp_name);
      return std::nullopt;
    }
    // The value's own conversion may run Python code; keep the entry alive while it does.
    PyRef held_key(Py_NewRef(key)), held_value(Py_NewRef(value));
    auto name = owned_text(key);
    if (!name) return std::nullopt;
    auto input = builder_input_from_py(value, false);
    if (!input) return std::nullopt;
    if (PyDict_Size(dict) != size) {
      PyErr_SetString(PyExc_RuntimeError, "dictionary changed size during iteration");
      return std::nullopt;
    }
    out.emplace_back(std::move(*name), std::move(*input));
  }
  return out;
}

PyObject* run_builder_input(BuilderExpr input, std::optional<std::string_view> dialect) {
  BuilderPlan plan{{}, std::move(input)};
  auto result = builder::build_from_plan(dialect.value_or("generic"), std::move(plan));
  if (!result.ok()) return raise_core_error(result.error(), ErrorMapping::Parse);
  return expression_to_pyclass(std::move(*result));
}

PyObject* apply_builder_step(const Expression& receiver, BuilderOp step, std::optional<std::string_view> dialect,
                             bool copy) {
  if (!copy) return refuse_copy_false();
  std::vector<BuilderOp> steps;
  steps.push_back(std::move(step));
  BuilderPlan inner{std::move(steps), BuilderExpr::Node{receiver.clone()}};
  return run_builder_input(nested(std::move(inner)), dialect);
}

std::optional<builder::BuilderBinaryOp> binary_operator_from_name(std::string_view name) {
  static constexpr std::string_view kNames[] = {"eq",  "neq", "lt",  "lte", "gt",   "gte",   "and",   "or",  "xor",
                                                "add", "sub", "mul", "div", "mod", "like", "ilike", "rlike", "is"};
  for (std::size_t i = 0; i < std::size(kNames); ++i)
    if (kNames[i] == name) return static_cast<builder::BuilderBinaryOp>(i);
  raise_message(PyExc_ValueError, "unsupported binary operator: " + std::string(name));
  return std::nullopt;
}

// ---- module builder functions ----

namespace {

constexpr const char* kSelectParams[] = {"dialect", "copy"};
constexpr ArgSpec kSelectSpec{"select", kSelectParams, 0, 0, true};
constexpr const char* kFromParams[] = {"expression", "dialect", "copy"};
constexpr ArgSpec kFromSpec{"from_", kFromParams, 3, 1};
constexpr const char* kColumnParams[] = {"name", "table"};
constexpr ArgSpec kColumnSpec{"column", kColumnParams, 2, 1};
constexpr ArgSpec kColSpec{"col", kColumnParams, 2, 1};
constexpr const char* kTableParams[] = {"name"};
constexpr ArgSpec kTableSpec{"table_", kTableParams, 1, 1};
constexpr const char* kConvertParams[] = {"value", "copy"};
constexpr ArgSpec kConvertSpec{"convert", kConvertParams, 2, 1};
constexpr const char* kLitParams[] = {"value"};
constexpr ArgSpec kLitSpec{"lit", kLitParams, 1, 1};
constexpr const char* kConditionParams[] = {"expression", "dialect", "copy"};
constexpr ArgSpec kConditionSpec{"condition", kConditionParams, 3, 1};
constexpr const char* kFoldParams[] = {"dialect", "copy", "wrap"};
constexpr ArgSpec kAndSpec{"and_", kFoldParams, 0, 0, true};
constexpr ArgSpec kOrSpec{"or_", kFoldParams, 0, 0, true};
constexpr ArgSpec kNotSpec{"not_", kConditionParams, 3, 1};
constexpr const char* kAliasParams[] = {"expression", "alias", "dialect", "copy"};
constexpr ArgSpec kAliasSpec{"alias_", kAliasParams, 4, 2};
constexpr const char* kFuncParams[] = {"name", "dialect", "copy"};
constexpr ArgSpec kFuncSpec{"func", kFuncParams, 1, 1, true};
constexpr const char* kBuiltinParams[] = {"name"};
constexpr ArgSpec kBuiltinSpec{"_builder_builtin", kBuiltinParams, 1, 1, true};
constexpr const char* kExtractParams[] = {"field", "expression"};
constexpr ArgSpec kExtractSpec{"extract", kExtractParams, 2, 2};
constexpr const char* kCaseParams[] = {"expression", "dialect", "copy"};
constexpr ArgSpec kCaseSpec{"case", kCaseParams, 3, 0};
constexpr const char* kUpdateParams[] = {"table", "properties", "where", "from_", "dialect", "copy"};
constexpr ArgSpec kUpdateSpec{"update", kUpdateParams, 6, 1};
constexpr const char* kDeleteParams[] = {"table", "where", "dialect", "copy"};
constexpr ArgSpec kDeleteSpec{"delete", kDeleteParams, 4, 1};
constexpr const char* kInsertParams[] = {"expression", "into", "columns", "dialect", "copy"};
constexpr ArgSpec kInsertSpec{"insert", kInsertParams, 5, 2};
constexpr const char* kMergeParams[] = {"target", "dialect", "copy"};
constexpr ArgSpec kMergeSpec{"merge_into", kMergeParams, 3, 1};
constexpr const char* kSetOpParams[] = {"left", "right", "distinct", "dialect", "copy"};
constexpr ArgSpec kUnionSpec{"union", kSetOpParams, 5, 2};
constexpr ArgSpec kIntersectSpec{"intersect", kSetOpParams, 5, 2};
constexpr ArgSpec kExceptSpec{"except_", kSetOpParams, 5, 2};

// One value argument converted, run as it is.
PyObject* run_value(PyObject* value, bool text_as_sql, std::optional<std::string_view> dialect) {
  auto input = builder_input_from_py(value, text_as_sql);
  if (!input) return nullptr;
  return run_builder_input(std::move(*input), dialect);
}

PyObject* column_function(const ArgSpec& spec, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(spec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view name;
  std::optional<std::string_view> table;
  if (!a.text(0, &name) || !a.optional_text(1, &table)) return nullptr;
  std::string text;
  if (table) {
    text.assign(*table);
    text += '.';
  }
  text += name;
  return run_builder_input(BuilderExpr::Column{std::move(text)}, std::nullopt);
}

PyObject* fold_connective(const ArgSpec& spec, std::string_view op, PyObject* const* args, Py_ssize_t nargs,
                          PyObject* kwnames) {
  Args a(spec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::optional<std::string_view> dialect;
  bool wrap = true;
  if (!optional_dialect(a, 0, &dialect) || !check_copy(a, 1) || !a.flag(2, true, &wrap)) return nullptr;
  auto inputs = builder_inputs_from_values(a.extra(), true);
  if (!inputs) return nullptr;
  if (inputs->empty()) return raise_message(PyExc_ValueError, "at least one expression is required");
  BuilderExpr acc = std::move(inputs->front());
  for (std::size_t i = 1; i < inputs->size(); ++i) {
    auto code = binary_operator_from_name(op);
    if (!code) return nullptr;
    acc = BuilderExpr::Binary{*code, builder::boxed(std::move(acc)), builder::boxed(std::move((*inputs)[i]))};
  }
  return run_builder_input(std::move(acc), dialect);
}

PyObject* set_operation(const ArgSpec& spec, int kind, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(spec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  bool distinct = true;
  std::optional<std::string_view> dialect;
  if (!a.flag(2, true, &distinct) || !optional_dialect(a, 3, &dialect) || !check_copy(a, 4)) return nullptr;
  auto left = builder_input_from_py(a[0], true);
  if (!left) return nullptr;
  auto right = builder_input_from_py(a[1], true);
  if (!right) return nullptr;
  std::vector<BuilderOp> steps;
  if (kind == 0) {
    steps.push_back(BuilderOp::Union{std::move(*right), distinct});
  } else if (kind == 1) {
    steps.push_back(BuilderOp::Intersect{std::move(*right), distinct});
  } else {
    steps.push_back(BuilderOp::Except{std::move(*right), distinct});
  }
  return run_builder_input(nested(BuilderPlan{std::move(steps), std::move(*left)}), dialect);
}

}  // namespace

PyObject* py_select(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kSelectSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::optional<std::string_view> dialect;
  if (!optional_dialect(a, 0, &dialect) || !check_copy(a, 1)) return nullptr;
  auto inputs = builder_inputs_from_values(a.extra(), true);
  if (!inputs) return nullptr;
  return run_builder_input(BuilderExpr::Select{std::move(*inputs)}, dialect);
}

PyObject* py_from_(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kFromSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::optional<std::string_view> dialect;
  if (!optional_dialect(a, 1, &dialect) || !check_copy(a, 2)) return nullptr;
  auto input = builder_input_from_py(a[0], true);
  if (!input) return nullptr;
  std::vector<BuilderOp> steps;
  steps.push_back(BuilderOp::From{std::move(*input)});
  return run_builder_input(nested(BuilderPlan{std::move(steps), BuilderExpr::Select{}}), dialect);
}

PyObject* py_column(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return column_function(kColumnSpec, args, nargs, kwnames);
}

PyObject* py_col(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return column_function(kColSpec, args, nargs, kwnames);
}

PyObject* py_table_(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kTableSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view name;
  if (!a.text(0, &name)) return nullptr;
  return run_builder_input(BuilderExpr::Table{std::string(name)}, std::nullopt);
}

PyObject* py_convert(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kConvertSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  bool copy = false;
  if (!a.flag(1, false, &copy)) return nullptr;
  return run_value(a[0], false, std::nullopt);
}

PyObject* py_lit(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kLitSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  return run_value(a[0], false, std::nullopt);
}

PyObject* py_condition(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kConditionSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::optional<std::string_view> dialect;
  if (!optional_dialect(a, 1, &dialect) || !check_copy(a, 2)) return nullptr;
  return run_value(a[0], true, dialect);
}

PyObject* py_and_(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return fold_connective(kAndSpec, "and", args, nargs, kwnames);
}

PyObject* py_or_(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return fold_connective(kOrSpec, "or", args, nargs, kwnames);
}

PyObject* py_not_(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kNotSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::optional<std::string_view> dialect;
  if (!optional_dialect(a, 1, &dialect) || !check_copy(a, 2)) return nullptr;
  auto input = builder_input_from_py(a[0], true);
  if (!input) return nullptr;
  return run_builder_input(BuilderExpr::Unary{builder::BuilderUnaryOp::Not, builder::boxed(std::move(*input))}, dialect);
}

PyObject* py_alias_(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kAliasSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view alias;
  std::optional<std::string_view> dialect;
  if (!a.text(1, &alias) || !optional_dialect(a, 2, &dialect) || !check_copy(a, 3)) return nullptr;
  auto input = builder_input_from_py(a[0], true);
  if (!input) return nullptr;
  return run_builder_input(BuilderExpr::Alias{builder::boxed(std::move(*input)), std::string(alias)}, dialect);
}

PyObject* py_func(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kFuncSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view name;
  std::optional<std::string_view> dialect;
  if (!a.text(0, &name) || !optional_dialect(a, 1, &dialect) || !check_copy(a, 2)) return nullptr;
  auto inputs = builder_inputs_from_values(a.extra(), true);
  if (!inputs) return nullptr;
  return run_builder_input(BuilderExpr::Function{std::string(name), std::move(*inputs)}, dialect);
}

PyObject* py__builder_builtin(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kBuiltinSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view name;
  if (!a.text(0, &name)) return nullptr;
  auto function = builder::builtin_function_from_name(name);
  if (!function) {
    return raise_message(PyExc_ValueError, "unknown builder function: " + std::string(name));
  }
  auto inputs = builder_inputs_from_values(a.extra(), true);
  if (!inputs) return nullptr;
  return run_builder_input(BuilderExpr::Builtin{*function, std::move(*inputs)}, std::nullopt);
}

PyObject* py_extract(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kExtractSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view field;
  if (!a.text(0, &field)) return nullptr;
  auto input = builder_input_from_py(a[1], true);
  if (!input) return nullptr;
  return run_builder_input(BuilderExpr::Extract{std::string(field), builder::boxed(std::move(*input))}, std::nullopt);
}

PyObject* py_case(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kCaseSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::optional<std::string_view> dialect;
  if (!optional_dialect(a, 1, &dialect) || !check_copy(a, 2)) return nullptr;
  builder::BoxedExpr operand;
  if (a.given(0)) {
    auto input = builder_input_from_py(a[0], true);
    if (!input) return nullptr;
    operand = builder::boxed(std::move(*input));
  }
  return run_builder_input(BuilderExpr::Case{std::move(operand)}, dialect);
}

PyObject* py_update(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kUpdateSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view table;
  std::optional<std::string_view> from, dialect;
  if (!a.text(0, &table)) return nullptr;
  if (a.given(1) && !PyDict_Check(a[1])) {
      a.type_error(1, "dict");
      return nullptr;
    }
  if (!a.optional_text(3, &from) || !optional_dialect(a, 4, &dialect) || !check_copy(a, 5)) return nullptr;
  builder::BuilderAssignments assignments;
  if (a.given(1)) {
    auto pairs = assignments_from_dict(a[1]);
    if (!pairs) return nullptr;
    assignments = std::move(*pairs);
  }
  builder::BoxedExpr where;
  if (a.given(2)) {
    auto input = builder_input_from_py(a[2], true);
    if (!input) return nullptr;
    where = builder::boxed(std::move(*input));
  }
  std::optional<std::string> from_text;
  if (from) from_text = std::string(*from);
  return run_builder_input(
      BuilderExpr::Update{std::string(table), std::move(assignments), std::move(from_text), std::move(where)}, dialect);
}

PyObject* py_delete(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kDeleteSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view table;
  std::optional<std::string_view> dialect;
  if (!a.text(0, &table) || !optional_dialect(a, 2, &dialect) || !check_copy(a, 3)) return nullptr;
  builder::BoxedExpr where;
  if (a.given(1)) {
    auto input = builder_input_from_py(a[1], true);
    if (!input) return nullptr;
    where = builder::boxed(std::move(*input));
  }
  return run_builder_input(BuilderExpr::Delete{std::string(table), std::move(where)}, dialect);
}

PyObject* py_insert(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kInsertSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view into;
  std::optional<std::string_view> dialect;
  if (!a.text(1, &into)) return nullptr;
  std::vector<std::string> columns;
  if (a.given(2)) {
    PyObject* seq = a[2];
    if (PyUnicode_Check(seq) || !PySequence_Check(seq)) {
      a.type_error(2, "Sequence[str]");
      return nullptr;
    }
    PyRef fast(PySequence_Fast(seq, "columns must be a sequence"));
    if (!fast) return nullptr;
    for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(fast.get()); ++i) {
      PyObject* item = PySequence_Fast_GET_ITEM(fast.get(), i);
      if (!PyUnicode_Check(item)) {
      a.type_error(2, "Sequence[str]");
      return nullptr;
    }
      auto text = owned_text(item);
      if (!text) return nullptr;
      columns.push_back(std::move(*text));
    }
  }
  if (!optional_dialect(a, 3, &dialect) || !check_copy(a, 4)) return nullptr;
  auto source = builder_input_from_py(a[0], true);
  if (!source) return nullptr;
  return run_builder_input(BuilderExpr::Insert{std::string(into), std::move(columns), builder::boxed(std::move(*source))},
                           dialect);
}

PyObject* py_merge_into(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kMergeSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view target;
  std::optional<std::string_view> dialect;
  if (!a.text(0, &target) || !optional_dialect(a, 1, &dialect) || !check_copy(a, 2)) return nullptr;
  return run_builder_input(BuilderExpr::MergeInto{std::string(target)}, dialect);
}

PyObject* py_union(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return set_operation(kUnionSpec, 0, args, nargs, kwnames);
}

PyObject* py_intersect(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return set_operation(kIntersectSpec, 1, args, nargs, kwnames);
}

PyObject* py_except_(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return set_operation(kExceptSpec, 2, args, nargs, kwnames);
}

}  // namespace zsql::py
