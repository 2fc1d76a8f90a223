// Join reordering: in a SELECT whose joins are all inner, cross or natural, every join comes after
// the joins its ON condition refers to (a topological order, ties broken by name); then the join
// keywords and conditions of that SELECT are normalised.
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "optimizer/optimizer.hpp"

namespace zsql {
namespace {

using K = NodeKind;

std::optional<std::string> source_name(const Expression& e) {
  if (e.is(K::Table)) {
    const TableRef& t = e.payload<K::Table>();
    return t.alias.has_value() ? t.alias->name : t.name.name;
  }
  if (e.is(K::Subquery)) {
    const Subquery& s = e.payload<K::Subquery>();
    if (s.alias.has_value()) return s.alias->name;
    return std::nullopt;
  }
  if (e.is(K::Alias)) return e.payload<K::Alias>().alias.name;
  return std::nullopt;
}

void collect_condition_tables(const Expression& e, std::set<std::string>& out) {
  std::vector<const Expression*> stack{&e};
  while (!stack.empty()) {
    const Expression* node = stack.back();
    stack.pop_back();
    while (node->is(K::Paren)) node = &node->payload<K::Paren>().this_;
    switch (node->kind()) {
      case K::And:
      case K::Or:
      case K::Eq:
      case K::Neq:
      case K::Lt:
      case K::Lte:
      case K::Gt:
      case K::Gte: {
        const BinaryOp& op = node->as<BinaryOp>();
        stack.push_back(&op.right);
        stack.push_back(&op.left);
        break;
      }
      case K::Column: {
        const Column& c = node->payload<K::Column>();
        if (c.table.has_value()) out.insert(c.table->name);
        break;
      }
      default:
        break;
    }
  }
}

std::set<std::string> join_dependencies(const Join& join, const std::optional<std::string>& name) {
  std::set<std::string> deps;
  if (join.on.has_value()) collect_condition_tables(*join.on, deps);
  if (name) deps.erase(*name);
  return deps;
}

void sort_joins_by_dependencies(Select& select) {
  if (select.joins.empty()) return;
  for (const Join& j : select.joins)
    if (j.kind != JoinKind::Inner && j.kind != JoinKind::Cross && j.kind != JoinKind::Natural) return;
  std::map<std::string, std::size_t> join_of;  // name -> index into select.joins
  std::map<std::string, std::set<std::string>> deps;
  for (std::size_t i = 0; i < select.joins.size(); ++i) {
    std::optional<std::string> name = source_name(select.joins[i].this_);
    if (!name) continue;
    join_of[*name] = i;
    deps[*name] = join_dependencies(select.joins[i], name);
  }
  std::vector<std::string> missing;
  for (const auto& [name, d] : deps)
    for (const std::string& dep : d)
      if (!deps.contains(dep)) missing.push_back(dep);
  for (const std::string& m : missing) deps.emplace(m, std::set<std::string>{});

  std::vector<std::string> order;
  while (!deps.empty()) {
    std::vector<std::string> ready;
    for (const auto& [name, d] : deps)
      if (d.empty()) ready.push_back(name);
    if (ready.empty()) return;  // a cycle: the order stays
    for (const std::string& r : ready) deps.erase(r);
    for (auto& [name, d] : deps)
      for (const std::string& r : ready) d.erase(r);
    std::sort(ready.begin(), ready.end());
    order.insert(order.end(), ready.begin(), ready.end());
  }

  std::optional<std::string> from_name;
  if (select.from.has_value() && !select.from->expressions.empty())
    from_name = source_name(select.from->expressions.front());
  std::vector<std::size_t> indexes;
  for (const std::string& name : order) {
    if (from_name && name == *from_name) continue;
    auto it = join_of.find(name);
    if (it == join_of.end()) continue;
    indexes.push_back(it->second);
    join_of.erase(it);
  }
  if (indexes.size() != select.joins.size()) return;
  std::vector<Join> reordered;
  reordered.reserve(indexes.size());
  for (std::size_t i : indexes) reordered.push_back(std::move(select.joins[i]));
  select.joins = std::move(reordered);
}

}  // namespace

Expression reorder_joins(Expression statement) {
  if (!statement.is(K::Select)) return statement;
  Select& select = statement.payload<K::Select>();
  sort_joins_by_dependencies(select);
  for (Join& join : select.joins) {
    if (join.kind == JoinKind::Inner) join.use_inner_keyword = false;
    if (join.kind == JoinKind::Cross) {
      join.on.reset();
    } else {
      join.use_outer_keyword = false;
      if (!join.on.has_value() && join.using_.empty())
        join.on = Expression::make<K::Boolean>(BooleanLiteral{.value = true});
    }
  }
  return statement;
}

}  // namespace zsql
