// Expression type inference: the type of a node from its kind (a table of rules), its literal
// text, its children and, for columns, the schema of the context.
#include <array>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "ast/accessors.hpp"
#include "core/stack_guard.hpp"
#include "helper/text.hpp"
#include "optimizer/annotate_types.hpp"

namespace zsql {
namespace {

using TypeTag = DataType::Tag;

// ---- the fixed types ----

enum class Fixed : uint8_t {
  None,
  Boolean,
  Int,
  BigInt,
  Double,
  Decimal,
  VarChar,
  VarCharOne,
  VarBinary,
  Date,
  Time,
  Timestamp,
  Interval,
  Json,
  CustomDatetime,
  Unknown,
};

DataType make_type(Fixed fixed) {
  switch (fixed) {
    case Fixed::Boolean: return DataType::Boolean{};
    case Fixed::Int: return DataType::Int{};
    case Fixed::BigInt: return DataType::BigInt{};
    case Fixed::Double: return DataType::Double{};
    case Fixed::Decimal: return DataType::Decimal{};
    case Fixed::VarChar: return DataType::VarChar{};
    case Fixed::VarCharOne: return DataType::VarChar{.length = 1};
    case Fixed::VarBinary: return DataType::VarBinary{};
    case Fixed::Date: return DataType::Date{};
    case Fixed::Time: return DataType::Time{};
    case Fixed::Timestamp: return DataType::Timestamp{};
    case Fixed::Interval: return DataType::Interval{};
    case Fixed::Json: return DataType::Json{};
    case Fixed::CustomDatetime: return DataType::Custom{.name = "DATETIME"};
    case Fixed::None:
    case Fixed::Unknown: break;
  }
  return DataType::Unknown{};
}

DataType array_of(DataType element) { return DataType::Array{.element_type = std::move(element)}; }
DataType map_of(DataType key, DataType value) {
  return DataType::Map{.key_type = std::move(key), .value_type = std::move(value)};
}
StructField struct_field(std::string name, DataType type) {
  StructField field;
  field.name = std::move(name);
  field.data_type = std::move(type);
  return field;
}

std::optional<DataType> copy(const std::optional<DataType>& type) {
  if (!type) return std::nullopt;
  return clone(*type);
}

// ---- the rules by node kind ----

enum class Rule : uint8_t {
  None,            // no type
  Fixed,           // the kind's fixed type
  CastTarget,      // a copy of the target type
  Arithmetic,      // common type of the typed operands
  ThisType,        // the type of `this`
  Case,            // ELSE, else the first WHEN result
  Subquery,        // the first projection of its SELECT
  GenerateSeries,  // start, else end, else INT
  Sum,             // the sum rule on `this`
  Fold,            // common type over the typed `expressions`
  FloorCeil,       // integers become DOUBLE
  Conditional,     // common type of the true and false values
  Explode,         // array element, or the key/value struct of a map
  ArrayElement,    // array element
  MapFromEntries,  // map of the entry struct's first two fields
  Map,             // map of the first key and value
  Struct,          // one field per element
  Array,           // array of the first element
  Subscript,       // by the container type
  Literal,
  Column,
  Function,
  AggregateFunction,
};

struct KindRule {
  Rule rule = Rule::None;
  Fixed fixed = Fixed::None;
};

struct RuleEntry {
  NodeKind kind;
  Rule rule;
  Fixed fixed = Fixed::None;
};

using K = NodeKind;

// clang-format off
constexpr RuleEntry kRuleEntries[] = {
    // BOOLEAN
    {K::Boolean, Rule::Fixed, Fixed::Boolean}, {K::And, Rule::Fixed, Fixed::Boolean},
    {K::Or, Rule::Fixed, Fixed::Boolean}, {K::Eq, Rule::Fixed, Fixed::Boolean},
    {K::Neq, Rule::Fixed, Fixed::Boolean}, {K::Lt, Rule::Fixed, Fixed::Boolean},
    {K::Lte, Rule::Fixed, Fixed::Boolean}, {K::Gt, Rule::Fixed, Fixed::Boolean},
    {K::Gte, Rule::Fixed, Fixed::Boolean}, {K::Like, Rule::Fixed, Fixed::Boolean},
    {K::ILike, Rule::Fixed, Fixed::Boolean}, {K::Not, Rule::Fixed, Fixed::Boolean},
    {K::In, Rule::Fixed, Fixed::Boolean}, {K::Between, Rule::Fixed, Fixed::Boolean},
    {K::IsNull, Rule::Fixed, Fixed::Boolean}, {K::IsTrue, Rule::Fixed, Fixed::Boolean},
    {K::IsFalse, Rule::Fixed, Fixed::Boolean}, {K::Is, Rule::Fixed, Fixed::Boolean},
    {K::Exists, Rule::Fixed, Fixed::Boolean},
    // INT, BIGINT, DOUBLE
    {K::Length, Rule::Fixed, Fixed::Int}, {K::DateDiff, Rule::Fixed, Fixed::Int},
    {K::Extract, Rule::Fixed, Fixed::Int}, {K::BitwiseAnd, Rule::Fixed, Fixed::BigInt},
    {K::BitwiseOr, Rule::Fixed, Fixed::BigInt}, {K::BitwiseXor, Rule::Fixed, Fixed::BigInt},
    {K::BitwiseNot, Rule::Fixed, Fixed::BigInt}, {K::Count, Rule::Fixed, Fixed::BigInt},
    {K::Abs, Rule::Fixed, Fixed::Double}, {K::Round, Rule::Fixed, Fixed::Double},
    {K::Power, Rule::Fixed, Fixed::Double}, {K::Sqrt, Rule::Fixed, Fixed::Double},
    {K::Cbrt, Rule::Fixed, Fixed::Double}, {K::Ln, Rule::Fixed, Fixed::Double},
    {K::Log, Rule::Fixed, Fixed::Double}, {K::Exp, Rule::Fixed, Fixed::Double},
    {K::Avg, Rule::Fixed, Fixed::Double},
    // VARCHAR
    {K::Concat, Rule::Fixed, Fixed::VarChar}, {K::ConcatWs, Rule::Fixed, Fixed::VarChar},
    {K::Substring, Rule::Fixed, Fixed::VarChar}, {K::Upper, Rule::Fixed, Fixed::VarChar},
    {K::Lower, Rule::Fixed, Fixed::VarChar}, {K::Trim, Rule::Fixed, Fixed::VarChar},
    {K::LTrim, Rule::Fixed, Fixed::VarChar}, {K::RTrim, Rule::Fixed, Fixed::VarChar},
    {K::Replace, Rule::Fixed, Fixed::VarChar}, {K::Reverse, Rule::Fixed, Fixed::VarChar},
    {K::Left, Rule::Fixed, Fixed::VarChar}, {K::Right, Rule::Fixed, Fixed::VarChar},
    {K::Repeat, Rule::Fixed, Fixed::VarChar}, {K::Lpad, Rule::Fixed, Fixed::VarChar},
    {K::Rpad, Rule::Fixed, Fixed::VarChar}, {K::Overlay, Rule::Fixed, Fixed::VarChar},
    {K::GroupConcat, Rule::Fixed, Fixed::VarChar}, {K::StringAgg, Rule::Fixed, Fixed::VarChar},
    {K::ListAgg, Rule::Fixed, Fixed::VarChar}, {K::DateFormat, Rule::Fixed, Fixed::VarChar},
    {K::FormatDate, Rule::Fixed, Fixed::VarChar}, {K::TimeToStr, Rule::Fixed, Fixed::VarChar},
    // temporal
    {K::CurrentDate, Rule::Fixed, Fixed::Date}, {K::DateAdd, Rule::Fixed, Fixed::Date},
    {K::DateSub, Rule::Fixed, Fixed::Date}, {K::ToDate, Rule::Fixed, Fixed::Date},
    {K::Date, Rule::Fixed, Fixed::Date}, {K::CurrentTime, Rule::Fixed, Fixed::Time},
    {K::CurrentTimestamp, Rule::Fixed, Fixed::Timestamp},
    {K::CurrentTimestampLTZ, Rule::Fixed, Fixed::Timestamp}, {K::ToTimestamp, Rule::Fixed, Fixed::Timestamp},
    {K::Interval, Rule::Fixed, Fixed::Interval},
    // derived from the children
    {K::Cast, Rule::CastTarget}, {K::TryCast, Rule::CastTarget}, {K::SafeCast, Rule::CastTarget},
    {K::Add, Rule::Arithmetic}, {K::Sub, Rule::Arithmetic}, {K::Mul, Rule::Arithmetic},
    {K::Div, Rule::Arithmetic}, {K::Mod, Rule::Arithmetic},
    {K::Alias, Rule::ThisType}, {K::LateralView, Rule::ThisType}, {K::Min, Rule::ThisType},
    {K::Max, Rule::ThisType}, {K::Sign, Rule::ThisType}, {K::Neg, Rule::ThisType},
    {K::Lateral, Rule::ThisType}, {K::WindowFunction, Rule::ThisType},
    {K::Case, Rule::Case}, {K::Subquery, Rule::Subquery}, {K::GenerateSeries, Rule::GenerateSeries},
    {K::Sum, Rule::Sum}, {K::SumIf, Rule::Sum}, {K::Greatest, Rule::Fold}, {K::Least, Rule::Fold},
    {K::Floor, Rule::FloorCeil}, {K::Ceil, Rule::FloorCeil}, {K::IfFunc, Rule::Conditional},
    {K::Nvl2, Rule::Conditional}, {K::Explode, Rule::Explode}, {K::ExplodeOuter, Rule::ArrayElement},
    {K::Unnest, Rule::ArrayElement}, {K::MapFromEntries, Rule::MapFromEntries}, {K::Map, Rule::Map},
    {K::Struct, Rule::Struct}, {K::Array, Rule::Array}, {K::Subscript, Rule::Subscript},
    {K::Literal, Rule::Literal}, {K::Column, Rule::Column}, {K::Function, Rule::Function},
    {K::AggregateFunction, Rule::AggregateFunction},
};
// clang-format on

constexpr auto kRuleByKind = [] {
  std::array<KindRule, kKindCount> table{};
  for (const RuleEntry& e : kRuleEntries) table[static_cast<std::size_t>(e.kind)] = {e.rule, e.fixed};
  return table;
}();

// ---- the children that annotation passes on to ----

enum class Visit : uint8_t {
  None,
  This,         // `this`
  Operands,     // `this`/`left`, then `expression`/`right`
  Expressions,  // every element of `expressions`
  Projections,  // a SELECT's projections
  Arguments,    // every argument of a generic call or aggregate
  IfFunc,
  SumIf,
  Nvl2,
  Count,
  Case,
  GroupConcat,
  StringAgg,
  ListAgg,
  Unnest,
};

struct VisitEntry {
  NodeKind kind;
  Visit visit;
};

// clang-format off
constexpr VisitEntry kVisitEntries[] = {
    // `this` only
    {K::Cast, Visit::This}, {K::Not, Visit::This}, {K::Neg, Visit::This}, {K::BitwiseNot, Visit::This},
    {K::Upper, Visit::This}, {K::Lower, Visit::This}, {K::Length, Visit::This}, {K::LTrim, Visit::This},
    {K::RTrim, Visit::This}, {K::Reverse, Visit::This}, {K::Abs, Visit::This}, {K::Sqrt, Visit::This},
    {K::Cbrt, Visit::This}, {K::Ln, Visit::This}, {K::Exp, Visit::This}, {K::Sign, Visit::This},
    {K::Date, Visit::This}, {K::Time, Visit::This}, {K::TryCast, Visit::This}, {K::SafeCast, Visit::This},
    {K::Sum, Visit::This}, {K::Avg, Visit::This}, {K::Min, Visit::This}, {K::Max, Visit::This},
    {K::ArrayAgg, Visit::This}, {K::CountIf, Visit::This}, {K::Stddev, Visit::This},
    {K::StddevPop, Visit::This}, {K::StddevSamp, Visit::This}, {K::Variance, Visit::This},
    {K::VarPop, Visit::This}, {K::VarSamp, Visit::This}, {K::Median, Visit::This}, {K::Mode, Visit::This},
    {K::First, Visit::This}, {K::Last, Visit::This}, {K::AnyValue, Visit::This},
    {K::ApproxDistinct, Visit::This}, {K::ApproxCountDistinct, Visit::This}, {K::LogicalAnd, Visit::This},
    {K::LogicalOr, Visit::This}, {K::Skewness, Visit::This}, {K::BitwiseCount, Visit::This},
    {K::ArrayConcatAgg, Visit::This}, {K::ArrayUniqueAgg, Visit::This}, {K::BoolXorAgg, Visit::This},
    {K::Initcap, Visit::This}, {K::Ascii, Visit::This}, {K::Chr, Visit::This}, {K::Soundex, Visit::This},
    {K::ByteLength, Visit::This}, {K::Hex, Visit::This}, {K::LowerHex, Visit::This},
    {K::Unicode, Visit::This}, {K::Radians, Visit::This}, {K::Degrees, Visit::This}, {K::Sin, Visit::This},
    {K::Cos, Visit::This}, {K::Tan, Visit::This}, {K::Asin, Visit::This}, {K::Acos, Visit::This},
    {K::Atan, Visit::This}, {K::IsNan, Visit::This}, {K::IsInf, Visit::This}, {K::Year, Visit::This},
    {K::Month, Visit::This}, {K::Day, Visit::This}, {K::Hour, Visit::This}, {K::Minute, Visit::This},
    {K::Second, Visit::This}, {K::Epoch, Visit::This}, {K::EpochMs, Visit::This},
    {K::ArrayLength, Visit::This}, {K::ArraySize, Visit::This}, {K::Cardinality, Visit::This},
    {K::ArrayReverse, Visit::This}, {K::ArrayDistinct, Visit::This}, {K::Explode, Visit::This},
    {K::ExplodeOuter, Visit::This}, {K::ArrayFlatten, Visit::This}, {K::ArrayCompact, Visit::This},
    {K::ToArray, Visit::This}, {K::MapFromEntries, Visit::This}, {K::MapKeys, Visit::This},
    {K::MapValues, Visit::This}, {K::JsonArrayLength, Visit::This}, {K::JsonKeys, Visit::This},
    {K::JsonType, Visit::This}, {K::ParseJson, Visit::This}, {K::ToJson, Visit::This},
    {K::Typeof, Visit::This}, {K::BitwiseAndAgg, Visit::This}, {K::BitwiseOrAgg, Visit::This},
    {K::BitwiseXorAgg, Visit::This}, {K::Subquery, Visit::This}, {K::Alias, Visit::This},
    {K::WindowFunction, Visit::This},
    // both operands
    {K::And, Visit::Operands}, {K::Or, Visit::Operands}, {K::Add, Visit::Operands}, {K::Sub, Visit::Operands},
    {K::Mul, Visit::Operands}, {K::Div, Visit::Operands}, {K::Mod, Visit::Operands}, {K::Eq, Visit::Operands},
    {K::Neq, Visit::Operands}, {K::Lt, Visit::Operands}, {K::Lte, Visit::Operands}, {K::Gt, Visit::Operands},
    {K::Gte, Visit::Operands}, {K::Like, Visit::Operands}, {K::ILike, Visit::Operands},
    {K::Match, Visit::Operands}, {K::BitwiseAnd, Visit::Operands}, {K::BitwiseOr, Visit::Operands},
    {K::BitwiseXor, Visit::Operands}, {K::Concat, Visit::Operands}, {K::Adjacent, Visit::Operands},
    {K::TsMatch, Visit::Operands}, {K::PropertyEQ, Visit::Operands}, {K::ArrayContainsAll, Visit::Operands},
    {K::ArrayContainedBy, Visit::Operands}, {K::ArrayOverlaps, Visit::Operands},
    {K::JSONBContainsAllTopKeys, Visit::Operands}, {K::JSONBContainsAnyTopKeys, Visit::Operands},
    {K::JSONBDeleteAtPath, Visit::Operands}, {K::ExtendsLeft, Visit::Operands},
    {K::ExtendsRight, Visit::Operands}, {K::Is, Visit::Operands}, {K::MemberOf, Visit::Operands},
    {K::Power, Visit::Operands}, {K::UnixToTimeStr, Visit::Operands}, {K::NullIf, Visit::Operands},
    {K::IfNull, Visit::Operands}, {K::Nvl, Visit::Operands}, {K::Contains, Visit::Operands},
    {K::StartsWith, Visit::Operands}, {K::EndsWith, Visit::Operands}, {K::Levenshtein, Visit::Operands},
    {K::ModFunc, Visit::Operands}, {K::Atan2, Visit::Operands}, {K::IntDiv, Visit::Operands},
    {K::AddMonths, Visit::Operands}, {K::MonthsBetween, Visit::Operands}, {K::NextDay, Visit::Operands},
    {K::ArrayContains, Visit::Operands}, {K::ArrayPosition, Visit::Operands},
    {K::ArrayAppend, Visit::Operands}, {K::ArrayPrepend, Visit::Operands}, {K::ArrayUnion, Visit::Operands},
    {K::ArrayExcept, Visit::Operands}, {K::ArrayRemove, Visit::Operands}, {K::StarMap, Visit::Operands},
    {K::MapFromArrays, Visit::Operands}, {K::MapContainsKey, Visit::Operands},
    {K::ElementAt, Visit::Operands}, {K::JsonMergePatch, Visit::Operands}, {K::NullSafeEq, Visit::Operands},
    {K::NullSafeNeq, Visit::Operands}, {K::Glob, Visit::Operands}, {K::BitwiseLeftShift, Visit::Operands},
    {K::BitwiseRightShift, Visit::Operands},
    // lists and shapes of their own
    {K::Greatest, Visit::Expressions}, {K::Least, Visit::Expressions}, {K::Coalesce, Visit::Expressions},
    {K::ArrayConcat, Visit::Expressions}, {K::ArrayIntersect, Visit::Expressions},
    {K::ArrayZip, Visit::Expressions}, {K::MapConcat, Visit::Expressions}, {K::JsonArray, Visit::Expressions},
    {K::Select, Visit::Projections}, {K::Function, Visit::Arguments}, {K::AggregateFunction, Visit::Arguments},
    {K::IfFunc, Visit::IfFunc}, {K::SumIf, Visit::SumIf}, {K::Nvl2, Visit::Nvl2}, {K::Count, Visit::Count},
    {K::Case, Visit::Case}, {K::GroupConcat, Visit::GroupConcat}, {K::StringAgg, Visit::StringAgg},
    {K::ListAgg, Visit::ListAgg}, {K::Unnest, Visit::Unnest},
};
// clang-format on

constexpr auto kVisitByKind = [] {
  std::array<Visit, kKindCount> table{};
  for (const VisitEntry& e : kVisitEntries) table[static_cast<std::size_t>(e.kind)] = e.visit;
  return table;
}();

// The tables above name kinds by hand; the payload each rule reads is checked here, at compile time.
template <class... P>
constexpr bool carries(NodeKind kind) {
  return ((payload_index(kind) == kPayloadIndexOf<P>) || ...);
}

constexpr bool rule_matches_payload(const RuleEntry& e) {
  switch (e.rule) {
    case Rule::None:
    case Rule::Fixed: return true;
    case Rule::CastTarget: return carries<Cast>(e.kind);
    case Rule::Arithmetic: return carries<BinaryOp>(e.kind);
    case Rule::ThisType:
      return carries<Alias, LateralView, Lateral, AggFunc, UnaryFunc, UnaryOp, WindowFunction>(e.kind);
    case Rule::Case: return carries<Case>(e.kind);
    case Rule::Subquery: return carries<Subquery>(e.kind);
    case Rule::GenerateSeries: return carries<GenerateSeries>(e.kind);
    case Rule::Sum: return e.kind == NodeKind::SumIf ? carries<SumIfFunc>(e.kind) : carries<AggFunc>(e.kind);
    case Rule::Fold: return carries<VarArgFunc>(e.kind);
    case Rule::FloorCeil: return e.kind == NodeKind::Floor ? carries<FloorFunc>(e.kind) : carries<CeilFunc>(e.kind);
    case Rule::Conditional: return carries<IfFunc, Nvl2Func>(e.kind);
    case Rule::Explode:
    case Rule::MapFromEntries: return carries<UnaryFunc>(e.kind);
    case Rule::ArrayElement:
      return e.kind == NodeKind::Unnest ? carries<UnnestFunc>(e.kind) : carries<UnaryFunc>(e.kind);
    case Rule::Map: return carries<Map>(e.kind);
    case Rule::Struct: return carries<Struct>(e.kind);
    case Rule::Array: return carries<Array>(e.kind);
    case Rule::Subscript: return carries<Subscript>(e.kind);
    case Rule::Literal: return carries<Literal>(e.kind);
    case Rule::Column: return carries<Column>(e.kind);
    case Rule::Function: return carries<Function>(e.kind);
    case Rule::AggregateFunction: return carries<AggregateFunction>(e.kind);
  }
  return false;
}

constexpr bool visit_matches_payload(const VisitEntry& e) {
  switch (e.visit) {
    case Visit::None: return true;
    case Visit::This: return carries<UnaryFunc, UnaryOp, AggFunc, Cast, Subquery, Alias, WindowFunction>(e.kind);
    case Visit::Operands: return carries<BinaryOp, BinaryFunc, LikeOp>(e.kind);
    case Visit::Expressions: return carries<VarArgFunc>(e.kind);
    case Visit::Projections: return carries<Select>(e.kind);
    case Visit::Arguments: return carries<Function, AggregateFunction>(e.kind);
    case Visit::IfFunc: return carries<IfFunc>(e.kind);
    case Visit::SumIf: return carries<SumIfFunc>(e.kind);
    case Visit::Nvl2: return carries<Nvl2Func>(e.kind);
    case Visit::Count: return carries<CountFunc>(e.kind);
    case Visit::Case: return carries<Case>(e.kind);
    case Visit::GroupConcat: return carries<GroupConcatFunc>(e.kind);
    case Visit::StringAgg: return carries<StringAggFunc>(e.kind);
    case Visit::ListAgg: return carries<ListAggFunc>(e.kind);
    case Visit::Unnest: return carries<UnnestFunc>(e.kind);
  }
  return false;
}

constexpr bool tables_match_payloads() {
  for (const RuleEntry& e : kRuleEntries)
    if (!rule_matches_payload(e)) return false;
  for (const VisitEntry& e : kVisitEntries)
    if (!visit_matches_payload(e)) return false;
  return true;
}
static_assert(tables_match_payloads(), "a kind in the inference tables does not carry the payload its rule reads");

// ---- generic calls and aggregates by name ----

struct NamedType {
  std::string_view name;
  Fixed type;
};

// The registry of generic calls (names upper-cased).
// clang-format off
constexpr NamedType kFunctionTypes[] = {
    {"COUNT", Fixed::BigInt},           {"SUM", Fixed::Decimal},          {"AVG", Fixed::Double},
    {"ABS", Fixed::Double},             {"ROUND", Fixed::Double},         {"SQRT", Fixed::Double},
    {"POWER", Fixed::Double},           {"LOG", Fixed::Double},           {"LN", Fixed::Double},
    {"EXP", Fixed::Double},             {"CONCAT", Fixed::VarChar},       {"UPPER", Fixed::VarChar},
    {"LOWER", Fixed::VarChar},          {"TRIM", Fixed::VarChar},         {"LTRIM", Fixed::VarChar},
    {"RTRIM", Fixed::VarChar},          {"SUBSTRING", Fixed::VarChar},    {"SUBSTR", Fixed::VarChar},
    {"REPLACE", Fixed::VarChar},        {"DATE_FORMAT", Fixed::VarChar},  {"FORMAT_DATE", Fixed::VarChar},
    {"TIME_TO_STR", Fixed::VarChar},    {"LENGTH", Fixed::Int},           {"CHAR_LENGTH", Fixed::Int},
    {"YEAR", Fixed::Int},               {"MONTH", Fixed::Int},            {"DAY", Fixed::Int},
    {"HOUR", Fixed::Int},               {"MINUTE", Fixed::Int},           {"SECOND", Fixed::Int},
    {"EXTRACT", Fixed::Int},            {"DATE_DIFF", Fixed::Int},        {"DATEDIFF", Fixed::Int},
    {"MOD", Fixed::Int},                {"NOW", Fixed::Timestamp},        {"CURRENT_TIMESTAMP", Fixed::Timestamp},
    {"CURRENT_DATE", Fixed::Date},      {"DATE", Fixed::Date},            {"CURRENT_TIME", Fixed::Time},
    {"COALESCE", Fixed::Unknown},       {"NULLIF", Fixed::Unknown},       {"GREATEST", Fixed::Unknown},
    {"LEAST", Fixed::Unknown},
};
// clang-format on
static_assert(std::size(kFunctionTypes) == 43);

// Generic calls whose type comes from their arguments.
enum class CallRule : uint8_t { FirstArgument, SecondArgument, FirstTypedArgument, Fold, UnnestElement };
struct NamedCallRule {
  std::string_view name;
  CallRule rule;
};
constexpr NamedCallRule kCallRules[] = {
    {"IF", CallRule::SecondArgument},
    {"IIF", CallRule::SecondArgument},
    {"NVL", CallRule::FirstTypedArgument},
    {"IFNULL", CallRule::FirstTypedArgument},
    {"ISNULL", CallRule::FirstTypedArgument},
    {"COALESCE", CallRule::FirstTypedArgument},
    {"GREATEST", CallRule::Fold},
    {"LEAST", CallRule::Fold},
    {"UNNEST", CallRule::UnnestElement},
};

enum class AggRule : uint8_t { BigInt, Sum, Double, FirstArgument, Boolean, VarChar };
struct NamedAggRule {
  std::string_view name;
  AggRule rule;
};
constexpr NamedAggRule kAggregateRules[] = {
    {"COUNT", AggRule::BigInt},
    {"COUNT_IF", AggRule::BigInt},
    {"BIT_AND", AggRule::BigInt},
    {"BIT_OR", AggRule::BigInt},
    {"BIT_XOR", AggRule::BigInt},
    {"SUM", AggRule::Sum},
    {"SUM_IF", AggRule::Sum},
    {"AVG", AggRule::Double},
    {"STDDEV", AggRule::Double},
    {"STDDEV_POP", AggRule::Double},
    {"STDDEV_SAMP", AggRule::Double},
    {"VARIANCE", AggRule::Double},
    {"VAR_POP", AggRule::Double},
    {"VAR_SAMP", AggRule::Double},
    {"MIN", AggRule::FirstArgument},
    {"MAX", AggRule::FirstArgument},
    {"MEDIAN", AggRule::FirstArgument},
    {"PERCENTILE_CONT", AggRule::FirstArgument},
    {"PERCENTILE_DISC", AggRule::FirstArgument},
    {"ANY", AggRule::Boolean},
    {"SOME", AggRule::Boolean},
    {"EVERY", AggRule::Boolean},
    {"BOOL_AND", AggRule::Boolean},
    {"BOOL_OR", AggRule::Boolean},
    {"GROUP_CONCAT", AggRule::VarChar},
    {"STRING_AGG", AggRule::VarChar},
    {"LISTAGG", AggRule::VarChar},
    {"ARRAY_AGG", AggRule::VarChar},
};

template <class Entry, std::size_t N>
const Entry* find_named(const Entry (&table)[N], std::string_view name) {
  for (const Entry& e : table)
    if (e.name == name) return &e;
  return nullptr;
}

// ---- common type ----

enum class TypeClass : uint8_t { Unclassified, StringLike, Numeric, Temporal };

struct TypeRank {
  TypeClass type_class = TypeClass::Unclassified;
  uint8_t order = 0;  // position within the numeric class
};

constexpr auto kRankByTag = [] {
  std::array<TypeRank, DataType::kVariantCount> table{};
  for (TypeTag t : {TypeTag::Char, TypeTag::VarChar, TypeTag::Text, TypeTag::Binary, TypeTag::VarBinary, TypeTag::Blob})
    table[static_cast<std::size_t>(t)] = {TypeClass::StringLike, 0};
  uint8_t order = 0;
  for (TypeTag t : {TypeTag::Boolean, TypeTag::TinyInt, TypeTag::SmallInt, TypeTag::Int, TypeTag::BigInt,
                    TypeTag::Float, TypeTag::Double, TypeTag::Decimal})
    table[static_cast<std::size_t>(t)] = {TypeClass::Numeric, order++};
  for (TypeTag t : {TypeTag::Date, TypeTag::Time, TypeTag::Timestamp, TypeTag::Interval})
    table[static_cast<std::size_t>(t)] = {TypeClass::Temporal, 0};
  return table;
}();

TypeRank rank_of(const DataType& t) { return kRankByTag[t.index()]; }

bool is_integer(TypeTag t) {
  return t == TypeTag::TinyInt || t == TypeTag::SmallInt || t == TypeTag::Int || t == TypeTag::BigInt;
}

// ---- literals ----

DataType number_type(std::string_view text) {
  if (text.find_first_of(".eE") != std::string_view::npos) return DataType::Double{};
  if (std::optional<int64_t> v = decimal_i64_value(text);
      v && *v >= std::numeric_limits<int32_t>::min() && *v <= std::numeric_limits<int32_t>::max())
    return DataType::Int{};
  return DataType::BigInt{};
}

DataType literal_type(const Literal& literal) {
  switch (literal.tag()) {
    case Literal::Tag::String:
    case Literal::Tag::NationalString:
    case Literal::Tag::TripleQuotedString:
    case Literal::Tag::EscapeString:
    case Literal::Tag::DollarString:
    case Literal::Tag::RawString: return DataType::VarChar{};
    case Literal::Tag::HexString:
    case Literal::Tag::BitString:
    case Literal::Tag::ByteString: return DataType::VarBinary{};
    case Literal::Tag::HexNumber: return DataType::BigInt{};
    case Literal::Tag::Date: return DataType::Date{};
    case Literal::Tag::Time: return DataType::Time{};
    case Literal::Tag::Timestamp: return DataType::Timestamp{};
    case Literal::Tag::Datetime: return DataType::Custom{.name = "DATETIME"};
    case Literal::Tag::Number: return number_type(literal.as<Literal::Number>().value);
  }
  return DataType::Unknown{};
}

// The sum of values of type `t` (none: untyped).
DataType sum_type(const std::optional<DataType>& t) {
  if (t) {
    if (is_integer(t->tag())) return DataType::BigInt{};
    if (t->is<DataType::Float>() || t->is<DataType::Double>()) return DataType::Double{};
    if (const auto* d = t->get_if<DataType::Decimal>())
      return DataType::Decimal{.precision = d->precision, .scale = d->scale};
  }
  return DataType::Decimal{};
}

// Common type of the two when both are present, else the one present.
std::optional<DataType> combine(std::optional<DataType> a, std::optional<DataType> b) {
  if (a && b) return common_type(*a, *b);
  return a ? std::move(a) : std::move(b);
}

// The element type of an array type; points into `t`.
const DataType* array_element(const std::optional<DataType>& t) {
  if (!t) return nullptr;
  if (const auto* a = t->get_if<DataType::Array>()) return a->element_type.get();
  return nullptr;
}
const DataType* array_element(std::optional<DataType>&& t) = delete;  // would point into a temporary

// Inference over one tree. Annotation fills `memo_` with the type of every node it visits, so that
// a parent's rule reads its children's types instead of computing them again: the whole tree is
// typed in one pass. Nodes that annotation does not visit are computed on demand, each once, by the
// one visited node above them.
class Inference {
 public:
  explicit Inference(const TypeContext& context) : context_(context) {}

