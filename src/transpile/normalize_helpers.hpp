#pragma once
// Small builders and tests shared by the normalization families (normalize_node and its families,
// and the scalar-function family). Everything here is pure: nodes in, nodes out, no state.
//
// New nodes take the defaults every normalization rule uses: a new Function has only its name and
// arguments; a new Cast has no format, default, comments or inferred type and is not written
// with "::"; a new BinaryOp has empty comment lists and no inferred type; a new Identifier is
// unquoted.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ast/accessors.hpp"
#include "ast/ast.hpp"
#include "core/result.hpp"
#include "dialects/dialect_type.hpp"
#include "transpile/passes.hpp"

namespace zsql::norm {

// ---- Text ---------------------------------------------------------------------------------

// ASCII case-insensitive comparison over the whole text (lengths first).
bool iequals(std::string_view a, std::string_view b) noexcept;
bool istarts_with(std::string_view text, std::string_view prefix) noexcept;
bool iends_with(std::string_view text, std::string_view suffix) noexcept;
std::string ascii_upper(std::string_view text);
std::string ascii_lower(std::string_view text);
// Every occurrence of `from` replaced by `to`, left to right.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);
// An optional sign followed by at least one ASCII digit, read as a signed 64-bit value.
std::optional<int64_t> read_i64(std::string_view text) noexcept;

// ---- Node builders ------------------------------------------------------------------------

// A date truncated to `unit` (ASCII upper case) as MySQL writes it: DATE(x) for DAY, STR_TO_DATE
// over CONCAT for WEEK, YEAR, MONTH and QUARTER, DATE_TRUNC('unit', x) otherwise.
Expression mysql_date_trunc(const std::string& unit, Expression x);

Expression make_function(std::string_view name, std::vector<Expression> args);
Expression make_cast(Expression value, DataType to);
Expression make_binary(NodeKind kind, Expression left, Expression right);
Expression make_unary(NodeKind kind, Expression operand);  // Not, Neg
Expression make_paren(Expression inner);
Expression make_not(Expression operand);
Expression make_bool(bool value);
Expression make_null();
Expression make_number(int64_t value);
Expression make_number_text(std::string text);
Expression make_string(std::string text);
Expression make_identifier(std::string_view name);
// IS NULL / IS NOT NULL in prefix-free form (not postfix).
Expression make_is_null(Expression operand, bool negated = false);
// CASE WHEN ... THEN ... [ELSE ...] END without operand.
Expression make_case(std::vector<std::pair<Expression, Expression>> whens, std::optional<Expression> else_value);
// Data types.
DataType custom_type(std::string_view name);
DataType double_type();
DataType float_type(bool real_spelling = false);
DataType text_type();
DataType varchar_type();
DataType date_type();
DataType timestamp_type();
DataType decimal_type(std::optional<uint32_t> precision = std::nullopt, std::optional<uint32_t> scale = std::nullopt);
DataType integer_type(bool integer_spelling = false);

// ---- Node tests ---------------------------------------------------------------------------

// The text of a string literal (plain string kind only), nullptr for anything else.
const std::string* string_literal_text(const Expression& node) noexcept;
// The text of any string-like literal (string, national, triple-quoted, escape, dollar, raw).
const std::string* string_like_literal_text(const Expression& node) noexcept;
// The text of a number literal, nullptr for anything else.
const std::string* number_literal_text(const Expression& node) noexcept;
// A number literal whose text is exactly `text`.
bool is_number_literal(const Expression& node, std::string_view text) noexcept;
bool is_string_literal(const Expression& node) noexcept;
// Literal, Identifier or Column: operands that need no parentheses.
bool is_simple_operand(const Expression& node) noexcept;
// `node` when simple, else in a Paren.
Expression paren_unless_simple(Expression node);
// A Function (not an aggregate) named `name`, ASCII case-insensitive.
bool is_function_named(const Expression& node, std::string_view name) noexcept;

// ---- Shared helpers of the families -------------------------------------------------------

// A new Function "LOWER"(x).
Expression lower_function(Expression x);
// x - 1: folded for integer number literals (and NEG of one), else Sub(copy of x, 1).
Expression minus_one(const Expression& x);
// The text of a string or number literal, an identifier's name, "-" + the operand's text for a
// Neg, "1" otherwise.
std::string literal_text_of(const Expression& node);

enum class NumericClass : uint8_t { Floating, Decimal, Integer, Unknown };
NumericClass numeric_class(const Expression& node);
NumericClass numeric_class_of_type(const DataType& type);

enum class TemporalClass : uint8_t { Time, Date, DateTime, Unknown };
TemporalClass temporal_class(const Expression& node);
TemporalClass temporal_class_of_type(const DataType& type);

// Whether the expression has a time value: a time literal, CURRENT_TIME, LOCALTIME, a cast to a
// time type, or a node whose inferred type is one.
bool is_time_valued(const Expression& node);
// 0 second, 1 millisecond, 2 microsecond, 3 epoch; nothing for other unit words.
std::optional<uint8_t> seconds_unit_code(std::string_view text);
// A sub-second extraction (EXTRACT or DATEPART/DATE_PART of seconds, milliseconds,
// microseconds, or the epoch of a time value): its unit code and a copy of the measured value.
std::optional<std::pair<uint8_t, Expression>> seconds_extract_unit(const Expression& node);
bool is_datepart_extraction(const Expression& node);
// A Function DATEPART or DATE_PART with exactly two arguments.
bool is_datepart_call(const Expression& node) noexcept;
bool is_interval_data_type(const DataType& type) noexcept;
// An Interval node, or a cast to an interval type.
bool is_interval_typed(const Expression& node) noexcept;
bool is_unknown_data_type(const DataType& type) noexcept;
// char or var_char, or a struct with such a field (recursively).
bool is_char_type(const DataType& type);

// Casts.
Expression cast_literal_to_date(Expression x);
Expression cast_literal_to_datetime2(Expression x);
Expression cast_timestamp_then_date(Expression x);
Expression cast_to_decimal_39_1(Expression x);
// x unchanged when it is already a cast to a character type, a string-like literal or a
// Concat; else CAST(x AS TEXT).
Expression text_cast_unless_string(Expression x);
// DECIMAL without scale (or scale 0) widened to scale 1; anything else unchanged.
Expression widen_decimal_to_scale_1(Expression x);

// Integer widths: rank 0 tiny_int, 1 small_int, 2 int, 3 big_int.
struct IntegerWidth {
  uint8_t rank;
  DataType type;
};
std::optional<IntegerWidth> integer_width_of_type(const DataType& type);
std::optional<IntegerWidth> integer_width(const Expression& node, DialectType read);
// x unchanged when it already is a cast to the same integer type, else CAST(x AS type).
Expression cast_to_integer_width(Expression x, const DataType& type);

// Constant classification of a numeric operand (casts, Neg and Paren looked through).
struct ConstantClass {
  enum Kind : uint8_t { Zero, Finite, NonFinite, NotConstant } kind;
  double value = 0;
};
ConstantClass constant_class(const Expression& node);

// The ClickHouse floating type for a floating data type, nothing for other types.
std::optional<DataType> float_type_for_clickhouse(const DataType& type, DialectType read);
// A cast to a floating type retyped for ClickHouse (Alias, Neg and Paren looked through).
Expression retype_float_cast(Expression node, DialectType read);

// CAST(CAST(CAST(a AS DOUBLE) / b AS INTEGER) AS NUMERIC) (DECIMAL for Fabric).
Expression tsql_div_function(Expression a, Expression b, DialectType write);
// PATINDEX(pattern, subject) > 0, both arguments in LOWER(...) when case-insensitive.
Expression build_patindex_gt_zero(Expression subject, Expression pattern, bool case_insensitive);

// CONCAT(a, b, ...) with at least two arguments as a + b + ..., as a || b || ..., or with every
// argument cast to VARCHAR; anything else unchanged.
Expression concat_to_plus_chain(Expression x);
Expression concat_to_pipe_chain(Expression x);
Expression concat_args_to_varchar(Expression x);
// The ORDER BY items with every descending key without explicit NULLS placement made NULLS FIRST.
void nulls_first_for_desc(std::vector<Ordered>& items);

// A timestamp literal text that carries a zone (a numeric offset or a zone abbreviation).
bool timestamp_text_has_zone(std::string_view text) noexcept;

// The Unsupported error of strict mode, or the node unchanged.
Result<Expression> unsupported_or_keep(Expression node, const NormalizationContext& context, std::string_view message);

}  // namespace zsql::norm
