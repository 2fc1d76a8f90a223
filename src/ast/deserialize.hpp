#pragma once
// Reading syntax trees back from their JSON forms: the inverse of the writers in serialize.hpp.
// Errors are Generate errors whose text says what was wrong (the reading error's message, with no
// path added); running out of stack segments for a deep input is an Internal error. Running out
// of memory throws std::bad_alloc (the binding's MemoryError), with everything read so far released.
//
// A failed first read is followed by the repair of older dict shapes ({} and {"null": {}} as the
// `null` node, the one-element array form of `is_null`, in node positions of the tree) and a
// second read; when that fails too the text is "{second}; original error: {first}".
#include <string_view>
#include <vector>

#include "ast/ast.hpp"
#include "core/json_value.hpp"
#include "core/result.hpp"

namespace zsql {

// A node from its JSON value form (the form node_json_value writes).
Result<Expression> ast_from_json_value(const JsonValue& value);

// The node reader alone, without the repair step: its error text is the reading error's.
Result<Expression> expression_from_json_value(const JsonValue& value);

// A list of nodes from a JSON array of node forms; the first failing element fails the list.
Result<std::vector<Expression>> ast_list_from_json_value(const JsonValue& value);

// A node from compact or pretty JSON text.
Result<Expression> ast_from_json_text(std::string_view text);

// A JSON value from JSON text; a key given twice in one object keeps its last value.
Result<JsonValue> json_value_from_text(std::string_view text);

// The repair step alone: rewrites older shapes of the node form in place.
void normalize_legacy_ast_json(JsonValue& value);

}  // namespace zsql
