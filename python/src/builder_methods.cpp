// The builder members of `Expression`: operators and predicates (x + 1, x.eq(1), x.isin(...)),
// the SELECT clause methods (select, from_, join, where, ...), locking, wrapping, set operations,
// CASE branches, and the INSERT/UPDATE/MERGE members. Each builds one spec or one step around a
// deep copy of the receiver, runs it in the core and returns a new node object; the receiver is
// never changed.
#include "builder_methods.hpp"

#include <string>

#include "args.hpp"
#include "builders.hpp"
#include "entry_guard.hpp"
#include "errors.hpp"
#include "helper/text.hpp"
#include "nodes.hpp"
#include "pyref.hpp"

namespace zsql::py {

using builder::BuilderExpr;
using builder::BuilderOp;
using builder::BuilderPlan;

namespace {

using Inputs = std::vector<BuilderExpr>;

// The receiver's node, or nullptr with the TypeError of a receiver that is no node object.
const Expression* receiver_node(PyObject* self) {
  if (!check_expression(self)) return nullptr;
  return &*node_ref(self);
}

// Runs `spec` in the generic dialect (operators and predicates take no dialect).
PyObject* run_generic(BuilderExpr spec) { return run_builder_input(std::move(spec), std::nullopt); }

BuilderExpr receiver_spec(const Expression& node) { return BuilderExpr::Node{node.clone()}; }

PyObject* binary(PyObject* self, builder::BuilderBinaryOp op, PyObject* other, bool text_as_sql) {
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  BuilderExpr left = receiver_spec(*node);
  auto right = builder_input_from_py(other, text_as_sql);
  if (!right) return nullptr;
  return run_generic(BuilderExpr::Binary{op, builder::boxed(std::move(left)), builder::boxed(std::move(*right))});
}

PyObject* unary(PyObject* self, builder::BuilderUnaryOp op) {
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  return run_generic(BuilderExpr::Unary{op, builder::boxed(receiver_spec(*node))});
}

// One-argument methods: bind `other` (or `pattern`) and build the binary node.
constexpr const char* kOtherParams[] = {"other"};
constexpr const char* kPatternParams[] = {"pattern"};

template <builder::BuilderBinaryOp Op, bool TextAsSql, const char* const* Params, const char* Name>
PyObject* binary_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static constexpr ArgSpec spec{Name, std::span<const char* const>(Params, 1), 1, 1};
  Args a(spec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  return binary(self, Op, a[0], TextAsSql);
}

// ---- operator slots: no reflected forms; a left operand that is no node object declines ----

template <builder::BuilderBinaryOp Op>
PyObject* binary_slot(PyObject* left, PyObject* right) noexcept {
  try {
    if (!is_expression(left)) Py_RETURN_NOTIMPLEMENTED;
    return binary(left, Op, right, false);
  } catch (...) {
    return raise_escaped_exception(ErrorMapping::Parse);
  }
}

template <builder::BuilderUnaryOp Op>
PyObject* unary_slot(PyObject* self) noexcept {
  try {
    return unary(self, Op);
  } catch (...) {
    return raise_escaped_exception(ErrorMapping::Parse);
  }
}

// ---- argument helpers ----

bool optional_dialect(const Args& a, size_t i, std::optional<std::string_view>* out) { return a.optional_text(i, out); }

bool copy_flag(const Args& a, size_t i, bool* copy) { return a.flag(i, true, copy); }

// A sequence of str (a str itself refused): the names, taken unchanged.
bool names_from_sequence(const Args& a, size_t i, std::vector<std::string>* out) {
  PyObject* seq = a[i];
  if (PyUnicode_Check(seq) || !PySequence_Check(seq)) return a.type_error(i, "Sequence[str]");
  PyRef fast(PySequence_Fast(seq, "expected a sequence"));
  if (!fast) return false;
  for (Py_ssize_t k = 0; k < PySequence_Fast_GET_SIZE(fast.get()); ++k) {
    PyObject* item = PySequence_Fast_GET_ITEM(fast.get(), k);
    if (!PyUnicode_Check(item)) return a.type_error(i, "Sequence[str]");
    std::string_view text;
    if (!utf8_view(item, &text)) return false;
    out->emplace_back(text);
  }
  return true;
}

// None or a tuple of values (a list is refused), converted with str as SQL text.
bool tuple_inputs(const Args& a, size_t i, bool text_as_sql, Inputs* out) {
  if (!a.given(i)) return true;
  if (!PyTuple_Check(a[i])) return a.type_error(i, "tuple");
  auto inputs = builder_inputs_from_values(
      std::span<PyObject* const>(&PyTuple_GET_ITEM(a[i], 0), static_cast<size_t>(PyTuple_GET_SIZE(a[i]))), text_as_sql);
  if (!inputs) return false;
  *out = std::move(*inputs);
  return true;
}

std::optional<BuilderExpr> optional_input(const Args& a, size_t i, bool text_as_sql, bool* ok) {
  *ok = true;
  if (!a.given(i)) return std::nullopt;
  auto input = builder_input_from_py(a[i], text_as_sql);
  if (!input) *ok = false;
  return input;
}

// ---- the list clauses (select, where, group_by, having, order_by, sort_by, qualify) ----

constexpr const char* kListParams[] = {"append", "dialect", "copy"};

template <class Step>
PyObject* list_clause(const char* name, PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  ArgSpec spec{name, kListParams, 0, 0, true};
  Args a(spec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  bool append = true, copy = true;
  std::optional<std::string_view> dialect;
  if (!a.flag(0, true, &append) || !optional_dialect(a, 1, &dialect) || !copy_flag(a, 2, &copy)) return nullptr;
  auto inputs = builder_inputs_from_values(a.extra(), true);
  if (!inputs) return nullptr;
  return apply_builder_step(*node, Step{std::move(*inputs), append}, dialect, copy);
}

#define ZSQL_LIST_CLAUSE(fn, Step, name)                                                   \
  PyObject* fn(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) { \
    return list_clause<BuilderOp::Step>(name, self, args, nargs, kwnames);                 \
  }
ZSQL_LIST_CLAUSE(m_select, Select, "select")
ZSQL_LIST_CLAUSE(m_where, Where, "where")
ZSQL_LIST_CLAUSE(m_group_by, GroupBy, "group_by")
ZSQL_LIST_CLAUSE(m_having, Having, "having")
ZSQL_LIST_CLAUSE(m_order_by, OrderBy, "order_by")
ZSQL_LIST_CLAUSE(m_sort_by, SortBy, "sort_by")
ZSQL_LIST_CLAUSE(m_qualify, Qualify, "qualify")
#undef ZSQL_LIST_CLAUSE

// ---- one-value clauses (from_, limit, offset) ----

constexpr const char* kOneValueParams[] = {"expression", "dialect", "copy"};

template <class Step, bool TextAsSql>
PyObject* one_value_clause(const char* name, PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                           PyObject* kwnames) {
  ArgSpec spec{name, kOneValueParams, 3, 1};
  Args a(spec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  bool copy = true;
  std::optional<std::string_view> dialect;
  if (!optional_dialect(a, 1, &dialect) || !copy_flag(a, 2, &copy)) return nullptr;
  auto input = builder_input_from_py(a[0], TextAsSql);
  if (!input) return nullptr;
  return apply_builder_step(*node, Step{std::move(*input)}, dialect, copy);
}

PyObject* m_from_(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return one_value_clause<BuilderOp::From, true>("from_", self, args, nargs, kwnames);
}
PyObject* m_limit(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return one_value_clause<BuilderOp::Limit, false>("limit", self, args, nargs, kwnames);
}
PyObject* m_offset(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return one_value_clause<BuilderOp::Offset, false>("offset", self, args, nargs, kwnames);
}

// ---- join ----

// Unicode white space trimmed, ASCII letters lowered, then looked up; nothing for another text.
std::optional<builder::BuilderJoinType> join_type_from_text(std::string_view text) {
  std::string key(trim_unicode_whitespace(text));
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  using J = builder::BuilderJoinType;
  struct Entry {
    std::string_view text;
    J type;
  };
  static constexpr Entry kTable[] = {
      {"", J::Inner},           {"join", J::Inner},          {"inner", J::Inner},       {"inner join", J::Inner},
      {"left", J::Left},        {"left join", J::Left},      {"left outer", J::Left},   {"left outer join", J::Left},
      {"right", J::Right},      {"right join", J::Right},    {"right outer", J::Right}, {"right outer join", J::Right},
      {"full", J::Full},        {"full join", J::Full},      {"full outer", J::Full},   {"full outer join", J::Full},
      {"cross", J::Cross},      {"cross join", J::Cross},
  };
  for (const Entry& e : kTable)
    if (e.text == key) return e.type;
  return std::nullopt;
}

constexpr const char* kJoinParams[] = {"expression", "on", "join_type", "dialect", "copy"};
constexpr ArgSpec kJoinSpec{"join", kJoinParams, 5, 1};

PyObject* m_join(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kJoinSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  std::string_view join_type;
  bool copy = true;
  std::optional<std::string_view> dialect;
  if (!a.text(2, "", &join_type) || !optional_dialect(a, 3, &dialect) || !copy_flag(a, 4, &copy)) return nullptr;
  auto source = builder_input_from_py(a[0], true);
  if (!source) return nullptr;
  bool ok = true;
  auto on = optional_input(a, 1, true, &ok);
  if (!ok) return nullptr;
  auto type = join_type_from_text(join_type);
  if (!type) return raise_message(PyExc_ValueError, "unsupported join type: " + std::string(join_type));
  return apply_builder_step(*node, BuilderOp::Join{std::move(*source), std::move(on), *type}, dialect, copy);
}

// ---- distinct, lateral_view, window ----

constexpr const char* kDistinctParams[] = {"distinct", "copy"};
constexpr ArgSpec kDistinctSpec{"distinct", kDistinctParams, 2, 0};

PyObject* m_distinct(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kDistinctSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  bool distinct = true, copy = true;
  if (!a.flag(0, true, &distinct) || !copy_flag(a, 1, &copy)) return nullptr;
  return apply_builder_step(*node, BuilderOp::Distinct{distinct}, std::nullopt, copy);
}

constexpr const char* kLateralParams[] = {"expression", "table_alias", "column_aliases", "outer", "dialect", "copy"};
constexpr ArgSpec kLateralSpec{"lateral_view", kLateralParams, 6, 1};

PyObject* m_lateral_view(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kLateralSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  std::optional<std::string_view> table_alias, dialect;
  std::vector<std::string> column_aliases;
  bool outer = false, copy = true;
  if (!a.optional_text(1, &table_alias)) return nullptr;
  if (a.given(2) && !names_from_sequence(a, 2, &column_aliases)) return nullptr;
  if (!a.flag(3, false, &outer) || !optional_dialect(a, 4, &dialect) || !copy_flag(a, 5, &copy)) return nullptr;
  auto input = builder_input_from_py(a[0], true);
  if (!input) return nullptr;
  std::optional<std::string> alias;
  if (table_alias) alias = std::string(*table_alias);
  return apply_builder_step(*node, BuilderOp::LateralView{std::move(*input), std::move(alias), std::move(column_aliases), outer},
                            dialect, copy);
}

constexpr const char* kWindowParams[] = {"name", "partition_by", "order_by", "dialect", "copy"};
constexpr ArgSpec kWindowSpec{"window", kWindowParams, 5, 1};

PyObject* m_window(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kWindowSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  std::string_view name;
  std::optional<std::string_view> dialect;
  bool copy = true;
  if (!a.text(0, &name)) return nullptr;
  if (a.given(1) && !PyTuple_Check(a[1])) {
    a.type_error(1, "tuple");
    return nullptr;
  }
  if (a.given(2) && !PyTuple_Check(a[2])) {
    a.type_error(2, "tuple");
    return nullptr;
  }
  if (!optional_dialect(a, 3, &dialect) || !copy_flag(a, 4, &copy)) return nullptr;
  Inputs partition, order;
  if (!tuple_inputs(a, 1, true, &partition) || !tuple_inputs(a, 2, true, &order)) return nullptr;
  return apply_builder_step(*node, BuilderOp::Window{std::string(name), std::move(partition), std::move(order)}, dialect,
                            copy);
}

// ---- locking, hint, ctas, subquery ----

constexpr const char* kCopyOnlyParams[] = {"copy"};
constexpr ArgSpec kForUpdateSpec{"for_update", kCopyOnlyParams, 1, 0};
constexpr ArgSpec kForShareSpec{"for_share", kCopyOnlyParams, 1, 0};

PyObject* lock(const ArgSpec& spec, bool share, PyObject* self, PyObject* const* args, Py_ssize_t nargs,
               PyObject* kwnames) {
  Args a(spec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  bool copy = true;
  if (!copy_flag(a, 0, &copy)) return nullptr;
  return apply_builder_step(*node, BuilderOp::Lock{share}, std::nullopt, copy);
}

PyObject* m_for_update(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return lock(kForUpdateSpec, false, self, args, nargs, kwnames);
}
PyObject* m_for_share(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return lock(kForShareSpec, true, self, args, nargs, kwnames);
}

constexpr const char* kHintParams[] = {"text", "copy"};
constexpr ArgSpec kHintSpec{"hint", kHintParams, 2, 1};

PyObject* m_hint(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kHintSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  std::string_view text;
  bool copy = true;
  if (!a.text(0, &text) || !copy_flag(a, 1, &copy)) return nullptr;
  return apply_builder_step(*node, BuilderOp::Hint{std::string(text)}, std::nullopt, copy);
}

constexpr const char* kCtasParams[] = {"table", "replace", "temporary", "copy"};
constexpr ArgSpec kCtasSpec{"ctas", kCtasParams, 4, 1};

PyObject* m_ctas(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kCtasSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  std::string_view table;
  bool replace = false, temporary = false, copy = true;
  if (!a.text(0, &table) || !a.flag(1, false, &replace) || !a.flag(2, false, &temporary) || !copy_flag(a, 3, &copy))
    return nullptr;
  return apply_builder_step(*node, BuilderOp::Ctas{std::string(table), replace, temporary}, std::nullopt, copy);
}

constexpr const char* kSubqueryParams[] = {"alias", "copy"};
constexpr ArgSpec kSubquerySpec{"subquery", kSubqueryParams, 2, 0};

PyObject* m_subquery(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kSubquerySpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  std::optional<std::string_view> alias;
  bool copy = true;
  if (!a.optional_text(0, &alias) || !copy_flag(a, 1, &copy)) return nullptr;
  std::optional<std::string> owned;
  if (alias) owned = std::string(*alias);
  return apply_builder_step(*node, BuilderOp::Subquery{std::move(owned)}, std::nullopt, copy);
}

// ---- set operations, CASE ----

constexpr const char* kSetOpParams[] = {"expression", "distinct", "dialect", "copy"};

template <class Step>
PyObject* set_operation(const char* name, PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  ArgSpec spec{name, kSetOpParams, 4, 1};
  Args a(spec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  bool distinct = true, copy = true;
  std::optional<std::string_view> dialect;
  if (!a.flag(1, true, &distinct) || !optional_dialect(a, 2, &dialect) || !copy_flag(a, 3, &copy)) return nullptr;
  auto input = builder_input_from_py(a[0], true);
  if (!input) return nullptr;
  return apply_builder_step(*node, Step{std::move(*input), distinct}, dialect, copy);
}

PyObject* m_union(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return set_operation<BuilderOp::Union>("union", self, args, nargs, kwnames);
}
PyObject* m_intersect(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return set_operation<BuilderOp::Intersect>("intersect", self, args, nargs, kwnames);
}
PyObject* m_except_(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return set_operation<BuilderOp::Except>("except_", self, args, nargs, kwnames);
}

constexpr const char* kWhenParams[] = {"condition", "result", "dialect", "copy"};
constexpr ArgSpec kWhenSpec{"when", kWhenParams, 4, 2};

PyObject* m_when(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kWhenSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  bool copy = true;
  std::optional<std::string_view> dialect;
  if (!optional_dialect(a, 2, &dialect) || !copy_flag(a, 3, &copy)) return nullptr;
  auto condition = builder_input_from_py(a[0], true);
  if (!condition) return nullptr;
  auto result = builder_input_from_py(a[1], true);
  if (!result) return nullptr;
  return apply_builder_step(*node, BuilderOp::When{std::move(*condition), std::move(*result)}, dialect, copy);
}

constexpr const char* kElseParams[] = {"result", "dialect", "copy"};
constexpr ArgSpec kElseSpec{"else_", kElseParams, 3, 1};

PyObject* m_else_(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kElseSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  bool copy = true;
  std::optional<std::string_view> dialect;
  if (!optional_dialect(a, 1, &dialect) || !copy_flag(a, 2, &copy)) return nullptr;
  auto result = builder_input_from_py(a[0], true);
  if (!result) return nullptr;
  return apply_builder_step(*node, BuilderOp::Else{std::move(*result)}, dialect, copy);
}

// ---- INSERT, UPDATE and MERGE ----

constexpr const char* kSetParams[] = {"assignments", "copy"};
constexpr ArgSpec kSetSpec{"set_", kSetParams, 2, 1};

PyObject* m_set_(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kSetSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  if (!PyDict_Check(a[0])) {
    a.type_error(0, "dict");
    return nullptr;
  }
  bool copy = true;
  if (!copy_flag(a, 1, &copy)) return nullptr;
  auto pairs = assignments_from_dict(a[0]);
  if (!pairs) return nullptr;
  return apply_builder_step(*node, BuilderOp::Set{std::move(*pairs)}, std::nullopt, copy);
}

constexpr const char* kColumnsParams[] = {"columns", "copy"};
constexpr ArgSpec kColumnsSpec{"columns", kColumnsParams, 2, 1};

PyObject* m_columns(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kColumnsSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  std::vector<std::string> names;
  bool copy = true;
  if (!names_from_sequence(a, 0, &names) || !copy_flag(a, 1, &copy)) return nullptr;
  return apply_builder_step(*node, BuilderOp::Columns{std::move(names)}, std::nullopt, copy);
}

constexpr const char* kValuesParams[] = {"copy"};
constexpr ArgSpec kValuesSpec{"values", kValuesParams, 0, 0, true};

PyObject* m_values(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kValuesSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  bool copy = true;
  if (!copy_flag(a, 0, &copy)) return nullptr;
  auto row = builder_inputs_from_values(a.extra(), false);
  if (!row) return nullptr;
  std::vector<Inputs> rows;
  rows.push_back(std::move(*row));
  return apply_builder_step(*node, BuilderOp::Values{std::move(rows), true}, std::nullopt, copy);
}

constexpr const char* kQueryParams[] = {"query", "copy"};
constexpr ArgSpec kQuerySpec{"query", kQueryParams, 2, 1};

PyObject* m_query(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kQuerySpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  bool copy = true;
  if (!copy_flag(a, 1, &copy)) return nullptr;
  auto query = builder_input_from_py(a[0], true);
  if (!query) return nullptr;
  return apply_builder_step(*node, BuilderOp::Query{std::move(*query)}, std::nullopt, copy);
}

constexpr const char* kMergeUsingParams[] = {"source", "on", "dialect", "copy"};
constexpr ArgSpec kMergeUsingSpec{"merge_using", kMergeUsingParams, 4, 2};

PyObject* m_merge_using(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kMergeUsingSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  bool copy = true;
  std::optional<std::string_view> dialect;
  if (!optional_dialect(a, 2, &dialect) || !copy_flag(a, 3, &copy)) return nullptr;
  auto source = builder_input_from_py(a[0], true);
  if (!source) return nullptr;
  auto on = builder_input_from_py(a[1], true);
  if (!on) return nullptr;
  return apply_builder_step(*node, BuilderOp::MergeUsing{std::move(*source), std::move(*on)}, dialect, copy);
}

constexpr const char* kMatchedUpdateParams[] = {"assignments", "condition", "dialect", "copy"};
constexpr ArgSpec kMatchedUpdateSpec{"when_matched_update", kMatchedUpdateParams, 4, 1};

PyObject* m_when_matched_update(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kMatchedUpdateSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  if (!PyDict_Check(a[0])) {
    a.type_error(0, "dict");
    return nullptr;
  }
  bool copy = true;
  std::optional<std::string_view> dialect;
  if (!optional_dialect(a, 2, &dialect) || !copy_flag(a, 3, &copy)) return nullptr;
  auto pairs = assignments_from_dict(a[0]);
  if (!pairs) return nullptr;
  bool ok = true;
  auto condition = optional_input(a, 1, true, &ok);
  if (!ok) return nullptr;
  return apply_builder_step(*node, BuilderOp::WhenMatchedUpdate{std::move(*pairs), std::move(condition)}, dialect, copy);
}

constexpr const char* kMatchedDeleteParams[] = {"condition", "dialect", "copy"};
constexpr ArgSpec kMatchedDeleteSpec{"when_matched_delete", kMatchedDeleteParams, 3, 0};

PyObject* m_when_matched_delete(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kMatchedDeleteSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  bool copy = true;
  std::optional<std::string_view> dialect;
  if (!optional_dialect(a, 1, &dialect) || !copy_flag(a, 2, &copy)) return nullptr;
  bool ok = true;
  auto condition = optional_input(a, 0, true, &ok);
  if (!ok) return nullptr;
  return apply_builder_step(*node, BuilderOp::WhenMatchedDelete{std::move(condition)}, dialect, copy);
}

constexpr const char* kNotMatchedParams[] = {"columns", "values", "condition", "dialect", "copy"};
constexpr ArgSpec kNotMatchedSpec{"when_not_matched_insert", kNotMatchedParams, 5, 2};

PyObject* m_when_not_matched_insert(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kNotMatchedSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  if (!PyTuple_Check(a[1])) {
    a.type_error(1, "tuple");
    return nullptr;
  }
  std::vector<std::string> columns;
  bool copy = true;
  std::optional<std::string_view> dialect;
  if (!names_from_sequence(a, 0, &columns) || !optional_dialect(a, 3, &dialect) || !copy_flag(a, 4, &copy))
    return nullptr;
  Inputs values;
  if (!tuple_inputs(a, 1, false, &values)) return nullptr;
  bool ok = true;
  auto condition = optional_input(a, 2, true, &ok);
  if (!ok) return nullptr;
  return apply_builder_step(
      *node, BuilderOp::WhenNotMatchedInsert{std::move(columns), std::move(values), std::move(condition)}, dialect, copy);
}

// ---- predicates with their own shapes ----

PyObject* m_not_(PyObject* self, PyObject*) { return unary(self, builder::BuilderUnaryOp::Not); }
PyObject* m_is_null(PyObject* self, PyObject*) { return unary(self, builder::BuilderUnaryOp::IsNull); }
PyObject* m_is_not_null(PyObject* self, PyObject*) { return unary(self, builder::BuilderUnaryOp::IsNotNull); }

PyObject* ordered(PyObject* self, bool desc) {
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  return run_generic(BuilderExpr::Ordered{builder::boxed(receiver_spec(*node)), desc});
}
PyObject* m_asc(PyObject* self, PyObject*) { return ordered(self, false); }
PyObject* m_desc(PyObject* self, PyObject*) { return ordered(self, true); }

constexpr const char* kBetweenParams[] = {"low", "high"};
constexpr ArgSpec kBetweenSpec{"between", kBetweenParams, 2, 2};

PyObject* m_between(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kBetweenSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  BuilderExpr value = receiver_spec(*node);
  auto low = builder_input_from_py(a[0], false);
  if (!low) return nullptr;
  auto high = builder_input_from_py(a[1], false);
  if (!high) return nullptr;
  return run_generic(BuilderExpr::Between{builder::boxed(std::move(value)), builder::boxed(std::move(*low)),
                                          builder::boxed(std::move(*high))});
}

constexpr ArgSpec kIsinSpec{"isin", {}, 0, 0, true};
constexpr ArgSpec kNotInSpec{"not_in", {}, 0, 0, true};

PyObject* in_list(const ArgSpec& spec, bool negated, PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                  PyObject* kwnames) {
  Args a(spec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  BuilderExpr value = receiver_spec(*node);
  auto values = builder_inputs_from_values(a.extra(), false);
  if (!values) return nullptr;
  return run_generic(BuilderExpr::InList{builder::boxed(std::move(value)), std::move(*values), negated});
}

PyObject* m_isin(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return in_list(kIsinSpec, false, self, args, nargs, kwnames);
}
PyObject* m_not_in(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return in_list(kNotInSpec, true, self, args, nargs, kwnames);
}

constexpr const char* kAsParams[] = {"alias"};
constexpr ArgSpec kAsSpec{"as_", kAsParams, 1, 1};
constexpr const char* kCastParams[] = {"to"};
constexpr ArgSpec kCastSpec{"cast", kCastParams, 1, 1};

PyObject* m_as_(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kAsSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  std::string_view alias;
  if (!a.text(0, &alias)) return nullptr;
  return run_generic(BuilderExpr::Alias{builder::boxed(receiver_spec(*node)), std::string(alias)});
}

PyObject* m_cast(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kCastSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  const Expression* node = receiver_node(self);
  if (!node) return nullptr;
  std::string_view to;
  if (!a.text(0, &to)) return nullptr;
  return run_generic(BuilderExpr::Cast{builder::boxed(receiver_spec(*node)), std::string(to)});
}

// ---- the tables ----

template <class F>
PyCFunction as_cfunction(F* f) {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
}

constexpr char kEq[] = "eq", kNeq[] = "neq", kLt[] = "lt", kLte[] = "lte", kGt[] = "gt", kGte[] = "gte",
               kAnd[] = "and_", kOr[] = "or_", kXor[] = "xor", kIs[] = "is_", kLike[] = "like", kILike[] = "ilike",
               kRLike[] = "rlike";

using BO = builder::BuilderBinaryOp;

#define ZSQL_METHOD(name, fn, sig) \
  PyMethodDef { name, as_cfunction(&guarded_fastcall<&fn, ErrorMapping::Parse>), METH_FASTCALL | METH_KEYWORDS, sig "\n--\n\n" }
#define ZSQL_NOARG(name, fn, sig) \
  PyMethodDef { name, as_cfunction(&guarded_noargs<&fn, ErrorMapping::Parse>), METH_NOARGS, sig "\n--\n\n" }

PyMethodDef kBuilderMethods[] = {
    {"eq", as_cfunction(&guarded_fastcall<&binary_method<BO::Eq, false, kOtherParams, kEq>, ErrorMapping::Parse>), METH_FASTCALL | METH_KEYWORDS,
     "eq($self, other)\n--\n\n"},
    {"neq", as_cfunction(&guarded_fastcall<&binary_method<BO::Neq, false, kOtherParams, kNeq>, ErrorMapping::Parse>),
     METH_FASTCALL | METH_KEYWORDS, "neq($self, other)\n--\n\n"},
    {"lt", as_cfunction(&guarded_fastcall<&binary_method<BO::Lt, false, kOtherParams, kLt>, ErrorMapping::Parse>), METH_FASTCALL | METH_KEYWORDS,
     "lt($self, other)\n--\n\n"},
    {"lte", as_cfunction(&guarded_fastcall<&binary_method<BO::Lte, false, kOtherParams, kLte>, ErrorMapping::Parse>),
     METH_FASTCALL | METH_KEYWORDS, "lte($self, other)\n--\n\n"},
    {"gt", as_cfunction(&guarded_fastcall<&binary_method<BO::Gt, false, kOtherParams, kGt>, ErrorMapping::Parse>), METH_FASTCALL | METH_KEYWORDS,
     "gt($self, other)\n--\n\n"},
    {"gte", as_cfunction(&guarded_fastcall<&binary_method<BO::Gte, false, kOtherParams, kGte>, ErrorMapping::Parse>),
     METH_FASTCALL | METH_KEYWORDS, "gte($self, other)\n--\n\n"},
    {"and_", as_cfunction(&guarded_fastcall<&binary_method<BO::And, true, kOtherParams, kAnd>, ErrorMapping::Parse>),
     METH_FASTCALL | METH_KEYWORDS, "and_($self, other)\n--\n\n"},
    {"or_", as_cfunction(&guarded_fastcall<&binary_method<BO::Or, true, kOtherParams, kOr>, ErrorMapping::Parse>), METH_FASTCALL | METH_KEYWORDS,
     "or_($self, other)\n--\n\n"},
    {"xor", as_cfunction(&guarded_fastcall<&binary_method<BO::Xor, true, kOtherParams, kXor>, ErrorMapping::Parse>),
     METH_FASTCALL | METH_KEYWORDS, "xor($self, other)\n--\n\n"},
    {"is_", as_cfunction(&guarded_fastcall<&binary_method<BO::Is, false, kOtherParams, kIs>, ErrorMapping::Parse>),
     METH_FASTCALL | METH_KEYWORDS, "is_($self, other)\n--\n\n"},
    {"like", as_cfunction(&guarded_fastcall<&binary_method<BO::Like, false, kPatternParams, kLike>, ErrorMapping::Parse>),
     METH_FASTCALL | METH_KEYWORDS, "like($self, pattern)\n--\n\n"},
    {"ilike", as_cfunction(&guarded_fastcall<&binary_method<BO::ILike, false, kPatternParams, kILike>, ErrorMapping::Parse>),
     METH_FASTCALL | METH_KEYWORDS, "ilike($self, pattern)\n--\n\n"},
    {"rlike", as_cfunction(&guarded_fastcall<&binary_method<BO::RegexpLike, false, kPatternParams, kRLike>, ErrorMapping::Parse>),
     METH_FASTCALL | METH_KEYWORDS, "rlike($self, pattern)\n--\n\n"},
    ZSQL_NOARG("not_", m_not_, "not_($self)"),
    ZSQL_NOARG("is_null", m_is_null, "is_null($self)"),
    ZSQL_NOARG("is_not_null", m_is_not_null, "is_not_null($self)"),
    ZSQL_NOARG("asc", m_asc, "asc($self)"),
    ZSQL_NOARG("desc", m_desc, "desc($self)"),
    ZSQL_METHOD("between", m_between, "between($self, low, high)"),
    ZSQL_METHOD("isin", m_isin, "isin($self, *expressions)"),
    ZSQL_METHOD("not_in", m_not_in, "not_in($self, *expressions)"),
    ZSQL_METHOD("as_", m_as_, "as_($self, alias)"),
    ZSQL_METHOD("cast", m_cast, "cast($self, to)"),
    ZSQL_METHOD("select", m_select, "select($self, *expressions, append=True, dialect=None, copy=True)"),
    ZSQL_METHOD("from_", m_from_, "from_($self, expression, dialect=None, copy=True)"),
    ZSQL_METHOD("join", m_join, "join($self, expression, on=None, join_type=\"\", dialect=None, copy=True)"),
    ZSQL_METHOD("where", m_where, "where($self, *expressions, append=True, dialect=None, copy=True)"),
    ZSQL_METHOD("group_by", m_group_by, "group_by($self, *expressions, append=True, dialect=None, copy=True)"),
    ZSQL_METHOD("having", m_having, "having($self, *expressions, append=True, dialect=None, copy=True)"),
    ZSQL_METHOD("order_by", m_order_by, "order_by($self, *expressions, append=True, dialect=None, copy=True)"),
    ZSQL_METHOD("sort_by", m_sort_by, "sort_by($self, *expressions, append=True, dialect=None, copy=True)"),
    ZSQL_METHOD("limit", m_limit, "limit($self, expression, dialect=None, copy=True)"),
    ZSQL_METHOD("offset", m_offset, "offset($self, expression, dialect=None, copy=True)"),
    ZSQL_METHOD("distinct", m_distinct, "distinct($self, distinct=True, copy=True)"),
    ZSQL_METHOD("qualify", m_qualify, "qualify($self, *expressions, append=True, dialect=None, copy=True)"),
    ZSQL_METHOD("lateral_view", m_lateral_view,
                "lateral_view($self, expression, table_alias=None, column_aliases=None, outer=False, dialect=None, copy=True)"),
    ZSQL_METHOD("window", m_window, "window($self, name, partition_by=None, order_by=None, dialect=None, copy=True)"),
    ZSQL_METHOD("for_update", m_for_update, "for_update($self, copy=True)"),
    ZSQL_METHOD("for_share", m_for_share, "for_share($self, copy=True)"),
    ZSQL_METHOD("hint", m_hint, "hint($self, text, copy=True)"),
    ZSQL_METHOD("ctas", m_ctas, "ctas($self, table, replace=False, temporary=False, copy=True)"),
    ZSQL_METHOD("subquery", m_subquery, "subquery($self, alias=None, copy=True)"),
    ZSQL_METHOD("union", m_union, "union($self, expression, distinct=True, dialect=None, copy=True)"),
    ZSQL_METHOD("intersect", m_intersect, "intersect($self, expression, distinct=True, dialect=None, copy=True)"),
    ZSQL_METHOD("except_", m_except_, "except_($self, expression, distinct=True, dialect=None, copy=True)"),
    ZSQL_METHOD("when", m_when, "when($self, condition, result, dialect=None, copy=True)"),
    ZSQL_METHOD("else_", m_else_, "else_($self, result, dialect=None, copy=True)"),
    ZSQL_METHOD("set_", m_set_, "set_($self, assignments, copy=True)"),
    ZSQL_METHOD("columns", m_columns, "columns($self, columns, copy=True)"),
    ZSQL_METHOD("values", m_values, "values($self, *values, copy=True)"),
    ZSQL_METHOD("query", m_query, "query($self, query, copy=True)"),
    ZSQL_METHOD("merge_using", m_merge_using, "merge_using($self, source, on, dialect=None, copy=True)"),
    ZSQL_METHOD("when_matched_update", m_when_matched_update,
                "when_matched_update($self, assignments, condition=None, dialect=None, copy=True)"),
    ZSQL_METHOD("when_matched_delete", m_when_matched_delete,
                "when_matched_delete($self, condition=None, dialect=None, copy=True)"),
    ZSQL_METHOD("when_not_matched_insert", m_when_not_matched_insert,
                "when_not_matched_insert($self, columns, values, condition=None, dialect=None, copy=True)"),
    {nullptr, nullptr, 0, nullptr},
};

#undef ZSQL_METHOD
#undef ZSQL_NOARG

}  // namespace

std::span<const PyMethodDef> builder_method_defs() {
  return std::span<const PyMethodDef>(kBuilderMethods, std::size(kBuilderMethods) - 1);
}

std::span<const PyType_Slot> builder_operator_slots() {
  static const PyType_Slot kSlots[] = {
      {Py_nb_add, reinterpret_cast<void*>(&binary_slot<BO::Add>)},
      {Py_nb_subtract, reinterpret_cast<void*>(&binary_slot<BO::Sub>)},
      {Py_nb_multiply, reinterpret_cast<void*>(&binary_slot<BO::Mul>)},
      {Py_nb_true_divide, reinterpret_cast<void*>(&binary_slot<BO::Div>)},
      {Py_nb_remainder, reinterpret_cast<void*>(&binary_slot<BO::Mod>)},
      {Py_nb_and, reinterpret_cast<void*>(&binary_slot<BO::And>)},
      {Py_nb_or, reinterpret_cast<void*>(&binary_slot<BO::Or>)},
      {Py_nb_xor, reinterpret_cast<void*>(&binary_slot<BO::Xor>)},
      {Py_nb_invert, reinterpret_cast<void*>(&unary_slot<builder::BuilderUnaryOp::Not>)},
      {Py_nb_negative, reinterpret_cast<void*>(&unary_slot<builder::BuilderUnaryOp::Neg>)},
  };
  return kSlots;
}

}  // namespace zsql::py
