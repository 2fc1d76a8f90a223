// Complete job and run events around the column-lineage description of a statement. The names,
// the time and the run id all come from the caller; nothing is generated here.
#include "helper/text.hpp"
#include "openlineage/openlineage.hpp"

namespace zsql {

namespace {

JsonValue text(std::string_view s) { return JsonValue::string(s); }

// The job name, namespace and time (and for a run its id and type) must be given, the texts not blank.
Status require_options(const OpenLineageOptions& options, bool run) {
  struct Required {
    std::string_view key;
    const std::optional<std::string>* value;
  };
  const Required checks[] = {{"jobNamespace", &options.job_namespace},
                             {"jobName", &options.job_name},
                             {"eventTime", &options.event_time},
                             {"runId", &options.run_id}};
  for (const Required& check : checks) {
    if (check.key == "runId" && !run) break;
    if (!*check.value || trim_unicode_whitespace(**check.value).empty())
      return CoreError::parse("Missing required option: " + std::string(check.key), 0, 0, 0, 0);
  }
  if (run && !options.event_type) return CoreError::parse("Missing required option: eventType", 0, 0, 0, 0);
  return ok_status();
}

JsonValue job_json(const OpenLineageOptions& options, std::string_view sql) {
  JsonValue::Object job_type;
  job_type.emplace("_producer", text(options.producer));
  job_type.emplace("_schemaURL", text(kJobTypeFacetUrl));
  job_type.emplace("integration", text("ZALVORIN_SQL"));
  job_type.emplace("jobType", text("QUERY"));
  job_type.emplace("processingType", text("BATCH"));
  JsonValue::Object sql_facet;
  sql_facet.emplace("_producer", text(options.producer));
  sql_facet.emplace("_schemaURL", text(kSqlJobFacetUrl));
  sql_facet.emplace("dialect", text(dialect_type_to_string(options.dialect)));
  sql_facet.emplace("query", text(sql));
  JsonValue::Object facets;
  facets.emplace("jobType", JsonValue::object(std::move(job_type)));
  facets.emplace("sql", JsonValue::object(std::move(sql_facet)));
  JsonValue::Object job;
  job.emplace("facets", JsonValue::object(std::move(facets)));
  job.emplace("name", text(*options.job_name));
  job.emplace("namespace", text(*options.job_namespace));
  return JsonValue::object(std::move(job));
}

JsonValue datasets_json(const std::vector<Dataset>& datasets) {
  JsonValue::Array list;
  list.reserve(datasets.size());
  for (const Dataset& d : datasets) list.push_back(dataset_json(d));
  return JsonValue::array(std::move(list));
}

Result<OpenLineageEventResult> build_event(std::string_view sql, const OpenLineageOptions& options, bool run) {
  TRY(require_options(options, run));
  TRY_ASSIGN(ColumnLineageResult lineage, build_column_lineage_facets(sql, options));
  JsonValue::Object event;
  event.emplace("eventTime", text(*options.event_time));
  event.emplace("inputs", datasets_json(lineage.inputs));
  event.emplace("job", job_json(options, sql));
  event.emplace("outputs", datasets_json(lineage.outputs));
  event.emplace("producer", text(options.producer));
  event.emplace("schemaURL", text(kEventSchemaUrl));
  if (run) {
    event.emplace("eventType", text(event_type_name(*options.event_type)));
    JsonValue::Object run_object;
    run_object.emplace("facets", JsonValue::object());
    run_object.emplace("runId", text(*options.run_id));
    event.emplace("run", JsonValue::object(std::move(run_object)));
  }
  return OpenLineageEventResult{.event = JsonValue::object(std::move(event)), .warnings = std::move(lineage.warnings)};
}

}  // namespace

Result<OpenLineageEventResult> build_job_event(std::string_view sql, const OpenLineageOptions& options) {
  return build_event(sql, options, false);
}

Result<OpenLineageEventResult> build_run_event(std::string_view sql, const OpenLineageOptions& options) {
  return build_event(sql, options, true);
}

}  // namespace zsql
