// Phase 3 of normalize_node: which family takes a Function or AggregateFunction by its name, and
// the kind triggers of the two families that live outside this area (scalar functions and
// statements).
//
// The name entries are data: one row per name with the family, a fixed action, and, where the
// choice depends on the arguments or the dialects, a decider that gives the action or nothing.
// The rows are tried in the order written; the first that gives an action hands the node over.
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

// ---- Kind triggers of the scalar-function family ----------------------------------------

std::optional<uint8_t> scalar_kind_trigger(const Expression& node, const NormalizationContext& c) {
  switch (node.kind()) {
    case NodeKind::Literal: {
      const Literal& lit = node.as<Literal>();
      if (const auto* e = lit.get_if<Literal::EscapeString>())
        if (e->value.find_first_of("\n\r\t") != std::string::npos) return 10;
      return std::nullopt;
    }
    case NodeKind::Interval: {
      if (!in(c.write, {D::PostgreSQL, D::Snowflake, D::Redshift})) return std::nullopt;
      const Interval& iv = node.as<Interval>();
      if (iv.unit.has_value() && iv.this_.has_value() && is_string_literal(*iv.this_)) return 11;
      return std::nullopt;
    }
    case NodeKind::Upper:
      if (c.read == D::BigQuery && node.as<UnaryFunc>().this_.is(NodeKind::Lower)) return 5;
      return std::nullopt;
    case NodeKind::Lower: {
      const Expression& arg = node.as<UnaryFunc>().this_;
      if (c.read == D::BigQuery && arg.is(NodeKind::Lower)) return 4;
      if (c.read == D::BigQuery && c.write == D::BigQuery && arg.is(NodeKind::Function) &&
          arg.as<Function>().name == "TO_HEX")
        return 4;
      return std::nullopt;
    }
    case NodeKind::Round:
      if (c.read == D::Snowflake && c.write == D::ClickHouse) return 1;
      return std::nullopt;
    case NodeKind::Cbrt:
      if (in(c.read, kPostgresLike) && in(c.write, kTsqlFamily)) return 18;
      return std::nullopt;
    case NodeKind::Coalesce: {
      const VarArgFunc& f = node.as<VarArgFunc>();
      if (f.original_name.has_value() && *f.original_name == "IFNULL" &&
          !(c.read == D::BigQuery && c.write == D::BigQuery))
        return 21;
      return std::nullopt;
    }
    case NodeKind::Nvl:
      if (node.as<BinaryFunc>().original_name.has_value()) return 8;
      return std::nullopt;
    case NodeKind::Nvl2:
      if (!in(c.write, {D::Snowflake, D::Spark, D::Redshift, D::Oracle, D::Databricks, D::Teradata})) return 20;
      return std::nullopt;
    case NodeKind::Decode:
    case NodeKind::DecodeCase:
      if (!in(c.write, {D::Snowflake, D::Oracle})) return 24;
      return std::nullopt;
    case NodeKind::LastDay:
      if (c.read == D::BigQuery && !in(c.write, {D::BigQuery, D::Snowflake}) &&
          node.as<LastDayFunc>().unit.has_value())
        return 6;
      return std::nullopt;
    case NodeKind::JsonArray:
      if (c.write == D::Snowflake) return 7;
      return std::nullopt;
    case NodeKind::Filter:
      if (c.write == D::Snowflake) return 13;
      return std::nullopt;
    case NodeKind::CombinedParameterizedAgg:
      return 7;
    case NodeKind::ToNumber: {
      const ToNumber& t = node.as<ToNumber>();
      if (!t.format.has_value() && !t.nlsparam.has_value() && !t.precision.has_value() && !t.scale.has_value() &&
          !in(c.write, {D::Snowflake, D::Oracle, D::Teradata}))
        return 7;
      return std::nullopt;
    }
    case NodeKind::CurrentUser:
      if (c.write == D::Snowflake) return 9;
      if (in(c.write, {D::Spark, D::Databricks})) return 15;
      return std::nullopt;
    case NodeKind::JSONArray: {
      if (c.write != D::Snowflake) return std::nullopt;
      const JSONArray& a = node.as<JSONArray>();
      if (!a.null_handling.has_value() && !a.return_type.has_value() && !a.strict.has_value()) return 7;
      return std::nullopt;
    }
    case NodeKind::JSONArrayAgg:
      if (c.write == D::PostgreSQL) return 7;
      return std::nullopt;
    case NodeKind::StrPosition:
      if (node.as<StrPosition>().position.has_value() && in(c.write, {D::DuckDB, D::Trino, D::Presto, D::Athena}))
        return 14;
      return std::nullopt;
    case NodeKind::WindowFunction: {
      if (c.read != D::DuckDB || c.write != D::MySQL) return std::nullopt;
      const WindowFunction& w = node.as<WindowFunction>();
      bool ascending = std::any_of(w.over.order_by.begin(), w.over.order_by.end(),
                                   [](const Ordered& o) { return !o.desc; });
      if (!ascending) return std::nullopt;
      if (!w.over.frame.has_value() || w.over.frame->kind == WindowFrameKind::Rows) return 12;
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

// ---- Kind triggers of the statement family --------------------------------------------

namespace {
bool sample_without_method(const OptBox<Sample>& sample) {
  return sample.has_value() && !sample->explicit_method;
}

bool create_table_has_comment(const CreateTable& create) {
  if (!create.properties.empty()) return true;
  for (const ColumnDef& col : create.columns) {
    if (col.comment.has_value()) return true;
    for (const ColumnConstraint& cc : col.constraints)
      if (cc.is<ColumnConstraint::Comment>()) return true;
  }
  return false;
}

bool create_table_like_only(const CreateTable& create) {
  if (!create.columns.empty()) return false;
  for (const TableConstraint& tc : create.constraints)
    if (tc.is<TableConstraint::Like>()) return true;
  return false;
}
}  // namespace

std::optional<uint8_t> statement_kind_trigger(const Expression& node, const NormalizationContext& c) {
  const bool from_tsql_out = in(c.read, kTsqlFamily) && !in(c.write, kTsqlFamily);
  switch (node.kind()) {
    case NodeKind::Column: {
      const Column& col = node.as<Column>();
      if (col.name.name == "STRAIGHT_JOIN" && !col.table.has_value() && c.read == D::DuckDB &&
          in(c.write, {D::MySQL, D::DuckDB}))
        return 7;
      return std::nullopt;
    }
    case NodeKind::Table: {
      const TableRef& t = node.payload<NodeKind::Table>();
      if (from_tsql_out && t.name.name.starts_with('#')) return 3;
      if (c.read != D::Snowflake && c.write == D::Snowflake && sample_without_method(t.table_sample)) return 8;
      return std::nullopt;
    }
    case NodeKind::CreateTable: {
      const CreateTable& create = node.as<CreateTable>();
      if (from_tsql_out && create.name.name.name.starts_with('#')) return 3;
      if (create_table_like_only(create)) {
        if (in(c.write, {D::DuckDB, D::SQLite, D::Drill})) return 9;
        if (in(c.write, kTsqlFamily)) return 10;
        if (c.write == D::ClickHouse) return 11;
      }
      if (c.write == D::DuckDB && in(c.read, {D::DuckDB, D::Hive, D::Spark, D::Databricks}) &&
          create_table_has_comment(create))
        return 5;
      return std::nullopt;
    }
    case NodeKind::DropTable: {
      if (!from_tsql_out) return std::nullopt;
      for (const TableRef& t : node.as<DropTable>().names)
        if (t.name.name.starts_with('#')) return 3;
      return std::nullopt;
    }
    case NodeKind::AlterTable: {
      const AlterTable& alter = node.as<AlterTable>();
      if (alter.actions.empty()) return std::nullopt;
      const auto* rename = alter.actions.front().get_if<AlterTableAction::RenameTable>();
      if (rename == nullptr) return std::nullopt;
      if (in(c.write, kTsqlFamily)) return 6;
      if (rename->value.schema.has_value() &&
          in(c.write, {D::PostgreSQL, D::BigQuery, D::DuckDB, D::Redshift, D::Doris, D::StarRocks}))
        return 2;
      return std::nullopt;
    }
    case NodeKind::SetStatement: {
      if (c.write != D::DuckDB || in(c.read, kTsqlFamily)) return std::nullopt;
      for (const SetItem& item : node.as<SetStatement>().items)
        if (!item.kind.has_value()) return 0;
      return std::nullopt;
    }
    case NodeKind::TableSample: {
      const TableSample& ts = node.as<TableSample>();
      if (!sample_without_method(ts.sample)) return std::nullopt;
      if (c.read != D::Snowflake && c.write == D::Snowflake) return 8;
      if (c.write == D::DuckDB) return 4;
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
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
