// DuckDB rules for function names of three to nine letters: conditional shorthands, safe division,
// bit and boolean functions, rounding with a scale, sequence and random generators, dates and
// times, strings, JSON access, collections, table generators and template queries.
#include <array>

#include "ast/accessors.hpp"
#include "helper/text.hpp"
#include "transpile/build_nodes_core.hpp"
#include "transpile/dialect_duckdb.hpp"
#include "transpile/dialect_shared.hpp"
#include "transpile/dialect_duckdb_rules.hpp"

namespace zsql::duckdb_rules {

namespace {

using namespace duckdb_local;
using Whens = std::vector<std::pair<Expression, Expression>>;

int64_t decimal_value_or_zero(std::string_view text) { return decimal_i64_value(text).value_or(0); }

Expression bin(NodeKind k, Expression l, Expression r) { return binary_node(k, std::move(l), std::move(r)); }
Expression num(int64_t v) { return number_literal_from_i64(v); }
Expression str(std::string_view s) { return expr::string_literal(s); }
Expression not_of(Expression e) { return unary_op_node(NodeKind::Not, std::move(e)); }
Expression round0(Expression e) { return call("ROUND", args_of(std::move(e), num(0))); }

Expression case1(Expression when, Expression then, std::optional<Expression> otherwise) {
  Whens w;
  w.emplace_back(std::move(when), std::move(then));
  return case_of(std::move(w), std::move(otherwise));
}

bool is_number_text(const Expression& e, std::string_view text) {
  const std::string* t = number_literal_value(e);
  return t && *t == text;
}

bool has_decimal_point(const Expression& e) {
  const std::string* t = number_literal_value(e);
  return t && t->find('.') != std::string::npos;
}

// ---- DECODE, ROUND, SEQ, random distributions ----

Expression decode_case(Args a) {
  Expression x = std::move(a[0]);
  Whens whens;
  std::size_t i = 1;
  for (; i + 1 < a.size(); i += 2) {
    Expression cond = a[i].is(NodeKind::Null) ? is_null_of(x.clone()) : bin(NodeKind::Eq, x.clone(), std::move(a[i]));
    whens.emplace_back(std::move(cond), std::move(a[i + 1]));
  }
  std::optional<Expression> otherwise;
  if (i < a.size()) otherwise = std::move(a[i]);
  return case_of(std::move(whens), std::move(otherwise));
}

Result<Expression> round_rule(Function f) {
  Args& a = f.args;
  bool named = false;
  for (const Expression& e : a) named = named || e.is(NodeKind::NamedArgument);
  if (named) {
    const Expression* value = nullptr;
    const Expression* scale = nullptr;
    const Expression* mode = nullptr;
    for (const Expression& e : a) {
      const NamedArgument* n = e.get_if<NamedArgument>();
      if (!n) continue;
      UpperName name(n->name.name);
      if (name.view() == "EXPR") value = &n->value;
      else if (name.view() == "SCALE") scale = &n->value;
      else if (name.view() == "ROUNDING_MODE") mode = &n->value;
    }
    if (!value) return keep(std::move(f));
    const std::string* m = mode ? string_literal_value(*mode) : nullptr;
    bool even = m && *m == "HALF_TO_EVEN";
    return call(even ? "ROUND_EVEN" : "ROUND", args_of(value->clone(), scale ? scale->clone() : num(0)));
  }
  if (a.size() == 3) {
    const std::string* m = string_literal_value(a[2]);
    bool even = m && *m == "HALF_TO_EVEN";
    return call(even ? "ROUND_EVEN" : "ROUND", args_of(std::move(a[0]), std::move(a[1])));
  }
  if (a.size() == 2) {
    if (a[1].is(NodeKind::Cast) || has_decimal_point(a[1])) a[1] = cast_node(std::move(a[1]), DataType(DataType::Int{}));
    return call("ROUND", std::move(a));
  }
  return keep(std::move(f));
}

Expression row_number_base(std::string_view modulus) {
  Ordered one;
  one.this_ = num(1);
  one.nulls_first = true;
  WindowFunction w;
  w.this_ = call("ROW_NUMBER", {});
  w.over.order_by.push_back(std::move(one));
  Expression rn = Expression::make<NodeKind::WindowFunction>(std::move(w));
  return bin(NodeKind::Mod, paren_node(bin(NodeKind::Sub, std::move(rn), num(1))), number_literal_text(modulus));
}

Expression seq_rule(std::string_view upper, Args& a) {
  std::string_view m, h;
  switch (upper[3]) {
    case '1': m = "256"; h = "128"; break;
    case '2': m = "65536"; h = "32768"; break;
    case '4': m = "4294967296"; h = "2147483648"; break;
    default: m = "18446744073709551616"; h = "9223372036854775808"; break;
  }
  Expression x = row_number_base(m);
  if (a.empty() || !is_number_text(a[0], "1")) return x;
  Expression wrapped = bin(NodeKind::Sub, x.clone(), number_literal_text(m));
  Expression test = bin(NodeKind::Gte, x.clone(), number_literal_text(h));
  return paren_node(case1(std::move(test), std::move(wrapped), std::move(x)));
}

bool is_random_call(const Expression& e) {
  if (e.is(NodeKind::Random) || e.is(NodeKind::Rand)) return true;
  const Function* f = e.get_if<Function>();
  return f && UpperName(f->name).view() == "RANDOM";
}

Expression uniform_rule(Args a) {
  Expression gen = std::move(a[2]);
  Expression r = is_random_call(gen) ? call("RANDOM", {}) : seeded_random_fraction(std::move(gen));
  Expression span = paren_node(bin(NodeKind::Add, bin(NodeKind::Sub, std::move(a[1]), a[0].clone()), num(1)));
  Expression value = bin(NodeKind::Add, std::move(a[0]), bin(NodeKind::Mul, std::move(r), std::move(span)));
  return cast_node(call("FLOOR", args_of(std::move(value))), DataType(DataType::BigInt{}));
}

Expression normal_rule(Args a) {
  Expression gen = std::move(a[2]);
  Expression u1, u2;
  std::optional<Expression> seed;
  if (gen.is(NodeKind::Random) || (gen.is(NodeKind::Rand) && !gen.as<Rand>().seed)) {
    u1 = call("RANDOM", {});
    u2 = call("RANDOM", {});
  } else if (gen.is(NodeKind::Rand)) {
    seed = std::move(*gen.as<Rand>().seed);
  } else if (const Function* f = gen.get_if<Function>(); f && UpperName(f->name).view() == "RANDOM") {
    seed = f->args.size() == 1 ? std::move(gen.as<Function>().args[0]) : num(0);
  } else {
    seed = std::move(gen);
  }
  if (seed) {
    u2 = seeded_random_fraction(bin(NodeKind::Add, seed->clone(), num(1)));
    u1 = seeded_random_fraction(std::move(*seed));
  }
  VarArgFunc greatest;
  greatest.expressions = args_of(std::move(u1), number_literal_text("1e-10"));
  Expression ln = call("LN", args_of(Expression::make<NodeKind::Greatest>(std::move(greatest))));
  Expression sqrt = call("SQRT", args_of(bin(NodeKind::Mul, unary_op_node(NodeKind::Neg, num(2)), std::move(ln))));
  Expression cos = call("COS", args_of(bin(NodeKind::Mul, bin(NodeKind::Mul, num(2), call("PI", {})), std::move(u2))));
  Expression product = bin(NodeKind::Mul, bin(NodeKind::Mul, std::move(a[1]), std::move(sqrt)), std::move(cos));
  return bin(NodeKind::Add, std::move(a[0]), paren_node(std::move(product)));
}

// ---- Dates ----

DataType date_type() { return DataType(DataType::Date{}); }

Expression next_day_rule(Args a) {
  Expression w = weekday_number(a[1]);
  Expression d = std::move(a[0]);
  Expression isodow = call("ISODOW", args_of(d.clone()));
  Expression p1 = paren_node(bin(NodeKind::Sub, std::move(w), std::move(isodow)));
  Expression p2 = paren_node(bin(NodeKind::Add, std::move(p1), num(6)));
  Expression p3 = paren_node(bin(NodeKind::Mod, std::move(p2), num(7)));
  Expression p4 = paren_node(bin(NodeKind::Add, std::move(p3), num(1)));
  return cast_node(bin(NodeKind::Add, std::move(d), interval_of(std::move(p4), IntervalUnit::Day)), date_type());
}

Expression extract_of(Expression value, DateTimeField field) {
  ExtractFunc e;
  e.this_ = std::move(value);
  e.field = std::move(field);
  return Expression::make<NodeKind::Extract>(std::move(e));
}

Result<Expression> last_day_rule(Function f) {
  std::string word;
  if (const Identifier* id = f.args[1].get_if<Identifier>(); f.args[1].is(NodeKind::Identifier))
    word = upper_unicode(id->name);
  else if (const Column* c = f.args[1].get_if<Column>()) word = upper_unicode(c->name.name);
  Args& a = f.args;
  using F = DateTimeField;
  if (word == "YEAR")
    return call("MAKE_DATE", args_of(extract_of(std::move(a[0]), F(F::Year{})), num(12), num(31)));
  if (word == "QUARTER") {
    Expression year = extract_of(a[0].clone(), F(F::Year{}));
    Expression month = bin(NodeKind::Mul, extract_of(std::move(a[0]), F(F::Custom{.value = "QUARTER"})), num(3));
    return call("LAST_DAY", args_of(call("MAKE_DATE", args_of(std::move(year), std::move(month), num(1)))));
  }
  if (word == "MONTH") return call("LAST_DAY", args_of(std::move(a[0])));
  if (word == "WEEK") {
    Expression dow = extract_of(a[0].clone(), F(F::Custom{.value = "DAYOFWEEK"}));
    Expression days = paren_node(bin(NodeKind::Mod, paren_node(bin(NodeKind::Sub, num(7), std::move(dow))), num(7)));
    return cast_node(bin(NodeKind::Add, std::move(a[0]), interval_of(std::move(days), IntervalUnit::Day)), date_type());
  }
  return call("LAST_DAY", std::move(a));
}

// ---- JSON, strings, collections ----

Expression rooted_key(Expression key) {
  JSONPath p;
  p.expressions.push_back(Expression::make<NodeKind::JSONPathRoot>());
  p.expressions.push_back(Expression::make<NodeKind::JSONPathKey>(JSONPathKey{.this_ = std::move(key)}));
  return Expression::make<NodeKind::JSONPath>(std::move(p));
}

Expression subscript(Expression e, Expression index) {
  Subscript s;
  s.this_ = std::move(e);
  s.index = std::move(index);
  return Expression::make<NodeKind::Subscript>(std::move(s));
}

Expression get_rule(Args a) {
  if (const std::string* t = string_literal_value(a[1]))
    return json_arrow(NodeKind::JsonExtract, std::move(a[0]), str("$." + *t));
  if (const std::string* t = number_literal_value(a[1])) {
    int64_t i = decimal_value_or_zero(*t);
    const Cast* c = a[0].is(NodeKind::Cast) ? &a[0].as<Cast>() : nullptr;
    bool map = c && c->to->tag() == DataType::Tag::Map;
    if (!map) i += 1;
    return subscript(std::move(a[0]), num(i));
  }
  return json_arrow(NodeKind::JsonExtract, std::move(a[0]), rooted_key(std::move(a[1])));
}

Expression get_path_rule(Args a) {
  if (const std::string* t = string_literal_value(a[1])) {
    std::string p = json_path_brackets_to_dots(*t);
    std::string path = p.starts_with('[') ? "$" + p : p.starts_with('$') ? p : "$." + p;
    return json_arrow(NodeKind::JsonExtract, std::move(a[0]), expr::string_literal_from_string(std::move(path)));
  }
  return json_arrow(NodeKind::JsonExtract, std::move(a[0]), std::move(a[1]));
}

Expression charindex3(Args a) {
  Expression s = std::move(a[2]);
  Expression s_test = bin(NodeKind::Lte, s.clone(), num(0));
  Expression start = case1(std::move(s_test), num(1), std::move(s));
  SubstringFunc sub;
  sub.this_ = std::move(a[1]);
  sub.start = start.clone();
  Expression p = call("STRPOS", args_of(Expression::make<NodeKind::Substring>(std::move(sub)), std::move(a[0])));
  Expression shifted = bin(NodeKind::Sub, bin(NodeKind::Add, p.clone(), std::move(start)), num(1));
  return case1(bin(NodeKind::Eq, std::move(p), num(0)), num(0), std::move(shifted));
}

Expression strtok_rule(Args a) {
  Expression& s = a[0];
  Expression& d = a[1];
  Expression& n = a[2];
  auto empty = [] { return str(""); };
  auto d_empty = [&] { return bin(NodeKind::Eq, d.clone(), empty()); };
  Whens whens;
  whens.emplace_back(bin(NodeKind::And, d_empty(), bin(NodeKind::Eq, s.clone(), empty())), null_literal());
  whens.emplace_back(bin(NodeKind::And, d_empty(), bin(NodeKind::Eq, n.clone(), num(1))), s.clone());
  whens.emplace_back(d_empty(), null_literal());
  whens.emplace_back(bin(NodeKind::Lt, n.clone(), num(0)), null_literal());
  Expression any_null = bin(NodeKind::Or, bin(NodeKind::Or, is_null_of(s.clone()), is_null_of(d.clone())), is_null_of(n.clone()));
  whens.emplace_back(std::move(any_null), null_literal());
  auto dpipe = [](Expression l, Expression r) {
    DPipe p;
    p.this_ = std::move(l);
    p.expression = std::move(r);
    return Expression::make<NodeKind::DPipe>(std::move(p));
  };
  Expression escaped = call("REGEXP_REPLACE", args_of(d.clone(), str("([\\[\\]^.\\-*+?(){}|$\\\\])"), str("\\\\\\1"), str("g")));
  Expression klass = dpipe(dpipe(str("["), std::move(escaped)), str("]"));
  Expression pattern = case1(d_empty(), empty(), std::move(klass));
  Expression split = call("REGEXP_SPLIT_TO_ARRAY", args_of(s.clone(), std::move(pattern)));
  Expression keep_nonempty = lambda_of("x", not_of(bin(NodeKind::Eq, column_named("x"), empty())));
  Expression filtered = call("LIST_FILTER", args_of(std::move(split), std::move(keep_nonempty)));
  return case_of(std::move(whens), subscript(std::move(filtered), n.clone()));
}

const Expression* rowcount_value(const Args& args) {
  const Expression* v = nullptr;
  for (const Expression& e : args)
    if (const NamedArgument* n = e.get_if<NamedArgument>(); n && UpperName(n->name.name).view() == "ROWCOUNT")
      v = &n->value;
  return v;
}

Expression map_cat_rule(Args a) {
  Expression m1 = empty_struct_map_cast_fix(std::move(a[0]));
  Expression m2 = empty_struct_map_cast_fix(std::move(a[1]));
  Expression test = bin(NodeKind::Or, is_null_of(m1.clone()), is_null_of(m2.clone()));
  Expression keys = call("LIST_CONCAT", args_of(call("MAP_KEYS", args_of(m1.clone())), call("MAP_KEYS", args_of(m2.clone()))));
  VarArgFunc coalesce;
  coalesce.expressions = args_of(subscript(m2.clone(), column_named("__k")), subscript(m1.clone(), column_named("__k")));
  auto named = [](std::string_view k, Expression v) {
    NamedArgument n;
    n.name = identifier_new(k);
    n.value = std::move(v);
    n.separator = NamedArgSeparator::ColonEq;
    return Expression::make<NodeKind::NamedArgument>(std::move(n));
  };
  Expression pack = call("STRUCT_PACK", args_of(named("key", column_named("__k")),
                                                named("value", Expression::make<NodeKind::Coalesce>(std::move(coalesce)))));
  Expression transformed =
      call("LIST_TRANSFORM", args_of(call("LIST_DISTINCT", args_of(std::move(keys))), lambda_of("__k", std::move(pack))));
  DotAccess dot;
  dot.this_ = column_named("__x");
  dot.field = identifier_new("value");
  Expression keep_set = lambda_of("__x", not_of(is_null_of(Expression::make<NodeKind::Dot>(std::move(dot)))));
  Expression entries = call("MAP_FROM_ENTRIES", args_of(call("LIST_FILTER", args_of(std::move(transformed), std::move(keep_set)))));
  return case1(std::move(test), null_literal(), std::move(entries));
}

// ---- Template queries ----

constexpr std::string_view kZipfRandom =
    "WITH rand AS (SELECT RANDOM() AS r), weights AS (SELECT i, 1.0 / POWER(i, {0}) AS w FROM RANGE(1, {1} + 1) AS "
    "t(i)), cdf AS (SELECT i, SUM(w) OVER (ORDER BY i NULLS FIRST) / SUM(w) OVER () AS p FROM weights) SELECT MIN(i) "
    "FROM cdf WHERE p >= (SELECT r FROM rand)";
constexpr std::string_view kZipfSeeded =
    "WITH rand AS (SELECT (ABS(HASH({2})) % 1000000) / 1000000.0 AS r), weights AS (SELECT i, 1.0 / POWER(i, {0}) AS "
    "w FROM RANGE(1, {1} + 1) AS t(i)), cdf AS (SELECT i, SUM(w) OVER (ORDER BY i NULLS FIRST) / SUM(w) OVER () AS p "
    "FROM weights) SELECT MIN(i) FROM cdf WHERE p >= (SELECT r FROM rand)";
constexpr std::string_view kRandstr =
    "SELECT LISTAGG(SUBSTRING('0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz', 1 + "
    "CAST(FLOOR(random_value * 62) AS INT), 1), '') FROM (SELECT (ABS(HASH(i + {0})) % 1000) / 1000.0 AS "
    "random_value FROM RANGE({1}) AS t(i))";
constexpr std::string_view kMinhash =
    "SELECT JSON_OBJECT('state', LIST(min_h ORDER BY seed NULLS FIRST), 'type', 'minhash', 'version', 1) FROM "
    "(SELECT seed, LIST_MIN(LIST_TRANSFORM(vals, __v -> HASH(CAST(__v AS TEXT) || CAST(seed AS TEXT)))) AS min_h "
    "FROM (SELECT LIST({0}) AS vals), RANGE(0, {1}) AS t(seed))";

// The seed of a random-generator argument, or nothing for an unseeded random call.
const Expression* random_seed(const Expression& gen) {
  if (const Function* f = gen.get_if<Function>(); f && UpperName(f->name).view() == "RANDOM")
    return f->args.empty() ? nullptr : &f->args.front();
  if (gen.is(NodeKind::Random)) return nullptr;
  if (const Rand* r = gen.get_if<Rand>()) return r->seed ? &*r->seed : nullptr;
  return &gen;
}

}  // namespace

Result<Expression> apply_short_rule(Rule rule, Function f) {
  Args& a = f.args;
  const std::size_t n = a.size();
  switch (rule) {
    case Rule::Nvl: {
      if (n != 2) break;
      VarArgFunc v;
      v.expressions = std::move(a);
      return Expression::make<NodeKind::Coalesce>(std::move(v));
    }
    case Rule::Len:
      if (n != 1) break;
      return unary_func_node(NodeKind::Length, std::move(a[0]));
    case Rule::ToHex:
      if (n != 1) break;
      return unary_func_node(NodeKind::Lower, call("HEX", std::move(a)));
    case Rule::FromHex:
      if (n != 1) break;
      return Expression::make<NodeKind::Unhex>(Unhex{.this_ = std::move(a[0])});
    case Rule::ToDouble:
      if (n != 1) break;
      return cast_node(std::move(a[0]), DataType(DataType::Double{}));
    case Rule::Iff:
      if (n != 3) break;
      return case1(std::move(a[0]), std::move(a[1]), std::move(a[2]));
    case Rule::Nvl2:
      if (n != 3) break;
      return case1(not_of(is_null_of(std::move(a[0]))), std::move(a[1]), std::move(a[2]));
    case Rule::Div0: {
      if (n != 2) break;
      Expression test = bin(NodeKind::And, bin(NodeKind::Eq, a[1].clone(), num(0)), not_of(is_null_of(a[0].clone())));
      return case1(std::move(test), num(0), bin(NodeKind::Div, std::move(a[0]), std::move(a[1])));
    }
    case Rule::Div0Null: {
      if (n != 2) break;
      Expression test = bin(NodeKind::Or, bin(NodeKind::Eq, a[1].clone(), num(0)), is_null_of(a[1].clone()));
      return case1(std::move(test), num(0), bin(NodeKind::Div, std::move(a[0]), std::move(a[1])));
    }
    case Rule::Decode:
      if (n < 3) break;
      return decode_case(std::move(a));
    case Rule::RegrValx:
    case Rule::RegrValy: {
      if (n != 2) break;
      Expression null_double = cast_node(null_literal(), DataType(DataType::Double{}));
      if (rule == Rule::RegrValx) return case1(is_null_of(std::move(a[0])), std::move(null_double), std::move(a[1]));
      return case1(is_null_of(std::move(a[1])), std::move(null_double), std::move(a[0]));
    }
    case Rule::BitOr:
    case Rule::BitAnd:
      if (n != 2) break;
      return bin(rule == Rule::BitOr ? NodeKind::BitwiseOr : NodeKind::BitwiseAnd, parenthesize_shift_operand(std::move(a[0])),
                 parenthesize_shift_operand(std::move(a[1])));
    case Rule::BitXor:
      if (n != 2) break;
      return bin(NodeKind::BitwiseXor, std::move(a[0]), std::move(a[1]));
    case Rule::BitNot:
      if (n != 1) break;
      return unary_op_node(NodeKind::BitwiseNot, paren_node(std::move(a[0])));
    case Rule::BoolAnd:
    case Rule::BoolOr:
      if (n != 2) break;
      return paren_node(bin(rule == Rule::BoolAnd ? NodeKind::And : NodeKind::Or, paren_node(round0(std::move(a[0]))),
                            paren_node(round0(std::move(a[1])))));
    case Rule::BoolXor: {
      if (n != 2) break;
      Expression ra = round0(std::move(a[0]));
      Expression rb = round0(std::move(a[1]));
      Expression left = paren_node(bin(NodeKind::And, ra.clone(), paren_node(not_of(rb.clone()))));
      Expression right = paren_node(bin(NodeKind::And, paren_node(not_of(std::move(ra))), std::move(rb)));
      return bin(NodeKind::Or, std::move(left), std::move(right));
    }
    case Rule::BoolNot:
      if (n != 1) break;
      return not_of(paren_node(round0(std::move(a[0]))));
    case Rule::Square:
      if (n != 1) break;
      return call("POWER", args_of(std::move(a[0]), num(2)));
    case Rule::Round:
      return round_rule(std::move(f));
    case Rule::Floor:
    case Rule::Ceil:
      if (n != 2) break;
      return rounded_to_scale(rule == Rule::Floor ? "FLOOR" : "CEIL", std::move(a[0]), std::move(a[1]));
    case Rule::Ceiling:
      if (n == 1) return Expression::make<NodeKind::Ceil>(CeilFunc{.this_ = std::move(a[0])});
      if (n == 2) return rounded_to_scale("CEIL", std::move(a[0]), std::move(a[1]));
      break;
    case Rule::Seq:
      return seq_rule(UpperName(f.name).view(), a);
    case Rule::Uniform:
      if (n != 3) break;
      return uniform_rule(std::move(a));
    case Rule::Normal:
      if (n != 3) break;
      return normal_rule(std::move(a));

    // ---- dates
    case Rule::CurrentDate:
      return Expression::make<NodeKind::CurrentDate>();
    case Rule::GetDate:
      return Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{});
    case Rule::SysDate: {
      AtTimeZone at;
      at.this_ = Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{});
      at.zone = str("UTC");
      return Expression::make<NodeKind::AtTimeZone>(std::move(at));
    }
    case Rule::Date:
      if (n == 3) return call("MAKE_DATE", std::move(a));
      [[fallthrough]];
    case Rule::ToDate:
      if (n == 1) return cast_node(std::move(a[0]), date_type());
      if (n == 2) {
        Expression format = format_elements_literal_to_strftime(std::move(a[1]));
        return cast_node(call("STRPTIME", args_of(std::move(a[0]), std::move(format))), date_type());
      }
      break;
    case Rule::Time:
      if (n != 3) break;
      return call("MAKE_TIME", std::move(a));
    case Rule::ToTime:
      if (n == 1) return cast_node(std::move(a[0]), DataType(DataType::Time{}));
      if (n == 2) {
        Expression format = format_elements_literal_to_strftime(std::move(a[1]));
        return cast_node(call("STRPTIME", args_of(std::move(a[0]), std::move(format))), DataType(DataType::Time{}));
      }
      break;
    case Rule::Timestamp:
      if (n != 1) break;
      return cast_node(std::move(a[0]), custom_type("TIMESTAMPTZ"));
    case Rule::ToChar:
      if (n < 2) break;
      a[1] = percent_format_to_strftime(a[1]);
      return call("STRFTIME", std::move(a));
    case Rule::DateAdd:
      if (n != 3) break;
      return duckdb_dateadd_by_unit(std::move(a));
    case Rule::DateAddOp:
    case Rule::DateSubOp:
      if (n != 2) break;
      return bin(rule == Rule::DateAddOp ? NodeKind::Add : NodeKind::Sub, std::move(a[0]), std::move(a[1]));
    case Rule::DateDiff:
      if (n != 3) break;
      return duckdb_datediff_by_unit(std::move(a));
    case Rule::DatePart:
      if (n != 2) break;
      return duckdb_date_part_by_unit(std::move(a));
    case Rule::UnixDate:
      if (n != 1) break;
      return call("DATE_DIFF", args_of(str("DAY"), cast_node(str("1970-01-01"), date_type()), std::move(a[0])));
    case Rule::NextDay:
      if (n != 2) break;
      return next_day_rule(std::move(a));
    case Rule::LastDay:
      if (n != 2) break;
      return last_day_rule(std::move(f));

