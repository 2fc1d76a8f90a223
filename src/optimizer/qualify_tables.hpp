#pragma once
// Table qualification: schema and catalog qualifiers from defaults, aliases for unaliased tables
// and subqueries (or generated aliases for all of them, with the column qualifiers renamed), and
// set-operation operands given as bare subqueries turned into SELECT * FROM (...). Only SELECT
// statements and set operations are entered; other statements come back unchanged.
#include <optional>
#include <string>

#include "ast/ast.hpp"
#include "dialects/dialect_type.hpp"

namespace zsql {

struct QualifyTablesOptions {
  std::string alias_prefix = "_";  // empty counts as "_"
  std::optional<std::string> db;
  std::optional<std::string> catalog;
  bool canonicalize_table_aliases = false;
  bool alias_unaliased_tables = true;
  bool alias_unaliased_subqueries = true;
  bool normalize_set_operation_subqueries = true;
  std::optional<DialectType> dialect;
};

// How a dialect folds unquoted identifiers.
enum class IdentifierCaseRule : uint8_t { Lowercase, Uppercase, CaseSensitive, CaseInsensitive };

IdentifierCaseRule identifier_case_rule(std::optional<DialectType> dialect);

// Never fails.
Expression qualify_statement_tables(Expression statement, const QualifyTablesOptions& options);

}  // namespace zsql
