#pragma once
// Small builders and text helpers shared by the statement readers (statements*.cpp).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "parser/parser.hpp"
#include "parser/query_nodes.hpp"

namespace zsql::stmt {

using qn::iequals;
using qn::ident;
using qn::identifier_node;
using qn::upper;

// `text` as a single-quoted SQL string: every single quote inside doubled.
inline void append_sql_string(std::string& out, std::string_view text) {
  out += '\'';
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
}
inline std::string sql_string(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  append_sql_string(out, text);
  return out;
}

inline Expression command_node(std::string text) {
  return Expression::make<NodeKind::Command>(Command{.this_ = std::move(text)});
}
inline Expression raw_node(std::string sql) { return Expression::make<NodeKind::Raw>(Raw{.sql = std::move(sql)}); }
inline Expression table_node(TableRef table) { return Expression::make<NodeKind::Table>(std::move(table)); }
inline Expression subquery_node(Expression inner) {
  Subquery s;
  s.this_ = std::move(inner);
  return Expression::make<NodeKind::Subquery>(std::move(s));
}

// IDENTIFIER, QUOTED_IDENTIFIER or VAR.
inline bool is_name_token(TokenType t) {
  return t == TokenType::Identifier || t == TokenType::QuotedIdentifier || t == TokenType::Var;
}

// Whether the token at `index` exists and has type `t`.
inline bool token_is(const Parser& p, std::size_t index, TokenType t) {
  return index < p.token_count() && p.token_list[index].token_type == t;
}

// The index of the next SEMICOLON at or after the cursor (the token count when there is none).
inline std::size_t next_semicolon(const Parser& p) {
  std::size_t i = p.current;
  while (i < p.token_count() && p.token_list[i].token_type != TokenType::Semicolon) ++i;
  return i;
}

}  // namespace zsql::stmt
