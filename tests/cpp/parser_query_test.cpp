// Query parser: SELECT blocks, FROM items, joins, set operations, WITH, windows, PIVOT,
// MATCH_RECOGNIZE, sampling and intervals.
//
// Trees are compared through a compact form of their debug text: fields that hold nothing
// (None, [], false) are left out, so a case names only what the parse filled in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "parser/query_interval.hpp"
#include "parser_test_util.hpp"

namespace zsql {
namespace {

using D = DialectType;
using test::make_parser;

// Debug text without empty fields.
std::string compact(std::string text) {
  static const std::regex middle(R"(, [a-z_0-9]+: (None|\[\]|false)(?=[,} ]))");
  static const std::regex first(R"(\{ [a-z_0-9]+: (None|\[\]|false), )");
  static const std::regex only(R"(\{ [a-z_0-9]+: (None|\[\]|false) \})");
  for (;;) {
    std::string next = std::regex_replace(text, middle, "");
    next = std::regex_replace(next, first, "{ ");
    next = std::regex_replace(next, only, "{}");
    if (next == text) return text;
    text = std::move(next);
  }
}

std::string statement(std::string_view sql, D d = D::Generic) {
  auto r = test::parse_statements(sql, d);
  if (!r.ok()) return "error: " + r.error().message;
  if (r->size() != 1) return "error: " + std::to_string(r->size()) + " statements";
  return compact(debug_text(r->front()));
}

struct Case {
  const char* sql;
  D dialect;
  std::vector<const char*> parts;  // each must appear in the compact tree
};

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string tree = statement(c.sql, c.dialect);
    for (const char* part : c.parts)
      EXPECT_NE(tree.find(part), std::string::npos) << c.sql << "\n  missing: " << part << "\n  tree: " << tree;
  }
}

struct ErrorCase {
  const char* sql;
  D dialect;
  const char* message;  // prefix of the error message
};

void expect_errors(const std::vector<ErrorCase>& cases) {
  for (const ErrorCase& c : cases) {
    std::string err = test::statements_error(c.sql, c.dialect);
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << c.sql << "\n  got: " << err;
  }
}

// ---- SELECT body and head ----

TEST(ParserQuerySelect, PlainSelectHasOnlyItsList) {
  EXPECT_EQ(statement("SELECT 1"), R"(Select(Select { expressions: [Literal(Number("1"))] }))");
}

TEST(ParserQuerySelect, ClausesFillTheirFields) {
  expect_cases({
      {"SELECT a FROM t LIMIT 5, 10", D::MySQL,
       {R"(limit: Some(Limit { this: Literal(Number("10")) }))", R"(offset: Some(Offset { this: Literal(Number("5")) }))"}},
      {"SELECT a FROM t LIMIT 10 OFFSET 5 ROWS", D::Generic,
       {R"(offset: Some(Offset { this: Literal(Number("5")), rows: Some(true) }))"}},
      {"SELECT a FROM t OFFSET 5 LIMIT 10", D::Generic,
       {R"(limit: Some(Limit { this: Literal(Number("10")) }))", R"(offset: Some(Offset { this: Literal(Number("5")) }))"}},
      {"SELECT a FROM t LIMIT 10 PERCENT", D::Generic, {R"(Limit { this: Literal(Number("10")), percent: true })"}},
      {"SELECT a FROM t LIMIT 10 % 3", D::Generic, {"limit: Some(Limit { this: Mod("}},
      {"SELECT a FROM t LIMIT 10 WITH TIES", D::Generic, {R"(limit: Some(Limit { this: Literal(Number("10")) }))"}},
      {"SELECT a FROM t FETCH FIRST 10 ROWS ONLY", D::Generic,
       {R"(fetch: Some(Fetch { direction: "FIRST", count: Some(Literal(Number("10"))), rows: true }))"}},
      {"SELECT a FROM t FETCH NEXT ROW ONLY", D::Generic, {R"(fetch: Some(Fetch { direction: "NEXT", rows: true }))"}},
      {"SELECT a FROM t FETCH FIRST 5 PERCENT ROWS WITH TIES", D::Generic,
       {R"(Fetch { direction: "FIRST", count: Some(Literal(Number("5"))), percent: true, rows: true, with_ties: true })"}},
      {"SELECT TOP 5 a FROM t", D::TSQL, {R"(top: Some(Top { this: Literal(Number("5")) }))"}},
      {"SELECT TOP (5) PERCENT WITH TIES a FROM t", D::TSQL,
       {R"(top: Some(Top { this: Literal(Number("5")), percent: true, with_ties: true, parenthesized: true }))"}},
      {"SELECT DISTINCT TOP 5 a FROM t", D::TSQL, {"distinct: true", "top: Some(Top"}},
      {"SELECT DISTINCT ON (a, b) a, c FROM t", D::PostgreSQL, {"distinct: true", "distinct_on: Some([Column("}},
      {"SELECT DISTINCTROW a FROM t", D::MySQL, {"distinct: true"}},
      {"SELECT DISTINCT SQL_CALC_FOUND_ROWS HIGH_PRIORITY a FROM t", D::MySQL,
       {R"(operation_modifiers: ["SQL_CALC_FOUND_ROWS", "HIGH_PRIORITY"])"}},
      {"SELECT AS STRUCT 1 AS x", D::BigQuery, {R"(kind: Some("STRUCT"))"}},
      {"SELECT a INTO TEMPORARY t FROM s", D::PostgreSQL, {"into: Some(SelectInto { this: Table(", "temporary: true"}},
      {"SELECT a, b INTO x, y FROM s", D::Generic, {"into: Some(SelectInto { this: Null(Null), expressions: [Table("}},
      {"SELECT a FROM t WHERE b = 1 GROUP BY a HAVING COUNT(*) > 1 ORDER BY a DESC NULLS LAST", D::Generic,
       {"where_clause: Some(Where { this: Eq(", "group_by: Some(GroupBy { expressions: [Column(",
        "having: Some(Having { this: Gt(", "desc: true, nulls_first: Some(false)"}},
      {"SELECT a FROM t QUALIFY x > 1 WINDOW w AS (PARTITION BY a)", D::Snowflake, {"qualify: Some(Qualify"}},
      {"SELECT a FROM t WINDOW w AS (PARTITION BY a) QUALIFY x > 1", D::Snowflake, {"qualify_after_window: true"}},
      {"SELECT a FROM t DISTRIBUTE BY a SORT BY b", D::Hive, {"distribute_by: Some(DistributeBy"}},
      {"SELECT a FROM t CLUSTER BY c DESC", D::Hive, {"cluster_by: Some(ClusterBy { expressions: [Ordered {", "desc: true"}},
      {"SELECT a FROM t SORT BY b", D::Hive, {"sort_by: Some(SortBy"}},
      {"SELECT a FROM t ORDER SIBLINGS BY a", D::Oracle, {"siblings: true"}},
      {"SELECT a FROM t WITH TOTALS", D::ClickHouse, {"group_by: Some(GroupBy { totals: true })"}},
      {"SELECT a FROM t GROUP BY a WITH ROLLUP", D::MySQL, {"Rollup(Rollup {})"}},
      {"SELECT a FROM t LIMIT 2 BY a", D::ClickHouse, {"limit_by: Some([Column(", R"(Limit { this: Literal(Number("2")) })"}},
      {"SELECT a FROM t SETTINGS max_threads = 8 FORMAT JSON", D::ClickHouse,
       {"settings: Some([Eq(", R"(format: Some(Identifier(Identifier { name: "JSON" })))"}},
      {"SELECT a FROM t FORMAT Null", D::ClickHouse, {R"(format: Some(Identifier(Identifier { name: "Null" })))"}},
      {"SELECT a FROM t FOR BROWSE", D::TSQL, {R"(option: Some("FOR BROWSE"))"}},
      {"SELECT a FROM t OPTION (MAXDOP 1, RECOMPILE)", D::TSQL, {R"~(option: Some("OPTION(MAXDOP 1, RECOMPILE)"))~"}},
      {"SELECT a FROM t OPTION (LABEL = 'it''s')", D::TSQL, {R"~(option: Some("OPTION(LABEL = 'it''s')"))~"}},
      {"SELECT a FROM t OPTION (OPTIMIZE FOR (x = 1))", D::TSQL, {R"~(option: Some("OPTION(OPTIMIZE FOR (x = 1 ))"))~"}},
  });
}

