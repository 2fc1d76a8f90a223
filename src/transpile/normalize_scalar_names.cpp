// Function-call rewrites of the scalar normalization, one rule per upper-cased function name.
//
// The rules live in one table sorted by name and are found by binary search over an upper-cased
// copy of the call's name kept on the stack: a call whose name no rule takes costs no allocation.
// Each rule reads the call's arguments, the source and the target dialect and returns either a
// replacement or the call itself, as it was written.
#include <algorithm>
#include <array>
#include <span>

#include "dialects/dialect.hpp"
#include "lib/generate_stage.hpp"
#include "transpile/date_formats.hpp"
#include "transpile/normalize_scalar_rules.hpp"
#include "transpile/normalize_scalar_support.hpp"

namespace zsql::scalar {
namespace {

using D = DialectType;
using Args = std::vector<Expression>;
using Pairs = std::vector<std::pair<Expression, Expression>>;
using Rule = Result<Expression> (*)(Expression call, const NormalizationContext& ctx);

// ---- Dialect groups that recur across the rules ----
constexpr DialectSet kHiveFamily{D::Hive, D::Spark, D::Databricks};
constexpr DialectSet kSparkLike{D::Spark, D::Databricks};
constexpr DialectSet kTrinoFamily{D::Trino, D::Presto, D::Athena};
constexpr DialectSet kTsqlFamily{D::TSQL, D::Fabric};
constexpr DialectSet kPostgresFamily{D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave};

Args& args_of(Expression& call) { return call.as<Function>().args; }
size_t argc(const Expression& call) { return call.as<Function>().args.size(); }
// call "X": a new call named X over the given arguments.
Expression renamed(Expression& call, std::string_view name) { return scalar::call(name, std::move(args_of(call))); }
// name set to "X": only the name changes.
Expression with_name(Expression call, std::string_view name) {
  call.as<Function>().name = std::string(name);
  return call;
}
// The call rebuilt under its own name as written, every other field emptied.
Expression rebuilt_as_written(Expression& call) {
  std::string name = std::move(call.as<Function>().name);
  return scalar::call(name, std::move(args_of(call)));
}

Expression when_then_else(Expression cond, Expression then, std::optional<Expression> else_) {
  Pairs whens;
  whens.emplace_back(std::move(cond), std::move(then));
  return searched_case(std::move(whens), std::move(else_));
}

Expression make_array(Args items) { return Expression::make<NodeKind::Array>(zsql::Array{.expressions = std::move(items)}); }

// ==== Character codes, hex, LEFT and RIGHT, LIKE, maps, NVL, array sizes, UUID, XOR ====

Result<Expression> rule_char(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1 || in(ctx.write, {D::MySQL, D::TSQL, D::SingleStore})) return c;
  return renamed(c, "CHR");
}

Result<Expression> rule_has(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  if (in(ctx.write, kHiveFamily)) return renamed(c, "ARRAY_CONTAINS");
  if (in(ctx.write, {D::Trino, D::Presto})) return renamed(c, "CONTAINS");
  return c;
}

Result<Expression> rule_hex(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1) return c;
  if (in(ctx.write, {D::PostgreSQL, D::DuckDB, D::Trino, D::Presto, D::Redshift})) return renamed(c, "TO_HEX");
  if (in(ctx.write, kHiveFamily)) return renamed(c, "HEX");
  return rebuilt_as_written(c);
}

Result<Expression> rule_left_right(Expression c, const NormalizationContext& ctx, bool left) {
  if (argc(c) != 2) return c;
  Args& a = args_of(c);
  if (in(ctx.write, {D::Hive, D::Trino, D::Presto, D::Athena})) {
    if (left) return call_of("SUBSTRING", std::move(a[0]), num(1), std::move(a[1]));
    Expression from = binary<NodeKind::Sub>(call_of("LENGTH", a[0].clone()),
                                            paren(binary<NodeKind::Sub>(std::move(a[1]), num(1))));
    return call_of("SUBSTRING", std::move(a[0]), std::move(from));
  }
  if (in(ctx.write, kSparkLike) && in(ctx.read, kTsqlFamily))
    return call_of(left ? "LEFT" : "RIGHT", cast(std::move(a[0]), dt_varchar()), std::move(a[1]));
  return c;
}
Result<Expression> rule_left(Expression c, const NormalizationContext& ctx) { return rule_left_right(std::move(c), ctx, true); }
Result<Expression> rule_right(Expression c, const NormalizationContext& ctx) { return rule_left_right(std::move(c), ctx, false); }

Result<Expression> rule_len(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1 || ctx.write == D::TSQL) return c;
  if (in(ctx.write, kSparkLike)) {
    Expression x = std::move(args_of(c).front());
    if (!is_string_literal(x)) x = cast(std::move(x), dt_varchar());
    return call_of("LENGTH", std::move(x));
  }
  return renamed(c, "LENGTH");
}

Expression like_node(NodeKind kind, Expression left, Expression right, Args& a) {
  LikeOp op{.left = std::move(left), .right = std::move(right)};
  if (a.size() >= 3) op.escape = std::move(a[2]);
  return Expression(kind, std::move(op));
}

Result<Expression> rule_like(Expression c, const NormalizationContext& ctx) {
  if (argc(c) < 2) return c;
  Args& a = args_of(c);
  if (ctx.read == D::SQLite) return like_node(NodeKind::Like, std::move(a[1]), std::move(a[0]), a);
  return like_node(NodeKind::Like, std::move(a[0]), std::move(a[1]), a);
}

Result<Expression> rule_ilike(Expression c, const NormalizationContext&) {
  if (argc(c) < 2) return c;
  Args& a = args_of(c);
  return like_node(NodeKind::ILike, std::move(a[0]), std::move(a[1]), a);
}

Args interleave(const Args& keys, const Args& values) {
  Args out;
  out.reserve(keys.size() * 2);
  for (size_t i = 0; i < keys.size(); ++i) {
    out.push_back(keys[i].clone());
    out.push_back(values[i].clone());
  }
  return out;
}

Result<Expression> rule_map(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  D t = ctx.write;
  if (a.size() == 2 && in(ctx.read, kTrinoFamily)) {
    if (in(t, {D::Snowflake, D::Hive})) {
      const Args* keys = array_literal_elements(a[0]);
      const Args* values = array_literal_elements(a[1]);
      if (keys && values && keys->size() == values->size())
        return call(t == D::Snowflake ? "OBJECT_CONSTRUCT" : "MAP", interleave(*keys, *values));
      return renamed(c, "MAP");
    }
    if (in(t, kSparkLike)) return renamed(c, "MAP_FROM_ARRAYS");
    return c;
  }
  if (!a.empty() && a.size() % 2 == 0 && in(ctx.read, {D::Hive, D::Spark, D::ClickHouse, D::Databricks, D::StarRocks})) {
    if (t == D::Snowflake) return renamed(c, "OBJECT_CONSTRUCT");
    if (in(t, {D::DuckDB, D::Trino, D::Presto})) {
      Args keys, values;
      for (size_t i = 0; i < a.size(); ++i) (i % 2 == 0 ? keys : values).push_back(std::move(a[i]));
      return call_of("MAP", make_array(std::move(keys)), make_array(std::move(values)));
    }
    if (t == D::ClickHouse) return renamed(c, "map");
    return renamed(c, "MAP");
  }
  if (a.empty() && in(ctx.read, kHiveFamily) && in(t, kTrinoFamily))
    return call_of("MAP", make_array({}), make_array({}));
  return c;
}

Result<Expression> rule_nvl(Expression c, const NormalizationContext&) {
  if (argc(c) < 3) return c;
  return renamed(c, "COALESCE");
}

Result<Expression> rule_size(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  if (a.empty()) return scalar::call("SIZE", {});
  D t = ctx.write;
  if (in(t, {D::PostgreSQL, D::Redshift, D::TSQL, D::Fabric, D::DuckDB})) return renamed(c, "ARRAY_LENGTH");
  Expression x = std::move(a.front());
  if (in(t, kHiveFamily)) return call_of("SIZE", std::move(x));
  if (in(t, {D::Trino, D::Presto})) return call_of("CARDINALITY", std::move(x));
  if (t == D::ClickHouse) return call_of("LENGTH", std::move(x));
  return call_of("ARRAY_LENGTH", std::move(x));
}

Result<Expression> rule_uuid(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 0 || !in(ctx.write, kTsqlFamily)) return c;
  return scalar::call("NEWID", {});
}

Result<Expression> rule_xor(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  if (a.size() < 2) return c;
  D t = ctx.write;
  if (in(t, {D::PostgreSQL, D::Redshift, D::BigQuery})) {
    Expression chain = std::move(a[0]);
    for (size_t i = 1; i < a.size(); ++i) chain = binary<NodeKind::BitwiseXor>(std::move(chain), std::move(a[i]));
    return chain;
  }
  if (in(t, {D::MySQL, D::Doris, D::StarRocks, D::SingleStore}))
    return Expression::make<NodeKind::Xor>(zsql::Xor{.expressions = std::move(a)});
  if (in(t, {D::Trino, D::Presto})) {
    if (a.size() == 2) return renamed(c, "BITWISE_XOR");
    Expression chain = std::move(a[0]);
    for (size_t i = 1; i < a.size(); ++i) chain = call_of("BITWISE_XOR", std::move(chain), std::move(a[i]));
    return chain;
  }
  if (t == D::ClickHouse) return renamed(c, "xor");
  return renamed(c, "XOR");
}

// ==== Arrays, epochs, ILIKE, NaN tests, trims, ranges, RLIKE, SPLIT, TRUNC, UNHEX ====

bool any_query_argument(const Args& a) {
  return std::any_of(a.begin(), a.end(), [](const Expression& e) { return e.is(NodeKind::Select) || e.is(NodeKind::Subquery); });
}

Result<Expression> rule_array(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  if (any_query_argument(a) || !in(ctx.write, {D::Snowflake, D::DuckDB, D::Trino, D::Presto, D::Athena})) return c;
  return make_array(std::move(a));
}

Result<Expression> rule_epoch(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1) return c;
  if (in(ctx.write, kHiveFamily)) return renamed(c, "UNIX_TIMESTAMP");
  if (in(ctx.write, {D::Trino, D::Presto})) return renamed(c, "TO_UNIXTIME");
  return renamed(c, "EPOCH");
}

Result<Expression> rule_isinf(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1 || ctx.write != D::BigQuery) return c;
  return renamed(c, "IS_INF");
}

Result<Expression> rule_isnan(Expression c, const NormalizationContext& ctx) {
  if (in(ctx.write, {D::PostgreSQL, D::BigQuery, D::Trino, D::Presto, D::Redshift, D::ClickHouse, D::Athena}))
    return renamed(c, "IS_NAN");
  return renamed(c, "ISNAN");
}

Result<Expression> trim_side(Expression c, const NormalizationContext& ctx, TrimPosition side) {
  if (argc(c) != 2 || !in(ctx.write, {D::Hive, D::Spark, D::ClickHouse, D::Databricks})) return c;
  Args& a = args_of(c);
  return Expression::make<NodeKind::Trim>(TrimFunc{.this_ = std::move(a[0]), .characters = std::move(a[1]), .position = side,
                                                   .sql_standard_syntax = true, .position_explicit = true});
}
Result<Expression> rule_ltrim(Expression c, const NormalizationContext& ctx) { return trim_side(std::move(c), ctx, TrimPosition::Leading); }
Result<Expression> rule_rtrim(Expression c, const NormalizationContext& ctx) { return trim_side(std::move(c), ctx, TrimPosition::Trailing); }

Result<Expression> rule_range(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  D t = ctx.write;
  if (a.size() < 2 || !in(t, {D::Snowflake, D::SQLite, D::Spark, D::Databricks})) return c;
  Expression start = std::move(a[0]);
  Expression end = std::move(a[1]);
  std::optional<Expression> step;
  if (a.size() > 2) step = std::move(a[2]);
  auto with_step = [&](std::string_view name) {
    Args out;
    out.push_back(std::move(start));
    out.push_back(std::move(end));
    if (step) out.push_back(std::move(*step));
    return scalar::call(name, std::move(out));
  };
  if (t == D::Snowflake) return with_step("ARRAY_GENERATE_RANGE");
  if (t == D::SQLite) return with_step("GENERATE_SERIES");
  std::optional<std::int64_t> step_value = step ? integer_literal_value(*step) : std::nullopt;
  if (step && step_value == 0) return scalar::call("ARRAY", {});
  auto s = integer_literal_value(start);
  auto e = integer_literal_value(end);
  if (s && e) {
    if (*s == *e) return scalar::call("ARRAY", {});
    // The inclusive end; an end the subtraction would overflow is left to the general form below.
    std::int64_t last;
    if (step_value && !__builtin_sub_overflow(*e, *step_value, &last))
      return call_of("SEQUENCE", std::move(start), num(last), std::move(*step));
    if (!step_value && !__builtin_sub_overflow(*e, std::int64_t{1}, &last)) return call_of("SEQUENCE", std::move(start), num(last));
  }
  Expression cond = binary<NodeKind::Lt>(paren(binary<NodeKind::Sub>(end.clone(), num(1))), start.clone());
  Args seq;
  seq.push_back(std::move(start));
  seq.push_back(paren(binary<NodeKind::Sub>(std::move(end), num(1))));
  if (step) seq.push_back(std::move(*step));
  return Expression::make<NodeKind::IfFunc>(IfFunc{.condition = std::move(cond), .true_value = scalar::call("ARRAY", {}),
                                                   .false_value = scalar::call("SEQUENCE", std::move(seq))});
}

Result<Expression> rule_rlike(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  Args& a = args_of(c);
  if (ctx.write == D::DuckDB) return renamed(c, "REGEXP_MATCHES");
  return Expression::make<NodeKind::RegexpLike>(RegexpFunc{.this_ = std::move(a[0]), .pattern = std::move(a[1])});
}

Result<Expression> rule_split(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  D s = ctx.read, t = ctx.write;
  if (static_cast<uint8_t>(s) >= static_cast<uint8_t>(D::Materialize)) return c;
  Args& a = args_of(c);
  if (in(s, {D::Trino, D::Presto, D::Athena, D::Doris, D::StarRocks})) {
    if (!in(t, kHiveFamily)) return c;
    return call_of("SPLIT", std::move(a[0]), call_of("CONCAT", str("\\Q"), std::move(a[1]), str("\\E")));
  }
  if (in(s, kHiveFamily)) {
    if (in(t, kTrinoFamily)) return renamed(c, "REGEXP_SPLIT");
    if (t == D::DuckDB) return renamed(c, "STR_SPLIT_REGEX");
    return renamed(c, "SPLIT");
  }
  if (s == D::Snowflake && t == D::DuckDB) {
    Pairs whens;
    whens.emplace_back(binary<NodeKind::Is>(a[1].clone(), null_node()), null_node());
    Args one;
    one.push_back(a[0].clone());
    whens.emplace_back(binary<NodeKind::Eq>(a[1].clone(), str("")), make_array(std::move(one)));
    return searched_case(std::move(whens), renamed(c, "STR_SPLIT"));
  }
  return c;
}

bool is_integer_type_cast(const Expression& e) {
  const DataType* t = cast_target(e);
  if (!t) return false;
  switch (t->tag()) {
    case DataType::Tag::TinyInt: case DataType::Tag::SmallInt: case DataType::Tag::Int: case DataType::Tag::BigInt:
      return true;
    default:
      return false;
  }
}

Result<Expression> rule_trunc(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  if (a.size() >= 3) return c;
  D t = ctx.write;
  if (in(t, {D::MySQL, D::SingleStore, D::TiDB, D::Trino, D::Presto, D::Athena})) return with_name(std::move(c), "TRUNCATE");
  if (t == D::ClickHouse) return with_name(std::move(c), "trunc");
  if (in(t, kSparkLike)) return cast(a.empty() ? num(0) : std::move(a[0]), dt_bigint());
  if (in(t, kTsqlFamily)) {
    if (a.empty()) return renamed(c, "TRUNC");
    Expression scale = a.size() > 1 ? std::move(a[1]) : num(0);
    return call_of("ROUND", std::move(a[0]), std::move(scale), num(1));
  }
  if (t == D::DuckDB) {
    if (a.size() == 2 && ctx.read == D::Snowflake) {
      Expression scale = std::move(a[1]);
      if (!is_number_literal(scale) && !is_integer_type_cast(scale)) scale = cast(std::move(scale), dt_int());
      return call_of("TRUNC", std::move(a[0]), std::move(scale));
    }
    return renamed(c, "TRUNC");
  }
  return with_name(std::move(c), "TRUNC");
}

bool is_hash_call(const Expression& e) {
  std::string_view n = function_name(e);
  return iequals(n, "md5") || iequals(n, "sha1") || iequals(n, "sha256") || iequals(n, "sha512");
}

Result<Expression> rule_unhex(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1) return c;
  D t = ctx.write;
  if (in(t, kHiveFamily)) return renamed(c, "UNHEX");
  if (in(t, {D::Trino, D::Presto})) return renamed(c, "FROM_HEX");
  if (t == D::BigQuery) {
    Expression x = std::move(args_of(c).front());
    if (is_hash_call(x)) x = call_of("TO_HEX", std::move(x));
    return call_of("FROM_HEX", std::move(x));
  }
  return rebuilt_as_written(c);
}

// ==== CONCAT, DECODE and ENCODE, FILTER, FORMAT, ISNULL, LOCATE, REDUCE, STDDEV, STRING, STRPOS, STRTOL ====

Result<Expression> rule_concat(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  D t = ctx.write;
  if (a.size() == 1) {
    if (in(t, kSparkLike)) {
      Args items;
      items.push_back(std::move(a[0]));
      items.push_back(str(""));
      return call_of("CONCAT", Expression::make<NodeKind::Coalesce>(VarArgFunc{.expressions = std::move(items)}));
    }
    if (in(t, kTrinoFamily)) return cast(std::move(a[0]), dt_varchar());
    if (t == D::TSQL) return std::move(a[0]);
    return renamed(c, "CONCAT");
  }
  if (a.size() == 2 && t == D::PostgreSQL && in(ctx.read, {D::ClickHouse, D::MySQL}))
    return Expression::make<NodeKind::DPipe>(DPipe{.this_ = std::move(a[0]), .expression = std::move(a[1])});
  return c;
}

