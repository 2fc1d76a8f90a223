#pragma once
// OpenLineage descriptions of one SQL statement: the datasets it reads and writes, the input
// fields each output field is computed from (the column-lineage dataset facet), and complete job
// and run events built around them.
//
// Everything here works on copies owned by the call: the text is parsed afresh, the caller's
// options are only read, and nothing is kept between calls. Problems that still leave a usable
// description become warnings in the result; the others are the CoreError of the call.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "ast/ast.hpp"
#include "core/json_value.hpp"
#include "core/result.hpp"
#include "dialects/dialect_type.hpp"
#include "lineage/lineage.hpp"
#include "schema/schema.hpp"

namespace zsql {

// ---- options and results ----

// A dataset: a namespace and a name. Ordered by namespace, then name, as bytes.
struct DatasetRef {
  std::string namespace_;
  std::string name;

  friend auto operator<=>(const DatasetRef&, const DatasetRef&) = default;
};

enum class EventType : uint8_t { Start, Running, Complete, Abort, Fail, Other };
inline constexpr std::string_view kEventTypeNames[] = {"START", "RUNNING", "COMPLETE", "ABORT", "FAIL", "OTHER"};
std::string_view event_type_name(EventType type);
// The value of an exact (upper-case) name.
std::optional<EventType> event_type_from_name(std::string_view name);

// What the caller tells about the statement, its datasets, the job and the run. Every option may
// be missing; each operation checks the ones it needs.
struct OpenLineageOptions {
  DialectType dialect = DialectType::Generic;
  std::string producer;
  std::optional<std::string> dataset_namespace;
  std::map<std::string, DatasetRef> dataset_mappings;  // exact table name -> dataset
  std::optional<DatasetRef> output_dataset;
  std::optional<ValidationSchema> schema;
  std::optional<std::string> job_namespace;
  std::optional<std::string> job_name;
  std::optional<std::string> event_time;
  std::optional<std::string> run_id;
  std::optional<EventType> event_type;
};

struct OpenLineageWarning {
  std::string code;
  std::string message;

  friend bool operator==(const OpenLineageWarning&, const OpenLineageWarning&) = default;
};
using Warnings = std::vector<OpenLineageWarning>;

// How a source column reaches an output field.
struct Transformation {
  std::string type;     // "DIRECT" or "INDIRECT"
  std::string subtype;  // "IDENTITY", "TRANSFORMATION", "AGGREGATION" or "FILTER"
  std::optional<std::string> description;
  std::optional<bool> masking;

