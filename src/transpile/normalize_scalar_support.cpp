// Builders and readers of the scalar-function normalization.
#include "transpile/normalize_scalar_support.hpp"

#include <charconv>
#include <limits>

#include "core/error_builders.hpp"
#include "dialects/node_predicates.hpp"

namespace zsql::scalar {

// ---- Constructors ----

Expression num_text(std::string text) { return Expression::make<NodeKind::Literal>(Literal(Literal::Number{std::move(text)})); }

Expression paren(Expression x) { return Expression::make<NodeKind::Paren>(Paren{.this_ = std::move(x)}); }

Expression is_null(Expression x) { return Expression::make<NodeKind::IsNull>(IsNull{.this_ = std::move(x)}); }

Expression not_node(Expression x) { return Expression::make<NodeKind::Not>(UnaryOp{.this_ = std::move(x)}); }

Expression ident(std::string_view name) { return Expression::make<NodeKind::Identifier>(identifier_new(name)); }

Expression cast(Expression x, DataType to) {
  return Expression::make<NodeKind::Cast>(Cast{.this_ = std::move(x), .to = std::move(to)});
}

Expression try_cast(Expression x, DataType to) {
  return Expression::make<NodeKind::TryCast>(Cast{.this_ = std::move(x), .to = std::move(to)});
}

Expression searched_case(std::vector<std::pair<Expression, Expression>> whens, std::optional<Expression> else_) {
  Case c;
  c.whens = std::move(whens);
  if (else_) c.else_ = std::move(*else_);
  return Expression::make<NodeKind::Case>(std::move(c));
}

Expression interval_of(Expression amount, std::optional<IntervalUnit> unit) {
  Interval i;
  i.this_ = std::move(amount);
  if (unit) i.unit = IntervalUnitSpec(IntervalUnitSpec::Simple{.unit = *unit, .use_plural = false});
  return Expression::make<NodeKind::Interval>(std::move(i));
}

Expression interval_text(std::string text) { return interval_of(expr::string_literal_from_string(std::move(text)), std::nullopt); }

Expression data_type_node(DataType t) { return Expression::make<NodeKind::DataType>(std::move(t)); }

DataType dt_date() { return DataType(DataType::Date{}); }
DataType dt_timestamp(bool tz) { return DataType(DataType::Timestamp{.timezone = tz}); }
DataType dt_custom(std::string_view name) { return DataType(DataType::Custom{.name = std::string(name)}); }
DataType dt_varchar() { return DataType(DataType::VarChar{}); }
DataType dt_int(bool integer_spelling) { return DataType(DataType::Int{.integer_spelling = integer_spelling}); }
DataType dt_bigint() { return DataType(DataType::BigInt{}); }
DataType dt_double() { return DataType(DataType::Double{}); }
DataType dt_text() { return DataType(DataType::Text{}); }

// ---- Readers ----

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

bool is_literal_kind(const Expression& e, Literal::Tag tag) {
  const Literal* l = e.is(NodeKind::Literal) ? e.get_if<Literal>() : nullptr;
  return l && l->tag() == tag;
}
bool is_string_literal(const Expression& e) { return is_literal_kind(e, Literal::Tag::String); }
bool is_number_literal(const Expression& e) { return is_literal_kind(e, Literal::Tag::Number); }

const std::string* number_literal_text(const Expression& e) {
  if (!is_number_literal(e)) return nullptr;
  return &e.as<Literal>().as<Literal::Number>().value;
}

static const std::string* string_text(const Expression& e) {
  if (!is_string_literal(e)) return nullptr;
  return &e.as<Literal>().as<Literal::String>().value;
}

// The text of any literal kind that carries one.
static const std::string* any_literal_text(const Expression& e) {
  if (!e.is(NodeKind::Literal)) return nullptr;
  const Literal& l = e.as<Literal>();
  const std::string* out = nullptr;
  const_cast<Literal&>(l).visit([&](auto& v) {
    if constexpr (requires { v.value; }) {
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(v.value)>, std::string>) out = &v.value;
    }
  });
  return out;
}

std::string_view function_name(const Expression& e) {
  return e.is(NodeKind::Function) ? std::string_view(e.as<Function>().name) : std::string_view();
}

const DataType* cast_target(const Expression& e) { return e.is(NodeKind::Cast) ? e.as<Cast>().to.get() : nullptr; }