Result<Expression> rule_decode(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  D t = ctx.write;
  if (a.size() == 1) {
    if (in(t, kHiveFamily)) return call_of("DECODE", std::move(a[0]), str("utf-8"));
    if (in(t, kTrinoFamily)) return renamed(c, "FROM_UTF8");
    return renamed(c, "DECODE");
  }
  if (a.size() < 3) return c;
  if (in(t, {D::Snowflake, D::Spark, D::Redshift, D::Oracle, D::Databricks, D::Teradata})) return c;
  Pairs pairs;
  size_t rest = a.size() - 1;
  for (size_t i = 1; i + 1 < a.size(); i += 2) pairs.emplace_back(std::move(a[i]), std::move(a[i + 1]));
  std::optional<Expression> def;
  if (rest % 2 == 1) def = std::move(a.back());
  return decode_to_case(std::move(a[0]), std::move(pairs), std::move(def));
}

Result<Expression> rule_encode(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1) return c;
  if (in(ctx.write, kHiveFamily)) return call_of("ENCODE", std::move(args_of(c)[0]), str("utf-8"));
  if (in(ctx.write, kTrinoFamily)) return renamed(c, "TO_UTF8");
  return renamed(c, "ENCODE");
}

Result<Expression> rule_filter(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  if (ctx.write == D::StarRocks) return renamed(c, "ARRAY_FILTER");
  if (ctx.write == D::DuckDB) return renamed(c, "LIST_FILTER");
  return renamed(c, "FILTER");
}

std::string_view tsql_standard_format(std::string_view specifier) {
  if (specifier == "M" || specifier == "m") return "MMMM d";
  if (specifier == "T") return "h:mm:ss tt";
  if (specifier == "Y" || specifier == "y") return "MMMM yyyy";
  if (specifier == "t") return "h:mm tt";
  return {};
}

Result<Expression> rule_format(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  if (a.size() < 2) return c;
  D s = ctx.read, t = ctx.write;
  if (a.size() == 2 && in(s, {D::MySQL, D::SingleStore})) {
    if (t != D::DuckDB) return c;
    const std::string* digits = number_literal_text(a[1]);
    std::string f = "{:,." + (digits ? *digits : std::string("0")) + "f}";
    return call_of("FORMAT", str(f), std::move(a[0]));
  }
  if (a.size() == 2 && in(s, kTsqlFamily)) {
    bool spark = in(t, kSparkLike);
    if (const std::string* f = string_literal_text(a[1])) {
      if (std::string_view p = tsql_standard_format(*f); f->size() == 1 && !p.empty())
        return call_of(spark ? "DATE_FORMAT" : "FORMAT", std::move(a[0]), str(p));
      if (!spark) return c;
      bool date_like = false;
      for (std::string_view code : {"yyyy", "YYYY", "MM", "dd", "HH", "hh", "ss"})
        if (f->find(code) != std::string::npos) date_like = true;
      return call_of(date_like ? "DATE_FORMAT" : "FORMAT_NUMBER", std::move(a[0]), std::move(a[1]));
    }
    if (spark) return call_of("FORMAT_NUMBER", std::move(a[0]), std::move(a[1]));
    return c;
  }
  if (s == D::Generic && in(t, kSparkLike)) return with_name(std::move(c), "FORMAT_STRING");
  if (in(s, kTrinoFamily)) {
    if (t == D::Snowflake) {
      const std::string* f = string_literal_text(a[0]);
      if (f && *f == "%s" && a.size() == 2) return call_of("TO_CHAR", std::move(a[1]));
      return c;
    }
    if (t == D::DuckDB) {
      if (const std::string* f = string_literal_text(a[0]))
        a[0] = str(apply_format_replacements(*f, std::array{FormatReplacement{"%s", "{}"}}));
      return renamed(c, "FORMAT");
    }
  }
  return c;
}

Result<Expression> rule_isnull(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1 || ctx.read != D::MySQL || ctx.write != D::MySQL) return c;
  return paren(is_null(std::move(args_of(c)[0])));
}

Result<Expression> rule_locate(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 3 || !in(ctx.write, {D::DuckDB, D::Trino, D::Presto, D::Athena})) return c;
  Args& a = args_of(c);
  Expression found = call_of("STRPOS", call_of("SUBSTRING", std::move(a[1]), a[2].clone()), std::move(a[0]));
  Expression adjusted = binary<NodeKind::Sub>(binary<NodeKind::Add>(found.clone(), std::move(a[2])), num(1));
  Expression test = binary<NodeKind::Eq>(std::move(found), num(0));
  if (ctx.write == D::DuckDB) return when_then_else(std::move(test), num(0), std::move(adjusted));
  return call_of("IF", std::move(test), num(0), std::move(adjusted));
}

Result<Expression> rule_reduce(Expression c, const NormalizationContext& ctx) {
  if (argc(c) < 3) return c;
  return renamed(c, in(ctx.write, kSparkLike) ? "AGGREGATE" : "REDUCE");
}

Result<Expression> rule_stddev(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1 || ctx.write != D::ClickHouse) return c;
  return renamed(c, "stddevSamp");
}

Result<Expression> rule_string(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1 || !in(ctx.read, kSparkLike)) return c;
  Expression x = std::move(args_of(c)[0]);
  if (in(ctx.write, kHiveFamily)) return cast(std::move(x), dt_custom("STRING"));
  return cast(std::move(x), dt_text());
}

Result<Expression> rule_strpos(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 3 || !in(ctx.write, {D::BigQuery, D::Oracle, D::Teradata})) return c;
  Args& a = args_of(c);
  return call_of("INSTR", std::move(a[0]), std::move(a[1]), num(1), std::move(a[2]));
}

Result<Expression> rule_strtol(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2 || !in(ctx.write, {D::Trino, D::Presto})) return c;
  return renamed(c, "FROM_BASE");
}

// ==== CONVERT and TRY_CONVERT, current date and time, DATEADD, EOMONTH, TO_CHAR, TO_DATE, TO_DAYS, UNICODE, UNIFORM ====

Expression identity_type_argument(Expression y) {
  if (y.is(NodeKind::Identifier) || y.is(NodeKind::Column)) {
    std::string_view n = y.is(NodeKind::Identifier) ? std::string_view(y.as<Identifier>().name)
                                                     : std::string_view(y.as<Column>().name.name);
    return ident(iequals(n, "int") ? std::string("INTEGER") : upper(n));
  }
  if (y.is(NodeKind::DataType) && y.as<DataType>().tag() == DataType::Tag::Int) return data_type_node(dt_custom("INTEGER"));
  return y;
}

bool is_text_class(const DataType& d) {
  switch (d.tag()) {
    case DataType::Tag::Char: case DataType::Tag::VarChar: case DataType::Tag::Text: return true;
    case DataType::Tag::Custom: {
      const std::string& n = d.as<DataType::Custom>().name;
      return n == "NCHAR" || n == "STRING" || n == "VARCHAR" || n == "NVARCHAR" || n.starts_with("NCHAR(") ||
             n.starts_with("NVARCHAR(") || n.starts_with("VARCHAR(");
    }
    default: return false;
  }
}

bool is_datetime_class(const DataType& d) {
  switch (d.tag()) {
    case DataType::Tag::Date: case DataType::Tag::Timestamp: return true;
    case DataType::Tag::Custom: {
      const std::string& n = d.as<DataType::Custom>().name;
      return n == "DATETIME" || n == "DATETIME2" || n == "SMALLDATETIME";
    }
    default: return false;
  }
}

std::optional<std::uint32_t> text_length(const DataType& d) {
  if (auto* v = d.get_if<DataType::VarChar>()) return v->length;
  if (auto* c = d.get_if<DataType::Char>()) return c->length;
  return std::nullopt;
}

constexpr FormatReplacement kStyleToStrftime[] = {
    {"yyyy", "%Y"}, {"MM", "%m"}, {"dd", "%d"}, {"HH", "%H"}, {"mm", "%M"}, {"ss", "%S"}, {"SSSSSS", "%f"}, {"SSS", "%f"}, {"'T'", "T"},
};
constexpr FormatReplacement kStyleToSparkUnpadded[] = {{"MM", "M"}, {"dd", "d"}, {"HH", "H"}, {"mm", "m"}, {"ss", "s"}};
constexpr FormatReplacement kStyleToMysql[] = {
    {"yyyy", "%Y"}, {"MM", "%m"}, {"dd", "%d"}, {"HH:mm:ss.SSSSSS", "%T"}, {"HH:mm:ss", "%T"}, {"HH", "%H"}, {"mm", "%i"}, {"ss", "%S"},
};

// CONVERT and TRY_CONVERT of T-SQL: CONVERT(type, value [, style]).
Result<Expression> convert_rule(Expression c, const NormalizationContext& ctx, bool try_flag) {
  Args& a = args_of(c);
  if (a.size() < 2) return c;
  D t = ctx.write;
  auto make_cast = [&](Expression v, DataType d) { return try_flag ? try_cast(std::move(v), std::move(d)) : cast(std::move(v), std::move(d)); };
  if (t == D::TSQL) {
    Args out;
    out.push_back(identity_type_argument(std::move(a[0])));
    out.push_back(std::move(a[1]));
    if (a.size() > 2) out.push_back(std::move(a[2]));
    return scalar::call(try_flag ? "TRY_CONVERT" : "CONVERT", std::move(out));
  }
  std::optional<DataType> d = tsql_type_argument_to_data_type(a[0]);
  if (!d) return c;
  if (in(ctx.read, kTsqlFamily)) {
    if (auto* v = d->get_if<DataType::VarChar>(); v && !v->length) v->length = 30;
    if (auto* ch = d->get_if<DataType::Char>(); ch && !ch->length) ch->length = 30;
  }
  Expression v = std::move(a[1]);
  if (a.size() == 2) {
    if (in(t, {D::MySQL, D::SingleStore})) {
      switch (d->tag()) {
        case DataType::Tag::TinyInt: case DataType::Tag::SmallInt: case DataType::Tag::Int: case DataType::Tag::BigInt:
          d = dt_custom("SIGNED");
          break;
        case DataType::Tag::VarChar:
          d = DataType(DataType::Char{.length = d->as<DataType::VarChar>().length});
          break;
        default: break;
      }
    }
    return make_cast(std::move(v), std::move(*d));
  }
  auto style = number_literal_as_u32(a[2]);
  bool text = is_text_class(*d), datetime = is_datetime_class(*d);
  std::optional<std::string_view> pattern = style ? tsql_convert_style_format(*style) : std::nullopt;
  if (!pattern || (!text && !datetime)) return make_cast(std::move(v), std::move(*d));
  std::string r(*pattern);
  if (t == D::DuckDB) return call_of("STRPTIME", std::move(v), str(apply_format_replacements(r, kStyleToStrftime)));
  if (t == D::Hive) return call_of("TO_TIMESTAMP", std::move(v), str(r));
  if (datetime) {
    if (in(t, kSparkLike))
      return call_of(d->tag() == DataType::Tag::Date ? "TO_DATE" : "TO_TIMESTAMP", std::move(v),
                     str(apply_format_replacements(r, kStyleToSparkUnpadded)));
    return cast(std::move(v), std::move(*d));
  }
  if (in(t, {D::MySQL, D::SingleStore})) {
    DataType d2 = d->tag() == DataType::Tag::VarChar ? DataType(DataType::Char{.length = text_length(*d)}) : std::move(*d);
    return cast(call_of("DATE_FORMAT", std::move(v), str(apply_format_replacements(r, kStyleToMysql))), std::move(d2));
  }
  if (in(t, kSparkLike)) {
    auto len = d->tag() == DataType::Tag::VarChar ? text_length(*d) : std::nullopt;
    DataType d3 = len ? DataType(DataType::VarChar{.length = len}) : dt_custom("STRING");
    return make_cast(call_of("DATE_FORMAT", std::move(v), str(r)), std::move(d3));
  }
  return cast(std::move(v), std::move(*d));
}

Result<Expression> rule_convert(Expression c, const NormalizationContext& ctx) { return convert_rule(std::move(c), ctx, false); }
Result<Expression> rule_try_convert(Expression c, const NormalizationContext& ctx) { return convert_rule(std::move(c), ctx, true); }

Result<Expression> rule_curdate(Expression, const NormalizationContext&) { return Expression::make<NodeKind::CurrentDate>(); }
Result<Expression> rule_curtime(Expression, const NormalizationContext&) {
  return Expression::make<NodeKind::CurrentTime>(CurrentTime{});
}

std::string_view tsql_unit_word(std::string_view u) {
  struct Row {
    std::string_view abbr, word;
  };
  static constexpr Row kRows[] = {
      {"D", "DAY"},       {"DD", "DAY"},    {"DY", "DAY"},         {"M", "MONTH"},         {"MM", "MONTH"},
      {"N", "MINUTE"},    {"MI", "MINUTE"}, {"Q", "QUARTER"},      {"QQ", "QUARTER"},      {"S", "SECOND"},
      {"SS", "SECOND"},   {"YY", "YEAR"},   {"YYYY", "YEAR"},      {"WK", "WEEK"},         {"WW", "WEEK"},
      {"HH", "HOUR"},     {"MS", "MILLISECOND"}, {"US", "MICROSECOND"}, {"MCS", "MICROSECOND"},
  };
  for (const Row& r : kRows)
    if (r.abbr == u) return r.word;
  return u;
}

Expression string_cast_or_keep(Expression d, DataType to) {
  if (is_string_literal(d)) return cast(std::move(d), std::move(to));
  return d;
}

Result<Expression> rule_dateadd(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  if (a.size() != 3) return c;
  std::string u(tsql_unit_word(expression_type_text(a[0])));
  Expression n = std::move(a[1]);
  Expression d = std::move(a[2]);
  D s = ctx.read, t = ctx.write;
  IntervalUnit unit = interval_unit_from_abbreviation(u);
  switch (t) {
    case D::PostgreSQL:
      return binary<NodeKind::Add>(string_cast_or_keep(std::move(d), dt_timestamp()), interval_text(literal_text_of(n) + " " + u));
    case D::MySQL:
      return Expression::make<NodeKind::DateAdd>(DateAddFunc{.this_ = std::move(d), .interval = std::move(n), .unit = unit});
    case D::BigQuery:
      if (!in(s, kTsqlFamily)) d = string_cast_or_keep(std::move(d), dt_custom("DATETIME"));
      return call_of("DATE_ADD", std::move(d), interval_of(std::move(n), unit));
    case D::Snowflake:
      if (s != D::Snowflake) d = string_cast_or_keep(std::move(d), dt_timestamp());
      return call_of("DATEADD", ident(u), std::move(n), std::move(d));
    case D::DuckDB:
      if (u == "NANOSECOND" && s == D::Snowflake)
        return call_of("MAKE_TIMESTAMP_NS", binary<NodeKind::Add>(call_of("EPOCH_NS", cast_to_timestamp_ns(std::move(d))), std::move(n)));
      return binary<NodeKind::Add>(string_cast_or_keep(std::move(d), dt_timestamp()), interval_of(std::move(n), unit));
    case D::Hive:
      if (u == "MONTH") return call_of("ADD_MONTHS", std::move(d), std::move(n));
      return call_of("DATE_ADD", std::move(d), std::move(n));
    case D::Spark:
      if (in(s, kTsqlFamily)) {
        if (u == "DAY") return call_of("DATE_ADD", std::move(d), std::move(n));
        if (u == "WEEK") return call_of("DATE_ADD", std::move(d), scale_interval_amount(std::move(n), 7));
        if (u == "MONTH") return call_of("ADD_MONTHS", std::move(d), std::move(n));
        if (u == "QUARTER") return call_of("ADD_MONTHS", std::move(d), scale_interval_amount(std::move(n), 3));
        if (u == "YEAR") return call_of("ADD_MONTHS", std::move(d), scale_interval_amount(std::move(n), 12));
      }
      return call_of("DATE_ADD", ident(u), std::move(n), std::move(d));
    case D::Trino: case D::Presto: case D::Athena:
      return call_of("DATE_ADD", str(u), std::move(n), string_cast_or_keep(std::move(d), dt_timestamp()));
    case D::TSQL:
      if (!in(s, kHiveFamily)) d = string_cast_or_keep(std::move(d), dt_custom("DATETIME2"));
      return call_of("DATEADD", ident(u), std::move(n), std::move(d));
    case D::Databricks:
      if (in(s, {D::Snowflake, D::TSQL, D::Databricks, D::Fabric})) return call_of("DATEADD", ident(u), std::move(n), std::move(d));
      return call_of("DATE_ADD", ident(u), std::move(n), std::move(d));
    default:
      return call_of("DATEADD", ident(u), std::move(n), std::move(d));
  }
}

Expression month_interval(Expression m) { return interval_of(std::move(m), IntervalUnit::Month); }

Result<Expression> rule_eomonth(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  if (a.empty()) return c;
  Expression d = std::move(a[0]);
  std::optional<Expression> m;
  if (a.size() > 1) m = std::move(a[1]);
  switch (ctx.write) {
    case D::PostgreSQL: {
      Expression base = cast_to_date(std::move(d));
      if (m) base = binary<NodeKind::Add>(std::move(base), interval_text(literal_text_of(*m) + " MONTH"));
      Expression plus = binary<NodeKind::Add>(call_of("DATE_TRUNC", str("MONTH"), std::move(base)), interval_text("1 MONTH"));
      return cast(binary<NodeKind::Sub>(std::move(plus), interval_text("1 DAY")), dt_date());
    }
    case D::MySQL:
      if (!m) return call_of("LAST_DAY", call_of("DATE", std::move(d)));
      return call_of("LAST_DAY", Expression::make<NodeKind::DateAdd>(
                                     DateAddFunc{.this_ = std::move(d), .interval = std::move(*m), .unit = IntervalUnit::Month}));
    case D::BigQuery:
      if (!m) return call_of("LAST_DAY", cast_to_date(std::move(d)));
      return call_of("LAST_DAY", call_of("DATE_ADD", cast_to_date(std::move(d)), month_interval(std::move(*m))));
    case D::Snowflake:
      if (!m) return call_of("LAST_DAY", call_of("TO_DATE", std::move(d)));
      return call_of("LAST_DAY", call_of("DATEADD", ident("MONTH"), std::move(*m), call_of("TO_DATE", std::move(d))));
    case D::DuckDB:
      if (!m) return call_of("LAST_DAY", cast_to_date(std::move(d)));
      if (m->is(NodeKind::Neg)) m = paren(std::move(*m));
      return call_of("LAST_DAY", binary<NodeKind::Add>(cast_to_date(std::move(d)), month_interval(std::move(*m))));
    case D::Hive:
      if (!m) return call_of("LAST_DAY", std::move(d));
      return call_of("LAST_DAY", call_of("ADD_MONTHS", std::move(d), std::move(*m)));
    case D::Spark: case D::Databricks:
      if (!m) return call_of("LAST_DAY", call_of("TO_DATE", std::move(d)));
      return call_of("LAST_DAY", call_of("ADD_MONTHS", call_of("TO_DATE", std::move(d)), std::move(*m)));
    case D::Trino: case D::Presto: case D::Athena: {
      Expression base = cast_to_date(cast(std::move(d), dt_timestamp()));
      if (!m) return call_of("LAST_DAY_OF_MONTH", std::move(base));
      return call_of("LAST_DAY_OF_MONTH", call_of("DATE_ADD", str("MONTH"), std::move(*m), std::move(base)));
    }
    case D::Redshift:
      if (!m) return call_of("LAST_DAY", cast_to_date(std::move(d)));
      return call_of("LAST_DAY", call_of("DATEADD", ident("MONTH"), std::move(*m), cast_to_date(std::move(d))));
    case D::TSQL: case D::Fabric:
      if (!m) return call_of("EOMONTH", cast_to_date(std::move(d)));
      return call_of("EOMONTH", call_of("DATEADD", ident("MONTH"), std::move(*m), cast_to_date(std::move(d))));
    case D::ClickHouse: {
      Expression base = cast(std::move(d), DataType(DataType::Nullable{.inner = dt_date()}));
      if (!m) return call_of("LAST_DAY", std::move(base));
      return call_of("LAST_DAY", call_of("DATE_ADD", ident("MONTH"), std::move(*m), std::move(base)));
    }
    default:
      if (!m) return call_of("LAST_DAY", std::move(d));
      return call_of("LAST_DAY", call_of("DATEADD", ident("MONTH"), std::move(*m), std::move(d)));
  }
}

