#pragma once
// Type annotation: inferred SQL types written into a tree's `inferred_type` fields, and the typed
// output columns of a query.
//
// `infer_type` derives the type of one expression from its kind, its literal text, its children
// and, for column references, a schema; `annotate_expression` stores the types of an expression's
// value-producing nodes bottom-up; `annotate_types_walk` follows the query structure (CTEs,
// set-operation branches, derived tables, FROM and JOIN items, projections), giving every query
// scope a SchemaOverlay that learns the typed columns of the scope's own sources. Nothing here
// fails: what cannot be typed stays untyped.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast.hpp"
#include "dialects/dialect_type.hpp"
#include "schema/schema.hpp"

namespace zsql {

// A column name with its type: the output columns of a query, the columns registered for a table.
struct TypedColumn {
  std::string name;
  DataType type;
};

// What inference reads besides the tree: the schema consulted for column types (none: columns get
// no type) and the registry of generic function names.
class TypeContext {
 public:
  explicit TypeContext(const SchemaProvider* schema, std::optional<DialectType> dialect = std::nullopt)
      : schema_(schema), dialect_(dialect) {}
  const SchemaProvider* schema() const { return schema_; }
  std::optional<DialectType> dialect() const { return dialect_; }
  // The registered result type of a generic call by its upper-cased name; nothing for a name that
  // is not registered. COALESCE, NULLIF, GREATEST and LEAST are registered as UNKNOWN.
  static std::optional<DataType> function_type(std::string_view upper_name);

 private:
  const SchemaProvider* schema_;
  std::optional<DialectType> dialect_;
};

// The type of a node; nothing when it has none. Reads the node and its descendants (never the types
// already stored in them) and changes nothing.
std::optional<DataType> infer_type(const TypeContext& context, const Expression& node);

// Stores the inferred type of the node and of the descendants that its kind passes the annotation
// on to; a node whose type cannot be inferred keeps the type it had.
void annotate_expression(const TypeContext& context, Expression& node);

// The type of a value that may come from either operand.
DataType common_type(const DataType& a, const DataType& b);

// Annotates a statement or query in place and returns its output columns (empty for anything that
// is not a query). The schema, when given, is borrowed for the call.
std::vector<TypedColumn> annotate_types_walk(Expression& node, const SchemaProvider* schema,
                                             std::optional<DialectType> dialect);

}  // namespace zsql
