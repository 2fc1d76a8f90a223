#pragma once
// Helpers shared by the files of the unary level and the primary dispatcher (primary.cpp,
// primary_forms.cpp, literals.cpp): node builders, text tests, and the primary forms that the
// dispatcher calls by the current token. Each form starts at the token the dispatcher names and
// answers as the dispatcher expects: a node, nothing (for the optional forms: nothing consumed), or
// a Parse error.
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "parser/parser.hpp"

namespace zsql::primary_support {

// ---- text tests and small builders ----

constexpr char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
constexpr char ascii_upper_char(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

inline bool equals_ignore_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

inline std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_upper_char(c);
  return out;
}

template <class Array, class T>
constexpr bool contains(const Array& a, const T& v) {
  for (const auto& x : a)
    if (x == v) return true;
  return false;
}

inline std::vector<std::string> copy_comments(std::span<const std::string_view> comments) {
  return std::vector<std::string>(comments.begin(), comments.end());
}

inline Identifier make_identifier(std::string name, bool quoted = false) {
  Identifier id;
  id.name = std::move(name);
  id.quoted = quoted;
  return id;
}

inline Expression make_identifier_node(std::string name, bool quoted = false) {
  return Expression::make<NodeKind::Identifier>(make_identifier(std::move(name), quoted));
}

inline Expression make_column(std::string name, std::vector<std::string> trailing_comments = {}) {
  Column c;
  c.name = make_identifier(std::move(name));
  c.trailing_comments = std::move(trailing_comments);
  return Expression::make<NodeKind::Column>(std::move(c));
}

inline Expression make_literal(Literal literal) { return Expression::make<NodeKind::Literal>(std::move(literal)); }
inline Expression make_string_literal(std::string text) {
  return Expression::emplace<NodeKind::Literal>(Literal::String{std::move(text)});
}
inline Expression make_number_literal(std::string text) {
  return Expression::emplace<NodeKind::Literal>(Literal::Number{std::move(text)});
}

inline Expression make_cast(Expression operand, DataType to, NodeKind kind = NodeKind::Cast) {
  Cast c;
  c.this_ = std::move(operand);
  c.to = std::move(to);
  return Expression(kind, std::move(c));
}

// A name token of the parameter forms: an identifier kind or a keyword admitted as a name.
inline bool current_is_name_token(const Parser& p) {
  if (p.at_end()) return false;
  const TokenType t = p.peek_token().token_type;
  return t == TokenType::Identifier || t == TokenType::QuotedIdentifier || t == TokenType::Var ||
         p.current_is_nonreserved_keyword();
}

// The value of a text written as an unsigned 32-bit decimal number (an optional leading '+').
std::optional<std::uint32_t> read_index(std::string_view text);

// A type named inside a number token after "::" (1::BIGINT), compared exactly.
DataType number_suffix_type(std::string_view name);

// ---- primary forms (literals.cpp) ----
Result<Expression> parse_literal_token(Parser& p);
// A list item that is one number or string token, without comments, directly followed by `,` or
// `)` (the bulk of IN lists and VALUES rows): the literal node, consumed, exactly as the expression
// levels would read it. Nothing (nothing consumed) for any other item.
std::optional<Expression> parse_lone_literal_item(Parser& p);
MaybeExpr parse_charset_introducer(Parser& p);
Result<Expression> parse_date_time_keyword(Parser& p);
Result<Expression> parse_zoned_timestamp(Parser& p);
Result<Expression> parse_parameter(Parser& p);
MaybeExpr parse_pyformat_parameter(Parser& p);

// ---- primary forms (primary_forms.cpp) ----
Result<Expression> parse_star_form(Parser& p);
Result<Expression> parse_brace_form(Parser& p);
MaybeExpr parse_collection_constructor(Parser& p);
Result<Expression> parse_qualified_keyword(Parser& p);
MaybeExpr parse_clickhouse_keyword_column(Parser& p);
Result<Expression> parse_keyword_name(Parser& p);
MaybeExpr parse_approximate(Parser& p);
Result<Expression> parse_exists(Parser& p);
Result<Expression> parse_current_date_time(Parser& p);

}  // namespace zsql::primary_support
