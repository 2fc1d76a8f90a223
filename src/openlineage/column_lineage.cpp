// The column-lineage description of one statement: its output dataset, its input datasets and, for
// every output field, the input fields it is computed from.
#include "generator/generator.hpp"
#include "guard/guard.hpp"
#include "helper/text.hpp"
#include "lib/parse_stage.hpp"
#include "openlineage/openlineage.hpp"
#include "scope/scope.hpp"

namespace zsql {

using K = NodeKind;

namespace {

CoreError option_missing(std::string_view key) {
  return CoreError::parse("Missing required option: " + std::string(key), 0, 0, 0, 0);
}

// What a statement writes and which of its parts is analysed.
struct StatementShape {
  DatasetRef output;
  const Expression* query = nullptr;
  std::vector<std::string> targets;     // the statement's own column list
  const With* statement_with = nullptr;  // a WITH clause written before INSERT or CREATE TABLE
};

Result<StatementShape> describe_statement(const Expression& statement, const OpenLineageOptions& options) {
  auto unsupported = [&](std::string feature) {
    return CoreError::unsupported(std::move(feature), std::string(dialect_type_to_string(options.dialect)));
  };
  StatementShape shape;
  switch (statement.kind()) {
    case K::Insert: {
      const Insert& insert = statement.payload<K::Insert>();
      TRY_ASSIGN(shape.output, resolve_dataset(qualified_table_name(insert.table), options));
      if (!insert.query) return unsupported("OpenLineage column lineage for INSERT without query");
      shape.query = &*insert.query;
      for (const Identifier& column : insert.columns) shape.targets.push_back(column.name);
      shape.statement_with = insert.with.get();
      return shape;
    }
    case K::CreateTable: {
      const CreateTable& create = statement.payload<K::CreateTable>();
      TRY_ASSIGN(shape.output, resolve_dataset(qualified_table_name(create.name), options));
      if (!create.as_select) return unsupported("OpenLineage column lineage for CREATE TABLE without AS SELECT");
      shape.query = &*create.as_select;
      for (const ColumnDef& column : create.columns) shape.targets.push_back(column.name.name);
      shape.statement_with = create.with_cte.get();
      return shape;
    }
    case K::Select: {
      const Select& select = statement.payload<K::Select>();
      shape.query = &statement;
      if (select.into) {
        const Expression& target = select.into->this_;
        if (target.is(K::Identifier)) {
          TRY_ASSIGN(shape.output, resolve_dataset(target.payload<K::Identifier>().name, options));
        } else if (target.is(K::Table)) {
          TRY_ASSIGN(shape.output, resolve_dataset(qualified_table_name(target.payload<K::Table>()), options));
        } else {
          return unsupported("OpenLineage dataset extraction from non-table expression");
        }
        return shape;
      }
      if (!options.output_dataset)
        return CoreError::parse("OpenLineage outputDataset is required for SELECT statements without SELECT INTO", 0,
                                0, 0, 0);
      shape.output = *options.output_dataset;
      return shape;
    }
    case K::Union:
    case K::Intersect:
    case K::Except:
      if (!options.output_dataset)
        return CoreError::parse("OpenLineage outputDataset is required for set-operation queries", 0, 0, 0, 0);
      shape.query = &statement;
      shape.output = *options.output_dataset;
      return shape;
    default: return unsupported("OpenLineage generation for " + std::string(variant_name(statement.kind())));
  }
}

// The lineage of the non-star output fields, traced on one prepared copy of the statement whose
// scopes are built once for all fields.
class FieldTracer {
 public:
  FieldTracer(const Expression& statement, const SchemaMap* schema, DialectType dialect,
              const FieldLineageBudget& budget)
      : statement_(statement), schema_(schema), dialect_(dialect), budget_(budget) {}

  Result<LineageNode> trace(const ColumnTarget& target) {
    if (!scopes_ && !failure_) {
      auto prepared = prepare_lineage_query(statement_, schema_, dialect_, schema_ != nullptr);
      if (prepared.ok()) scopes_.emplace(*prepared);
      else failure_ = std::move(prepared).error();
    }
    if (failure_) return *failure_;
    if (spent_.steps > budget_.steps || spent_.copied_nodes > budget_.copied_nodes)
      return CoreError::internal("lineage of the statement's output fields exceeds " + std::to_string(budget_.steps) +
                                 " steps or " + std::to_string(budget_.copied_nodes) + " nodes");
    // Only the leaves are read: the steps need no copies of their queries.
    LineageScopes::Cost cost;
    auto result = scopes_->trace(target, dialect_, false, false, &cost);
    spent_.steps += cost.steps;
    spent_.copied_nodes += cost.copied_nodes;
    return result;
  }

