#pragma once
// The routines of the T-SQL per-node transform (shared with Fabric, which runs the T-SQL step
// after its own rules). None of them reads the dialect pair: the same rules apply whichever side
// of a transpile T-SQL is on.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast.hpp"
#include "core/result.hpp"

namespace zsql {

// ---- Support routines -------------------------------------------------------------------

// CONVERT(type, value, 2).
Expression tsql_convert_style_2(DataType type, Expression value);
// ISNULL(JSON_QUERY(x, path), JSON_VALUE(x, path)): objects and arrays through JSON_QUERY, scalars
// through JSON_VALUE.
Expression tsql_json_query_or_value(Expression subject, Expression path);
// A JSON path text in the "$" form: "a.b" -> "$.a.b", "[0]" -> "$[0]", "$.x" stays.
Expression tsql_dollar_json_path(Expression path);
// The text of a string literal, also through casts to a character type.
std::optional<std::string_view> string_literal_text(const Expression& node);
// CAST(GETDATE() AS type).
Expression cast_getdate_as(DataType type);
// GETDATE().
Expression getdate_call();
// Drops the ORDER BY inside an aggregate call.
AggFunc& clear_aggregate_order_by(AggFunc& agg);
// CAST(NAME(CASE WHEN x THEN 1 WHEN NOT x THEN 0 ELSE NULL END) AS BIT), the conditions
// guarded by the filter when there is one.
Result<Expression> boolean_aggregate_to_bit(Expression operand, std::optional<Expression> filter,
                                            std::string_view name);
// The name under which the columns of the query's only source appear.
std::optional<Identifier> single_from_source_name(const Select& select);

// A small reader of this dialect's own.
namespace tsql_local {
// Whether the text spells "hex" in any ASCII case.
bool is_hex_encoding_name(std::string_view text) noexcept;
}  // namespace tsql_local

// ---- Data types -------------------------------------------------------------------------

struct TypeNameParams {
  std::string_view base;
  std::optional<uint32_t> p1;
  std::optional<uint32_t> p2;
};
TypeNameParams split_type_name_params(std::string_view name);
Expression tsql_map_data_type(DataType type);
Expression fabric_map_data_type(DataType type);
std::string fabric_decimal_type_text(std::optional<uint32_t> precision, std::optional<uint32_t> scale);

// ---- Function calls and date formats ----------------------------------------------------

Result<Expression> tsql_transform_function(Function call);
Expression tsql_to_date_with_format(std::vector<Expression> args);
Expression tsql_to_timestamp_with_format(std::vector<Expression> args);
Expression tsql_to_char_with_format(std::vector<Expression> args);
std::string pg_format_to_strftime(std::string_view format);

// ---- Predicates, aggregates and queries -------------------------------------------------

Expression is_true_false_rewrite(Expression operand, bool truth, bool negated);
std::optional<Expression> quantified_comparison_rewrite(const QuantifiedExpr& quantified, bool any);
Result<Expression> tsql_rewrite_aggregate_call(AggregateFunction agg);
Expression hoist_bit_cast_out_of_window(WindowFunction window);
Expression tsql_row_value_predicates(Expression node, const std::optional<Identifier>& outer, bool negated);
Result<Join> tsql_lateral_join_to_apply(Join join);
Expression strip_lateral_marker(Expression source);
bool is_trivially_true(const Expression& node) noexcept;
Expression tsql_rewrite_select(Select select);
Expression name_fromless_select_columns(Expression query);
Expression tsql_rewrite_cte(Cte cte);
Expression tsql_rewrite_subquery(Subquery subquery);

// ---- Engine step ------------------------------------------------------------------------

// Re-qualifies columns of the lateral alias with the new source alias.
struct RequalifyLateralColumns {
  const Identifier& lateral_alias;
  const Identifier& new_alias;
  Result<Expression> operator()(Expression node) const;
};
Result<Expression> requalify_lateral_columns(Expression node, const Identifier& lateral_alias,
                                             const Identifier& new_alias);

}  // namespace zsql