bool is_string_data_type(const DataType& t) {
  switch (t.tag()) {
    case DataType::Tag::Char:
    case DataType::Tag::VarChar:
    case DataType::Tag::String:
    case DataType::Tag::Text:
    case DataType::Tag::TextWithLength:
      return true;
    case DataType::Tag::Custom: {
      const std::string& n = t.as<DataType::Custom>().name;
      return iequals(n, "varchar") || iequals(n, "nvarchar") || iequals(n, "VARCHAR(MAX)") || iequals(n, "NVARCHAR(MAX)");
    }
    default:
      return false;
  }
}

// ---- Unit texts ----

namespace {
// The name a unit argument spells: literal text, identifier, column or variable name.
std::optional<std::string_view> unit_word(const Expression& e) {
  if (const std::string* s = string_text(e)) return *s;
  switch (e.kind()) {
    case NodeKind::Identifier: return std::string_view(e.as<Identifier>().name);
    case NodeKind::Column: return std::string_view(e.as<Column>().name.name);
    case NodeKind::Var: return std::string_view(e.as<Var>().this_);
    default: return std::nullopt;
  }
}
}  // namespace

std::string date_part_text(const Expression& e, bool basic) {
  // WEEK(WEEK(...)) nests: read it as a loop over first arguments.
  std::string prefix;
  size_t closers = 0;
  const Expression* cur = &e;
  std::string word;
  for (;;) {
    if (auto w = unit_word(*cur)) {
      word = upper(*w);
      break;
    }
    if (cur->is(NodeKind::Function)) {
      const Function& f = cur->as<Function>();
      if (f.args.empty()) {
        word = upper(f.name);
        break;
      }
      prefix += upper(f.name);
      prefix += '(';
      ++closers;
      cur = &f.args.front();
      continue;
    }
    if (!basic && cur->is(NodeKind::Cast)) {
      const Cast& c = cur->as<Cast>();
      if (!c.format && !c.default_ && is_string_data_type(*c.to) && is_string_literal(c.this_)) {
        word = upper(*string_text(c.this_));
        break;
      }
    }
    word = "DAY";
    break;
  }
  prefix += word;
  prefix.append(closers, ')');
  return prefix;
}

std::string expression_type_text(const Expression& e) { return date_part_text(e, false); }

IntervalUnit interval_unit_from_abbreviation(std::string_view t) {
  struct Row {
    std::string_view word;
    IntervalUnit unit;
  };
  static constexpr Row kRows[] = {
      {"YEAR", IntervalUnit::Year},          {"YYYY", IntervalUnit::Year},          {"YY", IntervalUnit::Year},
      {"QUARTER", IntervalUnit::Quarter},    {"QQ", IntervalUnit::Quarter},         {"Q", IntervalUnit::Quarter},
      {"MONTH", IntervalUnit::Month},        {"MONTHS", IntervalUnit::Month},       {"MONS", IntervalUnit::Month},
      {"MON", IntervalUnit::Month},          {"MM", IntervalUnit::Month},           {"M", IntervalUnit::Month},
      {"WEEK", IntervalUnit::Week},          {"ISOWEEK", IntervalUnit::Week},       {"WK", IntervalUnit::Week},
      {"WW", IntervalUnit::Week},            {"HOUR", IntervalUnit::Hour},          {"HH", IntervalUnit::Hour},
      {"MINUTE", IntervalUnit::Minute},      {"MI", IntervalUnit::Minute},          {"N", IntervalUnit::Minute},
      {"SECOND", IntervalUnit::Second},      {"SS", IntervalUnit::Second},          {"S", IntervalUnit::Second},
      {"MILLISECOND", IntervalUnit::Millisecond}, {"MS", IntervalUnit::Millisecond},
      {"MICROSECOND", IntervalUnit::Microsecond}, {"MCS", IntervalUnit::Microsecond}, {"US", IntervalUnit::Microsecond},
  };
  for (const Row& r : kRows)
    if (r.word == t) return r.unit;
  if (t.size() >= 5 && t.starts_with("WEEK(")) return IntervalUnit::Week;
  return IntervalUnit::Day;
}

IntervalUnit date_part_to_interval_unit(std::string_view t) {
  // The same words as the abbreviation reader, DY and DD being Day there too.
  return interval_unit_from_abbreviation(t);
}