Result<Expression> rule_getdate(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 0 || ctx.write == D::TSQL) return c;
  if (ctx.write == D::Redshift) return scalar::call("GETDATE", {});
  return Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{});
}

Result<Expression> rule_sysdate(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 0) return c;
  switch (ctx.write) {
    case D::Snowflake:
      c.as<Function>().no_parens = false;
      return c;
    case D::DuckDB:
      return Expression::make<NodeKind::AtTimeZone>(
          AtTimeZone{.this_ = Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{}), .zone = str("UTC")});
    case D::Redshift: case D::Oracle:
      return c;
    default:
      return Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{.sysdate = true});
  }
}

Result<Expression> rule_to_char(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1 || ctx.write != D::Doris) return c;
  return cast(std::move(args_of(c)[0]), dt_custom("STRING"));
}

constexpr FormatReplacement kSparkDateToTrino[] = {
    {"yyyy", "%Y"}, {"SSSSSS", "%f"}, {"MM", "%m"}, {"dd", "%d"}, {"HH", "%H"}, {"mm", "%M"}, {"ss", "%S"}, {"yy", "%y"},
};
constexpr FormatReplacement kSparkDateToBigQuery[] = {{"yyyy", "YYYY"}, {"dd", "DD"}};

Result<Expression> rule_to_date(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  D s = ctx.read, t = ctx.write;
  if (a.size() == 1 && in(s, {D::Doris, D::StarRocks})) {
    if (in(t, {D::DuckDB, D::TSQL, D::Oracle})) return cast_to_date(std::move(a[0]));
    if (in(t, {D::MySQL, D::SingleStore})) return call_of("DATE", std::move(a[0]));
    return renamed(c, "TO_DATE");
  }
  if (!in(s, kHiveFamily)) return c;
  auto iso_date = [&](Expression x) -> Expression {
    if (t == D::Snowflake) return call_of("TRY_TO_DATE", std::move(x), str("yyyy-mm-DD"));
    if (t == D::DuckDB) return try_cast_to_date(std::move(x));
    if (in(t, kTrinoFamily)) return cast_timestamp_then_date(std::move(x));
    return call_of("TO_DATE", std::move(x));
  };
  if (a.size() == 1) {
    if (in(t, {D::Snowflake, D::DuckDB, D::Trino, D::Presto, D::Athena})) return iso_date(std::move(a[0]));
    return renamed(c, "TO_DATE");
  }
  if (a.size() != 2) return c;
  Expression x = std::move(a[0]);
  Expression f = std::move(a[1]);
  const std::string* text = string_literal_text(f);
  if (!text) return call_of("TO_DATE", std::move(x), std::move(f));
  if (*text == "yyyy-MM-dd") return iso_date(std::move(x));
  switch (t) {
    case D::BigQuery: {
      Expression fmt = str(apply_format_replacements(*text, kSparkDateToBigQuery));
      Cast inner{.this_ = std::move(x), .to = dt_timestamp()};
      inner.format = std::move(fmt);
      return cast(Expression::make<NodeKind::SafeCast>(std::move(inner)), dt_date());
    }
    case D::Snowflake:
      return call_of("TRY_TO_DATE", std::move(x), str(*text));
    case D::DuckDB:
      return cast(cast(call_of("TRY_STRPTIME", std::move(x), str(pattern_to_strftime_format(*text))), dt_timestamp()), dt_date());
    case D::Trino: case D::Presto: case D::Athena:
      return cast(call_of("DATE_PARSE", std::move(x), str(apply_format_replacements(*text, kSparkDateToTrino))), dt_date());
    default:
      return call_of("TO_DATE", std::move(x), std::move(f));
  }
}

Result<Expression> rule_to_days(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1) return c;
  Expression x = std::move(args_of(c)[0]);
  Expression diff;
  if (in(ctx.write, kTrinoFamily))
    diff = call_of("DATE_DIFF", str("DAY"), cast_timestamp_then_date(str("0000-01-01")), cast_timestamp_then_date(std::move(x)));
  else if (ctx.write == D::DuckDB)
    diff = call_of("DATE_DIFF", str("DAY"), cast_to_date(str("0000-01-01")), cast_to_date(std::move(x)));
  else
    diff = call_of("DATEDIFF", std::move(x), str("0000-01-01"));
  return paren(binary<NodeKind::Add>(std::move(diff), num(1)));
}

Result<Expression> rule_to_utf8(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1 || !in(ctx.write, kSparkLike)) return c;
  return call_of("ENCODE", std::move(args_of(c)[0]), str("utf-8"));
}

Result<Expression> rule_unicode(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1) return c;
  D t = ctx.write;
  if (in(t, {D::DuckDB, D::SQLite})) return renamed(c, "UNICODE");
  Expression x = std::move(args_of(c)[0]);
  if (t == D::MySQL)
    return call_of("ORD", Expression::make<NodeKind::ConvertToCharset>(ConvertToCharset{.this_ = std::move(x), .dest = ident("utf32")}));
  if (t == D::Oracle) return call_of("ASCII", call_of("UNISTR", std::move(x)));
  return call_of("ASCII", std::move(x));
}

Result<Expression> rule_uniform(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  if (ctx.write != D::Snowflake || a.size() < 2 || a.size() > 3 || ctx.read == D::Snowflake) return c;
  Expression gen = a.size() == 3 ? call_of("RANDOM", std::move(a[2])) : scalar::call("RANDOM", {});
  return call_of("UNIFORM", std::move(a[0]), std::move(a[1]), std::move(gen));
}

// ==== DATEDIFF, DATE_ADD, DATE_SUB ====

Expression duckdb_hive_day_operand(const Expression& e) {
  auto [stripped, converted] = strip_date_conversion(e.clone());
  if (converted) return stripped.is(NodeKind::TryCast) ? std::move(stripped) : try_cast_to_date(std::move(stripped));
  return ensure_cast_to_date(std::move(stripped));
}

Result<Expression> datediff_days(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  Expression x = std::move(a[0]);
  Expression y = std::move(a[1]);
  D s = ctx.read, t = ctx.write;
  if (in(t, {D::PostgreSQL, D::Materialize}))
    return paren(binary<NodeKind::Sub>(ensure_cast_to_date(std::move(x)), ensure_cast_to_date(std::move(y))));
  if (t == D::DuckDB) {
    if (in(s, kHiveFamily)) return call_of("DATE_DIFF", str("DAY"), duckdb_hive_day_operand(y), duckdb_hive_day_operand(x));
    return call_of("DATE_DIFF", str("DAY"), cast_literal_to_date(std::move(y)), cast_literal_to_date(std::move(x)));
  }
  if (in(t, kTrinoFamily)) {
    if (in(s, kHiveFamily)) return call_of("DATE_DIFF", str("DAY"), date_operand_cast(std::move(y)), date_operand_cast(std::move(x)));
    return call_of("DATE_DIFF", str("DAY"), date_trunc_day(std::move(y)), date_trunc_day(std::move(x)));
  }
  if (t == D::Redshift) return call_of("DATEDIFF", ident("DAY"), std::move(y), std::move(x));
  return call_of("DATEDIFF", std::move(x), std::move(y));
}

Result<Expression> datediff_with_unit(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  D s = ctx.read, t = ctx.write;
  Expression start, end;
  std::string u;
  if (s == D::SQLite) {
    start = std::move(a[0]);
    end = std::move(a[1]);
    u = expression_type_text(a[2]);
  } else {
    u = expression_type_text(a[0]);
    start = std::move(a[1]);
    end = std::move(a[2]);
  }
  if (s == D::SQLite && t == D::SQLite) {
    Expression days = paren(binary<NodeKind::Sub>(call_of("JULIANDAY", std::move(start)), call_of("JULIANDAY", std::move(end))));
    Expression q;
    if (u == "MINUTE") q = binary<NodeKind::Mul>(std::move(days), num_text("1440.0"));
    else if (u == "SECOND") q = binary<NodeKind::Mul>(std::move(days), num_text("86400.0"));
    else if (u == "HOUR") q = binary<NodeKind::Mul>(std::move(days), num_text("24.0"));
    else if (u == "MONTH") q = binary<NodeKind::Div>(std::move(days), num_text("30.0"));
    else if (u == "YEAR") q = binary<NodeKind::Div>(std::move(days), num_text("365.0"));
    else q = std::move(days);
    return cast(std::move(q), dt_int(true));
  }
  bool hive_or_spark = in(s, {D::Hive, D::Spark});
  switch (t) {
    case D::BigQuery: {
      auto conv = [&](Expression e) {
        if (in(s, {D::Snowflake, D::Redshift, D::TSQL})) return ensure_cast_to_datetime(std::move(e));
        if (hive_or_spark) return cast_literal_to_date(std::move(e));
        return cast_literal_to_datetime(std::move(e));
      };
      return call_of("DATE_DIFF", conv(std::move(end)), conv(std::move(start)), ident(u));
    }
    case D::Snowflake:
      if (hive_or_spark) {
        start = internal_to_date_call(std::move(start));
        end = internal_to_date_call(std::move(end));
      }
      return call_of("DATEDIFF", ident(u), std::move(start), std::move(end));
    case D::DuckDB:
      if (in(s, {D::Redshift, D::TSQL}))
        return call_of("DATE_DIFF", str(u), ensure_cast_to_timestamp(std::move(start)), ensure_cast_to_timestamp(std::move(end)));
      if (hive_or_spark)
        return call_of("DATE_DIFF", str(u), cast_literal_to_date(std::move(start)), cast_literal_to_date(std::move(end)));
      if (s == D::Snowflake) {
        if (u == "WEEK")
          return call_of("DATE_DIFF", str("WEEK"), call_of("DATE_TRUNC", str("WEEK"), ensure_cast_to_date(std::move(start))),
                         call_of("DATE_TRUNC", str("WEEK"), ensure_cast_to_date(std::move(end))));
        if (u == "NANOSECOND")
          return binary<NodeKind::Sub>(call_of("EPOCH_NS", cast_to_timestamp_ns(std::move(end))),
                                       call_of("EPOCH_NS", cast_to_timestamp_ns(std::move(start))));
        return call_of("DATE_DIFF", str(u), ensure_cast_to_date(std::move(start)), ensure_cast_to_date(std::move(end)));
      }
      return call_of("DATEDIFF", ident(u), std::move(start), std::move(end));
    case D::Hive: {
      Expression days = call_of("DATEDIFF", std::move(end), std::move(start));
      if (u == "WEEK") return cast(binary<NodeKind::Div>(std::move(days), num(7)), dt_int());
      if (u == "MONTH") {
        Args& d = args_of(days);
        return cast(call_of("MONTHS_BETWEEN", std::move(d[0]), std::move(d[1])), dt_int());
      }
      return days;
    }
    case D::Spark: case D::TSQL: case D::Databricks:
      return call_of("DATEDIFF", ident(u), std::move(start), std::move(end));
    case D::Trino: case D::Presto: case D::Athena:
      if (in(s, {D::Snowflake, D::Redshift, D::TSQL}))
        return call_of("DATE_DIFF", str(u), ensure_cast_to_timestamp(std::move(start)), ensure_cast_to_timestamp(std::move(end)));
      if (hive_or_spark)
        return call_of("DATE_DIFF", str(u), cast_timestamp_then_date(std::move(start)), cast_timestamp_then_date(std::move(end)));
      return call_of("DATE_DIFF", str(u), std::move(start), std::move(end));
    default:
      if (hive_or_spark) {
        start = cast_literal_to_date(std::move(start));
        end = cast_literal_to_date(std::move(end));
      }
      return call_of("DATEDIFF", ident(u), std::move(start), std::move(end));
  }
}

Result<Expression> rule_datediff(Expression c, const NormalizationContext& ctx) {
  if (argc(c) == 2) return datediff_days(std::move(c), ctx);
  if (argc(c) == 3) return datediff_with_unit(std::move(c), ctx);
  return c;
}

Expression parenthesize_arithmetic(Expression n) {
  if (n.is(NodeKind::Add) || n.is(NodeKind::Sub) || n.is(NodeKind::Mul)) return paren(std::move(n));
  return n;
}

Result<Expression> date_add_with_unit(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  static constexpr std::string_view kTrailingUnits[] = {"DAY", "YEAR", "HOUR", "WEEK", "MONTH", "MINUTE", "SECOND",
                                                        "QUARTER", "MILLISECOND", "MICROSECOND"};
  Expression d, n;
  std::string u;
  const std::string* last = string_literal_text(a[2]);
  std::string last_upper = last ? upper(*last) : std::string();
  if (last && std::find(std::begin(kTrailingUnits), std::end(kTrailingUnits), last_upper) != std::end(kTrailingUnits)) {
    d = std::move(a[0]);
    n = std::move(a[1]);
    u = std::move(last_upper);
  } else {
    u = expression_type_text(a[0]);
    n = std::move(a[1]);
    d = std::move(a[2]);
  }
  IntervalUnit unit = interval_unit_from_abbreviation(u);
  D t = ctx.write;
  if (in(t, {D::PostgreSQL, D::Materialize, D::RisingWave}))
    return binary<NodeKind::Add>(std::move(d), interval_text(literal_text_of(n) + " " + u));
  if (in(t, {D::MySQL, D::BigQuery, D::Doris, D::StarRocks, D::Drill}))
    return call_of("DATE_ADD", std::move(d), interval_of(std::move(n), unit));
  if (in(t, {D::Snowflake, D::Redshift, D::TSQL})) return call_of("DATEADD", ident(u), std::move(n), std::move(d));
  if (t == D::DuckDB) return binary<NodeKind::Add>(std::move(d), interval_of(std::move(n), unit));
  if (t == D::SQLite) {
    const std::string* digits = number_literal_text(n);
    return call_of("DATE", std::move(d), str((digits ? *digits : std::string("1")) + " " + u));
  }
  if (in(t, {D::Hive, D::Dremio}) || (t == D::Spark && u == "DAY")) return call_of("DATE_ADD", std::move(d), std::move(n));
  if (in(t, kTrinoFamily)) return call_of("DATE_ADD", str(u), std::move(n), std::move(d));
  return call_of("DATE_ADD", ident(u), std::move(n), std::move(d));
}

Result<Expression> date_add_days(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  Expression d = std::move(a[0]);
  Expression n = std::move(a[1]);
  bool hive_source = in(ctx.read, kHiveFamily);
  switch (ctx.write) {
    case D::PostgreSQL:
      return binary<NodeKind::Add>(std::move(d), interval_text(literal_text_of(n) + " DAY"));
    case D::MySQL:
      return Expression::make<NodeKind::DateAdd>(DateAddFunc{.this_ = std::move(d), .interval = std::move(n), .unit = IntervalUnit::Day});
    case D::BigQuery:
      if (hive_source) d = cast_datetime_then_date(std::move(d));
      return call_of("DATE_ADD", std::move(d), interval_of(parenthesize_arithmetic(std::move(n)), IntervalUnit::Day));
    case D::Snowflake:
      if (hive_source && is_string_literal(d)) d = cast_timestamp_then_date(std::move(d));
      return call_of("DATEADD", ident("DAY"), std::move(n), std::move(d));
    case D::DuckDB:
      return binary<NodeKind::Add>(cast_literal_to_date(std::move(d)), interval_of(parenthesize_arithmetic(std::move(n)), IntervalUnit::Day));
    case D::Trino: case D::Presto: case D::Athena:
      if (hive_source && is_string_literal(d)) d = cast_timestamp_then_date(std::move(d));
      return call_of("DATE_ADD", str("DAY"), std::move(n), std::move(d));
    case D::Redshift:
      return call_of("DATEADD", ident("DAY"), std::move(n), std::move(d));
    case D::TSQL: case D::Fabric:
      if (hive_source && is_string_literal(d)) d = cast_datetime2_then_date(std::move(d));
      return call_of("DATEADD", ident("DAY"), std::move(n), std::move(d));
    case D::Doris: case D::StarRocks: case D::Drill:
      return call_of("DATE_ADD", std::move(d), interval_of(std::move(n), IntervalUnit::Day));
    default:
      return call_of("DATE_ADD", std::move(d), std::move(n));
  }
}

Result<Expression> date_add_interval(Expression c, const NormalizationContext& ctx) {
  if (ctx.write != D::PostgreSQL) return renamed(c, "DATE_ADD");
  Args& a = args_of(c);
  Expression d = std::move(a[0]);
  auto split = interval_value_and_unit(a[1]);
  Expression amount = split ? std::move(split->first) : a[1].clone();
  IntervalUnit unit = split ? split->second : IntervalUnit::Day;
  std::string_view w = interval_unit_text(unit);
  if (is_string_literal(amount) || is_number_literal(amount))
    return binary<NodeKind::Add>(std::move(d), interval_text(literal_text_of(amount) + " " + std::string(w)));
  Expression one = interval_text("1 " + std::string(w));
  return binary<NodeKind::Add>(std::move(d), paren(binary<NodeKind::Mul>(std::move(one), std::move(amount))));
}

Result<Expression> rule_date_add(Expression c, const NormalizationContext& ctx) {
  size_t n = argc(c);
  if (n == 3) return date_add_with_unit(std::move(c), ctx);
  if (n != 2) return c;
  if (in(ctx.read, {D::Generic, D::Hive, D::Spark, D::Databricks})) return date_add_days(std::move(c), ctx);
  if (in(ctx.read, {D::MySQL, D::SingleStore}) && args_of(c)[1].is(NodeKind::Interval)) return date_add_interval(std::move(c), ctx);
  return c;
}

