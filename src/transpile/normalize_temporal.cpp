// The temporal family: date and time constructs in the form the write dialect understands (clock
// functions, time zones, date parts, truncation, epochs, month arithmetic, date strings, integer
// dates and format strings).
#include "generator/generator.hpp"
#include "transpile/normalize_internal.hpp"

namespace zsql::norm {

namespace {

using D = DialectType;
constexpr DialectSet kTsqlFamily{D::TSQL, D::Fabric};
constexpr DialectSet kHiveFamily{D::Hive, D::Spark, D::Databricks};
constexpr DialectSet kTrinoFamily{D::Trino, D::Presto, D::Athena};

enum TemporalAction : uint8_t {
  kSecondsArithmetic = 0,
  kClickHouseClock = 1,
  kConvertTimezone = 2,
  kEpoch = 3,
  kEpochMs = 4,
  kDatepartUnitColumn = 5,
  kAtTimeZone = 6,
  kDayOfWeek = 7,
  kTrunc = 8,
  kMonthsBetween = 9,
  kAddMonths = 10,
  kDateBin = 11,
  kTsOrDsToDate = 12,
  kTsOrDsToDateStr = 13,
  kDateStrToDate = 14,
  kTimeStrToDate = 15,
  kTimeStrToTime = 16,
  kDateToDateStr = 17,
  kDateToDi = 18,
  kDiToDate = 19,
  kTsOrDiToDi = 20,
  kUnixToStr = 21,
  kUnixToTime = 22,
  kUnixToTimeStr = 23,
  kTimeToUnix = 24,
  kTimeToStr = 25,
  kStrToUnix = 26,
  kDateTrunc = 27,
  kTimestampTrunc = 28,
  kStrToDate = 29,
  kTsOrDsAdd = 30,
  kDateFromUnixDate = 31,
  kTimeStrToUnix = 32,
  kTimeToTimeStr = 33,
  kWeekIso = 34,
};

template <class... A>
std::vector<Expression> args_of(A&&... a) {
  std::vector<Expression> v;
  (v.push_back(std::forward<A>(a)), ...);
  return v;
}

Expression fn(std::string_view name, std::vector<Expression> args) { return make_function(name, std::move(args)); }

Expression interval(Expression amount, IntervalUnit unit) {
  Interval iv;
  iv.this_ = std::move(amount);
  iv.unit = IntervalUnitSpec(IntervalUnitSpec::Simple{.unit = unit, .use_plural = false});
  return Expression::make<NodeKind::Interval>(std::move(iv));
}

Expression epoch_date() { return make_cast(make_string("1970-01-01"), date_type()); }

Expression add(Expression a, Expression b) { return make_binary(NodeKind::Add, std::move(a), std::move(b)); }

// The first argument of a call, or nothing.
std::vector<Expression>& args(Expression& node) { return node.as<Function>().args; }

}  // namespace

// ---- Triggers -----------------------------------------------------------------------------

namespace {

constexpr DialectSet kAny = kAnyDialect;
constexpr DialectSet kSnowflake{D::Snowflake};
constexpr DialectSet kClickHouse{D::ClickHouse};

// The kind triggers of the family, in the order they are tried.
constexpr KindRule kTemporalRules[] = {
    {NodeKind::CurrentTime, kSnowflake, kClickHouse, nullptr, kClickHouseClock},
    {NodeKind::CurrentTimestamp, kSnowflake, kClickHouse, nullptr, kClickHouseClock},
    {NodeKind::CurrentTimestampLTZ, kSnowflake, kClickHouse, nullptr, kClickHouseClock},
    {NodeKind::Localtime, kSnowflake, kClickHouse, nullptr, kClickHouseClock},
    {NodeKind::Localtimestamp, kSnowflake, kClickHouse, nullptr, kClickHouseClock},
    {NodeKind::Epoch, kAny, all_but({D::DuckDB}), nullptr, kEpoch},
    {NodeKind::EpochMs, kAny, all_but({D::DuckDB}), nullptr, kEpochMs},
    {NodeKind::AtTimeZone, kAny, {D::BigQuery, D::Snowflake, D::Spark, D::Trino, D::Presto, D::Databricks, D::Athena},
     nullptr, kAtTimeZone},
    {NodeKind::DayOfWeek, kAny, {D::DuckDB, D::Spark, D::Databricks}, nullptr, kDayOfWeek},
    {NodeKind::MonthsBetween, kAny, all_but(kHiveFamily), nullptr, kMonthsBetween},
    {NodeKind::AddMonths, kAny, kAny, nullptr, kAddMonths},
    {NodeKind::WeekOfYear, all_but(kSnowflake), kSnowflake, nullptr, kWeekIso},
};

}  // namespace

std::optional<uint8_t> temporal_trigger(const Expression& node, const NormalizationContext& c) {
  return first_kind_rule<kTemporalRules>(node, c);
}

std::optional<uint8_t> temporal_function_trigger(const Function& f, std::string_view n, const NormalizationContext& c) {
  const size_t argc = f.args.size();
  if (n == "TRUNC") {
    if (argc == 2 && is_string_literal(f.args[1]) && in(c.write, {D::Trino, D::Presto, D::ClickHouse})) return kTrunc;
    return std::nullopt;
  }
  if (n == "DATE_BIN") return c.write == D::DuckDB ? std::optional<uint8_t>(kDateBin) : std::nullopt;
  if (n == "DATE_TRUNC") {
    if (argc == 2 && c.read == D::Generic &&
        in(c.write, {D::MySQL, D::BigQuery, D::Spark, D::Databricks, D::Doris, D::StarRocks}))
      return kDateTrunc;
    return std::nullopt;
  }
  if (n == "TIMESTAMP_TRUNC")
    return argc >= 2 && c.read == D::Generic ? std::optional<uint8_t>(kTimestampTrunc) : std::nullopt;
  if (n == "STR_TO_DATE") return argc == 2 && c.read == D::Generic ? std::optional<uint8_t>(kStrToDate) : std::nullopt;
  if (n == "TS_OR_DS_ADD") return argc == 3 && c.read == D::Generic ? std::optional<uint8_t>(kTsOrDsAdd) : std::nullopt;
  if (n == "TS_OR_DS_TO_DATE") return kTsOrDsToDate;
  if (n == "TIME_STR_TO_TIME") return argc <= 2 ? std::optional<uint8_t>(kTimeStrToTime) : std::nullopt;
  struct OneArgument {
    std::string_view name;
    uint8_t action;
  };
  static constexpr OneArgument kOneArgument[] = {
      {"TS_OR_DS_TO_DATE_STR", kTsOrDsToDateStr},
      {"DATE_STR_TO_DATE", kDateStrToDate},
      {"TIME_STR_TO_DATE", kTimeStrToDate},
      {"DATE_TO_DATE_STR", kDateToDateStr},
      {"DATE_TO_DI", kDateToDi},
      {"DI_TO_DATE", kDiToDate},
      {"TS_OR_DI_TO_DI", kTsOrDiToDi},
      {"UNIX_TO_TIME", kUnixToTime},
      {"UNIX_TO_TIME_STR", kUnixToTimeStr},
      {"TIME_TO_UNIX", kTimeToUnix},
      {"DATE_FROM_UNIX_DATE", kDateFromUnixDate},
      {"TIME_STR_TO_UNIX", kTimeStrToUnix},
      {"TIME_TO_TIME_STR", kTimeToTimeStr},
  };
  for (const OneArgument& e : kOneArgument)
    if (n == e.name) return argc == 1 ? std::optional<uint8_t>(e.action) : std::nullopt;
  if (n == "UNIX_TO_STR") return argc == 2 ? std::optional<uint8_t>(kUnixToStr) : std::nullopt;
  if (n == "TIME_TO_STR") return argc == 2 ? std::optional<uint8_t>(kTimeToStr) : std::nullopt;
  if (n == "STR_TO_UNIX") return argc == 2 ? std::optional<uint8_t>(kStrToUnix) : std::nullopt;
  return std::nullopt;
}

// ---- Rewrites -----------------------------------------------------------------------------

namespace {

Expression datepart_call(std::string_view unit, Expression x) {
  return fn("DATEPART", args_of(make_identifier(unit), std::move(x)));
}

Expression seconds_arithmetic(Expression node) {
  const bool wrap = is_datepart_call(node);
  auto recognised = seconds_extract_unit(node);
  if (!recognised) return wrap ? make_cast(std::move(node), double_type()) : std::move(node);
  auto& [code, x] = *recognised;
  Expression s = datepart_call("SECOND", x.clone());
  Expression u = datepart_call("MICROSECOND", x.clone());
  Expression value;
  switch (code) {
    case 0:
      value = add(std::move(s), make_binary(NodeKind::Div, std::move(u), make_number_text("1000000.0")));
      break;
    case 1:
      value = add(make_binary(NodeKind::Mul, std::move(s), make_number(1000)),
                  make_binary(NodeKind::Div, std::move(u), make_number_text("1000.0")));
      break;
    case 2:
      value = add(make_binary(NodeKind::Mul, std::move(s), make_number(1000000)), std::move(u));
      break;
    default: {
      Expression midnight = make_cast(make_string("00:00:00"), DataType(DataType::Time{.precision = 6}));
      Expression diff = fn("DATEDIFF", args_of(make_identifier("SECOND"), std::move(midnight), std::move(x)));
      value = add(std::move(diff), make_binary(NodeKind::Div, std::move(u), make_number_text("1000000.0")));
      break;
    }
  }
  return wrap ? make_cast(std::move(value), double_type()) : std::move(value);
}

Expression now64(Expression p, std::vector<std::string> comments) {
  Function f = function_new("now64", args_of(std::move(p)));
  f.trailing_comments = std::move(comments);
  return Expression::make<NodeKind::Function>(std::move(f));
}

Expression to_time64(Expression p, std::vector<std::string> comments) {
  Function f = function_new("toTime64", args_of(now64(p.clone(), {}), std::move(p)));
  f.trailing_comments = std::move(comments);
  return Expression::make<NodeKind::Function>(std::move(f));
}

Expression clickhouse_clock(Expression node) {
  auto precision_literal = [](const std::optional<uint32_t>& p) { return make_number(p.has_value() ? *p : 9); };
  switch (node.kind()) {
    case NodeKind::CurrentTime:
      return to_time64(precision_literal(node.as<CurrentTime>().precision), {});
    case NodeKind::CurrentTimestamp:
      return now64(precision_literal(node.as<CurrentTimestamp>().precision), {});
    case NodeKind::CurrentTimestampLTZ:
      return now64(precision_literal(node.as<CurrentTimestampLTZ>().precision), {});
    case NodeKind::Localtime: {
      auto& p = node.as<Localtime>().this_;
      return to_time64(p.has_value() ? std::move(*p) : make_number(9), {});
    }
    case NodeKind::Localtimestamp: {
      auto& p = node.as<Localtimestamp>().this_;
      return now64(p.has_value() ? std::move(*p) : make_number(9), {});
    }
    case NodeKind::Function: {
      Function& f = node.as<Function>();
      Expression p = f.args.empty() ? make_number(9) : std::move(f.args[0]);
      if (iequals(f.name, "LOCALTIME") || iequals(f.name, "CURRENT_TIME"))
        return to_time64(std::move(p), std::move(f.trailing_comments));
      return now64(std::move(p), std::move(f.trailing_comments));
    }
    default:
      return node;
  }
}

Expression convert_timezone(Expression node) {
  std::vector<Expression>& a = args(node);
  ConvertTimezone c;
  if (a.size() == 2) {
    c.target_tz = std::move(a[0]);
    c.timestamp = std::move(a[1]);
  } else if (a.size() == 3) {
    c.source_tz = std::move(a[0]);
    c.target_tz = std::move(a[1]);
    c.timestamp = std::move(a[2]);
  } else {
    return node;
  }
  return Expression::make<NodeKind::ConvertTimezone>(std::move(c));
}

Expression epoch_seconds(Expression node, DialectType write) {
  Expression x = std::move(node.as<UnaryFunc>().this_);
  std::string_view name = write == D::BigQuery               ? "TIME_TO_UNIX"
                          : in(write, kHiveFamily)           ? "UNIX_TIMESTAMP"
                          : in(write, {D::Trino, D::Presto}) ? "TO_UNIXTIME"
                                                             : "EPOCH";
  return fn(name, args_of(std::move(x)));
}

Expression epoch_millis(Expression node, DialectType write) {
  Expression x = std::move(node.as<UnaryFunc>().this_);
  switch (write) {
    case D::PostgreSQL:
    case D::Redshift:
      return fn("TO_TIMESTAMP",
                args_of(make_binary(NodeKind::Div, make_cast(std::move(x), custom_type("DOUBLE PRECISION")),
                                    fn("POWER", args_of(make_number(10), make_number(3))))));
    case D::MySQL:
      return fn("FROM_UNIXTIME", args_of(make_binary(NodeKind::Div, std::move(x),
                                                     fn("POWER", args_of(make_number(10), make_number(3))))));
    case D::BigQuery:
    case D::Spark:
    case D::Databricks:
      return fn("TIMESTAMP_MILLIS", args_of(std::move(x)));
    case D::Trino:
    case D::Presto:
      return fn("FROM_UNIXTIME", args_of(make_binary(NodeKind::Div, make_cast(std::move(x), double_type()),
                                                     fn("POW", args_of(make_number(10), make_number(3))))));
    case D::ClickHouse:
      return fn("fromUnixTimestamp64Milli",
                args_of(make_cast(std::move(x),
                                  DataType(DataType::Nullable{.inner = Box<DataType>(DataType(DataType::BigInt{}))}))));
    default:
      return fn("EPOCH_MS", args_of(std::move(x)));
  }
}

Expression at_time_zone(Expression node, DialectType write) {
  AtTimeZone& at = node.as<AtTimeZone>();
  switch (write) {
    case D::BigQuery:
      return fn("TIMESTAMP", args_of(fn("DATETIME", args_of(std::move(at.this_), std::move(at.zone)))));
    case D::Snowflake:
      return fn("CONVERT_TIMEZONE", args_of(std::move(at.zone), std::move(at.this_)));
    case D::Spark:
    case D::Databricks:
      return fn("FROM_UTC_TIMESTAMP", args_of(std::move(at.this_), std::move(at.zone)));
    default:
      return fn("AT_TIMEZONE", args_of(std::move(at.this_), std::move(at.zone)));
  }
}

Expression day_of_week(Expression node, DialectType write) {
  if (write == D::DuckDB) return fn("ISODOW", args_of(std::move(node.as<UnaryFunc>().this_)));
  if (in(write, {D::Spark, D::Databricks})) {
    Expression mod =
        make_binary(NodeKind::Mod, fn("DAYOFWEEK", args_of(std::move(node.as<UnaryFunc>().this_))), make_number(7));
    return make_paren(add(make_paren(std::move(mod)), make_number(1)));
  }
  return node;
}

DateTimeField date_time_field_for(const std::string& upper) {
  if (upper == "YEAR") return DateTimeField(DateTimeField::Year{});
  if (upper == "MONTH") return DateTimeField(DateTimeField::Month{});
  if (upper == "DAY") return DateTimeField(DateTimeField::Day{});
  if (upper == "HOUR") return DateTimeField(DateTimeField::Hour{});
  if (upper == "MINUTE") return DateTimeField(DateTimeField::Minute{});
  if (upper == "SECOND") return DateTimeField(DateTimeField::Second{});
  if (upper == "WEEK") return DateTimeField(DateTimeField::Week{});
  if (upper == "QUARTER") return DateTimeField(DateTimeField::Quarter{});
  return DateTimeField(DateTimeField::Custom{.value = upper});
}

Expression trunc(Expression node, DialectType write) {
  std::vector<Expression>& a = args(node);
  if (a.size() != 2) return node;
  if (write == D::ClickHouse) {
    const std::string* text = string_literal_text(a[1]);
    if (text == nullptr) return node;
    DateTruncFunc t{.this_ = std::move(a[0]), .unit = date_time_field_for(ascii_upper(*text))};
    return Expression::make<NodeKind::DateTrunc>(std::move(t));
  }
  return fn("DATE_TRUNC", args_of(std::move(a[1]), std::move(a[0])));
}

}  // namespace

Expression mysql_date_trunc(const std::string& unit, Expression x) {
  auto concat = [](std::vector<Expression> parts) { return fn("CONCAT", std::move(parts)); };
  if (unit == "DAY") return fn("DATE", args_of(std::move(x)));
  if (unit == "WEEK")
    return fn("STR_TO_DATE", args_of(concat(args_of(fn("YEAR", args_of(x.clone())), make_string(" "),
                                                    fn("WEEK", args_of(x.clone(), make_number(1))), make_string(" 1"))),
                                     make_string("%Y %u %w")));
  if (unit == "YEAR")
    return fn("STR_TO_DATE",
              args_of(concat(args_of(fn("YEAR", args_of(x.clone())), make_string(" 1 1"))), make_string("%Y %c %e")));
  if (unit == "MONTH")
    return fn("STR_TO_DATE", args_of(concat(args_of(fn("YEAR", args_of(x.clone())), make_string(" "),
                                                    fn("MONTH", args_of(x.clone())), make_string(" 1"))),
                                     make_string("%Y %c %e")));
  if (unit == "QUARTER") {
    Expression month = make_binary(
        NodeKind::Sub, make_binary(NodeKind::Mul, fn("QUARTER", args_of(x.clone())), make_number(3)), make_number(2));
    return fn(
        "STR_TO_DATE",
        args_of(concat(args_of(fn("YEAR", args_of(x.clone())), make_string(" "), std::move(month), make_string(" 1"))),
                make_string("%Y %c %e")));
  }
  return fn("DATE_TRUNC", args_of(make_string(unit), std::move(x)));
}

namespace {

Expression date_trunc(Expression node, DialectType write) {
  std::vector<Expression>& a = args(node);
  if (a.size() != 2) return node;
  const std::string* text = string_literal_text(a[0]);
  if (text == nullptr) return node;
  std::string u = ascii_upper(*text);
  Expression x = std::move(a[1]);
  switch (write) {
    case D::MySQL:
      return mysql_date_trunc(u, std::move(x));
    case D::BigQuery:
      return fn("DATE_TRUNC", args_of(std::move(x), expr::column_from_name(u)));
    case D::Spark:
    case D::Databricks:
      return fn("TRUNC", args_of(std::move(x), make_string(u)));
    case D::Doris:
      return fn("DATE_TRUNC", args_of(std::move(x), make_string(u)));
    case D::StarRocks:
      return fn("DATE_TRUNC", args_of(make_string(u), std::move(x)));
    default:
      a[1] = std::move(x);
      return node;
  }
}

Expression at_zone(Expression x, std::string zone) {
  AtTimeZone at;
  at.this_ = std::move(x);
  at.zone = make_string(std::move(zone));
  return Expression::make<NodeKind::AtTimeZone>(std::move(at));
}

Expression timestamp_trunc(Expression node, DialectType write) {
  std::vector<Expression>& a = args(node);
  if (a.size() < 2) return node;
  std::string text;
  if (const std::string* s = string_literal_text(a[1]))
    text = *s;
  else if (a[1].is(NodeKind::Column))
    text = a[1].as<Column>().name.name;
  else
    return node;
  std::string u = ascii_upper(text);
  Expression x = std::move(a[0]);
  std::optional<Expression> zone;
  if (a.size() >= 3) zone = std::move(a[2]);
  switch (write) {
    case D::BigQuery: {
      std::vector<Expression> out = args_of(std::move(x), expr::column_from_name(u));
      if (zone) out.push_back(std::move(*zone));
      return fn("TIMESTAMP_TRUNC", std::move(out));
    }
    case D::Snowflake:
    case D::Spark:
    case D::Trino:
    case D::Presto:
    case D::Databricks:
    case D::Athena:
      return fn("DATE_TRUNC", args_of(make_string(u), std::move(x)));
    case D::DuckDB: {
      if (!zone) return fn("DATE_TRUNC", args_of(make_string(u), std::move(x)));
      const std::string* z = string_literal_text(*zone);
      std::string zone_text = z != nullptr ? *z : "UTC";
      return at_zone(fn("DATE_TRUNC", args_of(make_string(u), at_zone(std::move(x), zone_text))), zone_text);
    }
    case D::Doris:
    case D::StarRocks:
      return fn("DATE_TRUNC", args_of(std::move(x), make_string(u)));
    default: {
      std::vector<Expression> out = args_of(make_string(u), std::move(x));
      if (zone) out.push_back(std::move(*zone));
      return fn("DATE_TRUNC", std::move(out));
    }
  }
}

Expression months_between(Expression node, DialectType write) {
  BinaryFunc& f = node.as<BinaryFunc>();
  switch (write) {
    case D::Trino:
    case D::Presto:
    case D::Athena:
      return fn("DATE_DIFF", args_of(make_string("MONTH"), std::move(f.expression), std::move(f.this_)));
    case D::Snowflake:
    case D::Redshift:
      return fn("DATEDIFF", args_of(make_identifier("MONTH"), std::move(f.expression), std::move(f.this_)));
    case D::DuckDB: {
      Expression a = cast_literal_to_date(std::move(f.this_));
      Expression b = cast_literal_to_date(std::move(f.expression));
      auto day = [](Expression e) { return fn("DAY", args_of(std::move(e))); };
      auto month_end = [&](const Expression& e) {
        return make_binary(NodeKind::Eq, day(e.clone()), day(fn("LAST_DAY", args_of(e.clone()))));
      };
      Expression cond = make_binary(NodeKind::And, month_end(a), month_end(b));
      Expression fraction =
          make_binary(NodeKind::Div, make_paren(make_binary(NodeKind::Sub, day(a.clone()), day(b.clone()))),
                      make_number_text("31.0"));
      std::vector<std::pair<Expression, Expression>> whens;
      whens.emplace_back(std::move(cond), make_number(0));
      Expression diff = fn("DATE_DIFF", args_of(make_string("MONTH"), std::move(b), std::move(a)));
      return add(std::move(diff), make_case(std::move(whens), std::move(fraction)));
    }
    default:
      return node;
  }
}

Expression timestamp_if_string(Expression d) {
  if (is_string_literal(d)) return make_cast(std::move(d), timestamp_type());
  return d;
}

Expression add_months(Expression node, DialectType read, DialectType write) {
  BinaryFunc& f = node.as<BinaryFunc>();
  Expression& d = f.this_;
  Expression& n = f.expression;
  switch (write) {
    case D::BigQuery: {
      Expression date = is_string_literal(d) ? make_cast(std::move(d), custom_type("DATETIME")) : std::move(d);
      return fn("DATE_ADD", args_of(std::move(date), interval(std::move(n), IntervalUnit::Month)));
    }
    case D::Snowflake:
      if (read == D::Snowflake) return fn("ADD_MONTHS", args_of(std::move(d), std::move(n)));
      return fn("DATEADD", args_of(make_identifier("MONTH"), std::move(n), std::move(d)));
    case D::Redshift:
      return fn("DATEADD", args_of(make_identifier("MONTH"), std::move(n), std::move(d)));
    case D::Hive:
    case D::Spark:
    case D::Databricks:
      return fn("ADD_MONTHS", args_of(std::move(d), std::move(n)));
    case D::DuckDB: {
      if (read != D::Snowflake)
        return add(timestamp_if_string(std::move(d)), interval(std::move(n), IntervalUnit::Month));
      std::optional<DataType> remembered;
      if (d.is(NodeKind::Cast)) remembered = clone(*d.as<Cast>().to);
      Expression date = timestamp_if_string(std::move(d));
      const std::string* num = number_literal_text(n);
      bool fractional = (num != nullptr && num->find('.') != std::string::npos) || n.is(NodeKind::Cast);
      if (n.is(NodeKind::Neg)) {
        const std::string* inner = number_literal_text(n.as<UnaryOp>().this_);
        fractional = fractional || (inner != nullptr && inner->find('.') != std::string::npos);
      }
      Expression amount;
      if (fractional) {
        amount = fn("TO_MONTHS", args_of(make_cast(fn("ROUND", args_of(std::move(n))), DataType(DataType::Int{}))));
      } else {
        bool wrap = (num != nullptr && num->starts_with('-')) || n.is(NodeKind::Neg) || n.is(NodeKind::Null);
        amount = interval(wrap ? make_paren(std::move(n)) : std::move(n), IntervalUnit::Month);
      }
      Expression sum = add(date.clone(), std::move(amount));
      std::vector<std::pair<Expression, Expression>> whens;
      whens.emplace_back(make_binary(NodeKind::Eq, fn("LAST_DAY", args_of(date.clone())), date.clone()),
                         fn("LAST_DAY", args_of(sum.clone())));
      Expression value = make_case(std::move(whens), std::move(sum));
      if (remembered) return make_cast(std::move(value), std::move(*remembered));
      return value;
    }
    case D::Trino:
    case D::Presto:
    case D::Athena:
      return fn("DATE_ADD", args_of(make_string("MONTH"), std::move(n), timestamp_if_string(std::move(d))));
    case D::TSQL:
    case D::Fabric:
      return fn("DATEADD", args_of(make_identifier("MONTH"), std::move(n), cast_literal_to_datetime2(std::move(d))));
    default:
      return node;
  }
}

IntervalUnit interval_unit_for(const std::string& u) {
  if (u == "YEAR") return IntervalUnit::Year;
  if (u == "QUARTER") return IntervalUnit::Quarter;
  if (u == "MONTH") return IntervalUnit::Month;
  if (u == "WEEK") return IntervalUnit::Week;
  if (u == "HOUR") return IntervalUnit::Hour;
  if (u == "MINUTE") return IntervalUnit::Minute;
  if (u == "SECOND") return IntervalUnit::Second;
  return IntervalUnit::Day;
}

Expression ts_or_ds_add(Expression node, DialectType write) {
  std::vector<Expression>& a = args(node);
  if (a.size() != 3) return node;
  const std::string* text = string_literal_text(a[2]);
  const std::string u = text != nullptr ? ascii_upper(*text) : "DAY";
  const IntervalUnit unit = interval_unit_for(u);
  switch (write) {
    case D::MySQL:
      return fn("DATE_ADD", args_of(std::move(a[0]), interval(std::move(a[1]), unit)));
    case D::DuckDB:
      return add(make_cast(std::move(a[0]), date_type()), interval(std::move(a[1]), unit));
    case D::Hive:
    case D::Spark:
    case D::Databricks:
      return fn("DATE_ADD", args_of(std::move(a[0]), std::move(a[1])));
    case D::Trino:
    case D::Presto:
    case D::Athena:
      return fn("DATE_ADD", args_of(make_string(u), std::move(a[1]), cast_timestamp_then_date(std::move(a[0]))));
    case D::Drill:
      return fn("DATE_ADD", args_of(make_cast(std::move(a[0]), date_type()), interval(std::move(a[1]), unit)));
    default:
      return fn("TS_OR_DS_ADD", std::move(a));
  }
}

// The text type S of the date-string rewrites.
enum class StringColumn { DateStr, DateToDateStr, TimeToTimeStr };
DataType string_type(DialectType write, StringColumn column) {
  if (in(write, kHiveFamily)) return custom_type("STRING");
  switch (write) {
    case D::Doris:
    case D::StarRocks:
      return column == StringColumn::DateToDateStr ? varchar_type() : custom_type("STRING");
    case D::MySQL:
      return column == StringColumn::DateStr ? custom_type("STRING") : varchar_type();
    case D::PostgreSQL:
    case D::Materialize:
      return column == StringColumn::DateStr ? text_type() : varchar_type();
    case D::DuckDB:
      return text_type();
    case D::Redshift:
      return column == StringColumn::TimeToTimeStr ? custom_type("VARCHAR(MAX)") : varchar_type();
    default:
      return varchar_type();
  }
}

size_t count_leading_ascii_digits(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  return n;
}

Expression time_str_to_time(Expression node, DialectType write) {
  std::vector<Expression>& a = args(node);
  if (a.empty()) return node;
  Expression x = std::move(a[0]);
  std::optional<std::string> zone;
  if (a.size() >= 2)
    if (const std::string* z = string_literal_text(a[1])) zone = *z;
  size_t precision = 0;
  if (const std::string* text = string_literal_text(x)) {
    size_t dot = text->rfind('.');
    if (dot != std::string::npos) precision = count_leading_ascii_digits(std::string_view(*text).substr(dot + 1));
  }
  const DataType zoned = DataType(DataType::Timestamp{.timezone = true});
  switch (write) {
    case D::PostgreSQL:
    case D::Snowflake:
    case D::DuckDB:
    case D::Redshift:
    case D::Materialize:
    case D::RisingWave:
      return make_cast(std::move(x), zone ? clone(zoned) : timestamp_type());
    case D::MySQL:
      if (zone) return fn("TIMESTAMP", args_of(std::move(x)));
      if (precision > 0) return make_cast(std::move(x), custom_type("DATETIME(" + std::to_string(precision) + ")"));
      return make_cast(std::move(x), custom_type("DATETIME"));
    case D::BigQuery:
      return make_cast(std::move(x), zone ? timestamp_type() : custom_type("DATETIME"));
    case D::SQLite:
      return x;
    case D::Trino: {
      std::optional<uint32_t> p;
      if (precision > 0) p = static_cast<uint32_t>(precision);
      return make_cast(std::move(x), DataType(DataType::Timestamp{.precision = p, .timezone = zone.has_value()}));
    }
    case D::Presto:
    case D::Athena:
      return make_cast(std::move(x), zone ? clone(zoned) : timestamp_type());
    case D::TSQL:
    case D::Fabric:
      if (!zone) return make_cast(std::move(x), custom_type("DATETIME2"));
      return at_zone(make_cast(std::move(x), custom_type("DATETIMEOFFSET")), "UTC");
    case D::ClickHouse: {
      if (!zone) return make_cast(std::move(x), custom_type("DateTime64(6)"));
      if (const std::string* text = string_literal_text(x)) {
        size_t sign = text->find_last_of("+-");
        if (sign != std::string::npos && sign > 10) x = make_string(text->substr(0, sign));
      }
      return make_cast(std::move(x), custom_type("DateTime64(6, '" + *zone + "')"));
    }
    case D::Doris:
      return make_cast(std::move(x), custom_type("DATETIME"));
    default:
      return make_cast(std::move(x), timestamp_type());
  }
}

DataType integer_type_for(DialectType write) {
  if (in(write, {D::SQLite, D::Athena, D::Fabric})) return custom_type("INT");
  return DataType(DataType::Int{});
}

Expression date_to_di(Expression x, DialectType write) {
  Expression f;
  if (in(write, kHiveFamily))
    f = fn("DATE_FORMAT", args_of(std::move(x), make_string("yyyyMMdd")));
  else if (in(write, kTrinoFamily))
    f = fn("DATE_FORMAT", args_of(std::move(x), make_string("%Y%m%d")));
  else if (write == D::Drill)
    f = fn("TO_DATE", args_of(std::move(x), make_string("yyyyMMdd")));
  else
    f = fn("STRFTIME", args_of(std::move(x), make_string("%Y%m%d")));
  return make_cast(std::move(f), integer_type_for(write));
}

Expression di_to_date(Expression x, DialectType write) {
  if (write == D::DuckDB)
    return make_cast(fn("STRPTIME", args_of(make_cast(std::move(x), text_type()), make_string("%Y%m%d"))), date_type());
  if (in(write, kHiveFamily))
    return fn("TO_DATE", args_of(make_cast(std::move(x), custom_type("STRING")), make_string("yyyyMMdd")));
  if (in(write, kTrinoFamily))
    return make_cast(fn("DATE_PARSE", args_of(make_cast(std::move(x), varchar_type()), make_string("%Y%m%d"))),
                     date_type());
  if (write == D::Drill)
    return fn("TO_DATE", args_of(make_cast(std::move(x), varchar_type()), make_string("yyyyMMdd")));
  return fn("DI_TO_DATE", args_of(std::move(x)));
}

Expression ts_or_di_to_di(Expression x, DialectType write) {
  DataType t = in(write, kHiveFamily) ? custom_type("STRING") : write == D::DuckDB ? text_type() : varchar_type();
  Expression replaced =
      fn("REPLACE", args_of(make_cast(std::move(x), std::move(t)), make_string("-"), make_string("")));
  return make_cast(fn("SUBSTR", args_of(std::move(replaced), make_number(1), make_number(8))), integer_type_for(write));
}

Expression unix_to_str(Expression node, DialectType write) {
  std::vector<Expression>& a = args(node);
  if (a.empty()) return node;
  Expression x = std::move(a[0]);
  if (a.size() < 2) {
    UnixToStr u;
    u.this_ = std::move(x);
    return Expression::make<NodeKind::UnixToStr>(std::move(u));
  }
  if (const std::string* text = string_literal_text(a[1])) {
    UnixToStr u;
    u.this_ = std::move(x);
    u.format = *text;
    return Expression::make<NodeKind::UnixToStr>(std::move(u));
  }
  Expression f = std::move(a[1]);
  if (in(write, {D::Hive, D::Spark, D::Databricks, D::Doris, D::StarRocks}))
    return fn("FROM_UNIXTIME", args_of(std::move(x), std::move(f)));
  if (in(write, kTrinoFamily))
    return fn("DATE_FORMAT", args_of(fn("FROM_UNIXTIME", args_of(std::move(x))), std::move(f)));
  if (write == D::DuckDB) return fn("STRFTIME", args_of(fn("TO_TIMESTAMP", args_of(std::move(x))), std::move(f)));
  return fn("UNIX_TO_STR", args_of(std::move(x), std::move(f)));
}

Expression date_from_unix_date(Expression node, DialectType write) {
  std::vector<Expression>& a = args(node);
  if (in(write, {D::BigQuery, D::Spark, D::Databricks})) return fn("DATE_FROM_UNIX_DATE", std::move(a));
  Expression n = std::move(a[0]);
  switch (write) {
    case D::PostgreSQL:
    case D::Materialize:
    case D::RisingWave: {
      const std::string* num = number_literal_text(n);
      std::string k = num != nullptr ? *num : literal_text_of(n);
      Interval iv;
      iv.this_ = make_string(k + " DAY");
      return add(epoch_date(), Expression::make<NodeKind::Interval>(std::move(iv)));
    }
    case D::MySQL:
    case D::Doris:
    case D::StarRocks:
    case D::Drill:
      return fn("DATE_ADD", args_of(epoch_date(), interval(std::move(n), IntervalUnit::Day)));
    case D::Snowflake:
    case D::Redshift:
    case D::TSQL:
      return fn("DATEADD", args_of(make_identifier("DAY"), std::move(n), epoch_date()));
    case D::DuckDB:
      return add(epoch_date(), interval(std::move(n), IntervalUnit::Day));
    case D::Hive:
      return fn("DATE_ADD", args_of(epoch_date(), std::move(n)));
    case D::Trino:
    case D::Presto:
    case D::Athena:
      return fn("DATE_ADD", args_of(make_string("DAY"), std::move(n), epoch_date()));
    default:
      return fn("DATE_FROM_UNIX_DATE", args_of(std::move(n)));
  }
}

Expression time_str_to_unix(Expression x, DialectType write) {
  if (in(write, {D::MySQL, D::Hive, D::Doris, D::StarRocks})) return fn("UNIX_TIMESTAMP", args_of(std::move(x)));
  if (in(write, kTrinoFamily))
    return fn("TO_UNIXTIME", args_of(fn("DATE_PARSE", args_of(std::move(x), make_string("%Y-%m-%d %T")))));
  if (write == D::DuckDB) return fn("EPOCH", args_of(make_cast(std::move(x), timestamp_type())));
  return fn("TIME_STR_TO_UNIX", args_of(std::move(x)));
}

Expression ts_or_ds_to_date_node(Expression x, std::optional<std::string> format) {
  TsOrDsToDate t;
  t.this_ = std::move(x);
  t.format = std::move(format);
  return Expression::make<NodeKind::TsOrDsToDate>(std::move(t));
}

Expression str_to_date(Expression node, DialectType write) {
  std::vector<Expression>& a = args(node);
  if (a.size() != 2) return node;
  const std::string* text = string_literal_text(a[1]);
  if (text == nullptr) return fn("STR_TO_DATE", std::move(a));
  const std::string fmt = *text;
  Expression x = std::move(a[0]);
  const bool standard = fmt == "%Y-%m-%d" || fmt == "%Y-%m-%d %H:%M:%S";
  auto pattern = [&](bool two_digit) { return Generator::strftime_to_pattern(fmt, two_digit); };
  if (in(write, {D::MySQL, D::Doris, D::StarRocks})) {
    if (standard) return fn("STR_TO_DATE", args_of(std::move(x), std::move(a[1])));
    std::string m = replace_all(replace_all(replace_all(fmt, "%-d", "%e"), "%-m", "%c"), "%H:%M:%S", "%T");
    return fn("STR_TO_DATE", args_of(std::move(x), make_string(std::move(m))));
  }
  if (write == D::Hive) {
    if (standard) return make_cast(std::move(x), date_type());
    return make_cast(
        fn("FROM_UNIXTIME", args_of(fn("UNIX_TIMESTAMP", args_of(std::move(x), make_string(pattern(false)))))),
        date_type());
  }
  if (in(write, {D::Spark, D::Databricks})) return fn("TO_DATE", args_of(std::move(x), make_string(pattern(false))));
  if (standard && in(write, kTrinoFamily))
    return make_cast(fn("DATE_PARSE", args_of(std::move(x), std::move(a[1]))), date_type());
  if (!standard && write == D::Drill)
    return fn("TO_DATE", args_of(std::move(x), make_string(replace_all(pattern(true), "T", "'T'"))));
  if (standard) return ts_or_ds_to_date_node(std::move(x), std::nullopt);
  return ts_or_ds_to_date_node(std::move(x), fmt);
}

Expression time_to_str(Expression node, DialectType read, DialectType write) {
  std::vector<Expression>& a = args(node);
  if (a.size() < 2) return node;
  const std::string* text = string_literal_text(a[1]);
  if (text == nullptr) return fn("TIME_TO_STR", args_of(std::move(a[0]), std::move(a[1])));
  std::string format = *text;
  if (read == D::Generic && write == D::BigQuery)
    format = replace_all(replace_all(format, "%Y-%m-%d", "%F"), "%H:%M:%S", "%T");
  TimeToStr t;
  t.this_ = std::move(a[0]);
  t.format = std::move(format);
  return Expression::make<NodeKind::TimeToStr>(std::move(t));
}

}  // namespace

Expression normalize_temporal(Expression node, uint8_t action, DialectType read, DialectType write) {
  const NodeKind kind = node.kind();
  const bool is_call = kind == NodeKind::Function;
  // Every function action below needs at least the arguments its trigger counted; a call
  // without arguments is returned as it came.
  const bool has_first = is_call && !node.as<Function>().args.empty();
  switch (action) {
    case kSecondsArithmetic:
      if (kind != NodeKind::Extract && !is_call) return node;
      return seconds_arithmetic(std::move(node));
    case kClickHouseClock:
      return clickhouse_clock(std::move(node));
    case kConvertTimezone:
      if (!is_call) return node;
      return convert_timezone(std::move(node));
    case kEpoch:
      if (kind != NodeKind::Epoch) return node;
      return epoch_seconds(std::move(node), write);
    case kEpochMs:
      if (kind != NodeKind::EpochMs) return node;
      return epoch_millis(std::move(node), write);
    case kDatepartUnitColumn: {
      if (!is_call || args(node).size() != 2) return node;
      const std::string* text = string_literal_text(args(node)[0]);
      if (text == nullptr) return node;
      args(node)[0] = expr::column_from_name(ascii_lower(*text));
      return node;
    }
    case kAtTimeZone:
      if (kind != NodeKind::AtTimeZone) return node;
      return at_time_zone(std::move(node), write);
    case kDayOfWeek:
      if (kind != NodeKind::DayOfWeek) return node;
      return day_of_week(std::move(node), write);
    case kTrunc:
      if (!is_call) return node;
      return trunc(std::move(node), write);
    case kMonthsBetween:
      if (kind != NodeKind::MonthsBetween) return node;
      return months_between(std::move(node), write);
    case kAddMonths:
      if (kind != NodeKind::AddMonths) return node;
      return add_months(std::move(node), read, write);
    case kDateBin:
      if (!is_call) return node;
      return fn("TIME_BUCKET", std::move(args(node)));
    case kTsOrDsToDate: {
      if (!has_first) return node;
      std::vector<Expression>& a = args(node);
      std::optional<std::string> format;
      if (a.size() >= 2)
        if (const std::string* t = string_literal_text(a[1])) format = *t;
      return ts_or_ds_to_date_node(std::move(a[0]), std::move(format));
    }
    case kTsOrDsToDateStr: {
      if (!has_first) return node;
      SubstringFunc s;
      s.this_ = make_cast(std::move(args(node)[0]), string_type(write, StringColumn::DateStr));
      s.start = make_number(1);
      s.length = make_number(10);
      return Expression::make<NodeKind::Substring>(std::move(s));
    }
    case kDateStrToDate:
      if (!has_first) return node;
      if (write == D::SQLite) return std::move(args(node)[0]);
      return make_cast(std::move(args(node)[0]), date_type());
    case kTimeStrToDate: {
      if (!has_first) return node;
      Expression x = std::move(args(node)[0]);
      if (in(write, {D::Snowflake, D::Hive, D::Doris, D::StarRocks})) return fn("TO_DATE", args_of(std::move(x)));
      if (in(write, kTrinoFamily)) return make_cast(std::move(x), timestamp_type());
      return make_cast(std::move(x), date_type());
    }
    case kTimeStrToTime:
      if (!is_call) return node;
      return time_str_to_time(std::move(node), write);
    case kDateToDateStr:
      if (!has_first) return node;
      return make_cast(std::move(args(node)[0]), string_type(write, StringColumn::DateToDateStr));
    case kTimeToTimeStr:
      if (!has_first) return node;
      return make_cast(std::move(args(node)[0]), string_type(write, StringColumn::TimeToTimeStr));
    case kDateToDi:
      if (!has_first) return node;
      return date_to_di(std::move(args(node)[0]), write);
    case kDiToDate:
      if (!has_first) return node;
      return di_to_date(std::move(args(node)[0]), write);
    case kTsOrDiToDi:
      if (!has_first) return node;
      return ts_or_di_to_di(std::move(args(node)[0]), write);
    case kUnixToStr:
      if (!is_call) return node;
      return unix_to_str(std::move(node), write);
    case kUnixToTime: {
      if (!has_first) return node;
      UnixToTime u;
      u.this_ = std::move(args(node)[0]);
      return Expression::make<NodeKind::UnixToTime>(std::move(u));
    }
    case kUnixToTimeStr: {
      if (!has_first) return node;
      Expression x = std::move(args(node)[0]);
      if (in(write, kHiveFamily)) return fn("FROM_UNIXTIME", args_of(std::move(x)));
      if (in(write, kTrinoFamily)) return make_cast(fn("FROM_UNIXTIME", args_of(std::move(x))), varchar_type());
      if (write == D::DuckDB) return make_cast(fn("TO_TIMESTAMP", args_of(std::move(x))), text_type());
      return fn("UNIX_TO_TIME_STR", args_of(std::move(x)));
    }
    case kTimeToUnix: {
      if (!has_first) return node;
      UnaryFunc u;
      u.this_ = std::move(args(node)[0]);
      return Expression::make<NodeKind::TimeToUnix>(std::move(u));
    }
    case kTimeToStr:
      if (!is_call) return node;
      return time_to_str(std::move(node), read, write);
    case kStrToUnix: {
      if (!is_call || args(node).size() < 2) return node;
      std::vector<Expression>& a = args(node);
      if (const std::string* t = string_literal_text(a[1])) {
        StrToUnix s;
        s.this_ = std::move(a[0]);
        s.format = *t;
        return Expression::make<NodeKind::StrToUnix>(std::move(s));
      }
      return fn("STR_TO_UNIX", args_of(std::move(a[0]), std::move(a[1])));
    }
    case kDateTrunc:
      if (!is_call) return node;
      return date_trunc(std::move(node), write);
    case kTimestampTrunc:
      if (!is_call) return node;
      return timestamp_trunc(std::move(node), write);
    case kStrToDate:
      if (!is_call) return node;
      return str_to_date(std::move(node), write);
    case kTsOrDsAdd:
      if (!is_call) return node;
      return ts_or_ds_add(std::move(node), write);
    case kDateFromUnixDate:
      if (!has_first) return node;
      return date_from_unix_date(std::move(node), write);
    case kTimeStrToUnix:
      if (!has_first) return node;
      return time_str_to_unix(std::move(args(node)[0]), write);
    case kWeekIso:
      if (kind != NodeKind::WeekOfYear) return node;
      return fn("WEEKISO", args_of(std::move(node.as<UnaryFunc>().this_)));
    default:
      return node;
  }
}

}  // namespace zsql::norm
