#pragma once
// Small builders and readers shared by the files of the postfix area (postfix*.cpp, calls.cpp,
// collections.cpp, parens.cpp, projection.cpp). Not part of the parser's interface.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ast/accessors.hpp"
#include "ast/ast.hpp"
#include "parser/parser.hpp"

namespace zsql::postfix_detail {

inline char ascii_upper_char(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_upper_char(c);
  return out;
}

// ASCII case-insensitive equality; `upper` is given in upper case.
inline bool equals_upper(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (ascii_upper_char(text[i]) != upper[i]) return false;
  return true;
}

inline bool is_name_token(TokenType t) {
  return t == TokenType::Identifier || t == TokenType::QuotedIdentifier || t == TokenType::Var;
}

inline std::vector<std::string> copy_comments(std::span<const std::string_view> comments) {
  return {comments.begin(), comments.end()};
}

inline Identifier make_identifier(std::string name, bool quoted = false) {
  return Identifier{.name = std::move(name), .quoted = quoted, .trailing_comments = {}, .span = std::nullopt};
}

inline Expression identifier_node(Identifier id) { return Expression::make<NodeKind::Identifier>(std::move(id)); }

inline Expression string_literal(std::string text) {
  return Expression::make<NodeKind::Literal>(Literal(Literal::String{std::move(text)}));
}

inline Expression number_literal(std::string text) {
  return Expression::make<NodeKind::Literal>(Literal(Literal::Number{std::move(text)}));
}

inline Expression column_node(Identifier name, std::optional<Identifier> table = std::nullopt,
                              std::vector<std::string> trailing_comments = {}) {
  return Expression::make<NodeKind::Column>(Column{.name = std::move(name),
                                                   .table = std::move(table),
                                                   .join_mark = false,
                                                   .trailing_comments = std::move(trailing_comments),
                                                   .span = std::nullopt,
                                                   .inferred_type = std::nullopt});
}

inline Expression function_node(std::string name, std::vector<Expression> args, bool quoted = false) {
  Function f = function_new("", std::move(args));
  f.name = std::move(name);
  f.quoted = quoted;
  return Expression::make<NodeKind::Function>(std::move(f));
}

inline Expression dot_node(Expression this_, Identifier field) {
  return Expression::make<NodeKind::Dot>(DotAccess{.this_ = std::move(this_), .field = std::move(field)});
}

inline Expression alias_node(Expression this_, Identifier alias, bool explicit_as = false) {
  Alias a;
  a.this_ = std::move(this_);
  a.alias = std::move(alias);
  a.alias_explicit_as = explicit_as;
  return Expression::make<NodeKind::Alias>(std::move(a));
}

inline Expression annotated_node(Expression this_, std::vector<std::string> comments) {
  return Expression::make<NodeKind::Annotated>(Annotated{.this_ = std::move(this_), .trailing_comments = std::move(comments)});
}

inline Expression lambda_node(std::vector<Identifier> parameters, Expression body,
                              std::vector<std::optional<DataType>> parameter_types = {}) {
  LambdaExpr l;
  l.parameters = std::move(parameters);
  l.body = std::move(body);
  l.parameter_types = std::move(parameter_types);
  return Expression::make<NodeKind::Lambda>(std::move(l));
}

// -1 as written for a lone minus in a slice: Neg over the number 1.
inline Expression minus_one() {
  return Expression::make<NodeKind::Neg>(UnaryOp{.this_ = number_literal("1"), .inferred_type = std::nullopt});
}

// A node of one of the literal kinds (Literal, Boolean, Null): such nodes keep the comments that
// trail them only through an `Annotated` wrapper.
inline bool is_literal_like(const Expression& e) {
  return e.is(NodeKind::Literal) || e.is(NodeKind::Boolean) || e.is(NodeKind::Null);
}

// The clauses that may follow a completed call: the postfix operators, then OVER, FILTER, KEEP, ...
Result<Expression> call_suffixes(Parser& p, Expression call);

// ClickHouse column transformers after a star or COLUMNS(...): APPLY builds `Apply` nodes; the
// lists of EXCEPT / EXCLUDE / REPLACE are read and dropped. Runs while one of them is current.
Result<Expression> read_column_transformers(Parser& p, Expression item);

// One APPLY: the cursor after APPLY; `(expr)` or `expr`.
Result<Expression> read_apply(Parser& p, Expression item);

// After the first element and at FOR: the rest of a comprehension, up to and including `]`.
Result<Expression> read_comprehension(Parser& p, Expression element);

// Raw text of tokens [from, to): the exact source between the start of `from` and `end_offset`
// (trimmed), or the text rebuilt from the tokens when the parser holds no source.
std::string raw_token_text(const Parser& p, std::size_t from, std::size_t to, std::size_t end_offset);

}  // namespace zsql::postfix_detail
