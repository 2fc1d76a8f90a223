#include "function_registry/function_registry.hpp"

#include <array>

#include <fmt/format.h>

namespace zsql {

namespace {

using S = TypedFunctionShape;

constexpr std::string_view kNoParenNames[] = {
    "CURRENT_DATE", "CURRENT_TIME",  "CURRENT_TIMESTAMP", "CURRENT_DATETIME", "CURRENT_USER", "CURRENT_ROLE",
    "CURRENT_SCHEMA", "CURRENT_CATALOG", "LOCALTIME",     "LOCALTIMESTAMP",   "SYSTIMESTAMP", "GETDATE",
    "SYSDATE",      "SYSDATETIME",   "NOW",               "UTC_DATE",         "UTC_TIME",     "UTC_TIMESTAMP",
    "SESSION_USER", "SYSTEM_USER",   "PI",                "CURDATE",
};

constexpr std::string_view kAggregateNames[] = {
    "COUNT", "SUM", "AVG", "MIN", "MAX", "ARRAY_AGG", "ARRAY_CONCAT_AGG", "STRING_AGG", "GROUP_CONCAT", "LISTAGG",
    "STDDEV", "STDDEV_POP", "STDDEV_SAMP", "VARIANCE", "VAR_POP", "VAR_SAMP", "BOOL_AND", "BOOL_OR", "EVERY",
    "BIT_AND", "BIT_OR", "BIT_XOR", "BITWISE_AND_AGG", "BITWISE_OR_AGG", "BITWISE_XOR_AGG", "CORR", "COVAR_POP",
    "COVAR_SAMP", "PERCENTILE_CONT", "PERCENTILE_DISC", "APPROX_COUNT_DISTINCT", "APPROX_DISTINCT",
    "APPROX_PERCENTILE", "COLLECT_LIST", "COLLECT_SET", "COUNT_IF", "COUNTIF", "SUM_IF", "SUMIF", "MEDIAN", "MODE",
    "FIRST", "LAST", "ANY_VALUE", "FIRST_VALUE", "LAST_VALUE", "JSON_ARRAYAGG", "JSON_OBJECTAGG", "JSONB_AGG",
    "JSONB_OBJECT_AGG", "JSON_AGG", "JSON_OBJECT_AGG", "XMLAGG", "LOGICAL_AND", "LOGICAL_OR", "ARG_MIN", "ARG_MAX",
    "ARGMIN", "ARGMAX", "MIN_BY", "MAX_BY", "REGR_SLOPE", "REGR_INTERCEPT", "REGR_COUNT", "REGR_R2", "REGR_AVGX",
    "REGR_AVGY", "REGR_SXX", "REGR_SYY", "REGR_SXY", "KURTOSIS", "SKEWNESS", "APPROX_QUANTILES", "APPROX_TOP_COUNT",
    "ENTROPY", "FAVG", "FSUM", "RESERVOIR_SAMPLE", "HISTOGRAM", "LIST", "ARBITRARY",
};

constexpr std::string_view kGroupAggregateOrCollection[] = {
    "COUNT", "LIST", "MAP", "ARRAY", "SUM", "AVG", "MIN", "MAX", "ARRAY_AGG", "ARRAY_CONCAT_AGG", "STDDEV",
    "STDDEV_POP", "STDDEV_SAMP", "VARIANCE", "VAR_POP", "VAR_SAMP", "BOOL_AND", "BOOL_OR", "MEDIAN", "MODE",
    "FIRST", "LAST", "ANY_VALUE", "APPROX_DISTINCT", "APPROX_COUNT_DISTINCT", "BIT_AND", "BIT_OR", "BIT_XOR",
    "STRING_AGG", "GROUP_CONCAT", "LISTAGG",
};
constexpr std::string_view kGroupWindowGroup[] = {
    "ROW_NUMBER", "RANK", "DENSE_RANK", "PERCENT_RANK", "CUME_DIST", "NTILE", "LEAD", "LAG", "FIRST_VALUE",
    "LAST_VALUE", "NTH_VALUE",
};
constexpr std::string_view kGroupJsonFunction[] = {
    "JSON_EXTRACT", "JSON_EXTRACT_SCALAR", "JSON_QUERY", "JSON_VALUE", "JSON_ARRAY_LENGTH", "JSON_KEYS",
    "JSON_TYPE", "TO_JSON", "PARSE_JSON", "JSON_OBJECT", "JSON_ARRAY", "JSON_ARRAYAGG", "JSON_OBJECTAGG",
    "JSON_TABLE",
};
constexpr std::string_view kGroupTranslateFunction[] = {
    "TRANSLATE",
};
constexpr NameGroup<TypedDispatchGroup> kTypedDispatchGroups[] = {
    {TypedDispatchGroup::AggregateOrCollection, kGroupAggregateOrCollection},
    {TypedDispatchGroup::WindowGroup, kGroupWindowGroup},
    {TypedDispatchGroup::JsonFunction, kGroupJsonFunction},
    {TypedDispatchGroup::TranslateFunction, kGroupTranslateFunction},
};

constexpr std::string_view kClassSimpleFunction[] = {
    "TRY_TO_DATE", "TRY_TO_TIMESTAMP", "TRY_TO_TIME", "TRY_TO_DOUBLE", "TRY_TO_BOOLEAN", "TRY_TO_BINARY",
    "TRY_TO_GEOGRAPHY", "TRY_TO_GEOMETRY", "TRY_PARSE_JSON", "TRY_TO_DECFLOAT", "TRY_BASE64_DECODE_BINARY",
    "TRY_BASE64_DECODE_STRING", "TRY_HEX_DECODE_BINARY", "TRY_HEX_DECODE_STRING", "TO_DATE", "TO_TIMESTAMP",
    "TO_TIMESTAMP_NTZ", "TO_TIMESTAMP_LTZ", "TO_TIMESTAMP_TZ", "TO_TIME", "TO_CHAR", "TO_VARCHAR", "TO_DOUBLE",
    "TO_BOOLEAN", "TO_BINARY", "TO_VARIANT", "TO_OBJECT", "TO_ARRAY", "TO_GEOGRAPHY", "TO_GEOMETRY",
    "TIME_SLICE", "MAP_CAT", "MAP_DELETE", "MAP_INSERT", "MAP_PICK", "MAP_SIZE", "HEX_ENCODE",
    "HEX_DECODE_STRING", "HEX_DECODE_BINARY", "BASE64_ENCODE", "BASE64_DECODE_STRING", "BASE64_DECODE_BINARY",
    "COMPRESS", "DECOMPRESS_BINARY", "DECOMPRESS_STRING", "STRTOK", "SPLIT_PART", "SOUNDEX", "SOUNDEX_P123",
    "RTRIMMED_LENGTH", "BIT_LENGTH", "UNICODE", "JAROWINKLER_SIMILARITY", "EDITDISTANCE", "FACTORIAL",
    "SQUARE", "CBRT", "SINH", "COSH", "TANH", "ASINH", "ACOSH", "ATANH", "WIDTH_BUCKET", "NORMAL", "UNIFORM",
    "ZIPF", "BITAND", "BITOR", "BITXOR", "BITNOT", "BITSHIFTLEFT", "BITSHIFTRIGHT", "GETBIT", "SETBIT",
    "REGEXP_LIKE", "RLIKE", "REGEXP_REPLACE", "REGEXP_SUBSTR", "REGEXP_SUBSTR_ALL", "REGEXP_INSTR",
    "REGEXP_COUNT", "GET", "LIKE", "ILIKE", "XMLGET", "CHECK_XML", "VECTOR_COSINE_SIMILARITY",
    "VECTOR_INNER_PRODUCT", "VECTOR_L1_DISTANCE", "VECTOR_L2_DISTANCE", "WEEKISO", "YEAROFWEEK",
    "YEAROFWEEKISO", "MONTHNAME", "DAYNAME", "PREVIOUS_DAY", "CONVERT_TIMEZONE", "RANDSTR", "PARSE_URL",
    "PARSE_IP", "IDENTIFIER", "EQUAL_NULL", "IS_NULL_VALUE", "NULLIFZERO", "ZEROIFNULL",
};
constexpr std::string_view kClassVariadicFunction[] = {
    "GREATEST", "LEAST", "GREATEST_IGNORE_NULLS", "LEAST_IGNORE_NULLS", "GROUPING_ID", "GROUPING",
    "UUID_STRING",
};
constexpr std::string_view kClassSearchFunction[] = {
    "SEARCH", "SEARCH_IP", "STAR",
};
constexpr std::string_view kClassContextFunction[] = {
    "CURRENT_ACCOUNT", "CURRENT_ACCOUNT_NAME", "CURRENT_AVAILABLE_ROLES", "CURRENT_CLIENT",
    "CURRENT_IP_ADDRESS", "CURRENT_DATABASE", "CURRENT_SECONDARY_ROLES", "CURRENT_SESSION",
    "CURRENT_STATEMENT", "CURRENT_VERSION", "CURRENT_TRANSACTION", "CURRENT_WAREHOUSE",
    "CURRENT_ORGANIZATION_USER", "CURRENT_REGION", "CURRENT_ROLE", "CURRENT_ROLE_TYPE",
    "CURRENT_ORGANIZATION_NAME",
};
constexpr std::string_view kClassSemiStructuredFunction[] = {
    "CHECK_JSON", "JSON_EXTRACT_PATH_TEXT", "GET_PATH", "OBJECT_CONSTRUCT", "OBJECT_CONSTRUCT_KEEP_NULL",
    "OBJECT_INSERT", "OBJECT_DELETE", "OBJECT_PICK", "ARRAY_CONSTRUCT", "ARRAY_CONSTRUCT_COMPACT",
    "ARRAY_SLICE", "ARRAY_FLATTEN",
};
constexpr std::string_view kClassAiBitmapBooleanFunction[] = {
    "AI_AGG", "AI_SUMMARIZE_AGG", "AI_CLASSIFY", "BITMAP_BUCKET_NUMBER", "BITMAP_CONSTRUCT_AGG",
    "BITMAP_COUNT", "BITMAP_OR_AGG", "BOOLAND", "BOOLOR", "BOOLXOR", "BOOLXOR_AGG", "BOOLAND_AGG",
    "BOOLOR_AGG",
};
constexpr std::string_view kClassHashFunction[] = {
    "HASH", "HASH_AGG", "MD5", "MD5_HEX", "MD5_BINARY", "SHA1", "SHA1_HEX", "SHA1_BINARY", "SHA2", "SHA2_HEX",
    "SHA2_BINARY", "MINHASH", "FARM_FINGERPRINT",
};
constexpr std::string_view kClassHllFunction[] = {
    "HLL",
};
constexpr std::string_view kClassPercentileFunction[] = {
    "PERCENTILE",
};
constexpr std::string_view kClassStatisticalAggregate[] = {
    "APPROX_TOP_K", "APPROX_TOP_K_ACCUMULATE", "APPROX_TOP_K_COMBINE", "APPROX_TOP_K_ESTIMATE",
    "APPROX_PERCENTILE_ACCUMULATE", "APPROX_PERCENTILE_COMBINE", "APPROX_PERCENTILE_ESTIMATE", "OBJECT_AGG",
    "REGR_AVGX", "REGR_AVGY", "REGR_COUNT", "REGR_INTERCEPT", "REGR_R2", "REGR_SXX", "REGR_SXY", "REGR_SYY",
    "REGR_SLOPE", "REGR_VALX", "REGR_VALY", "CORR", "COVAR_POP", "COVAR_SAMP",
};
constexpr std::string_view kClassMomentAggregate[] = {
    "KURTOSIS", "SKEW",
};
constexpr std::string_view kClassTranslateFunction[] = {
    "TRANSLATE",
};
constexpr NameGroup<ParserDispatchClass> kParserDispatchClasses[] = {
    {ParserDispatchClass::SimpleFunction, kClassSimpleFunction},
    {ParserDispatchClass::VariadicFunction, kClassVariadicFunction},
    {ParserDispatchClass::SearchFunction, kClassSearchFunction},
    {ParserDispatchClass::ContextFunction, kClassContextFunction},
    {ParserDispatchClass::SemiStructuredFunction, kClassSemiStructuredFunction},
    {ParserDispatchClass::AiBitmapBooleanFunction, kClassAiBitmapBooleanFunction},
    {ParserDispatchClass::HashFunction, kClassHashFunction},
    {ParserDispatchClass::HllFunction, kClassHllFunction},
    {ParserDispatchClass::PercentileFunction, kClassPercentileFunction},
    {ParserDispatchClass::StatisticalAggregate, kClassStatisticalAggregate},
    {ParserDispatchClass::MomentAggregate, kClassMomentAggregate},
    {ParserDispatchClass::TranslateFunction, kClassTranslateFunction},
};

constexpr std::string_view kAliasesCountIf[] = {"COUNTIF"};
constexpr std::string_view kAliasesStartsWith[] = {"STARTSWITH"};
constexpr std::string_view kAliasesEndsWith[] = {"ENDSWITH"};
constexpr std::string_view kAliasesDayofweek[] = {"DAY_OF_WEEK"};
constexpr std::string_view kAliasesDayofyear[] = {"DAY_OF_YEAR"};
constexpr std::string_view kAliasesDayofmonth[] = {"DAY_OF_MONTH"};
constexpr std::string_view kAliasesWeekofyear[] = {"WEEK_OF_YEAR"};
constexpr std::string_view kAliasesSubstring[] = {"SUBSTR"};
constexpr std::string_view kAliasesDatePart[] = {"DATEPART"};
constexpr std::string_view kAliasesDateadd[] = {"DATE_ADD", "TIMEADD", "TIMESTAMPADD"};
constexpr std::string_view kAliasesDatediff[] = {"DATE_DIFF", "TIMEDIFF", "TIMESTAMPDIFF"};
constexpr std::string_view kAliasesTryCast[] = {"TRYCAST"};
constexpr std::string_view kAliasesLength[] = {"LEN", "CHAR_LENGTH", "CHARACTER_LENGTH", "TEXTLEN"};
constexpr std::string_view kAliasesLower[] = {"LCASE"};
constexpr std::string_view kAliasesUpper[] = {"UCASE"};
constexpr std::string_view kAliasesCeil[] = {"CEILING"};
constexpr std::string_view kAliasesToNumber[] = {"TO_DECIMAL", "TO_NUMERIC"};
constexpr std::string_view kAliasesTryToNumber[] = {"TRY_TO_DECIMAL", "TRY_TO_NUMERIC"};
constexpr std::string_view kAliasesTimestampFromParts[] = {"TIMESTAMPFROMPARTS"};
constexpr std::string_view kAliasesTimestampNtzFromParts[] = {"TIMESTAMPNTZFROMPARTS"};
constexpr std::string_view kAliasesTimestampLtzFromParts[] = {"TIMESTAMPLTZFROMPARTS"};
constexpr std::string_view kAliasesTimestampTzFromParts[] = {"TIMESTAMPTZFROMPARTS"};
constexpr std::string_view kAliasesDateFromParts[] = {"DATEFROMPARTS"};
constexpr std::string_view kAliasesTimeFromParts[] = {"TIMEFROMPARTS"};
constexpr std::string_view kAliasesTypeof[] = {"TOTYPENAME"};
constexpr std::string_view kAliasesConvert[] = {"TRY_CONVERT"};
constexpr std::string_view kAliasesBoolAnd[] = {"LOGICAL_AND", "EVERY"};
constexpr std::string_view kAliasesBoolOr[] = {"LOGICAL_OR"};
constexpr std::string_view kAliasesIf[] = {"IIF", "IFF"};

constexpr TypedFunctionSpec kTypedFunctionSpecs[] = {
    // AggregateCall
    {"COUNT_IF", kAliasesCountIf, S::AggregateCall}, {"COUNT", {}, S::AggregateCall},
    {"SUM", {}, S::AggregateCall}, {"AVG", {}, S::AggregateCall}, {"MIN", {}, S::AggregateCall},
    {"MAX", {}, S::AggregateCall}, {"ARRAY_AGG", {}, S::AggregateCall},
    {"ARRAY_CONCAT_AGG", {}, S::AggregateCall}, {"STDDEV", {}, S::AggregateCall},
    {"STDDEV_POP", {}, S::AggregateCall}, {"STDDEV_SAMP", {}, S::AggregateCall},
    {"VARIANCE", {}, S::AggregateCall}, {"VAR_POP", {}, S::AggregateCall}, {"VAR_SAMP", {}, S::AggregateCall},
    {"BOOL_AND", kAliasesBoolAnd, S::AggregateCall}, {"BOOL_OR", kAliasesBoolOr, S::AggregateCall},
    {"MEDIAN", {}, S::AggregateCall}, {"MODE", {}, S::AggregateCall}, {"FIRST", {}, S::AggregateCall},
    {"LAST", {}, S::AggregateCall}, {"ANY_VALUE", {}, S::AggregateCall},
    {"APPROX_DISTINCT", {}, S::AggregateCall}, {"APPROX_COUNT_DISTINCT", {}, S::AggregateCall},
    {"BIT_AND", {}, S::AggregateCall}, {"BIT_OR", {}, S::AggregateCall}, {"BIT_XOR", {}, S::AggregateCall},
    {"STRING_AGG", {}, S::AggregateCall}, {"GROUP_CONCAT", {}, S::AggregateCall},
    {"LISTAGG", {}, S::AggregateCall},
    // UnaryCall
    {"DAYOFWEEK", kAliasesDayofweek, S::UnaryCall}, {"DAYOFYEAR", kAliasesDayofyear, S::UnaryCall},
    {"DAYOFMONTH", kAliasesDayofmonth, S::UnaryCall}, {"WEEKOFYEAR", kAliasesWeekofyear, S::UnaryCall},
    {"LENGTH", kAliasesLength, S::UnaryCall}, {"LOWER", kAliasesLower, S::UnaryCall},
    {"UPPER", kAliasesUpper, S::UnaryCall}, {"TYPEOF", kAliasesTypeof, S::UnaryCall}, {"SIN", {}, S::UnaryCall},
    {"COS", {}, S::UnaryCall}, {"TAN", {}, S::UnaryCall}, {"ASIN", {}, S::UnaryCall},
    {"ACOS", {}, S::UnaryCall}, {"ATAN", {}, S::UnaryCall}, {"RADIANS", {}, S::UnaryCall},
    {"DEGREES", {}, S::UnaryCall}, {"YEAR", {}, S::UnaryCall}, {"MONTH", {}, S::UnaryCall},
    {"DAY", {}, S::UnaryCall}, {"HOUR", {}, S::UnaryCall}, {"MINUTE", {}, S::UnaryCall},
    {"SECOND", {}, S::UnaryCall}, {"DAYOFWEEK_ISO", {}, S::UnaryCall}, {"QUARTER", {}, S::UnaryCall},
    {"EPOCH", {}, S::UnaryCall}, {"EPOCH_MS", {}, S::UnaryCall}, {"ARRAY_LENGTH", {}, S::UnaryCall},
    {"ARRAY_SIZE", {}, S::UnaryCall}, {"CARDINALITY", {}, S::UnaryCall}, {"ARRAY_REVERSE", {}, S::UnaryCall},
    {"ARRAY_DISTINCT", {}, S::UnaryCall}, {"ARRAY_COMPACT", {}, S::UnaryCall}, {"EXPLODE", {}, S::UnaryCall},
    {"EXPLODE_OUTER", {}, S::UnaryCall}, {"MAP_FROM_ENTRIES", {}, S::UnaryCall}, {"MAP_KEYS", {}, S::UnaryCall},
    {"MAP_VALUES", {}, S::UnaryCall}, {"ABS", {}, S::UnaryCall}, {"SQRT", {}, S::UnaryCall},
    {"EXP", {}, S::UnaryCall}, {"LN", {}, S::UnaryCall},
    // BinaryCall
    {"STARTS_WITH", kAliasesStartsWith, S::BinaryCall}, {"ENDS_WITH", kAliasesEndsWith, S::BinaryCall},
    {"ATAN2", {}, S::BinaryCall}, {"MAP_FROM_ARRAYS", {}, S::BinaryCall},
    {"MAP_CONTAINS_KEY", {}, S::BinaryCall}, {"ELEMENT_AT", {}, S::BinaryCall}, {"CONTAINS", {}, S::BinaryCall},
    {"MOD", {}, S::BinaryCall}, {"POW", {}, S::BinaryCall}, {"ADD_MONTHS", {}, S::BinaryCall},
    {"MONTHS_BETWEEN", {}, S::BinaryCall}, {"NEXT_DAY", {}, S::BinaryCall},
    {"ARRAY_CONTAINS", {}, S::BinaryCall}, {"ARRAY_POSITION", {}, S::BinaryCall},
    {"ARRAY_APPEND", {}, S::BinaryCall}, {"ARRAY_PREPEND", {}, S::BinaryCall},
    {"ARRAY_UNION", {}, S::BinaryCall}, {"ARRAY_EXCEPT", {}, S::BinaryCall},
    {"ARRAY_REMOVE", {}, S::BinaryCall},
    // ConditionalCall
    {"IF", kAliasesIf, S::ConditionalCall},
    // CastCall
    {"TRY_CAST", kAliasesTryCast, S::CastCall},
    // SpecialCall
    {"SUBSTRING", kAliasesSubstring, S::SpecialCall}, {"DATE_PART", kAliasesDatePart, S::SpecialCall},
    {"DATEADD", kAliasesDateadd, S::SpecialCall}, {"DATEDIFF", kAliasesDatediff, S::SpecialCall},
    {"CEIL", kAliasesCeil, S::SpecialCall}, {"TO_NUMBER", kAliasesToNumber, S::SpecialCall},
    {"TRY_TO_NUMBER", kAliasesTryToNumber, S::SpecialCall},
    {"TIMESTAMP_FROM_PARTS", kAliasesTimestampFromParts, S::SpecialCall},
    {"TIMESTAMP_NTZ_FROM_PARTS", kAliasesTimestampNtzFromParts, S::SpecialCall},
    {"TIMESTAMP_LTZ_FROM_PARTS", kAliasesTimestampLtzFromParts, S::SpecialCall},
    {"TIMESTAMP_TZ_FROM_PARTS", kAliasesTimestampTzFromParts, S::SpecialCall},
    {"DATE_FROM_PARTS", kAliasesDateFromParts, S::SpecialCall},
    {"TIME_FROM_PARTS", kAliasesTimeFromParts, S::SpecialCall}, {"RANDOM", {}, S::SpecialCall},
    {"RAND", {}, S::SpecialCall}, {"PI", {}, S::SpecialCall}, {"LAST_DAY", {}, S::SpecialCall},
    {"POSITION", {}, S::SpecialCall}, {"STRPOS", {}, S::SpecialCall}, {"LOCATE", {}, S::SpecialCall},
    {"INSTR", {}, S::SpecialCall}, {"NORMALIZE", {}, S::SpecialCall}, {"INITCAP", {}, S::SpecialCall},
    {"FLOOR", {}, S::SpecialCall}, {"LOG", {}, S::SpecialCall}, {"FLATTEN", {}, S::SpecialCall},
    {"ARRAY_INTERSECT", {}, S::SpecialCall}, {"CURRENT_SCHEMAS", {}, S::SpecialCall},
    {"COALESCE", {}, S::SpecialCall}, {"IFNULL", {}, S::SpecialCall}, {"NVL", {}, S::SpecialCall},
    {"NVL2", {}, S::SpecialCall}, {"EXTRACT", {}, S::SpecialCall}, {"STRUCT", {}, S::SpecialCall},
    {"CHAR", {}, S::SpecialCall}, {"CHR", {}, S::SpecialCall}, {"RANGE_N", {}, S::SpecialCall},
    {"XMLTABLE", {}, S::SpecialCall}, {"XMLELEMENT", {}, S::SpecialCall}, {"XMLATTRIBUTES", {}, S::SpecialCall},
    {"XMLCOMMENT", {}, S::SpecialCall}, {"MATCH", {}, S::SpecialCall}, {"TRANSFORM", {}, S::SpecialCall},
    {"CONVERT", kAliasesConvert, S::SpecialCall}, {"TRIM", {}, S::SpecialCall}, {"OVERLAY", {}, S::SpecialCall},
    {"LIST", {}, S::SpecialCall}, {"MAP", {}, S::SpecialCall}, {"ARRAY", {}, S::SpecialCall},
    {"ROW_NUMBER", {}, S::SpecialCall}, {"RANK", {}, S::SpecialCall}, {"DENSE_RANK", {}, S::SpecialCall},
    {"PERCENT_RANK", {}, S::SpecialCall}, {"CUME_DIST", {}, S::SpecialCall}, {"NTILE", {}, S::SpecialCall},
    {"LEAD", {}, S::SpecialCall}, {"LAG", {}, S::SpecialCall}, {"FIRST_VALUE", {}, S::SpecialCall},
    {"LAST_VALUE", {}, S::SpecialCall}, {"NTH_VALUE", {}, S::SpecialCall}, {"JSON_EXTRACT", {}, S::SpecialCall},
    {"JSON_EXTRACT_SCALAR", {}, S::SpecialCall}, {"JSON_QUERY", {}, S::SpecialCall},
    {"JSON_VALUE", {}, S::SpecialCall}, {"JSON_ARRAY_LENGTH", {}, S::SpecialCall},
    {"JSON_KEYS", {}, S::SpecialCall}, {"JSON_TYPE", {}, S::SpecialCall}, {"TO_JSON", {}, S::SpecialCall},
    {"PARSE_JSON", {}, S::SpecialCall}, {"JSON_OBJECT", {}, S::SpecialCall}, {"JSON_ARRAY", {}, S::SpecialCall},
    {"JSON_ARRAYAGG", {}, S::SpecialCall}, {"JSON_OBJECTAGG", {}, S::SpecialCall},
    {"JSON_TABLE", {}, S::SpecialCall}, {"TRANSLATE", {}, S::SpecialCall},
};
using T = TokenType;

constexpr TokenType kDataTypeTokenKinds[] = {
    T::Bit, T::Boolean, T::TinyInt, T::UTinyInt, T::SmallInt, T::USmallInt, T::MediumInt, T::UMediumInt,
    T::Int, T::UInt, T::BigInt, T::UBigInt, T::BigNum, T::Int128, T::UInt128, T::Int256, T::UInt256, T::Float,
    T::Double, T::UDouble, T::Decimal, T::Decimal32, T::Decimal64, T::Decimal128, T::Decimal256, T::DecFloat,
    T::UDecimal, T::BigDecimal, T::Char, T::NChar, T::VarChar, T::NVarChar, T::BpChar, T::Text, T::MediumText,
    T::LongText, T::TinyText, T::Name, T::FixedString, T::Binary, T::VarBinary, T::Blob, T::MediumBlob,
    T::LongBlob, T::TinyBlob, T::Date, T::Date32, T::Time, T::TimeTz, T::TimeNs, T::Timestamp, T::TimestampTz,
    T::TimestampLtz, T::TimestampNtz, T::TimestampS, T::TimestampMs, T::TimestampNs, T::DateTime, T::DateTime2,
    T::DateTime64, T::SmallDateTime, T::Year, T::Interval, T::Json, T::JsonB, T::Uuid, T::Geography,
    T::GeographyPoint, T::Geometry, T::Point, T::Ring, T::LineString, T::MultiLineString, T::Polygon,
    T::MultiPolygon, T::Int4Range, T::Int4MultiRange, T::Int8Range, T::Int8MultiRange, T::NumRange,
    T::NumMultiRange, T::TsRange, T::TsMultiRange, T::TsTzRange, T::TsTzMultiRange, T::DateRange,
    T::DateMultiRange, T::HllSketch, T::HStore, T::Serial, T::SmallSerial, T::BigSerial, T::Xml, T::Super,
    T::PseudoType, T::UserDefined, T::Money, T::SmallMoney, T::RowVersion, T::Image, T::Variant, T::Object,
    T::ObjectIdentifier, T::Inet, T::IpAddress, T::IpPrefix, T::Ipv4, T::Ipv6, T::Unknown, T::Null, T::TDigest,
    T::Vector, T::Void, T::Dynamic, T::Enum, T::Enum8, T::Enum16, T::Array, T::List, T::LowCardinality, T::Map,
    T::Nullable, T::Range, T::File, T::Nested, T::Struct, T::AggregateFunction, T::SimpleAggregateFunction,
};

constexpr TokenType kNoParenFunctionTokenKinds[] = {
    T::CurrentDate, T::CurrentDateTime, T::CurrentTime, T::CurrentTimestamp, T::CurrentUser, T::CurrentRole,
    T::CurrentSchema, T::CurrentCatalog, T::LocalTime, T::LocalTimestamp, T::SysTimestamp, T::UtcDate,
    T::UtcTime, T::UtcTimestamp, T::SessionUser,
};

// A set of token kinds as a bitmask over the kind ids.
class TokenKindSet {
 public:
  template <size_t N>
  constexpr explicit TokenKindSet(const TokenType (&kinds)[N]) {
    for (TokenType k : kinds) words_[token_type_id(k) / 64] |= uint64_t{1} << (token_type_id(k) % 64);
  }
  constexpr bool contains(TokenType k) const {
    return (words_[token_type_id(k) / 64] >> (token_type_id(k) % 64)) & 1;
  }
  constexpr size_t size() const {
    size_t n = 0;
    for (uint64_t w : words_) n += static_cast<size_t>(__builtin_popcountll(w));
    return n;
  }

