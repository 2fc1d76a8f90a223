#include "optimizer/schema_overlay.hpp"

#include <algorithm>

#include "dialects/schema_overlay_columns.hpp"
#include "helper/text.hpp"

namespace zsql {

std::optional<DialectType> SchemaOverlay::dialect() const {
  if (dialect_) return dialect_;
  return inner_ ? inner_->dialect() : std::nullopt;
}

std::string SchemaOverlay::normalize_table(std::string_view name) const {
  if (dialect_ == DialectType::BigQuery) return std::string(name);
  if (dialect_ == DialectType::Snowflake) return unicode_upper(name);
  return unicode_lower(name);
}

std::string SchemaOverlay::normalize_column(std::string_view name) const {
  if (dialect_ == DialectType::Snowflake) return unicode_upper(name);
  return unicode_lower(name);
}

std::optional<SchemaError> SchemaOverlay::add_table(std::string_view name, const SchemaColumns& columns) {
  Table table;
  table.name = normalize_table(name);
  table.columns.reserve(columns.size());
  for (const auto& [column, type] : columns) {
    std::string key = normalize_column(column);
    auto [it, fresh] = table.index.emplace(key, table.columns.size());
    if (fresh)
      table.columns.emplace_back(std::move(key), clone(type));
    else
      table.columns[it->second].second = clone(type);
  }
  auto [it, fresh] = table_index_.emplace(table.name, tables_.size());
  if (fresh)
    tables_.push_back(std::move(table));
  else
    tables_[it->second] = std::move(table);
  return std::nullopt;
}

const SchemaOverlay::Table* SchemaOverlay::find_table(std::string_view normalized) const {
  auto it = table_index_.find(std::string(normalized));
  return it == table_index_.end() ? nullptr : &tables_[it->second];
}

std::vector<std::string> SchemaOverlay::own_tables_with(std::string_view normalized_column) const {
  std::vector<std::string> names;
  const std::string key(normalized_column);
  for (const Table& t : tables_)
    if (t.index.count(key)) names.push_back(t.name);
  return names;
}

SchemaResult<std::vector<std::string>> SchemaOverlay::column_names(std::string_view table) const {
  std::string name = normalize_table(table);
  if (const Table* t = find_table(name)) {
    std::vector<std::string> names;
    names.reserve(t->columns.size());
    for (const auto& column : t->columns) names.push_back(column.first);
    return names;
  }
  if (inner_) return inner_->column_names(name);
  return SchemaError::missing_table(std::move(name));
}

SchemaResult<DataType> SchemaOverlay::get_column_type(std::string_view table, std::string_view column) const {
  if (!table.empty()) {
    if (const Table* t = find_table(normalize_table(table))) {
      auto it = t->index.find(normalize_column(column));
      if (it == t->index.end()) return SchemaError::missing_column(std::string(table), std::string(column));
      return clone(t->columns[it->second].second);
    }
    if (inner_) return inner_->get_column_type(table, column);
    return SchemaError::missing_column(std::string(table), std::string(column));
  }
  const std::string key = normalize_column(column);
  std::vector<std::string> holders = own_tables_with(key);
  if (holders.empty()) {
    if (inner_) return inner_->get_column_type(std::string_view(), column);
    return SchemaError::missing_column(std::string(), std::string(column));
  }
  if (holders.size() == 1) {
    const Table* t = find_table(holders.front());
    return clone(t->columns[t->index.at(key)].second);
  }
  std::string matches;
  for (std::size_t i = 0; i < holders.size(); ++i) {
    if (i) matches += ", ";
    matches += holders[i];
  }
  return SchemaError::ambiguous_table(std::string(), std::move(matches));
}

std::vector<std::string_view> SchemaOverlay::supported_table_args() const { return {"this", "db", "catalog"}; }

bool SchemaOverlay::is_empty() const {
  if (!tables_.empty()) return false;
  return inner_ ? inner_->is_empty() : true;
}

uint64_t SchemaOverlay::depth() const { return inner_ ? std::max<uint64_t>(inner_->depth(), 1) : 1; }

std::vector<std::string> SchemaOverlay::tables_with_column(std::string_view column) const {
  return overlay_tables_with_column(
      column, [&](std::string_view c) { return own_tables_with(normalize_column(c)); }, inner_ != nullptr,
      [&](std::string_view c) { return inner_->tables_with_column(c); });
}

}  // namespace zsql
