#pragma once
// Scopes: the unit of name visibility in a query. A scope stands for one SELECT, set operation, CTE
// body, derived table or expression subquery, with the sources its FROM clause makes visible, the
// CTEs it may reference and the scopes nested inside it.
//
// Scopes and sources own the nodes they stand for. A built scope tree holds one copy of the tree
// it was built from (plus copies of the CTE and LATERAL VIEW records that become nodes of their
// own); every scope and source shares that copy, which is never changed. Copies of scopes are
// therefore cheap and independent of each other and of the input tree.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ast/ast.hpp"
#include "ast/walk.hpp"

namespace zsql {

enum class ScopeType : uint8_t { Root = 0, Subquery = 1, DerivedTable = 2, Cte = 3, Union = 4 };
enum class SourceKind : uint8_t { Root = 0, Table = 1, DerivedTable = 2, Cte = 3, Virtual = 4, Unknown = 5 };

// "root", "subquery", "derived_table", "cte", "union".
std::string_view scope_type_name(ScopeType type);
// "root", "table", "derived_table", "cte", "virtual", "unknown".
std::string_view source_kind_name(SourceKind kind);

// A node held by a scope: a shared, read-only part of the scope tree's copy.
using ScopeNodeRef = std::shared_ptr<const Expression>;

struct ScopeSource {
  ScopeNodeRef node;
  std::optional<std::string> alias_name;
  std::optional<std::string> virtual_name;
  bool has_scope = false;
  SourceKind kind = SourceKind::Table;
};

struct ColumnRef {
  std::string name;
  std::optional<std::string> table;

  friend bool operator==(const ColumnRef&, const ColumnRef&) = default;
};

using ScopeSourceMap = std::unordered_map<std::string, ScopeSource>;

struct Scope {
  ScopeNodeRef node;
  std::vector<std::string> outer_columns;
  std::vector<Scope> subquery_scopes;
  std::vector<Scope> derived_table_scopes;
  std::vector<Scope> cte_scopes;
  std::vector<Scope> union_scopes;
  std::optional<std::vector<ColumnRef>> column_refs;
  ScopeSourceMap sources;
  ScopeSourceMap cte_sources;
  bool within_subquery = false;
  ScopeType scope_type = ScopeType::Root;

  const Expression& expression() const { return *node; }
};

// Scopes moved out of a tree, children before parents; each entry's child lists are empty and its
// children are given by index instead.
struct ScopeArenaEntry {
  Scope scope;
  std::vector<std::size_t> subquery_children;
  std::vector<std::size_t> derived_table_children;
  std::vector<std::size_t> cte_children;
  std::vector<std::size_t> union_children;
};
struct ScopeArena {
  std::vector<ScopeArenaEntry> entries;
};

// The root scope of any node (Paren, Subquery and Prepare wrappers are looked through). The first
// form copies the node; the second takes it over.
Scope build_scope(const Expression& node);
Scope build_scope_owned(Expression node);

// For a SELECT, set operation, CREATE TABLE or PREPARE: independent copies of the scopes of the
// tree, each scope after the scopes of its CTEs, set-operation branches and expression subqueries
// (derived tables are reached through their parent's derived_table_scopes). Empty for other kinds.
std::vector<Scope> traverse_scopes(const Expression& node);

// Moves a scope tree into an arena, children first; returns the index of the scope's own entry.
std::size_t flatten_scope_tree(ScopeArena& arena, Scope scope);

// The cached column references qualified by exactly `source`, and those without a qualifier, in the
// order they were collected (projections, join conditions, WHERE, HAVING, ORDER BY, GROUP BY).
std::vector<ColumnRef> columns_of_source(Scope& scope, std::string_view source);
std::vector<ColumnRef> unqualified_columns(Scope& scope);

// The name of a FROM item: the given alias, else (parentheses unwrapped) a table's alias or name,
// an aliased subquery's alias, else "_0".
std::string source_name(const Expression& item, std::optional<std::string_view> alias = std::nullopt);

// The dotted name of a table reference as written: catalog, schema and name, those present.
std::string qualified_table_name(const TableRef& table);

// The depth-first walk of one scope (nested queries not entered) and the breadth-first walk of a
// whole tree, each started on one node.
inline ScopeWalk scope_walk_start(const Expression& node) { return ScopeWalk(node, ScopeWalk::Order::DepthFirst); }
inline BfsIter bfs_walk_start(const Expression& node) { return BfsIter(node); }

// Whether two texts are equal when ASCII letters are folded.
bool equals_ignore_ascii_case(std::string_view a, std::string_view b);

}  // namespace zsql
