#pragma once
// Leaf rules that several normalization families share: sub-second extractions, the calendar and
// clock parts of an interval, integer and float typing of arithmetic, literal divisors, pattern
// matching, UNNEST targets and the bridges to the temporal and operator families.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ast/ast.hpp"
#include "core/result.hpp"
#include "transpile/passes.hpp"

namespace zsql::scalar {

// ---- Sub-second extractions ----
enum class SubsecondUnit : std::uint8_t { Second = 0, Millisecond = 1, Microsecond = 2, EpochSecond = 3 };
std::optional<SubsecondUnit> parse_subsecond_unit(std::string_view text);
// EXTRACT(unit FROM x) or DATEPART/DATE_PART(unit, x) of a sub-second unit: the unit and a copy of x.
// The epoch counts only for a time-of-day operand.
std::optional<std::pair<SubsecondUnit, Expression>> match_subsecond_extraction(const Expression& node);
bool is_subsecond_extraction(const Expression& node);
bool is_datepart_call(const Expression& node);
// A time-of-day value: a time literal, CURRENT_TIME, LOCALTIME, a cast to a time type, or a node
// whose inferred type is one (through parentheses and aliases).
bool is_time_expression(const Expression& node);

// ---- Interval parts and the strict-or-keep rule ----
struct IntervalValue {
  __int128 months = 0;
  __int128 days = 0;
  __int128 microseconds = 0;
};
std::vector<std::pair<std::string_view, __int128>> interval_to_unit_parts(const IntervalValue& value);
// An Unsupported error for `feature` when strict, otherwise a copy of the node.
Result<Expression> unsupported_or_keep(const Expression& node, const NormalizationContext& context, std::string_view feature);

// ---- Numeric typing ----
std::optional<std::pair<int, DataType>> integer_type_rank(const DataType& type);
std::optional<std::pair<int, DataType>> integer_type_of_expression(const Expression& node, DialectType source);
Expression cast_to_integer_type_unless_same(Expression node, const DataType& type);
std::optional<DataType> normalize_float_type(const DataType& type, DialectType source);
Expression normalize_float_casts(Expression node, DialectType source);
enum class NumericLiteralClass : std::uint8_t { Zero = 0, FiniteNonZero = 1, NonFinite = 2, NotNumeric = 3 };
std::pair<NumericLiteralClass, double> classify_numeric_literal(const Expression& node);
Expression integer_division_via_double(Expression dividend, Expression divisor, DialectType target);

// ---- Pattern matching ----
Expression lower_call(Expression node);
Expression build_patindex_gt_zero_lowered(Expression text, Expression pattern, bool lower);
bool is_plain_similar_pattern(const SimilarToExpr& similar);

// ---- UNNEST targets and names ----
std::optional<Expression> find_unnested_array(const Expression& node);
Expression column_or_identifier(std::string_view name, std::optional<std::string_view> table);
std::vector<std::string> leading_table_names_lower(const std::vector<Expression>& expressions, size_t n);

// ---- Rule runners of the temporal and operator families ----
Result<Expression> run_temporal_rule(std::uint8_t rule, Expression node, const NormalizationContext& context);
Result<Expression> run_operator_rule(std::uint8_t rule, Expression node, const NormalizationContext& context);

}  // namespace zsql::scalar
