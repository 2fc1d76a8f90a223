// Calls read from BigQuery, rewritten for the target: the BigQuery family of names (DATE_ADD with
// an INTERVAL, DATE_DIFF with a trailing unit, SAFE_DIVIDE, TIMESTAMP_MILLIS, ...) mapped onto the
// names, argument orders and node kinds of each dialect. A name without a rule, or a call whose
// shape no rule takes, is rebuilt as written without its span and inferred type.
#include <algorithm>
#include <array>
#include <span>

#include "core/error_builders.hpp"
#include "transpile/date_formats.hpp"
#include "transpile/normalize_helpers.hpp"
#include "transpile/normalize_scalar_rules.hpp"
#include "transpile/normalize_scalar_support.hpp"

namespace zsql::scalar {
namespace {

using D = DialectType;
using Args = std::vector<Expression>;
using Pairs = std::vector<std::pair<Expression, Expression>>;

constexpr DialectSet kHiveFamily{D::Hive, D::Spark, D::Databricks};
constexpr DialectSet kSparkLike{D::Spark, D::Databricks};
constexpr DialectSet kTrinoFamily{D::Trino, D::Presto, D::Athena};
constexpr DialectSet kTsqlFamily{D::TSQL, D::Fabric};

// What a rule sees: the call taken apart, the upper-case name and the dialects.
struct Call {
  Function f;
  std::string upper_name;
  D source;
  D target;
  bool strict;
  Args& args() { return f.args; }
  size_t n() const { return f.args.size(); }
};

using Rule = Result<Expression> (*)(Call& call);

// The call rebuilt as written, without span and inferred type: what a call no rule takes becomes.
Expression fallback(Call& c) {
  Function out = function_new(c.f.name, std::move(c.f.args));
  out.trailing_comments = std::move(c.f.trailing_comments);
  out.distinct = c.f.distinct;
  out.use_bracket_syntax = c.f.use_bracket_syntax;
  out.no_parens = c.f.no_parens;
  out.quoted = c.f.quoted;
  return Expression::make<NodeKind::Function>(std::move(out));
}

Expression renamed(Call& c, std::string_view name) { return scalar::call(name, std::move(c.f.args)); }

Expression when_then_else(Expression cond, Expression then, std::optional<Expression> else_) {
  Pairs whens;
  whens.emplace_back(std::move(cond), std::move(then));
  return searched_case(std::move(whens), std::move(else_));
}

bool is_arithmetic_operand(const Expression& e) {
  switch (e.kind()) {
    case NodeKind::Add: case NodeKind::Sub: case NodeKind::Mul: case NodeKind::Div: case NodeKind::Mod: case NodeKind::ModFunc:
      return true;
    default:
      return false;
  }
}
Expression operand(Expression e) { return is_arithmetic_operand(e) ? paren(std::move(e)) : std::move(e); }

std::string unit_text_of(const Expression& e) { return date_part_text(e, true); }

IntervalUnit interval_unit_from_text(std::string_view w) {
  using U = IntervalUnit;
  struct Row {
    std::string_view word;
    U unit;
  };
  static constexpr Row kRows[] = {
      {"YEAR", U::Year},     {"QUARTER", U::Quarter}, {"MONTH", U::Month},   {"WEEK", U::Week},
      {"ISOWEEK", U::Week},  {"HOUR", U::Hour},       {"MINUTE", U::Minute}, {"SECOND", U::Second},
      {"MILLISECOND", U::Millisecond}, {"MICROSECOND", U::Microsecond},
  };
  for (const Row& r : kRows)
    if (r.word == w) return r.unit;
  return U::Day;
}

Expression number_literal_to_string_literal(const Expression& e) {
  if (const std::string* t = number_literal_text(e)) return str(*t);
  if (e.is(NodeKind::Neg))
    if (const std::string* t = number_literal_text(e.as<UnaryOp>().this_)) return str("-" + *t);
  return e.clone();
}

Expression cast_string_literal_to_time(Expression e) {
  if (is_string_literal(e)) return cast(std::move(e), dt_custom("TIME"));
  return e;
}

Expression cast_timestamp_literal_to_timestamp(Expression e) {
  if (!is_literal_kind(e, Literal::Tag::Timestamp)) return e;
  return cast(str(e.as<Literal>().as<Literal::Timestamp>().value), dt_timestamp());
}

Expression date_trunc_week_shifted(Expression e, std::optional<std::string_view> offset) {
  if (offset) e = binary<NodeKind::Add>(std::move(e), interval_of(str(*offset), IntervalUnit::Day));
  return call_of("DATE_TRUNC", str("WEEK"), std::move(e));
}

Expression date_trunc_for_unit(std::string_view unit, Expression e) {
  Expression x = cast_literal_to_timestamp(std::move(e));
  if (unit == "WEEK") x = binary<NodeKind::Add>(std::move(x), interval_of(str("1"), IntervalUnit::Day));
  return call_of("DATE_TRUNC", str(unit), std::move(x));
}

// The amount and unit word of an interval argument (a copy of it and DAY when it is none).
std::pair<Expression, std::string> amount_and_unit(const Expression& iv) {
  if (auto split = interval_value_and_unit(iv)) return {std::move(split->first), std::string(interval_unit_text(split->second))};
  return {iv.clone(), "DAY"};
}

Expression date_add_node(bool add, Expression x, Expression amount, IntervalUnit unit) {
  DateAddFunc f{.this_ = std::move(x), .interval = std::move(amount), .unit = unit};
  return add ? Expression::make<NodeKind::DateAdd>(std::move(f)) : Expression::make<NodeKind::DateSub>(std::move(f));
}

Expression times_minus_one(Expression amount) {
  return binary<NodeKind::Mul>(std::move(amount), Expression::make<NodeKind::Neg>(UnaryOp{.this_ = num(1)}));
}

// ==== Date arithmetic and date differences ====

Result<Expression> bq_dateadd(Call& c) {
  if (c.n() != 3) return fallback(c);
  Args& a = c.args();
  std::string u = unit_text_of(a[0]);
  Expression n = std::move(a[1]);
  Expression d = std::move(a[2]);
  IntervalUnit unit = interval_unit_from_text(u);
  switch (c.target) {
    case D::PostgreSQL: return binary<NodeKind::Add>(std::move(d), interval_text(literal_text_of(n) + " " + u));
    case D::BigQuery: return call_of("DATE_ADD", std::move(d), interval_of(std::move(n), unit));
    case D::Snowflake: return call_of("DATEADD", ident(u), std::move(n), std::move(d));
    case D::TSQL:
      if (!in(c.source, kHiveFamily)) d = cast_literal_to_datetime2(std::move(d));
      return call_of("DATEADD", ident(u), std::move(n), std::move(d));
    case D::DuckDB: return binary<NodeKind::Add>(cast_literal_to_timestamp(std::move(d)), interval_of(std::move(n), unit));
    case D::Hive:
      if (u == "MONTH") return call_of("ADD_MONTHS", std::move(d), std::move(n));
      if (u == "DAY") return call_of("DATE_ADD", std::move(d), std::move(n));
      return binary<NodeKind::Add>(std::move(d), interval_of(std::move(n), unit));
    case D::Spark:
      if (u == "DAY") return call_of("DATE_ADD", std::move(d), std::move(n));
      if (u == "WEEK") return call_of("DATE_ADD", std::move(d), scale_interval_amount(std::move(n), 7));
      if (u == "MONTH") return call_of("ADD_MONTHS", std::move(d), std::move(n));
      if (u == "QUARTER") return call_of("ADD_MONTHS", std::move(d), scale_interval_amount(std::move(n), 3));
      if (u == "YEAR") return call_of("ADD_MONTHS", std::move(d), scale_interval_amount(std::move(n), 12));
      return call_of("DATE_ADD", ident(u), std::move(n), std::move(d));
    case D::Trino: case D::Presto: case D::Athena: return call_of("DATE_ADD", str(u), std::move(n), std::move(d));
    case D::ClickHouse: return call_of("DATE_ADD", ident(u), std::move(n), std::move(d));
    default: return call_of("DATEADD", ident(u), std::move(n), std::move(d));
  }
}

Result<Expression> bq_date_add(Call& c) {
  Args& a = c.args();
  D t = c.target;
  if (c.n() == 2) {
    Expression d = std::move(a[0]);
    auto [amount, u] = amount_and_unit(a[1]);
    IntervalUnit unit = interval_unit_from_text(u);
    switch (t) {
      case D::PostgreSQL: return binary<NodeKind::Add>(std::move(d), interval_text(literal_text_of(amount) + " " + u));
      case D::MySQL: case D::BigQuery:
        return call_of("DATE_ADD", std::move(d), interval_of(number_literal_to_string_literal(amount), unit));
      case D::Snowflake: return call_of("DATEADD", ident(u), str(literal_text_of(amount)), cast_literal_to_date(std::move(d)));
      case D::DuckDB:
        return binary<NodeKind::Add>(cast_literal_to_date(std::move(d)), interval_of(number_literal_to_string_literal(amount), unit));
      case D::Hive: case D::Spark:
        if (u == "DAY") return call_of("DATE_ADD", std::move(d), std::move(amount));
        if (u == "MONTH") return call_of("ADD_MONTHS", std::move(d), std::move(amount));
        return call_of("DATE_ADD", std::move(d), interval_of(std::move(amount), unit));
      case D::Trino: case D::Presto: case D::Athena:
        return call_of("DATE_ADD", str(u), cast(str(literal_text_of(amount)), dt_bigint()), std::move(d));
      case D::TSQL: case D::Fabric: return call_of("DATEADD", ident(u), std::move(amount), cast_literal_to_datetime2(std::move(d)));
      case D::Redshift: case D::Databricks: return call_of("DATEADD", ident(u), std::move(amount), std::move(d));
      default: return date_add_node(true, std::move(d), std::move(amount), unit);
    }
  }
  if (c.n() == 3) {
    std::string u = unit_text_of(a[0]);
    Expression n = std::move(a[1]);
    Expression d = std::move(a[2]);
    switch (t) {
      case D::Snowflake: case D::Redshift: return call_of("DATEADD", ident(u), std::move(n), std::move(d));
      case D::TSQL: return call_of("DATEADD", ident(u), std::move(n), cast_literal_to_datetime2(std::move(d)));
      case D::DuckDB: return binary<NodeKind::Add>(std::move(d), interval_of(std::move(n), interval_unit_from_text(u)));
      case D::Trino: case D::Presto: case D::Athena: return call_of("DATE_ADD", str(u), std::move(n), std::move(d));
      default: return call_of("DATE_ADD", ident(u), std::move(n), std::move(d));
    }
  }
  return fallback(c);
}

Result<Expression> bq_date_sub(Call& c) {
  if (c.n() != 2) return fallback(c);
  Args& a = c.args();
  Expression d = std::move(a[0]);
  auto [amount, u] = amount_and_unit(a[1]);
  IntervalUnit unit = interval_unit_from_text(u);
  switch (c.target) {
    case D::PostgreSQL: return binary<NodeKind::Sub>(std::move(d), interval_text(literal_text_of(amount) + " " + u));
    case D::Snowflake: return date_add_node(false, cast_literal_to_date(std::move(d)), std::move(amount), unit);
    case D::DuckDB: return binary<NodeKind::Sub>(cast_literal_to_date(std::move(d)), interval_of(std::move(amount), unit));
    default: return date_add_node(false, std::move(d), std::move(amount), unit);
  }
}

Result<Expression> bq_timestamp_arith(Call& c) {
  if (c.n() != 2) return fallback(c);
  const std::string& name = c.upper_name;
  bool add = name.ends_with("_ADD");
  bool timestamp = name.starts_with("TIMESTAMP");
  bool datetime = name.starts_with("DATETIME");
  Args& a = c.args();
  Expression x = std::move(a[0]);
  auto [amount, u] = amount_and_unit(a[1]);
  IntervalUnit unit = interval_unit_from_text(u);
  D t = c.target;
  if (t == D::MySQL) {
    if (timestamp) {
      if (is_literal_kind(x, Literal::Tag::Timestamp)) x = call_of("TIMESTAMP", str(x.as<Literal>().as<Literal::Timestamp>().value));
      else if (!(x.is(NodeKind::Function) && iequals(x.as<Function>().name, "timestamp"))) x = call_of("TIMESTAMP", std::move(x));
    }
    return date_add_node(add, std::move(x), std::move(amount), unit);
  }
  if (t == D::Snowflake) {
    Expression n = add ? std::move(amount) : times_minus_one(std::move(amount));
    return Expression::make<NodeKind::TimestampAdd>(
        TimestampAdd{.this_ = std::move(n), .expression = cast_timestamp_literal_for_function(std::move(x), name), .unit = u});
  }
  if (t == D::DuckDB) {
    if (timestamp) x = cast_timestamp_literal_for_function(std::move(x), name);
    else if (datetime) x = cast_literal_to_timestamp(std::move(x));
    return date_add_node(add, std::move(x), std::move(amount), unit);
  }
  if (in(t, kSparkLike)) {
    if (add) {
      if (datetime) {
        if (t == D::Spark) return binary<NodeKind::Add>(std::move(x), interval_of(std::move(amount), unit));
        return call_of("TIMESTAMPADD", ident(u), std::move(amount), std::move(x));
      }
      if (timestamp) x = cast_timestamp_literal_to_timestamp(std::move(x));
      return call_of("DATE_ADD", ident(u), std::move(amount), std::move(x));
    }
    if (t == D::Spark && (datetime || timestamp)) {
      if (timestamp) x = cast_timestamp_literal_to_timestamp(std::move(x));
      return binary<NodeKind::Sub>(std::move(x), interval_of(std::move(amount), unit));
    }
    return call_of("TIMESTAMPADD", ident(u), times_minus_one(std::move(amount)), std::move(x));
  }
  return date_add_node(add, std::move(x), std::move(amount), unit);
}

Result<Expression> bq_last_day(Call& c) {
  if (c.n() != 2) return fallback(c);
  return call_of("LAST_DAY", std::move(c.args()[0]));
}

Result<Expression> bq_add_months(Call& c) {
  if (c.n() != 2) return fallback(c);
  Args& a = c.args();
  Expression d = std::move(a[0]);
  Expression n = std::move(a[1]);
  switch (c.target) {
    case D::Snowflake:
      if (c.source == D::Snowflake) return call_of("ADD_MONTHS", std::move(d), std::move(n));
      return call_of("DATEADD", ident("MONTH"), std::move(n), std::move(d));
    case D::DuckDB: return binary<NodeKind::Add>(std::move(d), interval_of(std::move(n), IntervalUnit::Month));
    case D::Trino: case D::Presto: case D::Athena: return call_of("DATE_ADD", str("MONTH"), std::move(n), std::move(d));
    case D::TSQL: return call_of("DATEADD", ident("MONTH"), std::move(n), cast_literal_to_datetime2(std::move(d)));
    default: return call_of("ADD_MONTHS", std::move(d), std::move(n));
  }
}

Result<Expression> bq_datediff(Call& c) {
  if (c.n() != 3) return fallback(c);
  Args& a = c.args();
  std::string u = unit_text_of(a[0]);
  Expression x = std::move(a[1]);
  Expression y = std::move(a[2]);
  switch (c.target) {
    case D::BigQuery: return call_of("DATE_DIFF", cast_literal_to_datetime(std::move(y)), cast_literal_to_datetime(std::move(x)), ident(u));
    case D::DuckDB: return call_of("DATE_DIFF", str(u), cast_literal_to_timestamp(std::move(x)), cast_literal_to_timestamp(std::move(y)));
    case D::Trino: case D::Presto: case D::Athena: return call_of("DATE_DIFF", str(u), std::move(x), std::move(y));
    case D::Hive: {
      if (u == "WEEK") return cast(binary<NodeKind::Div>(call_of("DATEDIFF", std::move(y), std::move(x)), num(7)), dt_int());
      if (u == "MONTH") return cast(call_of("MONTHS_BETWEEN", std::move(y), std::move(x)), dt_int());
      return call_of("DATEDIFF", std::move(y), std::move(x));
    }
    case D::TSQL: return call_of("DATEDIFF", ident(u), std::move(x), cast_literal_to_datetime2(std::move(y)));
    default: return call_of("DATEDIFF", ident(u), std::move(x), std::move(y));
  }
}

// The day offset that moves a week starting on the named day onto Monday, for the week units.
std::optional<std::optional<std::string_view>> week_shift(std::string_view u) {
  if (u == "WEEK" || u == "WEEK(SUNDAY)") return std::optional<std::string_view>("1");
  if (u == "ISOWEEK" || u == "WEEK(MONDAY)") return std::optional<std::string_view>();
  if (u == "WEEK(TUESDAY)") return std::optional<std::string_view>("-1");
  if (u == "WEEK(WEDNESDAY)") return std::optional<std::string_view>("-2");
  if (u == "WEEK(THURSDAY)") return std::optional<std::string_view>("-3");
  if (u == "WEEK(FRIDAY)") return std::optional<std::string_view>("-4");
  if (u == "WEEK(SATURDAY)") return std::optional<std::string_view>("-5");
  if (u.starts_with("WEEK(")) return std::optional<std::string_view>("1");
  return std::nullopt;
}

Result<Expression> bq_date_diff(Call& c) {
  if (c.n() != 3) return fallback(c);
  Args& a = c.args();
  Expression x = std::move(a[0]);
  Expression y = std::move(a[1]);
  std::string u = unit_text_of(a[2]);
  switch (c.target) {
    case D::MySQL: return call_of("DATEDIFF", cast_date_literal_to_date(std::move(x)), cast_date_literal_to_date(std::move(y)));
    case D::BigQuery:
      return call_of("DATE_DIFF", cast_date_literal_to_date(std::move(x)), cast_date_literal_to_date(std::move(y)),
                     ident(u == "WEEK(SUNDAY)" ? std::string("WEEK") : u));
    case D::DuckDB: {
      x = cast_literal_to_date(std::move(x));
      y = cast_literal_to_date(std::move(y));
      if (auto shift = week_shift(u))
        return call_of("DATE_DIFF", str("WEEK"), date_trunc_week_shifted(std::move(y), *shift),
                       date_trunc_week_shifted(std::move(x), *shift));
      return call_of("DATE_DIFF", str(u), std::move(y), std::move(x));
    }
    case D::StarRocks:
      return call_of("DATE_DIFF", str(u), cast_date_literal_to_date(std::move(x)), cast_date_literal_to_date(std::move(y)));
    default: return call_of("DATEDIFF", ident(u), std::move(y), std::move(x));
  }
}

Result<Expression> bq_timestamp_diff(Call& c) {
  if (c.n() != 3) return fallback(c);
  Args& a = c.args();
  const std::string& name = c.upper_name;
  std::string u = unit_text_of(a[2]);
  Expression x = std::move(a[0]);
  Expression y = std::move(a[1]);
  D t = c.target;
  if (name == "DATETIME_DIFF" && (u == "WEEK" || u == "MONTH") && in(t, {D::DuckDB, D::Trino, D::Presto})) {
    x = date_trunc_for_unit(u, std::move(x));
    y = date_trunc_for_unit(u, std::move(y));
  }
  switch (t) {
    case D::BigQuery: return call_of(c.f.name, std::move(x), std::move(y), std::move(a[2]));
    case D::Snowflake:
      return Expression::make<NodeKind::TimestampDiff>(TimestampDiff{.this_ = std::move(y), .expression = std::move(x), .unit = u});
    case D::DuckDB: {
      auto conv = [&](Expression e) {
        if (name == "TIME_DIFF") return cast_string_literal_to_time(std::move(e));
        if (name == "DATETIME_DIFF") return cast_literal_to_timestamp(std::move(e));
        return cast_literal_to_timestamp(std::move(e), true);
      };
      Expression yy = conv(std::move(y));
      Expression xx = conv(std::move(x));
      return call_of("DATE_DIFF", str(u), std::move(yy), std::move(xx));
    }
    case D::Trino: case D::Presto: return call_of("DATE_DIFF", str(u), std::move(y), std::move(x));
    default: return call_of("TIMESTAMPDIFF", ident(u), std::move(y), std::move(x));
  }
}

// ==== Arithmetic, hashing, strings, structs, arrays and JSON ====

using norm::NumericClass;

Expression bare_or_paren(const Expression& x) {
  if (x.is(NodeKind::Literal) || x.is(NodeKind::Identifier) || x.is(NodeKind::Column)) return x.clone();
  return paren(x.clone());
}

Result<Expression> bq_mod(Call& c) {
  if (c.n() != 2) return fallback(c);
  if (!in(c.target, {D::PostgreSQL, D::Snowflake, D::DuckDB, D::Trino, D::Presto, D::TSQL, D::Athena, D::Fabric, D::Hive,
                     D::Spark, D::Databricks}))
    return renamed(c, "MOD");
  Args& a = c.args();
  return binary<NodeKind::Mod>(operand(std::move(a[0])), operand(std::move(a[1])));
}

Result<Expression> bq_div(Call& c) {
  if (c.n() != 2) return fallback(c);
  Args& a = c.args();
  return Expression::make<NodeKind::IntDiv>(BinaryFunc{.this_ = std::move(a[0]), .expression = std::move(a[1])});
}

Result<Expression> bq_int64(Call& c) {
  if (c.n() != 1) return fallback(c);
  return cast(std::move(c.args()[0]), dt_bigint());
}

Result<Expression> bq_safe_arith(Call& c) {
  if (c.n() != 2) return fallback(c);
  Args& a = c.args();
  Expression x = std::move(a[0]), y = std::move(a[1]);
  if (c.upper_name == "SAFE_ADD") return Expression::make<NodeKind::SafeAdd>(SafeAdd{.this_ = std::move(x), .expression = std::move(y)});
  if (c.upper_name == "SAFE_SUBTRACT")
    return Expression::make<NodeKind::SafeSubtract>(SafeSubtract{.this_ = std::move(x), .expression = std::move(y)});
  return Expression::make<NodeKind::SafeMultiply>(SafeMultiply{.this_ = std::move(x), .expression = std::move(y)});
}

Expression if_node(Expression cond, Expression then, Expression otherwise, std::optional<std::string> original_name = std::nullopt) {
  return Expression::make<NodeKind::IfFunc>(IfFunc{.condition = std::move(cond), .true_value = std::move(then),
                                                   .false_value = std::move(otherwise), .original_name = std::move(original_name)});
}

Expression as_double_unless_float(Expression x) {
  if (const DataType* t = cast_target(x); t && norm::numeric_class_of_type(*t) == NumericClass::Floating) return x;
  return cast(std::move(x), dt_double());
}

Expression clickhouse_safe_divide(Expression a, Expression b) {
  Expression x = as_double_unless_float(std::move(a));
  Expression y = as_double_unless_float(std::move(b));
  Expression q = binary<NodeKind::Div>(x.clone(), y.clone());
  Expression nan = paren(binary<NodeKind::Or>(call_of("isNaN", x.clone()), call_of("isNaN", y.clone())));
  Expression finite = binary<NodeKind::And>(binary<NodeKind::And>(call_of("isFinite", x.clone()), call_of("isFinite", y.clone())),
                                            not_node(call_of("isFinite", q.clone())));
  Expression overflow = paren(binary<NodeKind::Or>(binary<NodeKind::Eq>(y.clone(), num(0)), std::move(finite)));
  Expression cond = binary<NodeKind::And>(not_node(std::move(nan)), std::move(overflow));
  return if_node(std::move(cond), null_node(), std::move(q));
}

NumericClass safe_divide_operand_class(const Expression& a, const Expression& b) {
  NumericClass l = norm::numeric_class(a), r = norm::numeric_class(b);
  if (l == NumericClass::Floating || r == NumericClass::Floating || (l == NumericClass::Integer && r == NumericClass::Integer))
    return NumericClass::Floating;
  if ((l == NumericClass::Integer && r == NumericClass::Decimal) || (l == NumericClass::Decimal && r != NumericClass::Unknown))
    return NumericClass::Decimal;
  return NumericClass::Unknown;
}

Result<Expression> bq_safe_divide(Call& c) {
  if (c.n() != 2) return fallback(c);
  Args& a = c.args();
  D t = c.target;
  if (t == D::ClickHouse) {
    NumericClass k = safe_divide_operand_class(a[0], a[1]);
    if (k == NumericClass::Floating) return clickhouse_safe_divide(std::move(a[0]), std::move(a[1]));
    if (c.strict)
      return unsupported_error(std::string("BigQuery SAFE_DIVIDE with ") + (k == NumericClass::Decimal ? "decimal" : "unresolved") +
                                   " operand types cannot be preserved",
                               dialect_type_to_string(t));
  }
  if (in(t, kSparkLike)) return call_of("TRY_DIVIDE", std::move(a[0]), std::move(a[1]));
  Expression x = bare_or_paren(a[0]);
  Expression y = bare_or_paren(a[1]);
  Expression cond = binary<NodeKind::Neq>(y.clone(), num(0));
  switch (t) {
    case D::PostgreSQL:
      return when_then_else(std::move(cond), binary<NodeKind::Div>(cast(std::move(x), dt_custom("DOUBLE PRECISION")), std::move(y)),
                            null_node());
    case D::DuckDB: return when_then_else(std::move(cond), binary<NodeKind::Div>(std::move(x), std::move(y)), std::nullopt);
    case D::Snowflake: return if_node(std::move(cond), binary<NodeKind::Div>(std::move(x), std::move(y)), null_node(), "IFF");
    case D::Trino: case D::Presto:
      return if_node(std::move(cond), binary<NodeKind::Div>(cast(std::move(x), dt_double()), std::move(y)), null_node());
    default: return if_node(std::move(cond), binary<NodeKind::Div>(std::move(x), std::move(y)), null_node());
  }
}

}  // namespace

Result<Expression> clickhouse_round(std::vector<Expression> args, DialectType source, DialectType target, bool strict) {
  auto fail = [&](std::string message) { return unsupported_error(message, dialect_type_to_string(target)); };
  if (args.empty()) return call("ROUND", std::move(args));
  NumericClass l = norm::numeric_class(args[0]);
  bool bigquery = source == D::BigQuery;
  if (args.size() <= 2) {
    if (strict && l == NumericClass::Floating)
      return fail(bigquery ? "BigQuery ROUND over FLOAT64 uses half-away-from-zero rounding, which ClickHouse cannot preserve"
                           : "Snowflake ROUND over floating-point input uses half-away-from-zero rounding, which ClickHouse cannot preserve");
    if (strict && l == NumericClass::Unknown)
      return fail(bigquery ? "BigQuery ROUND with an unresolved input type cannot be preserved"
                           : "Snowflake ROUND with an unresolved input type cannot be preserved");
    return call("ROUND", std::move(args));
  }
  if (args.size() == 3) {
    std::optional<std::string> mode;
    if (is_string_literal(args[2])) mode = upper(args[2].as<Literal>().as<Literal::String>().value);
    if (mode && (*mode == "HALF_TO_EVEN" || *mode == "ROUND_HALF_EVEN"))
      return call_of("roundBankers", std::move(args[0]), std::move(args[1]));
    bool away = mode && (*mode == "HALF_AWAY_FROM_ZERO" || *mode == "ROUND_HALF_AWAY_FROM_ZERO");
    if (away && (l == NumericClass::Decimal || l == NumericClass::Integer)) return call_of("ROUND", std::move(args[0]), std::move(args[1]));
    if (strict) return fail(std::string(source == D::Snowflake ? "Snowflake" : "BigQuery") + ". ROUND mode cannot be preserved for ClickHouse");
    return call_of("ROUND", std::move(args[0]), std::move(args[1]));
  }
  return call("ROUND", std::move(args));
}

namespace {

Result<Expression> bq_round(Call& c) {
  if (c.target == D::ClickHouse) {
    if (c.n() == 0) return fallback(c);
    return clickhouse_round(std::move(c.args()), c.source, c.target, c.strict);
  }
  if (c.n() != 3) return fallback(c);
  Args& a = c.args();
  const std::string* mode = string_literal_text(a[2]);
  if (c.target == D::DuckDB && mode && iequals(*mode, "ROUND_HALF_EVEN")) return call_of("ROUND_EVEN", std::move(a[0]), std::move(a[1]));
  return renamed(c, "ROUND");
}

bool is_hash_call(const Expression& x) {
  std::string_view n = function_name(x);
  return n == "SHA1" || n == "SHA256" || n == "SHA512" || n == "MD5";
}

Result<Expression> bq_hash(Call& c) {
  if (c.n() != 1) return fallback(c);
  Expression x = std::move(c.args()[0]);
  const std::string& n = c.upper_name;
  D t = c.target;
  if (n == "MD5") {
    if (t == D::Snowflake) return call_of("MD5_BINARY", std::move(x));
    if (in(t, kHiveFamily)) return call_of("UNHEX", call_of("MD5", std::move(x)));
    return call_of("MD5", std::move(x));
  }
  if (n == "SHA1") {
    if (t == D::DuckDB) return call_of("UNHEX", call_of("SHA1", std::move(x)));
    return call_of("SHA1", std::move(x));
  }
  std::int64_t bits = n == "SHA256" ? 256 : 512;
  if (t == D::Snowflake) return call_of("SHA2_BINARY", std::move(x), num(bits));
  if (t == D::DuckDB && bits == 256) return call_of("UNHEX", call_of("SHA256", std::move(x)));
  if (in(t, {D::Spark, D::Redshift})) return call_of("SHA2", std::move(x), num(bits));
  return call_of(n, std::move(x));
}

Result<Expression> bq_to_hex(Call& c) {
  if (c.n() != 1) return fallback(c);
  Expression x = std::move(c.args()[0]);
  D t = c.target;
  bool hash = is_hash_call(x);
  if (t == D::BigQuery) return call_of("TO_HEX", std::move(x));
  if (t == D::Snowflake && hash) {
    std::string_view n = function_name(x);
    Args inner = std::move(x.as<Function>().args);
    if (n == "SHA1") return call_of("TO_CHAR", call("SHA1_BINARY", std::move(inner)));
    if (n == "MD5") return call_of("TO_CHAR", call("MD5_BINARY", std::move(inner)));
    inner.push_back(num(n == "SHA256" ? 256 : 512));
    return call_of("TO_CHAR", call("SHA2_BINARY", std::move(inner)));
  }
  if (t == D::DuckDB && hash) return x;
  auto lower = [](Expression e) { return Expression::make<NodeKind::Lower>(UnaryFunc{.this_ = std::move(e)}); };
  if (in(t, {D::Trino, D::Presto})) return lower(call_of("TO_HEX", std::move(x)));
  return lower(call_of("HEX", std::move(x)));
}

Result<Expression> bq_instr(Call& c) {
  if (c.n() < 2) return renamed(c, "INSTR");
  Args& a = c.args();
  if (c.target == D::Snowflake) return call_of("CHARINDEX", std::move(a[1]), std::move(a[0]));
  return call_of("INSTR", std::move(a[0]), std::move(a[1]));
}

Result<Expression> bq_length(Call& c) {
  if (c.n() != 1) return fallback(c);
  Expression x = std::move(c.args()[0]);
  if (c.target != D::DuckDB) return call_of("LENGTH", std::move(x));
  Case k;
  k.operand = call_of("TYPEOF", x.clone());
  k.whens.emplace_back(str("BLOB"), call_of("OCTET_LENGTH", cast(x.clone(), DataType(DataType::VarBinary{}))));
  k.else_ = call_of("LENGTH", cast(std::move(x), dt_text()));
  return Expression::make<NodeKind::Case>(std::move(k));
}

Result<Expression> bq_concat(Call& c) {
  if (c.n() < 3) return fallback(c);
  if (c.target != D::DuckDB) return renamed(c, "CONCAT");
  Args& a = c.args();
  Expression chain = std::move(a[0]);
  for (size_t i = 1; i < a.size(); ++i)
    chain = Expression::make<NodeKind::DPipe>(DPipe{.this_ = std::move(chain), .expression = std::move(a[i])});
  return chain;
}

Result<Expression> bq_contains_substr(Call& c) {
  if (c.n() != 2) return fallback(c);
  Args& a = c.args();
  auto lower = [](Expression e) { return Expression::make<NodeKind::Lower>(UnaryFunc{.this_ = std::move(e)}); };
  return call_of("CONTAINS", lower(std::move(a[0])), lower(std::move(a[1])));
}

Result<Expression> bq_regexp_contains(Call& c) {
  if (c.n() != 2) return fallback(c);
  Args& a = c.args();
  return Expression::make<NodeKind::RegexpLike>(RegexpFunc{.this_ = std::move(a[0]), .pattern = std::move(a[1])});
}

bool is_one(const Expression& e) {
  const std::string* t = number_literal_text(e);
  return t && *t == "1";
}

Result<Expression> bq_regexp_extract(Call& c) {
  if (c.source != D::BigQuery) return fallback(c);
  D t = c.target;
  if (t == D::Snowflake) return renamed(c, "REGEXP_SUBSTR");
  if (!in(t, {D::DuckDB, D::Trino, D::Presto, D::Athena})) return fallback(c);
  Args& a = c.args();
  auto from_position = [](Expression s, Expression pos) {
    return Expression::make<NodeKind::Nullif>(Nullif{.this_ = call_of("SUBSTRING", std::move(s), std::move(pos)), .expression = str("")});
  };
  if (c.n() == 2) return call_of("REGEXP_EXTRACT", std::move(a[0]), std::move(a[1]), num(1));
  if (c.n() == 3) {
    if (is_one(a[2])) return call_of("REGEXP_EXTRACT", std::move(a[0]), std::move(a[1]), num(1));
    return call_of("REGEXP_EXTRACT", from_position(std::move(a[0]), std::move(a[2])), std::move(a[1]), num(1));
  }
  if (c.n() == 4) {
    if (is_one(a[2]) && is_one(a[3])) return call_of("REGEXP_EXTRACT", std::move(a[0]), std::move(a[1]), num(1));
    Expression s = is_one(a[2]) ? std::move(a[0]) : from_position(std::move(a[0]), std::move(a[2]));
    return call_of("ARRAY_EXTRACT", call_of("REGEXP_EXTRACT_ALL", std::move(s), std::move(a[1]), num(1)), std::move(a[3]));
  }
  return fallback(c);
}

Result<Expression> bq_regexp_extract_all(Call& c) {
  if (c.n() != 2) return fallback(c);
  Args& a = c.args();
  const std::string* p = string_literal_text(a[1]);
  bool group = p && p->find('(') != std::string::npos && p->find(')') != std::string::npos;
  Expression s = std::move(a[0]), pat = std::move(a[1]);
  switch (c.target) {
    case D::Snowflake:
      if (group) return call_of("REGEXP_EXTRACT_ALL", std::move(s), std::move(pat), num(1), num(1), str("c"), num(1));
      return call_of("REGEXP_EXTRACT_ALL", std::move(s), std::move(pat));
    case D::DuckDB: return call_of("REGEXP_EXTRACT_ALL", std::move(s), std::move(pat), num(group ? 1 : 0));
    case D::Spark: case D::Databricks:
      if (group) return call_of("REGEXP_EXTRACT_ALL", std::move(s), std::move(pat));
      return call_of("REGEXP_EXTRACT_ALL", std::move(s), std::move(pat), num(0));
    case D::Trino: case D::Presto:
      if (group) return call_of("REGEXP_EXTRACT_ALL", std::move(s), std::move(pat), num(1));
      return call_of("REGEXP_EXTRACT_ALL", std::move(s), std::move(pat));
    default: return call_of("REGEXP_EXTRACT_ALL", std::move(s), std::move(pat));
  }
}

Result<Expression> bq_edit_distance(Call& c) {
  Args& a = c.args();
  for (Expression& e : a)
    if (e.is(NodeKind::NamedArgument)) {
      Expression v = std::move(e.as<NamedArgument>().value);
      e = std::move(v);
    }
  if (a.size() < 2) return renamed(c, "EDIT_DISTANCE");
  if (a.size() == 2) return Expression::make<NodeKind::Levenshtein>(BinaryFunc{.this_ = std::move(a[0]), .expression = std::move(a[1])});
  if (c.target == D::DuckDB) {
    Expression lev = call_of("LEVENSHTEIN", a[0].clone(), a[1].clone());
    Expression cond = binary<NodeKind::Or>(is_null(lev.clone()), is_null(a[2].clone()));
    Args both;
    both.push_back(std::move(lev));
    both.push_back(std::move(a[2]));
    return when_then_else(std::move(cond), null_node(), Expression::make<NodeKind::Least>(VarArgFunc{.expressions = std::move(both)}));
  }
  return renamed(c, c.target == D::PostgreSQL ? "LEVENSHTEIN_LESS_EQUAL" : "LEVENSHTEIN");
}

std::string data_type_text(const DataType& t) {
  switch (t.tag()) {
    case DataType::Tag::Boolean: return "BOOLEAN";
    case DataType::Tag::TinyInt: case DataType::Tag::SmallInt: case DataType::Tag::Int: case DataType::Tag::BigInt: return "INTEGER";
    case DataType::Tag::Float: case DataType::Tag::Double: return "DOUBLE";
    case DataType::Tag::Date: return "DATE";
    case DataType::Tag::Timestamp: return "TIMESTAMP";
    case DataType::Tag::Array: return "ARRAY(" + data_type_text(*t.as<DataType::Array>().element_type) + ")";
    case DataType::Tag::Struct: {
      std::string out = "ROW(";
      bool first = true;
      for (const StructField& f : t.as<DataType::Struct>().fields) {
        if (!first) out += ", ";
        first = false;
        out += f.name + " " + data_type_text(*f.data_type);
      }
      return out + ")";
    }
    case DataType::Tag::Custom: return t.as<DataType::Custom>().name;
    default: return "VARCHAR";
  }
}

std::string row_field_type_text(const Expression& e) {
  switch (e.kind()) {
    case NodeKind::Array: case NodeKind::ArrayFunc: return "ARRAY(VARCHAR)";
    case NodeKind::Struct: case NodeKind::StructFunc: return "ROW";
    case NodeKind::Function: {
      std::string_view n = e.as<Function>().name;
      if (iequals(n, "row") || iequals(n, "struct")) return "ROW";
      if (iequals(n, "now") || iequals(n, "current_timestamp")) return "TIMESTAMP";
      if (iequals(n, "current_date")) return "DATE";
      return "VARCHAR";
    }
    case NodeKind::Cast: return data_type_text(*e.as<Cast>().to);
    case NodeKind::Boolean: return "BOOLEAN";
    case NodeKind::Literal:
      if (const std::string* t = number_literal_text(e)) return t->find('.') != std::string::npos ? "DOUBLE" : "INTEGER";
      if (is_literal_kind(e, Literal::Tag::Date)) return "DATE";
      if (is_literal_kind(e, Literal::Tag::Timestamp) || is_literal_kind(e, Literal::Tag::Datetime)) return "TIMESTAMP";
      return "VARCHAR";
    default: return "VARCHAR";
  }
}

bool known_row_value(const Expression& v) {
  const Expression* e = &v;
  while (e->is(NodeKind::Neg)) e = &e->as<UnaryOp>().this_;
  switch (e->kind()) {
    case NodeKind::Literal: case NodeKind::Boolean: case NodeKind::Cast: case NodeKind::Array: case NodeKind::Struct:
    case NodeKind::ArrayFunc: case NodeKind::StructFunc:
      return true;
    case NodeKind::Function: {
      std::string_view n = e->as<Function>().name;
      return iequals(n, "now") || iequals(n, "row") || iequals(n, "struct") || iequals(n, "current_date") || iequals(n, "current_timestamp");
    }
    default: return false;
  }
}

Result<Expression> bq_struct(Call& c) {
  D t = c.target;
  std::vector<std::pair<std::optional<std::string>, Expression>> fields;
  size_t position = 0;
  for (Expression& arg : c.args()) {
    std::optional<std::string> name;
    Expression value;
    if (arg.is(NodeKind::Alias)) {
      name = arg.as<Alias>().alias.name;
      value = std::move(arg.as<Alias>().this_);
    } else {
      if (t == D::Snowflake) name = "_" + std::to_string(position);
      else if (t == D::DuckDB) name = arg.is(NodeKind::Column) ? arg.as<Column>().name.name : "_" + std::to_string(position);
      value = std::move(arg);
    }
    fields.emplace_back(std::move(name), std::move(value));
    ++position;
  }
  if (t == D::Snowflake) {
    Args out;
    for (auto& [name, value] : fields) {
      out.push_back(str(name ? *name : std::string()));
      out.push_back(std::move(value));
    }
    return call("OBJECT_CONSTRUCT", std::move(out));
  }
  if (t == D::Hive || in(t, {D::DuckDB, D::Spark, D::Databricks})) {
    zsql::Struct st;
    for (auto& [name, value] : fields) st.fields.emplace_back(t == D::Hive ? std::nullopt : std::move(name), std::move(value));
    return Expression::make<NodeKind::Struct>(std::move(st));
  }
  if (in(t, kTrinoFamily)) {
    bool typed = std::all_of(fields.begin(), fields.end(), [](const auto& f) { return f.first.has_value() && known_row_value(f.second); });
    DataType::Struct type{.nested = true};
    Args values;
    for (auto& [name, value] : fields) {
      if (typed) type.fields.push_back(StructField{.name = *name, .data_type = dt_custom(row_field_type_text(value))});
      values.push_back(std::move(value));
    }
    Expression row = call("ROW", std::move(values));
    if (!typed) return row;
    return cast(std::move(row), DataType(std::move(type)));
  }
  Args out;
  for (auto& [name, value] : fields) {
    if (name) out.push_back(Expression::make<NodeKind::Alias>(Alias{.this_ = std::move(value), .alias = identifier_new(*name)}));
    else out.push_back(std::move(value));
  }
  return call("STRUCT", std::move(out));
}

Result<Expression> bq_filter(Call& c) {
  if (c.n() != 2) return fallback(c);
  if (c.target == D::StarRocks) return renamed(c, "ARRAY_FILTER");
  if (c.target == D::DuckDB) return renamed(c, "LIST_FILTER");
  return renamed(c, "FILTER");
}

Result<Expression> bq_reduce(Call& c) {
  if (c.n() < 3) return fallback(c);
  return renamed(c, in(c.target, kSparkLike) ? "AGGREGATE" : "REDUCE");
}

Result<Expression> bq_array_reverse(Call& c) {
  if (c.n() != 1) return fallback(c);
  return renamed(c, "ARRAY_REVERSE");
}

Expression nested_concat(Args& a, std::string_view name) {
  Expression chain = std::move(a.back());
  for (size_t i = a.size() - 1; i-- > 0;) chain = call_of(name, std::move(a[i]), std::move(chain));
  return chain;
}

Result<Expression> bq_array_concat(Call& c) {
  Args& a = c.args();
  D t = c.target;
  if (t == D::PostgreSQL) return a.size() >= 2 ? nested_concat(a, "ARRAY_CAT") : renamed(c, "ARRAY_CAT");
  if (t == D::Snowflake) {
    if (a.size() == 1)
      return call_of("ARRAY_CAT", std::move(a[0]), Expression::make<NodeKind::ArrayFunc>(ArrayConstructor{.bracket_notation = true}));
    return a.size() >= 2 ? nested_concat(a, "ARRAY_CAT") : renamed(c, "ARRAY_CAT");
  }
  if (t == D::DuckDB) return renamed(c, "LIST_CONCAT");
  if (in(t, {D::Hive, D::Spark, D::Trino, D::Presto, D::Databricks})) return renamed(c, "CONCAT");
  if (t == D::Redshift && a.size() > 2) return nested_concat(a, "ARRAY_CONCAT");
  return renamed(c, "ARRAY_CONCAT");
}

Result<Expression> bq_array_to_string(Call& c) {
  if (c.n() != 3) return fallback(c);
  Args& a = c.args();
  if (c.target != D::DuckDB) return renamed(c, "ARRAY_TO_STRING");
  Args items;
  items.push_back(ident("x"));
  items.push_back(std::move(a[2]));
  Expression lambda = Expression::make<NodeKind::Lambda>(LambdaExpr{
      .parameters = {identifier_new("x")}, .body = Expression::make<NodeKind::Coalesce>(VarArgFunc{.expressions = std::move(items)})});
  return call_of("ARRAY_TO_STRING", call_of("LIST_TRANSFORM", std::move(a[0]), std::move(lambda)), std::move(a[1]));
}

Result<Expression> bq_array_concat_agg(Call& c) {
  if (c.n() != 1) return fallback(c);
  Expression x = std::move(c.args()[0]);
  if (c.target == D::Snowflake) return call_of("ARRAY_FLATTEN", Expression::make<NodeKind::ArrayAgg>(AggFunc{.this_ = std::move(x)}));
  return call_of("ARRAY_CONCAT_AGG", std::move(x));
}

Result<Expression> bq_countif(Call& c) {
  if (c.n() != 1) return fallback(c);
  return Expression::make<NodeKind::CountIf>(AggFunc{.this_ = std::move(c.args()[0])});
}

Expression first_or_null(Args& a) { return a.empty() ? null_node() : std::move(a[0]); }

Result<Expression> bq_to_json(Call& c) {
  Args& a = c.args();
  bool string_form = c.upper_name == "TO_JSON_STRING";
  D t = c.target;
  if (in(t, {D::Trino, D::Presto})) return call_of("JSON_FORMAT", cast(first_or_null(a), dt_custom("JSON")));
  if (t == D::DuckDB) return cast(call_of("TO_JSON", first_or_null(a)), dt_text());
  if (!string_form && t == D::BigQuery) return renamed(c, "TO_JSON_STRING");
  if (string_form && (t == D::Snowflake || in(t, kHiveFamily))) return renamed(c, "TO_JSON");
  return renamed(c, string_form ? "TO_JSON_STRING" : "TO_JSON");
}

Result<Expression> bq_json_query(Call& c) {
  if (c.n() != 2) return fallback(c);
  Args& a = c.args();
  D t = c.target;
  if (in(t, kHiveFamily)) return renamed(c, "GET_JSON_OBJECT");
  if (in(t, {D::DuckDB, D::SQLite}))
    return Expression::make<NodeKind::JsonExtract>(JsonExtractFunc{.this_ = std::move(a[0]), .path = std::move(a[1]), .arrow_syntax = true});
  if (in(t, {D::PostgreSQL, D::Redshift})) return renamed(c, "JSON_EXTRACT_PATH");
  return renamed(c, "JSON_QUERY");
}

Result<Expression> bq_json_value_array(Call& c) {
  if (c.n() != 2) return fallback(c);
  Args& a = c.args();
  if (c.target == D::Snowflake) {
    Expression path = std::move(a[1]);
    if (const std::string* p = string_literal_text(path)) {
      std::string_view v = *p;
      while (v.starts_with('$')) v.remove_prefix(1);
      while (v.starts_with('.')) v.remove_prefix(1);
      path = str(v);
    }
    Expression lambda = Expression::make<NodeKind::Lambda>(
        LambdaExpr{.parameters = {identifier_new("x")}, .body = cast(ident("x"), dt_varchar())});
    return call_of("TRANSFORM", call_of("GET_PATH", call_of("PARSE_JSON", std::move(a[0])), std::move(path)), std::move(lambda));
  }
  if (c.target == D::DuckDB) {
    Expression extract =
        Expression::make<NodeKind::JsonExtract>(JsonExtractFunc{.this_ = std::move(a[0]), .path = std::move(a[1]), .arrow_syntax = true});
    return cast(std::move(extract), DataType(DataType::Array{.element_type = dt_text()}));
  }
  return renamed(c, "JSON_VALUE_ARRAY");
}

Result<Expression> bq_generate_uuid(Call& c) {
  Expression uuid = Expression::make<NodeKind::Uuid>(Uuid{});
  switch (c.target) {
    case D::DuckDB: return cast(std::move(uuid), dt_text());
    case D::Hive: case D::Spark: case D::Databricks: return cast(std::move(uuid), dt_custom("STRING"));
    case D::Trino: case D::Presto: return cast(std::move(uuid), dt_varchar());
    default: return uuid;
  }
}

Result<Expression> bq_percentile_cont(Call& c) {
  if (c.source != D::BigQuery || c.n() < 2) return fallback(c);
  Args& a = c.args();
  if (c.target == D::DuckDB) return call_of("QUANTILE_CONT", std::move(a[0]), std::move(a[1]));
  return renamed(c, "PERCENTILE_CONT");
}

// ==== Date and time values, formats and series ====

Expression time_literal_cast(const Expression& b) {
  return cast(str(b.as<Literal>().as<Literal::Time>().value), DataType(DataType::Time{}));
}

Result<Expression> bq_time(Call& c) {
  Args& a = c.args();
  D t = c.target;
  if (a.size() == 1) return cast(std::move(a[0]), t == D::Spark ? dt_timestamp() : DataType(DataType::Time{}));
  if (a.size() == 2) {
    Expression zoned = Expression::make<NodeKind::AtTimeZone>(
        AtTimeZone{.this_ = cast(std::move(a[0]), dt_timestamp(true)), .zone = std::move(a[1])});
    return cast(std::move(zoned), DataType(DataType::Time{}));
  }
  if (a.size() == 3) {
    if (t == D::PostgreSQL) return renamed(c, "MAKE_TIME");
    if (t == D::MySQL) return renamed(c, "MAKETIME");
    if (t == D::TSQL) {
      a.push_back(num(0));
      a.push_back(num(0));
      return renamed(c, "TIMEFROMPARTS");
    }
  }
  return renamed(c, "TIME");
}

Result<Expression> bq_datetime(Call& c) {
  Args& a = c.args();
  D t = c.target;
  bool time_second = a.size() == 2 && is_literal_kind(a[1], Literal::Tag::Time);
  if (t == D::BigQuery) {
    if (time_second) a[1] = time_literal_cast(a[1]);
    return renamed(c, "DATETIME");
  }
  if (a.size() == 1) return cast(std::move(a[0]), dt_timestamp());
  if (a.size() == 2) {
    if (time_second) return cast(binary<NodeKind::Add>(cast_to_date(std::move(a[0])), time_literal_cast(a[1])), dt_timestamp());
    Expression zoned = Expression::make<NodeKind::AtTimeZone>(
        AtTimeZone{.this_ = cast(std::move(a[0]), dt_timestamp(true)), .zone = std::move(a[1])});
    return cast(std::move(zoned), dt_timestamp());
  }
  if (a.size() >= 3 && t == D::Snowflake) return renamed(c, "TIMESTAMP_FROM_PARTS");
  return renamed(c, "DATETIME");
}

Result<Expression> bq_string(Call& c) {
  Args& a = c.args();
  D t = c.target;
  if (a.size() == 1) return cast(std::move(a[0]), t == D::DuckDB ? dt_text() : dt_varchar());
  if (a.size() == 2) {
    if (t == D::Snowflake) return cast(call_of("CONVERT_TIMEZONE", str("UTC"), std::move(a[1]), std::move(a[0])), dt_varchar());
    Expression utc = paren(Expression::make<NodeKind::AtTimeZone>(AtTimeZone{.this_ = cast(std::move(a[0]), dt_timestamp()), .zone = str("UTC")}));
    Expression zoned = Expression::make<NodeKind::AtTimeZone>(AtTimeZone{.this_ = std::move(utc), .zone = std::move(a[1])});
    return cast(std::move(zoned), t == D::DuckDB ? dt_text() : dt_varchar());
  }
  return renamed(c, "STRING");
}

Result<Expression> bq_unix_date(Call& c) {
  if (c.n() != 1) return fallback(c);
  Expression x = std::move(c.args()[0]);
  if (c.target == D::DuckDB) return call_of("DATE_DIFF", str("DAY"), cast_to_date(str("1970-01-01")), cast_date_literal_to_date(std::move(x)));
  return call_of("UNIX_DATE", std::move(x));
}

Result<Expression> bq_unix_seconds(Call& c) {
  if (c.n() != 1) return fallback(c);
  Expression x = std::move(c.args()[0]);
  if (c.target == D::Snowflake)
    return Expression::make<NodeKind::TimestampDiff>(TimestampDiff{
        .this_ = cast(str("1970-01-01 00:00:00+00"), dt_timestamp(true)), .expression = std::move(x), .unit = std::string("SECONDS")});
  if (c.target == D::DuckDB) return cast(call_of("EPOCH", cast_literal_to_timestamp(std::move(x), true)), dt_bigint());
  return call_of("UNIX_SECONDS", std::move(x));
}

Result<Expression> bq_unix_millis_micros(Call& c) {
  if (c.n() != 1) return fallback(c);
  Expression x = std::move(c.args()[0]);
  if (c.target == D::DuckDB)
    return call_of(c.upper_name == "UNIX_MILLIS" ? "EPOCH_MS" : "EPOCH_US", cast_literal_to_timestamp(std::move(x), true));
  return call_of(c.upper_name, std::move(x));
}

Result<Expression> bq_timestamp_from_epoch(Call& c) {
  if (c.n() != 1) return fallback(c);
  std::int64_t scale = c.upper_name == "TIMESTAMP_SECONDS" ? 0 : c.upper_name == "TIMESTAMP_MILLIS" ? 3 : 6;
  return Expression::make<NodeKind::UnixToTime>(UnixToTime{.this_ = std::move(c.args()[0]), .scale = scale});
}

bool year_out_of_range(const Expression& e) {
  if (!e.is(NodeKind::Literal)) return false;
  const Literal& l = e.as<Literal>();
  const std::string* text = nullptr;
  if (auto* v = l.get_if<Literal::String>()) text = &v->value;
  else if (auto* v = l.get_if<Literal::Date>()) text = &v->value;
  else if (auto* v = l.get_if<Literal::Timestamp>()) text = &v->value;
  else if (auto* v = l.get_if<Literal::Datetime>()) text = &v->value;
  if (!text || text->size() < 4) return false;
  std::string_view head = std::string_view(*text).substr(0, 4);
  if (head.starts_with('+')) head.remove_prefix(1);
  if (head.empty()) return false;
  unsigned year = 0;
  for (char ch : head) {
    if (ch < '0' || ch > '9') return false;
    year = year * 10 + static_cast<unsigned>(ch - '0');
  }
  return year < 1900 || year >= 2300;
}

bool is_constant_zone(const Expression& z) {
  return is_literal_kind(z, Literal::Tag::String) || is_literal_kind(z, Literal::Tag::TripleQuotedString) ||
         is_literal_kind(z, Literal::Tag::RawString);
}

Result<Expression> bq_timestamp(Call& c) {
  Args& a = c.args();
  D t = c.target;
  if (t == D::ClickHouse && (a.size() == 1 || a.size() == 2)) {
    if (c.strict && year_out_of_range(a[0]))
      return unsupported_error("BigQuery TIMESTAMP literal is outside ClickHouse DateTime64's 1900-2299 range", dialect_type_to_string(t));
    if (a.size() == 2) {
      if (c.strict && !is_constant_zone(a[1]))
        return unsupported_error("BigQuery TIMESTAMP with a non-constant time zone cannot be preserved", dialect_type_to_string(t));
      return call_of("toTimeZone", call_of("toDateTime64", std::move(a[0]), num(6), std::move(a[1])), str("UTC"));
    }
    return call_of("toDateTime64", std::move(a[0]), num(6), str("UTC"));
  }
  if (t != D::ClickHouse && a.size() == 1) return cast(std::move(a[0]), dt_timestamp(true));
  if (t != D::ClickHouse && a.size() == 2) {
    if (t == D::Snowflake) return call_of("CONVERT_TIMEZONE", std::move(a[1]), cast(std::move(a[0]), dt_timestamp()));
    return Expression::make<NodeKind::AtTimeZone>(AtTimeZone{.this_ = cast(std::move(a[0]), dt_timestamp()), .zone = std::move(a[1])});
  }
  return renamed(c, "TIMESTAMP");
}

Result<Expression> bq_date_trunc(Call& c) {
  if (c.n() != 2) return fallback(c);
  Args& a = c.args();
  if (in(c.target, {D::PostgreSQL, D::Snowflake, D::DuckDB, D::Spark, D::Trino, D::Presto, D::Redshift, D::TSQL, D::ClickHouse,
                    D::Databricks}))
    return call_of("DATE_TRUNC", str(unit_text_of(a[1])), std::move(a[0]));
  return call_of("DATE_TRUNC", std::move(a[0]), std::move(a[1]));
}

Result<Expression> bq_timestamp_trunc(Call& c) {
  Args& a = c.args();
  if (a.size() < 2) return fallback(c);
  std::string u = unit_text_of(a[1]);
  Expression x = std::move(a[0]);
  std::optional<Expression> tz;
  if (a.size() > 2) tz = std::move(a[2]);
  D t = c.target;
  if (t == D::DuckDB) {
    if (c.upper_name == "DATETIME_TRUNC" && is_string_literal(x)) x = cast(std::move(x), dt_timestamp());
    else x = cast_timestamp_literal_for_function(std::move(x), c.upper_name);
    if (!tz) return call_of("DATE_TRUNC", str(u), std::move(x));
    if (u == "DAY" || u == "WEEK" || u == "YEAR" || u == "MONTH" || u == "QUARTER") {
      Expression local = Expression::make<NodeKind::AtTimeZone>(AtTimeZone{.this_ = std::move(x), .zone = tz->clone()});
      return Expression::make<NodeKind::AtTimeZone>(
          AtTimeZone{.this_ = paren(call_of("DATE_TRUNC", str(u), std::move(local))), .zone = std::move(*tz)});
    }
    return call_of("DATE_TRUNC", str(u), std::move(x));
  }
  if (in(t, kSparkLike)) return call_of("DATE_TRUNC", str(u), std::move(x));
  if (tz) return call_of("TIMESTAMP_TRUNC", str(u), std::move(x), std::move(*tz));
  return call_of("TIMESTAMP_TRUNC", str(u), std::move(x));
}

// BigQuery format elements spelled out for readers of strftime formats.
constexpr FormatReplacement kBigQueryFormatToStrftime[] = {
    {"%T", "%H:%M:%S"}, {"%F", "%Y-%m-%d"}, {"%D", "%m/%d/%y"}, {"%x", "%m/%d/%y"}, {"%c", "%a %b %-d %H:%M:%S %Y"},
    {"%e", "%-d"},      {"%E6S", "%S.%f"},
};

Expression translate_format(const Expression& f) {
  if (const std::string* t = string_literal_text(f)) return str(apply_format_replacements(*t, kBigQueryFormatToStrftime));
  return f.clone();
}

Expression snowflake_format_of(const Expression& f) { return strftime_to_to_char_format(f); }

Expression bigquery_format_compacted(const Expression& f) {
  if (const std::string* t = string_literal_text(f)) return str(bigquery_format_compacted_text(*t));
  return f.clone();
}

Expression year_prefixed_strptime(Expression s, Expression format) {
  return call_of("STRPTIME", binary<NodeKind::Concat>(str("1970 "), std::move(s)), binary<NodeKind::Concat>(str("%Y "), std::move(format)));
}

Result<Expression> bq_parse_date(Call& c) {
  if (c.n() != 2) return fallback(c);
  Args& a = c.args();
  if (c.target == D::Snowflake) return call_of("_ZALVORIN_DATE", std::move(a[1]), snowflake_format_of(a[0]));
  if (c.target == D::DuckDB) return cast(year_prefixed_strptime(std::move(a[1]), translate_format(a[0])), dt_date());
  return renamed(c, "PARSE_DATE");
}

Result<Expression> bq_parse_datetime(Call& c) {
  if (c.n() != 2) return fallback(c);
  Args& a = c.args();
  if (c.target == D::Snowflake) return call_of("PARSE_DATETIME", std::move(a[1]), translate_format(a[0]));
  if (c.target == D::DuckDB) return year_prefixed_strptime(std::move(a[1]), translate_format(a[0]));
  return renamed(c, "PARSE_DATETIME");
}

Result<Expression> bq_parse_timestamp(Call& c) {
  if (c.n() < 2) return fallback(c);
  Args& a = c.args();
  if (c.target == D::DuckDB) return year_prefixed_strptime(std::move(a[1]), translate_format(a[0]));
  if (a.size() > 3) a.resize(3);
  return renamed(c, "PARSE_TIMESTAMP");
}

Result<Expression> bq_format_date(Call& c) {
  if (c.n() != 2) return fallback(c);
  Args& a = c.args();
  if (c.target == D::DuckDB) return call_of("STRFTIME", cast_to_date(std::move(a[1])), std::move(a[0]));
  return renamed(c, "FORMAT_DATE");
}

Result<Expression> bq_format_datetime(Call& c) {
  if (c.n() != 2) return fallback(c);
  Args& a = c.args();
  if (c.target == D::DuckDB) return call_of("STRFTIME", cast_literal_to_timestamp(std::move(a[1])), translate_format(a[0]));
  if (c.target == D::BigQuery) {
    Expression x = std::move(a[1]);
    if (is_literal_kind(x, Literal::Tag::Timestamp)) x = cast(str(x.as<Literal>().as<Literal::Timestamp>().value), dt_custom("DATETIME"));
    return call_of("FORMAT_DATETIME", bigquery_format_compacted(a[0]), std::move(x));
  }
  return renamed(c, "FORMAT_DATETIME");
}

Result<Expression> bq_format_timestamp(Call& c) {
  if (c.n() != 2) return fallback(c);
  Args& a = c.args();
  if (c.target == D::Snowflake)
    return call_of("TO_CHAR", cast(cast_literal_to_timestamp(std::move(a[1]), true), dt_timestamp()), snowflake_format_of(a[0]));
  if (c.target == D::DuckDB) return call_of("STRFTIME", cast(cast_literal_to_timestamp(std::move(a[1]), true), dt_timestamp()), std::move(a[0]));
  return renamed(c, "FORMAT_TIMESTAMP");
}

Result<Expression> bq_current(Call& c) {
  Args& a = c.args();
  D t = c.target;
  const std::string& n = c.upper_name;
  if (t == D::BigQuery || n == "CURRENT_DATETIME") return renamed(c, n);
  if (n == "CURRENT_DATE" && a.size() == 1) {
    Expression tz = std::move(a[0]);
    if (t == D::Snowflake)
      return cast(call_of("CONVERT_TIMEZONE", std::move(tz), scalar::call("CURRENT_TIMESTAMP", {})), dt_date());
    if (t == D::DuckDB)
      return cast(Expression::make<NodeKind::AtTimeZone>(
                      AtTimeZone{.this_ = Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{}), .zone = std::move(tz)}),
                  dt_date());
    return Expression::make<NodeKind::AtTimeZone>(AtTimeZone{.this_ = Expression::make<NodeKind::CurrentDate>(), .zone = std::move(tz)});
  }
  if (a.empty() && in(t, {D::PostgreSQL, D::DuckDB, D::Trino, D::Presto})) {
    if (n == "CURRENT_DATE") return Expression::make<NodeKind::CurrentDate>();
    if (n == "CURRENT_TIME") return Expression::make<NodeKind::CurrentTime>(CurrentTime{});
    return Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{});
  }
  return renamed(c, n);
}

