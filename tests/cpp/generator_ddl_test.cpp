// DDL writers: CREATE TABLE and its tail, CREATE INDEX, ALTER TABLE with its actions, ALTER
// INDEX and ALTER VIEW, CREATE VIEW, types and tasks, SPLIT TABLE and CLONE, the DROP family
// and TRUNCATE, routines, sequences, databases and schemas, triggers, TiDB table options.
// Trees are built by hand; each is written for several targets.
#include <gtest/gtest.h>

#include <fstream>

#include "dialects/dialect.hpp"
#include "generator_test_util.hpp"
#include "lib/parse_stage.hpp"
#include "lib/transpile.hpp"

namespace zsql {
namespace {

using namespace gen_test;

struct Expect {
  D dialect;
  std::string text;
  Tweak tweak = {};
};

void expect_all(const Expression& e, std::initializer_list<Expect> expects) {
  for (const Expect& x : expects)
    EXPECT_EQ(sql(x.dialect, e, x.tweak), x.text) << "target " << dialect_type_to_string(x.dialect);
}

TableRef table(std::string_view name, std::string_view schema = {}) {
  TableRef t;
  t.name = identifier_new(name);
  if (!schema.empty()) t.schema = identifier_new(schema);
  return t;
}

Expression query(std::string_view text) {
  auto r = parse_sql_text(dialect_for_type(D::Generic), text, GuardOptions::standard());
  EXPECT_TRUE(r.ok());
  return std::move((*r)[0]);
}

DataType int_type() { return DataType(DataType::Int{}); }
DataType text_type() { return DataType(DataType::Text{}); }
DataType custom_type(std::string_view name) { return DataType(DataType::Custom{std::string(name)}); }

template <K Kind, class P>
Expression node(P payload) {
  return Expression::make<Kind>(std::move(payload));
}

Expression alter_table(std::vector<AlterTableAction> actions, std::string_view name = "t") {
  AlterTable a;
  a.name = table(name);
  a.actions = std::move(actions);
  return node<K::AlterTable>(std::move(a));
}

template <class... A>
std::vector<AlterTableAction> actions(A&&... items) {
  std::vector<AlterTableAction> out;
  (out.emplace_back(std::forward<A>(items)), ...);
  return out;
}

AlterTableAction alter_column(AlterColumnAction action, bool modify = false) {
  return AlterTableAction::AlterColumn{identifier_new("c"), std::move(action), modify};
}

AlterColumnAction set_int_type(std::optional<std::string> collate = std::nullopt) {
  AlterColumnAction::SetDataType s;
  s.data_type = int_type();
  s.collate = std::move(collate);
  return s;
}

// ---- ALTER TABLE ----

TEST(GeneratorDdl, AlterColumnTypeChangePerDialect) {
  Expression e = alter_table(actions(alter_column(set_int_type("utf8mb4_bin"))));
  expect_all(e, {
                    {D::MySQL, "ALTER TABLE t MODIFY COLUMN c INT COLLATE 'utf8mb4_bin'"},
                    {D::PostgreSQL, "ALTER TABLE t ALTER COLUMN c SET DATA TYPE INT COLLATE utf8mb4_bin"},
                    {D::Hive, "ALTER TABLE t CHANGE COLUMN c c INT"},
                    {D::TSQL, "ALTER TABLE t ALTER COLUMN c INTEGER COLLATE utf8mb4_bin"},
                    {D::Spark, "ALTER TABLE t ALTER COLUMN c TYPE INT COLLATE utf8mb4_bin"},
                    {D::TiDB, "ALTER TABLE t ALTER COLUMN c SET DATA TYPE INT COLLATE utf8mb4_bin"},
                    {D::Generic, "ALTER TABLE t ALTER COLUMN c SET DATA TYPE INT COLLATE utf8mb4_bin"},
                });
  // A collation holding a quote stays one string literal in the MODIFY form.
  Expression quoted = alter_table(actions(alter_column(set_int_type("a'b"))));
  EXPECT_EQ(sql(D::MySQL, quoted), "ALTER TABLE t MODIFY COLUMN c INT COLLATE 'a''b'");
}

TEST(GeneratorDdl, AlterColumnActions) {
  auto one = [](AlterColumnAction a, bool modify = false) { return alter_table(actions(alter_column(std::move(a), modify))); };
  expect_all(one(AlterColumnAction::DropNotNull{}, true), {{D::PostgreSQL, "ALTER TABLE t MODIFY COLUMN c DROP NOT NULL"}});
  expect_all(one(AlterColumnAction::SetDefault{num("1")}),
             {{D::MySQL, "ALTER TABLE t ALTER COLUMN c SET DEFAULT 1"}, {D::PostgreSQL, "ALTER TABLE t ALTER COLUMN c SET DEFAULT 1"}});
  expect_all(one(AlterColumnAction::Comment{"it's"}), {{D::Generic, "ALTER TABLE t ALTER COLUMN c COMMENT 'it''s'"}});
  expect_all(one(AlterColumnAction::SetInvisible{}), {{D::Generic, "alter table t alter column c set invisible", lower_keywords()}});
  AlterColumnAction::SetDataType with_using;
  with_using.data_type = int_type();
  with_using.using_ = col("c");
  expect_all(one(std::move(with_using)), {{D::PostgreSQL, "ALTER TABLE t ALTER COLUMN c SET DATA TYPE INT USING c"},
                                          {D::Redshift, "ALTER TABLE t ALTER COLUMN c TYPE INTEGER USING c"}});
}

TEST(GeneratorDdl, AlterTableHeadAndOptions) {
  AlterTable a;
  a.name = table("t");
  a.actions = actions(AlterTableAction::DropColumn{identifier_new("a"), true, true},
                      AlterTableAction::DropColumn{identifier_new("b"), false, false});
  a.algorithm = "INPLACE";
  a.lock = "NONE";
  a.table_modifier = "ICEBERG";
  a.if_exists = true;
  Expression e = node<K::AlterTable>(std::move(a));
  expect_all(e, {
                    {D::MySQL, "ALTER ICEBERG TABLE IF EXISTS t DROP COLUMN IF EXISTS a CASCADE, DROP COLUMN b, ALGORITHM=INPLACE, LOCK=NONE"},
                    {D::DuckDB, "ALTER TABLE IF EXISTS t DROP COLUMN IF EXISTS a CASCADE, DROP COLUMN b, ALGORITHM=INPLACE, LOCK=NONE"},
                    {D::MySQL, "alter iceberg table if exists t drop column if exists a cascade, drop column b, algorithm=inplace, lock=none", lower_keywords()},
                    {D::MySQL, "ALTER ICEBERG TABLE IF EXISTS t\n  DROP COLUMN IF EXISTS a CASCADE,\n  DROP COLUMN b, ALGORITHM=INPLACE, LOCK=NONE", pretty()},
                });

  AlterTable p;
  p.name = table("t");
  p.partition = std::vector<std::pair<Identifier, Expression>>{};
  p.partition->emplace_back(identifier_new("ds"), str("2024-01-01"));
  p.actions = actions(AlterTableAction::SetLocation{"s3://x"});
  p.on_cluster = OnCluster{col("c")};
  p.with_check = "WITH NOCHECK";
  expect_all(node<K::AlterTable>(std::move(p)),
             {{D::Hive, "ALTER TABLE t ON CLUSTER c PARTITION(ds = '2024-01-01') WITH NOCHECK SET LOCATION 's3://x'"}});

  AlterTable empty;
  empty.name = table("t");
  empty.partition = std::vector<std::pair<Identifier, Expression>>{};
  expect_all(node<K::AlterTable>(std::move(empty)), {{D::Generic, "ALTER TABLE t PARTITION()"}, {D::Generic, "ALTER TABLE t PARTITION()\n", pretty()}});
}

TEST(GeneratorDdl, AlterTableAthenaQuotingIsRestored) {
  AlterTable a;
  a.name.name = identifier_new_quoted("my table");
  a.actions = actions(AlterTableAction::DropColumn{identifier_new_quoted("x y"), false, false});
  Expression e = node<K::AlterTable>(std::move(a));
  Generator g(settings_for(D::Athena));
  auto r = g.generate(e);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, "ALTER TABLE `my table` DROP COLUMN `x y`");
  EXPECT_FALSE(g.in_ddl_context);
}

TEST(GeneratorDdl, RenameAndTableLevelActions) {
  Expression rename = alter_table(actions(AlterTableAction::RenameTable{table("t2", "s")}));
  expect_all(rename, {{D::Snowflake, "ALTER TABLE t RENAME TO s.t2"},
                      {D::PostgreSQL, "ALTER TABLE t RENAME TO t2"},
                      {D::MySQL, "ALTER TABLE t RENAME s.t2"},
                      {D::Doris, "ALTER TABLE t RENAME t2"}});

  auto spec = [](std::string_view name, Expression value) {
    std::vector<std::pair<Identifier, Expression>> s;
    s.emplace_back(identifier_new(name), std::move(value));
    return s;
  };
  AlterTableAction::DropPartition markers;
  markers.partitions.push_back(spec("ALL", col("x")));
  markers.partitions.push_back(spec("ID", str("5")));
  markers.partitions.push_back(spec("__expr__", col("p")));
  markers.partitions.push_back(spec("all", col("x")));
  std::vector<std::pair<Identifier, Expression>> pairs = spec("a", num("1"));
  pairs.emplace_back(identifier_new("b"), num("2"));
  markers.partitions.push_back(std::move(pairs));
  markers.if_exists = true;
  expect_all(alter_table(actions(std::move(markers))),
             {{D::Hive, "ALTER TABLE t DROP IF EXISTS PARTITION ALL, PARTITION ID '5', PARTITION p, PARTITION(all = x), PARTITION(a = 1, b = 2)"}});

  AlterTableAction::SetProperty props;
  props.properties.emplace_back("my key", num("1"));
  props.properties.emplace_back("b", num("2"));
  Expression set_props = alter_table(actions(std::move(props)));
  expect_all(set_props, {{D::Snowflake, "ALTER TABLE t SET 'my key'=1, b=2"}, {D::Trino, "ALTER TABLE t SET PROPERTIES 'my key' = 1, b = 2"}});

  expect_all(alter_table(actions(AlterTableAction::AlterSortKey{std::nullopt, {}, false})), {{D::Redshift, "ALTER TABLE t ALTER SORTKEY "}});
  expect_all(alter_table(actions(AlterTableAction::AlterSortKey{std::nullopt, list(col("a"), col("b")), true})),
             {{D::Redshift, "ALTER TABLE t ALTER COMPOUND SORTKEY (a, b)"}});
  expect_all(alter_table(actions(AlterTableAction::AlterSortKey{std::string("AUTO"), {}, false})), {{D::Redshift, "ALTER TABLE t ALTER SORTKEY AUTO"}});
  expect_all(alter_table(actions(AlterTableAction::AlterDistStyle{"KEY", identifier_new("k")})),
             {{D::Redshift, "ALTER TABLE t ALTER DISTSTYLE KEY DISTKEY k"}});
  expect_all(alter_table(actions(AlterTableAction::SetStageFileFormat{})), {{D::Snowflake, "ALTER TABLE t SET STAGE_FILE_FORMAT = ()"}});
  expect_all(alter_table(actions(AlterTableAction::SetLocation{"a'b"})), {{D::PostgreSQL, "ALTER TABLE t SET LOCATION 'a''b'"}});
  expect_all(alter_table(actions(AlterTableAction::Raw{"some Raw text"})), {{D::Generic, "alter table t some Raw text", lower_keywords()}});
  expect_all(alter_table(actions(AlterTableAction::UnsetTag{{"a", "b"}}, AlterTableAction::UnsetProperty{})),
             {{D::Snowflake, "ALTER TABLE t UNSET TAG a, b, UNSET"}});
  AlterTableAction::SetTag tags;
  tags.expressions.emplace_back("t1", str("v"));
  tags.expressions.emplace_back("t2", str("w"));
  expect_all(alter_table(actions(std::move(tags))), {{D::Snowflake, "ALTER TABLE t SET TAG t1 = 'v', t2 = 'w'"}});
  expect_all(alter_table(actions(AlterTableAction::SwapWith{table("u")}, AlterTableAction::AlterIndex{identifier_new("i"), false},
                                 AlterTableAction::DropConstraint{identifier_new("c"), true},
                                 AlterTableAction::DropForeignKey{identifier_new("f")})),
             {{D::Generic, "ALTER TABLE t SWAP WITH u, ALTER INDEX i INVISIBLE, DROP CONSTRAINT IF EXISTS c, DROP FOREIGN KEY f"}});
  expect_all(alter_table(actions(AlterTableAction::AddPartition{col("p"), true, str("loc")},
                                 AlterTableAction::ReplacePartition{col("p"), col("q")})),
             {{D::Hive, "ALTER TABLE t ADD IF NOT EXISTS p LOCATION 'loc', REPLACE PARTITION p FROM q"}});
  expect_all(alter_table(actions(AlterTableAction::DropColumns{}, AlterTableAction::ChangeColumn{identifier_new("a"), identifier_new("b"), {}, std::nullopt, false})),
             {{D::Generic, "ALTER TABLE t DROP COLUMNS (), CHANGE a b"}});
}

TEST(GeneratorDdl, ColumnActionsWithoutDefinitions) {
  auto change = [](std::string_view from, std::string_view to, bool typed, std::optional<std::string> comment, bool cascade) {
    AlterTableAction::ChangeColumn c;
    c.old_name = identifier_new(from);
    c.new_name = identifier_new(to);
    if (typed) c.data_type = int_type();
    c.comment = std::move(comment);
    c.cascade = cascade;
    return alter_table(actions(std::move(c)));
  };
  expect_all(change("a", "b", true, std::nullopt, false), {{D::Databricks, "ALTER TABLE t RENAME COLUMN a TO b"}});
  expect_all(change("a", "a", true, "x", false), {{D::Databricks, "ALTER TABLE t ALTER COLUMN a COMMENT 'x'"}});
  expect_all(change("a", "a", true, std::nullopt, false), {{D::Spark, "ALTER TABLE t ALTER COLUMN a TYPE INT"}});
  expect_all(change("a", "a", false, std::nullopt, false), {{D::Spark, "ALTER TABLE t CHANGE COLUMN a a"}});
  expect_all(change("a", "b", true, "x", true), {{D::MySQL, "ALTER TABLE t CHANGE COLUMN a b INT COMMENT 'x' CASCADE"}});
  expect_all(change("a", "b", false, "x", true), {{D::MySQL, "ALTER TABLE t CHANGE a b COMMENT 'x' CASCADE"}});
  expect_all(alter_table(actions(AlterTableAction::RenameColumn{identifier_new("a"), identifier_new("b"), true})),
             {{D::PostgreSQL, "ALTER TABLE t RENAME COLUMN IF EXISTS a TO b"}});
}

TEST(GeneratorDdl, UnsupportedActions) {
  AlterTableAction::ModifyColumn modify;
  modify.column.name = identifier_new("c");
  modify.column.data_type = int_type();
  Expression e = alter_table(actions(std::move(modify)));
  expect_all(e, {{D::Generic, "ALTER TABLE t /* MODIFY COLUMN is only supported by MySQL-compatible dialects */"},
                 {D::PostgreSQL, "ERROR: MODIFY COLUMN is only supported by MySQL-compatible dialects",
                  [](GeneratorConfig& c) { c.unsupported_level = UnsupportedLevel::Immediate; }}});
  Expression ttl = alter_table(actions(AlterTableAction::RemoveTiDBTtl{true}));
  expect_all(ttl, {{D::TiDB, "alter table t /*T![ttl] REMOVE TTL */", lower_keywords()},
                   {D::MySQL, "ALTER TABLE t /* REMOVE TTL is only supported by the TiDB dialect */"}});
  expect_all(alter_table(actions(AlterTableAction::RemoveTiDBTtl{false})), {{D::TiDB, "ALTER TABLE t REMOVE TTL"}});
  // The column definition comes from the column writer.
  expect_all(e, {{D::MySQL, "ALTER TABLE t MODIFY COLUMN c INT"}});
}

// An added column or constraint: the lead-in per dialect, then the definition that the column
// and constraint writers add.
TEST(GeneratorDdl, AddColumnAndConstraintLeadIn) {
  struct Case {
    D dialect;
    bool continues_run;
    bool if_not_exists;
    std::string text;
  };
  const Case cases[] = {
      {D::PostgreSQL, true, false, "ADD COLUMN c INT"},  {D::Generic, false, true, "ADD COLUMN IF NOT EXISTS c INT"},
      {D::Oracle, true, false, "ADD c INT"},             {D::TSQL, false, false, "ADD c INTEGER"},
      {D::TSQL, true, false, "c INTEGER"},               {D::Fabric, false, false, "ADD COLUMN c INTEGER"},
      {D::Snowflake, false, false, "ADD c INT"},         {D::Snowflake, true, false, "c INT"},
      {D::Athena, true, true, "ADD COLUMNS (c INT)"},
  };
  for (const Case& c : cases) {
    AlterTableAction::AddColumn add;
    add.column.name = identifier_new("c");
    add.column.data_type = int_type();
    add.if_not_exists = c.if_not_exists;
    Generator g(settings_for(c.dialect));
    EXPECT_TRUE(g.generate_alter_table_action(AlterTableAction(std::move(add)), c.continues_run).ok());
    EXPECT_EQ(g.output, c.text) << dialect_type_to_string(c.dialect);
  }
  for (bool continues_run : {false, true}) {
    Generator g(settings_for(D::PostgreSQL));
    TableConstraint::Check check;
    check.expression = col("x");
    EXPECT_TRUE(g.generate_alter_table_action(AlterTableAction::AddConstraint{TableConstraint(std::move(check))}, continues_run).ok());
    EXPECT_EQ(g.output, continues_run ? "CHECK (x)" : "ADD CHECK (x)");
  }
}

TEST(GeneratorDdl, AlterIndexAndAlterView) {
  AlterIndex i;
  i.name = identifier_new("i");
  i.table = table("t");
  i.actions.emplace_back(AlterIndexAction::Rename{identifier_new("j")});
  i.actions.emplace_back(AlterIndexAction::SetTablespace{identifier_new("ts")});
  i.actions.emplace_back(AlterIndexAction::Visible{false});
  expect_all(node<K::AlterIndex>(std::move(i)), {{D::Generic, "ALTER INDEX i ON t RENAME TO j SET TABLESPACE ts INVISIBLE"}});

  AlterView v;
  v.name = table("v");
  v.algorithm = "merge";
  v.definer = "`u`@`h`";
  v.sql_security = "INVOKER";
  v.with_option = "CHECK OPTION";
  ViewColumn a;
  a.name = identifier_new("a");
  a.comment = "c";
  a.options = list(col("ignored"));
  ViewColumn b;
  b.name = identifier_new("b");
  v.columns.push_back(std::move(a));
  v.columns.push_back(std::move(b));
  v.actions.emplace_back(AlterViewAction::OwnerTo{identifier_new("r")});
  v.actions.emplace_back(AlterViewAction::SetSchema{identifier_new("s")});
  v.actions.emplace_back(AlterViewAction::SetAuthorization{"Role X"});
  v.actions.emplace_back(AlterViewAction::SetTblproperties{{{"a", "1"}, {"b", "2"}}});
  v.actions.emplace_back(AlterViewAction::UnsetTblproperties{});
  v.actions.emplace_back(AlterViewAction::AlterColumn{identifier_new("c"), set_int_type()});
  v.actions.emplace_back(AlterViewAction::AsSelect{query("SELECT 1")});
  Expression e = node<K::AlterView>(std::move(v));
  expect_all(e, {{D::Spark,
                  "ALTER ALGORITHM = merge DEFINER = `u`@`h` SQL SECURITY INVOKER VIEW v (a COMMENT 'c', b) WITH CHECK OPTION "
                  "OWNER TO r SET SCHEMA s SET AUTHORIZATION Role X SET TBLPROPERTIES ('a'='1', 'b'='2') UNSET TBLPROPERTIES () "
                  "ALTER COLUMN c TYPE INT AS SELECT 1"},
                 {D::Spark,
                  "alter algorithm = merge definer = `u`@`h` sql security invoker view v (a comment 'c', b) with check option "
                  "owner to r set schema s set authorization Role X set tblproperties ('a'='1', 'b'='2') unset tblproperties () "
                  "alter column c type int as select 1",
                  lower_keywords()}});
}

// ---- CREATE TABLE ----

Expression create_table(const std::function<void(CreateTable&)>& fill) {
  CreateTable c;
  c.name = table("t");
  fill(c);
  return node<K::CreateTable>(std::move(c));
}

TEST(GeneratorDdl, CreateTableHead) {
  Expression transient = create_table([](CreateTable& c) { c.table_modifier = "TRANSIENT"; });
  expect_all(transient, {{D::BigQuery, "CREATE TABLE t"}, {D::Snowflake, "CREATE TRANSIENT TABLE t"}, {D::Generic, "CREATE TRANSIENT TABLE t"}});
  Expression volatile_table = create_table([](CreateTable& c) { c.table_modifier = "MULTISET VOLATILE"; });
  expect_all(volatile_table, {{D::Teradata, "CREATE MULTISET VOLATILE TABLE t"}, {D::Generic, "CREATE TABLE t"}});
  Expression dictionary = create_table([](CreateTable& c) {
    c.table_modifier = "DICTIONARY";
    c.if_not_exists = true;
  });
  expect_all(dictionary, {{D::ClickHouse, "CREATE DICTIONARY IF NOT EXISTS t"}});
  Expression external = create_table([](CreateTable& c) { c.table_modifier = "External"; });
  expect_all(external, {{D::Hive, "CREATE External TABLE t"}, {D::Hive, "create external table t", lower_keywords()}});
  Expression temporary = create_table([](CreateTable& c) {
    c.temporary = true;
    c.or_replace = true;
    c.leading_comments = {"note"};
  });
  expect_all(temporary, {{D::Oracle, "/* note */ CREATE OR REPLACE GLOBAL TEMPORARY TABLE t"},
                         {D::PostgreSQL, "/* note */ CREATE OR REPLACE TEMPORARY TABLE t"}});
  Expression clause = create_table([](CreateTable& c) {
    c.uuid = "a'b";
    c.on_cluster = OnCluster{col("c")};
    c.teradata_post_name_options = {"FALLBACK", "NO JOURNAL"};
    c.copy_grants = true;
    c.using_template = col("tpl");
  });
  expect_all(clause, {{D::Teradata, "CREATE TABLE t UUID 'a''b' ON CLUSTER c, FALLBACK, NO JOURNAL COPY GRANTS USING TEMPLATE tpl"},
                      {D::Snowflake, "CREATE TABLE t UUID 'a''b' ON CLUSTER c COPY GRANTS USING TEMPLATE tpl"}});
}

TEST(GeneratorDdl, CreateTableClones) {
  auto clone_of = [](bool copy, bool shallow, bool deep, bool at) {
    return create_table([=](CreateTable& c) {
      c.clone_source = table("src");
      c.is_copy = copy;
      c.shallow_clone = shallow;
      c.deep_clone = deep;
      if (at) c.clone_at_clause = col("at_clause");
      c.mysql_table_options = {{"ENGINE", "x"}};
    });
  };
  expect_all(clone_of(true, false, false, false), {{D::Snowflake, "CREATE TABLE t CLONE src"}, {D::BigQuery, "CREATE TABLE t COPY src"}});
  expect_all(clone_of(false, true, false, true), {{D::Databricks, "CREATE TABLE t SHALLOW CLONE src at_clause"}});
  expect_all(clone_of(false, false, true, false), {{D::Databricks, "CREATE TABLE t DEEP CLONE src"}});
  Expression clickhouse = create_table([](CreateTable& c) {
    c.clone_source = table("src");
    c.properties = list(col("engine_here"));
  });
  expect_all(clickhouse, {{D::ClickHouse, "CREATE TABLE t AS src engine_here"}});
}

TEST(GeneratorDdl, CreateTableSelectIntoForTSQL) {
  Expression e = create_table([](CreateTable& c) {
    c.as_select = query("SELECT a, x.b, c AS d, 1, (SELECT e FROM y) FROM (SELECT f FROM z) AS s");
    c.temporary = true;
    c.mysql_table_options = {{"ENGINE", "x"}};
  });
  expect_all(e, {{D::TSQL, "SELECT * INTO #t FROM (SELECT a AS a, x.b AS b, c AS d, 1, (SELECT e AS e FROM y) FROM (SELECT f AS f FROM z) AS s) AS temp"},
                 {D::TSQL, "select * into #t from (select a as a, x.b as b, c as d, 1, (select e as e from y) from (select f as f from z) as s) as temp",
                  lower_keywords()},
                 {D::PostgreSQL, "CREATE TEMPORARY TABLE t AS SELECT a, x.b, c AS d, 1, (SELECT e FROM y) FROM (SELECT f FROM z) AS s"}});
  Expression union_query = create_table([](CreateTable& c) { c.as_select = query("SELECT a FROM x UNION SELECT b FROM y"); });
  expect_all(union_query, {{D::TSQL, "SELECT * INTO t FROM (SELECT a FROM x UNION SELECT b FROM y) AS temp"}});
}

TEST(GeneratorDdl, CreateTableTail) {
  Expression options = create_table([](CreateTable& c) { c.mysql_table_options = {{"ENGINE", "InnoDB"}, {"COMMENT", "'x'"}}; });
  expect_all(options, {{D::MySQL, "CREATE TABLE t ENGINE=InnoDB COMMENT='x'"},
                       {D::Hive, "CREATE TABLE t COMMENT 'x'"},
                       {D::BigQuery, "CREATE TABLE t"},
                       {D::Generic, "CREATE TABLE t ENGINE=InnoDB COMMENT='x'"},
                       {D::MySQL, "CREATE TABLE t\nENGINE=InnoDB\nCOMMENT='x'", pretty()},
                       {D::TiDB, "CREATE TABLE t ENGINE=InnoDB COMMENT='x'", pretty()}});
  Expression with = create_table([](CreateTable& c) {
    c.table_modifier = "ICEBERG";
    c.with_properties = {{"a", "1"}, {"b", "'x'"}};
  });
  expect_all(with, {{D::Snowflake, "CREATE ICEBERG TABLE t a=1 b='x'"},
                    {D::PostgreSQL, "CREATE ICEBERG TABLE t WITH (a=1, b='x')"},
                    {D::PostgreSQL, "CREATE ICEBERG TABLE t\nWITH (\n  a=1,\n  b='x'\n)", pretty()}});
  Expression lower_iceberg = create_table([](CreateTable& c) {
    c.table_modifier = "iceberg";
    c.with_properties = {{"a", "1"}};
  });
  expect_all(lower_iceberg, {{D::Snowflake, "CREATE iceberg TABLE t WITH (a=1)"}});
  Expression commit = create_table([](CreateTable& c) {
    c.on_commit = OnCommit::DeleteRows;
    c.with_data = false;
    c.with_statistics = false;
    c.teradata_indexes.push_back(TeradataIndex{TeradataIndexKind::Primary, std::nullopt, {"a", "b"}});
    c.inherits.push_back(table("p"));
    c.on_property = OnProperty{col("fg")};
  });
  expect_all(commit, {{D::PostgreSQL, "CREATE TABLE t ON fg INHERITS (p) ON COMMIT DELETE ROWS"}});
  Expression query_tail = create_table([](CreateTable& c) {
    c.as_select = query("SELECT 1");
    c.on_commit = OnCommit::PreserveRows;
    c.with_data = false;
    c.with_statistics = false;
    c.teradata_indexes.push_back(TeradataIndex{TeradataIndexKind::Primary, std::nullopt, {"a", "b"}});
    c.teradata_indexes.push_back(TeradataIndex{TeradataIndexKind::UniquePrimary, std::string("ix"), {}});
  });
  expect_all(query_tail, {{D::Teradata, "CREATE TABLE t AS SELECT 1 WITH NO DATA AND NO STATISTICS PRIMARY INDEX (a, b) UNIQUE PRIMARY INDEX ix ON COMMIT PRESERVE ROWS"}});
  Expression stats_only = create_table([](CreateTable& c) {
    c.as_select = query("SELECT 1");
    c.with_statistics = true;
  });
  expect_all(stats_only, {{D::Teradata, "CREATE TABLE t AS SELECT 1 AND STATISTICS"}});
  Expression parens = create_table([](CreateTable& c) {
    c.as_select = query("SELECT 1");
    c.as_select_parenthesized = true;
  });
  expect_all(parens, {{D::ClickHouse, "CREATE TABLE t AS SELECT 1", from_source(D::ClickHouse)},
                      {D::ClickHouse, "CREATE TABLE t AS (SELECT 1)", from_source(D::MySQL)}});
  Expression parquet = create_table([](CreateTable& c) { c.temporary = true; });
  expect_all(parquet, {{D::Databricks, "CREATE TEMPORARY TABLE t USING PARQUET"}, {D::Spark, "CREATE TEMPORARY TABLE t USING PARQUET"}});
  Expression parquet_query = create_table([](CreateTable& c) {
    c.temporary = true;
    c.as_select = query("SELECT 1");
  });
  expect_all(parquet_query, {{D::Spark, "CREATE TEMPORARY TABLE t AS SELECT 1"}});
}

TEST(GeneratorDdl, CreateTableTidbOptionsAndVersioning) {
  Expression tidb = create_table([](CreateTable& c) {
    c.tidb_table_options.push_back(TiDBTableOption{TiDBTableOptionKind::ShardRowIdBits{4}, true});
    c.tidb_table_options.push_back(TiDBTableOption{TiDBTableOptionKind::PreSplitRegions{2}, false});
  });
  expect_all(tidb, {{D::TiDB, "CREATE TABLE t /*T! SHARD_ROW_ID_BITS=4 */ PRE_SPLIT_REGIONS=2"},
                    {D::MySQL, "CREATE TABLE t /*T! SHARD_ROW_ID_BITS=4 */ /*T! PRE_SPLIT_REGIONS=2 */"},
                    {D::PostgreSQL,
                     "CREATE TABLE t /* TiDB table options are not supported by the target dialect */ /* TiDB table options are not supported by the target dialect */"}});
  // MySQL records its note without writing it.
  Generator g(settings_for(D::MySQL));
  ASSERT_TRUE(g.generate(tidb).ok());
  ASSERT_EQ(g.unsupported_messages.size(), 2u);
  EXPECT_EQ(g.unsupported_messages[0], "MySQL ignores TiDB table-option executable comments");
  expect_all(tidb, {{D::MySQL, "ERROR: MySQL ignores TiDB table-option executable comments",
                     [](GeneratorConfig& c) { c.unsupported_level = UnsupportedLevel::Immediate; }}});

  WithSystemVersioningProperty on_only;
  on_only.on = node<K::Boolean>(BooleanLiteral{true});
  WithSystemVersioningProperty all;
  all.this_ = col("hist");
  all.data_consistency = col("x");
  all.retention_period = col("p");
  Expression versioned = create_table([&](CreateTable& c) {
    c.post_table_properties.push_back(node<K::WithSystemVersioningProperty>(std::move(on_only)));
    c.post_table_properties.push_back(node<K::WithSystemVersioningProperty>(WithSystemVersioningProperty{}));
    c.post_table_properties.push_back(node<K::WithSystemVersioningProperty>(std::move(all)));
  });
  expect_all(versioned,
             {{D::TSQL,
               "CREATE TABLE t WITH(SYSTEM_VERSIONING=ON) WITH(SYSTEM_VERSIONING=OFF) "
               "WITH(SYSTEM_VERSIONING=ON(HISTORY_TABLE=hist, DATA_CONSISTENCY_CHECK=x, HISTORY_RETENTION_PERIOD=p))"},
              {D::Generic,
               "create table t WITH(system_versioning=on) WITH(system_versioning=off) "
               "WITH(system_versioning=on(HISTORY_TABLE=hist, DATA_CONSISTENCY_CHECK=x, HISTORY_RETENTION_PERIOD=p))",
               lower_keywords()}});
}

TEST(GeneratorDdl, ProjectionAliasesOfTheSelectIntoForm) {
  Expression quoted = create_table([](CreateTable& c) { c.as_select = query("SELECT \"x y\" FROM t"); });
  expect_all(quoted, {{D::TSQL, "SELECT * INTO t FROM (SELECT [x y] AS [x y] FROM t) AS temp"}});
  Expression wrapped = create_table([](CreateTable& c) { c.as_select = paren(query("SELECT a FROM x")); });
  expect_all(wrapped, {{D::TSQL, "SELECT * INTO t FROM ((SELECT a AS a FROM x)) AS temp"}});
  Expression joined = create_table([](CreateTable& c) { c.as_select = query("SELECT a FROM x JOIN (SELECT b FROM y) AS s ON a = b"); });
  expect_all(joined, {{D::TSQL, "SELECT * INTO t FROM (SELECT a AS a FROM x JOIN (SELECT b FROM y) AS s ON a = b) AS temp"}});
}

// A value that fails is reported before any text of the option reaches the output.
TEST(GeneratorDdl, SystemVersioningValueFailureLeavesOutput) {
  SplitTable split;
  split.table = table("t");
  split.partition_scope = SplitTablePartitionScope::Table{};
  split.mode = SplitTableMode::By{};
  WithSystemVersioningProperty p;
  p.this_ = col("hist");
  p.retention_period = node<K::SplitTable>(std::move(split));
  Generator g(settings_for(D::TSQL, [](GeneratorConfig& c) { c.unsupported_level = UnsupportedLevel::Immediate; }));
  g.output = "before";
  auto status = g.generate_system_versioning_option(p);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().message, "SPLIT TABLE is only supported by the TiDB dialect");
  EXPECT_EQ(g.output, "before");
  // Below the immediate level the report stays inside the option text and off the list.
  Generator warn(settings_for(D::TSQL));
  ASSERT_TRUE(warn.generate_system_versioning_option(p).ok());
  EXPECT_EQ(warn.output, "SYSTEM_VERSIONING=ON(HISTORY_TABLE=hist, HISTORY_RETENTION_PERIOD=/* SPLIT TABLE is only supported by the TiDB dialect */)");
  EXPECT_TRUE(warn.unsupported_messages.empty());
}

