#pragma once
// Column qualification: every column reference of every SELECT names the source it comes from, and
// each SELECT takes an explicit form: CTE column lists pushed into the CTE bodies, projection aliases
// substituted (on request), USING joins turned into ON joins, stars expanded (on request), every
// projection named, GROUP BY positions replaced by the expressions they point at.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ast/ast.hpp"
#include "core/analysis_error.hpp"
#include "core/error.hpp"
#include "dialects/dialect_type.hpp"
#include "schema/schema.hpp"

namespace zsql {

struct QualifyOptions {
  bool substitute_aliases = false;
  bool expand_wildcards = false;
  // Leave a column that no source provides unqualified instead of failing.
  bool tolerate_unknown_columns = false;
  // Attribute an unresolvable column to the one source whose columns are unknown; unset: when the
  // schema is empty.
  std::optional<bool> infer_open_source;
  // Unset: the schema's dialect. Names are compared by the schema's dialect in either case.
  std::optional<DialectType> dialect;
};

// The failure of qualification ("Unknown column: x", "Unknown table: u", ...).
using QualifyError = AnalysisError;

// Qualifies a whole statement. On failure the tree is dropped and the first error is returned.
ValueOr<Expression, QualifyError> qualify_columns(Expression tree, const SchemaProvider& schema,
                                                  const QualifyOptions& options);

// The core error for a qualification failure: an unknown column is a ColumnResolution error with
// reason "not found", an ambiguous one with reason "ambiguous"; every other failure is an Internal
// error with the failure's display text.
CoreError qualify_error_to_core(const QualifyError& error);

// USING columns: column name to the tables whose copies of the column are equal after the joins.
using UsingMap = std::unordered_map<std::string, std::vector<std::string>>;

// The name under which a FROM or JOIN item is known: a table's alias or name, a subquery's alias, a
// pivot's source name; else nothing.
std::optional<std::string> from_item_name(const Expression& item);
// The names of the FROM items and of the joins other than semi and anti joins, in order.
std::vector<std::string> select_source_names(const Select& select);
// COALESCE(t1.column, t2.column, ...) over the tables in order.
Expression coalesce_of_columns(std::string_view column, const std::vector<std::string>& tables);

}  // namespace zsql