  std::optional<DataType> type_of(const Expression& node) {
    if (auto it = memo_.find(&node); it != memo_.end()) return copy(it->second);
    return stack_guard::run([&] { return compute(node); });
  }

  void annotate(Expression& node) {
    stack_guard::run([&] {
      for_each_visited_child(node, [&](Expression& child) { annotate(child); });
      std::optional<DataType> type = compute(node);
      if (type)
        if (OptBox<DataType>* slot = expr::inferred_type_slot(node)) *slot = clone(*type);
      memo_.insert_or_assign(&node, std::move(type));
    });
  }

 private:
  template <class F>
  static void for_each_visited_child(Expression& node, F&& f) {
    auto optional = [&](std::optional<Expression>& child) {
      if (child) f(*child);
    };
    auto orderings = [&](std::optional<std::vector<Ordered>>& items) {
      if (items)
        for (Ordered& o : *items) f(o.this_);
    };
    switch (kVisitByKind[static_cast<std::size_t>(node.kind())]) {
      case Visit::None: return;
      case Visit::This:
        if (const Expression* c = expr::this_child(node)) f(const_cast<Expression&>(*c));
        return;
      case Visit::Operands:
        if (const Expression* c = expr::this_child(node)) f(const_cast<Expression&>(*c));
        if (const Expression* c = expr::expression_child(node)) f(const_cast<Expression&>(*c));
        return;
      case Visit::Expressions:
        for (Expression& e : node.as<VarArgFunc>().expressions) f(e);
        return;
      case Visit::Projections:
        for (Expression& e : node.as<Select>().expressions) f(e);
        return;
      case Visit::Arguments:
        if (auto* p = node.get_if<Function>())
          for (Expression& e : p->args) f(e);
        if (auto* p = node.get_if<AggregateFunction>())
          for (Expression& e : p->args) f(e);
        return;
      case Visit::IfFunc: {
        auto& p = node.as<IfFunc>();
        f(p.condition);
        f(p.true_value);
        optional(p.false_value);
        return;
      }
      case Visit::SumIf: {
        auto& p = node.as<SumIfFunc>();
        f(p.this_);
        f(p.condition);
        optional(p.filter);
        return;
      }
      case Visit::Nvl2: {
        auto& p = node.as<Nvl2Func>();
        f(p.this_);
        f(p.true_value);
        f(p.false_value);
        return;
      }
      case Visit::Count: {
        auto& p = node.as<CountFunc>();
        optional(p.this_);
        optional(p.filter);
        return;
      }
      case Visit::Case: {
        auto& p = node.as<Case>();
        optional(p.operand);
        for (auto& [condition, result] : p.whens) {
          f(condition);
          f(result);
        }
        optional(p.else_);
        return;
      }
      case Visit::GroupConcat: {
        auto& p = node.as<GroupConcatFunc>();
        f(p.this_);
        optional(p.separator);
        orderings(p.order_by);
        optional(p.filter);
        return;
      }
      case Visit::StringAgg: {
        auto& p = node.as<StringAggFunc>();
        f(p.this_);
        optional(p.separator);
        orderings(p.order_by);
        optional(p.filter);
        optional(p.limit);
        return;
      }
      case Visit::ListAgg: {
        auto& p = node.as<ListAggFunc>();
        f(p.this_);
        optional(p.separator);
        orderings(p.order_by);
        optional(p.filter);
        if (p.on_overflow)
          if (auto* t = p.on_overflow->get_if<ListAggOverflow::Truncate>()) optional(t->filler);
        return;
      }
      case Visit::Unnest: {
        auto& p = node.as<UnnestFunc>();
        f(p.this_);
        for (Expression& e : p.expressions) f(e);
        return;
      }
    }
  }

