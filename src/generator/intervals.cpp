// Interval values, their unit forms, and the small unit kinds.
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

}  // namespace

Status Generator::generate_interval(const Interval& node) {
  const bool plural_allowed = cfg_->plural_interval_units;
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