TEST(ParserQuerySelect, HeadWordsThatAreNames) {
  expect_cases({
      {"SELECT top.a FROM t AS top", D::TSQL, {R"(table: Some(Identifier { name: "top" }))"}},
      {"SELECT a FROM t LIMIT 10 %", D::Generic, {R"(Limit { this: Literal(Number("10")), percent: true })"}},
      {"SELECT a, b exclude c FROM t", D::Redshift,
       {R"(expressions: [Column(Column { name: Identifier { name: "a" } }), Column(Column { name: Identifier { name: "b" } })])",
        R"(exclude: Some([Column(Column { name: Identifier { name: "c" } })]))"}},
      {"SELECT a, b EXCLUDE (c, d) FROM t", D::Redshift, {"exclude: Some([Column(", "}), Column("}},
      {"SELECT a BULK COLLECT INTO p, q FROM t", D::Oracle, {"into: Some(SelectInto { this: Null(Null), bulk_collect: true"}},
      {"SELECT UNIQUE a FROM t", D::Oracle, {"distinct: true"}},
      {"SELECT * FROM t window", D::Generic, {R"(alias: Some(Identifier { name: "window" }), alias_explicit_as: true)"}},
      {"SELECT * FROM t limit", D::Hive, {R"(alias: Some(Identifier { name: "limit" }))"}},
  });
  expect_errors({{"SELECT * FROM t x ()", D::Generic, "Expected identifier, got "}});
}

TEST(ParserQuerySelect, CommentBeforeLimitIsKeptOnce) {
  for (const char* sql : {"SELECT a FROM t WHERE a = b /* c */ LIMIT 1", "SELECT a FROM t WHERE a = 1 /* c */ LIMIT 1"}) {
    std::string tree = statement(sql);
    EXPECT_NE(tree.find(R"(limit: Some(Limit { this: Literal(Number("1")), comments: ["/* c */"] }))"), std::string::npos) << tree;
    EXPECT_EQ(tree.find("/* c */"), tree.rfind("/* c */")) << tree;
  }
}

TEST(ParserQuerySelect, GroupByForms) {
  expect_cases({
      {"SELECT 1 FROM t GROUP BY ALL", D::DuckDB, {"group_by: Some(GroupBy { all: Some(true) })"}},
      {"SELECT 1 FROM t GROUP BY ALL ORDER BY 1", D::DuckDB, {"group_by: Some(GroupBy { all: Some(true) })"}},
      {"SELECT 1 FROM t GROUP BY DISTINCT a", D::Generic, {"all: Some(false)"}},
      {"SELECT 1 FROM t GROUP BY GROUPING SETS ((a, b), (c), ())", D::Generic,
       {R"(Function(Function { name: "GROUPING SETS", args: [Tuple(Tuple { expressions: [Column()",
        "Tuple(Tuple {})"}},
      {"SELECT 1 FROM t GROUP BY a ROLLUP (b, c)", D::Generic, {R"(Function(Function { name: "ROLLUP", args: [)"}},
      {"SELECT 1 FROM t GROUP BY CUBE (a)", D::Generic, {R"(Function(Function { name: "CUBE")"}},
      {"SELECT 1 FROM t GROUP BY a WITH CUBE WITH TOTALS", D::ClickHouse, {"Cube(Cube {})", "totals: true"}},
      {"SELECT 1 FROM t GROUP BY x AS y", D::ClickHouse, {"group_by: Some(GroupBy { expressions: [Alias("}},
  });
}

TEST(ParserQuerySelect, HierarchicalClauses) {
  expect_cases({
      {"SELECT a FROM t START WITH a = 1 CONNECT BY PRIOR id = parent_id", D::Oracle,
       {"connect: Some(Connect { start: Some(Eq(", "connect: Eq(BinaryOp { left: Prior(Prior { this: Column("}},
      {"SELECT a FROM t CONNECT BY NOCYCLE PRIOR id = parent_id START WITH a = 1", D::Oracle,
       {"start: Some(Eq(", "nocycle: true"}},
      {"SELECT a FROM t CONNECT BY PRIOR a < b", D::Oracle, {"connect: Lt(BinaryOp { left: Prior("}},
      {"SELECT a FROM t CONNECT BY PRIOR a = b AND PRIOR c = d OR e = f", D::Oracle,
       {"connect: Or(BinaryOp { left: And(BinaryOp { left: Eq("}},
  });
  expect_errors({
      {"SELECT a FROM t LIMIT 2 BY", D::ClickHouse, "Expected expression after LIMIT BY"},
      {"SELECT a FROM t LIMIT 2 BY;", D::ClickHouse, "Expected expression after LIMIT BY"},
      {"SELECT a FROM t START WITH a = 1 GROUP BY a", D::Oracle, "START WITH without CONNECT BY"},
      {"SELECT a FROM t START WITH a = 1", D::Oracle, "START WITH without CONNECT BY"},
  });
}

TEST(ParserQuerySelect, LockingAndOutputClauses) {
  expect_cases({
      {"SELECT a FROM t FOR UPDATE OF a, b NOWAIT", D::PostgreSQL,
       {"locks: [Lock { update: Some(Boolean(BooleanLiteral { value: true })), expressions: [Table(",
        "wait: Some(Boolean(BooleanLiteral { value: true }))"}},
      {"SELECT a FROM t FOR SHARE SKIP LOCKED", D::PostgreSQL,
       {"locks: [Lock { wait: Some(Boolean(BooleanLiteral {}))"}},
      {"SELECT a FROM t FOR NO KEY UPDATE", D::PostgreSQL, {"key: Some(Boolean(BooleanLiteral { value: true }))"}},
      {"SELECT a FROM t LOCK IN SHARE MODE", D::MySQL, {"locks: [Lock {}]"}},
      {"SELECT a FROM t FOR UPDATE OF a FOR SHARE OF b", D::PostgreSQL, {"locks: [Lock {", "}, Lock { expressions: [Table("}},
      {"SELECT a FROM t FOR XML PATH('row'), ROOT('rows'), TYPE", D::TSQL,
       {R"(for_xml: [QueryOption(QueryOption { this: Var(Var { this: "PATH" }), expression: Some(Literal(String("row"))) }))",
        R"(Var(Var { this: "ROOT" }), expression: Some(Literal(String("rows"))))", R"(Var(Var { this: "TYPE" }) })])"}},
      {"SELECT a FROM t FOR XML RAW, ELEMENTS xsinil", D::TSQL, {R"(Var { this: "ELEMENTS XSINIL" })"}},
      {"SELECT a FROM t FOR JSON PATH, INCLUDE_NULL_VALUES, WITHOUT_ARRAY_WRAPPER", D::TSQL,
       {R"(for_json: [QueryOption(QueryOption { this: Var(Var { this: "PATH" }) }))", "WITHOUT_ARRAY_WRAPPER"}},
  });
  expect_errors({{"SELECT a FROM t FOR XML PATH(x)", D::TSQL, "Expected RParen"}});
}

// ---- FROM items ----

