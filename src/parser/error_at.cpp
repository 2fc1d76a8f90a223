#include "parser/error_at.hpp"

namespace zsql {

CoreError error_at_token(std::span<const Token> tokens, std::size_t cursor, std::string message) {
  if (tokens.empty()) return CoreError::parse("Token list should not be empty", 0, 0, 0, 0);
  const Token& t = cursor < tokens.size() ? tokens[cursor] : tokens.back();
  return CoreError::parse(std::move(message), t.span());
}

}  // namespace zsql
