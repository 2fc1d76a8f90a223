#pragma once
// The pieces of the T-SQL/Fabric and PostgreSQL-family passes that other passes and tests use.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "ast/ast.hpp"
#include "core/result.hpp"

namespace zsql {

// ORDER BY / OFFSET steps that tsql_query_fixes runs: OFFSET needs ORDER BY, a nested ORDER BY
// needs OFFSET 0 ROWS; set operations without LIMIT and OFFSET lose their ORDER BY.
Result<Expression> tsql_order_by_offset_fix(Expression node);
Result<Expression> drop_set_operation_order_by(Expression node);

// (a, b) OVERLAPS (c, d) as comparisons of the ordered bounds of both periods.
Result<Expression> overlaps_to_comparisons(Expression node);

// CASE WHEN a >= b THEN a ELSE b END, and the same with <=, built from copies.
Expression greatest_of_two(const Expression& a, const Expression& b);
Expression least_of_two(const Expression& a, const Expression& b);
// FETCH ... n ROWS WITH TIES as TOP (n) WITH TIES; nothing without WITH TIES or a count.
std::optional<Top> fetch_with_ties_to_top(Fetch fetch);
Expression number_literal_one();

// A condition built from predicates only: TRUE is (1 = 1), FALSE (1 = 0), a value x is x <> 0;
// AND, OR, NOT and parentheses are rebuilt around rewritten operands.
Expression rewrite_condition_tree(Expression node);

// An interval text such as '15 minutes' as a T-SQL date part and a positive amount.
std::optional<std::pair<std::string, Expression>> interval_text_part_and_amount(std::string_view text);

// The ASCII lower-cased names a tree uses (identifiers, columns, tables, aliases, CTE names).
void collect_used_names(const Expression& root, std::unordered_set<std::string>& names);

// T-SQL boolean contexts: predicates only where conditions are tested, values elsewhere.
bool is_boolean_predicate(const Expression& node);
bool predicate_may_be_null(const Expression& node);
Expression three_valued_boolean_case(Expression condition, Expression when_true, Expression when_false);
Result<Expression> tsql_boolean_values(Expression node);
Result<Expression> tsql_boolean_condition(Expression node);
Result<Expression> tsql_boolean_nested_queries(Expression node);

// PostgreSQL TRANSLATE on constants; text casts around string constants removed.
std::string translate_text(std::string_view text, std::string_view from, std::string_view to);
Expression strip_text_casts(Expression node);

}  // namespace zsql
