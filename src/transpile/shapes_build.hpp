#pragma once
// Small builders and tests shared by the query-shape rewrites (arrays, UNNEST, date series,
// QUALIFY, DISTINCT ON, CTE and join reshaping).
//
// Every node built here carries no source information: identifiers are unquoted and without
// comments or span, function calls have every flag false, binary nodes have empty comment lists
// and no inferred type, and a SELECT fills only the clauses it is given.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ast/accessors.hpp"
#include "ast/ast.hpp"
#include "dialects/dialect_type.hpp"
#include "helper/text.hpp"

namespace zsql::shapes {

// ---- Names and texts.

// Same length and equal bytes with the ASCII letters folded to one case.
bool ascii_ieq(std::string_view a, std::string_view b) noexcept;
// Full Unicode case mappings of a UTF-8 text (helper/text.hpp).
using zsql::unicode_lower;
using zsql::unicode_upper;
std::string ascii_upper(std::string_view text);
// "base" when the set does not hold it, else the first free "base_2", "base_3", ...
template <class Set>
std::string first_free_name(const Set& taken, std::string_view base) {
  return unique_name(taken, base);
}

// ---- Leaves.

Identifier ident(std::string_view name);
Expression column(std::string_view name);
Expression column(Identifier name);
Expression qualified_column(std::string_view table, std::string_view name);
Expression number(std::string_view text);
Expression string_literal(std::string_view text);
// The text of a String literal, else nothing.
const std::string* string_literal_value(const Expression& node) noexcept;
// The text of a Number literal, else nothing.
const std::string* number_literal_value(const Expression& node) noexcept;
Expression star();

// ---- Operators and calls.

Expression binary(NodeKind kind, Expression left, Expression right);
Expression paren(Expression inner);
Expression call(std::string_view name, std::vector<Expression> args);
// name => value
Expression named_argument(std::string_view name, Expression value);
Expression cast(Expression value, DataType to);
Expression cast_to_int(Expression value);   // CAST(x AS INT)
Expression cast_to_date(Expression value);  // CAST(x AS DATE), nothing looked at

// Whether the node is a generic call whose name folds to `name` (ASCII, exact length).
bool is_call_named(const Expression& node, std::string_view name) noexcept;

// ---- Query pieces.

// x AS name(columns): no keyword, alias_explicit_as false.
Expression alias(Expression inner, Identifier name, std::vector<Identifier> columns = {});
// A SELECT holding only a projection list and, when `from` is not empty, a FROM list.
Expression bare_select(std::vector<Expression> projections, std::vector<Expression> from = {});
// (query) [AS alias]
Expression subquery(Expression query, std::optional<Identifier> alias = std::nullopt);
// A table reference by name alone.
Expression table(std::string_view name);
// A join of `kind` over `item`, every other field empty.
Join join(Expression item, JoinKind kind);

// The FROM items of a select (an empty list view when it has no FROM clause).
std::vector<Expression>* from_items(Select& select) noexcept;
// An UNNEST source: an `unnest` node, or an `alias` over one.
bool is_unnest_source(const Expression& node) noexcept;
// The `unnest` of an UNNEST source.
UnnestFunc* unnest_of(Expression& node) noexcept;
const UnnestFunc* unnest_of(const Expression& node) noexcept;

// An operand of a new AND: an OR in parentheses (the generator writes operators as the tree
// nests them, so `a OR b` under AND needs its parentheses in the tree), anything else as it is.
Expression as_and_operand(Expression operand);
// The condition `old AND extra` (or `extra` alone when there was none) in a WHERE clause, each
// side through as_and_operand.
void and_into_where(std::optional<Where>& where, Expression extra);

// ---- Services shared with the date passes.

// The upper-case unit word of a series step: "DAY" for no step; the unit of an INTERVAL with a
// simple unit; for an INTERVAL over a string: the second of two words (as written, upper-cased),
// or a single known unit word; otherwise nothing.
std::optional<std::string> interval_step_unit_name(const Expression* step);
// A copy of `node` in which unqualified columns named `name` (exact bytes) are copies of
// `replacement`; only the operands of +, - and * are looked into.
Expression substitute_unqualified_column(const Expression& node, std::string_view name,
                                         const Expression& replacement);
// CAST(-9.223372036854776E+18 + RANDOM() * (9.223372036854776e+18 - -9.223372036854776E+18) AS BIGINT)
Expression random_to_bigint_range();

}  // namespace zsql::shapes