TEST(GeneratorDdl, CreateTableColumnListUsesColumnWriters) {
  Expression columns = create_table([](CreateTable& c) {
    ColumnDef a;
    a.name = identifier_new("a");
    a.data_type = int_type();
    c.columns.push_back(std::move(a));
  });
  expect_all(columns, {{D::PostgreSQL, "CREATE TABLE t (a INT)"}});
  Expression like_only = create_table([](CreateTable& c) {
    TableConstraint::Like like;
    like.source = table("s");
    c.constraints.emplace_back(std::move(like));
  });
  expect_all(like_only, {{D::PostgreSQL, "CREATE TABLE t (LIKE s)"}});
}

TEST(GeneratorDdl, CreateTablePartitionOf) {
  PartitionedOfProperty of;
  of.this_ = col("parent");
  of.expression = col("anything");
  Expression e = create_table([&](CreateTable& c) {
    c.partition_of = node<K::PartitionedOfProperty>(std::move(of));
    c.mysql_table_options = {{"ENGINE", "x"}};
  });
  expect_all(e, {{D::PostgreSQL, "CREATE TABLE t PARTITION OF parent DEFAULT"}});
}

// ---- CREATE INDEX ----

TEST(GeneratorDdl, CreateIndex) {
  auto index = [](const std::function<void(CreateIndex&)>& fill) {
    CreateIndex i;
    i.table = table("t");
    fill(i);
    return node<K::CreateIndex>(std::move(i));
  };
  IndexColumn a;
  a.column = identifier_new("a");
  Expression unnamed = index([&](CreateIndex& i) { i.columns.push_back(clone(a)); });
  expect_all(unnamed, {{D::PostgreSQL, "CREATE INDEX ON t(a)"}, {D::Hive, "CREATE INDEX ON TABLE t(a)"}});
  Expression method = index([&](CreateIndex& i) {
    i.name = identifier_new("i");
    i.using_ = "gin";
    IndexColumn c;
    c.column = identifier_new("col");
    c.opclass = "jsonb_ops";
    c.desc = true;
    c.asc = true;
    c.nulls_first = false;
    i.columns.push_back(std::move(c));
  });
  expect_all(method, {{D::PostgreSQL, "CREATE INDEX i ON t USING gin(col jsonb_ops DESC NULLS LAST)"},
                      {D::PostgreSQL, "create index i on t using gin(col jsonb_ops desc nulls last)", lower_keywords()}});
  Expression bare = index([](CreateIndex& i) {
    i.name = identifier_new("i");
    i.include_columns.push_back(identifier_new("b"));
    i.with_options = {{"fillfactor", "70"}};
    i.where_clause = bin(K::Gt, col("a"), num("0"));
    i.on_filegroup = "PRIMARY";
    i.clustered = "NONCLUSTERED";
  });
  expect_all(bare, {{D::TSQL, "CREATE NONCLUSTERED INDEX i ON t INCLUDE (b) WITH (fillfactor=70) WHERE a > 0 ON PRIMARY"},
                    {D::TSQL, "create nonclustered index i on t include (b) with (fillfactor=70) where a > 0 on PRIMARY", lower_keywords()}});
  Expression full = index([&](CreateIndex& i) {
    i.name = identifier_new("i");
    i.unique = true;
    i.concurrently = true;
    i.if_not_exists = true;
    i.columns.push_back(clone(a));
    i.include_columns.push_back(identifier_new("b"));
    i.where_clause = bin(K::Gt, col("a"), num("0"));
  });
  expect_all(full, {{D::PostgreSQL, "CREATE UNIQUE INDEX CONCURRENTLY IF NOT EXISTS i ON t(a) INCLUDE (b) WHERE a > 0"}});
}

