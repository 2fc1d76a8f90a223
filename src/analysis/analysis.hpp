#pragma once
// Query analysis: one SELECT or set-operation query described as data. Its shape, its CTEs, each
// projection of its first SELECT (name, kind of transformation, the one function it applies, types,
// nullability and the column sources it reads), the relations and base tables it reads, its star
// projections and its set operations.
//
// The analysis works on two versions of the statement: the statement as parsed (CTE facts and star
// projections) and the analysis statement, which is column-qualified against the schema (when one
// is given), type-annotated and star-expanded (everything else). Missing knowledge never fails the
// analysis: it shows as empty lists, absent values and "unknown".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ast/ast.hpp"
#include "core/result.hpp"
#include "dialects/dialect_type.hpp"
#include "lineage/lineage.hpp"
#include "schema/schema.hpp"
#include "scope/scope.hpp"

namespace zsql {

// ---- records of the result ----

enum class QueryShape : uint8_t { Select = 0, SetOperation = 1 };
enum class TransformKind : uint8_t { Direct = 0, Cast = 1, Aggregation = 2, Constant = 3, Expression = 4, Star = 5 };
enum class Nullability : uint8_t { NonNull = 0, Nullable = 1, Unknown = 2 };
enum class Confidence : uint8_t { Resolved = 0, Ambiguous = 1, Unknown = 2 };
enum class BranchRole : uint8_t { Value = 0, Filter = 1 };

// "select", "set_operation"; "direct", ...; "non_null", ...; "resolved", ...; "value", "filter".
std::string_view query_shape_name(QueryShape shape);
std::string_view transform_kind_name(TransformKind kind);
std::string_view nullability_name(Nullability nullability);
std::string_view confidence_name(Confidence confidence);
std::string_view branch_role_name(BranchRole role);

// One column source of a projection or of a function argument.
struct SourceRef {
  std::string column;
  std::optional<std::string> source_name;
  std::optional<std::string> source_alias;
  SourceKind source_kind = SourceKind::Unknown;
  std::optional<std::string> table;
  bool unqualified = false;
  Confidence confidence = Confidence::Unknown;

