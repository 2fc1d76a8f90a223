#include "scope/scope.hpp"

#include <unordered_set>
#include <utility>

#include "ast/accessors.hpp"
#include "ast/walk.hpp"
#include "core/stack_guard.hpp"

namespace zsql {

namespace {

using K = NodeKind;

bool is_query_kind(NodeKind k) { return k == K::Select || k == K::Union || k == K::Intersect || k == K::Except; }

const Expression& unwrap_parens(const Expression& node) {
  const Expression* e = &node;
  while (e->is(K::Paren)) e = &e->payload<K::Paren>().this_;
  return *e;
}

// Builds one scope tree. Every node a scope refers to lives in a tree owned by a shared pointer
// (the copy of the input, or a node made for a CTE or LATERAL VIEW record); scopes and sources hold
// aliasing pointers into it.
class ScopeBuilder {
 public:
  void populate(Scope& scope, const Expression& start, const ScopeNodeRef& owner) {
    stack_guard::run([&] { populate_unguarded(scope, start, owner); });
  }

 private:
  static ScopeNodeRef share(const ScopeNodeRef& owner, const Expression& node) { return ScopeNodeRef(owner, &node); }

  static Scope new_child(const Scope& parent, ScopeNodeRef node, ScopeType type, std::vector<std::string> outer = {}) {
    Scope child;
    child.node = std::move(node);
    child.scope_type = type;
    child.outer_columns = std::move(outer);
    child.cte_sources = parent.cte_sources;
    child.within_subquery = parent.within_subquery || type == ScopeType::Subquery;
    return child;
  }

  static void add_source(Scope& scope, const std::string& name, ScopeSource source) {
    scope.sources.insert_or_assign(name, std::move(source));
    scope.column_refs.reset();
  }

  static void add_virtual_source(Scope& scope, const std::string& name, ScopeNodeRef node) {
    std::size_t n = 0;
    for (const auto& [key, source] : scope.sources)
      if (source.kind == SourceKind::Virtual) ++n;
    ScopeSource source;
    source.node = std::move(node);
    source.alias_name = name;
    source.virtual_name = std::string("_").append(std::to_string(n));
    source.has_scope = false;
    source.kind = SourceKind::Virtual;
    add_source(scope, name, std::move(source));
  }

  static void add_cte_source(Scope& scope, const std::string& name, const ScopeNodeRef& cte_node) {
    ScopeSource source;
    source.node = cte_node;
    source.has_scope = true;
    source.kind = SourceKind::Cte;
    scope.cte_sources.insert_or_assign(name, source);
    scope.sources.insert_or_assign(name, std::move(source));
    scope.column_refs.reset();
  }

  void populate_unguarded(Scope& scope, const Expression& start, const ScopeNodeRef& owner) {
    const Expression* node = &start;
    while (true) {
      switch (node->kind()) {
        case K::Paren: node = &node->payload<K::Paren>().this_; continue;
        case K::Subquery: node = &node->payload<K::Subquery>().this_; continue;
        case K::Prepare: node = &node->payload<K::Prepare>().statement; continue;
        case K::CreateTable: {
          const CreateTable& create = node->payload<K::CreateTable>();
          if (create.with_cte.has_value()) add_ctes(*create.with_cte, scope, owner);
          if (!create.as_select.has_value()) return;
          node = &*create.as_select;
          continue;
        }
        case K::Union:
        case K::Intersect:
        case K::Except: {
          auto branches = [&](const auto& op) {
            if (op.with.has_value()) add_ctes(*op.with, scope, owner);
            Scope left = new_child(scope, share(owner, op.left), ScopeType::Union);
            populate(left, op.left, owner);
            Scope right = new_child(scope, share(owner, op.right), ScopeType::Union);
            populate(right, op.right, owner);
            scope.union_scopes.push_back(std::move(left));
            scope.union_scopes.push_back(std::move(right));
          };
          if (node->is(K::Union)) branches(node->payload<K::Union>());
          else if (node->is(K::Intersect)) branches(node->payload<K::Intersect>());
          else branches(node->payload<K::Except>());
          return;
        }
        case K::Select: {
          const Select& select = node->payload<K::Select>();
          if (select.with.has_value()) add_ctes(*select.with, scope, owner);
          if (select.from.has_value())
            for (const Expression& item : select.from->expressions) add_from_item(item, scope, owner);
          for (const Join& join : select.joins) add_from_item(join.this_, scope, owner);
          for (const LateralView& view : select.lateral_views) add_lateral_view_source(view, scope);
          if (select.where_clause.has_value()) add_subquery_scopes(select.where_clause->this_, scope, owner);
          for (const Expression& projection : select.expressions) add_subquery_scopes(projection, scope, owner);
          if (select.having.has_value()) add_subquery_scopes(select.having->this_, scope, owner);
          return;
        }
        default: return;
      }
    }
  }