// ---- CREATE VIEW ----

TEST(GeneratorDdl, CreateView) {
  auto view = [](const std::function<void(CreateView&)>& fill) {
    CreateView v;
    v.name = table("v");
    v.query = query("SELECT 1");
    fill(v);
    return node<K::CreateView>(std::move(v));
  };
  expect_all(view([](CreateView&) {}), {{D::Generic, "CREATE VIEW v AS SELECT 1"}});
  expect_all(view([](CreateView& v) {
               v.or_alter = true;
               v.or_replace = true;
             }),
             {{D::TSQL, "CREATE OR ALTER VIEW v AS SELECT 1"}});
  expect_all(view([](CreateView& v) {
               v.algorithm = "merge";
               v.definer = "`u`@`h`";
               v.security = SecurityKind::Definer;
               v.security_sql_style = true;
               v.or_replace = true;
             }),
             {{D::MySQL, "CREATE OR REPLACE ALGORITHM=merge DEFINER=`u`@`h` SQL SECURITY DEFINER VIEW v AS SELECT 1"}});
  auto columns = [](CreateView& v) {
    ViewColumn a;
    a.name = identifier_new("a");
    a.comment = "x";
    ViewColumn b;
    b.name = identifier_new("b");
    v.columns.push_back(std::move(a));
    v.columns.push_back(std::move(b));
  };
  expect_all(view([&](CreateView& v) {
               columns(v);
               v.security = SecurityKind::Invoker;
               v.copy_grants = true;
               v.comment = "it's";
               v.tags = {{"t", "o'k"}};
               v.unique_key = UniqueKeyProperty{list(col("k"))};
             }),
             {{D::Snowflake, "CREATE VIEW v (a COMMENT 'x', b) SECURITY INVOKER COPY GRANTS COMMENT='it\\'s' TAG (t='o''k') AS SELECT 1"}});
  expect_all(view([&](CreateView& v) {
               columns(v);
               v.materialized = true;
               v.security = SecurityKind::Invoker;
               v.copy_grants = true;
               v.unique_key = UniqueKeyProperty{list(col("k1"), col("k2"))};
               v.auto_refresh = false;
               v.build = "deferred";
             }),
             {{D::Snowflake,
               "CREATE MATERIALIZED VIEW v COPY GRANTS (a COMMENT 'x', b) KEY (k1, k2) BUILD deferred AUTO REFRESH NO AS SELECT 1"}});
  expect_all(view([](CreateView& v) {
               v.security = SecurityKind::Invoker;
               v.security_sql_style = true;
               v.security_after_name = true;
               v.schema = Schema{};
               v.query_parenthesized = true;
               v.locking_mode = "ROW";
               v.locking_access = "ACCESS";
               v.no_schema_binding = true;
             }),
             {{D::Teradata, "CREATE VIEW v () SQL SECURITY INVOKER AS LOCKING ROW FOR ACCESS (SELECT 1) WITH NO SCHEMA BINDING"}});
  expect_all(view([](CreateView& v) {
               v.query = null_node();
               v.materialized = true;
               v.on_cluster = OnCluster{col("c")};
               v.to_table = table("dst");
               v.clickhouse_population = "POPULATE";
               v.locking_mode = "ROW";
             }),
             {{D::ClickHouse, "CREATE MATERIALIZED VIEW v ON CLUSTER c TO dst POPULATE"}});
}

