// CREATE TABLE: the statement forms, column definitions, table elements and their readers. The
// parser is positioned on the token after CREATE (and its modifier words), as the CREATE routing
// leaves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "parser_test_util.hpp"

namespace zsql {
namespace {

using test::make_parser;
using K = NodeKind;
using D = DialectType;

struct Parsed {
  std::optional<Expression> node;
  std::string error;
  std::size_t left = 0;  // tokens left unread
};

Parsed create_table(std::string_view sql, D d = D::Generic, std::optional<std::string> modifier = std::nullopt) {
  Parser p = make_parser(sql, d);
  Parsed out;
  auto r = p.parse_create_table(false, false, {}, std::move(modifier));
  if (!r.ok()) {
    out.error = r.error().message;
    return out;
  }
  out.node = std::move(*r);
  out.left = p.token_count() - std::min(p.current, p.token_count());
  return out;
}

std::string text_of(const Expression& e) { return debug_text(e); }

bool contains(const std::string& haystack, std::string_view needle) {
  return haystack.find(needle) != std::string::npos;
}

// ---- whole statements -----------------------------------------------------------------------------

struct StatementCase {
  const char* name;
  const char* sql;
  D dialect;
  std::optional<std::string> modifier;
  std::size_t left;  // tokens the statement leaves unread
  std::function<void(const CreateTable&)> check;
};

void run_statement_cases(const std::vector<StatementCase>& cases) {
  for (const StatementCase& c : cases) {
    SCOPED_TRACE(c.name);
    Parsed r = create_table(c.sql, c.dialect, c.modifier);
    ASSERT_TRUE(r.node) << c.sql << ": " << r.error;
    ASSERT_TRUE(r.node->is(K::CreateTable)) << text_of(*r.node);
    EXPECT_EQ(r.left, c.left) << c.sql;
    c.check(r.node->payload<K::CreateTable>());
  }
}

TEST(ParserCreateTable, HeadAndColumns) {
  run_statement_cases({
      {"plain columns", "TABLE IF NOT EXISTS db.t (a INT NOT NULL, b TEXT DEFAULT 'x')", D::Generic, std::nullopt, 0,
       [](const CreateTable& t) {
         EXPECT_TRUE(t.if_not_exists);
         EXPECT_EQ(t.name.name.name, "t");
         ASSERT_EQ(t.columns.size(), 2u);
         EXPECT_EQ(t.columns[0].nullable, std::optional<bool>(false));
         EXPECT_EQ(t.columns[0].constraint_order, std::vector<ConstraintType>{ConstraintType::NotNull});
         ASSERT_TRUE(t.columns[1].default_);
         EXPECT_EQ(t.columns[1].constraint_order, std::vector<ConstraintType>{ConstraintType::Default});
       }},
      {"constraint order as written", "TABLE t (c INT NULL NOT NULL UNIQUE PRIMARY KEY DESC COMMENT 'c' CHECK (c > 0))",
       D::Generic, std::nullopt, 0,
       [](const CreateTable& t) {
         const ColumnDef& c = t.columns.at(0);
         EXPECT_EQ(c.nullable, std::optional<bool>(false));
         EXPECT_TRUE(c.unique);
         EXPECT_TRUE(c.primary_key);
         EXPECT_EQ(c.primary_key_order, std::optional<SortOrder>(SortOrder::Desc));
         EXPECT_EQ(c.constraint_order,
                   (std::vector<ConstraintType>{ConstraintType::Null, ConstraintType::NotNull, ConstraintType::Unique,
                                                ConstraintType::PrimaryKey, ConstraintType::Comment,
                                                ConstraintType::Check}));
         ASSERT_EQ(c.constraints.size(), 2u);
         EXPECT_TRUE(c.constraints[0].is<ColumnConstraint::Comment>());
         EXPECT_TRUE(c.constraints[1].is<ColumnConstraint::Check>());
       }},
      {"named constraints", "TABLE t (c INT CONSTRAINT pk PRIMARY KEY CONSTRAINT nn NOT NULL CONSTRAINT u UNIQUE)",
       D::Generic, std::nullopt, 0,
       [](const CreateTable& t) {
         const ColumnDef& c = t.columns.at(0);
         EXPECT_EQ(c.primary_key_constraint_name, std::optional<std::string>("pk"));
         EXPECT_EQ(c.not_null_constraint_name, std::optional<std::string>("nn"));
         EXPECT_EQ(c.unique_constraint_name, std::optional<std::string>("u"));
       }},
      {"named CHECK without its condition keeps both lists in step",
       "TABLE t (c INT CONSTRAINT ck CHECK, d INT CHECK NOT NULL)", D::Generic, std::nullopt, 0,
       [](const CreateTable& t) {
         ASSERT_EQ(t.columns.size(), 2u);
         EXPECT_EQ(t.columns[0].check_constraint_name, std::optional<std::string>("ck"));
         EXPECT_TRUE(t.columns[0].constraints.empty());
         EXPECT_TRUE(t.columns[0].constraint_order.empty());
         EXPECT_EQ(t.columns[1].constraint_order, std::vector<ConstraintType>{ConstraintType::NotNull});
       }},
      {"identity and auto increment", "TABLE t (a INT IDENTITY(1, 1), b INT AUTO_INCREMENT START 1 INCREMENT 2 NOORDER)",
       D::Generic, std::nullopt, 0,
       [](const CreateTable& t) {
         EXPECT_TRUE(t.columns.at(0).auto_increment_start);
         EXPECT_TRUE(t.columns.at(0).auto_increment_increment);
         EXPECT_EQ(t.columns.at(1).auto_increment_order, std::optional<bool>(false));
         EXPECT_TRUE(t.columns.at(1).auto_increment_increment);
       }},
      {"generated columns",
       "TABLE t (a INT GENERATED ALWAYS AS IDENTITY (START WITH 10 INCREMENT BY 5 NO CYCLE), "
       "b INT GENERATED BY DEFAULT ON NULL AS IDENTITY, c INT GENERATED ALWAYS AS (a * 2) VIRTUAL, "
       "d TIMESTAMP GENERATED ALWAYS AS ROW START HIDDEN, e AS (a + b) PERSISTED NOT NULL)",
       D::Generic, std::nullopt, 0,
       [](const CreateTable& t) {
         ASSERT_EQ(t.columns.size(), 5u);
         const auto& a = t.columns[0].constraints.at(0).as<ColumnConstraint::GeneratedAsIdentity>().value;
         EXPECT_TRUE(a.always);
         EXPECT_EQ(a.cycle, std::optional<bool>(false));
         EXPECT_TRUE(a.start && a.increment);
         const auto& b = t.columns[1].constraints.at(0).as<ColumnConstraint::GeneratedAsIdentity>().value;
         EXPECT_FALSE(b.always);
         EXPECT_TRUE(b.on_null);
         const auto& c = t.columns[2].constraints.at(0).as<ColumnConstraint::ComputedColumn>().value;
         EXPECT_EQ(c.persistence_kind, std::optional<std::string>("VIRTUAL"));
         EXPECT_FALSE(c.persisted);
         const auto& d = t.columns[3].constraints.at(0).as<ColumnConstraint::GeneratedAsRow>().value;
         EXPECT_TRUE(d.start && d.hidden);
         const ColumnDef& e = t.columns[4];
         EXPECT_FALSE(e.no_type);
         const auto& ec = e.constraints.at(0).as<ColumnConstraint::ComputedColumn>().value;
         EXPECT_TRUE(ec.persisted && ec.not_null);
         for (const ColumnDef& col : t.columns) EXPECT_EQ(col.constraints.size(), col.constraint_order.size());
       }},
      {"columns without a type", "TABLE t (a, b)", D::Generic, std::nullopt, 0,
       [](const CreateTable& t) {
         ASSERT_EQ(t.columns.size(), 2u);
         EXPECT_TRUE(t.columns[0].no_type);
       }},
      {"references with MATCH and actions",
       "TABLE t (a INT REFERENCES p (id) ON UPDATE CASCADE ON DELETE SET NULL MATCH FULL NOT DEFERRABLE NOT NULL)",
       D::Generic, std::nullopt, 0,
       [](const CreateTable& t) {
         const ColumnDef& a = t.columns.at(0);
         const ForeignKeyRef& r = a.constraints.at(0).as<ColumnConstraint::References>().value;
         EXPECT_EQ(r.on_update, std::optional<ReferentialAction>(ReferentialAction::Cascade));
         EXPECT_EQ(r.on_delete, std::optional<ReferentialAction>(ReferentialAction::SetNull));
         EXPECT_TRUE(r.on_update_first);
         EXPECT_EQ(r.match_type, std::optional<MatchType>(MatchType::Full));
         EXPECT_TRUE(r.match_after_actions);
         EXPECT_EQ(r.deferrable, std::optional<bool>(false));
         EXPECT_EQ(a.nullable, std::optional<bool>(false));
       }},
      {"table constraints",
       "TABLE t (a INT, CONSTRAINT fk FOREIGN KEY (a) REFERENCES p (id) MATCH SIMPLE ON DELETE NO ACTION "
       "DEFERRABLE INITIALLY DEFERRED, UNIQUE NULLS NOT DISTINCT (a), PRIMARY KEY (a(10) DESC), CHECK (a > 0) NOT ENFORCED,)",
       D::PostgreSQL, std::nullopt, 0,
       [](const CreateTable& t) {
         ASSERT_EQ(t.constraints.size(), 4u);
         const auto& fk = t.constraints[0].as<TableConstraint::ForeignKey>();
         EXPECT_EQ(fk.name->name, "fk");
         EXPECT_EQ(fk.references->match_type, std::optional<MatchType>(MatchType::Simple));
         EXPECT_EQ(fk.references->on_delete, std::optional<ReferentialAction>(ReferentialAction::NoAction));
         EXPECT_EQ(fk.references->deferrable, std::optional<bool>(true));
         EXPECT_EQ(fk.modifiers.initially_deferred, std::optional<bool>(true));
         EXPECT_TRUE(t.constraints[1].as<TableConstraint::Unique>().nulls_not_distinct);
         EXPECT_EQ(t.constraints[2].as<TableConstraint::PrimaryKey>().columns.at(0).name, "a(10) DESC");
         EXPECT_EQ(t.constraints[3].as<TableConstraint::Check>().modifiers.enforced, std::optional<bool>(false));
       }},
      {"MySQL index elements and options",
       "TABLE t (id INT UNSIGNED ZEROFILL AUTO_INCREMENT, body TEXT, KEY idx (id), INDEX i USING BTREE (id) USING HASH, "
       "FULLTEXT ft (body), UNIQUE KEY uk (body(10))) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COMMENT='t', AUTO_INCREMENT = 5",
       D::MySQL, std::nullopt, 0,
       [](const CreateTable& t) {
         EXPECT_TRUE(t.columns.at(0).unsigned_ && t.columns.at(0).zerofill);
         ASSERT_EQ(t.constraints.size(), 4u);
         const auto& key = t.constraints[0].as<TableConstraint::Index>();
         EXPECT_TRUE(key.use_key_keyword);
         EXPECT_EQ(key.columns.size(), 1u);
         const auto& i = t.constraints[1].as<TableConstraint::Index>();
         EXPECT_EQ(i.modifiers.using_, std::optional<std::string>("BTREE"));
         EXPECT_TRUE(i.modifiers.using_before_columns);
         EXPECT_EQ(t.constraints[2].as<TableConstraint::Index>().kind, std::optional<std::string>("FULLTEXT"));
         const auto& uk = t.constraints[3].as<TableConstraint::Index>();
         EXPECT_EQ(uk.kind, std::optional<std::string>("UNIQUE"));
         EXPECT_EQ(uk.key_parts.size(), 1u);
         EXPECT_TRUE(uk.columns.empty());
         std::vector<std::pair<std::string, std::string>> want = {
             {"ENGINE", "InnoDB"}, {"DEFAULT CHARACTER SET", "utf8mb4"}, {"COMMENT", "'t'"}, {"AUTO_INCREMENT", "5"}};
         EXPECT_EQ(t.mysql_table_options, want);
       }},
      {"key as a column name", "TABLE t (key INT, KEY (key))", D::MySQL, std::nullopt, 0,
       [](const CreateTable& t) {
         EXPECT_EQ(t.columns.at(0).name.name, "key");
         EXPECT_EQ(t.constraints.size(), 1u);
       }},
      {"tail clauses in order",
       "TABLE t (a INT) COMMENT 'x' ON COMMIT PRESERVE ROWS DEFAULT COLLATE utf8 INHERITS (p1, s.p2)", D::Generic,
       std::nullopt, 0,
       [](const CreateTable& t) {
         EXPECT_EQ(t.on_commit, std::optional<OnCommit>(OnCommit::PreserveRows));
         ASSERT_EQ(t.properties.size(), 2u);
         EXPECT_TRUE(t.properties[0].is(K::SchemaCommentProperty));
         EXPECT_TRUE(t.properties[1].is(K::CollateProperty));
         ASSERT_EQ(t.inherits.size(), 2u);
         EXPECT_EQ(t.inherits[1].name.name, "p2");
       }},
      {"ctas with column list", "TABLE t (a INT) AS SELECT 1", D::Generic, std::nullopt, 0,
       [](const CreateTable& t) {
         EXPECT_EQ(t.columns.size(), 1u);
         EXPECT_TRUE(t.as_select);
         EXPECT_FALSE(t.as_select_parenthesized);
       }},
      {"ctas of a table name", "TABLE t AS other", D::Generic, std::nullopt, 0,
       [](const CreateTable& t) { EXPECT_TRUE(t.as_select && t.as_select->is(K::Table)); }},
      {"ctas parenthesised", "TABLE t AS (SELECT 1)", D::Generic, std::nullopt, 0,
       [](const CreateTable& t) {
         ASSERT_TRUE(t.as_select);
         EXPECT_TRUE(t.as_select->is(K::Select)) << text_of(*t.as_select);
         EXPECT_TRUE(t.as_select_parenthesized);
       }},
      {"query in place of the column list", "TABLE t (SELECT 1) x", D::Generic, std::nullopt, 1,
       [](const CreateTable& t) {
         EXPECT_TRUE(t.as_select_parenthesized);
         EXPECT_TRUE(t.columns.empty());
       }},
      {"like form leaves INCLUDING", "TABLE t LIKE s INCLUDING DEFAULTS", D::Generic, std::nullopt, 2,
       [](const CreateTable& t) {
         ASSERT_EQ(t.constraints.size(), 1u);
         EXPECT_EQ(t.constraints[0].as<TableConstraint::Like>().source.name.name, "s");
       }},
      {"like element with options", "TABLE t (LIKE s INCLUDING defaults EXCLUDING indexes)", D::Generic, std::nullopt, 0,
       [](const CreateTable& t) {
         const auto& like = t.constraints.at(0).as<TableConstraint::Like>();
         ASSERT_EQ(like.options.size(), 2u);
         EXPECT_EQ(like.options[0].second, "DEFAULTS");
         EXPECT_EQ(like.options[1].first, LikeOptionAction::Excluding);
       }},
      {"clone with a shallow word and a version point", "TABLE t SHALLOW CLONE s VERSION AS OF 3", D::Generic,
       std::nullopt, 0,
       [](const CreateTable& t) {
         EXPECT_TRUE(t.shallow_clone);
         EXPECT_FALSE(t.is_copy);
         ASSERT_TRUE(t.clone_at_clause);
         EXPECT_TRUE(t.clone_at_clause->is(K::Version));
       }},
      {"clone point text doubles quotes", "TABLE t CLONE s AT (TIMESTAMP => 'it''s')", D::Snowflake, std::nullopt, 0,
       [](const CreateTable& t) {
         ASSERT_TRUE(t.clone_at_clause);
         EXPECT_EQ(t.clone_at_clause->payload<K::Raw>().sql, "AT (TIMESTAMP => 'it''s')");
       }},
      {"copy grants is no clone", "TABLE t COPY GRANTS (a INT)", D::Snowflake, std::nullopt, 0,
       [](const CreateTable& t) {
         EXPECT_TRUE(t.copy_grants);
         EXPECT_FALSE(t.clone_source);
         EXPECT_EQ(t.columns.size(), 1u);
       }},
      {"with properties twice", "TABLE t WITH (format = 'ORC', partitioned BY = ARRAY['ds']) (a INT) WITH (x = (a, (b, c)))",
       D::Trino, std::nullopt, 0,
       [](const CreateTable& t) {
         std::vector<std::pair<std::string, std::string>> want = {
             {"format", "'ORC'"}, {"PARTITIONED_BY", "ARRAY['ds']"}, {"x", "(a, (b, c))"}};
         EXPECT_EQ(t.with_properties, want);
       }},
      {"tag form", "TABLE t TAG (a = 'x', b = 2)", D::Snowflake, std::nullopt, 0,
       [](const CreateTable& t) {
         EXPECT_EQ(t.constraints.at(0).as<TableConstraint::Tags>().value.expressions.size(), 2u);
       }},
  });
}

TEST(ParserCreateTable, DialectForms) {
  run_statement_cases({
      {"Hive row format and storage",
       "TABLE t (a INT) PARTITIONED BY (dt STRING, hr INT) CLUSTERED BY (a) SORTED BY (a) INTO 8 BUCKETS "
       "ROW FORMAT DELIMITED FIELDS TERMINATED BY ',' LINES TERMINATED BY '\\n' STORED AS ORC LOCATION '/p' "
       "TBLPROPERTIES ('k'='v',)",
       D::Hive, std::nullopt, 0,
       [](const CreateTable& t) {
         ASSERT_EQ(t.properties.size(), 6u);
         const auto& part = t.properties[0].payload<K::PartitionedByProperty>();
         EXPECT_EQ(part.this_.payload<K::Tuple>().expressions.size(), 2u);
         EXPECT_TRUE(part.this_.payload<K::Tuple>().expressions[0].is(K::ColumnDef));
         EXPECT_TRUE(t.properties[1].payload<K::ClusteredByProperty>().buckets);
         const auto& row = t.properties[2].payload<K::RowFormatDelimitedProperty>();
         EXPECT_TRUE(row.fields && row.lines);
         EXPECT_FALSE(row.escaped || row.collection_items || row.map_keys || row.null || row.serde);
         EXPECT_TRUE(t.properties[3].is(K::FileFormatProperty));
         EXPECT_TRUE(t.properties[4].is(K::LocationProperty));
         EXPECT_EQ(t.properties[5].payload<K::Properties>().expressions.size(), 1u);
       }},
      {"Hive form without columns", "TABLE t STORED AS PARQUET AS SELECT 1", D::Spark, std::nullopt, 0,
       [](const CreateTable& t) {
         EXPECT_EQ(t.properties.size(), 1u);
         EXPECT_TRUE(t.as_select);
       }},
      {"serde with properties",
       "TABLE t (a INT) ROW FORMAT SERDE 'x.Y' WITH SERDEPROPERTIES ('k' = 'v') STORED AS TEXTFILE", D::Hive,
       std::nullopt, 0,
       [](const CreateTable& t) {
         const auto& serde = t.properties.at(0).payload<K::RowFormatSerdeProperty>();
         ASSERT_TRUE(serde.serde_properties);
         EXPECT_TRUE(serde.serde_properties->payload<K::SerdeProperties>().with_);
       }},
      {"Doris keys and distribution",
       "TABLE t (k1 INT, k2 INT) UNIQUE KEY (k1, k2) DISTRIBUTED BY HASH (k1) BUCKETS 10 PROPERTIES ('a' = 'b')",
       D::Doris, std::nullopt, 0,
       [](const CreateTable& t) {
         ASSERT_EQ(t.post_table_properties.size(), 3u);
         EXPECT_EQ(t.post_table_properties[0].payload<K::UniqueKeyProperty>().expressions.size(), 2u);
         const auto& d = t.post_table_properties[1].payload<K::DistributedByProperty>();
         EXPECT_EQ(d.kind, "HASH");
         EXPECT_TRUE(d.buckets);
         EXPECT_TRUE(t.post_table_properties[2].is(K::Properties));
       }},
      {"StarRocks duplicate key and random distribution",
       "TABLE t (a INT) DUPLICATE KEY (a) DISTRIBUTED BY RANDOM BUCKETS AUTO", D::StarRocks, std::nullopt, 0,
       [](const CreateTable& t) {
         ASSERT_EQ(t.post_table_properties.size(), 2u);
         const auto& d = t.post_table_properties[1].payload<K::DistributedByProperty>();
         EXPECT_EQ(d.kind, "RANDOM");
         EXPECT_FALSE(d.buckets);
       }},
      {"Doris range partitions",
       "TABLE t (d DATE) PARTITION BY RANGE (d) (PARTITION p0 VALUES LESS THAN ('2020-01-01'), "
       "PARTITION p1 VALUES LESS THAN MAXVALUE, PARTITION p2 VALUES [('2020-01-01'), ('2020-02-01')),) "
       "DISTRIBUTED BY HASH (d)",
       D::Doris, std::nullopt, 0,
       [](const CreateTable& t) {
         const auto& range = t.properties.at(0).payload<K::PartitionByRangeProperty>();
         ASSERT_TRUE(range.create_expressions);
         const auto& parts = range.create_expressions->payload<K::Tuple>().expressions;
         ASSERT_EQ(parts.size(), 3u);
         const auto& p1 = parts[1].payload<K::Partition>().expressions.at(0).payload<K::PartitionRange>();
         EXPECT_TRUE(p1.expressions.at(0).is(K::Identifier));
         const auto& p2 = parts[2].payload<K::Partition>().expressions.at(0).payload<K::PartitionRange>();
         EXPECT_EQ(p2.expressions.size(), 2u);
         EXPECT_EQ(t.post_table_properties.size(), 1u);
       }},
      {"MySQL list partitions", "TABLE t (c INT) PARTITION BY LIST (c) (PARTITION a VALUES IN (1, 2), PARTITION b VALUES IN (3))",
       D::MySQL, std::nullopt, 0,
       [](const CreateTable& t) {
         const auto& list = t.properties.at(0).payload<K::PartitionByListProperty>();
         EXPECT_EQ(list.create_expressions->payload<K::Tuple>().expressions.size(), 2u);
       }},
      {"dynamic range partitions",
       "TABLE t (d DATE) PARTITION BY RANGE (d) (START ('2021-01-01') END ('2021-03-01') EVERY (INTERVAL 1 MONTH))",
       D::StarRocks, std::nullopt, 0,
       [](const CreateTable& t) {
         const auto& range = t.properties.at(0).payload<K::PartitionByRangeProperty>();
         const auto& steps = range.create_expressions->payload<K::Tuple>().expressions;
         ASSERT_EQ(steps.size(), 1u);
         EXPECT_TRUE(steps[0].payload<K::PartitionByRangePropertyDynamic>().use_start_end);
       }},
      {"PostgreSQL partition by text", "TABLE t (a INT, b INT) PARTITION BY RANGE (a, b)", D::PostgreSQL, std::nullopt, 0,
       [](const CreateTable& t) { EXPECT_EQ(t.properties.at(0).payload<K::Raw>().sql, "PARTITION BY RANGE(a, b)"); }},
      {"partition by plain columns", "TABLE t (a INT) PARTITION BY a, b", D::Generic, std::nullopt, 0,
       [](const CreateTable& t) { EXPECT_EQ(t.properties.at(0).payload<K::Raw>().sql, "PARTITION BY a, b"); }},
      {"cluster by text", "TABLE t (a INT) CLUSTER BY (a, b)", D::Snowflake, std::nullopt, 0,
       [](const CreateTable& t) { EXPECT_EQ(t.properties.at(0).payload<K::Raw>().sql, "CLUSTER BY (a, b)"); }},
      {"PARTITION OF with a bound and partitioning", "TABLE p1 PARTITION OF p FOR VALUES FROM (MINVALUE) TO (10) PARTITION BY LIST (a, b)",
       D::PostgreSQL, std::nullopt, 0,
       [](const CreateTable& t) {
         const auto& of = t.partition_of->payload<K::PartitionedOfProperty>();
         const auto& bound = of.expression.payload<K::PartitionBoundSpec>();
         EXPECT_TRUE(bound.from_expressions && bound.from_expressions->is(K::Var));
         EXPECT_EQ(t.properties.at(0).payload<K::Raw>().sql, "PARTITION BY LIST(a,b)");
       }},
      {"PARTITION OF without a bound", "TABLE p1 PARTITION OF p", D::PostgreSQL, std::nullopt, 0,
       [](const CreateTable& t) {
         EXPECT_EQ(t.partition_of->payload<K::PartitionedOfProperty>().expression.payload<K::Var>().this_, "DEFAULT");
       }},
      {"PARTITION OF with elements",
       "TABLE p1 PARTITION OF p (a DEFAULT 1 CONSTRAINT nn NOT NULL WITH OPTIONS, CONSTRAINT c CHECK (a > 0)) "
       "FOR VALUES WITH (MODULUS 4, REMAINDER 0)",
       D::PostgreSQL, std::nullopt, 0,
       [](const CreateTable& t) {
         ASSERT_EQ(t.columns.size(), 1u);
         EXPECT_EQ(t.columns[0].not_null_constraint_name, std::optional<std::string>("nn"));
         EXPECT_EQ(t.columns[0].constraint_order,
                   (std::vector<ConstraintType>{ConstraintType::Default, ConstraintType::NotNull}));
         EXPECT_EQ(t.constraints.size(), 1u);
       }},
      {"Redshift keys after the columns", "TABLE t (a INT) DISTKEY (a) COMPOUND SORTKEY (a, b) DISTSTYLE even BACKUP no",
       D::Redshift, std::nullopt, 0,
       [](const CreateTable& t) {
         ASSERT_EQ(t.properties.size(), 4u);
         EXPECT_TRUE(t.properties[0].is(K::DistKeyProperty));
         const auto& sort = t.properties[1].payload<K::SortKeyProperty>();
         EXPECT_TRUE(sort.this_.is(K::Tuple));
         EXPECT_TRUE(sort.compound);
         EXPECT_EQ(t.properties[2].payload<K::DistStyleProperty>().this_.payload<K::Var>().this_, "EVEN");
         EXPECT_EQ(t.properties[3].payload<K::BackupProperty>().this_.payload<K::Var>().this_, "NO");
       }},
      {"Redshift tail keys are lenient", "TABLE t (a INT) DISTKEY (a SORTKEY a", D::Redshift, std::nullopt, 0,
       [](const CreateTable& t) {
         ASSERT_EQ(t.properties.size(), 2u);
         EXPECT_TRUE(t.properties[0].is(K::DistKeyProperty));
         EXPECT_FALSE(t.properties[1].payload<K::SortKeyProperty>().this_.is(K::Tuple));
       }},
      {"interleaved sort key after the columns is left", "TABLE t (a INT) INTERLEAVED SORTKEY (a)", D::Redshift,
       std::nullopt, 5, [](const CreateTable& t) { EXPECT_TRUE(t.properties.empty()); }},
      {"key options with a stage path after WITH",
       "TABLE t (a INT) WITH (x = 1) LOCATION = @stage/path/ FILE_FORMAT = (TYPE = CSV)", D::Generic,
       std::string("EXTERNAL"), 0,
       [](const CreateTable& t) {
         std::vector<std::pair<std::string, std::string>> want = {
             {"x", "1"}, {"LOCATION", "@stage/path/"}, {"FILE_FORMAT", "(TYPE = CSV)"}};
         EXPECT_EQ(t.with_properties, want);
       }},
      {"a key option with a number value is left", "TABLE t (a INT) DATA_RETENTION_TIME_IN_DAYS = 1", D::Generic,
       std::string("EXTERNAL"), 3, [](const CreateTable& t) { EXPECT_TRUE(t.with_properties.empty()); }},
      {"Redshift keys before a CTAS query", "TABLE t DISTKEY(a) SORTKEY (a) AS SELECT 1", D::Redshift, std::nullopt, 0,
       [](const CreateTable& t) {
         ASSERT_EQ(t.post_table_properties.size(), 2u);
         EXPECT_TRUE(t.post_table_properties[1].payload<K::SortKeyProperty>().this_.is(K::Tuple));
       }},
      {"Teradata options, indexes and ON COMMIT",
       "TABLE t, NO FALLBACK, NO BEFORE JOURNAL, CHECKSUM = DEFAULT (a INT) PRIMARY INDEX (a), UNIQUE INDEX (a) "
       "ON COMMIT DELETE ROWS",
       D::Teradata, std::string("MULTISET VOLATILE"), 0,
       [](const CreateTable& t) {
         EXPECT_EQ(t.teradata_post_name_options,
                   (std::vector<std::string>{"NO FALLBACK", "NO BEFORE JOURNAL", "CHECKSUM=DEFAULT"}));
         ASSERT_EQ(t.columns.size(), 1u);
         ASSERT_EQ(t.properties.size(), 2u);
         EXPECT_TRUE(t.properties[0].payload<K::Index>().primary);
         EXPECT_TRUE(t.properties[1].payload<K::Index>().unique);
         EXPECT_EQ(t.on_commit, std::optional<OnCommit>(OnCommit::DeleteRows));
       }},
      {"Teradata CTAS with data and indexes",
       "TABLE t AS (SELECT 1) WITH DATA AND NO STATISTICS UNIQUE PRIMARY INDEX pi (a, b), INDEX (c) ON COMMIT PRESERVE ROWS",
       D::Teradata, std::nullopt, 0,
       [](const CreateTable& t) {
         EXPECT_EQ(t.with_data, std::optional<bool>(true));
         EXPECT_EQ(t.with_statistics, std::optional<bool>(false));
         ASSERT_EQ(t.teradata_indexes.size(), 2u);
         EXPECT_EQ(t.teradata_indexes[0].kind, TeradataIndexKind::UniquePrimary);
         EXPECT_EQ(t.teradata_indexes[0].columns, (std::vector<std::string>{"a", "b"}));
         EXPECT_EQ(t.on_commit, std::optional<OnCommit>(OnCommit::PreserveRows));
       }},
      {"Snowflake options and key options",
       "TABLE t TARGET_LAG = '1 hour' WAREHOUSE = wh AS SELECT 1", D::Snowflake, std::string("DYNAMIC"), 0,
       [](const CreateTable& t) {
         std::vector<std::pair<std::string, std::string>> want = {{"TARGET_LAG", "'1 hour'"}, {"WAREHOUSE", "wh"}};
         EXPECT_EQ(t.with_properties, want);
         EXPECT_TRUE(t.as_select);
       }},
      {"Snowflake options after the columns become raw properties",
       "TABLE t (a INT) CHANGE_TRACKING = TRUE DATA_RETENTION_TIME_IN_DAYS = 1 STAGE_FILE_FORMAT = (TYPE = 'CSV')",
       D::Snowflake, std::nullopt, 0,
       [](const CreateTable& t) {
         ASSERT_EQ(t.properties.size(), 3u);
         EXPECT_EQ(t.properties[0].payload<K::Raw>().sql, "CHANGE_TRACKING=TRUE");
         EXPECT_EQ(t.properties[1].payload<K::Raw>().sql, "DATA_RETENTION_TIME_IN_DAYS=1");
         EXPECT_EQ(t.properties[2].payload<K::Raw>().sql, "STAGE_FILE_FORMAT = (TYPE = 'CSV' )");
       }},
      {"Iceberg key options", "TABLE t (a INT) EXTERNAL_VOLUME = 'v' CATALOG = 'SNOWFLAKE' BASE_LOCATION = 'p'",
       D::Generic, std::string("ICEBERG"), 0,
       [](const CreateTable& t) {
         std::vector<std::pair<std::string, std::string>> want = {
             {"EXTERNAL_VOLUME", "'v'"}, {"CATALOG", "'SNOWFLAKE'"}, {"BASE_LOCATION", "'p'"}};
         EXPECT_EQ(t.with_properties, want);
       }},
      {"dynamic name list", "TABLE t (a, b) TARGET_LAG = '1 hour' AS SELECT 1", D::Snowflake, std::string("DYNAMIC"), 0,
       [](const CreateTable& t) {
         ASSERT_EQ(t.columns.size(), 2u);
         EXPECT_FALSE(t.columns[0].no_type);
       }},
      {"BigQuery partition, cluster and options",
       "TABLE t (a INT64, ts TIMESTAMP) PARTITION BY DATE(ts) CLUSTER BY a, ts OPTIONS (description = 'x')",
       D::BigQuery, std::nullopt, 0,
       [](const CreateTable& t) {
         ASSERT_EQ(t.properties.size(), 3u);
         EXPECT_TRUE(t.properties[0].is(K::PartitionByProperty));
         EXPECT_EQ(t.properties[1].payload<K::ClusterByColumnsProperty>().columns.size(), 2u);
         EXPECT_EQ(t.properties[2].payload<K::OptionsProperty>().entries.at(0).key.name, "description");
       }},
      {"BigQuery external table", "TABLE t WITH PARTITION COLUMNS OPTIONS (format = 'CSV')", D::BigQuery,
       std::string("EXTERNAL"), 0,
       [](const CreateTable& t) {
         EXPECT_TRUE(t.with_partition_columns.empty());
         EXPECT_EQ(t.properties.size(), 1u);
       }},
      {"column options", "TABLE t (a INT64 OPTIONS (description = 'd') NOT NULL)", D::BigQuery, std::nullopt, 0,
       [](const CreateTable& t) {
         EXPECT_EQ(t.columns.at(0).options.size(), 1u);
         EXPECT_EQ(t.columns.at(0).nullable, std::optional<bool>(false));
       }},
      {"TiDB table options", "TABLE t (id BIGINT AUTO_RANDOM(5, 54)) SHARD_ROW_ID_BITS = 4 PLACEMENT POLICY = DEFAULT",
       D::TiDB, std::nullopt, 0,
       [](const CreateTable& t) {
         ASSERT_TRUE(t.columns.at(0).auto_random);
         EXPECT_EQ(t.columns[0].auto_random->shard_bits, std::optional<uint64_t>(5));
         EXPECT_EQ(t.columns[0].auto_random->range_bits, std::optional<uint64_t>(54));
         ASSERT_EQ(t.tidb_table_options.size(), 2u);
         EXPECT_FALSE(t.tidb_table_options[0].executable_comment);
       }},
      {"TiDB executable comments", "TABLE t (id BIGINT /*T![auto_rand] AUTO_RANDOM(3) */) /*T! SHARD_ROW_ID_BITS=4 PRE_SPLIT_REGIONS=2 */",
       D::TiDB, std::nullopt, 0,
       [](const CreateTable& t) {
         ASSERT_TRUE(t.columns.at(0).auto_random);
         EXPECT_TRUE(t.columns[0].auto_random->executable_comment);
         ASSERT_EQ(t.tidb_table_options.size(), 2u);
         EXPECT_TRUE(t.tidb_table_options[0].executable_comment);
       }},
      {"TiDB TTL", "TABLE t (c DATETIME) TTL = c + INTERVAL 1 DAY TTL_ENABLE = 'OFF'", D::TiDB, std::nullopt, 0,
       [](const CreateTable& t) {
         const auto& ttl = t.tidb_table_options.at(0).kind.as<TiDBTableOptionKind::Ttl>();
         EXPECT_EQ(ttl.enabled, std::optional<bool>(false));
       }},
      {"SQL Server system versioning",
       "TABLE t (a INT, PERIOD FOR SYSTEM_TIME (s, e)) WITH (SYSTEM_VERSIONING = ON (HISTORY_TABLE = dbo.h, DATA_CONSISTENCY_CHECK = on))",
       D::TSQL, std::nullopt, 0,
       [](const CreateTable& t) {
         EXPECT_TRUE(t.constraints.at(0).is<TableConstraint::PeriodForSystemTime>());
         const auto& v = t.post_table_properties.at(0).payload<K::WithSystemVersioningProperty>();
         EXPECT_TRUE(v.on && v.this_ && v.data_consistency && v.with_);
       }},
      {"rollup", "TABLE t (a INT, b INT) ROLLUP (r1 (a, b), r2)", D::Doris, std::nullopt, 0,
       [](const CreateTable& t) {
         ASSERT_TRUE(t.rollup);
         EXPECT_EQ(t.rollup->expressions.size(), 2u);
         EXPECT_EQ(t.rollup->expressions[0].expressions.size(), 2u);
       }},
  });
}

// The ClickHouse table clauses after the column list belong to another reader; the column list
// itself is read here.
TEST(ParserCreateTable, ClickHouseElements) {
  Parser p = make_parser(
      "n.x UInt8, c DEFAULT 1, d ALIAS a + 1, e String EPHEMERAL, f EPHEMERAL 'x' String, "
      "g UInt8 CODEC(Delta, ZSTD(3)), INDEX idx a TYPE minmax GRANULARITY 4, PROJECTION p (SELECT a ORDER BY b))",
      D::ClickHouse);
  auto r = p.parse_table_elements();
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_TRUE(p.check(TokenType::RParen));
  const auto& columns = r->columns;
  ASSERT_EQ(columns.size(), 6u);
  EXPECT_EQ(columns[0].name.name, "n.x");
  EXPECT_TRUE(columns[1].no_type && columns[1].default_);
  EXPECT_TRUE(columns[2].alias_expr);
  ASSERT_TRUE(columns[3].ephemeral);
  EXPECT_FALSE(columns[3].ephemeral->has_value());
  EXPECT_FALSE(columns[4].no_type);
  ASSERT_TRUE(columns[4].ephemeral && columns[4].ephemeral->has_value());
  EXPECT_EQ(columns[5].codec, std::optional<std::string>("Delta, ZSTD(3)"));
  ASSERT_EQ(r->constraints.size(), 2u);
  EXPECT_TRUE(r->constraints[0].as<TableConstraint::Index>().granularity);
  EXPECT_TRUE(r->constraints[1].is<TableConstraint::Projection>());
}

TEST(ParserCreateTable, DictionaryModifierReadsTheNameAtOnce) {
  for (const char* sql : {"d (a INT)", "db.d (a INT)"}) {
    Parsed r = create_table(sql, D::Generic, std::string("DICTIONARY"));
    ASSERT_TRUE(r.node) << sql << ": " << r.error;
    const CreateTable& t = r.node->payload<K::CreateTable>();
    EXPECT_EQ(t.name.name.name, "d") << sql;
    EXPECT_EQ(t.table_modifier, std::optional<std::string>("DICTIONARY"));
    EXPECT_EQ(t.columns.size(), 1u);
  }
  // Without the modifier TABLE is required; nothing at all is an error as well.
  for (const char* sql : {"d (a INT)", ""}) EXPECT_FALSE(create_table(sql).error.empty()) << sql;
}

TEST(ParserCreateTable, ClickHouseTables) {
  run_statement_cases({
      {"MergeTree table", "TABLE t (a UInt8, b String) ENGINE = MergeTree ORDER BY a SETTINGS index_granularity = 8192",
       D::ClickHouse, std::nullopt, 0,
       [](const CreateTable& t) {
         EXPECT_EQ(t.columns.size(), 2u);
         ASSERT_EQ(t.properties.size(), 3u) << text_of(t.properties.front());
         EXPECT_TRUE(t.properties[0].is(K::EngineProperty));
       }},
      {"engine first with a query", "TABLE t ENGINE = Memory AS SELECT 1", D::ClickHouse, std::nullopt, 0,
       [](const CreateTable& t) {
         EXPECT_TRUE(t.as_select);
         EXPECT_TRUE(t.as_select_parenthesized);
       }},
      {"AS a table function", "TABLE t AS remote('host', db, tbl) ENGINE = Memory", D::ClickHouse, std::nullopt, 0,
       [](const CreateTable& t) {
         ASSERT_TRUE(t.clone_source);
         EXPECT_TRUE(t.clone_source->name.name.empty());
         EXPECT_TRUE(t.clone_source->identifier_func);
         EXPECT_EQ(t.properties.size(), 1u);
       }},
      {"AS a table", "TABLE t AS other", D::ClickHouse, std::nullopt, 0,
       [](const CreateTable& t) {
         ASSERT_TRUE(t.clone_source);
         EXPECT_EQ(t.clone_source->name.name, "other");
         EXPECT_FALSE(t.as_select);
       }},
      {"columns and a query after the engine", "TABLE t (a Int8) ENGINE = Memory AS SELECT 1", D::ClickHouse,
       std::nullopt, 0, [](const CreateTable& t) { EXPECT_TRUE(t.as_select && !t.columns.empty()); }},
  });
}

TEST(ParserCreateTable, ClickHouseEmptyAsIsRaw) {
  Parsed r = create_table("TABLE IF NOT EXISTS db.t EMPTY AS SELECT 1; SELECT 2", D::ClickHouse);
  ASSERT_TRUE(r.node) << r.error;
  ASSERT_TRUE(r.node->is(K::Raw));
  EXPECT_EQ(r.node->payload<K::Raw>().sql, "CREATE TABLE IF NOT EXISTS t EMPTY AS SELECT 1");
  EXPECT_EQ(r.left, 3u);
}

// ---- through the statement loop ------------------------------------------------------------------

TEST(ParserCreateTable, WholeStatementsThroughTheLoop) {
  struct Case {
    const char* sql;
    D dialect;
    const char* starts;
  };
  const Case cases[] = {
      {"CREATE TABLE t (a INT PRIMARY KEY, b TEXT) ; SELECT 1", D::PostgreSQL, "CreateTable("},
      {"CREATE OR REPLACE TRANSIENT TABLE t (a INT) DATA_RETENTION_TIME_IN_DAYS = 1 CLUSTER BY (a)", D::Snowflake, "CreateTable("},
      {"CREATE TEMPORARY TABLE t AS SELECT 1", D::Generic, "CreateTable("},
      {"CREATE TABLE t (a INT) STORED AS PARQUET TBLPROPERTIES ('x'='y')", D::Spark, "CreateTable("},
      {"CREATE MULTISET VOLATILE TABLE t, NO LOG (a INT) PRIMARY INDEX (a) ON COMMIT PRESERVE ROWS", D::Teradata,
       "CreateTable("},
      {"CREATE TABLE t (a INT) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4", D::MySQL, "CreateTable("},
      {"CREATE TABLE p1 PARTITION OF p FOR VALUES IN ('a', 'b')", D::PostgreSQL, "CreateTable("},
  };
  for (const Case& c : cases) {
    auto r = test::parse_statements(c.sql, c.dialect);
    ASSERT_TRUE(r.ok()) << c.sql << ": " << r.error().message;
    ASSERT_FALSE(r->empty());
    EXPECT_TRUE(debug_text(r->front()).starts_with(c.starts)) << c.sql << "\n" << debug_text(r->front());
  }
  auto r = test::parse_statements("CREATE OR REPLACE TEMPORARY TABLE t (a INT)", D::Generic);
  ASSERT_TRUE(r.ok());
  const CreateTable& t = r->front().payload<K::CreateTable>();
  EXPECT_TRUE(t.or_replace && t.temporary);
}

// ---- errors ------------------------------------------------------------------------------------

TEST(ParserCreateTable, Errors) {
  struct Case {
    const char* sql;
    D dialect;
    const char* message;
  };
  const Case cases[] = {
      {"TABLE t (a INT) ON COMMIT DROP", D::PostgreSQL, "Expected PRESERVE ROWS or DELETE ROWS after ON COMMIT"},
      {"TABLE t (CONSTRAINT c FOO)", D::PostgreSQL, "Expected PRIMARY KEY, UNIQUE, FOREIGN KEY, CHECK, or EXCLUDE"},
      {"TABLE t (a INT REFERENCES p ON DELETE SET 1)", D::PostgreSQL,
       "Expected CASCADE, SET NULL, SET DEFAULT, RESTRICT, or NO ACTION"},
      {"TABLE t (a INT, INITIALLY LATER)", D::PostgreSQL, "Expected DEFERRED or IMMEDIATE after INITIALLY"},
      {"TABLE t (a INT, INDEX i (a(b)))", D::MySQL,
       "Expected a numeric prefix length or a parenthesized index expression"},
      {"TABLE t (a INT) WITH (SYSTEM_VERSIONING = MAYBE)", D::TSQL, "Expected ON or OFF after SYSTEM_VERSIONING="},
      {"TABLE p1 PARTITION OF p FOR VALUES LESS THAN (5)", D::PostgreSQL,
       "Expected IN, FROM, or WITH after FOR VALUES in PARTITION OF"},
      {"TABLE t (a INT) CLUSTERED BY (a) INTO 8", D::Hive, "Expected BUCKETS after INTO 8"},
      {"TABLE t (a INT) TTL = a + 1", D::TiDB, "Expected INTERVAL in TiDB TTL option"},
      {"TABLE t (a INT) TTL_ENABLE = 'maybe'", D::TiDB, "TTL_ENABLE must be ON or OFF"},
      {"TABLE t (a INT) SHARD_ROW_ID_BITS = -1", D::TiDB, "SHARD_ROW_ID_BITS must be a non-negative integer"},
      {"TABLE t (a BIGINT AUTO_RANDOM(-1))", D::TiDB, "AUTO_RANDOM shard bits must be a non-negative integer"},
      {"TABLE t (a VARCHAR(10) INLINE LENGTH -1)", D::Teradata, "INLINE LENGTH must be a non-negative integer"},
      {"TABLE t (a BIGINT AUTO_RANDOM(5) /*T![auto_rand] AUTO_RANDOM(5) */)", D::TiDB,
       "Duplicate AUTO_RANDOM column attribute"},
      {"TABLE t (a BIGINT /*T![auto_rand] AUTO_RANDOM(5) x */)", D::TiDB, "Unexpected tokens after AUTO_RANDOM"},
      {"TABLE t (a INT) /*T! SHARD_ROW_ID_BITS=4, */", D::TiDB, "Unsupported TiDB table option in executable comment"},
      {"TABLE t CLONE s VERSION AS 'of' 1", D::Generic, "Expected OF after AS"},
      {"TABLE t WITH PARTITION x", D::BigQuery, "Expected COLUMNS after WITH PARTITION"},
      {"TABLE t (a INT, INDEX idx)", D::ClickHouse, "Expected expression in ClickHouse INDEX definition"},
      // Without EXISTS, IF is read as the table name.
      {"TABLE IF NOT t (a INT)", D::Generic, "Expected LParen, got Not ('NOT') near [TABLE IF NOT t (a]"},
      {"TABLE t (a INT) TARGET_LAG = ,", D::Snowflake, "Expected Snowflake table option value"},
  };
  for (const Case& c : cases) {
    Parsed r = create_table(c.sql, c.dialect,
                            c.dialect == D::BigQuery ? std::optional<std::string>("EXTERNAL") : std::nullopt);
    EXPECT_EQ(r.error, c.message) << c.sql;
  }
}

// ---- readers used by other parts of the parser ------------------------------------------------

TEST(ParserCreateTable, SchemaListReaders) {
  struct Case {
    const char* sql;
    D dialect;
    std::vector<std::string_view> expected;  // fragments of the debug text, or "error: ..."
  };
  const Case cases[] = {
      {"n INT PATH 'x'", D::Generic, {"name: \"n\"", "Path(", "constraint_order: [Path]"}},
      {"n FOR ORDINALITY", D::Generic, {"data_type: Unknown", "constraints: []"}},
      {"n VARCHAR(10) NOT NULL DEFAULT 'a'", D::Generic, {"nullable: Some(false)", "constraint_order: [NotNull]"}},
      {"'x'", D::Generic, {"none"}},
      {"x ALIAS y + 1", D::ClickHouse, {"data_type: Unknown", "alias_expr: Some("}},
  };
  for (const Case& c : cases) {
    Parser p = make_parser(c.sql, c.dialect);
    auto r = p.parse_column_options();
    ASSERT_TRUE(r.ok()) << c.sql << ": " << r.error().message;
    std::string text = *r ? debug_text(**r) : "none";
    for (std::string_view fragment : c.expected) EXPECT_TRUE(contains(text, fragment)) << c.sql << "\n" << text;
  }
}

TEST(ParserCreateTable, SmallReaders) {
  {
    Parser p = make_parser("REFERENCES ROWS FROM t");
    auto r = p.parse_schema_constraint_item();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "Expected table name after REFERENCES");
  }
  {
    Parser p = make_parser("CONSTRAINT c PRIMARY KEY (x)");
    auto r = p.parse_schema_constraint_item();
    ASSERT_TRUE(r.ok() && *r);
    EXPECT_EQ((*r)->payload<K::Constraint>().expressions.size(), 1u);
  }
  {
    Parser p = make_parser("UNIQUE KEY k (a, b) USING BTREE");
    auto r = p.parse_schema_constraint_item();
    ASSERT_TRUE(r.ok() && *r) << (r.ok() ? "" : r.error().message);
    const auto& u = (*r)->payload<K::UniqueColumnConstraint>();
    EXPECT_TRUE(u.this_ && u.this_->is(K::Schema));
    EXPECT_EQ(u.index_type->payload<K::Var>().this_, "BTREE");
  }
  {
    Parser p = make_parser("(1, 2");
    auto r = p.parse_optional_paren_tuple();
    ASSERT_TRUE(r.ok() && *r);
    EXPECT_EQ((*r)->payload<K::Tuple>().expressions.size(), 2u);
  }
  for (auto [text, want] : {std::pair{"'on'", 1}, {"OFF", 0}, {"'yes'", -1}}) {
    Parser p = make_parser(text);
    auto r = p.parse_ttl_enable_value();
    if (want < 0) {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().message, "TTL_ENABLE must be ON or OFF");
    } else {
      ASSERT_TRUE(r.ok());
      EXPECT_EQ(*r, want == 1);
    }
  }
  {
    Parser p = make_parser("COLUMNS (id FOR ORDINALITY, NESTED PATH '$.i[*]' COLUMNS (v VARCHAR PATH '$'), d JSON FORMAT JSON PATH '$.d')");
    auto r = p.parse_table_function_columns();
    ASSERT_TRUE(r.ok() && *r) << (r.ok() ? "" : r.error().message);
    const auto& entries = (*r)->payload<K::JSONSchema>().expressions;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[1].payload<K::JSONColumnDef>().nested_schema);
    EXPECT_TRUE(entries[2].payload<K::JSONColumnDef>().format_json);
    EXPECT_TRUE(p.at_end());
  }
  {
    Parser p = make_parser("(1, MAXVALUE)");
    auto r = p.parse_paren_value_list();
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r->size(), 2u);
    EXPECT_TRUE((*r)[1].is(K::Var));
  }
}