IntervalUnit full_date_part_to_interval_unit(std::string_view t) {
  struct Row {
    std::string_view word;
    IntervalUnit unit;
  };
  static constexpr Row kRows[] = {
      {"YEAR", IntervalUnit::Year},       {"WEEK", IntervalUnit::Week},         {"HOUR", IntervalUnit::Hour},
      {"MONTH", IntervalUnit::Month},     {"MINUTE", IntervalUnit::Minute},     {"SECOND", IntervalUnit::Second},
      {"QUARTER", IntervalUnit::Quarter}, {"ISOWEEK", IntervalUnit::Week},      {"MILLISECOND", IntervalUnit::Millisecond},
      {"MICROSECOND", IntervalUnit::Microsecond},
  };
  for (const Row& r : kRows)
    if (r.word == t) return r.unit;
  if (t.size() >= 5 && t.starts_with("WEEK(")) return IntervalUnit::Week;
  return IntervalUnit::Day;
}

std::string_view interval_unit_text(IntervalUnit u) {
  static constexpr std::string_view kNames[] = {"YEAR",   "QUARTER", "MONTH",       "WEEK",        "DAY",       "HOUR",
                                                "MINUTE", "SECOND",  "MILLISECOND", "MICROSECOND", "NANOSECOND"};
  auto i = static_cast<size_t>(u);
  return i < std::size(kNames) ? kNames[i] : "DAY";
}

std::optional<IntervalUnit> parse_interval_unit_word(std::string_view word) {
  size_t b = 0, e = word.size();
  while (b < e && (word[b] == ' ' || (word[b] >= '\t' && word[b] <= '\r'))) ++b;
  while (e > b && (word[e - 1] == ' ' || (word[e - 1] >= '\t' && word[e - 1] <= '\r'))) --e;
  if (b == e) return std::nullopt;
  std::string w = upper(word.substr(b, e - b));
  using U = IntervalUnit;
  struct Row {
    std::string_view word;
    U unit;
  };
  static constexpr Row kRows[] = {
      {"Y", U::Year}, {"Q", U::Quarter}, {"W", U::Week}, {"D", U::Day}, {"H", U::Hour}, {"N", U::Minute}, {"S", U::Second},
      {"YR", U::Year}, {"YY", U::Year}, {"QQ", U::Quarter}, {"MM", U::Month}, {"WK", U::Week}, {"WW", U::Week},
      {"DD", U::Day}, {"HH", U::Hour}, {"HR", U::Hour}, {"MI", U::Minute}, {"SS", U::Second}, {"MS", U::Millisecond},
      {"US", U::Microsecond}, {"NS", U::Nanosecond},
      {"YRS", U::Year}, {"QTR", U::Quarter}, {"MON", U::Month}, {"WKS", U::Week}, {"DAY", U::Day}, {"HRS", U::Hour},
      {"MIN", U::Minute}, {"SEC", U::Second}, {"MCS", U::Microsecond},
      {"YEAR", U::Year}, {"YYYY", U::Year}, {"QTRS", U::Quarter}, {"MONS", U::Month}, {"WEEK", U::Week},
      {"DAYS", U::Day}, {"HOUR", U::Hour}, {"MINS", U::Minute}, {"SECS", U::Second}, {"MSEC", U::Millisecond},
      {"USEC", U::Microsecond}, {"NSEC", U::Nanosecond},
      {"YEARS", U::Year}, {"MONTH", U::Month}, {"WEEKS", U::Week}, {"HOURS", U::Hour}, {"MSECS", U::Millisecond},
      {"USECS", U::Microsecond}, {"NSECS", U::Nanosecond},
      {"MONTHS", U::Month}, {"MINUTE", U::Minute}, {"SECOND", U::Second},
      {"QUARTER", U::Quarter}, {"ISOWEEK", U::Week}, {"MINUTES", U::Minute}, {"SECONDS", U::Second},
      {"MSECOND", U::Millisecond}, {"USECOND", U::Microsecond}, {"NSECOND", U::Nanosecond}, {"NANOSEC", U::Nanosecond},
      {"QUARTERS", U::Quarter}, {"MSECONDS", U::Millisecond}, {"MILLISEC", U::Millisecond},
      {"USECONDS", U::Microsecond}, {"MICROSEC", U::Microsecond}, {"NSECONDS", U::Nanosecond}, {"NANOSECS", U::Nanosecond},
      {"MILLISECS", U::Millisecond}, {"MICROSECS", U::Microsecond},
      {"MILLISECON", U::Millisecond}, {"NANOSECOND", U::Nanosecond},
      {"MILLISECOND", U::Millisecond}, {"MICROSECOND", U::Microsecond}, {"NANOSECONDS", U::Nanosecond},
      {"MILLISECONDS", U::Millisecond}, {"MICROSECONDS", U::Microsecond},
  };
  for (const Row& r : kRows)
    if (r.word == w) return r.unit;
  return std::nullopt;
}

