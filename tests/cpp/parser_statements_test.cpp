// Statement entry and dispatch, UPDATE / DELETE, the routing of CREATE / DROP / ALTER, and the utility
// statements (SET, SHOW, DESCRIBE, GRANT, transactions, ANALYZE, ...), read through the statement loop.
#include <string>
#include <vector>

#include "parser_test_util.hpp"

namespace zsql {
namespace {

using D = DialectType;

// Debug text of each statement of `sql`, or "error: <display text>".
std::vector<std::string> statements(std::string_view sql, D d) {
  auto r = test::parse_statements(sql, d);
  if (!r.ok()) return {"error: " + to_string(r.error())};
  std::vector<std::string> out;
  for (const Expression& e : *r) out.push_back(debug_text(e));
  return out;
}

// Debug text of the only statement of `sql` (or the error / count as text).
std::string one(std::string_view sql, D d = D::Generic) {
  std::vector<std::string> all = statements(sql, d);
  if (all.size() != 1) return "error: " + std::to_string(all.size()) + " statements";
  return all.front();
}

// A statement and the pieces its debug text must contain, in order.
struct Case {
  const char* sql;
  D dialect;
  std::vector<const char*> parts;
};

void expect_parts(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const std::string tree = one(c.sql, c.dialect);
    std::size_t at = 0;
    for (const char* part : c.parts) {
      const std::size_t found = tree.find(part, at);
      EXPECT_NE(found, std::string::npos) << c.sql << "\n  missing (in order): " << part << "\n  tree: " << tree;
      if (found == std::string::npos) break;
      at = found + 1;
    }
  }
}

// A statement kept as text: its node kind and exact text.
struct TextCase {
  const char* sql;
  D dialect;
  const char* expected;  // the whole debug text
};

void expect_texts(const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) EXPECT_EQ(one(c.sql, c.dialect), c.expected) << c.sql;
}

struct ErrorCase {
  const char* sql;
  D dialect;
  const char* message;  // substring of the error's display text
};

void expect_errors(const std::vector<ErrorCase>& cases) {
  for (const ErrorCase& c : cases) {
    const std::string got = one(c.sql, c.dialect);
    EXPECT_EQ(got.rfind("error: ", 0), 0u) << c.sql << "\n  parsed: " << got;
    EXPECT_NE(got.find(c.message), std::string::npos) << c.sql << "\n  got: " << got;
  }
}

// A text as the debug text writes it: double quotes and backslashes escaped.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}
std::string command(std::string_view text) { return "Command(Command { this: " + quoted(text) + " })"; }
std::string raw(std::string_view text) { return "Raw(Raw { sql: " + quoted(text) + " })"; }

// ---- statement entry ----

TEST(ParserStatementsEntry, SemicolonsAndScripts) {
  EXPECT_EQ(one(";;SELECT 1"), one("SELECT 1"));
  expect_errors({{";;", D::Generic, "Unexpected end of input"}});
  // One node per statement, in order.
  std::vector<std::string> script = statements("SELECT 1; UPDATE t SET a = 1; SHOW TABLES; COMMIT", D::Generic);
  ASSERT_EQ(script.size(), 4u);
  EXPECT_EQ(script[0].rfind("Select(", 0), 0u);
  EXPECT_EQ(script[1].rfind("Update(", 0), 0u);
  EXPECT_EQ(script[2].rfind("Show(", 0), 0u);
  EXPECT_EQ(script[3].rfind("Commit(", 0), 0u);
}

TEST(ParserStatementsEntry, ErrorNamesTheFailingStatement) {
  // The second statement fails: the position is inside it, not at the start of the input.
  expect_errors({{"SELECT 1;\nDELETE", D::Generic, "Parse error at line 2"},
                 {"SELECT 1; COMMENT ON TABLE t 'x'", D::Generic, "line 1, column 33: Expected IS in COMMENT ON statement"}});
}

TEST(ParserStatementsEntry, ParenthesisedForms) {
  expect_parts({
      {"((SELECT 1)) AS t", D::Generic, {"Alias(Alias { this: Subquery(Subquery { this: Subquery(", "name: \"t\"",
                                         "alias_explicit_as: false"}},
      {"(1) AS (a, b)", D::Generic, {"Alias(Alias {", "alias: Identifier { name: \"\"", "name: \"a\"", "name: \"b\"",
                                     "alias_explicit_as: true, alias_keyword: Some(\"AS\")"}},
      {"(EXPLAIN SELECT 1)", D::Generic, {"Subquery(Subquery { this: Describe("}},
      {"(explain SELECT 1)", D::Generic, {"Subquery(Subquery { this: Describe("}},
  });
  // A single parenthesis reads no alias: AS is left over for the statement loop.
  expect_errors({{"(SELECT 1) AS t", D::Generic, "Invalid expression / Unexpected token"}});
}

// The tokens of `sql` with the first one turned into an optimizer hint whose text is `hint`.
std::vector<std::string> hinted_statements(std::string_view sql, std::string_view hint) {
  auto tokens = tokenize(std::make_shared<const std::string>(sql), test::test_tokenizer_config(D::Generic));
  EXPECT_TRUE(tokens.ok());
  if (!tokens.ok()) return {};
  std::vector<Token> copy(tokens->begin(), tokens->end());
  copy[0].token_type = TokenType::Hint;
  copy[0].text_data = hint.data();
  copy[0].text_size = static_cast<uint32_t>(hint.size());
  Parser p(std::span<Token>(copy), D::Generic, GuardOptions::standard());
  auto r = p.parse_statements();
  if (!r.ok()) return {"error: " + to_string(r.error())};
  std::vector<std::string> out;
  for (const Expression& e : *r) out.push_back(debug_text(e));
  return out;
}

TEST(ParserStatementsEntry, HintsGoToTheStatementsLeadingComments) {
  std::vector<std::string> update = hinted_statements("h UPDATE t SET a = 1", "  full(t) ");
  ASSERT_EQ(update.size(), 1u);
  EXPECT_NE(update[0].find("leading_comments: [\"/* + full(t) */\"]"), std::string::npos) << update[0];
  // Any other statement kind drops the hint.
  std::vector<std::string> show = hinted_statements("h SHOW TABLES", "x");
  ASSERT_EQ(show.size(), 1u);
  EXPECT_EQ(show[0].find("/* + x */"), std::string::npos) << show[0];
}

TEST(ParserStatementsEntry, ClickHouseWithShortcut) {
  std::vector<std::string> all =
      statements("WITH a AS (SELECT 1) SELECT x::Date + (INTERVAL 1 DAY) FROM a; SELECT 2", D::ClickHouse);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], command("WITH a AS (SELECT 1) SELECT x::Date + (INTERVAL 1 DAY) FROM a"));
  // Preceded by a comment the text does not begin with "WITH " and is parsed normally.
  EXPECT_EQ(one("/* c */ WITH a AS (SELECT 1) SELECT 1 || (2)", D::ClickHouse).rfind("Command(", 0),
            std::string::npos);
}

TEST(ParserStatementsEntry, ClickHouseFallbackRules) {
  // Only when the input's last token is a comma does "Unexpected token: Comma" become a command.
  EXPECT_EQ(one("SELECT 1 FROM t WHERE ,", D::ClickHouse), command("SELECT 1 FROM t WHERE ,"));
  expect_errors({{"SELECT 1 FROM t WHERE , x", D::ClickHouse, "Unexpected token: Comma"},
                 {"SELECT 1 FROM t WHERE ,", D::Generic, "Parse error"}});
  // A fallback inside a nested statement gives a command inside the subquery.
  std::vector<std::string> nested = statements("SELECT 2; (SELECT 1 FROM t WHERE ,", D::ClickHouse);
  ASSERT_EQ(nested.size(), 2u);
  EXPECT_NE(nested[1].find("Command(Command { this: \"SELECT 1 FROM t WHERE ,\" })"), std::string::npos) << nested[1];
}

// ---- dispatch ----