TEST(ParserCreateTable, AlterSetVersioningAndDeletion) {
  struct Case {
    const char* sql;
    bool deletion;
    std::vector<std::string_view> expected;  // fragments of the debug text, or the error message
  };
  const Case cases[] = {
      {"SYSTEM_VERSIONING = ON (HISTORY_RETENTION_PERIOD = 6 MONTHS, DATA_CONSISTENCY_CHECK = on)", false,
       {"retention_period: Some(Var(Var { this: \"6 MONTHS\" }))", "name: \"ON\""}},
      {"SYSTEM_VERSIONING = OFF", false, {"on: None, this: None, data_consistency: None"}},
      {"SYSTEM_VERSIONING = ON (HISTORY_TABLE = dbo.h, FOO, )", false, {"on: Some(Boolean", "name: \"h\""}},
      {"DATA_DELETION = ON (FILTER_COLUMN = dt, RETENTION_PERIOD = 1 YEAR)", true,
       {"Boolean(BooleanLiteral { value: true })", "name: \"dt\"", "this: \"1 YEAR\""}},
      {"DATA_DELETION = OFF", true, {"Boolean(BooleanLiteral { value: false })"}},
      {"DATA_DELETION = ON (RETENTION_PERIOD = INFINITE", true, {"Expected RParen"}},
  };
  for (const Case& c : cases) {
    Parser p = make_parser(c.sql);
    auto r = c.deletion ? p.parse_data_deletion_option() : p.parse_system_versioning_option();
    std::string text = r.ok() ? (*r ? debug_text(**r) : "none") : r.error().message;
    for (std::string_view fragment : c.expected) EXPECT_TRUE(contains(text, fragment)) << c.sql << "\n" << text;
  }
}