TEST(ParserQueryFrom, TableNames) {
  expect_cases({
      {"SELECT * FROM c.s.t", D::Generic,
       {R"(Table(TableRef { name: Identifier { name: "t" }, schema: Some(Identifier { name: "s" }), catalog: Some(Identifier { name: "c" }) }))"}},
      {"SELECT * FROM a.b.c.d", D::Generic,
       {R"(name: Identifier { name: "d" }, schema: Some(Identifier { name: "c" }), catalog: Some(Identifier { name: "a.b" }))"}},
      {"SELECT * FROM db..t", D::TSQL,
       {R"(name: Identifier { name: "t" }, schema: Some(Identifier { name: "" }), catalog: Some(Identifier { name: "db" }))"}},
      {"SELECT * FROM ds.events_*", D::BigQuery, {R"(name: Identifier { name: "events_*" })"}},
      {"SELECT * FROM proj-1.dataset.events_*", D::BigQuery,
       {R"(name: Identifier { name: "events_*" }, schema: Some(Identifier { name: "dataset" }), catalog: Some(Identifier { name: "proj-1" }))"}},
      {"SELECT * FROM my-project-123.ds.t", D::BigQuery,
       {R"(name: Identifier { name: "t" }, schema: Some(Identifier { name: "ds" }), catalog: Some(Identifier { name: "my-project-123" }))"}},
      {"SELECT * FROM ds.*", D::BigQuery, {R"(name: Identifier { name: "*" }, schema: Some(Identifier { name: "ds" }))"}},
      {"SELECT * FROM 1abc", D::MySQL, {R"(name: Identifier { name: "1abc")"}},
      {"SELECT * FROM 'data.csv'", D::DuckDB, {R"(name: Identifier { name: "data.csv", quoted: true })"}},
      {"SELECT * FROM x: t", D::DuckDB, {R"(alias: Some(Identifier { name: "x" }), alias_explicit_as: true)"}},
      {"SELECT * FROM values", D::ClickHouse, {R"(Table(TableRef { name: Identifier { name: "values" } }))"}},
      {"SELECT * FROM left", D::Generic, {R"(name: Identifier { name: "left" })"}},
      {"SELECT * FROM t x", D::Generic, {R"(alias: Some(Identifier { name: "x" }))"}},
      {"SELECT * FROM t \"x\"", D::Generic, {R"(alias: Some(Identifier { name: "x", quoted: true }))"}},
      {"SELECT * FROM t AS x (a, b)", D::Generic,
       {"alias_explicit_as: true", R"(column_aliases: [Identifier { name: "a" }, Identifier { name: "b" }])"}},
      {"SELECT * FROM t AS (a, b)", D::Generic, {R"(Alias(Alias { this: Table()", R"(alias: Identifier { name: "" })"}},
      {"SELECT * FROM f(1) AS t (a INT, b TEXT)", D::PostgreSQL, {"Tuple(Tuple { expressions: [Function(", "TableAlias(TableAlias"}},
      {"SELECT * FROM t format", D::Generic, {R"(alias: Some(Identifier { name: "format" }), alias_explicit_as: true)"}},
      {"SELECT * FROM ONLY t", D::PostgreSQL, {"only: true"}},
      {"SELECT * FROM t *", D::PostgreSQL, {R"(from: Some(From { expressions: [Table(TableRef { name: Identifier { name: "t" } })] }))"}},
      {"SELECT * FROM t FINAL", D::ClickHouse, {"final_: true"}},
      {"SELECT * FROM t PARTITION (p1, p2) AS x", D::MySQL,
       {R"(partitions: [Identifier { name: "p1" }, Identifier { name: "p2" }])", R"(alias: Some(Identifier { name: "x" }))"}},
      {"SELECT * FROM c.orders AS o AT i", D::Generic, {"AtIndex(AtIndex { this: Alias(", R"(name: "c.orders")"}},
      {"SELECT * FROM proj.INFORMATION_SCHEMA.TABLES", D::BigQuery,
       {R"(name: Identifier { name: "INFORMATION_SCHEMA.TABLES", quoted: true }, schema: Some(Identifier { name: "proj" }), alias: Some(Identifier { name: "TABLES" }), alias_explicit_as: true)"}},
  });
  expect_errors({
      {"SELECT * FROM WHERE", D::Generic, "Expected table name or subquery, got Where"},
      {"SELECT * FROM 12", D::MySQL, "Expected table name or subquery, got Number"},
      {"SELECT * FROM union (SELECT 1)", D::PostgreSQL, "Expected table name or subquery, got Union"},
  });
}

TEST(ParserQueryFrom, ListAndComments) {
  expect_cases({
      {"SELECT * FROM a, b, c", D::Generic, {R"(name: "a")", R"(name: "b")", R"(name: "c")"}},
      {"SELECT * FROM a, WHERE x = 1", D::Generic, {"where_clause: Some("}},
      {"SELECT * FROM a,\n/* c */ b", D::Generic, {R"(name: Identifier { name: "b" }, trailing_comments: ["/* c */"])"}},
  });
}

TEST(ParserQueryFrom, ParenthesisedAndLateral) {
  expect_cases({
      {"SELECT * FROM (SELECT 1) AS s", D::Generic,
       {R"(Subquery(Subquery { this: Select(Select { expressions: [Literal(Number("1"))] }), alias: Some(Identifier { name: "s" }), alias_explicit_as: true, alias_keyword: Some("AS") }))"}},
      {"SELECT * FROM (SELECT 1) UNION ALL (SELECT 2)", D::Generic, {"Subquery(Subquery { this: Union(Union { left: Subquery("}},
      {"SELECT * FROM (t)", D::Generic, {"Paren(Paren { this: Table("}},
      {"SELECT * FROM (a JOIN b ON a.x = b.x)", D::Generic, {"JoinedTable(JoinedTable { left: Table("}},
      {"SELECT * FROM ((SELECT 1) AS s)", D::Generic, {"Paren(Paren { this: Subquery(", R"(alias: Some(Identifier { name: "s" }))"}},
      {"SELECT * FROM ((SELECT 1) ORDER BY 1 LIMIT 2 OFFSET 3)", D::Generic,
       {"Subquery(Subquery { this: Subquery(", "modifiers_inside: true"}},
      {"SELECT * FROM (VALUES (1), (2) AS v(a))", D::Generic,
       {R"(alias: Some(Identifier { name: "v" }), column_aliases: [Identifier { name: "a" }])"}},
      {"SELECT * FROM LATERAL (SELECT 1)", D::PostgreSQL, {"lateral: true"}},
      {"SELECT * FROM t, LATERAL generate_series(1, 3) g", D::PostgreSQL,
       {R"(Lateral(Lateral { this: Function(Function { name: "generate_series")", R"(alias: Some("g"))"}},
      {"SELECT * FROM t, LATERAL unnest(a, b) WITH OFFSET AS o", D::BigQuery,
       {"with_ordinality: true", R"(offset_alias: Some(Identifier { name: "o" }))", "ordinality: Some(Boolean("}},
      {"SELECT * FROM UNNEST(arr) WITH ORDINALITY AS t(x, i)", D::PostgreSQL, {"Unnest(UnnestFunc {", "with_ordinality: true"}},
      {"SELECT * FROM generate_series(1, 3) WITH ORDINALITY", D::PostgreSQL,
       {R"(name: "generate_series WITH ORDINALITY")"}},
      {"SELECT * FROM f(x).s.t", D::Generic, {R"(identifier_func: Some(Function(Function { name: "f")"}},
      {"SELECT * FROM db.fn(1)", D::Generic, {R"(Function(Function { name: "db.fn")"}},
      {"SELECT * FROM ROWS FROM (generate_series(1, 3), f()) WITH ORDINALITY AS r", D::PostgreSQL,
       {"RowsFrom(RowsFrom { expressions: [Function(", "ordinality: true"}},
      {"SELECT * FROM @~/dir/", D::Snowflake, {R"(StageReference(StageReference { name: "@~", path: Some("/dir/") }))"}},
      {"SELECT * FROM '@stage/a/b'", D::Snowflake, {R"(name: "@stage", path: Some("/a/b"), quoted: true)"}},
      {"SELECT * FROM {tbl}", D::Generic, {R"(Parameter(Parameter { name: Some("tbl"), style: Brace }))"}},
      {"SELECT * FROM ${hivevar:db}", D::Hive, {R"(name: Some("hivevar"), style: DollarBrace)", R"(expression: Some("db"))"}},
  });
  expect_errors({
      {"SELECT * FROM t AT TIMESTAMP", D::Dremio, "Expected Dremio time travel expression"},
      {"SELECT * FROM {}", D::Generic, "Expected identifier after {"},
      {"SELECT * FROM ${a:}", D::Hive, "Expected identifier after : in ${...}"},
      {"SELECT 1 FROM t GROUP BY CUBE a", D::Generic, "Expected LParen, got Var ('a')"},
      {"SELECT * FROM (SELECT 1", D::Generic, "Expected RParen, got end of input"},
      {"SELECT * FROM UNNEST()", D::Generic, "Expected expression in UNNEST"},
      {"SELECT * FROM ${}", D::Hive, "Expected identifier after ${"},
  });
}