TEST(ParserStatementsDispatch, RawRoutesInClickHouse) {
  expect_texts({
      {"ALTER TABLE t UPDATE x = 1 WHERE y", D::ClickHouse, command("ALTER TABLE t UPDATE x = 1 WHERE y").c_str()},
      {"REPLACE TABLE t (a Int32) ENGINE = Memory", D::ClickHouse, command("REPLACE TABLE t (a Int32) ENGINE = Memory").c_str()},
      {"EXISTS TABLE t", D::ClickHouse, command("EXISTS TABLE t").c_str()},
      {"SHOW TABLES", D::ClickHouse, command("SHOW TABLES").c_str()},
      {"SET max_threads = 1", D::ClickHouse, command("SET max_threads = 1").c_str()},
      {"GRANT SELECT ON t TO u", D::ClickHouse, command("GRANT SELECT ON t TO u").c_str()},
      {"OPTIMIZE TABLE t FINAL", D::ClickHouse, command("OPTIMIZE TABLE t FINAL").c_str()},
      {"SYSTEM FLUSH LOGS", D::ClickHouse, command("SYSTEM FLUSH LOGS").c_str()},
      {"CREATE USER u IDENTIFIED BY 'p'", D::ClickHouse, command("CREATE USER u IDENTIFIED BY 'p'").c_str()},
  });
  // An UPDATE after the statement's semicolon does not make ALTER TABLE raw.
  EXPECT_EQ(statements("ALTER TABLE t DELETE WHERE y; UPDATE t SET a = 1", D::ClickHouse).front().find("Command("),
            std::string::npos);
  EXPECT_EQ(one("EXISTS(SELECT 1)", D::ClickHouse).rfind("Command(", 0), std::string::npos);
}

TEST(ParserStatementsDispatch, WordsAndDialects) {
  expect_texts({
      {"END", D::Generic, command("END").c_str()},
      {"OPTIMIZE t", D::MySQL, command("OPTIMIZE t").c_str()},
      {"RESET SESSION AUTHORIZATION", D::PostgreSQL, command("RESET SESSION AUTHORIZATION").c_str()},
      {"RESET x", D::PostgreSQL, command("RESET x").c_str()},
      {"vacuum", D::PostgreSQL, command("vacuum").c_str()},
      {"LIST a::b", D::Snowflake, command("LIST a::b").c_str()},
      {"VACUUM t . x", D::Generic, command("VACUUM t.x").c_str()},
      {"FORCE CHECKPOINT", D::DuckDB, command("FORCE CHECKPOINT").c_str()},
      {"waitfor delay '00:00:05'", D::TSQL, command("WAITFOR delay '00:00:05'").c_str()},
      {"EXECUTE IMMEDIATE 'SELECT 1'", D::Snowflake, command("EXECUTE IMMEDIATE 'SELECT 1'").c_str()},
      {"CALL p('x', 1)", D::Generic, command("CALL p(x, 1)").c_str()},
      {"DATABASE mydb", D::Teradata,
       "Use(Use { kind: None, this: Identifier { name: \"mydb\", quoted: false, trailing_comments: [], span: None } })"},
  });
  expect_parts({
      {"OPTIMIZE t", D::BigQuery, {"Alias(Alias { this: Column(", "alias_keyword: None"}},
      {"VALUES (1), (2)", D::Generic, {"Values(Values {"}},
      {"TRUNCATE(x)", D::Generic, {"Function(Function { name: \"TRUNCATE\""}},
      {"\"explain\" x", D::Generic, {"Alias(Alias { this: Column("}},
  });
}

TEST(ParserStatementsDispatch, ExpressionStatements) {
  expect_parts({
      {"x AS y", D::Generic, {"alias: Identifier { name: \"y\"", "alias_explicit_as: true, alias_keyword: Some(\"AS\")"}},
      {"x y", D::Generic, {"alias: Identifier { name: \"y\"", "alias_explicit_as: false, alias_keyword: None"}},
      {"1 /* c */", D::Generic, {"Annotated(Annotated { this: Literal(Number(\"1\")), trailing_comments: [\"/* c */\"]"}},
      {"/* lead */ 1", D::Generic, {"Annotated(Annotated { this: Literal(Number(\"1\")), trailing_comments: [\"/* lead */\"]"}},
  });
  EXPECT_EQ(one("a /* c */").rfind("Column(", 0), 0u);
}

// ---- UPDATE and DELETE ----

TEST(ParserStatementsUpdate, Forms) {
  expect_parts({
      {"UPDATE t SET a = 1 FROM u WHERE t.id = u.id", D::PostgreSQL,
       {"Update(Update { table: TableRef { name: Identifier { name: \"t\"", "set: [(Identifier { name: \"a\"",
        "from_clause: Some(From { expressions: [Table(TableRef { name: Identifier { name: \"u\"",
        "where_clause: Some(Where", "from_before_set: false"}},
      {"UPDATE t FROM s SET a = 1", D::TSQL, {"from_clause: Some(", "from_before_set: true"}},
      {"UPDATE db.s.t AS x SET x.a = 1, b = 2 WHERE c", D::Generic,
       {"name: \"t\"", "schema: Some(Identifier { name: \"s\"", "catalog: Some(Identifier { name: \"db\"",
        "alias: Some(Identifier { name: \"x\"", "alias_explicit_as: true", "name: \"x.a\"", "name: \"b\""}},
      {"UPDATE t1, t2 SET t1.a = t2.b", D::MySQL, {"extra_tables: [TableRef { name: Identifier { name: \"t2\""}},
      {"UPDATE t1 INNER JOIN t2 ON t1.id = t2.id SET t1.a = 1", D::MySQL,
       {"table_joins: [Join { this: Table(TableRef { name: Identifier { name: \"t2\"", "on: Some(", "kind: Inner",
        "use_inner_keyword: true"}},
      {"UPDATE t SET a = 1 ORDER BY b LIMIT 10", D::MySQL, {"limit: Some(Literal(Number(\"10\")))", "order_by: Some("}},
      {"UPDATE ONLY t SET a = 1 RETURNING a", D::PostgreSQL, {"only: true", "returning: [Column("}},
  });
  expect_texts({{"UPDATE STATISTICS t WITH FULLSCAN", D::TSQL, command("UPDATE STATISTICS t WITH FULLSCAN").c_str()}});
  // RETURNING must come before ORDER BY: written after it, it is left over.
  expect_errors({{"UPDATE t SET a = 1 WHERE b = 2 ORDER BY c RETURNING d", D::Generic, "Invalid expression"},
                 {"UPDATE t a = 1", D::Generic, "Expected Set"}});
}

TEST(ParserStatementsDelete, Forms) {
  expect_parts({
      {"DELETE FROM t WHERE a = 1", D::Generic, {"name: \"t\"", "tables: [], tables_from_using: false", "no_from: false"}},
      {"DELETE t WHERE a = 1", D::TSQL, {"name: \"t\"", "no_from: true"}},
      {"DELETE t1, t2 FROM t1 INNER JOIN t2 ON t1.a = t2.a", D::MySQL,
       {"tables: [TableRef { name: Identifier { name: \"t1\"", "name: \"t2\"", "joins: [Join {"}},
      {"DELETE FROM t1, t2 USING t1 JOIN t2 ON t1.a = t2.a WHERE t1.b = 1", D::MySQL,
       {"using: [TableRef { name: Identifier { name: \"t1\"", "tables: [TableRef { name: Identifier { name: \"t1\"",
        "name: \"t2\"", "tables_from_using: true", "joins: [Join {"}},
      {"DELETE FROM t USING s, (SELECT 1) AS x (c) WHERE t.a = s.a", D::PostgreSQL,
       {"using: [TableRef { name: Identifier { name: \"s\"", "TableRef { name: Identifier { name: \"\"",
        "alias: Some(Identifier { name: \"x\"", "column_aliases: [Identifier { name: \"c\"", "hints: [Subquery("}},
      {"DELETE FROM t USING (VALUES (1)) AS v", D::PostgreSQL, {"hints: [Paren(Paren { this: Values("}},
      {"DELETE FROM t FORCE INDEX (i) WHERE a", D::MySQL, {"alias: None", "force_index: Some(\"i\")"}},
      {"DELETE FROM t WHERE a ORDER BY b LIMIT 1 RETURNING *", D::Generic,
       {"limit: Some(", "order_by: Some(", "returning: [Star("}},
      {"DELETE FROM t IN PARTITION p WHERE x", D::ClickHouse, {"where_clause: Some("}},
  });
  // FORCE without INDEX is no alias either.
  EXPECT_EQ(one("DELETE FROM t force WHERE a", D::MySQL).find("alias: Some"), std::string::npos);
}

// ---- CREATE, DROP and ALTER routing ----

