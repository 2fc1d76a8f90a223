// Methods of this area that are not built yet: each answers that it is not available.
#include "core/stack_guard.hpp"
#include "parser/parser.hpp"

namespace zsql {

Result<Expression> Parser::parse_settings_list() { return CoreError::internal("parse_settings_list is not available yet"); }

std::vector<HintExpression> Parser::advance_as_text_item() { return {}; }

// Until the statement area lands: the tokens up to the next semicolon, rebuilt as text.
Expression Parser::parse_raw_command(std::size_t start) {
  current = start;
  while (!at_end() && !check(TokenType::Semicolon)) ++current;
  return Expression::make<NodeKind::Command>(Command{.this_ = tokens_to_text(start, current)});
}

// Until the statement area lands: queries only, so whole queries parse end to end.
Result<Expression> Parser::parse_statement() {
  TRY(guard_prescan());
  while (check(TokenType::Semicolon)) ++current;
  if (at_end()) return error_at_current("Unexpected end of input");
  if (check(TokenType::Select) || check(TokenType::With) || check(TokenType::LParen)) {
    return stack_guard::run([this]() -> Result<Expression> {
      TRY_ASSIGN(Expression query, parse_select_core());
      return parse_set_operations(std::move(query));
    });
  }
  return CoreError::internal("parse_statement is not available yet");
}

}  // namespace zsql
