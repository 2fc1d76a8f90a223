// Function calls, aggregates, windows, collections and JSON functions: SQL read in one dialect
// and written in another, and hand-built nodes for the shapes the parser does not make.
#include <gtest/gtest.h>

#include "generator_test_util.hpp"
#include "parser_test_util.hpp"

namespace zsql {
namespace {

using namespace gen_test;

struct Case {
  std::string_view sql;
  D read;
  D write;
  std::string_view expected;
};

// The expression read in `read`, written in `write` (with `read` as the source dialect).
std::string transpiled(const Case& c, const Tweak& tweak = {}) {
  auto parsed = test::parse_expression(c.sql, c.read);
  if (!parsed.ok()) return "PARSE ERROR: " + parsed.error().message;
  Tweak both = [&](GeneratorConfig& g) {
    g.source_dialect = c.read;
    if (tweak) tweak(g);
  };
  return sql(c.write, *parsed, both);
}

void check(std::initializer_list<Case> cases, const Tweak& tweak = {}) {
  for (const Case& c : cases)
    EXPECT_EQ(transpiled(c, tweak), c.expected)
        << c.sql << " from " << dialect_type_to_string(c.read) << " to " << dialect_type_to_string(c.write);
}

constexpr D G = D::Generic;

TEST(GeneratorFunctions, GenericCallNames) {
  check({
      {"my_func(a, b)", G, G, "MY_FUNC(a, b)"},
      {"my_func(a, b)", G, D::BigQuery, "my_func(a, b)"},
      {"My_Func(a)", G, D::DataFusion, "my_func(a)"},
      {"my_schema.My_Func(a)", G, D::PostgreSQL, "my_schema.My_Func(a)"},
      {"GROUPING(a, b)", G, D::TSQL, "GROUPING_ID(a, b)"},
      {"GROUPING(a)", G, D::TSQL, "GROUPING(a)"},
      {"GROUPING(a, b)", G, D::PostgreSQL, "GROUPING(a, b)"},
      {"f(DISTINCT a)", G, G, "F(DISTINCT a)"},
  });
}

TEST(GeneratorFunctions, UnknownNameKeptAsWritten) {
  check({
      {"zz_unknown_thing(1)", G, D::ClickHouse, "zz_unknown_thing(1)"},
      {"zz_Unknown_Thing(1)", G, D::Drill, "zz_Unknown_Thing(1)"},
      {"zz_unknown_thing(1)", G, D::Snowflake, "ZZ_UNKNOWN_THING(1)"},
  });
}

Expression call(std::string_view name, std::vector<Expression> args, std::function<void(Function&)> more = {}) {
  Function f = function_new(name, std::move(args));
  if (more) more(f);
  return Expression::make<K::Function>(std::move(f));
}

TEST(GeneratorFunctions, GenericCallFlags) {
  auto quoted = [](Function& f) { f.quoted = true; };
  auto no_parens = [](Function& f) { f.no_parens = true; };
  auto distinct = [](Function& f) { f.distinct = true; };
  auto brackets = [](Function& f) { f.use_bracket_syntax = true; };
  auto comments = [](Function& f) { f.trailing_comments = {"one", "two"}; };
  EXPECT_EQ(sql(D::PostgreSQL, call("my_schema.My_Func", list(ident("a")), quoted)), "`my_schema.My_Func`(a)");
  EXPECT_EQ(sql(D::PostgreSQL, call("my func", list(ident("a")), quoted)), "\"MY FUNC\"(a)");
  EXPECT_EQ(sql(D::BigQuery, call("my func", list(ident("a")), quoted)), "`my func`(a)");
  EXPECT_EQ(sql(D::PostgreSQL, call("myfunc", list(ident("a")), quoted)), "MYFUNC(a)");
  EXPECT_EQ(sql(D::ClickHouse, call("myFunc", list(ident("a")), quoted), from_source(D::ClickHouse)), "\"myFunc\"(a)");
  EXPECT_EQ(sql(D::PostgreSQL, call("CURRENT_USER", {}, no_parens)), "CURRENT_USER");
  EXPECT_EQ(sql(D::Snowflake, call("CURRENT_USER", {}, no_parens)), "CURRENT_USER()");
  EXPECT_EQ(sql(D::Spark, call("SESSION_USER", {}, no_parens)), "SESSION_USER()");
  EXPECT_EQ(sql(D::Spark, call("LOCALTIME", {}, no_parens)), "LOCALTIME");
  EXPECT_EQ(sql(D::PostgreSQL, call("f", {}, [](Function& f) { f.no_parens = f.distinct = true; })), "F(DISTINCT )");
  EXPECT_EQ(sql(D::PostgreSQL, call("f", {}, distinct)), "F(DISTINCT )");
  EXPECT_EQ(sql(D::PostgreSQL, call("CUBE", list(ident("a"), ident("b")), brackets)), "CUBE (a, b)");
  EXPECT_EQ(sql(D::PostgreSQL, call("f", list(ident("a")), brackets)), "F[a]");
  EXPECT_EQ(sql(D::PostgreSQL, call("f", list(ident("a")), comments)), "F(a) /* one */ /* two */");
  EXPECT_EQ(sql(D::PostgreSQL, call("f", {}, [](Function& f) {
              f.no_parens = true;
              f.trailing_comments = {"c"};
            })),
            "F /* c */");
  EXPECT_EQ(sql(D::PostgreSQL, call("unnest with ordinality", list(ident("a")))), "UNNEST(a) WITH ORDINALITY");
  EXPECT_EQ(sql(D::PostgreSQL, call(" WITH ORDINALITY", list(ident("a")))), "(a) WITH ORDINALITY");
  EXPECT_EQ(sql(D::Snowflake, call("identifier('t')", {})), "identifier('t')()");
}

TEST(GeneratorFunctions, GenericCallPrettyLayout) {
  // Three arguments of 27 bytes each: 81 bytes break the list, 80 do not.
  std::string a27(27, 'a'), b27(27, 'b'), c27(27, 'c'), c26(26, 'c');
  EXPECT_EQ(sql(G, call("f", list(ident(a27), ident(b27), ident(c27))), pretty()),
            "F(\n  " + a27 + ",\n  " + b27 + ",\n  " + c27 + "\n)");
  EXPECT_EQ(sql(G, call("f", list(ident(a27), ident(b27), ident(c26))), pretty()), "F(" + a27 + ", " + b27 + ", " + c26 + ")");
  EXPECT_EQ(sql(G, call("ROLLUP", list(ident("a"))), pretty()), "ROLLUP (\n  a\n)");
  EXPECT_EQ(sql(D::Snowflake, call("FLATTEN", list(ident(a27), ident(b27), ident(c27))), pretty()),
            "FLATTEN(" + a27 + ", " + b27 + ", " + c27 + ")");
}

TEST(GeneratorFunctions, StructAndCollectionForms) {
  check({
      {"ARRAY_CONSTRUCT_COMPACT(a, NULL, b)", G, D::DuckDB, "LIST_FILTER([a, NULL, b], _u -> NOT _u IS NULL)"},
      {"TO_VARIANT(x)", G, D::Snowflake, "TO_VARIANT(x)"},
      {"LIST_DISTINCT(x)", G, D::Snowflake, "ARRAY_DISTINCT(ARRAY_COMPACT(x))"},
      {"LIST_DISTINCT(x, y)", G, D::Snowflake, "LIST_DISTINCT(x, y)"},
      {"GENERATOR(10, 5, x)", G, D::Snowflake, "GENERATOR(ROWCOUNT => 10, TIMELIMIT => 5, x)"},
  });
  EXPECT_EQ(sql(D::Snowflake, call("GENERATOR", list(num("10"), num("5"), ident("x"))), lower_keywords()),
            "generator(rowcount => 10, timelimit => 5, x)");
  EXPECT_EQ(sql(D::Snowflake, call("TO_VARIANT", list(Expression::make<K::Array>(Array{list(num("1"), num("2"))})))),
            "TO_VARIANT(ARRAY_CONSTRUCT(1, 2))");
  EXPECT_EQ(sql(D::Snowflake, call("LIST", list(ident("x")))), "ARRAY_AGG(x)");
}

Expression alias(Expression value, std::string_view name) {
  Alias a;
  a.this_ = std::move(value);
  a.alias = identifier_new(name);
  return Expression::make<K::Alias>(std::move(a));
}

TEST(GeneratorFunctions, StructCallPerTarget) {
  auto named = [] { return call("STRUCT", list(alias(num("1"), "a"), alias(str("x"), "b"))); };
  EXPECT_EQ(sql(D::Snowflake, named()), "OBJECT_CONSTRUCT('a', 1, 'b', 'x')");
  EXPECT_EQ(sql(D::DuckDB, named()), "{'a': 1, 'b': 'x'}");
  EXPECT_EQ(sql(D::Trino, named()), "CAST(ROW(1, 'x') AS ROW(a INTEGER, b VARCHAR))");
  EXPECT_EQ(sql(D::MySQL, named()), "ROW(1, 'x')");
  EXPECT_EQ(sql(D::BigQuery, named()), "STRUCT(1 AS a, 'x' AS b)");
  auto mixed = [] { return call("STRUCT", list(alias(num("1"), "a"), num("2"))); };
  EXPECT_EQ(sql(D::DuckDB, mixed()), "{'a': 1, '_1': 2}");
  EXPECT_EQ(sql(D::Trino, mixed()), "ROW(1, 2)");
  EXPECT_EQ(sql(D::Snowflake, call("STRUCT", list(num("1"), num("2")))), "OBJECT_CONSTRUCT('_0', 1, '_1', 2)");
  EXPECT_EQ(sql(D::Snowflake, call("STRUCT", {})), "OBJECT_CONSTRUCT()");
  EXPECT_EQ(sql(D::DuckDB, call("STRUCT", {})), "{}");
  EXPECT_EQ(sql(D::Trino, call("STRUCT", {})), "ROW()");
  EXPECT_EQ(sql(G, call("STRUCT", list(num("1")))), "STRUCT(1)");
  Expression typed = call("STRUCT", list(alias(num("1.5"), "x"), alias(lit(Literal(Literal::Date{"2024-01-01"})), "d"),
                                         alias(Expression::make<K::Boolean>(BooleanLiteral{true}), "f"),
                                         alias(call("now", {}), "t"), alias(ident("c"), "o'k")));
  EXPECT_EQ(sql(D::Presto, typed),
            "CAST(ROW(1.5, CAST('2024-01-01' AS DATE), TRUE, NOW(), c) AS ROW(x DOUBLE, d DATE, f BOOLEAN, t TIMESTAMP, \"o'k\" VARCHAR))");
  EXPECT_EQ(sql(D::Snowflake, call("STRUCT", list(alias(num("1"), "o'k")))), "OBJECT_CONSTRUCT('o\\'k', 1)");
}

TEST(GeneratorFunctions, TargetSpellings) {
  check({
      {"TRY(x)", G, D::Spark, "x"},
      {"TRY(x)", G, D::DuckDB, "TRY(x)"},
      {"CONCAT(a, b, c)", G, D::Redshift, "a || b || c"},
      {"CONCAT(a)", G, D::Redshift, "CONCAT(a)"},
      {"CONCAT_WS('-', a, b, c)", G, D::Redshift, "a || '-' || b || '-' || c"},
      {"CONCAT_WS('-', a)", G, D::Redshift, "a"},
      {"UUID_STRING()", G, D::Databricks, "CAST(UUID() AS STRING)"},
      {"UUID_STRING()", G, D::Presto, "CAST(UUID() AS VARCHAR)"},
      {"UUID_STRING()", G, D::PostgreSQL, "GEN_RANDOM_UUID()"},
      {"UUID_STRING()", G, D::BigQuery, "GENERATE_UUID()"},
      {"UUID_STRING()", G, D::MySQL, "UUID()"},
      {"UUID_STRING()", G, D::Snowflake, "UUID_STRING()"},
      // A name-based UUID is not replaced by a random one.
      {"UUID_STRING(ns, 'x')", G, D::PostgreSQL,
       "/* UUID_STRING with a namespace and a name is not supported by postgresql */ UUID_STRING(ns, 'x')"},
  });
  EXPECT_EQ(sql(D::Trino, call("SUBSTRING", list(ident("s"), num("2"), num("3")))), "SUBSTR(s, 2, 3)");
  EXPECT_EQ(sql(D::Trino, call("SUBSTRING", list(ident("s"), num("2"))), lower_keywords()), "substr(s, 2)");
  EXPECT_EQ(sql(D::Hive, call("SUBSTRING", list(ident("s"), num("2")))), "SUBSTRING(s, 2)");
  EXPECT_EQ(sql(G, call("__pg_bitwise_xor__", list(ident("a"), ident("b")))), "a # b");
  EXPECT_EQ(sql(G, call("__ss_json_path_qmark__", list(ident("doc"), str("name")))), "doc::?name");
  EXPECT_EQ(sql(G, call("__ss_json_path_qmark__", list(ident("doc"), str("a b")))), "doc::?'a b'");
  EXPECT_EQ(sql(G, call("__ss_json_path_qmark__", list(ident("doc"), num("5")))), "doc::?5");
  auto raise = [](GeneratorConfig& c) { c.unsupported_level = UnsupportedLevel::Raise; };
  EXPECT_FALSE(run(D::BigQuery, call("UUID_STRING", list(ident("ns"), str("x"))), raise).ok());
  std::string uuid = sql(D::DuckDB, call("UUID_STRING", list(ident("ns"), str("x"))));
  EXPECT_TRUE(uuid.starts_with("(SELECT LOWER(SUBSTRING(h, 1, 8)")) << uuid;
  EXPECT_NE(uuid.find("UNHEX(REPLACE(ns, '-', '')) || ENCODE('x')), 1, 32) AS h))"), std::string::npos) << uuid;
}

TEST(GeneratorFunctions, DateForms) {
  check({
      {"DATE_TRUNC('mon', d)", G, D::Redshift, "DATE_TRUNC('MONTH', d)"},
      {"DATE_TRUNC(t.u, d)", G, D::Redshift, "DATE_TRUNC(t.u, d)"},
      {"DATE_TRUNC('day x', d)", G, D::Redshift, "DATE_TRUNC('day x', d)"},
      {"DATEADD(mi, 5, d)", G, D::Redshift, "DATEADD(MINUTE, 5, d)"},
      {"DATE_PART('dow', d)", G, D::PostgreSQL, "EXTRACT(DOW FROM d)"},
      {"DATE_PART('day x', d)", G, D::PostgreSQL, "EXTRACT('day x' FROM d)"},
      {"DATETYPE(2024, 1, 5)", G, D::Dremio, "DATE('2024-01-05')"},
      {"DATETYPE(y, 1, 5)", G, D::Dremio, "CAST(CONCAT(y, '-', 1, '-', 5) AS DATE)"},
      {"toStartOfDay(ts)", D::ClickHouse, D::ClickHouse, "dateTrunc('DAY', ts)"},
  });
  EXPECT_EQ(sql(D::Redshift, call("DATEADD", list(ident("mi"), num("5"), ident("d"))), lower_keywords()),
            "dateadd(minute, 5, d)");
  EXPECT_EQ(sql(D::Trino, call("DATE_ADD", list(str("day"), num("1"), ident("d")))), "DATE_ADD('day', 1, d)");
  EXPECT_EQ(sql(D::Trino, call("DATE_ADD", list(str("day"), ident("n"), ident("d")))),
            "DATE_ADD('day', CAST(n AS BIGINT), d)");
  EXPECT_EQ(sql(D::Dremio, call("DATE_PART", list(str("year"), lit(Literal(Literal::Date{"2024-01-01"})))),
                lower_keywords()),
            "extract('year' from CAST('2024-01-01' AS DATE))");
  EXPECT_EQ(sql(D::Dremio, call("CURRENT_DATE_UTC", {})), "CURRENT_DATE_UTC");
  EXPECT_EQ(sql(D::Dremio, call("CURRENT_DATE_UTC", list(num("1")))), "CURRENT_DATE_UTC(1)");
  EXPECT_EQ(sql(D::ClickHouse, call("DATE_TRUNC", list(str("day"), ident("ts")))), "dateTrunc('day', ts)");
  EXPECT_EQ(sql(D::ClickHouse, call("toStartOfDay", list(ident("ts"), ident("tz")))), "toStartOfDay(ts, tz)");
  EXPECT_EQ(sql(D::TSQL, call("DATEPART", list(bin(K::Add, ident("a"), ident("b")), ident("d")))), "DATEPART(a + b, d)");
  EXPECT_EQ(sql(D::Fabric, call("DATE_TRUNC", list(bin(K::Add, ident("a"), ident("b")), ident("d")))),
            "DATETRUNC(a + b, d)");
  Interval day;
  day.this_ = str("1");
  day.unit = IntervalUnitSpec(IntervalUnitSpec::Simple{IntervalUnit::Day, false});
  EXPECT_EQ(sql(D::PostgreSQL, call("DATE_ADD", list(ident("d"), Expression::make<K::Interval>(std::move(day))))),
            "d + INTERVAL '1 DAY'");
  EXPECT_EQ(sql(D::PostgreSQL, call("DATE_ADD", list(ident("d"), num("1")))), "DATE_ADD(d, 1)");
  EXPECT_EQ(sql(D::Dremio, call("DATETYPE", list(num("-5"), num("1"), num("5")))), "DATE('-005-01-05')");
  EXPECT_EQ(sql(D::Redshift, call("DATE_TRUNC", list(str(std::string(65, 'x')), ident("d")))),
            "DATE_TRUNC('" + std::string(65, 'X') + "', d)");
}

TEST(GeneratorFunctions, FormatEmitsScope) {
  Format f;
  f.this_ = ident("x");
  EXPECT_EQ(sql(G, Expression::make<K::Format>(std::move(f)), lower_keywords()), "format(x)");
  FunctionEmits e;
  e.this_ = call("f", list(ident("a")));
  e.emits = ident("b");
  EXPECT_EQ(sql(G, Expression::make<K::FunctionEmits>(std::move(e)), lower_keywords()), "F(a) emits b");
  ScopeResolution s;
  s.expression = ident("b");
  EXPECT_EQ(sql(G, Expression::make<K::ScopeResolution>(std::move(s))), "b");
  ScopeResolution t;
  t.this_ = ident("a");
  t.expression = ident("b");
  EXPECT_EQ(sql(G, Expression::make<K::ScopeResolution>(std::move(t))), "a::b");
}

}  // namespace
}  // namespace zsql