TEST(ParserStatementsRouting, CreateFormsBuiltHere) {
  expect_parts({
      {"CREATE SYNONYM s FOR db.t", D::Oracle,
       {"CreateSynonym(CreateSynonym { name: TableRef { name: Identifier { name: \"s\"",
        "target: TableRef { name: Identifier { name: \"t\"", "schema: Some(Identifier { name: \"db\""}},
  });
  expect_texts({
      {"CREATE TEMPORARY MACRO m AS 1", D::DuckDB, raw("CREATE TEMPORARY MACRO m AS 1").c_str()},
      {"CREATE OR REPLACE STREAMING TABLE t AS SELECT 1", D::Databricks,
       raw("CREATE OR REPLACE STREAMING TABLE t AS SELECT 1").c_str()},
      {"CREATE OR REPLACE FILE FORMAT f TYPE = CSV", D::Snowflake, raw("CREATE OR REPLACE FILE FORMAT f TYPE = CSV").c_str()},
  });
  expect_errors({{"CREATE SYNONYM s db.t", D::Oracle, "Expected For"}});
}

TEST(ParserStatementsRouting, DefinerHeadEndsAtTheSemicolon) {
  // DEFINER = without a VIEW after it must not swallow the next statement.
  std::vector<std::string> all = statements("CREATE DEFINER = admin; SELECT 1", D::MySQL);
  ASSERT_EQ(all.size(), 2u) << all.front();
  EXPECT_EQ(all[1].rfind("Select(", 0), 0u);
}

TEST(ParserStatementsRouting, Drop) {
  expect_parts({
      {"DROP NAMESPACE IF EXISTS a.b CASCADE", D::Generic,
       {"DropNamespace(DropNamespace { name: Identifier { name: \"a.b\"", "if_exists: true, cascade: true"}},
      {"DROP NAMESPACE a RESTRICT", D::Generic, {"cascade: false"}},
      {"DROP DOMAIN d", D::PostgreSQL, {"DropType(DropType { name: TableRef { name: Identifier { name: \"d\""}},
      {"DROP VIEW IF EXISTS s.v", D::Generic, {"DropView(DropView {", "name: \"v\"", "schema: Some(Identifier { name: \"s\"",
                                               "if_exists: true, materialized: false"}},
      {"DROP MATERIALIZED VIEW v", D::Generic, {"materialized: true"}},
      {"DROP VIEW v ON CLUSTER c SYNC", D::ClickHouse, {"if_exists: false, materialized: false"}},
      {"DROP DATABASE IF EMPTY db SYNC", D::ClickHouse, {"name: \"db\"", "if_exists: false, sync: true"}},
      {"DROP DATABASE IF EXISTS db", D::Generic, {"if_exists: true, sync: false"}},
  });
  expect_texts({
      {"DROP USER u ON CLUSTER c", D::ClickHouse, command("DROP USER u ON CLUSTER c").c_str()},
      {"drop settings profile p", D::ClickHouse, command("DROP SETTINGS profile p").c_str()},
      {"DROP FILE FORMAT f", D::Snowflake, command("DROP FILE FORMAT f").c_str()},
      {"DROP TAG t", D::Snowflake, command("DROP TAG t").c_str()},
  });
  // In PostgreSQL SYNC is left for the statement loop.
  expect_errors({
      {"DROP FOO x", D::PostgreSQL,
       "Expected TABLE, VIEW, INDEX, SCHEMA, DATABASE, FUNCTION, PROCEDURE, SEQUENCE, TRIGGER, TYPE, or NAMESPACE after "
       "DROP, got Var"},
      {"DROP FILE f", D::Snowflake, "after DROP, got"},
      {"DROP DATABASE db SYNC", D::PostgreSQL, "Invalid expression"},
      {"DROP", D::Generic, "after DROP, got Drop"},
  });
}

TEST(ParserStatementsRouting, AlterKeptAsTextAndSession) {
  expect_texts({
      {"ALTER USER u SET x = 1", D::PostgreSQL, raw("ALTER USER u SET x = 1").c_str()},
      {"ALTER SESSION", D::Snowflake, command("ALTER SESSION").c_str()},
  });
  expect_parts({
      {"ALTER SESSION SET a = 1, b = 'x', c = TRUE, d = word", D::Snowflake,
       {"AlterSession(AlterSession { expressions: [SetItem(", "value: Literal(Number(\"1\"))",
        "value: Literal(String(\"x\"))", "value: Boolean(BooleanLiteral { value: true })",
        "value: Var(Var { this: \"word\" })", "unset: None"}},
      {"ALTER SESSION UNSET a, b", D::Snowflake,
       {"expressions: [Identifier(Identifier { name: \"a\"", "name: \"b\"", "unset: Some(Boolean("}},
  });
}

TEST(ParserStatementsRouting, AlterTableHeadAndOptions) {
  expect_parts({
      {"ALTER TABLE IF EXISTS ONLY t ALGORITHM = inplace, LOCK = none", D::MySQL,
       {"AlterTable(AlterTable { name: TableRef { name: Identifier { name: \"t\"", "only: true", "actions: [], if_exists: true",
        "algorithm: Some(\"INPLACE\"), lock: Some(\"NONE\")"}},
      {"ALTER ICEBERG TABLE t ALGORITHM = copy", D::Snowflake, {"table_modifier: Some(\"ICEBERG\")"}},
      {"ALTER TABLE t ON CLUSTER c ALGORITHM = x SETTINGS a = 1", D::ClickHouse, {"on_cluster: Some("}},
  });
}

TEST(ParserStatementsDml, ReplaceAndUndrop) {
  expect_parts({
      {"REPLACE INTO t (a, b) VALUES (1, 2), (3, 4)", D::MySQL,
       {"Insert(Insert {", "columns: [Identifier { name: \"a\"", "name: \"b\"", "values: [[Literal(Number(\"1\"))",
        "[Literal(Number(\"3\"))", "is_replace: true"}},
      {"REPLACE t SELECT * FROM s", D::MySQL, {"query: Some(Select(", "is_replace: true"}},
      {"REPLACE INTO db.t () VALUES ()", D::MySQL, {"name: \"t\"", "schema: Some(Identifier { name: \"db\"", "values: [[]]"}},
      {"REPLACE('abc', 'b', 'x')", D::Generic, {"Function(Function { name: \"REPLACE\", args: [Literal(String(\"abc\"))"}},
      {"UNDROP TABLE t", D::Snowflake, {"Undrop(Undrop { kind: \"TABLE\""}},
      {"UNDROP DYNAMIC TABLE t", D::Snowflake, {"kind: \"DYNAMIC TABLE\""}},
      {"undrop streamlit s", D::Snowflake, {"kind: \"STREAMLIT\""}},
      {"UNDROP SCHEMA IF EXISTS s RENAME TO s2", D::Snowflake, {"if_exists: true", "rename_to: Some(TableRef { name: Identifier { name: \"s2\""}},
  });
  expect_errors({{"UNDROP VIEW v", D::Snowflake, "Expected TABLE, SCHEMA, DATABASE, or Snowflake object kind after UNDROP"},
                 {"REPLACE INTO t (a VALUES (1)", D::MySQL, "Expected RParen"}});
  // UNDROP is a statement only in Snowflake.
  EXPECT_EQ(one("UNDROP t", D::Generic).rfind("Undrop(", 0), std::string::npos);
}

// ---- SET ----

TEST(ParserStatementsSet, Items) {
  expect_parts({
      {"SET x = 1, GLOBAL y TO 2, z", D::MySQL,
       {"name: \"x\"", "kind: None, no_equals: false", "name: \"y\"", "kind: Some(\"GLOBAL\")", "name: \"z\"",
        "value: Identifier(Identifier { name: \"\""}},
      {"SET VARIABLE v = 1", D::Generic, {"name: \"v\"", "kind: Some(\"VARIABLE\")"}},
      {"SET VAR = 1", D::Generic, {"name: \"VAR\"", "kind: None"}},
      {"SET x 5", D::Generic, {"no_equals: true"}},
      {"SET NOCOUNT on", D::TSQL, {"name: \"NOCOUNT on\"", "value: Identifier(Identifier { name: \"\""}},
      {"SET IDENTITY_INSERT dbo.t on", D::TSQL,
       {"name: \"IDENTITY_INSERT\"", "value: Tuple(Tuple { expressions: [Table(", "name: \"ON\"", "no_equals: true"}},
      {"SET TRANSACTION READ ONLY, ISOLATION LEVEL READ COMMITTED", D::Generic,
       {"name: \"TRANSACTION\"", "name: \"READ ONLY, ISOLATION LEVEL READ COMMITTED\""}},
      {"SET @@session.sql_mode = 'x'", D::MySQL, {"name: \"@@session.sql_mode\""}},
      {"SET SESSION AUTHORIZATION DEFAULT", D::PostgreSQL,
       {"name: \"SESSION AUTHORIZATION\"", "name: \"DEFAULT\"", "no_equals: true"}},
      {"SET QUERY_BAND = NONE FOR SESSION VOLATILE", D::Teradata,
       {"QueryBand(QueryBand { this: Var(Var { this: \"NONE\" }), scope: Some(Var(Var { this: \"SESSION VOLATILE\" }))"}},
  });
  expect_texts({{"SET STATISTICS IO ON", D::TSQL, command("SET STATISTICS IO ON").c_str()}});
  expect_errors({
      {"SET SESSION AUTHORIZATION", D::PostgreSQL, "Expected user name or DEFAULT after SET SESSION AUTHORIZATION"},
      {"SET IDENTITY_INSERT t 1", D::TSQL, "Expected ON or OFF after SET IDENTITY_INSERT table"},
  });
}