  friend bool operator==(const SourceRef&, const SourceRef&) = default;
};

// The single function a projection applies.
struct TransformFunction {
  std::string name;
  std::vector<std::string> literal_args;
  std::vector<SourceRef> column_args;  // without repeats
};

struct ProjectionInfo {
  uint64_t index = 0;
  std::optional<std::string> name;
  bool is_star = false;
  std::optional<std::string> star_table;
  TransformKind transform_kind = TransformKind::Expression;
  std::optional<TransformFunction> transform_function;
  std::optional<std::string> cast_type;
  std::optional<std::string> type_hint;
  Nullability nullability = Nullability::Unknown;
  std::vector<SourceRef> upstream;
};

struct CteFact {
  std::string name;
  std::vector<std::string> columns;
  std::string body_sql;
  std::vector<std::string> output_columns;
};

struct RelationInfo {
  std::string name;
  std::optional<std::string> alias;
  SourceKind kind = SourceKind::Unknown;
  std::vector<std::string> columns;
  std::optional<std::string> catalog;
  std::optional<std::string> schema;
  std::optional<std::string> table;
};

struct StarProjection {
  uint64_t index = 0;
  std::optional<std::string> table;
  std::vector<std::string> expanded_columns;
};

struct SetOperationBranch {
  uint64_t index = 0;
  BranchRole role = BranchRole::Value;
  std::vector<ProjectionInfo> projections;
};

struct SetOperationInfo {
  std::string kind;  // "union", "intersect", "except"
  bool all = false;
  bool distinct = false;
  std::vector<std::string> output_columns;
  std::vector<SetOperationBranch> branches;  // always two
};

struct AnalyzeQueryResult {
  QueryShape shape = QueryShape::Select;
  std::vector<std::string> ctes;
  std::vector<CteFact> cte_facts;
  std::vector<ProjectionInfo> projections;
  std::vector<RelationInfo> relations;
  std::vector<RelationInfo> base_tables;
  std::vector<StarProjection> star_projections;
  std::vector<SetOperationInfo> set_operations;
};

struct AnalyzeQueryOptions {
  DialectType dialect = DialectType::Generic;
  std::optional<ValidationSchema> schema;
};

// ---- the analysis ----

// Parses one SELECT or set operation (a subquery without alias or a PREPARE around it is looked
// through once) and describes it. Fails with the parser's error, the Internal error "analyze_query
// requires a SELECT or set operation query", a CTE body's generation error, or the Internal error
// "query analysis qualification failed: {}".
Result<AnalyzeQueryResult> analyze_query_impl(std::string_view sql, const AnalyzeQueryOptions& options);

// The CTE names of a query's WITH clauses (the top one, those of set-operation branches and of CTE
// bodies; not those of FROM or expression subqueries), each once.
std::vector<std::string> collect_cte_names(const Expression& query);

// The columns a source node provides: a subquery's or query's output names, a CTE's column list (or
// its body's output names), a table's schema columns; empty otherwise.
std::vector<std::string> relation_output_columns(const Expression& node, const SchemaMap* schema);

using RelationKeys = std::unordered_set<std::string>;
// The sources of a scope and of its set-operation branches, each (kind, name, alias) once.
void collect_relations(const Scope& scope, const SchemaMap* schema, RelationKeys& seen, std::vector<RelationInfo>& out);
// The tables read anywhere in a scope tree (CTEs, branches, derived tables, subqueries), each
// qualified name once.
void collect_base_tables(const Scope& scope, const SchemaMap* schema, RelationKeys& seen,
                         std::vector<RelationInfo>& out);
// The set operations of a query in pre-order: a node before those of its left branch, those
// before the ones of its right branch.
void collect_set_operations(const Expression& query, const Scope& scope, DialectType dialect,
                            std::vector<SetOperationInfo>& out);

// ---- facts read from the statement as parsed ----

// One fact per CTE of a WITH list, or the first body generation error.
Result<std::vector<CteFact>> collect_cte_facts(const std::vector<Cte>& ctes, DialectType dialect);
// One record per star item of a projection list, with the columns of the sources it covers.
// `from_names`: the reference names of the SELECT's FROM and JOIN items (may be empty: then every
// source of the scope, by name).
std::vector<StarProjection> collect_star_projections(const std::vector<Expression>& projections, const Scope& scope,
                                                     const std::vector<std::string>& from_names,
                                                     const SchemaMap* schema);

// ---- projections ----

// The table identity of a `table` node: its dotted name and its parts as written.
struct TableIdentity {
  std::string qualified_name;
  std::optional<std::string> catalog;
  std::optional<std::string> schema;
  std::string table;
};
std::optional<TableIdentity> table_identity(const Expression& node);

// (table name variant, column), both ASCII-lowercased -> (primary key, nullable).
struct ColumnNullabilityFact {
  bool primary_key = false;
  std::optional<bool> nullable;
};
struct SchemaNullabilityMap {
  struct KeyHash {
    std::size_t operator()(const std::pair<std::string, std::string>& k) const noexcept {
      return std::hash<std::string>()(k.first) * 31 + std::hash<std::string>()(k.second);
    }
  };
  std::unordered_map<std::pair<std::string, std::string>, ColumnNullabilityFact, KeyHash> entries;
};
SchemaNullabilityMap build_nullability_map(const ValidationSchema& schema);

struct NullabilityContext {
  std::unordered_set<std::string> outer_join_relations;  // ASCII-lowercased reference names
  const SchemaNullabilityMap* schema = nullptr;
};

std::vector<ProjectionInfo> analyze_projections(const Expression& query, const Scope& scope, DialectType dialect,
                                                const NullabilityContext& context);
std::vector<ProjectionInfo> analyze_branch_projections(const Expression& branch, const Scope& enclosing,
                                                       DialectType dialect);
std::optional<TransformFunction> transform_function_of(const Expression& node, const Scope& scope,
                                                       DialectType dialect);
// The nodes of an expression (pre-order) that apply a transform function.
std::vector<const Expression*> transform_function_nodes(const Expression& expression);
// The literal text of one function argument, when it has one.
std::optional<std::string> literal_arg_text(const Expression& argument, DialectType dialect);
// The column sources of each argument, concatenated (repeats kept).
std::vector<SourceRef> column_arg_refs(const std::vector<const Expression*>& arguments, const Scope& scope);
std::string date_time_field_text(const DateTimeField& field);
// A type written as SQL for a dialect; nothing when it cannot be written.
std::optional<std::string> data_type_sql(const DataType& type, DialectType dialect);

// ---- column sources and nullability ----

// A FROM or JOIN item's reference name as written: a table's alias or name, a subquery's alias, an
// alias node's or CTE's alias name.
std::optional<std::string> from_item_reference_name(const Expression& item);
// The ASCII-lowercased reference names that an outer join of the query's first SELECT makes nullable.
std::unordered_set<std::string> outer_join_nullable_relations(const Expression& query);
Nullability expression_nullability(const Expression& expression, const Scope& scope, const NullabilityContext& context);
Nullability column_nullability(std::string_view column, const std::optional<std::string>& qualifier,
                               const Scope& scope, const NullabilityContext& context);
// The sources of every column an expression reads (nested queries included), resolved against the
// scope's sources; without repeats.
std::vector<SourceRef> resolve_column_sources(const Expression& expression, const Scope& scope);
// The sources of the leaves of a lineage tree, in order (repeats kept).
std::vector<SourceRef> lineage_leaf_sources(const LineageNode& node);
std::vector<SourceRef> dedup_source_refs(std::vector<SourceRef> refs);

}  // namespace zsql