std::optional<std::pair<Expression, IntervalUnit>> split_interval_text(std::string_view text) {
  auto is_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  std::string_view pieces[2];
  size_t count = 0, i = 0;
  while (i < text.size() && count < 2) {
    while (i < text.size() && is_space(text[i])) ++i;
    size_t s = i;
    while (i < text.size() && !is_space(text[i])) ++i;
    if (i > s) pieces[count++] = text.substr(s, i - s);
  }
  if (count < 2) return std::nullopt;
  auto unit = parse_interval_unit_word(pieces[1]);
  if (!unit) return std::nullopt;
  return std::make_pair(str(pieces[0]), *unit);
}

std::optional<std::pair<Expression, IntervalUnit>> interval_value_and_unit(const Expression& e) {
  return zsql::interval_value_and_unit(e, &split_interval_text, &parse_interval_unit_word);
}

// ---- Literal texts and values ----

std::string literal_text_of(const Expression& e) {
  std::string minus;
  const Expression* cur = &e;
  while (cur->is(NodeKind::Neg)) {
    minus += '-';
    cur = &cur->as<UnaryOp>().this_;
  }
  if (const std::string* s = string_text(*cur)) return minus + *s;
  if (const std::string* n = number_literal_text(*cur)) return minus + *n;
  if (cur->is(NodeKind::Identifier)) return minus + cur->as<Identifier>().name;
  return minus + "1";
}

std::optional<std::uint32_t> number_literal_as_u32(const Expression& e) {
  const std::string* t = number_literal_text(e);
  if (!t) return std::nullopt;
  std::string_view s = *t;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  std::uint32_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

static std::optional<std::int64_t> parse_i64(std::string_view s) {
  bool neg = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  // Read as unsigned magnitude so that the most negative value parses too.
  std::uint64_t mag = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), mag);
  if (ec != std::errc()) return std::nullopt;
  constexpr std::uint64_t kMaxPos = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (!neg) {
    if (mag > kMaxPos) return std::nullopt;
    return static_cast<std::int64_t>(mag);
  }
  if (mag > kMaxPos + 1) return std::nullopt;
  return mag == kMaxPos + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(mag);
}

std::optional<std::int64_t> integer_literal_value(const Expression& e) {
  if (const std::string* t = number_literal_text(e)) return parse_i64(*t);
  if (e.is(NodeKind::Neg)) {
    const Expression& inner = e.as<UnaryOp>().this_;
    if (const std::string* t = number_literal_text(inner)) {
      auto v = parse_i64(*t);
      // The negation of the most negative value does not fit: no value.
      if (!v || *v == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
      return -*v;
    }
  }
  return std::nullopt;
}

Expression scale_interval_amount(Expression amount, std::int64_t factor) {
  if (const std::string* t = number_literal_text(amount)) {
    if (auto v = parse_i64(*t)) {
      std::int64_t out;
      if (!__builtin_mul_overflow(*v, factor, &out)) return num(out);
    }
  }
  return binary<NodeKind::Mul>(std::move(amount), num(factor));
}

// ---- Date casts ----

Expression cast_to_date(Expression x) { return cast(std::move(x), dt_date()); }

static std::string take_literal_text(Expression& x) {
  std::string out;
  x.as<Literal>().visit([&](auto& v) {
    if constexpr (requires { v.value; }) {
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(v.value)>, std::string>) out = std::move(v.value);
    }
  });
  return out;
}

Expression cast_literal_to_date(Expression x) {
  if (is_string_literal(x)) return cast(std::move(x), dt_date());
  if (is_literal_kind(x, Literal::Tag::Date)) return cast(expr::string_literal_from_string(take_literal_text(x)), dt_date());
  return x;
}