TEST(ParserQueryFrom, TableFunctionsWithTheirOwnArguments) {
  expect_cases({
      {"SELECT * FROM OPENJSON(j, '$.items') WITH (id INT '$.id', doc NVARCHAR(MAX) '$.doc' AS JSON)", D::TSQL,
       {R"(OpenJSON(OpenJSON { this: Column(Column { name: Identifier { name: "j" } }), path: Some(Literal(String("$.items"))))",
        "as_json: Some(Boolean(BooleanLiteral { value: true }))"}},
      {"SELECT * FROM OPENJSON(j) WITH ()", D::TSQL, {R"(OpenJSON(OpenJSON { this: Column(Column { name: Identifier { name: "j" } }) }))"}},
      {"SELECT * FROM XMLTABLE(XMLNAMESPACES('urn:a' AS a, DEFAULT 'urn:d'), '/r' PASSING BY VALUE x RETURNING SEQUENCE BY REF)",
       D::Oracle,
       {R"(namespaces: Some(Tuple(Tuple { expressions: [Alias(Alias { this: Literal(String("urn:a")), alias: Identifier { name: "a" }, alias_explicit_as: true, alias_keyword: Some("AS") }), Literal(String("urn:d"))] })))",
        "passing: Some(Tuple(", "by_ref: Some(Boolean("}},
      {"SELECT * FROM SEMANTIC_VIEW(sv METRICS total_sales, orders.cnt AS c DIMENSIONS region FACTS f WHERE region = 'EU')",
       D::Snowflake,
       {"SemanticView(SemanticView { this: Column(", "metrics: Some(Tuple(", "dimensions: Some(Tuple(", "facts: Some(Tuple(",
        "where_: Some(Eq("}},
      {"SELECT * FROM SEMANTIC_VIEW(sv METRICS a, DIMENSIONS b)", D::Snowflake, {"metrics: Some(", "dimensions: Some("}},
      {"SELECT * FROM view(SELECT 1)", D::ClickHouse, {R"(Function(Function { name: "view", args: [Select()"}},
      {"SELECT * FROM t LATERAL VIEW OUTER explode(m) t2 AS k, v WHERE x = 1", D::Hive,
       {R"(table_alias: Some(Identifier { name: "t2" }), column_aliases: [Identifier { name: "k" }, Identifier { name: "v" }], outer: true)",
        "where_clause: Some("}},
      {"SELECT * FROM t LATERAL VIEW explode(a) AS x LATERAL VIEW explode(b) y AS (p, q)", D::Spark,
       {R"(column_aliases: [Identifier { name: "x" }] }, LateralView)", R"(column_aliases: [Identifier { name: "p" }, Identifier { name: "q" }])"}},
  });
  expect_errors({
      {"SELECT * FROM XMLTABLE(x)", D::Oracle, "Failed to parse XMLTABLE"},
      {"SELECT * FROM SEMANTIC_VIEW(sv METRICS)", D::Snowflake, "Expected expression in SEMANTIC_VIEW clause"},
  });
}

TEST(ParserQueryFrom, TimeTravelHintsAndSampling) {
  expect_cases({
      {"SELECT * FROM t AT(TIMESTAMP => '2024-01-01')", D::Snowflake,
       {R"(when: Some(HistoricalData { this: Identifier(Identifier { name: "AT" }), kind: "TIMESTAMP")"}},
      {"SELECT * FROM t BEFORE(STATEMENT => x)", D::Snowflake, {R"(kind: "STATEMENT")"}},
      {"SELECT * FROM t CHANGES(INFORMATION => DEFAULT) AT(TIMESTAMP => x)", D::Snowflake,
       {R"(changes: Some(Changes { information: Some(Var(Var { this: "DEFAULT" })), at_before: Some(HistoricalData()"}},
      {"SELECT * FROM t VERSION AS OF 1", D::Spark, {R"(version: Some(Version { this: Identifier(Identifier { name: "VERSION" }), kind: "AS OF")"}},
      {"SELECT * FROM t FOR TIMESTAMP AS OF '2024-01-01'", D::Spark, {R"(name: "TIMESTAMP" }), kind: "AS OF")"}},
      {"SELECT * FROM t FOR SYSTEM_TIME AS OF '2024-01-01' AS h", D::TSQL,
       {R"(system_time: Some("FOR SYSTEM_TIME AS OF '2024-01-01'"))", R"(alias: Some(Identifier { name: "h" }))"}},
      {"SELECT * FROM t FOR SYSTEM_TIME ALL", D::TSQL, {R"(system_time: Some("FOR SYSTEM_TIME ALL"))"}},
      {"SELECT * FROM t FOR SYSTEM_TIME FROM a TO b", D::TSQL, {R"(system_time: Some("FOR SYSTEM_TIME FROM a TO b"))"}},
      {"SELECT * FROM t USE INDEX (i1, i2)", D::MySQL,
       {R"(hints: [IndexTableHint(IndexTableHint { this: Identifier(Identifier { name: "USE" }), expressions: [Identifier(Identifier { name: "i1" }))"}},
      {"SELECT * FROM t FORCE KEY FOR ORDER BY (PRIMARY)", D::MySQL, {R"(target: Some(Identifier(Identifier { name: "ORDER BY" })))"}},
      {"SELECT * FROM t USE INDEX (a) IGNORE INDEX (b)", D::MySQL, {R"(name: "USE")", R"(name: "IGNORE")"}},
      {"SELECT * FROM t WITH (NOLOCK)", D::TSQL, {"hints: [WithTableHint(WithTableHint { expressions: ["}},
      {"SELECT * FROM t INDEXED BY ix", D::SQLite, {R"(hints: [Identifier(Identifier { name: "INDEXED BY ix" })])"}},
      {"SELECT * FROM t NOT INDEXED", D::SQLite, {R"(name: "NOT INDEXED")"}},
      {"SELECT * FROM t TABLESAMPLE BERNOULLI (10)", D::PostgreSQL,
       {R"(table_sample: Some(Sample { method: Bernoulli, size: Literal(Number("10")), explicit_method: true, method_before_size: true }))"}},
      {"SELECT * FROM t TABLESAMPLE (10 PERCENT)", D::Generic, {"method: Percent", "unit_after_size: true", "is_percent: true"}},
      {"SELECT * FROM t SAMPLE (10)", D::Snowflake, {"method: Bernoulli", "use_sample_keyword: true"}},
      {"SELECT * FROM t SAMPLE 0.1 OFFSET 0.5", D::ClickHouse, {R"(offset: Some(Literal(Number("0.5"))))"}},
      {"SELECT * FROM t SAMPLE 10, 20", D::Teradata, {"size: Tuple(", "method: Percent"}},
      {"SELECT * FROM t TABLESAMPLE SYSTEM (10) SEED (7)", D::Generic, {"use_seed_keyword: true"}},
      {"SELECT * FROM t TABLESAMPLE (BUCKET 3 OUT OF 32 ON id)", D::Hive, {"method: Bucket", "bucket_field: Some(Column("}},
      {"SELECT * FROM (SELECT 1) TABLESAMPLE (10 ROWS)", D::Generic, {"TableSample(TableSample { this: Some(Subquery("}},
      {"SELECT * FROM t USING SAMPLE 10 PERCENT (bernoulli, 42)", D::DuckDB,
       {"sample: Some(Sample { method: Bernoulli", R"(seed: Some(Literal(Number("42"))))", "is_using_sample: true"}},
      {"SELECT * FROM t USING SAMPLE 10", D::DuckDB, {"sample: Some(Sample { method: Reservoir"}},
  });
  expect_errors({{"SELECT * FROM t SAMPLE 10", D::Snowflake, "Expected LParen"}});
}

// ---- joins ----