// ---- SHOW, DESCRIBE, EXPLAIN ----

TEST(ParserStatementsShow, Forms) {
  expect_parts({
      {"SHOW", D::Generic, {"Show(Show { this: \"\", terse: false"}},
      {"show full processlist", D::MySQL, {"this: \"FULL PROCESSLIST\""}},
      {"SHOW TERSE TABLES HISTORY LIKE 'a%' IN ACCOUNT", D::Snowflake,
       {"this: \"TABLES\", terse: true, history: true", "like: Some(Literal(String(\"a%\")))",
        "scope_kind: Some(\"ACCOUNT\"), scope: None"}},
      {"SHOW TABLES IN db", D::Snowflake, {"scope_kind: Some(\"SCHEMA\"), scope: Some(Table("}},
      {"SHOW SCHEMAS IN db", D::Snowflake, {"scope_kind: None, scope: Some(Table("}},
      {"SHOW PRIMARY KEYS IN t", D::Snowflake, {"scope_kind: Some(\"TABLE\")"}},
      {"SHOW TABLES IN DATABASE LIMIT 5", D::Snowflake,
       {"scope_kind: Some(\"DATABASE\"), scope: None", "limit: Some(Limit { this: Literal(Number(\"5\"))"}},
      {"SHOW CREATE TABLE db.t", D::MySQL, {"this: \"CREATE TABLE\"", "target: Some(Table("}},
      {"SHOW GRANTS ON TABLE t", D::Generic, {"this: \"GRANTS ON TABLE\"", "target: Some(Identifier(Identifier { name: \"t\""}},
      {"SHOW ENGINE InnoDB STATUS", D::MySQL, {"this: \"ENGINE\"", "name: \"InnoDB\"", "mutex: Some(false)"}},
      {"SHOW a, b", D::Generic, {"this: \"A, B\""}},
      {"SHOW PLAN JSON 12", D::Generic, {"this: \"PLAN JSON\"", "target: Some(Literal(Number(\"12\")))"}},
      {"SHOW GRANTS FOR ROLE r", D::Generic, {"for_target: Some(Identifier(Identifier { name: \"ROLE r\""}},
      {"SHOW COLUMNS FROM db.t", D::MySQL, {"from: Some(Identifier(Identifier { name: \"t\"", "db: Some(Identifier(Identifier { name: \"db\""}},
      {"SHOW FULL COLUMNS FROM db.t", D::MySQL, {"db: None"}},
      {"SHOW TABLES LIKE 'x' WITH PRIVILEGES select, usage", D::Generic, {"privileges: [\"SELECT\", \"USAGE\"]"}},
  });
  expect_errors({{"SHOW TABLES IN", D::Generic, "Parse error"}, {"SHOW TABLES OFFSET 5", D::Generic, "Invalid expression"}});
}

TEST(ParserStatementsDescribe, Forms) {
  expect_parts({
      {"DESCRIBE EXTENDED t", D::Spark, {"Describe(Describe { target: Table(", "extended: true", "style: None"}},
      {"EXPLAIN (ANALYZE, BUFFERS) SELECT 1", D::PostgreSQL, {"target: Select(", "style: Some(\"ANALYZE\")"}},
      {"EXPLAIN (ANALYZE FALSE) SELECT 1", D::PostgreSQL, {"style: None"}},
      {"EXPLAIN (SELECT 1)", D::PostgreSQL, {"target: Subquery("}},
      {"DESCRIBE FUNCTION f(INT, VARCHAR(10))", D::Generic, {"kind: Some(\"FUNCTION\")", "params: [\"INT\", \"VARCHAR ( 10 )\"]"}},
      {"DESCRIBE t PARTITION (ds = '1')", D::Hive, {"partition: Some(Partition(Partition { expressions: [Eq("}},
      {"DESCRIBE TABLE t AS JSON", D::Generic, {"kind: Some(\"TABLE\")", "as_json: true"}},
      {"DESCRIBE TABLE t TYPE = Stage", D::Snowflake, {"properties: [(\"type\", \"Stage\")]"}},
  });
  expect_texts({{"DESCRIBE t", D::ClickHouse, command("DESCRIBE t").c_str()}});
}

// ---- GRANT and REVOKE ----

TEST(ParserStatementsGrant, Forms) {
  expect_parts({
      {"GRANT SELECT (a, b) ON t TO u", D::Generic, {"Privilege { name: \"SELECT\", columns: [\"a\", \"b\"] }"}},
      {"GRANT SELECT, insert ON TABLE s.t TO ROLE r, GROUP g, SHARE sh WITH GRANT OPTION", D::Snowflake,
       {"name: \"SELECT\"", "name: \"INSERT\"", "kind: Some(\"TABLE\")", "securable: Identifier { name: \"s.t\"",
        "is_role: true", "is_group: true", "is_share: true", "grant_option: true"}},
      {"GRANT ALL PRIVILEGES ON *.* TO u", D::MySQL, {"name: \"ALL PRIVILEGES\"", "name: \"*.*\""}},
      {"GRANT USAGE ON FILE FORMAT f TO r", D::Snowflake, {"kind: Some(\"FILE FORMAT\")"}},
      {"GRANT EXECUTE ON FUNCTION f(INT, VARCHAR) TO u", D::Generic, {"function_params: [\"INT\", \"VARCHAR\"]"}},
      {"GRANT SELECT ON t TO u AS \"Owner\"", D::Generic, {"as_principal: Some(Identifier { name: \"Owner\", quoted: false"}},
      {"GRANT ON t TO u", D::Generic, {"privileges: []"}},
      {"REVOKE GRANT OPTION FOR SELECT ON t FROM u CASCADE", D::Generic,
       {"Revoke(Revoke {", "grant_option: true, cascade: true, restrict: false"}},
      {"REVOKE SELECT ON t FROM u RESTRICT", D::Generic, {"grant_option: false, cascade: false, restrict: true"}},
  });
  expect_texts({
      {"GRANT admin TO alice", D::Generic, command("GRANT admin TO alice").c_str()},
      {"REVOKE admin FROM alice", D::Generic, command("REVOKE admin FROM alice").c_str()},
      {"GRANT f(ON) TO u", D::Generic, command("GRANT f(ON) TO u").c_str()},
  });
  std::vector<std::string> two = statements("GRANT r TO u; GRANT SELECT ON t TO v", D::Generic);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0], command("GRANT r TO u"));
  EXPECT_EQ(two[1].rfind("Grant(", 0), 0u);
  expect_errors({
      {"REVOKE GRANT SELECT ON t FROM u", D::Generic, "Expected OPTION after GRANT in REVOKE"},
      {"GRANT USAGE ON FILE f TO r", D::Snowflake, "Expected To"},
      {"GRANT EXECUTE ON FUNCTION f(VARCHAR(10)) TO u", D::Generic, "Expected RParen"},
  });
}

// ---- transactions, blocks, FOR ----

