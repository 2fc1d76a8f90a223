#pragma once
// Small helpers shared by the analysis sources.
#include <optional>
#include <string>
#include <string_view>

#include "ast/ast.hpp"
#include "dialects/dialect_type.hpp"

namespace zsql::analysis_detail {

// ASCII letters A to Z lower-cased; every other byte kept.
inline std::string ascii_lower_text(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The node inside `alias`, `paren` and `annotated` wrappers.
inline const Expression& unwrap_projection(const Expression& node) {
  const Expression* e = &node;
  while (true) {
    if (e->is(NodeKind::Alias)) e = &e->payload<NodeKind::Alias>().this_;
    else if (e->is(NodeKind::Paren)) e = &e->payload<NodeKind::Paren>().this_;
    else if (e->is(NodeKind::Annotated)) e = &e->payload<NodeKind::Annotated>().this_;
    else return *e;
  }
}

// The first SELECT of a query: through `left` of set operations and `this` of subqueries.
inline const Select* first_select(const Expression& query) {
  const Expression* e = &query;
  while (true) {
    switch (e->kind()) {
      case NodeKind::Union: e = &e->payload<NodeKind::Union>().left; break;
      case NodeKind::Intersect: e = &e->payload<NodeKind::Intersect>().left; break;
      case NodeKind::Except: e = &e->payload<NodeKind::Except>().left; break;
      case NodeKind::Subquery: e = &e->payload<NodeKind::Subquery>().this_; break;
      case NodeKind::Select: return &e->payload<NodeKind::Select>();
      default: return nullptr;
    }
  }
}

// Whether the node is a star item: a `star`, or a column named exactly "*".
inline bool is_star_node(const Expression& node) {
  return node.is(NodeKind::Star) || (node.is(NodeKind::Column) && node.payload<NodeKind::Column>().name.name == "*");
}

// The qualifier of a star item, when it has one.
inline std::optional<std::string> star_qualifier(const Expression& node) {
  if (node.is(NodeKind::Star)) {
    const Star& star = node.payload<NodeKind::Star>();
    if (star.table.has_value()) return star.table->name;
  } else if (node.is(NodeKind::Column)) {
    const Column& column = node.payload<NodeKind::Column>();
    if (column.table.has_value()) return column.table->name;
  }
  return std::nullopt;
}

// The dialect handed to the lineage walk and to type annotation: none for generic.
inline std::optional<DialectType> walk_dialect(DialectType dialect) {
  if (dialect == DialectType::Generic) return std::nullopt;
  return dialect;
}

}  // namespace zsql::analysis_detail
