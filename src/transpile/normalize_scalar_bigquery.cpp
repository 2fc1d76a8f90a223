// Calls read from BigQuery, rewritten for the target: the BigQuery family of names (DATE_ADD with
// an INTERVAL, DATE_DIFF with a trailing unit, SAFE_DIVIDE, TIMESTAMP_MILLIS, ...) mapped onto the
// names, argument orders and node kinds of each dialect. A name without a rule, or a call whose
// shape no rule takes, is rebuilt as written without its span and inferred type.
#include <algorithm>
#include <array>
#include <span>

#include "core/error_builders.hpp"
#include "transpile/date_formats.hpp"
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

// ==== The table ====

struct BigQueryRule {
  std::string_view name;
  Rule rule;
};

constexpr BigQueryRule kBigQueryRules[] = {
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
  c.upper_name = upper(c.f.name);
  const BigQueryRule* rule = find_bigquery_rule(c.upper_name);
  if (!rule) return fallback(c);
  return rule->rule(c);
}

}  // namespace zsql::scalar