Expression cast_literal_to_timestamp(Expression x, bool tz) {
  if (is_string_literal(x)) return cast(std::move(x), dt_timestamp(tz));
  if (is_literal_kind(x, Literal::Tag::Timestamp) || is_literal_kind(x, Literal::Tag::Datetime))
    return cast(expr::string_literal_from_string(take_literal_text(x)), dt_timestamp(tz));
  return x;
}

Expression cast_literal_to_datetime(Expression x) {
  if (is_string_literal(x)) return cast(std::move(x), dt_custom("DATETIME"));
  return x;
}

Expression cast_literal_to_datetime2(Expression x) {
  if (is_string_literal(x)) return cast(std::move(x), dt_custom("DATETIME2"));
  return x;
}

Expression cast_timestamp_literal_for_function(Expression x, std::string_view function_name) {
  if (!is_literal_kind(x, Literal::Tag::Timestamp)) return x;
  bool tz = function_name.size() >= 9 && function_name.starts_with("TIMESTAMP");
  return cast(expr::string_literal_from_string(take_literal_text(x)), dt_timestamp(tz));
}

Expression cast_date_literal_to_date(Expression x) {
  if (!is_literal_kind(x, Literal::Tag::Date)) return x;
  return cast(expr::string_literal_from_string(take_literal_text(x)), dt_date());
}

Expression cast_timestamp_then_date(Expression x) { return cast(cast(std::move(x), dt_timestamp()), dt_date()); }
Expression cast_datetime_then_date(Expression x) { return cast(cast(std::move(x), dt_custom("DATETIME")), dt_date()); }
Expression cast_datetime2_then_date(Expression x) { return cast(cast(std::move(x), dt_custom("DATETIME2")), dt_date()); }

Expression ensure_cast_to_timestamp(Expression x) {
  if (const DataType* t = cast_target(x); t && t->tag() == DataType::Tag::Timestamp) return x;
  return cast(std::move(x), dt_timestamp());
}

Expression ensure_cast_to_date(Expression x) {
  if (const DataType* t = cast_target(x); t && t->tag() == DataType::Tag::Date) return x;
  return cast(std::move(x), dt_date());
}

Expression ensure_cast_to_datetime(Expression x) {
  if (const DataType* t = cast_target(x);
      t && t->tag() == DataType::Tag::Custom && iequals(t->as<DataType::Custom>().name, "datetime"))
    return x;
  return cast(std::move(x), dt_custom("DATETIME"));
}

Expression try_cast_to_date(Expression x) { return try_cast(std::move(x), dt_date()); }

Expression cast_to_timestamp_ns(Expression x) { return cast(std::move(x), dt_custom("TIMESTAMP_NS")); }

Expression internal_to_date_call(Expression x) {
  if (!is_string_literal(x)) return x;
  return call_of("_ZALVORIN_TO_DATE", std::move(x));
}

std::pair<Expression, bool> strip_date_conversion(Expression x) {
  if (x.is(NodeKind::TryCast) && x.as<Cast>().to->tag() == DataType::Tag::Date) return {std::move(x), true};
  if (x.is(NodeKind::Function)) {
    Function& f = x.as<Function>();
    if (iequals(f.name, "to_date") && f.args.size() == 1) return {std::move(f.args.front()), true};
  }
  return {std::move(x), false};
}

Expression date_operand_cast(Expression x) {
  auto [y, converted] = strip_date_conversion(std::move(x));
  if (converted) return cast_timestamp_then_date(cast_timestamp_then_date(std::move(y)));
  return cast_timestamp_then_date(std::move(y));
}

Expression date_trunc_day(Expression x) { return call_of("DATE_TRUNC", str("DAY"), std::move(x)); }

Expression negate_by_multiplication(Expression x) { return binary<NodeKind::Mul>(std::move(x), num_text("-1")); }

bool timestamp_text_has_zone(std::string_view text) {
  auto is_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  if (text.empty()) return false;
  if (size_t sp = text.rfind(' '); sp != std::string_view::npos) {
    std::string_view tail = text.substr(sp + 1);
    if (tail.size() >= 2 && (tail[0] == '+' || tail[0] == '-')) {
      bool ok = true;
      for (char c : tail.substr(1))
        if (!((c >= '0' && c <= '9') || c == ':')) ok = false;
      if (ok) return true;
    }
  }
  if (text.size() >= 4) {
    std::string last;
    for (char c : text.substr(text.size() - 4)) last += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    for (std::string_view z : {" utc", " gmt", " cet", " est", " pst", " cst", " mst"})
      if (last == z) return true;
  }
  return false;
}

