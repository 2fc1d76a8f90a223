// Function calls, aggregates, windows, collections and JSON functions: SQL read in one dialect
// and written in another, and hand-built nodes for the shapes the parser does not make.
#include <gtest/gtest.h>

#include "ast/slots.hpp"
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

// Column references become identifiers of the same text: the column writer belongs to the
// query writers, and these tests are about the calls around the columns.
Expression columns_as_identifiers(Expression e) {
  if (e.is(K::Column)) {
    const Column& c = e.as<Column>();
    std::string text = c.table ? c.table->name + "." + c.name.name : c.name.name;
    return ident(text, c.name.quoted);
  }
  std::vector<Expression> children;
  take_children(e, children);
  for (Expression& child : children) child = columns_as_identifiers(std::move(child));
  EXPECT_TRUE(put_back_children(e, children).ok());
  return e;
}

// The expression read in `read`, written in `write` (with `read` as the source dialect).
std::string transpiled(const Case& c, const Tweak& tweak = {}) {
  auto parsed = test::parse_expression(c.sql, c.read);
  if (!parsed.ok()) return "PARSE ERROR: " + parsed.error().message;
  Tweak both = [&](GeneratorConfig& g) {
    g.source_dialect = c.read;
    if (tweak) tweak(g);
  };
  return sql(c.write, columns_as_identifiers(std::move(*parsed)), both);
}

void check(std::initializer_list<Case> cases, const Tweak& tweak = {}) {
  for (const Case& c : cases)
    EXPECT_EQ(transpiled(c, tweak), c.expected)
        << c.sql << " from " << dialect_type_to_string(c.read) << " to " << dialect_type_to_string(c.write);
}

// The query writers supply ORDER BY items and window frames; until they exist those cases
// cannot be written.
bool ordering_available() {
  Ordered o;
  o.this_ = ident("x");
  AggregateFunction f;
  f.name = "agg";
  f.order_by.push_back(std::move(o));
  return run(D::Generic, Expression::make<K::AggregateFunction>(std::move(f))).ok();
}

#define REQUIRE_ORDERING() \
  if (!ordering_available()) GTEST_SKIP() << "ORDER BY items are written by the query writers"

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
  EXPECT_EQ(sql(D::PostgreSQL, call("my func", list(ident("a")), quoted)), "\"my func\"(a)");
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
      {"UUID_STRING(ns, 'x')", G, D::PostgreSQL, "GEN_RANDOM_UUID()"},
  });
  EXPECT_EQ(sql(D::Trino, call("SUBSTRING", list(ident("s"), num("2"), num("3")))), "SUBSTR(s, 2, 3)");
  EXPECT_EQ(sql(D::Trino, call("SUBSTRING", list(ident("s"), num("2"))), lower_keywords()), "substr(s, 2)");
  EXPECT_EQ(sql(D::Hive, call("SUBSTRING", list(ident("s"), num("2")))), "SUBSTRING(s, 2)");
  EXPECT_EQ(sql(G, call("__pg_bitwise_xor__", list(ident("a"), ident("b")))), "a # b");
  EXPECT_EQ(sql(G, call("__ss_json_path_qmark__", list(ident("doc"), str("name")))), "doc::?name");
  EXPECT_EQ(sql(G, call("__ss_json_path_qmark__", list(ident("doc"), str("a b")))), "doc::?'a b'");
  EXPECT_EQ(sql(G, call("__ss_json_path_qmark__", list(ident("doc"), num("5")))), "doc::?5");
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
