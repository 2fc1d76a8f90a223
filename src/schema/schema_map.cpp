#include <algorithm>

#include "helper/text.hpp"
#include "schema/schema.hpp"

namespace zsql {

namespace {

constexpr std::string_view kMultipleMatches = "multiple matches";

std::string join_parts(const std::vector<std::string>& parts, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count && i < parts.size(); ++i) {
    if (i) out += '.';
    out += parts[i];
  }
  return out;
}

std::string reversed_key(const std::vector<std::string>& parts) {
  std::string key;
  for (std::size_t i = parts.size(); i-- > 0;) {
    key += parts[i];
    if (i) key += '.';
  }
  return key;
}

}  // namespace

uint64_t mapping_depth(const SchemaMap::Namespace& mapping) {
  if (mapping.empty()) return 0;
  uint64_t depth = 1;
  // Namespaces nest as deep as the names registered in them: a few levels at most, but walk them
  // without recursion all the same.
  std::vector<std::pair<const SchemaMap::Namespace*, uint64_t>> stack{{&mapping, 1}};
  while (!stack.empty()) {
    auto [map, level] = stack.back();
    stack.pop_back();
    depth = std::max(depth, level);
    for (const auto& [name, node] : *map)
      if (const auto* ns = std::get_if<SchemaMap::Namespace>(&node->value))
        stack.emplace_back(ns, ns->empty() ? level : level + 1);
  }
  return depth;
}

SchemaMap::SchemaMap(std::optional<DialectType> dialect, bool normalize)
    : dialect_(dialect), normalize_(normalize), trie_(1) {}
SchemaMap::SchemaMap(SchemaMap&&) noexcept = default;
SchemaMap& SchemaMap::operator=(SchemaMap&&) noexcept = default;
SchemaMap::~SchemaMap() = default;

std::string SchemaMap::normalize_name_part(std::string_view text, bool keep_bigquery_case) const {
  if (!normalize_) return std::string(text);
  if (dialect_ == DialectType::Snowflake) return unicode_upper(text);
  if (dialect_ == DialectType::BigQuery && keep_bigquery_case) return std::string(text);
  return unicode_lower(text);
}

std::vector<std::string> SchemaMap::split_table_path(std::string_view name) const {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = name.find('.', start);
    std::string_view piece = name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    parts.push_back(normalize_name_part(trim_unicode_whitespace(piece), true));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

std::optional<uint32_t> SchemaMap::trie_child(uint32_t node, unsigned char byte) const {
  for (const auto& [b, child] : trie_[node].children)
    if (b == byte) return child;
  return std::nullopt;
}

// The index walks the reversed name byte by byte: UTF-8 keeps the prefix relation of characters,
// so a byte trie answers exactly as a trie over characters would.
SchemaResult<const SchemaMap::TableColumns*> SchemaMap::find_table(std::string_view name) const {
  std::vector<std::string> parts = split_table_path(name);
  std::string key = reversed_key(parts);
  if (key.empty()) return SchemaError::missing_table(std::string(name));
  uint32_t node = 0;
  for (unsigned char c : key) {
    std::optional<uint32_t> child = trie_child(node, c);
    if (!child) return SchemaError::missing_table(std::string(name));
    node = *child;
  }
  if (!trie_[node].is_end) return SchemaError::ambiguous_table(std::string(name), std::string(kMultipleMatches));
  const Namespace* map = &tables_;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    auto it = map->find(parts[i]);
    if (it == map->end()) return SchemaError::missing_table(join_parts(parts, parts.size()));
    if (const auto* ns = std::get_if<Namespace>(&it->second->value)) {
      if (last) return SchemaError::missing_table(join_parts(parts, parts.size()));
      map = ns;
      continue;
    }
    const auto& table = std::get<TableColumns>(it->second->value);
    if (last) return &table;
    return SchemaError::invalid_structure("Found table at " + join_parts(parts, i + 1) + " but expected more levels");
  }
  return SchemaError::missing_table(join_parts(parts, parts.size()));
}

std::optional<SchemaError> SchemaMap::add_table(std::string_view name, const SchemaColumns& columns) {
  if (trim_unicode_whitespace(name).empty()) return SchemaError::invalid_structure("Table name cannot be empty");
  TableColumns table;
  table.reserve(columns.size());
  std::vector<std::string> order;
  order.reserve(columns.size());
  for (const auto& [column, type] : columns) {
    std::string key = normalize_name_part(column, false);
    table.insert_or_assign(key, clone(type));
    order.push_back(std::move(key));
  }
  std::vector<std::string> parts = split_table_path(name);
  uint32_t node = 0;
  for (unsigned char c : reversed_key(parts)) {
    std::optional<uint32_t> child = trie_child(node, c);
    if (!child) {
      child = static_cast<uint32_t>(trie_.size());
      trie_.emplace_back();
      trie_[node].children.emplace_back(c, *child);
    }
    node = *child;
  }
  trie_[node].is_end = true;
  Namespace* map = &tables_;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    auto it = map->find(parts[i]);
    if (it == map->end()) it = map->emplace(parts[i], std::make_unique<Node>(Node{Namespace{}})).first;
    auto* ns = std::get_if<Namespace>(&it->second->value);
    if (!ns) return SchemaError::invalid_structure("Expected namespace at " + join_parts(parts, i + 1) + " but found table");
    map = ns;
  }
  (*map)[parts.back()] = std::make_unique<Node>(Node{std::move(table)});
  column_order_[join_parts(parts, parts.size())] = std::move(order);
  depth_ = mapping_depth(tables_);
  return std::nullopt;
}

SchemaResult<std::vector<std::string>> SchemaMap::column_names(std::string_view table) const {
  auto found = find_table(table);
  if (!found.ok()) return found.error();
  std::vector<std::string> names;
  auto order = column_order_.find(join_parts(split_table_path(table), SIZE_MAX));
  if (order == column_order_.end()) return names;
  for (const std::string& column : order->second)
    if (found.value()->contains(column)) names.push_back(column);
  return names;
}

SchemaResult<DataType> SchemaMap::get_column_type(std::string_view table, std::string_view column) const {
  auto found = find_table(table);
  if (!found.ok()) return found.error();
  auto it = found.value()->find(normalize_name_part(column, false));
  if (it == found.value()->end()) return SchemaError::missing_column(std::string(table), std::string(column));
  return clone(it->second);
}

std::vector<std::string_view> SchemaMap::supported_table_args() const {
  static constexpr std::string_view kArgs[] = {"this", "db", "catalog"};
  return {kArgs, kArgs + std::min<uint64_t>(depth_, 3)};
}

std::vector<std::string> SchemaMap::tables_with_column(std::string_view column) const {
  std::string normalized = normalize_name_part(column, false);
  std::vector<std::string> names;
  for (const auto& [name, node] : tables_)
    if (get_column_type(name, normalized).ok()) names.push_back(name);
  return names;
}

}  // namespace zsql
