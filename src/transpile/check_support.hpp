#pragma once
// Small helpers shared by the checks and passes of the cross-dialect step.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "ast/ast.hpp"
#include "rewrite/kind_set.hpp"

namespace zsql {

using OptExpr = std::optional<Expression>;

// A set of node kinds from their serialized names; built once by its user. A name that is not a
// kind is a defect of the table, caught by the tests that use the set.
inline KindSet kind_set(std::initializer_list<std::string_view> names) {
  KindSet set;
  for (std::string_view name : names)
    if (auto kind = kind_from_name(name)) set.add(*kind);
  return set;
}

inline bool in_kinds(NodeKind kind, std::initializer_list<NodeKind> kinds) {
  for (NodeKind k : kinds)
    if (k == kind) return true;
  return false;
}

constexpr char ascii_upper_char(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
constexpr char ascii_lower_char(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Same length and equal with ASCII letters folded.
constexpr bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_upper_char(a[i]) != ascii_upper_char(b[i])) return false;
  return true;
}
constexpr bool ascii_iequals_any(std::string_view a, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (ascii_iequals(a, n)) return true;
  return false;
}

inline std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_upper_char(c);
  return out;
}
inline std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower_char(c);
  return out;
}

// `format` with its first "{}" replaced by `value`.
inline std::string fill_placeholder(std::string_view format, std::string_view value) {
  std::string out(format);
  auto at = out.find("{}");
  if (at != std::string::npos) out.replace(at, 2, value);
  return out;
}

// Every non-overlapping occurrence of `from`, left to right, replaced by `to`.
inline std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  if (from.empty()) return text;
  std::string out;
  size_t at = 0;
  for (size_t hit; (hit = text.find(from, at)) != std::string::npos; at = hit + from.size()) {
    out.append(text, at, hit - at);
    out.append(to);
  }
  if (at == 0) return text;
  out.append(text, at, std::string::npos);
  return out;
}

// A decimal integer text (optional sign, digits only, leading zeros allowed) whose value is 1.
constexpr bool decimal_integer_is_one(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    if (text[0] == '-') return false;
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  while (text.size() > 1 && text[0] == '0') text.remove_prefix(1);
  return text == "1";
}

// A function call or aggregate named `name` (ASCII case-insensitive, quoted or not).
inline bool is_named(const Expression& node, std::string_view name) {
  if (node.is(NodeKind::Function)) return ascii_iequals(node.as<Function>().name, name);
  if (node.is(NodeKind::AggregateFunction)) return ascii_iequals(node.as<AggregateFunction>().name, name);
  return false;
}
inline bool is_named_any(const Expression& node, std::initializer_list<std::string_view> names) {
  if (node.is(NodeKind::Function)) return ascii_iequals_any(node.as<Function>().name, names);
  if (node.is(NodeKind::AggregateFunction)) return ascii_iequals_any(node.as<AggregateFunction>().name, names);
  return false;
}

// REGEXP_LIKE, SIMILAR TO, REGEXP_ILIKE, written as predicates or as calls.
inline bool is_regex_predicate(const Expression& node) {
  return in_kinds(node.kind(), {NodeKind::RegexpLike, NodeKind::SimilarTo, NodeKind::RegexpILike}) ||
         is_named_any(node, {"REGEXP_LIKE", "REGEXP_I_LIKE", "REGEXP_ILIKE"});
}

// The joins a node holds: a SELECT's joins, an UPDATE's table joins then FROM joins, a DELETE's
// joins, a joined table's joins; a join node stands for itself.
template <class F>
void for_each_join_list(const Expression& node, F&& f) {
  switch (node.kind()) {
    case NodeKind::Join: f(node.as<Join>()); break;
    case NodeKind::Select:
      for (const Join& j : node.as<Select>().joins) f(j);
      break;
    case NodeKind::Update: {
      const Update& u = node.as<Update>();
      for (const Join& j : u.table_joins) f(j);
      for (const Join& j : u.from_joins) f(j);
      break;
    }
    case NodeKind::Delete:
      for (const Join& j : node.as<Delete>().joins) f(j);
      break;
    case NodeKind::JoinedTable:
      for (const Join& j : node.as<JoinedTable>().joins) f(j);
      break;
    default: break;
  }
}

}  // namespace zsql