// UNIQUE bodies nest through their schema lists; deep nesting ends in a tree, not a crash.
TEST(ParserCreateTable, DeeplyNestedUniqueSchemaLists) {
  constexpr int kDepth = 20000;
  std::string sql;
  for (int i = 0; i < kDepth; ++i) sql += "UNIQUE k (";
  sql += "a";
  for (int i = 0; i < kDepth; ++i) sql += ")";
  GuardOptions limits = GuardOptions::standard();
  Parser p = make_parser(sql, D::Generic, limits);
  auto r = p.parse_schema_constraint_item();
  ASSERT_TRUE(r.ok()) << r.error().message;
  ASSERT_TRUE(*r);
  EXPECT_TRUE(p.at_end());
}

// ---- random and truncated input -----------------------------------------------------------------

// Every prefix and many token shuffles of a set of statements end in a tree or an error: no crash,
// no hang, and never a position past the end.
TEST(ParserCreateTable, TruncatedAndShuffledInputEnd) {
  struct Source {
    const char* sql;
    D dialect;
    std::optional<std::string> modifier;
  };
  const Source sources[] = {
      {"TABLE IF NOT EXISTS db.t (a INT NOT NULL DEFAULT 1 CHECK (a > 0), b VARCHAR(10) COLLATE \"C\", "
       "CONSTRAINT fk FOREIGN KEY (a) REFERENCES p (id) ON DELETE CASCADE, UNIQUE (b), EXCLUDE USING gist (a WITH =)) "
       "PARTITION BY RANGE (a) INHERITS (p)",
       D::PostgreSQL, std::nullopt},
      {"TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, KEY k (id), FULLTEXT f (id)) ENGINE=InnoDB "
       "PARTITION BY RANGE (id) (PARTITION p0 VALUES LESS THAN (10), PARTITION p1 VALUES LESS THAN MAXVALUE)",
       D::MySQL, std::nullopt},
      {"TABLE t (a INT) PARTITIONED BY (dt STRING) CLUSTERED BY (a) SORTED BY (a) INTO 4 BUCKETS ROW FORMAT DELIMITED "
       "FIELDS TERMINATED BY ',' STORED AS ORC LOCATION '/x' TBLPROPERTIES ('a'='b') AS SELECT 1",
       D::Hive, std::nullopt},
      {"TABLE t, NO FALLBACK, CHECKSUM = DEFAULT (a INT) PRIMARY INDEX (a) ON COMMIT PRESERVE ROWS", D::Teradata,
       std::string("MULTISET")},
      {"TABLE t (k INT) DUPLICATE KEY (k) PARTITION BY RANGE (k) (START (1) END (9) EVERY (2)) DISTRIBUTED BY HASH (k) "
       "BUCKETS 3 PROPERTIES ('r' = '1')",
       D::Doris, std::nullopt},
      {"TABLE t (a BIGINT /*T![auto_rand] AUTO_RANDOM(5) */ GENERATED ALWAYS AS (a + 1) STORED) "
       "/*T! SHARD_ROW_ID_BITS=4 */ TTL = a + INTERVAL 1 DAY",
       D::TiDB, std::nullopt},
      {"TABLE t TARGET_LAG = '1 hour' WAREHOUSE = wh CLONE s AT (OFFSET => -60) COPY GRANTS", D::Snowflake,
       std::string("DYNAMIC")},
      {"TABLE t (a INT64 OPTIONS (description = 'x')) PARTITION BY DATE(a) CLUSTER BY a OPTIONS (x = 1)", D::BigQuery,
       std::nullopt},
      {"TABLE p1 PARTITION OF p (a DEFAULT 1, CONSTRAINT c CHECK (a > 0)) FOR VALUES IN (1, 2) PARTITION BY LIST (a)",
       D::PostgreSQL, std::nullopt},
      {"TABLE db.t ON CLUSTER c (n.x UInt8 CODEC(ZSTD(3)), d ALIAS n.x + 1, INDEX i n.x TYPE minmax GRANULARITY 2, "
       "PROJECTION p (SELECT n.x ORDER BY d)) ENGINE = MergeTree ORDER BY n.x TTL d + INTERVAL 1 DAY AS SELECT 1",
       D::ClickHouse, std::nullopt},
  };
  std::mt19937 rng(20261217);
  for (const Source& s : sources) {
    Parser whole = make_parser(s.sql, s.dialect);
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < whole.token_count(); ++i) {
      const Token& t = whole.token_list[i];
      std::string text = t.token_type == TokenType::String ? "'" + t.text_to_string() + "'" : t.text_to_string();
      texts.push_back(std::move(text));
    }
    auto run = [&](const std::string& sql) {
      Parser p = make_parser(sql, s.dialect);
      auto r = p.parse_create_table(false, false, {}, s.modifier);
      EXPECT_LE(p.current, p.token_count()) << sql;
      if (!r.ok()) {
        EXPECT_FALSE(r.error().message.empty()) << sql;
      }
    };
    // Prefixes.
    std::string prefix;
    for (const std::string& text : texts) {
      prefix += text;
      prefix += ' ';
      run(prefix);
    }
    // Shuffles: swap a few tokens, drop one, repeat one.
    for (int round = 0; round < 200; ++round) {
      std::vector<std::string> mixed = texts;
      std::uniform_int_distribution<std::size_t> pick(0, mixed.size() - 1);
      for (int k = 0; k < 3; ++k) std::swap(mixed[pick(rng)], mixed[pick(rng)]);
      if (round % 3 == 0) mixed.erase(mixed.begin() + static_cast<std::ptrdiff_t>(pick(rng)));
      if (round % 5 == 0) mixed.insert(mixed.begin() + static_cast<std::ptrdiff_t>(pick(rng)), mixed[pick(rng)]);
      std::string sql;
      for (const std::string& text : mixed) sql += text + ' ';
      run(sql);
    }
  }
}

}  // namespace
}  // namespace zsql
