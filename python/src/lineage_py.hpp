#pragma once
// The shared front of the lineage module functions: one statement parsed, its query prepared and
// the lineage core run without the interpreter lock; the results turned into Python objects.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialects/dialect.hpp"
#include "lineage/lineage.hpp"

namespace zsql::py {

// Where a call failed: parsing (ParseError and friends), a statement count other than one
// (ParseError with the message), or the lineage core (its own exception classes).
struct LineageFailure {
  enum class Stage { None, Parse, Count, Core };
  Stage stage = Stage::None;
  CoreError error;
};

enum class LineageRequest { Tree, OutputColumns, SourceTables };

struct LineageOutcome {
  LineageFailure failure;
  std::optional<LineageNode> node;
  std::optional<OutputColumns> columns;
  std::vector<std::string> tables;  // sorted, distinct
};

// Runs without the interpreter lock. `dialect_name` must name a dialect.
LineageFailure parse_single_statement(const Dialect& dialect, std::string_view text, Expression* out);
LineageOutcome run_lineage(std::string_view dialect_name, std::string_view sql, const SchemaProvider* schema,
                           LineageRequest request, const ColumnTarget& target);
// The dialect the lineage core is given: none for "generic".
std::optional<DialectType> lineage_dialect(DialectType type);

// Need the interpreter lock.
PyObject* raise_lineage_failure(const LineageFailure& failure);
PyObject* lineage_node_to_py(const LineageNode& node);
PyObject* output_columns_to_py(const OutputColumns& columns);
PyObject* lineage_result_to_py(const LineageOutcome& outcome, LineageRequest request);

}  // namespace zsql::py