TEST(ParserStatementsTransactions, BeginCommitRollbackEnd) {
  expect_texts({
      {"BEGIN", D::Generic, "Transaction(Transaction { this: None, modes: None, mark: None })"},
      {"COMMIT", D::Generic, "Commit(Commit { chain: None, this: None, durability: None })"},
      {"ROLLBACK TO", D::Generic, "Rollback(Rollback { savepoint: None, this: None })"},
  });
  expect_parts({
      {"BEGIN TRAN t1 WITH MARK 'nightly'", D::TSQL, {"this: Some(Identifier(Identifier { name: \"t1\"",
                                                     "mark: Some(Literal(String(\"nightly\")))"}},
      {"BEGIN TRANSACTION WITH MARK", D::TSQL, {"mark: Some(Literal(String(\"\")))"}},
      {"BEGIN TRANSACTION", D::Generic, {"this: None", "mark: Some(Identifier(Identifier { name: \"TRANSACTION\""}},
      {"BEGIN DEFERRED TRANSACTION", D::SQLite, {"this: Some(Identifier(Identifier { name: \"DEFERRED\""}},
      {"BEGIN TRANSACTION a b, c", D::Generic, {"name: \"a\"", "modes: Some(Identifier(Identifier { name: \"b, c\""}},
      {"COMMIT WORK", D::Generic, {"this: Some(Identifier(Identifier { name: \"TRANSACTION\""}},
      {"COMMIT TRAN t AND NO CHAIN", D::TSQL, {"chain: Some(Boolean(BooleanLiteral { value: false }))", "name: \"t\""}},
      {"COMMIT TRANSACTION AND CHAIN", D::Generic, {"chain: Some(Boolean(BooleanLiteral { value: true }))",
                                                    "name: \"TRANSACTION\""}},
      {"COMMIT WITH (DELAYED_DURABILITY = OFF)", D::TSQL, {"durability: Some(Boolean(BooleanLiteral { value: false }))"}},
      {"COMMIT WITH (OTHER_OPTION = 1)", D::TSQL, {"durability: None"}},
      {"ROLLBACK WORK TO s1", D::Generic, {"savepoint: Some(Identifier(Identifier { name: \"s1\"", "this: None"}},
      {"ROLLBACK TRAN", D::TSQL, {"savepoint: None, this: Some(Identifier(Identifier { name: \"TRANSACTION\""}},
      {"END TRANSACTION AND CHAIN", D::PostgreSQL, {"Commit(Commit { chain: Some(Boolean(BooleanLiteral { value: true }))"}},
      {"START TRANSACTION ISOLATION LEVEL SERIALIZABLE, READ WRITE", D::MySQL,
       {"modes: Some(Identifier(Identifier { name: \"ISOLATION LEVEL SERIALIZABLE, READ WRITE\"", "name: \"START\""}},
  });
  EXPECT_EQ(one("BEGIN ISOLATION LEVEL READ COMMITTED", D::Generic).rfind("Command(Command { this: \"BEGIN", 0), 0u);
  expect_errors({{"START WORK", D::Generic, "Expected Transaction"}});
}

TEST(ParserStatementsTransactions, TryCatchBlocks) {
  const std::string nested = one(
      "BEGIN TRY SELECT 1; BEGIN TRY SELECT 2 END TRY BEGIN CATCH SELECT 3 END CATCH END TRY "
      "BEGIN CATCH SELECT 4 END CATCH",
      D::TSQL);
  ASSERT_EQ(nested.rfind("TryCatch(TryCatch { try_body: [Select(", 0), 0u) << nested;
  EXPECT_NE(nested.find("TryCatch(TryCatch { try_body: [Select(", 10), std::string::npos) << nested;
  EXPECT_NE(nested.find("Number(\"4\")"), std::string::npos);
  expect_texts({{"BEGIN TRY END TRY", D::TSQL, "TryCatch(TryCatch { try_body: [], catch_body: None })"}});
  expect_parts({{"BEGIN CATCH SELECT 1 END CATCH", D::TSQL, {"try_body: [], catch_body: Some([Select("}}});
  expect_errors({{"BEGIN TRY SELECT 1", D::TSQL, "Expected END TRY"},
                 {"BEGIN TRY SELECT FROM END TRY", D::TSQL, "Parse error"}});
}

TEST(ParserStatementsTransactions, ForLoops) {
  expect_parts({
      {"FOR x IN (SELECT 1) DO SELECT 2", D::Generic, {"ForIn(ForIn { this: In(", "expression: Select("}},
      {"FOR x IN (SELECT 1) SELECT 2", D::Generic, {"ForIn(ForIn { this: In("}},
  });
  expect_errors({{"FOR;", D::Generic, "Expected expression after FOR"}});
}

// ---- utility statements ----

TEST(ParserStatementsUtility, CommentOn) {
  expect_parts({
      {"comment on view v is 'x'", D::PostgreSQL, {"this: Identifier(Identifier { name: \"v\"", "kind: \"VIEW\""}},
      {"COMMENT IF EXISTS ON TABLE t IS 'x'", D::Generic, {"exists: true"}},
      {"COMMENT ON MATERIALIZED VIEW mv IS 'x'", D::Generic, {"kind: \"VIEW\"", "materialized: true"}},
      {"COMMENT ON COLUMN s.t.c IS 'x'", D::Generic, {"name: \"c\"", "table: Some(Identifier { name: \"s.t\""}},
      {"COMMENT ON FUNCTION f(integer, text) IS 'x'", D::PostgreSQL, {"name: \"f(integer, text)\""}},
      {"COMMENT ON FUNCTION f(double precision) IS 'x'", D::PostgreSQL, {"name: \"f(double, precision)\""}},
      {"COMMENT ON PROCEDURE p IS NULL", D::Generic, {"name: \"p\"", "expression: Null"}},
      {"COMMENT ON TABLE \"T\" IS 'x'", D::Generic, {"name: \"T\", quoted: false"}},
  });
  expect_errors({{"COMMENT ON TABLE t 'x'", D::Generic, "Expected IS in COMMENT ON statement"},
                 {"COMMENT IF ON TABLE t IS 'x'", D::Generic, "Expected On"}});
}

TEST(ParserStatementsUtility, Declare) {
  expect_parts({
      {"DECLARE x INT = 5", D::TSQL, {"name: \"x\"", "kind: Some(\"INT\"), default: Some(Literal(Number(\"5\")))"}},
      {"DECLARE a INT, b TEXT", D::Generic, {"name: \"a\"", "kind: Some(\"INT\")", "name: \"b\"", "kind: Some(\"TEXT\")"}},
      {"DECLARE a, b, c INT", D::Generic, {"name: \"a\"", "kind: Some(\"INT\")", "additional_names: [Identifier(Identifier { name: \"b\"", "name: \"c\""}},
      {"DECLARE a, b", D::Generic, {"name: \"a\"", "kind: None", "name: \"b\"", "kind: None"}},
      {"DECLARE c CURSOR FOR SELECT a FROM t", D::Generic, {"kind: Some(\"CURSOR FOR SELECT a FROM t\")"}},
      {"DECLARE t TABLE (id INT, name TEXT)", D::TSQL, {"kind: Some(\"TABLE (id INT, name TEXT)\")"}},
      {"DECLARE x AS INT", D::TSQL, {"has_as: true"}},
      {"DECLARE OR REPLACE VARIABLE v INT DEFAULT 0", D::Databricks, {"name: \"v\"", "replace: true"}},
      {"DECLARE 'name' INT", D::Generic, {"name: \"name\", quoted: true"}},
  });
  expect_errors({{"DECLARE;", D::Generic, "Failed to parse DECLARE statement"},
                 {"DECLARE a, b INT, c TEXT", D::Generic, "Invalid expression"}});
  std::vector<std::string> block = statements("DECLARE x INT; BEGIN SELECT 1; BEGIN SELECT 2; END; END; SELECT 3", D::Snowflake);
  ASSERT_EQ(block.size(), 2u);
  EXPECT_EQ(block[0], command("DECLARE x INT; BEGIN SELECT 1; BEGIN SELECT 2; END; END"));
}

