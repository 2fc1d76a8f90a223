// The output fields of a statement's query: one per projection item of its leftmost SELECT, stars
// expanded into the columns the schema lists, renamed after an INSERT or CREATE TABLE column list.
#include "openlineage/openlineage.hpp"
#include "scope/scope.hpp"

namespace zsql {

using K = NodeKind;

namespace {

const Expression* strip_annotations(const Expression* e) {
  while (e->is(K::Annotated)) e = &e->payload<K::Annotated>().this_;
  return e;
}

Result<const Select*> leftmost_select(const Expression& query, DialectType dialect) {
  const Expression* e = &query;
  while (true) {
    switch (e->kind()) {
      case K::Subquery: e = &e->payload<K::Subquery>().this_; break;
      case K::Prepare: e = &e->payload<K::Prepare>().statement; break;
      case K::Union: e = &e->payload<K::Union>().left; break;
      case K::Intersect: e = &e->payload<K::Intersect>().left; break;
      case K::Except: e = &e->payload<K::Except>().left; break;
      case K::Select: return &e->payload<K::Select>();
      default:
        return CoreError::unsupported("OpenLineage output field extraction for non-SELECT query",
                                      std::string(dialect_type_to_string(dialect)));
    }
  }
}

// A star item (`*`, `t.*`): its qualifier, which may be none. Nothing for any other item.
std::optional<std::optional<std::string>> star_qualifier(const Expression& item) {
  if (item.is(K::Star)) {
    const Star& star = item.payload<K::Star>();
    return star.table ? std::optional<std::string>(star.table->name) : std::nullopt;
  }
  if (item.is(K::Column) && item.payload<K::Column>().name.name == "*") {
    const Column& column = item.payload<K::Column>();
    return column.table ? std::optional<std::string>(column.table->name) : std::nullopt;
  }
  return std::nullopt;
}

// The name an item is known by; none for an expression without one.
std::optional<std::string> item_name(const Expression& item) {
  const Expression* e = strip_annotations(&item);
  switch (e->kind()) {
    case K::Alias: return e->payload<K::Alias>().alias.name;
    case K::Column: return e->payload<K::Column>().name.name;
    case K::Identifier: return e->payload<K::Identifier>().name;
    default: return std::nullopt;
  }
}

void expand_star(const Select& select, const std::optional<std::string>& qualifier, const SchemaProvider& schema,
                 std::vector<OutputField>& fields, Warnings& warnings) {
  std::vector<TableSource> sources;
  if (select.from)
    for (const Expression& item : select.from->expressions) collect_table_source(item, sources);
  for (const Join& join : select.joins) collect_table_source(join.this_, sources);
  for (const TableSource& source : sources) {
    if (qualifier && *qualifier != source.binding && *qualifier != source.table) continue;
    auto columns = schema.column_names(source.table);
    if (!columns.ok()) {
      warnings.push_back({"W_STAR_SCHEMA_LOOKUP_FAILED", "Could not expand SELECT * for table '" + source.table +
                                                             "': " + to_string(columns.error())});
      continue;
    }
    for (const std::string& column : columns.value())
      fields.push_back(OutputField{.expression = std::nullopt, .name = column, .lineage_name = column,
                                   .source_table = source.table, .position = std::nullopt});
  }
}

}  // namespace

void collect_table_source(const Expression& item, std::vector<TableSource>& sources) {
  const Expression* e = &item;
  while (e->is(K::Alias) || e->is(K::Paren))
    e = e->is(K::Alias) ? &e->payload<K::Alias>().this_ : &e->payload<K::Paren>().this_;
  if (!e->is(K::Table)) return;
  const TableRef& table = e->payload<K::Table>();
  sources.push_back(TableSource{.binding = table.alias ? table.alias->name : table.name.name,
                                .table = qualified_table_name(table)});
}

Result<std::vector<OutputField>> collect_output_fields(const Expression& query, const SchemaProvider* schema,
                                                       DialectType dialect, Warnings& warnings) {
  TRY_ASSIGN(const Select* select, leftmost_select(query, dialect));
  std::vector<OutputField> fields;
  bool star_seen = false;
  for (std::size_t i = 0; i < select->expressions.size(); ++i) {
    const Expression& item = select->expressions[i];
    if (auto qualifier = star_qualifier(item)) {
      star_seen = true;
      if (schema == nullptr) {
        warnings.push_back({"W_STAR_WITHOUT_SCHEMA",
                            "SELECT * cannot be expanded into OpenLineage column lineage without schema metadata"});
        continue;
      }
      expand_star(*select, *qualifier, *schema, fields, warnings);
      continue;
    }
    std::optional<std::string> name = item_name(item);
    std::optional<uint64_t> position;
    if (!name) {
      name = "_" + std::to_string(i);
      // Stars may expand to any number of columns in the traced query, so a position is only
      // known to point at this item when no star comes before it.
      if (!star_seen) position = i;
    }
    fields.push_back(OutputField{.expression = item.clone(), .name = *name, .lineage_name = *name,
                                 .source_table = std::nullopt, .position = position});
  }
  return fields;
}

void apply_target_columns(std::vector<OutputField>& fields, const std::vector<std::string>& targets,
                          Warnings& warnings) {
  if (targets.empty()) return;
  if (targets.size() != fields.size()) {
    warnings.push_back({"W_OUTPUT_COLUMN_COUNT_MISMATCH", "Target column count (" + std::to_string(targets.size()) +
                                                              ") does not match projected column count (" +
                                                              std::to_string(fields.size()) + ")"});
    return;
  }
  for (std::size_t j = 0; j < targets.size(); ++j) fields[j].name = targets[j];
}

}  // namespace zsql