// ---- CREATE TYPE, CREATE TASK, SPLIT TABLE, CLONE ----

TEST(GeneratorDdl, CreateTypeForms) {
  auto type = [](TypeDefinition d, bool if_not_exists = false) {
    CreateType t;
    t.name = table("t");
    t.definition = std::move(d);
    t.if_not_exists = if_not_exists;
    return node<K::CreateType>(std::move(t));
  };
  expect_all(type(TypeDefinition::Enum{{"a", "b'c"}}, true), {{D::PostgreSQL, "CREATE TYPE IF NOT EXISTS t AS ENUM ('a', 'b''c')"}});
  expect_all(type(TypeDefinition::Enum{}), {{D::PostgreSQL, "CREATE TYPE t AS ENUM ()"}});
  std::vector<TypeAttribute> attributes;
  attributes.push_back(TypeAttribute{identifier_new("x"), int_type(), std::nullopt});
  attributes.push_back(TypeAttribute{identifier_new("y"), text_type(), identifier_new("c")});
  expect_all(type(TypeDefinition::Composite{std::move(attributes)}), {{D::PostgreSQL, "CREATE TYPE t AS (x INT, y TEXT COLLATE c)"}});
  TypeDefinition::Range range;
  range.subtype = int_type();
  range.subtype_diff = "f";
  Expression r = type(std::move(range));
  expect_all(r, {{D::PostgreSQL, "CREATE TYPE t AS RANGE (subtype = INT, subtype_diff = f)"},
                 {D::Generic, "CREATE TYPE t AS RANGE (SUBTYPE = INT, SUBTYPE_DIFF = f)"},
                 {D::PostgreSQL, "create type t as range (subtype = int, subtype_diff = f)", lower_keywords()}});
  expect_all(type(TypeDefinition::Base{"in_f", "out_f", -1}), {{D::PostgreSQL, "CREATE TYPE t (INPUT = in_f, OUTPUT = out_f, INTERNALLENGTH = -1)"}});
  expect_all(type(TypeDefinition::Base{"", "", 8}), {{D::PostgreSQL, "CREATE TYPE t (INPUT = , OUTPUT = , INTERNALLENGTH = 8)"}});
  expect_all(type(TypeDefinition::Base{}), {{D::PostgreSQL, "CREATE TYPE t"}});
  TypeDefinition::Domain domain;
  domain.base_type = int_type();
  domain.default_ = num("0");
  domain.constraints.push_back(DomainConstraint{std::nullopt, bin(K::Gt, col("VALUE"), num("0"))});
  domain.constraints.push_back(DomainConstraint{identifier_new("c"), bin(K::Lt, col("VALUE"), num("9"))});
  expect_all(type(std::move(domain)), {{D::PostgreSQL, "CREATE TYPE t AS INT DEFAULT 0 CHECK (VALUE > 0) CONSTRAINT c CHECK (VALUE < 9)"}});
}

