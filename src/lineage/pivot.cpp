// PIVOT and UNPIVOT sources in lineage: the columns such a source manufactures are mapped back to
// the input columns that produce them, which are then traced into the pivot's input.
#include <algorithm>
#include <unordered_map>

#include "ast/accessors.hpp"
#include "builder/clause_editors.hpp"
#include "generator/generator.hpp"
#include "helper/text.hpp"
#include "lineage/walk_internal.hpp"

namespace zsql::lineage_detail {

using K = NodeKind;

std::vector<DataType> unnest_output_types(const UnnestFunc& unnest) {
  std::vector<DataType> out;
  auto element_of = [](const Expression& e) -> DataType {
    const DataType* t = expr::inferred_type(e);
    if (t != nullptr)
      if (const auto* array = t->get_if<DataType::Array>()) return clone(*array->element_type);
    return DataType::Unknown{};
  };
  if (unnest.inferred_type.has_value()) out.push_back(clone(*unnest.inferred_type));
  else out.push_back(element_of(unnest.this_));
  for (const Expression& e : unnest.expressions) out.push_back(element_of(e));
  if (unnest.with_ordinality || unnest.offset_alias.has_value()) out.push_back(DataType::BigInt{});
  return out;
}

namespace {

using PivotMap = std::unordered_map<std::string, std::vector<ColumnReference>>;

const Expression& unwrap_parens(const Expression& node) {
  const Expression* e = &node;
  while (e->is(K::Paren)) e = &e->payload<K::Paren>().this_;
  return *e;
}

// The text a pivot value names its columns with.
std::optional<std::string> pivot_value_text(const Expression& value) {
  switch (value.kind()) {
    case K::Literal: {
      const Literal& lit = value.payload<K::Literal>();
      if (const auto* s = lit.get_if<Literal::String>()) return s->value;
      if (const auto* n = lit.get_if<Literal::Number>()) return n->value;
      return std::nullopt;
    }
    case K::Identifier: return value.payload<K::Identifier>().name;
    case K::Column: return value.payload<K::Column>().name.name;
    case K::Alias: return value.payload<K::Alias>().alias.name;
    case K::PivotAlias: return pivot_value_text(value.payload<K::PivotAlias>().alias);
    case K::Tuple: {
      const auto& elements = value.payload<K::Tuple>().expressions;
      if (elements.empty()) return std::nullopt;
      return pivot_value_text(elements.front());
    }
    case K::Var: return value.payload<K::Var>().this_;
    default: return std::nullopt;
  }
}

const std::vector<Expression>& pivot_aggregations(const Pivot& p) { return p.using_.empty() ? p.expressions : p.using_; }

std::vector<ColumnReference> references_of(const Expression& e, std::optional<DialectType> dialect) {
  static const std::vector<NamedWindow> kNoWindows;
  return collect_column_references(e, dialect, kNoWindows);
}

// The lower-cased names of the columns a list of expressions reads.
std::vector<std::string> lowered_column_names(const std::vector<Expression>& list, std::optional<DialectType> dialect) {
  std::vector<std::string> out;
  for (const Expression& e : list)
    for (const ColumnReference& r : references_of(e, dialect)) out.push_back(unicode_lower(r.name));
  return out;
}

bool contains(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

ColumnReference unqualified(std::string name) { return ColumnReference{std::nullopt, std::move(name)}; }

// The query a pivot's input reads: a subquery's query, or the body of a CTE the input names.
const Expression* pivot_input_query(const Expression& input, const Scope& scope) {
  const Expression& in = unwrap_parens(input);
  if (in.is(K::Subquery)) return &in.payload<K::Subquery>().this_;
  if (in.is(K::Table)) {
    const TableRef& t = in.payload<K::Table>();
    if (t.schema.has_value() || t.catalog.has_value()) return nullptr;
    auto it = scope.cte_sources.find(t.name.name);
    if (it == scope.cte_sources.end() || !it->second.node->is(K::Cte)) return nullptr;
    return &it->second.node->payload<K::Cte>().this_;
  }
  return nullptr;
}

void trace_pivot_input(LineageNode& node, WalkContext& ctx, std::size_t scope_index, const Expression& input,
                       const ColumnReference& ref, const std::vector<std::size_t>& visible, uint64_t depth) {
  const Scope& scope = ctx.scope(scope_index);
  const Expression& in = unwrap_parens(input);
  if (in.is(K::Table)) {
    const TableRef& t = in.payload<K::Table>();
    const std::string n = ref.table.has_value() ? ref.table->name : t.name.name;
    if (scope.cte_sources.count(n)) {
      resolve_column_source(node, ctx, scope_index, n, ref.name, node.name, visible, depth + 1);
      return;
    }
    ScopeSource source;
    source.node = std::make_shared<const Expression>(in.clone());
    if (t.alias.has_value()) source.alias_name = t.alias->name;
    source.kind = SourceKind::Table;
    node.downstream.push_back(source_column_leaf(ctx, t.alias.has_value() ? t.alias->name : t.name.name, ref.name, source));
    return;
  }
  if (in.is(K::Subquery)) {
    const Expression& query = in.payload<K::Subquery>().this_;
    std::optional<std::size_t> child;
    for (std::size_t i : ctx.entry(scope_index).derived_table_children)
      if (!child && *ctx.scope(i).node == query) child = i;
    if (!child) return;
    if (!ref.table.has_value()) {
      auto result = lineage_walk(name_target(ref.name), ctx, *child, "", "", "", visible, depth + 1);
      if (result.ok()) node.downstream.push_back(std::move(result).value());
      return;
    }
    LineageNode inner;
    inner.name = ref.name;
    inner.expression = ctx.copy(query);
    inner.source = ctx.copy(query);
    resolve_column_source(inner, ctx, *child, ref.table->name, ref.name, node.name, visible, depth + 1);
    node.downstream.push_back(std::move(inner));
    return;
  }
  if (ref.table.has_value()) {
    resolve_column_source(node, ctx, scope_index, ref.table->name, ref.name, node.name, visible, depth + 1);
    return;
  }
  node.downstream.push_back(table_column_leaf("_", ref.name));
}

bool trace_from_map(LineageNode& node, WalkContext& ctx, std::size_t scope_index, const Expression& input,
                    const PivotMap& map, std::string_view column, const std::vector<std::size_t>& visible,
                    uint64_t depth) {
  auto it = map.find(normalise_for_dialect(column, ctx.dialect));
  if (it == map.end()) return false;
  for (const ColumnReference& ref : it->second) trace_pivot_input(node, ctx, scope_index, input, ref, visible, depth);
  return true;
}

bool trace_pivot(LineageNode& node, WalkContext& ctx, std::size_t scope_index, const Pivot& p, std::string_view column,
                 const std::vector<std::size_t>& visible, uint64_t depth) {
  const std::vector<std::string> names = lineage_pivot_names(p);
  const std::vector<Expression>& aggregations = pivot_aggregations(p);
  PivotMap map;
  std::vector<std::vector<ColumnReference>> per_name(names.size());
  for (std::size_t k = 0; k < aggregations.size(); ++k) {
    std::vector<ColumnReference> refs = references_of(aggregations[k], ctx.dialect);
    for (std::size_t i = k; i < names.size(); i += aggregations.size()) {
      per_name[i] = refs;
      map[normalise_for_dialect(names[i], ctx.dialect)] = refs;
    }
  }
  if (!p.alias_columns.empty()) {
    const Expression* input_query = pivot_input_query(p.this_, ctx.scope(scope_index));
    if (input_query != nullptr) {
      std::vector<std::string> input_names = query_output_names(*input_query);
      if (!contains(input_names, "*")) {
        std::vector<std::string> used;
        for (const auto* list : {&p.fields, &p.expressions, &p.using_})
          for (const Expression& e : *list)
            for (const ColumnReference& r : references_of(e, ctx.dialect))
              used.push_back(normalise_for_dialect(r.name, ctx.dialect));
        struct Output {
          std::string name;
          std::optional<std::size_t> pivot_index;
        };
        std::vector<Output> outputs;
        for (const std::string& n : input_names)
          if (!contains(used, normalise_for_dialect(n, ctx.dialect))) outputs.push_back({n, std::nullopt});
        for (std::size_t i = 0; i < names.size(); ++i) outputs.push_back({names[i], i});
        for (std::size_t i = 0; i < p.alias_columns.size() && i < outputs.size(); ++i) {
          const std::string key = normalise_for_dialect(p.alias_columns[i].name, ctx.dialect);
          if (outputs[i].pivot_index) map[key] = per_name[*outputs[i].pivot_index];
          else map[key] = {unqualified(outputs[i].name)};
        }
      }
    }
  }
  if (trace_from_map(node, ctx, scope_index, p.this_, map, column, visible, depth)) return true;
  const std::string lowered = unicode_lower(column);
  if (contains(lowered_column_names(p.fields, ctx.dialect), lowered) ||
      contains(lowered_column_names(p.expressions, ctx.dialect), lowered))
    return false;
  trace_pivot_input(node, ctx, scope_index, p.this_, unqualified(std::string(column)), visible, depth);
  return true;
}

std::vector<ColumnReference> unpivot_input_references(const Expression& entry) {
  switch (entry.kind()) {
    case K::Identifier: return {unqualified(entry.payload<K::Identifier>().name)};
    case K::Column: {
      const Column& c = entry.payload<K::Column>();
      ColumnReference ref;
      if (c.table.has_value()) ref.table = *c.table;
      ref.name = c.name.name;
      return {std::move(ref)};
    }
    case K::Tuple: {
      std::vector<ColumnReference> out;
      for (const Expression& e : entry.payload<K::Tuple>().expressions)
        for (ColumnReference& r : unpivot_input_references(e)) out.push_back(std::move(r));
      return out;
    }
    case K::Alias: return unpivot_input_references(entry.payload<K::Alias>().this_);
    case K::PivotAlias: return unpivot_input_references(entry.payload<K::PivotAlias>().this_);
    case K::Paren: return unpivot_input_references(entry.payload<K::Paren>().this_);
    default: return {};
  }
}

bool trace_unpivot(LineageNode& node, WalkContext& ctx, std::size_t scope_index, const Unpivot& u,
                   std::string_view column, const std::vector<std::size_t>& visible, uint64_t depth) {
  std::vector<const Identifier*> value_columns{&u.value_column};
  for (const Identifier& id : u.extra_value_columns) value_columns.push_back(&id);
  std::vector<std::vector<ColumnReference>> per_value(value_columns.size());
  std::vector<ColumnReference> all;
  for (const Expression& entry : u.columns) {
    std::vector<ColumnReference> refs = unpivot_input_references(entry);
    if (refs.size() == value_columns.size()) {
      for (std::size_t i = 0; i < refs.size(); ++i) per_value[i].push_back(refs[i]);
    } else {
      for (auto& list : per_value) list.insert(list.end(), refs.begin(), refs.end());
    }
    all.insert(all.end(), refs.begin(), refs.end());
  }
  PivotMap map;
  map[normalise_for_dialect(u.name_column.name, ctx.dialect)] = std::move(all);
  for (std::size_t i = 0; i < value_columns.size(); ++i)
    map[normalise_for_dialect(value_columns[i]->name, ctx.dialect)] = std::move(per_value[i]);
  return trace_from_map(node, ctx, scope_index, u.this_, map, column, visible, depth);
}

}  // namespace

std::vector<std::string> lineage_pivot_names(const Pivot& p) {
  const std::vector<Expression>& aggregations = pivot_aggregations(p);
  std::vector<std::string> values;
  for (const Expression& field : p.fields) {
    if (!field.is(K::In)) continue;
    for (const Expression& v : field.payload<K::In>().expressions)
      if (auto text = pivot_value_text(v)) values.push_back(std::move(*text));
  }
  std::vector<std::string> out;
  if (values.empty() || aggregations.empty()) return out;
  const Dialect generic = dialect_for_type(DialectType::Generic);
  for (const std::string& v : values) {
    for (const Expression& a : aggregations) {
      if (a.is(K::Alias)) {
        out.push_back(v + "_" + a.payload<K::Alias>().alias.name);
      } else if (aggregations.size() > 1) {
        auto sql = generate_sql(generic, a);
        out.push_back(sql.ok() ? v + "_" + unicode_lower(*sql) : v);
      } else {
        out.push_back(v);
      }
    }
  }
  return out;
}

bool trace_pivot_source(LineageNode& node, WalkContext& ctx, std::size_t scope_index, const ScopeSource& source,
                        std::string_view column, const std::vector<std::size_t>& visible, uint64_t depth) {
  const Expression& n = *source.node;
  if (n.is(K::Pivot) && !n.payload<K::Pivot>().unpivot)
    return trace_pivot(node, ctx, scope_index, n.payload<K::Pivot>(), column, visible, depth);
  if (n.is(K::Unpivot)) return trace_unpivot(node, ctx, scope_index, n.payload<K::Unpivot>(), column, visible, depth);
  return false;
}

}  // namespace zsql::lineage_detail
