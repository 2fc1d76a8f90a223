#pragma once
// Small builders and name helpers shared by the rewrites of the cross-dialect step.
// Every builder fills the fields it does not name with their empty value: no comments, no
// inferred type, flags false.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ast/accessors.hpp"
#include "ast/ast.hpp"
#include "rewrite/kind_set.hpp"

namespace zsql {

// The text upper-cased with full Unicode case mapping (ASCII texts take a fast path).
std::string upper_unicode(std::string_view text);

// A name upper-cased into a fixed buffer for matching against a table of upper-case names.
// Names longer than the buffer (after mapping) never match: `view()` is then empty.
class UpperName {
 public:
  explicit UpperName(std::string_view name);
  std::string_view view() const noexcept { return {data_, size_}; }

 private:
  static constexpr std::size_t kCapacity = 48;
  char data_[kCapacity];
  std::size_t size_ = 0;
};

// The position of each kind's row in a table of rows that carry a `kind` (-1 for a kind without
// one), built at compile time so that a per-node step finds its row with one load.
template <class Row, std::size_t N>
constexpr std::array<int16_t, kKindCount> rows_by_kind(const std::array<Row, N>& rows) {
  std::array<int16_t, kKindCount> index{};
  index.fill(-1);
  for (std::size_t i = 0; i < N; ++i) index[static_cast<std::size_t>(rows[i].kind)] = static_cast<int16_t>(i);
  return index;
}
// The kinds the rows name.
template <class Row, std::size_t N>
constexpr KindSet kinds_of_rows(const std::array<Row, N>& rows) {
  KindSet kinds;
  for (const Row& row : rows) kinds.add(row.kind);
  return kinds;
}

// Tables of rows keyed by a text field (`Key`, a pointer to a string_view member), kept sorted by
// that key and searched by binary search.
// The rows sorted by their key, at compile time.
template <auto Key, class Row, std::size_t N>
constexpr std::array<Row, N> sorted_by(std::array<Row, N> rows) {
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.*Key < b.*Key; });
  return rows;
}
// Whether every key is greater than the one before it (sorted, and no key twice).
template <auto Key, class Row, std::size_t N>
constexpr bool strictly_sorted_by(const std::array<Row, N>& rows) {
  for (std::size_t i = 1; i < N; ++i)
    if (!(rows[i - 1].*Key < rows[i].*Key)) return false;
  return true;
}
// The row whose key equals `key` in a table sorted by that key; null when there is none.
template <auto Key, class Row, std::size_t N>
const Row* find_sorted_by(const std::array<Row, N>& rows, std::string_view key) {
  auto it = std::lower_bound(rows.begin(), rows.end(), key, [](const Row& r, std::string_view k) { return r.*Key < k; });
  return (it != rows.end() && (*it).*Key == key) ? &*it : nullptr;
}

// Whether `text` equals `upper` (an upper-case ASCII text) ignoring ASCII letter case.
bool equals_ascii_upper(std::string_view text, std::string_view upper) noexcept;

// A node of a BinaryOp kind (Add, Sub, Mul, Div, Mod, Eq, Neq, Lt, ..., And, Or).
Expression binary_node(NodeKind kind, Expression left, Expression right);
// A node of a UnaryOp kind (Not, Neg, ...).
Expression unary_op_node(NodeKind kind, Expression operand);
// A node of a UnaryFunc kind (Lower, Upper, Length, ...), without original name.
Expression unary_func_node(NodeKind kind, Expression operand);
Expression paren_node(Expression inner);
Expression null_literal();
// CAST(value AS type): no format, no default, not written with "::".
Expression cast_node(Expression value, DataType type);
// TRY_CAST(value AS type), the same fields as cast_node.
Expression try_cast_node(Expression value, DataType type);
// A `data_type` node holding the type.
Expression data_type_node(DataType type);
// A `data_type` node of the custom type with that name.
Expression custom_type_node(std::string name);
DataType custom_type(std::string name);
// An `identifier` node: unquoted, no comments, no span.
Expression identifier_node(std::string_view name);
// A number literal holding the text as written.
Expression number_literal_text(std::string_view text);
// The text of a string literal (string variant only).
const std::string* string_literal_value(const Expression& node) noexcept;
// The text of a number literal.
const std::string* number_literal_value(const Expression& node) noexcept;
// The node with any `paren` wrappers removed (a view into the node).
const Expression& strip_parens(const Expression& node) noexcept;

}  // namespace zsql
