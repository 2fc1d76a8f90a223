#include "dialects/node_predicates.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <fmt/format.h>

#include "core/stack_guard.hpp"

namespace zsql {
namespace {

using K = NodeKind;

// `text` without Unicode white space at either end.
std::string_view trim_white_space(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t begin = 0, end = static_cast<int32_t>(text.size());
  while (begin < end) {
    int32_t next = begin;
    UChar32 c;
    U8_NEXT(s, next, end, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    begin = next;
  }
  while (end > begin) {
    int32_t prev = end;
    UChar32 c;
    U8_PREV(s, begin, prev, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = prev;
  }
  return text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!is_digit(c)) return false;
  return true;
}

// The custom-name normal form: before the first "(", trimmed, ASCII upper-cased.
std::string custom_normal_form(std::string_view name) {
  std::string out(trim_white_space(name.substr(0, name.find('('))));
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

template <size_t N>
bool custom_name_in(const DataType& type, const std::string_view (&names)[N]) {
  const auto* custom = type.get_if<DataType::Custom>();
  if (!custom) return false;
  std::string norm = custom_normal_form(custom->name);
  for (std::string_view n : names)
    if (norm == n) return true;
  return false;
}

const std::string* string_literal_text(const Expression& e) {
  if (!e.is(K::Literal)) return nullptr;
  const auto* s = e.as<Literal>().get_if<Literal::String>();
  return s ? &s->value : nullptr;
}

const std::string* number_literal_text(const Expression& e) {
  if (!e.is(K::Literal)) return nullptr;
  const auto* n = e.as<Literal>().get_if<Literal::Number>();
  return n ? &n->value : nullptr;
}

Expression number_literal(std::string text) {
  return Expression::make<K::Literal>(Literal(Literal::Number{.value = std::move(text)}));
}

Identifier unquoted(std::string name) {
  Identifier id;
  id.name = std::move(name);
  return id;
}

// A floating-point number in the form of a decimal number (optional sign, digits with an
// optional point, optional exponent) or inf / infinity / nan in any ASCII case.
std::optional<double> read_float(std::string_view text) {
  std::string_view s = text;
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (ascii_iequals(s, "inf") || ascii_iequals(s, "infinity"))
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  if (ascii_iequals(s, "nan")) return std::numeric_limits<double>::quiet_NaN();
  size_t i = 0, int_digits = 0, frac_digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++int_digits;
  size_t int_end = i;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++frac_digits;
  }
  if (int_digits + frac_digits == 0) return std::nullopt;
  long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exp_negative = s[i++] == '-';
    if (i >= s.size()) return std::nullopt;
    for (; i < s.size(); ++i) {
      if (!is_digit(s[i])) return std::nullopt;
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
    }
    if (exp_negative) exponent = -exponent;
  }
  if (i != s.size()) return std::nullopt;
  // Rebuild as "[-]D.DeX" so the reader sees one fixed shape.
  std::string digits(s.substr(0, int_end));
  std::string frac(frac_digits ? s.substr(int_end + 1, frac_digits) : std::string_view());
  std::string norm;
  if (negative) norm += '-';
  norm += digits.empty() ? std::string_view("0") : std::string_view(digits);
  norm += '.';
  norm += frac.empty() ? std::string_view("0") : std::string_view(frac);
  norm += 'e';
  norm += std::to_string(exponent);
  double value = 0;
  auto [ptr, ec] = std::from_chars(norm.data(), norm.data() + norm.size(), value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Too large gives infinity, too small zero, as the reading of a float does.
    std::string all = digits + frac;
    size_t first = all.find_first_not_of('0');
    long magnitude = first == std::string::npos ? 0 : static_cast<long>(digits.size()) - static_cast<long>(first);
    bool overflow = first != std::string::npos && magnitude + exponent > 0;
    double v = overflow ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -v : v;
  }
  if (ec != std::errc() || ptr != norm.data() + norm.size()) return std::nullopt;
  return value;
}

// The text of a number as a number literal holds it: an integer when the value is finite
// and whole (saturating to the signed 64-bit range), else the shortest decimal that reads
// back as the same value, without exponent; "inf", "-inf" and "NaN" otherwise.
std::string float_text(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  if (v == std::trunc(v)) {
    int64_t i;
    if (v >= 9223372036854775808.0) i = std::numeric_limits<int64_t>::max();
    else if (v < -9223372036854775808.0) i = std::numeric_limits<int64_t>::min();
    else i = static_cast<int64_t>(v);
    return std::to_string(i);
  }
  char buf[512];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::fixed);
  if (ec != std::errc()) return fmt::format("{}", v);
  return std::string(buf, ptr);
}

bool join_qualifies(const Join& join);

bool contains_lateral_impl(const Expression& node) {
  return stack_guard::run([&]() -> bool {
    switch (node.kind()) {
      case K::Subquery: {
        const auto& s = node.as<Subquery>();
        return s.lateral || contains_lateral_impl(s.this_);
      }
      case K::LateralView:
      case K::Lateral: return true;
      case K::Select: {
        const auto& s = node.as<Select>();
        if (!s.lateral_views.empty()) return true;
        for (const auto& j : s.joins)
          if (join_qualifies(j)) return true;
        if (s.from)
          for (const auto& e : s.from->expressions)
            if (contains_lateral_impl(e)) return true;
        return false;
      }
      case K::Join: return join_qualifies(node.as<Join>());
      case K::JoinedTable: {
        const auto& t = node.as<JoinedTable>();
        if (!t.lateral_views.empty() || contains_lateral_impl(t.left)) return true;
        for (const auto& j : t.joins)
          if (join_qualifies(j)) return true;
        return false;
      }
      case K::Update: {
        const auto& u = node.as<Update>();
        for (const auto& j : u.table_joins)
          if (join_qualifies(j)) return true;
        for (const auto& j : u.from_joins)
          if (join_qualifies(j)) return true;
        return false;
      }
      default: return false;
    }
  });
}

bool join_qualifies(const Join& join) {
  if (join.kind == JoinKind::Lateral || join.kind == JoinKind::LeftLateral) return true;
  if (contains_lateral_impl(join.this_)) return true;
  if (join.on && contains_lateral_impl(*join.on)) return true;
  if (join.match_condition && contains_lateral_impl(*join.match_condition)) return true;
  for (const auto& p : join.pivots)
    if (contains_lateral_impl(p)) return true;
  return false;
}

const char* simple_unit_name(IntervalUnit u) {
  switch (u) {
    case IntervalUnit::Week: return "WEEK";
    case IntervalUnit::Day: return "DAY";
    case IntervalUnit::Hour: return "HOUR";
    case IntervalUnit::Minute: return "MINUTE";
    case IntervalUnit::Second: return "SECOND";
    case IntervalUnit::Millisecond: return "MILLISECOND";
    default: return nullptr;
  }
}

bool is_range_function(const Expression& e) {
  return e.is(K::Function) && ascii_iequals(e.as<Function>().name, "range");
}

}  // namespace

