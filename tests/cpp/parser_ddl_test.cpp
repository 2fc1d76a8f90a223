// DDL readers: ALTER TABLE actions, CREATE / ALTER / DROP of other objects, COPY.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ast/debug.hpp"
#include "parser_test_util.hpp"

namespace zsql {
namespace {

using test::make_parser;

constexpr DialectType G = DialectType::Generic;

// The debug text of one ALTER TABLE action read from `sql`, then " | rest: <next token>" when tokens
// are left; "error: <message>" on failure.
std::string action_text(std::string_view sql, DialectType d) {
  Parser p = make_parser(sql, d);
  auto r = p.parse_alter_table_action();
  if (!r.ok()) return "error: " + r.error().message;
  std::string out = debug_text(*r);
  if (!p.at_end()) out += " | rest: " + std::string(p.current_text());
  return out;
}

// The debug text of the node a reader builds from `sql` after skipping its first `skip` tokens (the
// words the statement routing consumes), then " | rest: <next token>" when tokens are left.
template <class F>
std::string reader_text(std::string_view sql, DialectType d, std::size_t skip, F read) {
  Parser p = make_parser(sql, d);
  p.current = skip;
  auto r = read(p);
  if (!r.ok()) return "error: " + r.error().message;
  std::string out = debug_text(*r);
  if (!p.at_end()) out += " | rest: " + std::string(p.current_text());
  return out;
}

// A case: the text, the dialect and fragments that must all appear in the result's text.
struct Case {
  std::string_view sql;
  DialectType dialect;
  std::vector<std::string_view> fragments;
};

void expect_fragments(const Case& c, const std::string& got) {
  for (std::string_view f : c.fragments)
    EXPECT_NE(got.find(f), std::string::npos) << c.sql << "\n  wanted: " << f << "\n  got:    " << got;
}

TEST(ParserDdlAlterTable, ActionsAndRawTexts) {
  const Case cases[] = {
      {"RENAME a TO b", G, {"RenameColumn { old_name: Identifier { name: \"a\"", "new_name: Identifier { name: \"b\""}},
      {"RENAME b", G, {"RenameTable(TableRef { name: Identifier { name: \"b\"", "schema: None"}},
      {"RENAME TO s.t", G, {"RenameTable(", "name: \"t\"", "schema: Some(Identifier { name: \"s\""}},
      {"RENAME COLUMN IF EXISTS a TO b", G, {"RenameColumn", "if_exists: true"}},
      {"RENAME COLUMN n.a TO n.b", DialectType::ClickHouse, {"name: \"n.a\"", "name: \"n.b\""}},
      {"DROP IF EXISTS PRIMARY KEY", G, {"Raw { sql: \"DROP PRIMARY KEY IF EXISTS\" }"}},
      {"DROP PRIMARY KEY IF EXISTS", G, {"Raw { sql: \"DROP PRIMARY KEY IF EXISTS\" }"}},
      {"DROP PRIMARY KEY", G, {"Raw { sql: \"DROP PRIMARY KEY\" }"}},
      {"DROP INDEX \"my idx\"", G, {"Raw { sql: \"DROP INDEX `my idx`\" }"}},
      {"DROP INDEX idx", G, {"Raw { sql: \"DROP INDEX idx\" }"}},
      {"DROP CLUSTERING KEY x", G, {"Raw { sql: \"DROP CLUSTERING KEY\" } | rest: x"}},
      {"DROP CONSTRAINT k", G, {"DropConstraint { name: Identifier { name: \"k\"", "if_exists: false"}},
      {"DROP IF EXISTS CONSTRAINT k", G, {"DropConstraint", "if_exists: true"}},
      {"DROP FOREIGN KEY fk", DialectType::MySQL, {"DropForeignKey { name: Identifier { name: \"fk\""}},
      {"DROP PARTITION p1, PARTITION p2", G, {"[[(Identifier { name: \"__expr__\"", "name: \"p1\"", "name: \"p2\"", "]], if_exists"}},
      {"DROP PARTITION p1, DROP COLUMN c", G, {"name: \"p1\"", "| rest: ,"}},
      {"DROP PARTITION (dt = '2024-01-01', region = 'eu')", G,
       {"(Identifier { name: \"dt\"", "Literal(String(\"2024-01-01\"))), (Identifier { name: \"region\""}},
      {"DROP PARTITION ('2024-01-01', 'eu')", DialectType::ClickHouse, {"name: \"__expr__\"", "Tuple(Tuple { expressions: [Literal"}},
      {"DROP PARTITION ALL", G, {"name: \"ALL\"", "Boolean(BooleanLiteral { value: true })"}},
      {"DROP PARTITION ID 'x'", G, {"name: \"ID\"", "Literal(String(\"x\"))"}},
      {"DROP COLUMNS (a, b)", G, {"DropColumns { names: [Identifier { name: \"a\"", "Identifier { name: \"b\""}},
      {"DROP COLUMNS", G, {"DropColumn { name: Identifier { name: \"COLUMNS\""}},
      {"DROP IF EXISTS COLUMN x", G, {"DropColumn { name: Identifier { name: \"x\"", "if_exists: true"}},
      {"DROP COLUMN IF EXISTS n.x", DialectType::ClickHouse, {"name: \"n.x\"", "if_exists: true"}},
      {"DROP COLUMN x CASCADE", G, {"cascade: true"}},
      {"DROP x", G, {"DropColumn { name: Identifier { name: \"x\"", "if_exists: false"}},
      {"REPLACE PARTITION ID 'p1' FROM t2", G, {"partition: Raw(Raw { sql: \"ID 'p1'\" })", "source: Some(Table(TableRef { name: Identifier { name: \"t2\""}},
      {"REPLACE PARTITION ID 5", G, {"Raw { sql: \"ID ?\" }), source: None"}},
      {"REPLACE PARTITION ALL", G, {"partition: Identifier(Identifier { name: \"ALL\""}},
      {"RENAME KEY a TO b", G, {"Raw { sql: \"RENAME INDEX a TO b\" }"}},
      {"ALTER INDEX i VISIBLE", G, {"AlterIndex { name: Identifier { name: \"i\"", "visible: true"}},
      {"ALTER INDEX i INVISIBLE", G, {"visible: false"}},
      {"ALTER SORTKEY auto", G, {"AlterSortKey { this: Some(\"auto\"), expressions: [], compound: false }"}},
      {"ALTER SORTKEY ()", G, {"AlterSortKey { this: None, expressions: [], compound: false }"}},
      {"ALTER SORTKEY (a, b)", G, {"this: None, expressions: [", "\"a\"", "\"b\"", "compound: false"}},
      {"ALTER COMPOUND SORTKEY (a)", G, {"compound: true"}},
      {"ALTER DISTSTYLE EVEN", G, {"AlterDistStyle { style: \"EVEN\", distkey: None }"}},
      {"ALTER DISTSTYLE KEY DISTKEY c", G, {"style: \"KEY\", distkey: Some(Identifier { name: \"c\""}},
      {"ALTER DISTKEY c", G, {"style: \"KEY\", distkey: Some(Identifier { name: \"c\""}},
      {"CLUSTER BY NONE", G, {"Raw { sql: \"CLUSTER BY NONE\" }"}},
      {"CLUSTER BY (a DESC, b)", G, {"ClusterBy { expressions: [Ordered(", "desc: true", "name: \"b\""}},
      {"SWAP WITH db.other", G, {"SwapWith(TableRef { name: Identifier { name: \"other\"", "schema: Some(Identifier { name: \"db\""}},
      {"DELETE WHERE x > 1", G, {"Delete { where_clause: Gt("}},
      {"DELETE WHERE x = 1", DialectType::ClickHouse, {"Raw { sql: \"DELETE WHERE x=1\" }"}},
      {"AUTO_INCREMENT = 100", G, {"Raw { sql: \"AUTO_INCREMENT=100\" }"}},
      {"ADD SEARCH OPTIMIZATION ON EQUALITY(c), DROP x", G, {"Raw { sql: \"ADD SEARCH OPTIMIZATION ON EQUALITY(c)\" } | rest: ,"}},
      {"ADD INDEX idx a TYPE minmax GRANULARITY 1, DROP COLUMN c", DialectType::ClickHouse,
       {"Raw { sql: \"ADD INDEX idx a TYPE minmax GRANULARITY 1\" } | rest: ,"}},
      {"ADD STATISTICS a, b TYPE tdigest", DialectType::ClickHouse, {"Raw { sql: \"ADD STATISTICS a, b TYPE tdigest\" }"}},
      {"MODIFY x INT", DialectType::MySQL, {"Raw { sql: \"MODIFY COLUMN x INT\" }"}},
      {"MODIFY COLUMN x INT", DialectType::MySQL, {"Raw { sql: \"MODIFY COLUMN x INT\" }"}},
      {"MODIFY SETTING a = 1, b = 2", DialectType::ClickHouse, {"Raw { sql: \"MODIFY SETTING a = 1, b=2\" }"}},
      {"CHANGE a b INT", DialectType::MySQL, {"Raw { sql: \"CHANGE COLUMN a b INT\" }"}},
      {"CHANGE a b VARCHAR(20) COMMENT 'x' CASCADE", DialectType::PostgreSQL,
       {"ChangeColumn { old_name: Identifier { name: \"a\"", "data_type: Some(", "comment: Some(\"x\"), cascade: true"}},
      {"CHANGE a b", DialectType::PostgreSQL, {"data_type: None, comment: None, cascade: false"}},
      {"REORGANIZE PARTITION p0 INTO (PARTITION p1 VALUES LESS THAN (10)))", DialectType::MySQL,
       {"Raw { sql: \"REORGANIZE PARTITION p0 INTO(PARTITION p1 VALUES LESS THAN(10))\" }"}},
      {"FREEZE PARTITION 'x', DROP c", DialectType::ClickHouse, {"Raw { sql: \"FREEZE PARTITION 'x'\" } | rest: ,"}},
  };
  for (const Case& c : cases) expect_fragments(c, action_text(c.sql, c.dialect));
}

TEST(ParserDdlAlterTable, AlterColumnActions) {
  const Case cases[] = {
      {"ALTER c SET NOT NULL", G, {"AlterColumn { name: Identifier { name: \"c\"", "action: SetNotNull, use_modify_keyword: false"}},
      {"ALTER COLUMN c SET NOT NULL", G, {"action: SetNotNull"}},
      {"ALTER COLUMN c DROP NOT NULL", G, {"action: DropNotNull"}},
      {"ALTER COLUMN c DROP DEFAULT", G, {"action: DropDefault"}},
      {"ALTER COLUMN c SET DATA TYPE BIGINT", G, {"SetDataType { data_type: BigInt", "using: None, collate: None"}},
      {"ALTER COLUMN c SET DATA BIGINT", G, {"SetDataType { data_type: BigInt"}},
      {"ALTER COLUMN c TYPE BIGINT USING c + 1", DialectType::PostgreSQL, {"SetDataType { data_type: BigInt", "using: Some(Add("}},
      {"ALTER COLUMN c SET DEFAULT 0 + 1", G, {"SetDefault(Literal(Number(\"0\")))", "| rest: +"}},
      {"ALTER COLUMN c SET VISIBLE", G, {"action: SetVisible"}},
      {"ALTER COLUMN c SET INVISIBLE", G, {"action: SetInvisible"}},
      {"ALTER COLUMN c COMMENT 'hi'", G, {"action: Comment(\"hi\")"}},
      {"ALTER COLUMN c my_type", G, {"SetDataType { data_type:"}},
  };
  for (const Case& c : cases) expect_fragments(c, action_text(c.sql, c.dialect));
}

TEST(ParserDdlAlterTable, SetAndUnset) {
  const Case cases[] = {
      {"SET (fillfactor = 70, autovacuum_enabled = false)", G, {"SetOptions { expressions: [Eq(", "Boolean(BooleanLiteral { value: false })"}},
      {"SET ()", G, {"SetOptions { expressions: [] }"}},
      {"SET TAG db.sch.color = 'red', size = 'big'", G,
       {"SetTag { expressions: [(\"db.sch.color\", Literal(String(\"red\"))), (\"size\", Literal(String(\"big\")))] }"}},
      {"SET LOGGED", G, {"SetAttribute { attribute: \"LOGGED\" }"}},
      {"SET UNLOGGED", G, {"SetAttribute { attribute: \"UNLOGGED\" }"}},
      {"SET WITHOUT OIDS", G, {"SetAttribute { attribute: \"WITHOUT OIDS\" }"}},
      {"SET ACCESS METHOD heap", G, {"SetAttribute { attribute: \"ACCESS METHOD heap\" }"}},
      {"SET TABLESPACE fast", G, {"SetAttribute { attribute: \"TABLESPACE fast\" }"}},
      {"SET AUTHORIZATION ROLE admin", G, {"SetAttribute { attribute: \"AUTHORIZATION ROLE admin\" }"}},
      {"SET PROPERTIES 'replication_num' = '3', x = DEFAULT", G,
       {"SetProperty { properties: [(\"replication_num\", Literal(String(\"3\"))), (\"x\", Var(Var { this: \"DEFAULT\" }))] }"}},
      {"SET TABLE PROPERTIES ('a' = 'b')", G, {"SetTableProperties { properties: [(Literal(String(\"a\")), Literal(String(\"b\")))] }"}},
      {"SET LOCATION 's3://bucket/path'", G, {"SetLocation { location: \"s3://bucket/path\" }"}},
      {"SET FILE FORMAT PARQUET", G, {"SetFileFormat { format: \"PARQUET\" }"}},
      {"SET a = 1, b = 'x'", G, {"SetProperty { properties: [(\"a\", Literal(Number(\"1\"))), (\"b\", Literal(String(\"x\")))] }"}},
      {"SET SCHEMA other", G, {"Raw { sql: \"SET SCHEMA other\" }"}},
      {"SET SCHEMA f(a, b)", G, {"Raw { sql: \"SET SCHEMA f(a\" } | rest: ,"}},
      {"SET STAGE_FILE_FORMAT = (TYPE = CSV FIELD_DELIMITER = '|' NULL_IF = ('', 'NULL'))", G,
       {"Property(Property { this: Var(Var { this: \"TYPE\" }), value: Some(Var(Var { this: \"CSV\" })) })",
        "this: \"FIELD_DELIMITER\" }), value: Some(Literal(String(\"|\")))",
        "value: Some(Tuple(Tuple { expressions: [Literal(String(\"\")), Literal(String(\"NULL\"))] }))"}},
      {"SET STAGE_FILE_FORMAT = (TYPE = CSV, SKIP_HEADER = 1)", G, {"this: \"CSV\" })) })] })) } | rest: ,"}},
      {"SET STAGE_COPY_OPTIONS = (ON_ERROR = CONTINUE)", G, {"SetStageCopyOptions { options: Some("}},
      {"SET STAGE_COPY_OPTIONS = ()", G, {"SetStageCopyOptions { options: None }"}},
      {"UNSET TAG t1, db.t2", G, {"UnsetTag { names: [\"t1\", \"db.t2\"] }"}},
      {"UNSET a, b", G, {"UnsetProperty { properties: [\"a\", \"b\"] }"}},
      {"UNSET DATA_RETENTION_TIME_IN_DAYS", G, {"UnsetProperty { properties: [\"DATA_RETENTION_TIME_IN_DAYS\"] }"}},
      {"UNSET COMMENT 'x'", G, {"Raw { sql: \"UNSET COMMENT x\" }"}},
  };
  for (const Case& c : cases) expect_fragments(c, action_text(c.sql, c.dialect));
}

TEST(ParserDdlAlterTable, Errors) {
  const Case cases[] = {
      {"RENAME", G, {"error: Expected COLUMN or TO after RENAME"}},
      {"FOO bar", G, {"error: Expected ADD, DROP, RENAME, ALTER, SET, UNSET, SWAP, CLUSTER, or REPLACE in ALTER TABLE, got Var"}},
      {"ALTER COMPOUND KEY", G, {"error: Expected SORTKEY after COMPOUND"}},
      {"ALTER COMPOUND SORTKEY a", G, {"error: Expected (columns) after COMPOUND SORTKEY"}},
      {"ALTER SORTKEY a", G, {"error: Expected AUTO, NONE, or (columns) after SORTKEY"}},
      {"ALTER DISTSTYLE KEY c", G, {"error: Expected DISTKEY after DISTSTYLE KEY"}},
      {"ALTER DISTSTYLE x", G, {"error: Expected ALL, EVEN, AUTO, or KEY after DISTSTYLE"}},
      {"ALTER INDEX i x", G, {"error: Expected VISIBLE or INVISIBLE after ALTER INDEX name"}},
      {"ALTER COLUMN c DROP NOT", G, {"error: Expected NOT NULL or DEFAULT after DROP"}},
      {"ALTER COLUMN c SET x", G, {"error: Expected NOT NULL, DEFAULT, VISIBLE, or INVISIBLE after SET"}},
      {"ALTER COLUMN c (", G, {"error: Expected SET, DROP, or TYPE in ALTER COLUMN"}},
      {"SET ACCESS heap", G, {"error: Expected METHOD after ACCESS"}},
      {"REPLACE x", G, {"error: Expected PARTITION after REPLACE in ALTER TABLE"}},
      {"DELETE x > 1", G, {"error: Expected Where, got Var ('x')"}},
      {"AUTO_INCREMENT 5", G, {"error: Expected Eq"}},
  };
  for (const Case& c : cases) expect_fragments(c, action_text(c.sql, c.dialect));
}

TEST(ParserDdlDrop, Statements) {
  auto drop = [](std::string_view sql, DialectType d = G) {
    return reader_text(sql, d, 1, [](Parser& p) -> Result<Expression> {
      if (p.check(TokenType::Table)) return p.parse_drop_table({"c1"}, false);
      if (p.check(TokenType::Index)) return p.parse_drop_index();
      if (p.check(TokenType::Type)) return p.parse_drop_type();
      if (p.check(TokenType::Sequence)) return p.parse_drop_sequence();
      if (p.check(TokenType::Schema)) return p.parse_drop_schema();
      if (p.check(TokenType::Trigger)) return p.parse_drop_trigger();
      if (p.check(TokenType::Function)) return p.parse_drop_function();
      return p.parse_drop_procedure();
    });
  };
  const Case cases[] = {
      {"DROP TABLE IF EXISTS a, b.c CASCADE", G,
       {"DropTable { names: [TableRef { name: Identifier { name: \"a\"", "name: \"c\"", "schema: Some(Identifier { name: \"b\"",
        "if_exists: true, cascade: true, cascade_constraints: false, purge: false, leading_comments: [\"c1\"]"}},
      {"DROP TABLE t CASCADE CONSTRAINTS PURGE", G, {"cascade: false, cascade_constraints: true, purge: true"}},
      {"DROP TABLE t RESTRICT", G, {"restrict: true"}},
      {"DROP TABLE IF EMPTY db.t ON CLUSTER c SYNC", DialectType::ClickHouse, {"if_exists: false", "sync: true"}},
      {"DROP INDEX CONCURRENTLY IF EXISTS s.i ON t", G,
       {"DropIndex { name: TableRef { name: Identifier { name: \"i\"", "table: Some(TableRef { name: Identifier { name: \"t\"",
        "if_exists: true, concurrently: true }"}},
      {"DROP INDEX i CASCADE", G, {"| rest: CASCADE"}},
      {"DROP TYPE t RESTRICT", G, {"DropType {", "cascade: false }"}},
      {"DROP SEQUENCE IF EXISTS s CASCADE", G, {"DropSequence {", "if_exists: true, cascade: true }"}},
      {"DROP FUNCTION f", G, {"parameters: None"}},
      {"DROP FUNCTION f()", G, {"parameters: Some([])"}},
      {"DROP FUNCTION IF EXISTS s.f(INT, VARCHAR(10))", G, {"parameters: Some([Int", "VarChar", "if_exists: true"}},
      {"DROP PROCEDURE p(INT) CASCADE", G, {"DropProcedure {", "parameters: Some([Int", "cascade: true"}},
      {"DROP TRIGGER IF EXISTS trg ON s.t CASCADE", G,
       {"DropTrigger { name: Identifier { name: \"trg\"", "schema: Some(Identifier { name: \"s\"", "if_exists: true, cascade: true }"}},
      {"DROP TRIGGER \"Trg\"", G, {"name: Identifier { name: \"Trg\", quoted: false"}},
      {"DROP SCHEMA IF EXISTS s CASCADE", G, {"DropSchema { name: Identifier { name: \"s\"", "if_exists: true, cascade: true }"}},
      {"DROP SCHEMA a.b", G, {"name: \"a\"", "| rest: ."}},
  };
  for (const Case& c : cases) expect_fragments(c, drop(c.sql, c.dialect));
}

TEST(ParserDdlDrop, UncacheAndRefresh) {
  auto uncache = [](std::string_view sql) { return reader_text(sql, G, 0, [](Parser& p) { return p.parse_uncache(); }); };
  auto refresh = [](std::string_view sql) {
    return reader_text(sql, G, 1, [](Parser& p) -> Result<Expression> {
      TRY_ASSIGN(std::optional<Expression> r, p.parse_refresh());
      return std::move(*r);
    });
  };
  EXPECT_NE(uncache("UNCACHE TABLE IF EXISTS t").find("Uncache { table: Identifier { name: \"t\""), std::string::npos);
  EXPECT_NE(uncache("UNCACHE TABLE IF EXISTS t").find("if_exists: true"), std::string::npos);
  EXPECT_NE(uncache("UNCACHE t").find("error: Expected Table"), std::string::npos);
  EXPECT_NE(uncache("UNCACHE TABLE db.t").find("| rest: ."), std::string::npos);
  EXPECT_NE(refresh("REFRESH TABLE s.t").find("kind: \"TABLE\""), std::string::npos);
  EXPECT_NE(refresh("refresh materialized view mv").find("kind: \"MATERIALIZED VIEW\""), std::string::npos);
  EXPECT_NE(refresh("REFRESH t").find("kind: \"\""), std::string::npos);
  EXPECT_NE(refresh("REFRESH 'hdfs://path'").find("Refresh { this: Literal(String(\"hdfs://path\")), kind: \"\" }"), std::string::npos);
}

std::string view_text(std::string_view sql, DialectType d = G, bool materialized = false,
                      std::optional<SecurityKind> security = std::nullopt) {
  return reader_text(sql, d, 1, [&](Parser& p) {
    return p.parse_create_view(false, false, materialized, false, std::nullopt, std::nullopt, security, false);
  });
}

TEST(ParserDdlView, Clauses) {
  const Case cases[] = {
      {"CREATE VIEW v", G, {"query: Null"}},
      {"CREATE VIEW v (a, b) AS SELECT 1, 2", G, {"columns: [ViewColumn { name: Identifier { name: \"a\", quoted: false", "name: \"b\"", "query: Select("}},
      {"CREATE VIEW v (\"a\") AS SELECT 1", G, {"name: Identifier { name: \"a\", quoted: false"}},
      {"CREATE VIEW v (a OPTIONS (x = 1) COMMENT 'c') AS SELECT 1", G, {"comment: Some(\"c\")", "options: [Eq("}},
      {"CREATE VIEW IF NOT EXISTS v AS SELECT 1", G, {"if_not_exists: true"}},
      {"CREATE VIEW v COMMENT = 'x' SQL SECURITY INVOKER AS SELECT 1", G,
       {"security: Some(Invoker), security_sql_style: true, security_after_name: true", "comment: Some(\"x\")"}},
      {"CREATE VIEW v SQL SECURITY INVOKER COMMENT = 'x' AS SELECT 1", G,
       {"security: Some(Invoker), security_sql_style: true, security_after_name: true", "comment: Some(\"x\")"}},
      {"CREATE VIEW v SECURITY DEFINER AS SELECT 1", G, {"security: Some(Definer), security_sql_style: false, security_after_name: false"}},
      {"CREATE VIEW v TAG (t1 = 'a', t2) AS SELECT 1", G, {"tags: [(\"t1\", \"a\"), (\"t2\", \"\")]"}},
      {"CREATE VIEW v BUILD deferred AS SELECT 1", G, {"build: Some(\"DEFERRED\")"}},
      {"CREATE VIEW v BUILD manual AS SELECT 1", G, {"build: Some(\"MANUAL\")"}},
      {"CREATE VIEW v REFRESH COMPLETE ON SCHEDULE EVERY 1 DAY STARTS '2024-01-01' AS SELECT 1", G,
       {"method: \"COMPLETE\", kind: Some(\"SCHEDULE\"), every: Some(Literal(Number(\"1\"))), unit: Some(\"DAY\"), starts: Some(Literal(String(\"2024-01-01\")))"}},
      {"CREATE VIEW v REFRESH auto ON commit AS SELECT 1", G, {"method: \"AUTO\", kind: Some(\"COMMIT\"), every: None, unit: None, starts: None"}},
      {"CREATE VIEW v AS LOCKING ROW FOR ACCESS SELECT 1", G, {"locking_mode: Some(\"ROW\"), locking_access: Some(\"ACCESS\")"}},
      {"CREATE VIEW v AS LOCKING FOR ACCESS SELECT 1", G, {"locking_mode: None, locking_access: Some(\"ACCESS\")"}},
      {"CREATE VIEW v AS (SELECT 1)", G, {"query: Select(", "query_parenthesized: true"}},
      {"CREATE VIEW v AS SELECT 1 WITH NO SCHEMA BINDING", G, {"no_schema_binding: true"}},
      {"CREATE VIEW v AUTO REFRESH maybe AS SELECT 1", G, {"auto_refresh: None", "query: Null(Null)", "| rest: maybe"}},
      {"CREATE VIEW v AUTO REFRESH YES AS SELECT 1", G, {"auto_refresh: Some(true)"}},
      {"CREATE VIEW v COPY GRANTS AS SELECT 1", G, {"copy_grants: true"}},
      {"CREATE VIEW v TO t AS SELECT 1", G, {"to_table: Some(TableRef { name: Identifier { name: \"t\""}},
      {"CREATE VIEW v WITH x AS (SELECT 1) SELECT * FROM x", G, {"query: Select(", "with: Some("}},
      {"CREATE VIEW v COMMENT 5", G, {"error: Expected string"}},
  };
  for (const Case& c : cases) expect_fragments(c, view_text(c.sql, c.dialect));
  const std::string clickhouse = reader_text(
      "CREATE MATERIALIZED VIEW mv REFRESH EVERY 1 HOUR APPEND TO t ENGINE = Memory POPULATE AS SELECT 1", DialectType::ClickHouse, 2,
      [](Parser& p) { return p.parse_create_view(false, false, true, false, std::nullopt, std::nullopt, std::nullopt, false); });
  for (std::string_view f : {"refresh: None", "to_table: Some(TableRef { name: Identifier { name: \"t\"", "clickhouse_population: Some(\"POPULATE\")",
                             "table_properties: [EngineProperty(", "query: Select("})
    EXPECT_NE(clickhouse.find(f), std::string::npos) << f << "\n" << clickhouse;
  // A security given before VIEW keeps the SQL style and stops the SECURITY clause after the name.
  const std::string passed = view_text("CREATE VIEW v SECURITY INVOKER AS SELECT 1", G, false, SecurityKind::Definer);
  EXPECT_NE(passed.find("security: Some(Definer), security_sql_style: true, security_after_name: false"), std::string::npos) << passed;
  EXPECT_NE(passed.find("query: Null"), std::string::npos) << passed;
}

std::string index_text(std::string_view sql, DialectType d = G, bool unique = false,
                       std::optional<std::string> clustered = std::nullopt, std::size_t skip = 1) {
  return reader_text(sql, d, skip, [&](Parser& p) { return p.parse_create_index(unique, clustered); });
}

TEST(ParserDdlIndex, CreateIndex) {
  const Case cases[] = {
      {"CREATE INDEX IF NOT EXISTS ON t (a)", G, {"CreateIndex { name: Identifier { name: \"\"", "if_not_exists: true"}},
      {"CREATE INDEX ON t (a)", G, {"error: Expected identifier"}},
      {"CREATE INDEX CONCURRENTLY IF NOT EXISTS i ON t USING gin (a)", G,
       {"if_not_exists: true, using: Some(\"gin\")", "concurrently: true"}},
      {"CREATE INDEX i ON t (t.a)", G, {"columns: [IndexColumn { column: Identifier { name: \"a\""}},
      {"CREATE INDEX i ON t (a text_pattern_ops DESC NULLS LAST)", G,
       {"desc: true, asc: false, nulls_first: Some(false), opclass: Some(\"text_pattern_ops\")"}},
      {"CREATE INDEX i ON t (a NULLS)", G, {"nulls_first: None"}},
      {"CREATE INDEX i ON t (a s.ops)", G, {"opclass: Some(\"s.ops\")"}},
      {"CREATE INDEX i ON t (a) INCLUDE (b, c) WHERE a > 0 ON fg1", G,
       {"include_columns: [Identifier { name: \"b\"", "where_clause: Some(Gt(", "on_filegroup: Some(\"fg1\")"}},
      {"CREATE INDEX i ON t (a) ON ps_scheme(col)", G, {"on_filegroup: Some(\"ps_scheme(col)\")"}},
      {"CREATE INDEX i ON t (a) WHERE a > 0 INCLUDE (b)", G, {"include_columns: []", "| rest: INCLUDE"}},
      {"CREATE INDEX i ON t", G, {"error: Expected LParen"}},
  };
  for (const Case& c : cases) expect_fragments(c, index_text(c.sql, c.dialect));
  const std::string columnstore = index_text("CREATE CLUSTERED COLUMNSTORE INDEX i ON t", DialectType::TSQL, false,
                                             std::string("CLUSTERED COLUMNSTORE"), 3);
  EXPECT_NE(columnstore.find("clustered: Some(\"CLUSTERED COLUMNSTORE\")"), std::string::npos) << columnstore;
  EXPECT_NE(index_text("CREATE NONCLUSTERED INDEX i ON t", DialectType::TSQL, false, std::string("NONCLUSTERED"), 2)
                .find("error: Expected LParen"),
            std::string::npos);
  EXPECT_EQ(index_text("CREATE UNIQUE INDEX i ON db.t x TYPE minmax;", DialectType::ClickHouse, true, std::nullopt, 2),
            "Command(Command { this: \"CREATE UNIQUE INDEX i ON db.t x TYPE minmax\" }) | rest: ;");
}

TEST(ParserDdlIndex, AlterIndex) {
  auto alter = [](std::string_view sql) { return reader_text(sql, G, 1, [](Parser& p) { return p.parse_alter_index(); }); };
  EXPECT_NE(alter("ALTER INDEX i RENAME TO j").find("actions: [Rename(Identifier { name: \"j\""), std::string::npos);
  EXPECT_NE(alter("ALTER INDEX i RENAME TO j").find("table: None"), std::string::npos);
  EXPECT_NE(alter("ALTER INDEX i ON t RENAME TO j").find("table: Some(TableRef { name: Identifier { name: \"t\""), std::string::npos);
  EXPECT_EQ(alter("ALTER INDEX i SET TABLESPACE fast"), alter("ALTER INDEX i SET fast"));
  EXPECT_NE(alter("ALTER INDEX i INVISIBLE").find("actions: [Visible(false)]"), std::string::npos);
  EXPECT_NE(alter("ALTER INDEX i VISIBLE").find("actions: [Visible(true)]"), std::string::npos);
  EXPECT_NE(alter("ALTER INDEX i REBUILD").find("actions: [] }) | rest: REBUILD"), std::string::npos);
}

std::string function_text(std::string_view sql, DialectType d = G, bool table_function = false) {
  return reader_text(sql, d, table_function ? 2 : 1,
                     [&](Parser& p) { return p.parse_create_function(false, false, false, table_function); });
}

TEST(ParserDdlFunction, HeadAndReturns) {
  const Case cases[] = {
      {"CREATE FUNCTION f LANGUAGE sql RETURNS INT RETURN 1", G,
       {"has_parens: false", "language: Some(\"sql\")", "language_first: true", "return_type: Some(Custom { name: \"INT\" })"}},
      {"CREATE FUNCTION f() RETURNS INT RETURN 1", DialectType::MySQL, {"return_type: Some(Int"}},
      {"CREATE FUNCTION f() RETURNS DECIMAL(10, 2) RETURN 1", G, {"return_type: Some(Decimal"}},
      {"CREATE FUNCTION f() RETURNS TABLE AS SELECT 1", G, {"return_type: Some(Custom { name: \"TABLE\" })", "returns_table_body: None"}},
      {"CREATE FUNCTION f() RETURNS TABLE <x INT64, y STRING> AS 'x'", DialectType::BigQuery,
       {"return_type: None", "returns_table_body: Some(\"TABLE <x INT64, y STRING>\")"}},
      {"CREATE FUNCTION f() RETURNS TABLE <x INT64 AS 'x'", DialectType::BigQuery, {"error: Expected > after TABLE column definitions"}},
      {"CREATE FUNCTION f() RETURNS @t TABLE (id INT, name VARCHAR(10)) AS BEGIN RETURN END", DialectType::TSQL,
       {"return_type: Some(Custom { name: \"TABLE\" })", "returns_table_body: Some(\"@t TABLE (id INT, name VARCHAR(10))\")"}},
      {"CREATE FUNCTION f() RETURNS @t TABLE", DialectType::TSQL, {"returns_table_body: Some(\"@t TABLE\")"}},
      {"CREATE FUNCTION f() RETURNS @x INT", DialectType::TSQL, {"return_type: Some(Int", "returns_table_body: None"}},
      {"CREATE FUNCTION f() RETURNS mytype AS 'x'", G, {"return_type: Some(Custom { name: \"mytype\" })"}},
      {"CREATE FUNCTION IF NOT EXISTS s.f(a INT, b TEXT DEFAULT 'x', c INT = 3) RETURNS INT", G,
       {"if_not_exists: true", "name: Some(Identifier { name: \"a\"", "default: Some(Literal(String(\"x\")))",
        "default: Some(Literal(Number(\"3\")))", "has_parens: true"}},
  };
  for (const Case& c : cases) expect_fragments(c, function_text(c.sql, c.dialect));
  const std::string table_fn = function_text("CREATE TABLE FUNCTION f() RETURNS TABLE (a INT) AS SELECT 1", G, true);
  for (std::string_view f : {"is_table_function: true", "has_parens: true", "parameters: []", "returns_table_body: Some(\"TABLE (a INT)\")",
                             "return_type: None"})
    EXPECT_NE(table_fn.find(f), std::string::npos) << f << "\n" << table_fn;
}

TEST(ParserDdlFunction, Parameters) {
  auto params = [](std::string_view sql) {
    return reader_text(sql, G, 1, [](Parser& p) -> Result<Expression> {
      TRY_ASSIGN(std::vector<FunctionParameter> list, p.parse_function_parameters());
      // Show the list through a function node holding nothing else.
      CreateFunction f;
      f.parameters = std::move(list);
      return Expression::make<NodeKind::CreateFunction>(std::move(f));
    });
  };
  const Case cases[] = {
      {"()", G, {"parameters: []", "| rest: )"}},
      {"(IN a INT, OUT b INT, INOUT c INT, IN out d INT, VARIADIC e INT[])", G,
       {"mode: Some(In), default: None, mode_text: Some(\"IN\")", "mode: Some(Out), default: None, mode_text: Some(\"OUT\")",
        "mode: Some(InOut), default: None, mode_text: Some(\"INOUT\")", "mode: Some(InOut), default: None, mode_text: Some(\"IN out\")",
        "mode: Some(Variadic)"}},
      {"(OUT INT)", G, {"FunctionParameter { name: None, data_type: Int", "mode: Some(Out)"}},
      {"(IN INT DEFAULT 1)", G, {"name: None, data_type: Int", "default: Some(Literal(Number(\"1\")))"}},
      {"(mytype, other)", G, {"name: None, data_type: Custom { name: \"mytype\" }", "name: None, data_type: Custom { name: \"other\" }"}},
      {"(p AS INT)", G, {"name: Some(Identifier { name: \"p\"", "data_type: Int"}},
      {"(input INT, output TEXT)", G, {"name: Some(Identifier { name: \"input\"", "name: Some(Identifier { name: \"output\""}},
      {"(SELECT)", G, {"error: Expected identifier"}},
  };
  for (const Case& c : cases) expect_fragments(c, params(c.sql));
}

TEST(ParserDdlFunction, CharacteristicsAndBodies) {
  const Case cases[] = {
      {"CREATE FUNCTION f() RETURNS INT LANGUAGE plpgsql IMMUTABLE STRICT AS $$ select 1 $$", DialectType::PostgreSQL,
       {"deterministic: Some(true), returns_null_on_null_input: Some(true)", "strict: true",
        "property_order: [Language, Determinism, NullInput, As]", "body: Some(DollarQuoted { content: \" select 1 \""}},
      {"CREATE FUNCTION f() VOLATILE STABLE", G, {"deterministic: Some(false)", "property_order: [Determinism]"}},
      {"CREATE FUNCTION f() DETERMINISTIC NOT DETERMINISTIC", G, {"deterministic: Some(false)"}},
      {"CREATE FUNCTION f() NOT IMMUTABLE", G, {"deterministic: Some(true)"}},
      {"CREATE FUNCTION f() RETURNS mytype RETURNS NULL ON NULL INPUT", G, {"returns_null_on_null_input: Some(true)", "return_type: Some(Custom { name: \"mytype\" })"}},
      {"CREATE FUNCTION f() CALLED ON NULL INPUT", G, {"returns_null_on_null_input: Some(false)"}},
      {"CREATE FUNCTION f() RETURNS x RETURNS NULL INPUT", G, {"returns_null_on_null_input: Some(true)"}},
      {"CREATE FUNCTION f() SET search_path = public SET x TO 'a' SET y FROM CURRENT", G,
       {"set_options: [FunctionSetOption { name: \"search_path\", value: Value { value: \"public\", use_to: false } }, "
        "FunctionSetOption { name: \"x\", value: Value { value: \"'a'\", use_to: true } }, FunctionSetOption { name: \"y\", value: FromCurrent }]",
        "property_order: [Set]"}},
      {"CREATE FUNCTION f() SET x 1", G, {"error: Expected = or TO after SET key"}},
      {"CREATE FUNCTION f() SET x FROM y", G, {"error: Expected CURRENT after FROM in SET option"}},
      {"CREATE FUNCTION f() USING JAR 'a.jar', FILE 'b.txt'", G,
       {"using_resources: [FunctionUsingResource { kind: \"JAR\", uri: \"a.jar\" }, FunctionUsingResource { kind: \"FILE\", uri: \"b.txt\" }]"}},
      {"CREATE FUNCTION f() USING JAR x", G, {"error: Expected string"}},
      {"CREATE FUNCTION f() HANDLER = 'main' PACKAGES = ('numpy', 'pandas') RUNTIME_VERSION = '3.10'", DialectType::Snowflake,
       {"handler: Some(\"main\"), handler_uses_eq: true, runtime_version: Some(\"3.10\"), packages: Some([\"numpy\", \"pandas\"])",
        "property_order: [Handler, Packages, RuntimeVersion]"}},
      {"CREATE FUNCTION f() PACKAGES", G, {"packages: Some([])"}},
      {"CREATE FUNCTION f() RETURNS INT SELECT 1", G, {"body: Some(Expression(Select(", "property_order: [As]"}},
      {"CREATE FUNCTION f() AS BEGIN RETURN 1; END", G, {"body: Some(Block(\"RETURN 1 ;\"))"}},
      {"CREATE FUNCTION f() AS 'select 1'", G, {"body: Some(StringLiteral(\"select 1\"))"}},
      {"CREATE FUNCTION f() AS RETURN 1 + 2", G, {"body: Some(Return(Add("}},
      {"CREATE FUNCTION f() RETURN 1", G, {"body: Some(Return(Literal(Number(\"1\"))))", "property_order: []"}},
      {"CREATE FUNCTION f() EXTERNAL NAME 'lib.fn'", G, {"body: Some(External(\"lib.fn\"))"}},
      {"CREATE FUNCTION f() SQL SECURITY INVOKER CONTAINS SQL", G,
       {"security: Some(Invoker)", "sql_data_access: Some(ContainsSql)", "property_order: [Security, SqlDataAccess]"}},
      {"CREATE FUNCTION f() NO SQL READS SQL DATA", G, {"sql_data_access: Some(ReadsSqlData)"}},
      {"CREATE FUNCTION f() PARAMETER STYLE GENERAL", G, {"parameter_style: Some(\"GENERAL\")"}},
      {"CREATE FUNCTION f() AS TABLE SELECT 1", G, {"return_type: Some(Custom { name: \"TABLE\" })", "body: Some(Return(Select("}},
      {"CREATE FUNCTION f() IMMUTABLE frobnicate", G, {"| rest: frobnicate"}},
      {"CREATE FUNCTION f() IMMUTABLE; SELECT 1", G, {"| rest: ;"}},
  };
  for (const Case& c : cases) expect_fragments(c, function_text(c.sql, c.dialect));
}

TEST(ParserDdlObjects, DatabaseSchemaAttach) {
  auto database = [](std::string_view sql) { return reader_text(sql, G, 1, [](Parser& p) { return p.parse_create_database(); }); };
  auto schema = [](std::string_view sql) { return reader_text(sql, G, 1, [](Parser& p) { return p.parse_create_schema({"c"}); }); };
  auto attach = [](std::string_view sql, bool is_attach) {
    return reader_text(sql, G, 1, [&](Parser& p) { return p.parse_attach_detach(is_attach); });
  };
  const Case db_cases[] = {
      {"CREATE DATABASE IF NOT EXISTS db", G, {"CreateDatabase { name: Identifier { name: \"db\"", "if_not_exists: true"}},
      {"CREATE DATABASE IF EXISTS db", G, {"error: Expected identifier"}},
      {"CREATE DATABASE d OWNER = admin TEMPLATE template0 ENCODING 'UTF8' LOCATION '/data'", G,
       {"options: [Owner(Identifier { name: \"admin\"", "Template(Identifier { name: \"template0\"", "Encoding(\"UTF8\"), Location(\"/data\")]"}},
      {"CREATE DATABASE d = admin", G, {"options: [Owner(Identifier { name: \"admin\""}},
      {"CREATE DATABASE d CHARACTER SET = latin1", G, {"options: [CharacterSet(\"latin1\")]"}},
      {"CREATE DATABASE d CHARACTER latin1", G, {"options: [CharacterSet(\"latin1\")]"}},
      {"CREATE DATABASE d COLLATE = 'C'", G, {"options: [Collate(\"C\")]"}},
      {"CREATE DATABASE d ENCODING '''x'''", G, {"Encoding(\"x\")"}},
      {"CREATE DATABASE d COMMENT 'x'", G, {"options: []", "| rest: COMMENT"}},
      {"CREATE DATABASE d2 CLONE d1 AT (TIMESTAMP => '2024-01-01'::TIMESTAMP)", G,
       {"clone_from: Some(Identifier { name: \"d1\"", "at_clause: Some(Raw(Raw { sql: \"AT (TIMESTAMP => '2024-01-01' :: TIMESTAMP)\" }))"}},
      {"CREATE DATABASE d at(timestamp=>'it''s')", G, {"sql: \"AT (timestamp => 'it''s')\""}},
      {"CREATE DATABASE d BEFORE (STATEMENT => 'q1')", G, {"sql: \"BEFORE (STATEMENT => 'q1')\""}},
      {"CREATE DATABASE d AT (OFFSET => -60*5)", G, {"sql: \"AT (OFFSET => -60 * 5)\""}},
      {"CREATE DATABASE d AT (OFFSET => 1", G, {"sql: \"AT (OFFSET => 1)\""}},
      {"CREATE DATABASE d AT x", G, {"error: Expected LParen"}},
  };
  for (const Case& c : db_cases) expect_fragments(c, database(c.sql));
  EXPECT_NE(reader_text("CREATE DATABASE d ON CLUSTER c", DialectType::ClickHouse, 1, [](Parser& p) { return p.parse_create_database(); })
                .find("options: [], clone_from: None, at_clause: None })"),
            std::string::npos);
  const Case schema_cases[] = {
      {"CREATE SCHEMA IF NOT EXISTS db.s CLONE db.t", G,
       {"name: [Identifier { name: \"db\"", "Identifier { name: \"s\"", "if_not_exists: true", "clone_from: Some([Identifier { name: \"db\"",
        "leading_comments: [\"c\"]"}},
      {"CREATE SCHEMA s AUTHORIZATION joe WITH (replicas = 3, 'owner' = 'x') DEFAULT COLLATE \"C\"", G,
       {"authorization: Some(Identifier { name: \"joe\"",
        "properties: [Property(Property { this: Identifier(Identifier { name: \"replicas\"", "value: Some(Literal(Number(\"3\")))",
        "Property(Property { this: Literal(String(\"owner\")), value: Some(Literal(String(\"x\"))) })",
        "CollateProperty(CollateProperty { this: ", "default: Some(Boolean(BooleanLiteral { value: true }))"}},
      {"CREATE SCHEMA s DEFAULT", G, {"properties: []"}},
  };
  for (const Case& c : schema_cases) expect_fragments(c, schema(c.sql));
  EXPECT_NE(attach("ATTACH DATABASE IF NOT EXISTS 'x.db'", true).find("Attach(Attach { this: Literal(String(\"x.db\")), exists: true"), std::string::npos);
  EXPECT_NE(attach("ATTACH 'x.db'", true).find("exists: false"), std::string::npos);
  EXPECT_NE(attach("DETACH DATABASE IF EXISTS lake", false).find("Detach(Detach {"), std::string::npos);
  EXPECT_NE(attach("DETACH DATABASE IF EXISTS lake", false).find("exists: true"), std::string::npos);
  const std::string lake = attach("ATTACH 'lake.db' AS lake (type sqlite, READ_ONLY)", true);
  for (std::string_view f : {"this: Alias(Alias { this: Literal(String(\"lake.db\")), alias: Identifier { name: \"lake\"",
                             "AttachOption(AttachOption { this: Identifier(Identifier { name: \"TYPE\"",
                             "expression: Some(Identifier(Identifier { name: \"sqlite\"",
                             "this: Identifier(Identifier { name: \"READ_ONLY\"", "expression: None"})
    EXPECT_NE(lake.find(f), std::string::npos) << f << "\n" << lake;
}

TEST(ParserDdlSequence, CreateAndAlter) {
  auto create = [](std::string_view sql, DialectType d = G) {
    return reader_text(sql, d, 1, [](Parser& p) { return p.parse_create_sequence(false, false); });
  };
  auto alter = [](std::string_view sql) { return reader_text(sql, G, 1, [](Parser& p) { return p.parse_alter_sequence(); }); };
  const Case cases[] = {
      {"CREATE SEQUENCE s START WITH 10 INCREMENT BY 2 NO MAXVALUE CACHE 20 CYCLE", G,
       {"increment: Some(2)", "maxvalue: Some(None)", "start: Some(10), cache: Some(20), cycle: true",
        "property_order: [Start, Increment, Maxvalue, Cache, Cycle]"}},
      {"CREATE SEQUENCE s INCREMENT BY -5", G, {"increment: Some(-5)"}},
      {"CREATE SEQUENCE s INCREMENT = 5", G, {"increment: Some(5)"}},
      {"CREATE SEQUENCE s INCREMENT 99999999999999999999", G, {"error: Invalid integer: 99999999999999999999"}},
      {"CREATE SEQUENCE s MINVALUE -9223372036854775807", G, {"minvalue: Some(Value(-9223372036854775807))"}},
      {"CREATE SEQUENCE s NOCACHE NOCYCLE NOORDER NOKEEP NOSCALE", DialectType::Oracle,
       {"property_order: [NoCacheWord, NoCycleWord, NoOrder, NoKeep, NoScale]"}},
      {"CREATE SEQUENCE s START 1, INCREMENT 1", G, {"property_order: [Start, Increment]"}},
      {"CREATE SEQUENCE s SCALE EXTEND SHARD", G, {"scale_modifier: Some(\"EXTEND\"), shard_modifier: Some(\"\")"}},
      {"CREATE SEQUENCE s OWNED BY NONE", G, {"owned_by: None, owned_by_none: true"}},
      {"CREATE SEQUENCE s OWNED BY t.c", G, {"owned_by: Some(TableRef { name: Identifier { name: \"c\""}},
      {"CREATE SEQUENCE s CACHE 5 CACHE 6", G, {"cache: Some(6)", "property_order: [Cache, Cache]"}},
      {"CREATE SEQUENCE s COMMENT 'x'", G, {"error: Expected Eq"}},
      {"CREATE SEQUENCE s COMMENT = 'x' SHARING = metadata", G, {"comment: Some(\"x\"), sharing: Some(\"metadata\")"}},
      {"CREATE SEQUENCE s AS BIGINT NO frob", G, {"as_type: Some(BigInt", "| rest: frob"}},
  };
  for (const Case& c : cases) expect_fragments(c, create(c.sql, c.dialect));
  EXPECT_NE(alter("ALTER SEQUENCE IF EXISTS s RESTART").find("restart: Some(None)"), std::string::npos);
  EXPECT_NE(alter("ALTER SEQUENCE s RESTART WITH 5").find("restart: Some(Some(5))"), std::string::npos);
  EXPECT_NE(alter("ALTER SEQUENCE s RESTART 5").find("restart: Some(Some(5))"), std::string::npos);
  EXPECT_NE(alter("ALTER SEQUENCE s START 1, INCREMENT 1").find("| rest: ,"), std::string::npos);
  EXPECT_NE(alter("ALTER SEQUENCE s OWNED BY NONE").find("owned_by: Some(None)"), std::string::npos);
  EXPECT_NE(alter("ALTER SEQUENCE s NO CYCLE").find("| rest: NO"), std::string::npos);
}

TEST(ParserDdlCopy, Statement) {
  auto copy = [](std::string_view sql, DialectType d = G) { return reader_text(sql, d, 0, [](Parser& p) { return p.parse_copy(); }); };
  const Case cases[] = {
      {"COPY INTO t FROM @s/data/ FILE_FORMAT = (TYPE = CSV)", DialectType::Snowflake,
       {"CopyStmt { this: Table(TableRef { name: Identifier { name: \"t\"", "kind: true, files: [Literal(String(\"@s/data/\"))]",
        "params: [CopyParameter { name: \"FILE_FORMAT\"", "is_into: true"}},
      {"COPY INTO @s/out/ FROM (SELECT * FROM t)", DialectType::Snowflake,
       {"this: Literal(String(\"@s/out/\")), kind: true, files: [Subquery("}},
      {"COPY t TO 'out.csv'", G, {"kind: false, files: [Literal(String(\"out.csv\"))]"}},
      {"COPY t 'in.csv'", G, {"kind: false, files: [Literal(String(\"in.csv\"))]"}},
      {"COPY t (a, b) FROM 'f'", G,
       {"this: Schema(Schema { this: Some(Table(", "expressions: [Column(Column { name: Identifier { name: \"a\"", "name: \"b\""}},
      {"COPY t (SELECT 1)", G, {"this: Table(", "files: [Subquery("}},
      {"COPY INTO t FROM 'a.csv', 'b.csv'", G, {"files: [Literal(String(\"a.csv\")), Literal(String(\"b.csv\"))]"}},
      {"COPY INTO t FROM db.sch.tbl", G, {"files: [Table(TableRef { name: Identifier { name: \"tbl\""}},
      {"COPY INTO t FROM 'a.csv', PATTERN = 'x'", G,
       {"files: [Literal(String(\"a.csv\"))]", "params: [CopyParameter { name: \"PATTERN\", value: Some(Literal(String(\"x\")))"}},
      {"COPY INTO t FROM 'f' CREDENTIALS = 'secret'", G, {"params: []", "credentials: Some(Credentials { credentials: [(\"\", \"secret\")]"}},
      {"COPY INTO t FROM 'f' CREDENTIALS = (AWS_KEY_ID = 'k' AWS_SECRET_KEY = 's') CREDENTIALS = (A = 'b')", G,
       {"credentials: Some(Credentials { credentials: [(\"A\", \"b\")]"}},
      {"COPY INTO t FROM 'f' CREDENTIALS = (AWS_KEY_ID = 'k' AWS_SECRET_KEY = 's')", G,
       {"credentials: [(\"AWS_KEY_ID\", \"k\"), (\"AWS_SECRET_KEY\", \"s\")]"}},
      {"COPY INTO t FROM 'f' CREDENTIALS = 5", G, {"params: [], credentials: None"}},
      {"COPY t FROM 'f' WITH (FORMAT CSV, HEADER TRUE)", G,
       {"with_wrapped: true", "name: \"FORMAT\", value: Some(Column(", "name: \"HEADER\", value: Some(Boolean(BooleanLiteral { value: true }))"}},
      {"COPY t FROM 'f' (FORMAT CSV) x", G, {"with_wrapped: false", "| rest: x"}},
      {"COPY INTO t FROM @stage/path file2", G, {"files: [Literal(String(\"@stage/pathfile2\"))]"}},
      {"COPY INTO t FROM @~/staged", G, {"files: [Literal(String(\"@~/staged\"))]"}},
      {"COPY INTO t FROM @%orders", G, {"files: [Literal(String(\"@%orders\"))]"}},
      {"COPY INTO t FROM @db.sch.stg/a PATTERN = '.*'", G, {"files: [Literal(String(\"@db.sch.stg/a\"))]", "name: \"PATTERN\""}},
      {"COPY INTO t FROM @stage/dir/2024-01-01/part.csv", G, {"files: [Literal(String(\"@stage/dir/2024-01-01/part.csv\"))]"}},
      {"COPY INTO t FROM somefile", G, {"files: [Column(Column { name: Identifier { name: \"somefile\", quoted: false"}},
      {"COPY INTO t FROM \"f\"", G, {"files: [Identifier(Identifier { name: \"f\", quoted: true"}},
      {"COPY t FROM 'f' HEADER = ;", G, {"error: Expected value for COPY parameter"}},
  };
  for (const Case& c : cases) expect_fragments(c, copy(c.sql, c.dialect));
}

TEST(ParserDdlCopy, Parameters) {
  auto param = [](std::string_view sql) {
    Parser p = make_parser(sql, G);
    auto r = p.parse_copy_parameter();
    if (!r.ok()) return "error: " + r.error().message;
    std::string out = debug_text(*r);
    if (!p.at_end()) out += " | rest: " + std::string(p.current_text());
    return out;
  };
  const Case cases[] = {
      {"FILE_FORMAT = (type = CSV FIELD_DELIMITER = '|' SKIP_HEADER = 1)", G,
       {"eq: true", "Eq(BinaryOp { left: Column(Column { name: Identifier { name: \"TYPE\"", "name: \"FIELD_DELIMITER\"", "name: \"SKIP_HEADER\""}},
      {"FILE_FORMAT (FORMAT_NAME = 'my_fmt')", G, {"eq: false", "values: [Eq(BinaryOp { left: Column(Column { name: Identifier { name: \"FORMAT_NAME\""}},
      {"file_format (format_name = 'x')", G, {"error: Expected RParen"}},
      {"FILES = ('a.csv', 'b.csv')", G, {"values: [Literal(String(\"a.csv\")), Literal(String(\"b.csv\"))]"}},
      {"SIZE_LIMIT = 100", G, {"value: Some(Literal(Number(\"100\")))"}},
      {"ON_ERROR = CONTINUE", G, {"value: Some(Column(Column { name: Identifier { name: \"CONTINUE\""}},
      {"FORMAT_NAME = db.sch.fmt", G, {"value: Some(Column(Column { name: Identifier { name: \"db.sch.fmt\""}},
      {"DELIMITER '|'", G, {"value: Some(Literal(String(\"|\")))", "eq: false"}},
      {"IGNOREHEADER 1", G, {"value: Some(Literal(Number(\"1\")))"}},
      {"EMPTYASNULL BLANKSASNULL", G, {"value: None", "| rest: BLANKSASNULL"}},
      {"FORMAT AS CSV", G, {"value: Some(Column(Column { name: Identifier { name: \"AS\"", "| rest: CSV"}},
      {"DELIMITER, x", G, {"value: None", "| rest: ,"}},
      {"HEADER =", G, {"error: Expected value for COPY parameter"}},
  };
  for (const Case& c : cases) expect_fragments(c, param(c.sql));
}

TEST(ParserDdlRoutines, Procedures) {
  auto proc = [](std::string_view sql, DialectType d = G) {
    return reader_text(sql, d, 1, [](Parser& p) { return p.parse_create_procedure(false, false); });
  };
  const Case cases[] = {
      {"CREATE PROC p AS SELECT 1", DialectType::TSQL, {"use_proc_keyword: true", "body: Some(Expression(Select("}},
      {"CREATE PROCEDURE p() LANGUAGE sql AS 'x'", G, {"has_parens: true", "parameters: []", "language: Some(\"sql\")", "use_proc_keyword: false"}},
      {"CREATE PROCEDURE p @a INT = 1, @b AS VARCHAR(10) AS BEGIN SELECT 1; SELECT 2; END", DialectType::TSQL,
       {"name: Some(Identifier { name: \"@a\"", "default: Some(Literal(Number(\"1\")))", "name: Some(Identifier { name: \"@b\"",
        "body: Some(Statements([Select(", "has_parens: false"}},
      {"CREATE PROCEDURE p WITH RECOMPILE, execute as owner AS SELECT 1", DialectType::TSQL,
       {"with_options: [\"RECOMPILE\", \"EXECUTE AS OWNER\"]"}},
      {"CREATE PROCEDURE p WITH EXECUTE AS 'dbo' AS SELECT 1", DialectType::TSQL, {"with_options: [\"EXECUTE AS 'dbo'\"]"}},
      {"CREATE PROCEDURE p() EXECUTE AS CALLER", G, {"execute_as: Some(\"CALLER\")"}},
      {"CREATE PROCEDURE p() EXECUTE AS someone", G, {"execute_as: None", "| rest: someone"}},
      {"CREATE PROCEDURE p() RETURNS VARCHAR NOT NULL LANGUAGE JAVASCRIPT AS '...'", DialectType::Snowflake,
       {"return_type: Some(VarChar", "language: Some(\"JAVASCRIPT\")", "body: Some(StringLiteral(\"...\"))"}},
      {"CREATE PROCEDURE p() BEGIN IF x THEN SET y = 1; END IF; END label", DialectType::MySQL,
       {"body: Some(RawBlock(\"BEGIN IF x THEN SET y = 1; END IF; END\"))"}},
      {"CREATE PROCEDURE p() SECURITY DEFINER BEGIN SELECT 1; END", G, {"security: Some(Definer)", "| rest: BEGIN"}},
  };
  for (const Case& c : cases) expect_fragments(c, proc(c.sql, c.dialect));
}

TEST(ParserDdlRoutines, Triggers) {
  auto trigger = [](std::string_view sql, bool constraint = false) {
    return reader_text(sql, G, constraint ? 2 : 1, [&](Parser& p) { return p.parse_create_trigger(false, false, constraint, 0); });
  };
  const Case cases[] = {
      {"CREATE TRIGGER t BEFORE INSERT OR UPDATE OF a, b ON tab FOR EACH ROW EXECUTE FUNCTION f()", G,
       {"timing: Before, events: [Insert, Update(Some([Identifier { name: \"a\"", "for_each: Some(Row)",
        "body: Execute { function: TableRef { name: Identifier { name: \"f\"", "args: [] }"}},
      {"CREATE TRIGGER t AFTER DELETE ON tab REFERENCING OLD TABLE AS o NEW ROW AS n FOR EACH STATEMENT WHEN (x > 1) "
       "EXECUTE PROCEDURE p(1, 'a')",
       G,
       {"old_table: Some(Identifier { name: \"o\"", "new_row: Some(Identifier { name: \"n\"", "for_each: Some(Statement)",
        "when_paren: true", "args: [Literal(Number(\"1\")), Literal(String(\"a\"))]"}},
      {"CREATE TRIGGER t ON tab AFTER INSERT AS SELECT 1", G, {"Command(Command { this: \"CREATE TRIGGER t ON tab AFTER INSERT AS SELECT 1\" })"}},
      {"CREATE TRIGGER t FOR INSERT AS SELECT 1", G, {"Command(Command {"}},
      {"CREATE TRIGGER t AFTER INSERT ON tab FOR EACH ROW BEGIN UPDATE x SET y = 1; END", G,
       {"body: Block(\"UPDATE x SET y = 1;\")"}},
      {"CREATE TRIGGER t AFTER INSERT ON tab FOR EACH ROW SELECT 1", G, {"error: Expected EXECUTE or BEGIN in trigger body"}},
      {"CREATE TRIGGER t AFTER frob ON tab", G, {"error: Expected On"}},
      {"CREATE TRIGGER t INSTEAD OF INSERT ON v EXECUTE FUNCTION f()", G, {"timing: InsteadOf"}},
  };
  for (const Case& c : cases) expect_fragments(c, trigger(c.sql));
  const std::string deferred =
      trigger("CREATE CONSTRAINT TRIGGER t AFTER INSERT ON tab DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION f()", true);
  EXPECT_NE(deferred.find("constraint: true, deferrable: Some(true), initially_deferred: Some(true)"), std::string::npos) << deferred;
  const std::string immediate =
      trigger("CREATE CONSTRAINT TRIGGER t AFTER INSERT ON tab NOT DEFERRABLE INITIALLY IMMEDIATE EXECUTE FUNCTION f()", true);
  EXPECT_NE(immediate.find("deferrable: Some(false), initially_deferred: Some(false)"), std::string::npos) << immediate;
}

TEST(ParserDdlRoutines, Types) {
  auto type = [](std::string_view sql) { return reader_text(sql, G, 1, [](Parser& p) { return p.parse_create_type(); }); };
  const Case cases[] = {
      {"CREATE TYPE mood AS ENUM ('sad', 'ok', 'happy')", G, {"definition: Enum([\"sad\", \"ok\", \"happy\"])"}},
      {"CREATE TYPE mood AS ENUM ()", G, {"definition: Enum([])"}},
      {"CREATE TYPE IF NOT EXISTS pair AS (a INT, b TEXT)", G,
       {"Composite([TypeAttribute { name: Identifier { name: \"a\"", "name: Identifier { name: \"b\"", "if_not_exists: true"}},
      {"CREATE TYPE r AS RANGE (SUBTYPE = float8, SUBTYPE_DIFF = float8mi)", G, {"Range { subtype:", "subtype_diff: Some(\"float8mi\")"}},
      {"CREATE TYPE r AS RANGE (float8)", G, {"Range { subtype:"}},
      {"CREATE TYPE r AS RANGE (SUBTYPE = myschema.mytype)", G, {"Range { subtype: Custom { name: \"myschema.mytype\" }"}},
      {"CREATE TYPE t;", G, {"definition: Base { input: \"\", output: \"\", internallength: None }", "| rest: ;"}},
      {"CREATE TYPE t AS ENUMS ('a')", G, {"error: Expected ENUM, composite type definition, or RANGE after AS"}},
      {"CREATE TYPE t AS ()", G, {"error: Expected identifier"}},
  };
  for (const Case& c : cases) expect_fragments(c, type(c.sql));
}

TEST(ParserDdlView, AlterView) {
  auto alter = [](std::string_view sql) {
    return reader_text(sql, G, 1, [](Parser& p) { return p.parse_alter_view(std::nullopt, std::nullopt, std::nullopt); });
  };
  const Case cases[] = {
      {"ALTER VIEW v RENAME TO w", G, {"actions: [Rename(TableRef { name: Identifier { name: \"w\""}},
      {"ALTER VIEW v OWNER TO alice", G, {"actions: [OwnerTo(Identifier { name: \"alice\""}},
      {"ALTER VIEW v SET TBLPROPERTIES ('a' = '1', 'b' = '2')", G, {"actions: [SetTblproperties([(\"a\", \"1\"), (\"b\", \"2\")])]"}},
      {"ALTER VIEW v UNSET TBLPROPERTIES ('a')", G, {"actions: [UnsetTblproperties([\"a\"])]"}},
      {"ALTER VIEW v UNSET x", G, {"error: Expected TBLPROPERTIES after UNSET"}},
      {"ALTER VIEW v SET AUTHORIZATION ROLE admin", G, {"actions: [SetAuthorization(\"ROLE admin\")]"}},
      {"ALTER VIEW v SET AUTHORIZATION admin", G, {"actions: [SetAuthorization(\"admin\")]"}},
      {"ALTER VIEW v SET foo", G, {"error: Expected Schema"}},
      {"ALTER VIEW v SET SCHEMA s2", G, {"actions: [SetSchema(Identifier { name: \"s2\""}},
      {"ALTER VIEW v (a COMMENT 'x', b) AS SELECT 1, 2", G,
       {"columns: [ViewColumn { name: Identifier { name: \"a\"", "comment: Some(\"x\")", "actions: [AsSelect(Select("}},
      {"ALTER VIEW v (SELECT 1)", G, {"actions: [], algorithm: None", "| rest: ("}},
      {"ALTER VIEW v ALTER COLUMN c SET NOT NULL", G, {"actions: [AlterColumn { name: Identifier { name: \"c\"", "action: SetNotNull"}},
      {"ALTER VIEW v ALTER c DROP DEFAULT", G, {"actions: [AlterColumn { name: Identifier { name: \"c\"", "action: DropDefault"}},
      {"ALTER VIEW v WITH check OPTION", G, {"with_option: Some(\"CHECK\")", "| rest: OPTION"}},
      {"ALTER VIEW v", G, {"actions: []"}},
      {"ALTER VIEW v RENAME TO w OWNER TO x", G, {"| rest: OWNER"}},
  };
  for (const Case& c : cases) expect_fragments(c, alter(c.sql));
}

TEST(ParserDdlText, TextStatements) {
  auto tag = [](std::string_view sql, bool or_replace) {
    return reader_text(sql, G, or_replace ? 3 : 1, [&](Parser& p) { return p.parse_create_tag(or_replace); });
  };
  EXPECT_EQ(tag("CREATE TAG IF NOT EXISTS cost_center COMMENT = 'x'", false),
            "Raw(Raw { sql: \"CREATE TAG IF NOT EXISTS cost_center COMMENT = 'x'\" })");
  EXPECT_EQ(tag("CREATE OR REPLACE TAG t", true), "Raw(Raw { sql: \"CREATE OR REPLACE TAG t\" })");
  EXPECT_EQ(tag("CREATE TAG", false), "Raw(Raw { sql: \"CREATE TAG \" })");
  EXPECT_EQ(reader_text("CREATE OR REPLACE STREAM s ON TABLE t; x", G, 3, [](Parser& p) { return p.parse_create_stream(); }),
            "Raw(Raw { sql: \"CREATE STREAM s ON TABLE t\" }) | rest: ;");
  auto task = [](std::string_view sql) { return reader_text(sql, G, 1, [](Parser& p) { return p.parse_create_task(false); }); };
  const std::string t1 = task("CREATE TASK db.sch.t1 WAREHOUSE = wh SCHEDULE = '5 MINUTE' AS SELECT 1");
  EXPECT_NE(t1.find("name: \"db.sch.t1\", properties: \"WAREHOUSE = wh SCHEDULE = '5 MINUTE'\""), std::string::npos) << t1;
  EXPECT_NE(task("CREATE TASK t1 WAREHOUSE = wh; x").find("error: Expected AS keyword in CREATE TASK"), std::string::npos);
  EXPECT_NE(task("CREATE TASK \"T\" AS SELECT 1").find("name: \"T\""), std::string::npos);
  auto command = [](std::string_view sql) {
    return reader_text(sql, G, 0, [](Parser& p) { return p.check(TokenType::Get) ? p.parse_get_command() : p.parse_remove_command(); });
  };
  EXPECT_EQ(command("REMOVE @s PATTERNS = '.*'"), "Command(Command { this: \"REMOVE @s PATTERNS='.*'\" })");
  EXPECT_EQ(command("rm @s"), "Command(Command { this: \"RM @s\" })");
  EXPECT_EQ(command("get @s/f.csv 'file:///tmp/';"), "Command(Command { this: \"GET @s/f.csv 'file:///tmp/'\" }) | rest: ;");
  EXPECT_EQ(command("get @s 'it''s'"), "Command(Command { this: \"GET @s 'it's'\" })");
}

TEST(ParserDdlText, CreateDomain) {
  auto domain = [](std::string_view sql) { return reader_text(sql, G, 1, [](Parser& p) { return p.parse_create_domain(); }); };
  const Case cases[] = {
      {"CREATE DOMAIN posint AS INTEGER CHECK (VALUE > 0)", G, {"Domain { base_type: Int", "constraints: [DomainConstraint { name: None, check: Gt("}},
      {"CREATE DOMAIN IF NOT EXISTS d AS TEXT NOT NULL DEFAULT 'x' CONSTRAINT c1 CHECK (length(VALUE) < 10)", G,
       {"default: Some(Literal(String(\"x\")))", "check: IsNull(IsNull { this: Identifier(Identifier { name: \"VALUE\", quoted: false",
        "not: true, postfix_form: false", "name: Some(Identifier { name: \"c1\"", "if_not_exists: true"}},
      {"CREATE DOMAIN d AS INT DEFAULT 1 DEFAULT 2", G, {"default: Some(Literal(Number(\"2\")))"}},
      {"CREATE DOMAIN d INTEGER", G, {"error: Expected As"}},
      {"CREATE DOMAIN d AS INT NULL", G, {"constraints: []", "| rest: NULL"}},
      {"CREATE DOMAIN d AS INT CONSTRAINT c1 NOT NULL", G, {"error: Expected Check"}},
  };
  for (const Case& c : cases) expect_fragments(c, domain(c.sql));
}

TEST(ParserDdlText, StarModifiers) {
  auto star = [](std::string_view sql) {
    return reader_text(sql, G, 0, [](Parser& p) -> Result<Expression> {
      TRY_ASSIGN(std::optional<Expression> s, p.parse_star_with_modifiers());
      if (!s) return p.error_at_current("no star");
      return std::move(*s);
    });
  };
  const Case cases[] = {
      {"* EXCEPT (a, \"B\")", G, {"except: Some([Identifier { name: \"a\", quoted: false", "Identifier { name: \"B\", quoted: true"}},
      {"* EXCLUDE a", G, {"except: Some([Identifier { name: \"a\""}},
      {"* EXCEPT (1)", G, {"except: Some([])", "| rest: 1"}},
      {"* REPLACE (a + 1 AS a, b)", G, {"replace: Some([Alias { this: Add(", "Alias { this: Column(", "alias: Identifier { name: \"\""}},
      {"* RENAME (a AS x, b)", G, {"rename: Some([(Identifier { name: \"a\"", "Identifier { name: \"x\"", "})])"}},
      {"* REPLACE x", G, {"replace: None", "| rest: x"}},
      {"*", G, {"Star(Star { table: None, except: None, replace: None, rename: None"}},
      {"* EXCEPT (a REPLACE (b AS c))", G, {"except: Some([Identifier { name: \"a\"", "replace: Some([Alias { this: Column("}},
      {"x", G, {"error: no star"}},
  };
  for (const Case& c : cases) expect_fragments(c, star(c.sql));
}

// The properties a ClickHouse clause run appends, as one debug text per property joined by " ; ".
std::string clickhouse_clauses(std::string_view sql, DialectType d = DialectType::ClickHouse) {
  Parser p = make_parser(sql, d);
  std::vector<Expression> properties;
  auto r = p.parse_clickhouse_engine_clauses(properties);
  if (!r.ok()) return "error: " + r.error().message;
  std::string out;
  for (const Expression& e : properties) out += debug_text(e) + " ; ";
  if (!p.at_end()) out += "| rest: " + std::string(p.current_text());
  return out;
}

TEST(ParserDdlClickHouse, EngineAndTableClauses) {
  const Case cases[] = {
      {"ENGINE = MergeTree() ORDER BY (a, b) SETTINGS index_granularity = 8192", DialectType::ClickHouse,
       {"EngineProperty(EngineProperty { this: Anonymous(Anonymous { this: Identifier(Identifier { name: \"MergeTree\"",
        "expressions: [] }) }) ; OrderBy(OrderBy { expressions: [Ordered { this: Tuple(Tuple { expressions: [Ordered(Ordered { this: Column(",
        "SettingsProperty(SettingsProperty { expressions: [Eq("}},
      {"ENGINE Memory", DialectType::ClickHouse, {"EngineProperty(EngineProperty { this: Identifier(Identifier { name: \"Memory\""}},
      {"ENGINE =", DialectType::ClickHouse, {"error: Expected engine name after ENGINE"}},
      {"ORDER BY (a)", DialectType::ClickHouse, {"Ordered { this: Paren(Paren { this: Ordered(Ordered { this: Column("}},
      {"ORDER BY ()", DialectType::ClickHouse, {"Ordered { this: Tuple(Tuple { expressions: [] })"}},
      {"ORDER BY a SETTINGS x = 1 ORDER BY b", DialectType::ClickHouse, {"OrderBy(", "; SettingsProperty(", "; OrderBy("}},
      {"PARTITION BY ORDER BY x", DialectType::ClickHouse, {"error: Expected expression after PARTITION BY"}},
      {"PARTITION BY toYYYYMM(d) AS x", DialectType::ClickHouse, {"PartitionedByProperty(", "| rest: AS"}},
      {"PRIMARY KEY a, b", DialectType::ClickHouse, {"PrimaryKey(PrimaryKey { this: None, expressions: [Column(", "Var(Var { this: \"b\" })]"}},
      {"SAMPLE BY x COMMENT 'c' SQL SECURITY DEFINER", DialectType::ClickHouse,
       {"SampleProperty(", "SchemaCommentProperty(SchemaCommentProperty { this: Literal(String(\"c\")) })",
        "SqlSecurityProperty(SqlSecurityProperty { this: Identifier(Identifier { name: \"DEFINER\""}},
      {"SOURCE(CLICKHOUSE(HOST 'localhost' PORT 9000 TABLE 'src'))", DialectType::ClickHouse,
       {"DictProperty(DictProperty { this: Identifier(Identifier { name: \"SOURCE\"", "kind: \"CLICKHOUSE\"",
        "settings: Some(Tuple(Tuple { expressions: [Tuple(Tuple { expressions: [Identifier(Identifier { name: \"HOST\"",
        "Literal(String(\"localhost\"))", "Literal(Number(\"9000\"))", "Literal(String(\"src\"))"}},
      {"LAYOUT(FLAT())", DialectType::ClickHouse, {"kind: \"FLAT\", settings: None"}},
      {"source(file(path 'p'))", DialectType::ClickHouse, {"name: \"SOURCE\"", "kind: \"file\""}},
      {"SOURCE AS", DialectType::ClickHouse, {"| rest: AS"}},
      {"LIFETIME(300)", DialectType::ClickHouse, {"DictRange(DictRange { this: Var(Var { this: \"LIFETIME\" }), min: Some(Literal(Number(\"0\"))), max: Some(Literal(Number(\"300\")))"}},
      {"LIFETIME(MIN 0 MAX 1000)", DialectType::ClickHouse, {"min: Some(Literal(Number(\"0\"))), max: Some(Literal(Number(\"1000\")))"}},
      {"RANGE(MIN -1 MAX 5)", DialectType::ClickHouse, {"this: Var(Var { this: \"RANGE\" }), min: Some(Literal(Number(\"-1\")))"}},
      {"SOURCE(CLICKHOUSE(structure (id UInt64, name String)))", DialectType::ClickHouse,
       {"Var(Var { this: \"(id UInt64 , name String)\" })"}},
      {"AS SELECT 1", DialectType::ClickHouse, {"| rest: AS"}},
      {"SOURCE(1)", DialectType::ClickHouse, {"error: Expected dictionary property kind"}},
  };
  for (const Case& c : cases) expect_fragments(c, clickhouse_clauses(c.sql, c.dialect));
}

TEST(ParserDdlClickHouse, Ttl) {
  const Case cases[] = {
      {"TTL d + INTERVAL 1 DAY", DialectType::ClickHouse, {"MergeTreeTTL(MergeTreeTTL { expressions: [Add("}},
      {"TTL d + INTERVAL 1 MONTH DELETE, d + INTERVAL 1 WEEK TO VOLUME 'slow'", DialectType::ClickHouse,
       {"MergeTreeTTLAction(MergeTreeTTLAction { this: Add(", "delete: Some(Boolean(BooleanLiteral { value: true }))",
        "to_volume: Some(Literal(String(\"slow\")))"}},
      {"TTL d RECOMPRESS CODEC(ZSTD(17))", DialectType::ClickHouse, {"recompress: Some(Function(Function { name: \"CODEC\", args: ["}},
      {"TTL d RECOMPRESS CODEC()", DialectType::ClickHouse, {"recompress: Some(Function(Function { name: \"CODEC\", args: []"}},
      {"TTL d TO DISK", DialectType::ClickHouse, {"to_disk: None"}},
      {"TTL d WHERE x = 1 GROUP BY k SET v = max(v)", DialectType::ClickHouse,
       {"where_: Some(Eq(", "group: Some(Group(Group { expressions: [Column(", "aggregates: Some(Tuple(Tuple { expressions: [Eq("}},
      {"TTL d SET v = 1", DialectType::ClickHouse, {"aggregates: None", "| rest: SET"}},
      {"TTL WHERE x = 1", DialectType::ClickHouse, {"MergeTreeTTL { expressions: [], where_: Some(Eq("}},
      {"TTL ) junk (a, b) , d", DialectType::ClickHouse, {"expressions: []", "| rest: )"}},
  };
  for (const Case& c : cases) expect_fragments(c, clickhouse_clauses(c.sql, c.dialect));
}

// Whole statements through the statement loop reach the DDL readers and keep their parts.
TEST(ParserDdlStatements, ThroughTheStatementLoop) {
  const Case cases[] = {
      {"DROP TABLE a, b CASCADE", G, {"DropTable(DropTable { names: [TableRef { name: Identifier { name: \"a\"", "name: \"b\"", "cascade: true"}},
      {"ALTER TABLE t RENAME COLUMN a TO b, DROP CONSTRAINT k", G,
       {"AlterTable(AlterTable {", "actions: [RenameColumn {", "DropConstraint { name: Identifier { name: \"k\""}},
      {"ALTER TABLE t DROP COLUMN a, DROP COLUMN b", G, {"actions: [DropColumn { name: Identifier { name: \"a\"", "DropColumn { name: Identifier { name: \"b\""}},
      {"CREATE MATERIALIZED VIEW mv AS SELECT 1", DialectType::PostgreSQL, {"CreateView(CreateView {", "materialized: true", "query: Select("}},
      {"CREATE INDEX CONCURRENTLY i ON t USING btree (a) INCLUDE (b) WHERE a > 0", DialectType::PostgreSQL,
       {"CreateIndex(CreateIndex {", "concurrently: true", "include_columns: [Identifier { name: \"b\"", "where_clause: Some(Gt("}},
      {"CREATE FUNCTION f(a INT) RETURNS INT LANGUAGE plpgsql IMMUTABLE AS $$ BEGIN RETURN a; END $$", DialectType::PostgreSQL,
       {"CreateFunction(CreateFunction {", "property_order: [Language, Determinism, As]", "DollarQuoted"}},
      {"CREATE PROC p @a INT AS SELECT @a", DialectType::TSQL, {"CreateProcedure(CreateProcedure {", "use_proc_keyword: true"}},
      {"CREATE SEQUENCE s INCREMENT BY 2 START WITH 5", G, {"property_order: [Increment, Start]"}},
      {"COPY INTO t FROM @stage/path/ FILE_FORMAT = (TYPE = CSV)", DialectType::Snowflake, {"Copy(CopyStmt {", "@stage/path/"}},
      {"CREATE SCHEMA IF NOT EXISTS s", G, {"CreateSchema(CreateSchema {", "if_not_exists: true"}},
  };
  for (const Case& c : cases) expect_fragments(c, test::statement_debug(c.sql, c.dialect));
}

TEST(ParserDdlAlterTable, TiDBPlainOptions) {
  const Case cases[] = {
      {"REMOVE TTL", DialectType::TiDB, {"RemoveTiDBTtl { executable_comment: false }"}},
      {"FORCE DROP COLUMN c", DialectType::TiDB, {"error: Expected a TiDB table option after FORCE"}},
      {"REMOVE PARTITIONING", DialectType::TiDB, {"error: Expected ADD, DROP, RENAME, ALTER, SET, UNSET, SWAP, CLUSTER, or REPLACE in ALTER TABLE, got Var"}},
      {"DROP COLUMN c", DialectType::TiDB, {"DropColumn { name: Identifier { name: \"c\""}},
      {"REMOVE TTL", G, {"error: Expected ADD, DROP"}},
  };
  for (const Case& c : cases) expect_fragments(c, action_text(c.sql, c.dialect));
}

// Random token soup after ALTER TABLE never hangs and never crashes: each call ends with an action
// or an error, and the cursor never moves backwards.
TEST(ParserDdlAlterTable, RandomInputEnds) {
  const char* words[] = {"ADD", "DROP", "ALTER", "RENAME", "SET", "UNSET", "(", ")", ",", "=", "COLUMN", "PARTITION",
                         "INDEX", "KEY", "IF", "EXISTS", "NOT", "TAG", "SORTKEY", "DISTSTYLE", "CLUSTER", "BY", "x",
                         "'s'", "1", "MODIFY", "CHANGE", "SWAP", "WITH", "REPLACE", "STAGE_FILE_FORMAT", "ALL", "ID",
                         "TO", ";", "REORGANIZE", "PRIMARY", "DELETE", "WHERE", "."};
  std::mt19937 rng(20261217);
  const DialectType dialects[] = {G, DialectType::ClickHouse, DialectType::MySQL, DialectType::Snowflake, DialectType::TiDB};
  for (int round = 0; round < 3000; ++round) {
    std::string sql;
    const int n = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i) {
      sql += words[rng() % std::size(words)];
      sql += ' ';
    }
    Parser p = make_parser(sql, dialects[round % std::size(dialects)]);
    std::size_t guard = 0;
    while (!p.at_end() && guard++ < 64) {
      const std::size_t before = p.current;
      auto r = p.parse_alter_table_action();
      if (!r.ok()) break;
      if (p.current == before) p.advance();
    }
    EXPECT_LT(guard, 64u) << sql;
  }
}

// Random tails after the heads of every DDL statement read here end with a tree or an error.
TEST(ParserDdlStatements, RandomTailsEnd) {
  const char* heads[] = {"ALTER TABLE t", "CREATE VIEW v", "CREATE MATERIALIZED VIEW v", "CREATE INDEX i ON t",
                         "CREATE FUNCTION f", "CREATE PROCEDURE p", "CREATE TRIGGER tr", "CREATE TYPE ty",
                         "CREATE SEQUENCE s", "ALTER SEQUENCE s", "CREATE DATABASE d", "CREATE SCHEMA s", "COPY t",
                         "DROP TABLE t", "DROP FUNCTION f", "ALTER VIEW v", "ALTER INDEX i", "CREATE DOMAIN d AS INT",
                         "CREATE TASK t"};
  const char* words[] = {"(", ")", ",", "=", "AS", "SELECT", "1", "x", "'s'", "BEGIN", "END", ";", "WITH", "ON", "FROM",
                         "@st/a", "TO", "SET", "NOT", "NULL", "DEFAULT", "CHECK", "RETURNS", "TABLE", "ENGINE", "TTL",
                         "ORDER", "BY", "REFRESH", "EXECUTE", "FOR", "EACH", "ROW", "ADD", "DROP", "COLUMN", "-", "."};
  const DialectType dialects[] = {G, DialectType::ClickHouse, DialectType::MySQL, DialectType::Snowflake,
                                  DialectType::PostgreSQL, DialectType::TSQL};
  std::mt19937 rng(777);
  for (int round = 0; round < 2000; ++round) {
    std::string sql = heads[rng() % std::size(heads)];
    const int n = static_cast<int>(rng() % 10);
    for (int i = 0; i < n; ++i) {
      sql += ' ';
      sql += words[rng() % std::size(words)];
    }
    auto r = test::parse_statements(sql, dialects[round % std::size(dialects)]);
    if (!r.ok()) {
      EXPECT_FALSE(r.error().message.empty()) << sql;
    }
  }
}

// TiDB options given in an executable comment before an ALTER action: one comment is one option.
TEST(ParserDdlAlterTable, TiDBExecutableCommentOptions) {
  const DialectType T = DialectType::TiDB;
  const Case cases[] = {
      {"ALTER TABLE t /*T! SHARD_ROW_ID_BITS = 4 */", T,
       {"SetTiDBTableOption { option: TiDBTableOption { kind: ShardRowIdBits { bits: 4 }, executable_comment: true }, force: false }"}},
      {"ALTER TABLE t /*T! FORCE AUTO_RANDOM_BASE = 100 */", T, {"AutoRandomBase { value: 100 }, executable_comment: true }, force: true"}},
      {"ALTER TABLE t /*T! FORCE SHARD_ROW_ID_BITS = 4 */", T, {"error: FORCE is only supported with AUTO_RANDOM_BASE in TiDB"}},
      {"ALTER TABLE t /*T![ttl] REMOVE TTL */", T, {"RemoveTiDBTtl { executable_comment: true }"}},
      {"ALTER TABLE t /*T![ttl] REMOVE TTL NOW */", T, {"error: Unexpected tokens in TiDB executable ALTER option"}},
      {"ALTER TABLE t /*T![ttl] REMOVE */", T, {"error: Expected TTL after REMOVE"}},
      {"ALTER TABLE t /*T! FORCE COMMENT = 'x' */", T, {"error: Unsupported TiDB ALTER option in executable comment"}},
      {"ALTER TABLE t /*T! SHARD_ROW_ID_BITS = 4 */ /*T! AUTO_RANDOM_BASE = 2 */", T,
       {"error: Only one TiDB executable ALTER option is allowed per action"}},
      {"ALTER TABLE t REMOVE TTL", T, {"RemoveTiDBTtl { executable_comment: false }"}},
  };
  for (const Case& c : cases) expect_fragments(c, test::statement_debug(c.sql, c.dialect));
}

}  // namespace
}  // namespace zsql
