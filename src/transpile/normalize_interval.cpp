// The last stage of every node's normalization: PostgreSQL interval arithmetic and date
// arithmetic for T-SQL and Fabric (exact, in signed 128-bit integers), then the late per-node
// rewrites (BETWEEN SYMMETRIC, ILIKE, TRIM, DBMS_RANDOM.VALUE, IS TRUE/FALSE, ...).
#include <algorithm>
#include <limits>

#include "dialects/node_predicates.hpp"
#include "transpile/normalize_internal.hpp"
#include "transpile/normalize_scalar_support.hpp"

namespace zsql::norm {

namespace {

using D = DialectType;
using i128 = __int128;
constexpr DialectSet kTsqlFamily{D::TSQL, D::Fabric};
constexpr DialectSet kPostgresLike{D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave, D::CockroachDB};
constexpr i128 kI128Min = static_cast<i128>(static_cast<unsigned __int128>(1) << 127);

constexpr std::string_view kM1 = "PostgreSQL interval literal cannot be represented safely";
constexpr std::string_view kM2 = "PostgreSQL interval exceeds the DATEADD integer range";
constexpr std::string_view kM3 = "compound PostgreSQL interval arithmetic with an unresolved operand type";

// ---- Exact arithmetic ------------------------------------------------------------------------

bool add_to(i128& acc, i128 v) { return !__builtin_add_overflow(acc, v, &acc); }
bool mul(i128 a, i128 b, i128& out) { return !__builtin_mul_overflow(a, b, &out); }

std::optional<i128> power_of_ten(uint32_t n) {
  if (n > 38) return std::nullopt;
  i128 v = 1;
  for (uint32_t i = 0; i < n; ++i) v *= 10;
  return v;
}

// value / 10^scale, as read from a decimal text.
struct ExactDecimal {
  i128 mantissa = 0;
  uint32_t scale = 0;
};

std::string_view trim(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\n' || t.front() == '\r' ||
                        t.front() == '\f' || t.front() == '\v'))
    t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\n' || t.back() == '\r' ||
                        t.back() == '\f' || t.back() == '\v'))
    t.remove_suffix(1);
  return t;
}