Result<Expression> rule_date_sub(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2 || !in(ctx.read, kHiveFamily)) return c;
  Args& a = args_of(c);
  Expression d = std::move(a[0]);
  Expression m = negate_by_multiplication(std::move(a[1]));
  bool literal_date = is_string_literal(d);
  switch (ctx.write) {
    case D::BigQuery:
      if (literal_date) d = cast_datetime_then_date(std::move(d));
      return call_of("DATE_ADD", std::move(d), interval_of(paren(std::move(m)), IntervalUnit::Day));
    case D::Snowflake:
      if (literal_date) d = cast_timestamp_then_date(std::move(d));
      return call_of("DATEADD", ident("DAY"), std::move(m), std::move(d));
    case D::DuckDB:
      return binary<NodeKind::Add>(cast_literal_to_date(std::move(d)), interval_of(paren(std::move(m)), IntervalUnit::Day));
    case D::Trino: case D::Presto: case D::Athena:
      if (literal_date) d = cast_timestamp_then_date(std::move(d));
      return call_of("DATE_ADD", str("DAY"), std::move(m), std::move(d));
    case D::Redshift:
      return call_of("DATEADD", ident("DAY"), std::move(m), std::move(d));
    case D::TSQL: case D::Fabric:
      if (literal_date) d = cast_datetime2_then_date(std::move(d));
      return call_of("DATEADD", ident("DAY"), std::move(m), std::move(d));
    default: {
      // The generic DATE_SUB keeps its day count as written.
      Expression count = std::move(m.as<BinaryOp>().left);
      return call_of("DATE_SUB", std::move(d), std::move(count));
    }
  }
}

// ==== CONTAINS, DATENAME and DATEPART, EPOCH_MS, LAST_DAY, LIST_HAS, QUANTILE, STRFTIME, STRPTIME, TOMONDAY, VARIANCE ====

Result<Expression> rule_contains(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2 || !in(ctx.write, kHiveFamily)) return c;
  return renamed(c, "ARRAY_CONTAINS");
}

Result<Expression> rule_datename(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  Args& a = args_of(c);
  std::string part = expression_type_text(a[0]);
  bool month = part == "M" || part == "MM" || part == "MONTH";
  bool weekday = part == "DW" || part == "WEEKDAY";
  if (!month && !weekday) return c;
  if (in(ctx.write, kSparkLike))
    return call_of("DATE_FORMAT", cast(a[1].clone(), dt_timestamp()), str(month ? "MMMM" : "EEEE"));
  if (ctx.write == D::TSQL) return call_of("FORMAT", cast(a[1].clone(), dt_custom("DATETIME2")), str(month ? "MMMM" : "dddd"));
  return c;
}

Result<Expression> rule_datepart(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  Args& a = args_of(c);
  std::string u;
  const Expression& unit = a[0];
  if (const std::string* t = string_literal_text(unit)) u = *t;
  else if (unit.is(NodeKind::Identifier)) u = unit.as<Identifier>().name;
  else if (unit.is(NodeKind::Column)) u = unit.as<Column>().name.name;
  else if (unit.is(NodeKind::Var)) u = unit.as<Var>().this_;
  else if (unit.is(NodeKind::Cast) && !unit.as<Cast>().format && !unit.as<Cast>().default_ &&
           is_string_data_type(*unit.as<Cast>().to) && is_string_literal(unit.as<Cast>().this_))
    u = *string_literal_text(unit.as<Cast>().this_);
  else u = expression_type_text(unit);
  std::string m(tsql_unit_word(u));
  if (m == "MILLISECOND" || m == "MICROSECOND") m = u;  // DATEPART keeps MS, US and MCS as written
  if (in(ctx.write, kSparkLike))
    return Expression::make<NodeKind::Extract>(ExtractFunc{.this_ = a[1].clone(), .field = DateTimeField(DateTimeField::Custom{std::move(m)})});
  if (in(ctx.write, kTsqlFamily)) {
    a[0] = ident(m);
    return c;
  }
  return renamed(c, "DATE_PART");
}

Result<Expression> rule_epoch_ms(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1) return c;
  if (in(ctx.write, {D::Hive, D::Trino, D::Presto}))
    return call_of("FROM_UNIXTIME", binary<NodeKind::Div>(std::move(args_of(c)[0]), num(1000)));
  if (in(ctx.write, kSparkLike)) return renamed(c, "TIMESTAMP_MILLIS");
  return renamed(c, "EPOCH_MS");
}

Result<Expression> rule_unchanged(Expression c, const NormalizationContext&) { return c; }

Result<Expression> rule_last_day(Expression c, const NormalizationContext& ctx) {
  if (ctx.read == D::BigQuery || argc(c) == 0) return c;
  Expression x = std::move(args_of(c)[0]);
  if (in(ctx.write, kTrinoFamily)) return call_of("LAST_DAY_OF_MONTH", std::move(x));
  if (in(ctx.write, kTsqlFamily)) return call_of("EOMONTH", std::move(x));
  return call_of("LAST_DAY", std::move(x));
}

Expression any_membership(Expression array, Expression value) {
  if (array.is(NodeKind::Array))
    array = Expression::make<NodeKind::ArrayFunc>(ArrayConstructor{.expressions = std::move(array.as<zsql::Array>().expressions)});
  Expression any = Expression::make<NodeKind::Any>(QuantifiedExpr{.this_ = value.clone(), .subquery = std::move(array), .op = QuantifiedOp::Eq});
  Args items;
  items.push_back(std::move(any));
  items.push_back(Expression::make<NodeKind::Boolean>(BooleanLiteral{.value = false}));
  Expression coalesce = Expression::make<NodeKind::Coalesce>(VarArgFunc{.expressions = std::move(items)});
  return when_then_else(is_null(std::move(value)), null_node(), std::move(coalesce));
}

Result<Expression> rule_list_has(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  Args& a = args_of(c);
  if (in(ctx.write, {D::PostgreSQL, D::Redshift})) return any_membership(std::move(a[0]), std::move(a[1]));
  return renamed(c, "ARRAY_CONTAINS");
}

Result<Expression> rule_quantile(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  D t = ctx.write;
  if (t == D::BigQuery) return renamed(c, "PERCENTILE_CONT");
  if (in(t, kHiveFamily)) return renamed(c, "PERCENTILE");
  if (in(t, {D::Trino, D::Presto})) return renamed(c, "APPROX_PERCENTILE");
  return renamed(c, "QUANTILE");
}

constexpr FormatReplacement kStrftimeToPostgres[] = {
    {"%Y", "YYYY"}, {"%m", "MM"},     {"%d", "DD"},     {"%H", "HH24"},     {"%M", "MI"},   {"%S", "SS"},         {"%y", "YY"},
    {"%-m", "FMMM"}, {"%-d", "FMDD"}, {"%-H", "FMHH24"}, {"%-I", "FMHH12"}, {"%p", "AM"},   {"%F", "YYYY-MM-DD"}, {"%T", "HH24:MI:SS"},
};

// The format converted by `convert` when it is a string literal, else a copy of it.
template <class F>
Expression converted_format(const Expression& f, F convert) {
  if (const std::string* t = string_literal_text(f)) return str(convert(*t));
  return f.clone();
}

Result<Expression> rule_strftime(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  Args& a = args_of(c);
  bool sqlite = ctx.read == D::SQLite;
  Expression& f = sqlite ? a[0] : a[1];
  Expression& v = sqlite ? a[1] : a[0];
  D t = ctx.write;
  if (in(t, {D::PostgreSQL, D::Redshift}))
    return call_of("TO_CHAR", v.clone(), converted_format(f, [](std::string_view x) { return apply_format_replacements(x, kStrftimeToPostgres); }));
  if (t == D::BigQuery) return call_of("FORMAT_DATE", converted_format(f, compact_strftime_format), v.clone());
  if (t == D::DuckDB) {
    if (!sqlite) return c;
    return call_of("STRFTIME", cast(v.clone(), dt_timestamp()), f.clone());
  }
  if (in(t, kHiveFamily)) return call_of("DATE_FORMAT", v.clone(), convert_strftime_literals_to_pattern(f));
  if (in(t, kTrinoFamily)) return call_of("DATE_FORMAT", v.clone(), converted_format(f, strftime_to_mysql_format));
  if (in(t, kTsqlFamily)) return call_of("FORMAT", v.clone(), convert_strftime_literals_to_pattern(f));
  return c;
}

Result<Expression> rule_strptime(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  Args& a = args_of(c);
  const Expression& f = a[1];
  bool literal = is_string_literal(f);
  D t = ctx.write;
  if (t == D::BigQuery) return call_of("PARSE_TIMESTAMP", converted_format(f, compact_strftime_format), a[0].clone());
  if (t == D::Hive) {
    if (!literal) return c;
    Expression unix = call_of("UNIX_TIMESTAMP", a[0].clone(), converted_format(f, strftime_to_pattern_format_unpadded));
    return cast(call_of("FROM_UNIXTIME", std::move(unix)), dt_timestamp());
  }
  if (in(t, kSparkLike)) return call_of("TO_TIMESTAMP", a[0].clone(), converted_format(f, strftime_to_pattern_format_unpadded));
  if (in(t, kTrinoFamily)) return call_of("DATE_PARSE", a[0].clone(), converted_format(f, strftime_to_mysql_format));
  return c;
}

Result<Expression> rule_tomonday(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1) return c;
  Expression x = std::move(args_of(c)[0]);
  if (ctx.write == D::Doris) return call_of("DATE_TRUNC", std::move(x), str("WEEK"));
  return call_of("DATE_TRUNC", str("WEEK"), std::move(x));
}

Result<Expression> rule_variance(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1 || ctx.write != D::ClickHouse) return c;
  return renamed(c, "varSamp");
}

// ==== AGGREGATE, ARBITRARY, array extremes and sums, CONCAT_WS, COUNT_BIG, DATETRUNC, DATE_DIFF, hashes, sorts, splits ====

Result<Expression> rule_aggregate(Expression c, const NormalizationContext& ctx) {
  if (argc(c) < 3 || !in(ctx.write, {D::DuckDB, D::Hive, D::Trino, D::Presto})) return c;
  return renamed(c, "REDUCE");
}

Result<Expression> rule_arbitrary(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1) return c;
  return any_value_function_for(std::move(args_of(c)[0]), ctx.write);
}

Result<Expression> rule_arrayjoin(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1 || ctx.write != D::PostgreSQL) return c;
  return renamed(c, "UNNEST");
}

Result<Expression> rule_array_max(Expression c, const NormalizationContext& ctx) {
  if (ctx.write == D::DuckDB) return with_name(std::move(c), "LIST_MAX");
  if (ctx.write == D::ClickHouse) return with_name(std::move(c), "arrayMax");
  return with_name(std::move(c), "ARRAY_MAX");
}

Result<Expression> rule_array_min(Expression c, const NormalizationContext& ctx) {
  if (ctx.write == D::DuckDB) return with_name(std::move(c), "LIST_MIN");
  if (ctx.write == D::ClickHouse) return with_name(std::move(c), "arrayMin");
  return with_name(std::move(c), "ARRAY_MIN");
}

Result<Expression> rule_array_sum(Expression c, const NormalizationContext& ctx) {
  if (ctx.write != D::ClickHouse) return c;
  Function& f = c.as<Function>();
  Function out = function_new("arraySum", std::move(f.args));
  out.trailing_comments = std::move(f.trailing_comments);
  out.distinct = f.distinct;
  out.use_bracket_syntax = f.use_bracket_syntax;
  out.no_parens = f.no_parens;
  out.quoted = f.quoted;
  return Expression::make<NodeKind::Function>(std::move(out));
}

Args clone_all(const Args& a) {
  Args out;
  out.reserve(a.size());
  for (const Expression& e : a) out.push_back(e.clone());
  return out;
}

Result<Expression> rule_concat_ws(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  if (a.size() < 2) return c;
  D s = ctx.read, t = ctx.write;
  if (in(t, {D::DuckDB, D::Hive, D::Spark})) {
    if (s != D::Generic) return c;
    Args copy = clone_all(a);
    return concat_ws_null_guard(std::move(copy), renamed(c, "CONCAT_WS"));
  }
  if (in(t, kTrinoFamily)) {
    Args copy = s == D::Generic && t == D::Trino ? clone_all(a) : Args{};
    Args out;
    out.push_back(std::move(a[0]));
    for (size_t i = 1; i < a.size(); ++i) out.push_back(cast(std::move(a[i]), dt_varchar()));
    Expression call = scalar::call("CONCAT_WS", std::move(out));
    if (copy.empty()) return call;
    return concat_ws_null_guard(std::move(copy), std::move(call));
  }
  return c;
}

Result<Expression> rule_count_big(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1 || ctx.write == D::TSQL) return c;
  return renamed(c, "COUNT");
}

Result<Expression> rule_datetrunc(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  Args& a = args_of(c);
  std::string u = expression_type_text(a[0]);
  Expression d = std::move(a[1]);
  D t = ctx.write;
  if (t == D::DuckDB) return call_of("DATE_TRUNC", str(u), cast_literal_to_timestamp(std::move(d)));
  if (in(t, kSparkLike) && ctx.read == D::ClickHouse) return call_of("TRUNC", std::move(d), str(u));
  if (in(t, kTsqlFamily)) return call_of("DATETRUNC", ident(u), std::move(d));
  if (t == D::ClickHouse) return call_of("dateTrunc", str(u), std::move(d));
  return call_of("DATE_TRUNC", str(u), std::move(d));
}

Result<Expression> rule_date_diff(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 3) return c;
  Args& a = args_of(c);
  std::string u = expression_type_text(a[0]);
  D t = ctx.write;
  if (in(t, {D::DuckDB, D::Trino, D::Presto, D::Athena})) return call_of("DATE_DIFF", str(u), std::move(a[1]), std::move(a[2]));
  if (t == D::ClickHouse) return call_of("DATE_DIFF", ident(u), std::move(a[1]), std::move(a[2]));
  return call_of("DATEDIFF", ident(u), std::move(a[1]), std::move(a[2]));
}

Result<Expression> rule_editdist3(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2 || !in(ctx.write, kSparkLike)) return c;
  return renamed(c, "LEVENSHTEIN");
}

Result<Expression> rule_from_utf8(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1 || !in(ctx.write, kSparkLike)) return c;
  return call_of("DECODE", std::move(args_of(c)[0]), str("utf-8"));
}

Result<Expression> rule_hashbytes(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2 || ctx.write == D::TSQL) return c;
  Args& a = args_of(c);
  const std::string* algo = string_literal_text(a[0]);
  if (!algo) return c;
  std::string name = upper(*algo);
  Expression d = std::move(a[1]);
  if (name == "MD5") return call_of("MD5", std::move(d));
  if (name == "SHA1") return call_of(in(ctx.write, kSparkLike) ? "SHA" : "SHA1", std::move(d));
  if (name == "SHA2_256") return call_of("SHA2", std::move(d), num(256));
  if (name == "SHA2_512") return call_of("SHA2", std::move(d), num(512));
  return call_of("HASHBYTES", str(name), std::move(d));
}

Result<Expression> rule_json_keys(Expression c, const NormalizationContext& ctx) {
  if (ctx.write == D::Snowflake) return with_name(std::move(c), "OBJECT_KEYS");
  if (in(ctx.write, kSparkLike)) return with_name(std::move(c), "JSON_OBJECT_KEYS");
  return c;
}

Result<Expression> rule_list_sort(Expression c, const NormalizationContext& ctx) {
  if (argc(c) < 1) return c;
  D t = ctx.write;
  if (t == D::DuckDB) return renamed(c, "LIST_SORT");
  if (in(t, {D::Trino, D::Presto})) return renamed(c, "ARRAY_SORT");
  return renamed(c, "SORT_ARRAY");
}

Result<Expression> rule_make_date(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 3 || ctx.write != D::BigQuery) return c;
  return renamed(c, "DATE");
}

Result<Expression> rule_monthname(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1 || ctx.write != D::MySQL) return c;
  return call_of("DATE_FORMAT", std::move(args_of(c)[0]), str("%M"));
}

Result<Expression> rule_replicate(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2 || ctx.write == D::TSQL) return c;
  return renamed(c, "REPEAT");
}

Expression literal_split(Args& a) {
  return call_of("SPLIT", std::move(a[0]), call_of("CONCAT", str("\\Q"), std::move(a[1]), str("\\E")));
}

Result<Expression> str_split_rule(Expression c, const NormalizationContext& ctx, bool string_to_array) {
  Args& a = args_of(c);
  if (a.size() < 2) return c;
  D t = ctx.write;
  if (in(t, {D::PostgreSQL, D::Redshift})) return renamed(c, "STRING_TO_ARRAY");
  if (t == D::DuckDB) return renamed(c, "STR_SPLIT");
  if (in(t, {D::Doris, D::StarRocks})) return renamed(c, "SPLIT_BY_STRING");
  if (in(t, kTsqlFamily)) return renamed(c, string_to_array ? "STRING_TO_ARRAY" : "SPLIT");
  if (in(t, kHiveFamily)) return literal_split(a);
  return renamed(c, "SPLIT");
}
Result<Expression> rule_str_split(Expression c, const NormalizationContext& ctx) { return str_split_rule(std::move(c), ctx, false); }
Result<Expression> rule_string_to_array(Expression c, const NormalizationContext& ctx) { return str_split_rule(std::move(c), ctx, true); }

Result<Expression> rule_to_base64(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1 || ctx.write != D::Hive) return c;
  return renamed(c, "BASE64");
}

Result<Expression> rule_to_number(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1) return c;
  if (in(ctx.write, {D::Snowflake, D::Oracle})) return renamed(c, "TO_NUMBER");
  return cast(std::move(args_of(c)[0]), dt_double());
}

// ==== ADD_MONTHS, ARRAY_JOIN, ARRAY_SORT, DATE_PARSE, JSON_QUERY/VALUE, SORT_ARRAY, SPLIT_PART, STRING_AGG, TRY_DIVIDE ====

Result<Expression> rule_add_months(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  Args& a = args_of(c);
  D t = ctx.write;
  switch (t) {
    case D::BigQuery: return call_of("DATE_ADD", std::move(a[0]), month_interval(std::move(a[1])));
    case D::Snowflake:
      if (ctx.read == D::Snowflake) return renamed(c, "ADD_MONTHS");
      return call_of("DATEADD", ident("MONTH"), std::move(a[1]), std::move(a[0]));
    case D::DuckDB: return binary<NodeKind::Add>(std::move(a[0]), month_interval(std::move(a[1])));
    case D::Trino: case D::Presto: case D::Athena: return call_of("DATE_ADD", str("MONTH"), std::move(a[1]), std::move(a[0]));
    case D::Redshift: return call_of("DATEADD", ident("MONTH"), std::move(a[1]), std::move(a[0]));
    case D::TSQL: return call_of("DATEADD", ident("MONTH"), std::move(a[1]), cast_literal_to_datetime2(std::move(a[0])));
    default: return renamed(c, "ADD_MONTHS");
  }
}

