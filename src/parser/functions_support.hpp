#pragma once
// Helpers of the function-call parser that read no tokens: date-part and unit normalisation,
// the character-set name text, and the name-to-form tables of the call entry.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast.hpp"
#include "dialects/dialect_type.hpp"

namespace zsql {

class Parser;

// ---- Date parts and units -------------------------------------------------------------------

// T-SQL and Fabric: an abbreviated date-part name (yy, dw, mcs, ...) becomes a `Var` holding the
// canonical upper-case word; anything else comes back unchanged.
Expression normalize_tsql_date_part(Expression arg);

// Snowflake: the unit named by the first argument of a three-argument DATEDIFF (a name, a string
// literal, or a string literal cast to a character type), or nothing.
std::optional<IntervalUnit> snowflake_unit_from_argument(std::span<const Expression> args);

// Snowflake: the unit named by a DATEADD unit argument (names only), or nothing.
std::optional<IntervalUnit> snowflake_unit_from_name(const Expression& arg);

// Whether the argument has a name text: an identifier, a column without table, or a `Var`.
bool has_date_part_name(const Expression& arg);

// An identifier, or a column without table, becomes a `Var` of its name (case kept); anything
// else comes back unchanged.
Expression date_part_name_to_var(Expression arg);

// The name text of an argument (identifier, column without table, `Var`), or nothing.
std::optional<std::string_view> date_part_name_text(const Expression& arg);

// The text of a character-set name: in backquotes when it contains white space.
std::string charset_name_text(const Identifier& name);

// A bare unit word written as a name becomes a `Var`; a call keeps its form with its first
// argument converted the same way (WEEK(MONDAY)); anything else comes back unchanged.
Expression unit_expression_to_var(Expression e);

// Per dialect, the unit argument of a few date functions (named as written) becomes a `Var`
// (see unit_expression_to_var). Nothing happens without a dialect.
void normalize_date_unit_argument(const Parser& parser, std::string_view name, std::vector<Expression>& args);

// ---- Name tables of the call entry ----------------------------------------------------------

// The node kind of a function read with exactly one argument by the call entry (ABS, LN, LOWER,
// YEAR, ...), looked up by canonical name; nothing for other names.
struct SimpleUnaryFunction {
  std::string_view name;
  NodeKind kind;
  bool clickhouse_alias;  // the argument may carry a ClickHouse alias (expr AS name)
};
const SimpleUnaryFunction* simple_unary_function(std::string_view canonical_name);

// ASCII upper case of `text` into `buffer` when it fits; nothing otherwise.
template <std::size_t N>
std::optional<std::string_view> ascii_upper_into(std::string_view text, char (&buffer)[N]) {
  if (text.size() > N) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    buffer[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return std::string_view(buffer, text.size());
}

// IGNORE NULLS (true) or RESPECT NULLS (false) at the cursor, both tokens consumed; nothing, and
// nothing consumed, otherwise.
std::optional<bool> parse_null_treatment(Parser& p);

// ---- Nodes built by the function parsers ------------------------------------------------------

// A generic call: the name as given, the arguments; every flag false.
inline Expression make_function_node(std::string_view name, std::vector<Expression> args) {
  Function f;
  f.name = std::string(name);
  f.args = std::move(args);
  return Expression::make<NodeKind::Function>(std::move(f));
}

// A generic aggregate call with its DISTINCT flag and FILTER condition.
inline Expression make_aggregate_function_node(std::string_view name, std::vector<Expression> args, bool distinct,
                                               std::optional<Expression> filter) {
  AggregateFunction f;
  f.name = std::string(name);
  f.args = std::move(args);
  f.distinct = distinct;
  f.filter = std::move(filter);
  return Expression::make<NodeKind::AggregateFunction>(std::move(f));
}

inline Expression make_boolean_node(bool value) {
  return Expression::make<NodeKind::Boolean>(BooleanLiteral{.value = value});
}
inline Expression make_var_node(std::string text) { return Expression::make<NodeKind::Var>(Var{.this_ = std::move(text)}); }
inline Expression make_null_node() { return Expression::make<NodeKind::Null>(); }
inline Expression make_identifier_node(std::string name, bool quoted = false) {
  Identifier id;
  id.name = std::move(name);
  id.quoted = quoted;
  return Expression::make<NodeKind::Identifier>(std::move(id));
}
inline Expression make_string_literal_node(std::string text) {
  return Expression::make<NodeKind::Literal>(Literal(Literal::String{.value = std::move(text)}));
}
inline Expression make_number_literal_node(std::string text) {
  return Expression::make<NodeKind::Literal>(Literal(Literal::Number{.value = std::move(text)}));
}
// `this AS name` with every other alias field empty.
inline Expression make_plain_alias(Expression this_, std::string name, bool quoted = false) {
  Alias a;
  a.this_ = std::move(this_);
  a.alias.name = std::move(name);
  a.alias.quoted = quoted;
  return Expression::make<NodeKind::Alias>(std::move(a));
}
inline Expression make_unary_node(NodeKind kind, Expression arg) {
  UnaryFunc f;
  f.this_ = std::move(arg);
  return Expression(kind, std::move(f));
}
inline Expression make_binary_node(NodeKind kind, Expression a, Expression b) {
  BinaryFunc f;
  f.this_ = std::move(a);
  f.expression = std::move(b);
  return Expression(kind, std::move(f));
}
inline bool is_boolean_true(const Expression& e) {
  const BooleanLiteral* b = e.get_if<BooleanLiteral>();
  return b && e.is(NodeKind::Boolean) && b->value;
}

}  // namespace zsql