bool data_type_is_text_kind(const DataType& type) {
  static constexpr std::string_view kNames[] = {"CHAR",   "TEXT",    "NCHAR",    "NTEXT",
                                                "STRING", "VARCHAR", "NVARCHAR", "CHARACTER VARYING"};
  using T = DataType::Tag;
  switch (type.tag()) {
    case T::Char:
    case T::VarChar:
    case T::String:
    case T::Text:
    case T::TextWithLength: return true;
    default: return custom_name_in(type, kNames);
  }
}

bool data_type_is_numeric_kind(const DataType& type) {
  static constexpr std::string_view kNames[] = {"INT",     "REAL",    "FLOAT",   "MONEY",    "BIGINT",    "TINYINT",
                                                "INTEGER", "DECIMAL", "NUMERIC", "SMALLINT", "SMALLMONEY"};
  using T = DataType::Tag;
  switch (type.tag()) {
    case T::TinyInt:
    case T::SmallInt:
    case T::Int:
    case T::BigInt:
    case T::Float:
    case T::Double:
    case T::Decimal: return true;
    default: return custom_name_in(type, kNames);
  }
}

bool data_type_is_interval(const DataType& type) {
  if (type.is<DataType::Interval>()) return true;
  const auto* custom = type.get_if<DataType::Custom>();
  return custom && ascii_iequals(trim_white_space(custom->name), "interval");
}

