// DuckDB rules for function names of ten letters and more: new names with reduced or extended
// argument lists, single nodes, casts, date and time constructions, collections and structs, JSON,
// booleans, bit shifts, base64, regular expressions and two template queries.
#include <charconv>

#include "transpile/build_nodes_core.hpp"
#include "transpile/dialect_duckdb.hpp"
#include "transpile/dialect_shared.hpp"
#include "transpile/dialect_duckdb_rules.hpp"

namespace zsql::duckdb_rules {

namespace {

using namespace duckdb_local;
using Whens = std::vector<std::pair<Expression, Expression>>;

Expression bin(NodeKind k, Expression l, Expression r) { return binary_node(k, std::move(l), std::move(r)); }
Expression num(int64_t v) { return number_literal_from_i64(v); }
Expression str(std::string_view s) { return expr::string_literal(s); }
Expression not_of(Expression e) { return unary_op_node(NodeKind::Not, std::move(e)); }
Expression boolean(bool v) { return Expression::make<NodeKind::Boolean>(BooleanLiteral{.value = v}); }

Expression case1(Expression when, Expression then, std::optional<Expression> otherwise) {
  Whens w;
  w.emplace_back(std::move(when), std::move(then));
  return case_of(std::move(w), std::move(otherwise));
}

DataType timestamp_type(bool tz = false) { return DataType(DataType::Timestamp{.timezone = tz}); }

Expression at_time_zone(Expression e, Expression zone) {
  AtTimeZone at;
  at.this_ = std::move(e);
  at.zone = std::move(zone);
  return Expression::make<NodeKind::AtTimeZone>(std::move(at));
}

Expression var_arg(NodeKind kind, Args args) {
  VarArgFunc v;
  v.expressions = std::move(args);
  return Expression(kind, std::move(v));
}

Expression array_of(Args items) {
  Array a;
  a.expressions = std::move(items);
  return Expression::make<NodeKind::Array>(std::move(a));
}

Expression subscript(Expression e, Expression index) {
  Subscript s;
  s.this_ = std::move(e);
  s.index = std::move(index);
  return Expression::make<NodeKind::Subscript>(std::move(s));
}

Expression named_arg(std::string_view name, Expression value) {
  NamedArgument n;
  n.name = identifier_new(name);
  n.value = std::move(value);
  n.separator = NamedArgSeparator::ColonEq;
  return Expression::make<NodeKind::NamedArgument>(std::move(n));
}

std::optional<double> number_value(const Expression& e) {
  const std::string* t = number_literal_value(e);
  if (!t) return std::nullopt;
  double v = 0;
  auto [ptr, ec] = std::from_chars(t->data(), t->data() + t->size(), v);
  if (ec != std::errc() || ptr != t->data() + t->size()) return std::nullopt;
  return v;
}

bool is_number_text(const Expression& e, std::string_view text) {
  const std::string* t = number_literal_value(e);
  return t && *t == text;
}

// ---- Dates and times ----

Expression time_from_parts(Args a) {
  if (a.size() == 3) {
    std::optional<double> h = number_value(a[0]), m = number_value(a[1]), s = number_value(a[2]);
    if (h && m && s && *h >= 0 && *h < 24 && *m >= 0 && *m < 60 && *s >= 0 && *s < 60) return call("MAKE_TIME", std::move(a));
  }
  Expression hours = paren_node(bin(NodeKind::Mul, std::move(a[0]), num(3600)));
  Expression minutes = paren_node(bin(NodeKind::Mul, std::move(a[1]), num(60)));
  Expression total = bin(NodeKind::Add, bin(NodeKind::Add, std::move(hours), std::move(minutes)), std::move(a[2]));
  if (a.size() == 4)
    total = bin(NodeKind::Add, std::move(total),
                paren_node(bin(NodeKind::Div, std::move(a[3]), number_literal_text("1000000000.0"))));
  Expression midnight = cast_node(str("00:00:00"), DataType(DataType::Time{}));
  return bin(NodeKind::Add, std::move(midnight), interval_of(paren_node(std::move(total)), IntervalUnit::Second));
}

Expression date_from_parts(Args a) {
  Expression month = paren_if_arithmetic(std::move(a[1]));
  Expression day = paren_if_arithmetic(std::move(a[2]));
  Expression start = call("MAKE_DATE", args_of(std::move(a[0]), num(1), num(1)));
  Expression months = interval_of(paren_node(bin(NodeKind::Sub, std::move(month), num(1))), IntervalUnit::Month);
  Expression days = interval_of(paren_node(bin(NodeKind::Sub, std::move(day), num(1))), IntervalUnit::Day);
  return cast_node(bin(NodeKind::Add, bin(NodeKind::Add, std::move(start), std::move(months)), std::move(days)),
                 DataType(DataType::Date{}));
}

bool is_fractional_literal(const Expression& e) {
  const std::string* t = number_literal_value(e);
  return t && t->find('.') != std::string::npos;
}

Expression add_months(Args a) {
  Expression d = std::move(a[0]);
  Expression n = std::move(a[1]);
  std::optional<DataType> result_type;
  if (d.is(NodeKind::Cast)) result_type = clone(*d.as<Cast>().to);
  if (string_literal_value(d)) d = cast_node(std::move(d), timestamp_type());
  bool fraction = is_fractional_literal(n) ||
                  (n.is(NodeKind::Neg) && is_fractional_literal(n.as<UnaryOp>().this_)) ||
                  (n.is(NodeKind::Cast) && n.as<Cast>().to->tag() == DataType::Tag::Decimal);
  Expression m;
  if (fraction) {
    m = call("TO_MONTHS", args_of(cast_node(call("ROUND", args_of(std::move(n))), DataType(DataType::Int{}))));
  } else {
    const std::string* t = number_literal_value(n);
    bool negative = n.is(NodeKind::Null) || (t && t->starts_with('-')) || n.is(NodeKind::Neg);
    m = interval_of(negative ? paren_node(std::move(n)) : std::move(n), IntervalUnit::Month);
  }
  Expression test = bin(NodeKind::Eq, call("LAST_DAY", args_of(d.clone())), d.clone());
  Expression end_of_month = call("LAST_DAY", args_of(bin(NodeKind::Add, d.clone(), m.clone())));
  Expression r = case1(std::move(test), std::move(end_of_month), bin(NodeKind::Add, std::move(d), std::move(m)));
  if (result_type) return cast_node(std::move(r), std::move(*result_type));
  return r;
}

IntervalUnit slice_unit(const Expression& u) {
  std::string text;
  if (const std::string* s = string_literal_value(u)) text = *s;
  else if (u.is(NodeKind::Identifier)) text = u.as<Identifier>().name;
  else if (const Column* c = u.get_if<Column>()) text = c->name.name;
  else text = "DAY";
  std::string upper = upper_unicode(text);
  if (upper == "YEAR") return IntervalUnit::Year;
  if (upper == "QUARTER") return IntervalUnit::Quarter;
  if (upper == "MONTH") return IntervalUnit::Month;
  if (upper == "WEEK") return IntervalUnit::Week;
  if (upper == "HOUR") return IntervalUnit::Hour;
  if (upper == "MINUTE") return IntervalUnit::Minute;
  if (upper == "SECOND") return IntervalUnit::Second;
  return IntervalUnit::Day;
}

Expression time_slice(Args a) {
  IntervalUnit unit = slice_unit(a[2]);
  bool to_end = false;
  if (a.size() >= 4)
    if (const std::string* side = string_literal_value(a[3])) to_end = upper_unicode(*side) == "END";
  bool date_input = a[0].is(NodeKind::Cast) && a[0].as<Cast>().to->tag() == DataType::Tag::Date;
  Expression bucket = call("TIME_BUCKET", args_of(interval_of(a[1].clone(), unit), a[0].clone()));
  if (!to_end) return bucket;
  Expression end = bin(NodeKind::Add, std::move(bucket), interval_of(std::move(a[1]), unit));
  if (date_input) return cast_node(std::move(end), DataType(DataType::Date{}));
  return end;
}

Expression previous_day(Args a) {
  Expression t = weekday_number(a[1]);
  Expression d = std::move(a[0]);
  Expression p1 = paren_node(bin(NodeKind::Sub, call("ISODOW", args_of(d.clone())), std::move(t)));
  Expression p2 = paren_node(bin(NodeKind::Add, std::move(p1), num(6)));
  Expression p3 = paren_node(bin(NodeKind::Mod, std::move(p2), num(7)));
  Expression p4 = paren_node(bin(NodeKind::Add, std::move(p3), num(1)));
  return cast_node(bin(NodeKind::Sub, std::move(d), interval_of(std::move(p4), IntervalUnit::Day)), DataType(DataType::Date{}));
}

// ---- Collections, structs, booleans, bits, text ----

Expression left_chain(NodeKind kind, Args items) {
  Expression out = std::move(items[0]);
  for (std::size_t i = 1; i < items.size(); ++i) out = bin(kind, std::move(out), std::move(items[i]));
  return out;
}

Expression length_of(const Expression& e) { return call("LENGTH", args_of(e.clone())); }

Expression arrays_zip(const Args& a) {
  Args nulls, empties;
  for (const Expression& e : a) {
    nulls.push_back(is_null_of(e.clone()));
    empties.push_back(bin(NodeKind::Eq, length_of(e), num(0)));
  }
  Expression bound;
  if (a.size() == 1) {
    bound = length_of(a[0]);
  } else {
    Args null_lengths, lengths;
    for (const Expression& e : a) {
      null_lengths.push_back(is_null_of(length_of(e)));
      lengths.push_back(length_of(e));
    }
    bound = case1(left_chain(NodeKind::Or, std::move(null_lengths)), null_literal(),
                  var_arg(NodeKind::Greatest, std::move(lengths)));
  }
  Struct s;
  for (std::size_t i = 0; i < a.size(); ++i) {
    Expression base = var_arg(NodeKind::Coalesce, args_of(a[i].clone(), array_of({})));
    Expression index = bin(NodeKind::Add, column_named("__i"), num(1));
    std::string field(1, '$');
    field += std::to_string(i + 1);
    s.fields.emplace_back(std::move(field), subscript(std::move(base), std::move(index)));
  }
  Expression f = lambda_of("__i", Expression::make<NodeKind::Struct>(std::move(s)));
  Expression body = call("LIST_TRANSFORM", args_of(call("RANGE", args_of(num(0), std::move(bound))), std::move(f)));
  Whens whens;
  whens.emplace_back(left_chain(NodeKind::Or, std::move(nulls)), null_literal());
  whens.emplace_back(left_chain(NodeKind::And, std::move(empties)), array_of({}));
  return case_of(std::move(whens), std::move(body));
}

Expression struct_pack(Args a) {
  Struct s;
  for (Expression& e : a) {
    if (NamedArgument* n = e.get_if<NamedArgument>(); n && e.is(NodeKind::NamedArgument))
      s.fields.emplace_back(std::move(n->name.name), std::move(n->value));
    else
      s.fields.emplace_back(std::nullopt, std::move(e));
  }
  return Expression::make<NodeKind::Struct>(std::move(s));
}

Expression object_construct(Args a) {
  if (a.empty()) return call("STRUCT_PACK", {});
  Struct s;
  for (std::size_t i = 0; i + 1 < a.size(); i += 2) {
    std::optional<std::string> name;
    if (const std::string* t = string_literal_value(a[i])) name = *t;
    s.fields.emplace_back(std::move(name), std::move(a[i + 1]));
  }
  return Expression::make<NodeKind::Struct>(std::move(s));
}

Expression object_insert(Args a) {
  std::string key = "key";
  if (const std::string* t = string_literal_value(a[1])) key = *t;
  bool empty_object = false;
  if (const Function* f = a[0].get_if<Function>()) {
    UpperName name(f->name);
    empty_object = f->args.empty() && (name.view() == "STRUCT_PACK" || name.view() == "OBJECT_CONSTRUCT");
  } else if (const Struct* s = a[0].get_if<Struct>()) {
    empty_object = s->fields.empty();
  }
  Expression field = named_arg(key, std::move(a[2]));
  if (empty_object) return call("STRUCT_PACK", args_of(std::move(field)));
  return call("STRUCT_INSERT", args_of(std::move(a[0]), std::move(field)));
}

Expression to_boolean(Expression x, bool strict) {
  auto upper_text = [&] { return unary_func_node(NodeKind::Upper, cast_node(x.clone(), DataType(DataType::Text{}))); };
  Whens whens;
  whens.emplace_back(bin(NodeKind::Eq, upper_text(), str("ON")), boolean(true));
  whens.emplace_back(bin(NodeKind::Eq, upper_text(), str("OFF")), boolean(false));
  if (strict) {
    Expression nan = call("ISNAN", args_of(try_cast_node(x.clone(), custom_type("REAL"))));
    Expression inf = call("ISINF", args_of(try_cast_node(x.clone(), custom_type("REAL"))));
    whens.emplace_back(bin(NodeKind::Or, std::move(nan), std::move(inf)),
                       call("ERROR", args_of(str("TO_BOOLEAN: Non-numeric values NaN and INF are not supported"))));
    return case_of(std::move(whens), cast_node(std::move(x), DataType(DataType::Boolean{})));
  }
  return case_of(std::move(whens), try_cast_node(std::move(x), DataType(DataType::Boolean{})));
}

bool is_binary_cast(const Expression& e) {
  if (!e.is(NodeKind::Cast)) return false;
  const DataType& t = *e.as<Cast>().to;
  switch (t.tag()) {
    case DataType::Tag::Binary: case DataType::Tag::VarBinary: case DataType::Tag::Blob: return true;
    case DataType::Tag::Custom: return t.as<DataType::Custom>().name == "BLOB";
    default: return false;
  }
}

Expression bit_shift(NodeKind kind, Args a) {
  if (is_binary_cast(a[0])) {
    Expression shifted = bin(kind, cast_node(std::move(a[0]), custom_type("BIT")), std::move(a[1]));
    return cast_node(std::move(shifted), custom_type("BLOB"));
  }
  return bin(kind, cast_node(std::move(a[0]), custom_type("INT128")), std::move(a[1]));
}

Expression url_safe_base64(Expression e) {
  e = call("REPLACE", args_of(std::move(e), str("-"), str("+")));
  e = call("REPLACE", args_of(std::move(e), str("_"), str("/")));
  return call("REPLACE", args_of(std::move(e), str("+"), str("=")));
}

Expression base64_encode(Args a) {
  if (a.size() == 1) return call("TO_BASE64", std::move(a));
  std::string width = "76";
  if (const std::string* t = number_literal_value(a[1])) width = *t;
  Expression pattern = expr::string_literal_from_string("(.{" + width + "})");
  Expression newline = bin(NodeKind::Concat, str("\\1"), call("CHR", args_of(num(10))));
  Expression wrapped = call("REGEXP_REPLACE", args_of(call("TO_BASE64", args_of(std::move(a[0]))), std::move(pattern),
                                                      std::move(newline), str("g")));
  return call("RTRIM", args_of(std::move(wrapped), call("CHR", args_of(num(10)))));
}

Result<Expression> regexp_replace(Function f) {
  Args& a = f.args;
  switch (a.size()) {
    case 2:
      a.push_back(str(""));
      return call("REGEXP_REPLACE", std::move(a));
    case 3:
      return keep(std::move(f));
    case 4:
      if (!number_literal_value(a[3])) return keep(std::move(f));
      return call("REGEXP_REPLACE", args_of(std::move(a[0]), std::move(a[1]), std::move(a[2]), str("g")));
    default:
      break;
  }
  if (a.size() < 5) return keep(std::move(f));
  std::string flags;
  if (a.size() > 5)
    if (const std::string* t = string_literal_value(a[5])) flags = *t;
  if (is_number_text(a[4], "0") && flags.find('g') == std::string::npos) flags += 'g';
  return call("REGEXP_REPLACE", args_of(std::move(a[0]), std::move(a[1]), std::move(a[2]),
                                        expr::string_literal_from_string(std::move(flags))));
}

constexpr std::string_view kMinhashCombine =
    "SELECT JSON_OBJECT('state', LIST(min_h ORDER BY idx NULLS FIRST), 'type', 'minhash', 'version', 1) FROM (SELECT "
    "pos AS idx, MIN(val) AS min_h FROM UNNEST(LIST({0})) AS _(sig) JOIN UNNEST(CAST(sig -> '$.state' AS UBIGINT[])) "
    "WITH ORDINALITY AS t(val, pos) ON TRUE GROUP BY pos)";
constexpr std::string_view kApproximateSimilarity =
    "SELECT CAST(SUM(CASE WHEN num_distinct = 1 THEN 1 ELSE 0 END) AS DOUBLE) / COUNT(*) FROM (SELECT pos, "
    "COUNT(DISTINCT h) AS num_distinct FROM (SELECT h, pos FROM UNNEST(LIST({0})) AS _(sig) JOIN "
    "UNNEST(CAST(sig -> '$.state' AS UBIGINT[])) WITH ORDINALITY AS s(h, pos) ON TRUE) GROUP BY pos)";

}  // namespace

Result<Expression> apply_long_rule(Rule rule, Function f) {
  Args& a = f.args;
  const std::size_t n = a.size();
  switch (rule) {
    case Rule::UuidString:
      return call(n == 0 ? "UUID" : "UUID_STRING", std::move(a));
    case Rule::EditDistance3: {
      if (n != 3) return call("LEVENSHTEIN", std::move(a));
      Expression lev = call("LEVENSHTEIN", args_of(a[0].clone(), a[1].clone()));
      Expression test = bin(NodeKind::Or, is_null_of(lev.clone()), is_null_of(a[2].clone()));
      return case1(std::move(test), null_literal(), var_arg(NodeKind::Least, args_of(std::move(lev), std::move(a[2]))));
    }
    case Rule::ApproxDistinct:
      if (n >= 2) a.resize(1);
      return call("APPROX_COUNT_DISTINCT", std::move(a));
    case Rule::EditDistance:
      if (n < 2) break;
      a.resize(2);
      return call("LEVENSHTEIN", std::move(a));
    case Rule::GenerateSeries:
      if (n != 1) break;
      return call("GENERATE_SERIES", args_of(num(0), std::move(a[0])));
    case Rule::RegexpExtract:
      if (n != 3 || !is_number_text(a[2], "0")) break;
      a.resize(2);
      return call("REGEXP_EXTRACT", std::move(a));
    case Rule::RegexpExtractAll:
      if (n != 3) break;
      if (is_number_text(a[2], "0")) a.resize(2);
      return call("REGEXP_EXTRACT_ALL", std::move(a));
    case Rule::ListValue:
      return array_of(std::move(a));
    case Rule::EqualNull:
      if (n != 2) break;
      return bin(NodeKind::NullSafeEq, std::move(a[0]), std::move(a[1]));
    case Rule::GreatestIgnoreNulls:
      return var_arg(NodeKind::Greatest, std::move(a));
    case Rule::LeastIgnoreNulls:
      return var_arg(NodeKind::Least, std::move(a));
    case Rule::CurrentDateLong:
      return Expression::make<NodeKind::CurrentDate>();
    case Rule::GetCurrentTime:
      return Expression::make<NodeKind::CurrentTime>(CurrentTime{});
    case Rule::CurrentLocalTimestamp:
      return Expression::make<NodeKind::Localtimestamp>(Localtimestamp{});
    case Rule::JsonExtract:
    case Rule::JsonExtractString:
      if (n != 2) break;
      return json_arrow(rule == Rule::JsonExtract ? NodeKind::JsonExtract : NodeKind::JsonExtractScalar, std::move(a[0]),
                        std::move(a[1]));
    case Rule::JsonExtractPath:
    case Rule::JsonExtractPathText:
      if (n < 2) break;
      return json_arrow(rule == Rule::JsonExtractPath ? NodeKind::JsonExtract : NodeKind::JsonExtractScalar,
                        std::move(a[0]), std::move(a[1]));
    case Rule::YearOfWeek: {
      if (n != 1) break;
      ExtractFunc e;
      e.this_ = std::move(a[0]);
      e.field = DateTimeField(DateTimeField::Custom{.value = "ISOYEAR"});
      return Expression::make<NodeKind::Extract>(std::move(e));
    }
    case Rule::ArraySort:
      if (n < 1) break;
      a.resize(1);
      return call("ARRAY_SORT", std::move(a));
    case Rule::TryToDouble:
      if (n != 1) break;
      return try_cast_node(std::move(a[0]), DataType(DataType::Double{}));
    case Rule::TryToTime:
      if (n == 1) return try_cast_node(std::move(a[0]), DataType(DataType::Time{}));
      if (n != 2) break;
      return try_cast_node(call("TRY_STRPTIME", args_of(std::move(a[0]), format_elements_literal_to_strftime(std::move(a[1])))),
                         DataType(DataType::Time{}));
    case Rule::TryToDate:
      if (n == 1) return try_cast_node(std::move(a[0]), DataType(DataType::Date{}));
      if (n != 2) break;
      return cast_node(cast_node(call("TRY_STRPTIME", args_of(std::move(a[0]), format_elements_literal_to_strftime(std::move(a[1])))),
                             timestamp_type()),
                     DataType(DataType::Date{}));
    case Rule::TryToTimestamp:
      if (n == 1) return try_cast_node(std::move(a[0]), timestamp_type());
      if (n != 2) break;
      return cast_node(call("TRY_STRPTIME", args_of(std::move(a[0]), format_elements_literal_to_strftime(std::move(a[1])))),
                     timestamp_type());
    case Rule::FromIso8601:
      if (n != 1) break;
      return cast_node(std::move(a[0]), timestamp_type(true));
    case Rule::LogicalOr:
    case Rule::LogicalAnd:
      if (n != 1) break;
      return call(rule == Rule::LogicalOr ? "BOOL_OR" : "BOOL_AND",
                  args_of(cast_node(std::move(a[0]), DataType(DataType::Boolean{}))));
    case Rule::ZeroIfNull:
      if (n != 1) break;
    {
      Expression test = is_null_of(a[0].clone());
      return case1(std::move(test), num(0), std::move(a[0]));
    }
    case Rule::NullIfZero:
      if (n != 1) break;
    {
      Expression test = bin(NodeKind::Eq, a[0].clone(), num(0));
      return case1(std::move(test), null_literal(), std::move(a[0]));
    }
    case Rule::SafeDivide:
      if (n != 2) break;
    {
      Expression test = bin(NodeKind::Neq, a[1].clone(), num(0));
      return case1(std::move(test), bin(NodeKind::Div, std::move(a[0]), std::move(a[1])), null_literal());
    }
    case Rule::IsNullValue:
      if (n != 1) break;
      return bin(NodeKind::Eq, call("JSON_TYPE", std::move(a)), str("NULL"));
    case Rule::CheckJson: {
      if (n != 1) break;
      Expression test = bin(NodeKind::Or, bin(NodeKind::Or, is_null_of(a[0].clone()), bin(NodeKind::Eq, a[0].clone(), str(""))),
                            call("JSON_VALID", args_of(a[0].clone())));
      return case1(std::move(test), null_literal(), str("Invalid JSON"));
    }
    case Rule::TryParseJson:
      if (n != 1) break;
    {
      Expression test = call("JSON_VALID", args_of(a[0].clone()));
      return case1(std::move(test), cast_node(std::move(a[0]), DataType(DataType::Json{})), null_literal());
    }
    case Rule::TimestampFromParts:
      if (n == 6) return call("MAKE_TIMESTAMP", std::move(a));
      [[fallthrough]];
    case Rule::TimestampNtzFromParts:
      if (n != 2) break;
      return bin(NodeKind::Add, std::move(a[0]), std::move(a[1]));
    case Rule::TimeFromParts:
      if (n != 3 && n != 4) break;
      return time_from_parts(std::move(a));
    case Rule::DateParse:
    case Rule::DateFormat:
      if (n < 2) break;
      a[1] = percent_format_to_strftime(a[1]);
      return call(rule == Rule::DateParse ? "STRPTIME" : "STRFTIME", std::move(a));
    case Rule::ParseTimestamp:
      if (n < 2) break;
      return call("STRPTIME", args_of(std::move(a[1]), fractional_seconds_format_fix(std::move(a[0]))));
    case Rule::ToTimestamp:
      if (n != 2) break;
      if (number_literal_value(a[1])) {
        Expression scale = call("POWER", args_of(num(10), std::move(a[1])));
        Expression ts = call("TO_TIMESTAMP", args_of(bin(NodeKind::Div, std::move(a[0]), std::move(scale))));
        return at_time_zone(std::move(ts), str("UTC"));
      }
      return call("STRPTIME", args_of(std::move(a[0]), format_elements_literal_to_strftime(std::move(a[1]))));
    case Rule::TimestampAdd:
      if (n != 3) break;
      return duckdb_dateadd_by_unit(std::move(a));
    case Rule::TimestampDiff:
      if (n != 3) break;
      return duckdb_datediff_by_unit(std::move(a));
    case Rule::ConvertTimezone:
      if (n == 2) return at_time_zone(cast_node(std::move(a[1]), timestamp_type()), std::move(a[0]));
      if (n == 3)
        return at_time_zone(at_time_zone(cast_node(std::move(a[2]), timestamp_type()), std::move(a[0])), std::move(a[1]));
      break;
    case Rule::TimestampTzFromParts: {
      if (n != 8) break;
      Expression zone = std::move(a[7]);
      a.resize(6);
      return at_time_zone(call("MAKE_TIMESTAMP", std::move(a)), std::move(zone));
    }
    case Rule::TimestampLtzFromParts:
      if (n != 6) break;
      return cast_node(call("MAKE_TIMESTAMP", std::move(a)), timestamp_type(true));
    case Rule::DateFromParts:
      if (n != 3) break;
      return date_from_parts(std::move(a));
    case Rule::AddMonths:
      if (n != 2) break;
      return add_months(std::move(a));
    case Rule::TimeSlice:
      if (n < 3) break;
      return time_slice(std::move(a));
    case Rule::PreviousDay:
      if (n != 2) break;
      return previous_day(std::move(a));
    case Rule::ArraysZip:
      if (n < 1) break;
      return arrays_zip(a);
    case Rule::ArrayCompact:
      if (n != 1) break;
      return call("LIST_FILTER", args_of(std::move(a[0]), lambda_of("_u", not_of(is_null_of(column_named("_u"))))));
    case Rule::ArrayUniqueAgg: {
      if (n != 1) break;
      AggFunc agg;
      agg.filter = not_of(is_null_of(a[0].clone()));
      agg.this_ = std::move(a[0]);
      agg.distinct = true;
      agg.name = "LIST";
      return Expression::make<NodeKind::ArrayAgg>(std::move(agg));
    }
    case Rule::StructPack:
      return struct_pack(std::move(a));
    case Rule::ObjectConstruct:
      return object_construct(std::move(a));
    case Rule::ObjectInsert:
      if (n != 3) break;
      return object_insert(std::move(a));
    case Rule::ToBoolean:
    case Rule::TryToBoolean:
      if (n != 1) break;
      return to_boolean(std::move(a[0]), rule == Rule::ToBoolean);
    case Rule::BitShiftLeft:
    case Rule::BitShiftRight:
      if (n != 2) break;
      return bit_shift(rule == Rule::BitShiftLeft ? NodeKind::BitwiseLeftShift : NodeKind::BitwiseRightShift, std::move(a));
    case Rule::BitmapBitPosition: {
      if (n != 1) break;
      Expression x = std::move(a[0]);
      Expression test = bin(NodeKind::Gt, x.clone(), num(0));
      Expression shifted = bin(NodeKind::Sub, x.clone(), num(1));
      Expression c = case1(std::move(test), std::move(shifted), unary_func_node(NodeKind::Abs, std::move(x)));
      return bin(NodeKind::Mod, paren_node(std::move(c)), num(32768));
    }
    case Rule::Base64Encode:
      if (n < 1) break;
      return base64_encode(std::move(a));
    case Rule::Base64DecodeString:
    case Rule::Base64DecodeBinary: {
      if (n < 1) break;
      Expression input = n == 1 ? std::move(a[0]) : url_safe_base64(std::move(a[0]));
      Expression bytes = call("FROM_BASE64", args_of(std::move(input)));
      if (rule == Rule::Base64DecodeBinary) return bytes;
      return call("DECODE", args_of(std::move(bytes)));
    }
    case Rule::RegexpReplace:
      return regexp_replace(std::move(f));
    case Rule::MinhashCombine:
    case Rule::ApproximateSimilarity:
      if (n != 1) break;
      return instantiate_sql_template(rule == Rule::MinhashCombine ? kMinhashCombine : kApproximateSimilarity, {&a[0]});
    default:
      break;
  }
  return keep(std::move(f));
}

}  // namespace zsql::duckdb_rules
