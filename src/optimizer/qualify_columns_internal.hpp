#pragma once
// The phases of column qualification shared between its files.
#include <optional>
#include <utility>
#include <vector>

#include "ast/slots.hpp"
#include "optimizer/qualify_columns.hpp"
#include "resolver/resolver.hpp"

namespace zsql::qualify_detail {

inline bool is_query_node(const Expression& node) {
  return node.is(NodeKind::Select) || node.is(NodeKind::Union) || node.is(NodeKind::Intersect) ||
         node.is(NodeKind::Except);
}

// Calls f(column_node, nested, select) for every `column` node of the clause, in pre-order; `nested`
// tells a column inside a query nested in the clause, and `select` is then the innermost nested
// SELECT around it (nullptr outside nested queries). f may replace the node; what it puts there is
// not entered. The walk keeps its own stack, so clauses of any depth are safe.
template <class F>
void for_each_column(Expression& root, F&& f) {
  struct Entry {
    Expression* node;
    bool nested;
    const Select* select;
  };
  std::vector<Entry> stack{{&root, false, nullptr}};
  std::vector<const Expression*> children;
  while (!stack.empty()) {
    Entry e = stack.back();
    stack.pop_back();
    if (e.node->is(NodeKind::Column)) {
      f(*e.node, e.nested, e.select);
      continue;
    }
    Entry child = e;
    if (e.node != &root && is_query_node(*e.node)) {
      child.nested = true;
      if (e.node->is(NodeKind::Select)) child.select = &e.node->template payload<NodeKind::Select>();
    }
    children.clear();
    visit_children_list(*e.node, children);
    // The clause belongs to the caller, which may change it through the visit's view.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      stack.push_back({const_cast<Expression*>(*it), child.nested, child.select});
  }
}

Expression alias_node(Expression inner, std::string_view name);

// Rewrites the USING joins of a SELECT into ON joins and unqualified USING columns into COALESCEs;
// returns the USING map for star expansion.
UsingMap rewrite_using_joins(Select& select, Resolver& resolver);

// Replaces the stars of the projection list by the columns they stand for. A qualified star whose
// qualifier is no source fails with UnknownTable; a covered source with unknown columns leaves the
// projections as they are.
std::optional<QualifyError> expand_stars(Select& select, Resolver& resolver, const UsingMap& using_map);

}  // namespace zsql::qualify_detail
