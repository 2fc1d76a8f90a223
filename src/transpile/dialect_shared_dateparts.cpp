// Date-part names shared by the Spark and Hive rewrites, and struct field naming.
#include "transpile/dialect_shared.hpp"

namespace zsql {

using namespace rules;

std::optional<DateTimeField> date_time_field_from_expr(const Expression& node) {
  std::string_view text;
  if (const std::string* s = string_value(node)) {
    text = *s;
  } else if (auto word = bare_word(node)) {
    text = *word;
  } else {
    return std::nullopt;
  }
  using F = DateTimeField::Tag;
  static const NameTable<F> kFields{
      {"Y", F::Year},          {"YY", F::Year},          {"YR", F::Year},          {"YYY", F::Year},
      {"YRS", F::Year},        {"YEAR", F::Year},        {"YYYY", F::Year},        {"YEARS", F::Year},
      {"MM", F::Month},        {"MON", F::Month},        {"MONS", F::Month},       {"MONTH", F::Month},
      {"MONTHS", F::Month},    {"D", F::Day},            {"DD", F::Day},           {"DAY", F::Day},
      {"DAYS", F::Day},        {"DAYOFMONTH", F::Day},   {"H", F::Hour},           {"HH", F::Hour},
      {"HR", F::Hour},         {"HRS", F::Hour},         {"HOUR", F::Hour},        {"HOURS", F::Hour},
      {"MI", F::Minute},       {"MIN", F::Minute},       {"MINS", F::Minute},      {"MINUTE", F::Minute},
      {"MINUTES", F::Minute},  {"S", F::Second},         {"SEC", F::Second},       {"SECS", F::Second},
      {"SECOND", F::Second},   {"SECONDS", F::Second},   {"MS", F::Millisecond},   {"MSEC", F::Millisecond},
      {"MILLISECOND", F::Millisecond}, {"MILLISECONDS", F::Millisecond}, {"US", F::Microsecond},
      {"USEC", F::Microsecond}, {"MICROSECOND", F::Microsecond}, {"MICROSECONDS", F::Microsecond},
      {"DW", F::DayOfWeek},    {"DOW", F::DayOfWeek},    {"DAYOFWEEK", F::DayOfWeek}, {"DAYOFWEEK_ISO", F::DayOfWeek},
      {"DOY", F::DayOfYear},   {"DAYOFYEAR", F::DayOfYear}, {"W", F::Week},         {"WK", F::Week},
      {"WOY", F::Week},        {"WEEK", F::Week},        {"WEEKOFYEAR", F::Week},  {"Q", F::Quarter},
      {"QTR", F::Quarter},     {"QTRS", F::Quarter},     {"QUARTER", F::Quarter},  {"QUARTERS", F::Quarter},
      {"EPOCH", F::Epoch},     {"EPOCH_SECOND", F::Epoch}, {"EPOCH_SECONDS", F::Epoch}, {"TZH", F::TimezoneHour},
      {"TIMEZONE", F::TimezoneHour}, {"TIMEZONE_HOUR", F::TimezoneHour}, {"TZM", F::TimezoneMinute},
      {"TIMEZONE_MINUTE", F::TimezoneMinute}};
  auto tag = kFields.find(text);
  if (!tag) return DateTimeField(DateTimeField::Custom{.value = upper_name(text)});
  switch (*tag) {
    case F::Year: return DateTimeField(DateTimeField::Year{});
    case F::Month: return DateTimeField(DateTimeField::Month{});
    case F::Day: return DateTimeField(DateTimeField::Day{});
    case F::Hour: return DateTimeField(DateTimeField::Hour{});
    case F::Minute: return DateTimeField(DateTimeField::Minute{});
    case F::Second: return DateTimeField(DateTimeField::Second{});
    case F::Millisecond: return DateTimeField(DateTimeField::Millisecond{});
    case F::Microsecond: return DateTimeField(DateTimeField::Microsecond{});
    case F::DayOfWeek: return DateTimeField(DateTimeField::DayOfWeek{});
    case F::DayOfYear: return DateTimeField(DateTimeField::DayOfYear{});
    case F::Week: return DateTimeField(DateTimeField::Week{});
    case F::Quarter: return DateTimeField(DateTimeField::Quarter{});
    case F::Epoch: return DateTimeField(DateTimeField::Epoch{});
    case F::TimezoneHour: return DateTimeField(DateTimeField::TimezoneHour{});
    case F::TimezoneMinute: return DateTimeField(DateTimeField::TimezoneMinute{});
    default: return DateTimeField(DateTimeField::Custom{.value = upper_name(text)});
  }
}

std::vector<Expression> struct_fields_named(std::vector<Expression> fields, std::int64_t first) {
  std::int64_t position = first;
  for (Expression& field : fields) {
    const std::int64_t at = position++;
    if (field.is(NodeKind::Star) || field.is(NodeKind::Alias)) continue;
    std::string name;
    if (const Column* column = field.get_if<Column>(); column != nullptr && !column->table.has_value())
      name = column->name.name;
    else
      name = "col" + std::to_string(at);
    field = Expression::make<NodeKind::Alias>(Alias{.this_ = std::move(field), .alias = Identifier{.name = std::move(name)}});
  }
  return fields;
}

}  // namespace zsql
