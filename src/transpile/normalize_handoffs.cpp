// Phase 3 of normalize_node: which family takes a Function or AggregateFunction by its name, and
// the kind triggers of the two families that live outside this area (scalar functions and
// statements).
//
// The name entries are data: one row per name with the family, a fixed action, and, where the
// choice depends on the arguments or the dialects, a decider that gives the action or nothing.
// The rows are tried in the order written; the first that gives an action hands the node over.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "transpile/normalize_internal.hpp"

namespace zsql::norm {

namespace {

using D = DialectType;
constexpr DialectSet kTsqlFamily{D::TSQL, D::Fabric};
constexpr DialectSet kPostgresLike{D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave, D::CockroachDB};

using Decider = std::optional<uint8_t> (*)(const Function&, std::string_view upper, const NormalizationContext&);

struct NameEntry {
  std::string_view name;
  Family family;
  uint8_t action;      // the action when there is no decider
  Decider decide;      // nullptr: always `action`
};

// ---- Deciders of the scalar entries ------------------------------------------------------

std::optional<uint8_t> scalar_min_max(const Function& f, std::string_view, const NormalizationContext& c) {
  if (f.args.size() >= 2 && c.write != D::SQLite) return 19;
  return std::nullopt;
}
std::optional<uint8_t> scalar_nvl2(const Function& f, std::string_view, const NormalizationContext&) {
  if (f.args.size() == 2 || f.args.size() == 3) return 20;
  return std::nullopt;
}
std::optional<uint8_t> scalar_cbrt(const Function& f, std::string_view, const NormalizationContext& c) {
  if (f.args.size() == 1 && in(c.read, kPostgresLike) && in(c.write, kTsqlFamily)) return 18;
  return std::nullopt;
}
std::optional<uint8_t> scalar_ifnull(const Function& f, std::string_view, const NormalizationContext&) {
  if (f.args.size() == 2) return 21;
  return std::nullopt;
}
std::optional<uint8_t> scalar_is_ascii(const Function& f, std::string_view, const NormalizationContext&) {
  if (f.args.size() == 1) return 22;
  return std::nullopt;
}
std::optional<uint8_t> scalar_uniform(const Function&, std::string_view, const NormalizationContext& c) {
  if (c.write == D::Snowflake) return 7;
  return std::nullopt;
}
std::optional<uint8_t> scalar_trunc(const Function& f, std::string_view, const NormalizationContext& c) {
  if (f.args.size() < 2) return 7;
  if (f.args.size() == 2 && !is_string_literal(f.args[1])) return 7;
  return std::nullopt;
}
std::optional<uint8_t> scalar_concat_ws(const Function& f, std::string_view, const NormalizationContext& c) {
  if (c.read == D::PostgreSQL && f.args.size() >= 2 && in(c.write, kTsqlFamily)) return 17;
  return 7;
}
std::optional<uint8_t> scalar_concat(const Function& f, std::string_view, const NormalizationContext& c) {
  constexpr DialectSet kPipeTargets{D::Trino, D::Presto, D::ClickHouse};
  if (f.args.size() == 1) {
    if (in(c.read, {D::Redshift, D::PostgreSQL}) && in(c.write, kPipeTargets)) return 16;
    if (c.read == D::PostgreSQL && in(c.write, kTsqlFamily)) return 17;
  } else if (in(c.read, {D::PostgreSQL, D::Redshift}) && in(c.write, kPipeTargets)) {
    return 16;
  }
  return 7;
}
// STR_TO_DATE: the temporal family's entry first, the scalar family otherwise.
std::optional<uint8_t> scalar_str_to_date(const Function& f, std::string_view upper, const NormalizationContext& c) {
  if (temporal_function_trigger(f, upper, c)) return std::nullopt;
  return 7;
}

// ---- The entries for every pair, before the tables ---------------------------------------

std::optional<Decision> every_pair_entries(const Function& f, std::string_view n, const NormalizationContext& c) {
  const size_t argc = f.args.size();
  // 1. DATEPART from PostgreSQL for T-SQL.
  if (c.read == D::PostgreSQL && in(c.write, kTsqlFamily) && argc == 2 && (n == "DATEPART" || n == "DATE_PART"))
    return Decision{Family::Temporal, 0};
  // 2. Clock functions from Snowflake for ClickHouse.
  if (c.read == D::Snowflake && c.write == D::ClickHouse && argc <= 1 &&
      (n == "LOCALTIME" || n == "CURRENT_TIME" || n == "LOCALTIMESTAMP" || n == "CURRENT_TIMESTAMP" ||
       n == "CURRENT_TIMESTAMP_LTZ"))
    return Decision{Family::Temporal, 1};
  // 3. JSON and JSON_VALID; DATEPART towards Snowflake.
  if (n == "JSON" || n == "JSON_VALID") {
    if (auto a = json_function_trigger(f, n, c)) return Decision{Family::Json, *a};
  }
  if ((n == "DATEPART" || n == "DATE_PART") && c.read != D::Snowflake && c.write == D::Snowflake && argc == 2 &&
      is_string_literal(f.args[0]))
    return Decision{Family::Temporal, 5};
  // 4, 5. LEAST / GREATEST and ROUND.
  if ((n == "LEAST" || n == "GREATEST") && argc >= 2 && in(c.read, {D::BigQuery, D::Snowflake}) &&
      in(c.write, {D::PostgreSQL, D::ClickHouse}))
    return Decision{Family::Scalar, 0};
  if (n == "ROUND" && argc >= 1 && c.read == D::Snowflake && c.write == D::ClickHouse)
    return Decision{Family::Scalar, 1};
  // 6. ARRAY_GENERATE_RANGE from Snowflake.
  if (c.read == D::Snowflake && n == "ARRAY_GENERATE_RANGE") {
    if (auto a = collections_function_trigger(f, n, c)) return Decision{Family::Collections, *a};
  }
  // 7. DATE_TRUNC and TO_DATE from Snowflake for DuckDB.
  if (c.read == D::Snowflake && c.write == D::DuckDB && (n == "DATE_TRUNC" || n == "TO_DATE")) {
    if (auto a = types_function_trigger(f, n, c)) return Decision{Family::Types, *a};
  }
  // 8. CONVERT_TIMEZONE towards Redshift.
  if (c.read != D::Redshift && c.write == D::Redshift && n == "CONVERT_TIMEZONE" && (argc == 2 || argc == 3))
    return Decision{Family::Temporal, 2};
  // 9. Regular-expression functions.
  if (auto a = operators_regexp_function_trigger(f, n, c)) return Decision{Family::Operators, *a};
  // 10. _BQ_TO_HEX.
  if (n == "_BQ_TO_HEX") return Decision{Family::Scalar, 3};
  return std::nullopt;
}

// ---- Tables A, B and C -------------------------------------------------------------------

constexpr std::string_view kTableA[] = {
    "CURRENT_DATE", "CURRENT_DATETIME", "CURRENT_TIME", "CURRENT_TIMESTAMP", "DATETIME",
    "DATETIME_DIFF", "DATE_ADD", "DATE_DIFF", "FORMAT_DATETIME", "GENERATE_DATE_ARRAY",
    "INSTR", "MAKE_INTERVAL", "TIMESTAMP_DIFF", "TIME_DIFF", "TO_HEX",
};

constexpr std::string_view kTableB[] = {
    "ARRAY_CONCAT", "ARRAY_CONCAT_AGG", "ARRAY_TO_STRING", "CONCAT", "CONTAINS_SUBSTR", "COUNTIF",
    "CURRENT_DATE", "CURRENT_DATETIME", "CURRENT_TIME", "CURRENT_TIMESTAMP", "DATETIME", "DATETIME_ADD",
    "DATETIME_DIFF", "DATETIME_SUB", "DATETIME_TRUNC", "DATE_ADD", "DATE_DIFF", "DATE_SUB", "DATE_TRUNC", "DIV",
    "EDIT_DISTANCE", "FORMAT_DATE", "FORMAT_DATETIME", "FORMAT_TIMESTAMP", "GENERATE_ARRAY",
    "GENERATE_DATE_ARRAY", "GENERATE_TIMESTAMP_ARRAY", "GENERATE_UUID", "INSTR", "INT64", "JSON_QUERY",
    "JSON_VALUE_ARRAY", "LAST_DAY", "MAKE_INTERVAL", "MD5", "MOD", "PARSE_DATE", "PARSE_DATETIME",
    "PARSE_TIMESTAMP", "PERCENTILE_CONT", "REGEXP_CONTAINS", "REGEXP_EXTRACT", "REGEXP_EXTRACT_ALL", "ROUND",
    "SAFE_ADD", "SAFE_CAST", "SAFE_DIVIDE", "SAFE_MULTIPLY", "SAFE_SUBTRACT", "SHA1", "SHA256", "SHA512",
    "STRING", "STRUCT", "TIME", "TIMESTAMP", "TIMESTAMP_ADD", "TIMESTAMP_DIFF", "TIMESTAMP_MICROS",
    "TIMESTAMP_MILLIS", "TIMESTAMP_SECONDS", "TIMESTAMP_SUB", "TIMESTAMP_TRUNC", "TIME_ADD", "TIME_DIFF",
    "TIME_SUB", "TO_HEX", "TO_HEX_MD5", "TO_JSON_STRING", "UNIX_DATE", "UNIX_MICROS", "UNIX_MILLIS",
    "UNIX_SECONDS",
};

// Table C: the names that go to the scalar family with action 7 whatever their arguments.
constexpr std::string_view kTableCScalar7[] = {
    "ADD_MONTHS", "AGGREGATE", "APPROX_COUNT_DISTINCT", "APPROX_DISTINCT", "APPROX_PERCENTILE",
    "APPROX_QUANTILE", "ARBITRARY", "ARRAYJOIN", "ARRAYS_OVERLAP", "ARRAY_CAT", "ARRAY_COMPACT",
    "ARRAY_CONCAT", "ARRAY_CONSTRUCT", "ARRAY_CONTAINS", "ARRAY_FILTER", "ARRAY_HAS_ANY",
    "ARRAY_INTERSECTION", "ARRAY_JOIN", "ARRAY_LENGTH", "ARRAY_MAX", "ARRAY_MIN", "ARRAY_PREPEND",
    "ARRAY_REMOVE", "ARRAY_REVERSE", "ARRAY_REVERSE_SORT", "ARRAY_SLICE", "ARRAY_SORT", "ARRAY_TO_STRING",
    "BSON_EXTRACT_BSON", "CARDINALITY", "CHAR", "COLLECT_LIST", "COLLECT_SET", "CONTAINS", "CONVERT",
    "COUNT_BIG", "CURDATE", "CURRENT_SCHEMA", "CURRENT_SCHEMAS", "CURRENT_VERSION", "CURTIME", "DATEADD",
    "DATEDIFF", "DATEFROMPARTS", "DATENAME", "DATEPART", "DATETIMEFROMPARTS", "DATETRUNC", "DATE_ADD",
    "DATE_DIFF", "DATE_FORMAT", "DATE_PARSE", "DATE_PART", "DATE_SUB", "DBMS_RANDOM.VALUE", "DECODE",
    "EDITDIST3", "ELEMENT_AT", "ENCODE", "EOMONTH", "EPOCH", "EPOCH_MS", "EXPLODE", "EXPLODE_OUTER",
    "FARM_FINGERPRINT", "FILTER", "FORMAT", "FORMATDATETIME", "FORMAT_DATE", "FORMAT_DATETIME",
    "FORMAT_NUMBER", "FROM_BASE64", "FROM_HEX", "FROM_ISO8601_DATE", "FROM_ISO8601_TIMESTAMP",
    "FROM_ISO8601_TIMESTAMP_NANOS", "FROM_UNIXTIME", "FROM_UTC_TIMESTAMP", "FROM_UTF8", "GENERATE_DATE_ARRAY",
    "GETDATE", "HAS", "HASHBYTES", "HEX", "ILIKE", "INSTR", "ISINF", "ISNAN", "ISNULL", "IS_NAN",
    "JAROWINKLER_SIMILARITY", "JSON_ARRAYAGG", "JSON_EXTRACT", "JSON_EXTRACT_JSON", "JSON_EXTRACT_PATH",
    "JSON_EXTRACT_PATH_TEXT", "JSON_EXTRACT_SCALAR", "JSON_FORMAT", "JSON_GROUP_ARRAY", "JSON_GROUP_OBJECT",
    "JSON_KEYS", "JSON_QUERY", "JSON_REMOVE", "JSON_SEARCH", "JSON_SET", "JSON_VALUE", "LAST_DAY",
    "LAST_DAY_OF_MONTH", "LEFT", "LEN", "LEVENSHTEIN", "LIKE", "LIST_CONCAT", "LIST_CONTAINS", "LIST_FILTER",
    "LIST_HAS", "LIST_HAS_ANY", "LIST_REVERSE_SORT", "LIST_SORT", "LIST_TRANSFORM", "LOCATE", "LOGICAL_AND",
    "LOGICAL_OR", "LTRIM", "MAKE_DATE", "MAP", "MAP_FROM_ARRAYS", "MAP_FROM_ENTRIES", "MONTHNAME",
    "MONTHS_ADD", "MONTHS_BETWEEN", "NVL", "PARSE_DATE", "PARSE_DATETIME", "PARSE_JSON", "PARSE_TIMESTAMP",
    "PERCENTILE_APPROX", "PERCENTILE_CONT", "PERCENTILE_DISC", "POSEXPLODE", "QUANTILE", "QUANTILE_CONT",
    "QUANTILE_DISC", "RANGE", "REDUCE", "REGEXP_EXTRACT", "REGEXP_FULL_MATCH", "REGEXP_LIKE", "REGEXP_MATCHES",
    "REGEXP_SPLIT", "REGEXP_SUBSTR", "REPLICATE", "RIGHT", "RLIKE", "RTRIM", "SCHEMA_NAME", "SIZE",
    "SORT_ARRAY", "SPLIT", "SPLITBYREGEXP", "SPLITBYSTRING", "SPLIT_PART", "SPLIT_TO_ARRAY", "STARTSWITH",
    "STARTS_WITH", "STDDEV", "STRFTIME", "STRING", "STRING_AGG", "STRING_TO_ARRAY", "STRPOS", "STRPTIME",
    "STRTOL", "STRUCT_EXTRACT", "STR_SPLIT", "STR_SPLIT_REGEX", "STR_TO_MAP", "STR_TO_TIME", "SUBSTRINGINDEX",
    "SYSDATE", "TOMONDAY", "TOSTARTOFMONTH", "TOSTARTOFWEEK", "TOSTARTOFYEAR", "TO_BASE64", "TO_CHAR",
    "TO_DATE", "TO_DAYS", "TO_HEX", "TO_JSON", "TO_TIMESTAMP", "TO_UNIXTIME", "TO_UNIX_TIMESTAMP",
    "TO_UTC_TIMESTAMP", "TO_UTF8", "TO_VARIANT", "TRY_CONVERT", "TRY_DIVIDE", "TRY_ELEMENT_AT", "UNHEX",
    "UNICODE", "UNIX_TIMESTAMP", "UUID", "VARIANCE", "WEEKOFYEAR", "XOR",
};

// Table C: the conditional scalar entries and the entries of the other families. A name holds
// its rows in the order they are tried.
const NameEntry kTableCOther[] = {
    {"MIN", Family::Scalar, 19, scalar_min_max},
    {"MAX", Family::Scalar, 19, scalar_min_max},
    {"NVL2", Family::Scalar, 20, scalar_nvl2},
    {"CBRT", Family::Scalar, 18, scalar_cbrt},
    {"IFNULL", Family::Scalar, 21, scalar_ifnull},
    {"IS_ASCII", Family::Scalar, 22, scalar_is_ascii},
    {"STR_POSITION", Family::Scalar, 23, nullptr},
    {"UNIFORM", Family::Scalar, 7, scalar_uniform},
    {"TRUNC", Family::Temporal, 8, temporal_function_trigger},
    {"TRUNC", Family::Scalar, 7, scalar_trunc},
    {"TRUNCATE", Family::Scalar, 7, scalar_trunc},
    {"CONCAT_WS", Family::Scalar, 7, scalar_concat_ws},
    {"CONCAT", Family::Scalar, 7, scalar_concat},
    {"STR_TO_DATE", Family::Temporal, 29, temporal_function_trigger},
    {"STR_TO_DATE", Family::Scalar, 7, scalar_str_to_date},
    // Collections.
    {"ARRAY", Family::Collections, 2, collections_function_trigger},
    {"STRUCT", Family::Collections, 8, collections_function_trigger},
    {"ARRAY_SUM", Family::Collections, 12, collections_function_trigger},
    {"ARRAY_ANY", Family::Collections, 14, collections_function_trigger},
    {"ARRAY_SIZE", Family::Collections, 13, collections_function_trigger},
    {"GENERATE_SERIES", Family::Collections, 11, collections_function_trigger},
    // Temporal.
    {"DATE_BIN", Family::Temporal, 11, temporal_function_trigger},
    {"DATE_TRUNC", Family::Temporal, 27, temporal_function_trigger},
    {"DATE_TO_DI", Family::Temporal, 18, temporal_function_trigger},
    {"DI_TO_DATE", Family::Temporal, 19, temporal_function_trigger},
    {"UNIX_TO_STR", Family::Temporal, 21, temporal_function_trigger},
    {"TIME_TO_STR", Family::Temporal, 25, temporal_function_trigger},
    {"STR_TO_UNIX", Family::Temporal, 26, temporal_function_trigger},
    {"UNIX_TO_TIME", Family::Temporal, 22, temporal_function_trigger},
    {"TIME_TO_UNIX", Family::Temporal, 24, temporal_function_trigger},
    {"TS_OR_DS_ADD", Family::Temporal, 30, temporal_function_trigger},
    {"TS_OR_DI_TO_DI", Family::Temporal, 20, temporal_function_trigger},
    {"TIMESTAMP_TRUNC", Family::Temporal, 28, temporal_function_trigger},
    {"TS_OR_DS_TO_DATE", Family::Temporal, 12, temporal_function_trigger},
    {"DATE_STR_TO_DATE", Family::Temporal, 14, temporal_function_trigger},
    {"TIME_STR_TO_DATE", Family::Temporal, 15, temporal_function_trigger},
    {"TIME_STR_TO_TIME", Family::Temporal, 16, temporal_function_trigger},
    {"TIME_STR_TO_UNIX", Family::Temporal, 32, temporal_function_trigger},
    {"TIME_TO_TIME_STR", Family::Temporal, 33, temporal_function_trigger},
    {"DATE_TO_DATE_STR", Family::Temporal, 17, temporal_function_trigger},
    {"UNIX_TO_TIME_STR", Family::Temporal, 23, temporal_function_trigger},
    {"DATE_FROM_UNIX_DATE", Family::Temporal, 31, temporal_function_trigger},
    {"TS_OR_DS_TO_DATE_STR", Family::Temporal, 13, temporal_function_trigger},
    // Aggregates.
    {"ANY", Family::Aggregates, 28, aggregates_function_trigger},
    {"UNIQ", Family::Aggregates, 27, aggregates_function_trigger},
    {"MAX_BY", Family::Aggregates, 7, aggregates_function_trigger},
    {"MIN_BY", Family::Aggregates, 7, aggregates_function_trigger},
    // JSON.
    {"JSON_AGG", Family::Json, 2, json_function_trigger},
    {"JSONB_AGG", Family::Json, 2, json_function_trigger},
    {"JSONB_EXISTS", Family::Json, 16, json_function_trigger},
    {"JSON_OBJECT_AGG", Family::Json, 15, json_function_trigger},
    {"JSONB_OBJECT_AGG", Family::Json, 15, json_function_trigger},
    {"JSON_BUILD_OBJECT", Family::Json, 1, json_function_trigger},
    {"JSONB_BUILD_OBJECT", Family::Json, 1, json_function_trigger},
    // Operators.
    {"DIV", Family::Operators, 17, operators_function_trigger},
};

using EntryList = std::vector<NameEntry>;
using NameIndex = std::unordered_map<std::string_view, EntryList>;

// Built once: name -> the rows of that name in table order.
const NameIndex& table_c_index() {
  static const NameIndex index = [] {
    NameIndex map;
    for (const NameEntry& e : kTableCOther) map[e.name].push_back(e);
    for (std::string_view name : kTableCScalar7) {
      EntryList& rows = map[name];
      // The unconditional scalar row comes after a name's other rows only where a name has both
      // (none does today); it is the only row otherwise.
      rows.push_back(NameEntry{name, Family::Scalar, 7, nullptr});
    }
    return map;
  }();
  return index;
}

template <size_t N>
bool contains_name(const std::string_view (&names)[N], std::string_view name) {
  for (std::string_view n : names)
    if (n.size() == name.size() && n == name) return true;
  return false;
}

}  // namespace

std::optional<Decision> function_name_decision(const Function& f, std::string_view n,
                                               const NormalizationContext& c) {
  if (auto d = every_pair_entries(f, n, c)) return d;
  if (c.read == D::BigQuery) {
    if (c.write == D::BigQuery) {
      if (contains_name(kTableA, n)) return Decision{Family::Scalar, 2};
      return std::nullopt;
    }
    if (contains_name(kTableB, n)) return Decision{Family::Scalar, 2};
    if (n == "ARRAY") {
      if (auto a = collections_function_trigger(f, n, c)) return Decision{Family::Collections, *a};
    }
    return std::nullopt;
  }
  const NameIndex& index = table_c_index();
  auto it = index.find(n);
  if (it == index.end()) return std::nullopt;
  for (const NameEntry& e : it->second) {
    if (e.decide == nullptr) return Decision{e.family, e.action};
    if (auto a = e.decide(f, n, c)) return Decision{e.family, *a};
  }
  return std::nullopt;
}

std::optional<Decision> aggregate_function_name_decision(const AggregateFunction& f, std::string_view n,
                                                         const NormalizationContext& c) {
  if (auto a = aggregates_aggregate_function_trigger(f, n, c)) return Decision{Family::Aggregates, *a};
  if (n == "ARBITRARY" || n == "AGGREGATE" || n == "JSON_ARRAYAGG") return Decision{Family::Scalar, 7};
  if (auto a = json_aggregate_function_trigger(f, n, c)) return Decision{Family::Json, *a};
  return std::nullopt;
}

// ---- Kind triggers of the scalar-function and statement families --------------------------

namespace {

constexpr DialectSet kEvery = kAnyDialect;

bool escape_with_control_characters(const Expression& n, const NormalizationContext&) {
  const auto* e = n.as<Literal>().get_if<Literal::EscapeString>();
  return e != nullptr && e->value.find_first_of("\n\r\t") != std::string::npos;
}
bool interval_text_with_unit(const Expression& n, const NormalizationContext&) {
  const Interval& iv = n.as<Interval>();
  return iv.unit.has_value() && iv.this_.has_value() && is_string_literal(*iv.this_);
}
bool over_lower(const Expression& n, const NormalizationContext&) { return n.as<UnaryFunc>().this_.is(NodeKind::Lower); }
bool lower_of_lower_or_hex(const Expression& n, const NormalizationContext& c) {
  const Expression& arg = n.as<UnaryFunc>().this_;
  if (arg.is(NodeKind::Lower)) return true;
  return c.write == D::BigQuery && arg.is(NodeKind::Function) && arg.as<Function>().name == "TO_HEX";
}
bool written_ifnull(const Expression& n, const NormalizationContext& c) {
  const VarArgFunc& f = n.as<VarArgFunc>();
  return f.original_name.has_value() && *f.original_name == "IFNULL" && !(c.read == D::BigQuery && c.write == D::BigQuery);
}
bool has_original_name(const Expression& n, const NormalizationContext&) {
  return n.as<BinaryFunc>().original_name.has_value();
}
bool last_day_with_unit(const Expression& n, const NormalizationContext&) { return n.as<LastDayFunc>().unit.has_value(); }
bool plain_to_number(const Expression& n, const NormalizationContext&) {
  const ToNumber& t = n.as<ToNumber>();
  return !t.format.has_value() && !t.nlsparam.has_value() && !t.precision.has_value() && !t.scale.has_value();
}
bool plain_json_array(const Expression& n, const NormalizationContext&) {
  const JSONArray& a = n.as<JSONArray>();
  return !a.null_handling.has_value() && !a.return_type.has_value() && !a.strict.has_value();
}
bool with_position(const Expression& n, const NormalizationContext&) { return n.as<StrPosition>().position.has_value(); }
bool ascending_rows_window(const Expression& n, const NormalizationContext&) {
  const WindowFunction& w = n.as<WindowFunction>();
  const bool ascending =
      std::any_of(w.over.order_by.begin(), w.over.order_by.end(), [](const Ordered& o) { return !o.desc; });
  return ascending && (!w.over.frame.has_value() || w.over.frame->kind == WindowFrameKind::Rows);
}

constexpr KindRule kScalarRules[] = {
    {NodeKind::Literal, kEvery, kEvery, escape_with_control_characters, 10},
    {NodeKind::Interval, kEvery, {D::PostgreSQL, D::Snowflake, D::Redshift}, interval_text_with_unit, 11},
    {NodeKind::Upper, {D::BigQuery}, kEvery, over_lower, 5},
    {NodeKind::Lower, {D::BigQuery}, kEvery, lower_of_lower_or_hex, 4},
    {NodeKind::Round, {D::Snowflake}, {D::ClickHouse}, nullptr, 1},
    {NodeKind::Cbrt, kPostgresLike, kTsqlFamily, nullptr, 18},
    {NodeKind::Coalesce, kEvery, kEvery, written_ifnull, 21},
    {NodeKind::Nvl, kEvery, kEvery, has_original_name, 8},
    {NodeKind::Nvl2, kEvery, all_but({D::Snowflake, D::Spark, D::Redshift, D::Oracle, D::Databricks, D::Teradata}),
     nullptr, 20},
    {NodeKind::Decode, kEvery, all_but({D::Snowflake, D::Oracle}), nullptr, 24},
    {NodeKind::DecodeCase, kEvery, all_but({D::Snowflake, D::Oracle}), nullptr, 24},
    {NodeKind::LastDay, {D::BigQuery}, all_but({D::BigQuery, D::Snowflake}), last_day_with_unit, 6},
    {NodeKind::JsonArray, kEvery, {D::Snowflake}, nullptr, 7},
    {NodeKind::Filter, kEvery, {D::Snowflake}, nullptr, 13},
    {NodeKind::CombinedParameterizedAgg, kEvery, kEvery, nullptr, 7},
    {NodeKind::ToNumber, kEvery, all_but({D::Snowflake, D::Oracle, D::Teradata}), plain_to_number, 7},
    {NodeKind::CurrentUser, kEvery, {D::Snowflake}, nullptr, 9},
    {NodeKind::CurrentUser, kEvery, {D::Spark, D::Databricks}, nullptr, 15},
    {NodeKind::JSONArray, kEvery, {D::Snowflake}, plain_json_array, 7},
    {NodeKind::JSONArrayAgg, kEvery, {D::PostgreSQL}, nullptr, 7},
    {NodeKind::StrPosition, kEvery, {D::DuckDB, D::Trino, D::Presto, D::Athena}, with_position, 14},
    {NodeKind::WindowFunction, {D::DuckDB}, {D::MySQL}, ascending_rows_window, 12},
};

bool sample_without_method(const OptBox<Sample>& sample) { return sample.has_value() && !sample->explicit_method; }

bool create_table_has_comment(const CreateTable& create) {
  if (!create.properties.empty()) return true;
  for (const ColumnDef& col : create.columns) {
    if (col.comment.has_value()) return true;
    for (const ColumnConstraint& cc : col.constraints)
      if (cc.is<ColumnConstraint::Comment>()) return true;
  }
  return false;
}

bool like_only(const Expression& n, const NormalizationContext&) {
  const CreateTable& create = n.as<CreateTable>();
  if (!create.columns.empty()) return false;
  for (const TableConstraint& tc : create.constraints)
    if (tc.is<TableConstraint::Like>()) return true;
  return false;
}
bool straight_join_column(const Expression& n, const NormalizationContext&) {
  const Column& col = n.as<Column>();
  return col.name.name == "STRAIGHT_JOIN" && !col.table.has_value();
}
bool hashed_table(const Expression& n, const NormalizationContext&) {
  return n.payload<NodeKind::Table>().name.name.starts_with('#');
}
bool table_sample_without_method(const Expression& n, const NormalizationContext&) {
  return sample_without_method(n.payload<NodeKind::Table>().table_sample);
}
bool hashed_create(const Expression& n, const NormalizationContext&) {
  return n.as<CreateTable>().name.name.name.starts_with('#');
}
bool commented_create(const Expression& n, const NormalizationContext&) {
  return create_table_has_comment(n.as<CreateTable>());
}
bool hashed_drop(const Expression& n, const NormalizationContext&) {
  for (const TableRef& t : n.as<DropTable>().names)
    if (t.name.name.starts_with('#')) return true;
  return false;
}
const AlterTableAction::RenameTable* first_rename(const Expression& n) {
  const AlterTable& alter = n.as<AlterTable>();
  if (alter.actions.empty()) return nullptr;
  return alter.actions.front().get_if<AlterTableAction::RenameTable>();
}
bool renames(const Expression& n, const NormalizationContext&) { return first_rename(n) != nullptr; }
bool renames_into_schema(const Expression& n, const NormalizationContext&) {
  const auto* rename = first_rename(n);
  return rename != nullptr && rename->value.schema.has_value();
}
bool item_without_kind(const Expression& n, const NormalizationContext&) {
  for (const SetItem& item : n.as<SetStatement>().items)
    if (!item.kind.has_value()) return true;
  return false;
}
bool sample_clause_without_method(const Expression& n, const NormalizationContext&) {
  return sample_without_method(n.as<TableSample>().sample);
}

constexpr KindRule kStatementRules[] = {
    {NodeKind::Column, {D::DuckDB}, {D::MySQL, D::DuckDB}, straight_join_column, 7},
    {NodeKind::Table, kTsqlFamily, all_but(kTsqlFamily), hashed_table, 3},
    {NodeKind::Table, all_but({D::Snowflake}), {D::Snowflake}, table_sample_without_method, 8},
    {NodeKind::CreateTable, kTsqlFamily, all_but(kTsqlFamily), hashed_create, 3},
    {NodeKind::CreateTable, kEvery, {D::DuckDB, D::SQLite, D::Drill}, like_only, 9},
    {NodeKind::CreateTable, kEvery, kTsqlFamily, like_only, 10},
    {NodeKind::CreateTable, kEvery, {D::ClickHouse}, like_only, 11},
    {NodeKind::CreateTable, {D::DuckDB, D::Hive, D::Spark, D::Databricks}, {D::DuckDB}, commented_create, 5},
    {NodeKind::DropTable, kTsqlFamily, all_but(kTsqlFamily), hashed_drop, 3},
    {NodeKind::AlterTable, kEvery, kTsqlFamily, renames, 6},
    {NodeKind::AlterTable, kEvery, {D::PostgreSQL, D::BigQuery, D::DuckDB, D::Redshift, D::Doris, D::StarRocks},
     renames_into_schema, 2},
    {NodeKind::SetStatement, all_but(kTsqlFamily), {D::DuckDB}, item_without_kind, 0},
    {NodeKind::TableSample, all_but({D::Snowflake}), {D::Snowflake}, sample_clause_without_method, 8},
    {NodeKind::TableSample, kEvery, {D::DuckDB}, sample_clause_without_method, 4},
};

}  // namespace

std::optional<uint8_t> scalar_kind_trigger(const Expression& node, const NormalizationContext& c) {
  return first_kind_rule<kScalarRules>(node, c);
}

std::optional<uint8_t> statement_kind_trigger(const Expression& node, const NormalizationContext& c) {
  return first_kind_rule<kStatementRules>(node, c);
}

bool has_json_returning_type(const Expression& node) {
  switch (node.kind()) {
    case NodeKind::JSONObject: return node.as<JSONObject>().return_type.has_value();
    case NodeKind::JSONObjectAgg: return node.as<JSONObjectAgg>().return_type.has_value();
    case NodeKind::JSONArray: return node.as<JSONArray>().return_type.has_value();
    case NodeKind::JSONArrayAgg: return node.as<JSONArrayAgg>().return_type.has_value();
    case NodeKind::JsonObject: return node.as<JsonObjectFunc>().returning_type.has_value();
    default: return false;
  }
}

}  // namespace zsql::norm
