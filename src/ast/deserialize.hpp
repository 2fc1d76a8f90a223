#pragma once
// Reading syntax trees back from their JSON forms: the inverse of the writers in serialize.hpp.
// Errors are Generate errors whose text says what was wrong and where.
#include <string_view>

#include "ast/ast.hpp"
#include "core/json_value.hpp"
#include "core/result.hpp"

namespace zsql {

// A node from its JSON value form (the form node_json_value writes).
Result<Expression> ast_from_json_value(const JsonValue& value);

// A node from compact or pretty JSON text.
Result<Expression> ast_from_json_text(std::string_view text);

}  // namespace zsql
