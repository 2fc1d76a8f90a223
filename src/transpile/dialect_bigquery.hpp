#pragma once
// The pieces of BigQuery's per-node rewrite, split over dialect_bigquery*.cpp.
#include <vector>

#include "ast/ast.hpp"

namespace zsql {

// BigQuery's name for a data type (INT64, FLOAT64, STRING, BYTES, ...), as a DataType node. Only
// the outermost type is mapped; parameters are dropped.
Expression bigquery_map_data_type(DataType type);
DataType bigquery_data_type(DataType type);
// A format written with format elements (YYYY, MM, HH24, ...) as % directives; any other node is
// copied as it is.
Expression bigquery_convert_format_literal(const Expression& format);
// The first argument, when a string literal, with %Y-%m-%d as %F and %H:%M:%S as %T.
std::vector<Expression> bigquery_normalize_format_argument(std::vector<Expression> args);
// A JSON path string literal rooted at `$`; other nodes unchanged.
Expression to_bigquery_json_path(Expression path);

Expression bigquery_transform_function(Expression node);
Expression bigquery_transform_aggregate_function(Expression node);
Expression bigquery_transform_method_call(Expression node);

}  // namespace zsql
