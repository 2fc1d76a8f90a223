// Date-part and unit normalisation of date-function arguments, and the character-set name text.
// None of these reads tokens; all tables are constant data.
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>

#include "parser/functions_support.hpp"
#include "parser/parser.hpp"
#include "parser/query_interval.hpp"

namespace zsql {

namespace {

struct WordAlias {
  std::string_view key;
  std::string_view word;
};

// T-SQL date-part abbreviations and their canonical words. Y alone is the day of the year here.
constexpr WordAlias kTsqlDateParts[] = {
    {"YY", "YEAR"}, {"YR", "YEAR"}, {"YYY", "YEAR"}, {"YRS", "YEAR"}, {"YYYY", "YEAR"}, {"YEARS", "YEAR"},
    {"Q", "QUARTER"}, {"QQ", "QUARTER"}, {"QTR", "QUARTER"}, {"QTRS", "QUARTER"}, {"QUARTERS", "QUARTER"},
    {"M", "MONTH"}, {"MM", "MONTH"}, {"MON", "MONTH"}, {"MONS", "MONTH"}, {"MONTHS", "MONTH"},
    {"W", "WEEK"}, {"WK", "WEEK"}, {"WY", "WEEK"}, {"WW", "WEEK"}, {"WOY", "WEEK"}, {"WEEKOFYEAR", "WEEK"},
    {"D", "DAY"}, {"DD", "DAY"}, {"DAYS", "DAY"}, {"DAYOFMONTH", "DAY"},
    {"DW", "DAYOFWEEK"}, {"DOW", "DAYOFWEEK"}, {"WEEKDAY", "DAYOFWEEK"},
    {"Y", "DAYOFYEAR"}, {"DY", "DAYOFYEAR"}, {"DOY", "DAYOFYEAR"},
    {"H", "HOUR"}, {"HH", "HOUR"}, {"HR", "HOUR"}, {"HRS", "HOUR"}, {"HOURS", "HOUR"},
    {"N", "MINUTE"}, {"MI", "MINUTE"}, {"MIN", "MINUTE"}, {"MINS", "MINUTE"}, {"MINUTES", "MINUTE"},
    {"S", "SECOND"}, {"SS", "SECOND"}, {"SEC", "SECOND"}, {"SECS", "SECOND"}, {"SECONDS", "SECOND"},
    {"MS", "MILLISECOND"}, {"MSEC", "MILLISECOND"}, {"MSECS", "MILLISECOND"}, {"MSECOND", "MILLISECOND"},
    {"MSECONDS", "MILLISECOND"}, {"MILLISEC", "MILLISECOND"}, {"MILLISECS", "MILLISECOND"},
    {"MILLISECON", "MILLISECOND"}, {"MILLISECONDS", "MILLISECOND"},
    {"US", "MICROSECOND"}, {"MCS", "MICROSECOND"}, {"USEC", "MICROSECOND"}, {"USECS", "MICROSECOND"},
    {"USECOND", "MICROSECOND"}, {"USECONDS", "MICROSECOND"}, {"MICROSEC", "MICROSECOND"},
    {"MICROSECS", "MICROSECOND"}, {"MICROSECONDS", "MICROSECOND"},
    {"NS", "NANOSECOND"}, {"NSEC", "NANOSECOND"}, {"NSECOND", "NANOSECOND"}, {"NANOSEC", "NANOSECOND"},
    {"NSECONDS", "NANOSECOND"}, {"NANOSECS", "NANOSECOND"},
    {"C", "CENTURY"}, {"CENT", "CENTURY"}, {"CENTS", "CENTURY"}, {"CENTURIES", "CENTURY"},
    {"DEC", "DECADE"}, {"DECS", "DECADE"}, {"DECADES", "DECADE"},
    {"MIL", "MILLENNIUM"}, {"MILS", "MILLENNIUM"}, {"MILLENIA", "MILLENNIUM"},
    {"ISOWK", "WEEKISO"}, {"ISOWW", "WEEKISO"}, {"ISO_WEEK", "WEEKISO"}, {"WEEK_ISO", "WEEKISO"},
    {"WEEKOFYEARISO", "WEEKISO"}, {"WEEKOFYEAR_ISO", "WEEKISO"},
    {"TZH", "TIMEZONE_HOUR"},
    {"TZ", "TIMEZONE_MINUTE"}, {"TZM", "TIMEZONE_MINUTE"}, {"TZOFFSET", "TIMEZONE_MINUTE"},
};

// Snowflake unit abbreviations and their canonical words. Y is the year here.
constexpr WordAlias kSnowflakeUnits[] = {
    {"Y", "YEAR"}, {"YY", "YEAR"}, {"YR", "YEAR"}, {"YYY", "YEAR"}, {"YRS", "YEAR"}, {"YYYY", "YEAR"},
    {"YEARS", "YEAR"},
    {"Q", "QUARTER"}, {"QQ", "QUARTER"}, {"QTR", "QUARTER"}, {"QTRS", "QUARTER"}, {"QUARTERS", "QUARTER"},
    {"M", "MONTH"}, {"MM", "MONTH"}, {"MON", "MONTH"}, {"MONS", "MONTH"}, {"MONTHS", "MONTH"},
    {"W", "WEEK"}, {"WK", "WEEK"}, {"WY", "WEEK"}, {"WW", "WEEK"}, {"WOY", "WEEK"}, {"WEEKS", "WEEK"},
    {"WEEKOFYEAR", "WEEK"},
    {"D", "DAY"}, {"DD", "DAY"}, {"DAYS", "DAY"}, {"DAYOFMONTH", "DAY"},
    {"H", "HOUR"}, {"HH", "HOUR"}, {"HR", "HOUR"}, {"HRS", "HOUR"}, {"HOURS", "HOUR"},
    {"N", "MINUTE"}, {"MI", "MINUTE"}, {"MIN", "MINUTE"}, {"MINS", "MINUTE"}, {"MINUTES", "MINUTE"},
    {"S", "SECOND"}, {"SS", "SECOND"}, {"SEC", "SECOND"}, {"SECS", "SECOND"}, {"SECONDS", "SECOND"},
    {"MS", "MILLISECOND"}, {"MSEC", "MILLISECOND"}, {"MSECS", "MILLISECOND"}, {"MSECOND", "MILLISECOND"},
    {"MSECONDS", "MILLISECOND"}, {"MILLISEC", "MILLISECOND"}, {"MILLISECS", "MILLISECOND"},
    {"MILLISECON", "MILLISECOND"}, {"MILLISECONDS", "MILLISECOND"},
    {"US", "MICROSECOND"}, {"MCS", "MICROSECOND"}, {"USEC", "MICROSECOND"}, {"USECS", "MICROSECOND"},
    {"USECOND", "MICROSECOND"}, {"USECONDS", "MICROSECOND"}, {"MICROSEC", "MICROSECOND"},
    {"MICROSECS", "MICROSECOND"}, {"MICROSECONDS", "MICROSECOND"},
    {"NS", "NANOSECOND"}, {"NSEC", "NANOSECOND"}, {"NSECOND", "NANOSECOND"}, {"NANOSEC", "NANOSECOND"},
    {"NSECONDS", "NANOSECOND"}, {"NANOSECS", "NANOSECOND"},
};

// Longest key of both tables is 14 bytes; longer texts match nothing.
constexpr std::size_t kMaxKeyLength = 16;

std::optional<std::string_view> lookup_word(std::span<const WordAlias> table, std::string_view upper) {
  for (const WordAlias& entry : table)
    if (entry.key == upper) return entry.word;
  return std::nullopt;
}

// The text the Snowflake unit operations read from an argument.
std::optional<std::string_view> snowflake_argument_text(const Expression& arg, bool literals_too) {
  if (auto name = date_part_name_text(arg)) return name;
  if (!literals_too) return std::nullopt;
  auto string_text = [](const Expression& e) -> std::optional<std::string_view> {
    if (const Literal* lit = e.get_if<Literal>())
      if (const auto* s = lit->get_if<Literal::String>()) return std::string_view(s->value);
    return std::nullopt;
  };
  if (arg.is(NodeKind::Literal)) return string_text(arg);
  if (arg.is(NodeKind::Cast)) {
    const Cast& cast = arg.payload<NodeKind::Cast>();
    if (cast.format || cast.default_) return std::nullopt;
    auto text = string_text(cast.this_);
    if (!text) return std::nullopt;
    const DataType& to = *cast.to;
    switch (to.tag()) {
      case DataType::Tag::Char:
      case DataType::Tag::VarChar:
      case DataType::Tag::String:
      case DataType::Tag::Text:
      case DataType::Tag::TextWithLength:
        return text;
      case DataType::Tag::Custom: {
        std::string_view name = to.as<DataType::Custom>().name;
        char buffer[16];
        auto upper = ascii_upper_into(name, buffer);
        if (upper && (*upper == "VARCHAR" || *upper == "NVARCHAR" || *upper == "VARCHAR(MAX)" ||
                      *upper == "NVARCHAR(MAX)"))
          return text;
        return std::nullopt;
      }
      default:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<IntervalUnit> snowflake_unit_from_text(std::optional<std::string_view> text) {
  if (!text || text->empty()) return std::nullopt;
  char buffer[kMaxKeyLength];
  auto upper = ascii_upper_into(*text, buffer);
  if (upper) {
    if (auto word = lookup_word(kSnowflakeUnits, *upper)) return interval_unit_from_text(*word);
  }
  return interval_unit_from_text(*text);
}

bool is_white_space(UChar32 c) { return c >= 0 && u_hasBinaryProperty(c, UCHAR_WHITE_SPACE); }

bool contains_white_space(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t len = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < len) {
    UChar32 c;
    U8_NEXT(s, i, len, c);
    if (is_white_space(c)) return true;
  }
  return false;
}

Expression var_node(std::string text) { return Expression::make<NodeKind::Var>(Var{.this_ = std::move(text)}); }

struct UnitRule {
  DialectSet dialects;
  std::array<std::string_view, 8> names;
  uint8_t min_args;
  uint8_t max_args;  // 0: no upper bound
  uint8_t position;  // 0-based
};

// Date functions whose unit argument, written as a bare word, becomes a `Var`.
constexpr UnitRule kUnitRules[] = {
    {{DialectType::BigQuery}, {"DATE_DIFF", "TIME_DIFF", "DATETIME_DIFF", "TIMESTAMP_DIFF"}, 3, 3, 2},
    {{DialectType::BigQuery}, {"DATE_TRUNC", "TIME_TRUNC", "DATETIME_TRUNC", "TIMESTAMP_TRUNC"}, 2, 0, 1},
    {{DialectType::Snowflake}, {"DATETRUNC", "DATE_TRUNC"}, 1, 0, 0},
    {{DialectType::Redshift},
     {"DATEADD", "DATE_ADD", "DATEDIFF", "DATE_DIFF", "DATEPART", "DATE_PART", "DATETRUNC", "DATE_TRUNC"},
     1,
     0,
     0},
    {{DialectType::TSQL, DialectType::Fabric},
     {"DATEADD", "DATEDIFF", "DATEDIFF_BIG", "DATEPART", "DATE_PART", "DATENAME", "DATETRUNC"},
     1,
     0,
     0},
};

}  // namespace

std::optional<std::string_view> date_part_name_text(const Expression& arg) {
  switch (arg.kind()) {
    case NodeKind::Identifier:
      return std::string_view(arg.payload<NodeKind::Identifier>().name);
    case NodeKind::Column: {
      const Column& column = arg.payload<NodeKind::Column>();
      if (column.table) return std::nullopt;
      return std::string_view(column.name.name);
    }
    case NodeKind::Var:
      return std::string_view(arg.payload<NodeKind::Var>().this_);
    default:
      return std::nullopt;
  }
}

Expression normalize_tsql_date_part(Expression arg) {
  auto text = date_part_name_text(arg);
  if (!text || text->empty()) return arg;
  char buffer[kMaxKeyLength];
  auto upper = ascii_upper_into(*text, buffer);
  if (!upper) return arg;
  auto word = lookup_word(kTsqlDateParts, *upper);
  if (!word) return arg;
  return var_node(std::string(*word));
}

std::optional<IntervalUnit> snowflake_unit_from_argument(std::span<const Expression> args) {
  if (args.empty()) return std::nullopt;
  return snowflake_unit_from_text(snowflake_argument_text(args.front(), true));
}

std::optional<IntervalUnit> snowflake_unit_from_name(const Expression& arg) {
  return snowflake_unit_from_text(snowflake_argument_text(arg, false));
}

bool has_date_part_name(const Expression& arg) { return date_part_name_text(arg).has_value(); }

Expression date_part_name_to_var(Expression arg) {
  if (arg.is(NodeKind::Identifier)) return var_node(std::move(arg.payload<NodeKind::Identifier>().name));
  if (arg.is(NodeKind::Column)) {
    Column& column = arg.payload<NodeKind::Column>();
    if (!column.table) return var_node(std::move(column.name.name));
  }
  return arg;
}

std::string charset_name_text(const Identifier& name) {
  if (!contains_white_space(name.name)) return name.name;
  std::string out;
  out.reserve(name.name.size() + 2);
  out += '`';
  out += name.name;
  out += '`';
  return out;
}

Expression unit_expression_to_var(Expression e) {
  // A call's first argument is converted in place; calls nest along that one path, so a loop
  // walks down to the innermost one without recursion.
  Expression* slot = &e;
  while (slot->is(NodeKind::Function)) {
    Function& call = slot->payload<NodeKind::Function>();
    if (call.args.empty()) return e;
    slot = &call.args.front();
  }
  if (slot->is(NodeKind::Identifier) || (slot->is(NodeKind::Column) && !slot->payload<NodeKind::Column>().table))
    *slot = date_part_name_to_var(slot->take());
  return e;
}

void normalize_date_unit_argument(const Parser& parser, std::string_view name, std::vector<Expression>& args) {
  if (!parser.has_dialect()) return;
  char buffer[32];
  auto upper = ascii_upper_into(name, buffer);
  if (!upper) return;
  for (const UnitRule& rule : kUnitRules) {
    if (!parser.dialect_in(rule.dialects)) continue;
    bool named = false;
    for (std::string_view n : rule.names) named = named || (!n.empty() && n == *upper);
    if (!named) continue;
    if (args.size() < rule.min_args || (rule.max_args != 0 && args.size() > rule.max_args)) return;
    if (rule.position >= args.size()) return;
    args[rule.position] = unit_expression_to_var(args[rule.position].take());
    return;
  }
}

}  // namespace zsql