TEST(ParserQueryJoins, KindsAndConditions) {
  expect_cases({
      {"SELECT * FROM a JOIN b ON a.x = b.x", D::Generic, {"joins: [Join { this: Table(", "on: Some(Eq(", "kind: Inner"}},
      {"SELECT * FROM a LEFT OUTER JOIN b USING (k)", D::Generic,
       {R"(using: [Identifier { name: "k" }], kind: Left, use_outer_keyword: true)"}},
      {"SELECT * FROM a NATURAL FULL JOIN b", D::Generic, {"kind: NaturalFull"}},
      {"SELECT * FROM a CROSS APPLY f(a.x)", D::TSQL, {"kind: CrossApply"}},
      {"SELECT * FROM a OUTER APPLY f(a.x)", D::TSQL, {"kind: OuterApply, use_outer_keyword: true"}},
      {"SELECT * FROM a LEFT SEMI JOIN b ON p", D::Spark, {"kind: LeftSemi"}},
      {"SELECT * FROM a ANTI JOIN b ON p", D::DuckDB, {"kind: Anti"}},
      {"SELECT * FROM a ASOF JOIN b ON p", D::DuckDB, {"kind: AsOf"}},
      {"SELECT * FROM a POSITIONAL JOIN b", D::DuckDB, {"kind: Positional"}},
      {"SELECT * FROM a STRAIGHT_JOIN b", D::MySQL, {"kind: Straight"}},
      {"SELECT * FROM a LEFT OUTER HASH JOIN b ON p", D::TSQL, {R"(kind: Left, use_outer_keyword: true, join_hint: Some("HASH"))"}},
      {"SELECT * FROM a INNER MERGE JOIN b ON p", D::TSQL, {R"(join_hint: Some("MERGE"))"}},
      {"SELECT * FROM a INNER DIRECTED JOIN b ON p", D::Snowflake, {"directed: true"}},
      {"SELECT * FROM a JOIN b ON x, c", D::Generic, {"kind: Implicit"}},
      {"SELECT * FROM a JOIN b JOIN c ON c.x = b.x ON b.y = a.y", D::Generic,
       {"deferred_condition: true, nesting_group: 0 }, Join { this: Table("}},
      {"SELECT * FROM a JOIN b JOIN c ON p ON q JOIN d ON r", D::Generic, {"nesting_group: 1"}},
      {"SELECT * FROM a JOIN b JOIN c ON p USING (k)", D::Generic, {R"(using: [Identifier { name: "k" }], kind: Inner, deferred_condition: true)"}},
      {"SELECT * FROM a AS x GLOBAL ANY LEFT JOIN b USING k", D::ClickHouse, {R"(kind: Left, join_hint: Some("GLOBAL ANY"))"}},
      {"SELECT * FROM a LEFT ARRAY JOIN arr AS x", D::ClickHouse, {"this: Alias(", "kind: LeftArray"}},
      {"SELECT * FROM a ARRAY JOIN b, c", D::ClickHouse, {"this: Tuple(", "kind: Array"}},
      {"SELECT * FROM t ASOF JOIN q MATCH_CONDITION (t.ts >= q.ts) ON t.id = q.id", D::Snowflake,
       {"match_condition: Some(Gte(", "kind: AsOf"}},
      {"SELECT * FROM t ASOF JOIN q offset MATCH_CONDITION (t.ts >= q.ts) ON t.id = q.id", D::Snowflake,
       {R"(joins: [Join { this: Alias(Alias { this: Table(TableRef { name: Identifier { name: "q" } }), alias: Identifier { name: "offset" } }))"}},
      {"SELECT * FROM a JOIN b USING (t.a, b)", D::Generic, {R"(using: [Identifier { name: "a" }, Identifier { name: "b" }])"}},
      {"SELECT * FROM a JOIN b ON p PIVOT (SUM(x) FOR y IN (1))", D::Snowflake, {"pivots: [Pivot(Pivot { this: Null"}},
  });
  expect_errors({{"SELECT * FROM a CROSS b", D::Generic, "Expected Join"}});
}

TEST(ParserQueryJoins, SetWordsAreNoJoins) {
  expect_cases({
      {"SELECT * FROM a LEFT UNION ALL SELECT 1", D::Generic, {R"(Union(Union { left: Select()", R"(side: Some("LEFT"))"}},
  });
}

// ---- set operations ----

TEST(ParserQuerySetOperations, Chains) {
  expect_cases({
      {"SELECT 1 UNION SELECT 2 INTERSECT SELECT 3", D::Generic, {"Intersect(Intersect { left: Union(Union { left: Select("}},
      {"SELECT 1 MINUS SELECT 2", D::Oracle, {"Except(Except { left: Select("}},
      {"SELECT a FROM t UNION ALL SELECT a FROM u ORDER BY a LIMIT 5 OFFSET 2", D::Generic,
       {"all: true, order_by: Some(OrderBy", R"(limit: Some(Literal(Number("5"))), offset: Some(Literal(Number("2"))))"}},
      {"(SELECT 1) UNION (SELECT 2) LIMIT 1", D::Generic, {R"(limit: Some(Literal(Number("1"))))"}},
      {"SELECT 1 UNION VALUES (2)", D::Generic, {R"(alias: Some(Identifier { name: "_values" }))", "right: Select(Select { expressions: [Star("}},
      {"SELECT 1 UNION DISTINCT SELECT 2", D::BigQuery, {"distinct: true"}},
      {"SELECT 1 UNION CORRESPONDING SELECT 2", D::Generic, {R"(kind: Some("INNER"), corresponding: true)"}},
      {"SELECT 1 UNION STRICT CORRESPONDING BY (a, b) SELECT 2", D::Generic,
       {"corresponding: true, strict: true, on_columns: [Column("}},
      {"SELECT a FROM t FULL INNER UNION ALL BY NAME SELECT 2", D::DuckDB,
       {R"(all: true, by_name: true, side: Some("FULL"), kind: Some("INNER"))"}},
      {"SELECT 1 UNION (SELECT 2) AS s", D::Generic, {R"(right: Subquery(Subquery { this: Select(Select { expressions: [Literal(Number("2"))] }), alias: Some(Identifier { name: "s" }) }))"}},
      {"SELECT 1 UNION ((SELECT 2) UNION (SELECT 3))", D::Generic, {"right: Subquery(Subquery { this: Union(Union { left: Subquery("}},
      {"SELECT 1 EXCEPT ((SELECT 2))", D::ClickHouse, {"Except(Except"}},
      {"SELECT 1\n/* c */ UNION SELECT 2", D::Generic, {R"(left: Annotated(Annotated { this: Select()"}},
  });
  expect_errors({
      {"SELECT 1 UNION (a)", D::Generic, "Expected SELECT, VALUES, or ( after ("},
      {"SELECT 1 UNION", D::Generic, "Expected Select"},
  });
}

TEST(ParserQuerySetOperations, ManyOperandsBuildALeftDeepChainWithoutRecursion) {
  std::string sql = "SELECT 1";
  for (int i = 0; i < 10000; ++i) sql += " UNION SELECT 1";
  // The tree-depth limit of the standard guard would refuse the chain; the parse itself must not.
  auto r = test::parse_statements(sql, D::Generic, GuardOptions::none());
  ASSERT_TRUE(r.ok()) << r.error().message;
  const Expression* node = &r->front();
  int depth = 0;
  while (node->is(NodeKind::Union)) {
    node = &node->as<Union>().left;
    ++depth;
  }
  EXPECT_EQ(depth, 10000);
}

TEST(ParserQuerySetOperations, DeeplyNestedSubqueriesDoNotCrash) {
  std::string sql;
  for (int i = 0; i < 1000; ++i) sql += "SELECT * FROM (";
  sql += "SELECT 1";
  for (int i = 0; i < 1000; ++i) sql += ") AS t";
  auto r = test::parse_statements(sql, D::Generic, GuardOptions::none());
  EXPECT_TRUE(r.ok()) << r.error().message;
}

TEST(ParserQuerySetOperations, DeeplyParenthesisedOperandsAndJoinGroupsDoNotCrash) {
  const int depth = 3000;
  std::string operand = "SELECT 1 UNION " + std::string(depth, '(') + "SELECT 1" + std::string(depth, ')');
  std::string groups = "SELECT * FROM " + std::string(depth, '(') + "a JOIN b ON TRUE" + std::string(depth, ')');
  std::string ctes;
  for (int i = 0; i < 500; ++i) ctes += "WITH c AS (";
  ctes += "SELECT 1";
  for (int i = 0; i < 500; ++i) ctes += ") SELECT * FROM c";
  for (const std::string& sql : {operand, groups, ctes}) {
    auto r = test::parse_statements(sql, D::Generic, GuardOptions::none());
    EXPECT_TRUE(r.ok()) << sql.substr(0, 60) << ": " << (r.ok() ? "" : r.error().message);
  }
}

// ---- WITH ----

TEST(ParserQueryWith, CommonTableExpressions) {
  expect_cases({
      {"WITH a AS (SELECT 1) SELECT * FROM a", D::Generic,
       {R"(with: Some(With { ctes: [Cte { alias: Identifier { name: "a" }, this: Select()", "alias_first: true }]"}},
      {"WITH a (x, y) AS MATERIALIZED (SELECT 1, 2) SELECT * FROM a", D::PostgreSQL,
       {R"(columns: [Identifier { name: "x" }, Identifier { name: "y" }], materialized: Some(true))"}},
      {"WITH a AS NOT MATERIALIZED (SELECT 1) SELECT * FROM a", D::PostgreSQL, {"materialized: Some(false)"}},
      {"WITH a (SELECT 1) SELECT * FROM a", D::Generic, {R"(Cte { alias: Identifier { name: "a" }, this: Select()"}},
      {"WITH RECURSIVE t AS (SELECT 1) SEARCH DEPTH FIRST BY id SET ord SELECT * FROM t", D::PostgreSQL,
       {"recursive: true", R"(search: Some(RecursiveWithSearch(RecursiveWithSearch { kind: "DEPTH")"}},
      {"WITH RECURSIVE t AS (SELECT 1) CYCLE id SET is_cycle USING path SELECT * FROM t", D::PostgreSQL,
       {R"(kind: "CYCLE")", R"(using: Some(Identifier(Identifier { name: "path" })))"}},
      {"WITH a AS (SELECT 1), b AS (SELECT 2) SELECT 1", D::Generic, {R"(name: "a")", R"(name: "b")"}},
      {"WITH a AS (SELECT 1) WITH b AS (SELECT 2) SELECT 1", D::Generic, {R"(name: "a")", R"(name: "b")"}},
      {"WITH a AS (SELECT 1) (SELECT * FROM a)", D::Generic, {"Select(Select { expressions: [Star(", "with: Some(With"}},
      {"WITH a AS (SELECT 1) SELECT 1 UNION SELECT 2", D::Generic, {"Union(Union {", "with: Some(With { ctes"}},
      {"WITH t USING KEY (id) AS (SELECT 1) SELECT 1", D::DuckDB, {R"(key_expressions: [Identifier { name: "id" }])"}},
      {"WITH 1 + 2 AS three SELECT three", D::ClickHouse, {R"(Cte { alias: Identifier { name: "three" }, this: Add()"}},
      {"WITH x AS (SELECT 1) SELECT x", D::ClickHouse, {"alias_first: true"}},
  });
  expect_errors({{"WITH RECURSIVE t AS (SELECT 1) CYCLE id is_cycle SELECT 1", D::PostgreSQL,
                  "Expected SET in CYCLE/SEARCH clause"}});
}

