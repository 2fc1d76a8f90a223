#pragma once
// Small node builders and text helpers shared by the query readers (SELECT, FROM items, joins,
// windows, PIVOT, intervals). Everything here is inline and allocation-light.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ast/ast.hpp"
#include "parser/parser.hpp"
#include "tokens/token.hpp"

namespace zsql::qn {

inline char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  return true;
}

inline std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_upper(c);
  return out;
}

inline bool starts_with_at(std::string_view s) { return !s.empty() && s.front() == '@'; }

// An identifier from a text: unquoted unless said, no comments, no span.
inline Identifier ident(std::string name, bool quoted = false) {
  Identifier id;
  id.name = std::move(name);
  id.quoted = quoted;
  return id;
}

inline Expression identifier_node(std::string name, bool quoted = false) {
  return Expression::make<NodeKind::Identifier>(ident(std::move(name), quoted));
}
inline Expression identifier_node(Identifier id) { return Expression::make<NodeKind::Identifier>(std::move(id)); }

inline Expression boolean_node(bool value) { return Expression::make<NodeKind::Boolean>(BooleanLiteral{value}); }

inline Expression var_node(std::string text) { return Expression::make<NodeKind::Var>(Var{std::move(text)}); }

inline Expression string_literal(std::string text) {
  return Expression::make<NodeKind::Literal>(Literal(Literal::String{std::move(text)}));
}

inline Expression tuple_node(std::vector<Expression> items) {
  Tuple t;
  t.expressions = std::move(items);
  return Expression::make<NodeKind::Tuple>(std::move(t));
}

// An `alias` node around `expr` with empty lists and no inferred type.
inline Expression alias_node(Expression expr, Identifier name, bool explicit_as = false,
                             std::optional<std::string> keyword = std::nullopt,
                             std::vector<Identifier> column_aliases = {}) {
  Alias a;
  a.this_ = std::move(expr);
  a.alias = std::move(name);
  a.column_aliases = std::move(column_aliases);
  a.alias_explicit_as = explicit_as;
  a.alias_keyword = std::move(keyword);
  return Expression::make<NodeKind::Alias>(std::move(a));
}

inline Expression function_node(std::string name, std::vector<Expression> args,
                                std::vector<std::string> trailing_comments = {}) {
  Function f;
  f.name = std::move(name);
  f.args = std::move(args);
  f.trailing_comments = std::move(trailing_comments);
  return Expression::make<NodeKind::Function>(std::move(f));
}

inline std::vector<std::string> texts(std::span<const std::string_view> views) {
  std::vector<std::string> out;
  out.reserve(views.size());
  for (std::string_view v : views) out.emplace_back(v);
  return out;
}

inline void append_texts(std::vector<std::string>& out, std::span<const std::string_view> views) {
  for (std::string_view v : views) out.emplace_back(v);
}

// Whether `node` is one of the three set-operation kinds.
inline bool is_set_operation(const Expression& node) {
  return node.is(NodeKind::Union) || node.is(NodeKind::Intersect) || node.is(NodeKind::Except);
}

// A token's text exactly as written in the source (keyword case kept), or its text when the
// parser does not hold the source.
inline std::string written_text(const Parser& p, const Token& t) {
  if (p.has_source && p.source_ascii && t.end <= p.source.size() && t.start <= t.end)
    return std::string(p.source.substr(t.start, t.end - t.start));
  return t.text_to_string();
}

}  // namespace zsql::qn
