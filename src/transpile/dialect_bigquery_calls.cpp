// BigQuery's rewrite of calls by name, its data-type names and its format strings.
#include <string>

#include "transpile/dialect_bigquery.hpp"
#include "transpile/dialect_shared.hpp"

namespace zsql {

using namespace rules;

namespace {

std::string short_directives(std::string text) { return replace_all(replace_all(std::move(text), "%Y-%m-%d", "%F"), "%H:%M:%S", "%T"); }

DataType custom(std::string_view name) { return DataType(DataType::Custom{.name = std::string(name)}); }

}  // namespace

DataType bigquery_data_type(DataType type) {
  using T = DataType::Tag;
  switch (type.tag()) {
    case T::Boolean:
      return custom("BOOL");
    case T::TinyInt:
    case T::SmallInt:
    case T::Int:
    case T::BigInt:
      return custom("INT64");
    case T::Float:
    case T::Double:
      return custom("FLOAT64");
    case T::Decimal:
      return custom("NUMERIC");
    case T::Char:
    case T::VarChar:
    case T::String:
    case T::Text:
    case T::Uuid:
      return custom("STRING");
    case T::Binary:
    case T::VarBinary:
    case T::Blob:
      return custom("BYTES");
    case T::Timestamp:
      return custom("TIMESTAMP");
    case T::Custom: {
      const std::string& name = type.get_if<DataType::Custom>()->name;
      if (ascii_iequals(name, "record")) return custom("STRUCT");
      if (ascii_iequals(name, "timestamptz")) return custom("TIMESTAMP");
      if (ascii_iequals(name, "byteint")) return custom("INT64");
      return type;
    }
    default:
      return type;
  }
}

Expression bigquery_map_data_type(DataType type) { return Expression::make<NodeKind::DataType>(bigquery_data_type(std::move(type))); }

Expression bigquery_convert_format_literal(const Expression& format) {
  const std::string* text = string_value(format);
  if (text == nullptr) return format.clone();
  static constexpr std::pair<std::string_view, std::string_view> kSteps[] = {
      {"YYYYMMDD", "%Y%m%d"}, {"YYYY", "%Y"}, {"YY", "%y"},     {"MONTH", "%B"}, {"MON", "%b"},   {"MM", "%m"},
      {"DD", "%d"},           {"HH24", "%H"}, {"HH12", "%I"},   {"HH", "%I"},    {"MI", "%M"},    {"SSTZH", "%S%z"},
      {"SS", "%S"},           {"TZH", "%z"},  {"%Y-%m-%d", "%F"}, {"%H:%M:%S", "%T"}};
  std::string out = *text;
  for (const auto& [from, to] : kSteps) out = replace_all(std::move(out), from, to);
  return str(out);
}

std::vector<Expression> bigquery_normalize_format_argument(std::vector<Expression> args) {
  if (args.empty()) return args;
  if (const std::string* text = string_value(args[0])) {
    std::string normalized = short_directives(*text);
    if (normalized != *text) args[0] = str(normalized);
  }
  return args;
}

Expression to_bigquery_json_path(Expression path) {
  const std::string* text = string_value(path);
  if (text == nullptr) return path;
  if (!text->empty() && (*text)[0] == '$') return path;
  if (!text->empty() && (*text)[0] == '[') return str("$" + *text);
  return str("$." + *text);
}

namespace {

enum class Fn : uint8_t {
  CurrentDate, EditDistance, NormalizeFormat, Coalesce, Len, Cardinality, Ceiling, Now, Uuid, Random, Split, Position,
  RegexpSubstr, RegexpReplace, GetPath, DateAddUnit,
};

const NameTable<Fn>& function_names() {
  static const NameTable<Fn> kNames{
      {"CURRENT_DATE", Fn::CurrentDate}, {"EDITDISTANCE", Fn::EditDistance},
      {"PARSE_DATE", Fn::NormalizeFormat}, {"PARSE_DATETIME", Fn::NormalizeFormat},
      {"PARSE_TIMESTAMP", Fn::NormalizeFormat}, {"SAFE.PARSE_DATE", Fn::NormalizeFormat},
      {"SAFE.PARSE_DATETIME", Fn::NormalizeFormat}, {"SAFE.PARSE_TIMESTAMP", Fn::NormalizeFormat},
      {"NVL", Fn::Coalesce}, {"IFNULL", Fn::Coalesce}, {"ISNULL", Fn::Coalesce}, {"LEN", Fn::Len},
      {"CARDINALITY", Fn::Cardinality}, {"CEILING", Fn::Ceiling}, {"NOW", Fn::Now}, {"GETDATE", Fn::Now},
      {"UUID", Fn::Uuid}, {"NEWID", Fn::Uuid}, {"RANDOM", Fn::Random}, {"SPLIT", Fn::Split},
      {"POSITION", Fn::Position}, {"REGEXP_SUBSTR", Fn::RegexpSubstr}, {"REGEXP_REPLACE", Fn::RegexpReplace},
      {"GET_PATH", Fn::GetPath}, {"DATEADD", Fn::DateAddUnit}};
  return kNames;
}

// Calls that only change their name.
const CallRenames& call_renames() {
  static const CallRenames kRenames{
      {"SHA", "SHA1"}, {"MD5", "MD5"}, {"SHA2", "SHA256"}, {"SUBSTR", "SUBSTRING"}, {"TO_DATE", "PARSE_DATE"},
      {"TO_TIME", "TIME", 1, 1}, {"COUNT_IF", "COUNTIF"}, {"DATE_ADD", "DATE_ADD"}, {"DATEDIFF", "DATE_DIFF"},
      {"DATE_FORMAT", "FORMAT_DATE"}, {"LEVENSHTEIN", "EDIT_DISTANCE"}, {"CHAR_LENGTH", "LENGTH"},
      {"CHARACTER_LENGTH", "LENGTH"}, {"GROUP_CONCAT", "STRING_AGG", 1}, {"TO_TIMESTAMP", "PARSE_TIMESTAMP"},
      {"OCTET_LENGTH", "BYTE_LENGTH"}, {"TIMESTAMPDIFF", "TIMESTAMP_DIFF"},
      {"FROM_UNIXTIME", "TIMESTAMP_SECONDS"}, {"UNIX_TIMESTAMP", "UNIX_SECONDS"},
      {"GENERATE_SERIES", "GENERATE_ARRAY"}, {"APPROX_DISTINCT", "APPROX_COUNT_DISTINCT"},
      {"HEX_DECODE_BINARY", "FROM_HEX"}, {"JSON_EXTRACT_STRING_ARRAY", "JSON_VALUE_ARRAY"},
      {"OBJECT_CONSTRUCT_KEEP_NULL", "JSON_OBJECT"}};
  return kRenames;
}

IntervalUnit dateadd_unit(const Expression& arg) {
  static const NameTable<IntervalUnit> kUnits{
      {"YEAR", IntervalUnit::Year},          {"YEARS", IntervalUnit::Year},          {"YYYY", IntervalUnit::Year},
      {"YY", IntervalUnit::Year},            {"QUARTER", IntervalUnit::Quarter},     {"QUARTERS", IntervalUnit::Quarter},
      {"QQ", IntervalUnit::Quarter},         {"Q", IntervalUnit::Quarter},           {"MONTH", IntervalUnit::Month},
      {"MONTHS", IntervalUnit::Month},       {"MM", IntervalUnit::Month},            {"M", IntervalUnit::Month},
      {"WEEK", IntervalUnit::Week},          {"WEEKS", IntervalUnit::Week},          {"WK", IntervalUnit::Week},
      {"WW", IntervalUnit::Week},            {"HOUR", IntervalUnit::Hour},           {"HOURS", IntervalUnit::Hour},
      {"HH", IntervalUnit::Hour},            {"MINUTE", IntervalUnit::Minute},       {"MINUTES", IntervalUnit::Minute},
      {"MI", IntervalUnit::Minute},          {"N", IntervalUnit::Minute},            {"SECOND", IntervalUnit::Second},
      {"SECONDS", IntervalUnit::Second},     {"SS", IntervalUnit::Second},           {"S", IntervalUnit::Second},
      {"MILLISECOND", IntervalUnit::Millisecond}, {"MILLISECONDS", IntervalUnit::Millisecond}, {"MS", IntervalUnit::Millisecond},
      {"MICROSECOND", IntervalUnit::Microsecond}, {"MICROSECONDS", IntervalUnit::Microsecond}, {"US", IntervalUnit::Microsecond}};
  auto word = bare_word(arg);
  if (!word) return IntervalUnit::Day;
  return kUnits.find(*word).value_or(IntervalUnit::Day);
}

}  // namespace

Expression bigquery_transform_function(Expression node) {
  Function& f = node.as<Function>();
  if (auto renamed = call_renames().apply(f)) return std::move(*renamed);
  auto rule = function_names().find(f.name);
  if (!rule) return node;
  Args& a = f.args;
  const std::size_t n = a.size();
  auto rename = [&](std::string_view name) { return call(name, std::move(a)); };
  switch (*rule) {
    case Fn::CurrentDate:
      if (n == 0) return Expression::make<NodeKind::CurrentDate>();
      return rename("CURRENT_DATE");
    case Fn::EditDistance:
      if (n == 2) return rename("EDIT_DISTANCE");
      if (n == 3) {
        Expression named = Expression::make<NodeKind::NamedArgument>(NamedArgument{
            .name = Identifier{.name = "max_distance"}, .value = std::move(a[2]), .separator = NamedArgSeparator::DArrow});
        return call("EDIT_DISTANCE", args_of(std::move(a[0]), std::move(a[1]), std::move(named)));
      }
      break;
    case Fn::NormalizeFormat:
      f.args = bigquery_normalize_format_argument(std::move(f.args));
      f.span.reset();
      f.inferred_type.reset();
      return node;
    case Fn::Coalesce:
      if (n != 2) break;
      return var_arg(NodeKind::Coalesce, std::move(a));
    case Fn::Len:
      if (n != 1) break;
      return unary(NodeKind::Length, std::move(a[0]));
    case Fn::Cardinality:
      if (n != 1) break;
      return unary(NodeKind::ArrayLength, std::move(a[0]));
    case Fn::Ceiling:
      if (n != 1) break;
      return Expression::make<NodeKind::Ceil>(CeilFunc{.this_ = std::move(a[0])});
    case Fn::Now:
      return Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{});
    case Fn::Uuid:
      return call("GENERATE_UUID", {});
    case Fn::Random:
      return Expression::make<NodeKind::Rand>(Rand{});
    case Fn::Split:
      if (n == 1) return Expression::make<NodeKind::Split>(SplitFunc{.this_ = std::move(a[0]), .delimiter = str(",")});
      if (n == 2) return Expression::make<NodeKind::Split>(SplitFunc{.this_ = std::move(a[0]), .delimiter = std::move(a[1])});
      break;
    case Fn::Position:
      if (n != 2) break;
      return call("STRPOS", args_of(std::move(a[1]), std::move(a[0])));
    case Fn::RegexpSubstr:
      if (n <= 4) return rename("REGEXP_EXTRACT");
      a.resize(4);
      return rename("REGEXP_EXTRACT");
    case Fn::RegexpReplace:
      if (n < 4) break;
      a.resize(3);
      return rename("REGEXP_REPLACE");
    case Fn::GetPath:
      if (n != 2) break;
      return Expression::make<NodeKind::JsonExtract>(
          JsonExtractFunc{.this_ = std::move(a[0]), .path = to_bigquery_json_path(std::move(a[1]))});
    case Fn::DateAddUnit: {
      if (n != 3) break;
      IntervalUnit unit = dateadd_unit(a[0]);
      return Expression::make<NodeKind::DateAdd>(DateAddFunc{.this_ = std::move(a[2]), .interval = std::move(a[1]), .unit = unit});
    }
  }
  return node;
}

Expression bigquery_transform_aggregate_function(Expression node) {
  AggregateFunction& a = node.as<AggregateFunction>();
  if (!a.args.empty() && name_is(a.name, "GROUP_CONCAT")) return call("STRING_AGG", std::move(a.args));
  return node;
}

Expression bigquery_transform_method_call(Expression node) {
  MethodCall& m = node.payload<NodeKind::MethodCall>();
  const Column* column = m.this_.get_if<Column>();
  if (column != nullptr && ascii_iequals(column->name.name, "safe") &&
      (name_is(m.method.name, "PARSE_TIMESTAMP") || name_is(m.method.name, "PARSE_DATETIME") ||
       name_is(m.method.name, "PARSE_DATE")))
    m.args = bigquery_normalize_format_argument(std::move(m.args));
  return node;
}

}  // namespace zsql
