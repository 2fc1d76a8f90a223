// Column sources of projections (from lineage leaves and from a scope's sources) and nullability.
#include <algorithm>

#include "analysis/analysis.hpp"
#include "analysis/analysis_internal.hpp"
#include "ast/walk.hpp"
#include "core/stack_guard.hpp"

namespace zsql {

using analysis_detail::ascii_lower_text;
using K = NodeKind;

std::optional<std::string> from_item_reference_name(const Expression& item) {
  switch (item.kind()) {
    case K::Table: {
      const TableRef& table = item.payload<K::Table>();
      return table.alias.has_value() ? table.alias->name : table.name.name;
    }
    case K::Subquery: {
      const Subquery& sub = item.payload<K::Subquery>();
      if (sub.alias.has_value()) return sub.alias->name;
      return std::nullopt;
    }
    case K::Alias: return item.payload<K::Alias>().alias.name;
    case K::Cte: return item.payload<K::Cte>().alias.name;
    default: return std::nullopt;
  }
}

std::optional<TableIdentity> table_identity(const Expression& node) {
  if (!node.is(K::Table)) return std::nullopt;
  const TableRef& table = node.payload<K::Table>();
  TableIdentity id;
  id.qualified_name = qualified_table_name(table);
  if (table.catalog.has_value()) id.catalog = table.catalog->name;
  if (table.schema.has_value()) id.schema = table.schema->name;
  id.table = table.name.name;
  return id;
}

SchemaNullabilityMap build_nullability_map(const ValidationSchema& schema) {
  SchemaNullabilityMap map;
  for (const SchemaTable& table : schema.tables) {
    std::vector<std::string> variants{ascii_lower_text(table.name)};
    if (table.schema.has_value()) {
      std::string dotted = ascii_lower_text(*table.schema);
      dotted.append(".").append(variants.front());
      variants.push_back(std::move(dotted));
    }
    for (const std::string& alias : table.aliases) variants.push_back(ascii_lower_text(alias));
    if (variants.size() >= 2) {
      std::sort(variants.begin(), variants.end());
      variants.erase(std::unique(variants.begin(), variants.end()), variants.end());
    }
    std::unordered_set<std::string> primary_keys;
    for (const std::string& key : table.primary_key) primary_keys.insert(ascii_lower_text(key));
    for (const SchemaColumn& column : table.columns) {
      const std::string name = ascii_lower_text(column.name);
      ColumnNullabilityFact fact{column.primary_key || primary_keys.contains(name), column.nullable};
      for (const std::string& variant : variants) map.entries.insert_or_assign({variant, name}, fact);
    }
  }
  return map;
}

std::unordered_set<std::string> outer_join_nullable_relations(const Expression& query) {
  std::unordered_set<std::string> out;
  const Select* select = analysis_detail::first_select(query);
  if (select == nullptr) return out;
  std::vector<std::string> names;
  if (select->from.has_value())
    for (const Expression& item : select->from->expressions)
      if (auto name = from_item_reference_name(item)) names.push_back(std::move(*name));
  for (const Join& join : select->joins) {
    std::optional<std::string> own = from_item_reference_name(join.this_);
    switch (join.kind) {
      case JoinKind::Right:
      case JoinKind::Full:
      case JoinKind::Outer:
      case JoinKind::NaturalRight:
      case JoinKind::NaturalFull:
      case JoinKind::AsOfRight:
        for (const std::string& name : names) out.insert(ascii_lower_text(name));
        break;
      default: break;
    }
    switch (join.kind) {
      case JoinKind::Left:
      case JoinKind::Full:
      case JoinKind::Outer:
      case JoinKind::NaturalLeft:
      case JoinKind::NaturalFull:
      case JoinKind::OuterApply:
      case JoinKind::AsOfLeft:
      case JoinKind::LeftLateral:
      case JoinKind::LeftArray:
        if (own) out.insert(ascii_lower_text(*own));
        break;
      default: break;
    }
    if (own) names.push_back(std::move(*own));
  }
  return out;
}

Nullability column_nullability(std::string_view column, const std::optional<std::string>& qualifier,
                               const Scope& scope, const NullabilityContext& context) {
  std::string relation;
  if (qualifier.has_value()) relation = *qualifier;
  else if (scope.sources.size() == 1) relation = scope.sources.begin()->first;
  else return Nullability::Unknown;
  if (context.outer_join_relations.contains(ascii_lower_text(relation))) return Nullability::Nullable;
  if (context.schema == nullptr) return Nullability::Unknown;
  std::string table_key = relation;
  if (auto it = scope.sources.find(relation); it != scope.sources.end() && it->second.node)
    if (auto id = table_identity(*it->second.node)) table_key = id->qualified_name;
  auto found = context.schema->entries.find({ascii_lower_text(table_key), ascii_lower_text(column)});
  if (found == context.schema->entries.end()) return Nullability::Unknown;
  if (found->second.primary_key) return Nullability::NonNull;
  if (!found->second.nullable.has_value()) return Nullability::Unknown;
  return *found->second.nullable ? Nullability::Nullable : Nullability::NonNull;
}

namespace {

const Expression& look_through_wrappers(const Expression& node) {
  const Expression* e = &node;
  while (true) {
    switch (e->kind()) {
      case K::Alias: e = &e->payload<K::Alias>().this_; break;
      case K::Cast: e = &e->payload<K::Cast>().this_; break;
      case K::Paren: e = &e->payload<K::Paren>().this_; break;
      case K::Annotated: e = &e->payload<K::Annotated>().this_; break;
      default: return *e;
    }
  }
}

}  // namespace

Nullability expression_nullability(const Expression& expression, const Scope& scope, const NullabilityContext& context) {
  return stack_guard::run([&]() -> Nullability {
    const Expression& node = look_through_wrappers(expression);
    switch (node.kind()) {
      case K::Literal:
      case K::Boolean:
      case K::Count:
      case K::CountIf: return Nullability::NonNull;
      case K::Null: return Nullability::Nullable;
      case K::Identifier:
        return column_nullability(node.payload<K::Identifier>().name, std::nullopt, scope, context);
      case K::Column: {
        const Column& column = node.payload<K::Column>();
        std::optional<std::string> qualifier;
        if (column.table.has_value()) qualifier = column.table->name;
        return column_nullability(column.name.name, qualifier, scope, context);
      }
      case K::Coalesce: {
        const auto& args = node.as<VarArgFunc>().expressions;
        if (args.empty()) return Nullability::Unknown;
        bool unknown = false;
        for (const Expression& arg : args) {
          Nullability n = expression_nullability(analysis_detail::unwrap_projection(arg), scope, context);
          if (n == Nullability::NonNull) return Nullability::NonNull;
          if (n == Nullability::Unknown) unknown = true;
        }
        return unknown ? Nullability::Unknown : Nullability::Nullable;
      }
      default: return Nullability::Unknown;
    }
  });
}

std::vector<SourceRef> dedup_source_refs(std::vector<SourceRef> refs) {
  std::vector<SourceRef> out;
  out.reserve(refs.size());
  for (SourceRef& ref : refs)
    if (std::find(out.begin(), out.end(), ref) == out.end()) out.push_back(std::move(ref));
  return out;
}

namespace {

// The table a source stands for: its table identity's dotted name, else `fallback`.
std::string source_table(const ScopeSource& source, const std::string& fallback) {
  if (source.node)
    if (auto id = table_identity(*source.node)) return id->qualified_name;
  return fallback;
}

SourceRef source_of_column(const Column& column, const Scope& scope) {
  SourceRef ref;
  ref.column = column.name.name;
  ref.unqualified = !column.table.has_value();
  if (column.table.has_value()) {
    const std::string& q = column.table->name;
    ref.source_name = q;
    if (auto it = scope.sources.find(q); it != scope.sources.end()) {
      ref.source_alias = it->second.alias_name;
      ref.source_kind = it->second.kind;
      ref.table = source_table(it->second, q);
      ref.confidence = Confidence::Resolved;
    } else {
      ref.source_kind = SourceKind::Unknown;
      ref.table = q;
      ref.confidence = Confidence::Unknown;
    }
    return ref;
  }
  if (scope.sources.size() == 1) {
    const auto& [name, source] = *scope.sources.begin();
    ref.source_name = name;
    ref.source_alias = source.alias_name;
    ref.source_kind = source.kind;
    ref.table = source_table(source, name);
    ref.confidence = Confidence::Resolved;
    return ref;
  }
  ref.source_kind = SourceKind::Unknown;
  ref.confidence = scope.sources.empty() ? Confidence::Unknown : Confidence::Ambiguous;
  return ref;
}

}  // namespace

std::vector<SourceRef> resolve_column_sources(const Expression& expression, const Scope& scope) {
  std::vector<SourceRef> refs;
  DfsIter walk(expression);
  while (const Expression* node = walk.next()) {
    if (!node->is(K::Column)) continue;
    const Column& column = node->payload<K::Column>();
    if (column.name.name == "*") continue;
    refs.push_back(source_of_column(column, scope));
  }
  return dedup_source_refs(std::move(refs));
}

std::vector<SourceRef> lineage_leaf_sources(const LineageNode& root) {
  std::vector<SourceRef> out;
  std::vector<const LineageNode*> stack{&root};
  while (!stack.empty()) {
    const LineageNode* node = stack.back();
    stack.pop_back();
    if (!node->downstream.empty()) {
      for (auto it = node->downstream.rbegin(); it != node->downstream.rend(); ++it) stack.push_back(&*it);
      continue;
    }
    const Expression& e = node->expression;
    if (!e.is(K::Star) && !e.is(K::Column)) continue;
    SourceRef ref;
    if (!node->source_name.empty()) ref.source_name = node->source_name;
    ref.source_alias = node->source_alias;
    ref.source_kind = node->source_kind;
    if (node->source.is(K::Table)) ref.table = qualified_table_name(node->source.payload<K::Table>());
    if (e.is(K::Star)) {
      ref.column.assign(1, '*');
      ref.unqualified = true;
      ref.confidence = node->source_kind == SourceKind::Unknown ? Confidence::Unknown : Confidence::Resolved;
    } else {
      const Column& column = e.payload<K::Column>();
      ref.column = column.name.name;
      ref.unqualified = !column.table.has_value();
      if (!ref.table.has_value() && column.table.has_value()) ref.table = column.table->name;
      ref.confidence = !ref.source_name.has_value() && node->source_kind == SourceKind::Unknown ? Confidence::Unknown
                                                                                              : Confidence::Resolved;
    }
    out.push_back(std::move(ref));
  }
  return out;
}

}  // namespace zsql