Expression one_day_interval() { return interval_of(str("1"), IntervalUnit::Day); }

Expression generate_series(std::optional<Expression> start, std::optional<Expression> end, std::optional<Expression> step) {
  GenerateSeries g;
  g.start = std::move(start);
  g.end = std::move(end);
  g.step = std::move(step);
  return Expression::make<NodeKind::GenerateSeries>(std::move(g));
}

std::optional<Expression> arg_at(Args& a, size_t i) {
  if (i < a.size()) return std::move(a[i]);
  return std::nullopt;
}

Expression cast_string_literal_to(Expression e, DataType t) {
  if (is_string_literal(e)) return cast(std::move(e), std::move(t));
  return e;
}

Result<Expression> bq_generate_array(Call& c) {
  Args& a = c.args();
  std::optional<Expression> start = arg_at(a, 0), end = arg_at(a, 1), step = arg_at(a, 2);
  if (c.upper_name == "GENERATE_TIMESTAMP_ARRAY" && c.target == D::DuckDB) {
    if (start) start = cast_string_literal_to(std::move(*start), dt_timestamp());
    if (end) end = cast_string_literal_to(std::move(*end), dt_timestamp());
  }
  return generate_series(std::move(start), std::move(end), std::move(step));
}

Result<Expression> bq_generate_date_array(Call& c) {
  Args& a = c.args();
  D t = c.target;
  if (in(t, {D::BigQuery, D::Snowflake})) {
    if (a.size() == 2) a.push_back(one_day_interval());
    return renamed(c, "GENERATE_DATE_ARRAY");
  }
  std::optional<Expression> start = arg_at(a, 0), end = arg_at(a, 1), step = arg_at(a, 2);
  if (!step) step = one_day_interval();
  if (t == D::DuckDB) {
    if (start) start = cast_string_literal_to(std::move(*start), dt_date());
    if (end) end = cast_string_literal_to(std::move(*end), dt_date());
    return cast(generate_series(std::move(start), std::move(end), std::move(step)), DataType(DataType::Array{.element_type = dt_date()}));
  }
  return generate_series(std::move(start), std::move(end), std::move(step));
}