  static bool find_self_reference(const Expression& body, std::string_view name) {
    DfsIter walk(body);
    while (const Expression* node = walk.next()) {
      if (!node->is(K::Table)) continue;
      const TableRef& t = node->payload<K::Table>();
      if (!t.schema.has_value() && !t.catalog.has_value() && equals_ignore_ascii_case(t.name.name, name)) return true;
    }
    return false;
  }

  void add_ctes(const With& with, Scope& scope, const ScopeNodeRef&) {
    for (const Cte& cte : with.ctes) {
      const std::string& name = cte.alias.name;
      // The CTE record becomes a node of its own, shared by the child scope and both source maps.
      ScopeNodeRef cte_node = std::make_shared<const Expression>(Expression::make<K::Cte>(clone(cte)));
      const Expression& body = cte_node->payload<K::Cte>().this_;
      Scope child = new_child(scope, cte_node, ScopeType::Cte);
      if (with.recursive && find_self_reference(cte.this_, name)) add_cte_source(child, name, cte_node);
      populate(child, body, cte_node);
      add_cte_source(scope, name, cte_node);
      scope.cte_scopes.push_back(std::move(child));
    }
  }

  void add_derived_table(Scope& scope, const Expression& query, const ScopeNodeRef& owner,
                         std::vector<std::string> outer = {}) {
    Scope child = new_child(scope, share(owner, query), ScopeType::DerivedTable, std::move(outer));
    populate(child, query, owner);
    scope.derived_table_scopes.push_back(std::move(child));
  }