// ---- FROM-first queries ----

// A query read through the query entry (queries that begin with FROM, WITH or a parenthesis).
std::string query(std::string_view sql, D d = D::Generic) {
  Parser p = make_parser(sql, d);
  auto r = p.parse_select_core();
  if (!r.ok()) return "error: " + r.error().message;
  auto q = p.parse_set_operations(std::move(*r));
  if (!q.ok()) return "error: " + q.error().message;
  if (!p.at_end()) return "error: tokens left";
  return compact(debug_text(*q));
}

TEST(ParserQueryFromFirst, Clauses) {
  const Case cases[] = {
      {"FROM t", D::DuckDB, {"Select(Select { expressions: [Star(Star {})], from: Some(From"}},
      {"FROM t SELECT a WHERE b > 1 ORDER BY a LIMIT 10 OFFSET 5 ROWS", D::DuckDB,
       {"where_clause: Some(", "order_by: Some(", "rows: Some(true)"}},
      {"FROM a UNION FROM b", D::DuckDB, {"Union(Union { left: Select(", "right: Select("}},
      {"FROM t GROUP BY a, b HAVING COUNT(*) > 1", D::DuckDB, {"group_by: Some(GroupBy { expressions: [Column(", "having: Some("}},
  };
  for (const Case& c : cases) {
    std::string tree = query(c.sql, c.dialect);
    for (const char* part : c.parts) EXPECT_NE(tree.find(part), std::string::npos) << c.sql << "\n  tree: " << tree;
  }
}

// ---- PIVOT, UNPIVOT, MATCH_RECOGNIZE ----

TEST(ParserQueryPivot, Clauses) {
  expect_cases({
      {"SELECT * FROM t PIVOT (SUM(a) FOR b IN (1, 2))", D::Snowflake,
       {"Pivot(Pivot { this: Table(", "fields: [In(In { this: Column("}},
      {"SELECT * FROM t PIVOT (SUM(a) AS s, AVG(a) t FOR b IN (1))", D::Snowflake, {R"(Alias(Alias { this: )", R"(alias: Identifier { name: "s" })"}},
      {"SELECT * FROM t PIVOT (SUM(a) FOR b IN (ANY ORDER BY x DESC))", D::Snowflake, {"PivotAny(PivotAny { this: Some(OrderBy("}},
      {"SELECT * FROM t PIVOT (SUM(a) FOR b IN (1 AS one, 2 AS 'two'))", D::Snowflake, {"PivotAlias(PivotAlias {"}},
      {"SELECT * FROM t PIVOT (SUM(a) FOR b IN my_values)", D::Snowflake, {"is_field: true"}},
      {"SELECT * FROM t PIVOT (SUM(a) FOR b IN (SELECT x FROM u))", D::Snowflake, {"expressions: [Select(Select {"}},
      {"SELECT * FROM t PIVOT (SUM(a) FOR b IN (1)) UNPIVOT (v FOR n IN (c))", D::Snowflake, {"Unpivot(Unpivot { this: Pivot(Pivot {"}},
      {"SELECT * FROM t MATCH_RECOGNIZE (PATTERN (A)) AS m (a, b)", D::Snowflake,
       {R"(pattern: Some("A"), alias: Some(Identifier { name: "m" }), alias_explicit_as: true })"}},
      {"SELECT * FROM t PIVOT (SUM(a) FOR b IN (1) DEFAULT ON NULL (0))", D::Snowflake, {"default_on_null: Some("}},
      {"SELECT * FROM t UNPIVOT (v FOR n IN (a, b)) AS u", D::Snowflake,
       {R"(Unpivot(Unpivot { this: Table()", R"(value_column: Identifier { name: "v" }, name_column: Identifier { name: "n" })",
        R"(alias: Some(Identifier { name: "u" }))"}},
      {"SELECT * FROM t UNPIVOT INCLUDE NULLS ((va, vb) FOR n IN ((a, b) AS 'x', (c, d) AS 'y'))", D::Databricks,
       {"value_column_parenthesized: true, include_nulls: Some(true)", "PivotAlias(PivotAlias { this: Tuple("}},
  });
  expect_errors({
      {"SELECT * FROM t PIVOT (SUM(a) FOR b IN (1 AS))", D::Snowflake, "Expected expression after AS in PIVOT/UNPIVOT IN clause"},
      {"SELECT * FROM t UNPIVOT (v FOR n IN (a AS))", D::Snowflake, "Expected expression after AS in UNPIVOT IN clause"},
  });
}

TEST(ParserQueryPivot, MatchRecognize) {
  expect_cases({
      {"SELECT * FROM t MATCH_RECOGNIZE (PARTITION BY a ORDER BY ts MEASURES FINAL COUNT(*) AS cnt, y ONE ROW PER MATCH "
       "AFTER MATCH SKIP PAST LAST ROW PATTERN (A B+) DEFINE B AS x > 0) m",
       D::Snowflake,
       {"MatchRecognize(MatchRecognize { this: Some(Table(", "window_frame: Some(Final)", "rows: Some(OneRowPerMatch)",
        "after: Some(PastLastRow)", R"(pattern: Some("A B+"))", R"(alias: Some(Identifier { name: "m" }))"}},
      {"SELECT * FROM t MATCH_RECOGNIZE (ALL ROWS PER MATCH WITH UNMATCHED ROWS AFTER MATCH SKIP TO NEXT ROW "
       "PATTERN (A (B C)* D?) DEFINE A AS x > 0)",
       D::Snowflake,
       {"rows: Some(AllRowsPerMatchWithUnmatchedRows)", "after: Some(ToNextRow)", R"(pattern: Some("A(B C)* D?"))"}},
      {"SELECT * FROM t MATCH_RECOGNIZE (ALL ROWS PER MATCH SHOW EMPTY MATCHES)", D::Snowflake,
       {"rows: Some(AllRowsPerMatchShowEmptyMatches)"}},
      {"SELECT * FROM t MATCH_RECOGNIZE ()", D::Snowflake, {"MatchRecognize(MatchRecognize { this: Some(Table("}},
  });
  expect_errors({
      {"SELECT * FROM t MATCH_RECOGNIZE (ALL ROWS MATCH)", D::Snowflake, "Expected PER after ALL ROWS"},
      {"SELECT * FROM t MATCH_RECOGNIZE (ONE ROWS PER MATCH)", D::Snowflake, "Expected ROW after ONE"},
      {"SELECT * FROM t MATCH_RECOGNIZE (AFTER MATCH SKIP TO b)", D::Snowflake, "Expected NEXT ROW, FIRST x, or LAST x after TO"},
      {"SELECT * FROM t MATCH_RECOGNIZE (PATTERN ((A B)", D::Snowflake, "Unclosed parenthesis in PATTERN clause"},
  });
}

// ---- windows ----

std::string suffixes(std::string_view text, D d = D::Generic) {
  Parser p = make_parser(text, d);
  auto r = p.parse_analytic_suffixes(Expression::make<NodeKind::Column>(Column{.name = Identifier{.name = "e"}}));
  if (!r.ok()) return "error: " + r.error().message;
  return compact(debug_text(*r));
}