Result<Expression> rule_array_join(Expression c, const NormalizationContext& ctx) {
  if (argc(c) < 2 || ctx.write != D::Hive) return c;
  Args& a = args_of(c);
  return call_of("CONCAT_WS", std::move(a[1]), std::move(a[0]));
}

std::optional<bool> boolean_value(const Expression& e) {
  if (e.is(NodeKind::Boolean)) return e.as<BooleanLiteral>().value;
  return std::nullopt;
}

Result<Expression> rule_array_sort(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  if (a.empty()) return c;
  D t = ctx.write;
  if (t == D::Hive) return call_of("SORT_ARRAY", std::move(a[0]));
  if (t != D::DuckDB) return c;
  if (ctx.read != D::Snowflake) return call_of("ARRAY_SORT", std::move(a[0]));
  Expression arr = std::move(a[0]);
  std::optional<Expression> s, n;
  if (a.size() > 1) s = std::move(a[1]);
  if (a.size() > 2) n = std::move(a[2]);
  if (!s) return call_of("LIST_SORT", std::move(arr));
  std::optional<bool> sv = boolean_value(*s);
  std::optional<bool> nv = n ? boolean_value(*n) : std::nullopt;
  if (sv == true) {
    if (nv == true) return call_of("LIST_SORT", std::move(arr), str("ASC"), str("NULLS FIRST"));
    return call_of("LIST_SORT", std::move(arr));
  }
  if (sv == false) {
    if (!n || nv == true) return call_of("LIST_SORT", std::move(arr), str("DESC"), str("NULLS FIRST"));
    return call_of("ARRAY_REVERSE_SORT", std::move(arr));
  }
  if (!n || nv == false) return call_of("LIST_SORT", std::move(arr), std::move(*s));
  if (nv == true) return call_of("LIST_SORT", std::move(arr), std::move(*s), str("NULLS FIRST"));
  return call_of("LIST_SORT", std::move(arr), std::move(*s), std::move(*n));
}

Result<Expression> rule_date_parse(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  if (a.size() < 2 || !in(ctx.read, kTrinoFamily)) return c;
  const Expression& f = a[1];
  const std::string* text = string_literal_text(f);
  D t = ctx.write;
  if (t == D::DuckDB) return call_of("STRPTIME", a[0].clone(), converted_format(f, mysql_to_strftime_format));
  if (t == D::Hive) {
    if (!text) return c;
    if (is_iso_datetime_mysql_format(*text) || is_iso_date_format(*text)) return cast(a[0].clone(), dt_timestamp());
    return call_of("TO_TIMESTAMP", a[0].clone(), str(mysql_to_pattern_format_unpadded(*text)));
  }
  if (in(t, kSparkLike)) {
    if (!text) return c;
    return call_of("TO_TIMESTAMP", a[0].clone(), str(mysql_to_pattern_format_unpadded(*text)));
  }
  if (in(t, kTrinoFamily)) {
    if (!text) return c;
    return call_of("DATE_PARSE", a[0].clone(), str(compact_mysql_time_format(*text)));
  }
  return c;
}

Result<Expression> json_query_value(Expression c, const NormalizationContext& ctx, std::string_view own) {
  if (argc(c) != 2 || !in(ctx.read, kTsqlFamily)) return c;
  return renamed(c, in(ctx.write, kHiveFamily) ? "GET_JSON_OBJECT" : own);
}
Result<Expression> rule_json_query(Expression c, const NormalizationContext& ctx) { return json_query_value(std::move(c), ctx, "JSON_QUERY"); }
Result<Expression> rule_json_value(Expression c, const NormalizationContext& ctx) { return json_query_value(std::move(c), ctx, "JSON_VALUE"); }

Result<Expression> rule_logical_or(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1) return c;
  if (in(ctx.write, kSparkLike)) return renamed(c, "BOOL_OR");
  return rebuilt_as_written(c);
}

Result<Expression> rule_months_add(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2 || ctx.write != D::Oracle) return c;
  return renamed(c, "ADD_MONTHS");
}

Result<Expression> rule_parse_json(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1 || !in(ctx.write, {D::MySQL, D::SQLite, D::Doris, D::StarRocks})) return c;
  return std::move(args_of(c)[0]);
}

Result<Expression> rule_sort_array(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  D t = ctx.write;
  if (a.size() == 1) {
    if (in(t, kHiveFamily)) return c;
    return renamed(c, t == D::DuckDB ? "LIST_SORT" : "ARRAY_SORT");
  }
  if (a.size() != 2) return c;
  if (boolean_value(a[1]) == false) {
    if (in(t, {D::Trino, D::Presto})) {
      auto col = [](std::string_view n) { return expr::column_from_name(n); };
      Pairs whens;
      whens.emplace_back(binary<NodeKind::Lt>(col("a"), col("b")), num(1));
      whens.emplace_back(binary<NodeKind::Gt>(col("a"), col("b")), num(-1));
      LambdaExpr lambda{.parameters = {identifier_new("a"), identifier_new("b")},
                        .body = searched_case(std::move(whens), num(0))};
      return call_of("ARRAY_SORT", std::move(a[0]), Expression::make<NodeKind::Lambda>(std::move(lambda)));
    }
    if (t == D::DuckDB) return call_of("ARRAY_REVERSE_SORT", std::move(a[0]));
    return c;
  }
  if (t == D::DuckDB) return call_of("LIST_SORT", std::move(a[0]));
  if (t == D::Hive) return c;
  return call_of("ARRAY_SORT", std::move(a[0]));
}

Result<Expression> rule_split_part(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 3) return c;
  if (!(ctx.write == D::DuckDB && ctx.read == D::Snowflake)) return renamed(c, "SPLIT_PART");
  Args& a = args_of(c);
  Expression s = std::move(a[0]), d = std::move(a[1]), n = std::move(a[2]);
  Pairs zero;
  zero.emplace_back(binary<NodeKind::Eq>(n.clone(), num(0)), num(1));
  Expression p = paren(searched_case(std::move(zero), std::move(n)));
  Expression whole_or_empty = paren(when_then_else(
      binary<NodeKind::Or>(binary<NodeKind::Eq>(p.clone(), num(1)), binary<NodeKind::Eq>(p.clone(), num(-1))), s.clone(), str("")));
  Expression split = call_of("SPLIT_PART", std::move(s), d.clone(), std::move(p));
  return when_then_else(binary<NodeKind::Eq>(std::move(d), str("")), std::move(whole_or_empty), std::move(split));
}

Result<Expression> rule_startswith(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  if (in(ctx.write, {D::PostgreSQL, D::Trino, D::Presto, D::Redshift})) return renamed(c, "STARTS_WITH");
  if (in(ctx.write, kSparkLike)) return renamed(c, "STARTSWITH");
  return rebuilt_as_written(c);
}

Result<Expression> rule_string_agg(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  if (a.size() < 2) return c;
  if (in(ctx.write, {D::MySQL, D::SQLite, D::Doris, D::StarRocks, D::SingleStore}))
    return Expression::make<NodeKind::GroupConcat>(GroupConcatFunc{.this_ = a[0].clone(), .separator = a[1].clone()});
  if (in(ctx.write, {D::PostgreSQL, D::Redshift}))
    return Expression::make<NodeKind::StringAgg>(StringAggFunc{.this_ = a[0].clone(), .separator = a[1].clone()});
  return c;
}

Result<Expression> rule_str_to_map(Expression c, const NormalizationContext& ctx) {
  if (argc(c) < 1 || !in(ctx.write, kTrinoFamily)) return c;
  return renamed(c, "SPLIT_TO_MAP");
}

Result<Expression> rule_to_variant(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1 || ctx.write != D::DuckDB) return c;
  return cast(std::move(args_of(c)[0]), dt_custom("VARIANT"));
}

Expression bare_or_paren(const Expression& x) {
  if (x.is(NodeKind::Literal) || x.is(NodeKind::Identifier) || x.is(NodeKind::Column)) return x.clone();
  return paren(x.clone());
}

Result<Expression> rule_try_divide(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  Args& a = args_of(c);
  D t = ctx.write;
  if (t != D::Snowflake && t != D::DuckDB) return renamed(c, "TRY_DIVIDE");
  Expression cond = binary<NodeKind::Neq>(bare_or_paren(a[1]), num(0));
  Expression quotient = binary<NodeKind::Div>(bare_or_paren(a[0]), bare_or_paren(a[1]));
  if (t == D::Snowflake)
    return Expression::make<NodeKind::IfFunc>(IfFunc{.condition = std::move(cond), .true_value = std::move(quotient),
                                                     .false_value = null_node(), .original_name = std::string("IFF")});
  return when_then_else(std::move(cond), std::move(quotient), null_node());
}

Result<Expression> rule_weekofyear(Expression c, const NormalizationContext& ctx) {
  if (ctx.write != D::Snowflake) return c;
  return with_name(std::move(c), "WEEKISO");
}

// ==== ARRAY_SLICE, CARDINALITY, COLLECT_SET, DATE_FORMAT, JSON_FORMAT/SEARCH, LEVENSHTEIN, REGEXP_LIKE, STR_TO_* ====

Result<Expression> rule_array_slice(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  if (a.size() < 2) return c;
  D t = ctx.write;
  if (in(t, {D::Spark, D::Trino, D::Presto, D::Databricks, D::Athena})) return with_name(std::move(c), "SLICE");
  if (t == D::ClickHouse) return with_name(std::move(c), "arraySlice");
  if (t == D::DuckDB && a.size() == 3 && ctx.read == D::Snowflake) {
    // Zero-based start and exclusive end: shift non-negative starts and negative ends by one.
    Expression start_test = binary<NodeKind::Gte>(a[1].clone(), num(0));
    Expression start_shifted = binary<NodeKind::Add>(a[1].clone(), num(1));
    Expression start = when_then_else(std::move(start_test), std::move(start_shifted), std::move(a[1]));
    Expression end_test = binary<NodeKind::Lt>(a[2].clone(), num(0));
    Expression end_shifted = binary<NodeKind::Sub>(a[2].clone(), num(1));
    Expression end = when_then_else(std::move(end_test), std::move(end_shifted), std::move(a[2]));
    return call_of("ARRAY_SLICE", std::move(a[0]), std::move(start), std::move(end));
  }
  return c;
}

Result<Expression> rule_array_length(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  if (a.empty()) return scalar::call(upper(c.as<Function>().name), {});
  D t = ctx.write;
  if (in(t, {D::PostgreSQL, D::DuckDB, D::Redshift, D::TSQL, D::Fabric})) return renamed(c, "ARRAY_LENGTH");
  Expression x = std::move(a[0]);
  if (in(t, kHiveFamily)) return call_of("SIZE", std::move(x));
  if (in(t, {D::Trino, D::Presto})) return call_of("CARDINALITY", std::move(x));
  if (t == D::ClickHouse) return call_of("LENGTH", std::move(x));
  return call_of("ARRAY_LENGTH", std::move(x));
}

Result<Expression> rule_cardinality(Expression c, const NormalizationContext& ctx) {
  if (ctx.read == D::DuckDB && ctx.write == D::DuckDB) return c;
  return rule_array_length(std::move(c), ctx);
}

Result<Expression> rule_collect_set(Expression c, const NormalizationContext& ctx) {
  if (argc(c) == 0) return c;
  D t = ctx.write;
  if (t == D::Snowflake) return renamed(c, "ARRAY_UNIQUE_AGG");
  if (in(t, kHiveFamily)) return renamed(c, "COLLECT_SET");
  if (in(t, kTrinoFamily)) return renamed(c, "SET_AGG");
  return renamed(c, "ARRAY_AGG");
}

constexpr FormatReplacement kPatternToPostgres[] = {
    {"yyyy", "YYYY"}, {"MM", "MM"}, {"dd", "DD"}, {"HH", "HH24"}, {"mm", "MI"}, {"ss", "SS"}, {"yy", "YY"},
};

Result<Expression> rule_date_format(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  if (a.size() < 2) return c;
  D s = ctx.read, t = ctx.write;
  const Expression& f = a[1];
  const std::string* text = string_literal_text(f);
  if (in(s, kTrinoFamily)) {
    if (t == D::BigQuery) return call_of("FORMAT_DATE", converted_format(f, mysql_to_compact_strftime_format), a[0].clone());
    if (t == D::DuckDB) return call_of("STRFTIME", a[0].clone(), converted_format(f, mysql_to_strftime_format));
    if (in(t, kHiveFamily)) {
      if (!text) return c;
      return call_of("DATE_FORMAT", a[0].clone(), str(mysql_to_pattern_format(*text)));
    }
    if (in(t, kTrinoFamily)) {
      if (!text) return c;
      return call_of("DATE_FORMAT", a[0].clone(), str(compact_mysql_time_format(*text)));
    }
    return c;
  }
  if (in(t, {D::MySQL, D::Hive, D::Spark, D::Databricks, D::SingleStore})) return c;
  bool hive_source = in(s, kHiveFamily);
  auto converted_operand = [&]() -> Expression {
    Expression v = a[0].clone();
    if (!hive_source) return v;
    if (is_string_literal(v)) {
      if (in(t, {D::DuckDB, D::Trino, D::Presto, D::Athena})) return cast_literal_to_timestamp(std::move(v));
      if (t == D::BigQuery) return cast(std::move(v), dt_custom("DATETIME"));
      return v;
    }
    if (in(t, kTrinoFamily)) {
      if (is_literal_kind(v, Literal::Tag::Date)) return cast(cast_literal_to_date(std::move(v)), dt_timestamp());
      if (const DataType* to = cast_target(v); to && to->tag() == DataType::Tag::Date) return cast(std::move(v), dt_timestamp());
    }
    return v;
  };
  if (in(t, {D::PostgreSQL, D::Redshift}))
    return call_of("TO_CHAR", a[0].clone(), converted_format(f, [](std::string_view x) { return apply_format_replacements(x, kPatternToPostgres); }));
  if (t == D::BigQuery) return call_of("FORMAT_DATE", converted_format(f, pattern_to_strftime_format), converted_operand());
  if (t == D::DuckDB) {
    Expression fmt = hive_source ? converted_format(f, pattern_to_strftime_format) : f.clone();
    return call_of("STRFTIME", converted_operand(), std::move(fmt));
  }
  if (in(t, kTrinoFamily)) {
    if (!hive_source) return renamed(c, "DATE_FORMAT");
    return call_of("DATE_FORMAT", converted_operand(), converted_format(f, pattern_to_mysql_format));
  }
  return c;
}

Result<Expression> rule_from_base64(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1 || ctx.write != D::Hive) return c;
  return renamed(c, "UNBASE64");
}

Result<Expression> rule_json_format(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1) return c;
  D t = ctx.write;
  if (t == D::BigQuery) return renamed(c, "TO_JSON_STRING");
  if (t == D::DuckDB) return cast(renamed(c, "TO_JSON"), dt_text());
  if (!in(t, kSparkLike)) return c;
  Expression& x = args_of(c)[0];
  if (in(ctx.read, kTrinoFamily) && x.is(NodeKind::ParseJson) && is_string_literal(x.as<UnaryFunc>().this_)) {
    Expression doc = str("[" + *string_literal_text(x.as<UnaryFunc>().this_) + "]");
    Expression schema = call_of("SCHEMA_OF_JSON", doc.clone());
    Expression parsed = call_of("FROM_JSON", std::move(doc), std::move(schema));
    return call_of("REGEXP_EXTRACT", call_of("TO_JSON", std::move(parsed)), str("^.(.*).$"), num(1));
  }
  Args inner;
  if (x.is(NodeKind::Function) && iequals(x.as<Function>().name, "to_json") && x.as<Function>().args.size() == 1) {
    inner = clone_all(x.as<Function>().args);
  } else if (const DataType* to = x.is(NodeKind::Cast) ? x.as<Cast>().to.get() : nullptr;
             to && (to->tag() == DataType::Tag::Json || to->tag() == DataType::Tag::JsonB)) {
    inner.push_back(x.as<Cast>().this_.clone());
  } else {
    inner.push_back(std::move(x));
  }
  return scalar::call("TO_JSON", std::move(inner));
}

Result<Expression> rule_json_search(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  if (ctx.write != D::DuckDB || a.size() < 3 || a.size() > 5) return c;
  const std::string* mode = string_literal_text(a[1]);
  if (!mode || !(iequals(*mode, "one") || iequals(*mode, "all"))) return c;
  if (a.size() >= 4 && !a[3].is(NodeKind::Null)) return c;
  const Dialect generic = dialect_for_type(D::Generic);
  auto doc = pipeline::generate_plain(generic, a[0]);
  auto needle = pipeline::generate_plain(generic, a[2]);
  Result<std::string> path = a.size() == 5 ? pipeline::generate_plain(generic, a[4]) : Result<std::string>(std::string("'$'"));
  if (!doc.ok() || !needle.ok() || !path.ok()) return c;
  std::string sql;
  if (iequals(*mode, "all"))
    sql = "(SELECT TO_JSON(LIST(__jt.fullkey)) FROM json_tree(" + *doc + ", " + *path + ") AS __jt WHERE __jt.atom = TO_JSON(" +
          *needle + "))";
  else
    sql = "(SELECT TO_JSON(__jt.fullkey) FROM json_tree(" + *doc + ", " + *path + ") AS __jt WHERE __jt.atom = TO_JSON(" + *needle +
          ") ORDER BY __jt.id LIMIT 1)";
  return Expression::make<NodeKind::Raw>(Raw{.sql = std::move(sql)});
}

Result<Expression> rule_levenshtein(Expression c, const NormalizationContext& ctx) {
  D t = ctx.write;
  if (t == D::PostgreSQL) return argc(c) == 6 ? with_name(std::move(c), "LEVENSHTEIN_LESS_EQUAL") : std::move(c);
  if (t == D::BigQuery) return with_name(std::move(c), "EDIT_DISTANCE");
  if (t == D::Drill) return with_name(std::move(c), "LEVENSHTEIN_DISTANCE");
  return c;
}

Result<Expression> rule_array_concat(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  D t = ctx.write;
  if (in(t, {D::PostgreSQL, D::Snowflake})) return renamed(c, "ARRAY_CAT");
  if (in(t, {D::BigQuery, D::Redshift})) return renamed(c, "ARRAY_CONCAT");
  if (t == D::DuckDB) return renamed(c, "LIST_CONCAT");
  if (in(t, {D::Hive, D::Spark, D::Trino, D::Presto, D::Databricks})) return renamed(c, "CONCAT");
  return c;
}