  std::optional<DataType> type_of(const std::optional<Expression>& node) {
    if (!node) return std::nullopt;
    return type_of(*node);
  }

  std::optional<DataType> compute(const Expression& node) {
    const KindRule kr = kRuleByKind[static_cast<std::size_t>(node.kind())];
    switch (kr.rule) {
      case Rule::None: return std::nullopt;
      case Rule::Fixed: return make_type(kr.fixed);
      case Rule::CastTarget: return clone(*node.as<Cast>().to);
      case Rule::Arithmetic: {
        const auto& p = node.as<BinaryOp>();
        return combine(type_of(p.left), type_of(p.right));
      }
      case Rule::ThisType: {
        if (const auto* p = node.get_if<LateralView>()) return type_of(p->this_);
        if (const auto* p = node.get_if<Lateral>()) return type_of(p->this_);
        const Expression* child = expr::this_child(node);
        return child ? type_of(*child) : std::nullopt;
      }
      case Rule::Case: {
        const auto& p = node.as<Case>();
        if (p.else_) return type_of(*p.else_);
        if (!p.whens.empty()) return type_of(p.whens.front().second);
        return std::nullopt;
      }
      case Rule::Subquery: {
        const auto* select = node.as<Subquery>().this_.get_if<Select>();
        if (!select || select->expressions.empty()) return std::nullopt;
        return type_of(select->expressions.front());
      }
      case Rule::GenerateSeries: {
        const auto& p = node.as<GenerateSeries>();
        if (p.start) return type_of(*p.start);
        if (p.end) return type_of(*p.end);
        return DataType::Int{};
      }
      case Rule::Sum: {
        if (const auto* p = node.get_if<SumIfFunc>()) return sum_type(type_of(p->this_));
        return sum_type(type_of(node.as<AggFunc>().this_));
      }
      case Rule::Fold: return fold(node.as<VarArgFunc>().expressions);
      case Rule::FloorCeil: {
        const Expression& value = node.is(NodeKind::Floor) ? node.as<FloorFunc>().this_ : node.as<CeilFunc>().this_;
        std::optional<DataType> t = type_of(value);
        if (t && is_integer(t->tag())) return DataType::Double{};
        return t;
      }
      case Rule::Conditional: {
        if (const auto* p = node.get_if<IfFunc>()) return combine(type_of(p->true_value), type_of(p->false_value));
        const auto& p = node.as<Nvl2Func>();
        return combine(type_of(p.true_value), type_of(p.false_value));
      }
      case Rule::Explode: {
        std::optional<DataType> t = type_of(node.as<UnaryFunc>().this_);
        if (const DataType* element = array_element(t)) return clone(*element);
        if (const auto* m = t ? t->get_if<DataType::Map>() : nullptr) {
          DataType::Struct s;
          s.fields.push_back(struct_field("key", clone(*m->key_type)));
          s.fields.push_back(struct_field("value", clone(*m->value_type)));
          return DataType(std::move(s));
        }
        return std::nullopt;
      }
      case Rule::ArrayElement: {
        const Expression* child =
            node.is(NodeKind::Unnest) ? &node.as<UnnestFunc>().this_ : &node.as<UnaryFunc>().this_;
        std::optional<DataType> t = type_of(*child);
        if (const DataType* element = array_element(t)) return clone(*element);
        return std::nullopt;
      }
      case Rule::MapFromEntries: {
        std::optional<DataType> t = type_of(node.as<UnaryFunc>().this_);
        if (const DataType* element = array_element(t))
          if (const auto* s = element->get_if<DataType::Struct>(); s && s->fields.size() >= 2)
            return map_of(clone(*s->fields[0].data_type), clone(*s->fields[1].data_type));
        return map_of(DataType::Unknown{}, DataType::Unknown{});
      }
      case Rule::Map: {
        const auto& p = node.as<Map>();
        return map_of(first_or_unknown(p.keys), first_or_unknown(p.values));
      }
      case Rule::Struct: {
        DataType::Struct s;
        for (const auto& [name, value] : node.as<Struct>().fields) {
          std::optional<DataType> t = type_of(value);
          s.fields.push_back(struct_field(name.value_or(std::string()), t ? std::move(*t) : DataType::Unknown{}));
        }
        return DataType(std::move(s));
      }
      case Rule::Array: return array_of(first_or_unknown(node.as<Array>().expressions));
      case Rule::Subscript: {
        std::optional<DataType> t = type_of(node.as<Subscript>().this_);
        if (!t) return std::nullopt;
        switch (t->tag()) {
          case TypeTag::VarChar:
          case TypeTag::Text: return make_type(Fixed::VarCharOne);
          case TypeTag::Json:
          case TypeTag::JsonB: return DataType::Json{};
          case TypeTag::Array: return clone(*t->as<DataType::Array>().element_type);
          case TypeTag::Map: return clone(*t->as<DataType::Map>().value_type);
          default: return std::nullopt;
        }
      }
      case Rule::Literal: return literal_type(node.as<Literal>());
      case Rule::Column: return column_type(node.as<Column>());
      case Rule::Function: return function_call_type(node.as<Function>());
      case Rule::AggregateFunction: return aggregate_call_type(node.as<AggregateFunction>());
    }
    return std::nullopt;
  }