std::optional<ExactDecimal> parse_exact_decimal(std::string_view text) {
  text = trim(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  i128 mantissa = 0;
  int64_t fraction_digits = 0;
  bool seen_point = false;
  size_t digits = 0;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      if (!mul(mantissa, 10, mantissa) || !add_to(mantissa, c - '0')) return std::nullopt;
      ++digits;
      if (seen_point) ++fraction_digits;
    } else if (c == '.' && !seen_point) {
      seen_point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return std::nullopt;
  int64_t exponent = 0;
  if (i < text.size()) {
    if (text[i] != 'e' && text[i] != 'E') return std::nullopt;
    ++i;
    bool exp_negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      exp_negative = text[i] == '-';
      ++i;
    }
    if (i >= text.size()) return std::nullopt;
    for (; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      exponent = exponent * 10 + (text[i] - '0');
      if (exponent > 1000) return std::nullopt;
    }
    if (exp_negative) exponent = -exponent;
  }
  int64_t scale = fraction_digits - exponent;
  if (scale < 0) {
    auto p = power_of_ten(static_cast<uint32_t>(-scale));
    if (!p || !mul(mantissa, *p, mantissa)) return std::nullopt;
    scale = 0;
  }
  if (scale > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  return ExactDecimal{negative ? -mantissa : mantissa, static_cast<uint32_t>(scale)};
}

// value * multiplier / (divisor * 10^scale), rounded half away from zero.
std::optional<i128> scale_round_decimal(i128 value, uint32_t scale, i128 multiplier, i128 divisor) {
  auto p = power_of_ten(scale);
  if (!p) return std::nullopt;
  i128 denominator = 0, numerator = 0;
  if (!mul(divisor, *p, denominator) || denominator <= 0) return std::nullopt;
  if (!mul(value, multiplier, numerator)) return std::nullopt;
  i128 q = numerator / denominator;
  i128 r = numerator % denominator;
  i128 abs_r = r < 0 ? -r : r;
  if (abs_r >= denominator - abs_r) q += numerator < 0 ? -1 : 1;
  return q;
}

// ---- Interval values --------------------------------------------------------------------------

enum class Unit : uint8_t {
  Millennium,
  Century,
  Decade,
  Year,
  Quarter,
  Month,
  Week,
  Day,
  Hour,
  Minute,
  Second,
  Millisecond,
  Microsecond,
  Nanosecond
};

struct IntervalValue {
  i128 months = 0;
  i128 days = 0;
  i128 microseconds = 0;
  bool has_date_part = false;
  bool has_time_part = false;
};

constexpr i128 kDayMicros = static_cast<i128>(86'400'000'000LL);

bool add_interval_days(IntervalValue& v, const ExactDecimal& q, i128 per_unit) {
  i128 total = 0;
  if (!mul(q.mantissa, per_unit, total)) return false;
  auto p = power_of_ten(q.scale);
  if (!p) return false;
  i128 whole = total / *p;
  if (!add_to(v.days, whole)) return false;
  i128 rest = total - whole * *p;
  if (rest != 0) {
    auto micros = scale_round_decimal(rest, q.scale, kDayMicros, 1);
    if (!micros || !add_to(v.microseconds, *micros)) return false;
    v.has_time_part = true;
  }
  if (v.microseconds >= kDayMicros || v.microseconds <= -kDayMicros) {
    i128 carry = v.microseconds / kDayMicros;
    if (!add_to(v.days, carry)) return false;
    v.microseconds -= carry * kDayMicros;
  }
  return true;
}

bool add_interval_component(IntervalValue& v, const ExactDecimal& q, Unit unit) {
  auto micro = [&](i128 multiplier, i128 divisor) {
    auto amount = scale_round_decimal(q.mantissa, q.scale, multiplier, divisor);
    v.has_time_part = true;
    return amount && add_to(v.microseconds, *amount);
  };
  auto months = [&](i128 per_unit) {
    auto amount = scale_round_decimal(q.mantissa, q.scale, per_unit, 1);
    return amount && add_to(v.months, *amount);
  };
  switch (unit) {
    case Unit::Hour:
      return micro(3'600'000'000LL, 1);
    case Unit::Minute:
      return micro(60'000'000LL, 1);
    case Unit::Second:
      return micro(1'000'000, 1);
    case Unit::Millisecond:
      return micro(1'000, 1);
    case Unit::Microsecond:
      return micro(1, 1);
    case Unit::Nanosecond:
      return micro(1, 1'000);
    default:
      break;
  }
  v.has_date_part = true;
  switch (unit) {
    case Unit::Millennium:
      return months(12'000);
    case Unit::Century:
      return months(1'200);
    case Unit::Decade:
      return months(120);
    case Unit::Year:
      return months(12);
    case Unit::Quarter:
      return months(3);
    case Unit::Month: {
      auto p = power_of_ten(q.scale);
      if (!p) return false;
      i128 whole = q.mantissa / *p;
      if (!add_to(v.months, whole)) return false;
      i128 rest = q.mantissa - whole * *p;
      if (rest == 0) return true;
      return add_interval_days(v, ExactDecimal{rest, q.scale}, 30);
    }
    case Unit::Week:
      return add_interval_days(v, q, 7);
    default:
      return add_interval_days(v, q, 1);
  }
}

std::optional<Unit> interval_unit_from_word(std::string_view word) {
  std::string w = ascii_lower(trim(word));
  if (w.empty()) return std::nullopt;
  struct Entry {
    std::string_view word;
    Unit unit;
  };
  static constexpr Entry kWords[] = {
      {"mil", Unit::Millennium},
      {"mils", Unit::Millennium},
      {"millennia", Unit::Millennium},
      {"millennium", Unit::Millennium},
      {"c", Unit::Century},
      {"cent", Unit::Century},
      {"cents", Unit::Century},
      {"century", Unit::Century},
      {"centuries", Unit::Century},
      {"dec", Unit::Decade},
      {"decs", Unit::Decade},
      {"decade", Unit::Decade},
      {"decades", Unit::Decade},
      {"y", Unit::Year},
      {"yr", Unit::Year},
      {"yy", Unit::Year},
      {"yrs", Unit::Year},
      {"year", Unit::Year},
      {"yyyy", Unit::Year},
      {"years", Unit::Year},
      {"q", Unit::Quarter},
      {"qq", Unit::Quarter},
      {"qtr", Unit::Quarter},
      {"qtrs", Unit::Quarter},
      {"quarter", Unit::Quarter},
      {"quarters", Unit::Quarter},
      {"mm", Unit::Month},
      {"mon", Unit::Month},
      {"mons", Unit::Month},
      {"month", Unit::Month},
      {"months", Unit::Month},
      {"w", Unit::Week},
      {"wk", Unit::Week},
      {"ww", Unit::Week},
      {"wks", Unit::Week},
      {"week", Unit::Week},
      {"weeks", Unit::Week},
      {"d", Unit::Day},
      {"dd", Unit::Day},
      {"day", Unit::Day},
      {"days", Unit::Day},
      {"h", Unit::Hour},
      {"hh", Unit::Hour},
      {"hr", Unit::Hour},
      {"hrs", Unit::Hour},
      {"hour", Unit::Hour},
      {"hours", Unit::Hour},
      {"m", Unit::Minute},
      {"n", Unit::Minute},
      {"mi", Unit::Minute},
      {"min", Unit::Minute},
      {"mins", Unit::Minute},
      {"minute", Unit::Minute},
      {"minutes", Unit::Minute},
      {"s", Unit::Second},
      {"ss", Unit::Second},
      {"sec", Unit::Second},
      {"secs", Unit::Second},
      {"second", Unit::Second},
      {"seconds", Unit::Second},
      {"ms", Unit::Millisecond},
      {"msec", Unit::Millisecond},
      {"msecs", Unit::Millisecond},
      {"millisecond", Unit::Millisecond},
      {"milliseconds", Unit::Millisecond},
      {"us", Unit::Microsecond},
      {"usec", Unit::Microsecond},
      {"usecs", Unit::Microsecond},
      {"microsecond", Unit::Microsecond},
      {"microseconds", Unit::Microsecond},
      {"ns", Unit::Nanosecond},
      {"nsec", Unit::Nanosecond},
      {"nsecs", Unit::Nanosecond},
      {"nanosecond", Unit::Nanosecond},
      {"nanoseconds", Unit::Nanosecond},
  };
  for (const Entry& e : kWords)
    if (w == e.word) return e.unit;
  return std::nullopt;
}

std::optional<i128> parse_whole_number(std::string_view text) {
  if (text.find_first_of(".eE") != std::string_view::npos) return std::nullopt;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  i128 v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    if (!mul(v, 10, v) || !add_to(v, c - '0')) return std::nullopt;
  }
  return negative ? -v : v;
}

// [sign]H:MM or [sign]H:MM:SS[.fraction] as microseconds.
std::optional<i128> time_of_day_to_microseconds(std::string_view text) {
  bool negative = false;
  if (!text.empty() && text[0] == '+')
    text.remove_prefix(1);
  else if (!text.empty() && text[0] == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  std::vector<std::string_view> pieces;
  while (true) {
    size_t colon = text.find(':');
    pieces.push_back(text.substr(0, colon));
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
  }
  if (pieces.size() != 2 && pieces.size() != 3) return std::nullopt;
  auto hours = parse_exact_decimal(pieces[0]);
  auto minutes = parse_exact_decimal(pieces[1]);
  if (!hours || hours->scale != 0 || !minutes || minutes->scale != 0) return std::nullopt;
  if (minutes->mantissa < 0 || minutes->mantissa > 59) return std::nullopt;
  i128 total = 0;
  if (!mul(hours->mantissa, 3'600'000'000LL, total)) return std::nullopt;
  if (!add_to(total, minutes->mantissa * 60'000'000LL)) return std::nullopt;
  if (pieces.size() == 3) {
    auto seconds = parse_exact_decimal(pieces[2]);
    if (!seconds || seconds->mantissa < 0) return std::nullopt;
    auto p = power_of_ten(seconds->scale);
    i128 limit = 0;
    if (!p || !mul(60, *p, limit) || seconds->mantissa >= limit) return std::nullopt;
    auto micros = scale_round_decimal(seconds->mantissa, seconds->scale, 1'000'000, 1);
    if (!micros || !add_to(total, *micros)) return std::nullopt;
  }
  return negative ? -total : total;
}

// The units an interval node carries: from, to and the seconds precision of SECOND(p).
struct UnitRange {
  Unit from;
  Unit to;
  std::optional<uint32_t> precision;
};

Unit unit_of(IntervalUnit u) { return static_cast<Unit>(static_cast<uint8_t>(u) + 3); }

std::optional<uint32_t> unsigned_from_literal(const Expression& e) {
  const std::string* text = string_literal_text(e);
  if (text == nullptr) text = number_literal_text(e);
  if (text == nullptr) return std::nullopt;
  std::string_view t = *text;
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  if (t.empty() || t.find_first_not_of("0123456789") != std::string_view::npos || t.size() > 10) return std::nullopt;
  uint64_t v = 0;
  for (char c : t) v = v * 10 + static_cast<uint64_t>(c - '0');
  if (v > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  return static_cast<uint32_t>(v);
}

std::optional<std::pair<Unit, std::optional<uint32_t>>> interval_unit_of_expression(const Expression& e) {
  auto with_precision = [&](Unit u) -> std::optional<std::pair<Unit, std::optional<uint32_t>>> {
    return std::make_pair(u, unsigned_from_literal(e.as<UnaryFunc>().this_));
  };
  switch (e.kind()) {
    case NodeKind::Year:
      return with_precision(Unit::Year);
    case NodeKind::Quarter:
      return with_precision(Unit::Quarter);
    case NodeKind::Month:
      return with_precision(Unit::Month);
    case NodeKind::Day:
      return with_precision(Unit::Day);
    case NodeKind::Hour:
      return with_precision(Unit::Hour);
    case NodeKind::Minute:
      return with_precision(Unit::Minute);
    case NodeKind::Second:
      return with_precision(Unit::Second);
    default:
      break;
  }
  auto word_of = [](const Expression& n) -> std::optional<std::string_view> {
    if (n.is(NodeKind::Var)) return std::string_view(n.as<Var>().this_);
    if (n.is(NodeKind::Identifier)) return std::string_view(n.as<Identifier>().name);
    if (n.is(NodeKind::Column) && !n.as<Column>().table.has_value()) return std::string_view(n.as<Column>().name.name);
    return std::nullopt;
  };
  if (auto w = word_of(e)) {
    if (auto u = interval_unit_from_word(*w)) return std::make_pair(*u, std::optional<uint32_t>());
    return std::nullopt;
  }
  if (e.is(NodeKind::Anonymous)) {
    const Anonymous& a = e.as<Anonymous>();
    auto w = word_of(a.this_);
    if (!w) return std::nullopt;
    auto u = interval_unit_from_word(*w);
    if (!u) return std::nullopt;
    std::optional<uint32_t> p;
    if (!a.expressions.empty()) p = unsigned_from_literal(a.expressions[0]);
    return std::make_pair(*u, p);
  }
  return std::nullopt;
}

std::optional<UnitRange> interval_unit_range(const IntervalUnitSpec& spec) {
  if (const auto* s = spec.get_if<IntervalUnitSpec::Simple>()) return UnitRange{unit_of(s->unit), unit_of(s->unit), {}};
  if (const auto* s = spec.get_if<IntervalUnitSpec::Span>())
    return UnitRange{unit_of(s->value.this_), unit_of(s->value.expression), {}};
  if (const auto* s = spec.get_if<IntervalUnitSpec::ExprSpan>()) {
    auto from = interval_unit_of_expression(s->value.this_);
    auto to = interval_unit_of_expression(s->value.expression);
    if (!from || !to) return std::nullopt;
    std::optional<uint32_t> p;
    if (to->first == Unit::Second) p = to->second;
    return UnitRange{from->first, to->first, p};
  }
  if (const auto* s = spec.get_if<IntervalUnitSpec::Expr>()) {
    auto u = interval_unit_of_expression(s->value);
    if (!u) return std::nullopt;
    std::optional<uint32_t> p;
    if (u->first == Unit::Second) p = u->second;
    return UnitRange{u->first, u->first, p};
  }
  return std::nullopt;
}

// ---- The reader -------------------------------------------------------------------------------

struct SimpleForm {
  i128 amount;
  Unit unit;
};

struct ReadOutcome {
  enum Kind { Defer, Invalid, Value } kind = Invalid;
  IntervalValue value;
  bool ago = false;
  std::optional<SimpleForm> simple;
};

std::vector<std::string_view> split_blanks(std::string_view t) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() &&
           (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r' || t[i] == '\f' || t[i] == '\v'))
      ++i;
    size_t start = i;
    while (i < t.size() &&
           !(t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r' || t[i] == '\f' || t[i] == '\v'))
      ++i;
    if (i > start) tokens.push_back(t.substr(start, i - start));
  }
  return tokens;
}

bool read_iso(std::string_view text, IntervalValue& v) {
  i128 factor = 1;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    if (text[0] == '-') factor = -1;
    text.remove_prefix(1);
  }
  if (text.empty() || (text[0] != 'P' && text[0] != 'p')) return false;
  std::string_view r = text.substr(1);
  size_t t_pos = r.find_first_of("Tt");
  if (t_pos != std::string_view::npos) {
    std::string_view date = r.substr(0, t_pos);
    std::string_view time = r.substr(t_pos + 1);
    if (std::count(date.begin(), date.end(), '-') == 2 && time.find(':') != std::string_view::npos) {
      size_t a = date.find('-');
      size_t b = date.find('-', a + 1);
      auto y = parse_exact_decimal(date.substr(0, a));
      auto m = parse_exact_decimal(date.substr(a + 1, b - a - 1));
      auto d = parse_exact_decimal(date.substr(b + 1));
      if (!y || !m || !d) return false;
      auto months = scale_round_decimal(y->mantissa, y->scale, 12, 1);
      if (!months || !add_to(v.months, *months)) return false;
      if (!add_interval_component(v, *m, Unit::Month) || !add_interval_component(v, *d, Unit::Day)) return false;
      auto micros = time_of_day_to_microseconds(time);
      if (!micros || !add_to(v.microseconds, *micros)) return false;
      v.has_date_part = v.has_time_part = true;
      goto scaled;
    }
  }
  {
    bool in_time = false;
    std::string number;
    bool after_designator = true;  // "P" counts as one
    for (char c : r) {
      char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
      if (u == 'T') {
        if (!number.empty() || !after_designator) return false;
        in_time = true;
        continue;
      }
      if (u == 'D' || u == 'H' || u == 'M' || u == 'S' || u == 'W' || u == 'Y') {
        if (number.empty()) return false;
        auto q = parse_exact_decimal(number);
        if (!q) return false;
        Unit unit = Unit::Day;
        switch (u) {
          case 'Y':
            unit = Unit::Year;
            break;
          case 'M':
            unit = in_time ? Unit::Minute : Unit::Month;
            break;
          case 'W':
            unit = Unit::Week;
            break;
          case 'D':
            unit = Unit::Day;
            break;
          case 'H':
            unit = Unit::Hour;
            break;
          default:
            unit = Unit::Second;
            break;
        }
        if (!add_interval_component(v, *q, unit)) return false;
        number.clear();
        after_designator = true;
        continue;
      }
      number += c;
      after_designator = false;
    }
    if (!number.empty()) return false;
  }
scaled:
  return mul(v.months, factor, v.months) && mul(v.days, factor, v.days) && mul(v.microseconds, factor, v.microseconds);
}

bool read_verbose(std::string_view text, const std::optional<UnitRange>& units, IntervalValue& v) {
  std::vector<std::string_view> tokens = split_blanks(text);
  if (tokens.empty()) return false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    std::string_view tok = tokens[i];
    if (tok.find(':') != std::string_view::npos) {
      auto micros = time_of_day_to_microseconds(tok);
      if (!micros || !add_to(v.microseconds, *micros)) return false;
      v.has_time_part = true;
      continue;
    }
    // [sign]Y-M
    {
      std::string_view body = tok;
      i128 sign = 1;
      if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        if (body[0] == '-') sign = -1;
        body.remove_prefix(1);
      }
      size_t dash = body.find('-');
      if (dash != std::string_view::npos && dash > 0 && body.find('-', dash + 1) == std::string_view::npos) {
        std::string_view y = body.substr(0, dash), m = body.substr(dash + 1);
        auto digits = [](std::string_view s) {
          return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
        };
        if (digits(y) && digits(m)) {
          auto yy = parse_whole_number(y), mm = parse_whole_number(m);
          i128 months = 0;
          if (!yy || !mm || !mul(*yy, 12, months) || !add_to(months, *mm) || !mul(months, sign, months) ||
              !add_to(v.months, months))
            return false;
          v.has_date_part = true;
          continue;
        }
      }
    }
    auto q = parse_exact_decimal(tok);
    if (!q) return false;
    if (tokens.size() == 1) {
      Unit u = units ? units->from : Unit::Second;
      if (!add_interval_component(v, *q, u)) return false;
      continue;
    }
    if (i + 1 >= tokens.size()) return false;
    if (auto u = interval_unit_from_word(tokens[i + 1])) {
      if (!add_interval_component(v, *q, *u)) return false;
      ++i;
      continue;
    }
    if (tokens[i + 1].find(':') != std::string_view::npos) {
      if (!add_interval_days(v, *q, 1)) return false;
      v.has_date_part = true;
      continue;
    }
    return false;
  }
  return true;
}

bool restrict_fields(IntervalValue& v, const UnitRange& units) {
  auto truncate = [](i128 value, i128 multiple) { return value / multiple * multiple; };
  switch (units.to) {
    case Unit::Millennium:
      v.months = truncate(v.months, 12'000);
      v.days = v.microseconds = 0;
      break;
    case Unit::Century:
      v.months = truncate(v.months, 1'200);
      v.days = v.microseconds = 0;
      break;
    case Unit::Decade:
      v.months = truncate(v.months, 120);
      v.days = v.microseconds = 0;
      break;
    case Unit::Year:
      v.months = truncate(v.months, 12);
      v.days = v.microseconds = 0;
      break;
    case Unit::Quarter:
      v.months = truncate(v.months, 3);
      v.days = v.microseconds = 0;
      break;
    case Unit::Month:
      v.days = v.microseconds = 0;
      break;
    case Unit::Week:
      v.days = truncate(v.days, 7);
      v.microseconds = 0;
      break;
    case Unit::Day:
      v.microseconds = 0;
      break;
    case Unit::Hour:
      v.microseconds = truncate(v.microseconds, 3'600'000'000LL);
      break;
    case Unit::Minute:
      v.microseconds = truncate(v.microseconds, 60'000'000LL);
      break;
    case Unit::Millisecond:
      v.microseconds = truncate(v.microseconds, 1'000);
      break;
    case Unit::Second:
      if (units.precision.has_value() && *units.precision < 6) {
        i128 step = *power_of_ten(6 - *units.precision);
        auto rounded = scale_round_decimal(v.microseconds, 0, 1, step);
        if (!rounded || !mul(*rounded, step, v.microseconds)) return false;
        if (v.microseconds >= kDayMicros || v.microseconds <= -kDayMicros) {
          i128 carry = v.microseconds / kDayMicros;
          if (!add_to(v.days, carry)) return false;
          v.microseconds -= carry * kDayMicros;
        }
      }
      break;
    default:
      break;
  }
  return true;
}

ReadOutcome read_interval_text(std::string_view raw, const std::optional<UnitRange>& units) {
  ReadOutcome out;
  if (raw.size() >= 2 && raw[0] == ':' &&
      raw.substr(1).find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") ==
          std::string_view::npos) {
    out.kind = ReadOutcome::Defer;
    return out;
  }
  if (iequals(raw, "infinity") || iequals(raw, "-infinity")) return out;
  std::string_view t = trim(raw);
  // Simple form: an integer and one unit no larger than a year.
  if (!t.starts_with('@') && !(t.size() >= 3 && iequals(t.substr(t.size() - 3), "ago"))) {
    std::vector<std::string_view> tokens = split_blanks(t);
    std::optional<Unit> unit;
    std::optional<i128> amount;
    if (tokens.size() == 1 && units && units->from == units->to) {
      amount = parse_whole_number(tokens[0]);
      unit = units->from;
    } else if (tokens.size() == 2) {
      amount = parse_whole_number(tokens[0]);
      unit = interval_unit_from_word(tokens[1]);
    }
    if (amount && unit && *unit >= Unit::Year) out.simple = SimpleForm{*amount, *unit};
  }
  if (t.starts_with('@')) t = trim(t.substr(1));
  if (t.size() >= 3 && iequals(t.substr(t.size() - 3), "ago")) {
    t = trim(t.substr(0, t.size() - 3));
    out.ago = true;
  }
  size_t first = t.find_first_not_of("+-");
  bool ok = false;
  if (first != std::string_view::npos && (t[first] == 'P' || t[first] == 'p'))
    ok = read_iso(t, out.value);
  else
    ok = read_verbose(t, units, out.value);
  if (!ok) return ReadOutcome{};
  if (units && !restrict_fields(out.value, *units)) return ReadOutcome{};
  out.kind = ReadOutcome::Value;
  return out;
}

// ---- T-SQL date arithmetic (DATEADD, DATEDIFF) --------------------------------------------------

std::string_view dateadd_unit_name(IntervalUnit u) {
  switch (u) {
    case IntervalUnit::Year:
      return "YEAR";
    case IntervalUnit::Quarter:
      return "QUARTER";
    case IntervalUnit::Month:
      return "MONTH";
    case IntervalUnit::Week:
      return "WEEK";
    case IntervalUnit::Day:
      return "DAY";
    case IntervalUnit::Hour:
      return "HOUR";
    case IntervalUnit::Minute:
      return "MINUTE";
    case IntervalUnit::Second:
      return "SECOND";
    case IntervalUnit::Millisecond:
      return "MILLISECOND";
    case IntervalUnit::Microsecond:
      return "MICROSECOND";
    case IntervalUnit::Nanosecond:
      return "NANOSECOND";
  }
  return "DAY";
}

Expression dateadd(std::string_view unit, Expression amount, Expression operand) {
  std::vector<Expression> args;
  args.push_back(make_identifier(unit));
  args.push_back(std::move(amount));
  args.push_back(std::move(operand));
  return make_function("DATEADD", std::move(args));
}

const Expression& strip_parens(const Expression& e) {
  const Expression* cur = &e;
  while (cur->is(NodeKind::Paren)) cur = &cur->as<Paren>().this_;
  return *cur;
}

bool is_date_typed(const Expression& e) {
  const Expression& n = strip_parens(e);
  if (const Literal* lit = n.get_if<Literal>()) return lit->is<Literal::Date>();
  if (n.is(NodeKind::Cast) || n.is(NodeKind::TryCast) || n.is(NodeKind::SafeCast))
    return n.as<Cast>().to->is<DataType::Date>();
  switch (n.kind()) {
    case NodeKind::CurrentDate:
    case NodeKind::ToDate:
    case NodeKind::Date:
    case NodeKind::MakeDate:
    case NodeKind::DateStrToDate:
      return true;
    default:
      return false;
  }
}

bool is_integer_expression(const Expression& e) {
  const Expression* cur = &e;
  while (cur->is(NodeKind::Neg) || cur->is(NodeKind::Paren))
    cur = cur->is(NodeKind::Neg) ? &cur->as<UnaryOp>().this_ : &cur->as<Paren>().this_;
  if (const std::string* t = number_literal_text(*cur)) return read_i64(*t).has_value();
  return cur->is(NodeKind::Parameter) || cur->is(NodeKind::Placeholder);
}

Expression dateadd_for_interval(const Expression& operand, const Expression& interval, bool negate) {
  auto amount_unit = scalar::interval_value_and_unit(interval);
  Expression amount = normalize_numeric_argument(std::move(amount_unit->first), negate);
  return dateadd(dateadd_unit_name(amount_unit->second), std::move(amount), operand.clone());
}

Expression dateadd_days(const Expression& date, const Expression& amount, bool negate) {
  return dateadd("DAY", normalize_numeric_argument(amount.clone(), negate), date.clone());
}

std::optional<Expression> tsql_date_arithmetic(const Expression& node, DialectType read) {
  const bool is_add = node.is(NodeKind::Add);
  if (!is_add && !node.is(NodeKind::Sub)) return std::nullopt;
  const BinaryOp& op = node.as<BinaryOp>();
  if (scalar::interval_value_and_unit(op.right).has_value()) return dateadd_for_interval(op.left, op.right, !is_add);
  if (!in(read, kPostgresLike)) return std::nullopt;
  if (is_add) {
    if (is_date_typed(op.left) && is_integer_expression(op.right)) return dateadd_days(op.left, op.right, false);
    if (is_integer_expression(op.left) && is_date_typed(op.right)) return dateadd_days(op.right, op.left, false);
    return std::nullopt;
  }
  if (is_date_typed(op.left) && is_date_typed(op.right)) {
    std::vector<Expression> args;
    args.push_back(make_identifier("DAY"));
    args.push_back(op.right.clone());
    args.push_back(op.left.clone());
    return make_function("DATEDIFF", std::move(args));
  }
  if (is_date_typed(op.left) && is_integer_expression(op.right)) return dateadd_days(op.left, op.right, true);
  return std::nullopt;
}

// ---- Interval arithmetic ---------------------------------------------------------------------

// The interval text and the units of an interval-typed operand; nothing when its value is not a
// string or number literal.
struct IntervalText {
  std::string text;
  std::optional<UnitRange> units;
};

std::optional<IntervalText> interval_text_of(const Expression& operand) {
  const Expression* value = nullptr;
  std::optional<UnitRange> units;
  if (operand.is(NodeKind::Interval)) {
    const Interval& iv = operand.as<Interval>();
    if (!iv.this_.has_value()) return std::nullopt;
    value = &*iv.this_;
    if (iv.unit.has_value()) units = interval_unit_range(*iv.unit);
  } else {
    const Cast& cast = operand.as<Cast>();
    value = &cast.this_;
    if (const auto* t = cast.to->get_if<DataType::Interval>()) {
      if (t->unit.has_value()) {
        std::vector<std::string_view> words = split_blanks(*t->unit);
        std::optional<Unit> from = words.empty() ? std::nullopt : interval_unit_from_word(words[0]);
        if (from) {
          std::optional<Unit> to;
          if (t->to.has_value()) to = interval_unit_from_word(*t->to);
          units = UnitRange{*from, to.value_or(*from), {}};
        }
      }
    }
  }
  const std::string* text = string_literal_text(*value);
  if (text == nullptr) text = number_literal_text(*value);
  if (text == nullptr) return std::nullopt;
  return IntervalText{*text, units};
}

bool fits_i32(i128 v) { return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max(); }

std::string i128_text(i128 v) {
  if (v == 0) return "0";
  bool negative = v < 0;
  unsigned __int128 u = negative ? static_cast<unsigned __int128>(-(v + 1)) + 1 : static_cast<unsigned __int128>(v);
  std::string digits;
  while (u > 0) {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
    u /= 10;
  }
  return negative ? "-" + digits : digits;
}

bool unit_fits_class(Unit u, TemporalClass cls) {
  if (cls == TemporalClass::DateTime || cls == TemporalClass::Unknown) return true;
  if (cls == TemporalClass::Date) return u >= Unit::Year && u <= Unit::Day;
  return u >= Unit::Hour;
}

Result<Expression> defer_to_date_arithmetic(Expression node, const NormalizationContext& c);

Result<Expression> interval_arithmetic(Expression node, const NormalizationContext& c) {
  const bool negated = node.is(NodeKind::Sub);
  const BinaryOp& op = node.as<BinaryOp>();
  auto text = interval_text_of(op.right);
  if (!text) return defer_to_date_arithmetic(std::move(node), c);
  ReadOutcome read = read_interval_text(text->text, text->units);
  if (read.kind == ReadOutcome::Defer) return defer_to_date_arithmetic(std::move(node), c);
  if (read.kind == ReadOutcome::Invalid) return unsupported_or_keep(std::move(node), c, kM1);
  IntervalValue v = read.value;
  auto negate_all = [&]() {
    if (v.months == kI128Min || v.days == kI128Min || v.microseconds == kI128Min) return false;
    v.months = -v.months;
    v.days = -v.days;
    v.microseconds = -v.microseconds;
    return true;
  };
  if (read.ago && !negate_all()) return unsupported_or_keep(std::move(node), c, kM1);
  if (read.simple && fits_i32(read.simple->amount) && unit_fits_class(read.simple->unit, temporal_class(op.left)))
    return defer_to_date_arithmetic(std::move(node), c);
  if (negated && !negate_all()) return unsupported_or_keep(std::move(node), c, kM2);
  const TemporalClass cls = temporal_class(op.left);
  if (cls == TemporalClass::Unknown && v.has_date_part && v.has_time_part && c.strict)
    return unsupported_or_keep(std::move(node), c, kM3);
  std::vector<std::pair<std::string_view, i128>> parts;
  bool cast_base = false;
  if (cls == TemporalClass::Time) {
    i128 r = v.microseconds % kDayMicros;
    parts = {{"HOUR", r / 3'600'000'000LL},
             {"MINUTE", (r % 3'600'000'000LL) / 60'000'000LL},
             {"SECOND", (r % 60'000'000LL) / 1'000'000},
             {"MICROSECOND", r % 1'000'000}};
  } else {
    cast_base = cls == TemporalClass::Date && v.has_time_part;
    i128 us = v.microseconds;
    parts = {{"MONTH", v.months},
             {"DAY", v.days},
             {"HOUR", us / 3'600'000'000LL},
             {"MINUTE", (us % 3'600'000'000LL) / 60'000'000LL},
             {"SECOND", (us % 60'000'000LL) / 1'000'000},
             {"MICROSECOND", us % 1'000'000}};
  }
  for (const auto& [unit, amount] : parts)
    if (amount != 0 && !fits_i32(amount)) return unsupported_or_keep(std::move(node), c, kM2);
  Expression acc = std::move(node.as<BinaryOp>().left);
  if (cast_base) acc = make_cast(std::move(acc), timestamp_type());
  for (const auto& [unit, amount] : parts) {
    if (amount == 0) continue;
    acc = dateadd(unit, make_number_text(i128_text(amount)), std::move(acc));
  }
  return acc;
}

// ---- Late per-node rewrites -------------------------------------------------------------------

Expression between(Expression x, Expression low, Expression high, bool negated) {
  Between b;
  b.this_ = std::move(x);
  b.low = std::move(low);
  b.high = std::move(high);
  b.not_ = negated;
  return Expression::make<NodeKind::Between>(std::move(b));
}

Expression late_rewrites(Expression node, const NormalizationContext& c) {
  switch (node.kind()) {
    case NodeKind::Between: {
      if (in(c.write, {D::PostgreSQL, D::Dremio})) return node;
      Between& b = node.as<Between>();
      if (!b.symmetric.has_value()) return node;
      if (!*b.symmetric) {
        b.symmetric.reset();
        return node;
      }
      Expression first = between(b.this_.clone(), b.low.clone(), b.high.clone(), b.not_);
      Expression second = between(std::move(b.this_), std::move(b.high), std::move(b.low), b.not_);
      return make_paren(make_binary(b.not_ ? NodeKind::And : NodeKind::Or, std::move(first), std::move(second)));
    }
    case NodeKind::ILike: {
      if (!in(c.write, {D::Doris, D::StarRocks})) return node;
      LikeOp& like = node.as<LikeOp>();
      like.left = lower_function(std::move(like.left));
      like.right = lower_function(std::move(like.right));
      like.inferred_type = std::nullopt;
      return Expression::make<NodeKind::Like>(std::move(like));
    }
    case NodeKind::Trim: {
      if (c.write != D::ClickHouse) return node;
      TrimFunc& t = node.as<TrimFunc>();
      if (t.position == TrimPosition::Leading && t.characters.has_value() && !t.sql_standard_syntax)
        t.sql_standard_syntax = true;
      return node;
    }
    case NodeKind::MethodCall: {
      if (c.read != D::Oracle) return node;
      const MethodCall& m = node.as<MethodCall>();
      if (!m.args.empty() || !iequals(m.method.name, "value")) return node;
      bool random = (m.this_.is(NodeKind::Column) && !m.this_.as<Column>().table.has_value() &&
                     iequals(m.this_.as<Column>().name.name, "DBMS_RANDOM")) ||
                    (m.this_.is(NodeKind::Identifier) && iequals(m.this_.as<Identifier>().name, "DBMS_RANDOM"));
      if (!random) return node;
      std::string_view name = in(c.write, {D::PostgreSQL, D::DuckDB, D::SQLite, D::Redshift}) ? "RANDOM"
                              : c.write == D::Oracle                                          ? "DBMS_RANDOM.VALUE"
                                                                                              : "RAND";
      return make_function(name, {});
    }
    case NodeKind::Transaction:
      if (in(c.write, {D::Trino, D::Presto, D::Athena})) node.as<Transaction>().mark = make_identifier("START");
      return node;
    case NodeKind::IsTrue: {
      if (!in(c.write, {D::Trino, D::Presto, D::Athena})) return node;
      IsTrueFalse& t = node.as<IsTrueFalse>();
      if (t.not_) return make_not(std::move(t.this_));
      return std::move(t.this_);
    }
    case NodeKind::IsFalse: {
      IsTrueFalse& t = node.as<IsTrueFalse>();
      if (in(c.write, {D::Trino, D::Presto, D::Athena})) {
        if (t.not_) return make_not(make_not(std::move(t.this_)));
        return make_not(std::move(t.this_));
      }
      if (c.write == D::Redshift && t.not_) {
        t.not_ = false;
        return make_not(std::move(node));
      }
      return node;
    }
    case NodeKind::Function: {
      if (c.read != D::Snowflake || !in(c.write, {D::PostgreSQL, D::DuckDB})) return node;
      Function& f = node.as<Function>();
      if (!iequals(f.name, "REGEXP_REPLACE") || (f.args.size() != 3 && f.args.size() != 4)) return node;
      std::vector<Expression> args = std::move(f.args);
      args.push_back(make_string("g"));
      return make_function("REGEXP_REPLACE", std::move(args));
    }
    default:
      return node;
  }
}

Result<Expression> defer_to_date_arithmetic(Expression node, const NormalizationContext& c) {
  if (auto r = tsql_date_arithmetic(node, c.read)) return std::move(*r);
  return late_rewrites(std::move(node), c);
}

}  // namespace

Result<Expression> normalize_postgres_interval(Expression node, const NormalizationContext& context) {
  if (in(context.write, kTsqlFamily)) {
    const bool arithmetic = node.is(NodeKind::Add) || node.is(NodeKind::Sub);
    if (arithmetic && is_interval_typed(node.as<BinaryOp>().right) && in(context.read, kPostgresLike))
      return interval_arithmetic(std::move(node), context);
    if (arithmetic) {
      if (auto r = tsql_date_arithmetic(node, context.read)) return std::move(*r);
    }
  }
  return late_rewrites(std::move(node), context);
}

}  // namespace zsql::norm
