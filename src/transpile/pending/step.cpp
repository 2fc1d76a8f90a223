// Stand-ins for rewrites not built yet: each gives its tree back unchanged.
#include "transpile/passes.hpp"

namespace zsql {

Result<Expression> postgres_function_style_cast(Expression node, DialectType) { return node; }
Result<Expression> postgres_types_for_fabric(Expression node) { return node; }
Result<Expression> bytea_hex_cast_to_binary(Expression node) { return node; }
Result<Expression> tsql_string_function_fixes(Expression node) { return node; }
Result<Expression> row_value_comparison_rewrite(Expression node) { return node; }
Result<Expression> postgres_format_to_concat(Expression node, DialectType) { return node; }
Result<Expression> grouped_percentile_rewrite(Expression node) { return node; }
Result<Expression> trim_to_ltrim_rtrim(Expression node) { return node; }
Result<Expression> rewrite_grouping_sets(Expression node) { return node; }
Result<Expression> expand_group_by_distinct(Expression node, DialectType) { return node; }
Result<Expression> json_array_elements_rewrite(Expression statement) { return statement; }
Result<Expression> duckdb_range_select_rewrite(Expression statement) { return statement; }

}  // namespace zsql
