// Writers of the functions area that other areas call and that are not built yet: each
// fails with a Generate error naming itself. Delete an entry when its writer is built.
// Complete already, because the core's dispatch and interval writers need them:
// generate_unary_function, generate_named_unary_function and write_interval_unit (at the end).
#include "generator/generator.hpp"

namespace zsql {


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
