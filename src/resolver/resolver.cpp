#include "resolver/resolver.hpp"

#include <unordered_set>

#include "ast/accessors.hpp"
#include "ast/walk.hpp"
#include "core/stack_guard.hpp"
#include "generator/generator.hpp"
#include "helper/text.hpp"

namespace zsql {

namespace {

using K = NodeKind;

bool is_set_operation(const Expression& node) {
  return node.is(K::Union) || node.is(K::Intersect) || node.is(K::Except);
}

const Expression& set_operation_left(const Expression& node) {
  if (node.is(K::Union)) return node.payload<K::Union>().left;
  if (node.is(K::Intersect)) return node.payload<K::Intersect>().left;
  return node.payload<K::Except>().left;
}

const Expression& skip_parens(const Expression& node) {
  const Expression* e = &node;
  while (e->is(K::Paren)) e = &e->payload<K::Paren>().this_;
  return *e;
}

// The first names replaced by the aliases, position by position, as far as both lists reach.
ColumnNames with_aliases(ColumnNames names, const std::vector<Identifier>& aliases) {
  for (std::size_t i = 0; i < names.size() && i < aliases.size(); ++i) names[i] = aliases[i].name;
  return names;
}

ColumnNames identifier_names(const std::vector<Identifier>& ids) {
  ColumnNames out;
  out.reserve(ids.size());
  for (const Identifier& id : ids) out.push_back(id.name);
  return out;
}

bool unknown_columns(const ColumnNames& names) {
  if (names.empty()) return true;
  for (const std::string& n : names)
    if (n == "*") return true;
  return false;
}

ColumnNames unnest_columns(const UnnestFunc& unnest) {
  ColumnNames out;
  if (unnest.alias.has_value()) out.push_back(unnest.alias->name);
  if (unnest.offset_alias.has_value()) out.push_back(unnest.offset_alias->name);
  return out;
}

ColumnNames alias_over_unnest_columns(const Alias& alias) {
  if (!alias.column_aliases.empty()) return identifier_names(alias.column_aliases);
  return {alias.alias.name};
}

ColumnNames lateral_columns(const Lateral& lateral) {
  if (!lateral.column_aliases.empty()) return lateral.column_aliases;
  const Expression& inner = lateral.this_;
  if (inner.is(K::Alias) && inner.payload<K::Alias>().this_.is(K::Unnest))
    return alias_over_unnest_columns(inner.payload<K::Alias>());
  if (inner.is(K::Function) && equals_ignore_ascii_case(inner.payload<K::Function>().name, "flatten"))
    return {"seq", "key", "path", "index", "value", "this"};
  if (inner.is(K::Unnest)) return unnest_columns(inner.payload<K::Unnest>());
  return {};
}

// The name a pivot value stands for, if it has one.
std::optional<std::string> value_name(const Expression& node) {
  const Expression* e = &node;
  // PIVOT aliases and tuples lead to the value that names them; follow them without recursion.
  while (true) {
    switch (e->kind()) {
      case K::Literal:
      case K::Identifier:
      case K::Column: return std::string(expr::name(*e));
      case K::Alias: return e->payload<K::Alias>().alias.name;
      case K::Var: return e->payload<K::Var>().this_;
      case K::PivotAlias: e = &e->payload<K::PivotAlias>().alias; continue;
      case K::Tuple: {
        const auto& items = e->payload<K::Tuple>().expressions;
        if (items.empty()) return std::nullopt;
        e = &items.front();
        continue;
      }
      default: return std::nullopt;
    }
  }
}

}  // namespace

// ---- output names of queries ----

namespace resolver {

ColumnNames select_output_names(const Select& select) {
  ColumnNames out;
  for (const Expression& p : select.expressions) {
    switch (p.kind()) {
      case K::Identifier: out.push_back(p.payload<K::Identifier>().name); break;
      case K::Column: out.push_back(p.payload<K::Column>().name.name); break;
      case K::Alias: out.push_back(p.payload<K::Alias>().alias.name); break;
      case K::Star: out.emplace_back("*"); break;
      default: break;
    }
  }
  return out;
}

ColumnNames query_output_names(const Expression& node) {
  return stack_guard::run([&]() -> ColumnNames {
    const Expression* e = &node;
    while (true) {
      if (e->is(K::Select)) return select_output_names(e->payload<K::Select>());
      if (is_set_operation(*e)) e = &set_operation_left(*e);
      else if (e->is(K::Subquery)) e = &e->payload<K::Subquery>().this_;
      else if (e->is(K::Paren)) e = &e->payload<K::Paren>().this_;
      else if (e->is(K::Alias)) {
        const Alias& alias = e->payload<K::Alias>();
        return with_aliases(query_output_names(alias.this_), alias.column_aliases);
      } else return {};
    }
  });
}

ResolverResult set_operation_output_names(const Expression& node) {
  return stack_guard::run([&]() -> ResolverResult {
    const Expression* e = &node;
    while (true) {
      if (e->is(K::Select)) return select_output_names(e->payload<K::Select>());
      if (is_set_operation(*e)) {
        e = &set_operation_left(*e);
      } else if (e->is(K::Paren)) {
        e = &e->payload<K::Paren>().this_;
      } else if (e->is(K::Subquery)) {
        const Expression& inner = e->payload<K::Subquery>().this_;
        if (!is_set_operation(inner)) return query_output_names(inner);
        e = &inner;
      } else if (e->is(K::Alias)) {
        const Alias& alias = e->payload<K::Alias>();
        ResolverResult inner = set_operation_output_names(alias.this_);
        if (!inner.ok()) return inner;
        return with_aliases(std::move(inner).value(), alias.column_aliases);
      } else {
        return ResolverError::unknown_set_operation(debug_text(*e));
      }
    }
  });
}

}  // namespace resolver

bool contains_aggregate(const Expression& expression) {
  DfsIter walk(expression);
  while (const Expression* node = walk.next()) {
    switch (node->kind()) {
      case K::Count:
      case K::Sum:
      case K::Avg:
      case K::Min:
      case K::Max:
      case K::GroupConcat:
      case K::StringAgg:
      case K::ListAgg:
      case K::CountIf:
      case K::SumIf:
      case K::AggregateFunction: return true;
      default: break;
    }
  }
  return false;
}

// ---- the resolver ----

using resolver::query_output_names;
using resolver::select_output_names;
using resolver::set_operation_output_names;

Resolver::Resolver(const Scope& scope, const SchemaProvider& schema, bool infer_open_source)
    : scope_(scope), schema_(schema), dialect_(schema.dialect()), infer_open_source_(infer_open_source) {}

std::string Resolver::normalize(std::string_view name) const {
  return dialect_ == DialectType::Snowflake ? unicode_upper(name) : unicode_lower(name);
}

ResolverResult Resolver::source_column_names(const std::string& name) {
  if (auto it = source_columns_cache_.find(name); it != source_columns_cache_.end()) return it->second;
  auto source = scope_.sources.find(name);
  if (source == scope_.sources.end()) return ResolverError::unknown_table(name);
  ResolverResult columns = columns_of_scope_source(*source->second.node);
  if (columns.ok()) source_columns_cache_.emplace(name, columns.value());
  return columns;
}

std::unordered_map<std::string, ColumnNames> Resolver::all_source_column_names() {
  std::unordered_map<std::string, ColumnNames> out;
  for (const auto& [name, source] : scope_.sources) {
    ResolverResult columns = source_column_names(name);
    if (columns.ok()) out.emplace(name, std::move(columns).value());
  }
  return out;
}

std::unordered_map<std::string, std::string> Resolver::build_unambiguous_columns() {
  std::unordered_map<std::string, std::vector<std::string>> providers;
  for (const auto& [source, columns] : all_source_column_names())
    for (const std::string& column : columns) providers[normalize(column)].push_back(source);
  std::unordered_map<std::string, std::string> out;
  for (auto& [column, sources] : providers)
    if (sources.size() == 1) out.emplace(column, std::move(sources.front()));
  return out;
}

std::optional<std::string> Resolver::table_for_column(std::string_view column) {
  const std::string key = normalize(column);
  if (!unambiguous_columns_) unambiguous_columns_ = build_unambiguous_columns();
  if (auto it = unambiguous_columns_->find(key); it != unambiguous_columns_->end()) return it->second;
  if (!infer_open_source_) return std::nullopt;
  std::optional<std::string> open;
  int count = 0;
  for (const auto& [source, columns] : all_source_column_names()) {
    if (!unknown_columns(columns)) continue;
    open = source;
    ++count;
  }
  if (count == 1) return open;
  return std::nullopt;
}

std::optional<std::string> Resolver::schema_table_for_column(std::string_view column) const {
  std::optional<std::string> found;
  int count = 0;
  for (std::string& table : schema_.tables_with_column(column)) {
    if (scope_.sources.contains(table)) continue;
    found = std::move(table);
    ++count;
  }
  if (count == 1) return found;
  return std::nullopt;
}

ColumnNames Resolver::table_columns(const TableRef& table) const {
  auto names = schema_.column_names(qualified_table_name(table));
  if (!names.ok()) return {};
  return std::move(names).value();
}

ResolverResult Resolver::columns_of_scope_source(const Expression& node) const {
  return stack_guard::run([&]() -> ResolverResult {
    switch (node.kind()) {
      case K::Table: return table_columns(node.payload<K::Table>());
      case K::Select: return select_output_names(node.payload<K::Select>());
      case K::Union:
      case K::Intersect:
      case K::Except: return set_operation_output_names(node);
      case K::Subquery: {
        // (SELECT ...) AS s (x, y): the column list renames the first outputs.
        const Subquery& sub = node.payload<K::Subquery>();
        return with_aliases(query_output_names(sub.this_), sub.column_aliases);
      }
      case K::Pivot: return pivot_columns(node.payload<K::Pivot>());
      case K::Unpivot: return unpivot_columns(node.payload<K::Unpivot>());
      case K::Alias: {
        const Alias& alias = node.payload<K::Alias>();
        if (alias.this_.is(K::Unnest)) return alias_over_unnest_columns(alias);
        ResolverResult inner = columns_of_scope_source(alias.this_);
        if (!inner.ok()) return inner;
        return with_aliases(std::move(inner).value(), alias.column_aliases);
      }
      case K::Cte: {
        const Cte& cte = node.payload<K::Cte>();
        if (!cte.columns.empty()) return identifier_names(cte.columns);
        return query_output_names(cte.this_);
      }
      case K::LateralView: return identifier_names(node.payload<K::LateralView>().column_aliases);
      case K::Unnest: return unnest_columns(node.payload<K::Unnest>());
      case K::Paren: return columns_of_scope_source(node.payload<K::Paren>().this_);
      case K::Lateral: return lateral_columns(node.payload<K::Lateral>());
      default: return ColumnNames{};
    }
  });
}

ColumnNames Resolver::columns_of_from_item(const Expression& item) const {
  return stack_guard::run([&]() -> ColumnNames {
    const Expression& node = skip_parens(item);
    if (node.is(K::Table)) {
      const TableRef& table = node.payload<K::Table>();
      if (!table.schema.has_value() && !table.catalog.has_value()) {
        if (auto cte = scope_.cte_sources.find(table.name.name); cte != scope_.cte_sources.end()) {
          ResolverResult columns = columns_of_scope_source(*cte->second.node);
          return columns.ok() ? std::move(columns).value() : ColumnNames{};
        }
      }
      return table_columns(table);
    }
    if (is_set_operation(node)) {
      ResolverResult columns = set_operation_output_names(node);
      return columns.ok() ? std::move(columns).value() : ColumnNames{};
    }
    if (node.is(K::Alias) && !node.payload<K::Alias>().this_.is(K::Unnest)) {
      const Alias& alias = node.payload<K::Alias>();
      return with_aliases(columns_of_from_item(alias.this_), alias.column_aliases);
    }
    ResolverResult columns = columns_of_scope_source(node);
    return columns.ok() ? std::move(columns).value() : ColumnNames{};
  });
}

ColumnNames Resolver::unpivot_columns(const Unpivot& unpivot) const {
  ColumnNames source = columns_of_from_item(unpivot.this_);
  if (unknown_columns(source)) return {};
  std::unordered_set<std::string> used;
  for (const Expression& c : unpivot.columns) {
    DfsIter walk(c);
    while (const Expression* n = walk.next())
      if (n->is(K::Column)) used.insert(normalize(n->payload<K::Column>().name.name));
  }
  ColumnNames out;
  for (std::string& name : source)
    if (!used.contains(normalize(name))) out.push_back(std::move(name));
  out.push_back(unpivot.name_column.name);
  out.push_back(unpivot.value_column.name);
  for (const Identifier& id : unpivot.extra_value_columns) out.push_back(id.name);
  return with_aliases(std::move(out), unpivot.alias_columns);
}

ColumnNames Resolver::pivot_columns(const Pivot& pivot) const {
  ColumnNames source = columns_of_from_item(pivot.this_);
  if (unknown_columns(source)) return {};
  std::unordered_set<std::string> used;
  auto collect = [&](const std::vector<Expression>& list) {
    for (const Expression& e : list) {
      DfsIter walk(e);
      while (const Expression* n = walk.next())
        if (n->is(K::Column)) used.insert(normalize(n->payload<K::Column>().name.name));
    }
  };
  ColumnNames added;
  if (pivot.unpivot) {
    collect(pivot.expressions);
    if (pivot.into.has_value() && pivot.into->is(K::UnpivotColumns)) {
      const UnpivotColumns& into = pivot.into->payload<K::UnpivotColumns>();
      if (auto n = value_name(into.this_)) added.push_back(std::move(*n));
      for (const Expression& e : into.expressions)
        if (auto n = value_name(e)) added.push_back(std::move(*n));
    }
  } else {
    collect(pivot.fields);
    collect(pivot.expressions);
    collect(pivot.using_);
    std::vector<std::string> values;
    for (const Expression& field : pivot.fields) {
      if (!field.is(K::In)) continue;
      for (const Expression& e : field.payload<K::In>().expressions)
        if (auto n = value_name(e)) values.push_back(std::move(*n));
    }
    const std::vector<Expression>& aggregations = pivot.using_.empty() ? pivot.expressions : pivot.using_;
    for (const std::string& v : values) {
      for (const Expression& a : aggregations) {
        if (a.is(K::Alias)) {
          added.push_back(v + "_" + a.payload<K::Alias>().alias.name);
        } else if (aggregations.size() > 1) {
          Result<std::string> sql = generate_sql_default(a);
          added.push_back(sql.ok() ? v + "_" + unicode_lower(sql.value()) : v);
        } else {
          added.push_back(v);
        }
      }
    }
    if (used.empty() || added.empty()) return {};
  }
  ColumnNames out;
  for (std::string& name : source)
    if (!used.contains(normalize(name))) out.push_back(std::move(name));
  for (std::string& name : added) out.push_back(std::move(name));
  return with_aliases(std::move(out), pivot.alias_columns);
}

}  // namespace zsql
