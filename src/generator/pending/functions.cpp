// Writers of the functions area that other areas call and that are not built yet: each
// fails with a Generate error naming itself. Delete an entry when its writer is built.
// Complete already, because the core's dispatch and interval writers need them:
// generate_unary_function, generate_named_unary_function and write_interval_unit (at the end).
#include "generator/generator.hpp"

namespace zsql {

Status Generator::generate_variadic_function(std::string_view name, const VarArgFunc& payload) { return CoreError::generate("generate_variadic_function is not available yet"); }
Status Generator::generate_aggregate_call(std::string_view name, const AggFunc& payload) { return CoreError::generate("generate_aggregate_call is not available yet"); }
Status Generator::generate_first_last(std::string_view name, const AggFunc& payload) { return CoreError::generate("generate_first_last is not available yet"); }
Status Generator::generate_percentile_call(std::string_view name, const PercentileFunc& payload) { return CoreError::generate("generate_percentile_call is not available yet"); }
Status Generator::generate_lead_lag(std::string_view name, const LeadLagFunc& payload) { return CoreError::generate("generate_lead_lag is not available yet"); }
Status Generator::generate_first_last_value(std::string_view name, const ValueFunc& payload) { return CoreError::generate("generate_first_last_value is not available yet"); }
Status Generator::generate_array_join_call(std::string_view name, const ArrayJoinFunc& payload) { return CoreError::generate("generate_array_join_call is not available yet"); }
Status Generator::generate_series_call(std::string_view name, const SequenceFunc& payload) { return CoreError::generate("generate_series_call is not available yet"); }
Status Generator::generate_map_transform_call(std::string_view name, const TransformFunc& payload) { return CoreError::generate("generate_map_transform_call is not available yet"); }
Status Generator::generate_json_extract_call(std::string_view name, const JsonExtractFunc& payload) { return CoreError::generate("generate_json_extract_call is not available yet"); }
Status Generator::generate_json_path_call(std::string_view name, const JsonPathFunc& payload) { return CoreError::generate("generate_json_path_call is not available yet"); }
Status Generator::generate_json_modify_call(std::string_view name, const JsonModifyFunc& payload) { return CoreError::generate("generate_json_modify_call is not available yet"); }

Status Generator::generate_unary_function(std::string_view name, const UnaryFunc& payload) {
  write_keyword(name);
  write_raw('(');
  TRY(generate_expression_guarded(payload.this_));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_named_unary_function(std::string_view name, const UnaryFunc& payload) {
  return generate_unary_function(payload.original_name ? std::string_view(*payload.original_name) : name, payload);
}

void Generator::write_interval_unit(IntervalUnit unit, bool plural) {
  static constexpr std::string_view kNames[] = {"YEAR",   "QUARTER", "MONTH",       "WEEK",        "DAY",       "HOUR",
                                                "MINUTE", "SECOND",  "MILLISECOND", "MICROSECOND", "NANOSECOND"};
  write_keyword(kNames[static_cast<std::size_t>(unit)]);
  if (plural) write_keyword("S");
}

}  // namespace zsql