namespace zsql {
namespace {

using namespace gen_test;

// ---- aggregates ----

Expression agg_call(std::string_view name, std::vector<Expression> args,
                    std::function<void(AggregateFunction&)> more = {}) {
  AggregateFunction f;
  f.name = std::string(name);
  f.args = std::move(args);
  if (more) more(f);
  return Expression::make<K::AggregateFunction>(std::move(f));
}

Expression agg(K kind, Expression arg, std::function<void(AggFunc&)> more = {}) {
  AggFunc f;
  f.this_ = std::move(arg);
  if (more) more(f);
  return Expression(kind, std::move(f));
}

Expression tuple_of(std::vector<Expression> items) { return Expression::make<K::Tuple>(Tuple{std::move(items)}); }

Expression count_of(std::optional<Expression> arg, std::function<void(CountFunc&)> more = {}) {
  CountFunc c;
  c.this_ = std::move(arg);
  if (more) more(c);
  return Expression::make<K::Count>(std::move(c));
}

TEST(GeneratorAggregates, CountDistinctOfSeveralArguments) {
  const std::string case_form = "COUNT(DISTINCT CASE WHEN a IS NULL THEN NULL WHEN b IS NULL THEN NULL ELSE (a, b) END)";
  for (D d : {D::PostgreSQL, D::DuckDB, D::TSQL, D::Dremio}) EXPECT_EQ(transpiled({"COUNT(DISTINCT a, b)", G, d, ""}), case_form);
  EXPECT_EQ(transpiled({"COUNT(DISTINCT a, b)", G, D::DataFusion, ""}),
            "count(DISTINCT CASE WHEN a IS NULL THEN NULL WHEN b IS NULL THEN NULL ELSE (a, b) END)");
  check({
      {"COUNT(DISTINCT a, b)", G, D::Snowflake, "COUNT(DISTINCT a, b)"},
      {"COUNT(DISTINCT a)", G, D::PostgreSQL, "COUNT(DISTINCT a)"},
      {"COUNT(*)", G, D::PostgreSQL, "COUNT(*)"},
      {"COUNT(x)", G, G, "COUNT(x)"},
  });
  auto distinct = [](CountFunc& c) { c.distinct = true; };
  EXPECT_EQ(sql(D::PostgreSQL, count_of(tuple_of(list(ident("a"), ident("b"))))), "COUNT(a, b)");
  EXPECT_EQ(sql(D::PostgreSQL, count_of(tuple_of(list(ident("a"))), distinct)), "COUNT(DISTINCT a)");
  EXPECT_EQ(sql(D::PostgreSQL, count_of(std::nullopt, [](CountFunc& c) { c.star = c.distinct = true; })),
            "COUNT(DISTINCT *)");
  EXPECT_EQ(sql(D::PostgreSQL, count_of(ident("x"), [](CountFunc& c) { c.star = true; })), "COUNT(*)");
  // The aggregate kept by its name takes the same form.
  auto distinct_agg = [](AggregateFunction& f) { f.distinct = true; };
  EXPECT_EQ(sql(D::PostgreSQL, agg_call("count", list(ident("a"), ident("b")), distinct_agg)), case_form);
  EXPECT_EQ(sql(D::Snowflake, agg_call("count", list(ident("a"), ident("b")), distinct_agg)), "COUNT(DISTINCT a, b)");
  EXPECT_EQ(sql(D::PostgreSQL, agg_call("count", list(ident("a"), ident("b")), distinct_agg),
                [](GeneratorConfig& c) {
                  c.uppercase_keywords = false;
                  c.function_name_case = FunctionNameCase::Lower;
                }),
            "count(distinct case when a is null then null when b is null then null else (a, b) end)");
}

TEST(GeneratorAggregates, CountNameNullsAndFilter) {
  auto ignore = [](CountFunc& c) { c.ignore_nulls = true; };
  EXPECT_EQ(sql(D::ClickHouse, count_of(ident("x"), ignore)), "COUNT(x) IGNORE NULLS");
  EXPECT_EQ(sql(D::DuckDB, count_of(ident("x"), ignore)), "COUNT(x IGNORE NULLS)");
  EXPECT_EQ(sql(D::BigQuery, count_of(ident("x"), [](CountFunc& c) { c.original_name = "Count"; })), "Count(x)");
  EXPECT_EQ(sql(D::BigQuery, count_of(ident("x"))), "COUNT(x)");
  EXPECT_EQ(sql(D::BigQuery, count_of(ident("x"), [](CountFunc& c) { c.original_name = ""; })), "(x)");
  EXPECT_EQ(sql(G, count_of(std::nullopt, [](CountFunc& c) {
              c.star = true;
              c.filter = ident("c");
            })),
            "COUNT(*) FILTER(WHERE c)");
  EXPECT_EQ(sql(G, count_of(ident("x"), [](CountFunc& c) {
              c.distinct = true;
              c.filter = ident("c");
            }), lower_keywords()),
            "COUNT(distinct x) filter(where c)");
}

TEST(GeneratorAggregates, AggregateByName) {
  auto x_y = [] { return list(ident("x"), ident("y")); };
  EXPECT_EQ(sql(D::ClickHouse, agg_call("MAX_BY", x_y())), "argMax(x, y)");
  EXPECT_EQ(sql(D::ClickHouse, agg_call("min_by", x_y())), "argMin(x, y)");
  EXPECT_EQ(sql(D::DuckDB, agg_call("MAX_BY", x_y())), "ARG_MAX(x, y)");
  EXPECT_EQ(sql(D::PostgreSQL, agg_call("MAX_BY", x_y())), "MAX_BY(x, y)");
  EXPECT_EQ(sql(D::BigQuery, agg_call("max_by", x_y())), "max_by(x, y)");
  EXPECT_EQ(sql(G, agg_call("AGG", {})), "AGG()");
  EXPECT_EQ(sql(G, agg_call("AGG", list(ident("x")), [](AggregateFunction& f) {
              f.limit = tuple_of(list(num("1"), num("2")));
            })),
            "AGG(x LIMIT 1, 2)");
  EXPECT_EQ(sql(G, agg_call("AGG", list(ident("x")), [](AggregateFunction& f) {
              f.limit = tuple_of(list(num("1"), num("2"), num("3")));
            })),
            "AGG(x LIMIT (1, 2, 3))");
  auto ignore = [](AggregateFunction& f) { f.ignore_nulls = true; };
  EXPECT_EQ(sql(D::BigQuery, agg_call("AGG", list(ident("x")), ignore)), "AGG(x IGNORE NULLS)");
  EXPECT_EQ(sql(D::Snowflake, agg_call("AGG", list(ident("x")), ignore)), "AGG(x) IGNORE NULLS");
  EXPECT_EQ(sql(D::DuckDB, agg_call("AGG", list(ident("x")), ignore)), "AGG(x)");
  EXPECT_EQ(sql(D::ClickHouse, agg_call("AGG", list(ident("x")), ignore)), "AGG(x) IGNORE NULLS");
  EXPECT_EQ(sql(D::Snowflake, agg_call("AGG", list(ident("x")), [](AggregateFunction& f) {
              f.ignore_nulls = false;
              f.filter = ident("c");
            })),
            "AGG(x) RESPECT NULLS FILTER(WHERE c)");
}

TEST(GeneratorAggregates, FamilyNamesPerTarget) {
  auto named = [](std::string n) { return [n](AggFunc& f) { f.name = n; }; };
  EXPECT_EQ(sql(D::Snowflake, agg(K::Sum, ident("x"))), "SUM(x)");
  EXPECT_EQ(sql(D::DataFusion, agg(K::Sum, ident("x"))), "sum(x)");
  EXPECT_EQ(sql(D::BigQuery, agg(K::Sum, ident("x"), named("Sum"))), "Sum(x)");
  EXPECT_EQ(sql(D::BigQuery, agg(K::Sum, ident("x"))), "sum(x)");
  EXPECT_EQ(sql(D::Snowflake, agg(K::Skewness, ident("x"))), "SKEW(x)");
  EXPECT_EQ(sql(D::PostgreSQL, agg(K::Skewness, ident("x"))), "SKEWNESS(x)");
  EXPECT_EQ(sql(D::ClickHouse, agg(K::Skewness, ident("x"), named("skewness"))), "skewness(x)");
  EXPECT_EQ(sql(D::PostgreSQL, agg(K::ArrayAgg, ident("x"), named("list"))), "LIST(x)");
  EXPECT_EQ(sql(D::PostgreSQL, agg(K::ArrayAgg, ident("x"), named("ARRAY_agg"))), "ARRAY_AGG(x)");
  EXPECT_EQ(sql(D::MySQL, agg(K::LogicalOr, ident("b"))), "MAX(b)");
  EXPECT_EQ(sql(D::Snowflake, agg(K::LogicalOr, ident("b"))), "BOOLOR_AGG(b)");
  EXPECT_EQ(sql(D::DuckDB, agg(K::LogicalOr, ident("b"))), "BOOL_OR(b)");
  EXPECT_EQ(sql(D::Spark, agg(K::ApproxDistinct, ident("x"))), "APPROX_COUNT_DISTINCT(x)");
  EXPECT_EQ(sql(D::Trino, agg(K::ApproxDistinct, ident("x"))), "APPROX_DISTINCT(x)");
  EXPECT_EQ(sql(D::Redshift, agg(K::ApproxDistinct, ident("x"))), "APPROXIMATE COUNT(DISTINCT x)");
  EXPECT_EQ(sql(G, agg(K::Mode, null_node())), "MODE()");
  EXPECT_EQ(sql(G, agg(K::Median, null_node())), "MEDIAN(NULL)");
  EXPECT_EQ(sql(G, agg(K::Max, ident("x"), [](AggFunc& f) { f.having_max = std::make_pair(ident("y"), false); })),
            "MAX(x HAVING MIN y)");
  EXPECT_EQ(sql(G, agg(K::Sum, ident("x"), [](AggFunc& f) { f.filter = ident("c"); }), lower_keywords()),
            "SUM(x) filter(where c)");
}

TEST(GeneratorAggregates, NullTreatmentAndFirstLast) {
  auto ignore = [](AggFunc& f) { f.ignore_nulls = true; };
  EXPECT_EQ(sql(D::BigQuery, agg(K::AnyValue, ident("x"), [](AggFunc& f) {
              f.ignore_nulls = true;
              f.name = "ANY_VALUE";
            })),
            "ANY_VALUE(x IGNORE NULLS)");
  EXPECT_EQ(sql(D::BigQuery, agg(K::AnyValue, ident("x"), ignore)), "any_value(x IGNORE NULLS)");
  EXPECT_EQ(sql(D::Snowflake, agg(K::AnyValue, ident("x"), ignore)), "ANY_VALUE(x) IGNORE NULLS");
  EXPECT_EQ(sql(D::DuckDB, agg(K::AnyValue, ident("x"), ignore)), "ANY_VALUE(x)");
  EXPECT_EQ(sql(D::Hive, agg(K::First, ident("x"), ignore)), "FIRST(x, TRUE)");
  EXPECT_EQ(sql(D::Spark, agg(K::First, ident("x"), ignore)), "FIRST(x) IGNORE NULLS");
  EXPECT_EQ(sql(D::Hive, agg(K::First, ident("x"), [](AggFunc& f) { f.ignore_nulls = false; })),
            "FIRST(x) RESPECT NULLS");
  EXPECT_EQ(sql(D::Hive, agg(K::Last, ident("x"), [](AggFunc& f) {
              f.ignore_nulls = f.distinct = true;
              f.filter = ident("c");
            })),
            "LAST(DISTINCT x, TRUE)");
}

TEST(GeneratorAggregates, FixedShapes) {
  SumIfFunc s;
  s.this_ = ident("x");
  s.condition = ident("c");
  s.filter = ident("d");
  EXPECT_EQ(sql(G, Expression::make<K::SumIf>(clone(s))), "SUM_IF(x, c) FILTER(WHERE d)");
  EXPECT_EQ(sql(G, Expression::make<K::SumIf>(std::move(s)), lower_keywords()), "sum_if(x, c) filter(where d)");
  ArgMax m;
  m.this_ = ident("x");
  m.expression = ident("y");
  EXPECT_EQ(sql(G, Expression::make<K::ArgMax>(clone(m))), "ARG_MAX(x, y)");
  m.count = num("3");
  EXPECT_EQ(sql(G, Expression::make<K::ArgMax>(std::move(m))), "ARG_MAX(x, y, 3)");
  Booland b;
  b.this_ = ident("a");
  b.expression = ident("b");
  EXPECT_EQ(sql(G, Expression::make<K::Booland>(clone(b))), "((a) AND (b))");
  EXPECT_EQ(sql(G, Expression::make<K::Booland>(std::move(b)), lower_keywords()), "((a) and (b))");
  Hll h;
  h.this_ = ident("x");
  EXPECT_EQ(sql(G, Expression::make<K::Hll>(clone(h))), "HLL(x)");
  h.expressions = list(ident("y"), ident("z"));
  EXPECT_EQ(sql(G, Expression::make<K::Hll>(std::move(h))), "HLL(x, y, z)");
  auto grouping = [] { return Expression::make<K::Grouping>(Grouping{list(ident("a"), ident("b"))}); };
  EXPECT_EQ(sql(D::TSQL, grouping()), "GROUPING_ID(a, b)");
  EXPECT_EQ(sql(D::Fabric, grouping()), "GROUPING_ID(a, b)");
  EXPECT_EQ(sql(D::PostgreSQL, grouping()), "GROUPING(a, b)");
  EXPECT_EQ(sql(D::TSQL, Expression::make<K::Grouping>(Grouping{list(ident("a"))})), "GROUPING(a)");
  EXPECT_EQ(sql(G, Expression::make<K::GroupingId>(GroupingId{})), "GROUPING_ID()");
  ParameterizedAgg p;
  p.this_ = ident("quantiles");
  p.expressions = list(num("0.5"));
  p.params = list(ident("x"));
  EXPECT_EQ(sql(G, Expression::make<K::ParameterizedAgg>(clone(p))), "quantiles(0.5)(x)");
  CombinedParameterizedAgg q;
  q.this_ = ident("quantiles");
  q.expressions = list(num("0.5"));
  q.params = list(ident("x"));
  EXPECT_EQ(sql(G, Expression::make<K::CombinedParameterizedAgg>(std::move(q))), "quantiles(x)(0.5)");
  ParameterizedAgg empty;
  empty.this_ = ident("f");
  EXPECT_EQ(sql(G, Expression::make<K::ParameterizedAgg>(std::move(empty))), "f()()");
}

TEST(GeneratorAggregates, TwoArgumentStatistics) {
  Corr c;
  c.this_ = ident("a");
  c.expression = ident("b");
  c.null_on_zero_variance = Expression::make<K::Boolean>(BooleanLiteral{true});
  EXPECT_EQ(sql(D::Snowflake, Expression::make<K::Corr>(std::move(c))), "CORR(a, b)");
  RegrIntercept r;
  r.this_ = ident("y");
  r.expression = ident("x");
  EXPECT_EQ(sql(G, Expression::make<K::RegrIntercept>(std::move(r)), lower_keywords()), "regr_intercept(y, x)");
  check({
      {"REGR_SLOPE(y, x)", G, D::PostgreSQL, "REGR_SLOPE(y, x)"},
      {"COVAR_POP(y, x + 1)", G, D::Oracle, "COVAR_POP(y, x + 1)"},
  });
}

TEST(GeneratorAggregates, Percentiles) {
  PercentileFunc p;
  p.this_ = ident("x");
  p.percentile = num("0.5");
  EXPECT_EQ(sql(G, Expression(K::Percentile, clone(p))), "PERCENTILE(0.5)");
  Ordered asc;
  asc.this_ = ident("ignored");
  p.order_by.emplace();
  p.order_by->push_back(clone(asc));
  EXPECT_EQ(sql(G, Expression(K::PercentileCont, clone(p))), "PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x)");
  (*p.order_by)[0].desc = true;
  (*p.order_by)[0].nulls_first = true;
  EXPECT_EQ(sql(G, Expression(K::PercentileDisc, clone(p))), "PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY x DESC)");
  // Two descending items still give one DESC.
  p.order_by->push_back(clone((*p.order_by)[0]));
  p.filter = bin(K::Gt, ident("y"), num("0"));
  EXPECT_EQ(sql(G, Expression(K::PercentileCont, clone(p))),
            "PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x DESC) FILTER(WHERE y > 0)");
  EXPECT_EQ(sql(G, Expression(K::PercentileCont, std::move(p)), lower_keywords()),
            "percentile_cont(0.5) within group (order by x desc) filter(where y > 0)");

  ApproxPercentileFunc a;
  a.this_ = ident("x");
  a.percentile = num("0.5");
  EXPECT_EQ(sql(G, Expression::make<K::ApproxPercentile>(clone(a))), "APPROX_PERCENTILE(x, 0.5)");
  a.accuracy = num("100");
  a.filter = bin(K::Gt, ident("y"), num("0"));
  EXPECT_EQ(sql(G, Expression::make<K::ApproxPercentile>(std::move(a))),
            "APPROX_PERCENTILE(x, 0.5, 100) FILTER(WHERE y > 0)");
  ApproxTopK k;
  k.this_ = ident("x");
  k.counters = num("100");
  EXPECT_EQ(sql(G, Expression::make<K::ApproxTopK>(clone(k))), "APPROX_TOP_K(x, 100)");
  EXPECT_EQ(sql(G, Expression::make<K::ApproxTopK>(std::move(k)), lower_keywords()), "approx_top_k(x, 100)");
  ApproxQuantile q;
  q.this_ = ident("x");
  q.quantile = num("0.5");
  q.accuracy = num("2");
  q.weight = num("3");
  q.error_tolerance = num("4");
  EXPECT_EQ(sql(G, Expression::make<K::ApproxQuantile>(std::move(q))), "APPROX_QUANTILE(x, 0.5, 2, 3)");
  ApproxTopSum t;
  t.this_ = ident("x");
  t.expression = ident("w");
  EXPECT_EQ(sql(G, Expression::make<K::ApproxTopSum>(std::move(t))), "APPROX_TOP_SUM(x, w)");
}

}  // namespace
}  // namespace zsql

