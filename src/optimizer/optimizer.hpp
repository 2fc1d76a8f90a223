#pragma once
// The optimizer: a fixed sequence of rules, each taking a whole statement and returning it
// rewritten, chosen and bounded by the statement's size. Column qualification (rule 0) runs when a
// schema is given; reserved-word quoting (rule 10) runs only on request; type annotation (rule 11)
// uses the schema when there is one.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ast/ast.hpp"
#include "dialects/dialect_type.hpp"
#include "schema/schema.hpp"

namespace zsql {

struct OptimizerOptions {
  // With a schema, rule 0 qualifies the columns of the statement.
  std::shared_ptr<const SchemaProvider> schema;
  bool merge_flag = true;
  bool quote_identifiers = false;
  DialectType dialect = DialectType::Generic;
};

// The fourteen rule ids 0..13 in order.
std::span<const uint8_t> default_optimizer_rules();

// Never fails.
Expression optimize_pipeline(Expression statement, const OptimizerOptions& options, std::span<const uint8_t> rules);

// Counts taken before any rule runs: every node, the deepest depth (root 0), the AND/OR nodes.
struct TreeMeasures {
  uint64_t node_count = 0;
  uint64_t max_depth = 0;
  uint64_t connective_count = 0;
};
TreeMeasures measure_tree(const Expression& statement);

// ---- rules ----

// The bare condition a statement is (through parentheses) in conjunctive (or disjunctive) normal
// form; nothing when the normal form would exceed the distance limit.
std::optional<Expression> normalize_conditions(Expression statement, bool disjunctive, int64_t limit);

// In a SELECT whose joins are all inner, cross or natural: joins after the joins their ON refers to
// (ties by name); then INNER/OUTER words dropped, CROSS without ON, other joins without a condition
// get ON TRUE.
Expression reorder_joins(Expression statement);

// The derived tables of a SELECT's FROM and JOIN items as CTEs of its WITH clause (one CTE for
// derived tables whose queries read the same), referenced in their place.
Expression derived_tables_to_ctes(Expression statement);

// Derived tables that are plain projections over their own FROM dissolved into the queries around
// them, innermost first (with `merge_flag`, only a derived table that is its SELECT's one source).
Expression merge_derived_tables(Expression node, bool merge_flag);
// Single-use CTEs of the top SELECT moved into their place, then derived tables merged.
Expression merge_subqueries(Expression statement, bool merge_flag);

// LEFT joins whose source no column of the query outside the join's own conditions refers to are
// removed (decided on the statement's scopes; queries without unqualified columns only).
Expression eliminate_joins(Expression statement);

// Identifiers the dialect cannot take unquoted (leading digit, characters other than ASCII letters,
// digits and "_", reserved words of the dialect) get their quoted flag; nothing is unquoted.
Expression quote_reserved_identifiers(Expression statement, DialectType dialect);

// One bottom-up pass of the boolean simplifier.
Expression simplify_expression(Expression node);
// Whether two trees have the same debug text.
bool same_debug_text(const Expression& a, const Expression& b);
std::string simplification_key(const Expression& node);

// Inferred types, explicit AS and ASC, function spans, CASE comments and string-literal casts to
// character types removed.
Expression canonicalize_notation(Expression statement, DialectType dialect);

}  // namespace zsql