TEST(ParserStatementsUtility, Analyze) {
  expect_texts({{"ANALYZE", D::Generic,
                 "Analyze(Analyze { kind: None, this: None, options: [], mode: None, partition: None, expression: None, "
                 "properties: [], columns: [] })"}});
  expect_parts({
      {"ANALYZE verbose skip_locked t", D::PostgreSQL, {"kind: None", "name: \"t\"", "name: \"VERBOSE\"", "name: \"SKIP_LOCKED\""}},
      {"ANALYZE BUFFER_USAGE_LIMIT 256 t", D::PostgreSQL, {"name: \"BUFFER_USAGE_LIMIT 256\""}},
      {"ANALYZE TABLES from db", D::Generic, {"kind: Some(\"TABLES FROM\"), this: Some(Identifier(Identifier { name: \"db\""}},
      {"ANALYZE NO_WRITE_TO_BINLOG TABLE t", D::MySQL, {"kind: Some(\"TABLE\")", "name: \"NO_WRITE_TO_BINLOG\""}},
      {"ANALYZE TABLE t (a, b)", D::Generic, {"columns: [\"a\", \"b\"]"}},
      {"ANALYZE COMPUTE STATISTICS", D::Generic, {"this: None", "expression: Some(AnalyzeStatistics(AnalyzeStatistics { kind: \"COMPUTE\""}},
      {"ANALYZE TABLE t COMPUTE DELTA STATISTICS NOSCAN", D::Databricks,
       {"option: Some(Identifier(Identifier { name: \"DELTA\"", "this: Some(Identifier(Identifier { name: \"NOSCAN\""}},
      {"ANALYZE TABLE t COMPUTE STATISTICS SAMPLE 10 PERCENT", D::Generic, {"AnalyzeSample(AnalyzeSample { kind: \"PERCENT\""}},
      {"ANALYZE TABLE t WITH SYNC MODE PROPERTIES ('a' = 'b')", D::StarRocks,
       {"mode: Some(Identifier(Identifier { name: \"WITH SYNC MODE\"", "Property(Property { this: Literal(String(\"a\")), value: Some(Literal(String(\"b\")))"}},
      {"ANALYZE t WITH (k = 1, flag)", D::Generic, {"Property(Property {", "value: Some(", "Property(Property {", "value: None"}},
      {"ANALYZE TABLE t UPDATE HISTOGRAM ON c WITH SYNC MODE WITH 8 BUCKETS", D::MySQL,
       {"AnalyzeHistogram(AnalyzeHistogram { this: Identifier(Identifier { name: \"UPDATE\"", "name: \"WITH SYNC MODE WITH 8 BUCKETS\""}},
      {"ANALYZE TABLE t UPDATE HISTOGRAM ON a USING DATA 'it''s'", D::MySQL, {"name: \"USING DATA 'it''s'\""}},
      {"ANALYZE TABLE t VALIDATE STRUCTURE CASCADE COMPLETE online INTO x", D::Oracle,
       {"kind: \"STRUCTURE\"", "name: \"CASCADE COMPLETE ONLINE\"", "expression: Some(Table("}},
      {"ANALYZE TABLE t LIST CHAINED ROWS INTO TEMPORARY UNLOGGED TABLE x", D::Oracle, {"AnalyzeListChainedRows(AnalyzeListChainedRows { expression: Some(Table("}},
      {"ANALYZE TABLE t DELETE SYSTEM STATISTICS", D::Oracle, {"AnalyzeDelete(AnalyzeDelete { kind: Some(\"SYSTEM\")"}},
      {"ANALYZE TABLE t PREDICATE COLUMNS", D::Generic, {"name: \"PREDICATE COLUMNS\""}},
      {"ANALYZE TABLE t PARTITION (a = 1, b = 2)", D::Hive, {"partition: Some(Partition(Partition { expressions: [Eq(", "Eq(", "subpartition: false"}},
  });
  expect_errors({{"ANALYZE TABLE t ()", D::Generic, "Expected identifier"},
                 {"ANALYZE t WITH x", D::Generic, "Invalid expression"}});
}

TEST(ParserStatementsUtility, LockingSplitKillUseInstall) {
  expect_parts({
      {"LOCKING ROW FOR ACCESS SELECT * FROM t", D::Teradata,
       {"LockingProperty(LockingProperty { this: None, kind: \"ROW\", for_or_in: Some(Var(Var { this: \"FOR\" })), "
        "lock_type: Some(Var(Var { this: \"ACCESS\" })), override_: None", "expression: Select("}},
      {"locking table t in excl override select 1", D::Teradata,
       {"kind: \"TABLE\"", "this: \"IN\"", "this: \"EXCLUSIVE\"", "override_: Some(Boolean("}},
      {"LOCKING TABLE t FOR ACCESS SELECT a FROM t UNION SELECT b FROM u", D::Teradata, {"expression: Union("}},
      {"SPLIT TABLE t BETWEEN (0) AND (100) REGIONS 10", D::TiDB,
       {"partition_scope: Table", "index: None", "Between { lower: [Literal(Number(\"0\"))], upper: [Literal(Number(\"100\"))], regions: 10 }"}},
      {"SPLIT PARTITION TABLE t PARTITION (p0) BY (1)", D::TiDB, {"partition_scope: Partitions { names: [Identifier { name: \"p0\""}},
      {"SPLIT PARTITION TABLE t BETWEEN (0) AND (100) REGIONS 0", D::TiDB, {"partition_scope: AllPartitions", "regions: 0"}},
      {"FLASHBACK TABLE t TO t2", D::TiDB, {"rename_to: Some(Identifier { name: \"t2\""}},
      {"KILL 123", D::MySQL, {"Kill(Kill { this: Literal(Number(\"123\")), kind: None })"}},
      {"kill query 123", D::MySQL, {"kind: Some(\"QUERY\")"}},
      {"USE a.b", D::Generic, {"kind: None, this: Identifier { name: \"a.b\""}},
      {"use role analyst", D::Snowflake, {"kind: Some(Role)"}},
      {"USE SECONDARY ROLES r1, r2", D::Snowflake, {"kind: Some(SecondaryRoles), this: Identifier { name: \"r1, r2\""}},
      {"USE SECONDARY ROLES", D::Snowflake, {"name: \"ALL\""}},
      {"INSTALL ext FROM 'repo'", D::DuckDB, {"from_: Some(Literal(String(\"repo\"))), force: None"}},
      {"FORCE INSTALL ext", D::DuckDB, {"force: Some(Boolean(BooleanLiteral { value: true }))"}},
  });
  expect_errors({
      {"SPLIT TABLE t BETWEEN (0) AND (100) REGIONS -1", D::TiDB, "SPLIT TABLE region count must be a non-negative integer"},
      {"SPLIT TABLE t BETWEEN (0) AND (100) REGIONS 1.5", D::TiDB, "Invalid number: 1.5"},
      {"SPLIT TABLE t BETWEEN (0) AND (100) 16", D::TiDB, "Expected REGIONS in SPLIT TABLE"},
      {"SPLIT TABLE t REGIONS 4", D::TiDB, "Expected BETWEEN or BY in SPLIT TABLE"},
      {"SPLIT TABLE t BY 10", D::TiDB, "Expected LParen"},
      {"LOCKING FOR ACCESS SELECT 1", D::Teradata, "Expected LOCKING clause"},
      {"USE DATABASE;", D::Generic, "Expected identifier"},
  });
}

TEST(ParserStatementsUtility, TruncatePragmaPivot) {
  expect_parts({
      {"TRUNCATE TABLE IF EXISTS ONLY t1, ONLY t2 *, t3 RESTART IDENTITY CASCADE", D::PostgreSQL,
       {"target: Table, if_exists: true", "name: \"t1\"", "only: true", "cascade: true", "name: \"t2\"", "only: true",
        "star: true", "name: \"t3\"", "star: false", "identity: Some(Restart), restrict: false"}},
      {"TRUNCATE t *", D::PostgreSQL, {"extra_tables: [TruncateTableEntry { table: TableRef { name: Identifier { name: \"t\"", "star: true"}},
      {"TRUNCATE t CONTINUE IDENTITY RESTRICT", D::PostgreSQL, {"identity: Some(Continue), restrict: true"}},
      {"TRUNCATE DATABASE d", D::Generic, {"target: Database"}},
      {"TRUNCATE TABLE t WITH (PARTITIONS (1, 3 TO 5))", D::TSQL,
       {"hints: [WithTableHint(WithTableHint { expressions: [Anonymous(Anonymous { this: Identifier(Identifier { name: \"PARTITIONS\"",
        "PartitionRange(PartitionRange { this: Literal(Number(\"3\")), expression: Some(Literal(Number(\"5\")))"}},
      {"TRUNCATE TABLE db.t ON CLUSTER c SETTINGS alter_sync = 2", D::ClickHouse, {"on_cluster: Some("}},
      {"PRAGMA table_info('t')", D::SQLite, {"name: \"table_info\"", "args: [Literal(String(\"t\"))]", "use_assignment_syntax: false"}},
      {"PRAGMA main.journal_mode = WAL", D::SQLite, {"schema: Some(Identifier { name: \"main\"", "use_assignment_syntax: true"}},
      {"PRAGMA foreign_keys = On", D::SQLite, {"value: Some(Var(Var { this: \"on\" }))"}},
      {"PRAGMA f(ON, off, 3)", D::SQLite, {"args: [Var(Var { this: \"on\" }), Var(Var { this: \"off\" }), Literal(Number(\"3\"))]"}},
      {"PRAGMA f()", D::SQLite, {"args: [], use_assignment_syntax: false"}},
      {"PIVOT cities ON year IN (2000, 2010,) USING sum(population) AS total GROUP BY country", D::DuckDB,
       {"Pivot(Pivot { this: Column(", "expressions: [In(In {", "Number(\"2010\")", "using: [Alias(", "group: Some(", "unpivot: false"}},
      {"UNPIVOT monthly ON jan, feb INTO NAME month VALUE sales", D::DuckDB, {"unpivot: true", "into: Some("}},
      {"PIVOT (SELECT * FROM t) ON k USING count(*)", D::DuckDB, {"this: Subquery("}},
      {"PIVOT t ON a USING sum(x)::DOUBLE", D::DuckDB, {"using: [Cast(Cast {", "double_colon_syntax: true"}},
      {"PIVOT_WIDER t ON a", D::DuckDB, {"Pivot(Pivot {"}},
  });
  expect_errors({{"PRAGMA f(1,)", D::SQLite, "Parse error"}});
}

