#pragma once
// Small helpers shared by the writers of data-changing and utility statements.
#include <string_view>

#include "ast/ast.hpp"
#include "generator/dialect_groups.hpp"

namespace zsql::dml_detail {

using D = DialectType;
using K = NodeKind;

// ASCII letters compared without regard to case; every other byte exactly.
inline bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The text of a `literal` node of the plain string variant; nothing for any other node.
inline const std::string* plain_string_text(const Expression& e) {
  if (!e.is(K::Literal)) return nullptr;
  const auto* s = e.as<Literal>().get_if<Literal::String>();
  return s ? &s->value : nullptr;
}

// The name of an `identifier` node; nothing for any other node.
inline const std::string* identifier_name(const Expression& e) {
  return e.is(K::Identifier) ? &e.as<Identifier>().name : nullptr;
}

// A `boolean` node holding `value`.
inline bool is_boolean(const Expression& e, bool value) {
  return e.is(K::Boolean) && e.as<BooleanLiteral>().value == value;
}

// A `var` node whose text is exactly `text`.
inline bool is_var(const Expression& e, std::string_view text) {
  return e.is(K::Var) && e.as<Var>().this_ == text;
}

}  // namespace zsql::dml_detail
