#pragma once
// Spark's type mapping and calls by name; Hive shares part of its rules for calls.
#include <optional>
#include <vector>

#include "ast/ast.hpp"

namespace zsql {

// Unsized CHAR/VARCHAR and TEXT as STRING; struct fields mapped in place.
DataType spark_map_data_type(DataType type);
// A `Function` node rewritten by Spark's rules for calls by name.
Expression spark_transform_function(Expression node);
// A GET_PATH path as a GET_JSON_OBJECT path: '' -> '$.', '[0]' -> '$[0]', '$.a' kept, 'a' -> '$.a'.
Expression spark_json_path(Expression path);
// The rules Spark and Hive share for calls by name (string aggregation as COLLECT_LIST, NVL as
// COALESCE, LEN, CEILING, NOW, RAND, positions as LOCATE, REGEXP_SUBSTR as REGEXP_EXTRACT,
// DATE_PART as EXTRACT, ...): the rewritten call, or nothing (and the call untouched) when the
// name is not one of them or its arguments do not fit.
std::optional<Expression> hive_family_function(Function& call);

}  // namespace zsql
