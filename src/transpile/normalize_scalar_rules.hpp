#pragma once
// Internal interface between the scalar executor and its function-name rules.
#include <cstdint>
#include <string_view>
#include <vector>

#include "ast/ast.hpp"
#include "core/result.hpp"
#include "transpile/passes.hpp"

namespace zsql::scalar {

// The action codes that normalize_node chooses for the scalar family.
enum class ScalarAction : std::uint8_t {
  NullGuardedCall = 0,
  ClickHouseRound = 1,
  ScalarFunctionPass = 2,
  Unchanged = 3,
  LowerSimplification = 4,
  UpperOverLower = 5,
  LastDayRewrite = 6,
  FunctionRewrite = 7,
  ClearNvlSpelling = 8,
  CurrentUserCall = 9,
  EscapeStringLiteral = 10,
  IntervalUnitInString = 11,
  WindowNullOrdering = 12,
  FilterToIff = 13,
  StrPositionWithStart = 14,
  CurrentUserNode = 15,
  NullSafeConcat = 16,
  ConcatWsNullCheck = 17,
  CbrtAsPower = 18,
  MaxMinToGreatestLeast = 19,
  Nvl2Rewrite = 20,
  CoalesceSpelling = 21,
  IsAsciiRewrite = 22,
  StringPositionRewrite = 23,
  DecodeToCase = 24,
};

// The function-call rules by upper-cased name: a generic call in, its replacement out (the call
// itself when no rule takes it).
Result<Expression> rewrite_call_by_name(Expression call, const NormalizationContext& context);

// Whether some name rule exists for this upper-case name, and every name that has one.
bool has_name_rule(std::string_view upper_name);
std::vector<std::string_view> name_rule_names();

// Calls read from BigQuery, by upper-cased name; a call no rule takes is rebuilt as written without
// span and inferred type. Any other node comes back unchanged.
Result<Expression> normalize_scalar(Expression node, DialectType source, DialectType target, bool fail_on_unsupported);
std::vector<std::string_view> bigquery_rule_names();
// ROUND(args...) for ClickHouse from BigQuery or Snowflake: a rounding mode ClickHouse cannot keep
// fails when `strict` is set.
Result<Expression> clickhouse_round(std::vector<Expression> args, DialectType source, DialectType target, bool strict);

}  // namespace zsql::scalar
