#pragma once
// Column lineage: where an output column of a query comes from. A walk starts at one output column
// of a query and follows it down through the query's scopes (CTEs, derived tables, set-operation
// branches, nested subqueries) until it reaches table columns; the result is a tree of LineageNodes.
//
// Also here: the output-column list of a query (output_columns), the column references of an
// expression, the choice of the traced output of a SELECT and the CTE-aware star expansion that
// prepares a query for lineage.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast.hpp"
#include "core/error.hpp"
#include "core/result.hpp"
#include "dialects/dialect_type.hpp"
#include "schema/schema.hpp"
#include "scope/scope.hpp"

namespace zsql {

using ColumnTarget = ColumnResolutionTarget;
using ResolutionReason = ColumnResolutionReason;

inline ColumnTarget name_target(std::string name) {
  return ColumnTarget{.kind = ColumnTarget::Kind::Name, .name = std::move(name), .ordinal = 0};
}
inline ColumnTarget ordinal_target(uint64_t ordinal) {
  return ColumnTarget{.kind = ColumnTarget::Kind::Ordinal, .name = {}, .ordinal = ordinal};
}

enum class SetOperator : uint8_t { Union = 0, Intersect = 1, Except = 2 };
// "union", "intersect", "except".
std::string_view set_operator_name(SetOperator op);

struct SetBranch {
  SetOperator op = SetOperator::Union;
  uint64_t ordinal = 0;
  bool all = false;
};

// One step of a lineage tree; owns its children.
struct LineageNode {
  std::string name;
  Expression expression;
  Expression source;
  std::vector<LineageNode> downstream;
  std::string source_name;
  SourceKind source_kind = SourceKind::Unknown;
  std::optional<std::string> source_alias;
  std::optional<SetBranch> set_branch;
  std::string reference_node_name;
};

// ---- output columns ----

struct OutputColumn {
  enum class Kind : uint8_t { Named, Unnamed, Wildcard };
  Kind kind = Kind::Unnamed;
  std::string name;                       // named
  std::optional<std::string> qualifier;   // wildcard
  std::optional<uint64_t> ordinal;        // named, unnamed: the position; wildcard: its start
  std::size_t expression_index = 0;       // the SELECT output expression the entry comes from
};

struct OutputColumns {
  std::vector<OutputColumn> columns;
  bool ordinal_complete = true;
};

// The name an output expression is known by (Annotated looked through): an identifier's or
// column's name, an alias's name, "*" for a star; none for anything else. As written.
std::optional<std::string> output_name(const Expression& expression);
std::vector<OutputColumn> select_output_columns(const Select& select);
// The output columns of a query's leftmost SELECT; InvalidInput for anything else.
Result<OutputColumns> query_output_columns(const Expression& query);

// ---- column references ----

struct ColumnReference {
  std::optional<Identifier> table;
  std::string name;
};

// The columns an expression reads, last child first, without entering nested queries.
std::vector<ColumnReference> collect_column_references(const Expression& expression,
                                                       std::optional<DialectType> dialect,
                                                       const std::vector<NamedWindow>& windows);
// The same with the named windows of `query` when it is a SELECT with a WINDOW clause.
std::vector<ColumnReference> select_column_references(const Expression& expression, const Expression& query,
                                                      std::optional<DialectType> dialect);
// The queries nested in an expression (scalar subqueries, IN/ANY/ALL/EXISTS queries), in scope-walk
// order; pointers into `expression`.
std::vector<const Expression*> nested_queries(const Expression& expression);

// ---- sources of a SELECT and target choice ----

struct SourceDescriptor {
  std::string reference_name;
  std::string normalised_name;
  std::string dotted_name;
  bool quoted = false;
};

// One FROM, join or lateral-view item; none for an item without a name.
std::optional<SourceDescriptor> describe_source_item(const Expression& item);
// The reference name alone.
std::optional<std::string> source_reference_name(const Expression& item);
// FROM items, joins other than semi and anti joins, lateral views, in that order.
std::vector<SourceDescriptor> select_sources(const Select& select);
// A new column `column` qualified by the unquoted `source`.
Expression wildcard_source_column(std::string_view column, std::string_view source);
// Case normalisation of a name for a dialect: Snowflake upper-cases, everything else lower-cases.
std::string normalise_for_dialect(std::string_view name, std::optional<DialectType> dialect);
// The output expression of a SELECT that a target stands for (a copy), or a ColumnResolution error.
Result<Expression> choose_output_expression(const ColumnTarget& target, const Select& select,
                                            std::optional<DialectType> dialect);

// ---- preparation ----

// Replaces the stars of a query that has a WITH clause by the columns of its CTEs and of the
// schema's tables, where those are known. Never fails.
void expand_stars_with_ctes(Expression& statement, const SchemaProvider* schema);
bool has_with_clause(const Expression& query);
// Gives a query (parentheses looked through) a copy of `with` when it has no WITH clause of its
// own: the WITH clause written before an INSERT or CREATE TABLE belongs to its query.
void hoist_with(Expression& query, const With& with);
// The query of a statement (through CREATE VIEW, PREPARE, INSERT ... SELECT, CREATE TABLE AS),
// qualified and type-annotated against the schema when `qualify` is set.
Result<Expression> prepare_lineage_query(const Expression& statement, const SchemaProvider* schema,
                                         std::optional<DialectType> dialect, bool qualify);

// ---- the walk ----

Result<LineageNode> lineage_for_target(const ColumnTarget& target, const Expression& query,
                                       std::optional<DialectType> dialect, bool trim);

// The scopes of one prepared query, built once for tracing several of its output columns: each
// trace gives the same tree as lineage_for_target on that query. The query itself is not kept.
// Without `copy_queries` the nodes of SELECT and set-operation steps carry no copy of their
// query as `source`, nor a set-operation step as `expression` (null nodes instead), which saves
// a copy of a wide or deeply nested query per traced column for callers that read only the leaves.
class LineageScopes {
 public:
  // The work of one trace: scope steps taken and nodes copied into its tree.
  struct Cost {
    uint64_t steps = 0;
    uint64_t copied_nodes = 0;
  };

  explicit LineageScopes(const Expression& query);
  Result<LineageNode> trace(const ColumnTarget& target, std::optional<DialectType> dialect, bool trim,
                            bool copy_queries = true, Cost* cost = nullptr) const;

 private:
  ScopeArena arena_;
  std::size_t root_;
};

// The bare names of the tables that a lineage tree reads, added to `out`.
void collect_source_tables(const LineageNode& node, std::set<std::string>& out);

// Whether some leaf of the tree comes from a virtual source.
bool has_virtual_leaf(const LineageNode& node);

}  // namespace zsql