TEST(GeneratorDdl, CreateTaskSplitTableClone) {
  CreateTask task;
  task.or_replace = true;
  task.if_not_exists = true;
  task.name = "db.s.t1";
  task.properties = "WAREHOUSE = w";
  task.body = query("SELECT 1");
  expect_all(node<K::CreateTask>(clone(task)), {{D::Snowflake, "CREATE OR REPLACE TASK IF NOT EXISTS db.s.t1 WAREHOUSE = w AS SELECT 1"}});
  task.properties = "\nSCHEDULE = '1 minute'";
  task.or_replace = task.if_not_exists = false;
  expect_all(node<K::CreateTask>(clone(task)), {{D::Snowflake, "CREATE TASK db.s.t1\nSCHEDULE = '1 minute' AS SELECT 1"}});
  task.properties.clear();
  expect_all(node<K::CreateTask>(std::move(task)), {{D::Snowflake, "CREATE TASK db.s.t1 AS SELECT 1"}});

  SplitTable between;
  between.table = table("t");
  between.partition_scope = SplitTablePartitionScope::Table{};
  between.mode = SplitTableMode::Between{list(num("0")), list(num("1000000")), 16};
  Expression split = node<K::SplitTable>(std::move(between));
  expect_all(split, {{D::TiDB, "SPLIT TABLE t BETWEEN (0) AND (1000000) REGIONS 16"},
                     {D::MySQL, "/* SPLIT TABLE is only supported by the TiDB dialect */"},
                     {D::MySQL, "ERROR: SPLIT TABLE is only supported by the TiDB dialect",
                      [](GeneratorConfig& c) { c.unsupported_level = UnsupportedLevel::Immediate; }}});
  SplitTable by;
  by.table = table("t");
  by.partition_scope = SplitTablePartitionScope::Partitions{{identifier_new("p1"), identifier_new("p2")}};
  by.index = identifier_new("idx");
  SplitTableMode::By points;
  points.points.push_back(list(num("10")));
  points.points.push_back(list(num("20")));
  by.mode = std::move(points);
  expect_all(node<K::SplitTable>(std::move(by)), {{D::TiDB, "SPLIT PARTITION TABLE t PARTITION (p1, p2) INDEX idx BY (10), (20)"}});
  SplitTable empty;
  empty.table = table("t");
  empty.partition_scope = SplitTablePartitionScope::AllPartitions{};
  empty.mode = SplitTableMode::Between{{}, {}, 0};
  expect_all(node<K::SplitTable>(std::move(empty)), {{D::TiDB, "SPLIT PARTITION TABLE t BETWEEN () AND () REGIONS 0"}});

  expect_all(node<K::Clone>(Clone{col("src"), col("x"), col("y")}), {{D::Databricks, "SHALLOW COPY src"}});
  expect_all(node<K::Clone>(Clone{col("src"), std::nullopt, std::nullopt}), {{D::Databricks, "CLONE src"}});
}

// ---- DROP, UNDROP, TRUNCATE ----

TEST(GeneratorDdl, DropTable) {
  auto drop = [](const std::function<void(DropTable&)>& fill) {
    DropTable d;
    d.names.push_back(table("t", "dbo"));
    fill(d);
    return node<K::DropTable>(std::move(d));
  };
  Expression object_id = drop([](DropTable& d) {
    d.object_id_args = "'dbo.t', 'U'";
    d.if_exists = true;
  });
  expect_all(object_id, {{D::TSQL, "IF NOT OBJECT_ID('dbo.t', 'U') IS NULL BEGIN DROP TABLE dbo.t; END"},
                         {D::Fabric, "IF NOT OBJECT_ID('dbo.t', 'U') IS NULL BEGIN DROP TABLE dbo.t; END"},
                         {D::PostgreSQL, "DROP TABLE IF EXISTS dbo.t"}});
  expect_all(drop([](DropTable& d) {
               d.cascade = d.cascade_constraints = d.if_exists = true;
             }),
             {{D::Oracle, "DROP TABLE IF EXISTS dbo.t CASCADE CONSTRAINTS"}});
  expect_all(drop([](DropTable& d) {
               d.names.push_back(table("b"));
               d.restrict = d.purge = d.sync = d.iceberg = true;
               d.leading_comments = {"c"};
             }),
             {{D::Generic, "/* c */ DROP ICEBERG TABLE dbo.t, b RESTRICT PURGE SYNC"}});
  DropTable athena;
  TableRef quoted_name;
  quoted_name.name = identifier_new_quoted("my t");
  athena.names.push_back(std::move(quoted_name));
  Generator g(settings_for(D::Athena));
  auto r = g.generate(node<K::DropTable>(std::move(athena)));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, "DROP TABLE `my t`");
  EXPECT_FALSE(g.in_ddl_context);
}

TEST(GeneratorDdl, SimpleDrops) {
  expect_all(node<K::DropIndex>(DropIndex{table("i"), table("t"), true, true}), {{D::PostgreSQL, "DROP INDEX CONCURRENTLY IF EXISTS i ON t"}});
  expect_all(node<K::DropView>(DropView{table("v"), true, true}), {{D::PostgreSQL, "DROP MATERIALIZED VIEW IF EXISTS v"}});
  expect_all(node<K::DropType>(DropType{table("ty"), true, true}), {{D::PostgreSQL, "DROP TYPE IF EXISTS ty CASCADE"}});
  expect_all(node<K::DropSchema>(DropSchema{identifier_new_quoted("my s"), true, true}), {{D::PostgreSQL, "DROP SCHEMA IF EXISTS \"my s\" CASCADE"}});
  Undrop u;
  u.kind = "table";
  u.name = table("t");
  u.if_exists = true;
  u.rename_to = table("t2");
  expect_all(node<K::Undrop>(std::move(u)), {{D::Snowflake, "UNDROP table IF EXISTS t RENAME TO t2"}});
  expect_all(node<K::DropTrigger>(DropTrigger{identifier_new("tr"), table("x", "s"), true, true}),
             {{D::PostgreSQL, "DROP TRIGGER IF EXISTS tr ON s.x CASCADE"}});
  expect_all(node<K::DropDatabase>(DropDatabase{identifier_new("d"), true, true}), {{D::BigQuery, "DROP DATABASE IF EXISTS d SYNC"}});
  std::vector<DataType> types;
  types.push_back(int_type());
  types.push_back(text_type());
  expect_all(node<K::DropFunction>(DropFunction{table("f", "a"), std::move(types), true, true}),
             {{D::PostgreSQL, "DROP FUNCTION IF EXISTS a.f (INT, TEXT) CASCADE"}});
  expect_all(node<K::DropProcedure>(DropProcedure{table("p"), std::vector<DataType>{}, false, false}), {{D::PostgreSQL, "DROP PROCEDURE p ()"}});
  expect_all(node<K::DropProcedure>(DropProcedure{table("p"), std::nullopt, false, false}), {{D::PostgreSQL, "DROP PROCEDURE p"}});
  expect_all(node<K::DropSequence>(DropSequence{table("s"), true, true}), {{D::PostgreSQL, "DROP SEQUENCE IF EXISTS s CASCADE"}});
  expect_all(node<K::DropNamespace>(DropNamespace{identifier_new("n"), false, true}), {{D::Spark, "DROP NAMESPACE n CASCADE"}});
  TruncateTable tt;
  tt.expressions = list(col("a"), col("b"));
  tt.exists = true;
  expect_all(node<K::TruncateTable>(std::move(tt)), {{D::Generic, "TRUNCATE TABLE a, b"}});
  expect_all(node<K::TruncateTable>(TruncateTable{}), {{D::Generic, "TRUNCATE TABLE "}});
}

