#pragma once
// The routines of the DuckDB per-node transform. Like the other per-dialect transforms it is not
// told which side of a transpile DuckDB is on; every rule applies both ways.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ast/ast.hpp"
#include "core/result.hpp"

namespace zsql {

// ---- Expression rewrite companions ----------------------------------------------------------
Expression duckdb_map_data_type(DataType type);
Expression duckdb_normalize_interval_literal(Interval interval);
Expression duckdb_normalize_json_path(Expression path);
std::vector<Expression> duckdb_prefix_alias_projections(std::vector<Expression> projections);
std::vector<FunctionParameter> duckdb_map_parameter_types(std::vector<FunctionParameter> parameters);
std::vector<std::pair<Expression, Expression>> push_window_into_isnan_whens(
    std::vector<std::pair<Expression, Expression>> whens, const Over& window);

// ---- Function calls and aggregates ----------------------------------------------------------
Result<Expression> duckdb_transform_function(Function call);
Result<Expression> duckdb_transform_aggregate(AggregateFunction aggregate);

// ---- Template SQL and printing --------------------------------------------------------------
// The SQL text of a node with the default generator settings; the empty text when it fails.
std::string print_default_sql(const Expression& node);
// The text of a random-generator argument: ("RANDOM()", true) for an unseeded random call, else
// the text of its seed (or of the argument itself) and false.
std::pair<std::string, bool> print_random_seed_sql(const Expression& node);
// A statement template: SQL text whose placeholders {0}, {1}, ... stand for expressions. It is
// parsed once, on first use (the text is the cache key, so it must be a constant of static storage);
// each call copies the tree and puts copies of the arguments in place of the placeholders. The
// result is the template's statement inside a subquery, or the error of its parse.
Result<Expression> instantiate_sql_template(std::string_view text, const std::vector<const Expression*>& args);

// ---- Dates and formats ----------------------------------------------------------------------
Expression duckdb_dateadd_by_unit(std::vector<Expression> args);
Expression duckdb_datediff_by_unit(std::vector<Expression> args);
Expression duckdb_date_part_by_unit(std::vector<Expression> args);
std::string format_elements_to_strftime(std::string_view text);
Expression format_elements_literal_to_strftime(Expression node);
Expression percent_format_to_strftime(const Expression& node);
Expression fractional_seconds_format_fix(Expression node);
bool is_float_number_literal(const Expression& node);
Expression empty_struct_map_cast_fix(Expression node);

// ---- Small builders shared by the DuckDB rules ----------------------------------------------
namespace duckdb_local {
Expression interval_of(Expression amount, IntervalUnit unit);
Expression lambda_of(std::string_view parameter, Expression body);
Expression column_named(std::string_view name);
Expression case_of(std::vector<std::pair<Expression, Expression>> whens, std::optional<Expression> otherwise);
Expression is_null_of(Expression e);
Expression json_arrow(NodeKind kind, Expression subject, Expression path);
Expression weekday_number(const Expression& day);
Expression paren_if_arithmetic(Expression e);
// NAME(x, s) with a scale: ROUND(NAME(x * POWER(10, s)) / POWER(10, s), s), NAME being FLOOR or CEIL.
Expression rounded_to_scale(std::string_view name, Expression x, Expression s);
Expression wrap_in_window(Expression e, const Over& window);
Expression parenthesize_shift_operand(Expression e);
Expression seeded_random_fraction(Expression x);
}  // namespace duckdb_local

}  // namespace zsql
