// Stand-ins until the tree reader is built.
#include "ast/deserialize.hpp"

namespace zsql {

Result<Expression> ast_from_json_value(const JsonValue&) {
  return CoreError::internal("ast_from_json_value is not available yet");
}

Result<Expression> ast_from_json_text(std::string_view) {
  return CoreError::internal("ast_from_json_text is not available yet");
}

}  // namespace zsql