 private:
  const Expression& statement_;
  const SchemaMap* schema_;
  DialectType dialect_;
  FieldLineageBudget budget_;
  LineageScopes::Cost spent_;
  std::optional<LineageScopes> scopes_;
  std::optional<CoreError> failure_;
};

}  // namespace

Result<ColumnLineageResult> build_column_lineage_facets(std::string_view sql, const OpenLineageOptions& options) {
  return build_column_lineage_facets(sql, options, FieldLineageBudget{});
}

Result<ColumnLineageResult> build_column_lineage_facets(std::string_view sql, const OpenLineageOptions& options,
                                                        const FieldLineageBudget& budget) {
  if (trim_unicode_whitespace(options.producer).empty()) return option_missing("producer");
  std::optional<SchemaMap> schema;
  if (options.schema) schema.emplace(build_schema_map(*options.schema, options.dialect));
  const SchemaMap* schema_ptr = schema ? &*schema : nullptr;

  Dialect dialect = dialect_for_type(options.dialect);
  TRY_ASSIGN(std::vector<Expression> statements,
             parse_sql_text(dialect, sql, guard::standard_limits_for(options.dialect)));
  if (statements.size() != 1)
    return CoreError::parse(
        "OpenLineage generation expects exactly one statement, found " + std::to_string(statements.size()), 0, 0, 0,
        0);
  const Expression* statement = &statements.front();
  while (statement->is(K::Prepare)) statement = &statement->payload<K::Prepare>().statement;

  TRY_ASSIGN(StatementShape shape, describe_statement(*statement, options));
  ColumnLineageResult result;
  Warnings& warnings = result.warnings;

  // A WITH written before INSERT or CREATE TABLE belongs to the query: its CTE names are no inputs,
  // and the tables its CTEs read are.
  std::vector<DatasetRef> inputs;
  if (shape.statement_with != nullptr) {
    Expression query = shape.query->clone();
    hoist_with(query, *shape.statement_with);
    inputs = collect_input_datasets(query, options, shape.output, warnings);
  } else {
    inputs = collect_input_datasets(*shape.query, options, shape.output, warnings);
  }

  TRY_ASSIGN(std::vector<OutputField> fields,
             collect_output_fields(*shape.query, schema_ptr, options.dialect, warnings));
  apply_target_columns(fields, shape.targets, warnings);

  FieldLineage lineage;
  FieldTracer tracer(*statement, schema_ptr, options.dialect, budget);
  for (const OutputField& field : fields) {
    if (lineage.contains(field.name))
      warnings.push_back({"W_DUPLICATE_OUTPUT_FIELD",
                          "Duplicate output field '" + field.name + "' was merged in the OpenLineage fields map"});
    std::vector<InputField> input_fields;
    if (field.source_table) {
      std::vector<SourceColumn> source{{.table = *field.source_table, .column = field.lineage_name, .indirect = false}};
      TRY_ASSIGN(input_fields, build_input_fields(source, "IDENTITY", "SELECT " + field.lineage_name, options));
    } else {
      auto root = tracer.trace(field.position ? ordinal_target(*field.position) : name_target(field.lineage_name));
      if (!root.ok()) {
        warnings.push_back({"W_UNRESOLVED_OUTPUT_FIELD", "Could not resolve lineage for output field '" + field.name +
                                                             "': " + to_string(root.error())});
      } else {
        std::set<SourceColumn> found;
        collect_source_columns(*root, false, found);
        if (found.empty()) {
          if (!has_virtual_leaf(*root))
            warnings.push_back(
                {"W_EMPTY_FIELD_LINEAGE", "No input fields were found for output field '" + field.name + "'"});
        } else {
          std::vector<SourceColumn> sources(found.begin(), found.end());
          std::string_view subtype = transformation_subtype(*field.expression, sources);
          std::optional<std::string> description;
          if (auto text = generate_sql(dialect, *field.expression); text.ok()) description = std::move(text).value();
          TRY_ASSIGN(input_fields, build_input_fields(sources, subtype, description, options));
        }
      }
    }
    lineage.insert_or_assign(field.name, std::move(input_fields));
  }

  Dataset output{.namespace_ = shape.output.namespace_, .name = shape.output.name, .facets = {}};
  TRY(attach_dataset_facets(output, shape.output, options, lineage));
  result.facet = ColumnLineageFacet{.producer = options.producer,
                                    .schema_url = std::string(kColumnLineageFacetUrl),
                                    .fields = std::move(lineage)};
  for (DatasetRef& input : inputs)
    result.inputs.push_back(
        Dataset{.namespace_ = std::move(input.namespace_), .name = std::move(input.name), .facets = {}});
  result.outputs.push_back(std::move(output));
  return result;
}

}  // namespace zsql