Expression now64_call(Expression x, std::vector<std::string> trailing_comments) {
  Function f = function_new("now64", {});
  f.args.push_back(std::move(x));
  f.trailing_comments = std::move(trailing_comments);
  return Expression::make<NodeKind::Function>(std::move(f));
}

Expression current_time_as_time64(Expression precision, std::vector<std::string> trailing_comments) {
  Function f = function_new("toTime64", {});
  f.args.push_back(call_of("now64", precision.clone()));
  f.args.push_back(std::move(precision));
  f.trailing_comments = std::move(trailing_comments);
  return Expression::make<NodeKind::Function>(std::move(f));
}

// ---- Whole forms ----

std::optional<std::string_view> tsql_convert_style_format(std::uint32_t style) {
  switch (style) {
    case 20: case 120: return "yyyy-MM-dd HH:mm:ss";
    case 21: case 121: return "yyyy-MM-dd HH:mm:ss.SSSSSS";
    case 101: return "MM/dd/yyyy";
    case 102: return "yyyy.MM.dd";
    case 103: return "dd/MM/yyyy";
    case 104: return "dd.MM.yyyy";
    case 105: return "dd-MM-yyyy";
    case 108: return "HH:mm:ss";
    case 110: return "MM-dd-yyyy";
    case 112: return "yyyyMMdd";
    case 126: case 127: return "yyyy-MM-dd'T'HH:mm:ss.SSS";
    default: return std::nullopt;
  }
}

namespace {
DataType decimal(std::optional<std::uint32_t> p, std::optional<std::uint32_t> s) {
  return DataType(DataType::Decimal{.precision = p, .scale = s});
}
DataType char_type(std::optional<std::uint32_t> len) { return DataType(DataType::Char{.length = len}); }
DataType varchar_type(std::optional<std::uint32_t> len) { return DataType(DataType::VarChar{.length = len}); }
}  // namespace

std::optional<DataType> tsql_type_argument_to_data_type(const Expression& e) {
  if (e.is(NodeKind::Identifier) || e.is(NodeKind::Column)) {
    bool full = e.is(NodeKind::Identifier);
    std::string n = upper(e.is(NodeKind::Identifier) ? e.as<Identifier>().name : e.as<Column>().name.name);
    if (n == "INT" || n == "INTEGER") return DataType(DataType::Int{});
    if (n == "DATE") return dt_date();
    if (n == "CHAR" || n == "NCHAR") return char_type(std::nullopt);
    if (n == "FLOAT") return DataType(DataType::Float{});
    if (n == "BIGINT") return dt_bigint();
    if (n == "NUMERIC") return decimal(std::nullopt, std::nullopt);
    if (n == "VARCHAR" || n == "NVARCHAR") return dt_varchar();
    if (n == "DATETIME" || n == "DATETIME2") return dt_timestamp();
    if (full) {
      if (n == "BIT") return DataType(DataType::Boolean{});
      if (n == "REAL") return DataType(DataType::Float{.real_spelling = true});
      if (n == "TEXT") return dt_text();
      if (n == "MONEY") return decimal(15, 4);
      if (n == "SMALLMONEY") return decimal(6, 4);
      if (n == "TINYINT") return DataType(DataType::TinyInt{});
      if (n == "SMALLINT") return DataType(DataType::SmallInt{});
    }
    return dt_custom(n);
  }
  if (e.is(NodeKind::Function)) {
    const Function& f = e.as<Function>();
    std::string n = upper(f.name);
    auto arg_u32 = [&](size_t i) -> std::optional<std::uint32_t> {
      return i < f.args.size() ? number_literal_as_u32(f.args[i]) : std::nullopt;
    };
    if (n == "CHAR" || n == "NCHAR") return char_type(arg_u32(0));
    if (n == "VARCHAR" || n == "NVARCHAR") {
      if (f.args.empty()) return dt_varchar();
      if (auto w = unit_word(f.args.front()); w && !f.args.front().is(NodeKind::Literal) && !f.args.front().is(NodeKind::Var) &&
                                                 iequals(*w, "max"))
        return dt_text();
      return varchar_type(arg_u32(0));
    }
    if (n == "NUMERIC" || n == "DECIMAL") return decimal(arg_u32(0), arg_u32(1));
    return std::nullopt;
  }
  if (e.is(NodeKind::DataType)) {
    const DataType& t = e.as<DataType>();
    if (t.tag() != DataType::Tag::Custom) return clone(t);
    const std::string& name = t.as<DataType::Custom>().name;
    bool nchar = name.starts_with("NCHAR(");
    if (nchar || name.starts_with("NVARCHAR(")) {
      size_t open = name.find('(');
      std::string_view inner = std::string_view(name).substr(open + 1, name.size() - open - 2);
      if (iequals(inner, "max")) return dt_text();
      Expression probe = num_text(std::string(inner));
      if (auto n = number_literal_as_u32(probe)) return nchar ? char_type(*n) : varchar_type(*n);
      return clone(t);
    }
    if (name == "NCHAR") return char_type(std::nullopt);
    if (name == "NVARCHAR") return dt_varchar();
    if (name == "VARCHAR(MAX)" || name == "NVARCHAR(MAX)") return dt_text();
    return clone(t);
  }
  return std::nullopt;
}

