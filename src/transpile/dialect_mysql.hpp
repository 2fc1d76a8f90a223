#pragma once
// MySQL's rules for calls by name, casts, MAKE_INTERVAL arithmetic and time formats, usable apart
// from its per-node rewrite.
#include <string>
#include <string_view>

#include "ast/ast.hpp"

namespace zsql {

// A `Function` node rewritten by MySQL's rules for calls by name.
Expression mysql_transform_function(Expression node);
// A Cast / TryCast / SafeCast payload narrowed to MySQL's cast types.
Expression mysql_transform_cast(Cast cast);
// x + MAKE_INTERVAL(...) (or a MakeInterval node) unrolled into INTERVAL terms; `kind` is Add or Sub.
Expression mysql_expand_make_interval(NodeKind kind, BinaryOp op);
// "%H:%i:%s" and "%H:%i:%S" shortened to "%T".
std::string mysql_normalize_time_format(std::string_view format);
// A JSON path string literal as a `$`-rooted path with dotted keys; other nodes unchanged.
Expression mysql_json_path(Expression path);

}  // namespace zsql