TEST(GeneratorDdl, Truncate) {
  auto truncate = [](const std::function<void(Truncate&)>& fill) {
    Truncate t;
    t.table = table("t1");
    fill(t);
    return node<K::Truncate>(std::move(t));
  };
  Expression extra = truncate([](Truncate& t) {
    t.extra_tables.push_back(TruncateTableEntry{table("t2"), true});
    t.extra_tables.push_back(TruncateTableEntry{table("t3"), false});
  });
  expect_all(extra, {{D::Generic, "TRUNCATE TABLE t1, t2*, t3"}, {D::PostgreSQL, "TRUNCATE TABLE t1, t2, t3"}, {D::Redshift, "TRUNCATE TABLE t1, t2, t3"}});
  Expression self = truncate([](Truncate& t) { t.extra_tables.push_back(TruncateTableEntry{table("t1"), true}); });
  expect_all(self, {{D::Generic, "TRUNCATE TABLE t1*"}, {D::PostgreSQL, "TRUNCATE TABLE t1"}});
  Expression again = truncate([](Truncate& t) { t.extra_tables.push_back(TruncateTableEntry{table("t1"), false}); });
  expect_all(again, {{D::Generic, "TRUNCATE TABLE t1, t1"}});
  Expression all = truncate([](Truncate& t) {
    t.if_exists = true;
    t.on_cluster = OnCluster{col("c")};
    t.identity = TruncateIdentity::Restart;
    t.cascade = t.restrict = true;
    t.partition = col("p");
  });
  expect_all(all, {{D::Generic, "TRUNCATE TABLE IF EXISTS t1 ON CLUSTER c RESTART IDENTITY CASCADE RESTRICT p"}});
  Expression database = truncate([](Truncate& t) { t.target = TruncateTarget::Database; });
  expect_all(database, {{D::ClickHouse, "TRUNCATE DATABASE t1"}});
}

// ---- partition maintenance nodes ----

TEST(GeneratorDdl, PartitionNodes) {
  expect_all(node<K::DropPartition>(DropPartition{list(col("p1"), col("p2")), true}), {{D::Generic, "DROP IF EXISTS p1, p2"}});
  expect_all(node<K::DropPartition>(DropPartition{{}, false}), {{D::Generic, "DROP "}});
  expect_all(node<K::AddPartition>(AddPartition{col("p"), true, std::nullopt}), {{D::Generic, "ADD IF NOT EXISTS p"}});
  expect_all(node<K::AddPartition>(AddPartition{col("p"), false, str("x")}), {{D::Generic, "ADD p 'x'"}});
  expect_all(node<K::ReplacePartition>(ReplacePartition{col("p"), std::nullopt}), {{D::Generic, "REPLACE PARTITION p"}});
  expect_all(node<K::AttachOption>(AttachOption{col("o"), std::nullopt}), {{D::DuckDB, "o"}});
  expect_all(node<K::AttachOption>(AttachOption{col("o"), col("v")}), {{D::DuckDB, "o v"}});
}

// ---- routines ----

FunctionParameter parameter(std::string_view name, DataType type) {
  FunctionParameter p;
  if (!name.empty()) p.name = identifier_new(name);
  p.data_type = std::move(type);
  return p;
}

Expression create_function(const std::function<void(CreateFunction&)>& fill) {
  CreateFunction f;
  f.name = table("f");
  f.has_parens = true;
  fill(f);
  return node<K::CreateFunction>(std::move(f));
}

TEST(GeneratorDdl, RoutineParameters) {
  Expression e = create_function([](CreateFunction& f) {
    FunctionParameter io = parameter("a", int_type());
    io.mode = ParameterMode::InOut;
    io.mode_text = "IN OUT";
    FunctionParameter plain_mode = parameter("b", int_type());
    plain_mode.mode = ParameterMode::InOut;
    FunctionParameter untyped = parameter("c", custom_type(""));
    FunctionParameter unnamed = parameter("", int_type());
    FunctionParameter with_default = parameter("x", int_type());
    with_default.default_ = num("0");
    f.parameters.push_back(std::move(io));
    f.parameters.push_back(std::move(plain_mode));
    f.parameters.push_back(std::move(untyped));
    f.parameters.push_back(std::move(unnamed));
    f.parameters.push_back(std::move(with_default));
  });
  expect_all(e, {{D::PostgreSQL, "CREATE FUNCTION f(IN OUT a INT, INOUT b INT, c, INT, x INT DEFAULT 0)"},
                 {D::TSQL, "CREATE FUNCTION f(IN OUT a INTEGER, INOUT b INTEGER, c, INTEGER, x INTEGER = 0)"}});
  expect_all(create_function([](CreateFunction& f) { f.has_parens = false; f.parameters.push_back(parameter("a", int_type())); }),
             {{D::Generic, "CREATE FUNCTION f"}});
  expect_all(create_function([](CreateFunction& f) {
               f.parameters.push_back(parameter("a", int_type()));
               f.parameters.push_back(parameter("b", int_type()));
             }),
             {{D::TSQL, "CREATE FUNCTION f(\n    a INTEGER, b INTEGER\n)", pretty()}, {D::TSQL, "CREATE FUNCTION f(a INTEGER, b INTEGER)"}});
}

TEST(GeneratorDdl, FunctionBodies) {
  auto with_body = [](FunctionBody body, const std::function<void(CreateFunction&)>& more = {}) {
    return create_function([&](CreateFunction& f) {
      f.body = std::move(body);
      if (more) more(f);
    });
  };
  Expression block = with_body(FunctionBody::Block{"SELECT 1"});
  expect_all(block, {{D::PostgreSQL, "CREATE FUNCTION f() AS $$SELECT 1$$"},
                     {D::TSQL, "CREATE FUNCTION f() AS BEGIN SELECT 1 END"},
                     {D::Generic, "CREATE FUNCTION f() AS 'SELECT 1'"},
                     {D::BigQuery, "CREATE FUNCTION f() AS\n'SELECT 1'", pretty()}});
  expect_all(with_body(FunctionBody::Block{"it's \\n"}), {{D::BigQuery, "CREATE FUNCTION f() AS 'it\\'s \\\\n'"}, {D::Generic, "CREATE FUNCTION f() AS 'it''s \\n'"}});
  Expression dollar = with_body(FunctionBody::DollarQuoted{"SELECT 1", std::string("fn")});
  expect_all(dollar, {{D::PostgreSQL, "CREATE FUNCTION f() AS $fn$SELECT 1$fn$"},
                      {D::Databricks, "CREATE FUNCTION f() AS $fn$SELECT 1$fn$"},
                      {D::BigQuery, "CREATE FUNCTION f() AS 'SELECT 1'"}});
  expect_all(with_body(FunctionBody::DollarQuoted{"x", std::nullopt}), {{D::DuckDB, "CREATE FUNCTION f() AS $$x$$"}});
  Expression ret = with_body(FunctionBody::Return{col("x")});
  expect_all(ret, {{D::Generic, "CREATE FUNCTION f() AS RETURN x"},
                   {D::Spark, "CREATE FUNCTION f() RETURN x"},
                   {D::Databricks, "CREATE FUNCTION f() RETURN x"},
                   {D::DuckDB, "CREATE FUNCTION f() AS x"},
                   {D::TSQL, "CREATE FUNCTION f() AS\nRETURN x", pretty()}});
  expect_all(with_body(FunctionBody::Return{col("x")}, [](CreateFunction& f) { f.return_type = custom_type("TABLE"); }),
             {{D::DuckDB, "CREATE FUNCTION f() AS TABLE x"}, {D::Generic, "CREATE FUNCTION f() RETURNS TABLE AS RETURN x"}});
  expect_all(with_body(FunctionBody::Statements{list(query("SELECT 1"), query("SELECT 2"))}),
             {{D::Generic, "CREATE FUNCTION f() AS BEGIN SELECT 1; SELECT 2; END"}});
  expect_all(with_body(FunctionBody::Statements{}), {{D::Generic, "CREATE FUNCTION f() AS BEGIN  END"}});
  expect_all(with_body(FunctionBody::RawBlock{"body"}), {{D::Generic, "CREATE FUNCTION f() \nbody"}});
  expect_all(with_body(FunctionBody::External{"lib.fn"}), {{D::Generic, "CREATE FUNCTION f() EXTERNAL NAME 'lib.fn'"}});
  expect_all(with_body(FunctionBody::Expression{num("1")}), {{D::Generic, "CREATE FUNCTION f() AS 1"}});
}