Expression any_value_function_for(Expression x, DialectType target) {
  using D = DialectType;
  std::string_view name = "ANY_VALUE";
  if (in(target, {D::SQLite, D::TSQL})) name = "MAX";
  else if (target == D::Hive) name = "FIRST";
  else if (in(target, {D::Trino, D::Presto, D::Athena})) name = "ARBITRARY";
  else if (target == D::ClickHouse) name = "any";
  return call_of(name, std::move(x));
}

namespace {
// ((t1 OR t2) OR t3) ... over IS NULL tests of copies.
Expression any_is_null(const std::vector<Expression>& values) {
  Expression cond = is_null(values.front().clone());
  for (size_t i = 1; i < values.size(); ++i) cond = binary<NodeKind::Or>(std::move(cond), is_null(values[i].clone()));
  return cond;
}
}  // namespace

Expression concat_ws_null_guard(std::vector<Expression> values, Expression v) {
  // Nothing to guard: the value stands as it is.
  if (values.empty()) return v;
  std::vector<std::pair<Expression, Expression>> whens;
  whens.emplace_back(any_is_null(values), null_node());
  return searched_case(std::move(whens), std::move(v));
}

Expression iff_or_null(Expression value, Expression condition) {
  return call_of("IFF", std::move(condition), std::move(value), null_node());
}

namespace {
bool is_comparison(const Expression& e) {
  switch (e.kind()) {
    case NodeKind::Eq: case NodeKind::Neq: case NodeKind::Lt: case NodeKind::Lte: case NodeKind::Gt: case NodeKind::Gte:
      return true;
    default:
      return false;
  }
}
bool is_plain_value(const Expression& e) {
  return e.is(NodeKind::Literal) || e.is(NodeKind::Boolean) || e.is(NodeKind::Neg);
}
}  // namespace

Expression decode_to_case(Expression subject, std::vector<std::pair<Expression, Expression>> pairs,
                          std::optional<Expression> default_) {
  std::vector<std::pair<Expression, Expression>> whens;
  whens.reserve(pairs.size());
  for (auto& [search, result] : pairs) {
    Expression cond;
    if (search.is(NodeKind::Null)) {
      cond = binary<NodeKind::Is>(subject.clone(), null_node());
    } else if (is_plain_value(search) || is_plain_value(subject)) {
      cond = binary<NodeKind::Eq>(subject.clone(), std::move(search));
    } else {
      bool wrap = is_comparison(search);
      Expression s1 = search.clone();
      Expression s2 = std::move(search);
      if (wrap) {
        s1 = paren(std::move(s1));
        s2 = paren(std::move(s2));
      }
      Expression both_null = binary<NodeKind::And>(binary<NodeKind::Is>(subject.clone(), null_node()),
                                                   binary<NodeKind::Is>(std::move(s2), null_node()));
      cond = binary<NodeKind::Or>(binary<NodeKind::Eq>(subject.clone(), std::move(s1)), paren(std::move(both_null)));
    }
    whens.emplace_back(std::move(cond), std::move(result));
  }
  return searched_case(std::move(whens), std::move(default_));
}

