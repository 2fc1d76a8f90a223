// The collections family: arrays, maps, structs and series whose spelling or semantics differ
// between dialects.
#include <limits>

#include "transpile/normalize_internal.hpp"

namespace zsql::norm {

namespace {

using D = DialectType;
constexpr DialectSet kTsqlFamily{D::TSQL, D::Fabric};
constexpr DialectSet kHiveFamily{D::Hive, D::Spark, D::Databricks};
constexpr DialectSet kTrinoFamily{D::Trino, D::Presto, D::Athena};

enum CollectionAction : uint8_t {
  kArrayGenerateRange = 0,
  kArrayLength = 1,
  kArrayConstructor = 2,
  kElementAt = 3,
  kArrayOfStructs = 4,
  kSubscriptZeroBased = 5,
  kArrayLiteralForm = 6,
  kStructLiteral = 7,
  kStructCall = 8,
  kArrayContains = 9,
  kMapFromArrays = 10,
  kGenerateSeries = 11,
  kArraySum = 12,
  kArraySizeRepeatedCount = 13,
  kArrayAny = 14,
  kArrayRemove = 15,
  kArrayReverse = 16,
  kArraySizeNode = 17,
  kArrayExcept = 18,
  kArrayPositionSwap = 19,
  kArrayDistinctNulls = 20,
  kArrayDistinct = 21,
  kArrayContainsNulls = 22,
  kArrayPositionZeroBased = 23,
};

template <class... A>
std::vector<Expression> args_of(A&&... a) {
  std::vector<Expression> v;
  (v.push_back(std::forward<A>(a)), ...);
  return v;
}

Expression fn(std::string_view name, std::vector<Expression> args) { return make_function(name, std::move(args)); }

Expression unary(NodeKind kind, Expression x) {
  UnaryFunc f;
  f.this_ = std::move(x);
  return Expression(kind, std::move(f));
}

Expression binary_func(NodeKind kind, Expression a, Expression b) {
  BinaryFunc f;
  f.this_ = std::move(a);
  f.expression = std::move(b);
  return Expression(kind, std::move(f));
}

Expression lambda(std::vector<std::string_view> params, Expression body) {
  LambdaExpr l;
  for (std::string_view p : params) l.parameters.push_back(identifier_new(p));
  l.body = std::move(body);
  return Expression::make<NodeKind::Lambda>(std::move(l));
}

Expression column(std::string_view name) { return expr::column_from_name(name); }

Expression array_func(std::vector<Expression> elements, bool brackets) {
  ArrayConstructor a;
  a.expressions = std::move(elements);
  a.bracket_notation = brackets;
  return Expression::make<NodeKind::ArrayFunc>(std::move(a));
}

bool positive_i64_literal(const Expression& e) {
  const std::string* text = number_literal_text(e);
  if (text == nullptr) return false;
  auto v = read_i64(*text);
  return v && *v > 0;
}

}  // namespace

// ---- Triggers -----------------------------------------------------------------------------

namespace {

bool without_brackets(const Expression& n, const NormalizationContext&) { return !n.as<ArrayConstructor>().bracket_notation; }
bool with_brackets(const Expression& n, const NormalizationContext&) { return n.as<ArrayConstructor>().bracket_notation; }
bool positive_literal_index(const Expression& n, const NormalizationContext&) {
  return positive_i64_literal(n.as<Subscript>().index);
}
bool curly_map(const Expression& n, const NormalizationContext&) { return n.as<MapConstructor>().curly_brace_syntax; }
bool not_duckdb_pair(const Expression&, const NormalizationContext& c) { return !(c.read == D::DuckDB && c.write == D::DuckDB); }
bool towards_snowflake_from_elsewhere(const Expression&, const NormalizationContext& c) {
  return (c.write == D::Snowflake && c.read != D::Snowflake) || in(c.write, {D::Trino, D::Presto});
}

constexpr DialectSet kAny = kAnyDialect;

// The kind triggers of the family, in the order they are tried.
constexpr KindRule kCollectionRules[] = {
    {NodeKind::ArrayLength, kAny, kAny, nullptr, kArrayLength},
    {NodeKind::ArraySize, kAny, {D::Drill}, nullptr, kArraySizeNode},
    {NodeKind::ArraySize, kAny, kAny, nullptr, kArrayLength},
    {NodeKind::Cardinality, kAny, kAny, not_duckdb_pair, kArrayLength},
    {NodeKind::ArrayFunc, kAny,
     {D::BigQuery, D::Snowflake, D::DuckDB, D::Hive, D::Spark, D::Trino, D::Presto, D::ClickHouse, D::Databricks,
      D::Athena, D::StarRocks},
     without_brackets, kArrayConstructor},
    {NodeKind::ArrayFunc, {D::BigQuery}, {D::Redshift}, with_brackets, kArrayLiteralForm},
    {NodeKind::Array, kAny, {D::PostgreSQL, D::Redshift}, nullptr, kArrayLiteralForm},
    {NodeKind::ElementAt, kAny, {D::PostgreSQL, D::BigQuery}, nullptr, kElementAt},
    {NodeKind::Subscript, {D::PostgreSQL, D::DuckDB, D::Trino, D::Presto, D::Redshift, D::ClickHouse},
     {D::BigQuery, D::Hive, D::Spark, D::Databricks}, positive_literal_index, kSubscriptZeroBased},
    {NodeKind::Struct, {D::DuckDB}, {D::BigQuery, D::Trino, D::Presto}, nullptr, kStructLiteral},
    {NodeKind::MapFunc, {D::DuckDB}, {D::BigQuery, D::Trino, D::Presto}, curly_map, kStructLiteral},
    {NodeKind::MapFromArrays, kAny, all_but({D::Spark, D::Databricks}), nullptr, kMapFromArrays},
    {NodeKind::ArrayContains, {D::Snowflake}, {D::DuckDB}, nullptr, kArrayContainsNulls},
    {NodeKind::ArrayContains, kAny, kAny, towards_snowflake_from_elsewhere, kArrayContains},
    {NodeKind::ArrayPosition, {D::Snowflake}, {D::DuckDB}, nullptr, kArrayPositionZeroBased},
    {NodeKind::ArrayPosition, all_but({D::Snowflake}), {D::Snowflake}, nullptr, kArrayPositionSwap},
    {NodeKind::ArrayReverse, kAny, {D::ClickHouse}, nullptr, kArrayReverse},
    {NodeKind::ArrayDistinct, {D::Snowflake}, {D::DuckDB}, nullptr, kArrayDistinctNulls},
    {NodeKind::ArrayDistinct, kAny, {D::ClickHouse}, nullptr, kArrayDistinct},
    {NodeKind::ArrayExcept, kAny, {D::Snowflake, D::DuckDB, D::Trino, D::Presto, D::Athena}, nullptr, kArrayExcept},
    {NodeKind::ArrayRemove, kAny, {D::BigQuery, D::DuckDB, D::ClickHouse}, nullptr, kArrayRemove},
};

}  // namespace

std::optional<uint8_t> collections_trigger(const Expression& node, const NormalizationContext& c) {
  return first_kind_rule<kCollectionRules>(node, c);
}

std::optional<uint8_t> collections_function_trigger(const Function& f, std::string_view n,
                                                    const NormalizationContext& c) {
  const size_t argc = f.args.size();
  if (n == "ARRAY_GENERATE_RANGE")
    return argc >= 2 && c.read == D::Snowflake ? std::optional<uint8_t>(kArrayGenerateRange) : std::nullopt;
  if (n == "GENERATE_SERIES") {
    if (!in(c.read, {D::PostgreSQL, D::Redshift})) return std::nullopt;
    if ((argc == 1 || argc == 2) && !in(c.write, {D::PostgreSQL, D::Redshift, D::TSQL, D::Fabric}))
      return kGenerateSeries;
    if (argc >= 3 && !in(c.write, kTsqlFamily)) return kGenerateSeries;
    return std::nullopt;
  }
  if (n == "ARRAY") {
    if (c.read == D::BigQuery) {
      if (c.write == D::Snowflake && argc == 1 && f.args[0].is(NodeKind::Select)) {
        const Select& s = f.args[0].as<Select>();
        if (s.kind.has_value() && *s.kind == "STRUCT") return kArrayOfStructs;
      }
      return std::nullopt;
    }
    if (in(c.write,
           {D::BigQuery, D::Snowflake, D::DuckDB, D::Trino, D::Presto, D::ClickHouse, D::Athena, D::StarRocks}))
      return kArrayConstructor;
    return std::nullopt;
  }
  if (c.read == D::BigQuery) return std::nullopt;
  if (n == "STRUCT") {
    if (in(c.read, {D::Spark, D::Databricks}) && !in(c.write, kHiveFamily)) return kStructCall;
    return std::nullopt;
  }
  if (n == "ARRAY_SUM") return kArraySum;
  if (n == "ARRAY_SIZE") return c.write == D::Drill ? std::optional<uint8_t>(kArraySizeRepeatedCount) : std::nullopt;
  if (n == "ARRAY_ANY") return argc == 2 ? std::optional<uint8_t>(kArrayAny) : std::nullopt;
  return std::nullopt;
}

// ---- Rewrites -----------------------------------------------------------------------------

namespace {

Expression array_length(Expression node, DialectType write) {
  Expression x = std::move(node.as<UnaryFunc>().this_);
  switch (write) {
    case D::PostgreSQL:
    case D::Redshift:
      return fn("ARRAY_LENGTH", args_of(std::move(x), make_number(1)));
    case D::BigQuery:
    case D::DuckDB:
      return unary(NodeKind::ArrayLength, std::move(x));
    case D::Snowflake:
      return unary(NodeKind::ArraySize, std::move(x));
    case D::Hive:
    case D::Spark:
    case D::Databricks:
      return fn("SIZE", args_of(std::move(x)));
    case D::Trino:
    case D::Presto:
    case D::Athena:
      return unary(NodeKind::Cardinality, std::move(x));
    default:
      node.as<UnaryFunc>().this_ = std::move(x);
      return node;
  }
}

Expression array_constructor(Expression node, DialectType write) {
  if (node.is(NodeKind::Function)) {
    const bool brackets = in(write, {D::BigQuery, D::Snowflake, D::DuckDB, D::ClickHouse, D::StarRocks});
    return array_func(std::move(node.as<Function>().args), brackets);
  }
  ArrayConstructor& a = node.as<ArrayConstructor>();
  a.bracket_notation = true;
  a.use_list_keyword = false;
  return node;
}

Expression element_at(Expression node, DialectType write) {
  BinaryFunc& f = node.as<BinaryFunc>();
  Subscript s;
  if (write == D::PostgreSQL) {
    s.this_ = make_paren(std::move(f.this_));
    s.index = std::move(f.expression);
  } else {
    if (f.this_.is(NodeKind::ArrayFunc)) {
      f.this_.as<ArrayConstructor>().bracket_notation = true;
      f.this_.as<ArrayConstructor>().use_list_keyword = false;
    }
    s.this_ = std::move(f.this_);
    s.index = fn("SAFE_ORDINAL", args_of(std::move(f.expression)));
  }
  return Expression::make<NodeKind::Subscript>(std::move(s));
}

Expression generate_range(Expression node, DialectType write) {
  std::vector<Expression>& a = node.as<Function>().args;
  auto with_step = [&](std::vector<Expression> out) {
    if (a.size() >= 3) out.push_back(std::move(a[2]));
    return out;
  };
  auto sub_one = [](Expression e) { return make_binary(NodeKind::Sub, std::move(e), make_number(1)); };
  switch (write) {
    case D::PostgreSQL:
    case D::Redshift:
      return fn("GENERATE_SERIES", with_step(args_of(std::move(a[0]), sub_one(std::move(a[1])))));
    case D::BigQuery:
      return fn("GENERATE_ARRAY", with_step(args_of(std::move(a[0]), sub_one(std::move(a[1])))));
    case D::Snowflake:
      return fn("ARRAY_GENERATE_RANGE", with_step(args_of(std::move(a[0]), std::move(a[1]))));
    case D::DuckDB:
      return fn("RANGE", with_step(args_of(std::move(a[0]), std::move(a[1]))));
    case D::Trino:
    case D::Presto: {
      Expression end = minus_one(a[1]);
      return fn("SEQUENCE", with_step(args_of(std::move(a[0]), std::move(end))));
    }
    default: {
      Function& f = node.as<Function>();
      return fn(f.name, std::move(f.args));
    }
  }
}

Expression series_bound(DialectType write, Expression e) {
  if (in(write, {D::Hive, D::Spark, D::Trino, D::Presto, D::Databricks, D::Athena}) && e.is(NodeKind::CurrentTimestamp))
    return make_cast(std::move(e), timestamp_type());
  return e;
}

Expression series_step(DialectType write, Expression e) {
  const std::string* text = string_literal_text(e);
  if (text == nullptr) return e;
  std::string_view t = *text;
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\n' || t.front() == '\r'))
    t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\n' || t.back() == '\r'))
    t.remove_suffix(1);
  size_t digits = 0;
  while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9') ++digits;
  if (digits == 0 || digits == t.size()) return e;
  std::string n(t.substr(0, digits));
  std::string_view rest = t.substr(digits);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  std::string u = ascii_upper(rest);
  static constexpr std::string_view kUnits[] = {"DAY",     "DAYS", "HOUR",  "HOURS", "MINUTE", "MINUTES", "SECOND",
                                                "SECONDS", "WEEK", "WEEKS", "MONTH", "MONTHS", "YEAR",    "YEARS"};
  bool known = false;
  for (auto k : kUnits) known = known || u == k;
  if (!known) return e;
  const bool plural = u.size() > 3 && u.back() == 'S';
  std::string singular = plural ? u.substr(0, u.size() - 1) : u;
  if (in(write, {D::PostgreSQL, D::DuckDB, D::Redshift})) {
    std::string unit = (!plural && n != "1") ? singular + "S" : u;
    Interval iv;
    iv.this_ = make_string(n + " " + unit);
    return Expression::make<NodeKind::Interval>(std::move(iv));
  }
  IntervalUnit unit = IntervalUnit::Day;
  if (singular == "YEAR")
    unit = IntervalUnit::Year;
  else if (singular == "MONTH")
    unit = IntervalUnit::Month;
  else if (singular == "WEEK")
    unit = IntervalUnit::Week;
  else if (singular == "HOUR")
    unit = IntervalUnit::Hour;
  else if (singular == "MINUTE")
    unit = IntervalUnit::Minute;
  else if (singular == "SECOND")
    unit = IntervalUnit::Second;
  Interval iv;
  iv.this_ = make_string(n);
  iv.unit = IntervalUnitSpec(IntervalUnitSpec::Simple{.unit = unit, .use_plural = false});
  return Expression::make<NodeKind::Interval>(std::move(iv));
}

Expression generate_series(Expression node, DialectType write) {
  Function& f = node.as<Function>();
  if (!iequals(f.name, "GENERATE_SERIES") || f.args.size() < 2) return node;
  std::vector<Expression> a;
  a.push_back(series_bound(write, std::move(f.args[0])));
  a.push_back(series_bound(write, std::move(f.args[1])));
  if (f.args.size() >= 3) a.push_back(series_step(write, std::move(f.args[2])));
  switch (write) {
    case D::PostgreSQL:
    case D::Redshift:
      return fn("GENERATE_SERIES", std::move(a));
    case D::DuckDB:
      return fn("UNNEST", args_of(fn("GENERATE_SERIES", std::move(a))));
    case D::BigQuery:
      return fn("GENERATE_ARRAY", std::move(a));
    case D::Hive:
    case D::Spark:
    case D::Databricks:
      return fn("EXPLODE", args_of(fn("SEQUENCE", std::move(a))));
    case D::Trino:
    case D::Presto:
    case D::Athena:
      return fn("UNNEST", args_of(fn("SEQUENCE", std::move(a))));
    default:
      return fn("SEQUENCE", std::move(a));
  }
}

// ---- Structs.

using FieldList = std::vector<std::pair<std::string, Expression>>;

FieldList struct_fields(Expression& node) {
  FieldList fields;
  if (node.is(NodeKind::Struct)) {
    for (auto& [name, value] : node.as<Struct>().fields) {
      if (name.has_value())
        fields.emplace_back(*name, std::move(value));
      else if (value.is(NodeKind::NamedArgument)) {
        NamedArgument& arg = value.as<NamedArgument>();
        fields.emplace_back(arg.name.name, std::move(arg.value));
      } else
        fields.emplace_back(std::string(), std::move(value));
    }
    return fields;
  }
  MapConstructor& m = node.as<MapConstructor>();
  const size_t n = std::min(m.keys.size(), m.values.size());
  for (size_t i = 0; i < n; ++i) {
    std::string name;
    if (m.keys[i].is(NodeKind::Identifier))
      name = m.keys[i].as<Identifier>().name;
    else if (const std::string* s = string_literal_text(m.keys[i]))
      name = *s;
    fields.emplace_back(std::move(name), std::move(m.values[i]));
  }
  return fields;
}

FieldList call_fields(Expression& node) {
  FieldList fields;
  for (Expression& arg : node.as<Function>().args) {
    if (arg.is(NodeKind::Alias)) {
      Alias& a = arg.as<Alias>();
      fields.emplace_back(a.alias.name, std::move(a.this_));
    } else {
      fields.emplace_back(std::string(), std::move(arg));
    }
  }
  return fields;
}

std::optional<DataType> literal_type(const Expression& value) {
  if (value.is(NodeKind::Boolean)) return DataType(DataType::Boolean{});
  if (is_string_literal(value)) return varchar_type();
  if (const std::string* n = number_literal_text(value)) {
    if (n->find('.') != std::string::npos) return double_type();
    return integer_type(true);
  }
  return std::nullopt;
}

Expression typed_row(FieldList fields) {
  std::vector<StructField> types;
  bool typed = !fields.empty();
  for (const auto& [name, value] : fields) {
    std::optional<DataType> t = literal_type(value);
    if (!t) {
      typed = false;
      break;
    }
    StructField f;
    f.name = name;
    f.data_type = Box<DataType>(std::move(*t));
    types.push_back(std::move(f));
  }
  std::vector<Expression> values;
  for (auto& [name, value] : fields) values.push_back(std::move(value));
  Expression row = fn("ROW", std::move(values));
  if (!typed) return row;
  return make_cast(std::move(row), DataType(DataType::Struct{.fields = std::move(types), .nested = true}));
}

Expression bigquery_struct(FieldList fields) {
  std::vector<Expression> items;
  for (auto& [name, value] : fields) {
    if (name.empty()) {
      items.push_back(std::move(value));
      continue;
    }
    Alias a;
    a.this_ = std::move(value);
    a.alias = identifier_new(name);
    items.push_back(Expression::make<NodeKind::Alias>(std::move(a)));
  }
  return fn("STRUCT", std::move(items));
}

Expression array_of_structs(Expression node) {
  std::vector<Expression>& args = node.as<Function>().args;
  if (args.size() != 1 || !args[0].is(NodeKind::Select)) return node;
  Select& inner = args[0].as<Select>();
  if (!inner.kind.has_value() || *inner.kind != "STRUCT") return node;
  std::vector<Expression> pairs;
  for (Expression& item : inner.expressions) {
    if (item.is(NodeKind::Column)) {
      pairs.push_back(make_string(item.as<Column>().name.name));
      pairs.push_back(std::move(item));
    } else if (item.is(NodeKind::Alias)) {
      Alias& a = item.as<Alias>();
      pairs.push_back(make_string(a.alias.name));
      pairs.push_back(std::move(a.this_));
    } else {
      pairs.push_back(std::move(item));
    }
  }
  Select s;
  s.expressions.push_back(fn("ARRAY_AGG", args_of(fn("OBJECT_CONSTRUCT", std::move(pairs)))));
  s.from = std::move(inner.from);
  s.joins = std::move(inner.joins);
  s.where_clause = std::move(inner.where_clause);
  s.group_by = std::move(inner.group_by);
  s.having = std::move(inner.having);
  Subquery sub;
  sub.this_ = Expression::make<NodeKind::Select>(std::move(s));
  return Expression::make<NodeKind::Subquery>(std::move(sub));
}

// ---- Lambdas and subqueries.

Expression array_sum(Expression node, DialectType write) {
  std::vector<Expression>& a = node.as<Function>().args;
  auto reduce = [&](std::string_view name) {
    return fn(name,
              args_of(std::move(a[0]), make_number(0),
                      lambda({"acc", "x"}, make_binary(NodeKind::Add, make_identifier("acc"), make_identifier("x"))),
                      lambda({"acc"}, make_identifier("acc"))));
  };
  switch (write) {
    case D::DuckDB:
      return fn("LIST_SUM", std::move(a));
    case D::ClickHouse:
      return fn("arraySum", std::move(a));
    case D::Spark:
    case D::Databricks:
      if (a.empty()) return fn("ARRAY_SUM", {});
      return reduce("AGGREGATE");
    case D::Trino:
      if (a.size() == 1) return reduce("REDUCE");
      return fn("ARRAY_SUM", std::move(a));
    default:
      return fn("ARRAY_SUM", std::move(a));
  }
}

Expression empty_or_any_match(std::string_view length, const Expression& a, std::vector<Expression> extra,
                              Expression filtered) {
  std::vector<Expression> first = args_of(a.clone());
  for (const Expression& e : extra) first.push_back(e.clone());
  std::vector<Expression> second = args_of(std::move(filtered));
  for (Expression& e : extra) second.push_back(std::move(e));
  return make_paren(make_binary(NodeKind::Or, make_binary(NodeKind::Eq, fn(length, std::move(first)), make_number(0)),
                                make_binary(NodeKind::Neq, fn(length, std::move(second)), make_number(0))));
}

Expression unnest_of(Expression array, std::optional<Identifier> alias = std::nullopt) {
  UnnestFunc u;
  u.this_ = std::move(array);
  u.alias = std::move(alias);
  return Expression::make<NodeKind::Unnest>(std::move(u));
}

Expression select_from(Expression projection, Expression source, Expression where) {
  Select s;
  s.expressions.push_back(std::move(projection));
  From from;
  from.expressions.push_back(std::move(source));
  s.from = std::move(from);
  s.where_clause = Where{.this_ = std::move(where)};
  return Expression::make<NodeKind::Select>(std::move(s));
}

Expression array_any(Expression node, DialectType write) {
  std::vector<Expression>& args = node.as<Function>().args;
  if (args.size() != 2) return fn("ARRAY_ANY", std::move(args));
  Expression a = std::move(args[0]);
  Expression f = std::move(args[1]);
  auto param_and_body = [&]() -> std::pair<std::string, Expression> {
    if (f.is(NodeKind::Lambda) && !f.as<LambdaExpr>().parameters.empty()) {
      LambdaExpr& l = f.as<LambdaExpr>();
      return {l.parameters[0].name, std::move(l.body)};
    }
    return {"x", std::move(f)};
  };
  switch (write) {
    case D::PostgreSQL: {
      auto [p, body] = param_and_body();
      Alias source;
      source.this_ = unnest_of(a.clone());
      source.alias = identifier_new("_t0");
      source.column_aliases.push_back(identifier_new(p));
      Expression sub = select_from(column(p), Expression::make<NodeKind::Alias>(std::move(source)), std::move(body));
      return empty_or_any_match("ARRAY_LENGTH", a, args_of(make_number(1)), fn("ARRAY", args_of(std::move(sub))));
    }
    case D::BigQuery: {
      auto [p, body] = param_and_body();
      Expression sub = select_from(column(p), unnest_of(a.clone(), identifier_new(p)), std::move(body));
      return empty_or_any_match("ARRAY_LENGTH", a, {}, fn("ARRAY", args_of(std::move(sub))));
    }
    case D::DuckDB: {
      Expression filtered = fn("LIST_FILTER", args_of(a.clone(), std::move(f)));
      return empty_or_any_match("ARRAY_LENGTH", a, {}, std::move(filtered));
    }
    case D::Spark:
    case D::Databricks: {
      Expression filtered = fn("FILTER", args_of(a.clone(), std::move(f)));
      return empty_or_any_match("SIZE", a, {}, std::move(filtered));
    }
    case D::ClickHouse: {
      Expression filtered = fn("arrayFilter", args_of(std::move(f), a.clone()));
      return empty_or_any_match("LENGTH", a, {}, std::move(filtered));
    }
    case D::Teradata: {
      Expression filtered = fn("FILTER", args_of(a.clone(), std::move(f)));
      return empty_or_any_match("CARDINALITY", a, {}, std::move(filtered));
    }
    case D::Trino:
    case D::Presto:
    case D::Athena:
      return fn("ANY_MATCH", args_of(std::move(a), std::move(f)));
    default:
      return fn("ARRAY_ANY", args_of(std::move(a), std::move(f)));
  }
}

Expression array_remove(Expression node, DialectType write) {
  BinaryFunc& f = node.as<BinaryFunc>();
  Expression a = std::move(f.this_);
  Expression v = std::move(f.expression);
  switch (write) {
    case D::DuckDB:
      return fn("LIST_FILTER",
                args_of(std::move(a), lambda({"_u"}, make_binary(NodeKind::Neq, make_identifier("_u"), std::move(v)))));
    case D::ClickHouse:
      return fn("arrayFilter",
                args_of(lambda({"_u"}, make_binary(NodeKind::Neq, make_identifier("_u"), std::move(v))), std::move(a)));
    case D::BigQuery: {
      Alias source;
      source.this_ = unnest_of(std::move(a));
      source.alias = identifier_new("_u");
      Expression sub = select_from(column("_u"), Expression::make<NodeKind::Alias>(std::move(source)),
                                   make_binary(NodeKind::Neq, column("_u"), std::move(v)));
      return array_func(args_of(std::move(sub)), false);
    }
    default:
      f.this_ = std::move(a);
      f.expression = std::move(v);
      return node;
  }
}

Expression null_guarded(const Expression& a, const Expression& b, Expression value) {
  std::vector<std::pair<Expression, Expression>> whens;
  whens.emplace_back(make_binary(NodeKind::Or, make_is_null(a.clone()), make_is_null(b.clone())), make_null());
  return make_case(std::move(whens), std::move(value));
}

Expression subscript(Expression array, int64_t index) {
  Subscript s;
  s.this_ = std::move(array);
  s.index = make_number(index);
  return Expression::make<NodeKind::Subscript>(std::move(s));
}

Expression length_of(Expression x) { return unary(NodeKind::Length, std::move(x)); }

Expression array_except(Expression node, DialectType read, DialectType write) {
  BinaryFunc& f = node.as<BinaryFunc>();
  if (in(write, kTrinoFamily)) return fn("ARRAY_EXCEPT", args_of(std::move(f.this_), std::move(f.expression)));
  if (write == D::Snowflake) {
    f.original_name.reset();
    f.inferred_type = std::nullopt;
    return node;
  }
  if (write != D::DuckDB) return node;
  Expression a = std::move(f.this_);
  Expression b = std::move(f.expression);
  if (read != D::Snowflake) {
    Expression inner = lambda({"x"}, make_binary(NodeKind::NullSafeEq, column("x"), column("e")));
    Expression outer = lambda(
        {"e"},
        make_binary(NodeKind::Eq, length_of(fn("LIST_FILTER", args_of(b.clone(), std::move(inner)))), make_number(0)));
    Expression value = fn("LIST_FILTER", args_of(fn("LIST_DISTINCT", args_of(a.clone())), std::move(outer)));
    return null_guarded(a, b, std::move(value));
  }
  auto pair_at = [](int64_t i) { return subscript(column("pair"), i); };
  ArraySlice slice;
  slice.this_ = a.clone();
  slice.start = make_number(1);
  slice.end = pair_at(2);
  Expression seen =
      length_of(fn("LIST_FILTER", args_of(Expression::make<NodeKind::ArraySlice>(std::move(slice)),
                                          lambda({"e"}, make_binary(NodeKind::NullSafeEq, column("e"), pair_at(1))))));
  Expression other = length_of(
      fn("LIST_FILTER", args_of(b.clone(), lambda({"e"}, make_binary(NodeKind::NullSafeEq, column("e"), pair_at(1))))));
  Expression keep = lambda({"pair"}, make_paren(make_binary(NodeKind::Gt, std::move(seen), std::move(other))));
  Expression zipped =
      fn("LIST_ZIP", args_of(a.clone(), fn("GENERATE_SERIES", args_of(make_number(1), length_of(a.clone())))));
  Expression value = fn("LIST_TRANSFORM", args_of(fn("LIST_FILTER", args_of(std::move(zipped), std::move(keep))),
                                                  lambda({"pair"}, pair_at(1))));
  return null_guarded(a, b, std::move(value));
}

Expression array_contains_nulls(Expression node) {
  BinaryFunc& f = node.as<BinaryFunc>();
  Expression x = std::move(f.this_);
  Expression a = std::move(f.expression);
  BinaryFunc nullif;
  nullif.this_ =
      make_binary(NodeKind::Neq, fn("ARRAY_LENGTH", args_of(a.clone())), fn("LIST_COUNT", args_of(a.clone())));
  nullif.expression = make_bool(false);
  Nullif n;
  n.this_ = std::move(nullif.this_);
  n.expression = std::move(nullif.expression);
  std::vector<std::pair<Expression, Expression>> whens;
  whens.emplace_back(make_is_null(x.clone()), Expression::make<NodeKind::Nullif>(std::move(n)));
  return make_case(std::move(whens), fn("ARRAY_CONTAINS", args_of(std::move(a), std::move(x))));
}

Expression array_distinct_nulls(Expression node) {
  Expression a = std::move(node.as<UnaryFunc>().this_);
  Expression not_null = lambda({"_u"}, make_not(make_is_null(column("_u"))));
  Expression then = fn(
      "LIST_APPEND",
      args_of(fn("LIST_DISTINCT", args_of(fn("LIST_FILTER", args_of(a.clone(), std::move(not_null))))), make_null()));
  std::vector<std::pair<Expression, Expression>> whens;
  whens.emplace_back(
      make_binary(NodeKind::Neq, fn("ARRAY_LENGTH", args_of(a.clone())), fn("LIST_COUNT", args_of(a.clone()))),
      std::move(then));
  return make_case(std::move(whens), fn("LIST_DISTINCT", args_of(std::move(a))));
}

}  // namespace

Expression normalize_collections(Expression node, uint8_t action, DialectType read, DialectType write) {
  const NodeKind kind = node.kind();
  const bool is_call = kind == NodeKind::Function;
  switch (action) {
    case kArrayGenerateRange:
      if (!is_call || node.as<Function>().args.size() < 2) return node;
      return generate_range(std::move(node), write);
    case kArrayLength:
      if (kind != NodeKind::ArrayLength && kind != NodeKind::ArraySize && kind != NodeKind::Cardinality) return node;
      return array_length(std::move(node), write);
    case kArrayConstructor:
      if (!is_call && kind != NodeKind::ArrayFunc) return node;
      return array_constructor(std::move(node), write);
    case kElementAt:
      if (kind != NodeKind::ElementAt) return node;
      return element_at(std::move(node), write);
    case kArrayOfStructs:
      if (!is_call) return node;
      return array_of_structs(std::move(node));
    case kSubscriptZeroBased: {
      if (kind != NodeKind::Subscript) return node;
      Subscript& s = node.as<Subscript>();
      const std::string* text = number_literal_text(s.index);
      std::optional<int64_t> v = text ? read_i64(*text) : std::nullopt;
      if (v && *v != std::numeric_limits<int64_t>::min()) s.index = make_number(*v - 1);
      return node;
    }
    case kArrayLiteralForm:
      if (kind == NodeKind::Array) {
        std::vector<Expression> elements = std::move(node.as<Array>().expressions);
        if (write == D::Redshift) return fn("ARRAY", std::move(elements));
        return array_func(std::move(elements), false);
      }
      if (kind == NodeKind::ArrayFunc) return fn("ARRAY", std::move(node.as<ArrayConstructor>().expressions));
      return node;
    case kStructLiteral: {
      if (kind != NodeKind::Struct && kind != NodeKind::MapFunc) return node;
      if (write == D::BigQuery) return bigquery_struct(struct_fields(node));
      if (in(write, {D::Trino, D::Presto})) return typed_row(struct_fields(node));
      return node;
    }
    case kStructCall: {
      if (!is_call) return node;
      if (in(write, kTrinoFamily)) return typed_row(call_fields(node));
      if (write == D::DuckDB) {
        MapConstructor m;
        for (auto& [name, value] : call_fields(node)) {
          m.keys.push_back(make_string(name));
          m.values.push_back(std::move(value));
        }
        m.curly_brace_syntax = true;
        return Expression::make<NodeKind::MapFunc>(std::move(m));
      }
      return node;
    }
    case kArrayContains: {
      if (kind != NodeKind::ArrayContains) return node;
      BinaryFunc& f = node.as<BinaryFunc>();
      if (in(write, {D::Trino, D::Presto})) return fn("CONTAINS", args_of(std::move(f.this_), std::move(f.expression)));
      if (write == D::Snowflake)
        return fn("ARRAY_CONTAINS",
                  args_of(make_cast(std::move(f.expression), custom_type("VARIANT")), std::move(f.this_)));
      return node;
    }
    case kMapFromArrays: {
      if (kind != NodeKind::MapFromArrays) return node;
      BinaryFunc& f = node.as<BinaryFunc>();
      return fn(write == D::Snowflake ? "OBJECT_CONSTRUCT" : "MAP",
                args_of(std::move(f.this_), std::move(f.expression)));
    }
    case kGenerateSeries:
      if (!is_call) return node;
      return generate_series(std::move(node), write);
    case kArraySum:
      if (!is_call) return node;
      return array_sum(std::move(node), write);
    case kArraySizeRepeatedCount:
      if (!is_call) return node;
      return fn("REPEATED_COUNT", std::move(node.as<Function>().args));
    case kArrayAny:
      if (!is_call) return node;
      return array_any(std::move(node), write);
    case kArrayRemove:
      if (kind != NodeKind::ArrayRemove) return node;
      return array_remove(std::move(node), write);
    case kArrayReverse:
      if (kind != NodeKind::ArrayReverse) return node;
      return fn("arrayReverse", args_of(std::move(node.as<UnaryFunc>().this_)));
    case kArraySizeNode:
      if (kind != NodeKind::ArraySize) return node;
      return fn("REPEATED_COUNT", args_of(std::move(node.as<UnaryFunc>().this_)));
    case kArrayExcept:
      if (kind != NodeKind::ArrayExcept) return node;
      return array_except(std::move(node), read, write);
    case kArrayPositionSwap: {
      if (kind != NodeKind::ArrayPosition) return node;
      BinaryFunc& f = node.as<BinaryFunc>();
      std::swap(f.this_, f.expression);
      return node;
    }
    case kArrayDistinctNulls:
      if (kind != NodeKind::ArrayDistinct) return node;
      return array_distinct_nulls(std::move(node));
    case kArrayDistinct:
      if (kind != NodeKind::ArrayDistinct) return node;
      return fn("arrayDistinct", args_of(std::move(node.as<UnaryFunc>().this_)));
    case kArrayContainsNulls:
      if (kind != NodeKind::ArrayContains) return node;
      return array_contains_nulls(std::move(node));
    case kArrayPositionZeroBased: {
      if (kind != NodeKind::ArrayPosition) return node;
      BinaryFunc& f = node.as<BinaryFunc>();
      std::swap(f.this_, f.expression);
      return make_binary(NodeKind::Sub, std::move(node), make_number(1));
    }
    default:
      return node;
  }
}

}  // namespace zsql::norm