TEST(ParserQueryWindows, AnalyticSuffixes) {
  struct S {
    const char* text;
    D dialect;
    const char* part;
  };
  const S cases[] = {
      {"OVER w", D::Generic, R"(over: Over { window_name: Some(Identifier { name: "w" }) })"},
      {"OVER (w ORDER BY d)", D::Generic, R"(over: Over { window_name: Some(Identifier { name: "w" }), order_by: [Ordered)"},
      {"OVER (PARTITION BY a)", D::Generic, "over: Over { partition_by: [Column("},
      {"OVER (DISTRIBUTE BY a SORT BY b)", D::Hive, "partition_by: [Column("},
      {"OVER (ORDER BY s DESC COLLATE german)", D::Generic, "desc: true"},
      {"WITHIN GROUP (ORDER BY x) FILTER (WHERE y > 0) OVER (PARTITION BY g)", D::Generic,
       "WindowFunction(WindowFunction { this: Filter(Filter { this: WithinGroup(WithinGroup { this: Column("},
      {"KEEP (DENSE_RANK LAST ORDER BY d)", D::Oracle, "keep: Some(Keep { order_by: [Ordered"},
      {"DAY(3) TO SECOND(2)", D::Oracle, "Interval(Interval { this: Some(Column("},
      {"IGNORE NULLS OVER (ORDER BY t)", D::ClickHouse, "WindowFunction("},
      {"OVER (ORDER BY t WITH FILL STEP 1)", D::ClickHouse, "with_fill: Some(WithFill { step: Some("},
      {"OVER (ROWS UNBOUNDED PRECEDING)", D::Generic,
       R"(frame: Some(WindowFrame { kind: Rows, start: UnboundedPreceding, kind_text: Some("ROWS"), start_side_text: Some("PRECEDING") }))"},
      {"OVER (rows unbounded preceding)", D::Generic, R"(kind_text: Some("rows"), start_side_text: Some("preceding"))"},
      {"OVER (RANGE BETWEEN 1 PRECEDING AND CURRENT ROW)", D::Generic,
       R"(start: Preceding(Literal(Number("1"))), end: Some(CurrentRow))"},
      {"OVER (GROUPS BETWEEN PRECEDING 2 AND FOLLOWING 3 EXCLUDE TIES)", D::Generic, "exclude: Some(Ties)"},
      {"OVER (ROWS BETWEEN PRECEDING AND FOLLOWING)", D::Generic, "start: BarePreceding, end: Some(BareFollowing)"},
      {"OVER (ROWS 5)", D::Generic, R"(start: Value(Literal(Number("5"))))"},
  };
  for (const S& c : cases) {
    std::string tree = suffixes(c.text, c.dialect);
    EXPECT_NE(tree.find(c.part), std::string::npos) << c.text << "\n  tree: " << tree;
  }
  const S errors[] = {
      {"KEEP (RANK FIRST ORDER BY d)", D::Oracle, "Expected DENSE_RANK in KEEP clause"},
      {"KEEP (DENSE_RANK ORDER BY d)", D::Oracle, "Expected FIRST or LAST in KEEP clause"},
      {"OVER (ORDER BY a NULLS HIGH)", D::Generic, "Expected FIRST or LAST after NULLS"},
      {"OVER (ROWS UNBOUNDED)", D::Generic, "Expected PRECEDING or FOLLOWING after UNBOUNDED"},
      {"OVER (ROWS 1 PRECEDING EXCLUDE OTHERS)", D::Generic,
       "Expected CURRENT ROW, GROUP, TIES, or NO OTHERS after EXCLUDE"},
  };
  for (const S& c : errors) EXPECT_EQ(suffixes(c.text, c.dialect), std::string("error: ") + c.part) << c.text;
}

TEST(ParserQueryWindows, WindowClause) {
  expect_cases({
      {"SELECT 1 FROM t WINDOW w AS (), v AS (w ORDER BY c)", D::Generic,
       {R"(windows: Some([NamedWindow { name: Identifier { name: "w" }, spec: Over {} }, NamedWindow { name: Identifier { name: "v" }, spec: Over { window_name: Some(Identifier { name: "w" }))"}},
  });
}

// ---- ORDER BY items ----

TEST(ParserQueryOrder, WithFillAndCollate) {
  expect_cases({
      {"SELECT 1 ORDER BY d WITH FILL FROM 1 TO 10 STEP 1", D::ClickHouse,
       {"with_fill: Some(WithFill { from_: Some(", "to: Some(", "step: Some("}},
      {"SELECT 1 ORDER BY d WITH FILL INTERPOLATE (x AS x + 1)", D::ClickHouse, {"interpolate: Some(Alias("}},
      {"SELECT 1 ORDER BY d WITH FILL INTERPOLATE (a, b)", D::ClickHouse, {"interpolate: Some(Tuple("}},
      {"SELECT 1 ORDER BY n AS m", D::ClickHouse, {"Ordered { this: Alias("}},
      {"SELECT 1 ORDER BY s COLLATE 'de'", D::ClickHouse, {R"(Raw(Raw { sql: "s COLLATE 'de'" }))"}},
      {"SELECT 1 ORDER BY s COLLATE de DESC", D::ClickHouse, {R"(Ordered { this: Raw(Raw { sql: "s COLLATE de" }), desc: true })"}},
      {"SELECT 1 ORDER BY s COLLATE 'de'", D::PostgreSQL, {"Ordered { this: Collation("}},
      {"SELECT 1 ORDER BY a, b,", D::Generic, {"order_by: Some(OrderBy"}},
  });
}

// ---- intervals ----

std::string interval(std::string_view text, D d = D::Generic) {
  Parser p = make_parser(text, d);
  auto r = p.parse_interval();
  if (!r.ok()) return "error: " + r.error().message;
  if (!r->has_value()) return "not an interval at " + std::to_string(p.current);
  return compact(debug_text(**r));
}

TEST(ParserQueryInterval, Forms) {
  struct I {
    const char* text;
    D dialect;
    const char* expected;
  };
  const I cases[] = {
      {"INTERVAL '1' DAY", D::Generic,
       R"(Interval(Interval { this: Some(Literal(String("1"))), unit: Some(Simple { unit: Day }) }))"},
      {"INTERVAL '2' DAYS", D::Generic,
       R"(Interval(Interval { this: Some(Literal(String("2"))), unit: Some(Simple { unit: Day, use_plural: true }) }))"},
      {"INTERVAL 5 DAY", D::Generic, R"(Interval(Interval { this: Some(Literal(String("5"))), unit: Some(Simple { unit: Day }) }))"},
      {"INTERVAL '1 day'", D::Generic, R"(Interval(Interval { this: Some(Literal(String("1"))), unit: Some(Simple { unit: Day }) }))"},
      {"INTERVAL '-1.5 hours'", D::Generic,
       R"(Interval(Interval { this: Some(Literal(String("-1.5"))), unit: Some(Simple { unit: Hour, use_plural: true }) }))"},
      {"INTERVAL '1 day'", D::PostgreSQL, R"(Interval(Interval { this: Some(Literal(String("1 day"))) }))"},
      {"INTERVAL '1 day 2 hours'", D::Generic, R"(Interval(Interval { this: Some(Literal(String("1 day 2 hours"))) }))"},
      {"INTERVAL '1' DAY TO SECOND", D::Generic,
       R"(Interval(Interval { this: Some(Literal(String("1"))), unit: Some(Span(IntervalSpan { this: Day, expression: Second })) }))"},
      {"INTERVAL '1' MILLISECON", D::Generic, "unit: Some(Simple { unit: Millisecond })"},
      {"INTERVAL '1' M", D::Generic, R"(Interval(Interval { this: Some(Literal(String("1"))) }))"},
      {"INTERVAL '1' 'day'", D::Generic, "unit: Some(Simple { unit: Day })"},
      {"INTERVAL '1' YEAR '2' MONTH", D::Generic, "Add(BinaryOp { left: Interval("},
      {"INTERVAL '1' YEAR + '2' MONTH + '3' DAY", D::Generic, "right: Add(BinaryOp { left: Interval("},
      {"INTERVAL '1' GETDATE", D::Generic, R"(unit: Some(Expr(Function(Function { name: "GETDATE")"},
      {"INTERVAL 1 f(x) TO HOUR", D::Generic, R"(unit: Some(ExprSpan(IntervalSpanExpr { this: Function(Function { name: "f")"},
      {"INTERVAL 1 DAY TO f(x)", D::Generic, R"(unit: Some(ExprSpan(IntervalSpanExpr { this: Var(Var { this: "DAY" }), expression: Function()"},
      {"INTERVAL '1' DAY TO x", D::Generic, "unit: Some(Simple { unit: Day })"},
      {"INTERVAL x DAY", D::Generic, R"(this: Some(Column(Column { name: Identifier { name: "x" } })), unit: Some(Simple { unit: Day }))"},
      {"INTERVAL 1 + 2 DAY", D::Generic, "this: Some(Add("},
      {"INTERVAL = 1", D::Generic, "not an interval at 0"},
      {"INTERVAL", D::Generic, "not an interval at 0"},
      {"INTERVAL x", D::Generic, "not an interval at 0"},
  };
  for (const I& c : cases) {
    std::string got = interval(c.text, c.dialect);
    EXPECT_NE(got.find(c.expected), std::string::npos) << c.text << "\n  got: " << got;
  }
}

