// The input fields of one output field: the source columns at the leaves of its lineage tree,
// how the field's expression uses them, and the datasets they belong to.
#include <array>
#include <bitset>
#include <utility>

#include "ast/walk.hpp"
#include "openlineage/openlineage.hpp"
#include "scope/scope.hpp"

namespace zsql {

using K = NodeKind;

namespace {

// Aggregate functions by their serialized kind names.
constexpr std::string_view kAggregateKindNames[] = {
    "aggregate_function", "count",         "sum",
    "avg",                "min",           "max",
    "group_concat",       "string_agg",    "list_agg",
    "array_agg",          "count_if",      "sum_if",
    "stddev",             "stddev_pop",    "stddev_samp",
    "variance",           "var_pop",       "var_samp",
    "median",             "mode",          "first",
    "last",               "any_value",     "approx_distinct",
    "approx_count_distinct", "approx_percentile", "percentile",
    "logical_and",        "logical_or",    "skewness",
    "bitwise_count",      "array_concat_agg", "array_unique_agg",
    "bool_xor_agg",       "parameterized_agg", "arg_max",
    "arg_min",            "approx_top_k",  "approx_top_k_accumulate",
    "approx_top_k_combine", "approx_top_k_estimate", "approx_top_sum",
    "approx_quantiles",   "grouping",      "grouping_id",
    "anonymous_agg_func", "combined_agg_func", "combined_parameterized_agg",
    "hash_agg",           "a_i_agg",       "object_agg",
};

const std::bitset<kKindCount>& aggregate_kinds() {
  static const std::bitset<kKindCount> kinds = [] {
    std::bitset<kKindCount> set;
    for (std::string_view name : kAggregateKindNames)
      if (auto kind = kind_from_name(name)) set.set(static_cast<std::size_t>(*kind));
    return set;
  }();
  return kinds;
}

// The right-hand branch of an INTERSECT or EXCEPT only filters the rows of the left one.
bool is_filter_branch(const LineageNode& node) {
  return node.set_branch && node.set_branch->op != SetOperator::Union && node.set_branch->ordinal == 1;
}

// The table a leaf column comes from, as a dataset-side name; empty when unknown.
std::string leaf_table(const LineageNode& leaf, const Column& column) {
  if (!leaf.source_name.empty()) return leaf.source_name;
  if (leaf.source.is(K::Table)) return qualified_table_name(leaf.source.payload<K::Table>());
  if (column.table) return column.table->name;
  return {};
}

}  // namespace

bool is_aggregate_kind(NodeKind kind) { return aggregate_kinds().test(static_cast<std::size_t>(kind)); }

void collect_source_columns(const LineageNode& node, bool indirect, std::set<SourceColumn>& into) {
  // Lineage trees can be deep; walk them with an explicit stack.
  std::vector<std::pair<const LineageNode*, bool>> stack{{&node, indirect}};
  while (!stack.empty()) {
    auto [n, inherited] = stack.back();
    stack.pop_back();
    bool flag = inherited || is_filter_branch(*n);
    if (!n->downstream.empty()) {
      for (auto it = n->downstream.rbegin(); it != n->downstream.rend(); ++it) stack.emplace_back(&*it, flag);
      continue;
    }
    if (n->source_kind == SourceKind::Virtual || !n->expression.is(K::Column)) continue;
    const Column& column = n->expression.payload<K::Column>();
    std::string table = leaf_table(*n, column);
    if (table.empty()) continue;
    into.insert(SourceColumn{.table = std::move(table), .column = column.name.name, .indirect = flag});
  }
}

std::string_view transformation_subtype(const Expression& expression, const std::vector<SourceColumn>& sources) {
  const Expression* e = &expression;
  while (e->is(K::Annotated)) e = &e->payload<K::Annotated>().this_;
  if (e->is(K::Alias)) e = &e->payload<K::Alias>().this_;
  DfsIter walk(*e);
  while (const Expression* node = walk.next())
    if (is_aggregate_kind(node->kind())) return "AGGREGATION";
  std::set<std::pair<std::string_view, std::string_view>> distinct;
  for (const SourceColumn& s : sources) distinct.emplace(s.table, s.column);
  if (distinct.size() == 1 && e->is(K::Column) && e->payload<K::Column>().name.name == sources.front().column)
    return "IDENTITY";
  return "TRANSFORMATION";
}

Result<std::vector<InputField>> build_input_fields(const std::vector<SourceColumn>& sources, std::string_view subtype,
                                                   const std::optional<std::string>& description,
                                                   const OpenLineageOptions& options) {
  std::optional<std::string> text;
  if (description && !description->empty()) text = description;
  using Key = std::tuple<std::string, std::string, std::string>;
  std::map<Key, std::set<Transformation>> grouped;
  for (const SourceColumn& source : sources) {
    TRY_ASSIGN(DatasetRef dataset, resolve_dataset(source.table, options));
    Transformation t{.type = source.indirect ? "INDIRECT" : "DIRECT",
                     .subtype = source.indirect ? "FILTER" : std::string(subtype),
                     .description = text,
                     .masking = false};
    grouped[Key{std::move(dataset.namespace_), std::move(dataset.name), source.column}].insert(std::move(t));
  }
  std::vector<InputField> out;
  out.reserve(grouped.size());
  for (auto& [key, transformations] : grouped)
    out.push_back(InputField{.namespace_ = std::get<0>(key), .name = std::get<1>(key), .field = std::get<2>(key),
                             .transformations = {transformations.begin(), transformations.end()}});
  return out;
}

}  // namespace zsql