  DataType first_or_unknown(const std::vector<Expression>& items) {
    if (items.empty()) return DataType::Unknown{};
    std::optional<DataType> t = type_of(items.front());
    return t ? std::move(*t) : DataType::Unknown{};
  }

  std::optional<DataType> fold(const std::vector<Expression>& items) {
    std::optional<DataType> acc;
    for (const Expression& item : items) {
      std::optional<DataType> t = type_of(item);
      if (!t) continue;
      acc = acc ? common_type(*acc, *t) : std::move(*t);
    }
    return acc;
  }

  std::optional<DataType> column_type(const Column& column) {
    const SchemaProvider* schema = context_.schema();
    if (!schema) return std::nullopt;
    std::string_view table = column.table ? std::string_view(column.table->name) : std::string_view();
    auto found = schema->get_column_type(table, column.name.name);
    if (!found.ok()) return std::nullopt;
    return std::move(found).value();
  }

  std::optional<DataType> function_call_type(const Function& call) {
    const std::string name = unicode_upper(call.name);
    if (const NamedType* entry = find_named(kFunctionTypes, name); entry && entry->type != Fixed::Unknown)
      return make_type(entry->type);
    const NamedCallRule* special = find_named(kCallRules, name);
    const CallRule rule = special ? special->rule : CallRule::FirstArgument;
    const std::vector<Expression>& args = call.args;
    switch (rule) {
      case CallRule::FirstArgument:
        if (args.empty()) return std::nullopt;
        return type_of(args.front());
      case CallRule::SecondArgument:
        if (args.size() < 2) return std::nullopt;
        return type_of(args[1]);
      case CallRule::FirstTypedArgument:
        for (const Expression& arg : args)
          if (std::optional<DataType> t = type_of(arg)) return t;
        return std::nullopt;
      case CallRule::Fold: return fold(args);
      case CallRule::UnnestElement: {
        if (args.empty()) return std::nullopt;
        std::optional<DataType> t = type_of(args.front());
        if (const DataType* element = array_element(t)) return clone(*element);
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

  std::optional<DataType> aggregate_call_type(const AggregateFunction& call) {
    const NamedAggRule* entry = find_named(kAggregateRules, unicode_upper(call.name));
    if (!entry) return std::nullopt;
    switch (entry->rule) {
      case AggRule::BigInt: return DataType::BigInt{};
      case AggRule::Double: return DataType::Double{};
      case AggRule::Boolean: return DataType::Boolean{};
      case AggRule::VarChar: return DataType::VarChar{};
      case AggRule::Sum:
        if (call.args.empty()) return DataType::Decimal{};
        return sum_type(type_of(call.args.front()));
      case AggRule::FirstArgument:
        if (call.args.empty()) return std::nullopt;
        return type_of(call.args.front());
    }
    return std::nullopt;
  }

  const TypeContext& context_;
  std::unordered_map<const Expression*, std::optional<DataType>> memo_;
};

}  // namespace

std::optional<DataType> TypeContext::function_type(std::string_view upper_name) {
  if (const NamedType* entry = find_named(kFunctionTypes, upper_name)) return make_type(entry->type);
  return std::nullopt;
}

DataType common_type(const DataType& a, const DataType& b) {
  if (a == b) return clone(a);
  const TypeTag ta = a.tag(), tb = b.tag();
  if (ta == TypeTag::Date && tb == TypeTag::Interval) return DataType::Date{};
  if (ta == TypeTag::Timestamp && tb == TypeTag::Interval) return clone(a);
  if (ta == TypeTag::Interval && tb == TypeTag::Timestamp) return clone(b);
  if (ta == TypeTag::Interval && tb == TypeTag::Date) return DataType::Date{};
  const TypeRank ra = rank_of(a), rb = rank_of(b);
  if (ra.type_class == TypeClass::Unclassified)
    return rb.type_class != TypeClass::Unclassified ? clone(b) : DataType(DataType::Unknown{});
  if (rb.type_class == TypeClass::Unclassified) return clone(a);
  if (ra.type_class != rb.type_class) return clone(ra.type_class > rb.type_class ? a : b);
  if (ra.type_class == TypeClass::Numeric && rb.order > ra.order) return clone(b);
  return clone(a);
}

std::optional<DataType> infer_type(const TypeContext& context, const Expression& node) {
  Inference inference(context);
  return inference.type_of(node);
}

void annotate_expression(const TypeContext& context, Expression& node) {
  Inference inference(context);
  inference.annotate(node);
}

}  // namespace zsql