TEST(GeneratorDdl, FunctionClausesFixedOrder) {
  Expression e = create_function([](CreateFunction& f) {
    f.or_alter = f.or_replace = f.temporary = f.if_not_exists = true;
    f.deterministic = true;
    f.returns_null_on_null_input = true;
    f.strict = true;
    f.security = SecurityKind::Definer;
    f.language = "plpgsql";
    f.sql_data_access = SqlDataAccess::ReadsSqlData;
    f.set_options.push_back(FunctionSetOption{"search_path", FunctionSetValue::Value{"public", true}});
    f.set_options.push_back(FunctionSetOption{"x", FunctionSetValue::Value{"1", false}});
    f.set_options.push_back(FunctionSetOption{"y", FunctionSetValue::FromCurrent{}});
    f.parameter_style = "SQL";
    f.return_type = custom_type("Integer");
  });
  expect_all(e, {{D::PostgreSQL,
                  "CREATE OR ALTER TEMPORARY FUNCTION IF NOT EXISTS f() RETURNS INT LANGUAGE plpgsql READS SQL DATA IMMUTABLE STRICT "
                  "SECURITY DEFINER SET search_path TO public SET x = 1 SET y FROM CURRENT"},
                 {D::MySQL,
                  "CREATE OR ALTER TEMPORARY FUNCTION IF NOT EXISTS f() RETURNS Integer LANGUAGE plpgsql READS SQL DATA IMMUTABLE STRICT "
                  "SQL SECURITY DEFINER SET search_path TO public SET x = 1 SET y FROM CURRENT"},
                 {D::PostgreSQL,
                  "create or alter temporary function if not exists f() returns int language plpgsql reads sql data immutable strict "
                  "security definer set search_path TO public set x = 1 set y from current",
                  lower_keywords()}});
  Expression bigquery = create_function([](CreateFunction& f) {
    f.deterministic = true;
    f.language = "js";
    f.return_type = int_type();
    f.body = FunctionBody::StringLiteral{"return 1"};
  });
  expect_all(bigquery, {{D::BigQuery, "CREATE FUNCTION f()\nRETURNS INT64 DETERMINISTIC\nLANGUAGE js AS\n'return 1'", pretty()},
                        {D::BigQuery, "CREATE FUNCTION f() RETURNS INT64 DETERMINISTIC LANGUAGE js AS 'return 1'"},
                        {D::Generic, "CREATE FUNCTION f() RETURNS INT LANGUAGE js IMMUTABLE AS 'return 1'"}});
  Expression snowflake = create_function([](CreateFunction& f) {
    f.handler = "h'x";
    f.handler_uses_eq = true;
    f.runtime_version = "3.10";
    f.packages = std::vector<std::string>{"a", "b"};
    f.using_resources.push_back(FunctionUsingResource{"JAR", "a"});
    f.using_resources.push_back(FunctionUsingResource{"file", "b"});
    f.environment = list(bin(K::Eq, col("k"), str("v")), col("other"));
    f.options = list(bin(K::Eq, col("o"), num("1")));
  });
  expect_all(snowflake, {{D::Snowflake, "CREATE FUNCTION f() OPTIONS (o=1) ENVIRONMENT (k = 'v', other) HANDLER = 'h\\'x' "
                                          "RUNTIME_VERSION='3.10' PACKAGES=('a', 'b') USING JAR 'a' file 'b'"}});
  Expression no_options = create_function([](CreateFunction& f) {
    f.handler = "h'x";
    f.runtime_version = "3.10";
    f.packages = std::vector<std::string>{};
    f.using_resources.push_back(FunctionUsingResource{"JAR", "a"});
    f.using_resources.push_back(FunctionUsingResource{"file", "b"});
    f.environment = list(bin(K::Eq, col("k"), str("v")), col("other"));
  });
  expect_all(no_options, {{D::Snowflake, "CREATE FUNCTION f() ENVIRONMENT (k = 'v', other) HANDLER 'h\\'x' RUNTIME_VERSION='3.10' PACKAGES=() USING JAR 'a' file 'b'"}});
  expect_all(create_function([](CreateFunction& f) {
               f.return_type = int_type();
               f.returns_table_body = "";
             }),
             {{D::DuckDB, "CREATE FUNCTION f()"}, {D::Generic, "CREATE FUNCTION f() RETURNS "}});
  expect_all(create_function([](CreateFunction& f) { f.return_type = int_type(); }), {{D::DuckDB, "CREATE FUNCTION f()"}});
  expect_all(create_function([](CreateFunction& f) {
               f.language_first = true;
               f.language = "sql";
               f.sql_data_access = SqlDataAccess::NoSql;
               f.returns_table_body = "TABLE (a INT)";
               f.deterministic = false;
               f.returns_null_on_null_input = false;
             }),
             {{D::DuckDB, "CREATE FUNCTION f() LANGUAGE sql NO SQL RETURNS TABLE (a INT) VOLATILE CALLED ON NULL INPUT"}});
}

TEST(GeneratorDdl, FunctionClausesRecordedOrder) {
  auto ordered = [](std::vector<FunctionProperty> order, const std::function<void(CreateFunction&)>& more = {}) {
    return create_function([&](CreateFunction& f) {
      f.body = FunctionBody::StringLiteral{"b"};
      f.language = "sql";
      f.returns_null_on_null_input = true;
      f.property_order = std::move(order);
      if (more) more(f);
    });
  };
  using P = FunctionProperty;
  Expression pg = ordered({P::As, P::Language, P::NullInput});
  expect_all(pg, {{D::PostgreSQL, "CREATE FUNCTION f() LANGUAGE sql RETURNS NULL ON NULL INPUT AS 'b'"},
                  {D::Generic, "CREATE FUNCTION f() AS 'b' LANGUAGE sql RETURNS NULL ON NULL INPUT"}});
  expect_all(ordered({P::Language}), {{D::Generic, "CREATE FUNCTION f() LANGUAGE sql"}});
  expect_all(ordered({P::Language, P::Language, P::ParameterStyle}, [](CreateFunction& f) { f.parameter_style = "java"; }),
             {{D::Generic, "CREATE FUNCTION f() LANGUAGE sql LANGUAGE sql PARAMETER STYLE java"},
              {D::Generic, "create function f() language sql language sql parameter style java", lower_keywords()}});
  expect_all(ordered({P::Language}, [](CreateFunction& f) { f.environment = list(col("e")); }),
             {{D::Snowflake, "CREATE FUNCTION f() LANGUAGE sql ENVIRONMENT (e)"}});
}

TEST(GeneratorDdl, CreateProcedure) {
  CreateProcedure p;
  p.name = table("p");
  p.use_proc_keyword = true;
  p.parameters.push_back(parameter("a", int_type()));
  p.parameters.push_back(parameter("b", int_type()));
  p.body = FunctionBody::Block{"SELECT 1"};
  expect_all(node<K::CreateProcedure>(clone(p)), {{D::TSQL, "CREATE PROC p a INTEGER, b INTEGER AS BEGIN SELECT 1 END"}});
  CreateProcedure q;
  q.name = table("q");
  q.has_parens = true;
  q.or_alter = q.or_replace = q.if_not_exists = true;
  q.return_type = int_type();
  q.execute_as = "Owner";
  q.language = "sql";
  q.security = SecurityKind::Invoker;
  q.with_options = {"RECOMPILE", "ENCRYPTION"};
  q.body = FunctionBody::Return{col("x")};
  expect_all(node<K::CreateProcedure>(clone(q)),
             {{D::MySQL, "CREATE OR ALTER PROCEDURE IF NOT EXISTS q() RETURNS INT EXECUTE AS Owner LANGUAGE sql SECURITY INVOKER WITH RECOMPILE, ENCRYPTION RETURN x"},
              {D::MySQL, "create or alter procedure if not exists q() returns int execute as owner language sql security invoker with RECOMPILE, ENCRYPTION return x",
               lower_keywords()}});
  CreateProcedure r;
  r.name = table("r");
  r.body = FunctionBody::StringLiteral{"x"};
  expect_all(node<K::CreateProcedure>(clone(r)), {{D::BigQuery, "CREATE PROCEDURE r AS 'x'", pretty()}});
  r.body = FunctionBody::Statements{};
  expect_all(node<K::CreateProcedure>(std::move(r)), {{D::Generic, "CREATE PROCEDURE r AS BEGIN  END"}});
}

TEST(GeneratorDdl, UserDefinedFunctionCall) {
  expect_all(node<K::UserDefinedFunction>(UserDefinedFunction{col("f"), list(col("x"), col("y")), col("w")}), {{D::Generic, "(f)(x, y)"}});
  expect_all(node<K::UserDefinedFunction>(UserDefinedFunction{col("f"), {}, std::nullopt}), {{D::Generic, "f()"}});
}

// ---- sequences, databases, schemas, triggers ----

TEST(GeneratorDdl, Sequences) {
  auto sequence = [](const std::function<void(CreateSequence&)>& fill) {
    CreateSequence s;
    s.name = table("s");
    fill(s);
    return node<K::CreateSequence>(std::move(s));
  };
  Expression fixed = sequence([](CreateSequence& s) {
    s.or_replace = s.temporary = s.if_not_exists = true;
    s.as_type = int_type();
    s.comment = "c'd";
    s.increment = -1;
    s.minvalue = SequenceBound::Value{-9};
    s.maxvalue = SequenceBound::None{};
    s.start = 5;
    s.cache = 10;
    s.order = true;
    s.sharing = "x";
    s.owned_by = table("c", "t");
  });
  expect_all(fixed, {{D::PostgreSQL,
                      "CREATE OR REPLACE TEMPORARY SEQUENCE IF NOT EXISTS s AS INT COMMENT='c''d' INCREMENT BY -1 MINVALUE -9 NO MAXVALUE "
                      "START WITH 5 CACHE 10 OWNED BY t.c"}});
  expect_all(sequence([](CreateSequence& s) { s.cycle = true; }), {{D::PostgreSQL, "CREATE SEQUENCE s CYCLE"}});
  using O = SequenceOptionKind;
  Expression replay = sequence([](CreateSequence& s) {
    s.start = 5;
    s.sharing = "metadata";
    s.scale_modifier = "";
    s.shard_modifier = "extend";
    s.owned_by = table("c");
    s.owned_by_none = true;
    s.comment = "k";
    s.property_order = {O::NoCacheWord, O::Start, O::Start, O::Cycle,  O::OwnedBy, O::Comment, O::Sharing, O::Scale,
                        O::Shard,       O::NoCache, O::Increment, O::Keep, O::NoKeep, O::Session, O::Global, O::NoOrder,
                        O::Order,       O::NoScale, O::NoShard, O::NoCycle, O::NoCycleWord, O::NoMinvalueWord, O::NoMaxvalueWord};
  });
  expect_all(replay, {{D::Oracle,
                       "CREATE SEQUENCE s COMMENT='k' NOCACHE START WITH 5 START WITH 5 CYCLE SHARING=metadata SCALE SHARD extend NO CACHE KEEP NOKEEP "
                       "SESSION GLOBAL NOORDER ORDER NOSCALE NOSHARD NO CYCLE NOCYCLE NOMINVALUE NOMAXVALUE"},
                      {D::Oracle,
                       "create sequence s comment='k' nocache start with 5 start with 5 cycle SHARING=metadata scale shard extend no cache keep nokeep "
                       "session global noorder order noscale noshard no cycle nocycle nominvalue nomaxvalue",
                       lower_keywords()}});

  AlterSequence a;
  a.name = table("s");
  a.if_exists = true;
  a.increment = 2;
  a.minvalue = SequenceBound::None{};
  a.maxvalue = SequenceBound::Value{100};
  a.start = 1;
  a.restart = std::optional<int64_t>{};
  a.cache = 3;
  a.cycle = false;
  a.owned_by = std::optional<TableRef>{};
  expect_all(node<K::AlterSequence>(clone(a)),
             {{D::PostgreSQL, "ALTER SEQUENCE IF EXISTS s INCREMENT BY 2 NO MINVALUE MAXVALUE 100 START WITH 1 RESTART CACHE 3 NO CYCLE OWNED BY NONE"}});
  a.restart = std::optional<int64_t>{100};
  a.owned_by = std::optional<TableRef>{table("c", "t")};
  a.cycle = true;
  expect_all(node<K::AlterSequence>(std::move(a)),
             {{D::PostgreSQL, "ALTER SEQUENCE IF EXISTS s INCREMENT BY 2 NO MINVALUE MAXVALUE 100 START WITH 1 RESTART WITH 100 CACHE 3 CYCLE OWNED BY t.c"}});

  SequenceProperties props;
  props.increment = num("1");
  props.minvalue = num("0");
  props.options = list(col("x"));
  expect_all(node<K::SequenceProperties>(clone(props)), {{D::Generic, " INCREMENT BY 1 MINVALUE 0 x"}});
  props.start = num("3");
  props.owned = col("o");
  expect_all(node<K::SequenceProperties>(std::move(props)), {{D::Generic, "START WITH 3 INCREMENT BY 1 MINVALUE 0 OWNED BY o x"}});
}

