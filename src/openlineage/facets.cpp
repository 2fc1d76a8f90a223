// The facets of the output dataset (column lineage, and the table's columns when the caller's
// schema dictionary describes it) and the JSON forms of datasets and input fields.
#include "openlineage/openlineage.hpp"

namespace zsql {

namespace {

JsonValue text(std::string_view s) { return JsonValue::string(s); }

JsonValue transformation_json(const Transformation& t) {
  JsonValue::Object o;
  if (t.description) o.emplace("description", text(*t.description));
  if (t.masking) o.emplace("masking", JsonValue::boolean(*t.masking));
  o.emplace("subtype", text(t.subtype));
  o.emplace("type", text(t.type));
  return JsonValue::object(std::move(o));
}

const SchemaTable* find_output_table(const ValidationSchema& schema, std::string_view name) {
  for (const SchemaTable& table : schema.tables) {
    if (table.name == name) return &table;
    if (table.schema && *table.schema + "." + table.name == name) return &table;
  }
  return nullptr;
}

JsonValue schema_facet_json(const SchemaTable& table, std::string_view producer) {
  JsonValue::Array fields;
  fields.reserve(table.columns.size());
  uint64_t position = 0;
  for (const SchemaColumn& column : table.columns) {
    JsonValue::Object o;
    o.emplace("name", text(column.name));
    o.emplace("ordinal_position", JsonValue::unsigned_integer(++position));
    if (!column.type.empty()) o.emplace("type", text(column.type));
    fields.push_back(JsonValue::object(std::move(o)));
  }
  JsonValue::Object facet;
  facet.emplace("_producer", text(producer));
  facet.emplace("_schemaURL", text(kSchemaFacetUrl));
  facet.emplace("fields", JsonValue::array(std::move(fields)));
  return JsonValue::object(std::move(facet));
}

}  // namespace

JsonValue input_field_json(const InputField& field) {
  JsonValue::Object o;
  o.emplace("field", text(field.field));
  o.emplace("name", text(field.name));
  o.emplace("namespace", text(field.namespace_));
  if (!field.transformations.empty()) {
    JsonValue::Array list;
    for (const Transformation& t : field.transformations) list.push_back(transformation_json(t));
    o.emplace("transformations", JsonValue::array(std::move(list)));
  }
  return JsonValue::object(std::move(o));
}

JsonValue column_lineage_facet_json(const ColumnLineageFacet& facet) {
  return column_lineage_json(facet.producer, facet.schema_url, facet.fields);
}

JsonValue column_lineage_json(std::string_view producer, std::string_view schema_url, const FieldLineage& lineage) {
  JsonValue::Object fields;
  for (const auto& [name, inputs] : lineage) {
    JsonValue::Array list;
    for (const InputField& input : inputs) list.push_back(input_field_json(input));
    JsonValue::Object entry;
    entry.emplace("inputFields", JsonValue::array(std::move(list)));
    fields.emplace(name, JsonValue::object(std::move(entry)));
  }
  JsonValue::Object o;
  o.emplace("_producer", text(producer));
  o.emplace("_schemaURL", text(schema_url));
  o.emplace("fields", JsonValue::object(std::move(fields)));
  return JsonValue::object(std::move(o));
}

JsonValue dataset_json(const Dataset& dataset) {
  JsonValue::Object o;
  if (!dataset.facets.empty()) o.emplace("facets", JsonValue::object(dataset.facets));
  o.emplace("name", text(dataset.name));
  o.emplace("namespace", text(dataset.namespace_));
  return JsonValue::object(std::move(o));
}

Status attach_dataset_facets(Dataset& output, const DatasetRef& output_ref, const OpenLineageOptions& options,
                             const FieldLineage& fields) {
  // Building these values cannot fail: every member is a text, a number or a nested value.
  output.facets.insert_or_assign("columnLineage",
                                 column_lineage_json(options.producer, kColumnLineageFacetUrl, fields));
  if (options.schema)
    if (const SchemaTable* table = find_output_table(*options.schema, output_ref.name))
      output.facets.insert_or_assign("schema", schema_facet_json(*table, options.producer));
  return ok_status();
}

}  // namespace zsql