Result<Expression> rule_list_filter(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  return renamed(c, ctx.write == D::DuckDB ? "LIST_FILTER" : "FILTER");
}

Result<Expression> rule_logical_and(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1) return c;
  if (in(ctx.write, kSparkLike)) return renamed(c, "BOOL_AND");
  return rebuilt_as_written(c);
}

Result<Expression> rule_regexp_like(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  if (a.size() < 2) return c;
  Expression x = a[0].clone();
  Expression pattern = a[1].clone();
  std::optional<Expression> flags;
  if (a.size() >= 3) flags = a[2].clone();
  D t = ctx.write;
  if (t == D::DuckDB) {
    Args out;
    out.push_back(std::move(x));
    out.push_back(std::move(pattern));
    if (flags) out.push_back(std::move(*flags));
    return scalar::call("REGEXP_MATCHES", std::move(out));
  }
  if (in(t, kTsqlFamily) && !flags && in(ctx.read, {D::PostgreSQL, D::CockroachDB}))
    return build_patindex_gt_zero(std::move(x), std::move(pattern));
  if (t == D::ClickHouse && ctx.read == D::Snowflake) return regexp_like_to_clickhouse(std::move(x), std::move(pattern), std::move(flags), ctx.strict, t);
  return Expression::make<NodeKind::RegexpLike>(RegexpFunc{.this_ = std::move(x), .pattern = std::move(pattern), .flags = std::move(flags)});
}

Result<Expression> rule_schema_name(Expression c, const NormalizationContext& ctx) {
  D t = ctx.write;
  if (t == D::PostgreSQL) return Expression::make<NodeKind::CurrentSchema>(CurrentSchema{});
  if (t == D::SQLite) return str("main");
  if (argc(c) < 2 && in(t, {D::MySQL, D::SingleStore})) return scalar::call("SCHEMA", {});
  return c;
}

Result<Expression> rule_starts_with(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  if (in(ctx.write, {D::PostgreSQL, D::Trino, D::Presto, D::Redshift})) return renamed(c, "STARTS_WITH");
  if (in(ctx.write, kSparkLike)) return renamed(c, "STARTSWITH");
  return rebuilt_as_written(c);
}

bool has_time_part(std::string_view f) {
  for (std::string_view code : {"%H", "%T", "%M", "%S", "%I", "%p"})
    if (f.find(code) != std::string_view::npos) return true;
  return false;
}

constexpr FormatReplacement kMysqlToToChar[] = {
    {"%Y", "YYYY"}, {"%m", "MM"}, {"%d", "DD"}, {"%H", "HH24"}, {"%M", "MI"}, {"%S", "SS"},
};

Result<Expression> rule_str_to_date(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  Args& a = args_of(c);
  D t = ctx.write;
  if (in(t, {D::Trino, D::Presto})) {
    const std::string* f = string_literal_text(a[1]);
    bool time = f && has_time_part(*f);
    Expression parsed = renamed(c, "DATE_PARSE");
    if (time) return parsed;
    return cast(std::move(parsed), dt_date());
  }
  if (in(t, {D::Redshift, D::PostgreSQL})) {
    Expression f = std::move(a[1]);
    if (const std::string* text = string_literal_text(f)) f = str(apply_format_replacements(*text, kMysqlToToChar));
    return cast(call_of("TO_DATE", std::move(a[0]), std::move(f)), dt_timestamp());
  }
  return c;
}

std::string typed_format_text(const Expression& f) {
  if (const std::string* t = string_literal_text(f)) return *t;
  if (f.is(NodeKind::Literal)) return std::string();
  return "%Y-%m-%d %H:%M:%S";
}

Result<Expression> rule_str_to_time(Expression c, const NormalizationContext&) {
  if (argc(c) != 2) return c;
  Args& a = args_of(c);
  return Expression::make<NodeKind::StrToTime>(StrToTime{.this_ = std::move(a[0]), .format = typed_format_text(a[1])});
}

Result<Expression> rule_time_to_str(Expression c, const NormalizationContext&) {
  if (argc(c) != 2) return c;
  Args& a = args_of(c);
  return Expression::make<NodeKind::TimeToStr>(TimeToStr{.this_ = std::move(a[0]), .format = typed_format_text(a[1])});
}

std::optional<std::string> optional_format(const Args& a) {
  if (a.size() >= 2)
    if (const std::string* t = string_literal_text(a[1])) return *t;
  return std::nullopt;
}

Result<Expression> rule_str_to_unix(Expression c, const NormalizationContext&) {
  Args& a = args_of(c);
  if (a.empty()) return c;
  return Expression::make<NodeKind::StrToUnix>(StrToUnix{.this_ = std::move(a[0]), .format = optional_format(a)});
}

Result<Expression> rule_unix_to_str(Expression c, const NormalizationContext&) {
  Args& a = args_of(c);
  if (a.empty()) return c;
  return Expression::make<NodeKind::UnixToStr>(UnixToStr{.this_ = std::move(a[0]), .format = optional_format(a)});
}

Result<Expression> rule_to_unixtime(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1 || !in(ctx.write, kHiveFamily)) return c;
  return renamed(c, "UNIX_TIMESTAMP");
}

// ==== ARRAY_REMOVE, COLLECT_LIST, JSON_EXTRACT, LIST_HAS_ANY, REGEXP_SPLIT, TO_TIMESTAMP, Unix-time conversions ====

Result<Expression> rule_array_remove(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  Args& a = args_of(c);
  D t = ctx.write;
  auto lambda = [&]() {
    Expression predicate = binary<NodeKind::Neq>(ident("_u"), std::move(a[1]));
    return Expression::make<NodeKind::Lambda>(LambdaExpr{.parameters = {identifier_new("_u")}, .body = std::move(predicate)});
  };
  if (t == D::DuckDB) {
    Expression l = lambda();
    return call_of("LIST_FILTER", std::move(a[0]), std::move(l));
  }
  if (t == D::ClickHouse) {
    Expression l = lambda();
    return call_of("arrayFilter", std::move(l), std::move(a[0]));
  }
  if (t == D::BigQuery) {
    Expression unnest = Expression::make<NodeKind::Unnest>(UnnestFunc{.this_ = std::move(a[0])});
    Expression source = Expression::make<NodeKind::Alias>(Alias{.this_ = std::move(unnest), .alias = identifier_new("_u")});
    Select select;
    select.expressions.push_back(expr::column_from_name("_u"));
    select.from = From{.expressions = {}};
    select.from->expressions.push_back(std::move(source));
    select.where_clause = Where{.this_ = binary<NodeKind::Neq>(expr::column_from_name("_u"), std::move(a[1]))};
    Args items;
    items.push_back(Expression::make<NodeKind::Select>(std::move(select)));
    return Expression::make<NodeKind::ArrayFunc>(ArrayConstructor{.expressions = std::move(items)});
  }
  return c;
}

Result<Expression> rule_collect_list(Expression c, const NormalizationContext& ctx) {
  if (argc(c) == 0) return c;
  return renamed(c, in(ctx.write, kHiveFamily) ? "COLLECT_LIST" : "ARRAY_AGG");
}

Result<Expression> rule_json_extract(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  Args& a = args_of(c);
  D t = ctx.write;
  if (in(t, {D::PostgreSQL, D::Redshift})) return renamed(c, "JSON_EXTRACT_PATH");
  if (in(t, {D::DuckDB, D::SQLite}))
    return Expression::make<NodeKind::JsonExtract>(JsonExtractFunc{.this_ = std::move(a[0]), .path = std::move(a[1]), .arrow_syntax = true});
  if (in(t, kHiveFamily)) {
    if (a[0].is(NodeKind::Function) && iequals(a[0].as<Function>().name, "try") && a[0].as<Function>().args.size() == 1) {
      Expression inner = std::move(a[0].as<Function>().args.front());
      a[0] = std::move(inner);
    }
    return renamed(c, "GET_JSON_OBJECT");
  }
  if (t == D::TSQL) return renamed(c, "JSON_QUERY");
  return renamed(c, "JSON_EXTRACT");
}

Expression as_array_constructor(Expression e) {
  if (e.is(NodeKind::Array))
    return Expression::make<NodeKind::ArrayFunc>(ArrayConstructor{.expressions = std::move(e.as<zsql::Array>().expressions)});
  return e;
}

Result<Expression> rule_list_has_any(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  Args& a = args_of(c);
  if (ctx.write == D::DuckDB) return binary<NodeKind::ArrayOverlaps>(std::move(a[0]), std::move(a[1]));
  if (in(ctx.write, {D::PostgreSQL, D::Redshift}))
    return binary<NodeKind::ArrayOverlaps>(as_array_constructor(std::move(a[0])), as_array_constructor(std::move(a[1])));
  return renamed(c, "LIST_HAS_ANY");
}

Result<Expression> rule_regexp_split(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  if (in(ctx.write, kHiveFamily)) return renamed(c, "SPLIT");
  if (ctx.write == D::DuckDB) return renamed(c, "STR_SPLIT_REGEX");
  return renamed(c, "REGEXP_SPLIT");
}

Result<Expression> rule_time_to_unix(Expression c, const NormalizationContext&) {
  if (argc(c) != 1) return c;
  return Expression::make<NodeKind::TimeToUnix>(UnaryFunc{.this_ = std::move(args_of(c)[0])});
}

Result<Expression> rule_to_timestamp(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  D s = ctx.read, t = ctx.write;
  if (a.size() == 1) {
    if (in(s, kHiveFamily)) return cast(std::move(a[0]), dt_timestamp());
    if (s == D::DuckDB && in(t, {D::BigQuery, D::Hive, D::Spark, D::Trino, D::Presto, D::Databricks, D::Athena}))
      return call_of(t == D::BigQuery ? "TIMESTAMP_SECONDS" : "FROM_UNIXTIME", std::move(a[0]));
    return c;
  }
  if (a.size() == 2 && in(s, kHiveFamily) && t == D::DuckDB) {
    Expression f = std::move(a[1]);
    if (const std::string* text = string_literal_text(f)) f = str(scan_pattern_to_strftime_format(*text));
    return call_of("STRPTIME", std::move(a[0]), std::move(f));
  }
  return c;
}

Result<Expression> rule_unix_to_time(Expression c, const NormalizationContext&) {
  if (argc(c) != 1) return c;
  return Expression::make<NodeKind::UnixToTime>(UnixToTime{.this_ = std::move(args_of(c)[0])});
}

// ==== ARRAY_PREPEND/REVERSE, DATEFROMPARTS, FROM_UNIXTIME, JSON_ARRAYAGG, QUANTILE_CONT/DISC, REGEXP_SUBSTR, SPLITBY* ====

Result<Expression> rule_array_prepend(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2 || ctx.write != D::DuckDB) return c;
  Args& a = args_of(c);
  return call_of("LIST_PREPEND", std::move(a[1]), std::move(a[0]));
}

Result<Expression> rule_array_reverse(Expression c, const NormalizationContext& ctx) {
  if (ctx.write != D::ClickHouse) return c;
  return with_name(std::move(c), "arrayReverse");
}

Result<Expression> rule_datefromparts(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 3 || ctx.write == D::TSQL) return c;
  return renamed(c, "MAKE_DATE");
}

Expression redshift_epoch_seconds(Expression seconds) {
  Expression epoch = Expression::make<NodeKind::Literal>(Literal(Literal::Timestamp{"epoch"}));
  return paren(binary<NodeKind::Add>(std::move(epoch), binary<NodeKind::Mul>(std::move(seconds), interval_text("1 SECOND"))));
}

Result<Expression> rule_from_unixtime(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  D s = ctx.read, t = ctx.write;
  if (a.size() == 1) {
    if (t == D::Redshift) return redshift_epoch_seconds(std::move(a[0]));
    if (in(t, {D::PostgreSQL, D::DuckDB})) return call_of("TO_TIMESTAMP", std::move(a[0]));
    if (in(s, kTrinoFamily) && in(t, kSparkLike)) return cast(renamed(c, "FROM_UNIXTIME"), dt_timestamp());
    return c;
  }
  if (a.size() == 2 && in(s, kHiveFamily)) {
    Expression f = std::move(a[1]);
    if (t == D::DuckDB) {
      if (const std::string* text = string_literal_text(f)) f = str(pattern_letters_to_strftime(*text));
      return call_of("STRFTIME", call_of("TO_TIMESTAMP", std::move(a[0])), std::move(f));
    }
    if (in(t, kTrinoFamily)) {
      if (const std::string* text = string_literal_text(f)) f = str(pattern_letters_to_compact_strftime(*text));
      return call_of("DATE_FORMAT", call_of("FROM_UNIXTIME", std::move(a[0])), std::move(f));
    }
    return call_of("FROM_UNIXTIME", std::move(a[0]), std::move(f));
  }
  return c;
}

Result<Expression> rule_json_arrayagg(Expression c, const NormalizationContext& ctx) {
  if (ctx.write != D::PostgreSQL) return c;
  return with_name(std::move(c), "JSON_AGG");
}

Result<Expression> quantile_rule(Expression c, const NormalizationContext& ctx, bool continuous) {
  if (argc(c) != 2) return c;
  Args& a = args_of(c);
  if (in(ctx.write, {D::PostgreSQL, D::Snowflake, D::Redshift})) {
    PercentileFunc pf{.this_ = a[0].clone(), .percentile = std::move(a[1])};
    Expression inner = continuous ? Expression::make<NodeKind::PercentileCont>(std::move(pf))
                                  : Expression::make<NodeKind::PercentileDisc>(std::move(pf));
    std::vector<Ordered> items;
    items.push_back(Ordered{.this_ = std::move(a[0])});
    return Expression::make<NodeKind::WithinGroup>(WithinGroup{.this_ = std::move(inner), .order_by = std::move(items)});
  }
  return renamed(c, continuous ? "QUANTILE_CONT" : "QUANTILE_DISC");
}
Result<Expression> rule_quantile_cont(Expression c, const NormalizationContext& ctx) { return quantile_rule(std::move(c), ctx, true); }
Result<Expression> rule_quantile_disc(Expression c, const NormalizationContext& ctx) { return quantile_rule(std::move(c), ctx, false); }

Result<Expression> rule_regexp_substr(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 3 || !in(ctx.write, {D::DuckDB, D::Spark, D::Trino, D::Presto, D::Databricks})) return c;
  Args& a = args_of(c);
  return call_of("REGEXP_EXTRACT", call_of("SUBSTRING", std::move(a[0]), std::move(a[2])), std::move(a[1]));
}

Result<Expression> rule_splitbyregexp(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  Args& a = args_of(c);
  if (in(ctx.write, kHiveFamily)) return call_of("SPLIT", std::move(a[1]), std::move(a[0]));
  if (ctx.write == D::DuckDB) return call_of("STR_SPLIT_REGEX", std::move(a[1]), std::move(a[0]));
  return c;
}

Result<Expression> rule_splitbystring(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  Args& a = args_of(c);
  D t = ctx.write;
  if (t == D::DuckDB) return call_of("STR_SPLIT", std::move(a[1]), std::move(a[0]));
  if (in(t, kHiveFamily)) return call_of("SPLIT", std::move(a[1]), call_of("CONCAT", str("\\Q"), std::move(a[0]), str("\\E")));
  if (t == D::Doris) return call_of("SPLIT_BY_STRING", std::move(a[1]), std::move(a[0]));
  return c;
}

// ==== ARRAYS_OVERLAP, ARRAY_CONTAINS, CURRENT_SCHEMA, MONTHS_BETWEEN, PARSE_DATETIME, REGEXP_EXTRACT/MATCHES, ... ====

Result<Expression> rule_arrays_overlap(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2 || ctx.read != D::Snowflake || ctx.write != D::DuckDB) return c;
  Args& a = args_of(c);
  Expression overlap = paren(binary<NodeKind::ArrayOverlaps>(a[0].clone(), a[1].clone()));
  auto has_null = [](const Expression& arr) {
    return binary<NodeKind::Neq>(call_of("ARRAY_LENGTH", arr.clone()), call_of("LIST_COUNT", arr.clone()));
  };
  Expression both_nulls = paren(binary<NodeKind::And>(has_null(a[0]), has_null(a[1])));
  return binary<NodeKind::Or>(std::move(overlap), std::move(both_nulls));
}

Result<Expression> rule_array_contains(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  Args& a = args_of(c);
  D t = ctx.write;
  if (!in(t, {D::PostgreSQL, D::Redshift})) {
    if (t == D::DuckDB && ctx.read == D::Snowflake && iequals(c.as<Function>().name, "ARRAY_CONTAINS")) {
      Expression v = std::move(a[0]);
      Expression r = std::move(a[1]);
      Expression holds_null = binary<NodeKind::Neq>(call_of("ARRAY_LENGTH", r.clone()), call_of("LIST_COUNT", r.clone()));
      Expression found_null = Expression::make<NodeKind::Nullif>(
          Nullif{.this_ = std::move(holds_null), .expression = Expression::make<NodeKind::Boolean>(BooleanLiteral{.value = false})});
      Expression test = is_null(v.clone());
      return when_then_else(std::move(test), std::move(found_null), call_of("ARRAY_CONTAINS", std::move(r), std::move(v)));
    }
    return renamed(c, "ARRAY_CONTAINS");
  }
  return any_membership(std::move(a[0]), std::move(a[1]));
}

Result<Expression> rule_current_schema(Expression c, const NormalizationContext& ctx) {
  switch (ctx.write) {
    case D::PostgreSQL: {
      Function f = function_new("CURRENT_SCHEMA", {});
      f.no_parens = true;
      return Expression::make<NodeKind::Function>(std::move(f));
    }
    case D::MySQL: case D::Doris: case D::StarRocks: return scalar::call("SCHEMA", {});
    case D::SQLite: return str("main");
    case D::TSQL: return scalar::call("SCHEMA_NAME", {});
    default: return c;
  }
}

Result<Expression> rule_formatdatetime(Expression c, const NormalizationContext& ctx) {
  if (argc(c) < 2 || ctx.write != D::MySQL) return c;
  return renamed(c, "DATE_FORMAT");
}

Result<Expression> rule_list_transform(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  return renamed(c, ctx.write == D::DuckDB ? "LIST_TRANSFORM" : "TRANSFORM");
}

