// Query parameters, positional placeholders and session variables.
#include "generator/dialect_groups.hpp"
#include "generator/generator.hpp"

namespace zsql {

Status Generator::generate_parameter(const Parameter& p) {
  auto name = [&] {
    if (p.name) write_raw(*p.name);
  };
  switch (p.style) {
    case ParameterStyle::Question:
      write_raw('?');
      break;
    case ParameterStyle::Dollar:
      if (p.index) {
        write_raw(target_in(gen_groups::kTSQLFamily) ? "@P" : "$");
        write_u64(*p.index);
      } else {
        write_raw('$');
        name();
      }
      break;
    case ParameterStyle::DollarBrace:
      write_raw("${");
      name();
      if (p.expression) {
        write_raw(':');
        write_raw(*p.expression);
      }
      write_raw('}');
      break;
    case ParameterStyle::Brace:
      write_raw('{');
      name();
      if (p.expression) {
        write_raw(": ");
        write_raw(*p.expression);
      }
      write_raw('}');
      break;
    case ParameterStyle::Colon:
      write_raw(':');
      if (p.index) write_u64(*p.index);
      else name();
      break;
    case ParameterStyle::At:
      write_raw('@');
      if (p.name) {
        if (p.string_quoted) write_quoted_doubling(*p.name, '\'');
        else if (p.quoted) write_quoted_doubling(*p.name, '"');
        else write_raw(*p.name);
      }
      break;
    case ParameterStyle::DoubleAt:
      write_raw("@@");
      name();
      break;
    case ParameterStyle::DoubleDollar:
      write_raw("$$");
      name();
      break;
    case ParameterStyle::Percent:
      if (p.name) {
        write_raw("%(");
        write_raw(*p.name);
        write_raw(")s");
      } else {
        write_raw("%s");
      }
      break;
  }
  return ok_status();
}

Status Generator::generate_placeholder(const Placeholder& p) {
  write_raw('?');
  if (p.index) write_u64(*p.index);
  return ok_status();
}

Status Generator::generate_session_parameter(const SessionParameter& p) {
  write_raw("@@");
  if (p.kind) {
    write_raw(*p.kind);
    write_raw('.');
  }
  return generate_expression_guarded(p.this_);
}

}  // namespace zsql
