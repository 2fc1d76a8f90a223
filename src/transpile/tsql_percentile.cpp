// Grouped PERCENTILE_CONT / PERCENTILE_DISC ... WITHIN GROUP for T-SQL and Fabric, which have them
// only as window functions: the GROUP BY becomes the partition of each percentile and the query
// SELECT DISTINCT, directly or over a derived table when a grouping key is not selected.
#include <string>
#include <utility>
#include <vector>

#include "rewrite/engine.hpp"
#include "transpile/check_support.hpp"
#include "transpile/passes.hpp"
#include "transpile/tsql_build.hpp"

namespace zsql {

namespace b = tsql_build;
using K = NodeKind;

namespace {

const Expression& core_of(const Expression& projection) {
  return projection.is(K::Alias) ? projection.as<Alias>().this_ : projection;
}

bool is_percentile_call(const Expression& f) {
  if (f.is(K::PercentileCont) || f.is(K::PercentileDisc)) return true;
  return is_named_any(f, {"PERCENTILE_CONT", "PERCENTILE_DISC"});
}

bool equals_any(const Expression& e, const std::vector<Expression>& list) {
  for (const Expression& x : list)
    if (x == e) return true;
  return false;
}

std::optional<Expression> percentile_to_window_function(const Expression& core,
                                                        const std::vector<Expression>& group_by) {
  if (!core.is(K::WithinGroup)) return std::nullopt;
  const WithinGroup& w = core.as<WithinGroup>();
  if (!is_percentile_call(w.this_) || w.order_by.size() != 1) return std::nullopt;
  WithinGroup inner;
  inner.this_ = w.this_.clone();
  Ordered item = clone(w.order_by.front());
  item.nulls_first = std::nullopt;
  inner.order_by.push_back(std::move(item));
  WindowFunction window;
  window.this_ = Expression::make<K::WithinGroup>(std::move(inner));
  for (const Expression& g : group_by) window.over.partition_by.push_back(g.clone());
  return Expression::make<K::WindowFunction>(std::move(window));
}

std::optional<Identifier> projection_output_name(const Expression& projection) {
  const Expression* e = &projection;
  while (e->is(K::WithinGroup)) e = &e->as<WithinGroup>().this_;
  switch (e->kind()) {
    case K::Alias:
      if (e->as<Alias>().alias.name.empty()) return std::nullopt;
      return clone(e->as<Alias>().alias);
    case K::Column: return clone(e->as<Column>().name);
    case K::Identifier: return clone(e->as<Identifier>());
    case K::Function: {
      const Function& f = e->as<Function>();
      Identifier id = b::identifier(f.quoted ? f.name : ascii_lower(f.name));
      id.quoted = f.quoted;
      return id;
    }
    case K::AggregateFunction: return b::identifier(ascii_lower(e->as<AggregateFunction>().name));
    case K::PercentileCont: return b::identifier("percentile_cont");
    case K::PercentileDisc: return b::identifier("percentile_disc");
    default: return std::nullopt;
  }
}

void push_source_name(const Expression& item, std::vector<std::string>& names) {
  if (item.is(K::Table)) {
    const TableRef& t = item.as<TableRef>();
    names.push_back(t.alias.has_value() ? t.alias->name : t.name.name);
  } else if (item.is(K::Subquery)) {
    if (item.as<Subquery>().alias.has_value()) names.push_back(item.as<Subquery>().alias->name);
  } else if (item.is(K::Alias)) {
    if (!item.as<Alias>().alias.name.empty()) names.push_back(item.as<Alias>().alias.name);
  }
}

std::string unique_generated_name(std::string_view base, std::vector<std::string>& taken) {
  auto is_taken = [&](std::string_view name) {
    for (const std::string& t : taken)
      if (ascii_iequals(t, name)) return true;
    return false;
  };
  std::string candidate(base);
  for (uint64_t n = 2; is_taken(candidate); ++n) candidate = std::string(base) + "_" + std::to_string(n);
  taken.push_back(candidate);
  return candidate;
}

Expression qualified_column_from_names(std::string_view table, std::string_view name) {
  Column c;
  c.name = b::identifier(name);
  c.table = b::identifier(table);
  return Expression::make<K::Column>(std::move(c));
}

Expression aliased(Expression e, std::string_view name) {
  Alias a;
  a.this_ = std::move(e);
  a.alias = b::identifier(name);
  return Expression::make<K::Alias>(std::move(a));
}

bool names_match(const Identifier& a, const Identifier& b) {
  if (a.quoted || b.quoted) return a.name == b.name;
  return ascii_iequals(a.name, b.name);
}

Result<Expression> derived_table_form(Select query, std::vector<Expression> given, std::vector<Expression> new_list,
                                      const std::vector<Expression>& group_by) {
  std::vector<std::string> taken;
  std::vector<std::optional<Identifier>> output_names;
  for (const Expression& p : given) {
    output_names.push_back(projection_output_name(p));
    if (output_names.back()) taken.push_back(output_names.back()->name);
  }
  std::vector<std::string> projection_aliases, group_aliases;
  for (size_t i = 0; i < new_list.size(); ++i)
    projection_aliases.push_back(unique_generated_name("_zalvorin_projection_" + std::to_string(i), taken));
  for (size_t j = 0; j < group_by.size(); ++j)
    group_aliases.push_back(unique_generated_name("_zalvorin_group_" + std::to_string(j), taken));
  std::vector<std::string> sources;
  if (query.from.has_value())
    for (const Expression& item : query.from->expressions) push_source_name(item, sources);
  for (const Join& j : query.joins) push_source_name(j.this_, sources);
  std::string table = unique_generated_name("_zalvorin_grouped_percentile", sources);

  std::vector<Expression> inner_list;
  for (size_t i = 0; i < new_list.size(); ++i) {
    Expression core = new_list[i].is(K::Alias) ? std::move(new_list[i].as<Alias>().this_) : std::move(new_list[i]);
    inner_list.push_back(aliased(std::move(core), projection_aliases[i]));
  }
  for (size_t j = 0; j < group_by.size(); ++j) inner_list.push_back(aliased(group_by[j].clone(), group_aliases[j]));

  Select outer;
  outer.order_by = std::move(query.order_by);
  outer.with = std::move(query.with);
  outer.top = std::move(query.top);
  outer.limit = std::move(query.limit);
  outer.offset = std::move(query.offset);
  outer.fetch = std::move(query.fetch);
  outer.limit_by = std::move(query.limit_by);
  outer.distribute_by = std::move(query.distribute_by);
  outer.cluster_by = std::move(query.cluster_by);
  outer.sort_by = std::move(query.sort_by);
  outer.settings = std::move(query.settings);
  outer.format = std::move(query.format);
  outer.hint = std::move(query.hint);
  outer.into = std::move(query.into);
  outer.locks = std::move(query.locks);
  outer.for_xml = std::move(query.for_xml);
  outer.for_json = std::move(query.for_json);
  outer.leading_comments = std::move(query.leading_comments);
  outer.post_select_comments = std::move(query.post_select_comments);
  outer.operation_modifiers = std::move(query.operation_modifiers);
  outer.kind = std::move(query.kind);
  outer.option = std::move(query.option);
  outer.exclude = std::move(query.exclude);
  outer.distinct = query.distinct;
  // What was moved out is left empty in the inner query.
  query.locks.clear();
  query.for_xml.clear();
  query.for_json.clear();
  query.leading_comments.clear();
  query.post_select_comments.clear();
  query.operation_modifiers.clear();

  query.expressions = std::move(inner_list);
  query.group_by = std::nullopt;
  query.distinct = true;
  Subquery derived;
  derived.this_ = Expression::make<K::Select>(std::move(query));
  derived.alias = b::identifier(table);
  derived.alias_explicit_as = true;

  for (size_t i = 0; i < projection_aliases.size(); ++i) {
    Expression column = qualified_column_from_names(table, projection_aliases[i]);
    if (given[i].is(K::Alias)) {
      Expression copy = given[i].clone();
      copy.as<Alias>().this_ = std::move(column);
      outer.expressions.push_back(std::move(copy));
    } else if (output_names[i]) {
      Alias a;
      a.this_ = std::move(column);
      a.alias = std::move(*output_names[i]);
      outer.expressions.push_back(Expression::make<K::Alias>(std::move(a)));
    } else {
      outer.expressions.push_back(std::move(column));
    }
  }

  if (outer.order_by.has_value()) {
    auto step = [&](Expression node) -> Result<Expression> {
      for (size_t i = 0; i < projection_aliases.size(); ++i) {
        bool by_name = false;
        if (output_names[i]) {
          if (node.is(K::Identifier)) by_name = names_match(node.as<Identifier>(), *output_names[i]);
          if (node.is(K::Column) && !node.as<Column>().table.has_value())
            by_name = names_match(node.as<Column>().name, *output_names[i]);
        }
        if (by_name || node == core_of(given[i])) return qualified_column_from_names(table, projection_aliases[i]);
      }
      for (size_t j = 0; j < group_by.size(); ++j)
        if (node == group_by[j]) return qualified_column_from_names(table, group_aliases[j]);
      return node;
    };
    for (Ordered& o : outer.order_by->expressions) {
      TRY_ASSIGN(o.this_, transform_bottom_up(std::move(o.this_), StepRef(step)));
    }
  }
  From from;
  from.expressions.push_back(Expression::make<K::Subquery>(std::move(derived)));
  outer.from = std::move(from);
  return Expression::make<K::Select>(std::move(outer));
}

}  // namespace

Result<Expression> grouped_percentile_rewrite(Expression node) {
  if (!node.is(K::Select)) return node;
  Select& s = node.as<Select>();
  if (!s.group_by.has_value() || s.having.has_value()) return node;
  const GroupBy& g = *s.group_by;
  if (g.all.has_value() || g.totals || g.expressions.empty()) return node;
  for (const Expression& e : g.expressions) {
    if (in_kinds(e.kind(), {K::Cube, K::Rollup, K::GroupingSets})) return node;
    if (e.is(K::Function) && ascii_iequals(e.as<Function>().name, "GROUPING SETS")) return node;
  }
  std::vector<Expression> new_list;
  bool found = false;
  for (const Expression& p : s.expressions) {
    const Expression& core = core_of(p);
    if (equals_any(core, g.expressions)) {
      new_list.push_back(p.clone());
      continue;
    }
    auto window = percentile_to_window_function(core, g.expressions);
    if (!window) return node;
    found = true;
    if (p.is(K::Alias)) {
      Expression copy = p.clone();
      copy.as<Alias>().this_ = std::move(*window);
      new_list.push_back(std::move(copy));
    } else {
      new_list.push_back(std::move(*window));
    }
  }
  if (!found) return node;
  bool all_keys_selected = true;
  for (const Expression& key : g.expressions) {
    bool selected = false;
    for (const Expression& p : s.expressions) selected = selected || core_of(p) == key;
    all_keys_selected = all_keys_selected && selected;
  }
  if (all_keys_selected) {
    s.expressions = std::move(new_list);
    s.group_by = std::nullopt;
    s.distinct = true;
    return node;
  }
  std::vector<Expression> group_by = std::move(s.group_by->expressions);
  std::vector<Expression> given = std::move(s.expressions);
  return derived_table_form(std::move(s), std::move(given), std::move(new_list), group_by);
}

}  // namespace zsql