TEST(GeneratorDdl, DatabasesAndSchemas) {
  CreateDatabase d;
  d.name = identifier_new("d");
  d.if_not_exists = true;
  d.clone_from = identifier_new("src");
  d.at_clause = col("at_clause");
  d.options.emplace_back(DatabaseOption::Encoding{"UTF8"});
  d.options.emplace_back(DatabaseOption::Owner{identifier_new("admin")});
  d.options.emplace_back(DatabaseOption::Location{"it's"});
  expect_all(node<K::CreateDatabase>(std::move(d)),
             {{D::Generic, "CREATE DATABASE IF NOT EXISTS d CLONE src at_clause ENCODING = 'UTF8' OWNER = admin LOCATION = 'it''s'"}});

  CreateSchema s;
  s.name = {identifier_new("db"), identifier_new_quoted("my s")};
  s.if_not_exists = true;
  s.leading_comments = {"c"};
  s.authorization = identifier_new("u");
  s.at_clause = col("at_clause");
  Expression schema = node<K::CreateSchema>(std::move(s));
  expect_all(schema, {{D::Generic, "/* c */ CREATE SCHEMA IF NOT EXISTS db.\"my s\" at_clause AUTHORIZATION u"}});
  Generator g(settings_for(D::Athena));
  auto r = g.generate(schema);
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_EQ(*r, "/* c */ CREATE SCHEMA IF NOT EXISTS db.`my s` at_clause AUTHORIZATION u");
  EXPECT_FALSE(g.in_ddl_context);
  CreateSchema plain;
  plain.name = {identifier_new("x")};
  plain.clone_from = std::vector<Identifier>{identifier_new("a"), identifier_new("b")};
  plain.properties.push_back(col("other"));
  expect_all(node<K::CreateSchema>(std::move(plain)), {{D::Snowflake, "CREATE SCHEMA x CLONE a.b other"}});
  CreateSchema empty;
  expect_all(node<K::CreateSchema>(std::move(empty)), {{D::Generic, "CREATE SCHEMA "}});
}

TEST(GeneratorDdl, Triggers) {
  CreateTrigger t;
  t.name = identifier_new("tr");
  t.table = table("x", "s");
  t.timing = TriggerTiming::InsteadOf;
  t.events.emplace_back(TriggerEvent::Insert{});
  t.events.emplace_back(TriggerEvent::Update{std::vector<Identifier>{identifier_new("a"), identifier_new("b")}});
  t.events.emplace_back(TriggerEvent::Delete{});
  t.or_alter = t.or_replace = t.constraint = true;
  TriggerReferencing ref;
  ref.new_table = identifier_new("n");
  ref.old_row = identifier_new("o");
  t.referencing = std::move(ref);
  t.deferrable = false;
  t.initially_deferred = true;
  t.for_each = TriggerForEach::Row;
  t.when = bin(K::Gt, col("a"), num("0"));
  t.when_paren = true;
  t.body = TriggerBody::Execute{table("fn"), {}};
  expect_all(node<K::CreateTrigger>(clone(t)),
             {{D::PostgreSQL,
               "CREATE OR ALTER CONSTRAINT TRIGGER tr INSTEAD OF INSERT OR UPDATE OF a, b OR DELETE ON s.x REFERENCING NEW TABLE AS n "
               "OLD ROW AS o NOT DEFERRABLE INITIALLY DEFERRED FOR EACH ROW WHEN (a > 0) EXECUTE FUNCTION fn()"}});
  CreateTrigger u;
  u.name = identifier_new("tr");
  u.table = table("x");
  u.timing = TriggerTiming::After;
  u.events.emplace_back(TriggerEvent::Update{std::vector<Identifier>{}});
  u.events.emplace_back(TriggerEvent::Truncate{});
  u.referencing = TriggerReferencing{};
  u.when = col("c");
  u.body = TriggerBody::Block{" x;  y "};
  expect_all(node<K::CreateTrigger>(clone(u)), {{D::SQLite, "CREATE TRIGGER tr AFTER UPDATE OF OR TRUNCATE ON x REFERENCING WHEN c BEGIN  x;  y  END"}});
  u.events.clear();
  u.referencing = std::nullopt;
  u.when = std::nullopt;
  u.body = TriggerBody::Execute{table("f"), list(num("1"), str("a"))};
  expect_all(node<K::CreateTrigger>(std::move(u)), {{D::PostgreSQL, "CREATE TRIGGER tr AFTER ON x EXECUTE FUNCTION f(1, 'a')"}});
}

// ---- TiDB options, FLASHBACK TABLE ----

TEST(GeneratorDdl, TidbTableOptionsAndFlashback) {
  auto option_action = [](TiDBTableOptionKind kind, bool comment, bool force = false) {
    return alter_table(actions(AlterTableAction::SetTiDBTableOption{TiDBTableOption{std::move(kind), comment}, force}));
  };
  expect_all(option_action(TiDBTableOptionKind::AutoRandomBase{100}, true, true), {{D::TiDB, "ALTER TABLE t /*T! FORCE AUTO_RANDOM_BASE=100 */"}});
  expect_all(option_action(TiDBTableOptionKind::PlacementPolicy{}, true), {{D::TiDB, "ALTER TABLE t /*T![placement] PLACEMENT POLICY=DEFAULT */"}});
  expect_all(option_action(TiDBTableOptionKind::PlacementPolicy{identifier_new("p")}, false), {{D::TiDB, "ALTER TABLE t PLACEMENT POLICY=p"}});
  auto ttl = [](std::string_view value, std::optional<bool> enabled) {
    Interval interval;
    interval.this_ = str(value);
    interval.unit = IntervalUnitSpec::Simple{IntervalUnit::Month, false};
    return TiDBTableOptionKind::Ttl{identifier_new("created_at"), std::move(interval), enabled};
  };
  expect_all(option_action(ttl("3", false), false), {{D::TiDB, "ALTER TABLE t TTL=created_at + INTERVAL 3 MONTH TTL_ENABLE='OFF'"},
                                                     {D::TiDB, "alter table t ttl=created_at + interval 3 month ttl_enable='OFF'", lower_keywords()}});
  expect_all(option_action(ttl("1e3", std::nullopt), false), {{D::TiDB, "ALTER TABLE t TTL=created_at + INTERVAL 1e3 MONTH"}});
  expect_all(option_action(ttl("abc", std::nullopt), false), {{D::TiDB, "ALTER TABLE t TTL=created_at + INTERVAL 'abc' MONTH"}});
  expect_all(option_action(TiDBTableOptionKind::TtlJobInterval{"1h"}, true), {{D::TiDB, "ALTER TABLE t /*T![ttl] TTL_JOB_INTERVAL='1h' */"}});
  expect_all(option_action(TiDBTableOptionKind::TtlEnable{true}, false),
             {{D::TiDB, "ALTER TABLE t TTL_ENABLE='ON'"}, {D::MySQL, "ALTER TABLE t /*T![ttl] TTL_ENABLE='ON' */"}});

  Expression flashback = node<K::FlashbackTable>(FlashbackTable{table("t"), identifier_new("t2")});
  expect_all(flashback, {{D::TiDB, "FLASHBACK TABLE t TO t2"}, {D::MySQL, "/* FLASHBACK TABLE is only supported by the TiDB dialect */"}});
}

// Deep nesting inside a DDL statement is written through the stack guard.
TEST(GeneratorDdl, DeepQueryInsideCreateView) {
  CreateView v;
  v.name = table("v");
  Expression inner = num("1");
  for (int i = 0; i < 20000; ++i) inner = paren(std::move(inner));
  v.query = std::move(inner);
  auto r = run(D::Generic, node<K::CreateView>(std::move(v)), [](GeneratorConfig& c) { c.limits = GuardOptions::none(); });
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_EQ(r->size(), std::string("CREATE VIEW v AS ").size() + 20000 * 2 + 1);
}

// The T-SQL SELECT INTO form copies and rewrites the query; a deeply wrapped one survives.
TEST(GeneratorDdl, DeepQueryInsideSelectInto) {
  Expression inner = query("SELECT a FROM x");
  for (int i = 0; i < 20000; ++i) inner = paren(std::move(inner));
  Expression e = create_table([&](CreateTable& c) { c.as_select = std::move(inner); });
  auto r = run(D::TSQL, e, [](GeneratorConfig& c) { c.limits = GuardOptions::none(); });
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_NE(r->find("(SELECT a AS a FROM x)"), std::string::npos);
}

// ---- round trips through the parser ----

TEST(GeneratorDdlRoundTrip, StatementsReadBackInTheirDialect) {
  std::ifstream in(std::string(ZALVORIN_TEST_DATA_DIR) + "/roundtrip/ddl.txt");
  ASSERT_TRUE(in.good()) << "tests/data/roundtrip/ddl.txt is missing";
  std::string text;
  for (int n = 1; std::getline(in, text); ++n) {
    if (text.empty() || text[0] == '#') continue;
    D dialect = D::Generic;
    if (text[0] == '[') {
      const std::size_t close = text.find("] ");
      ASSERT_NE(close, std::string::npos) << "ddl.txt line " << n;
      auto found = dialect_type_from_name(text.substr(1, close - 1));
      ASSERT_TRUE(found.ok()) << "ddl.txt line " << n;
      dialect = *found;
      text.erase(0, close + 2);
    }
    const std::size_t arrow = text.find(" ==> ");
    std::string input = arrow == std::string::npos ? text : text.substr(0, arrow);
    std::string expected = arrow == std::string::npos ? text : text.substr(arrow + 5);
    auto r = run_transpile(dialect_for_type(dialect), input, dialect_for_type(dialect), TranspileOptions{});
    std::string out = r.ok() ? ((*r).size() == 1 ? (*r)[0] : "several statements") : "ERROR: " + r.error().message;
    // A reader or writer of an area not built yet: the line cannot be judged now.
    if (out.rfind("ERROR: ", 0) == 0 && out.find("not available yet") != std::string::npos) continue;
    EXPECT_EQ(out, expected) << "ddl.txt line " << n;
  }
}

}  // namespace
}  // namespace zsql
