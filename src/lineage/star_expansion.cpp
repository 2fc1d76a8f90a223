// Stars of a query with a WITH clause replaced by the columns of its CTEs and of schema tables.
#include <unordered_map>

#include "helper/text.hpp"
#include "lineage/lineage.hpp"

namespace zsql {
namespace {
using K = NodeKind;

using CteColumnMap = std::unordered_map<std::string, std::vector<std::string>>;
using ExpansionPair = std::pair<std::string, std::string>;

std::string normalise_identifier(const Identifier& id) { return id.quoted ? id.name : unicode_lower(id.name); }

std::optional<std::string> projection_output_name(const Expression& e) {
  switch (e.kind()) {
    case K::Identifier: return e.payload<K::Identifier>().name;
    case K::Column: return e.payload<K::Column>().name.name;
    case K::Alias: return e.payload<K::Alias>().alias.name;
    case K::Star: return std::string("*");
    default: return std::nullopt;
  }
}

std::optional<std::vector<std::string>> schema_table_columns(const SchemaProvider* schema, const std::string& name) {
  if (schema == nullptr || name.empty()) return std::nullopt;
  auto cols = schema->column_names(name);
  if (!cols.ok()) return std::nullopt;
  for (const std::string& c : cols.value())
    if (c == "*") return std::nullopt;
  return std::move(cols).value();
}

std::optional<std::vector<ExpansionPair>> star_expansion_columns(const Identifier* qualifier,
                                                                 const std::vector<SourceDescriptor>& sources,
                                                                 const CteColumnMap& ctes,
                                                                 const SchemaProvider* schema) {
  auto pairs_of = [&](const SourceDescriptor& d) -> std::optional<std::vector<ExpansionPair>> {
    std::vector<ExpansionPair> out;
    if (auto it = ctes.find(d.normalised_name); it != ctes.end()) {
      for (const std::string& c : it->second) out.emplace_back(d.reference_name, c);
      return out;
    }
    auto cols = schema_table_columns(schema, d.dotted_name);
    if (!cols) return std::nullopt;
    for (std::string& c : *cols) out.emplace_back(d.reference_name, std::move(c));
    return out;
  };
  if (qualifier != nullptr) {
    const std::string q = normalise_identifier(*qualifier);
    for (const SourceDescriptor& d : sources) {
      if (d.normalised_name != q && unicode_lower(d.reference_name) != q) continue;
      if (auto pairs = pairs_of(d)) return pairs;
    }
    return std::nullopt;
  }
  if (sources.empty()) return std::nullopt;
  std::vector<ExpansionPair> all;
  for (const SourceDescriptor& d : sources) {
    auto pairs = pairs_of(d);
    if (!pairs) return std::nullopt;
    for (ExpansionPair& p : *pairs) all.push_back(std::move(p));
  }
  return all;
}

std::vector<std::string> expand_select_stars(Select& select, const CteColumnMap& ctes, const SchemaProvider* schema) {
  std::vector<std::string> names;
  bool any_star = false;
  for (const Expression& p : select.expressions)
    if (p.is(K::Star) || (p.is(K::Column) && p.payload<K::Column>().name.name == "*")) any_star = true;
  if (!any_star) {
    for (const Expression& p : select.expressions)
      if (auto n = projection_output_name(p)) names.push_back(std::move(*n));
    return names;
  }
  std::vector<SourceDescriptor> sources = select_sources(select);
  std::vector<Expression> projections;
  for (Expression& p : select.expressions) {
    bool is_column_star = p.is(K::Column) && p.payload<K::Column>().name.name == "*";
    if (is_column_star || p.is(K::Star)) {
      const auto& table = is_column_star ? p.payload<K::Column>().table : p.payload<K::Star>().table;
      const Identifier* q = table.has_value() ? &*table : nullptr;
      auto pairs = star_expansion_columns(q, sources, ctes, schema);
      if (!pairs) {
        names.emplace_back("*");
        projections.push_back(std::move(p));
        continue;
      }
      for (const ExpansionPair& pair : *pairs) {
        Expression column = wildcard_source_column(pair.second, pair.first);
        if (is_column_star) column.payload<K::Column>().table = *q;
        projections.push_back(std::move(column));
        names.push_back(pair.second);
      }
      continue;
    }
    if (auto n = projection_output_name(p)) names.push_back(std::move(*n));
    projections.push_back(std::move(p));
  }
  select.expressions = std::move(projections);
  return names;
}

std::optional<std::vector<std::string>> expand_query_stars(Expression& query, const CteColumnMap& ctes,
                                                           const SchemaProvider* schema) {
  std::optional<std::vector<std::string>> first;
  std::vector<Expression*> stack{&query};
  while (!stack.empty()) {
    Expression* node = stack.back();
    stack.pop_back();
    switch (node->kind()) {
      case K::Paren: stack.push_back(&node->payload<K::Paren>().this_); break;
      case K::Subquery: stack.push_back(&node->payload<K::Subquery>().this_); break;
      case K::Union:
        stack.push_back(&node->payload<K::Union>().right);
        stack.push_back(&node->payload<K::Union>().left);
        break;
      case K::Intersect:
        stack.push_back(&node->payload<K::Intersect>().right);
        stack.push_back(&node->payload<K::Intersect>().left);
        break;
      case K::Except:
        stack.push_back(&node->payload<K::Except>().right);
        stack.push_back(&node->payload<K::Except>().left);
        break;
      case K::Select: {
        auto names = expand_select_stars(node->payload<K::Select>(), ctes, schema);
        if (!first) first = std::move(names);
        break;
      }
      default: break;
    }
  }
  return first;
}

bool cte_references_itself(const Expression& body, const std::string& name) {
  std::vector<const Expression*> stack{&body};
  while (!stack.empty()) {
    const Expression* node = stack.back();
    stack.pop_back();
    switch (node->kind()) {
      case K::Paren: stack.push_back(&node->payload<K::Paren>().this_); break;
      case K::Subquery: stack.push_back(&node->payload<K::Subquery>().this_); break;
      case K::Union:
        stack.push_back(&node->payload<K::Union>().left);
        stack.push_back(&node->payload<K::Union>().right);
        break;
      case K::Intersect:
        stack.push_back(&node->payload<K::Intersect>().left);
        stack.push_back(&node->payload<K::Intersect>().right);
        break;
      case K::Except:
        stack.push_back(&node->payload<K::Except>().left);
        stack.push_back(&node->payload<K::Except>().right);
        break;
      case K::Select:
        for (const SourceDescriptor& d : select_sources(node->payload<K::Select>()))
          if (d.normalised_name == name) return true;
        break;
      default: break;
    }
  }
  return false;
}

}  // namespace

void expand_stars_with_ctes(Expression& statement, const SchemaProvider* schema) {
  Expression* top = &statement;
  while (top->is(K::Prepare)) top = &top->payload<K::Prepare>().statement;
  Expression* carrier = top;
  while (true) {
    if (carrier->is(K::Paren)) carrier = &carrier->payload<K::Paren>().this_;
    else if (carrier->is(K::Subquery)) carrier = &carrier->payload<K::Subquery>().this_;
    else break;
  }
  OptBox<With>* with = nullptr;
  switch (carrier->kind()) {
    case K::Select: with = &carrier->payload<K::Select>().with; break;
    case K::Union: with = &carrier->payload<K::Union>().with; break;
    case K::Intersect: with = &carrier->payload<K::Intersect>().with; break;
    case K::Except: with = &carrier->payload<K::Except>().with; break;
    default: return;
  }
  if (!with->has_value()) return;
  CteColumnMap ctes;
  With& clause = **with;
  for (Cte& cte : clause.ctes) {
    std::string key = normalise_identifier(cte.alias);
    bool self = clause.recursive && cte_references_itself(cte.this_, key);
    if (!cte.columns.empty()) {
      if (!self) expand_query_stars(cte.this_, ctes, schema);
      std::vector<std::string> columns;
      for (const Identifier& id : cte.columns) columns.push_back(id.name);
      ctes.insert_or_assign(std::move(key), std::move(columns));
    } else if (!self) {
      if (auto names = expand_query_stars(cte.this_, ctes, schema)) ctes.insert_or_assign(std::move(key), std::move(*names));
    }
  }
  expand_query_stars(*top, ctes, schema);
}

}  // namespace zsql