  friend auto operator<=>(const Transformation&, const Transformation&) = default;
};

struct InputField {
  std::string namespace_;
  std::string name;
  std::string field;
  std::vector<Transformation> transformations;
};

// Output field name -> its input fields; names in byte order.
using FieldLineage = std::map<std::string, std::vector<InputField>>;

struct Dataset {
  std::string namespace_;
  std::string name;
  JsonValue::Object facets;  // facet name -> facet
};

struct ColumnLineageFacet {
  std::string producer;
  std::string schema_url;
  FieldLineage fields;
};

struct ColumnLineageResult {
  ColumnLineageFacet facet;
  std::vector<Dataset> inputs;
  std::vector<Dataset> outputs;  // exactly one, carrying its facets
  Warnings warnings;
};

struct OpenLineageEventResult {
  JsonValue event;
  Warnings warnings;
};

// Addresses of the schemas the documents follow.
inline constexpr std::string_view kColumnLineageFacetUrl =
    "https://openlineage.io/spec/facets/1-2-0/ColumnLineageDatasetFacet.json";
inline constexpr std::string_view kSchemaFacetUrl = "https://openlineage.io/spec/facets/1-2-0/SchemaDatasetFacet.json";
inline constexpr std::string_view kJobTypeFacetUrl = "https://openlineage.io/spec/facets/2-0-3/JobTypeJobFacet.json";
inline constexpr std::string_view kSqlJobFacetUrl = "https://openlineage.io/spec/facets/1-1-0/SQLJobFacet.json";
inline constexpr std::string_view kEventSchemaUrl = "https://openlineage.io/spec/2-0-2/OpenLineage.json";

// ---- entry points ----

Result<ColumnLineageResult> build_column_lineage_facets(std::string_view sql, const OpenLineageOptions& options);

// The work that the lineage of all output fields of one statement may take together, in scope
// steps and copied nodes (each field's walk has its own, smaller limits as well). Fields met after
// it is spent are not traced: each gets an unresolved-field warning. Ordinary statements stay far
// below it; it bounds the time of statements whose many fields each walk to their own limit.
struct FieldLineageBudget {
  uint64_t steps = 1'000'000;
  uint64_t copied_nodes = 50'000'000;
};
Result<ColumnLineageResult> build_column_lineage_facets(std::string_view sql, const OpenLineageOptions& options,
                                                        const FieldLineageBudget& budget);
Result<OpenLineageEventResult> build_job_event(std::string_view sql, const OpenLineageOptions& options);
Result<OpenLineageEventResult> build_run_event(std::string_view sql, const OpenLineageOptions& options);

// ---- datasets ----

// The dataset of a table name: its exact entry in the mappings, else the table under the default
// namespace; a Parse error at position 0 when there is neither.
Result<DatasetRef> resolve_dataset(std::string_view table_name, const OpenLineageOptions& options);

// The datasets `query` reads, in the order first met: every table reference except those naming a
// CTE of the query and the output itself. Tables that cannot be resolved are skipped with a warning.
std::vector<DatasetRef> collect_input_datasets(const Expression& query, const OpenLineageOptions& options,
                                               const DatasetRef& output, Warnings& warnings);

// ---- output fields ----

struct OutputField {
  std::optional<Expression> expression;  // the projection item as written; none for star columns
  std::string name;                      // the name in the facet
  std::string lineage_name;              // the name lineage is traced under
  std::optional<std::string> source_table;  // the table a star column was expanded from
  // An unnamed item with no star before it in the SELECT: its 0-based position, under which its
  // lineage is traced instead (no output column carries its generated name).
  std::optional<uint64_t> position;
};

// A table of a FROM clause or join: the name the query refers to it by, and its dotted name.
struct TableSource {
  std::string binding;
  std::string table;
};

// The output fields of the query's leftmost SELECT, stars expanded through the schema.
Result<std::vector<OutputField>> collect_output_fields(const Expression& query, const SchemaProvider* schema,
                                                       DialectType dialect, Warnings& warnings);
void collect_table_source(const Expression& item, std::vector<TableSource>& sources);
// Renames the fields after the target column list, or warns when the counts differ.
void apply_target_columns(std::vector<OutputField>& fields, const std::vector<std::string>& targets,
                          Warnings& warnings);

// ---- input fields ----

struct SourceColumn {
  std::string table;
  std::string column;
  bool indirect = false;

  friend auto operator<=>(const SourceColumn&, const SourceColumn&) = default;
};

// The source columns at the leaves of a lineage tree; those reached through the right-hand branch
// of an INTERSECT or EXCEPT (or with `indirect` set) are indirect.
void collect_source_columns(const LineageNode& node, bool indirect, std::set<SourceColumn>& into);
// "AGGREGATION", "IDENTITY" or "TRANSFORMATION".
std::string_view transformation_subtype(const Expression& expression, const std::vector<SourceColumn>& sources);
// Whether a node kind is an aggregate function.
bool is_aggregate_kind(NodeKind kind);
Result<std::vector<InputField>> build_input_fields(const std::vector<SourceColumn>& sources, std::string_view subtype,
                                                   const std::optional<std::string>& description,
                                                   const OpenLineageOptions& options);

// ---- facets and JSON ----

// Adds "columnLineage" and, when the schema dictionary describes the output table, "schema".
Status attach_dataset_facets(Dataset& output, const DatasetRef& output_ref, const OpenLineageOptions& options,
                                   const FieldLineage& fields);
JsonValue column_lineage_facet_json(const ColumnLineageFacet& facet);
JsonValue column_lineage_json(std::string_view producer, std::string_view schema_url, const FieldLineage& fields);
JsonValue input_field_json(const InputField& field);
JsonValue dataset_json(const Dataset& dataset);

}  // namespace zsql