namespace zsql {
namespace {

using namespace gen_test;

// ---- windows, value functions, string aggregation ----

Ordered ordered(std::string_view name, bool desc = false) {
  Ordered o;
  o.this_ = ident(name);
  o.desc = desc;
  return o;
}

Expression windowed(Expression fn, std::function<void(WindowFunction&)> more) {
  WindowFunction w;
  w.this_ = std::move(fn);
  more(w);
  return Expression::make<K::WindowFunction>(std::move(w));
}

Expression max_sal() {
  AggFunc f;
  f.this_ = ident("sal");
  return Expression(K::Max, std::move(f));
}

TEST(GeneratorWindows, OverClause) {
  EXPECT_EQ(sql(D::Snowflake, windowed(Expression::make<K::RowNumber>(), [](WindowFunction&) {})), "ROW_NUMBER() OVER ()");
  EXPECT_EQ(sql(G, windowed(Expression::make<K::RowNumber>(), [](WindowFunction&) {}), lower_keywords()),
            "row_number() over ()");
  EXPECT_EQ(sql(G, windowed(max_sal(), [](WindowFunction& w) { w.over.window_name = identifier_new("w"); })),
            "MAX(sal) OVER w");
  EXPECT_EQ(sql(G, windowed(max_sal(), [](WindowFunction& w) { w.over.window_name = identifier_new_quoted("w"); })),
            "MAX(sal) OVER w");
  EXPECT_EQ(sql(D::PostgreSQL,
                windowed(max_sal(), [](WindowFunction& w) { w.over.window_name = identifier_new("my w"); })),
            "MAX(sal) OVER \"my w\"");
  EXPECT_EQ(sql(G, windowed(max_sal(), [](WindowFunction& w) {
              w.over.window_name = identifier_new("w");
              w.over.partition_by = list(ident("g"));
            })),
            "MAX(sal) OVER (w PARTITION BY g)");
  EXPECT_EQ(sql(G, windowed(max_sal(), [](WindowFunction& w) {
              w.over.partition_by = list(ident("a"), ident("b"));
              w.over.alias = identifier_new("ignored");
            }), lower_keywords()),
            "MAX(sal) over (partition by a, b)");
}

TEST(GeneratorWindows, OrderedWindowsAndKeep) {
  EXPECT_EQ(sql(G, windowed(max_sal(), [](WindowFunction& w) {
              w.over.window_name = identifier_new("w");
              w.over.order_by.push_back(ordered("y"));
            })),
            "MAX(sal) OVER (w ORDER BY y)");
  EXPECT_EQ(sql(G, windowed(max_sal(), [](WindowFunction& w) {
              w.keep.emplace();
              w.keep->first = false;
              w.keep->order_by.push_back(ordered("hired"));
            })),
            "MAX(sal) KEEP (DENSE_RANK LAST ORDER BY hired)");
  EXPECT_EQ(sql(G, windowed(max_sal(), [](WindowFunction& w) {
              w.keep.emplace();
              w.keep->first = true;
              w.keep->order_by.push_back(ordered("hired"));
              w.over.partition_by = list(ident("dept"));
              w.over.order_by.push_back(ordered("hired"));
            }), lower_keywords()),
            "MAX(sal) keep (dense_rank first order by hired) over (partition by dept order by hired)");
}

Expression value_fn(K kind, std::function<void(ValueFunc&)> more) {
  ValueFunc v;
  v.this_ = ident("x");
  more(v);
  return Expression(kind, std::move(v));
}

TEST(GeneratorWindows, ValueAndNavigationFunctions) {
  auto ignore = [](ValueFunc& v) { v.ignore_nulls = true; };
  EXPECT_EQ(sql(G, value_fn(K::FirstValue, ignore)), "FIRST_VALUE(x) IGNORE NULLS");
  EXPECT_EQ(sql(D::BigQuery, value_fn(K::FirstValue, ignore)), "FIRST_VALUE(x IGNORE NULLS)");
  EXPECT_EQ(sql(D::DuckDB, value_fn(K::FirstValue, ignore)), "FIRST_VALUE(x IGNORE NULLS)");
  EXPECT_EQ(sql(D::Hive, value_fn(K::FirstValue, ignore)), "FIRST_VALUE(x, TRUE)");
  EXPECT_EQ(sql(D::Hive, value_fn(K::FirstValue, [](ValueFunc& v) { v.ignore_nulls = false; })),
            "FIRST_VALUE(x) RESPECT NULLS");
  EXPECT_EQ(sql(G, value_fn(K::FirstValue, ignore), lower_keywords()), "first_value(x) ignore nulls");
  EXPECT_EQ(sql(D::Hive, value_fn(K::LastValue, [](ValueFunc& v) {
              v.ignore_nulls = true;
              v.order_by.push_back(ordered("y"));
            })),
            "LAST_VALUE(x, TRUE)");

  auto nth = [] {
    NthValueFunc n;
    n.this_ = ident("x");
    n.offset = num("2");
    n.from_first = false;
    n.ignore_nulls = true;
    return Expression::make<K::NthValue>(std::move(n));
  };
  EXPECT_EQ(sql(D::Snowflake, nth()), "NTH_VALUE(x, 2) FROM LAST IGNORE NULLS");
  EXPECT_EQ(sql(D::BigQuery, nth()), "NTH_VALUE(x, 2 IGNORE NULLS)");
  EXPECT_EQ(sql(D::PostgreSQL, nth()), "NTH_VALUE(x, 2) IGNORE NULLS");

  auto lag = [](bool with_offset) {
    LeadLagFunc l;
    l.this_ = ident("x");
    if (with_offset) l.offset = num("1");
    l.default_ = num("0");
    l.ignore_nulls = with_offset ? std::optional<bool>(true) : std::nullopt;
    return Expression(K::Lag, std::move(l));
  };
  EXPECT_EQ(sql(G, lag(true)), "LAG(x, 1, 0) IGNORE NULLS");
  EXPECT_EQ(sql(D::BigQuery, lag(true)), "LAG(x, 1, 0 IGNORE NULLS)");
  EXPECT_EQ(sql(G, lag(false)), "LAG(x)");

  NTileFunc t;
  t.num_buckets = num("4");
  EXPECT_EQ(sql(G, Expression::make<K::NTile>(std::move(t))), "NTILE(4)");
}

TEST(GeneratorWindows, OrderedValueFunctions) {
  EXPECT_EQ(sql(D::DuckDB, value_fn(K::LastValue, [](ValueFunc& v) {
              v.ignore_nulls = true;
              v.order_by.push_back(ordered("y"));
            })),
            "LAST_VALUE(x ORDER BY y IGNORE NULLS)");
  NTileFunc t;
  t.num_buckets = num("4");
  t.order_by.emplace();
  t.order_by->push_back(ordered("x"));
  EXPECT_EQ(sql(G, Expression::make<K::NTile>(std::move(t))), "NTILE(4 ORDER BY x)");
}

Expression list_agg(std::function<void(ListAggFunc&)> more) {
  ListAggFunc f;
  f.this_ = ident("x");
  more(f);
  return Expression::make<K::ListAgg>(std::move(f));
}

TEST(GeneratorStringAggregates, Separators) {
  EXPECT_EQ(sql(D::Trino, list_agg([](ListAggFunc&) {})), "LISTAGG(x, ',')");
  EXPECT_EQ(sql(D::Oracle, list_agg([](ListAggFunc&) {})), "LISTAGG(x)");
  EXPECT_EQ(sql(G, list_agg([](ListAggFunc& f) {
              f.separator = str(",");
              f.on_overflow = ListAggOverflow(ListAggOverflow::Error{});
            })),
            "LISTAGG(x, ',' ON OVERFLOW ERROR)");
  EXPECT_EQ(sql(G, list_agg([](ListAggFunc& f) {
              f.separator = str(",");
              f.on_overflow = ListAggOverflow(ListAggOverflow::Truncate{str("..."), false});
            })),
            "LISTAGG(x, ',' ON OVERFLOW TRUNCATE '...' WITHOUT COUNT)");
  EXPECT_EQ(sql(G, list_agg([](ListAggFunc& f) {
              f.separator = str(",");
              f.on_overflow = ListAggOverflow(ListAggOverflow::Truncate{std::nullopt, true});
            })),
            "LISTAGG(x, ',' ON OVERFLOW TRUNCATE WITH COUNT)");

  auto cast_separator = [](Expression value) {
    Cast c;
    c.this_ = std::move(value);
    c.to = Box<DataType>(DataType(DataType::VarChar{}));
    return Expression::make<K::Cast>(std::move(c));
  };
  auto string_agg = [&](Expression separator) {
    StringAggFunc f;
    f.this_ = ident("x");
    f.separator = std::move(separator);
    return Expression::make<K::StringAgg>(std::move(f));
  };
  EXPECT_EQ(sql(D::TSQL, string_agg(cast_separator(str(",")))), "STRING_AGG(x, ',')");
  EXPECT_EQ(sql(D::PostgreSQL, string_agg(cast_separator(str(",")))), "STRING_AGG(x, CAST(',' AS VARCHAR))");
  EXPECT_EQ(sql(D::TSQL, string_agg(cast_separator(num("1")))), "STRING_AGG(x, CAST(1 AS VARCHAR))");

  GroupConcatFunc g;
  g.this_ = ident("x");
  g.distinct = true;
  EXPECT_EQ(sql(D::MySQL, Expression::make<K::GroupConcat>(clone(g))), "GROUP_CONCAT(DISTINCT x)");
  g.distinct = false;
  g.separator = str("-");
  EXPECT_EQ(sql(D::MySQL, Expression::make<K::GroupConcat>(clone(g)), lower_keywords()),
            "group_concat(x separator '-')");
  EXPECT_EQ(sql(D::SQLite, Expression::make<K::GroupConcat>(std::move(g))), "GROUP_CONCAT(x, '-')");
}

TEST(GeneratorStringAggregates, Orderings) {
  check({
      {"STRING_AGG(x, ',' ORDER BY y)", D::PostgreSQL, D::TSQL, "STRING_AGG(x, ',') WITHIN GROUP (ORDER BY y)"},
      {"STRING_AGG(x, ',' ORDER BY y)", D::PostgreSQL, D::PostgreSQL, "STRING_AGG(x, ',' ORDER BY y)"},
      {"GROUP_CONCAT(x ORDER BY y SEPARATOR '-')", D::MySQL, D::MySQL, "GROUP_CONCAT(x ORDER BY y SEPARATOR '-')"},
      // The separator stays the second argument: after the ordering it would be one more sort key.
      {"GROUP_CONCAT(x ORDER BY y SEPARATOR '-')", D::MySQL, D::SQLite, "GROUP_CONCAT(x, '-' ORDER BY y)"},
  });
  EXPECT_EQ(sql(D::DuckDB, list_agg([](ListAggFunc& f) {
              f.separator = str("-");
              f.order_by.emplace();
              f.order_by->push_back(ordered("y"));
            })),
            "LISTAGG(x, '-' ORDER BY y)");
  EXPECT_EQ(sql(D::Oracle, list_agg([](ListAggFunc& f) {
              f.separator = str(",");
              f.distinct = true;
              f.order_by.emplace();
              f.order_by->push_back(ordered("x"));
              f.filter = bin(K::Neq, ident("x"), str(""));
            })),
            "LISTAGG(DISTINCT x, ',') WITHIN GROUP (ORDER BY x) FILTER(WHERE x <> '')");
}

}  // namespace
}  // namespace zsql

