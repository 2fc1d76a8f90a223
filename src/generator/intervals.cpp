// Interval values, their unit forms, and the small unit kinds.
#include <optional>
#include <string_view>

#include "generator/generator.hpp"

namespace zsql {

namespace {

using D = DialectType;
using K = NodeKind;

constexpr std::string_view kUnitNames[] = {"YEAR",   "QUARTER", "MONTH",       "WEEK",        "DAY",       "HOUR",
                                           "MINUTE", "SECOND",  "MILLISECOND", "MICROSECOND", "NANOSECOND"};

std::string_view unit_name(IntervalUnit unit) { return kUnitNames[static_cast<std::size_t>(unit)]; }

// Amounts that are parenthesised when a unit follows them.
bool operator_amount(const Expression& e) {
  switch (e.kind()) {
    case K::Add: case K::Sub: case K::Mul: case K::Div: case K::Mod: case K::BitwiseAnd: case K::BitwiseOr:
    case K::BitwiseXor:
      return true;
    default:
      return false;
  }
}

// Dialects whose intervals take their unit as a keyword only: an amount and a unit read together
// from one string (INTERVAL '1 day', as PostgreSQL writes it) are written apart there. The first
// set takes a bare number, the second a quoted one.
constexpr DialectSet kUnitKeywordBareAmount = {D::MySQL, D::TiDB, D::SingleStore, D::Doris, D::StarRocks, D::BigQuery};
constexpr DialectSet kUnitKeywordQuotedAmount = {D::Oracle, D::Presto, D::Athena};

// "<integer> <unit>" (a minus sign allowed, blanks around, the unit singular or plural in any case,
// one of the six units every dialect above has).
struct AmountAndUnit {
  std::string_view amount;
  IntervalUnit unit;
};
std::optional<AmountAndUnit> single_unit_interval_text(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  std::size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
  const std::size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == digits || i == text.size() || !blank(text[i])) return std::nullopt;
  const std::string_view amount = text.substr(0, i);
  while (i < text.size() && blank(text[i])) ++i;
  std::string_view word = text.substr(i);
  for (std::size_t u = 0; u < std::size(kUnitNames); ++u) {
    const std::string_view name = kUnitNames[u];
    const bool plural = word.size() == name.size() + 1 && (word.back() == 's' || word.back() == 'S');
    if (word.size() != name.size() && !plural) continue;
    bool same = true;
    for (std::size_t k = 0; k < name.size() && same; ++k) same = (word[k] & ~0x20) == name[k];
    if (!same) continue;
    const auto unit = static_cast<IntervalUnit>(u);
    switch (unit) {  // the units all of these dialects have
      case IntervalUnit::Year: case IntervalUnit::Month: case IntervalUnit::Day: case IntervalUnit::Hour:
      case IntervalUnit::Minute: case IntervalUnit::Second:
        return AmountAndUnit{amount, unit};
      default:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

Status Generator::generate_interval(const Interval& node) {
  const bool plural_allowed = cfg_->plural_interval_units;
  if (!node.unit && node.this_ && (target_in(kUnitKeywordBareAmount) || target_in(kUnitKeywordQuotedAmount))) {
    const Literal* lit = node.this_->get_if<Literal>();
    if (lit && node.this_->is(K::Literal) && lit->is<Literal::String>()) {
      if (auto split = single_unit_interval_text(lit->as<Literal::String>().value)) {
        const bool quoted = target_in(kUnitKeywordQuotedAmount);
        write_keyword("INTERVAL");
        write_raw(quoted ? " '" : " ");
        write_raw(split->amount);
        write_raw(quoted ? "' " : " ");
        write_keyword(unit_name(split->unit));
        return ok_status();
      }
    }
  }
  if (cfg_->interval_single_string && node.this_ && node.unit) {
    const Literal* lit = node.this_->get_if<Literal>();
    const auto* simple = node.unit->get_if<IntervalUnitSpec::Simple>();
    if (lit && lit->is<Literal::String>() && simple) {
      write_keyword("INTERVAL");
      write_raw(" '");
      write_string_escaped(lit->as<Literal::String>().value);
      write_space();
      write_raw(unit_name(simple->unit));
      if (simple->use_plural && plural_allowed) write_raw('S');
      write_raw('\'');
      return ok_status();
    }
  }
  const bool keyword = !(is(D::Oracle) && node.unit && node.unit->is<IntervalUnitSpec::ExprSpan>() &&
                         !(node.this_ && node.this_->is(K::Literal)));
  if (keyword) write_keyword("INTERVAL");
  if (node.this_) {
    if (keyword) write_space();
    const bool wrap = node.unit && operator_amount(*node.this_);
    if (wrap) write_raw('(');
    TRY(generate_expression_guarded(*node.this_));
    if (wrap) write_raw(')');
  }
  if (node.unit) {
    write_space();
    TRY(generate_interval_unit_spec(*node.unit));
  }
  return ok_status();
}

Status Generator::generate_interval_unit_spec(const IntervalUnitSpec& spec) {
  switch (spec.tag()) {
    case IntervalUnitSpec::Tag::Simple: {
      const auto& s = spec.as<IntervalUnitSpec::Simple>();
      write_interval_unit(s.unit, s.use_plural && cfg_->plural_interval_units);
      return ok_status();
    }
    case IntervalUnitSpec::Tag::Span: {
      const IntervalSpan& s = spec.as<IntervalUnitSpec::Span>().value;
      write_interval_unit(s.this_, false);
      write_space();
      write_keyword("TO");
      write_space();
      write_interval_unit(s.expression, false);
      return ok_status();
    }
    case IntervalUnitSpec::Tag::ExprSpan: {
      const IntervalSpanExpr& s = spec.as<IntervalUnitSpec::ExprSpan>().value;
      TRY(generate_expression_guarded(s.this_));
      write_space();
      write_keyword("TO");
      write_space();
      return generate_expression_guarded(s.expression);
    }
    case IntervalUnitSpec::Tag::Expr:
      return generate_expression_guarded(spec.as<IntervalUnitSpec::Expr>().value);
  }
  return ok_status();
}

Status Generator::generate_interval_op(const IntervalOp& node) {
  write_keyword("INTERVAL");
  write_space();
  TRY(generate_expression_guarded(node.expression));
  if (node.unit) {
    write_space();
    write_raw(*node.unit);
  }
  return ok_status();
}

Status Generator::generate_interval_span(const IntervalSpan& node) {
  write_raw(unit_name(node.this_));
  write_space();
  write_keyword("TO");
  write_space();
  write_raw(unit_name(node.expression));
  return ok_status();
}

Status Generator::generate_time_unit(const TimeUnit& node) {
  if (node.unit) write_keyword(*node.unit);
  return ok_status();
}

}  // namespace zsql
