#pragma once
// Spark's type mapping and calls by name; Hive shares its REGEXP_SUBSTR rule.
#include <vector>

#include "ast/ast.hpp"

namespace zsql {

// Unsized CHAR/VARCHAR and TEXT as STRING; struct fields mapped in place.
DataType spark_map_data_type(DataType type);
// A `Function` node rewritten by Spark's rules for calls by name.
Expression spark_transform_function(Expression node);
// A GET_PATH path as a GET_JSON_OBJECT path: '' -> '$.', '[0]' -> '$[0]', '$.a' kept, 'a' -> '$.a'.
Expression spark_json_path(Expression path);
// REGEXP_SUBSTR(s, p, ...) as REGEXP_EXTRACT(s, p [, group]): the sixth argument is the group
// when it is not the number 1. `args` holds at least two nodes.
Expression regexp_substr_as_extract(std::vector<Expression>& args);

}  // namespace zsql
