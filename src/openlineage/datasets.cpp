// Dataset names: a table name mapped to a dataset through the caller's options, and the input
// datasets of a query.
#include <set>
#include <unordered_set>

#include "ast/walk.hpp"
#include "helper/text.hpp"
#include "openlineage/openlineage.hpp"
#include "scope/scope.hpp"

namespace zsql {

using K = NodeKind;

std::string_view event_type_name(EventType type) { return kEventTypeNames[static_cast<std::size_t>(type)]; }

std::optional<EventType> event_type_from_name(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kEventTypeNames); ++i)
    if (kEventTypeNames[i] == name) return static_cast<EventType>(i);
  return std::nullopt;
}

Result<DatasetRef> resolve_dataset(std::string_view table_name, const OpenLineageOptions& options) {
  if (auto it = options.dataset_mappings.find(std::string(table_name)); it != options.dataset_mappings.end())
    return it->second;
  if (options.dataset_namespace)
    return DatasetRef{.namespace_ = *options.dataset_namespace, .name = std::string(table_name)};
  return CoreError::parse(
      "Missing datasetNamespace or explicit dataset mapping for table '" + std::string(table_name) + "'", 0, 0, 0, 0);
}

namespace {

// Table names compared with CTE names: BigQuery as written, Snowflake upper case, others lower case.
std::string normalise_cte_name(std::string_view name, DialectType dialect) {
  if (dialect == DialectType::BigQuery) return std::string(name);
  if (dialect == DialectType::Snowflake) return unicode_upper(name);
  return unicode_lower(name);
}

const With* with_clause(const Expression& node) {
  switch (node.kind()) {
    case K::Select: return node.payload<K::Select>().with.get();
    case K::Union: return node.payload<K::Union>().with.get();
    case K::Intersect: return node.payload<K::Intersect>().with.get();
    case K::Except: return node.payload<K::Except>().with.get();
    default: return nullptr;
  }
}

}  // namespace

std::vector<DatasetRef> collect_input_datasets(const Expression& query, const OpenLineageOptions& options,
                                               const DatasetRef& output, Warnings& warnings) {
  std::unordered_set<std::string> cte_names;
  DfsIter ctes(query);
  while (const Expression* node = ctes.next())
    if (const With* with = with_clause(*node))
      for (const Cte& cte : with->ctes) cte_names.insert(normalise_cte_name(cte.alias.name, options.dialect));

  std::vector<DatasetRef> out;
  std::set<DatasetRef> seen;
  DfsIter tables(query);
  while (const Expression* node = tables.next()) {
    if (!node->is(K::Table)) continue;
    const TableRef& table = node->payload<K::Table>();
    std::string dotted = qualified_table_name(table);
    const std::string& bare = table.name.name;
    if (cte_names.contains(normalise_cte_name(bare, options.dialect))) continue;
    if (dotted == output.name || bare == output.name) continue;
    auto dataset = resolve_dataset(dotted, options);
    if (!dataset.ok()) {
      warnings.push_back({"W_UNRESOLVED_DATASET",
                          "Could not map input table '" + dotted + "': " + to_string(dataset.error())});
      continue;
    }
    if (seen.insert(*dataset).second) out.push_back(std::move(dataset).value());
  }
  return out;
}

}  // namespace zsql