namespace zsql {
namespace {

using namespace gen_test;

// ---- collections ----

Expression array_lit(std::vector<Expression> items) { return Expression::make<K::Array>(Array{std::move(items)}); }

Expression array_func(std::vector<Expression> items, bool brackets, bool list_keyword = false) {
  ArrayConstructor a;
  a.expressions = std::move(items);
  a.bracket_notation = brackets;
  a.use_list_keyword = list_keyword;
  return Expression::make<K::ArrayFunc>(std::move(a));
}

using Fields = std::vector<std::pair<std::optional<std::string>, Expression>>;

Expression struct_lit(Fields fields) {
  Struct s;
  s.fields = std::move(fields);
  return Expression::make<K::Struct>(std::move(s));
}

Fields fields2(std::optional<std::string> n1, Expression v1, std::optional<std::string> n2, Expression v2) {
  Fields f;
  f.emplace_back(std::move(n1), std::move(v1));
  f.emplace_back(std::move(n2), std::move(v2));
  return f;
}

TEST(GeneratorCollections, Arrays) {
  EXPECT_EQ(sql(D::PostgreSQL, array_lit({})), "ARRAY[]");
  EXPECT_EQ(sql(G, array_lit({})), "ARRAY()");
  EXPECT_EQ(sql(D::DuckDB, array_lit({})), "[]");
  EXPECT_EQ(sql(G, array_lit(list(num("1"), num("2")))), "ARRAY(1, 2)");
  EXPECT_EQ(sql(D::Snowflake, array_lit(list(num("1"), num("2")))), "[1, 2]");
  EXPECT_EQ(sql(D::Trino, array_lit(list(num("1"), num("2"))), lower_keywords()), "array[1, 2]");
  EXPECT_EQ(sql(D::DuckDB, array_func(list(num("1"), num("2")), false, true), lower_keywords()), "list[1, 2]");
  EXPECT_EQ(sql(D::DuckDB, array_func(list(num("1"), num("2")), true)), "[1, 2]");
  EXPECT_EQ(sql(D::Spark, array_func(list(num("1"), num("2")), true)), "ARRAY(1, 2)");
  EXPECT_EQ(sql(D::Presto, array_func(list(num("1"), num("2")), true)), "ARRAY[1, 2]");
  EXPECT_EQ(sql(D::DuckDB, array_func(list(num("1"), num("2")), false)), "ARRAY[1, 2]");
  EXPECT_EQ(sql(D::Spark, array_func(list(num("1"), num("2")), false)), "ARRAY(1, 2)");
  EXPECT_EQ(sql(G, Expression::make<K::ArrayConstructCompact>(ArrayConstructCompact{})), "ARRAY_CONSTRUCT_COMPACT()");
}

TEST(GeneratorCollections, ArrayConstructorPrettyLayout) {
  auto items = [](std::size_t n, std::size_t width) {
    std::vector<Expression> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(ident(std::string(width, static_cast<char>('a' + i % 26))));
    return out;
  };
  std::string flat = sql(D::PostgreSQL, array_func(items(20, 4), false), pretty());
  EXPECT_EQ(flat.find('\n'), std::string::npos) << flat;
  std::string broken = sql(D::PostgreSQL, array_func(items(21, 4), false), pretty());
  EXPECT_TRUE(broken.starts_with("ARRAY[\n  aaaa,\n  bbbb,\n")) << broken;
  EXPECT_TRUE(broken.ends_with("\n  uuuu\n]")) << broken;
  EXPECT_EQ(sql(D::PostgreSQL, array_func(items(1, 81), false), pretty()), "ARRAY[\n  " + std::string(81, 'a') + "\n]");
  EXPECT_EQ(sql(D::PostgreSQL, array_func({}, false), pretty()), "ARRAY[]");
  EXPECT_EQ(sql(D::PostgreSQL, array_func(items(21, 4), false)).find('\n'), std::string::npos);
}

TEST(GeneratorCollections, StructNamesLentAcrossArrays) {
  auto arr = [] {
    return array_lit(list(struct_lit(fields2("a", num("1"), "b", num("2"))),
                          struct_lit(fields2(std::nullopt, num("3"), std::nullopt, num("4")))));
  };
  EXPECT_EQ(sql(D::Spark, arr()), "ARRAY[STRUCT(1 AS a, 2 AS b), STRUCT(3 AS a, 4 AS b)]");
  EXPECT_EQ(sql(D::DuckDB, arr()), "[{'a': 1, 'b': 2}, {'a': 3, 'b': 4}]");
  EXPECT_EQ(sql(D::BigQuery, arr()), "ARRAY[STRUCT(1 AS a, 2 AS b), STRUCT(3, 4)]");
  // A first element with an unnamed field lends nothing; a later one of another width is kept.
  EXPECT_EQ(sql(D::Spark, array_lit(list(struct_lit(fields2("a", num("1"), std::nullopt, num("2"))),
                                         struct_lit(fields2(std::nullopt, num("3"), std::nullopt, num("4")))))),
            "ARRAY[STRUCT(1 AS a, 2), STRUCT(3, 4)]");
  Fields one;
  one.emplace_back(std::nullopt, num("3"));
  EXPECT_EQ(sql(D::Spark, array_lit(list(struct_lit(fields2("a", num("1"), "b", num("2"))), struct_lit(std::move(one))))),
            "ARRAY[STRUCT(1 AS a, 2 AS b), STRUCT(3)]");
  // STRUCT calls: the bare arguments of later calls get the names as aliases.
  auto struct_call = [](std::vector<Expression> args) { return Expression::make<K::Function>(function_new("struct", std::move(args))); };
  auto named_arg = [](Expression v, std::string_view n) {
    Alias a;
    a.this_ = std::move(v);
    a.alias = identifier_new(n);
    return Expression::make<K::Alias>(std::move(a));
  };
  EXPECT_EQ(sql(D::Spark, array_func(list(struct_call(list(named_arg(num("1"), "a"), named_arg(num("2"), "b"))),
                                          struct_call(list(num("3"), named_arg(num("4"), "z")))),
                                     false)),
            "ARRAY(STRUCT(1 AS a, 2 AS b), STRUCT(3 AS a, 4 AS z))");
}

TEST(GeneratorCollections, StructValues) {
  auto s = [] { return struct_lit(fields2("a", num("1"), std::nullopt, num("2"))); };
  EXPECT_EQ(sql(D::Snowflake, s()), "OBJECT_CONSTRUCT('a', 1, '_1', 2)");
  EXPECT_EQ(sql(D::DuckDB, s()), "{'a': 1, '_1': 2}");
  EXPECT_EQ(sql(D::BigQuery, s()), "STRUCT(1 AS a, 2)");
  EXPECT_EQ(sql(D::Spark, s()), "STRUCT(1 AS a, 2)");
  // The name follows its value for every target.
  EXPECT_EQ(sql(D::PostgreSQL, s()), "STRUCT(1 AS a, 2)");
  EXPECT_EQ(sql(G, s()), "STRUCT(1 AS a, 2)");
  EXPECT_EQ(sql(D::Spark, s(), lower_keywords()), "struct(1 as a, 2)");
  EXPECT_EQ(sql(D::Snowflake, s(), lower_keywords()), "object_construct('a', 1, '_1', 2)");
  EXPECT_EQ(sql(D::Snowflake, struct_lit({})), "OBJECT_CONSTRUCT()");
  EXPECT_EQ(sql(D::DuckDB, struct_lit({})), "{}");
  EXPECT_EQ(sql(D::Trino, struct_lit({})), "STRUCT()");
  EXPECT_EQ(sql(D::Spark, struct_lit(fields2("my field", num("1"), std::nullopt, num("2")))), "STRUCT(1 AS `my field`, 2)");
  EXPECT_EQ(sql(D::Snowflake, struct_lit(fields2(std::nullopt, num("1"), "o'k", num("2")))),
            "OBJECT_CONSTRUCT('_0', 1, 'o\\'k', 2)");

  StructConstructor f;
  f.fields.emplace_back(identifier_new("a"), num("1"));
  f.fields.emplace_back(std::nullopt, num("2"));
  EXPECT_EQ(sql(D::Snowflake, Expression::make<K::StructFunc>(std::move(f))), "STRUCT(1 AS a, 2)");

  auto named = [](Expression k1, Expression k2) {
    NamedStructFunc n;
    n.pairs.emplace_back(std::move(k1), num("1"));
    n.pairs.emplace_back(std::move(k2), num("2"));
    return Expression::make<K::NamedStruct>(std::move(n));
  };
  EXPECT_EQ(sql(D::Spark, named(str("a"), str("b"))), "STRUCT(1 AS a, 2 AS b)");
  EXPECT_EQ(sql(D::Databricks, named(ident("k"), str("b"))), "STRUCT(1 AS k, 2 AS b)");
  EXPECT_EQ(sql(D::PostgreSQL, named(str("a"), str("b"))), "NAMED_STRUCT('a', 1, 'b', 2)");

  auto extract = [] {
    StructExtractFunc e;
    e.this_ = ident("s");
    e.field = identifier_new("f");
    return Expression::make<K::StructExtract>(std::move(e));
  };
  EXPECT_EQ(sql(D::DuckDB, extract()), "STRUCT_EXTRACT(s, 'f')");
  EXPECT_EQ(sql(D::Spark, extract()), "s.f");
}

Expression unnest(std::function<void(UnnestFunc&)> more) {
  UnnestFunc u;
  u.this_ = ident("arr");
  more(u);
  return Expression::make<K::Unnest>(std::move(u));
}

TEST(GeneratorCollections, Unnest) {
  EXPECT_EQ(sql(G, unnest([](UnnestFunc&) {})), "UNNEST(arr)");
  EXPECT_EQ(sql(G, unnest([](UnnestFunc& u) { u.expressions = list(ident("b")); })), "UNNEST(arr, b)");
  auto ord_t = [](UnnestFunc& u) {
    u.with_ordinality = true;
    u.alias = identifier_new("t");
  };
  EXPECT_EQ(sql(D::PostgreSQL, unnest(ord_t)), "UNNEST(arr) WITH ORDINALITY AS t");
  EXPECT_EQ(sql(D::BigQuery, unnest(ord_t)), "UNNEST(arr) WITH OFFSET AS t");
  auto both = [](UnnestFunc& u) {
    u.with_ordinality = true;
    u.alias = identifier_new("t");
    u.offset_alias = identifier_new("pos");
  };
  EXPECT_EQ(sql(D::BigQuery, unnest(both)), "UNNEST(arr) AS t WITH OFFSET AS pos");
  EXPECT_EQ(sql(D::PostgreSQL, unnest(both)), "UNNEST(arr) WITH ORDINALITY AS t");
  auto bare = [](UnnestFunc& u) { u.with_ordinality = true; };
  EXPECT_EQ(sql(D::BigQuery, unnest(bare)), "UNNEST(arr) WITH OFFSET AS offset");
  EXPECT_EQ(sql(D::BigQuery, unnest(bare), lower_keywords()), "unnest(arr) with offset AS offset");
  EXPECT_EQ(sql(D::BigQuery, unnest([](UnnestFunc& u) { u.offset_alias = identifier_new("pos"); })), "UNNEST(arr)");
}

TEST(GeneratorCollections, ArrayFunctions) {
  ArraySum s;
  s.this_ = ident("a");
  EXPECT_EQ(sql(G, Expression::make<K::ArraySum>(clone(s))), "ARRAY_SUM(a)");
  EXPECT_EQ(sql(D::ClickHouse, Expression::make<K::ArraySum>(clone(s)), lower_keywords()), "arraySum(a)");
  EXPECT_EQ(sql(G, Expression::make<K::ArraySum>(std::move(s)), lower_keywords()), "array_sum(a)");
  ArraySortFunc sort;
  sort.this_ = ident("a");
  sort.comparator = ident("c");
  sort.desc = true;
  EXPECT_EQ(sql(G, Expression::make<K::ArraySort>(std::move(sort))), "ARRAY_SORT(a, c)");
  StringToArray sta;
  sta.this_ = ident("s");
  sta.null = ident("n");
  EXPECT_EQ(sql(G, Expression::make<K::StringToArray>(std::move(sta))), "STRING_TO_ARRAY(s, n)");
  ArrayJoinFunc j;
  j.this_ = ident("a");
  j.separator = str(",");
  EXPECT_EQ(sql(D::PostgreSQL, Expression(K::ArrayToString, clone(j))), "ARRAY_TO_STRING(a, ',')");
  EXPECT_EQ(sql(D::Trino, Expression(K::ArrayJoin, std::move(j))), "ARRAY_JOIN(a, ',')");
  SequenceFunc g;
  g.start = num("1");
  g.stop = num("10");
  EXPECT_EQ(sql(G, Expression(K::Sequence, clone(g))), "SEQUENCE(1, 10)");
  g.step = num("2");
  EXPECT_EQ(sql(G, Expression(K::Generate, std::move(g))), "GENERATE_SERIES(1, 10, 2)");
  Reduce r;
  r.this_ = ident("a");
  r.merge = ident("m");
  EXPECT_EQ(sql(G, Expression::make<K::Reduce>(std::move(r))), "REDUCE(a, m)");
  auto slice = [](std::optional<Expression> a, std::optional<Expression> b, std::optional<Expression> c) {
    Slice s;
    s.this_ = std::move(a);
    s.expression = std::move(b);
    s.step = std::move(c);
    return Expression::make<K::Slice>(std::move(s));
  };
  EXPECT_EQ(sql(G, slice(std::nullopt, num("3"), std::nullopt)), ":3");
  EXPECT_EQ(sql(G, slice(num("1"), std::nullopt, std::nullopt)), "1:");
  EXPECT_EQ(sql(G, slice(num("1"), num("10"), num("2"))), "1:10:2");
  EXPECT_EQ(sql(G, slice(std::nullopt, std::nullopt, num("2"))), "::2");
  VarArgFunc c;
  c.expressions = list(ident("a"), ident("b"));
  c.original_name = "Nvl";
  EXPECT_EQ(sql(D::BigQuery, Expression(K::Coalesce, clone(c))), "Nvl(a, b)");
  EXPECT_EQ(sql(D::PostgreSQL, Expression(K::Coalesce, std::move(c))), "NVL(a, b)");
  EXPECT_EQ(sql(D::DataFusion, Expression(K::JsonArray, VarArgFunc{})), "json_array()");
}

TEST(GeneratorCollections, TuplesAndMaps) {
  auto tuple = [](std::vector<Expression> items) { return Expression::make<K::Tuple>(Tuple{std::move(items)}); };
  EXPECT_EQ(sql(G, tuple({})), "()");
  EXPECT_EQ(sql(G, tuple(list(ident(std::string(90, 'a')))), pretty()), "(" + std::string(90, 'a') + ")");
  std::vector<Expression> eight;
  for (int i = 0; i < 10; ++i) eight.push_back(ident(std::string(8, static_cast<char>('a' + i))));
  EXPECT_EQ(sql(G, tuple(std::move(eight)), pretty()).find('\n'), std::string::npos);
  std::string a30(30, 'a'), b30(30, 'b'), c30(30, 'c');
  EXPECT_EQ(sql(G, tuple(list(ident(a30), ident(b30), ident(c30))), pretty()),
            "(\n  " + a30 + ",\n  " + b30 + ",\n  " + c30 + "\n)");

  Map m;
  m.keys = list(ident("a"), ident("b"), ident("c"));
  m.values = list(num("1"), num("2"));
  EXPECT_EQ(sql(G, Expression::make<K::Map>(std::move(m))), "MAP(a, 1, b, 2)");
  EXPECT_EQ(sql(G, Expression::make<K::VarMap>(VarMap{})), "MAP()");
  auto map_func = [](bool braces, bool keyword) {
    MapConstructor c;
    c.keys = list(ident("a"), ident("b"));
    c.values = list(num("1"), num("2"));
    c.curly_brace_syntax = braces;
    c.with_map_keyword = keyword;
    return Expression::make<K::MapFunc>(std::move(c));
  };
  EXPECT_EQ(sql(G, map_func(true, true)), "MAP {a: 1, b: 2}");
  EXPECT_EQ(sql(G, map_func(true, false)), "{a: 1, b: 2}");
  EXPECT_EQ(sql(G, map_func(false, false), lower_keywords()), "map(array[a, b], array[1, 2])");
  auto str_to_map = [](std::optional<Expression> pair, std::optional<Expression> kv) {
    StrToMap s;
    s.this_ = ident("s");
    s.pair_delim = std::move(pair);
    s.key_value_delim = std::move(kv);
    return Expression::make<K::StrToMap>(std::move(s));
  };
  EXPECT_EQ(sql(D::Hive, str_to_map(std::nullopt, std::nullopt)), "STR_TO_MAP(s, ',', ':')");
  EXPECT_EQ(sql(D::Trino, str_to_map(std::nullopt, std::nullopt)), "STR_TO_MAP(s)");
  EXPECT_EQ(sql(D::Spark, str_to_map(str(";"), std::nullopt)), "STR_TO_MAP(s, ';', ':')");
  EXPECT_EQ(sql(D::Trino, str_to_map(str(";"), std::nullopt)), "STR_TO_MAP(s, ';')");
  // A key-value delimiter alone gets the default pair delimiter before it.
  EXPECT_EQ(sql(D::Trino, str_to_map(std::nullopt, str("="))), "STR_TO_MAP(s, ',', '=')");
  MapInsert i;
  i.this_ = ident("m");
  i.key = ident("k");
  i.value = ident("v");
  EXPECT_EQ(sql(G, Expression::make<K::MapInsert>(std::move(i))), "MAP_INSERT(m, k, v)");
  MapPick p;
  p.this_ = ident("m");
  EXPECT_EQ(sql(G, Expression::make<K::MapPick>(std::move(p))), "MAP_PICK(m)");
}

}  // namespace
}  // namespace zsql

