#pragma once
// The bottom-up tree rewrite: one engine for every rewrite step of the system.
//
// transform_bottom_up(tree, step) applies `step` to the nodes of `tree`, children before their
// parent and siblings in field order, and returns the rewritten tree or the first error (after
// which nothing of the tree survives). Operator chains and the other kinds that
// is_stack_decomposable accepts are taken apart on an explicit work stack, so their length never
// deepens the native stack. Every other node goes whole to transform_node_children, which
// rewrites the child fields that the per-kind arm table names for its kind (through the field
// templates below), and then applies the step to the rebuilt node; a kind without an arm reaches
// the step as it came, with nothing below it visited. Each nested run passes through the stack
// guard, so deep nesting continues on new stack segments instead of exhausting the thread's stack.
//
// The main loop rewrites children where they stand in their parent (a node reaches the step only
// once all its children are final), so a tree is never taken apart and put back together.
//
// Errors of the engine's own making:
//   Parse (line, column, start, end all 0) when a wrapped record comes back as another kind:
//            "FROM transformation returned non-FROM expression", "Join transformation returned
//            non-join expression", "TableRef transformation returned non-table expression",
//            "Ordered transformation returned non-Ordered expression".
// The tolerant templates absorb failures: an element whose rewrite fails keeps its earlier value.
#include <string_view>
#include <utility>
#include <vector>

#include "ast/ast.hpp"
#include "core/result.hpp"
#include "rewrite/step.hpp"

namespace zsql {

inline constexpr std::string_view kNonFromResult = "FROM transformation returned non-FROM expression";
inline constexpr std::string_view kNonJoinResult = "Join transformation returned non-join expression";
inline constexpr std::string_view kNonTableResult = "TableRef transformation returned non-table expression";
inline constexpr std::string_view kNonOrderedResult = "Ordered transformation returned non-Ordered expression";

// Entry: runs the main loop on the current stack while more than 1 MiB is left, else on a new
// 8 MiB segment. The same inputs give the same result on either path.
Result<Expression> transform_bottom_up(Expression node, const StepRef& step);
// The same over the node held in `node`, which receives the rewritten tree. On an error the slot
// holds what was left of the tree when the error arose.
Status transform_in_place(Expression& node, const StepRef& step);

// The main loop with its explicit work and result stacks.
Result<Expression> transform_work_stack_loop(Expression root, const StepRef& step);

// Whether the main loop takes the node apart itself (by kind, and for select and the set
// operations by the absence of the clauses that need the per-kind arm).
bool is_stack_decomposable(const Expression& node) noexcept;

// The per-node rewrite of a node the main loop does not take apart.
Result<Expression> transform_node_children(Expression node, const StepRef& step);
Status transform_node_children_in_place(Expression& node, const StepRef& step);

// Whether transform_node_children descends into nodes of this kind.
bool has_child_arm(NodeKind kind) noexcept;

// ---- Field templates. Each takes its value by value and gives it back rewritten, or fails
// ---- (strict templates) having released all of it.

// Strict lists and records of plain children.
Result<std::vector<Expression>> transform_expression_list(std::vector<Expression> list, const StepRef& step);
Result<std::vector<LateralView>> transform_lateral_view_list(std::vector<LateralView> list, const StepRef& step);
Result<std::vector<ExecuteParameter>> transform_execute_parameter_list(std::vector<ExecuteParameter> list,
                                                                      const StepRef& step);
Result<std::vector<std::pair<Expression, Expression>>> transform_expression_pairs(
    std::vector<std::pair<Expression, Expression>> list, const StepRef& step);
Result<OutputClause> transform_output_clause_field(OutputClause clause, const StepRef& step);
Result<With> transform_with_clause(With with, const StepRef& step);

// Records that the step sees as nodes of their own kind; another kind back is an error.
Result<From> transform_from_field(From from, const StepRef& step);
Result<TableRef> transform_table_ref_field(TableRef table, const StepRef& step);
Result<std::vector<TableRef>> transform_table_ref_list(std::vector<TableRef> list, const StepRef& step);
Result<Join> transform_join_field(Join join, const StepRef& step);
// Joins of select and joined_table: `this` and `on` rewritten, then the join given to the step.
Result<std::vector<Join>> transform_join_list(std::vector<Join> list, const StepRef& step);
// Joins of update and delete: every join through transform_join_field.
Result<std::vector<Join>> transform_join_list_by_field(std::vector<Join> list, const StepRef& step);
Result<std::vector<Ordered>> transform_ordered_list(std::vector<Ordered> list, const StepRef& step);

// Data types: the outer type first, then the nested types of what the step returned. Another
// kind back becomes the custom type "UNKNOWN".
Result<DataType> transform_data_type_field(DataType type, const StepRef& step);

// Tolerant templates: an element whose rewrite fails keeps its earlier value, so with an ordinary
// step they never fail. With an infallible step (StepRef::infallible) they rewrite without a
// defensive copy and pass up a failure that breaks the step's promise.
Result<OrderBy> transform_order_by(OrderBy order_by, const StepRef& step);
Result<std::vector<Ordered>> transform_ordered_list_tolerant(std::vector<Ordered> list, const StepRef& step);
Result<std::vector<Cte>> transform_cte_list_tolerant(std::vector<Cte> list, const StepRef& step);
Result<std::vector<std::pair<Expression, Expression>>> transform_expression_pair_list(
    std::vector<std::pair<Expression, Expression>> list, const StepRef& step);
Result<std::vector<std::pair<Identifier, Expression>>> transform_identifier_expression_pair_list(
    std::vector<std::pair<Identifier, Expression>> list, const StepRef& step);

}  // namespace zsql