// Named MAKE_INTERVAL parts in the order day, hour, minute, second, then the others.
int interval_name_rank(const Expression& e) {
  std::string_view n = e.as<NamedArgument>().name.name;
  if (iequals(n, "day")) return 0;
  if (iequals(n, "hour")) return 1;
  if (iequals(n, "minute")) return 2;
  if (iequals(n, "second")) return 3;
  return 4;
}

Result<Expression> bq_make_interval(Call& c) {
  Args& a = c.args();
  D t = c.target;
  if (in(t, {D::Snowflake, D::DuckDB})) {
    std::string text;
    size_t positional = 0;
    for (const Expression& e : a) {
      std::string part;
      if (e.is(NodeKind::NamedArgument)) {
        const NamedArgument& na = e.as<NamedArgument>();
        if (const std::string* v = number_literal_text(na.value)) part = *v + " " + na.name.name;
      } else if (const std::string* v = number_literal_text(e)) {
        if (positional == 0) part = *v + " year";
        else if (positional == 1) part = *v + " month";
        ++positional;
      } else {
        ++positional;
      }
      if (part.empty()) continue;
      if (!text.empty()) text += t == D::Snowflake ? ", " : " ";
      text += part;
    }
    return interval_text(std::move(text));
  }
  if (t == D::BigQuery) {
    std::stable_partition(a.begin(), a.end(), [](const Expression& e) { return !e.is(NodeKind::NamedArgument); });
    auto named = std::find_if(a.begin(), a.end(), [](const Expression& e) { return e.is(NodeKind::NamedArgument); });
    std::stable_sort(named, a.end(), [](const Expression& x, const Expression& y) { return interval_name_rank(x) < interval_name_rank(y); });
  }
  return renamed(c, "MAKE_INTERVAL");
}

