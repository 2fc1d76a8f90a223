#pragma once
// Small helpers shared by the writers of function calls, aggregates and collections.
#include <optional>
#include <string>
#include <string_view>

#include <type_traits>

#include "ast/ast.hpp"
#include "ast/accessors.hpp"
#include "ast_gen/reflect.hpp"
#include "dialects/dialect_type.hpp"
#include "generator/generator.hpp"

namespace zsql::fn {

using D = DialectType;
using K = NodeKind;

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_word_char(char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '_'; }

// Same length, equal bytes once ASCII capitals are lowered on both sides.
constexpr bool name_is(std::string_view name, std::string_view listed) {
  if (name.size() != listed.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (ascii_lower(name[i]) != ascii_lower(listed[i])) return false;
  return true;
}

constexpr bool starts_with_ci(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && name_is(text.substr(0, prefix.size()), prefix);
}

// ASCII letters, digits and "_", not empty.
constexpr bool is_plain_word(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!is_word_char(c)) return false;
  return true;
}

// A plain word that does not start with a digit.
constexpr bool is_plain_identifier(std::string_view text) {
  return is_plain_word(text) && !is_ascii_digit(text[0]);
}

// The text of an ordinary single-quoted string literal.
inline const std::string* plain_string_text(const Expression& e) {
  if (!e.is(K::Literal)) return nullptr;
  const auto* s = e.as<Literal>().get_if<Literal::String>();
  return s ? &s->value : nullptr;
}

// The text of a number literal.
inline const std::string* number_text(const Expression& e) {
  if (!e.is(K::Literal)) return nullptr;
  const auto* n = e.as<Literal>().get_if<Literal::Number>();
  return n ? &n->value : nullptr;
}

// Every code point is a letter or digit of any script, or one of the characters of `extra`.
bool all_alnum_or(std::string_view text, std::string_view extra);

// The value of a number literal written as an optional sign and decimal digits that fits a
// signed 64-bit integer.
std::optional<int64_t> integer_literal_value(const Expression& e);

}  // namespace zsql::fn

namespace zsql {

// The fixed-name call: every node-valued field in declaration order (a list contributes each
// of its items), ", " between them; absent optional fields and the skipped ones leave no hole.
template <class P>
Status Generator::write_fixed_call(std::string_view name, const P& payload, uint64_t skip) {
  write_keyword(name);
  write_raw('(');
  bool first = true;
  Status status = ok_status();
  auto one = [&](const Expression& e) {
    if (!status.ok()) return;
    if (!first) write_raw(", ");
    first = false;
    status = generate_expression_guarded(e);
  };
  for_each_field(payload, [&](auto field, const auto& member) {
    if (skip & (uint64_t{1} << decltype(field)::index)) return;
    using M = std::remove_cvref_t<decltype(member)>;
    if constexpr (std::is_same_v<M, Expression>) {
      one(member);
    } else if constexpr (std::is_same_v<M, std::optional<Expression>>) {
      if (member) one(*member);
    } else if constexpr (std::is_same_v<M, std::vector<Expression>>) {
      for (const Expression& e : member) one(e);
    }
  });
  TRY(std::move(status));
  write_raw(')');
  return ok_status();
}

}  // namespace zsql