// ---- statements kept as text ----

TEST(ParserStatementsText, CommandsRebuiltFromTokens) {
  expect_texts({
      {"UNLOAD ('SELECT 1') TO 'out/p'", D::Redshift, command("UNLOAD ('SELECT 1') TO 'out/p'").c_str()},
      {"UNLOAD f(a, b)", D::Redshift, command("UNLOAD f (a, b)").c_str()},
      {"UNLOAD ARRAY['a', 'b'] x", D::Generic, command("UNLOAD ARRAY['a', 'b']x").c_str()},
      {"UNLOAD", D::Generic, command("UNLOAD ").c_str()},
      {"DEALLOCATE PREPARE stmt", D::Generic, command("DEALLOCATE PREPARE stmt").c_str()},
      {"deallocate stmt", D::PostgreSQL, command("DEALLOCATE stmt").c_str()},
      {"DEALLOCATE", D::Generic, command("DEALLOCATE").c_str()},
      {"DEALLOCATE 'a b'", D::Generic, command("DEALLOCATE a b").c_str()},
      {"WAITFOR 'it''s'", D::TSQL, command("WAITFOR 'it''s'").c_str()},
      {"OPTIMIZE `t`", D::MySQL, command("OPTIMIZE `t`").c_str()},
      {"OPTIMIZE \"t\"", kParserNoDialect, command("OPTIMIZE \"t\"").c_str()},
      {"USING x", D::Generic, command("USING x").c_str()},
      {"EXECUTE IMMEDIATE $$ SELECT 1 $$", D::Snowflake, command("EXECUTE IMMEDIATE $$ SELECT 1 $$").c_str()},
  });
  // An array group left open and a skipped COMMIT option list end at the statement's semicolon.
  std::vector<std::string> open_array = statements("UNLOAD ARRAY['a'; SELECT 1", D::Generic);
  ASSERT_EQ(open_array.size(), 2u);
  EXPECT_EQ(open_array[0], command("UNLOAD ARRAY['a'"));
  std::vector<std::string> open_options = statements("COMMIT WITH (X = 1; SELECT 1", D::TSQL);
  ASSERT_EQ(open_options.size(), 2u);
  EXPECT_EQ(open_options[1].rfind("Select(", 0), 0u);
  // Statements after a word-led or keyword-led command stay statements of their own.
  std::vector<std::string> all = statements("VACUUM; LOCK TABLES t READ; SELECT 1", D::MySQL);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], command("VACUUM"));
  EXPECT_EQ(all[1], command("LOCK TABLES t READ"));
}

TEST(ParserStatementsText, DatabricksPipelineStatements) {
  expect_texts({
      {"APPLY CHANGES INTO t FROM s /* c */ KEYS (id)", D::Databricks,
       command("APPLY CHANGES INTO t FROM s /* c */ KEYS (id)").c_str()},
      {"CREATE FLOW f AS AUTO CDC INTO t FROM s", D::Databricks, command("CREATE FLOW f AS AUTO CDC INTO t FROM s").c_str()},
  });
}

// Raw commands built without a source text re-quote strings and drop identifier quotes.
TEST(ParserStatementsText, RawCommandWithoutSource) {
  auto tokens = tokenize(std::make_shared<const std::string>("SHOW 'it''s' \"q\" x; SELECT 1"),
                         test::test_tokenizer_config(D::ClickHouse));
  ASSERT_TRUE(tokens.ok());
  std::vector<Token> copy(tokens->begin(), tokens->end());
  Parser p(std::span<Token>(copy), D::ClickHouse, GuardOptions::standard());
  EXPECT_EQ(debug_text(p.parse_raw_command(0)), command("SHOW 'it''s' q x"));
  EXPECT_TRUE(p.check(TokenType::Semicolon));
}

TEST(ParserStatementsText, JoinTokenPieces) {
  using P = std::vector<std::pair<std::string, TokenType>>;
  EXPECT_EQ(Parser::join_token_pieces(P{{"x", TokenType::Var}, {"=", TokenType::Eq}, {"1", TokenType::Number}}), "x=1");
  EXPECT_EQ(Parser::join_token_pieces(P{{"x", TokenType::Var}, {"=", TokenType::Eq}, {"1", TokenType::Number},
                                        {"y", TokenType::Var}, {"=", TokenType::Eq}, {"'a'", TokenType::String}}),
            "x=1 y='a'");
  EXPECT_EQ(Parser::join_token_pieces(P{{"@x", TokenType::Var}, {"=", TokenType::Eq}, {"1", TokenType::Number}}), "@x = 1");
  EXPECT_EQ(Parser::join_token_pieces(P{{"a", TokenType::Var}, {",", TokenType::Comma}, {"b", TokenType::Var}}), "a, b");
  EXPECT_EQ(Parser::join_token_pieces(P{}), "");
}

TEST(ParserStatementsText, SettingsList) {
  Parser p = test::make_parser("; x", D::ClickHouse);
  auto settings = p.parse_settings_list();
  ASSERT_TRUE(settings.ok());
  EXPECT_EQ(debug_text(*settings), "SettingsProperty(SettingsProperty { expressions: [] })");
}

// ---- readers called directly ----

TEST(ParserStatementsReaders, DescribeNeedsItsLeadingWord) {
  for (const char* sql : {"explains t", "x"}) {
    Parser p = test::make_parser(sql);
    auto r = p.parse_describe();
    ASSERT_FALSE(r.ok()) << sql;
    EXPECT_EQ(r.error().message, "Expected DESCRIBE, DESC, or EXPLAIN") << sql;
  }
}

TEST(ParserStatementsReaders, PartitionClause) {
  struct C {
    const char* sql;
    const char* expected;  // debug text, or "" for nothing
  };
  const C cases[] = {
      {"PARTITION", "Partition(Partition { expressions: [], subpartition: false })"},
      {"subpartition (x", "Partition(Partition { expressions: [Column(Column { name: Identifier { name: \"x\", quoted: "
                          "false, trailing_comments: [], span: None }, table: None, join_mark: false, trailing_comments: "
                          "[], span: None, inferred_type: None })], subpartition: true })"},
      {"PARTITION (a = 1, b = 2)", nullptr},
      {"PARTITIONS (a)", ""},
  };
  for (const C& c : cases) {
    Parser p = test::make_parser(c.sql);
    std::optional<Expression> partition = p.parse_partition_clause();
    if (c.expected && std::string_view(c.expected).empty()) {
      EXPECT_FALSE(partition) << c.sql;
      EXPECT_EQ(p.current, 0u) << c.sql;
    } else if (c.expected) {
      ASSERT_TRUE(partition) << c.sql;
      EXPECT_EQ(debug_text(*partition), c.expected);
    } else {
      ASSERT_TRUE(partition) << c.sql;
      EXPECT_EQ(partition->as<Partition>().expressions.size(), 2u);
      EXPECT_TRUE(p.at_end());
    }
  }
}

TEST(ParserStatementsReaders, DeclareBlockLookAheadIsBounded) {
  auto sql_with_begin_at = [](int offset) {
    std::string sql = "DECLARE";
    for (int i = 1; i < offset; ++i) sql += " x";
    return sql + " BEGIN";
  };
  Parser at_128 = test::make_parser(sql_with_begin_at(128), D::Snowflake);
  EXPECT_TRUE(at_128.declare_block_ahead());
  Parser at_129 = test::make_parser(sql_with_begin_at(129), D::Snowflake);
  EXPECT_FALSE(at_129.declare_block_ahead());
  Parser alone = test::make_parser("DECLARE", D::Snowflake);
  EXPECT_FALSE(alone.declare_block_ahead());
}

// ---- pending readers of other areas ----

// A statement handed to a reader of another area: once that reader exists the statement parses to
// `kind`; until then the failure is that reader's "not available" answer and nothing else.
struct RouteCase {
  const char* sql;
  D dialect;
  const char* reader;
  const char* kind;  // the node kind the reader builds
};