Result<Expression> rule_months_between(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  D t = ctx.write;
  if (a.size() == 2) {
    if (in(t, kTrinoFamily)) return call_of("DATE_DIFF", str("MONTH"), std::move(a[1]), std::move(a[0]));
    if (in(t, {D::Snowflake, D::Redshift})) return call_of("DATEDIFF", ident("MONTH"), std::move(a[1]), std::move(a[0]));
    if (t == D::DuckDB) {
      Expression d1 = cast_literal_to_date(std::move(a[0]));
      Expression d2 = cast_literal_to_date(std::move(a[1]));
      auto day = [](const Expression& d) { return call_of("DAY", d.clone()); };
      auto month_end = [&](const Expression& d) {
        return binary<NodeKind::Eq>(day(d), call_of("DAY", call_of("LAST_DAY", d.clone())));
      };
      Expression both_ends = binary<NodeKind::And>(month_end(d1), month_end(d2));
      Expression fraction = binary<NodeKind::Div>(paren(binary<NodeKind::Sub>(day(d1), day(d2))), num_text("31.0"));
      Expression months = call_of("DATE_DIFF", str("MONTH"), std::move(d2), std::move(d1));
      return binary<NodeKind::Add>(std::move(months), when_then_else(std::move(both_ends), num(0), std::move(fraction)));
    }
    return c;
  }
  if (a.size() == 3 && !in(t, kSparkLike)) {
    Expression two = call_of("MONTHS_BETWEEN", std::move(a[0]), std::move(a[1]));
    return normalize_cross_dialect(std::move(two), ctx.read, ctx.write, ctx.strict);
  }
  return c;
}

Result<Expression> rule_parse_datetime(Expression c, const NormalizationContext& ctx) {
  if (ctx.read != D::BigQuery || argc(c) != 2) return c;
  Args& a = args_of(c);
  Expression f = expand_strftime_shorthands(std::move(a[0]));
  Expression s = std::move(a[1]);
  if (ctx.write == D::Snowflake) return call_of("PARSE_DATETIME", std::move(s), std::move(f));
  if (ctx.write == D::DuckDB)
    return call_of("STRPTIME", binary<NodeKind::Concat>(str("1970 "), std::move(s)), binary<NodeKind::Concat>(str("%Y "), std::move(f)));
  return call_of("PARSE_DATETIME", std::move(f), std::move(s));
}

Result<Expression> rule_regexp_extract(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  D s = ctx.read, t = ctx.write;
  if (a.size() == 2) {
    int source_group = in(s, {D::DuckDB, D::Trino, D::Presto}) ? 0 : 1;
    if (t == D::Snowflake) return renamed(c, "REGEXP_SUBSTR");
    int target_group = in(t, {D::BigQuery, D::DuckDB, D::Trino, D::Presto}) ? 0 : 1;
    if (source_group != target_group) return call_of("REGEXP_EXTRACT", std::move(a[0]), std::move(a[1]), num(source_group));
    return renamed(c, "REGEXP_EXTRACT");
  }
  if (a.size() == 3 && t == D::BigQuery) {
    const std::string* group = number_literal_text(a[2]);
    if (group && *group == "0") return call_of("REGEXP_EXTRACT", std::move(a[0]), std::move(a[1]));
    return c;
  }
  if (a.size() == 4 && t == D::Snowflake)
    return call_of("REGEXP_SUBSTR", std::move(a[0]), std::move(a[1]), num(1), num(1), std::move(a[3]), std::move(a[2]));
  return c;
}

Result<Expression> rule_regexp_matches(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  if (a.size() < 2 || ctx.write == D::DuckDB) return c;
  std::optional<Expression> flags;
  if (a.size() >= 3) flags = std::move(a[2]);
  return Expression::make<NodeKind::RegexpLike>(RegexpFunc{.this_ = std::move(a[0]), .pattern = std::move(a[1]), .flags = std::move(flags)});
}

Result<Expression> rule_split_to_array(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  if (a.size() == 1) a.push_back(str(","));
  if (a.size() != 2) return c;
  D t = ctx.write;
  if (t == D::Redshift) return renamed(c, "SPLIT_TO_ARRAY");
  if (t == D::DuckDB) return renamed(c, "STR_SPLIT");
  if (t == D::PostgreSQL) return renamed(c, "STRING_TO_ARRAY");
  return renamed(c, "SPLIT");
}

Result<Expression> rule_struct_extract(Expression c, const NormalizationContext&) {
  if (argc(c) != 2) return c;
  Args& a = args_of(c);
  std::optional<std::string> field;
  if (const std::string* t = string_literal_text(a[1])) field = *t;
  else if (a[1].is(NodeKind::Identifier)) field = a[1].as<Identifier>().name;
  if (field) return Expression::make<NodeKind::StructExtract>(StructExtractFunc{.this_ = std::move(a[0]), .field = identifier_new(*field)});
  return renamed(c, "STRUCT_EXTRACT");
}

Result<Expression> rule_substringindex(Expression c, const NormalizationContext& ctx) {
  if (ctx.write == D::ClickHouse) return rebuilt_as_written(c);
  return renamed(c, "SUBSTRING_INDEX");
}

Result<Expression> rule_try_element_at(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  if (in(ctx.write, kTrinoFamily)) return renamed(c, "ELEMENT_AT");
  if (ctx.write == D::DuckDB) {
    Args& a = args_of(c);
    return Expression::make<NodeKind::Subscript>(Subscript{.this_ = std::move(a[0]), .index = std::move(a[1])});
  }
  return c;
}

Result<Expression> rule_unix_timestamp(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  D s = ctx.read, t = ctx.write;
  bool hive_source = in(s, kHiveFamily);
  if (a.size() == 1) {
    if (hive_source && t == D::DuckDB) return call_of("EPOCH", call_of("STRPTIME", std::move(a[0]), str("%Y-%m-%d %H:%M:%S")));
    if (in(t, {D::Trino, D::Presto})) {
      if (!hive_source) return call_of("TO_UNIXTIME", std::move(a[0]));
      Expression t1 = call_of("TRY", call_of("DATE_PARSE", cast(a[0].clone(), dt_varchar()), str("%Y-%m-%d %H:%i:%s")));
      Expression t2 = call_of("PARSE_DATETIME", call_of("DATE_FORMAT", std::move(a[0]), str("%Y-%m-%d %H:%i:%s")),
                              str("yyyy-MM-dd HH:mm:ss"));
      return call_of("TO_UNIXTIME", call_of("COALESCE", std::move(t1), std::move(t2)));
    }
    return call_of("UNIX_TIMESTAMP", std::move(a[0]));
  }
  if (a.size() == 2 && hive_source && t == D::DuckDB) {
    Expression f = std::move(a[1]);
    if (const std::string* text = string_literal_text(f)) f = str(scan_pattern_to_strftime_format(*text));
    return call_of("EPOCH", call_of("STRPTIME", std::move(a[0]), std::move(f)));
  }
  return c;
}

// ==== Approximate aggregates, JSON paths, time-zone conversions, date series, ISO 8601 readers, ... ====

Result<Expression> rule_approx_distinct(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  if (a.empty()) return c;
  D t = ctx.write;
  if (in(t, {D::BigQuery, D::Spark, D::Databricks})) return renamed(c, "APPROX_COUNT_DISTINCT");
  if (t == D::Hive) return call_of("APPROX_COUNT_DISTINCT", std::move(a[0]));
  return renamed(c, "APPROX_DISTINCT");
}

Result<Expression> rule_approx_percentile(Expression c, const NormalizationContext& ctx) {
  if (argc(c) < 2) return c;
  D t = ctx.write;
  if (in(t, {D::PostgreSQL, D::Redshift})) return renamed(c, "PERCENTILE_CONT");
  if (t == D::DuckDB) return renamed(c, "APPROX_QUANTILE");
  if (in(t, kHiveFamily)) return renamed(c, "PERCENTILE_APPROX");
  if (in(t, kTrinoFamily)) return renamed(c, "APPROX_PERCENTILE");
  return rebuilt_as_written(c);
}

Result<Expression> rule_approx_quantile(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2 || ctx.write != D::Snowflake) return c;
  return renamed(c, "APPROX_PERCENTILE");
}

Result<Expression> rule_array_construct(Expression c, const NormalizationContext& ctx) {
  if (ctx.write == D::Snowflake) return c;
  return make_array(std::move(args_of(c)));
}

Result<Expression> rule_array_to_string(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  if (a.size() < 2) return c;
  D t = ctx.write;
  if (a.size() == 2 && t == D::DuckDB) {
    if (ctx.read != D::Snowflake) return c;
    Args items;
    items.push_back(cast(ident("x"), dt_text()));
    items.push_back(str(""));
    Expression body = Expression::make<NodeKind::Coalesce>(VarArgFunc{.expressions = std::move(items)});
    Expression lambda = Expression::make<NodeKind::Lambda>(LambdaExpr{.parameters = {identifier_new("x")}, .body = std::move(body)});
    Expression test = is_null(a[1].clone());
    Expression joined = call_of("ARRAY_TO_STRING", call_of("LIST_TRANSFORM", std::move(a[0]), std::move(lambda)), std::move(a[1]));
    return when_then_else(std::move(test), null_node(), std::move(joined));
  }
  if (in(t, {D::Trino, D::Presto})) return renamed(c, "ARRAY_JOIN");
  if (t == D::TSQL && !in(ctx.read, {D::PostgreSQL, D::CockroachDB})) return renamed(c, "STRING_AGG");
  return c;
}

Result<Expression> rule_current_schemas(Expression c, const NormalizationContext& ctx) {
  if (ctx.write != D::Snowflake) return c;
  return scalar::call("CURRENT_SCHEMAS", {});
}

Result<Expression> rule_current_version(Expression c, const NormalizationContext& ctx) {
  D t = ctx.write;
  if (in(t, {D::Snowflake, D::Databricks, D::StarRocks})) return c;
  return with_name(std::move(c), t == D::SQLite ? "SQLITE_VERSION" : "VERSION");
}

Result<Expression> rule_datetimefromparts(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  if (a.size() != 7) return c;
  D t = ctx.write;
  if (t == D::Snowflake) {
    a[6] = binary<NodeKind::Mul>(std::move(a[6]), num(1000000));
    return renamed(c, "TIMESTAMP_FROM_PARTS");
  }
  if (t == D::DuckDB) {
    Expression seconds = binary<NodeKind::Add>(std::move(a[5]), paren(binary<NodeKind::Div>(std::move(a[6]), num_text("1000.0"))));
    a.resize(5);
    a.push_back(std::move(seconds));
    return renamed(c, "MAKE_TIMESTAMP");
  }
  if (t == D::TSQL) return c;
  return renamed(c, "DATETIMEFROMPARTS");
}

Result<Expression> rule_dbms_random_value(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 0 || ctx.write != D::PostgreSQL) return c;
  return scalar::call("RANDOM", {});
}

Result<Expression> rule_farm_fingerprint(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1) return c;
  if (ctx.write == D::ClickHouse) return with_name(std::move(c), "farmFingerprint64");
  if (ctx.write == D::Redshift) return with_name(std::move(c), "FARMFINGERPRINT64");
  return c;
}

Result<Expression> rule_from_iso8601_date(Expression c, const NormalizationContext& ctx) {
  if (!in(ctx.read, kTrinoFamily) || argc(c) != 1 || in(ctx.write, kTrinoFamily)) return c;
  return cast_to_date(std::move(args_of(c)[0]));
}

Result<Expression> rule_from_iso8601_timestamp(Expression c, const NormalizationContext& ctx) {
  if (!in(ctx.read, kTrinoFamily) || argc(c) != 1 || in(ctx.write, kTrinoFamily)) return c;
  return cast(std::move(args_of(c)[0]), dt_timestamp(in(ctx.write, {D::Snowflake, D::DuckDB})));
}

// "$" and one step per path argument; `digits_only` decides when a step is an index.
std::string json_path_of(const Args& a, bool text_variant) {
  std::string path = "$";
  for (size_t i = 1; i < a.size(); ++i) {
    const std::string* step = string_literal_text(a[i]);
    if (!step) {
      if (text_variant) path += ".?";
      continue;
    }
    bool index;
    if (text_variant) {
      index = std::all_of(step->begin(), step->end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    } else {
      Expression probe = num_text(*step);
      index = integer_literal_value(probe).has_value();
    }
    if (index) path += "[" + *step + "]";
    else path += "." + *step;
  }
  return path;
}

Result<Expression> singlestore_json_extract(Expression c, const NormalizationContext& ctx, std::string_view name) {
  Args& a = args_of(c);
  if (a.size() < 2 || ctx.read != D::SingleStore) return c;
  std::string path = json_path_of(a, false);
  return call_of(name, std::move(a[0]), str(path));
}
Result<Expression> rule_json_extract_json(Expression c, const NormalizationContext& ctx) {
  return singlestore_json_extract(std::move(c), ctx, "JSON_EXTRACT");
}
Result<Expression> rule_bson_extract_bson(Expression c, const NormalizationContext& ctx) {
  return singlestore_json_extract(std::move(c), ctx, "JSONB_EXTRACT");
}

Result<Expression> json_extract_path_rule(Expression c, const NormalizationContext& ctx, bool text) {
  Args& a = args_of(c);
  if (a.size() < 2) return c;
  D t = ctx.write;
  if (in(t, {D::PostgreSQL, D::Materialize})) return renamed(c, text ? "JSON_EXTRACT_PATH_TEXT" : "JSON_EXTRACT_PATH");
  if (t == D::Redshift) return renamed(c, "JSON_EXTRACT_PATH_TEXT");
  if (t == D::ClickHouse) {
    if (!text) return renamed(c, "JSONExtractRaw");
    if (ctx.read != D::PostgreSQL) return renamed(c, "JSONExtractString");
    // ClickHouse's typed extraction: the document, the path steps, then the result type.
    a.push_back(str("Nullable(String)"));
    return renamed(c, "JSONExtract");
  }
  std::string path = json_path_of(a, true);
  Expression d = std::move(a[0]);
  if (in(t, {D::DuckDB, D::SQLite}))
    return Expression(text ? NodeKind::JsonExtractScalar : NodeKind::JsonExtract,
                      JsonExtractFunc{.this_ = std::move(d), .path = str(path), .arrow_syntax = true});
  if (in(t, kHiveFamily)) return call_of("GET_JSON_OBJECT", std::move(d), str(path));
  if (in(t, kTsqlFamily)) {
    Expression query = call_of("JSON_QUERY", d.clone(), str(path));
    return call_of("ISNULL", std::move(query), call_of("JSON_VALUE", std::move(d), str(path)));
  }
  return call_of(text ? "JSON_EXTRACT_SCALAR" : "JSON_EXTRACT", std::move(d), str(path));
}
Result<Expression> rule_json_extract_path(Expression c, const NormalizationContext& ctx) { return json_extract_path_rule(std::move(c), ctx, false); }
Result<Expression> rule_json_extract_path_text(Expression c, const NormalizationContext& ctx) { return json_extract_path_rule(std::move(c), ctx, true); }

Result<Expression> rule_json_group_array(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 1 || ctx.write != D::PostgreSQL) return c;
  return renamed(c, "JSON_AGG");
}

Result<Expression> rule_json_group_object(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2 || ctx.write != D::PostgreSQL) return c;
  return renamed(c, "JSON_OBJECT_AGG");
}

Expression descending_comparator(bool minus_one_as_neg) {
  auto col = [](std::string_view n) { return ident(n); };
  Pairs whens;
  whens.emplace_back(binary<NodeKind::Lt>(col("a"), col("b")), num(1));
  Expression minus_one = minus_one_as_neg ? Expression::make<NodeKind::Neg>(UnaryOp{.this_ = num(1)}) : num(-1);
  whens.emplace_back(binary<NodeKind::Gt>(col("a"), col("b")), std::move(minus_one));
  return Expression::make<NodeKind::Lambda>(
      LambdaExpr{.parameters = {identifier_new("a"), identifier_new("b")}, .body = searched_case(std::move(whens), num(0))});
}

Result<Expression> reverse_sort_rule(Expression c, const NormalizationContext& ctx, bool list_name) {
  Args& a = args_of(c);
  if (a.empty()) return c;
  D t = ctx.write;
  if (in(t, kHiveFamily)) {
    a.push_back(ident("FALSE"));
    return renamed(c, "SORT_ARRAY");
  }
  if (in(t, kTrinoFamily)) return call_of("ARRAY_SORT", std::move(a[0]), descending_comparator(!list_name));
  if (t == D::DuckDB || !list_name) return renamed(c, "ARRAY_REVERSE_SORT");
  return renamed(c, "LIST_REVERSE_SORT");
}
Result<Expression> rule_list_reverse_sort(Expression c, const NormalizationContext& ctx) { return reverse_sort_rule(std::move(c), ctx, true); }
Result<Expression> rule_array_reverse_sort(Expression c, const NormalizationContext& ctx) { return reverse_sort_rule(std::move(c), ctx, false); }

Result<Expression> rule_map_from_arrays(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  if (ctx.write == D::Snowflake) return renamed(c, "OBJECT_CONSTRUCT");
  if (in(ctx.write, kSparkLike)) return renamed(c, "MAP_FROM_ARRAYS");
  return renamed(c, "MAP");
}

Result<Expression> rule_regexp_full_match(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  if (a.size() < 2 || ctx.write == D::DuckDB) return c;
  std::optional<Expression> flags;
  if (a.size() >= 3) flags = std::move(a[2]);
  return Expression::make<NodeKind::RegexpLike>(RegexpFunc{.this_ = std::move(a[0]), .pattern = std::move(a[1]), .flags = std::move(flags)});
}

Result<Expression> rule_time_str_to_date(Expression c, const NormalizationContext&) {
  if (argc(c) != 1) return c;
  return Expression::make<NodeKind::TimeStrToDate>(UnaryFunc{.this_ = std::move(args_of(c)[0])});
}

Result<Expression> rule_time_str_to_time(Expression c, const NormalizationContext&) {
  if (argc(c) != 1) return c;
  return Expression::make<NodeKind::TimeStrToTime>(TimeStrToTime{.this_ = std::move(args_of(c)[0])});
}

Result<Expression> rule_to_unix_timestamp(Expression c, const NormalizationContext& ctx) {
  if (argc(c) < 1) return c;
  return renamed(c, in(ctx.write, kHiveFamily) ? "UNIX_TIMESTAMP" : "TO_UNIX_TIMESTAMP");
}

Expression at_time_zone(Expression x, Expression zone) {
  return Expression::make<NodeKind::AtTimeZone>(AtTimeZone{.this_ = std::move(x), .zone = std::move(zone)});
}

Result<Expression> rule_to_utc_timestamp(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  Args& a = args_of(c);
  Expression t = is_string_literal(a[0]) ? cast(std::move(a[0]), dt_timestamp()) : std::move(a[0]);
  Expression z = std::move(a[1]);
  switch (ctx.write) {
    case D::BigQuery: {
      Expression x = t.is(NodeKind::Cast) ? std::move(t.as<Cast>().this_) : std::move(t);
      return call_of("DATETIME", call_of("TIMESTAMP", cast(std::move(x), dt_custom("DATETIME")), std::move(z)), str("UTC"));
    }
    case D::Snowflake: return call_of("CONVERT_TIMEZONE", std::move(z), str("UTC"), std::move(t));
    case D::Spark: case D::Databricks: return call_of("TO_UTC_TIMESTAMP", std::move(t), std::move(z));
    case D::Trino: case D::Presto: case D::Athena: return at_time_zone(call_of("WITH_TIMEZONE", std::move(t), std::move(z)), str("UTC"));
    default: return at_time_zone(at_time_zone(std::move(t), std::move(z)), str("UTC"));
  }
}

