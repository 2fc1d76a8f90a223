// The analysis of one query: the steps from the text to the AnalyzeQueryResult.
#include <algorithm>

#include "analysis/analysis.hpp"
#include "analysis/analysis_internal.hpp"
#include "builder/clause_editors.hpp"
#include "core/stack_guard.hpp"
#include "optimizer/annotate_types.hpp"
#include "optimizer/qualify_columns.hpp"
#include "parser/parser.hpp"

namespace zsql {

using K = NodeKind;

std::string_view query_shape_name(QueryShape shape) {
  return shape == QueryShape::SetOperation ? "set_operation" : "select";
}

std::string_view transform_kind_name(TransformKind kind) {
  switch (kind) {
    case TransformKind::Direct: return "direct";
    case TransformKind::Cast: return "cast";
    case TransformKind::Aggregation: return "aggregation";
    case TransformKind::Constant: return "constant";
    case TransformKind::Expression: return "expression";
    case TransformKind::Star: return "star";
  }
  return "expression";
}

std::string_view nullability_name(Nullability nullability) {
  switch (nullability) {
    case Nullability::NonNull: return "non_null";
    case Nullability::Nullable: return "nullable";
    case Nullability::Unknown: return "unknown";
  }
  return "unknown";
}

std::string_view confidence_name(Confidence confidence) {
  switch (confidence) {
    case Confidence::Resolved: return "resolved";
    case Confidence::Ambiguous: return "ambiguous";
    case Confidence::Unknown: return "unknown";
  }
  return "unknown";
}

std::string_view branch_role_name(BranchRole role) { return role == BranchRole::Filter ? "filter" : "value"; }

namespace {

bool is_set_operation(NodeKind kind) { return kind == K::Union || kind == K::Intersect || kind == K::Except; }
bool is_query(NodeKind kind) { return kind == K::Select || is_set_operation(kind); }

// The left and right branches, flags and WITH clause of a set operation.
struct SetOperationView {
  const Expression* left;
  const Expression* right;
  bool all;
  bool distinct;
  const OptBox<With>* with;
  std::string_view kind;
};

SetOperationView set_operation_view(const Expression& node) {
  auto view = [](const auto& op, std::string_view kind) {
    return SetOperationView{&op.left, &op.right, op.all, op.distinct, &op.with, kind};
  };
  if (node.is(K::Union)) return view(node.payload<K::Union>(), "union");
  if (node.is(K::Intersect)) return view(node.payload<K::Intersect>(), "intersect");
  return view(node.payload<K::Except>(), "except");
}

const OptBox<With>* with_of(const Expression& query) {
  if (query.is(K::Select)) return &query.payload<K::Select>().with;
  if (is_set_operation(query.kind())) return set_operation_view(query).with;
  return nullptr;
}

}  // namespace

std::vector<std::string> collect_cte_names(const Expression& query) {
  return stack_guard::run([&] {
  std::vector<std::string> names;
  std::unordered_set<std::string> listed;
  // Queries still to visit; a set operation's right branch after its left one.
  std::vector<const Expression*> pending{&query};
  while (!pending.empty()) {
    const Expression* node = pending.back();
    pending.pop_back();
    while (node->is(K::Subquery)) node = &node->payload<K::Subquery>().this_;
    if (!is_query(node->kind())) continue;
    std::vector<const Expression*> next;
    if (const OptBox<With>* with = with_of(*node); with != nullptr && with->has_value())
      for (const Cte& cte : (*with)->ctes) {
        if (listed.insert(cte.alias.name).second) names.push_back(cte.alias.name);
        // A CTE's own WITH clauses are listed before those of the next CTE.
        std::vector<std::string> inner = collect_cte_names(cte.this_);
        for (std::string& name : inner)
          if (listed.insert(name).second) names.push_back(std::move(name));
      }
    if (is_set_operation(node->kind())) {
      SetOperationView op = set_operation_view(*node);
      pending.push_back(op.right);
      pending.push_back(op.left);
    }
  }
  return names;
  });
}

std::vector<std::string> relation_output_columns(const Expression& node, const SchemaMap* schema) {
  switch (node.kind()) {
    case K::Subquery: return query_output_names(node.payload<K::Subquery>().this_);
    case K::Cte: {
      const Cte& cte = node.payload<K::Cte>();
      if (cte.columns.empty()) return query_output_names(cte.this_);
      std::vector<std::string> out;
      for (const Identifier& id : cte.columns) out.push_back(id.name);
      return out;
    }
    case K::Select:
    case K::Union:
    case K::Intersect:
    case K::Except: return query_output_names(node);
    case K::Table: {
      if (schema == nullptr) return {};
      auto columns = schema->column_names(qualified_table_name(node.payload<K::Table>()));
      if (!columns.ok()) return {};
      return std::move(columns).value();
    }
    default: return {};
  }
}

namespace {

std::optional<std::string> node_alias(const Expression& node) {
  if (node.is(K::Subquery) && node.payload<K::Subquery>().alias.has_value())
    return node.payload<K::Subquery>().alias->name;
  if (node.is(K::Table) && node.payload<K::Table>().alias.has_value()) return node.payload<K::Table>().alias->name;
  return std::nullopt;
}

void set_identity(RelationInfo& info, const std::optional<TableIdentity>& id) {
  if (!id) return;
  info.catalog = id->catalog;
  info.schema = id->schema;
  info.table = id->table;
}

// The key of a relation: kind, name and alias (absent alias distinct from every present one).
std::string relation_key(const RelationInfo& info) {
  std::string key(1, static_cast<char>(info.kind));
  key += std::to_string(info.name.size());
  key += ':';
  key += info.name;
  if (info.alias.has_value()) key += "+" + *info.alias;
  return key;
}

}  // namespace

void collect_relations(const Scope& scope, const SchemaMap* schema, RelationKeys& seen, std::vector<RelationInfo>& out) {
  stack_guard::run([&] {
  for (const auto& [registered, source] : scope.sources) {
    if (!source.node) continue;
    const Expression& node = *source.node;
    std::optional<TableIdentity> id = table_identity(node);
    RelationInfo info;
    if (source.virtual_name.has_value()) info.name = *source.virtual_name;
    else if (id) info.name = id->qualified_name;
    else info.name = registered;
    info.alias = source.alias_name.has_value() ? source.alias_name : node_alias(node);
    info.kind = source.kind;
    info.columns = relation_output_columns(node, schema);
    set_identity(info, id);
    if (!seen.insert(relation_key(info)).second) continue;
    out.push_back(std::move(info));
  }
  for (const Scope& branch : scope.union_scopes) collect_relations(branch, schema, seen, out);
  });
}

void collect_base_tables(const Scope& scope, const SchemaMap* schema, RelationKeys& seen,
                         std::vector<RelationInfo>& out) {
  stack_guard::run([&] {
  for (const auto& [registered, source] : scope.sources) {
    if (source.kind != SourceKind::Table || !source.node) continue;
    std::optional<TableIdentity> id = table_identity(*source.node);
    if (!id || !seen.insert(id->qualified_name).second) continue;
    RelationInfo info;
    info.name = id->qualified_name;
    info.alias = source.alias_name.has_value() ? source.alias_name : node_alias(*source.node);
    info.kind = SourceKind::Table;
    info.columns = relation_output_columns(*source.node, schema);
    set_identity(info, id);
    out.push_back(std::move(info));
  }
  for (const auto* children : {&scope.cte_scopes, &scope.union_scopes, &scope.derived_table_scopes,
                               &scope.subquery_scopes})
    for (const Scope& child : *children) collect_base_tables(child, schema, seen, out);
  });
}

void collect_set_operations(const Expression& query, const Scope& scope, DialectType dialect,
                            std::vector<SetOperationInfo>& out) {
  std::vector<const Expression*> pending{&query};
  while (!pending.empty()) {
    const Expression* node = pending.back();
    pending.pop_back();
    while (node->is(K::Subquery)) node = &node->payload<K::Subquery>().this_;
    if (!is_set_operation(node->kind())) continue;
    SetOperationView op = set_operation_view(*node);
    SetOperationInfo info;
    info.kind = std::string(op.kind);
    info.all = op.all;
    info.distinct = op.distinct;
    info.output_columns = query_output_names(*node);
    info.branches.push_back(SetOperationBranch{0, BranchRole::Value, analyze_branch_projections(*op.left, scope, dialect)});
    info.branches.push_back(SetOperationBranch{1, node->is(K::Union) ? BranchRole::Value : BranchRole::Filter,
                                               analyze_branch_projections(*op.right, scope, dialect)});
    out.push_back(std::move(info));
    pending.push_back(op.right);
    pending.push_back(op.left);
  }
}

Result<AnalyzeQueryResult> analyze_query_impl(std::string_view sql, const AnalyzeQueryOptions& options) {
  const DialectType dialect = options.dialect;
  TRY_ASSIGN(Expression statement, parse_single_statement(sql, dialect));
  if (statement.is(K::Subquery) && !statement.payload<K::Subquery>().alias.has_value())
    statement = std::move(statement.payload<K::Subquery>().this_);
  else if (statement.is(K::Prepare))
    statement = std::move(statement.payload<K::Prepare>().statement);
  if (!is_query(statement.kind()))
    return CoreError::internal("analyze_query requires a SELECT or set operation query");

  const Expression parsed = statement.clone();
  std::optional<SchemaMap> schema;
  std::optional<SchemaNullabilityMap> nullability;
  if (options.schema.has_value()) {
    schema.emplace(build_schema_map(*options.schema, dialect));
    nullability.emplace(build_nullability_map(*options.schema));
  }
  const SchemaMap* schema_map = schema ? &*schema : nullptr;

  AnalyzeQueryResult result;
  if (const OptBox<With>* with = with_of(parsed); with != nullptr && with->has_value()) {
    TRY_ASSIGN(result.cte_facts, collect_cte_facts((*with)->ctes, dialect));
  }

  {
    // The sources of the first SELECT: for a set operation, those of its leftmost branch (the
    // statement's own scope holds only the CTEs of its WITH clause, which the branch sees too).
    Scope parsed_scope = build_scope(parsed);
    while (!parsed_scope.union_scopes.empty()) {
      Scope left = std::move(parsed_scope.union_scopes.front());
      parsed_scope = std::move(left);
    }
    std::vector<std::string> from_names;
    if (const Select* select = analysis_detail::first_select(parsed)) {
      if (select->from.has_value())
        for (const Expression& item : select->from->expressions)
          if (auto name = from_item_reference_name(item)) from_names.push_back(std::move(*name));
      for (const Join& join : select->joins)
        if (auto name = from_item_reference_name(join.this_)) from_names.push_back(std::move(*name));
      result.star_projections = collect_star_projections(select->expressions, parsed_scope, from_names, schema_map);
    }
  }

  if (schema_map != nullptr) {
    QualifyOptions qualify;
    qualify.substitute_aliases = true;
    qualify.expand_wildcards = true;
    qualify.tolerate_unknown_columns = true;
    qualify.dialect = dialect;
    auto qualified = qualify_columns(std::move(statement), *schema_map, qualify);
    if (!qualified.ok()) return CoreError::internal("query analysis qualification failed: " + to_string(qualified.error()));
    statement = std::move(qualified).value();
  }
  const std::optional<DialectType> walk_dialect = analysis_detail::walk_dialect(dialect);
  (void)annotate_types_walk(statement, schema_map, walk_dialect);
  expand_stars_with_ctes(statement, schema_map);

  const Scope scope = build_scope(statement);
  result.ctes = collect_cte_names(statement);

  NullabilityContext context;
  context.outer_join_relations = outer_join_nullable_relations(statement);
  context.schema = nullability ? &*nullability : nullptr;
  result.projections = analyze_projections(statement, scope, dialect, context);

  {
    RelationKeys seen;
    collect_relations(scope, schema_map, seen, result.relations);
    std::stable_sort(result.relations.begin(), result.relations.end(), [](const RelationInfo& a, const RelationInfo& b) {
      if (a.name != b.name) return a.name < b.name;
      return a.alias < b.alias;  // an absent alias sorts before every present one
    });
  }
  {
    RelationKeys seen;
    collect_base_tables(scope, schema_map, seen, result.base_tables);
    std::stable_sort(result.base_tables.begin(), result.base_tables.end(),
                     [](const RelationInfo& a, const RelationInfo& b) { return a.name < b.name; });
  }
  collect_set_operations(statement, scope, dialect, result.set_operations);
  result.shape = is_set_operation(statement.kind()) ? QueryShape::SetOperation : QueryShape::Select;
  return result;
}

}  // namespace zsql