// ==== The table ====

struct BigQueryRule {
  std::string_view name;
  Rule rule;
};

constexpr BigQueryRule kBigQueryRules[] = {
    {"CURRENT_DATE", bq_current},
    {"CURRENT_DATETIME", bq_current},
    {"CURRENT_TIME", bq_current},
    {"CURRENT_TIMESTAMP", bq_current},
    {"DATETIME", bq_datetime},
    {"DATETIME_TRUNC", bq_timestamp_trunc},
    {"DATE_TRUNC", bq_date_trunc},
    {"FORMAT_DATE", bq_format_date},
    {"FORMAT_DATETIME", bq_format_datetime},
    {"FORMAT_TIMESTAMP", bq_format_timestamp},
    {"GENERATE_ARRAY", bq_generate_array},
    {"GENERATE_DATE_ARRAY", bq_generate_date_array},
    {"GENERATE_TIMESTAMP_ARRAY", bq_generate_array},
    {"MAKE_INTERVAL", bq_make_interval},
    {"PARSE_DATE", bq_parse_date},
    {"PARSE_DATETIME", bq_parse_datetime},
    {"PARSE_TIMESTAMP", bq_parse_timestamp},
    {"STRING", bq_string},
    {"TIME", bq_time},
    {"TIMESTAMP", bq_timestamp},
    {"TIMESTAMP_MICROS", bq_timestamp_from_epoch},
    {"TIMESTAMP_MILLIS", bq_timestamp_from_epoch},
    {"TIMESTAMP_SECONDS", bq_timestamp_from_epoch},
    {"TIMESTAMP_TRUNC", bq_timestamp_trunc},
    {"UNIX_DATE", bq_unix_date},
    {"UNIX_MICROS", bq_unix_millis_micros},
    {"UNIX_MILLIS", bq_unix_millis_micros},
    {"UNIX_SECONDS", bq_unix_seconds},
    {"ARRAY_CONCAT", bq_array_concat},
    {"ARRAY_CONCAT_AGG", bq_array_concat_agg},
    {"ARRAY_FILTER", bq_filter},
    {"ARRAY_REVERSE", bq_array_reverse},
    {"ARRAY_TO_STRING", bq_array_to_string},
    {"CONCAT", bq_concat},
    {"CONTAINS_SUBSTR", bq_contains_substr},
    {"COUNTIF", bq_countif},
    {"DIV", bq_div},
    {"EDIT_DISTANCE", bq_edit_distance},
    {"FILTER", bq_filter},
    {"GENERATE_UUID", bq_generate_uuid},
    {"INSTR", bq_instr},
    {"INT64", bq_int64},
    {"JSON_QUERY", bq_json_query},
    {"JSON_VALUE_ARRAY", bq_json_value_array},
    {"LENGTH", bq_length},
    {"LIST_CONCAT", bq_array_concat},
    {"MD5", bq_hash},
    {"MOD", bq_mod},
    {"PERCENTILE_CONT", bq_percentile_cont},
    {"REDUCE", bq_reduce},
    {"REGEXP_CONTAINS", bq_regexp_contains},
    {"REGEXP_EXTRACT", bq_regexp_extract},
    {"REGEXP_EXTRACT_ALL", bq_regexp_extract_all},
    {"ROUND", bq_round},
    {"SAFE_ADD", bq_safe_arith},
    {"SAFE_DIVIDE", bq_safe_divide},
    {"SAFE_MULTIPLY", bq_safe_arith},
    {"SAFE_SUBTRACT", bq_safe_arith},
    {"SHA1", bq_hash},
    {"SHA256", bq_hash},
    {"SHA512", bq_hash},
    {"STRUCT", bq_struct},
    {"TO_HEX", bq_to_hex},
    {"TO_JSON", bq_to_json},
    {"TO_JSON_STRING", bq_to_json},
    {"ADD_MONTHS", bq_add_months},
    {"DATEADD", bq_dateadd},
    {"DATEDIFF", bq_datediff},
    {"DATETIME_ADD", bq_timestamp_arith},
    {"DATETIME_DIFF", bq_timestamp_diff},
    {"DATETIME_SUB", bq_timestamp_arith},
    {"DATE_ADD", bq_date_add},
    {"DATE_DIFF", bq_date_diff},
    {"DATE_SUB", bq_date_sub},
    {"LAST_DAY", bq_last_day},
    {"TIMESTAMP_ADD", bq_timestamp_arith},
    {"TIMESTAMP_DIFF", bq_timestamp_diff},
    {"TIMESTAMP_SUB", bq_timestamp_arith},
    {"TIME_ADD", bq_timestamp_arith},
    {"TIME_DIFF", bq_timestamp_diff},
    {"TIME_SUB", bq_timestamp_arith},
};