const std::vector<Expression>* array_literal_elements(const Expression& e) {
  if (e.is(NodeKind::Array)) return &e.as<zsql::Array>().expressions;
  if (e.is(NodeKind::ArrayFunc)) return &e.as<ArrayConstructor>().expressions;
  if (e.is(NodeKind::Function) && iequals(e.as<Function>().name, "array")) return &e.as<Function>().args;
  return nullptr;
}

Expression position_with_start_offset(Expression haystack, Expression needle, const Expression& start,
                                      std::optional<Expression> occurrence, std::string_view search_name,
                                      PositionStyle style) {
  std::vector<Expression> args;
  args.push_back(call_of("SUBSTRING", std::move(haystack), start.clone()));
  args.push_back(std::move(needle));
  if (occurrence) args.push_back(std::move(*occurrence));
  Expression found = call(search_name, std::move(args));
  Expression test = binary<NodeKind::Eq>(found.clone(), num(0));
  Expression adjusted = binary<NodeKind::Sub>(binary<NodeKind::Add>(std::move(found), start.clone()), num(1));
  switch (style) {
    case PositionStyle::Iif: return call_of("IIF", std::move(test), num(0), std::move(adjusted));
    case PositionStyle::Case: {
      std::vector<std::pair<Expression, Expression>> whens;
      whens.emplace_back(std::move(test), num(0));
      return searched_case(std::move(whens), std::move(adjusted));
    }
    case PositionStyle::If: break;
  }
  return call_of("IF", std::move(test), num(0), std::move(adjusted));
}

Expression cbrt_as_power(Expression x) {
  Expression third = binary<NodeKind::Div>(num_text("1.0"), num_text("3.0"));
  return Expression::make<NodeKind::Power>(BinaryFunc{.this_ = cast(std::move(x), dt_double()), .expression = std::move(third)});
}

Result<Expression> regexp_like_to_clickhouse(Expression subject, Expression pattern, std::optional<Expression> parameters,
                                             bool strict, DialectType target) {
  // Snowflake's REGEXP_LIKE matches the whole subject and takes its options as letters: c
  // case-sensitive (the default), i case-insensitive (the last of c / i wins), m multi-line, s dot
  // matches newline, e sub-matches (no meaning for a test). They become inline options in front of
  // a pattern anchored at both ends; ClickHouse's dot matches a newline unless told otherwise.
  auto cannot = [&](std::string detail) -> Result<Expression> {
    if (strict)
      return unsupported_error("Snowflake REGEXP_LIKE " + detail + " cannot be preserved", dialect_type_to_string(target));
    return Expression::make<NodeKind::RegexpLike>(
        RegexpFunc{.this_ = std::move(subject), .pattern = std::move(pattern), .flags = std::move(parameters)});
  };
  bool case_insensitive = false, multi_line = false, dot_all = false;
  if (parameters) {
    if (!parameters->is(NodeKind::Literal)) return cannot("with dynamic parameters");
    const std::string* letters = string_text(*parameters);
    if (!letters) return cannot("with non-string parameters");
    for (char ch : *letters) {
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
      switch (ch) {
        case 'c': case_insensitive = false; break;
        case 'i': case_insensitive = true; break;
        case 'm': multi_line = true; break;
        case 's': dot_all = true; break;
        case 'e': break;
        default: return cannot("parameter `" + std::string(1, ch) + "`");
      }
    }
  }
  std::string letters;
  if (case_insensitive) letters += 'i';
  if (multi_line) letters += 'm';
  if (dot_all) letters += 's';
  std::string head = dot_all ? "(?" + letters + ")" : "(?" + letters + "-s)";
  head += "^(";
  Expression anchored;
  if (const std::string* text = string_text(pattern))
    anchored = str(head + *text + ")$");
  else
    anchored = call_of("concat", str(head), std::move(pattern), str(")$"));
  return Expression::make<NodeKind::RegexpLike>(RegexpFunc{.this_ = std::move(subject), .pattern = std::move(anchored)});
}

Expression build_patindex_gt_zero(Expression text, Expression pattern) {
  return binary<NodeKind::Gt>(call_of("PATINDEX", std::move(pattern), std::move(text)), num(0));
}

}  // namespace zsql::scalar