    // ---- JSON and strings
    case Rule::Get:
      if (n != 2) break;
      return get_rule(std::move(a));
    case Rule::GetPath:
      if (n != 2) break;
      return get_path_rule(std::move(a));
    case Rule::IsArray:
      if (n != 1) break;
      return bin(NodeKind::Eq, call("JSON_TYPE", std::move(a)), str("ARRAY"));
    case Rule::Rpad:
      if (n != 2) break;
      a.push_back(str(" "));
      return call("RPAD", std::move(a));
    case Rule::Replace:
      if (n != 2) break;
      a.push_back(str(""));
      return call("REPLACE", std::move(a));
    case Rule::Space:
      if (n != 1) break;
      return call("REPEAT", args_of(str(" "), cast_node(std::move(a[0]), DataType(DataType::BigInt{}))));
    case Rule::CharIndex:
      if (n == 2) return call("STRPOS", args_of(std::move(a[1]), std::move(a[0])));
      if (n == 3) return charindex3(std::move(a));
      break;
    case Rule::Strtok:
      if (n != 3) break;
      return strtok_rule(std::move(a));

    // ---- collections and table generators
    case Rule::Array: {
      bool query = false;
      for (const Expression& e : a) query = query || e.is(NodeKind::Select) || e.is(NodeKind::Subquery);
      return call(query ? "ARRAY" : "list_value", std::move(a));
    }
    case Rule::List:
      if (n != 1 || a[0].is(NodeKind::Select)) break;
      return call("ARRAY_AGG", std::move(a));
    case Rule::Range:
      if (n != 1) break;
      return call("RANGE", args_of(num(0), std::move(a[0])));
    case Rule::Table: {
      if (n != 1) break;
      if (const Function* g = a[0].get_if<Function>(); g && UpperName(g->name).view() == "GENERATOR")
        if (const Expression* v = rowcount_value(g->args)) return call("RANGE", args_of(v->clone()));
      return std::move(a[0]);
    }
    case Rule::Generator:
      if (const Expression* v = rowcount_value(a)) return call("RANGE", args_of(v->clone()));
      break;
    case Rule::MapCat:
      if (n != 2) break;
      return map_cat_rule(std::move(a));

    // ---- template queries
    case Rule::Zipf: {
      if (n != 3) break;
      const Expression* seed = random_seed(a[2]);
      if (!seed) return instantiate_sql_template(kZipfRandom, {&a[0], &a[1]});
      return instantiate_sql_template(kZipfSeeded, {&a[0], &a[1], seed});
    }
    case Rule::Randstr: {
      if (n != 2) break;
      const Expression* seed = random_seed(a[1]);
      Expression random = Expression::make<NodeKind::Random>();
      return instantiate_sql_template(kRandstr, {seed ? seed : &random, &a[0]});
    }
    case Rule::Minhash:
      if (n != 2) break;
      return instantiate_sql_template(kMinhash, {&a[1], &a[0]});
    default:
      break;
  }
  return keep(std::move(f));
}

}  // namespace zsql::duckdb_rules