std::span<const BigQueryRule> sorted_bigquery_rules() {
  static const auto sorted = [] {
    std::array<BigQueryRule, std::size(kBigQueryRules)> out{};
    std::copy(std::begin(kBigQueryRules), std::end(kBigQueryRules), out.begin());
    std::sort(out.begin(), out.end(), [](const BigQueryRule& a, const BigQueryRule& b) { return a.name < b.name; });
    return out;
  }();
  return sorted;
}

const BigQueryRule* find_bigquery_rule(std::string_view upper_name) {
  auto rules = sorted_bigquery_rules();
  auto it = std::lower_bound(rules.begin(), rules.end(), upper_name,
                             [](const BigQueryRule& r, std::string_view n) { return r.name < n; });
  return it != rules.end() && it->name == upper_name ? &*it : nullptr;
}

}  // namespace

std::vector<std::string_view> bigquery_rule_names() {
  std::vector<std::string_view> out;
  for (const BigQueryRule& r : sorted_bigquery_rules()) out.push_back(r.name);
  return out;
}

Result<Expression> normalize_scalar(Expression node, DialectType source, DialectType target, bool fail_on_unsupported) {
  if (!node.is(NodeKind::Function)) return node;
  Call c{.f = std::move(node.as<Function>()), .upper_name = {}, .source = source, .target = target, .strict = fail_on_unsupported};
  // The longest name with a rule has 24 characters: upper-case into a buffer on the stack.
  constexpr size_t kLongest = 24;
  const std::string& name = c.f.name;
  if (name.empty() || name.size() > kLongest) return fallback(c);
  char buffer[kLongest];
  for (size_t i = 0; i < name.size(); ++i) {
    char ch = name[i];
    buffer[i] = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
  }
  const BigQueryRule* rule = find_bigquery_rule(std::string_view(buffer, name.size()));
  if (!rule) return fallback(c);
  c.upper_name = std::string(rule->name);
  return rule->rule(c);
}

}  // namespace zsql::scalar
