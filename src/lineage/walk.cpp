// The lineage walk: one step per scope, from an output column of the root query down to the
// columns of tables.
#include <algorithm>

#include "ast/walk.hpp"
#include "core/stack_guard.hpp"
#include "lineage/lineage.hpp"
#include "lineage/walk_internal.hpp"
#include "optimizer/annotate_types.hpp"
#include "optimizer/qualify_columns.hpp"

namespace zsql {

using K = NodeKind;

namespace lineage_detail {

namespace {

Identifier plain_identifier(std::string_view text) {
  return Identifier{.name = std::string(text), .quoted = false, .trailing_comments = {}, .span = std::nullopt};
}

const Expression& unwrap_parens(const Expression& node) {
  const Expression* e = &node;
  while (e->is(K::Paren)) e = &e->payload<K::Paren>().this_;
  return *e;
}

bool is_set_operation(const Expression& e) { return e.is(K::Union) || e.is(K::Intersect) || e.is(K::Except); }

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

bool is_cte_named(const Scope& scope, std::string_view name) {
  return scope.node->is(K::Cte) && scope.node->payload<K::Cte>().alias.name == name;
}

// A query with Subquery, Cte and Paren wrappers removed.
const Expression& strip_query_wrappers(const Expression& node) {
  const Expression* e = &node;
  while (true) {
    if (e->is(K::Subquery)) e = &e->payload<K::Subquery>().this_;
    else if (e->is(K::Cte)) e = &e->payload<K::Cte>().this_;
    else if (e->is(K::Paren)) e = &e->payload<K::Paren>().this_;
    else return *e;
  }
}

// The query a derived-table source stands for.
const Expression& source_query(const Expression& node) {
  const Expression& e = unwrap_parens(node);
  if (e.is(K::Alias)) {
    const Expression& inner = unwrap_parens(e.payload<K::Alias>().this_);
    if (inner.is(K::Subquery)) return inner.payload<K::Subquery>().this_;
    return inner;
  }
  if (e.is(K::Subquery)) return e.payload<K::Subquery>().this_;
  return e;
}

bool same_query(const Expression& a, const Expression& b) {
  return a == b || strip_query_wrappers(a) == strip_query_wrappers(b);
}

}  // namespace

const Scope& WalkContext::scope(std::size_t index) const { return arena.entries[index].scope; }

Expression WalkContext::copy(const Expression& node) {
  // Counting costs no more than the copy itself.
  DfsIter walk(node);
  while (walk.next() != nullptr) ++copied_nodes;
  if (copied_nodes > kLineageCopiedNodeLimit && !exhausted)
    exhausted = CoreError::internal("lineage tree exceeds " + std::to_string(kLineageCopiedNodeLimit) + " nodes");
  return node.clone();
}

bool WalkContext::take_step() {
  if (exhausted) return false;
  if (++steps > kLineageStepLimit) {
    exhausted = CoreError::internal("lineage walk exceeds " + std::to_string(kLineageStepLimit) + " steps");
    return false;
  }
  return true;
}
const ScopeArenaEntry& WalkContext::entry(std::size_t index) const { return arena.entries[index]; }

const Expression& scope_query(const Scope& scope) { return strip_query_wrappers(*scope.node); }

Expression column_expression(std::string_view column, std::optional<std::string_view> table) {
  Column c{};
  c.name = plain_identifier(column);
  if (table) c.table = plain_identifier(*table);
  return Expression::make<K::Column>(std::move(c));
}

SourceKind node_source_kind(const Scope& scope, ScopeType type, std::string_view source_name,
                            std::string_view reference_node_name) {
  if (source_name.empty() && reference_node_name.empty()) return SourceKind::Root;
  const std::string key(source_name);
  if (auto it = scope.sources.find(key); it != scope.sources.end()) return it->second.kind;
  if (scope.cte_sources.count(key)) return SourceKind::Cte;
  switch (type) {
    case ScopeType::DerivedTable: return SourceKind::DerivedTable;
    case ScopeType::Cte: return SourceKind::Cte;
    default: return SourceKind::Unknown;
  }
}

void set_node_origin(LineageNode& node, const Scope& scope, std::string_view source_name,
                     std::string_view reference_node_name) {
  node.source_name = std::string(source_name);
  node.reference_node_name = std::string(reference_node_name);
  node.source_kind = node_source_kind(scope, scope.scope_type, source_name, reference_node_name);
}

void copy_source_fields(LineageNode& node, std::string_view name, const ScopeSource& source) {
  node.source_kind = source.kind;
  if (source.virtual_name.has_value()) node.source_name = *source.virtual_name;
  else if (source.node->is(K::Table)) node.source_name = qualified_table_name(source.node->payload<K::Table>());
  else node.source_name = std::string(name);
  node.source_alias = source.alias_name;
}

LineageNode table_column_leaf(std::string_view table, std::string_view column) {
  LineageNode leaf;
  leaf.name = std::string(table) + "." + std::string(column);
  leaf.expression = column_expression(column, table);
  TableRef t{};
  t.name = plain_identifier(table);
  leaf.source = Expression::make<K::Table>(std::move(t));
  leaf.source_name = std::string(table);
  leaf.source_kind = SourceKind::Table;
  return leaf;
}

LineageNode source_column_leaf(WalkContext& ctx, std::string_view qualifier, std::string_view column,
                               const ScopeSource& source) {
  std::string q = source.virtual_name.has_value() ? *source.virtual_name : std::string(qualifier);
  LineageNode leaf;
  leaf.name = q + "." + std::string(column);
  leaf.expression = column_expression(column, q);
  if (auto type = unnest_column_type(*source.node, column)) leaf.expression.payload<K::Column>().inferred_type = std::move(*type);
  leaf.source = ctx.copy(*source.node);
  copy_source_fields(leaf, qualifier, source);
  return leaf;
}

std::vector<std::string> candidate_source_names(const Scope& scope) {
  std::vector<std::string> out;
  // Through parentheses too: a set-operation branch written (SELECT ...) is a scope of its own.
  const Expression* node = &scope_query(scope);
  if (!node->is(K::Select)) return out;
  auto add = [&](std::optional<std::string> name) {
    if (!name || name->empty()) return;
    if (std::find(out.begin(), out.end(), *name) == out.end()) out.push_back(std::move(*name));
  };
  const Select& select = node->payload<K::Select>();
  if (select.from.has_value())
    for (const Expression& item : select.from->expressions) add(source_reference_name(item));
  for (const Join& join : select.joins)
    if (!is_semi_or_anti(join.kind)) add(source_reference_name(join.this_));
  for (const LateralView& view : select.lateral_views) {
    if (view.table_alias.has_value()) add(view.table_alias->name);
    else if (!view.column_aliases.empty()) add(view.column_aliases.front().name);
  }
  return out;
}

namespace {

// The column names a virtual source exposes.
std::vector<std::string> exposed_names(const Expression& node) {
  std::vector<std::string> out;
  auto of_unnest = [&](const UnnestFunc& u) {
    if (u.alias.has_value()) out.push_back(u.alias->name);
    if (u.offset_alias.has_value()) out.push_back(u.offset_alias->name);
  };
  auto of_alias_unnest = [&](const Alias& a) {
    if (!a.column_aliases.empty())
      for (const Identifier& id : a.column_aliases) out.push_back(id.name);
    else out.push_back(a.alias.name);
  };
  switch (node.kind()) {
    case K::Unnest: of_unnest(node.payload<K::Unnest>()); break;
    case K::Lateral: {
      const Lateral& l = node.payload<K::Lateral>();
      if (!l.column_aliases.empty()) {
        out = l.column_aliases;
      } else if (l.this_.is(K::Unnest)) {
        of_unnest(l.this_.payload<K::Unnest>());
      } else if (l.this_.is(K::Function) && equals_ignore_ascii_case(l.this_.payload<K::Function>().name, "FLATTEN")) {
        out = {"seq", "key", "path", "index", "value", "this"};
      } else if (l.this_.is(K::Alias) && l.this_.payload<K::Alias>().this_.is(K::Unnest)) {
        of_alias_unnest(l.this_.payload<K::Alias>());
      }
      break;
    }
    case K::Alias:
      if (node.payload<K::Alias>().this_.is(K::Unnest)) of_alias_unnest(node.payload<K::Alias>());
      break;
    case K::LateralView:
      for (const Identifier& id : node.payload<K::LateralView>().column_aliases) out.push_back(id.name);
      break;
    default: break;
  }
  return out;
}

bool exposes(const ScopeSource& source, std::string_view column) {
  const Expression& node = *source.node;
  bool special = node.is(K::Unnest) || node.is(K::Lateral) || node.is(K::LateralView) ||
                 (node.is(K::Alias) && node.payload<K::Alias>().this_.is(K::Unnest));
  if (!special) return source.alias_name.has_value() && equals_ignore_ascii_case(*source.alias_name, column);
  for (const std::string& name : exposed_names(node))
    if (equals_ignore_ascii_case(name, column)) return true;
  return false;
}

const ScopeSource* find_source(const ScopeSourceMap& map, std::string_view name) {
  auto it = map.find(std::string(name));
  return it == map.end() ? nullptr : &it->second;
}

}  // namespace

std::optional<DataType> unnest_column_type(const Expression& node, std::string_view column) {
  const UnnestFunc* unnest = nullptr;
  if (node.is(K::Unnest)) unnest = &node.payload<K::Unnest>();
  else if (node.is(K::Alias) && node.payload<K::Alias>().this_.is(K::Unnest))
    unnest = &node.payload<K::Alias>().this_.payload<K::Unnest>();
  else if (node.is(K::Lateral) && node.payload<K::Lateral>().this_.is(K::Unnest))
    unnest = &node.payload<K::Lateral>().this_.payload<K::Unnest>();
  if (unnest == nullptr) return std::nullopt;
  std::vector<std::string> names = exposed_names(node);
  std::vector<DataType> types = unnest_output_types(*unnest);
  for (std::size_t i = 0; i < names.size() && i < types.size(); ++i)
    if (equals_ignore_ascii_case(names[i], column)) return std::move(types[i]);
  return std::nullopt;
}

void resolve_column_source(LineageNode& node, WalkContext& ctx, std::size_t scope_index, std::string_view t,
                           std::string_view c, std::string_view label, const std::vector<std::size_t>& visible,
                           uint64_t depth) {
  if (ctx.exhausted) return;
  stack_guard::run([&] {
    const Scope& scope = ctx.scope(scope_index);
    const ScopeArenaEntry& entry = ctx.entry(scope_index);
    const std::string t_text(t);
    std::string e = t_text;
    if (!scope.cte_sources.count(t_text)) {
      if (const ScopeSource* s = find_source(scope.sources, t); s && s->has_scope && s->node->is(K::Cte)) {
        const std::string& cte_name = s->node->payload<K::Cte>().alias.name;
        if (scope.cte_sources.count(cte_name)) e = cte_name;
      }
    }
    if (const ScopeSource* s = find_source(scope.sources, e); s && (s->node->is(K::Pivot) || s->node->is(K::Unpivot))) {
      if (trace_pivot_source(node, ctx, scope_index, *s, c, visible, depth)) return;
    }
    auto walk_into = [&](std::size_t child, std::string_view source_name) {
      auto result = lineage_walk(name_target(std::string(c)), ctx, child, label, source_name, label, visible, depth + 1);
      if (!result.ok()) return false;
      node.downstream.push_back(std::move(result).value());
      return true;
    };
    auto derived_scope_for = [&](const ScopeSource& source) -> std::optional<std::size_t> {
      const Expression& query = source_query(*source.node);
      for (std::size_t child : entry.derived_table_children)
        if (same_query(*ctx.scope(child).node, query)) return child;
      return std::nullopt;
    };
    bool visible_cte = false;
    for (std::size_t v : visible)
      if (is_cte_named(ctx.scope(v), e)) visible_cte = true;
    if (scope.cte_sources.count(e) || visible_cte) {
      std::optional<std::size_t> found;
      for (std::size_t child : entry.cte_children)
        if (!found && is_cte_named(ctx.scope(child), e)) found = child;
      for (std::size_t v : visible)
        if (!found && is_cte_named(ctx.scope(v), e)) found = v;
      if (found) {
        if (walk_into(*found, e)) return;
      } else if (const ScopeSource* s = find_source(scope.sources, e); s && s->has_scope) {
        if (auto derived = derived_scope_for(*s))
          if (walk_into(*derived, e)) return;
      }
      const ScopeSource* s = find_source(scope.sources, t);
      if (s == nullptr) s = find_source(scope.sources, e);
      if (s != nullptr && s->kind == SourceKind::Cte) {
        node.downstream.push_back(source_column_leaf(ctx, e, c, *s));
        return;
      }
    }
    if (scope.sources.empty()) {
      node.downstream.push_back(table_column_leaf(t, c));
      return;
    }
    const ScopeSource* source = find_source(scope.sources, t);
    if (source != nullptr && source->has_scope) {
      std::optional<std::size_t> target;
      if (scope.cte_sources.count(t_text)) {
        for (std::size_t child : entry.cte_children)
          if (!target && is_cte_named(ctx.scope(child), t)) target = child;
      } else {
        target = derived_scope_for(*source);
      }
      if (target && walk_into(*target, t)) return;
    }
    if (source == nullptr || source->has_scope) {
      node.downstream.push_back(table_column_leaf(t, c));
      return;
    }
    LineageNode leaf = source_column_leaf(ctx, t, c, *source);
    if (source->kind == SourceKind::Virtual) attach_virtual_inputs(leaf, ctx, scope_index, *source, t, depth + 1, visible);
    node.downstream.push_back(std::move(leaf));
  });
}

void attach_virtual_inputs(LineageNode& leaf, WalkContext& ctx, std::size_t scope_index, const ScopeSource& source,
                           std::string_view t, uint64_t depth, const std::vector<std::size_t>& visible) {
  // Virtual sources can read each other (UNNEST(b.x) AS a, UNNEST(a.y) AS b): a source whose
  // inputs are being traced already is not entered again, inputs are followed no deeper than
  // scopes are, and they count against the same step budget.
  if (depth > kLineageDepthLimit) return;
  for (const ScopeSource* open : ctx.open_virtual_sources)
    if (open == &source) return;
  if (!ctx.take_step()) return;
  static const std::vector<NamedWindow> kNoWindows;
  std::vector<ColumnReference> refs = collect_column_references(*source.node, ctx.dialect, kNoWindows);
  std::vector<ColumnReference> distinct;
  for (ColumnReference& r : refs) {
    bool seen = std::any_of(distinct.begin(), distinct.end(), [&](const ColumnReference& d) {
      return d.name == r.name && d.table.has_value() == r.table.has_value() &&
             (!d.table.has_value() || d.table->name == r.table->name);
    });
    if (!seen) distinct.push_back(std::move(r));
  }
  const Scope& scope = ctx.scope(scope_index);
  const std::string label = leaf.name;
  ctx.open_virtual_sources.push_back(&source);
  for (const ColumnReference& r : distinct) {
    if (!r.table.has_value()) {
      std::vector<std::string> names;
      for (std::string& n : candidate_source_names(scope)) {
        const ScopeSource* s = find_source(scope.sources, n);
        if (s != nullptr && s->kind == SourceKind::Virtual) continue;
        names.push_back(std::move(n));
      }
      if (names.size() == 1) resolve_column_source(leaf, ctx, scope_index, names.front(), r.name, label, visible, depth);
    } else if (r.table->name != t) {
      resolve_column_source(leaf, ctx, scope_index, r.table->name, r.name, label, visible, depth);
    }
  }
  ctx.open_virtual_sources.pop_back();
}

void resolve_unqualified_column(LineageNode& node, WalkContext& ctx, std::size_t scope_index, std::string_view c,
                                std::string_view label, const std::vector<std::size_t>& visible, uint64_t depth) {
  const Scope& scope = ctx.scope(scope_index);
  std::vector<std::string> names = candidate_source_names(scope);
  std::vector<const std::string*> exposing;
  for (const std::string& n : names) {
    const ScopeSource* s = find_source(scope.sources, n);
    if (s != nullptr && s->kind == SourceKind::Virtual && exposes(*s, c)) exposing.push_back(&n);
  }
  if (exposing.size() == 1) {
    resolve_column_source(node, ctx, scope_index, *exposing.front(), c, label, visible, depth);
    return;
  }
  if (names.size() == 1) {
    resolve_column_source(node, ctx, scope_index, names.front(), c, label, visible, depth);
    return;
  }
  if (ctx.exhausted) return;
  LineageNode leaf;
  leaf.name = std::string(c);
  leaf.expression = column_expression(c, std::nullopt);
  leaf.source = ctx.copy(node.source);
  leaf.source_kind = SourceKind::Unknown;
  node.downstream.push_back(std::move(leaf));
}

namespace {

void expand_star_children(LineageNode& node, WalkContext& ctx, const Scope& scope, const Star& star) {
  for (const auto& [name, source] : scope.sources) {
    if (ctx.exhausted) return;
    bool taken = !star.table.has_value();
    if (!taken) {
      const std::string& q = star.table->name;
      taken = equals_ignore_ascii_case(name, q) ||
              (source.alias_name.has_value() && equals_ignore_ascii_case(*source.alias_name, q)) ||
              (source.node->is(K::Table) && equals_ignore_ascii_case(qualified_table_name(source.node->payload<K::Table>()), q));
    }
    if (!taken) continue;
    LineageNode child;
    child.name = name + ".*";
    Star copy{};
    if (star.table.has_value()) copy.table = *star.table;
    child.expression = Expression::make<K::Star>(std::move(copy));
    child.source = ctx.copy(*source.node);
    copy_source_fields(child, name, source);
    node.downstream.push_back(std::move(child));
  }
}

Expression trim_select(WalkContext& ctx, const Expression& query, const Expression& chosen) {
  Expression copy = ctx.copy(query);
  if (copy.is(K::Select)) {
    std::vector<Expression> one;
    one.push_back(chosen.clone());
    copy.payload<K::Select>().expressions = std::move(one);
  }
  return copy;
}

Result<LineageNode> walk_step(const ColumnTarget& target, WalkContext& ctx, std::size_t scope_index,
                              std::string_view label, std::string_view source_name, std::string_view reference_node_name,
                              const std::vector<std::size_t>& inherited, uint64_t depth) {
  if (depth > kLineageDepthLimit)
    return CoreError::internal("lineage recursion depth exceeded (>" + std::to_string(kLineageDepthLimit) +
                               ") \u2014 possible circular CTE reference for scope '" + std::string(label) + "'");
  if (!ctx.take_step()) return *ctx.exhausted;
  const Scope& scope = ctx.scope(scope_index);
  const ScopeArenaEntry& entry = ctx.entry(scope_index);
  std::vector<std::size_t> visible;
  for (std::size_t i : entry.cte_children)
    if (i != scope_index) visible.push_back(i);
  for (std::size_t i : inherited)
    if (i != scope_index) visible.push_back(i);

  const Expression& query = scope_query(scope);
  if (is_set_operation(query))
    return trace_set_operation(target, ctx, scope_index, query, scope.node->is(K::Cte), label, source_name,
                               reference_node_name, visible, depth);
  if (!query.is(K::Select)) return CoreError::invalid_input("column resolution requires a SELECT expression");
  const Select& select = query.payload<K::Select>();
  TRY_ASSIGN(Expression chosen, choose_output_expression(target, select, ctx.dialect));

  LineageNode node;
  if (target.kind == ColumnTarget::Kind::Name) node.name = target.name;
  else node.name = output_name(chosen).value_or("?");
  if (ctx.copy_queries) node.source = ctx.trim ? trim_select(ctx, query, chosen) : ctx.copy(query);
  set_node_origin(node, scope, source_name, reference_node_name);

  if (chosen.is(K::Star)) {
    expand_star_children(node, ctx, scope, chosen.payload<K::Star>());
    node.expression = std::move(chosen);
    return node;
  }

  for (const Expression* nested : nested_queries(chosen)) {
    if (ctx.exhausted) break;
    for (std::size_t child : entry.subquery_children) {
      if (!(*ctx.scope(child).node == *nested)) continue;
      auto result = lineage_walk(ordinal_target(0), ctx, child, node.name, "", "", visible, depth + 1);
      if (result.ok()) node.downstream.push_back(std::move(result).value());
      break;
    }
  }

  const std::string own_name = node.name;
  for (const ColumnReference& ref : select_column_references(chosen, query, ctx.dialect)) {
    if (ctx.exhausted) break;
    if (ref.table.has_value()) {
      resolve_column_source(node, ctx, scope_index, ref.table->name, ref.name, own_name, visible, depth);
      continue;
    }
    const std::string wanted = normalise_for_dialect(ref.name, ctx.dialect);
    const Alias* earlier = nullptr;
    for (const Expression& output : select.expressions) {
      if (output == chosen) break;
      if (output.is(K::Alias) && normalise_for_dialect(output.payload<K::Alias>().alias.name, ctx.dialect) == wanted) {
        earlier = &output.payload<K::Alias>();
        break;
      }
    }
    if (earlier == nullptr) {
      resolve_unqualified_column(node, ctx, scope_index, ref.name, own_name, visible, depth);
      continue;
    }
    for (const ColumnReference& inner : select_column_references(earlier->this_, query, ctx.dialect)) {
      if (inner.table.has_value())
        resolve_column_source(node, ctx, scope_index, inner.table->name, inner.name, own_name, visible, depth);
      else
        resolve_unqualified_column(node, ctx, scope_index, inner.name, own_name, visible, depth);
    }
  }
  node.expression = std::move(chosen);
  return node;
}

}  // namespace

Result<LineageNode> lineage_walk(const ColumnTarget& target, WalkContext& ctx, std::size_t scope_index,
                                 std::string_view label, std::string_view source_name,
                                 std::string_view reference_node_name, const std::vector<std::size_t>& visible,
                                 uint64_t depth) {
  return stack_guard::run([&]() -> Result<LineageNode> {
    return walk_step(target, ctx, scope_index, label, source_name, reference_node_name, visible, depth);
  });
}

Result<LineageNode> trace_set_operation(const ColumnTarget& target, WalkContext& ctx, std::size_t scope_index,
                                        const Expression& query, bool scope_is_cte, std::string_view label,
                                        std::string_view source_name, std::string_view reference_node_name,
                                        const std::vector<std::size_t>& visible, uint64_t depth) {
  ColumnTarget branch_target = target;
  LineageNode node;
  if (target.kind == ColumnTarget::Kind::Ordinal) {
    node.name = "_" + std::to_string(target.ordinal);
  } else if (normalise_for_dialect(target.name, ctx.dialect) == "*") {
    node.name = target.name;
  } else {
    const Expression* leftmost = &query;
    while (true) {
      if (leftmost->is(K::Union)) leftmost = &leftmost->payload<K::Union>().left;
      else if (leftmost->is(K::Intersect)) leftmost = &leftmost->payload<K::Intersect>().left;
      else if (leftmost->is(K::Except)) leftmost = &leftmost->payload<K::Except>().left;
      else if (leftmost->is(K::Subquery)) leftmost = &leftmost->payload<K::Subquery>().this_;
      else if (leftmost->is(K::Cte)) leftmost = &leftmost->payload<K::Cte>().this_;
      else if (leftmost->is(K::Paren)) leftmost = &leftmost->payload<K::Paren>().this_;
      else break;
    }
    if (!leftmost->is(K::Select))
      return CoreError::invalid_input("column resolution requires a SELECT or set-operation query");
    const std::string wanted = normalise_for_dialect(target.name, ctx.dialect);
    std::vector<OutputColumn> columns = select_output_columns(leftmost->payload<K::Select>());
    const OutputColumn* match = nullptr;
    std::size_t matches = 0;
    bool wildcard = false;
    for (const OutputColumn& c : columns) {
      if (c.kind == OutputColumn::Kind::Wildcard) wildcard = true;
      if (c.kind == OutputColumn::Kind::Named && normalise_for_dialect(c.name, ctx.dialect) == wanted) {
        ++matches;
        match = &c;
      }
    }
    if (matches > 1) return CoreError::column_resolution(target, ResolutionReason::Ambiguous);
    if (matches == 0)
      return CoreError::column_resolution(target, wildcard ? ResolutionReason::Indeterminate : ResolutionReason::NotFound);
    if (!match->ordinal.has_value()) return CoreError::column_resolution(target, ResolutionReason::Indeterminate);
    branch_target = ordinal_target(*match->ordinal);
    node.name = target.name;
  }
  if (ctx.copy_queries) {
    node.expression = ctx.copy(query);
    node.source = ctx.copy(query);
  }
  const Scope& scope = ctx.scope(scope_index);
  node.source_name = std::string(source_name);
  node.reference_node_name = std::string(reference_node_name);
  node.source_kind = node_source_kind(scope, scope_is_cte ? ScopeType::Root : scope.scope_type, source_name,
                                      reference_node_name);

  SetBranch branch;
  if (query.is(K::Union)) branch = SetBranch{SetOperator::Union, 0, query.payload<K::Union>().all};
  else if (query.is(K::Intersect)) branch = SetBranch{SetOperator::Intersect, 0, query.payload<K::Intersect>().all};
  else branch = SetBranch{SetOperator::Except, 0, query.payload<K::Except>().all};

  bool any_failed = false;
  ResolutionReason combined = ResolutionReason::NotFound;
  const std::vector<std::size_t>& branches = ctx.entry(scope_index).union_children;
  for (std::size_t j = 0; j < branches.size(); ++j) {
    auto result = lineage_walk(branch_target, ctx, branches[j], label, "", "", visible, depth + 1);
    if (result.ok()) {
      LineageNode child = std::move(result).value();
      child.set_branch = SetBranch{branch.op, j, branch.all};
      node.downstream.push_back(std::move(child));
      continue;
    }
    const CoreError& error = result.error();
    if (error.kind != CoreError::Kind::ColumnResolution) return error;
    any_failed = true;
    if (static_cast<int>(error.reason) > static_cast<int>(combined)) combined = error.reason;
  }
  if (!node.downstream.empty() || !any_failed) return node;
  return CoreError::column_resolution(target, combined);
}

}  // namespace lineage_detail

using namespace lineage_detail;

bool has_with_clause(const Expression& query) {
  return stack_guard::run([&]() -> bool {
    switch (query.kind()) {
      case K::Select: return query.payload<K::Select>().with.has_value();
      case K::Union: {
        const Union& u = query.payload<K::Union>();
        return u.with.has_value() || has_with_clause(u.left) || has_with_clause(u.right);
      }
      case K::Intersect: {
        const Intersect& u = query.payload<K::Intersect>();
        return u.with.has_value() || has_with_clause(u.left) || has_with_clause(u.right);
      }
      case K::Except: {
        const Except& u = query.payload<K::Except>();
        return u.with.has_value() || has_with_clause(u.left) || has_with_clause(u.right);
      }
      case K::Paren: return has_with_clause(query.payload<K::Paren>().this_);
      default: return false;
    }
  });
}

namespace {

// Gives the query the statement's WITH when it has none of its own.
}  // namespace

void hoist_with(Expression& query, const With& with) {
  Expression* q = &query;
  while (q->is(K::Paren)) q = &q->payload<K::Paren>().this_;
  auto adopt = [&](auto& payload) {
    if (!payload.with.has_value()) payload.with = clone(with);
  };
  switch (q->kind()) {
    case K::Select: adopt(q->payload<K::Select>()); break;
    case K::Union: adopt(q->payload<K::Union>()); break;
    case K::Intersect: adopt(q->payload<K::Intersect>()); break;
    case K::Except: adopt(q->payload<K::Except>()); break;
    default: break;
  }
}

Result<Expression> prepare_lineage_query(const Expression& statement, const SchemaProvider* schema,
                                         std::optional<DialectType> dialect, bool qualify) {
  const Expression* s = &statement;
  while (true) {
    if (s->is(K::CreateView)) s = &s->payload<K::CreateView>().query;
    else if (s->is(K::Prepare)) s = &s->payload<K::Prepare>().statement;
    else break;
  }
  Expression query;
  if (s->is(K::Insert) && s->payload<K::Insert>().query.has_value()) {
    const Insert& insert = s->payload<K::Insert>();
    query = insert.query->clone();
    if (insert.with.has_value()) hoist_with(query, *insert.with);
  } else if (s->is(K::CreateTable) && s->payload<K::CreateTable>().as_select.has_value()) {
    const CreateTable& create = s->payload<K::CreateTable>();
    query = create.as_select->clone();
    if (create.with_cte.has_value()) hoist_with(query, *create.with_cte);
  } else {
    query = s->clone();
  }
  if (qualify) {
    if (schema != nullptr) {
      QualifyOptions options;
      options.substitute_aliases = true;
      options.expand_wildcards = true;
      options.tolerate_unknown_columns = true;
      options.dialect = dialect ? dialect : schema->dialect();
      auto qualified = qualify_columns(query.clone(), *schema, options);
      if (!qualified.ok())
        return CoreError::internal("Lineage qualification failed with schema: " + to_string(qualified.error()));
      query = std::move(qualified).value();
    }
    // The typed output columns are not needed here; the types stay in the tree.
    annotate_types_walk(query, schema, dialect);
    expand_stars_with_ctes(query, schema);
  } else if (has_with_clause(query)) {
    expand_stars_with_ctes(query, nullptr);
  }
  return query;
}

Result<LineageNode> lineage_for_target(const ColumnTarget& target, const Expression& query,
                                       std::optional<DialectType> dialect, bool trim) {
  LineageScopes scopes(query);
  return scopes.trace(target, dialect, trim);
}

LineageScopes::LineageScopes(const Expression& query) : root_(flatten_scope_tree(arena_, build_scope(query))) {}

Result<LineageNode> LineageScopes::trace(const ColumnTarget& target, std::optional<DialectType> dialect, bool trim,
                                         bool copy_queries, Cost* cost) const {
  WalkContext ctx{.arena = arena_, .dialect = dialect, .trim = trim, .copy_queries = copy_queries};
  auto result = lineage_walk(target, ctx, root_, "", "", "", {}, 0);
  if (cost != nullptr) *cost = Cost{.steps = ctx.steps, .copied_nodes = ctx.copied_nodes};
  if (ctx.exhausted) return *ctx.exhausted;
  return result;
}

void collect_source_tables(const LineageNode& node, std::set<std::string>& out) {
  std::vector<const LineageNode*> stack{&node};
  while (!stack.empty()) {
    const LineageNode* n = stack.back();
    stack.pop_back();
    if (n->source.is(K::Table)) out.insert(n->source.payload<K::Table>().name.name);
    for (auto it = n->downstream.rbegin(); it != n->downstream.rend(); ++it) stack.push_back(&*it);
  }
}

bool has_virtual_leaf(const LineageNode& node) {
  return stack_guard::run([&]() -> bool {
    if (node.downstream.empty()) return node.source_kind == SourceKind::Virtual;
    for (const LineageNode& child : node.downstream)
      if (has_virtual_leaf(child)) return true;
    return false;
  });
}

}  // namespace zsql