  void add_from_item(const Expression& item, Scope& scope, const ScopeNodeRef& owner) {
    const Expression& node = unwrap_parens(item);
    switch (node.kind()) {
      case K::Table: {
        const TableRef& table = node.payload<K::Table>();
        const std::string name = table.alias.has_value() ? table.alias->name : table.name.name;
        if (!table.schema.has_value() && !table.catalog.has_value() && !scope.cte_sources.empty()) {
          auto it = scope.cte_sources.find(table.name.name);
          if (it == scope.cte_sources.end()) {
            for (auto i = scope.cte_sources.begin(); i != scope.cte_sources.end(); ++i)
              if (equals_ignore_ascii_case(i->first, table.name.name)) {
                it = i;
                break;
              }
          }
          if (it != scope.cte_sources.end()) {
            ScopeSource copy = it->second;
            add_source(scope, name, std::move(copy));
            return;
          }
        }
        ScopeSource source;
        source.node = share(owner, node);
        if (table.alias.has_value()) source.alias_name = table.alias->name;
        source.kind = SourceKind::Table;
        add_source(scope, name, std::move(source));
        return;
      }
      case K::Subquery: {
        const Subquery& sub = node.payload<K::Subquery>();
        add_derived_table(scope, sub.this_, owner);
        ScopeSource source;
        source.node = share(owner, node);
        source.has_scope = true;
        source.kind = SourceKind::DerivedTable;
        add_source(scope, sub.alias.has_value() ? sub.alias->name : std::string(), std::move(source));
        return;
      }
      case K::Pivot:
      case K::Unpivot: {
        const Expression& inner = node.is(K::Pivot) ? node.payload<K::Pivot>().this_ : node.payload<K::Unpivot>().this_;
        const auto& alias = node.is(K::Pivot) ? node.payload<K::Pivot>().alias : node.payload<K::Unpivot>().alias;
        std::optional<std::string_view> given;
        if (alias.has_value()) given = alias->name;
        ScopeSource source;
        source.node = share(owner, node);
        source.kind = SourceKind::DerivedTable;
        add_source(scope, source_name(inner, given), std::move(source));
        const Expression& unwrapped = unwrap_parens(inner);
        if (unwrapped.is(K::Subquery)) add_derived_table(scope, unwrapped.payload<K::Subquery>().this_, owner);
        return;
      }
      case K::Alias: {
        const Alias& alias = node.payload<K::Alias>();
        if (alias.this_.is(K::Unnest)) {
          add_virtual_source(scope, alias.alias.name, share(owner, node));
          return;
        }
        const Expression& target = unwrap_parens(alias.this_);
        if (is_query_kind(target.kind()) || target.is(K::Subquery)) {
          std::vector<std::string> outer;
          for (const Identifier& id : alias.column_aliases) outer.push_back(id.name);
          add_derived_table(scope, alias.this_, owner, std::move(outer));
          ScopeSource source;
          source.node = share(owner, node);
          source.has_scope = true;
          source.kind = SourceKind::DerivedTable;
          add_source(scope, alias.alias.name, std::move(source));
        }
        return;
      }
      case K::LateralView: add_lateral_view_source(node.payload<K::LateralView>(), scope); return;
      case K::Unnest: {
        const UnnestFunc& unnest = node.payload<K::Unnest>();
        if (unnest.alias.has_value()) add_virtual_source(scope, unnest.alias->name, share(owner, node));
        return;
      }
      case K::Lateral: {
        const Lateral& lateral = node.payload<K::Lateral>();
        if (lateral.alias.has_value()) add_virtual_source(scope, *lateral.alias, share(owner, node));
        return;
      }
      default: return;
    }
  }

  static void add_lateral_view_source(const LateralView& view, Scope& scope) {
    std::string name;
    if (view.table_alias.has_value()) name = view.table_alias->name;
    else if (!view.column_aliases.empty()) name = view.column_aliases.front().name;
    else return;
    add_virtual_source(scope, name, std::make_shared<const Expression>(Expression::make<K::LateralView>(clone(view))));
  }

