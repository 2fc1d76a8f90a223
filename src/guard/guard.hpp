#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "core/span.hpp"
#include "dialects/dialect_type.hpp"

namespace zsql {

// The six limits that bound the work of one call, in their fixed order. An absent limit is
// not enforced.
struct GuardOptions {
  std::optional<uint64_t> max_input_bytes;
  std::optional<uint64_t> max_tokens;
  std::optional<uint64_t> max_ast_nodes;
  std::optional<uint64_t> max_ast_depth;
  std::optional<uint64_t> max_nesting_depth;
  std::optional<uint64_t> max_function_nesting_depth;

  // All six limits present with their standard values.
  static GuardOptions standard();
  // No limit at all.
  static GuardOptions none() { return GuardOptions{}; }

  friend bool operator==(const GuardOptions&, const GuardOptions&) = default;
};

namespace guard {

inline constexpr uint64_t kStandardMaxInputBytes = 16777216;
inline constexpr uint64_t kStandardMaxTokens = 1000000;
inline constexpr uint64_t kStandardMaxAstNodes = 1000000;
inline constexpr uint64_t kStandardMaxAstDepth = 512;
inline constexpr uint64_t kStandardMaxNestingDepth = 512;
inline constexpr uint64_t kStandardMaxFunctionNestingDepth = 64;
// The raised values used when ClickHouse is involved.
inline constexpr uint64_t kClickHouseMaxAstDepth = 4096;
inline constexpr uint64_t kClickHouseMaxFunctionNestingDepth = 512;

inline constexpr std::string_view kInputTooLarge = "E_GUARD_INPUT_TOO_LARGE";
inline constexpr std::string_view kTokenBudgetExceeded = "E_GUARD_TOKEN_BUDGET_EXCEEDED";
inline constexpr std::string_view kAstBudgetExceeded = "E_GUARD_AST_BUDGET_EXCEEDED";
inline constexpr std::string_view kAstDepthExceeded = "E_GUARD_AST_DEPTH_EXCEEDED";
inline constexpr std::string_view kNestingDepthExceeded = "E_GUARD_NESTING_DEPTH_EXCEEDED";
inline constexpr std::string_view kFunctionNestingDepthExceeded = "E_GUARD_FUNCTION_NESTING_DEPTH_EXCEEDED";
inline constexpr std::string_view kSetOpChainExceeded = "E_GUARD_SET_OP_CHAIN_EXCEEDED";

// `limits` with the ClickHouse raise applied: max_ast_depth 4096 and
// max_function_nesting_depth 512; the other four limits unchanged.
GuardOptions clickhouse_raise(GuardOptions limits);

// The limits of the callers that build their own: the standard limits, raised when the
// dialect they parse with is ClickHouse.
GuardOptions standard_limits_for(DialectType dialect);

// The limits of a transpile call: raised only when all six limits hold exactly the standard
// values and the read or the write dialect is ClickHouse; otherwise unchanged.
GuardOptions transpile_limits(const GuardOptions& limits, DialectType read, DialectType write);

// "{code}: value {value} exceeds configured limit {limit}".
std::string limit_message(std::string_view code, uint64_t value, uint64_t limit);

// A limit violation found while tokenizing or parsing: a Parse error at `where`
// (all zero unless the pre-scan gives the offending token's position).
CoreError parse_limit_error(std::string_view code, uint64_t value, uint64_t limit, const Span& where = {});
// A limit violation found before a dialect transform or a generation: a Generate error.
CoreError generate_limit_error(std::string_view code, uint64_t value, uint64_t limit);

// Input-size check made before tokenizing: a text of more than max_input_bytes bytes is a
// Parse error; a text of exactly the limit passes.
Status check_input_size(std::string_view text, const GuardOptions& limits);

// ---------------------------------------------------------------------------------------
// Token pre-scan.
// ---------------------------------------------------------------------------------------

// The parenthesis statistics the shared-text tokenizer keeps while it adds tokens.
struct NestingStatsView {
  uint64_t token_count = 0;
  // Entry k: the span of the opening parenthesis that first reached depth k + 1.
  std::span<const Span> depth_first_spans;
  // Entry k: the span of the function-call parenthesis that first reached function depth k + 1.
  std::span<const Span> function_depth_first_spans;
};

// The part of a token the pre-scan walk needs.
enum class PrescanClass : uint8_t {
  Insignificant,  // whitespace and comment tokens: never the previous token, change no depth
  LParen,
  RParen,
  FunctionName,   // a token after which an opening parenthesis opens a function call
  Other,
};

// Pre-scan from the tokenizer's statistics. `token_span(i)` gives the span of token i
// (i < token_count); it is asked only for the token-budget error.
template <typename TokenSpanAt>
Status prescan_with_stats(const GuardOptions& limits, const NestingStatsView& stats, TokenSpanAt&& token_span);

// Pre-scan walking a token list without statistics. `classify(i)` and `span(i)` describe
// token i of `count`.
template <typename ClassifyAt, typename SpanAt>
Status prescan_walk(const GuardOptions& limits, uint64_t count, ClassifyAt&& classify, SpanAt&& span);

// ---------------------------------------------------------------------------------------
// Tree guards. The walk itself (`ast_size_and_depth`) is in guard/ast_walk.hpp.
// ---------------------------------------------------------------------------------------

struct AstMeasure {
  uint64_t nodes = 0;
  uint64_t deepest = 0;
  friend bool operator==(const AstMeasure&, const AstMeasure&) = default;
};

// The verdict of both tree guards given what the walk measured: the node budget first,
// the depth second. `Parse` after parsing, `Generate` before a transform or a generation.
Status judge_ast_measure(const AstMeasure& measure, const GuardOptions& limits, CoreError::Kind kind);

// ---------------------------------------------------------------------------------------
// Template definitions.
// ---------------------------------------------------------------------------------------

template <typename TokenSpanAt>
Status prescan_with_stats(const GuardOptions& limits, const NestingStatsView& stats, TokenSpanAt&& token_span) {
  if (limits.max_tokens && stats.token_count > *limits.max_tokens) {
    uint64_t limit = *limits.max_tokens;
    Span where;
    if (stats.token_count > 0) where = token_span(limit < stats.token_count ? limit : stats.token_count - 1);
    return parse_limit_error(kTokenBudgetExceeded, stats.token_count, limit, where);
  }
  const auto& depth = stats.depth_first_spans;
  const auto& fdepth = stats.function_depth_first_spans;
  const auto& fn_limit = limits.max_function_nesting_depth;
  bool fn_exceeded = fn_limit && fdepth.size() > *fn_limit;
  if (limits.max_nesting_depth && depth.size() > *limits.max_nesting_depth) {
    uint64_t n = *limits.max_nesting_depth;
    if (fn_exceeded && fdepth[*fn_limit].start < depth[n].start)
      return parse_limit_error(kFunctionNestingDepthExceeded, *fn_limit + 1, *fn_limit, fdepth[*fn_limit]);
    return parse_limit_error(kNestingDepthExceeded, n + 1, n, depth[n]);
  }
  if (fn_exceeded)
    return parse_limit_error(kFunctionNestingDepthExceeded, *fn_limit + 1, *fn_limit, fdepth[*fn_limit]);
  return ok_status();
}

template <typename ClassifyAt, typename SpanAt>
Status prescan_walk(const GuardOptions& limits, uint64_t count, ClassifyAt&& classify, SpanAt&& span) {
  if (limits.max_tokens && count > *limits.max_tokens)
    return parse_limit_error(kTokenBudgetExceeded, count, *limits.max_tokens, span(*limits.max_tokens));
  if ((!limits.max_nesting_depth && !limits.max_function_nesting_depth) || count == 0) return ok_status();
  // One flag per open parenthesis: 1 when it opened a function call.
  std::vector<uint8_t> open;
  uint64_t depth = 0, fdepth = 0;
  PrescanClass previous = PrescanClass::Insignificant;
  bool have_previous = false;
  for (uint64_t i = 0; i < count; ++i) {
    PrescanClass c = classify(i);
    if (c == PrescanClass::Insignificant) continue;
    if (c == PrescanClass::LParen) {
      ++depth;
      if (limits.max_nesting_depth && depth > *limits.max_nesting_depth)
        return parse_limit_error(kNestingDepthExceeded, depth, *limits.max_nesting_depth, span(i));
      bool call = have_previous && previous == PrescanClass::FunctionName;
      open.push_back(call ? 1 : 0);
      if (call) {
        ++fdepth;
        if (limits.max_function_nesting_depth && fdepth > *limits.max_function_nesting_depth)
          return parse_limit_error(kFunctionNestingDepthExceeded, fdepth, *limits.max_function_nesting_depth, span(i));
      }
    } else if (c == PrescanClass::RParen) {
      if (depth > 0) --depth;
      if (!open.empty()) {
        if (open.back() != 0 && fdepth > 0) --fdepth;
        open.pop_back();
      }
    }
    previous = c;
    have_previous = true;
  }
  return ok_status();
}

}  // namespace guard
}  // namespace zsql