bool is_null_or_zero(const Expression& node) {
  if (node.is(K::Null)) return true;
  const std::string* text = number_literal_text(node);
  if (!text) return false;
  std::string_view s = *text;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  // Digits only; the value is zero exactly when every digit is (a zero never overflows).
  return all_digits(s) && s.find_first_not_of('0') == std::string_view::npos;
}

bool is_mode_aggregate(const Expression& node) {
  if (node.is(K::Mode)) return true;
  if (node.is(K::AggregateFunction)) return ascii_iequals(node.as<AggregateFunction>().name, "mode");
  if (node.is(K::Function)) return ascii_iequals(node.as<Function>().name, "mode");
  return false;
}

bool contains_lateral(const Expression& node) { return contains_lateral_impl(node); }

std::optional<Expression> positive_integer_literal(std::string_view text) {
  std::string_view s = trim_white_space(text);
  std::string_view digits = s;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (!all_digits(digits)) return std::nullopt;
  // Parse with the sign so that the full signed range is read as such.
  int64_t value = 0;
  std::string signed_text;
  if (negative) signed_text += '-';
  signed_text += digits;
  auto [ptr, ec] = std::from_chars(signed_text.data(), signed_text.data() + signed_text.size(), value);
  if (ec != std::errc() || ptr != signed_text.data() + signed_text.size() || value <= 0) return std::nullopt;
  return number_literal(std::to_string(value));
}

Expression normalize_numeric_argument(Expression node, bool negate) {
  if (const std::string* text = string_literal_text(node); text && text->size() > 1 && (*text)[0] == ':') {
    std::string_view rest = std::string_view(*text).substr(1);
    bool word = true;
    for (char c : rest)
      word = word && (is_digit(c) || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
    if (word) {
      Parameter p;
      p.style = ParameterStyle::Colon;
      if (all_digits(rest)) {
        uint32_t index = 0;
        auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), index);
        if (ec == std::errc() && ptr == rest.data() + rest.size()) p.index = index;
      } else {
        p.name = std::string(rest);
      }
      node = Expression::make<K::Parameter>(std::move(p));
    }
  }
  const std::string* text = string_literal_text(node);
  if (!text) text = number_literal_text(node);
  if (text) {
    if (auto v = read_float(*text)) {
      double value = negate ? -*v : *v;
      return number_literal(float_text(value));
    }
  }
  if (!negate) return node;
  if (node.is(K::Neg)) return std::move(node.as<UnaryOp>().this_);
  return Expression::make<K::Neg>(UnaryOp{.this_ = std::move(node)});
}

Expression var_from_text(std::string_view text) {
  return Expression::make<K::Var>(Var{.this_ = std::string(text)});
}

OrderBy order_by_select_null() {
  Select inner;
  inner.expressions.push_back(Expression::make<K::Null>());
  Subquery sub;
  sub.this_ = Expression::make<K::Select>(std::move(inner));
  Ordered item;
  item.this_ = Expression::make<K::Subquery>(std::move(sub));
  OrderBy order_by;
  order_by.expressions.push_back(std::move(item));
  return order_by;
}

Expression values_to_select(Values values) {
  std::vector<Identifier> names;
  if (!values.column_aliases.empty()) {
    names = std::move(values.column_aliases);
    values.column_aliases.clear();
  } else if (!values.expressions.empty()) {
    size_t n = values.expressions.front().expressions.size();
    for (size_t i = 1; i <= n; ++i) names.push_back(unquoted(fmt::format("column{}", i)));
  }
  values.alias.reset();
  Subquery sub;
  sub.this_ = Expression::make<K::Values>(std::move(values));
  sub.alias = unquoted("_v");
  sub.column_aliases = std::move(names);
  Select select;
  select.expressions.push_back(Expression::make<K::Star>(Star{}));
  select.from = From{};
  select.from->expressions.push_back(Expression::make<K::Subquery>(std::move(sub)));
  return Expression::make<K::Select>(std::move(select));
}