TEST(ParserStatementsRouting, StatementsReachTheReadersOfOtherAreas) {
  const std::vector<RouteCase> cases = {
      {"INSERT INTO t VALUES (1)", D::Generic, "parse_insert", "Insert("},
      {"MERGE INTO t USING s ON t.a = s.a WHEN MATCHED THEN DELETE", D::Generic, "parse_merge", "Merge("},
      {"LOAD DATA INPATH 'x' INTO TABLE t", D::Hive, "parse_load_data", "LoadData("},
      {"EXPORT DATA OPTIONS (uri = 'x') AS SELECT 1", D::BigQuery, "parse_export_data", "Export("},
      {"PUT file:///tmp/x @s", D::Snowflake, "parse_put", "Put("},
      {"CREATE OR REPLACE STAGE s URL = 'x'", D::Snowflake, "parse_create_stage_raw", "Raw("},
      {"PREPARE p AS SELECT 1", D::PostgreSQL, "parse_prepare", "Prepare"},
      {"EXECUTE p", D::Generic, "parse_execute", "Execute"},
      {"CACHE TABLE t", D::Spark, "parse_cache", "Cache("},
      {"SUMMARIZE t", D::DuckDB, "parse_summarize", "Summarize("},
      {"COPY t FROM 'x'", D::PostgreSQL, "parse_copy", "Copy("},
      {"CREATE TABLE t (a INT)", D::Generic, "parse_create_table", "CreateTable("},
      {"CREATE TRANSIENT TABLE t (a INT)", D::Snowflake, "parse_create_table", "CreateTable("},
      {"CREATE DICTIONARY d (a Int32) PRIMARY KEY a", D::ClickHouse, "parse_create_table", "CreateTable("},
      {"CREATE MULTISET VOLATILE TABLE t (a INT)", D::Teradata, "parse_create_table", "CreateTable("},
      {"CREATE OR REPLACE TEMPORARY VIEW v AS SELECT 1", D::Generic, "parse_create_view", "Create"},
      {"CREATE ALGORITHM = merge DEFINER = CURRENT_USER SQL SECURITY INVOKER VIEW v AS SELECT 1", D::MySQL,
       "parse_create_view", "Create"},
      {"REPLACE VIEW v AS SELECT 1", D::Teradata, "parse_create_view", "Create"},
      {"CREATE TABLE FUNCTION f() AS SELECT 1", D::Generic, "parse_create_function", "Create"},
      {"CREATE FUNCTION f() RETURNS INT AS 'x'", D::Generic, "parse_create_function", "Create"},
      {"CREATE OR ALTER PROCEDURE p AS SELECT 1", D::TSQL, "parse_create_procedure", "Create"},
      {"CREATE SEQUENCE s", D::Generic, "parse_create_sequence", "Create"},
      {"CREATE TRIGGER tr AFTER INSERT ON t FOR EACH ROW EXECUTE FUNCTION f()", D::PostgreSQL,
       "parse_create_trigger", ""},
      {"CREATE UNIQUE NONCLUSTERED INDEX ix ON t (a)", D::TSQL, "parse_create_index", "Create"},
      {"CREATE CLUSTERED COLUMNSTORE INDEX ix ON t", D::TSQL, "parse_create_index", "Create"},
      {"CREATE COLUMNSTORE INDEX ix ON t (a)", D::TSQL, "parse_create_index", "Create"},
      {"CREATE DATABASE d", D::Generic, "parse_create_database", "CreateDatabase("},
      {"CREATE SCHEMA s", D::Generic, "parse_create_schema", "CreateSchema("},
      {"CREATE TYPE t AS ENUM ('a')", D::PostgreSQL, "parse_create_type", "Create"},
      {"CREATE DOMAIN d AS INT", D::PostgreSQL, "parse_create_domain", "Create"},
      {"CREATE TAG t", D::Snowflake, "parse_create_tag", ""},
      {"CREATE STREAM s ON TABLE t", D::Snowflake, "parse_create_stream", ""},
      {"CREATE TASK t AS SELECT 1", D::Snowflake, "parse_create_task", "Create"},
      {"DROP TABLE t", D::Generic, "parse_drop_table", "DropTable("},
      {"DROP ICEBERG TABLE t", D::Snowflake, "parse_drop_table", "DropTable("},
      {"DROP TEMPORARY TABLE t", D::ClickHouse, "parse_drop_table", "DropTable("},
      {"DROP SCHEMA s", D::Generic, "parse_drop_schema", "Drop"},
      {"DROP INDEX i", D::Generic, "parse_drop_index", "Drop"},
      {"DROP FUNCTION f", D::Generic, "parse_drop_function", "Drop"},
      {"DROP PROCEDURE p", D::Generic, "parse_drop_procedure", "Drop"},
      {"DROP SEQUENCE s", D::Generic, "parse_drop_sequence", "Drop"},
      {"DROP TRIGGER t", D::Generic, "parse_drop_trigger", "Drop"},
      {"DROP TYPE t", D::Generic, "parse_drop_type", "DropType("},
      {"ALTER TABLE t ADD COLUMN a INT", D::Generic, "parse_alter_table", "AlterTable("},
      {"ALTER VIEW v AS SELECT 1", D::Generic, "parse_alter_view", "AlterView("},
      {"ALTER ALGORITHM = MERGE VIEW v AS SELECT 1", D::MySQL, "parse_alter_view", "AlterView("},
      {"ALTER INDEX i RENAME TO j", D::PostgreSQL, "parse_alter_index", ""},
      {"ALTER SEQUENCE s RESTART", D::PostgreSQL, "parse_alter_sequence", ""},
      {"ATTACH DATABASE 'x' AS d", D::DuckDB, "parse_attach_detach_database", "Attach("},
      {"DETACH DATABASE d", D::DuckDB, "parse_attach_detach_database", "Detach("},
      {"GET @s file:///tmp", D::Snowflake, "parse_get_file", "Command("},
      {"REMOVE @s", D::Snowflake, "parse_remove_file", "Command("},
      {"rm @s", D::Snowflake, "parse_remove_file", "Command("},
      {"REFRESH TABLE t", D::Spark, "parse_refresh", "Refresh("},
      {"UNCACHE TABLE t", D::Spark, "parse_uncache", "Uncache("},
  };
  for (const RouteCase& c : cases) {
    const std::string got = one(c.sql, c.dialect);
    const std::string pending = std::string(c.reader) + " is not available yet";
    if (got.rfind("error: ", 0) == 0) {
      EXPECT_NE(got.find(pending), std::string::npos) << c.sql << "\n  got: " << got;
    } else {
      EXPECT_EQ(got.rfind(c.kind, 0), 0u) << c.sql << "\n  got: " << got;
    }
  }
}


TEST(ParserStatementsRouting, TpchQuery15ParsesOnceViewsDo) {
  // CREATE VIEW and DROP VIEW route to their readers; the SELECT between them parses on its own.
  const std::string script = R"(create view revenue0 (supplier_no, total_revenue) as select l_suppkey from lineitem;
select s_suppkey from supplier, revenue0 where s_suppkey = supplier_no order by s_suppkey;
drop view revenue0;)";
  std::vector<std::string> all = statements(script, D::Generic);
  if (all.size() == 3) {
    EXPECT_EQ(all[1].rfind("Select(", 0), 0u);
    EXPECT_EQ(all[2].rfind("DropView(", 0), 0u);
  } else {
    // The view reader is not built yet: the failure is its "not available" answer, nothing else.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_NE(all[0].find("parse_create_view is not available yet"), std::string::npos) << all[0];
  }
  std::vector<std::string> rest = statements("select 1 from supplier; drop view revenue0;", D::Generic);
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[1].rfind("DropView(", 0), 0u);
}

// ---- deep input ----

TEST(ParserStatementsEntry, DeeplyNestedStatementsDoNotExhaustTheStack) {
  std::string sql;
  for (int i = 0; i < 300; ++i) sql += "(";
  sql += "SELECT 1";
  for (int i = 0; i < 300; ++i) sql += ")";
  GuardOptions limits = GuardOptions::standard();
  limits.max_nesting_depth = 100000;
  limits.max_ast_depth = 100000;
  auto r = test::parse_statements(sql, D::Generic, limits);
  EXPECT_TRUE(r.ok()) << to_string(r.error());
  std::string fors;
  for (int i = 0; i < 2000; ++i) fors += "FOR x IN (1) DO ";
  fors += "SELECT 1";
  auto loops = test::parse_statements(fors, D::Generic, limits);
  EXPECT_TRUE(loops.ok()) << to_string(loops.error());
}

}  // namespace
}  // namespace zsql