namespace zsql {
namespace {

using namespace gen_test;

// ---- JSON ----

Expression json_extract(K kind, Expression path, std::function<void(JsonExtractFunc&)> more = {}) {
  JsonExtractFunc f;
  f.this_ = ident("x");
  f.path = std::move(path);
  if (more) more(f);
  return Expression(kind, std::move(f));
}

TEST(GeneratorJson, ExtractionFunctions) {
  auto arrow = [](JsonExtractFunc& f) { f.arrow_syntax = true; };
  auto hash_arrow = [](JsonExtractFunc& f) { f.hash_arrow_syntax = true; };
  EXPECT_EQ(sql(D::DuckDB, json_extract(K::JsonExtract, str("$.a"), arrow)), "x -> '$.a'");
  EXPECT_EQ(sql(D::Redshift, json_extract(K::JsonExtract, str("$.a"), arrow)), "JSON_EXTRACT_PATH_TEXT(x, 'a')");
  EXPECT_EQ(sql(D::Trino, json_extract(K::JsonExtract, str("$.a"), arrow)), "JSON_EXTRACT(x, '$.a')");
  EXPECT_EQ(sql(D::MySQL, json_extract(K::JsonExtractScalar, str("$.a"), arrow)), "x ->> '$.a'");
  EXPECT_EQ(sql(D::PostgreSQL, json_extract(K::JsonExtractScalar, str("{a}"), hash_arrow)), "x #>> '{a}'");
  EXPECT_EQ(sql(D::Snowflake, json_extract(K::JsonExtractScalar, str("p"), hash_arrow)), "JSON_EXTRACT_SCALAR(x, 'p')");
  EXPECT_EQ(sql(D::PostgreSQL, json_extract(K::JsonExtract, str("$.a.b[0]"))), "JSON_EXTRACT_PATH(x, 'a', 'b', '0')");
  EXPECT_EQ(sql(D::PostgreSQL, json_extract(K::JsonExtractScalar, str("$.a[*].b"))), "JSON_EXTRACT_PATH_TEXT(x, 'a', 'b')");
  EXPECT_EQ(sql(D::PostgreSQL, json_extract(K::JsonExtract, str("$"))), "JSON_EXTRACT_PATH(x)");
  EXPECT_EQ(sql(D::PostgreSQL, json_extract(K::JsonExtract, str("$[\"x.y\"][*]"))), "JSON_EXTRACT_PATH(x, 'x.y')");
  EXPECT_EQ(sql(D::PostgreSQL, json_extract(K::JsonExtract, str("$.a[]"))), "JSON_EXTRACT_PATH(x, 'a', '')");
  EXPECT_EQ(sql(D::PostgreSQL, json_extract(K::JsonExtract, str("a"))), "JSON_EXTRACT_PATH(x, 'a')");
  EXPECT_EQ(sql(D::PostgreSQL, json_extract(K::JsonExtract, str("$.o'k"))), "JSON_EXTRACT_PATH(x, 'o''k')");
  EXPECT_EQ(sql(D::PostgreSQL, json_extract(K::JsonExtract, ident("p"))), "JSON_EXTRACT_PATH(x, p)");
  EXPECT_EQ(sql(D::PostgreSQL, json_extract(K::JsonQuery, str("$.a"))), "JSON_QUERY(x, '$.a')");
  EXPECT_EQ(sql(G, json_extract(K::JsonExtractScalar, str("$.a"), arrow)), "JSON_EXTRACT_SCALAR(x, '$.a')");
  Cast json_cast;
  json_cast.this_ = ident("c");
  json_cast.to = Box<DataType>(DataType(DataType::Json{}));
  EXPECT_EQ(sql(D::Redshift, Expression(K::JsonExtract, [&] {
              JsonExtractFunc f;
              f.this_ = Expression::make<K::Cast>(std::move(json_cast));
              f.path = str("$.k");
              return f;
            }())),
            "JSON_EXTRACT_PATH_TEXT(c, 'k')");
  EXPECT_EQ(sql(G, json_extract(K::JsonValue, str("$.a"), [](JsonExtractFunc& f) {
              f.on_error = "NULL ON ERROR";
              f.quotes_option = "KEEP QUOTES";
              f.on_scalar_string = true;
              f.wrapper_option = "WITH WRAPPER";
              f.returning = Box<DataType>(DataType(DataType::Int{}));
            }), lower_keywords()),
            "json_value(x, '$.a' with wrapper keep quotes on scalar string null on error returning int)");

  auto path_func = [](K kind, std::vector<Expression> paths) {
    JsonPathFunc f;
    f.this_ = ident("x");
    f.paths = std::move(paths);
    return Expression(kind, std::move(f));
  };
  EXPECT_EQ(sql(D::PostgreSQL, path_func(K::JsonExtractPath, list(ident("p")))), "x #> p");
  EXPECT_EQ(sql(D::PostgreSQL, path_func(K::JsonExtractPath, list(ident("p1"), ident("p2")))), "x #> ARRAY[p1, p2]");
  EXPECT_EQ(sql(D::PostgreSQL, path_func(K::JsonExtractPath, {})), "x #> ARRAY[]");
  EXPECT_EQ(sql(D::DuckDB, path_func(K::JsonExtractPath, list(ident("p1"), ident("p2")))), "JSON_EXTRACT_PATH(x, p1, p2)");
  EXPECT_EQ(sql(D::PostgreSQL, path_func(K::JsonRemove, list(ident("p1"), ident("p2")))), "JSON_REMOVE(x, p1, p2)");
}

Expression variant_path(Expression path, std::vector<Expression> extra = {}) {
  JSONExtract e;
  e.this_ = ident("x");
  e.expression = std::move(path);
  e.expressions = std::move(extra);
  e.variant_extract = Expression::make<K::Boolean>(BooleanLiteral{true});
  return Expression::make<K::JSONExtract>(std::move(e));
}

TEST(GeneratorJson, VariantPaths) {
  struct Row {
    std::string_view path;
    std::string_view expected;
  } rows[] = {
      {"a.b", "x:a.b"},
      {"arr[0].b", "x:arr[0].b"},
      {"a b.c", "x:[\"a b\"].c"},
      {"1a", "x:[\"1a\"]"},
      {"a..b", "x:a.[\"\"].b"},
      {"[\"a b\"].c", "x:[\"a b\"].c"},
      // Malformed brackets and quotes stay inside one quoted key.
      {"a[0) OR 1=1 --", "x:[\"a[0) OR 1=1 --\"]"},
      {"[\"a\"] OR x", "x:['[\"a\"] OR x']"},
      {"k\"]) --", "x:['k\"]) --']"},
  };
  for (const Row& r : rows) EXPECT_EQ(sql(D::Databricks, variant_path(str(r.path))), r.expected) << r.path;
  EXPECT_EQ(sql(D::Databricks, variant_path(ident("p"))), "x:p");
  EXPECT_EQ(sql(D::Snowflake, variant_path(str("a.b"), list(ident("e")))), "GET_PATH(x, 'a.b')");
  JSONExtract plain;
  plain.this_ = ident("x");
  plain.expression = str("$.a");
  plain.expressions = list(ident("e"));
  EXPECT_EQ(sql(D::Snowflake, Expression::make<K::JSONExtract>(std::move(plain))), "JSON_EXTRACT(x, '$.a', e)");
}

Expression path_of(std::vector<Expression> steps) { return Expression::make<K::JSONPath>(JSONPath{std::move(steps), {}}); }
Expression root() { return Expression::make<K::JSONPathRoot>(); }
Expression key(Expression k) { return Expression::make<K::JSONPathKey>(JSONPathKey{std::move(k)}); }
Expression subscript(Expression i) { return Expression::make<K::JSONPathSubscript>(JSONPathSubscript{std::move(i)}); }

TEST(GeneratorJson, PathText) {
  EXPECT_EQ(sql(G, path_of(list(root(), key(str("a")), subscript(num("0")), key(str("b c"))))), "'$.a[0].\"b c\"'");
  EXPECT_EQ(sql(G, path_of(list(root(), key(str("αβ1")), key(str("a-b"))))), "'$.αβ1.\"a-b\"'");
  EXPECT_EQ(sql(G, path_of(list(root(), key(str(""))))), "'$.'");
  EXPECT_EQ(sql(D::PostgreSQL, path_of(list(root(), key(str("a\"b\\c"))))), "'$.\"a\\\"b\\\\c\"'");
  EXPECT_EQ(sql(G, path_of(list(key(str("a"))))), "'.a'");
  JSONPathSlice slice;
  slice.start = num("1");
  slice.end = num("3");
  EXPECT_EQ(sql(G, path_of(list(root(), Expression::make<K::JSONPathSlice>(std::move(slice))))), "'$[1:3]'");
  JSONPathSlice open;
  open.end = num("2");
  open.step = num("1");
  EXPECT_EQ(sql(G, path_of(list(root(), Expression::make<K::JSONPathSlice>(std::move(open))))), "'$[:2:1]'");
  EXPECT_EQ(sql(G, path_of(list(root(), Expression::make<K::JSONPathSlice>(JSONPathSlice{})))), "'$[:]'");
  EXPECT_EQ(sql(G, path_of(list(root(), Expression::make<K::JSONPathUnion>(JSONPathUnion{list(num("0"), num("1"))})))),
            "'$[0, 1]'");
  EXPECT_EQ(sql(G, path_of(list(root(), Expression::make<K::JSONPathRecursive>(JSONPathRecursive{})))), "'$..'");
  EXPECT_EQ(sql(G, path_of({})), "''");
  EXPECT_EQ(sql(G, key(str("a"))), ".'a'");
  // Steps taken from expressions keep their place: the path is built around them.
  EXPECT_EQ(sql(D::PostgreSQL, path_of(list(root(), key(str("a")), key(ident("k")), subscript(ident("i"))))),
            "'$.a.' || k || '[' || i || ']'");
  EXPECT_EQ(sql(D::MySQL, path_of(list(root(), key(ident("k"))))), "CONCAT('$.', k)");
}

TEST(GeneratorJson, Constructors) {
  auto object = [](std::function<void(JsonObjectFunc&)> more) {
    JsonObjectFunc o;
    o.pairs.emplace_back(str("a"), num("1"));
    o.pairs.emplace_back(str("b"), num("2"));
    more(o);
    return Expression::make<K::JsonObject>(std::move(o));
  };
  EXPECT_EQ(sql(G, object([](JsonObjectFunc&) {})), "JSON_OBJECT('a': 1, 'b': 2)");
  for (D d : {D::MySQL, D::BigQuery, D::Snowflake, D::DuckDB, D::SQLite})
    EXPECT_EQ(sql(d, object([](JsonObjectFunc&) {})), "JSON_OBJECT('a', 1, 'b', 2)") << dialect_type_to_string(d);
  EXPECT_EQ(sql(G, object([](JsonObjectFunc& o) {
              o.star = true;
              o.null_handling = JsonNullHandling::AbsentOnNull;
            })),
            "JSON_OBJECT(* ABSENT ON NULL)");
  EXPECT_EQ(sql(G, object([](JsonObjectFunc& o) {
              o.pairs.clear();
              o.format_json = true;
              o.encoding = "utf8";
            })),
            "JSON_OBJECT()");
  EXPECT_EQ(sql(G, object([](JsonObjectFunc& o) {
              o.null_handling = JsonNullHandling::NullOnNull;
              o.with_unique_keys = true;
              o.returning_type = Box<DataType>(DataType(DataType::Json{}));
              o.format_json = true;
              o.encoding = "utf8";
            }), lower_keywords()),
            "json_object('a': 1, 'b': 2 null on null with unique keys returning json format json encoding utf8)");
  JSONArray a;
  a.strict = Expression::make<K::Boolean>(BooleanLiteral{true});
  EXPECT_EQ(sql(G, Expression::make<K::JSONArray>(std::move(a))), "JSON_ARRAY( STRICT)");
  JSONKeyValue kv;
  kv.this_ = str("k");
  kv.expression = num("1");
  EXPECT_EQ(sql(D::MySQL, Expression::make<K::JSONKeyValue>(std::move(kv))), "'k': 1");
}

TEST(GeneratorJson, Aggregates) {
  JsonObjectAggFunc o;
  o.key = ident("k");
  o.value = ident("v");
  o.null_handling = JsonNullHandling::NullOnNull;
  o.filter = ident("c");
  EXPECT_EQ(sql(D::MySQL, Expression::make<K::JsonObjectAgg>(std::move(o))), "JSON_OBJECTAGG(k: v NULL ON NULL) FILTER(WHERE c)");
  JsonArrayAggFunc a;
  a.this_ = ident("x");
  a.null_handling = JsonNullHandling::AbsentOnNull;
  EXPECT_EQ(sql(G, Expression::make<K::JsonArrayAgg>(std::move(a)), lower_keywords()), "json_arrayagg(x absent on null)");
  JSONObjectAgg j;
  j.expressions = list(ident("k"), ident("v"));
  j.unique_keys = Expression::make<K::Boolean>(BooleanLiteral{false});
  j.encoding = ident("utf8");
  EXPECT_EQ(sql(G, Expression::make<K::JSONObjectAgg>(clone(j))), "JSON_OBJECTAGG(k, v WITHOUT UNIQUE KEYS)");
  j.unique_keys = ident("u");
  EXPECT_EQ(sql(G, Expression::make<K::JSONObjectAgg>(std::move(j))), "JSON_OBJECTAGG(k, v )");
  JSONArrayAgg ja;
  ja.this_ = ident("x");
  ja.order = ident("o");
  ja.strict = ident("s");
  EXPECT_EQ(sql(G, Expression::make<K::JSONArrayAgg>(std::move(ja))), "JSON_ARRAYAGG(x o STRICT)");
  JSONBObjectAgg b;
  b.this_ = ident("k");
  b.expression = ident("v");
  EXPECT_EQ(sql(G, Expression::make<K::JSONBObjectAgg>(std::move(b))), "JSONB_OBJECT_AGG(k, v)");
}

Expression column_def(std::function<void(JSONColumnDef&)> more) {
  JSONColumnDef c;
  more(c);
  return Expression::make<K::JSONColumnDef>(std::move(c));
}

TEST(GeneratorJson, TablesAndQueries) {
  auto columns = [](std::vector<Expression> defs) { return Expression::make<K::JSONSchema>(JSONSchema{std::move(defs)}); };
  auto named_column = [](std::string name) {
    return column_def([name](JSONColumnDef& c) {
      c.this_ = ident(name);
      c.kind = "INT";
    });
  };
  JSONTable t;
  t.this_ = ident("doc");
  t.path = str("$[*]");
  t.schema = columns(list(named_column("a"), column_def([](JSONColumnDef& c) {
                            c.this_ = ident("n");
                            c.ordinality = Expression::make<K::Boolean>(BooleanLiteral{true});
                          }),
                          column_def([](JSONColumnDef& c) {
                            c.path = str("$.x");
                            c.nested_schema = Expression::make<K::JSONSchema>(JSONSchema{});
                          })));
  EXPECT_EQ(sql(G, Expression::make<K::JSONTable>(clone(t))),
            "JSON_TABLE(doc, '$[*]' COLUMNS(a INT, n FOR ORDINALITY, NESTED PATH '$.x' COLUMNS()))");
  EXPECT_EQ(sql(G, Expression::make<K::JSONTable>(std::move(t)), lower_keywords()),
            "json_table(doc, '$[*]' columns(a INT, n for ordinality, nested path '$.x' columns()))");
  // Column texts of 8 bytes: ten fit the width, eleven do not.
  std::vector<Expression> ten, eleven;
  for (int i = 0; i < 10; ++i) ten.push_back(named_column(std::string(4, static_cast<char>('a' + i))));
  for (int i = 0; i < 11; ++i) eleven.push_back(named_column(std::string(4, static_cast<char>('a' + i))));
  EXPECT_EQ(sql(G, columns(std::move(ten)), pretty()).find('\n'), std::string::npos);
  std::string broken = sql(G, columns(std::move(eleven)), pretty());
  EXPECT_TRUE(broken.starts_with("COLUMNS(\n  aaaa INT,\n  bbbb INT,\n")) << broken;
  EXPECT_TRUE(broken.ends_with("\n  kkkk INT\n)")) << broken;

  auto open_json = [](bool with_columns) {
    OpenJSON o;
    o.this_ = ident("doc");
    o.path = str("$.a");
    if (with_columns) {
      OpenJSONColumnDef c;
      c.this_ = ident("id");
      c.kind = "ignored";
      c.data_type = Box<DataType>(DataType(DataType::Int{}));
      c.path = str("$.id");
      c.as_json = Expression::make<K::Boolean>(BooleanLiteral{true});
      o.expressions.push_back(Expression::make<K::OpenJSONColumnDef>(std::move(c)));
      OpenJSONColumnDef k;
      k.this_ = ident("k");
      k.kind = "NVARCHAR(10)";
      o.expressions.push_back(Expression::make<K::OpenJSONColumnDef>(std::move(k)));
    }
    return Expression::make<K::OpenJSON>(std::move(o));
  };
  EXPECT_EQ(sql(D::TSQL, open_json(false)), "OPENJSON(doc, '$.a')");
  EXPECT_EQ(sql(D::TSQL, open_json(true)), "OPENJSON(doc, '$.a') WITH (id INTEGER '$.id' AS JSON, k NVARCHAR(10))");
  EXPECT_EQ(sql(D::TSQL, open_json(true), pretty()),
            "OPENJSON(doc, '$.a') WITH (\n    id INTEGER '$.id' AS JSON,\n    k NVARCHAR(10)\n)");

  JSONValue v;
  v.this_ = ident("doc");
  v.path = str("$.a");
  v.returning = type_node(DataType(DataType::Int{}));
  EXPECT_EQ(sql(G, Expression::make<K::JSONValue>(std::move(v))), "JSON_VALUE(doc, '$.a' RETURNING INT)");
  JSONExists e;
  e.this_ = ident("doc");
  e.path = str("$.a");
  e.passing = ident("p");
  EXPECT_EQ(sql(G, Expression::make<K::JSONExists>(std::move(e)), lower_keywords()), "json_exists(doc, '$.a' passing p)");
  JSONValueArray va;
  va.this_ = ident("doc");
  va.expression = str("$.a");
  EXPECT_EQ(sql(G, Expression::make<K::JSONValueArray>(std::move(va))), "JSON_VALUE_ARRAY(doc)");
}

TEST(GeneratorJson, TypeTestsCastsAndModification) {
  JSON j;
  j.this_ = ident("x");
  j.with_ = Expression::make<K::Boolean>(BooleanLiteral{true});
  j.unique = true;
  EXPECT_EQ(sql(G, Expression::make<K::JSON>(clone(j))), "JSON x WITH UNIQUE KEYS");
  j.with_ = Expression::make<K::Boolean>(BooleanLiteral{false});
  EXPECT_EQ(sql(G, Expression::make<K::JSON>(std::move(j)), lower_keywords()), "json x without unique keys");
  JSON only_unique;
  only_unique.unique = true;
  EXPECT_EQ(sql(G, Expression::make<K::JSON>(std::move(only_unique))), "JSON UNIQUE KEYS");
  EXPECT_EQ(sql(G, Expression::make<K::JSONFormat>(JSONFormat{})), "FORMAT JSON");
  JSONCast to_array;
  to_array.this_ = ident("c");
  to_array.to = Box<DataType>(DataType(DataType::Array{Box<DataType>(DataType(DataType::Int{}))}));
  std::string quoted = sql(D::Snowflake, Expression::make<K::JSONCast>(std::move(to_array)));
  EXPECT_TRUE(quoted.starts_with("c.:\"") && quoted.ends_with("\"")) << quoted;
  JSONCast to_int;
  to_int.this_ = ident("c");
  to_int.to = Box<DataType>(DataType(DataType::Int{}));
  EXPECT_EQ(sql(G, Expression::make<K::JSONCast>(std::move(to_int))), "c.:INT");
  JsonModifyFunc m;
  m.this_ = ident("doc");
  m.path_values.emplace_back(str("$.a"), num("1"));
  m.path_values.emplace_back(str("$.b"), num("2"));
  EXPECT_EQ(sql(G, Expression(K::JsonSet, clone(m))), "JSON_SET(doc, '$.a', 1, '$.b', 2)");
  m.path_values.clear();
  EXPECT_EQ(sql(G, Expression(K::JsonInsert, std::move(m)), lower_keywords()), "json_insert(doc)");
  ParseJSON p;
  p.this_ = str("{}");
  p.safe = Expression::make<K::Boolean>(BooleanLiteral{true});
  EXPECT_EQ(sql(G, Expression::make<K::ParseJSON>(std::move(p))), "PARSE_JSON('{}')");
  JSONType t;
  t.this_ = ident("doc");
  t.expression = str("$.a");
  EXPECT_EQ(sql(G, Expression::make<K::JSONType>(std::move(t))), "JSON_TYPE(doc)");
  JSONSet s;
  s.this_ = ident("doc");
  EXPECT_EQ(sql(G, Expression::make<K::JSONSet>(std::move(s))), "JSON_SET(doc)");
  JSONKeys k;
  k.this_ = ident("doc");
  k.expressions = list(ident("a"));
  EXPECT_EQ(sql(G, Expression::make<K::JSONKeys>(std::move(k))), "JSON_KEYS(doc, a)");
  JSONExtractQuote q;
  q.option = ident("KEEP");
  q.scalar = Expression::make<K::Boolean>(BooleanLiteral{true});
  EXPECT_EQ(sql(G, Expression::make<K::JSONExtractQuote>(std::move(q))), "KEEP QUOTES SCALAR_ONLY");
  EXPECT_EQ(sql(G, Expression::make<K::JSONExtractQuote>(JSONExtractQuote{})), "QUOTES");
}

}  // namespace
}  // namespace zsql

