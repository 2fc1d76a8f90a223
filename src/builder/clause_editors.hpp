#pragma once
// Clause editors: one builder operation applied to a node that already exists. Each checks that
// the node has the clause, then sets, extends or replaces it with nodes the caller has built. On a
// node of another kind the arguments are released, the node is left as it was, and the editor
// fails with the InvalidInput error "{operation} is not supported for {kind}".
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ast/ast.hpp"
#include "core/result.hpp"

namespace zsql {

Status apply_select(Expression& node, std::vector<Expression> expressions, bool append);
Status apply_from(Expression& node, std::optional<std::vector<Expression>> sources);
Status apply_where(Expression& node, Expression condition, bool append);
Status apply_group_by(Expression& node, std::vector<Expression> expressions, bool append);
Status apply_order_by(Expression& node, std::vector<Ordered> items, bool append);
Status apply_sort_by(Expression& node, std::vector<Ordered> items, bool append);
Status apply_limit(Expression& node, Expression limit);
Status apply_offset(Expression& node, Expression offset);
Status apply_insert_query(Expression& node, Expression query);
Status apply_values(Expression& node, std::vector<std::vector<Expression>> rows, bool append);
Status apply_columns(Expression& node, std::vector<Identifier> columns);
Status apply_set(Expression& node, std::vector<std::pair<Identifier, Expression>> assignments);
Status add_lateral_view(Expression& node, Expression this_, std::optional<Identifier> table_alias,
                        std::vector<Identifier> column_aliases, bool outer);
Status add_merge_when(Expression& node, bool matched, std::optional<Expression> condition, Expression action);

enum class SetOperationKind : uint8_t { Union, Intersect, Except };
// A new set operation of two queries (UNION ALL when `distinct` is false).
Result<Expression> combine_set_operation(SetOperationKind kind, Expression left, Expression right, bool distinct);

// Whether the node is a query: a Select or a set operation.
bool is_query_kind(const Expression& node) noexcept;

// ---- tree editors: best effort, a node without the clause comes back unchanged ----

// The value is written as a number literal of its decimal digits ("-" first when negative).
Expression set_query_limit(Expression node, std::int64_t limit);
Expression set_query_offset(Expression node, std::int64_t offset);
// The same with an unsigned value (the module functions take 0 to 2^64 - 1).
Expression set_query_limit(Expression node, std::uint64_t limit);
Expression set_query_offset(Expression node, std::uint64_t offset);
// Each node becomes an ORDER BY item (an `ordered` node gives its own item) replacing any
// existing ORDER BY.
Expression set_query_order_by(Expression node, std::vector<Expression> items);

// The names under which the result columns of a query can be referred to, read from the projection
// list of its first SELECT (through subqueries and the left side of set operations): a column's
// or identifier's name, an alias, "*" for a star, the first identifier of a multi-alias; nothing
// for an unnamed expression. The empty list for anything that is no query.
std::vector<std::string> query_output_names(const Expression& node);

}  // namespace zsql
