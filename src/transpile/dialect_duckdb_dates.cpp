// DuckDB forms of the unit-driven date functions of other dialects (DATEADD, DATEDIFF, DATE_PART
// and kin) and the translation of date format strings into DuckDB's strftime codes.
#include <array>
#include <charconv>

#include "transpile/build_nodes_core.hpp"
#include "transpile/dialect_shared.hpp"
#include "transpile/dialect_duckdb.hpp"

namespace zsql {

namespace {

using rules::Args;
using rules::args_of;
using rules::call;
using duckdb_local::interval_of;


// The upper-cased unit text of a date-part argument, or nothing for a kind that carries none.
std::optional<std::string> unit_text(const Expression& e) {
  if (const std::string* s = string_literal_value(e)) return upper_unicode(*s);
  switch (e.kind()) {
    case NodeKind::Identifier: return upper_unicode(e.as<Identifier>().name);
    case NodeKind::Column: return upper_unicode(e.as<Column>().name.name);
    case NodeKind::Var: return upper_unicode(e.as<Var>().this_);
    default: return std::nullopt;
  }
}

bool is_one_of(std::string_view text, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (w == text) return true;
  return false;
}

Expression epoch_ns_of(Expression e) {
  return call("EPOCH_NS", args_of(cast_node(std::move(e), custom_type("TIMESTAMP_NS"))));
}

Expression extract_of(Expression value, DateTimeField field) {
  ExtractFunc e;
  e.this_ = std::move(value);
  e.field = std::move(field);
  return Expression::make<NodeKind::Extract>(std::move(e));
}

Expression strftime_as(Expression value, std::string_view code, DataType type) {
  return cast_node(call("STRFTIME", args_of(std::move(value), expr::string_literal(code))), std::move(type));
}

}  // namespace

Expression duckdb_dateadd_by_unit(Args args) {
  Expression ts = std::move(args[2]);
  Expression amount = std::move(args[1]);
  std::string unit = unit_text(args[0]).value_or(std::string());
  IntervalUnit u = IntervalUnit::Day;
  if (is_one_of(unit, {"YY", "YEAR", "YYYY"})) u = IntervalUnit::Year;
  else if (is_one_of(unit, {"MM", "MON", "MONTH"})) u = IntervalUnit::Month;
  else if (is_one_of(unit, {"DD", "DAY"})) u = IntervalUnit::Day;
  else if (is_one_of(unit, {"HH", "HOUR"})) u = IntervalUnit::Hour;
  else if (is_one_of(unit, {"MI", "MIN", "MINUTE"})) u = IntervalUnit::Minute;
  else if (is_one_of(unit, {"SS", "SEC", "SECOND"})) u = IntervalUnit::Second;
  else if (is_one_of(unit, {"MS", "MILLISECOND"})) u = IntervalUnit::Millisecond;
  else if (is_one_of(unit, {"US", "MICROSECOND"})) u = IntervalUnit::Microsecond;
  else if (is_one_of(unit, {"WK", "WEEK"})) {
    amount = binary_node(NodeKind::Mul, std::move(amount), number_literal_from_i64(7));
  } else if (is_one_of(unit, {"QTR", "QUARTER"})) {
    u = IntervalUnit::Month;
    amount = binary_node(NodeKind::Mul, std::move(amount), number_literal_from_i64(3));
  } else if (is_one_of(unit, {"NS", "NANOSECOND"})) {
    Expression sum = binary_node(NodeKind::Add, epoch_ns_of(std::move(ts)), std::move(amount));
    return call("MAKE_TIMESTAMP_NS", args_of(std::move(sum)));
  }
  return binary_node(NodeKind::Add, std::move(ts), interval_of(std::move(amount), u));
}

Expression duckdb_datediff_by_unit(Args args) {
  Expression end = std::move(args[2]);
  Expression start = std::move(args[1]);
  std::string unit = unit_text(args[0]).value_or(std::string());
  if (is_one_of(unit, {"NS", "NANOSECOND"}))
    return binary_node(NodeKind::Sub, epoch_ns_of(std::move(end)), epoch_ns_of(std::move(start)));
  if (is_one_of(unit, {"WK", "WEEK"})) {
    auto week_start = [](Expression e) {
      return call("DATE_TRUNC", args_of(expr::string_literal("WEEK"), cast_node(std::move(e), DataType(DataType::Date{}))));
    };
    return call("DATE_DIFF", args_of(expr::string_literal("WEEK"), week_start(std::move(start)), week_start(std::move(end))));
  }
  auto as_date = [](Expression e) {
    return string_literal_value(e) ? cast_node(std::move(e), DataType(DataType::Date{})) : std::move(e);
  };
  return call("DATE_DIFF", args_of(expr::string_literal_from_string(std::move(unit)), as_date(std::move(start)),
                                    as_date(std::move(end))));
}

Expression duckdb_date_part_by_unit(Args args) {
  Expression value = std::move(args[1]);
  std::optional<std::string> part = unit_text(args[0]);
  if (!part) return call("DATE_PART", args_of(std::move(args[0]), std::move(value)));
  const std::string& p = *part;
  using F = DateTimeField;
  if (is_one_of(p, {"YY", "YEAR", "YYYY"})) return extract_of(std::move(value), F(F::Year{}));
  if (is_one_of(p, {"MM", "MON", "MONTH"})) return extract_of(std::move(value), F(F::Month{}));
  if (is_one_of(p, {"D", "DD", "DAY", "DAYOFMONTH"})) return extract_of(std::move(value), F(F::Day{}));
  if (is_one_of(p, {"HH", "HOUR"})) return extract_of(std::move(value), F(F::Hour{}));
  if (is_one_of(p, {"MI", "MIN", "MINUTE"})) return extract_of(std::move(value), F(F::Minute{}));
  if (is_one_of(p, {"SS", "SEC", "SECOND"})) return extract_of(std::move(value), F(F::Second{}));
  if (is_one_of(p, {"MS", "MILLISECOND"})) return extract_of(std::move(value), F(F::Millisecond{}));
  if (is_one_of(p, {"US", "MICROSECOND"})) return extract_of(std::move(value), F(F::Microsecond{}));
  if (is_one_of(p, {"WK", "WEEK"})) return extract_of(std::move(value), F(F::Week{}));
  if (is_one_of(p, {"QTR", "QUARTER"})) return extract_of(std::move(value), F(F::Quarter{}));
  if (is_one_of(p, {"DOW", "DAYOFWEEK"})) return extract_of(std::move(value), F(F::DayOfWeek{}));
  if (is_one_of(p, {"DOY", "DAYOFYEAR"})) return extract_of(std::move(value), F(F::DayOfYear{}));
  if (p == "TIMEZONE_HOUR") return extract_of(std::move(value), F(F::TimezoneHour{}));
  if (p == "TIMEZONE_MINUTE") return extract_of(std::move(value), F(F::TimezoneMinute{}));
  if (is_one_of(p, {"DAYOFWEEKISO", "DAYOFWEEK_ISO"})) return extract_of(std::move(value), F(F::Custom{.value = "ISODOW"}));
  if (p == "WEEKISO") return strftime_as(std::move(value), "%V", DataType(DataType::Int{}));
  if (is_one_of(p, {"YEAROFWEEK", "YEAROFWEEKISO"})) return strftime_as(std::move(value), "%G", DataType(DataType::Int{}));
  if (is_one_of(p, {"EPOCH", "EPOCH_SECOND"}))
    return cast_node(call("EPOCH", args_of(std::move(value))), DataType(DataType::BigInt{}));
  if (is_one_of(p, {"EPOCH_MILLISECOND", "EPOCH_MILLISECONDS"})) return call("EPOCH_MS", args_of(std::move(value)));
  if (is_one_of(p, {"EPOCH_MICROSECOND", "EPOCH_MICROSECONDS"})) return call("EPOCH_US", args_of(std::move(value)));
  if (is_one_of(p, {"EPOCH_NANOSECOND", "EPOCH_NANOSECONDS"})) return call("EPOCH_NS", args_of(std::move(value)));
  if (is_one_of(p, {"NS", "NANOSECOND", "NANOSECONDS"}))
    return strftime_as(cast_node(std::move(value), custom_type("TIMESTAMP_NS")), "%n", DataType(DataType::BigInt{}));
  return extract_of(std::move(value), F(F::Custom{.value = p}));
}

// ---- Format strings ---------------------------------------------------------------------------------

namespace {

struct Element {
  std::string_view element;
  std::string_view code;
};
// Tried in this order at each position, ignoring ASCII case. The FF forms are handled apart.
constexpr std::array kFormatElements = std::to_array<Element>({
    {"HH24MISS", "%H%M%S"}, {"MMMM", "%B"}, {"YYYY", "%Y"}, {"YY", "%y"}, {"MON", "%b"}, {"HH24", "%H"},
    {"HH12", "%I"}, {"HH", "%I"}, {"MISS", "%M%S"}, {"MI", "%M"}, {"MM", "%m"}, {"DD", "%d"},
    {"DY", "%a"}, {"SS", "%S"},
});

bool starts_with_ci(std::string_view text, std::string_view upper) {
  return text.size() >= upper.size() && equals_ascii_upper(text.substr(0, upper.size()), upper);
}

}  // namespace

std::string format_elements_to_strftime(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t i = 0;
  while (i < text.size()) {
    std::string_view rest = text.substr(i);
    const Element* hit = nullptr;
    for (const Element& e : kFormatElements)
      if (starts_with_ci(rest, e.element)) {
        hit = &e;
        break;
      }
    if (hit) {
      out += hit->code;
      i += hit->element.size();
      continue;
    }
    if (starts_with_ci(rest, "FF")) {
      if (rest.size() > 2 && rest[2] >= '0' && rest[2] <= '9') {
        out += rest[2] <= '6' ? "%f" : "%n";
        i += 3;
      } else {
        out += "%f";
        i += 2;
      }
      continue;
    }
    if (starts_with_ci(rest, "PM") || starts_with_ci(rest, "AM")) {
      out += "%p";
      i += 2;
      continue;
    }
    if (starts_with_ci(rest, "TZH")) {
      out += "%z";
      i += 3;
      continue;
    }
    if (starts_with_ci(rest, "TZM")) {
      i += 3;
      continue;
    }
    out += text[i++];
  }
  return out;
}

Expression format_elements_literal_to_strftime(Expression node) {
  if (const std::string* s = string_literal_value(node)) return expr::string_literal_from_string(format_elements_to_strftime(*s));
  return node;
}

Expression percent_format_to_strftime(const Expression& node) {
  const std::string* s = string_literal_value(node);
  if (!s) return node.clone();
  std::string out;
  out.reserve(s->size() + 8);
  for (std::size_t i = 0; i < s->size(); ++i) {
    char c = (*s)[i];
    if (c == '%' && i + 1 < s->size()) {
      char n = (*s)[i + 1];
      if (n == 'F') out += "%Y-%m-%d";
      else if (n == 'T') out += "%H:%M:%S";
      else if (n == 'i') out += "%M";
      else {
        out += c;
        out += n;
      }
      ++i;
      continue;
    }
    out += c;
  }
  return expr::string_literal_from_string(std::move(out));
}

Expression fractional_seconds_format_fix(Expression node) {
  const std::string* s = string_literal_value(node);
  if (!s) return node;
  auto replace_all = [](std::string text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t pos = 0;
    for (std::size_t hit; (hit = text.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
      out.append(text, pos, hit - pos);
      out += to;
    }
    out.append(text, pos, std::string::npos);
    return out;
  };
  std::string t = replace_all(*s, "%E6S", "%S.%f");
  t = replace_all(std::move(t), "%E*S", "%S.%f");
  return expr::string_literal_from_string(std::move(t));
}

bool is_float_number_literal(const Expression& node) {
  const std::string* t = number_literal_value(node);
  if (!t) return false;
  double v = 0;
  auto [ptr, ec] = std::from_chars(t->data(), t->data() + t->size(), v);
  return ec == std::errc() && ptr == t->data() + t->size();
}

Expression empty_struct_map_cast_fix(Expression node) {
  Cast* c = node.is(NodeKind::Cast) ? &node.as<Cast>() : nullptr;
  if (c && c->to->tag() == DataType::Tag::Map && c->this_.is(NodeKind::Struct) && c->this_.as<Struct>().fields.empty())
    c->this_ = call("MAP", {});
  return node;
}

}  // namespace zsql
