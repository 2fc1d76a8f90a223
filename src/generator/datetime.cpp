// Date and time writers with a form of their own: current values, arithmetic, extraction and
// truncation, construction and casts, epoch conversions, parsing calls and time zones.
#include "generator/scalar_writers.hpp"

namespace zsql::scalar {

namespace {

using namespace gen_groups;

// Targets that write empty parentheses after a keyword without precision or argument.
constexpr DialectSet kCurrentTimeCall = kMySQLFamily;
constexpr DialectSet kCurrentTimestampCall = {D::MySQL,      D::BigQuery,   D::Snowflake,   D::Hive, D::Spark,
                                              D::ClickHouse, D::Databricks, D::SingleStore, D::TiDB, D::Exasol};
constexpr DialectSet kCurrentUserCall = {D::MySQL, D::BigQuery, D::Snowflake, D::DuckDB, D::Hive, D::Spark, D::Databricks};
// Targets whose EXTRACT units are written in small letters.
constexpr DialectSet kLowerCaseExtractUnits = kHiveFamily;
constexpr DialectSet kEpochToTimestampCast = kSparkFamily;

Status call1(Generator& g, std::string_view name, const Expression& e) {
  g.write_keyword(name);
  g.write_raw('(');
  TRY(g.generate_expression_guarded(e));
  g.write_raw(')');
  return ok_status();
}

// The present arguments in order, separated by ", ".
Status present_arguments(Generator& g, std::initializer_list<const std::optional<Expression>*> arguments) {
  bool first = true;
  for (const auto* a : arguments) {
    if (!*a) continue;
    if (!first) g.write_raw(", ");
    first = false;
    TRY(g.generate_expression_guarded(**a));
  }
  return ok_status();
}

constexpr std::string_view kIntervalUnitNames[] = {"YEAR",   "QUARTER", "MONTH",       "WEEK",        "DAY",       "HOUR",
                                                   "MINUTE", "SECOND",  "MILLISECOND", "MICROSECOND", "NANOSECOND"};

// A unit name in the keyword case of the target, for a text that goes between quotes.
std::string keyword_text(const Generator& g, std::string_view keyword) {
  std::string text(keyword);
  if (!g.settings().uppercase_keywords)
    for (char& c : text)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The unit of a date/time field as `write_date_time_field` spells it, as one string literal
// (escaped piece by piece, which is the same as escaping the whole text).
void write_field_literal(Generator& g, const DateTimeField& field) {
  const Generator::FieldSpelling spelling = g.date_time_field_spelling(field);
  g.write_raw('\'');
  if (spelling.keyword.empty()) {
    g.write_string_escaped(spelling.text);
  } else {
    g.write_keyword(spelling.keyword);
    if (field.tag() == DateTimeField::Tag::WeekWithModifier) {
      g.write_raw('(');
      g.write_string_escaped(spelling.text);
      g.write_raw(')');
    }
  }
  g.write_raw('\'');
}

using PartUnit = Generator::DatePartUnit;
PartUnit named(std::string_view name) { return PartUnit{PartUnit::Kind::Named, std::string(name)}; }
PartUnit unknown(std::string text) { return PartUnit{PartUnit::Kind::Unknown, std::move(text)}; }

// The DATEPART unit of an EXTRACT field (T-SQL and Fabric).
PartUnit date_part_of_field(const DateTimeField& field) {
  using T = DateTimeField::Tag;
  switch (field.tag()) {
    case T::Year: return named("YEAR");
    case T::Month: return named("MONTH");
    case T::Day: return named("DAY");
    case T::Hour: return named("HOUR");
    case T::Minute: return named("MINUTE");
    case T::Second: return named("SECOND");
    case T::Millisecond: return named("MILLISECOND");
    case T::Microsecond: return named("MICROSECOND");
    case T::Quarter: return named("QUARTER");
    case T::DayOfWeek: return named("WEEKDAY");
    case T::DayOfYear: return named("DAYOFYEAR");
    case T::Week: return named("WEEK");
    case T::WeekWithModifier:
      return unknown("WEEK(" + field.get_if<DateTimeField::WeekWithModifier>()->value + ")");
    case T::Epoch: return PartUnit{PartUnit::Kind::Epoch, {}};
    case T::Timezone: return unknown("TIMEZONE");
    case T::TimezoneHour: return unknown("TIMEZONE_HOUR");
    case T::TimezoneMinute: return named("TZOFFSET");
    case T::Date: return unknown("DATE");
    case T::Time: return unknown("TIME");
    case T::Custom: return Generator::canonicalize_date_part_unit(field.get_if<DateTimeField::Custom>()->value);
  }
  return unknown("");
}

// The DATETRUNC unit of a truncation field (T-SQL and Fabric).
PartUnit trunc_unit_of_field(const DateTimeField& field) {
  using T = DateTimeField::Tag;
  switch (field.tag()) {
    case T::Year: return named("YEAR");
    case T::Month: return named("MONTH");
    case T::Day: return named("DAY");
    case T::Hour: return named("HOUR");
    case T::Minute: return named("MINUTE");
    case T::Second: return named("SECOND");
    case T::Millisecond: return named("MILLISECOND");
    case T::Microsecond: return named("MICROSECOND");
    case T::Quarter: return named("QUARTER");
    case T::DayOfWeek: return unknown("WEEKDAY");
    case T::DayOfYear: return named("DAYOFYEAR");
    case T::Week: return named("WEEK");
    case T::WeekWithModifier: {
      const std::string& modifier = field.get_if<DateTimeField::WeekWithModifier>()->value;
      std::string upper = to_ascii_uppercase(modifier);
      if (upper == "ISO" || upper == "MONDAY" || upper == "ISO_WEEK") return named("ISO_WEEK");
      if (upper == "SUNDAY") return named("WEEK");
      return unknown("WEEK(" + modifier + ")");
    }
    case T::Epoch: return unknown("EPOCH");
    case T::Timezone: return unknown("TIMEZONE");
    case T::TimezoneHour: return unknown("TIMEZONE_HOUR");
    case T::TimezoneMinute: return unknown("TIMEZONE_MINUTE");
    case T::Date: return unknown("DATE");
    case T::Time: return unknown("TIME");
    case T::Custom: return Generator::canonicalize_trunc_unit(field.get_if<DateTimeField::Custom>()->value);
  }
  return unknown("");
}

// An amount that stands as an operand of "*" without parentheses.
bool is_simple_operand(const Expression& e) {
  switch (e.kind()) {
    case K::Column: case K::Identifier: case K::Literal: case K::Paren: case K::Parameter: case K::Placeholder:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- current values ----

Status generate_current_time(Generator& g, const CurrentTime& p) {
  g.write_keyword("CURRENT_TIME");
  if (p.precision) {
    g.write_raw('(');
    g.write_u64(*p.precision);
    g.write_raw(')');
  } else if (g.target_in(kCurrentTimeCall)) {
    g.write_raw("()");
  }
  return ok_status();
}

Status generate_current_timestamp(Generator& g, const CurrentTimestamp& p) {
  if (p.sysdate && g.is(D::Snowflake)) {
    g.write_keyword("SYSDATE");
    g.write_raw("()");
    return ok_status();
  }
  if (p.sysdate && g.target_in({D::Redshift, D::Oracle})) {
    g.write_keyword("SYSDATE");
    return ok_status();
  }
  g.write_keyword("CURRENT_TIMESTAMP");
  if (p.precision) {
    g.write_raw('(');
    g.write_u64(*p.precision);
    g.write_raw(')');
  } else if (g.target_in(kCurrentTimestampCall)) {
    g.write_raw("()");
  }
  return ok_status();
}

Status generate_keyword_with_argument(Generator& g, std::string_view keyword, const std::optional<Expression>& argument) {
  g.write_keyword(keyword);
  if (!argument) return ok_status();
  g.write_raw('(');
  TRY(g.generate_expression_guarded(*argument));
  g.write_raw(')');
  return ok_status();
}

Status generate_utc_timestamp(Generator& g) {
  if (g.is(D::ClickHouse)) {
    g.write_keyword("CURRENT_TIMESTAMP");
    g.write_raw("('UTC')");
  } else {
    g.write_keyword("UTC_TIMESTAMP");
  }
  return ok_status();
}

Status generate_current_user(Generator& g, const CurrentUser& p) {
  g.write_keyword("CURRENT_USER");
  if (p.this_ || g.target_in(kCurrentUserCall)) g.write_raw("()");
  return ok_status();
}

Status generate_current_schemas(Generator& g, const CurrentSchemas& p) {
  g.write_keyword("CURRENT_SCHEMAS");
  g.write_raw('(');
  if (p.this_ && !g.is(D::Snowflake)) TRY(g.generate_expression_guarded(*p.this_));
  g.write_raw(')');
  return ok_status();
}

// ---- arithmetic ----

Status generate_date_diff(Generator& g, const DateDiffFunc& p) {
  g.write_keyword("DATEDIFF");
  g.write_raw('(');
  if (p.unit) {
    g.write_interval_unit(*p.unit, false);
    g.write_raw(", ");
  }
  const bool swapped = g.is(D::Snowflake);
  TRY(g.generate_expression_guarded(swapped ? p.expression : p.this_));
  g.write_raw(", ");
  TRY(g.generate_expression_guarded(swapped ? p.this_ : p.expression));
  g.write_raw(')');
  return ok_status();
}

Status generate_timestamp_sub(Generator& g, const TimestampSub& p) {
  g.write_keyword("TIMESTAMP_SUB");
  g.write_raw('(');
  TRY(g.generate_expression_guarded(p.this_));
  g.write_raw(", ");
  g.write_keyword("INTERVAL ");
  TRY(g.generate_expression_guarded(p.expression));
  if (p.unit) {
    g.write_space();
    g.write_keyword(*p.unit);
  }
  g.write_raw(')');
  return ok_status();
}

Status generate_make_interval(Generator& g, const MakeInterval& p) {
  g.write_keyword("MAKE_INTERVAL");
  g.write_raw('(');
  struct Part {
    const std::optional<Expression>* value;
    std::string_view label;
  };
  const Part parts[] = {{&p.year, "years => "},  {&p.month, "months => "}, {&p.week, "weeks => "},
                        {&p.day, "days => "},    {&p.hour, "hours => "},   {&p.minute, "mins => "},
                        {&p.second, "secs => "}};
  bool first = true;
  for (const Part& part : parts) {
    if (!*part.value) continue;
    if (!first) g.write_raw(", ");
    first = false;
    g.write_raw(part.label);
    TRY(g.generate_expression_guarded(**part.value));
  }
  g.write_raw(')');
  return ok_status();
}

// ---- extraction and truncation ----

Status generate_extract(Generator& g, const ExtractFunc& p) {
  if (g.target_in(kTSQLFamily)) return g.write_tsql_date_part(date_part_of_field(p.field), p.this_);
  g.write_keyword("EXTRACT");
  g.write_raw('(');
  if (g.target_in(kLowerCaseExtractUnits)) {
    using T = DateTimeField::Tag;
    switch (p.field.tag()) {
      case T::DayOfWeek: g.write_raw("dow"); break;
      case T::DayOfYear: g.write_raw("doy"); break;
      case T::WeekWithModifier:
        g.write_raw("week(");
        g.write_raw(p.field.get_if<DateTimeField::WeekWithModifier>()->value);
        g.write_raw(')');
        break;
      case T::Custom: g.write_raw(p.field.get_if<DateTimeField::Custom>()->value); break;
      default:
        // The keyword in small letters whatever the keyword case.
        for (char ch : g.date_time_field_spelling(p.field).keyword)
          g.write_raw(ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch);
        break;
    }
  } else {
    g.write_date_time_field(p.field);
  }
  g.write_keyword(" FROM ");
  TRY(g.generate_expression_guarded(p.this_));
  g.write_raw(')');
  return ok_status();
}

Status generate_date_trunc(Generator& g, const DateTruncFunc& p) {
  if (g.target_in(kTSQLFamily)) return g.write_tsql_date_trunc(trunc_unit_of_field(p.unit), p.this_);
  if (g.is(D::ClickHouse)) g.write_raw("dateTrunc(");
  else {
    g.write_keyword("DATE_TRUNC");
    g.write_raw('(');
  }
  write_field_literal(g, p.unit);
  g.write_raw(", ");
  TRY(g.generate_expression_guarded(p.this_));
  g.write_raw(')');
  return ok_status();
}

Status generate_last_day(Generator& g, const LastDayFunc& p) {
  g.write_keyword("LAST_DAY");
  g.write_raw('(');
  TRY(g.generate_expression_guarded(p.this_));
  if (p.unit) {
    g.write_raw(", ");
    if (g.is(D::BigQuery) && p.unit->tag() == DateTimeField::Tag::WeekWithModifier) g.write_keyword("WEEK");
    else g.write_date_time_field(*p.unit);
  }
  g.write_raw(')');
  return ok_status();
}

// ---- construction and casts ----

Status generate_timestamp_from_parts(Generator& g, const TimestampFromParts& p) {
  g.write_keyword("TIMESTAMP_FROM_PARTS");
  g.write_raw('(');
  TRY(present_arguments(g, {&p.this_, &p.expression, &p.zone, &p.milli}));
  g.write_raw(')');
  return ok_status();
}

Status generate_date(Generator& g, const UnaryFunc& p) {
  return call1(g, g.is(D::Exasol) ? "TO_DATE" : "DATE", p.this_);
}

Status generate_timestamp(Generator& g, const TimestampFunc& p) {
  const bool exasol = g.is(D::Exasol);
  g.write_keyword(exasol ? "TO_TIMESTAMP" : "TIMESTAMP");
  g.write_raw('(');
  if (exasol) {
    if (p.this_) TRY(g.generate_expression_guarded(*p.this_));
  } else {
    TRY(present_arguments(g, {&p.this_, &p.zone}));
  }
  g.write_raw(')');
  return ok_status();
}

Status generate_time_str_to_date(Generator& g, const UnaryFunc& p) {
  return call1(g, g.is(D::Hive) ? "TO_DATE" : "TIME_STR_TO_DATE", p.this_);
}

Status generate_ts_or_ds_to_date(Generator& g, const TsOrDsToDate& p) {
  const bool default_format = !p.format || *p.format == "%Y-%m-%d" || *p.format == "%Y-%m-%d %H:%M:%S";
  if (default_format) {
    if (g.target_in({D::MySQL, D::SQLite, D::StarRocks})) return call1(g, "DATE", p.this_);
    if (g.target_in({D::Snowflake, D::Hive, D::Spark, D::Databricks, D::Doris})) return call1(g, "TO_DATE", p.this_);
    g.write_keyword("CAST");
    g.write_raw('(');
    if (g.target_in(kTrinoFamily)) {
      g.write_keyword("CAST");
      g.write_raw('(');
      TRY(g.generate_expression_guarded(p.this_));
      g.write_keyword(" AS TIMESTAMP");
      g.write_raw(')');
    } else {
      TRY(g.generate_expression_guarded(p.this_));
    }
    g.write_keyword(" AS ");
    if (g.is(D::ClickHouse)) g.write_raw("Nullable(DATE)");
    else g.write_keyword("DATE");
    g.write_raw(')');
    return ok_status();
  }
  const std::string& format = *p.format;
  if (g.target_in(kHiveFamily) || g.is(D::Snowflake)) {
    g.write_keyword("TO_DATE");
    g.write_raw('(');
    TRY(g.generate_expression_guarded(p.this_));
    g.write_raw(", ");
    TRY(g.write_string_literal(g.is(D::Snowflake) ? Generator::strftime_to_snowflake_format(format)
                                                   : Generator::strftime_to_pattern(format, true)));
    g.write_raw(')');
    return ok_status();
  }
  // The parse of the custom format, as the target writes StrToTime; Doris keeps its format
  // the way its sibling StarRocks does.
  StrToTime parse;
  parse.this_ = p.this_.clone();
  parse.format = format;
  if (g.target_in({D::MySQL, D::StarRocks, D::Doris})) return g.generate_str_to_time(parse);
  g.write_keyword("CAST");
  g.write_raw('(');
  TRY(g.generate_str_to_time(parse));
  g.write_keyword(" AS DATE");
  g.write_raw(')');
  return ok_status();
}

// ---- epoch conversions ----

Status generate_unix_to_time(Generator& g, const UnixToTime& p) {
  const std::int64_t s = p.scale.value_or(0);
  auto this_ = [&]() { return g.generate_expression_guarded(p.this_); };
  auto scale = [&]() { write_i64(g, s); };
  // "this / POWER(10, scale)"
  auto divided = [&]() -> Status {
    TRY(this_());
    g.write_raw(" / POWER(10, ");
    scale();
    g.write_raw(")");
    return ok_status();
  };
  auto call = [&](std::string_view name, auto&& body) -> Status {
    g.write_keyword(name);
    g.write_raw('(');
    TRY(body());
    g.write_raw(')');
    return ok_status();
  };

  if (g.is(D::BigQuery)) {
    if (s == 0) return call("TIMESTAMP_SECONDS", this_);
    if (s == 3) return call("TIMESTAMP_MILLIS", this_);
    if (s == 6) return call("TIMESTAMP_MICROS", this_);
    g.write_keyword("TIMESTAMP_SECONDS");
    g.write_raw("(CAST(");
    TRY(divided());
    g.write_raw(" AS INT64))");
    return ok_status();
  }
  if (g.target_in(kEpochToTimestampCast)) {
    if (s == 3) return call("TIMESTAMP_MILLIS", this_);
    if (s == 6) return call("TIMESTAMP_MICROS", this_);
    if (s != 0) return call("TIMESTAMP_SECONDS", divided);
    g.write_keyword("CAST");
    g.write_raw('(');
    TRY(call("FROM_UNIXTIME", this_));
    g.write_keyword(" AS TIMESTAMP");
    g.write_raw(')');
    return ok_status();
  }
  if (g.is(D::DuckDB)) {
    if (s == 0) return call("TO_TIMESTAMP", this_);
    if (s == 3) return call("EPOCH_MS", this_);
    if (s == 6) return call("MAKE_TIMESTAMP", this_);
    TRY(call("TO_TIMESTAMP", divided));
    g.write_keyword(" AT TIME ZONE");
    g.write_raw(" 'UTC'");
    return ok_status();
  }
  if (g.target_in(kTrinoPresto)) {
    if (s == 0) return call("FROM_UNIXTIME", this_);
    g.write_keyword("FROM_UNIXTIME");
    g.write_raw("(CAST(");
    TRY(this_());
    g.write_raw(" AS DOUBLE) / POW(10, ");
    scale();
    g.write_raw("))");
    return ok_status();
  }
  if (g.is(D::Hive)) return call("FROM_UNIXTIME", [&] { return s == 0 ? this_() : divided(); });
  if (g.is(D::Redshift)) {
    g.write_raw("(TIMESTAMP 'epoch' + ");
    if (s == 0) {
      TRY(this_());
    } else {
      g.write_raw('(');
      TRY(divided());
      g.write_raw(')');
    }
    g.write_raw(" * INTERVAL '1 SECOND')");
    return ok_status();
  }
  if (g.is(D::Oracle)) {
    g.write_raw("TO_DATE('1970-01-01', 'YYYY-MM-DD') + (");
    TRY(this_());
    g.write_raw(" / 86400)");
    return ok_status();
  }
  if (g.is(D::Exasol)) return call("FROM_POSIX_TIME", this_);
  if (g.target_in({D::Doris, D::StarRocks})) return call("FROM_UNIXTIME", this_);
  const bool with_scale = g.is(D::Snowflake) ? p.scale && *p.scale > 0 : p.scale.has_value();
  g.write_keyword("TO_TIMESTAMP");
  g.write_raw('(');
  TRY(this_());
  if (with_scale) {
    g.write_raw(", ");
    scale();
  }
  g.write_raw(')');
  return ok_status();
}

Status generate_time_to_unix(Generator& g, const UnaryFunc& p) {
  struct Name {
    DialectSet targets;
    std::string_view name;
  };
  static constexpr Name kNames[] = {
      {{D::Hive, D::Spark, D::Databricks, D::Doris, D::StarRocks, D::Drill}, "UNIX_TIMESTAMP"},
      {kTrinoPresto, "TO_UNIXTIME"},
      {{D::DuckDB}, "EPOCH"},
  };
  std::string_view name = "TIME_TO_UNIX";
  for (const Name& row : kNames)
    if (g.target_in(row.targets)) name = row.name;
  return call1(g, name, p.this_);
}

Status generate_unix_timestamp(Generator& g, const UnixTimestampFunc& p) {
  g.write_keyword("UNIX_TIMESTAMP");
  g.write_raw('(');
  if (p.this_) {
    TRY(g.generate_expression_guarded(*p.this_));
    TRY(g.write_optional_argument(p.format));
  } else if (g.target_in(kHiveFamily)) {
    g.write_keyword("CURRENT_TIMESTAMP");
    g.write_raw("()");
  }
  g.write_raw(')');
  return ok_status();
}

Status generate_unix_to_str(Generator& g, const UnixToStr& p) {
  auto format = [&]() -> Status { return g.write_string_literal(p.format ? std::string_view(*p.format) : ""); };
  if (g.target_in(kHiveFamily)) {
    g.write_keyword("FROM_UNIXTIME");
    g.write_raw('(');
    TRY(g.generate_expression_guarded(p.this_));
    if (p.format && !(g.is(D::Hive) && *p.format == "yyyy-MM-dd HH:mm:ss")) {
      g.write_raw(", ");
      TRY(format());
    }
    g.write_raw(')');
    return ok_status();
  }
  if (g.target_in(kTrinoPresto) || g.is(D::DuckDB)) {
    const bool duckdb = g.is(D::DuckDB);
    g.write_keyword(duckdb ? "STRFTIME" : "DATE_FORMAT");
    g.write_raw('(');
    TRY(call1(g, duckdb ? "TO_TIMESTAMP" : "FROM_UNIXTIME", p.this_));
    g.write_raw(", ");
    TRY(format());
    g.write_raw(')');
    return ok_status();
  }
  g.write_keyword("UNIX_TO_STR");
  g.write_raw('(');
  TRY(g.generate_expression_guarded(p.this_));
  if (p.format) {
    g.write_raw(", ");
    TRY(format());
  }
  g.write_raw(')');
  return ok_status();
}

Status generate_str_to_unix(Generator& g, const StrToUnix& p) {
  auto value = [&]() -> Status { return p.this_ ? g.generate_expression_guarded(*p.this_) : ok_status(); };
  if (g.target_in(kTrinoPresto)) {
    const std::string_view format = p.format ? std::string_view(*p.format) : "%Y-%m-%d %T";
    const std::string pattern = Generator::strftime_to_pattern(format, true);
    g.write_keyword("TO_UNIXTIME");
    g.write_raw('(');
    g.write_keyword("COALESCE");
    g.write_raw('(');
    g.write_keyword("TRY");
    g.write_raw('(');
    g.write_keyword("DATE_PARSE");
    g.write_raw('(');
    g.write_keyword("CAST");
    g.write_raw('(');
    TRY(value());
    g.write_keyword(" AS VARCHAR");
    g.write_raw("), ");
    TRY(g.write_string_literal(format));
    g.write_raw(")), ");
    g.write_keyword("PARSE_DATETIME");
    g.write_raw('(');
    g.write_keyword("DATE_FORMAT");
    g.write_raw('(');
    g.write_keyword("CAST");
    g.write_raw('(');
    TRY(value());
    g.write_keyword(" AS TIMESTAMP");
    g.write_raw("), ");
    TRY(g.write_string_literal(format));
    g.write_raw("), ");
    TRY(g.write_string_literal(pattern));
    g.write_raw(")))");
    return ok_status();
  }
  // NAME(this[, format]) with the format translated or not; DuckDB wraps it in EPOCH(STRPTIME(...)).
  const bool duckdb = g.is(D::DuckDB);
  std::string_view name = "STR_TO_UNIX";
  std::optional<std::string> translated;
  if (duckdb) name = "STRPTIME";
  else if (g.target_in(kHiveFamily)) {
    name = "UNIX_TIMESTAMP";
    if (p.format) {
      translated = Generator::strftime_to_pattern(*p.format, false);
      if (g.is(D::Hive) && *translated == "yyyy-MM-dd HH:mm:ss") translated.reset();
    }
  } else if (g.target_in({D::Doris, D::StarRocks})) {
    name = "UNIX_TIMESTAMP";
  }
  if (duckdb) {
    g.write_keyword("EPOCH");
    g.write_raw('(');
  }
  g.write_keyword(name);
  g.write_raw('(');
  TRY(value());
  if (translated) {
    g.write_raw(", ");
    TRY(g.write_string_literal(*translated));
  } else if (p.format && !g.target_in(kHiveFamily)) {
    g.write_raw(", ");
    TRY(g.write_string_literal(*p.format));
  }
  g.write_raw(duckdb ? "))" : ")");
  return ok_status();
}

// ---- parsing calls with a fixed form ----

Status generate_parse_time(Generator& g, const ParseTime& p) {
  g.write_keyword("PARSE_TIME");
  g.write_raw('(');
  TRY(g.write_string_literal(p.format));
  g.write_raw(", ");
  TRY(g.generate_expression_guarded(p.this_));
  g.write_raw(')');
  return ok_status();
}

Status generate_parse_datetime(Generator& g, const ParseDatetime& p) {
  g.write_keyword("PARSE_DATETIME");
  g.write_raw('(');
  if (p.format) {
    TRY(g.write_string_literal(*p.format));
    g.write_raw(", ");
  }
  TRY(g.generate_expression_guarded(p.this_));
  TRY(g.write_optional_argument(p.zone));
  g.write_raw(')');
  return ok_status();
}

// ---- time zones ----

Status generate_at_time_zone(Generator& g, const AtTimeZone& p) {
  if (p.zone.is(K::Identifier)) {
    const std::string& name = p.zone.as<Identifier>().name;
    if (name.size() == 5 && to_ascii_uppercase(name) == "LOCAL") {
      TRY(g.generate_expression_guarded(p.this_));
      g.write_keyword(" AT LOCAL");
      return ok_status();
    }
  }
  if (g.is(D::Exasol)) {
    g.write_keyword("CONVERT_TZ");
    g.write_raw('(');
    TRY(g.generate_expression_guarded(p.this_));
    g.write_raw(", 'UTC', ");
    TRY(g.generate_expression_guarded(p.zone));
    g.write_raw(')');
    return ok_status();
  }
  TRY(g.generate_expression_guarded(p.this_));
  g.write_keyword(" AT TIME ZONE ");
  return g.generate_expression_guarded(p.zone);
}

Status generate_from_time_zone(Generator& g, const FromTimeZone& p) {
  TRY(g.generate_expression_guarded(p.this_));
  if (!p.zone) return ok_status();
  g.write_keyword(" AT TIME ZONE ");
  TRY(g.generate_expression_guarded(*p.zone));
  g.write_keyword(" AT TIME ZONE ");
  g.write_raw("'UTC'");
  return ok_status();
}

}  // namespace zsql::scalar

namespace zsql {

Status Generator::generate_date_add_sub(std::string_view name, const DateAddFunc& payload) {
  using namespace scalar;
  const std::string_view unit = kIntervalUnitNames[static_cast<std::size_t>(payload.unit)];
  if (is(DialectType::PostgreSQL)) {
    TRY(generate_expression_guarded(payload.this_));
    const bool subtract = to_ascii_uppercase(name) == "DATE_SUB";
    write_raw(subtract ? " - " : " + ");
    const Expression& amount = payload.interval;
    if (!amount.is(NodeKind::Literal) || !amount.as<Literal>().get_if<Literal::Number>()) {
      // Only a number goes inside the interval text; any other amount multiplies one unit.
      if (is_simple_operand(amount)) {
        TRY(generate_expression_guarded(amount));
      } else {
        write_raw('(');
        TRY(generate_expression_guarded(amount));
        write_raw(')');
      }
      write_raw(" * ");
      write_keyword("INTERVAL");
      write_space();
      return write_string_literal("1 " + keyword_text(*this, unit));
    }
    write_keyword("INTERVAL");
    write_space();
    Generator separate(config);
    TRY_ASSIGN(std::string text, separate.generate(amount));
    text.push_back(' ');
    text.append(keyword_text(*this, unit));
    return write_string_literal(text);
  }
  write_keyword(name);
  write_raw('(');
  if (target_in(gen_groups::kTrinoPresto)) {
    write_raw('\'');
    write_interval_unit(payload.unit, false);
    write_raw("', ");
    if (is_integral_expression(payload.interval)) {
      TRY(generate_expression_guarded(payload.interval));
    } else {
      write_keyword("CAST");
      write_raw('(');
      TRY(generate_expression_guarded(payload.interval));
      write_keyword(" AS BIGINT");
      write_raw(')');
    }
    write_raw(", ");
    TRY(generate_expression_guarded(payload.this_));
  } else {
    TRY(generate_expression_guarded(payload.this_));
    write_raw(", ");
    write_keyword("INTERVAL ");
    TRY(generate_expression_guarded(payload.interval));
    write_space();
    write_interval_unit(payload.unit, false);
  }
  write_raw(')');
  return ok_status();
}

}  // namespace zsql
