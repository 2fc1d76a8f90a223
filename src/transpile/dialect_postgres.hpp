#pragma once
// PostgreSQL's data-type spelling and date difference, usable apart from its per-node rewrite.
#include "ast/ast.hpp"

namespace zsql {

// PostgreSQL's spelling of a data type (TINYINT -> SMALLINT, DOUBLE -> DOUBLE PRECISION, ...).
DataType postgresql_map_data_type(DataType type);

// The whole number of `unit`s between start and end, as PostgreSQL computes it: epoch or AGE
// arithmetic on timestamp casts, cast to BIGINT.
Expression postgres_date_difference(IntervalUnit unit, Expression end, Expression start);

}  // namespace zsql
