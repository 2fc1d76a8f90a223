#pragma once
// Small pieces shared by the DDL readers (ddl*.cpp): text pieces of raw actions, plain names and
// the nodes these readers build often.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ast/accessors.hpp"
#include "parser/parser.hpp"

namespace zsql::ddl {

// One piece of a statement kept as text: the text and the kind of token it came from.
using TextPiece = std::pair<std::string, TokenType>;

// The pieces joined back into SQL text with the statement layer's spacing (no blank after `(`, `.`,
// before `)`, `,`, ...; KEY='v' kept tight before a following word).
std::string join_command_tokens(const std::vector<TextPiece>& pieces);

// The text a token contributes to a raw action: strings in single quotes, quoted identifiers in
// double quotes (nothing doubled), anything else as written.
std::string token_piece_text(const Token& token);

// The name of an identifier as SQL text: in back quotes when it was quoted or contains white space.
std::string identifier_sql_text(const Identifier& identifier);

bool token_text_is_optimization(const Token& token);
bool token_text_is_access(const Token& token);
bool token_text_is_row(const Token& token);

// A name built from text alone: not quoted, no comments, no span.
inline Identifier plain_identifier(std::string name) {
  Identifier id;
  id.name = std::move(name);
  return id;
}
inline TableRef plain_table_ref(Identifier name) {
  TableRef t;
  t.name = std::move(name);
  return t;
}

inline Expression var_node(std::string text) { return Expression::make<NodeKind::Var>(Var{.this_ = std::move(text)}); }
inline Expression raw_node(std::string sql) { return Expression::make<NodeKind::Raw>(Raw{.sql = std::move(sql)}); }
inline Expression tuple_node(std::vector<Expression> items) {
  return Expression::make<NodeKind::Tuple>(Tuple{.expressions = std::move(items)});
}
inline Expression identifier_node(Identifier id) { return Expression::make<NodeKind::Identifier>(std::move(id)); }
inline Expression table_node(TableRef table) { return Expression::make<NodeKind::Table>(std::move(table)); }

// ASCII upper case of a text.
std::string upper_ascii(std::string_view text);
bool equals_ascii_ci(std::string_view a, std::string_view b);

}  // namespace zsql::ddl
