// The DuckDB function-call rewrite: generic calls are matched by their upper-cased name against one
// table and given their DuckDB name, an equivalent expression, or a query built from template SQL.
// An unrecognised name, or a rule whose conditions do not hold, leaves the call as it came.
#include <algorithm>
#include <array>

#include "transpile/build_nodes_core.hpp"
#include "transpile/dialect_duckdb.hpp"
#include "transpile/dialect_duckdb_rules.hpp"

namespace zsql {

namespace duckdb_rules {

Expression keep(Function f) { return Expression::make<NodeKind::Function>(std::move(f)); }

}  // namespace duckdb_rules

namespace {

using namespace duckdb_rules;

constexpr uint8_t kAny = 0xFF;

struct NameRule {
  std::string_view name;
  Rule rule;
  bool long_name;               // ten letters and more
  std::string_view new_name = {};  // for Rename
  uint8_t min = 0;                 // for Rename: accepted argument counts
  uint8_t max = kAny;
};

constexpr NameRule S(std::string_view n, Rule r) { return {n, r, false}; }
constexpr NameRule L(std::string_view n, Rule r) { return {n, r, true}; }
constexpr NameRule R(std::string_view n, std::string_view to, uint8_t min = 0, uint8_t max = kAny) {
  return {n, Rule::Rename, n.size() >= 10, to, min, max};
}

constexpr auto kUnsortedRules = std::to_array<NameRule>({
    // Kept as they are.
    S("CORR", Rule::Keep), S("LEAST", Rule::Keep), S("SUBSTR", Rule::Keep), S("LISTAGG", Rule::Keep),
    S("POSITION", Rule::Keep), S("GREATEST", Rule::Keep), S("EPOCH", Rule::Keep), S("EPOCH_MS", Rule::Keep),
    L("ARRAY_CONSTRUCT_COMPACT", Rule::Keep),
    // New names.
    R("SKEW", "SKEWNESS"), R("SPLIT", "STR_SPLIT"), R("MAX_BY", "ARG_MAX"), R("MIN_BY", "ARG_MIN"),
    R("FLATTEN", "UNNEST"), R("EXPLODE", "UNNEST"), R("TO_UTF8", "ENCODE"), R("FROM_UTF8", "DECODE"),
    R("VAR_SAMP", "VARIANCE"), R("ENDSWITH", "ENDS_WITH"), R("ARRAY_AGG", "list"), R("EDITDIST3", "LEVENSHTEIN"),
    R("ARBITRARY", "ANY_VALUE"), R("WEEKISO", "WEEKOFYEAR"), R("STRING_AGG", "LISTAGG", 1),
    R("GROUP_CONCAT", "LISTAGG", 1), R("PARSE_JSON", "JSON"), R("ARRAY_SIZE", "ARRAY_LENGTH"),
    R("CARDINALITY", "ARRAY_LENGTH"), R("REGEXP_LIKE", "REGEXP_MATCHES"), R("TO_UNIXTIME", "EPOCH"),
    R("UNIX_TIMESTAMP", "EPOCH"), R("STRING_SPLIT", "STR_SPLIT"), R("STRTOK_TO_ARRAY", "STR_SPLIT"),
    R("REGEXP_SPLIT", "STR_SPLIT_REGEX"), R("VARIANCE_POP", "VAR_POP"), R("DAYOFWEEKISO", "ISODOW"),
    R("DAYOFWEEK_ISO", "ISODOW"), R("ARRAY_FLATTEN", "FLATTEN"), R("FROM_UNIXTIME", "TO_TIMESTAMP", 1),
    R("LIST_CONTAINS", "ARRAY_CONTAINS"), R("ARRAY_CONTAINS", "ARRAY_CONTAINS"), R("ARRAY_CONSTRUCT", "list_value"),
    R("HEX_DECODE_BINARY", "UNHEX"), R("OBJECT_CONSTRUCT_KEEP_NULL", "JSON_OBJECT"),
    R("DATETIME", "MAKE_TIMESTAMP", 6, 6),
    // Three to nine letters.
    S("NVL", Rule::Nvl), S("IFNULL", Rule::Nvl), S("ISNULL", Rule::Nvl), S("LEN", Rule::Len),
    S("TO_HEX", Rule::ToHex), S("FROM_HEX", Rule::FromHex), S("TO_DOUBLE", Rule::ToDouble), S("IFF", Rule::Iff),
    S("NVL2", Rule::Nvl2), S("DIV0", Rule::Div0), S("DIV0NULL", Rule::Div0Null), S("DECODE", Rule::Decode),
    S("REGR_VALX", Rule::RegrValx), S("REGR_VALY", Rule::RegrValy), S("BITOR", Rule::BitOr),
    S("BITAND", Rule::BitAnd), S("BITXOR", Rule::BitXor), S("BITNOT", Rule::BitNot), S("BOOLAND", Rule::BoolAnd),
    S("BOOLOR", Rule::BoolOr), S("BOOLXOR", Rule::BoolXor), S("BOOLNOT", Rule::BoolNot), S("SQUARE", Rule::Square),
    S("ROUND", Rule::Round), S("FLOOR", Rule::Floor), S("CEIL", Rule::Ceil), S("CEILING", Rule::Ceiling),
    S("SEQ1", Rule::Seq), S("SEQ2", Rule::Seq), S("SEQ4", Rule::Seq), S("SEQ8", Rule::Seq),
    S("UNIFORM", Rule::Uniform), S("NORMAL", Rule::Normal), S("TODAY", Rule::CurrentDate),
    S("CURDATE", Rule::CurrentDate), S("GETDATE", Rule::GetDate), S("SYSDATE", Rule::SysDate), S("DATE", Rule::Date),
    S("TO_DATE", Rule::ToDate), S("TIME", Rule::Time), S("TO_TIME", Rule::ToTime), S("TIMESTAMP", Rule::Timestamp),
    S("TO_CHAR", Rule::ToChar), S("DATEADD", Rule::DateAdd), S("TIMEADD", Rule::DateAdd),
    S("DATE_ADD", Rule::DateAddOp), S("DATE_SUB", Rule::DateSubOp), S("DATEDIFF", Rule::DateDiff),
    S("TIMEDIFF", Rule::DateDiff), S("DATEPART", Rule::DatePart), S("DATE_PART", Rule::DatePart),
    S("UNIX_DATE", Rule::UnixDate), S("NEXT_DAY", Rule::NextDay), S("LAST_DAY", Rule::LastDay), S("GET", Rule::Get),
    S("GET_PATH", Rule::GetPath), S("IS_ARRAY", Rule::IsArray), S("RPAD", Rule::Rpad), S("REPLACE", Rule::Replace),
    S("SPACE", Rule::Space), S("CHARINDEX", Rule::CharIndex), S("STRTOK", Rule::Strtok), S("ARRAY", Rule::Array),
    S("LIST", Rule::List), S("RANGE", Rule::Range), S("TABLE", Rule::Table), S("GENERATOR", Rule::Generator),
    S("MAP_CAT", Rule::MapCat), S("ZIPF", Rule::Zipf), S("RANDSTR", Rule::Randstr), S("MINHASH", Rule::Minhash),
    // Ten letters and more.
    L("UUID_STRING", Rule::UuidString), L("EDITDISTANCE", Rule::EditDistance3),
    L("APPROX_DISTINCT", Rule::ApproxDistinct), L("EDIT_DISTANCE", Rule::EditDistance),
    L("GENERATE_SERIES", Rule::GenerateSeries), L("REGEXP_EXTRACT", Rule::RegexpExtract),
    L("REGEXP_EXTRACT_ALL", Rule::RegexpExtractAll), L("LIST_VALUE", Rule::ListValue),
    L("EQUAL_NULL", Rule::EqualNull), L("GREATEST_IGNORE_NULLS", Rule::GreatestIgnoreNulls),
    L("LEAST_IGNORE_NULLS", Rule::LeastIgnoreNulls), L("CURRENT_DATE", Rule::CurrentDateLong),
    L("GET_CURRENT_TIME", Rule::GetCurrentTime), L("CURRENT_LOCALTIMESTAMP", Rule::CurrentLocalTimestamp),
    L("JSON_EXTRACT", Rule::JsonExtract), L("JSON_EXTRACT_STRING", Rule::JsonExtractString),
    L("JSON_EXTRACT_PATH", Rule::JsonExtractPath), L("JSON_EXTRACT_PATH_TEXT", Rule::JsonExtractPathText),
    L("YEAROFWEEK", Rule::YearOfWeek), L("YEAROFWEEKISO", Rule::YearOfWeek), L("ARRAY_SORT", Rule::ArraySort),
    L("TRY_TO_DOUBLE", Rule::TryToDouble), L("TRY_TO_NUMBER", Rule::TryToDouble),
    L("TRY_TO_NUMERIC", Rule::TryToDouble), L("TRY_TO_DECIMAL", Rule::TryToDouble),
    L("TRY_TO_TIME", Rule::TryToTime), L("TRY_TO_DATE", Rule::TryToDate), L("TRY_TO_TIMESTAMP", Rule::TryToTimestamp),
    L("FROM_ISO8601_TIMESTAMP", Rule::FromIso8601), L("LOGICAL_OR", Rule::LogicalOr),
    L("BOOLOR_AGG", Rule::LogicalOr), L("LOGICAL_AND", Rule::LogicalAnd), L("BOOLAND_AGG", Rule::LogicalAnd),
    L("ZEROIFNULL", Rule::ZeroIfNull), L("NULLIFZERO", Rule::NullIfZero), L("SAFE_DIVIDE", Rule::SafeDivide),
    L("IS_NULL_VALUE", Rule::IsNullValue), L("CHECK_JSON", Rule::CheckJson), L("TRY_PARSE_JSON", Rule::TryParseJson),
    L("TIMESTAMP_FROM_PARTS", Rule::TimestampFromParts), L("TIMESTAMPFROMPARTS", Rule::TimestampFromParts),
    L("TIMESTAMP_NTZ_FROM_PARTS", Rule::TimestampNtzFromParts), L("TIME_FROM_PARTS", Rule::TimeFromParts),
    L("TIMEFROMPARTS", Rule::TimeFromParts), L("DATE_PARSE", Rule::DateParse), L("DATE_FORMAT", Rule::DateFormat),
    L("FORMAT_DATE", Rule::DateFormat), L("PARSE_TIMESTAMP", Rule::ParseTimestamp),
    L("TO_TIMESTAMP", Rule::ToTimestamp), L("TO_TIMESTAMP_NTZ", Rule::ToTimestamp),
    L("TIMESTAMPADD", Rule::TimestampAdd), L("TIMESTAMPDIFF", Rule::TimestampDiff),
    L("CONVERT_TIMEZONE", Rule::ConvertTimezone), L("TIMESTAMP_TZ_FROM_PARTS", Rule::TimestampTzFromParts),
    L("TIMESTAMP_LTZ_FROM_PARTS", Rule::TimestampLtzFromParts), L("DATE_FROM_PARTS", Rule::DateFromParts),
    L("DATEFROMPARTS", Rule::DateFromParts), L("ADD_MONTHS", Rule::AddMonths), L("TIME_SLICE", Rule::TimeSlice),
    L("PREVIOUS_DAY", Rule::PreviousDay), L("ARRAYS_ZIP", Rule::ArraysZip), L("ARRAY_COMPACT", Rule::ArrayCompact),
    L("ARRAY_UNIQUE_AGG", Rule::ArrayUniqueAgg), L("STRUCT_PACK", Rule::StructPack),
    L("OBJECT_CONSTRUCT", Rule::ObjectConstruct), L("OBJECT_INSERT", Rule::ObjectInsert),
    L("TO_BOOLEAN", Rule::ToBoolean), L("TRY_TO_BOOLEAN", Rule::TryToBoolean), L("BITSHIFTLEFT", Rule::BitShiftLeft),
    L("BITSHIFTRIGHT", Rule::BitShiftRight), L("BITMAP_BIT_POSITION", Rule::BitmapBitPosition),
    L("BASE64_ENCODE", Rule::Base64Encode), L("BASE64_DECODE_STRING", Rule::Base64DecodeString),
    L("BASE64_DECODE_BINARY", Rule::Base64DecodeBinary), L("REGEXP_REPLACE", Rule::RegexpReplace),
    L("MINHASH_COMBINE", Rule::MinhashCombine), L("APPROXIMATE_SIMILARITY", Rule::ApproximateSimilarity),
});

constexpr auto kRules = sorted_by<&NameRule::name>(kUnsortedRules);
static_assert(strictly_sorted_by<&NameRule::name>(kRules), "a DuckDB function name has two rules");

const NameRule* find_rule(std::string_view upper) { return find_sorted_by<&NameRule::name>(kRules, upper); }

}  // namespace

Result<Expression> duckdb_transform_function(Function f) {
  UpperName upper(f.name);
  const NameRule* rule = find_rule(upper.view());
  if (!rule) return keep(std::move(f));
  switch (rule->rule) {
    case Rule::Keep:
      return keep(std::move(f));
    case Rule::Rename: {
      std::size_t n = f.args.size();
      if (n < rule->min || (rule->max != kAny && n > rule->max)) return keep(std::move(f));
      return call(rule->new_name, std::move(f.args));
    }
    default:
      return rule->long_name ? apply_long_rule(rule->rule, std::move(f)) : apply_short_rule(rule->rule, std::move(f));
  }
}

}  // namespace zsql
