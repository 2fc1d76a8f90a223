// The types family: casts and data types whose spelling or meaning differs between dialects.
#include <charconv>

#include "core/stack_guard.hpp"
#include "transpile/normalize_internal.hpp"

namespace zsql::norm {

namespace {

using D = DialectType;
using T = DataType::Tag;
constexpr DialectSet kTsqlFamily{D::TSQL, D::Fabric};
constexpr DialectSet kHiveFamily{D::Hive, D::Spark, D::Databricks};

enum TypeAction : uint8_t {
  kRemoveCast = 0,
  kRoundBeforeIntegerCast = 1,
  kDatetime = 2,
  kDateTruncKeepsType = 3,
  kToDateCast = 4,
  kBigQueryTypes = 5,
  kCastFormat = 6,
  kTsqlTypes = 7,
  kLenientCast = 8,
  kPlainTimestamp = 9,
  kBitwiseIntegerArgument = 10,
  kTimestampNtz = 11,
  kFloatForSnowflake = 12,
  kDecimalDefault = 13,
  kExplicitDate = 14,
  kTextTarget = 15,
  kCharToString = 16,
  kOracleCharacterTypes = 17,
  kTimestampFunction = 18,
};

bool is_timestamp(const DataType& t, bool zoned) {
  const auto* ts = t.get_if<DataType::Timestamp>();
  return ts != nullptr && ts->timezone == zoned;
}

// float, double, or a custom REAL, FLOAT4, FLOAT8, DOUBLE PRECISION.
bool is_floating_type(const DataType& t) {
  if (t.is<DataType::Float>() || t.is<DataType::Double>()) return true;
  if (const auto* c = t.get_if<DataType::Custom>()) {
    std::string n = ascii_upper(c->name);
    return n == "REAL" || n == "FLOAT4" || n == "FLOAT8" || n == "DOUBLE PRECISION";
  }
  return false;
}

const Expression& skip_parens(const Expression& e) {
  const Expression* cur = &e;
  while (cur->is(NodeKind::Paren)) cur = &cur->as<Paren>().this_;
  return *cur;
}

bool is_cast_kind(NodeKind k) { return k == NodeKind::Cast || k == NodeKind::TryCast || k == NodeKind::SafeCast; }

bool operand_is_floating(const Expression& operand) {
  const Expression& inner = skip_parens(operand);
  if (is_cast_kind(inner.kind())) return is_floating_type(*inner.as<Cast>().to);
  if (const DataType* t = expr::inferred_type(inner)) return is_floating_type(*t);
  return false;
}

bool float_type_name_check(const Cast& cast) {
  auto tag = cast.to->tag();
  if (tag != T::SmallInt && tag != T::Int && tag != T::BigInt) return false;
  return operand_is_floating(cast.this_);
}

DataType char_types_to_string(const DataType& t) {
  return stack_guard::run([&]() -> DataType {
    if (t.is<DataType::Char>() || t.is<DataType::VarChar>()) return custom_type("STRING");
    if (const auto* s = t.get_if<DataType::Struct>()) {
      DataType::Struct copy;
      copy.nested = s->nested;
      for (const StructField& f : s->fields) {
        StructField field = clone(f);
        field.data_type = Box<DataType>(char_types_to_string(*f.data_type));
        copy.fields.push_back(std::move(field));
      }
      return DataType(std::move(copy));
    }
    return clone(t);
  });
}

// The unit text of a DATE_TRUNC call: a string literal's text upper-cased, or nothing.
bool unit_is_day_or_coarser(const Expression& unit) {
  const std::string* text = string_literal_text(unit);
  if (text == nullptr) return false;
  std::string u = ascii_upper(*text);
  return u == "DAY" || u == "WEEK" || u == "MONTH" || u == "QUARTER" || u == "YEAR";
}

bool date_trunc_cast_qualifies(const Cast& cast, bool coarse) {
  const DataType& t = *cast.to;
  if (t.is<DataType::Time>()) return true;
  if (const auto* c = t.get_if<DataType::Custom>())
    return iequals(c->name, "TIMESTAMPTZ") || iequals(c->name, "TIMESTAMPLTZ");
  if (is_timestamp(t, true)) return true;
  if (is_timestamp(t, false)) return coarse;
  if (t.is<DataType::Date>()) return !coarse;
  return false;
}

}  // namespace

// ---- Triggers -----------------------------------------------------------------------------

namespace {

constexpr DialectSet kEveryDialect = kAnyDialect;

const DataType& cast_to(const Expression& n) { return *n.as<Cast>().to; }
bool null_to_unknown(const Expression& n, const NormalizationContext&) {
  return n.as<Cast>().this_.is(NodeKind::Null) && is_unknown_data_type(cast_to(n));
}
bool float_to_integer(const Expression& n, const NormalizationContext&) { return float_type_name_check(n.as<Cast>()); }
bool has_format(const Expression& n, const NormalizationContext&) { return n.as<Cast>().format.has_value(); }
bool plain_timestamp(const Expression& n, const NormalizationContext&) { return is_timestamp(cast_to(n), false); }
bool zoned_timestamp(const Expression& n, const NormalizationContext&) { return is_timestamp(cast_to(n), true); }
bool char_target(const Expression& n, const NormalizationContext&) { return is_char_type(cast_to(n)); }
bool char_without_length(const Expression& n, const NormalizationContext&) {
  const auto* ch = cast_to(n).get_if<DataType::Char>();
  return ch != nullptr && !ch->length.has_value();
}
bool decimal_without_precision(const Expression& n, const NormalizationContext&) {
  const auto* d = cast_to(n).get_if<DataType::Decimal>();
  return d != nullptr && !d->precision.has_value();
}
bool string_literal_argument(const Expression& n, const NormalizationContext&) {
  return is_string_literal(n.as<UnaryFunc>().this_);
}
bool floating_cast_argument(const Expression& n, const NormalizationContext&) {
  const Expression& arg = n.as<AggFunc>().this_;
  if (!arg.is(NodeKind::Cast)) return false;
  const DataType& t = *arg.as<Cast>().to;
  if (t.is<DataType::Float>() || t.is<DataType::Double>() || t.is<DataType::Decimal>()) return true;
  const auto* cu = t.get_if<DataType::Custom>();
  return cu != nullptr && iequals(cu->name, "real");
}
const DataType& type_of(const Expression& n) { return n.as<DataType>(); }
bool real_float(const Expression& n, const NormalizationContext&) {
  const auto* f = type_of(n).get_if<DataType::Float>();
  return f != nullptr && f->real_spelling;
}
bool is_float(const Expression& n, const NormalizationContext&) { return type_of(n).is<DataType::Float>(); }
bool custom_real(const Expression& n, const NormalizationContext&) {
  const auto* cu = type_of(n).get_if<DataType::Custom>();
  return cu != nullptr && iequals(cu->name, "real");
}
bool tiny_int(const Expression& n, const NormalizationContext&) { return type_of(n).is<DataType::TinyInt>(); }
bool integer_spelling(const Expression& n, const NormalizationContext&) {
  const auto* i = type_of(n).get_if<DataType::Int>();
  return i != nullptr && i->integer_spelling;
}
bool custom_name(const Expression& n, const NormalizationContext&) { return type_of(n).is<DataType::Custom>(); }
bool bigquery_name(const Expression& n, const NormalizationContext&) {
  const auto* cu = type_of(n).get_if<DataType::Custom>();
  if (cu == nullptr) return false;
  static constexpr std::string_view kNames[] = {"bool", "bytes", "int64", "string", "numeric", "float64", "datetime"};
  for (auto name : kNames)
    if (iequals(cu->name, name)) return true;
  return false;
}
bool oracle_character_name(const Expression& n, const NormalizationContext&) {
  const auto* cu = type_of(n).get_if<DataType::Custom>();
  if (cu == nullptr) return false;
  return iequals(cu->name, "VARCHAR2") || iequals(cu->name, "NVARCHAR2") || istarts_with(cu->name, "VARCHAR2(") ||
         istarts_with(cu->name, "NVARCHAR2(");
}

// Cast rules tried before the JSON family's cast rules...
constexpr KindRule kCastRulesEarly[] = {
    {NodeKind::Cast, {D::PostgreSQL}, kTsqlFamily, null_to_unknown, kRemoveCast},
    {NodeKind::Cast, {D::PostgreSQL}, kTsqlFamily, float_to_integer, kRoundBeforeIntegerCast},
    {NodeKind::Cast, {D::BigQuery, D::Teradata}, kEveryDialect, has_format, kCastFormat},
    {NodeKind::Cast, kEveryDialect, {D::BigQuery}, plain_timestamp, kDatetime},
    {NodeKind::Cast, all_but({D::MySQL, D::StarRocks}), {D::MySQL, D::StarRocks}, plain_timestamp, kDatetime},
    {NodeKind::Cast, kHiveFamily,
     {D::BigQuery, D::Snowflake, D::DuckDB, D::Trino, D::Presto, D::TSQL, D::Databricks, D::Athena}, nullptr,
     kLenientCast},
    {NodeKind::Cast, kEveryDialect, {D::BigQuery, D::Hive, D::Spark, D::Databricks}, zoned_timestamp, kPlainTimestamp},
    {NodeKind::Cast, kEveryDialect, {D::MySQL, D::StarRocks}, zoned_timestamp, kTimestampFunction},
};

// ...and after them.
constexpr KindRule kCastRulesLate[] = {
    {NodeKind::Cast, {D::DuckDB}, {D::Spark, D::Databricks}, plain_timestamp, kTimestampNtz},
    {NodeKind::Cast, all_but(kHiveFamily), {D::Spark, D::Databricks}, plain_timestamp, kStop},
    {NodeKind::Cast, kHiveFamily, kHiveFamily, char_target, kCharToString},
    {NodeKind::Cast, {D::MySQL, D::SingleStore}, all_but({D::MySQL, D::SingleStore}), char_without_length, kTextTarget},
    {NodeKind::Cast, {D::DuckDB}, kEveryDialect, decimal_without_precision, kDecimalDefault},
};

// The other kinds of the family.
constexpr KindRule kTypeRules[] = {
    {NodeKind::SafeCast, {D::BigQuery}, all_but({D::BigQuery}), has_format, kCastFormat},
    {NodeKind::DateTrunc, {D::Snowflake}, {D::DuckDB}, nullptr, kDateTruncKeepsType},
    {NodeKind::TimestampTrunc, {D::Snowflake}, {D::DuckDB}, nullptr, kDateTruncKeepsType},
    {NodeKind::Year, kHiveFamily, {D::PostgreSQL, D::DuckDB, D::Trino, D::Presto, D::Redshift, D::Athena},
     string_literal_argument, kExplicitDate},
    {NodeKind::Month, kHiveFamily, {D::PostgreSQL, D::DuckDB, D::Trino, D::Presto, D::Redshift, D::Athena},
     string_literal_argument, kExplicitDate},
    {NodeKind::Day, kHiveFamily, {D::PostgreSQL, D::DuckDB, D::Trino, D::Presto, D::Redshift, D::Athena},
     string_literal_argument, kExplicitDate},
    {NodeKind::BitwiseAndAgg, kEveryDialect, {D::DuckDB}, floating_cast_argument, kBitwiseIntegerArgument},
    {NodeKind::BitwiseOrAgg, kEveryDialect, {D::DuckDB}, floating_cast_argument, kBitwiseIntegerArgument},
    {NodeKind::BitwiseXorAgg, kEveryDialect, {D::DuckDB}, floating_cast_argument, kBitwiseIntegerArgument},
    // T-SQL and Fabric type names.
    {NodeKind::DataType, kTsqlFamily, kEveryDialect, real_float, kTsqlTypes},
    {NodeKind::DataType, kTsqlFamily, all_but(kTsqlFamily), is_float, kTsqlTypes},
    {NodeKind::DataType, kTsqlFamily, kEveryDialect, custom_real, kTsqlTypes},
    {NodeKind::DataType, {D::TSQL}, all_but({D::TSQL}), tiny_int, kTsqlTypes},
    {NodeKind::DataType, {D::TSQL}, {D::Spark, D::Databricks}, integer_spelling, kTsqlTypes},
    {NodeKind::DataType, {D::TSQL}, all_but({D::TSQL}), custom_name, kTsqlTypes},
    {NodeKind::DataType, kTsqlFamily, kEveryDialect, nullptr, kStop},
    // BigQuery type names.
    {NodeKind::DataType, {D::BigQuery}, all_but({D::BigQuery}), bigquery_name, kBigQueryTypes},
    {NodeKind::DataType, {D::BigQuery}, all_but({D::BigQuery}), nullptr, kStop},
    // FLOAT for Snowflake, Oracle character types.
    {NodeKind::DataType, all_but({D::Generic, D::Snowflake, D::TSQL, D::Fabric, D::Oracle, D::BigQuery}),
     {D::Snowflake}, is_float, kFloatForSnowflake},
    {NodeKind::DataType, {D::Oracle, D::Generic}, all_but({D::Oracle}), oracle_character_name, kOracleCharacterTypes},
};

}  // namespace

std::optional<uint8_t> types_cast_trigger_early(const Expression& node, const NormalizationContext& c) {
  return first_kind_rule<kCastRulesEarly>(node, c);
}

std::optional<uint8_t> types_cast_trigger_late(const Expression& node, const NormalizationContext& c) {
  return first_kind_rule<kCastRulesLate>(node, c);
}

std::optional<uint8_t> types_trigger(const Expression& node, const NormalizationContext& c) {
  return first_kind_rule<kTypeRules>(node, c);
}

std::optional<uint8_t> types_function_trigger(const Function& f, std::string_view n, const NormalizationContext& c) {
  if (c.read != D::Snowflake || c.write != D::DuckDB) return std::nullopt;
  if (n == "TO_DATE") {
    if (f.args.size() == 1 && !is_string_literal(f.args[0])) return kToDateCast;
    return std::nullopt;
  }
  if (n == "DATE_TRUNC" && f.args.size() == 2 && f.args[1].is(NodeKind::Cast)) {
    if (date_trunc_cast_qualifies(f.args[1].as<Cast>(), unit_is_day_or_coarser(f.args[0]))) return kDateTruncKeepsType;
  }
  return std::nullopt;
}

// ---- Rewrites -----------------------------------------------------------------------------

namespace {

Expression round_float_before_integer_cast(Expression node) {
  Cast& cast = node.as<Cast>();
  Expression* inner = &cast.this_;
  while (inner->is(NodeKind::Paren)) inner = &inner->as<Paren>().this_;
  if (is_cast_kind(inner->kind())) {
    Cast& c = inner->as<Cast>();
    if (const auto* cu = c.to->get_if<DataType::Custom>()) {
      std::string n = ascii_upper(cu->name);
      if (n == "DOUBLE PRECISION" || n == "FLOAT8")
        c.to = Box<DataType>(double_type());
      else if (n == "REAL" || n == "FLOAT4")
        c.to = Box<DataType>(float_type(true));
    }
  }
  RoundFunc round;
  round.this_ = std::move(cast.this_);
  round.decimals = make_number(0);
  cast.this_ = Expression::make<NodeKind::Round>(std::move(round));
  return node;
}

// BigQuery format elements to strftime.
Expression bigquery_format_to_strftime(Expression format) {
  const std::string* text = string_literal_text(format);
  if (text == nullptr) return format;
  static constexpr std::pair<std::string_view, std::string_view> kElements[] = {
      {"YYYYMMDD", "%Y%m%d"}, {"YYYY", "%Y"},    {"YY", "%y"},   {"MONTH", "%B"}, {"MON", "%b"},
      {"MM", "%m"},           {"DD", "%d"},      {"HH24", "%H"}, {"HH12", "%I"},  {"HH", "%I"},
      {"MI", "%M"},           {"SSTZH", "%S%z"}, {"SS", "%S"},   {"TZH", "%z"},
  };
  std::string out = *text;
  for (const auto& [from, to] : kElements) out = replace_all(out, from, to);
  return make_string(std::move(out));
}

Expression strftime_to_duckdb(Expression format) {
  const std::string* text = string_literal_text(format);
  if (text == nullptr) return format;
  static constexpr std::pair<std::string_view, std::string_view> kCodes[] = {
      {"%T", "%H:%M:%S"}, {"%F", "%Y-%m-%d"}, {"%D", "%m/%d/%y"}, {"%x", "%m/%d/%y"}, {"%c", "%a %b %-d %H:%M:%S %Y"},
      {"%e", "%-d"},      {"%E6S", "%S.%f"},
  };
  std::string out = *text;
  for (const auto& [from, to] : kCodes) out = replace_all(out, from, to);
  return make_string(std::move(out));
}

Expression cast_format(Expression node, DialectType write) {
  const bool safe = node.is(NodeKind::SafeCast);
  Cast& cast = node.as<Cast>();
  const DataType& to = *cast.to;
  if (write == D::BigQuery && (to.is<DataType::VarChar>() || to.is<DataType::String>() || to.is<DataType::Text>()))
    return node;
  if (write != D::BigQuery && write != D::DuckDB) return node;
  if (!cast.format.has_value()) return node;
  Expression format = std::move(*cast.format);
  std::optional<Expression> zone;
  if (format.is(NodeKind::AtTimeZone)) {
    AtTimeZone& at = format.as<AtTimeZone>();
    zone = std::move(at.zone);
    Expression inner = std::move(at.this_);
    format = std::move(inner);
  }
  Expression strftime = bigquery_format_to_strftime(std::move(format));
  std::vector<Expression> args;
  if (write == D::BigQuery) {
    const bool date = to.is<DataType::Date>();
    args.push_back(std::move(strftime));
    args.push_back(std::move(cast.this_));
    if (!date && zone.has_value()) args.push_back(std::move(*zone));
    return make_function(date ? "PARSE_DATE" : "PARSE_TIMESTAMP", std::move(args));
  }
  args.push_back(std::move(cast.this_));
  args.push_back(strftime_to_duckdb(std::move(strftime)));
  DataType target = std::move(*cast.to);
  return make_cast(make_function(safe ? "TRY_STRPTIME" : "STRPTIME", std::move(args)), std::move(target));
}

Expression date_trunc_keeps_type(Expression node) {
  // The cast operand and where it sits.
  Expression* operand = nullptr;
  if (node.is(NodeKind::Function)) {
    Function& f = node.as<Function>();
    if (f.args.size() != 2 || !f.args[1].is(NodeKind::Cast)) return node;
    operand = &f.args[1];
  } else {
    operand = &node.as<DateTruncFunc>().this_;
    if (!operand->is(NodeKind::Cast)) {
      if (node.is(NodeKind::TimestampTrunc)) {
        DateTruncFunc& t = node.as<DateTruncFunc>();
        return Expression::make<NodeKind::DateTrunc>(std::move(t));
      }
      return node;
    }
  }
  DataType type = clone(*operand->as<Cast>().to);
  if (type.is<DataType::Time>()) {
    *operand = make_binary(NodeKind::Add, make_cast(make_string("1970-01-01"), date_type()), std::move(*operand));
  }
  Expression trunc;
  if (node.is(NodeKind::Function)) {
    Function& f = node.as<Function>();
    std::vector<Expression> args;
    args.push_back(std::move(f.args[0]));
    args.push_back(std::move(f.args[1]));
    trunc = make_function("DATE_TRUNC", std::move(args));
  } else {
    trunc = Expression::make<NodeKind::DateTrunc>(std::move(node.as<DateTruncFunc>()));
  }
  return make_cast(std::move(trunc), std::move(type));
}

Expression bitwise_integer_argument(Expression node) {
  AggFunc& agg = node.as<AggFunc>();
  if (!agg.this_.is(NodeKind::Cast)) return node;
  Cast& cast = agg.this_.as<Cast>();
  DataType& t = *cast.to;
  if (auto* f = t.get_if<DataType::Float>()) {
    Expression inner =
        make_cast(std::move(cast.this_),
                  DataType(DataType::Float{.precision = f->precision, .scale = f->scale, .real_spelling = true}));
    agg.this_ = make_cast(make_function("ROUND",
                                        [&] {
                                          std::vector<Expression> a;
                                          a.push_back(std::move(inner));
                                          return a;
                                        }()),
                          DataType(DataType::Int{}));
    return node;
  }
  if (t.is<DataType::Double>() || t.is<DataType::Custom>()) {
    std::vector<Expression> a;
    a.push_back(std::move(agg.this_));
    agg.this_ = make_cast(make_function("ROUND", std::move(a)), DataType(DataType::Int{}));
    return node;
  }
  if (t.is<DataType::Decimal>()) {
    agg.this_ = make_cast(std::move(agg.this_), DataType(DataType::Int{}));
    return node;
  }
  return node;
}

std::optional<uint32_t> parse_u32_trimmed(std::string_view text) {
  size_t b = text.find_first_not_of(" \t\r\n\f\v");
  if (b == std::string_view::npos) return std::nullopt;
  size_t e = text.find_last_not_of(" \t\r\n\f\v");
  text = text.substr(b, e - b + 1);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint32_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

DataType tsql_type(const DataType& t, DialectType write) {
  const bool hive = in(write, kHiveFamily);
  switch (t.tag()) {
    case T::TinyInt:
      if (hive) return DataType(DataType::SmallInt{});
      if (write == D::DuckDB) return custom_type("UTINYINT");
      return clone(t);
    case T::Int: {
      DataType::Int i = t.as<DataType::Int>();
      i.integer_spelling = false;
      return DataType(i);
    }
    case T::Float: {
      const auto& f = t.as<DataType::Float>();
      if (f.real_spelling) return float_type(false);
      if (!f.precision.has_value() || *f.precision >= 25) return double_type();
      return float_type(false);
    }
    case T::Custom: {
      const std::string& name = t.as<DataType::Custom>().name;
      if (iequals(name, "bit")) return DataType(DataType::Boolean{});
      if (iequals(name, "real")) return float_type(false);
      if (iequals(name, "image")) return custom_type("BLOB");
      if (iequals(name, "money")) return decimal_type(15, 4);
      if (iequals(name, "smallmoney")) return decimal_type(6, 4);
      if (iequals(name, "rowversion")) return custom_type("BINARY");
      if (iequals(name, "datetime2") || istarts_with(name, "datetime2(")) return timestamp_type();
      if (iequals(name, "DATETIMEOFFSET")) return DataType(DataType::Timestamp{.timezone = !hive});
      if (iequals(name, "UNIQUEIDENTIFIER")) {
        if (hive) return custom_type("STRING");
        return DataType(DataType::VarChar{.length = 36});
      }
      if (istarts_with(name, "time(")) return hive ? timestamp_type() : clone(t);
      if (iequals(name, "numeric")) return decimal_type();
      std::string upper = ascii_upper(name);
      if (upper.starts_with("NUMERIC(") && upper.ends_with(")")) {
        std::string_view inside = std::string_view(name).substr(8, name.size() - 9);
        size_t comma = inside.find(',');
        std::optional<uint32_t> precision = parse_u32_trimmed(inside.substr(0, comma));
        std::optional<uint32_t> scale;
        if (comma != std::string_view::npos) {
          std::string_view rest = inside.substr(comma + 1);
          scale = parse_u32_trimmed(rest.substr(0, rest.find(',')));
        }
        return decimal_type(precision, scale);
      }
      return clone(t);
    }
    default:
      return clone(t);
  }
}

DataType bigquery_type(const DataType& t, DialectType write) {
  const auto* cu = t.get_if<DataType::Custom>();
  if (cu == nullptr) return clone(t);
  const std::string& n = cu->name;
  if (iequals(n, "bool")) return DataType(DataType::Boolean{});
  if (iequals(n, "bytes")) return DataType(DataType::VarBinary{});
  if (iequals(n, "int64")) return DataType(DataType::BigInt{});
  if (iequals(n, "string")) return DataType(DataType::String{});
  if (iequals(n, "numeric")) return write == D::DuckDB ? custom_type("DECIMAL") : decimal_type();
  if (iequals(n, "float64")) return double_type();
  if (iequals(n, "datetime")) return timestamp_type();
  return clone(t);
}

std::optional<DataType> oracle_character_type(const DataType& t) {
  const auto* cu = t.get_if<DataType::Custom>();
  if (cu == nullptr) return std::nullopt;
  std::string_view name = cu->name;
  size_t open = name.find('(');
  if (name.size() < 9 || open == std::string_view::npos) return varchar_type();
  std::string_view inside = name.substr(open + 1);
  if (!inside.empty()) inside.remove_suffix(1);
  size_t b = inside.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return std::nullopt;
  inside.remove_prefix(b);
  std::string_view token = inside.substr(0, inside.find_first_of(" \t\r\n"));
  uint32_t length = 0;
  auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), length);
  if (token.empty() || ec != std::errc() || ptr != token.data() + token.size()) return std::nullopt;
  return DataType(DataType::VarChar{.length = length});
}

Expression with_type(Expression node, DataType t) {
  node.as<DataType>() = std::move(t);
  return node;
}

Result<Expression> cast_only(std::string_view) {
  return CoreError::internal("action only triggered for Cast expressions");
}

}  // namespace

