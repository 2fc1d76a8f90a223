// USING joins and star expansion, the phases of column qualification that read the SELECT's joins.
#include <algorithm>
#include <unordered_set>

#include "ast/accessors.hpp"
#include "optimizer/qualify_columns.hpp"
#include "optimizer/qualify_columns_internal.hpp"
#include "scope/scope.hpp"

namespace zsql {

namespace {

using K = NodeKind;

bool is_semi_or_anti(JoinKind kind) {
  switch (kind) {
    case JoinKind::Semi:
    case JoinKind::Anti:
    case JoinKind::LeftSemi:
    case JoinKind::LeftAnti:
    case JoinKind::RightSemi:
    case JoinKind::RightAnti: return true;
    default: return false;
  }
}

bool contains(const std::vector<std::string>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// Column name to the first listed source that has a column of that name.
using ColumnSources = std::unordered_map<std::string, std::string>;

void register_source_columns(const std::string& name, ColumnSources& sources, Resolver& resolver) {
  ResolverResult columns = resolver.source_column_names(name);
  if (!columns.ok()) return;
  for (const std::string& c : columns.value()) sources.try_emplace(c, name);
}

void coalesce_using_columns(Expression& clause, const UsingMap& using_map) {
  qualify_detail::for_each_column(clause, [&](Expression& node, bool, const Select*) {
    const Column& column = node.payload<K::Column>();
    if (column.table.has_value()) return;
    auto it = using_map.find(column.name.name);
    if (it != using_map.end()) node = coalesce_of_columns(it->first, it->second);
  });
}

}  // namespace

std::optional<std::string> from_item_name(const Expression& item) {
  switch (item.kind()) {
    case K::Table: {
      const TableRef& t = item.payload<K::Table>();
      return t.alias.has_value() ? t.alias->name : t.name.name;
    }
    case K::Subquery: {
      const Subquery& s = item.payload<K::Subquery>();
      if (s.alias.has_value()) return s.alias->name;
      return std::nullopt;
    }
    case K::Pivot: {
      const Pivot& p = item.payload<K::Pivot>();
      return source_name(p.this_, p.alias.has_value() ? std::optional<std::string_view>(p.alias->name) : std::nullopt);
    }
    case K::Unpivot: {
      const Unpivot& p = item.payload<K::Unpivot>();
      return source_name(p.this_, p.alias.has_value() ? std::optional<std::string_view>(p.alias->name) : std::nullopt);
    }
    default: return std::nullopt;
  }
}

std::vector<std::string> select_source_names(const Select& select) {
  std::vector<std::string> names;
  if (select.from.has_value())
    for (const Expression& item : select.from->expressions)
      if (auto name = from_item_name(item)) names.push_back(std::move(*name));
  for (const Join& join : select.joins) {
    if (is_semi_or_anti(join.kind)) continue;
    if (auto name = from_item_name(join.this_)) names.push_back(std::move(*name));
  }
  return names;
}

Expression coalesce_of_columns(std::string_view column, const std::vector<std::string>& tables) {
  VarArgFunc f;
  f.expressions.reserve(tables.size());
  for (const std::string& t : tables) f.expressions.push_back(expr::qualified_column(t, column));
  return Expression::make<K::Coalesce>(std::move(f));
}

namespace qualify_detail {

UsingMap rewrite_using_joins(Select& select, Resolver& resolver) {
  UsingMap using_map;
  std::unordered_set<std::string> join_names;
  for (const Join& join : select.joins)
    if (auto name = from_item_name(join.this_)) join_names.insert(std::move(*name));
  if (join_names.empty()) return using_map;

  std::vector<std::string> listed;
  for (std::string& name : select_source_names(select))
    if (!join_names.contains(name)) listed.push_back(std::move(name));
  ColumnSources column_sources;
  for (const std::string& name : listed) register_source_columns(name, column_sources, resolver);

  for (std::size_t i = 0; i < select.joins.size(); ++i) {
    Join& join = select.joins[i];
    std::string default_left;
    if (!listed.empty()) {
      register_source_columns(listed.back(), column_sources, resolver);
      default_left = listed.back();
    }
    std::string join_name = from_item_name(join.this_).value_or(std::string());
    listed.push_back(join_name);
    if (join.using_.empty()) continue;
    // A side without a name cannot be written as a qualifier: such a join keeps its USING.
    if (join_name.empty()) continue;
    bool unnamed_left = false;
    for (const Identifier& id : join.using_) {
      auto src = column_sources.find(id.name);
      unnamed_left = unnamed_left || (src != column_sources.end() ? src->second : default_left).empty();
    }
    if (unnamed_left) continue;

    std::optional<Expression> condition;
    for (const Identifier& id : join.using_) {
      const std::string& c = id.name;
      auto src = column_sources.find(c);
      const std::string left_table = src != column_sources.end() ? src->second : default_left;
      Expression left;
      if (join.using_.size() == 1 || i == 0) {
        left = expr::qualified_column(left_table, c);
      } else {
        std::vector<std::string> candidates;
        for (std::size_t k = 0; k + 1 < listed.size(); ++k) {
          ResolverResult columns = resolver.source_column_names(listed[k]);
          if (columns.ok() && contains(columns.value(), c)) candidates.push_back(listed[k]);
        }
        left = candidates.size() >= 2 ? coalesce_of_columns(c, candidates) : expr::qualified_column(left_table, c);
      }
      BinaryOp eq;
      eq.left = std::move(left);
      eq.right = expr::qualified_column(join_name, c);
      Expression equal = Expression::make<K::Eq>(std::move(eq));
      condition = condition ? expr::and_node(std::move(*condition), std::move(equal)) : std::move(equal);
      if (!is_semi_or_anti(join.kind)) {
        std::vector<std::string>& tables = using_map[c];
        if (!contains(tables, left_table)) tables.push_back(left_table);
        if (!contains(tables, join_name)) tables.push_back(join_name);
      }
    }
    join.on = std::move(condition);
    join.using_.clear();
  }

  if (using_map.empty()) return using_map;
  for (Expression& projection : select.expressions) {
    if (projection.is(K::Column) && !projection.payload<K::Column>().table.has_value()) {
      const std::string& name = projection.payload<K::Column>().name.name;
      if (auto it = using_map.find(name); it != using_map.end()) {
        projection = alias_node(coalesce_of_columns(name, it->second), it->first);
        continue;
      }
    }
    coalesce_using_columns(projection, using_map);
  }
  if (select.where_clause.has_value()) coalesce_using_columns(select.where_clause->this_, using_map);
  if (select.group_by.has_value())
    for (Expression& item : select.group_by->expressions) coalesce_using_columns(item, using_map);
  if (select.having.has_value()) coalesce_using_columns(select.having->this_, using_map);
  if (select.qualify.has_value()) coalesce_using_columns(select.qualify->this_, using_map);
  if (select.order_by.has_value())
    for (Ordered& item : select.order_by->expressions) coalesce_using_columns(item.this_, using_map);
  return using_map;
}

std::optional<QualifyError> expand_stars(Select& select, Resolver& resolver, const UsingMap& using_map) {
  const std::vector<std::string> sources = select_source_names(select);
  // The new projection list as a plan: a kept projection by position, or a new column. It is built
  // completely before the projections are touched, so an abandoned expansion changes nothing.
  struct Item {
    std::size_t keep = SIZE_MAX;
    Expression column;
  };
  std::vector<Item> plan;
  std::unordered_set<std::string> emitted;
  bool star_met = false;
  bool abandoned = false;

  auto expand = [&](const std::string& source) {
    ResolverResult columns = resolver.source_column_names(source);
    if (!columns.ok()) return;
    const ColumnNames& names = columns.value();
    if (names.empty() || contains(names, "*")) {
      abandoned = true;
      return;
    }
    for (const std::string& c : names) {
      if (emitted.contains(c)) continue;
      auto it = using_map.find(c);
      if (it != using_map.end() && contains(it->second, source)) {
        plan.push_back({SIZE_MAX, alias_node(coalesce_of_columns(c, it->second), c)});
        emitted.insert(c);
      } else {
        plan.push_back({SIZE_MAX, expr::qualified_column(source, c)});
      }
    }
  };

  for (std::size_t i = 0; i < select.expressions.size() && !abandoned; ++i) {
    const Expression& p = select.expressions[i];
    if (p.is(K::Column) && p.payload<K::Column>().name.name == "*") {
      star_met = true;
      const Column& column = p.payload<K::Column>();
      if (!column.table.has_value()) continue;
      if (!contains(sources, column.table->name)) return QualifyError::unknown_table(column.table->name);
      expand(column.table->name);
    } else if (p.is(K::Star)) {
      star_met = true;
      const Star& star = p.payload<K::Star>();
      if (!star.table.has_value()) {
        for (const std::string& s : sources) {
          expand(s);
          if (abandoned) break;
        }
        continue;
      }
      if (!contains(sources, star.table->name)) return QualifyError::unknown_table(star.table->name);
      expand(star.table->name);
    } else {
      plan.push_back({i, Expression()});
    }
  }
  if (abandoned || !star_met) return std::nullopt;
  std::vector<Expression> projections;
  projections.reserve(plan.size());
  for (Item& item : plan)
    projections.push_back(item.keep == SIZE_MAX ? std::move(item.column) : select.expressions[item.keep].take());
  select.expressions = std::move(projections);
  return std::nullopt;
}

}  // namespace qualify_detail
}  // namespace zsql
