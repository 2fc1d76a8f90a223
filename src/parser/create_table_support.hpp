#pragma once
// Small pieces shared by the CREATE TABLE readers (create_table*.cpp): node builders, token-kind
// tests and the text builders that keep clauses as SQL text.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "parser/parser.hpp"

namespace zsql::create_table_support {

constexpr char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
constexpr char ascii_upper_char(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

inline bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

inline std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_upper_char(c);
  return out;
}

// `text` between single quotes, each single quote inside it doubled.
inline void append_quoted(std::string& out, std::string_view text) {
  out += '\'';
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
}
inline std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  append_quoted(out, text);
  return out;
}

inline Identifier plain_identifier(std::string name, bool quoted_flag = false) {
  Identifier id;
  id.name = std::move(name);
  id.quoted = quoted_flag;
  return id;
}

inline Expression identifier_node(std::string name, bool quoted_flag = false) {
  return Expression::make<NodeKind::Identifier>(plain_identifier(std::move(name), quoted_flag));
}
inline Expression column_node(Identifier name) {
  Column c;
  c.name = std::move(name);
  return Expression::make<NodeKind::Column>(std::move(c));
}
inline Expression raw_node(std::string sql) { return Expression::make<NodeKind::Raw>(Raw{.sql = std::move(sql)}); }
inline Expression var_node(std::string text) { return Expression::make<NodeKind::Var>(Var{.this_ = std::move(text)}); }
inline Expression boolean_node(bool value) {
  return Expression::make<NodeKind::Boolean>(BooleanLiteral{.value = value});
}
inline Expression string_literal_node(std::string text) {
  return Expression::make<NodeKind::Literal>(Literal(Literal::String{.value = std::move(text)}));
}
inline Expression tuple_node(std::vector<Expression> items) {
  return Expression::make<NodeKind::Tuple>(Tuple{.expressions = std::move(items)});
}

inline bool is_name_type(TokenType t) {
  return t == TokenType::Identifier || t == TokenType::QuotedIdentifier || t == TokenType::Var;
}
// The current token is an IDENTIFIER, QUOTED_IDENTIFIER or VAR token.
inline bool at_name_token(const Parser& p) { return !p.at_end() && is_name_type(p.peek_token().token_type); }
// The token `n` places ahead is of type `t`.
inline bool nth_is(const Parser& p, std::size_t n, TokenType t) {
  const Token* tok = p.peek_nth(n);
  return tok && tok->token_type == t;
}
inline bool nth_is_name(const Parser& p, std::size_t n) {
  const Token* tok = p.peek_nth(n);
  return tok && is_name_type(tok->token_type);
}
// A name token, or a keyword that may stand as a name.
inline bool at_name_like(const Parser& p) { return at_name_token(p) || p.current_is_nonreserved_keyword(); }

// The text of the current token, written back as SQL: a string between single quotes (inner quotes
// doubled), anything else as its text.
inline void append_token_sql(std::string& out, const Token& t) {
  if (t.token_type == TokenType::String)
    append_quoted(out, t.text());
  else
    out += t.text();
}

}  // namespace zsql::create_table_support

namespace zsql {

// A key made of bare columns as plain columns (first), any other key as its parts (second).
std::pair<std::vector<Identifier>, std::vector<IndexKeyPart>> key_parts_to_columns(std::vector<IndexKeyPart> parts);
// Whether `text`, after leading white space, starts with `keyword` (any ASCII case) followed by the
// end, white space, `(` or `=`.
bool starts_with_keyword(std::string_view text, std::string_view keyword);
// The body of a TiDB executable comment that counts in `context`; nothing for any other comment.
std::optional<std::string> tidb_executable_comment_body(std::string_view text, Parser::TiDBCommentContext context);

}  // namespace zsql
