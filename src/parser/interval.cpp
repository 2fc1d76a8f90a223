// INTERVAL expressions: the amount, every written form of a unit (words, spans, expressions),
// the split of a quoted amount such as '1 day', and chains of intervals joined into `add` nodes.
#include <array>
#include <string>
#include <utility>

#include "core/stack_guard.hpp"
#include "function_registry/function_registry.hpp"
#include "helper/text.hpp"
#include "parser/parser.hpp"
#include "parser/query_interval.hpp"
#include "parser/query_nodes.hpp"

namespace zsql {

namespace {

using T = TokenType;

struct UnitWord {
  std::string_view word;
  IntervalUnit unit;
};

constexpr UnitWord kUnitWords[] = {
    {"Y", IntervalUnit::Year},          {"YR", IntervalUnit::Year},           {"YY", IntervalUnit::Year},
    {"YEAR", IntervalUnit::Year},       {"YYYY", IntervalUnit::Year},         {"Q", IntervalUnit::Quarter},
    {"QQ", IntervalUnit::Quarter},      {"QTR", IntervalUnit::Quarter},       {"QUARTER", IntervalUnit::Quarter},
    {"MM", IntervalUnit::Month},        {"MON", IntervalUnit::Month},         {"MONTH", IntervalUnit::Month},
    {"W", IntervalUnit::Week},          {"WK", IntervalUnit::Week},           {"WW", IntervalUnit::Week},
    {"WEEK", IntervalUnit::Week},       {"D", IntervalUnit::Day},             {"DD", IntervalUnit::Day},
    {"DAY", IntervalUnit::Day},         {"H", IntervalUnit::Hour},            {"HH", IntervalUnit::Hour},
    {"HR", IntervalUnit::Hour},         {"HOUR", IntervalUnit::Hour},         {"N", IntervalUnit::Minute},
    {"MI", IntervalUnit::Minute},       {"MIN", IntervalUnit::Minute},        {"MINUTE", IntervalUnit::Minute},
    {"S", IntervalUnit::Second},        {"SS", IntervalUnit::Second},         {"SEC", IntervalUnit::Second},
    {"SECOND", IntervalUnit::Second},   {"MS", IntervalUnit::Millisecond},    {"MSEC", IntervalUnit::Millisecond},
    {"MSECOND", IntervalUnit::Millisecond}, {"MILLISEC", IntervalUnit::Millisecond},
    {"MILLISECON", IntervalUnit::Millisecond}, {"MILLISECOND", IntervalUnit::Millisecond},
    {"US", IntervalUnit::Microsecond},  {"MCS", IntervalUnit::Microsecond},   {"USEC", IntervalUnit::Microsecond},
    {"USECOND", IntervalUnit::Microsecond}, {"MICROSEC", IntervalUnit::Microsecond},
    {"MICROSECOND", IntervalUnit::Microsecond}, {"NS", IntervalUnit::Nanosecond},
    {"NSEC", IntervalUnit::Nanosecond}, {"NSECOND", IntervalUnit::Nanosecond},
    {"NANOSEC", IntervalUnit::Nanosecond}, {"NANOSECOND", IntervalUnit::Nanosecond},
};

constexpr std::string_view kPluralWords[] = {
    "YRS",    "WKS",     "HRS",      "QTRS",     "MONS",     "DAYS",      "MINS",        "SECS",         "YEARS",
    "WEEKS",  "HOURS",   "MSECS",    "USECS",    "NSECS",    "MONTHS",    "MINUTES",     "SECONDS",      "QUARTERS",
    "MSECONDS", "USECONDS", "NSECONDS", "NANOSECS", "MILLISECS", "MICROSECS", "NANOSECONDS", "MILLISECONDS",
    "MICROSECONDS",
};

constexpr std::string_view kUnitNames[] = {"YEAR",   "QUARTER", "MONTH",       "WEEK",        "DAY",       "HOUR",
                                           "MINUTE", "SECOND",  "MILLISECOND", "MICROSECOND", "NANOSECOND"};

std::string_view trim_unicode(std::string_view s) { return trim_unicode_whitespace(s); }

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<IntervalUnit> interval_unit_from_word(std::string_view upper_word) {
  for (const UnitWord& w : kUnitWords)
    if (w.word == upper_word) return w.unit;
  return std::nullopt;
}

std::optional<IntervalUnit> interval_unit_from_text(std::string_view text) {
  std::string_view trimmed = trim_unicode(text);
  if (trimmed.empty()) return std::nullopt;
  std::string upper = qn::upper(trimmed);
  if (auto unit = interval_unit_from_word(upper)) return unit;
  if (upper.size() > 1 && upper.back() == 'S') return interval_unit_from_word(std::string_view(upper).substr(0, upper.size() - 1));
  return std::nullopt;
}

bool interval_unit_is_plural(std::string_view text) {
  std::string upper = qn::upper(trim_unicode(text));
  for (std::string_view w : kPluralWords)
    if (w == upper) return true;
  return false;
}

Expression interval_unit_var(IntervalUnit unit) {
  return qn::var_node(std::string(kUnitNames[static_cast<std::size_t>(unit)]));
}

bool Parser::current_is_interval_unit() const {
  if (at_end()) return false;
  return interval_unit_from_text(current_text()).has_value();
}

std::optional<std::pair<IntervalUnit, bool>> Parser::match_interval_unit() {
  if (at_end()) return std::nullopt;
  std::string_view text = current_text();
  auto unit = interval_unit_from_text(text);
  if (!unit) return std::nullopt;
  bool plural = interval_unit_is_plural(text);
  advance();
  return std::make_pair(*unit, plural);
}

bool Parser::at_expression_end() const {
  if (at_end()) return true;
  switch (peek_token().token_type) {
    case T::RParen: case T::RBracket: case T::Comma: case T::Semicolon: case T::Else: case T::End: case T::Except:
    case T::From: case T::GroupBy: case T::Having: case T::Intersect: case T::Limit: case T::OrderBy: case T::Then:
    case T::Union: case T::When: case T::Where:
      return true;
    default:
      return false;
  }
}

bool Parser::at_function_start() const {
  if (at_end()) return false;
  const Token& tok = peek_token();
  const bool clickhouse = dialect_is(DialectType::ClickHouse);
  switch (tok.token_type) {
    case T::CurrentTimestamp:
      if (!clickhouse) return true;
      break;
    case T::Cast: case T::TryCast: case T::SafeCast:
      return true;
    default:
      if (is_no_paren_function_token_kind(tok.token_type)) return true;
      break;
  }
  std::string upper = qn::upper(tok.text());
  if (!(clickhouse && upper == "CURRENT_TIMESTAMP") && function_registry_contains(upper)) return true;
  TokenType t = tok.token_type;
  return (t == T::Identifier || t == T::QuotedIdentifier || t == T::Var) && check_next(T::LParen);
}

Maybe<IntervalUnitSpec> Parser::parse_interval_unit_spec() {
  using Spec = IntervalUnitSpec;
  if (at_function_start()) {
    TRY_ASSIGN(Expression e1, parse_primary());
    if (check_text("TO")) {
      std::size_t to_pos = current;
      advance();
      if (at_function_start()) {
        TRY_ASSIGN(Expression e2, parse_primary());
        return std::optional<Spec>(Spec(Spec::ExprSpan{IntervalSpanExpr{std::move(e1), std::move(e2)}}));
      }
      if (auto u = match_interval_unit()) {
        return std::optional<Spec>(Spec(Spec::ExprSpan{IntervalSpanExpr{std::move(e1), interval_unit_var(u->first)}}));
      }
      current = to_pos;
    }
    return std::optional<Spec>(Spec(Spec::Expr{std::move(e1)}));
  }
  auto u1 = match_interval_unit();
  if (!u1) return std::optional<Spec>();
  if (check_text("TO")) {
    std::size_t to_pos = current;
    advance();
    if (at_function_start()) {
      TRY_ASSIGN(Expression e2, parse_primary());
      return std::optional<Spec>(Spec(Spec::ExprSpan{IntervalSpanExpr{interval_unit_var(u1->first), std::move(e2)}}));
    }
    if (auto u2 = match_interval_unit()) {
      return std::optional<Spec>(Spec(Spec::Span{IntervalSpan{u1->first, u2->first}}));
    }
    current = to_pos;
  }
  return std::optional<Spec>(Spec(Spec::Simple{u1->first, u1->second}));
}

namespace {

// Splits '1 day' / '-1.5 hours' into a number part and a unit; nothing when the text has another shape.
std::optional<std::pair<std::string, IntervalUnitSpec>> split_interval_text(std::string_view text) {
  std::string_view t = trim_unicode(text);
  std::size_t i = 0;
  if (i < t.size() && t[i] == '-') ++i;
  std::size_t digits = i;
  while (i < t.size() && is_ascii_digit(t[i])) ++i;
  if (i == digits) return std::nullopt;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && is_ascii_digit(t[i])) ++i;
  }
  std::size_t number_end = i;
  std::size_t spaces = i;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r' || t[i] == '\f')) ++i;
  if (i == spaces) return std::nullopt;
  std::string_view rest = t.substr(i);
  if (rest.empty()) return std::nullopt;
  for (char c : rest)
    if (!is_ascii_letter(c)) return std::nullopt;
  auto unit = interval_unit_from_text(rest);
  if (!unit) return std::nullopt;
  return std::make_pair(std::string(t.substr(0, number_end)),
                        IntervalUnitSpec(IntervalUnitSpec::Simple{*unit, interval_unit_is_plural(rest)}));
}

}  // namespace

