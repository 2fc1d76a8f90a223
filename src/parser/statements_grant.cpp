// GRANT and REVOKE; role grants without an object are kept as raw commands.
#include "parser/statements_support.hpp"

namespace zsql {

using stmt::ident;
using stmt::iequals;
using stmt::upper;
using T = TokenType;

namespace {

// Whether the statement from the cursor to its semicolon names grantees (`grantee` outside
// parentheses) but no object (no ON outside parentheses).
bool grant_without_object(const Parser& p, T grantee) {
  long depth = 0;
  std::size_t ons = 0;
  bool has_grantee = false;
  for (std::size_t i = p.current; i < p.token_count(); ++i) {
    const T t = p.token_list[i].token_type;
    if (t == T::Semicolon) break;
    if (t == T::LParen) ++depth;
    else if (t == T::RParen) --depth;
    else if (depth == 0 && t == T::On) ++ons;
    else if (depth == 0 && t == grantee) has_grantee = true;
  }
  return has_grantee && ons == 0;
}

struct GrantObject {
  std::vector<Privilege> privileges;
  std::optional<std::string> kind;
  Identifier securable;
  std::vector<std::string> function_params;
};

Result<GrantObject> read_grant_object(Parser& p) {
  GrantObject object;
  TRY_ASSIGN(object.privileges, p.parse_grant_privileges());
  TRY(p.expect_token(T::On));
  object.kind = p.parse_securable_kind();
  TRY_ASSIGN(object.securable, p.parse_securable_name());
  if (p.check(T::LParen)) {
    TRY_ASSIGN(object.function_params, p.parse_grant_function_params());
  }
  return object;
}

}  // namespace

Result<Expression> Parser::parse_grant() {
  const std::size_t start = current;
  TRY(expect_token(T::Grant));
  if (!at_end() && grant_without_object(*this, T::To)) {
    current = start;
    return parse_raw_command(start);
  }
  TRY_ASSIGN(GrantObject object, read_grant_object(*this));
  TRY(expect_token(T::To));
  Grant node;
  node.privileges = std::move(object.privileges);
  node.kind = std::move(object.kind);
  node.securable = std::move(object.securable);
  node.function_params = std::move(object.function_params);
  TRY_ASSIGN(node.principals, parse_grant_principals());
  if (match_token(T::With) && match_token(T::Grant) && check(T::Var) && iequals(current_text(), "option")) {
    advance();
    node.grant_option = true;
  }
  if (match_token(T::As)) {
    TRY_ASSIGN(std::string name, expect_identifier_or_keyword_name());
    node.as_principal = ident(std::move(name));
  }
  return Expression::make<NodeKind::Grant>(std::move(node));
}

Result<Expression> Parser::parse_revoke() {
  const std::size_t start = current;
  TRY(expect_token(T::Revoke));
  if (!at_end() && grant_without_object(*this, T::From)) {
    current = start;
    return parse_raw_command(start);
  }
  Revoke node;
  if (match_token(T::Grant)) {
    if (!(check(T::Var) && iequals(current_text(), "option"))) return error_at_current("Expected OPTION after GRANT in REVOKE");
    advance();
    TRY(expect_token(T::For));
    node.grant_option = true;
  }
  TRY_ASSIGN(GrantObject object, read_grant_object(*this));
  TRY(expect_token(T::From));
  node.privileges = std::move(object.privileges);
  node.kind = std::move(object.kind);
  node.securable = std::move(object.securable);
  node.function_params = std::move(object.function_params);
  TRY_ASSIGN(node.principals, parse_grant_principals());
  if (match_token(T::Cascade)) node.cascade = true;
  else if (match_token(T::Restrict)) node.restrict = true;
  return Expression::make<NodeKind::Revoke>(std::move(node));
}

Result<std::vector<Privilege>> Parser::parse_grant_privileges() {
  std::vector<Privilege> privileges;
  for (;;) {
    std::string name;
    while (!at_end()) {
      const T t = token_list[current].token_type;
      const bool word = t == T::Identifier || t == T::QuotedIdentifier || t == T::Var ||
                        (t != T::LParen && t != T::Comma && t != T::On && current_is_keyword());
      if (!word) break;
      if (!name.empty()) name += ' ';
      name += upper(advance_text());
    }
    if (name.empty()) return privileges;
    Privilege privilege;
    privilege.name = std::move(name);
    if (match_token(T::LParen)) {
      while (!at_end() && (stmt::is_name_token(token_list[current].token_type) || current_is_keyword())) {
        privilege.columns.push_back(advance_text());
        if (!match_token(T::Comma)) break;
      }
      TRY(expect_token(T::RParen));
    }
    privileges.push_back(std::move(privilege));
    if (!match_token(T::Comma) || at_end()) return privileges;
  }
}

std::optional<std::string> Parser::parse_securable_kind() {
  static constexpr std::pair<T, std::string_view> kKindTokens[] = {
      {T::Database, "DATABASE"}, {T::Schema, "SCHEMA"},       {T::Table, "TABLE"},       {T::Warehouse, "WAREHOUSE"},
      {T::Function, "FUNCTION"}, {T::Procedure, "PROCEDURE"}, {T::Sequence, "SEQUENCE"}, {T::View, "VIEW"},
  };
  for (const auto& [token, kind] : kKindTokens)
    if (match_token(token)) return std::string(kind);
  static constexpr std::string_view kKindWords[] = {"STAGE", "INTEGRATION", "TASK", "STREAM", "PIPE", "TAG", "SHARE"};
  for (std::string_view word : kKindWords)
    if (match_word(word)) return std::string(word);
  if (check_word("FILE") && peek_nth(1) && iequals(peek_nth(1)->text(), "format")) {
    current += 2;
    return std::string("FILE FORMAT");
  }
  if (check_word("NETWORK") && peek_nth(1) && iequals(peek_nth(1)->text(), "policy")) {
    current += 2;
    return std::string("NETWORK POLICY");
  }
  return std::nullopt;
}

Result<Identifier> Parser::parse_securable_name() {
  std::string name;
  do {
    if (!name.empty()) name += '.';
    if (match_token(T::Star)) {
      name += '*';
    } else {
      TRY_ASSIGN(std::string part, expect_identifier_or_keyword_name());
      name += part;
    }
  } while (match_token(T::Dot));
  return ident(std::move(name));
}

Result<std::vector<std::string>> Parser::parse_grant_function_params() {
  TRY(expect_token(T::LParen));
  std::vector<std::string> params;
  if (!check(T::RParen)) {
    do {
      TRY_ASSIGN(std::string param, expect_identifier_or_keyword_name());
      params.push_back(std::move(param));
    } while (match_token(T::Comma));
  }
  TRY(expect_token(T::RParen));
  return params;
}

Result<std::vector<GrantPrincipal>> Parser::parse_grant_principals() {
  std::vector<GrantPrincipal> principals;
  do {
    GrantPrincipal principal;
    if (match_token(T::Group)) {
      principal.is_group = true;
    } else if (check(T::Var) && iequals(current_text(), "role")) {
      advance();
      principal.is_role = true;
    } else if (match_word("SHARE")) {
      principal.is_share = true;
    }
    TRY_ASSIGN(principal.name, expect_identifier_or_keyword());
    principals.push_back(std::move(principal));
  } while (match_token(T::Comma));
  return principals;
}

}  // namespace zsql