TEST(ParserQueryInterval, UnitWords) {
  EXPECT_EQ(interval_unit_from_text(" days "), IntervalUnit::Day);
  EXPECT_EQ(interval_unit_from_text("MSECS"), IntervalUnit::Millisecond);
  EXPECT_EQ(interval_unit_from_text("N"), IntervalUnit::Minute);
  EXPECT_FALSE(interval_unit_from_text("M").has_value());
  EXPECT_FALSE(interval_unit_from_text("").has_value());
  EXPECT_TRUE(interval_unit_is_plural("hours"));
  EXPECT_FALSE(interval_unit_is_plural("DDS"));
}

// ---- cut-off input ----

TEST(ParserQueryRobustness, EveryPrefixOfLongQueriesEndsInAResult) {
  const char* texts[] = {
      "SELECT TOP (10) PERCENT WITH TIES DISTINCT ON (a) a INTO TEMP x FROM s.t AS x (p, q) TABLESAMPLE BERNOULLI "
      "(10 PERCENT) REPEATABLE (1) LEFT OUTER HASH JOIN LATERAL f(1) WITH ORDINALITY AS g (k) ON TRUE FULL JOIN (b "
      "NATURAL JOIN c USING (k)) ON x LATERAL VIEW OUTER explode(y) z AS w WHERE 1 START WITH a CONNECT BY NOCYCLE "
      "PRIOR a = b GROUP BY GROUPING SETS ((a), CUBE (b), ROLLUP (c)) WITH ROLLUP HAVING 1 QUALIFY 1 WINDOW w AS "
      "(PARTITION BY a ORDER BY b RANGE BETWEEN UNBOUNDED PRECEDING AND 1 FOLLOWING EXCLUDE NO OTHERS) DISTRIBUTE BY "
      "a CLUSTER BY b SORT BY c ORDER SIBLINGS BY d NULLS FIRST LIMIT 10 PERCENT WITH TIES OFFSET 2 ROWS FETCH NEXT "
      "5 ROWS ONLY USING SAMPLE 10 PERCENT (bernoulli, 42) FOR UPDATE OF t NOWAIT FOR XML PATH('r'), ROOT('x') "
      "OPTION (MAXDOP 1)",
      "SELECT * FROM t PIVOT (SUM(a) AS s FOR b IN (1 AS x, 2) DEFAULT ON NULL (0) GROUP BY ALL c WITH TOTALS) AS "
      "p (x, y) UNPIVOT INCLUDE NULLS ((a, b) FOR n IN ((c, d) AS 'x')) AS u, t2 MATCH_RECOGNIZE (PARTITION BY a ORDER "
      "BY ts MEASURES FINAL COUNT(*) AS cnt ALL ROWS PER MATCH AFTER MATCH SKIP TO LAST b PATTERN (A (B C)*) "
      "DEFINE B AS x > 0) AS m, u FOR SYSTEM_TIME CONTAINED IN (a, (b)) AS x, v CHANGES(INFORMATION => DEFAULT) "
      "AT(TIMESTAMP => 1), w FOR VERSION AS OF 3 UNION ALL BY NAME (SELECT 1) ORDER BY 1 LIMIT 1",
      "WITH RECURSIVE t (a) AS NOT MATERIALIZED (SELECT 1 UNION ALL SELECT a + 1 FROM t) CYCLE a SET c USING p "
      "SELECT x, INTERVAL '1' DAY TO SECOND, INTERVAL '1' YEAR + '2' MONTH '3' DAY, SUM(a) WITHIN GROUP (ORDER BY "
      "b) FILTER (WHERE c) KEEP (DENSE_RANK FIRST ORDER BY d) OVER w FROM t",
  };
  for (const char* text : texts) {
    std::string full(text);
    for (D d : {D::Generic, D::ClickHouse, D::TSQL}) {
      for (std::size_t n = 1; n <= full.size(); ++n) {
        auto tokens = tokenize(std::make_shared<const std::string>(full.substr(0, n)), test::test_tokenizer_config(d));
        if (!tokens.ok()) continue;  // a cut inside a string literal
        Parser p(std::move(*tokens), d, GuardOptions::standard());
        auto r = p.parse_statements();
        if (!r.ok()) {
          EXPECT_FALSE(r.error().message.empty());
        }
      }
    }
    EXPECT_TRUE(test::parse_statements(full, D::Generic).ok()) << text;
  }
}

TEST(ParserQueryRobustness, RandomWordSequencesEndInAResult) {
  const char* words[] = {"SELECT", "FROM", "WHERE", "(", ")", ",", "a", "b", "t", "1", "'x'", "JOIN", "ON", "USING",
                         "UNION", "ALL", "ORDER", "BY", "GROUP", "LIMIT", "OFFSET", "WITH", "AS", "PIVOT", "UNPIVOT",
                         "FOR", "IN", "LATERAL", "VIEW", "OVER", "PARTITION", "ROWS", "BETWEEN", "AND", "PRECEDING",
                         "MATCH_RECOGNIZE", "PATTERN", "DEFINE", "TABLESAMPLE", "SAMPLE", "INTERVAL", "DAY", "TO",
                         "FETCH", "FIRST", "TOP", "DISTINCT", "VALUES", "LEFT", "INNER", "CROSS", "APPLY", "AT",
                         "CHANGES", "=>", "@", "{", "}", "$", "*", ".", "WINDOW", "QUALIFY", "HAVING", "CONNECT",
                         "START", "PRIOR", "KEEP", "FILTER", "WITHIN", "UNNEST", "ORDINALITY", "OFFSET", "FINAL",
                         "SETTINGS", "FORMAT", "OPTION", "EXCEPT", "INTERSECT", "CUBE", "ROLLUP", "GROUPING", "SETS",
                         "NATURAL", "ASOF", "SEMI", "ANTI", "MEASURES", "ONE", "ROW", "PER", "MATCH", "AFTER", "SKIP",
                         "NULLS", "LAST", "DESC", "FILL", "RECURSIVE", "CYCLE", "SEARCH", "SET", "INTO", "UPDATE", "XML"};
  std::mt19937 rng(42);
  const DialectType ds[] = {DialectType::Generic, DialectType::ClickHouse, DialectType::TSQL, DialectType::BigQuery,
                            DialectType::Snowflake, DialectType::Oracle, DialectType::DuckDB, DialectType::MySQL};
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    std::string sql = "SELECT";
    int len = 1 + rng() % 25;
    for (int k = 0; k < len; ++k) {
      sql += ' ';
      sql += words[rng() % std::size(words)];
    }
    DialectType d = ds[rng() % std::size(ds)];
    auto toks = tokenize(std::make_shared<const std::string>(sql), test::test_tokenizer_config(d));
    if (!toks.ok()) continue;
    Parser p(std::move(*toks), d, GuardOptions::standard());
    auto r = p.parse_statements();
    if (!r.ok()) {
      EXPECT_FALSE(r.error().message.empty()) << sql;
    }
  }
}


// ---- TPC-H ----

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(ParserQueryTpch, QueriesParseInTheMainDialects) {
  const std::filesystem::path dir = std::filesystem::path(ZALVORIN_TEST_DATA_DIR) / ".." / ".." / "bench" / "data" / "tpch";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no TPC-H texts";
  const D dialects[] = {D::Generic, D::PostgreSQL, D::MySQL, D::Snowflake, D::BigQuery, D::DuckDB, D::Spark, D::TSQL};
  for (int q = 1; q <= 22; ++q) {
    if (q == 15) continue;  // a CREATE VIEW script
    char name[16];
    std::snprintf(name, sizeof name, "q%02d.sql", q);
    std::string sql = read_file(dir / name);
    for (D d : dialects) {
      auto r = test::parse_statements(sql, d);
      EXPECT_TRUE(r.ok()) << name << " in " << dialect_type_to_string(d) << ": " << (r.ok() ? "" : r.error().message);
    }
  }
}

}  // namespace
}  // namespace zsql