  void add_subquery_scopes(const Expression& expression, Scope& scope, const ScopeNodeRef& owner) {
    std::unordered_set<const Expression*> taken;
    ScopeWalk walk(expression, ScopeWalk::Order::DepthFirst);
    while (const Expression* node = walk.next()) {
      const Expression* query = nullptr;
      switch (node->kind()) {
        case K::Subquery:
          if (!node->payload<K::Subquery>().alias.has_value()) query = &node->payload<K::Subquery>().this_;
          break;
        case K::In:
          if (node->payload<K::In>().query.has_value()) query = &*node->payload<K::In>().query;
          break;
        case K::Exists: query = &node->payload<K::Exists>().this_; break;
        case K::Any: query = &node->payload<K::Any>().subquery; break;
        case K::All: query = &node->payload<K::All>().subquery; break;
        default: break;
      }
      if (query == nullptr || !taken.insert(query).second) continue;
      Scope child = new_child(scope, share(owner, *query), ScopeType::Subquery);
      populate(child, *query, owner);
      scope.subquery_scopes.push_back(std::move(child));
    }
  }
};

void collect_column_refs(Scope& scope) {
  std::vector<ColumnRef> refs;
  std::vector<const Expression*> stack{scope.node.get()};
  std::vector<const Expression*> kids;
  auto add = [&](const Expression& e) { kids.push_back(&e); };
  auto add_opt = [&](const auto& e) {
    if (e.has_value()) kids.push_back(&*e);
  };
  while (!stack.empty()) {
    const Expression* node = stack.back();
    stack.pop_back();
    if (node == nullptr) continue;
    kids.clear();
    if (expr::is_core_binary_operator(node->kind())) {
      const BinaryOp& b = node->as<BinaryOp>();
      add(b.left);
      add(b.right);
    } else {
      switch (node->kind()) {
        case K::Column: {
          const Column& c = node->payload<K::Column>();
          ColumnRef ref{c.name.name, std::nullopt};
          if (c.table.has_value()) ref.table = c.table->name;
          refs.push_back(std::move(ref));
          break;
        }
        case K::Select: {
          const Select& s = node->payload<K::Select>();
          for (const Expression& e : s.expressions) add(e);
          for (const Join& j : s.joins) {
            add_opt(j.on);
            add_opt(j.match_condition);
          }
          if (s.where_clause.has_value()) add(s.where_clause->this_);
          if (s.having.has_value()) add(s.having->this_);
          if (s.order_by.has_value())
            for (const Ordered& o : s.order_by->expressions) add(o.this_);
          if (s.group_by.has_value())
            for (const Expression& e : s.group_by->expressions) add(e);
          break;
        }
        case K::Alias: add(node->payload<K::Alias>().this_); break;
        case K::Cast: add(node->payload<K::Cast>().this_); break;
        case K::Not:
        case K::Neg:
        case K::BitwiseNot: add(node->as<UnaryOp>().this_); break;
        case K::IsNull: add(node->payload<K::IsNull>().this_); break;
        case K::Ordered: add(node->payload<K::Ordered>().this_); break;
        case K::Extract: add(node->payload<K::Extract>().this_); break;
        case K::Paren: add(node->payload<K::Paren>().this_); break;
        case K::Case: {
          const Case& c = node->payload<K::Case>();
          add_opt(c.operand);
          for (const auto& [when, then] : c.whens) {
            add(when);
            add(then);
          }
          add_opt(c.else_);
          break;
        }
        case K::Like:
        case K::ILike: {
          const LikeOp& l = node->as<LikeOp>();
          add(l.left);
          add(l.right);
          add_opt(l.escape);
          break;
        }
        case K::In: {
          const In& in = node->payload<K::In>();
          add(in.this_);
          for (const Expression& e : in.expressions) add(e);
          break;
        }
        case K::Between: {
          const Between& b = node->payload<K::Between>();
          add(b.this_);
          add(b.low);
          add(b.high);
          break;
        }
        case K::Function:
          for (const Expression& e : node->payload<K::Function>().args) add(e);
          break;
        case K::AggregateFunction:
          for (const Expression& e : node->payload<K::AggregateFunction>().args) add(e);
          break;
        case K::WindowFunction: {
          const WindowFunction& w = node->payload<K::WindowFunction>();
          add(w.this_);
          for (const Expression& e : w.over.partition_by) add(e);
          for (const Ordered& o : w.over.order_by) add(o.this_);
          break;
        }
        case K::Prepare: add(node->payload<K::Prepare>().statement); break;
        default: break;
      }
    }
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
  scope.column_refs = std::move(refs);
}

void traverse_into(const Scope& scope, std::vector<Scope>& out) {
  stack_guard::run([&] {
    for (const Scope& s : scope.cte_scopes) traverse_into(s, out);
    for (const Scope& s : scope.union_scopes) traverse_into(s, out);
    for (const Scope& s : scope.subquery_scopes) traverse_into(s, out);
    out.push_back(scope);
  });
}

}  // namespace

std::string_view scope_type_name(ScopeType type) {
  switch (type) {
    case ScopeType::Root: return "root";
    case ScopeType::Subquery: return "subquery";
    case ScopeType::DerivedTable: return "derived_table";
    case ScopeType::Cte: return "cte";
    case ScopeType::Union: return "union";
  }
  return "root";
}

std::string_view source_kind_name(SourceKind kind) {
  switch (kind) {
    case SourceKind::Root: return "root";
    case SourceKind::Table: return "table";
    case SourceKind::DerivedTable: return "derived_table";
    case SourceKind::Cte: return "cte";
    case SourceKind::Virtual: return "virtual";
    case SourceKind::Unknown: return "unknown";
  }
  return "unknown";
}

bool equals_ignore_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

Scope build_scope_owned(Expression node) {
  auto owner = std::make_shared<const Expression>(std::move(node));
  Scope root;
  root.node = owner;
  root.scope_type = ScopeType::Root;
  ScopeBuilder().populate(root, *owner, owner);
  return root;
}

Scope build_scope(const Expression& node) { return build_scope_owned(node.clone()); }

std::vector<Scope> traverse_scopes(const Expression& node) {
  switch (node.kind()) {
    case K::Select:
    case K::Union:
    case K::Intersect:
    case K::Except:
    case K::CreateTable:
    case K::Prepare: break;
    default: return {};
  }
  Scope root = build_scope(node);
  std::vector<Scope> out;
  traverse_into(root, out);
  return out;
}

std::size_t flatten_scope_tree(ScopeArena& arena, Scope scope) {
  return stack_guard::run([&]() -> std::size_t {
    ScopeArenaEntry entry;
    for (Scope& s : scope.subquery_scopes) entry.subquery_children.push_back(flatten_scope_tree(arena, std::move(s)));
    for (Scope& s : scope.derived_table_scopes)
      entry.derived_table_children.push_back(flatten_scope_tree(arena, std::move(s)));
    for (Scope& s : scope.cte_scopes) entry.cte_children.push_back(flatten_scope_tree(arena, std::move(s)));
    for (Scope& s : scope.union_scopes) entry.union_children.push_back(flatten_scope_tree(arena, std::move(s)));
    scope.subquery_scopes.clear();
    scope.derived_table_scopes.clear();
    scope.cte_scopes.clear();
    scope.union_scopes.clear();
    entry.scope = std::move(scope);
    arena.entries.push_back(std::move(entry));
    return arena.entries.size() - 1;
  });
}

std::vector<ColumnRef> columns_of_source(Scope& scope, std::string_view source) {
  if (!scope.column_refs) collect_column_refs(scope);
  std::vector<ColumnRef> out;
  for (const ColumnRef& ref : *scope.column_refs)
    if (ref.table.has_value() && *ref.table == source) out.push_back(ref);
  return out;
}

std::vector<ColumnRef> unqualified_columns(Scope& scope) {
  if (!scope.column_refs) collect_column_refs(scope);
  std::vector<ColumnRef> out;
  for (const ColumnRef& ref : *scope.column_refs)
    if (!ref.table.has_value()) out.push_back(ref);
  return out;
}

std::string source_name(const Expression& item, std::optional<std::string_view> alias) {
  if (alias.has_value()) return std::string(*alias);
  const Expression& node = unwrap_parens(item);
  if (node.is(K::Table)) {
    const TableRef& t = node.payload<K::Table>();
    return t.alias.has_value() ? t.alias->name : t.name.name;
  }
  if (node.is(K::Subquery) && node.payload<K::Subquery>().alias.has_value()) return node.payload<K::Subquery>().alias->name;
  return "_0";
}

std::string qualified_table_name(const TableRef& table) {
  std::string out;
  if (table.catalog.has_value()) out += table.catalog->name + ".";
  if (table.schema.has_value()) out += table.schema->name + ".";
  out += table.name.name;
  return out;
}

}  // namespace zsql
