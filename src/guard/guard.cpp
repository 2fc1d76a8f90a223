#include "guard/guard.hpp"

#include <fmt/format.h>

namespace zsql {

GuardOptions GuardOptions::standard() {
  GuardOptions g;
  g.max_input_bytes = guard::kStandardMaxInputBytes;
  g.max_tokens = guard::kStandardMaxTokens;
  g.max_ast_nodes = guard::kStandardMaxAstNodes;
  g.max_ast_depth = guard::kStandardMaxAstDepth;
  g.max_nesting_depth = guard::kStandardMaxNestingDepth;
  g.max_function_nesting_depth = guard::kStandardMaxFunctionNestingDepth;
  return g;
}

namespace guard {

GuardOptions clickhouse_raise(GuardOptions limits) {
  limits.max_ast_depth = kClickHouseMaxAstDepth;
  limits.max_function_nesting_depth = kClickHouseMaxFunctionNestingDepth;
  return limits;
}

GuardOptions standard_limits_for(DialectType dialect) {
  GuardOptions g = GuardOptions::standard();
  return dialect == DialectType::ClickHouse ? clickhouse_raise(g) : g;
}

GuardOptions transpile_limits(const GuardOptions& limits, DialectType read, DialectType write) {
  bool clickhouse = read == DialectType::ClickHouse || write == DialectType::ClickHouse;
  if (clickhouse && limits == GuardOptions::standard()) return clickhouse_raise(limits);
  return limits;
}

std::string limit_message(std::string_view code, uint64_t value, uint64_t limit) {
  return fmt::format("{}: value {} exceeds configured limit {}", code, value, limit);
}

CoreError parse_limit_error(std::string_view code, uint64_t value, uint64_t limit, const Span& where) {
  return CoreError::parse(limit_message(code, value, limit), where);
}

CoreError generate_limit_error(std::string_view code, uint64_t value, uint64_t limit) {
  return CoreError::generate(limit_message(code, value, limit));
}

Status check_input_size(std::string_view text, const GuardOptions& limits) {
  if (limits.max_input_bytes && text.size() > *limits.max_input_bytes)
    return parse_limit_error(kInputTooLarge, text.size(), *limits.max_input_bytes);
  return ok_status();
}

Status judge_ast_measure(const AstMeasure& m, const GuardOptions& limits, CoreError::Kind kind) {
  auto fail = [kind](std::string_view code, uint64_t value, uint64_t limit) -> Status {
    return kind == CoreError::Kind::Generate ? generate_limit_error(code, value, limit)
                                             : parse_limit_error(code, value, limit);
  };
  if (limits.max_ast_nodes && m.nodes > *limits.max_ast_nodes)
    return fail(kAstBudgetExceeded, m.nodes, *limits.max_ast_nodes);
  if (limits.max_ast_depth && m.deepest > *limits.max_ast_depth)
    return fail(kAstDepthExceeded, m.deepest, *limits.max_ast_depth);
  return ok_status();
}

}  // namespace guard
}  // namespace zsql
