#pragma once
// Small, pure operations on syntax trees and data types shared by the dialect rewrites, the
// cross-dialect step, the normalization passes and the generator.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ast/ast.hpp"

namespace zsql {

// ---- Data-type tests ------------------------------------------------------------------
// A custom type name is compared in normal form: the part before the first "(", trimmed
// of white space, ASCII letters upper-cased.

// char, var_char, string, text, text_with_length, or a custom CHAR, TEXT, NCHAR, NTEXT,
// STRING, VARCHAR, NVARCHAR, CHARACTER VARYING.
bool data_type_is_text_kind(const DataType& type);
// tiny_int, small_int, int, big_int, float, double, decimal (not boolean), or a custom INT,
// REAL, FLOAT, MONEY, BIGINT, TINYINT, INTEGER, DECIMAL, NUMERIC, SMALLINT, SMALLMONEY.
bool data_type_is_numeric_kind(const DataType& type);
// interval, or a custom type named "interval" (any ASCII case, trimmed, not cut at "(").
bool data_type_is_interval(const DataType& type);

// ---- Node tests -----------------------------------------------------------------------

// A NULL, or a number literal made of an optional sign and decimal digits whose value is 0.
bool is_null_or_zero(const Expression& node);
// A MODE aggregate, or an aggregate or plain function call named "mode" (any ASCII case).
bool is_mode_aggregate(const Expression& node);
// Whether a LATERAL construct is reachable through the FROM structure of the node
// (subqueries, lateral views, joins of kind LATERAL / LEFT LATERAL, joined tables,
// the joins of an UPDATE); conditions and select lists are not searched.
bool contains_lateral(const Expression& node);

// ---- Readers and builders -------------------------------------------------------------

// A number literal holding the value of `text` (trimmed; an optional sign, then decimal
// digits that fit a signed 64-bit integer) when it is greater than 0, in canonical form
// ("007" -> 7, "+12" -> 12); nothing otherwise.
std::optional<Expression> positive_integer_literal(std::string_view text);

// Turns a numeric argument into its canonical form: ":name" / ":1" string literals become
// colon parameters; a string or number literal that reads as a floating-point number becomes
// a number literal (negated when asked); otherwise, when `negate`, a NEG is removed or added.
Expression normalize_numeric_argument(Expression node, bool negate);

// A Var node holding a copy of `text`.
Expression var_from_text(std::string_view text);

// ORDER BY (SELECT NULL).
OrderBy order_by_select_null();

// SELECT * FROM (VALUES ...) AS _v(column1, ...): the record's own column aliases when it
// has any, else column1 ... up to the size of the first row.
Expression values_to_select(Values values);

// The record's FROM replaced by one holding exactly `source`.
Select set_from_source(Select select, Expression source);

// ---- Operations that build on readers of other passes -----------------------------------
// The interval-text readers and the RANGE select-item rewrite belong to the shared rewrite
// steps and the normalization passes; these operations take them as arguments.

using IntervalAmount = std::pair<std::string, Expression>;
// (unit name, amount) of a strictly written interval text ("3 DAY").
using StrictIntervalTextReader = std::optional<IntervalAmount> (*)(std::string_view text);
// (amount as a string literal, unit) of an interval text.
using IntervalTextReader = std::optional<std::pair<Expression, IntervalUnit>> (*)(std::string_view text);
// The unit named by a word or abbreviation.
using IntervalUnitWordReader = std::optional<IntervalUnit> (*)(std::string_view word);
// The rewrite of one select-list item of a SELECT over RANGE.
using RangeSelectItemRewrite = Expression (*)(Expression item);

// The unit name (WEEK, DAY, HOUR, MINUTE, SECOND, MILLISECOND) and amount of an interval
// given as a string literal or an INTERVAL node; nothing for other units and forms.
std::optional<IntervalAmount> interval_unit_name_and_amount(const Expression& node,
                                                            StrictIntervalTextReader parse_interval_text_strict);

// The value and unit of a CAST to INTERVAL or an INTERVAL node (DAY when no unit is known).
std::optional<std::pair<Expression, IntervalUnit>> interval_value_and_unit(const Expression& node,
                                                                          IntervalTextReader parse_interval_text,
                                                                          IntervalUnitWordReader interval_unit_from_word);

// A SELECT whose FROM holds a function named "range" (directly or aliased) has every select
// item rewritten by `rewrite_item`; anything else comes back unchanged.
Expression rewrite_range_source_select(Expression statement, RangeSelectItemRewrite rewrite_item);

}  // namespace zsql
