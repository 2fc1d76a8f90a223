#pragma once
// The column resolver of one scope: the output column names of each source of the scope, and the
// source an unqualified column comes from. Both answers are cached for the resolver's lifetime.
//
// Column-name lists may hold "*", which stands for columns that are not known; an empty list means
// unknown as well. Names compared "normalized" are case-folded first: upper case for Snowflake,
// lower case for every other dialect (full Unicode mapping); the dialect is the schema's.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ast/ast.hpp"
#include "core/analysis_error.hpp"
#include "schema/schema.hpp"
#include "scope/scope.hpp"

namespace zsql {

using ColumnNames = std::vector<std::string>;
using ResolverResult = ValueOr<ColumnNames, ResolverError>;

class Resolver {
 public:
  // `scope` and `schema` must outlive the resolver.
  Resolver(const Scope& scope, const SchemaProvider& schema, bool infer_open_source);

  // The columns of the scope source registered under `name` (exact key).
  ResolverResult source_column_names(const std::string& name);
  // The columns of every source whose columns can be computed.
  std::unordered_map<std::string, ColumnNames> all_source_column_names();
  // The one source that provides an unqualified column.
  std::optional<std::string> table_for_column(std::string_view column);
  // A schema table (not a source of this scope) that alone holds the column: a correlated reference.
  std::optional<std::string> schema_table_for_column(std::string_view column) const;

  std::string normalize(std::string_view name) const;
  const Scope& scope() const { return scope_; }
  const SchemaProvider& schema() const { return schema_; }

  // The column names of a source node, and of an expression inside a source (the `this` of a pivot,
  // an unpivot or an alias).
  ResolverResult columns_of_scope_source(const Expression& node) const;
  ColumnNames columns_of_from_item(const Expression& node) const;

 private:
  ColumnNames pivot_columns(const Pivot& pivot) const;
  ColumnNames unpivot_columns(const Unpivot& unpivot) const;
  ColumnNames table_columns(const TableRef& table) const;
  std::unordered_map<std::string, std::string> build_unambiguous_columns();

  const Scope& scope_;
  const SchemaProvider& schema_;
  std::optional<DialectType> dialect_;
  bool infer_open_source_;
  std::optional<std::unordered_map<std::string, std::string>> unambiguous_columns_;
  std::unordered_map<std::string, ColumnNames> source_columns_cache_;
};

// The output names that the resolver reads from queries (the builder's query_output_names reads
// multi-aliases too; these follow the column rules of the resolver).
namespace resolver {

// The output names of a SELECT's projections: an identifier's or a column's name, an alias's alias,
// "*" for a star; other projections give nothing.
ColumnNames select_output_names(const Select& select);
// The output names of a query: a SELECT's, the leftmost branch's of a set operation, the inner
// query's of a subquery or parentheses, an alias's with its column aliases applied; else none.
ColumnNames query_output_names(const Expression& node);
// Like query_output_names for a set operation; a branch that is not a query fails with
// UnknownSetOperation.
ResolverResult set_operation_output_names(const Expression& node);

}  // namespace resolver

// Whether the expression holds a call of COUNT, SUM, AVG, MIN, MAX, GROUP_CONCAT, STRING_AGG,
// LISTAGG, COUNT_IF, SUM_IF or a generic aggregate function.
bool contains_aggregate(const Expression& expression);

}  // namespace zsql
