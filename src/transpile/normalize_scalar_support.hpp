#pragma once
// Builders and readers of the scalar-function normalization: small node constructors, the date
// casts, unit texts, the CONVERT style and type tables, DECODE as CASE and the string-position
// forms. Everything is in namespace zsql::scalar so that the names never meet the shared
// normalization helpers of the other families at link time.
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

namespace zsql::scalar {

// ---- Plain node constructors (every field not named at its default) ----
inline Expression call(std::string_view name, std::vector<Expression> args) {
  return expr::function_call(name, std::move(args));
}
template <class... A>
Expression call_of(std::string_view name, A&&... args) {
  std::vector<Expression> v;
  v.reserve(sizeof...(A));
  (v.push_back(std::forward<A>(args)), ...);
  return expr::function_call(name, std::move(v));
}
inline Expression str(std::string_view text) { return expr::string_literal(text); }
inline Expression num(std::int64_t v) { return number_literal_from_i64(v); }
Expression num_text(std::string text);  // a number literal with the given text
inline Expression null_node() { return Expression::make<NodeKind::Null>(); }
template <NodeKind K>
Expression binary(Expression left, Expression right) {
  return Expression::make<K>(BinaryOp{.left = std::move(left), .right = std::move(right)});
}
Expression paren(Expression x);
Expression is_null(Expression x);
Expression not_node(Expression x);
Expression ident(std::string_view name);
Expression cast(Expression x, DataType to);
Expression try_cast(Expression x, DataType to);
Expression searched_case(std::vector<std::pair<Expression, Expression>> whens, std::optional<Expression> else_);
Expression interval_of(Expression amount, std::optional<IntervalUnit> unit);
Expression interval_text(std::string text);  // INTERVAL 'text' with no unit
Expression data_type_node(DataType t);

// Data types.
DataType dt_date();
DataType dt_timestamp(bool tz = false);
DataType dt_custom(std::string_view name);
DataType dt_varchar();
DataType dt_int(bool integer_spelling = false);
DataType dt_bigint();
DataType dt_double();
DataType dt_text();

// ---- Readers ----
// ASCII upper-case copy.
std::string upper(std::string_view text);
bool iequals(std::string_view a, std::string_view b);
bool is_string_literal(const Expression& e);
bool is_number_literal(const Expression& e);
const std::string* number_literal_text(const Expression& e);
bool is_literal_kind(const Expression& e, Literal::Tag tag);
// The name of a generic call ("" for other kinds).
std::string_view function_name(const Expression& e);
// The cast's target type when e is a Cast (not TRY_CAST / SAFE_CAST).
const DataType* cast_target(const Expression& e);
bool is_string_data_type(const DataType& t);

// ---- Unit texts and units ----
std::string expression_type_text(const Expression& e);
// date_part_text / date_part_text_basic: the basic form ignores casts of string literals.
std::string date_part_text(const Expression& e, bool basic = false);
IntervalUnit interval_unit_from_abbreviation(std::string_view upper_text);
IntervalUnit date_part_to_interval_unit(std::string_view upper_text);
IntervalUnit full_date_part_to_interval_unit(std::string_view upper_text);
std::string_view interval_unit_text(IntervalUnit u);
std::optional<IntervalUnit> parse_interval_unit_word(std::string_view word);
std::optional<std::pair<Expression, IntervalUnit>> split_interval_text(std::string_view text);
// Amount and unit of an INTERVAL node, or of CAST('<n> <unit>' AS INTERVAL).
std::optional<std::pair<Expression, IntervalUnit>> interval_value_and_unit(const Expression& e);

// ---- Literal texts and values ----
std::string literal_text_of(const Expression& e);
std::optional<std::uint32_t> number_literal_as_u32(const Expression& e);
std::optional<std::int64_t> integer_literal_value(const Expression& e);
// amount * factor folded when the amount is an integer literal, else a Mul node.
Expression scale_interval_amount(Expression amount, std::int64_t factor);

// ---- Date casts ----
Expression cast_to_date(Expression x);
Expression cast_literal_to_date(Expression x);
Expression cast_literal_to_timestamp(Expression x, bool tz = false);
Expression cast_literal_to_datetime(Expression x);
Expression cast_literal_to_datetime2(Expression x);
Expression cast_timestamp_literal_for_function(Expression x, std::string_view function_name);
Expression cast_date_literal_to_date(Expression x);
Expression cast_timestamp_then_date(Expression x);
Expression cast_datetime_then_date(Expression x);
Expression cast_datetime2_then_date(Expression x);
Expression ensure_cast_to_timestamp(Expression x);
Expression ensure_cast_to_date(Expression x);
Expression ensure_cast_to_datetime(Expression x);
Expression try_cast_to_date(Expression x);
Expression cast_to_timestamp_ns(Expression x);
Expression internal_to_date_call(Expression x);
// Strips TO_DATE(x) (flag set) and recognises TRY_CAST(x AS DATE) (flag set, kept).
std::pair<Expression, bool> strip_date_conversion(Expression x);
Expression date_operand_cast(Expression x);
Expression date_trunc_day(Expression x);
Expression negate_by_multiplication(Expression x);
bool timestamp_text_has_zone(std::string_view text);
// ClickHouse's clock: now64(x), and toTime64(now64(p), p) for the time of day; the outer call
// carries the given comments.
Expression now64_call(Expression x, std::vector<std::string> trailing_comments);
Expression current_time_as_time64(Expression precision, std::vector<std::string> trailing_comments);

// ---- Builders of whole forms ----
std::optional<std::string_view> tsql_convert_style_format(std::uint32_t style);
std::optional<DataType> tsql_type_argument_to_data_type(const Expression& e);
Expression any_value_function_for(Expression x, DialectType target);
Expression concat_ws_null_guard(std::vector<Expression> values, Expression v);
Expression iff_or_null(Expression value, Expression condition);
Expression decode_to_case(Expression subject, std::vector<std::pair<Expression, Expression>> pairs,
                          std::optional<Expression> default_);
const std::vector<Expression>* array_literal_elements(const Expression& e);
// Conditional styles of position_with_start_offset.
enum class PositionStyle : std::uint8_t { If, Iif, Case };
Expression position_with_start_offset(Expression haystack, Expression needle, const Expression& start,
                                      std::optional<Expression> occurrence, std::string_view search_name,
                                      PositionStyle style);
Expression cbrt_as_power(Expression x);
// Snowflake's REGEXP_LIKE(subject, pattern [, parameters]) for ClickHouse: the parameter letters
// become inline options in front of the pattern, which is anchored at both ends (Snowflake matches
// the whole subject). Parameters that cannot be kept fail when `strict` is set and otherwise leave
// a RegexpLike over the three operands.
Result<Expression> regexp_like_to_clickhouse(Expression subject, Expression pattern, std::optional<Expression> parameters,
                                             bool strict, DialectType target);
Expression build_patindex_gt_zero(Expression text, Expression pattern);

}  // namespace zsql::scalar