namespace zsql {
namespace {

using namespace gen_test;

TEST(GeneratorFunctions, ParsedAcrossDialects) {
  check({
      {"SUM(x) FILTER (WHERE y > 0)", D::PostgreSQL, D::PostgreSQL, "SUM(x) FILTER(WHERE y > 0)"},
      {"ROW_NUMBER() OVER (PARTITION BY a)", D::PostgreSQL, D::Snowflake, "ROW_NUMBER() OVER (PARTITION BY a)"},
      {"JSON_OBJECT('a': 1)", D::PostgreSQL, D::MySQL, "JSON_OBJECT('a', 1)"},
      {"x -> '$.a'", D::PostgreSQL, D::PostgreSQL, "x -> '$.a'"},
      {"x #>> '{a,b}'", D::PostgreSQL, D::Redshift, "x #>> '{a,b}'"},
      {"JSON_EXTRACT(x, '$.a.b')", D::MySQL, D::PostgreSQL, "JSON_EXTRACT_PATH(x, 'a', 'b')"},
      {"JSON_EXTRACT_SCALAR(x, '$.a.b')", D::BigQuery, D::Redshift, "JSON_EXTRACT_PATH_TEXT(x, 'a', 'b')"},
      {"[1, 2]", D::DuckDB, D::PostgreSQL, "ARRAY[1, 2]"},
      {"ARRAY[1, 2]", D::PostgreSQL, D::Spark, "ARRAY(1, 2)"},
      {"STRUCT(1 AS a, 2 AS b)", D::BigQuery, D::DuckDB, "{'a': 1, 'b': 2}"},
      {"MAP {'a': 1}", D::DuckDB, D::DuckDB, "MAP {'a': 1}"},
      {"MAX_BY(x, y)", D::Spark, D::ClickHouse, "argMax(x, y)"},
      {"MAX_BY(x, y)", D::Spark, D::DuckDB, "ARG_MAX(x, y)"},
      {"quantiles(0.5)(x)", D::ClickHouse, D::ClickHouse, "quantiles(0.5)(x)"},
      {"COALESCE(a, b, c)", D::PostgreSQL, D::BigQuery, "COALESCE(a, b, c)"},
      {"DATE_TRUNC('month', d)", D::PostgreSQL, D::Redshift, "DATE_TRUNC('MONTH', d)"},
      {"APPROX_COUNT_DISTINCT(x)", D::BigQuery, D::Redshift, "APPROX_COUNT_DISTINCT(x)"},
      {"FILTER(arr, x -> x > 1)", D::Spark, D::Spark, "FILTER(arr, x -> x > 1)"},
  });
}

}  // namespace
}  // namespace zsql

