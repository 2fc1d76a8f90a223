// Date and time unit names: the spelling of a date/time field, the canonical names of free unit
// text (T-SQL date parts and the aliases of other dialects), the integer test of date amounts,
// and the T-SQL DATEPART and DATETRUNC routines built on them.
#include <vector>

#include "generator/scalar_writers.hpp"

namespace zsql {

namespace {

using D = DialectType;
using K = NodeKind;
using PartUnit = Generator::DatePartUnit;

struct UnitAlias {
  std::string_view text;  // upper case
  std::string_view name;  // canonical name; "" with `kind` for Epoch and IsoDayOfWeek
  PartUnit::Kind kind = PartUnit::Kind::Named;
};

// Aliases of the date-part units. The canonical names themselves are matched separately: they
// keep the letter case they were written in.
constexpr UnitAlias kDatePartAliases[] = {
    {"YY", "YEAR"}, {"YR", "YEAR"}, {"YYY", "YEAR"}, {"YRS", "YEAR"}, {"YYYY", "YEAR"}, {"YEARS", "YEAR"},
    {"Q", "QUARTER"}, {"QQ", "QUARTER"}, {"QTR", "QUARTER"}, {"QTRS", "QUARTER"}, {"QUARTERS", "QUARTER"},
    {"M", "MONTH"}, {"MM", "MONTH"}, {"MON", "MONTH"}, {"MONS", "MONTH"}, {"MONTHS", "MONTH"},
    {"Y", "DAYOFYEAR"}, {"DY", "DAYOFYEAR"}, {"DOY", "DAYOFYEAR"},
    {"D", "DAY"}, {"DD", "DAY"}, {"DAYS", "DAY"}, {"DAYOFMONTH", "DAY"},
    {"W", "WEEK"}, {"WK", "WEEK"}, {"WW", "WEEK"}, {"WY", "WEEK"}, {"WOY", "WEEK"}, {"WEEKS", "WEEK"},
    {"WEEKOFYEAR", "WEEK"},
    {"DW", "WEEKDAY"}, {"DOW", "WEEKDAY"}, {"DAYOFWEEK", "WEEKDAY"},
    {"H", "HOUR"}, {"HH", "HOUR"}, {"HR", "HOUR"}, {"HRS", "HOUR"}, {"HOURS", "HOUR"},
    {"N", "MINUTE"}, {"MI", "MINUTE"}, {"MIN", "MINUTE"}, {"MINS", "MINUTE"}, {"MINUTES", "MINUTE"},
    {"S", "SECOND"}, {"SS", "SECOND"}, {"SEC", "SECOND"}, {"SECS", "SECOND"}, {"SECONDS", "SECOND"},
    {"MS", "MILLISECOND"}, {"MSEC", "MILLISECOND"}, {"MSECS", "MILLISECOND"}, {"MSECOND", "MILLISECOND"},
    {"MSECONDS", "MILLISECOND"}, {"MILLISEC", "MILLISECOND"}, {"MILLISECS", "MILLISECOND"},
    {"MILLISECON", "MILLISECOND"}, {"MILLISECONDS", "MILLISECOND"},
    {"US", "MICROSECOND"}, {"MCS", "MICROSECOND"}, {"USEC", "MICROSECOND"}, {"USECS", "MICROSECOND"},
    {"USECOND", "MICROSECOND"}, {"USECONDS", "MICROSECOND"}, {"MICROSEC", "MICROSECOND"},
    {"MICROSECS", "MICROSECOND"}, {"MICROSECONDS", "MICROSECOND"},
    {"NS", "NANOSECOND"}, {"NSEC", "NANOSECOND"}, {"NANOSEC", "NANOSECOND"}, {"NSECOND", "NANOSECOND"},
    {"NSECONDS", "NANOSECOND"}, {"NANOSECS", "NANOSECOND"},
    {"TZ", "TZOFFSET"}, {"TZM", "TZOFFSET"}, {"TIMEZONE_MINUTE", "TZOFFSET"},
    {"ISOWK", "ISO_WEEK"}, {"ISOWW", "ISO_WEEK"}, {"ISOWEEK", "ISO_WEEK"}, {"WEEKISO", "ISO_WEEK"},
    {"WEEK_ISO", "ISO_WEEK"}, {"WEEKOFYEARISO", "ISO_WEEK"}, {"WEEKOFYEAR_ISO", "ISO_WEEK"},
    {"EPOCH", "", PartUnit::Kind::Epoch}, {"EPOCH_SECOND", "", PartUnit::Kind::Epoch}, {"EPOCH_SECONDS", "", PartUnit::Kind::Epoch},
    {"ISODOW", "", PartUnit::Kind::IsoDayOfWeek}, {"DW_ISO", "", PartUnit::Kind::IsoDayOfWeek},
    {"ISO_DOW", "", PartUnit::Kind::IsoDayOfWeek}, {"DOW_ISO", "", PartUnit::Kind::IsoDayOfWeek},
    {"ISO_WEEKDAY", "", PartUnit::Kind::IsoDayOfWeek}, {"WEEKDAY_ISO", "", PartUnit::Kind::IsoDayOfWeek},
    {"DAYOFWEEKISO", "", PartUnit::Kind::IsoDayOfWeek}, {"ISO_DAYOFWEEK", "", PartUnit::Kind::IsoDayOfWeek},
    {"DAYOFWEEK_ISO", "", PartUnit::Kind::IsoDayOfWeek},
};

constexpr std::string_view kDatePartNames[] = {"YEAR",   "QUARTER", "MONTH",       "DAYOFYEAR",   "DAY",
                                               "WEEK",   "WEEKDAY", "HOUR",        "MINUTE",      "SECOND",
                                               "MILLISECOND", "MICROSECOND", "NANOSECOND", "TZOFFSET", "ISO_WEEK"};

// The units a truncation accepts, canonical names included.
constexpr UnitAlias kTruncUnits[] = {
    {"YY", "YEAR"}, {"YR", "YEAR"}, {"YYY", "YEAR"}, {"YRS", "YEAR"}, {"YEAR", "YEAR"}, {"YYYY", "YEAR"},
    {"YEARS", "YEAR"},
    {"Q", "QUARTER"}, {"QQ", "QUARTER"}, {"QTR", "QUARTER"}, {"QTRS", "QUARTER"}, {"QUARTER", "QUARTER"},
    {"QUARTERS", "QUARTER"},
    {"M", "MONTH"}, {"MM", "MONTH"}, {"MON", "MONTH"}, {"MONS", "MONTH"}, {"MONTH", "MONTH"}, {"MONTHS", "MONTH"},
    {"Y", "DAYOFYEAR"}, {"DY", "DAYOFYEAR"}, {"DOY", "DAYOFYEAR"}, {"DAYOFYEAR", "DAYOFYEAR"},
    {"D", "DAY"}, {"DD", "DAY"}, {"DAY", "DAY"}, {"DAYS", "DAY"}, {"DAYOFMONTH", "DAY"},
    {"W", "WEEK"}, {"WK", "WEEK"}, {"WW", "WEEK"}, {"WY", "WEEK"}, {"WOY", "WEEK"}, {"WEEK", "WEEK"},
    {"WEEKS", "WEEK"}, {"WEEKOFYEAR", "WEEK"},
    {"ISOWK", "ISO_WEEK"}, {"ISOWW", "ISO_WEEK"}, {"ISOWEEK", "ISO_WEEK"}, {"WEEKISO", "ISO_WEEK"},
    {"ISO_WEEK", "ISO_WEEK"}, {"WEEK_ISO", "ISO_WEEK"}, {"WEEKOFYEARISO", "ISO_WEEK"}, {"WEEKOFYEAR_ISO", "ISO_WEEK"},
    {"H", "HOUR"}, {"HH", "HOUR"}, {"HR", "HOUR"}, {"HRS", "HOUR"}, {"HOUR", "HOUR"}, {"HOURS", "HOUR"},
    {"N", "MINUTE"}, {"MI", "MINUTE"}, {"MIN", "MINUTE"}, {"MINS", "MINUTE"}, {"MINUTE", "MINUTE"},
    {"MINUTES", "MINUTE"},
    {"S", "SECOND"}, {"SS", "SECOND"}, {"SEC", "SECOND"}, {"SECS", "SECOND"}, {"SECOND", "SECOND"},
    {"SECONDS", "SECOND"},
    {"MS", "MILLISECOND"}, {"MSEC", "MILLISECOND"}, {"MSECS", "MILLISECOND"}, {"MSECOND", "MILLISECOND"},
    {"MSECONDS", "MILLISECOND"}, {"MILLISEC", "MILLISECOND"}, {"MILLISECS", "MILLISECOND"},
    {"MILLISECON", "MILLISECOND"}, {"MILLISECOND", "MILLISECOND"}, {"MILLISECONDS", "MILLISECOND"},
    {"US", "MICROSECOND"}, {"MCS", "MICROSECOND"}, {"USEC", "MICROSECOND"}, {"USECS", "MICROSECOND"},
    {"USECOND", "MICROSECOND"}, {"USECONDS", "MICROSECOND"}, {"MICROSEC", "MICROSECOND"},
    {"MICROSECS", "MICROSECOND"}, {"MICROSECOND", "MICROSECOND"}, {"MICROSECONDS", "MICROSECOND"},
};

constexpr std::size_t kLongestUnit = 15;

// Unicode white space at either end removed (the same set as the standard text trim).
std::string_view trim_white_space(std::string_view s) {
  auto lead = [](std::string_view t) -> std::size_t {
    if (t.empty()) return 0;
    auto b = static_cast<unsigned char>(t[0]);
    if (b == ' ' || (b >= 0x09 && b <= 0x0D)) return 1;
    if (b == 0xC2 && t.size() >= 2 && (static_cast<unsigned char>(t[1]) == 0x85 || static_cast<unsigned char>(t[1]) == 0xA0))
      return 2;
    if (t.size() >= 3) {
      auto b1 = static_cast<unsigned char>(t[1]), b2 = static_cast<unsigned char>(t[2]);
      if (b == 0xE1 && b1 == 0x9A && b2 == 0x80) return 3;
      if (b == 0xE2 && b1 == 0x80 && (b2 <= 0x8A || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF)) return 3;
      if (b == 0xE2 && b1 == 0x81 && b2 == 0x9F) return 3;
      if (b == 0xE3 && b1 == 0x80 && b2 == 0x80) return 3;
    }
    return 0;
  };
  while (std::size_t n = lead(s)) s.remove_prefix(n);
  for (;;) {
    std::size_t n = 0;
    for (std::size_t k = 1; k <= 3 && k <= s.size(); ++k) {
      std::string_view tail = s.substr(s.size() - k);
      if ((static_cast<unsigned char>(tail[0]) & 0xC0) == 0x80) continue;
      if (lead(tail) == k) n = k;
      break;
    }
    if (n == 0) break;
    s.remove_suffix(n);
  }
  return s;
}

std::string ascii_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

template <std::size_t N>
const UnitAlias* find_unit(const UnitAlias (&table)[N], std::string_view upper) {
  if (upper.empty() || upper.size() > kLongestUnit) return nullptr;
  for (const UnitAlias& a : table)
    if (a.text.size() == upper.size() && a.text == upper) return &a;
  return nullptr;
}

PartUnit from_alias(const UnitAlias& a) {
  if (a.kind != PartUnit::Kind::Named) return PartUnit{a.kind, {}};
  return PartUnit{PartUnit::Kind::Named, std::string(a.name)};
}

}  // namespace

Generator::DatePartUnit Generator::canonicalize_date_part_unit(std::string_view unit) {
  const std::string_view trimmed = trim_white_space(unit);
  std::string upper = ascii_upper(trimmed);
  if (const UnitAlias* a = find_unit(kDatePartAliases, upper)) return from_alias(*a);
  for (std::string_view name : kDatePartNames)
    if (name == upper) return PartUnit{PartUnit::Kind::Named, std::string(trimmed)};
  return PartUnit{PartUnit::Kind::Unknown, std::move(upper)};
}

Generator::DatePartUnit Generator::canonicalize_trunc_unit(std::string_view unit) {
  std::string upper = ascii_upper(trim_white_space(unit));
  if (const UnitAlias* a = find_unit(kTruncUnits, upper)) return from_alias(*a);
  return PartUnit{PartUnit::Kind::Unknown, std::move(upper)};
}

bool Generator::is_integral_expression(const Expression& e) {
  // Every operand named by a rule must be integral in turn: an explicit work list, so that no
  // depth of the tree touches the stack.
  std::vector<const Expression*> pending{&e};
  while (!pending.empty()) {
    const Expression* at = pending.back();
    pending.pop_back();
    switch (at->kind()) {
      case K::Literal: {
        const auto* n = at->as<Literal>().get_if<Literal::Number>();
        if (!n || n->value.find('.') != std::string::npos) return false;
        break;
      }
      case K::Cast: {
        const auto tag = at->as<Cast>().to->tag();
        if (tag != DataType::Tag::TinyInt && tag != DataType::Tag::SmallInt && tag != DataType::Tag::Int &&
            tag != DataType::Tag::BigInt)
          return false;
        break;
      }
      case K::Add: case K::Sub: case K::Mul:
        pending.push_back(&at->as<BinaryOp>().left);
        pending.push_back(&at->as<BinaryOp>().right);
        break;
      case K::Mod:
        pending.push_back(&at->as<BinaryOp>().left);
        break;
      case K::Neg:
        pending.push_back(&at->as<UnaryOp>().this_);
        break;
      case K::Paren:
        pending.push_back(&at->as<Paren>().this_);
        break;
      case K::Abs: case K::Sign:
        pending.push_back(&at->as<UnaryFunc>().this_);
        break;
      case K::Floor:
        pending.push_back(&at->as<FloorFunc>().this_);
        break;
      case K::Round:
        if (at->as<RoundFunc>().decimals) return false;
        pending.push_back(&at->as<RoundFunc>().this_);
        break;
      default:
        return false;
    }
  }
  return true;
}

Generator::FieldSpelling Generator::date_time_field_spelling(const DateTimeField& field) const {
  using T = DateTimeField::Tag;
  switch (field.tag()) {
    case T::Year: return {"YEAR"};
    case T::Month: return {"MONTH"};
    case T::Day: return {"DAY"};
    case T::Hour: return {"HOUR"};
    case T::Minute: return {"MINUTE"};
    case T::Second: return {"SECOND"};
    case T::Millisecond: return {"MILLISECOND"};
    case T::Microsecond: return {"MICROSECOND"};
    case T::DayOfWeek:
      if (target_in({D::Snowflake, D::DuckDB})) return {"DAYOFWEEK"};
      if (target_in(gen_groups::kTSQLFamily)) return {"WEEKDAY"};
      return {"DOW"};
    case T::DayOfYear: return {target_in({D::Snowflake, D::DuckDB}) ? "DAYOFYEAR" : "DOY"};
    case T::Week: return {"WEEK"};
    case T::WeekWithModifier: return {"WEEK", field.get_if<DateTimeField::WeekWithModifier>()->value};
    case T::Quarter: return {"QUARTER"};
    case T::Epoch: return {"EPOCH"};
    case T::Timezone: return {"TIMEZONE"};
    case T::TimezoneHour: return {"TIMEZONE_HOUR"};
    case T::TimezoneMinute: return {"TIMEZONE_MINUTE"};
    case T::Date: return {"DATE"};
    case T::Time: return {"TIME"};
    case T::Custom: return {"", field.get_if<DateTimeField::Custom>()->value};
  }
  return {};
}

void Generator::write_date_time_field(const DateTimeField& field) {
  const FieldSpelling spelling = date_time_field_spelling(field);
  if (spelling.keyword.empty()) {  // a custom unit, as written
    write_raw(spelling.text);
    return;
  }
  write_keyword(spelling.keyword);
  if (field.tag() == DateTimeField::Tag::WeekWithModifier) {
    write_raw('(');
    write_raw(spelling.text);
    write_raw(')');
  }
}

Status Generator::write_tsql_date_part(DatePartUnit unit, const Expression& date) {
  switch (unit.kind) {
    case DatePartUnit::Kind::Epoch:
      write_keyword("DATEDIFF");
      write_raw("(SECOND, ");
      write_keyword("CAST");
      write_raw("('1970-01-01' AS ");
      write_keyword("DATETIME2");
      write_raw("), ");
      TRY(generate_expression_guarded(date));
      write_raw(')');
      return ok_status();
    case DatePartUnit::Kind::IsoDayOfWeek:
      write_raw("(((DATEPART(WEEKDAY, ");
      TRY(generate_expression_guarded(date));
      write_raw(") + @@DATEFIRST - 2) % 7) + 1)");
      return ok_status();
    case DatePartUnit::Kind::Unknown: {
      std::string message = "DATEPART ";
      message.append(unit.text).append(" is not supported by T-SQL/Fabric");
      TRY(record_unsupported(std::move(message)));
      break;
    }
    case DatePartUnit::Kind::Named:
      break;
  }
  write_keyword("DATEPART");
  write_raw('(');
  write_keyword(unit.text);
  write_raw(", ");
  TRY(generate_expression_guarded(date));
  write_raw(')');
  return ok_status();
}

// The generic call writer's forms: a unit written by the user, canonicalised first.
Status Generator::write_tsql_date_part(std::string_view unit_text, const Expression& date) {
  return write_tsql_date_part(canonicalize_date_part_unit(unit_text), date);
}

Status Generator::write_tsql_date_trunc(std::string_view unit_text, const Expression& date) {
  return write_tsql_date_trunc(canonicalize_trunc_unit(unit_text), date);
}

Status Generator::write_tsql_date_trunc(DatePartUnit unit, const Expression& date) {
  if (unit.kind != DatePartUnit::Kind::Named) return write_tsql_date_trunc_unsupported(unit.text, date);
  write_keyword("DATETRUNC");
  write_raw('(');
  write_keyword(unit.text);
  write_raw(", ");
  TRY(generate_expression_guarded(date));
  write_raw(')');
  return ok_status();
}

Status Generator::write_tsql_date_trunc_unsupported(std::string_view unit, const Expression& date) {
  std::string message = "DATETRUNC ";
  message.append(unit).append(" is not supported by T-SQL/Fabric");
  TRY(record_unsupported(std::move(message)));
  write_keyword("DATETRUNC");
  write_raw('(');
  write_keyword(unit);
  write_raw(", ");
  TRY(generate_expression_guarded(date));
  write_raw(')');
  return ok_status();
}

}  // namespace zsql