 private:
  std::array<uint64_t, (kTokenTypeCount + 63) / 64> words_{};
};

constexpr TokenKindSet kDataTypeTokenKindSet(kDataTypeTokenKinds);
constexpr TokenKindSet kNoParenFunctionTokenKindSet(kNoParenFunctionTokenKinds);
static_assert(kDataTypeTokenKindSet.size() == 128);
static_assert(kNoParenFunctionTokenKindSet.size() == 15);

constexpr FunctionRegistryLists kBuiltinLists{
    kNoParenNames, kAggregateNames, kTypedDispatchGroups, kParserDispatchClasses, kTypedFunctionSpecs,
};

// The entry of FunctionRegistryTables::no_paren_first_and_length for a non-empty name.
std::size_t first_letter_slot(std::string_view name) {
  const unsigned char c = static_cast<unsigned char>(name.front());
  return c >= 'A' && c <= 'Z' ? c - 'A' : 26;
}

template <typename Map, typename V>
Status insert_unique(Map& map, std::string_view key, V value, std::string_view what) {
  if (!map.emplace(key, value).second) return CoreError::internal(fmt::format("duplicate {} '{}'", what, key));
  return ok_status();
}

// Built on first use; the initialisation of a function-local static is thread-safe, and once done
// every later call costs one load and compare (lookups run for most names the parser reads).
const Result<FunctionRegistryTables>& registry_slot() {
  static const Result<FunctionRegistryTables> tables = build_function_registry_tables(kBuiltinLists);
  return tables;
}

const FunctionRegistryTables* registry_tables() {
  const auto& slot = registry_slot();
  return slot.ok() ? &slot.value() : nullptr;
}

template <typename Map>
auto find_in(const Map& map, std::string_view name) -> decltype(map.find(name)) {
  return map.empty() ? map.end() : map.find(name);
}

}  // namespace

const FunctionRegistryLists& builtin_function_registry_lists() { return kBuiltinLists; }

Result<FunctionRegistryTables> build_function_registry_tables(const FunctionRegistryLists& lists) {
  FunctionRegistryTables t;

  for (std::string_view name : lists.no_paren_names) t.function_name_registry[name] = {name, true, false};
  for (std::string_view name : lists.aggregate_names) {
    auto [it, inserted] = t.function_name_registry.try_emplace(name, FunctionNameInfo{name, false, true});
    if (!inserted) it->second.aggregate = true;
  }
  for (const auto& [name, info] : t.function_name_registry) {
    if (info.no_parens) {
      t.no_paren_function_names.insert(name);
      if (name.size() < 64) t.no_paren_first_and_length[first_letter_slot(name)] |= uint64_t{1} << name.size();
    }
    if (info.aggregate) t.aggregate_function_names.insert(name);
  }

  for (const auto& group : lists.typed_dispatch_groups)
    for (std::string_view name : group.names)
      TRY(insert_unique(t.typed_dispatch_groups, name, group.value, "typed dispatch group name"));
  for (const auto& group : lists.parser_dispatch_classes)
    for (std::string_view name : group.names)
      TRY(insert_unique(t.parser_dispatch_specs, name, group.value, "parser dispatch spec"));
  for (const TypedFunctionSpec& spec : lists.typed_function_specs)
    TRY(insert_unique(t.canonical_typed_function_specs, spec.name, &spec, "canonical typed function spec"));
  for (const TypedFunctionSpec& spec : lists.typed_function_specs)
    for (std::string_view alias : spec.aliases)
      TRY(insert_unique(t.typed_function_aliases, alias, spec.name, "typed function alias"));
  return t;
}

Status function_registry_status() {
  const auto& slot = registry_slot();
  if (slot.ok()) return ok_status();
  return CoreError(slot.error());
}

bool function_registry_contains(std::string_view name) {
  const auto* t = registry_tables();
  if (!t || name.empty()) return false;
  // Longer names than the mask covers are looked up as they are.
  if (name.size() < 64 && !((t->no_paren_first_and_length[first_letter_slot(name)] >> name.size()) & 1)) return false;
  return t->no_paren_function_names.contains(name);
}

bool is_aggregate_function_name(std::string_view name) {
  const auto* t = registry_tables();
  return t && t->aggregate_function_names.contains(name);
}

std::optional<TypedDispatchGroup> typed_dispatch_group(std::string_view name) {
  const auto* t = registry_tables();
  if (!t) return std::nullopt;
  auto it = find_in(t->typed_dispatch_groups, name);
  if (it == t->typed_dispatch_groups.end()) return std::nullopt;
  return it->second;
}

std::optional<ParserDispatchClass> parser_dispatch_class(std::string_view name) {
  const auto* t = registry_tables();
  if (!t) return std::nullopt;
  auto it = find_in(t->parser_dispatch_specs, name);
  if (it == t->parser_dispatch_specs.end()) return std::nullopt;
  return it->second;
}

const TypedFunctionSpec* canonical_typed_function_spec(std::string_view name) {
  const auto* t = registry_tables();
  if (!t) return nullptr;
  auto it = find_in(t->canonical_typed_function_specs, name);
  return it == t->canonical_typed_function_specs.end() ? nullptr : it->second;
}

std::string_view function_registry_typed_lookup(std::string_view name) {
  const auto* t = registry_tables();
  if (!t) return name;
  std::string_view candidate = name;
  if (auto it = find_in(t->typed_function_aliases, name); it != t->typed_function_aliases.end())
    candidate = it->second;
  auto spec = find_in(t->canonical_typed_function_specs, candidate);
  return spec == t->canonical_typed_function_specs.end() ? name : spec->second->name;
}

bool is_data_type_token_kind(TokenType kind) { return kDataTypeTokenKindSet.contains(kind); }

bool is_no_paren_function_token_kind(TokenType kind) { return kNoParenFunctionTokenKindSet.contains(kind); }

}  // namespace zsql