Select set_from_source(Select select, Expression source) {
  From from;
  from.expressions.push_back(std::move(source));
  select.from = std::move(from);
  return select;
}

std::optional<IntervalAmount> interval_unit_name_and_amount(const Expression& node,
                                                            StrictIntervalTextReader parse_interval_text_strict) {
  if (const std::string* text = string_literal_text(node)) return parse_interval_text_strict(*text);
  if (!node.is(K::Interval)) return std::nullopt;
  const auto& interval = node.as<Interval>();
  if (!interval.unit) {
    if (interval.this_)
      if (const std::string* text = string_literal_text(*interval.this_)) return parse_interval_text_strict(*text);
    return std::nullopt;
  }
  const auto* simple = interval.unit->get_if<IntervalUnitSpec::Simple>();
  if (!simple || !interval.this_) return std::nullopt;
  const char* name = simple_unit_name(simple->unit);
  if (!name) return std::nullopt;
  const Expression& value = *interval.this_;
  if (value.is(K::Literal)) {
    const std::string* text = string_literal_text(value);
    if (!text) text = number_literal_text(value);
    if (!text) return std::nullopt;
    auto amount = positive_integer_literal(*text);
    if (!amount) return std::nullopt;
    return IntervalAmount{name, std::move(*amount)};
  }
  return IntervalAmount{name, value.clone()};
}

std::optional<std::pair<Expression, IntervalUnit>> interval_value_and_unit(const Expression& node,
                                                                          IntervalTextReader parse_interval_text,
                                                                          IntervalUnitWordReader interval_unit_from_word) {
  if (node.is(K::Cast)) {
    const auto& cast = node.as<Cast>();
    const auto* interval_type = cast.to->get_if<DataType::Interval>();
    if (!interval_type) return std::nullopt;
    if (const std::string* text = string_literal_text(cast.this_))
      if (auto parsed = parse_interval_text(*text)) return parsed;
    IntervalUnit unit = IntervalUnit::Day;
    if (interval_type->unit)
      if (auto u = interval_unit_from_word(*interval_type->unit)) unit = *u;
    return std::pair{cast.this_.clone(), unit};
  }
  if (!node.is(K::Interval)) return std::nullopt;
  const auto& interval = node.as<Interval>();
  Expression value = interval.this_ ? interval.this_->clone() : number_literal("0");
  if (const std::string* text = string_literal_text(value))
    if (auto parsed = parse_interval_text(*text)) return parsed;
  IntervalUnit unit = IntervalUnit::Day;
  if (interval.unit) {
    if (const auto* simple = interval.unit->get_if<IntervalUnitSpec::Simple>()) {
      unit = simple->unit;
    } else if (const auto* expr = interval.unit->get_if<IntervalUnitSpec::Expr>()) {
      const Expression& e = expr->value;
      std::optional<std::string_view> word;
      if (e.is(K::Year)) unit = IntervalUnit::Year;
      else if (e.is(K::Month)) unit = IntervalUnit::Month;
      else if (e.is(K::Var)) word = e.as<Var>().this_;
      else if (e.is(K::Identifier)) word = e.as<Identifier>().name;
      else if (e.is(K::Column)) word = e.as<Column>().name.name;
      if (word)
        if (auto u = interval_unit_from_word(*word)) unit = *u;
    }
  }
  return std::pair{std::move(value), unit};
}

Expression rewrite_range_source_select(Expression statement, RangeSelectItemRewrite rewrite_item) {
  if (!statement.is(K::Select)) return statement;
  Select& select = statement.as<Select>();
  if (!select.from) return statement;
  for (const Expression& e : select.from->expressions) {
    bool match = is_range_function(e) || (e.is(K::Alias) && is_range_function(e.as<Alias>().this_));
    if (!match) continue;
    for (Expression& item : select.expressions) item = rewrite_item(std::move(item));
    break;
  }
  return statement;
}

}  // namespace zsql