Result<Expression> rule_from_utc_timestamp(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  Args& a = args_of(c);
  Expression t = is_string_literal(a[0]) ? cast(std::move(a[0]), dt_timestamp()) : std::move(a[0]);
  Expression z = std::move(a[1]);
  if (in(ctx.write, kTrinoFamily)) return call_of("AT_TIMEZONE", std::move(t), std::move(z));
  if (in(ctx.write, kSparkLike)) return call_of("FROM_UTC_TIMESTAMP", std::move(t), std::move(z));
  if (ctx.write == D::Snowflake) return call_of("CONVERT_TIMEZONE", str("UTC"), std::move(z), std::move(t));
  return at_time_zone(std::move(t), std::move(z));
}

Result<Expression> rule_approx_count_distinct(Expression c, const NormalizationContext& ctx) {
  if (argc(c) < 1) return c;
  return renamed(c, in(ctx.write, kTrinoFamily) ? "APPROX_DISTINCT" : "APPROX_COUNT_DISTINCT");
}

Result<Expression> rule_array_intersection(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2 || ctx.read != D::Snowflake || ctx.write != D::DuckDB) return c;
  Args& a = args_of(c);
  const Expression& A = a[0];
  const Expression& B = a[1];
  auto col = [](std::string_view n) { return expr::column_from_name(n); };
  auto item = [&](std::int64_t i) {
    return Expression::make<NodeKind::Subscript>(Subscript{.this_ = col("pair"), .index = num(i)});
  };
  auto lambda = [](std::string_view param, Expression body) {
    return Expression::make<NodeKind::Lambda>(LambdaExpr{.parameters = {identifier_new(param)}, .body = std::move(body)});
  };
  auto same_as_first = [&]() { return lambda("e", binary<NodeKind::NullSafeEq>(col("e"), item(1))); };
  Expression prefix = Expression::make<NodeKind::ArraySlice>(ArraySlice{.this_ = A.clone(), .start = num(1), .end = item(2)});
  Expression l1 = call_of("LENGTH", call_of("LIST_FILTER", std::move(prefix), same_as_first()));
  Expression l2 = call_of("LENGTH", call_of("LIST_FILTER", B.clone(), same_as_first()));
  Expression zipped = call_of("LIST_ZIP", A.clone(), call_of("GENERATE_SERIES", num(1), call_of("LENGTH", A.clone())));
  Expression kept = call_of("LIST_FILTER", std::move(zipped), lambda("pair", paren(binary<NodeKind::Lte>(std::move(l1), std::move(l2)))));
  Expression values = call_of("LIST_TRANSFORM", std::move(kept), lambda("pair", item(1)));
  Expression either_null = binary<NodeKind::Or>(is_null(A.clone()), is_null(B.clone()));
  return when_then_else(std::move(either_null), null_node(), std::move(values));
}

Expression one_day() { return interval_of(str("1"), IntervalUnit::Day); }

Result<Expression> rule_generate_date_array(Expression c, const NormalizationContext& ctx) {
  Args& a = args_of(c);
  D t = ctx.write;
  if (in(t, {D::MySQL, D::Redshift, D::TSQL, D::Fabric})) return renamed(c, "GENERATE_DATE_ARRAY");
  if (in(t, {D::BigQuery, D::Snowflake})) {
    if (a.size() == 2) a.push_back(one_day());
    return renamed(c, "GENERATE_DATE_ARRAY");
  }
  GenerateSeries g;
  if (a.size() > 0) g.start = a[0].clone();
  if (a.size() > 1) g.end = a[1].clone();
  g.step = a.size() > 2 ? a[2].clone() : one_day();
  Expression series = Expression::make<NodeKind::GenerateSeries>(std::move(g));
  if (t == D::DuckDB) return cast(std::move(series), DataType(DataType::Array{.element_type = dt_date()}));
  return series;
}

Result<Expression> rule_jarowinkler_similarity(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  Args& a = args_of(c);
  auto up = [](Expression x) { return Expression::make<NodeKind::Upper>(UnaryFunc{.this_ = std::move(x)}); };
  if (ctx.write == D::DuckDB)
    return cast(binary<NodeKind::Mul>(call_of("JARO_WINKLER_SIMILARITY", up(std::move(a[0])), up(std::move(a[1]))), num(100)), dt_int());
  if (ctx.write == D::ClickHouse) return call_of("jaroWinklerSimilarity", up(std::move(a[0])), up(std::move(a[1])));
  return call_of("JAROWINKLER_SIMILARITY", std::move(a[0]), std::move(a[1]));
}

Result<Expression> rule_json_extract_scalar(Expression c, const NormalizationContext& ctx) {
  if (argc(c) != 2) return c;
  Args& a = args_of(c);
  D t = ctx.write;
  if (in(t, {D::PostgreSQL, D::Redshift})) return renamed(c, "JSON_EXTRACT_PATH_TEXT");
  if (in(t, {D::DuckDB, D::SQLite}))
    return Expression::make<NodeKind::JsonExtract>(JsonExtractFunc{.this_ = std::move(a[0]), .path = std::move(a[1]), .arrow_syntax = true});
  if (in(t, kHiveFamily)) {
    if (a[0].is(NodeKind::Function) && iequals(a[0].as<Function>().name, "try") && a[0].as<Function>().args.size() == 1) {
      Expression inner = std::move(a[0].as<Function>().args.front());
      a[0] = std::move(inner);
    }
    return renamed(c, "GET_JSON_OBJECT");
  }
  if (t == D::TSQL) return renamed(c, "JSON_VALUE");
  return renamed(c, "JSON_EXTRACT_SCALAR");
}

// ==== The table ====

struct NameRule {
  std::string_view name;
  Rule rule;
};

constexpr NameRule kRules[] = {
    {"APPROX_COUNT_DISTINCT", rule_approx_count_distinct},
    {"APPROX_DISTINCT", rule_approx_distinct},
    {"APPROX_PERCENTILE", rule_approx_percentile},
    {"APPROX_QUANTILE", rule_approx_quantile},
    {"ARRAY_CONSTRUCT", rule_array_construct},
    {"ARRAY_INTERSECTION", rule_array_intersection},
    {"ARRAY_REVERSE_SORT", rule_array_reverse_sort},
    {"ARRAY_TO_STRING", rule_array_to_string},
    {"BSON_EXTRACT_BSON", rule_bson_extract_bson},
    {"CURRENT_SCHEMAS", rule_current_schemas},
    {"CURRENT_VERSION", rule_current_version},
    {"DATETIMEFROMPARTS", rule_datetimefromparts},
    {"DBMS_RANDOM.VALUE", rule_dbms_random_value},
    {"FARM_FINGERPRINT", rule_farm_fingerprint},
    {"FROM_ISO8601_DATE", rule_from_iso8601_date},
    {"FROM_ISO8601_TIMESTAMP", rule_from_iso8601_timestamp},
    {"FROM_ISO8601_TIMESTAMP_NANOS", rule_from_iso8601_timestamp},
    {"FROM_UTC_TIMESTAMP", rule_from_utc_timestamp},
    {"GENERATE_DATE_ARRAY", rule_generate_date_array},
    {"JAROWINKLER_SIMILARITY", rule_jarowinkler_similarity},
    {"JSON_EXTRACT_JSON", rule_json_extract_json},
    {"JSON_EXTRACT_PATH", rule_json_extract_path},
    {"JSON_EXTRACT_PATH_TEXT", rule_json_extract_path_text},
    {"JSON_EXTRACT_SCALAR", rule_json_extract_scalar},
    {"JSON_GROUP_ARRAY", rule_json_group_array},
    {"JSON_GROUP_OBJECT", rule_json_group_object},
    {"LAST_DAY_OF_MONTH", rule_last_day},
    {"LIST_REVERSE_SORT", rule_list_reverse_sort},
    {"MAP_FROM_ARRAYS", rule_map_from_arrays},
    {"PERCENTILE_APPROX", rule_approx_percentile},
    {"REGEXP_FULL_MATCH", rule_regexp_full_match},
    {"STRING_TO_ARRAY", rule_string_to_array},
    {"STR_SPLIT_REGEX", rule_regexp_split},
    {"TIME_STR_TO_DATE", rule_time_str_to_date},
    {"TIME_STR_TO_TIME", rule_time_str_to_time},
    {"TO_UNIX_TIMESTAMP", rule_to_unix_timestamp},
    {"TO_UTC_TIMESTAMP", rule_to_utc_timestamp},
    {"ARRAYS_OVERLAP", rule_arrays_overlap},
    {"ARRAY_CONCAT", rule_array_concat},
    {"ARRAY_CONTAINS", rule_array_contains},
    {"ARRAY_HAS_ANY", rule_list_has_any},
    {"ARRAY_PREPEND", rule_array_prepend},
    {"ARRAY_REMOVE", rule_array_remove},
    {"ARRAY_REVERSE", rule_array_reverse},
    {"ARRAY_SLICE", rule_array_slice},
    {"CARDINALITY", rule_cardinality},
    {"COLLECT_LIST", rule_collect_list},
    {"COLLECT_SET", rule_collect_set},
    {"CURRENT_SCHEMA", rule_current_schema},
    {"DATEFROMPARTS", rule_datefromparts},
    {"DATE_FORMAT", rule_date_format},
    {"FORMATDATETIME", rule_formatdatetime},
    {"FROM_BASE64", rule_from_base64},
    {"FROM_UNIXTIME", rule_from_unixtime},
    {"JSON_ARRAYAGG", rule_json_arrayagg},
    {"JSON_EXTRACT", rule_json_extract},
    {"JSON_FORMAT", rule_json_format},
    {"JSON_REMOVE", rule_unchanged},
    {"JSON_SEARCH", rule_json_search},
    {"LEVENSHTEIN", rule_levenshtein},
    {"LIST_CONCAT", rule_array_concat},
    {"LIST_CONTAINS", rule_array_contains},
    {"LIST_FILTER", rule_list_filter},
    {"LIST_HAS_ANY", rule_list_has_any},
    {"LIST_TRANSFORM", rule_list_transform},
    {"LOGICAL_AND", rule_logical_and},
    {"MONTHS_BETWEEN", rule_months_between},
    {"PARSE_DATETIME", rule_parse_datetime},
    {"QUANTILE_CONT", rule_quantile_cont},
    {"QUANTILE_DISC", rule_quantile_disc},
    {"REGEXP_EXTRACT", rule_regexp_extract},
    {"REGEXP_LIKE", rule_regexp_like},
    {"REGEXP_MATCHES", rule_regexp_matches},
    {"REGEXP_SPLIT", rule_regexp_split},
    {"REGEXP_SUBSTR", rule_regexp_substr},
    {"SCHEMA_NAME", rule_schema_name},
    {"SPLITBYREGEXP", rule_splitbyregexp},
    {"SPLITBYSTRING", rule_splitbystring},
    {"SPLIT_TO_ARRAY", rule_split_to_array},
    {"STARTS_WITH", rule_starts_with},
    {"STRUCT_EXTRACT", rule_struct_extract},
    {"STR_TO_DATE", rule_str_to_date},
    {"STR_TO_TIME", rule_str_to_time},
    {"STR_TO_UNIX", rule_str_to_unix},
    {"SUBSTRINGINDEX", rule_substringindex},
    {"TIME_TO_STR", rule_time_to_str},
    {"TIME_TO_UNIX", rule_time_to_unix},
    {"TO_TIMESTAMP", rule_to_timestamp},
    {"TO_UNIXTIME", rule_to_unixtime},
    {"TRY_ELEMENT_AT", rule_try_element_at},
    {"UNIX_TIMESTAMP", rule_unix_timestamp},
    {"UNIX_TO_STR", rule_unix_to_str},
    {"UNIX_TO_TIME", rule_unix_to_time},
    {"ADD_MONTHS", rule_add_months},
    {"AGGREGATE", rule_aggregate},
    {"ARBITRARY", rule_arbitrary},
    {"ARRAYJOIN", rule_arrayjoin},
    {"ARRAY_JOIN", rule_array_join},
    {"ARRAY_MAX", rule_array_max},
    {"ARRAY_MIN", rule_array_min},
    {"ARRAY_SORT", rule_array_sort},
    {"ARRAY_SUM", rule_array_sum},
    {"CONCAT_WS", rule_concat_ws},
    {"CONTAINS", rule_contains},
    {"COUNT_BIG", rule_count_big},
    {"DATENAME", rule_datename},
    {"DATEPART", rule_datepart},
    {"DATETRUNC", rule_datetrunc},
    {"DATE_DIFF", rule_date_diff},
    {"DATE_PARSE", rule_date_parse},
    {"DATE_PART", rule_datepart},
    {"EDITDIST3", rule_editdist3},
    {"EPOCH_MS", rule_epoch_ms},
    {"FROM_UTF8", rule_from_utf8},
    {"HASHBYTES", rule_hashbytes},
    {"JSON_KEYS", rule_json_keys},
    {"JSON_QUERY", rule_json_query},
    {"JSON_SET", rule_unchanged},
    {"JSON_VALUE", rule_json_value},
    {"LAST_DAY", rule_last_day},
    {"LIST_HAS", rule_list_has},
    {"LIST_SORT", rule_list_sort},
    {"LOGICAL_OR", rule_logical_or},
    {"MAKE_DATE", rule_make_date},
    {"MONTHNAME", rule_monthname},
    {"MONTHS_ADD", rule_months_add},
    {"PARSE_JSON", rule_parse_json},
    {"QUANTILE", rule_quantile},
    {"REPLICATE", rule_replicate},
    {"SORT_ARRAY", rule_sort_array},
    {"SPLIT_PART", rule_split_part},
    {"STARTSWITH", rule_startswith},
    {"STRFTIME", rule_strftime},
    {"STRING_AGG", rule_string_agg},
    {"STRPTIME", rule_strptime},
    {"STR_SPLIT", rule_str_split},
    {"STR_TO_MAP", rule_str_to_map},
    {"TOMONDAY", rule_tomonday},
    {"TO_BASE64", rule_to_base64},
    {"TO_NUMBER", rule_to_number},
    {"TO_VARIANT", rule_to_variant},
    {"TRY_DIVIDE", rule_try_divide},
    {"VARIANCE", rule_variance},
    {"WEEKOFYEAR", rule_weekofyear},
    {"ARRAY", rule_array},
    {"ARRAY_FILTER", rule_filter},
    {"ARRAY_LENGTH", rule_array_length},
    {"CHAR", rule_char},
    {"CONCAT", rule_concat},
    {"CONVERT", rule_convert},
    {"CURDATE", rule_curdate},
    {"CURTIME", rule_curtime},
    {"DATEADD", rule_dateadd},
    {"DATEDIFF", rule_datediff},
    {"DATE_ADD", rule_date_add},
    {"DATE_SUB", rule_date_sub},
    {"DECODE", rule_decode},
    {"ENCODE", rule_encode},
    {"EOMONTH", rule_eomonth},
    {"EPOCH", rule_epoch},
    {"FILTER", rule_filter},
    {"FORMAT", rule_format},
    {"FROM_HEX", rule_unhex},
    {"GETDATE", rule_getdate},
    {"HAS", rule_has},
    {"HEX", rule_hex},
    {"ILIKE", rule_ilike},
    {"ISINF", rule_isinf},
    {"ISNAN", rule_isnan},
    {"ISNULL", rule_isnull},
    {"IS_NAN", rule_isnan},
    {"LEFT", rule_left},
    {"LEN", rule_len},
    {"LIKE", rule_like},
    {"LOCATE", rule_locate},
    {"LTRIM", rule_ltrim},
    {"MAP", rule_map},
    {"NVL", rule_nvl},
    {"RANGE", rule_range},
    {"REDUCE", rule_reduce},
    {"RIGHT", rule_right},
    {"RLIKE", rule_rlike},
    {"RTRIM", rule_rtrim},
    {"SIZE", rule_size},
    {"SPLIT", rule_split},
    {"STDDEV", rule_stddev},
    {"STRING", rule_string},
    {"STRPOS", rule_strpos},
    {"STRTOL", rule_strtol},
    {"SYSDATE", rule_sysdate},
    {"TO_CHAR", rule_to_char},
    {"TO_DATE", rule_to_date},
    {"TO_DAYS", rule_to_days},
    {"TO_HEX", rule_hex},
    {"TO_UTF8", rule_to_utf8},
    {"TRUNC", rule_trunc},
    {"TRUNCATE", rule_trunc},
    {"TRY_CONVERT", rule_try_convert},
    {"UNHEX", rule_unhex},
    {"UNICODE", rule_unicode},
    {"UNIFORM", rule_uniform},
    {"UUID", rule_uuid},
    {"XOR", rule_xor},
};

// The table sorted once by name (it is written in order; the sort keeps a misplaced row harmless).
std::span<const NameRule> sorted_rules() {
  static const auto sorted = [] {
    std::array<NameRule, std::size(kRules)> out{};
    std::copy(std::begin(kRules), std::end(kRules), out.begin());
    std::sort(out.begin(), out.end(), [](const NameRule& a, const NameRule& b) { return a.name < b.name; });
    return out;
  }();
  return sorted;
}

constexpr size_t kLongestRuleName = 28;

const NameRule* find_rule(std::string_view upper_name) {
  auto rules = sorted_rules();
  auto it = std::lower_bound(rules.begin(), rules.end(), upper_name,
                             [](const NameRule& r, std::string_view n) { return r.name < n; });
  if (it == rules.end() || it->name != upper_name) return nullptr;
  return &*it;
}

}  // namespace

bool has_name_rule(std::string_view upper_name) { return find_rule(upper_name) != nullptr; }

std::vector<std::string_view> name_rule_names() {
  std::vector<std::string_view> out;
  for (const NameRule& r : sorted_rules()) out.push_back(r.name);
  return out;
}

Result<Expression> rewrite_call_by_name(Expression call, const NormalizationContext& context) {
  const std::string& name = call.as<Function>().name;
  if (name.size() < 3 || name.size() > kLongestRuleName) return call;
  char buffer[kLongestRuleName];
  for (size_t i = 0; i < name.size(); ++i) {
    char ch = name[i];
    buffer[i] = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
  }
  const NameRule* rule = find_rule(std::string_view(buffer, name.size()));
  if (!rule) return call;
  return rule->rule(std::move(call), context);
}

}  // namespace zsql::scalar