Result<Expression> normalize_types(Expression node, uint8_t action, DialectType write, DialectType read) {
  switch (action) {
    case kRemoveCast:
      if (!node.is(NodeKind::Cast)) return cast_only("");
      return std::move(node.as<Cast>().this_);
    case kRoundBeforeIntegerCast:
      if (!node.is(NodeKind::Cast)) return cast_only("");
      return round_float_before_integer_cast(std::move(node));
    case kDatetime:
      if (!node.is(NodeKind::Cast)) return cast_only("");
      node.as<Cast>().to = Box<DataType>(custom_type("DATETIME"));
      return node;
    case kDateTruncKeepsType:
      if (!node.is(NodeKind::Function) && !node.is(NodeKind::DateTrunc) && !node.is(NodeKind::TimestampTrunc))
        return node;
      return date_trunc_keeps_type(std::move(node));
    case kToDateCast: {
      if (!node.is(NodeKind::Function) || node.as<Function>().args.empty()) return node;
      return make_cast(std::move(node.as<Function>().args[0]), date_type());
    }
    case kBigQueryTypes:
      if (!node.is(NodeKind::DataType)) return node;
      return with_type(std::move(node), bigquery_type(node.as<DataType>(), write));
    case kCastFormat:
      if (!node.is(NodeKind::Cast) && !node.is(NodeKind::SafeCast)) return node;
      return cast_format(std::move(node), write);
    case kTsqlTypes:
      if (!node.is(NodeKind::DataType)) return node;
      return with_type(std::move(node), tsql_type(node.as<DataType>(), write));
    case kLenientCast: {
      if (!node.is(NodeKind::Cast)) return node;
      Cast& cast = node.as<Cast>();
      if (write == D::DuckDB && in(read, {D::Spark, D::Databricks}) && is_timestamp(*cast.to, false))
        cast.to = Box<DataType>(custom_type("TIMESTAMPTZ"));
      else if (in(write, {D::Spark, D::Databricks}) && in(read, kHiveFamily) && is_char_type(*cast.to))
        cast.to = Box<DataType>(char_types_to_string(*cast.to));
      return Expression::make<NodeKind::TryCast>(std::move(cast));
    }
    case kPlainTimestamp:
      if (!node.is(NodeKind::Cast)) return cast_only("");
      node.as<Cast>().to = Box<DataType>(timestamp_type());
      return node;
    case kBitwiseIntegerArgument:
      if (!node.is(NodeKind::BitwiseAndAgg) && !node.is(NodeKind::BitwiseOrAgg) && !node.is(NodeKind::BitwiseXorAgg))
        return node;
      return bitwise_integer_argument(std::move(node));
    case kTimestampNtz:
      if (node.is(NodeKind::Cast) && is_timestamp(*node.as<Cast>().to, false))
        node.as<Cast>().to = Box<DataType>(custom_type("TIMESTAMP_NTZ"));
      return node;
    case kFloatForSnowflake:
      if (!node.is(NodeKind::DataType) || !node.as<DataType>().is<DataType::Float>()) return node;
      return with_type(std::move(node), custom_type("FLOAT"));
    case kDecimalDefault:
      if (node.is(NodeKind::Cast)) {
        if (const auto* d = node.as<Cast>().to->get_if<DataType::Decimal>(); d != nullptr && !d->precision.has_value())
          node.as<Cast>().to = Box<DataType>(decimal_type(18, 3));
      }
      return node;
    case kExplicitDate: {
      if (!node.is(NodeKind::Year) && !node.is(NodeKind::Month) && !node.is(NodeKind::Day)) return node;
      UnaryFunc& f = node.as<UnaryFunc>();
      if (in(write, {D::Trino, D::Presto, D::Athena}))
        f.this_ = cast_timestamp_then_date(std::move(f.this_));
      else
        f.this_ = cast_literal_to_date(std::move(f.this_));
      f.original_name.reset();
      f.inferred_type = std::nullopt;
      return node;
    }
    case kTextTarget:
      if (node.is(NodeKind::Cast)) node.as<Cast>().to = Box<DataType>(text_type());
      return node;
    case kCharToString:
      if (node.is(NodeKind::Cast)) node.as<Cast>().to = Box<DataType>(char_types_to_string(*node.as<Cast>().to));
      return node;
    case kOracleCharacterTypes: {
      if (!node.is(NodeKind::DataType)) return node;
      std::optional<DataType> t = oracle_character_type(node.as<DataType>());
      if (!t) return node;
      return with_type(std::move(node), std::move(*t));
    }
    case kTimestampFunction: {
      if (!node.is(NodeKind::Cast)) return cast_only("");
      std::vector<Expression> args;
      args.push_back(std::move(node.as<Cast>().this_));
      return make_function("TIMESTAMP", std::move(args));
    }
    default:
      return node;
  }
}

}  // namespace zsql::norm