MaybeExpr Parser::parse_interval(bool expect_keyword) {
  const std::size_t entry = current;
  auto not_an_interval = [&]() -> MaybeExpr {
    current = entry;
    return std::optional<Expression>();
  };
  if (expect_keyword) {
    if (!check(T::Interval)) return not_an_interval();
    TRY(expect_token(T::Interval));
    if (at_end()) return not_an_interval();
    switch (peek_token().token_type) {
      case T::RParen: case T::Comma: case T::DColon: case T::Lt: case T::Lte: case T::Gt: case T::Gte: case T::Eq:
      case T::Neq: case T::And: case T::Or: case T::Between: case T::Else: case T::End: case T::ILike: case T::In:
      case T::Is: case T::Like: case T::Then: case T::When:
        return not_an_interval();
      default:
        break;
    }
  } else if (at_end()) {
    return not_an_interval();
  }
  Expression amount;
  if (check(T::String)) {
    amount = qn::string_literal(advance_text());
  } else {
    if (at_expression_end()) return not_an_interval();
    TRY_ASSIGN(amount, parse_additive());
    bool bare_name = false;
    if (const Column* c = amount.get_if<Column>(); c && amount.is(NodeKind::Column))
      bare_name = !c->table && !c->name.quoted;
    else if (const Identifier* id = amount.get_if<Identifier>(); id && amount.is(NodeKind::Identifier))
      bare_name = !id->quoted;
    if (bare_name && !current_is_interval_unit() && !check(T::As)) return not_an_interval();
  }
  TRY_ASSIGN(std::optional<IntervalUnitSpec> unit, parse_interval_unit_spec());
  if (!unit && (!has_dialect() || dialect_is(DialectType::Generic))) {
    if (const Literal* lit = amount.get_if<Literal>(); lit && lit->tag() == Literal::Tag::String) {
      if (auto split = split_interval_text(lit->as<Literal::String>().value)) {
        amount = qn::string_literal(std::move(split->first));
        unit = std::move(split->second);
      }
    }
  }
  if (unit) {
    if (const Literal* lit = amount.get_if<Literal>(); lit && lit->tag() == Literal::Tag::Number) {
      amount = qn::string_literal(lit->as<Literal::Number>().value);
    }
  }
  Interval interval;
  interval.this_ = std::move(amount);
  interval.unit = std::move(unit);
  Expression node = Expression::make<NodeKind::Interval>(std::move(interval));
  const std::size_t before_plus = current;
  match_token(T::Plus);
  if (check(T::String) || check(T::Number)) {
    TRY_ASSIGN(std::optional<Expression> next,
               stack_guard::run([&]() -> MaybeExpr { return parse_interval(false); }));
    if (!next) {
      current = before_plus;
      return std::optional<Expression>(std::move(node));
    }
    BinaryOp add;
    add.left = std::move(node);
    add.right = std::move(*next);
    return std::optional<Expression>(Expression::make<NodeKind::Add>(std::move(add)));
  }
  current = before_plus;
  return std::optional<Expression>(std::move(node));
}

std::optional<IntervalUnit> Parser::interval_unit_from_text(std::string_view text) {
  return ::zsql::interval_unit_from_text(text);
}

}  // namespace zsql