#include <pthread.h>

namespace zsql {
namespace {

using namespace gen_test;

// Calls, aggregates, arrays, structs, windows and JSON constructors nested inside each other.
Expression nested_calls(std::size_t levels) {
  Expression e = ident("x");
  for (std::size_t i = 0; i < levels; ++i) {
    switch (i % 6) {
      case 0:
        e = Expression::make<K::Function>(function_new("f", list(std::move(e), num("1"))));
        break;
      case 1: {
        AggregateFunction a;
        a.name = "agg";
        a.args = list(std::move(e));
        e = Expression::make<K::AggregateFunction>(std::move(a));
        break;
      }
      case 2: {
        ArrayConstructor a;
        a.expressions = list(std::move(e));
        e = Expression::make<K::ArrayFunc>(std::move(a));
        break;
      }
      case 3: {
        StructConstructor s;
        s.fields.emplace_back(identifier_new("a"), std::move(e));
        e = Expression::make<K::StructFunc>(std::move(s));
        break;
      }
      case 4: {
        WindowFunction w;
        w.this_ = std::move(e);
        w.over.partition_by = list(ident("p"));
        e = Expression::make<K::WindowFunction>(std::move(w));
        break;
      }
      default: {
        JsonObjectFunc o;
        o.pairs.emplace_back(str("k"), std::move(e));
        e = Expression::make<K::JsonObject>(std::move(o));
        break;
      }
    }
  }
  return e;
}

struct DeepCalls {
  bool pretty;
  bool ok = false;
};

void* generate_deep_calls(void* arg) {
  auto* run_arg = static_cast<DeepCalls*>(arg);
  Expression tree = nested_calls(20000);
  bool pretty_on = run_arg->pretty;
  Generator g(settings_for(D::Snowflake, [pretty_on](GeneratorConfig& c) { c.pretty = pretty_on; }));
  run_arg->ok = g.generate_expression_guarded(tree).ok();
  return nullptr;
}

TEST(GeneratorFunctions, DeeplyNestedCallsOnASmallStack) {
  for (bool pretty_on : {false, true}) {
    DeepCalls arg{pretty_on};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t t;
    ASSERT_EQ(pthread_create(&t, &attr, generate_deep_calls, &arg), 0);
    pthread_join(t, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_TRUE(arg.ok) << "pretty " << pretty_on;
  }
}

}  // namespace
}  // namespace zsql

namespace zsql {
namespace {

using namespace gen_test;

TEST(GeneratorFunctions, CallsInsideQueries) {
  struct Row {
    std::string_view sql;
    D read;
    D write;
    std::string_view expected;
  } rows[] = {
      {"SELECT COUNT(DISTINCT a, b) FROM t", D::MySQL, D::PostgreSQL,
       "SELECT COUNT(DISTINCT CASE WHEN a IS NULL THEN NULL WHEN b IS NULL THEN NULL ELSE (a, b) END) FROM t"},
      {"SELECT STRING_AGG(x, ',' ORDER BY y) FROM t", D::PostgreSQL, D::TSQL,
       "SELECT STRING_AGG(x, ',') WITHIN GROUP (ORDER BY y) FROM t"},
      {"SELECT SUM(x) OVER (PARTITION BY g ORDER BY y ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) FROM t",
       D::PostgreSQL, D::PostgreSQL,
       "SELECT SUM(x) OVER (PARTITION BY g ORDER BY y ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) FROM t"},
      {"SELECT my_udf(a, 'b') FROM t", D::Snowflake, D::BigQuery, "SELECT my_udf(a, 'b') FROM t"},
  };
  for (const Row& r : rows) {
    auto parsed = test::parse_statements(r.sql, r.read);
    ASSERT_TRUE(parsed.ok()) << r.sql << ": " << parsed.error().message;
    ASSERT_EQ(parsed->size(), 1u);
    EXPECT_EQ(sql(r.write, parsed->front(), from_source(r.read)), r.expected) << r.sql;
  }
}

}  // namespace
}  // namespace zsql
