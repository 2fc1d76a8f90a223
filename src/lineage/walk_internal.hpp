#pragma once
// The pieces of the lineage walk that its files share.
#include <cstdint>
#include <string_view>
#include <vector>

#include "lineage/lineage.hpp"

namespace zsql::lineage_detail {

// The deepest scope step that is walked; one step further fails.
inline constexpr uint64_t kLineageDepthLimit = 64;
// Scope steps per call, and nodes copied into the tree per call. Lineage nodes hold copies of their
// scopes' queries: a query whose CTEs each read the one before twice doubles the tree with every
// CTE, and every unresolved column of a wide SELECT copies the whole SELECT. The walk stops with an
// error well before either exhausts memory.
inline constexpr uint64_t kLineageStepLimit = 20000;
inline constexpr uint64_t kLineageCopiedNodeLimit = 2000000;

struct WalkContext {
  const ScopeArena& arena;
  std::optional<DialectType> dialect;
  bool trim = false;
  uint64_t steps = 0;
  uint64_t copied_nodes = 0;
  // Set when a budget ran out: the walk winds down and the call fails with this error.
  std::optional<CoreError> exhausted{};
  // The virtual sources whose inputs are being traced, innermost last.
  std::vector<const ScopeSource*> open_virtual_sources{};
  // Off: the nodes of SELECT and set-operation steps get no copy of their query as `source`.
  bool copy_queries = true;

  const Scope& scope(std::size_t index) const;
  const ScopeArenaEntry& entry(std::size_t index) const;
  // A copy of a node for the tree, charged to the copy budget.
  Expression copy(const Expression& node);
  // Counts a scope step; false (with `exhausted` set) past the step budget.
  bool take_step();
};

// The scope's node through Subquery, Cte and Paren wrappers.
const Expression& scope_query(const Scope& scope);
Expression column_expression(std::string_view column, std::optional<std::string_view> table);

Result<LineageNode> lineage_walk(const ColumnTarget& target, WalkContext& ctx, std::size_t scope_index,
                                 std::string_view label, std::string_view source_name,
                                 std::string_view reference_node_name, const std::vector<std::size_t>& visible,
                                 uint64_t depth);
Result<LineageNode> trace_set_operation(const ColumnTarget& target, WalkContext& ctx, std::size_t scope_index,
                                        const Expression& query, bool scope_is_cte, std::string_view label,
                                        std::string_view source_name, std::string_view reference_node_name,
                                        const std::vector<std::size_t>& visible, uint64_t depth);

SourceKind node_source_kind(const Scope& scope, ScopeType type, std::string_view source_name,
                            std::string_view reference_node_name);
void set_node_origin(LineageNode& node, const Scope& scope, std::string_view source_name,
                     std::string_view reference_node_name);
void copy_source_fields(LineageNode& node, std::string_view name, const ScopeSource& source);
LineageNode table_column_leaf(std::string_view table, std::string_view column);
LineageNode source_column_leaf(WalkContext& ctx, std::string_view qualifier, std::string_view column,
                               const ScopeSource& source);
std::vector<std::string> candidate_source_names(const Scope& scope);

// These append to `node` and never fail.
void resolve_column_source(LineageNode& node, WalkContext& ctx, std::size_t scope_index, std::string_view t,
                           std::string_view c, std::string_view label, const std::vector<std::size_t>& visible,
                           uint64_t depth);
void resolve_unqualified_column(LineageNode& node, WalkContext& ctx, std::size_t scope_index, std::string_view c,
                                std::string_view label, const std::vector<std::size_t>& visible, uint64_t depth);
void attach_virtual_inputs(LineageNode& leaf, WalkContext& ctx, std::size_t scope_index, const ScopeSource& source,
                           std::string_view t, uint64_t depth, const std::vector<std::size_t>& visible);

// The types of an UNNEST's outputs: its elements, then BIGINT for the offset.
std::vector<DataType> unnest_output_types(const UnnestFunc& unnest);
// The type of the UNNEST output named `column` of a virtual source built on an UNNEST.
std::optional<DataType> unnest_column_type(const Expression& node, std::string_view column);

// The names of the columns a PIVOT makes: per value, per aggregation.
std::vector<std::string> lineage_pivot_names(const Pivot& pivot);

// A column of a PIVOT or UNPIVOT source traced into the pivot's input; false when the pivot does
// not know the column (general resolution continues then).
bool trace_pivot_source(LineageNode& node, WalkContext& ctx, std::size_t scope_index, const ScopeSource& source,
                        std::string_view column, const std::vector<std::size_t>& visible, uint64_t depth);

}  // namespace zsql::lineage_detail
