#pragma once
// The rules of the DuckDB function-call rewrite, shared between its dispatcher and the files that
// hold the rules. One rule per recognised name (a few names share one).
#include <cstdint>
#include <string_view>
#include <vector>

#include "ast/ast.hpp"
#include "core/result.hpp"
#include "transpile/dialect_shared.hpp"

namespace zsql::duckdb_rules {

enum class Rule : uint8_t {
  // Calls under a new name (the table gives the name and the accepted argument counts).
  Rename,
  // Recognised names that keep the call as it is.
  Keep,
  // Names of three to nine letters.
  Nvl, Len, ToHex, FromHex, ToDouble, Iff, Nvl2, Div0, Div0Null, Decode, RegrValx, RegrValy, BitOr, BitAnd,
  BitXor, BitNot, BoolAnd, BoolOr, BoolXor, BoolNot, Square, Round, Floor, Ceil, Ceiling, Seq, Uniform, Normal,
  CurrentDate, GetDate, SysDate, Date, ToDate, Time, ToTime, Timestamp, DateTime, ToChar, DateAdd, DateAddOp,
  DateSubOp, DateDiff, DatePart, UnixDate, NextDay, LastDay, Get, GetPath, IsArray, Rpad, Replace, Space,
  CharIndex, Strtok, Array, List, Range, Table, Generator, MapCat, Zipf, Randstr, Minhash,
  // Names of ten letters and more.
  UuidString, EditDistance3, ApproxDistinct, EditDistance, GenerateSeries, RegexpExtract, RegexpExtractAll,
  ListValue, EqualNull, GreatestIgnoreNulls, LeastIgnoreNulls, CurrentDateLong, GetCurrentTime,
  CurrentLocalTimestamp, JsonExtract, JsonExtractString, JsonExtractPath, JsonExtractPathText, YearOfWeek,
  ArraySort, TryToDouble, TryToTime, TryToDate, TryToTimestamp, FromIso8601, LogicalOr, LogicalAnd, ZeroIfNull,
  NullIfZero, SafeDivide, IsNullValue, CheckJson, TryParseJson, TimestampFromParts, TimestampNtzFromParts,
  TimeFromParts, DateParse, DateFormat, ParseTimestamp, ToTimestamp, TimestampAdd, TimestampDiff,
  ConvertTimezone, TimestampTzFromParts, TimestampLtzFromParts, DateFromParts, AddMonths, TimeSlice,
  PreviousDay, ArraysZip, ArrayCompact, ArrayUniqueAgg, StructPack, ObjectConstruct, ObjectInsert, ToBoolean,
  TryToBoolean, BitShiftLeft, BitShiftRight, BitmapBitPosition, Base64Encode, Base64DecodeString,
  Base64DecodeBinary, RegexpReplace, MinhashCombine, ApproximateSimilarity,
};

using rules::Args;

// The rules of names with three to nine letters, and of longer names. Each takes the call and
// gives its replacement, or the call itself when a condition of the rule does not hold.
Result<Expression> apply_short_rule(Rule rule, Function call);
Result<Expression> apply_long_rule(Rule rule, Function call);

// Shared small builders.
using rules::args_of;
using rules::call;
// The call unchanged.
Expression keep(Function call);

}  // namespace zsql::duckdb_rules
