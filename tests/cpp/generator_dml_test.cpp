// Writers of data-changing and utility statements over hand-built trees: INSERT and its
// clauses, UPDATE, DELETE, MERGE, COPY and staging, LOAD/EXPORT DATA, caching, SHOW,
// DESCRIBE, GRANT/REVOKE, SET, USE and sessions, transactions, ANALYZE, procedural, file and
// COMMENT statements.
#include <gtest/gtest.h>

#include <functional>

#include "dialects/dialect.hpp"
#include "generator_test_util.hpp"
#include "lib/transpile.hpp"
#include "parser_test_util.hpp"

namespace zsql {
namespace {

using namespace gen_test;

// ---- tree builders ----

TableRef tref(std::string_view name, std::string_view alias = {}, bool explicit_as = false) {
  TableRef t;
  t.name = identifier_new(name);
  if (!alias.empty()) {
    t.alias = identifier_new(alias);
    t.alias_explicit_as = explicit_as;
  }
  return t;
}
Expression table(std::string_view name, std::string_view alias = {}, bool explicit_as = false) {
  return Expression::make<K::Table>(tref(name, alias, explicit_as));
}
Expression qcol(std::string_view t, std::string_view c) { return expr::qualified_column(t, c); }
Expression eq(Expression l, Expression r) { return bin(K::Eq, std::move(l), std::move(r)); }
Expression gt(Expression l, Expression r) { return bin(K::Gt, std::move(l), std::move(r)); }
Expression boolean(bool v) { return Expression::make<K::Boolean>(BooleanLiteral{v}); }
Expression var(std::string_view text) { return Expression::make<K::Var>(Var{std::string(text)}); }
Expression tuple(std::vector<Expression> items) { return Expression::make<K::Tuple>(Tuple{std::move(items)}); }
Expression star() { return Expression::make<K::Star>(Star{}); }
Expression where_node(Expression cond) { return Expression::make<K::Where>(Where{std::move(cond)}); }

Select select_of(std::vector<Expression> projections, std::string_view from = {}) {
  Select s;
  s.expressions = std::move(projections);
  if (!from.empty()) {
    From f;
    f.expressions.push_back(table(from));
    s.from = std::move(f);
  }
  return s;
}
Expression select_node(std::vector<Expression> projections, std::string_view from = {}) {
  return Expression::make<K::Select>(select_of(std::move(projections), from));
}
With with_cte(std::string_view name, Expression query) {
  With w;
  Cte c;
  c.alias = identifier_new(name);
  c.this_ = std::move(query);
  w.ctes.push_back(std::move(c));
  return w;
}
std::vector<Identifier> idents(std::initializer_list<std::string_view> names) {
  std::vector<Identifier> out;
  for (std::string_view n : names) out.push_back(identifier_new(n));
  return out;
}
OptBox<Hint> hint(std::string_view text) {
  Hint h;
  h.expressions.emplace_back(HintExpression::Identifier{std::string(text)});
  return h;
}

// ---- the table runner ----

struct Row {
  std::string what;
  D dialect;
  std::function<Expression()> make;
  std::string expected;
  Tweak tweak = {};
};

void check(const std::vector<Row>& rows) {
  for (const Row& r : rows) EXPECT_EQ(sql(r.dialect, r.make(), r.tweak), r.expected) << r.what;
}

// ---- INSERT ----

Insert insert_into(std::string_view name) {
  Insert i;
  i.table = tref(name);
  return i;
}
Expression insert_node(Insert i) { return Expression::make<K::Insert>(std::move(i)); }
Expression values_insert(std::string_view name, std::initializer_list<std::string_view> columns, std::size_t rows) {
  Insert i = insert_into(name);
  i.columns = idents(columns);
  for (std::size_t r = 0; r < rows; ++r) {
    std::vector<Expression> row;
    for (std::size_t c = 0; c < columns.size(); ++c) row.push_back(num(std::to_string(r * columns.size() + c + 1)));
    i.values.push_back(std::move(row));
  }
  return insert_node(std::move(i));
}

TEST(GeneratorDml, InsertHeadsAndTargets) {
  check({
      {"values rows", D::Generic, [] { return values_insert("t", {"a", "b"}, 2); },
       "INSERT INTO t (a, b) VALUES (1, 2), (3, 4)"},
      {"heads are tried in order", D::Generic,
       [] {
         Insert i = insert_into("t");
         i.is_replace = i.overwrite = i.ignore = true;
         i.hint = hint("X");
         return insert_node(std::move(i));
       },
       "REPLACE INTO t"},
      {"ignore", D::MySQL,
       [] {
         Insert i = insert_into("t");
         i.ignore = true;
         i.hint = hint("X");
         return insert_node(std::move(i));
       },
       "INSERT IGNORE INTO t"},
      {"conflict action", D::SQLite,
       [] {
         Insert i = insert_into("t");
         i.conflict_action = "REPLACE";
         i.values.push_back(list(num("1")));
         return insert_node(std::move(i));
       },
       "INSERT OR REPLACE INTO t VALUES (1)"},
      {"conflict action, lower case", D::SQLite,
       [] {
         Insert i = insert_into("t");
         i.conflict_action = "IGNORE";
         return insert_node(std::move(i));
       },
       "insert or ignore into t", lower_keywords()},
      {"hint after INSERT", D::MySQL,
       [] {
         Insert i = insert_into("t");
         i.hint = hint("NO_ICP");
         i.values.push_back(list(num("1")));
         return insert_node(std::move(i));
       },
       "INSERT /*+ NO_ICP */ INTO t VALUES (1)"},
      {"table function target and alias with AS before columns", D::Generic,
       [] {
         Insert i = insert_into("t");
         i.function_target = ident("remote_fn");
         i.alias = identifier_new("x");
         i.alias_explicit_as = true;
         i.columns = idents({"a"});
         i.values.push_back(list(num("1")));
         return insert_node(std::move(i));
       },
       "INSERT INTO FUNCTION remote_fn AS x(a) VALUES (1)"},
      {"alias without AS keeps the blank before columns", D::Generic,
       [] {
         Insert i = insert_into("t");
         i.alias = identifier_new("x");
         i.columns = idents({"a"});
         return insert_node(std::move(i));
       },
       "INSERT INTO t x (a)"},
      {"IF EXISTS, REPLACE WHERE, PARTITION BY, SETTINGS, BY NAME", D::Generic,
       [] {
         Insert i = insert_into("t");
         i.if_exists = true;
         i.replace_where = gt(col("d"), num("1"));
         i.partition_by = col("p");
         i.settings = list(eq(col("s"), num("1")));
         i.by_name = true;
         i.query = select_node(list(num("1")));
         return insert_node(std::move(i));
       },
       "INSERT INTO t IF EXISTS REPLACE WHERE d > 1 PARTITION BY p SETTINGS s = 1 BY NAME SELECT 1"},
      {"partition entries with and without values", D::Hive,
       [] {
         Insert i = insert_into("t");
         i.overwrite = true;
         i.partition.emplace_back(identifier_new("ds"), str("2024"));
         i.partition.emplace_back(identifier_new("hr"), std::nullopt);
         i.query = select_node(list(col("a")), "s");
         return insert_node(std::move(i));
       },
       "INSERT OVERWRITE TABLE t PARTITION(ds = '2024', hr) SELECT a FROM s"},
      {"no source at all", D::Generic, [] { return insert_node(insert_into("t")); }, "INSERT INTO t"},
      {"an empty row", D::Generic,
       [] {
         Insert i = insert_into("t");
         i.values.emplace_back();
         return insert_node(std::move(i));
       },
       "INSERT INTO t VALUES ()"},
      {"DEFAULT VALUES wins over query and rows; query wins over rows", D::Generic,
       [] {
         Insert i = insert_into("t");
         i.default_values = true;
         i.query = select_node(list(num("1")));
         i.values.push_back(list(num("2")));
         return insert_node(std::move(i));
       },
       "INSERT INTO t DEFAULT VALUES"},
      {"query wins over rows", D::Generic,
       [] {
         Insert i = insert_into("t");
         i.query = select_node(list(num("1")));
         i.values.push_back(list(num("2")));
         return insert_node(std::move(i));
       },
       "INSERT INTO t SELECT 1"},
      {"TABLE source and source alias", D::MySQL,
       [] {
         Insert i = insert_into("t");
         i.source = ident("s");
         i.source_alias = identifier_new("n");
         return insert_node(std::move(i));
       },
       "INSERT INTO t TABLE s AS n"},
  });
}

TEST(GeneratorDml, InsertOverwritePerDialect) {
  auto overwrite = [] {
    Insert i = insert_into("t");
    i.overwrite = true;
    i.query = select_node(list(col("a")), "s");
    return insert_node(std::move(i));
  };
  check({
      {"hive", D::Hive, overwrite, "INSERT OVERWRITE TABLE t SELECT a FROM s"},
      {"spark", D::Spark, overwrite, "INSERT OVERWRITE TABLE t SELECT a FROM s"},
      {"snowflake", D::Snowflake, overwrite, "INSERT OVERWRITE INTO t SELECT a FROM s"},
      {"starrocks", D::StarRocks, overwrite, "INSERT OVERWRITE t SELECT a FROM s"},
      {"lower case keeps the overwrite words", D::Hive, overwrite, "insert OVERWRITE TABLE t select a from s",
       lower_keywords()},
  });
}

TEST(GeneratorDml, InsertSourceWithClause) {
  auto with_source = [] {
    Insert i = insert_into("t");
    Select s = select_of(list(star()), "c");
    s.with = with_cte("c", select_node(list(num("1"))));
    i.query = Expression::make<K::Select>(std::move(s));
    return insert_node(std::move(i));
  };
  auto both = [] {
    Insert i = insert_into("t");
    i.with = with_cte("w", select_node(list(num("2"))));
    Select s = select_of(list(star()), "c");
    s.with = with_cte("c", select_node(list(num("1"))));
    i.query = Expression::make<K::Select>(std::move(s));
    i.leading_comments = {"note"};
    return insert_node(std::move(i));
  };
  check({
      {"spark hoists", D::Spark, with_source, "WITH c AS (SELECT 1) INSERT INTO t SELECT * FROM c"},
      {"tsql hoists", D::TSQL, with_source, "WITH c AS (SELECT 1) INSERT INTO t SELECT * FROM c"},
      {"postgres keeps", D::PostgreSQL, with_source, "INSERT INTO t WITH c AS (SELECT 1) SELECT * FROM c"},
      {"own WITH first, then comments; the source keeps its WITH", D::Spark, both,
       "WITH w AS (SELECT 2) /* note */ INSERT INTO t WITH c AS (SELECT 1) SELECT * FROM c"},
  });
}

TEST(GeneratorDml, InsertPrettyLayout) {
  check({
      {"rows", D::Generic, [] { return values_insert("t", {"a"}, 2); }, "INSERT INTO t (a)\nVALUES\n  (1),\n  (2)",
       pretty()},
      {"query", D::Generic,
       [] {
         Insert i = insert_into("t");
         i.query = select_node(list(num("1")));
         return insert_node(std::move(i));
       },
       "INSERT INTO t\nSELECT\n  1", pretty()},
  });
}

TEST(GeneratorDml, InsertDirectoryForm) {
  check({
      {"every part, table parts ignored", D::Hive,
       [] {
         Insert i = insert_into("ignored");
         i.columns = idents({"x"});
         i.returning = list(col("x"));
         DirectoryInsert d;
         d.local = true;
         d.path = "/tmp/o'ut";
         RowFormat rf;
         rf.delimited = true;
         rf.fields_terminated_by = ",";
         rf.null_defined_as = "";
         d.row_format = std::move(rf);
         d.stored_as = "PARQUET";
         i.directory = std::move(d);
         i.query = select_node(list(col("a")), "s");
         return insert_node(std::move(i));
       },
       "INSERT OVERWRITE LOCAL DIRECTORY '/tmp/o\\'ut' ROW FORMAT DELIMITED FIELDS TERMINATED BY ',' NULL DEFINED "
       "AS '' STORED AS PARQUET SELECT a FROM s"},
      {"directory node", D::Generic,
       [] {
         Directory d;
         d.this_ = str("/x");
         d.local = boolean(true);
         return Expression::make<K::Directory>(std::move(d));
       },
       "LOCAL DIRECTORY '/x'"},
  });
}

TEST(GeneratorDml, InsertClauses) {
  auto with_conflict = [](OnConflict oc) {
    Insert i = insert_into("t");
    i.columns = idents({"a"});
    i.values.push_back(list(num("1")));
    i.on_conflict = Expression::make<K::OnConflict>(std::move(oc));
    return insert_node(std::move(i));
  };
  auto do_nothing = [with_conflict] {
    OnConflict oc;
    oc.conflict_keys = tuple(list(col("a"), col("b")));
    oc.action = ident("nothing", true);
    return with_conflict(std::move(oc));
  };
  auto output_insert = [](bool with_columns) {
    Insert i = insert_into("t");
    OutputClause o;
    if (with_columns) o.columns = list(qcol("inserted", "a"));
    o.into_table = table("log");
    i.output = std::move(o);
    i.values.push_back(list(num("1")));
    return insert_node(std::move(i));
  };
  check({
      {"conflict target and DO NOTHING", D::PostgreSQL, do_nothing,
       "INSERT INTO t (a) VALUES (1) ON CONFLICT(a, b) DO NOTHING"},
      {"materialize drops the upsert", D::Materialize, do_nothing, "INSERT INTO t (a) VALUES (1)"},
      {"DO UPDATE SET with WHERE and ON CONSTRAINT", D::PostgreSQL,
       [with_conflict] {
         OnConflict oc;
         oc.constraint = ident("pk");
         oc.index_predicate = gt(col("a"), num("0"));
         oc.action = tuple(list(eq(col("a"), qcol("excluded", "a"))));
         oc.where_ = gt(col("b"), num("2"));
         return with_conflict(std::move(oc));
       },
       "INSERT INTO t (a) VALUES (1) ON CONFLICT ON CONSTRAINT pk WHERE a > 0 DO UPDATE SET a = excluded.a WHERE b > 2"},
      {"another identifier is an expression action", D::PostgreSQL,
       [with_conflict] {
         OnConflict oc;
         oc.action = ident("NOTHINGS");
         return with_conflict(std::move(oc));
       },
       "INSERT INTO t (a) VALUES (1) ON CONFLICT DO NOTHINGS"},
      {"duplicate-key form wins", D::MySQL,
       [with_conflict] {
         OnConflict oc;
         oc.duplicate = boolean(true);
         oc.expressions = list(eq(col("a"), num("2")), eq(col("b"), num("3")));
         oc.constraint = ident("pk");
         oc.action = ident("NOTHING");
         return with_conflict(std::move(oc));
       },
       "INSERT INTO t (a) VALUES (1) ON DUPLICATE KEY UPDATE a = 2, b = 3"},
      {"duplicate-key form, lower case, no assignments", D::MySQL,
       [with_conflict] {
         OnConflict oc;
         oc.duplicate = boolean(true);
         return with_conflict(std::move(oc));
       },
       "insert into t (a) values (1) on duplicate key update", lower_keywords()},
      {"RETURNING", D::PostgreSQL,
       [] {
         Insert i = insert_into("t");
         i.values.push_back(list(num("1")));
         i.returning = list(col("a"), col("b"));
         return insert_node(std::move(i));
       },
       "INSERT INTO t VALUES (1) RETURNING a, b"},
      {"OUTPUT with INTO", D::TSQL, [output_insert] { return output_insert(true); },
       "INSERT INTO t OUTPUT inserted.a INTO log VALUES (1)"},
      // Without columns one blank separates OUTPUT and INTO.
      {"OUTPUT INTO without columns", D::TSQL, [output_insert] { return output_insert(false); },
       "INSERT INTO t OUTPUT INTO log VALUES (1)"},
  });
}

TEST(GeneratorDml, ReturningClause) {
  auto returning = [](bool into) {
    Returning r;
    r.expressions = list(col("a"));
    if (into) r.into = ident("v");
    return Expression::make<K::Returning>(std::move(r));
  };
  check({
      {"tsql", D::TSQL, [returning] { return returning(true); }, "OUTPUT a INTO v"},
      {"fabric", D::Fabric, [returning] { return returning(false); }, "OUTPUT a"},
      {"generic", D::Generic, [returning] { return returning(false); }, "RETURNING a"},
      {"empty list", D::PostgreSQL, [] { return Expression::make<K::Returning>(Returning{}); }, "RETURNING "},
  });
}

// ---- multi-table INSERT ----

Expression branch(std::optional<Expression> when, bool is_else, std::string_view target,
                  std::initializer_list<std::string_view> columns, std::size_t rows) {
  ConditionalInsert b;
  b.this_ = values_insert(target, columns, rows);
  b.expression = std::move(when);
  if (is_else) b.else_ = boolean(true);
  return Expression::make<K::ConditionalInsert>(std::move(b));
}

TEST(GeneratorDml, MultitableInsert) {
  auto statement = [] {
    MultitableInserts m;
    m.kind = "ALL";
    m.overwrite = true;
    m.expressions.push_back(branch(gt(col("c"), num("1")), false, "t1", {"a"}, 2));
    m.expressions.push_back(branch(std::nullopt, false, "t2", {}, 0));
    m.expressions.push_back(branch(gt(col("c"), num("2")), true, "t3", {}, 0));
    m.source = select_node(list(col("c")), "s");
    return Expression::make<K::MultitableInserts>(std::move(m));
  };
  check({
      // Rows after the first are separated by a comma and one blank.
      {"flat", D::Snowflake, statement,
       "INSERT OVERWRITE ALL WHEN c > 1 THEN INTO t1 (a) VALUES (1), (2) INTO t2 ELSE INTO t3 SELECT c FROM s"},
      {"kind word as held", D::Snowflake, statement,
       "insert overwrite ALL when c > 1 then into t1 (a) values (1), (2) into t2 else into t3 select c from s",
       lower_keywords()},
      {"pretty", D::Snowflake, statement,
       "INSERT OVERWRITE ALL\n  WHEN c > 1 THEN INTO t1 (a) VALUES (1), (2)\n  INTO t2\n  ELSE INTO t3\nSELECT\n  c\nFROM s",
       pretty()},
      {"branch of another kind", D::Snowflake,
       [] {
         ConditionalInsert b;
         b.this_ = ident("x");
         b.expression = boolean(true);
         return Expression::make<K::ConditionalInsert>(std::move(b));
       },
       "WHEN TRUE THEN x"},
      {"no branches", D::Snowflake,
       [] {
         MultitableInserts m;
         m.kind = "FIRST";
         m.leading_comments = {"c"};
         m.source = select_node(list(num("1")));
         return Expression::make<K::MultitableInserts>(std::move(m));
       },
       "/* c */ INSERT FIRST SELECT 1"},
  });
}


// ---- UPDATE and DELETE ----

Update update_of(TableRef target) {
  Update u;
  u.table = std::move(target);
  return u;
}
From from_of(std::string_view name) {
  From f;
  f.expressions.push_back(table(name));
  return f;
}
Expression update_node(Update u) { return Expression::make<K::Update>(std::move(u)); }

Expression update_from(TableRef target, std::string_view set_column) {
  Update u = update_of(std::move(target));
  u.set.emplace_back(identifier_new(set_column), qcol("s", "b"));
  u.from_clause = from_of("s");
  u.where_clause = Where{eq(qcol("t", "id"), qcol("s", "id"))};
  return update_node(std::move(u));
}

TEST(GeneratorDml, UpdateFromPerDialect) {
  auto plain = [] { return update_from(tref("t"), "a"); };
  auto aliased = [] { return update_from(tref("t", "x", true), "a"); };
  auto qualified = [] { return update_from(tref("t"), "t.a"); };
  check({
      {"postgres", D::PostgreSQL, plain, "UPDATE t SET a = s.b FROM s WHERE t.id = s.id"},
      {"teradata", D::Teradata, plain, "UPDATE t FROM s SET a = s.b WHERE t.id = s.id"},
      {"mysql", D::MySQL, plain, "UPDATE t JOIN s ON TRUE SET t.a = s.b WHERE t.id = s.id"},
      {"singlestore, alias", D::SingleStore, aliased, "UPDATE t AS x JOIN s ON TRUE SET x.a = s.b WHERE t.id = s.id"},
      {"mysql, already qualified", D::MySQL, qualified, "UPDATE t JOIN s ON TRUE SET t.a = s.b WHERE t.id = s.id"},
      // A quoted column stays one quoted name after its qualifier.
      {"mysql, quoted column", D::MySQL,
       [] {
         Update u = update_of(tref("t"));
         u.set.emplace_back(identifier_new_quoted("a b"), num("1"));
         u.from_clause = from_of("s");
         return update_node(std::move(u));
       },
       "UPDATE t JOIN s ON TRUE SET t.`a b` = 1"},
      {"mysql, no FROM: nothing qualified", D::MySQL,
       [] {
         Update u = update_of(tref("t"));
         u.set.emplace_back(identifier_new("a"), num("1"));
         return update_node(std::move(u));
       },
       "UPDATE t SET a = 1"},
      {"mysql, FROM joins without condition get ON TRUE", D::MySQL,
       [] {
         Update u = update_of(tref("t"));
         u.set.emplace_back(identifier_new("a"), num("1"));
         u.from_clause = from_of("s");
         Join bare;
         bare.this_ = table("r");
         Join with_on;
         with_on.this_ = table("q");
         with_on.kind = JoinKind::Left;
         with_on.on = eq(qcol("q", "id"), qcol("s", "id"));
         u.from_joins.push_back(std::move(bare));
         u.from_joins.push_back(std::move(with_on));
         return update_node(std::move(u));
       },
       "UPDATE t JOIN s ON TRUE JOIN r ON TRUE LEFT JOIN q ON q.id = s.id SET t.a = 1"},
      {"teradata writes FROM joins before SET without a FROM list", D::Teradata,
       [] {
         Update u = update_of(tref("t"));
         u.set.emplace_back(identifier_new("a"), num("1"));
         Join j;
         j.this_ = table("r");
         j.on = boolean(true);
         u.from_joins.push_back(std::move(j));
         return update_node(std::move(u));
       },
       "UPDATE t JOIN r ON TRUE SET a = 1"},
  });
}

TEST(GeneratorDml, UpdateClauseOrder) {
  check({
      {"comments, WITH, hint, extra tables, OUTPUT, RETURNING, ORDER BY, LIMIT", D::Generic,
       [] {
         Update u = update_of(tref("t"));
         u.leading_comments = {"c"};
         u.with = with_cte("w", select_node(list(num("1"))));
         u.extra_tables.push_back(tref("t2"));
         u.set.emplace_back(identifier_new("a"), num("1"));
         u.set.emplace_back(identifier_new("b"), num("2"));
         OutputClause o;
         o.columns = list(qcol("inserted", "a"));
         u.output = std::move(o);
         u.from_clause = from_of("s");
         u.returning = list(col("a"));
         OrderBy ob;
         ob.expressions.push_back(Ordered{col("a")});
         u.order_by = std::move(ob);
         u.limit = num("5");
         return update_node(std::move(u));
       },
       "/* c */ WITH w AS (SELECT 1) UPDATE t, t2 SET a = 1, b = 2 OUTPUT inserted.a FROM s RETURNING a ORDER BY a "
       "LIMIT 5"},
  });
}

Delete delete_from(std::string_view name) {
  Delete d;
  d.table = tref(name);
  return d;
}
Expression delete_node(Delete d) { return Expression::make<K::Delete>(std::move(d)); }

TEST(GeneratorDml, DeleteForms) {
  auto no_from = [] {
    Delete d = delete_from("t");
    d.no_from = true;
    d.alias = identifier_new("x");
    d.where_clause = Where{boolean(true)};
    return delete_node(std::move(d));
  };
  check({
      {"bigquery without FROM, alias with AS", D::BigQuery, no_from, "DELETE t AS x WHERE TRUE"},
      {"others get FROM", D::PostgreSQL, no_from, "DELETE FROM t x WHERE TRUE"},
      {"targets before FROM, OUTPUT there only", D::TSQL,
       [] {
         Delete d = delete_from("t1");
         d.tables.push_back(tref("t1")); d.tables.push_back(tref("t2"));
         OutputClause o;
         o.columns = list(qcol("deleted", "a"));
         d.output = std::move(o);
         Join j;
         j.this_ = table("t2");
         j.on = eq(qcol("t1", "id"), qcol("t2", "id"));
         d.joins.push_back(std::move(j));
         d.where_clause = Where{gt(qcol("t1", "a"), num("0"))};
         return delete_node(std::move(d));
       },
       "DELETE t1, t2 OUTPUT deleted.a FROM t1 JOIN t2 ON t1.id = t2.id WHERE t1.a > 0"},
      {"targets after FROM, sources after USING; the table itself not written", D::MySQL,
       [] {
         Delete d = delete_from("unused");
         d.tables.push_back(tref("t1")); d.tables.push_back(tref("t2"));
         d.tables_from_using = true;
         d.using_.push_back(tref("t1")); d.using_.push_back(tref("t3"));
         Join j;
         j.this_ = table("t4");
         j.on = boolean(true);
         d.joins.push_back(std::move(j));
         return delete_node(std::move(d));
       },
       "DELETE FROM t1, t2 USING t1, t3 JOIN t4 ON TRUE"},
      {"joins before USING otherwise", D::PostgreSQL,
       [] {
         Delete d = delete_from("t");
         d.using_.push_back(tref("a")); d.using_.push_back(tref("b"));
         Join j;
         j.this_ = table("c");
         j.on = boolean(true);
         d.joins.push_back(std::move(j));
         return delete_node(std::move(d));
       },
       "DELETE FROM t JOIN c ON TRUE USING a, b"},
      {"derived table in USING", D::PostgreSQL,
       [] {
         Delete d = delete_from("t");
         TableRef derived;
         Subquery sq;
         sq.this_ = select_node(list(num("1")));
         derived.hints.push_back(Expression::make<K::Subquery>(std::move(sq)));
         derived.alias = identifier_new("s");
         derived.alias_explicit_as = true;
         derived.column_aliases = idents({"a", "b"});
         d.using_.push_back(std::move(derived));
         d.where_clause = Where{eq(qcol("t", "a"), qcol("s", "a"))};
         return delete_node(std::move(d));
       },
       "DELETE FROM t USING (SELECT 1) AS s(a, b) WHERE t.a = s.a"},
      {"ON CLUSTER and FORCE INDEX precede the alias", D::Generic,
       [] {
         Delete d = delete_from("t");
         d.on_cluster = OnCluster{ident("c")};
         d.force_index = "i";
         d.alias = identifier_new("x");
         d.alias_explicit_as = true;
         return delete_node(std::move(d));
       },
       "DELETE FROM t ON CLUSTER c FORCE INDEX (i) AS x"},
      {"WITH before comments; ORDER BY, LIMIT, then RETURNING", D::Generic,
       [] {
         Delete d = delete_from("t");
         d.with = with_cte("w", select_node(list(num("1"))));
         d.leading_comments = {"c"};
         d.where_clause = Where{boolean(true)};
         OrderBy ob;
         ob.expressions.push_back(Ordered{col("a")});
         d.order_by = std::move(ob);
         d.limit = num("1");
         d.returning = list(col("a"));
         return delete_node(std::move(d));
       },
       "WITH w AS (SELECT 1) /* c */ DELETE FROM t WHERE TRUE ORDER BY a LIMIT 1 RETURNING a"},
  });
}

// ---- MERGE ----

Expression when_node(std::optional<Expression> matched, std::optional<Expression> source,
                     std::optional<Expression> condition, Expression then) {
  When w;
  w.matched = std::move(matched);
  w.source = std::move(source);
  w.condition = std::move(condition);
  w.then = std::move(then);
  return Expression::make<K::When>(std::move(w));
}

// MERGE INTO <target> USING s ON t.id = s.id, an UPDATE of t.v and an INSERT of (t.id, t.v).
Expression merge_node(Expression target, std::string_view q = "t") {
  Merge m;
  m.this_ = std::move(target);
  m.using_ = table("s");
  m.on = eq(qcol(q, "id"), qcol("s", "id"));
  Whens whens;
  whens.expressions.push_back(when_node(boolean(true), std::nullopt, std::nullopt,
                                        tuple(list(var("UPDATE"), tuple(list(eq(qcol(q, "v"), qcol("s", "v"))))))));
  whens.expressions.push_back(
      when_node(boolean(false), std::nullopt, std::nullopt,
                tuple(list(var("INSERT"), tuple(list(qcol(q, "id"), qcol(q, "v"))),
                           tuple(list(qcol("s", "id"), qcol("s", "v")))))));
  m.whens = Expression::make<K::Whens>(std::move(whens));
  return Expression::make<K::Merge>(std::move(m));
}

Expression aliased(Expression e, std::string_view alias) {
  Alias a;
  a.this_ = std::move(e);
  a.alias = identifier_new(alias);
  a.alias_explicit_as = true;
  return Expression::make<K::Alias>(std::move(a));
}

TEST(GeneratorDml, MergeTargetQualifiers) {
  auto plain = [] { return merge_node(table("t")); };
  check({
      {"postgres drops the target qualifier", D::PostgreSQL, plain,
       "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET v = s.v WHEN NOT MATCHED THEN INSERT (id, v) "
       "VALUES (s.id, s.v)"},
      {"trino too", D::Trino, plain,
       "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET v = s.v WHEN NOT MATCHED THEN INSERT (id, v) "
       "VALUES (s.id, s.v)"},
      {"snowflake keeps it", D::Snowflake, plain,
       "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET t.v = s.v WHEN NOT MATCHED THEN INSERT (t.id, "
       "t.v) VALUES (s.id, s.v)"},
      {"generic keeps it", D::Generic, plain,
       "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET t.v = s.v WHEN NOT MATCHED THEN INSERT (t.id, "
       "t.v) VALUES (s.id, s.v)"},
      {"alias compared without case", D::PostgreSQL, [] { return merge_node(aliased(table("t"), "x"), "X"); },
       "MERGE INTO t AS x USING s ON X.id = s.id WHEN MATCHED THEN UPDATE SET v = s.v WHEN NOT MATCHED THEN INSERT "
       "(id, v) VALUES (s.id, s.v)"},
      {"oracle writes an aliased target without AS", D::Oracle, [] { return merge_node(aliased(table("t"), "x"), "x"); },
       "MERGE INTO t x USING s ON x.id = s.id WHEN MATCHED THEN UPDATE SET x.v = s.v WHEN NOT MATCHED THEN INSERT "
       "(x.id, x.v) VALUES (s.id, s.v)"},
  });
}

TEST(GeneratorDml, MergeBranches) {
  auto merge_with = [](Expression when) {
    Merge m;
    m.this_ = table("t");
    m.using_ = table("s");
    m.using_cond = tuple(list(col("id")));
    Whens whens;
    whens.expressions.push_back(std::move(when));
    m.whens = Expression::make<K::Whens>(std::move(whens));
    return Expression::make<K::Merge>(std::move(m));
  };
  auto by_source = [merge_with] {
    return merge_with(when_node(boolean(false), boolean(true), gt(qcol("t", "a"), num("0")), var("DELETE")));
  };
  check({
      {"BY SOURCE", D::TSQL, by_source,
       "MERGE INTO t USING s USING (id) WHEN NOT MATCHED BY SOURCE AND t.a > 0 THEN DELETE"},
      {"snowflake drops BY SOURCE", D::Snowflake, by_source,
       "MERGE INTO t USING s USING (id) WHEN NOT MATCHED AND t.a > 0 THEN DELETE"},
      {"BY TARGET is never written", D::TSQL,
       [merge_with] { return merge_with(when_node(std::nullopt, boolean(false), std::nullopt, var("DO NOTHING"))); },
       "merge into t using s using (id) when not matched then do nothing", lower_keywords()},
      {"INSERT ROW", D::BigQuery,
       [merge_with] {
         return merge_with(when_node(std::nullopt, std::nullopt, std::nullopt, tuple(list(var("INSERT"), var("ROW")))));
       },
       "MERGE INTO t USING s USING (id) WHEN NOT MATCHED THEN INSERT ROW"},
      {"INSERT values only", D::Generic,
       [merge_with] {
         return merge_with(
             when_node(std::nullopt, std::nullopt, std::nullopt, tuple(list(var("INSERT"), tuple(list(num("1")))))));
       },
       "MERGE INTO t USING s USING (id) WHEN NOT MATCHED THEN INSERT VALUES (1)"},
      {"INSERT columns, values, then WHERE", D::Oracle,
       [merge_with] {
         return merge_with(when_node(std::nullopt, std::nullopt, std::nullopt,
                                     tuple(list(var("INSERT"), tuple(list(col("a"))), tuple(list(num("1"))),
                                                where_node(gt(col("a"), num("0")))))));
       },
       "MERGE INTO t USING s USING (id) WHEN NOT MATCHED THEN INSERT (a) VALUES (1) WHERE a > 0"},
      {"a column tuple with a WHERE in the values place", D::Generic,
       [merge_with] {
         return merge_with(when_node(std::nullopt, std::nullopt, std::nullopt,
                                     tuple(list(var("INSERT"), tuple(list(col("a"))), where_node(boolean(true))))));
       },
       "MERGE INTO t USING s USING (id) WHEN NOT MATCHED THEN INSERT (a) WHERE TRUE"},
      {"INSERT * and UPDATE *", D::Databricks,
       [merge_with] {
         return merge_with(when_node(boolean(true), std::nullopt, std::nullopt, tuple(list(var("UPDATE"), star()))));
       },
       "MERGE INTO t USING s USING (id) WHEN MATCHED THEN UPDATE *"},
      {"a single assignment outside a tuple is unqualified too", D::PostgreSQL,
       [merge_with] {
         return merge_with(when_node(boolean(true), std::nullopt, std::nullopt,
                                     tuple(list(var("UPDATE"), eq(qcol("T", "v"), qcol("t", "w"))))));
       },
       "MERGE INTO t USING s USING (id) WHEN MATCHED THEN UPDATE SET v = t.w"},
      {"a target field access loses its qualifier", D::PostgreSQL,
       [merge_with] {
         Expression target = Expression::make<K::Dot>(DotAccess{ident("T"), identifier_new("v")});
         Expression other = Expression::make<K::Dot>(DotAccess{ident("s"), identifier_new("w")});
         return merge_with(when_node(boolean(true), std::nullopt, std::nullopt,
                                     tuple(list(var("UPDATE"), tuple(list(eq(std::move(target), std::move(other))))))));
       },
       "MERGE INTO t USING s USING (id) WHEN MATCHED THEN UPDATE SET v = s.w"},
      {"DELETE with WHERE", D::Generic,
       [merge_with] {
         return merge_with(
             when_node(boolean(true), std::nullopt, std::nullopt, tuple(list(var("DELETE"), where_node(boolean(true))))));
       },
       "MERGE INTO t USING s USING (id) WHEN MATCHED THEN DELETE WHERE TRUE"},
      {"an unknown action is written as it is", D::Generic,
       [merge_with] { return merge_with(when_node(boolean(true), std::nullopt, std::nullopt, var("NOOP"))); },
       "MERGE INTO t USING s USING (id) WHEN MATCHED THEN NOOP"},
  });
}

TEST(GeneratorDml, MergeWithReturningAndPretty) {
  auto full = [] {
    Expression m = merge_node(table("t"));
    Merge& p = m.as<Merge>();
    p.with_ = Expression::make<K::With>(with_cte("w", select_node(list(num("1")))));
    Returning r;
    r.expressions = list(col("v"));
    p.returning = Expression::make<K::Returning>(std::move(r));
    return m;
  };
  check({
      {"WITH and RETURNING", D::PostgreSQL, full,
       "WITH w AS (SELECT 1) MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET v = s.v WHEN NOT MATCHED "
       "THEN INSERT (id, v) VALUES (s.id, s.v) RETURNING v"},
      {"pretty", D::Generic,
       [] {
         Merge m;
         m.this_ = table("t");
         m.using_ = table("s");
         m.on = boolean(true);
         Whens whens;
         whens.expressions.push_back(when_node(
             boolean(true), std::nullopt, std::nullopt,
             tuple(list(var("UPDATE"), tuple(list(eq(col("a"), num("1")), eq(col("b"), num("2"))))))));
         whens.expressions.push_back(when_node(std::nullopt, std::nullopt, std::nullopt, var("INSERT")));
         m.whens = Expression::make<K::Whens>(std::move(whens));
         return Expression::make<K::Merge>(std::move(m));
       },
       "MERGE INTO t\nUSING s\nON TRUE\nWHEN MATCHED THEN UPDATE SET\n  a = 1,\n  b = 2\nWHEN NOT MATCHED THEN INSERT",
       pretty()},
  });
}

TEST(GeneratorDml, MergeRestoresTargetNames) {
  Generator g(settings_for(D::PostgreSQL));
  g.merge_target_names = {"outer"};
  Expression m = merge_node(table("t"));
  ASSERT_TRUE(g.generate_expression(m).ok());
  EXPECT_EQ(g.merge_target_names, std::vector<std::string>{"outer"});
  EXPECT_NE(g.output.find("SET v = s.v"), std::string::npos) << g.output;
}


// ---- transactions ----

Expression transaction(std::optional<Expression> this_, std::optional<Expression> modes,
                       std::optional<Expression> mark) {
  Transaction t;
  t.this_ = std::move(this_);
  t.modes = std::move(modes);
  t.mark = std::move(mark);
  return Expression::make<K::Transaction>(std::move(t));
}

TEST(GeneratorDml, TransactionStatements) {
  auto bare = [] { return transaction(std::nullopt, std::nullopt, std::nullopt); };
  auto begin_transaction = [] { return transaction(std::nullopt, std::nullopt, ident("TRANSACTION")); };
  auto sqlite_mode = [] { return transaction(ident("Immediate"), std::nullopt, ident("TRANSACTION")); };
  auto marked = [](std::string_view description) {
    return [description] { return transaction(ident("t1"), std::nullopt, str(description)); };
  };
  check({
      {"BEGIN", D::PostgreSQL, bare, "BEGIN"},
      {"START TRANSACTION for trino", D::Trino, bare, "START TRANSACTION"},
      {"START TRANSACTION for athena, modes kept, name dropped", D::Athena,
       [] { return transaction(ident("t1"), ident("READ ONLY"), std::nullopt); }, "START TRANSACTION READ ONLY"},
      {"BEGIN TRANSACTION to postgres", D::PostgreSQL, begin_transaction, "BEGIN"},
      {"BEGIN TRANSACTION to tsql", D::TSQL, begin_transaction, "BEGIN TRANSACTION"},
      {"BEGIN TRANSACTION to sqlite", D::SQLite, begin_transaction, "BEGIN TRANSACTION"},
      {"BEGIN TRANSACTION to generic", D::Generic, begin_transaction, "BEGIN TRANSACTION"},
      {"mode before TRANSACTION", D::SQLite, sqlite_mode, "BEGIN Immediate TRANSACTION"},
      {"mode in lower case", D::SQLite, sqlite_mode, "begin immediate transaction", lower_keywords()},
      {"a name that is no mode", D::SQLite,
       [] { return transaction(ident("Deferred2"), std::nullopt, ident("TRANSACTION")); },
       "BEGIN TRANSACTION Deferred2"},
      {"START mark wins even for tsql", D::TSQL, [] { return transaction(ident("t1"), ident("ISOLATION LEVEL SERIALIZABLE"), ident("START")); },
       "START TRANSACTION ISOLATION LEVEL SERIALIZABLE"},
      {"WITH MARK", D::TSQL, marked("m"), "BEGIN TRANSACTION t1 WITH MARK 'm'"},
      {"WITH MARK, empty description", D::TSQL, marked(""), "BEGIN TRANSACTION t1 WITH MARK"},
      {"WITH MARK, quote escaped", D::TSQL, marked("it's"), "BEGIN TRANSACTION t1 WITH MARK 'it''s'"},
  });
}

TEST(GeneratorDml, CommitAndRollback) {
  auto commit = [](std::optional<Expression> this_, std::optional<Expression> chain,
                   std::optional<Expression> durability) {
    Commit c;
    c.this_ = std::move(this_);
    c.chain = std::move(chain);
    c.durability = std::move(durability);
    return Expression::make<K::Commit>(std::move(c));
  };
  auto rollback = [](std::optional<Expression> this_, std::optional<Expression> savepoint) {
    Rollback r;
    r.this_ = std::move(this_);
    r.savepoint = std::move(savepoint);
    return Expression::make<K::Rollback>(std::move(r));
  };
  auto options = [commit] { return commit(std::nullopt, boolean(false), boolean(false)); };
  check({
      {"COMMIT", D::PostgreSQL, [commit] { return commit(std::nullopt, std::nullopt, std::nullopt); }, "COMMIT"},
      {"COMMIT for tsql", D::TSQL, [commit] { return commit(std::nullopt, std::nullopt, std::nullopt); },
       "COMMIT TRANSACTION"},
      {"COMMIT WORK kept as TRANSACTION", D::MySQL, [commit] { return commit(ident("TRANSACTION"), std::nullopt, std::nullopt); },
       "COMMIT TRANSACTION"},
      {"named", D::TSQL, [commit] { return commit(ident("t1"), std::nullopt, std::nullopt); }, "COMMIT TRANSACTION t1"},
      {"durability and chain", D::Generic, options, "COMMIT WITH (DELAYED_DURABILITY = OFF) AND NO CHAIN"},
      {"lower case", D::Generic, options, "commit with (delayed_durability = off) and no chain", lower_keywords()},
      {"AND CHAIN, durability on", D::Generic, [commit] { return commit(std::nullopt, boolean(true), boolean(true)); },
       "COMMIT WITH (DELAYED_DURABILITY = ON) AND CHAIN"},
      {"ROLLBACK", D::Generic, [rollback] { return rollback(std::nullopt, std::nullopt); }, "ROLLBACK"},
      {"ROLLBACK for fabric", D::Fabric, [rollback] { return rollback(std::nullopt, std::nullopt); },
       "ROLLBACK TRANSACTION"},
      {"savepoint", D::Generic, [rollback] { return rollback(ident("TRANSACTION"), ident("s1")); },
       "ROLLBACK TRANSACTION TO s1"},
  });
}

// ---- SET, USE, sessions ----

SetItem set_item(Expression name, Expression value, std::optional<std::string> kind = std::nullopt,
                 bool no_equals = false) {
  SetItem item;
  item.name = std::move(name);
  item.value = std::move(value);
  item.kind = std::move(kind);
  item.no_equals = no_equals;
  return item;
}
Expression set_statement(SetItem item) {
  SetStatement s;
  s.items.push_back(std::move(item));
  return Expression::make<K::SetStatement>(std::move(s));
}

TEST(GeneratorDml, SetStatements) {
  auto variable = [] { return set_statement(set_item(ident("x"), num("1"), "VARIABLE")); };
  auto global = [] { return set_statement(set_item(ident("sql_mode"), str(""), "GLOBAL")); };
  auto nocount = [] { return set_statement(set_item(ident("NOCOUNT"), ident("ON"), std::nullopt, true)); };
  check({
      {"two items", D::Generic,
       [] {
         SetStatement s;
         s.items.push_back(set_item(ident("a"), num("1")));
         s.items.push_back(set_item(ident("b"), num("2")));
         return Expression::make<K::SetStatement>(std::move(s));
       },
       "SET a = 1, b = 2"},
      {"no items", D::Generic, [] { return Expression::make<K::SetStatement>(SetStatement{}); }, "SET"},
      {"VARIABLE for duckdb", D::DuckDB, variable, "SET VARIABLE x = 1"},
      {"VARIABLE dropped for postgres", D::PostgreSQL, variable, "SET x = 1"},
      {"scope word", D::MySQL, global, "SET GLOBAL sql_mode = ''"},
      {"scope word lower case", D::MySQL, global, "set global sql_mode = ''", lower_keywords()},
      {"NAMES", D::MySQL, [] { return set_statement(set_item(ident("NAMES"), ident("utf8"))); }, "SET NAMES utf8"},
      {"names in lower case is a plain name", D::MySQL,
       [] { return set_statement(set_item(ident("names"), ident("utf8"))); }, "SET names = utf8"},
      {"TRANSACTION", D::MySQL,
       [] { return set_statement(set_item(ident("TRANSACTION"), ident("ISOLATION LEVEL READ COMMITTED"))); },
       "SET TRANSACTION ISOLATION LEVEL READ COMMITTED"},
      {"TRANSACTION without a word value", D::MySQL,
       [] { return set_statement(set_item(ident("TRANSACTION"), num("1"))); }, "SET TRANSACTION"},
      {"no equals for tsql", D::TSQL, nocount, "SET NOCOUNT ON"},
      {"no equals ignored for mysql", D::MySQL, nocount, "SET NOCOUNT = ON"},
      {"value keyword lower case", D::TSQL, nocount, "set NOCOUNT on", lower_keywords()},
      {"IDENTITY_INSERT", D::TSQL,
       [] { return set_statement(set_item(ident("IDENTITY_INSERT"), tuple(list(table("t"), ident("ON"))), std::nullopt, true)); },
       "SET IDENTITY_INSERT t ON"},
      {"DEFAULT never quoted", D::PostgreSQL, [] { return set_statement(set_item(ident("search_path"), ident("DEFAULT"))); },
       "SET search_path = DEFAULT"},
      {"a name alone", D::Generic, [] { return set_statement(set_item(ident("autocommit"), ident(""))); },
       "SET autocommit"},
      {"SESSION AUTHORIZATION", D::PostgreSQL,
       [] { return set_statement(set_item(ident("SESSION AUTHORIZATION"), str("u"))); }, "SET SESSION AUTHORIZATION 'u'"},
      // The stand-alone item knows no value keywords: ON is an identifier like any other.
      {"stand-alone item, any kind", D::PostgreSQL,
       [] { return Expression::make<K::SetItem>(set_item(ident("x"), ident("ON"), "VARIABLE")); },
       "VARIABLE x = \"ON\""},
      {"UNSET TAG", D::Snowflake,
       [] {
         Set s;
         s.expressions = list(col("a"), col("b"));
         s.unset = boolean(true);
         s.tag = boolean(true);
         return Expression::make<K::Set>(std::move(s));
       },
       "UNSET TAG a, b"},
  });
}

TEST(GeneratorDml, UseSessionAndQueryBand) {
  auto use = [](std::optional<UseKind> kind, Identifier name) {
    return [kind, name = std::move(name)] {
      Use u;
      u.kind = kind;
      u.this_ = clone(name);
      return Expression::make<K::Use>(std::move(u));
    };
  };
  auto band = [] {
    QueryBand q;
    q.this_ = str("a=1;");
    q.update = boolean(true);
    q.scope = ident("SESSION");
    return Expression::make<K::QueryBand>(std::move(q));
  };
  check({
      {"USE", D::Snowflake, use(std::nullopt, identifier_new("db1")), "USE db1"},
      {"DATABASE for teradata", D::Teradata, use(UseKind::Warehouse, identifier_new("wh")), "DATABASE wh"},
      {"WAREHOUSE", D::Snowflake, use(UseKind::Warehouse, identifier_new("wh")), "USE WAREHOUSE wh"},
      {"SECONDARY ROLES never quoted", D::Snowflake, use(UseKind::SecondaryRoles, identifier_new_quoted("All")),
       "use secondary roles All", lower_keywords()},
      {"quoted name", D::Snowflake, use(UseKind::Schema, identifier_new_quoted("my db")), "USE SCHEMA \"my db\""},
      {"ALTER SESSION UNSET", D::Snowflake,
       [] {
         AlterSession a;
         a.expressions = list(col("a"), col("b"));
         a.unset = boolean(true);
         return Expression::make<K::AlterSession>(std::move(a));
       },
       "ALTER SESSION UNSET a, b"},
      {"ALTER SESSION SET", D::Snowflake,
       [] {
         AlterSession a;
         a.expressions = list(eq(col("a"), num("1")));
         return Expression::make<K::AlterSession>(std::move(a));
       },
       "ALTER SESSION SET a = 1"},
      {"QUERY_BAND for teradata", D::Teradata, band, "SET QUERY_BAND = 'a=1;' UPDATE FOR SESSION"},
      {"QUERY_BAND elsewhere", D::Generic, band, "QUERY_BAND = 'a=1;' UPDATE FOR SESSION"},
  });
}

// ---- SHOW and DESCRIBE ----

TEST(GeneratorDml, ShowStatement) {
  auto show = [](auto fill) {
    return [fill] {
      Show s;
      fill(s);
      return Expression::make<K::Show>(std::move(s));
    };
  };
  auto tables_in_schema = show([](Show& s) {
    s.this_ = "TABLES";
    s.scope_kind = "SCHEMA";
    s.scope = ident("db1");
  });
  auto columns_from = show([](Show& s) {
    s.this_ = "COLUMNS";
    s.from = ident("t");
    s.db = ident("d");
    s.like = str("a%");
  });
  auto snowflake_all = show([](Show& s) {
    s.this_ = "TABLES";
    s.terse = true;
    s.like = str("a%");
    s.scope_kind = "SCHEMA";
    s.scope = ident("db1");
    s.starts_with = str("x");
    Limit l;
    l.this_ = num("5");
    s.limit = std::move(l);
    s.from = str("k");
    s.db = ident("never");
  });
  check({
      {"TERSE dropped for key lists", D::Snowflake, show([](Show& s) {
         s.this_ = "PRIMARY KEYS";
         s.terse = true;
       }),
       "SHOW PRIMARY KEYS"},
      {"TERSE compared exactly", D::Snowflake, show([](Show& s) {
         s.this_ = "primary keys";
         s.terse = true;
       }),
       "SHOW TERSE primary keys"},
      {"mysql FROM for a schema scope", D::MySQL, tables_in_schema, "SHOW TABLES FROM db1"},
      {"postgres IN SCHEMA", D::PostgreSQL, tables_in_schema, "SHOW TABLES IN SCHEMA db1"},
      {"mysql, kind in lower case", D::MySQL, show([](Show& s) {
         s.this_ = "TABLES";
         s.scope_kind = "schema";
         s.scope = ident("db1");
       }),
       "SHOW TABLES IN schema db1"},
      {"mysql FROM form, LIKE last", D::MySQL, columns_from, "SHOW COLUMNS FROM t FROM d LIKE 'a%'"},
      {"snowflake order; FROM after LIMIT; db never", D::Snowflake, snowflake_all,
       "SHOW TERSE TABLES LIKE 'a%' IN SCHEMA db1 STARTS WITH 'x' LIMIT 5 FROM 'k'"},
      {"target, HISTORY, FOR, WHERE, STATUS, privileges", D::Generic, show([](Show& s) {
         s.this_ = "GRANTS";
         s.target = ident("x");
         s.history = true;
         s.for_target = ident("u");
         s.where_clause = gt(col("a"), num("1"));
         s.mutex = false;
         s.privileges = {"SELECT", "Usage"};
       }),
       "SHOW GRANTS x HISTORY FOR u WHERE a > 1 STATUS WITH PRIVILEGES SELECT, Usage"},
      {"lower case", D::Generic, show([](Show& s) {
         s.this_ = "TABLES";
         s.terse = true;
         s.like = str("A");
         s.mutex = true;
       }),
       "show terse tables like 'A' mutex", lower_keywords()},
  });
}

TEST(GeneratorDml, DescribeStatement) {
  auto describe = [](auto fill) {
    return [fill] {
      Describe d;
      d.target = table("t");
      fill(d);
      return Expression::make<K::Describe>(std::move(d));
    };
  };
  auto none = describe([](Describe&) {});
  auto extended_table = describe([](Describe& d) {
    d.kind = "TABLE";
    d.extended = true;
    d.formatted = true;
  });
  check({
      {"snowflake names TABLE", D::Snowflake, none, "DESCRIBE TABLE t"},
      {"postgres names nothing", D::PostgreSQL, none, "DESCRIBE t"},
      {"hive drops the kind", D::Hive, extended_table, "DESCRIBE EXTENDED t"},
      {"spark drops the kind", D::Spark, extended_table, "DESCRIBE EXTENDED t"},
      {"duckdb keeps it", D::DuckDB, extended_table, "DESCRIBE EXTENDED TABLE t"},
      {"function signature", D::Snowflake, [] {
         Describe d;
         d.target = ident("f");
         d.kind = "FUNCTION";
         d.params = {"INT", "VARCHAR"};
         return Expression::make<K::Describe>(std::move(d));
       },
       "DESCRIBE FUNCTION f(INT, VARCHAR)"},
      {"comments, style, partition, AS JSON, properties", D::Generic, describe([](Describe& d) {
         d.leading_comments = {"a", "b"};
         d.formatted = true;
         d.style = "Analyze";
         d.partition = ident("p");
         d.as_json = true;
         d.properties.emplace_back("TYPE", "Columns");
       }),
       "/* a */ /* b */ DESCRIBE FORMATTED Analyze t p AS JSON TYPE=Columns"},
      {"lower case keeps property texts", D::Generic, describe([](Describe& d) {
         d.kind = "View";
         d.properties.emplace_back("TYPE", "COLUMNS");
       }),
       "describe view t TYPE=COLUMNS", lower_keywords()},
  });
}

TEST(GeneratorDml, DescribeUsesHiveQuotingForAthena) {
  Describe d;
  d.target = Expression::make<K::Table>(TableRef{.name = identifier_new_quoted("my t")});
  Expression e = Expression::make<K::Describe>(std::move(d));
  Generator g(settings_for(D::Athena));
  ASSERT_TRUE(g.generate_expression(e).ok());
  EXPECT_EQ(g.output, "DESCRIBE `my t`");
  EXPECT_FALSE(g.in_ddl_context);
}

// ---- GRANT and REVOKE ----

Grant grant_of(std::string_view securable, std::optional<std::string> kind) {
  Grant g;
  g.privileges.push_back(Privilege{"SELECT", {"a", "b"}});
  g.kind = std::move(kind);
  g.securable = identifier_new(securable);
  GrantPrincipal role;
  role.name = identifier_new("r");
  role.is_role = true;
  g.principals.push_back(std::move(role));
  return g;
}

TEST(GeneratorDml, GrantAndRevoke) {
  auto routine = [](std::string kind) {
    return [kind] {
      Grant g = grant_of("my_fn", kind);
      g.privileges = {Privilege{"EXECUTE", {}}};
      g.function_params = {"INT"};
      return Expression::make<K::Grant>(std::move(g));
    };
  };
  auto table_grant = [] { return Expression::make<K::Grant>(grant_of("t", "TABLE")); };
  check({
      {"columns, kind, role", D::Generic, table_grant, "GRANT SELECT(a, b) ON TABLE t TO ROLE r"},
      {"lower case", D::Generic, table_grant, "grant select(a, b) on table t to role r", lower_keywords()},
      {"no kind", D::Generic,
       [] {
         Grant g = grant_of("t", std::nullopt);
         g.privileges[0].columns.clear();
         g.principals[0].is_role = false;
         g.grant_option = true;
         g.as_principal = identifier_new("x");
         return Expression::make<K::Grant>(std::move(g));
       },
       "GRANT SELECT ON t TO r WITH GRANT OPTION AS x"},
      // An empty kind text writes no second blank after ON.
      {"empty kind", D::Generic, [] { return Expression::make<K::Grant>(grant_of("t", std::string())); },
       "GRANT SELECT(a, b) ON t TO ROLE r"},
      {"postgres upper-cases routine names", D::PostgreSQL, routine("FUNCTION"), "GRANT EXECUTE ON FUNCTION MY_FN(INT) TO ROLE r"},
      {"mysql does not", D::MySQL, routine("FUNCTION"), "GRANT EXECUTE ON FUNCTION my_fn(INT) TO ROLE r"},
      {"the kind is compared exactly", D::PostgreSQL, routine("function"), "GRANT EXECUTE ON function my_fn(INT) TO ROLE r"},
      {"REVOKE: CASCADE wins, principals", D::Generic,
       [] {
         Revoke r;
         r.privileges.push_back(Privilege{"INSERT", {}});
         r.securable = identifier_new("t");
         GrantPrincipal g;
         g.name = identifier_new("g");
         g.is_group = true;
         r.principals.push_back(std::move(g));
         GrantPrincipal u;
         u.name = identifier_new("u");
         r.principals.push_back(std::move(u));
         r.grant_option = r.cascade = r.restrict = true;
         return Expression::make<K::Revoke>(std::move(r));
       },
       "REVOKE GRANT OPTION FOR INSERT ON t FROM GROUP g, u CASCADE"},
      {"REVOKE RESTRICT", D::Generic,
       [] {
         Revoke r;
         r.privileges.push_back(Privilege{"ALL", {}});
         r.securable = identifier_new("t");
         GrantPrincipal s;
         s.name = identifier_new("sh");
         s.is_share = true;
         r.principals.push_back(std::move(s));
         r.restrict = true;
         return Expression::make<K::Revoke>(std::move(r));
       },
       "REVOKE ALL ON t FROM SHARE sh RESTRICT"},
      {"stand-alone principal is never quoted", D::PostgreSQL,
       [] {
         GrantPrincipal p;
         p.name = identifier_new_quoted("my role");
         p.is_role = true;
         return Expression::make<K::GrantPrincipal>(std::move(p));
       },
       "ROLE my role"},
      {"principal inside GRANT is quoted", D::PostgreSQL,
       [] {
         Grant g = grant_of("t", std::nullopt);
         g.principals[0].name = identifier_new_quoted("my role");
         return Expression::make<K::Grant>(std::move(g));
       },
       "GRANT SELECT(a, b) ON t TO ROLE \"my role\""},
      {"stand-alone privilege", D::Generic,
       [] {
         GrantPrivilege p;
         p.this_ = var("SELECT");
         p.expressions = list(col("a"));
         return Expression::make<K::GrantPrivilege>(std::move(p));
       },
       "SELECT(a)"},
  });
}


// ---- COPY, stages, GET and PUT ----

CopyParameter param(std::string_view name, std::optional<Expression> value, std::vector<Expression> values = {},
                    bool with_eq = true) {
  CopyParameter p;
  p.name = std::string(name);
  p.value = std::move(value);
  p.values = std::move(values);
  p.eq = with_eq;
  return p;
}

TEST(GeneratorDml, CopyStatements) {
  auto snowflake_load = [] {
    CopyStmt c;
    c.this_ = table("t");
    c.kind = true;
    c.is_into = true;
    c.files = list(str("@stage/f.csv"));
    c.params.push_back(param("FILE_FORMAT", std::nullopt, list(eq(col("TYPE"), str("CSV")), eq(col("SKIP_HEADER"), num("1")))));
    return Expression::make<K::Copy>(std::move(c));
  };
  auto postgres = [] {
    CopyStmt c;
    c.this_ = table("t");
    c.kind = true;
    c.files = list(str("f.csv"));
    c.params.push_back(param("FORMAT", ident("csv"), {}, false));
    c.params.push_back(param("HEADER", std::nullopt));
    c.with_wrapped = true;
    Credentials cred;
    cred.storage = "dropped";
    c.credentials = std::move(cred);
    return Expression::make<K::Copy>(std::move(c));
  };
  auto credentials_copy = [](std::vector<std::pair<std::string, std::string>> entries) {
    return [entries] {
      CopyStmt c;
      c.this_ = table("t");
      c.kind = true;
      c.files = list(str("s3://b/k"));
      Credentials cred;
      cred.credentials = entries;
      cred.storage = "si";
      cred.encryption = "(TYPE='AWS_SSE_S3')";
      c.credentials = std::move(cred);
      c.params.push_back(param("IAM_ROLE", str("arn:x'y")));
      c.params.push_back(param("FORMAT", col("CSV"), {}, false));
      c.params.push_back(param("DELIMITER", ident("d q\"", true)));
      return Expression::make<K::Copy>(std::move(c));
    };
  };
  check({
      {"stage load, nested file format", D::Snowflake, snowflake_load,
       "COPY INTO t FROM @stage/f.csv FILE_FORMAT = (TYPE='CSV' SKIP_HEADER=1)"},
      {"pretty puts FROM and options on their own lines", D::Snowflake, snowflake_load,
       "COPY INTO t\nFROM @stage/f.csv\nFILE_FORMAT = (TYPE='CSV' SKIP_HEADER=1)", pretty()},
      {"WITH list; credentials dropped", D::PostgreSQL, postgres, "COPY t FROM 'f.csv' WITH (FORMAT csv, HEADER)"},
      {"WITH list, lower case", D::PostgreSQL, postgres, "copy t from 'f.csv' with (format csv, header)", lower_keywords()},
      {"unload without files writes no TO", D::Snowflake,
       [] {
         CopyStmt c;
         c.this_ = str("@s/out");
         c.params.push_back(param("HEADER", boolean(true)));
         return Expression::make<K::Copy>(std::move(c));
       },
       "COPY @s/out HEADER = TRUE"},
      {"load with an empty file list keeps FROM and its blank", D::Snowflake,
       [] {
         CopyStmt c;
         c.this_ = table("t");
         c.kind = true;
         return Expression::make<K::Copy>(std::move(c));
       },
       "COPY t FROM "},
      {"one bare credentials string, quotes escaped", D::Redshift, credentials_copy({{"", "aws_iam_role=x'y"}}),
       "COPY t FROM 's3://b/k' STORAGE_INTEGRATION = si CREDENTIALS 'aws_iam_role=x\\'y' ENCRYPTION = "
       "(TYPE='AWS_SSE_S3') IAM_ROLE = 'arn:x\\'y' FORMAT CSV DELIMITER = \"d q\"\"\""},
      {"credential entries", D::Snowflake, credentials_copy({{"AWS_KEY_ID", "k"}, {"AWS_SECRET_KEY", "s"}}),
       "COPY t FROM 's3://b/k' STORAGE_INTEGRATION = si CREDENTIALS = (AWS_KEY_ID='k' AWS_SECRET_KEY='s') ENCRYPTION = "
       "(TYPE='AWS_SSE_S3') IAM_ROLE = 'arn:x\\'y' FORMAT CSV DELIMITER = \"d q\"\"\""},
      {"no credential entries", D::Snowflake, credentials_copy({}),
       "COPY t FROM 's3://b/k' STORAGE_INTEGRATION = si CREDENTIALS = () ENCRYPTION = (TYPE='AWS_SSE_S3') IAM_ROLE = "
       "'arn:x\\'y' FORMAT CSV DELIMITER = \"d q\"\"\""},
      {"quoted identifier file in backquotes, value lists", D::Generic,
       [] {
         CopyStmt c;
         c.this_ = table("t");
         c.kind = true;
         c.files = list(ident("a`b", true), ident("plain"));
         c.params.push_back(param("FORCE_NULL", std::nullopt, list(col("a"), col("b")), false));
         c.params.push_back(param("COLS", num("0"), list(col("x"), col("y"))));
         return Expression::make<K::Copy>(std::move(c));
       },
       "COPY t FROM `a``b` plain FORCE_NULL (a, b) COLS = (x y)"},
      {"stand-alone parameter and credentials", D::Snowflake,
       [] { return Expression::make<K::CopyParameter>(param("Format", ident("csv"), list(num("1"), num("2")))); },
       "Format = csv = (1, 2)"},
      {"stand-alone credentials separate entries by a comma", D::Snowflake,
       [] {
         Credentials c;
         c.credentials = {{"A", "1"}, {"B", "2"}};
         c.storage = "ignored";
         return Expression::make<K::Credentials>(std::move(c));
       },
       "CREDENTIALS (A='1', B='2')"},
  });
}

TEST(GeneratorDml, CopyNestedOptionsPretty) {
  CopyStmt c;
  c.this_ = table("t");
  c.kind = true;
  c.files = list(str("@s"));
  c.params.push_back(param("FILE_FORMAT", std::nullopt, list(eq(col("NULL_IF"), tuple(list(str("a"), str("b")))))));
  EXPECT_EQ(sql(D::Snowflake, Expression::make<K::Copy>(std::move(c)), pretty()),
            "COPY t\nFROM @s\nFILE_FORMAT = (NULL_IF=(\n  'a',\n  'b'\n))");
}

TEST(GeneratorDml, StagesGetAndPut) {
  auto stage = [](bool quoted, bool settings) {
    return [quoted, settings] {
      StageReference s;
      s.name = "@st";
      s.path = "/dir";
      s.quoted = quoted;
      if (settings) {
        s.file_format = ident("fmt");
        s.pattern = ".*'x";
      }
      return Expression::make<K::StageReference>(std::move(s));
    };
  };
  check({
      {"with both settings", D::Snowflake, stage(false, true), "@st/dir (FILE_FORMAT => fmt, PATTERN => '.*\\'x')"},
      {"quoted, no settings", D::Snowflake, stage(true, false), "'@st/dir'"},
      {"GET", D::Snowflake,
       [] {
         Get g;
         g.this_ = ident("@s");
         g.properties = list(eq(col("a"), num("1")), eq(col("b"), num("2")));
         return Expression::make<K::Get>(std::move(g));
       },
       "GET @s a = 1 b = 2"},
      {"PUT", D::Snowflake,
       [] {
         PutStmt p;
         p.source = "file:///tmp/a b";
         p.source_quoted = true;
         p.target = str("@st");
         p.params.push_back(param("PARALLEL", num("4")));
         p.params.push_back(param("OVERWRITE", std::nullopt));
         return Expression::make<K::Put>(std::move(p));
       },
       "PUT 'file:///tmp/a b' @st PARALLEL=4 OVERWRITE"},
  });
}

// ---- LOAD DATA, EXPORT DATA, caching ----

TEST(GeneratorDml, LoadExportAndCache) {
  check({
      {"LOAD DATA, everything", D::Hive,
       [] {
         LoadData l;
         l.local = l.overwrite = true;
         l.inpath = "/p'x";
         l.table = table("t");
         l.partition.emplace_back(identifier_new("ds"), str("1"));
         l.partition.emplace_back(identifier_new("hr"), num("2"));
         l.input_format = "In";
         l.serde = "Se";
         return Expression::make<K::LoadData>(std::move(l));
       },
       "LOAD DATA LOCAL INPATH '/p\\'x' OVERWRITE INTO TABLE t PARTITION(ds = '1', hr = 2) INPUTFORMAT 'In' SERDE 'Se'"},
      {"LOAD DATA, minimal", D::Generic,
       [] {
         LoadData l;
         l.inpath = "/p";
         l.table = table("t");
         return Expression::make<K::LoadData>(std::move(l));
       },
       "LOAD DATA INPATH '/p' INTO TABLE t"},
      {"EXPORT DATA", D::BigQuery,
       [] {
         Export e;
         e.this_ = select_node(list(num("1")));
         e.connection = ident("conn");
         return Expression::make<K::Export>(std::move(e));
       },
       "export data with connection conn as select 1", lower_keywords()},
      {"CACHE", D::Spark,
       [] {
         Cache c;
         c.table = identifier_new("t");
         c.lazy = true;
         c.options.emplace_back(str("storageLevel"), str("DISK_ONLY"));
         c.options.emplace_back(str("k"), num("1"));
         c.query = select_node(list(num("1")));
         return Expression::make<K::Cache>(std::move(c));
       },
       "CACHE LAZY TABLE t OPTIONS('storageLevel' = 'DISK_ONLY', 'k' = 1) AS SELECT 1"},
      {"CACHE, quoted name", D::Spark,
       [] {
         Cache c;
         c.table = identifier_new_quoted("my t");
         return Expression::make<K::Cache>(std::move(c));
       },
       "CACHE TABLE `my t`"},
      {"UNCACHE", D::Spark,
       [] {
         Uncache u;
         u.table = identifier_new("t");
         u.if_exists = true;
         return Expression::make<K::Uncache>(std::move(u));
       },
       "UNCACHE TABLE IF EXISTS t"},
      {"REFRESH without kind", D::Spark,
       [] { return Expression::make<K::Refresh>(Refresh{table("t"), ""}); }, "REFRESH t"},
      {"REFRESH kind lower case", D::Spark,
       [] { return Expression::make<K::Refresh>(Refresh{table("t"), "TABLE"}); }, "refresh table t", lower_keywords()},
  });
}

// ---- ANALYZE ----

TEST(GeneratorDml, AnalyzeStatements) {
  auto analyze_table = [](Expression action) {
    Analyze a;
    a.kind = "TABLE";
    a.this_ = table("t");
    a.expression = std::move(action);
    return Expression::make<K::Analyze>(std::move(a));
  };
  auto with_properties = [] {
    Analyze a;
    a.this_ = table("t");
    a.properties = list(eq(str("a"), str("1")), eq(str("b"), str("2")));
    return Expression::make<K::Analyze>(std::move(a));
  };
  check({
      {"empty", D::Generic, [] { return Expression::make<K::Analyze>(Analyze{}); }, "ANALYZE"},
      {"options as words, columns as held", D::PostgreSQL,
       [] {
         Analyze a;
         a.options = list(ident("Verbose", true), ident("SKIP_LOCKED"));
         a.this_ = table("t");
         a.columns = {"Mixed Case", "b"};
         return Expression::make<K::Analyze>(std::move(a));
       },
       "ANALYZE Verbose SKIP_LOCKED t(Mixed Case, b)"},
      {"option words lower case", D::PostgreSQL,
       [] {
         Analyze a;
         a.options = list(ident("Verbose"));
         return Expression::make<K::Analyze>(std::move(a));
       },
       "analyze verbose", lower_keywords()},
      {"partition and mode", D::Spark,
       [] {
         Analyze a;
         a.this_ = table("t");
         a.partition = ident("p");
         a.mode = ident("m");
         return Expression::make<K::Analyze>(std::move(a));
       },
       "ANALYZE t p m"},
      {"properties, doris", D::Doris, with_properties, "ANALYZE t PROPERTIES ('a' = '1', 'b' = '2')"},
      {"properties, bigquery", D::BigQuery, with_properties, "ANALYZE t OPTIONS ('a' = '1', 'b' = '2')"},
      {"properties, generic", D::Generic, with_properties, "ANALYZE t WITH ('a' = '1', 'b' = '2')"},
      {"COMPUTE STATISTICS FOR COLUMNS", D::Spark,
       [analyze_table] {
         AnalyzeStatistics s;
         s.kind = "COMPUTE";
         s.this_ = var("FOR COLUMNS");
         s.expressions = list(col("a"), col("b"));
         return analyze_table(Expression::make<K::AnalyzeStatistics>(std::move(s)));
       },
       "ANALYZE TABLE t COMPUTE STATISTICS FOR COLUMNS a, b"},
      {"histogram", D::MySQL,
       [analyze_table] {
         AnalyzeHistogram h;
         h.this_ = ident("UPDATE");
         h.expressions = list(col("c"));
         h.expression = var("WITH 10 BUCKETS");
         h.update_options = var("AUTO");
         return analyze_table(Expression::make<K::AnalyzeHistogram>(std::move(h)));
       },
       "ANALYZE TABLE t UPDATE HISTOGRAM ON c WITH 10 BUCKETS AUTO UPDATE"},
      {"histogram without columns keeps one blank", D::MySQL,
       [analyze_table] {
         AnalyzeHistogram h;
         h.this_ = ident("DROP");
         return analyze_table(Expression::make<K::AnalyzeHistogram>(std::move(h)));
       },
       "ANALYZE TABLE t DROP HISTOGRAM ON "},
      // No doubled blank between ON and the next piece.
      {"histogram without columns, with a piece after it", D::MySQL,
       [analyze_table] {
         AnalyzeHistogram h;
         h.this_ = ident("UPDATE");
         h.expression = var("WITH 2 BUCKETS");
         return analyze_table(Expression::make<K::AnalyzeHistogram>(std::move(h)));
       },
       "ANALYZE TABLE t UPDATE HISTOGRAM ON WITH 2 BUCKETS"},
      {"ESTIMATE with a sample", D::Oracle,
       [analyze_table] {
         AnalyzeSample smp;
         smp.kind = "PERCENT";
         smp.sample = num("10");
         AnalyzeStatistics s;
         s.kind = "ESTIMATE";
         s.this_ = Expression::make<K::AnalyzeSample>(std::move(smp));
         return analyze_table(Expression::make<K::AnalyzeStatistics>(std::move(s)));
       },
       "ANALYZE TABLE t ESTIMATE STATISTICS SAMPLE 10 PERCENT"},
      {"sample without amount", D::Oracle, [] { return Expression::make<K::AnalyzeSample>(AnalyzeSample{"ROWS", std::nullopt}); },
       "SAMPLE ROWS"},
      {"VALIDATE", D::Oracle,
       [analyze_table] {
         AnalyzeValidate v;
         v.kind = "STRUCTURE";
         v.this_ = ident("CASCADE");
         v.expression = table("r");
         return analyze_table(Expression::make<K::AnalyzeValidate>(std::move(v)));
       },
       "ANALYZE TABLE t VALIDATE STRUCTURE CASCADE INTO r"},
      {"LIST CHAINED ROWS", D::Oracle,
       [analyze_table] {
         return analyze_table(Expression::make<K::AnalyzeListChainedRows>(AnalyzeListChainedRows{table("c")}));
       },
       "ANALYZE TABLE t LIST CHAINED ROWS INTO c"},
      {"DELETE SYSTEM STATISTICS", D::Oracle,
       [analyze_table] { return analyze_table(Expression::make<K::AnalyzeDelete>(AnalyzeDelete{"SYSTEM"})); },
       "ANALYZE TABLE t DELETE SYSTEM STATISTICS"},
      {"DELETE STATISTICS", D::Oracle, [] { return Expression::make<K::AnalyzeDelete>(AnalyzeDelete{}); },
       "DELETE STATISTICS"},
  });
}

// ---- procedural, file and extension statements, COMMENT ON, pairs ----

TEST(GeneratorDml, ProceduralStatements) {
  auto declare = [] {
    Declare d;
    d.replace = true;
    d.expressions = list(ident("a"), ident("b"));
    return Expression::make<K::Declare>(std::move(d));
  };
  auto try_catch = [] {
    TryCatch t;
    t.try_body = list(select_node(list(num("1"))));
    t.catch_body = list(select_node(list(num("2"))));
    return Expression::make<K::TryCatch>(std::move(t));
  };
  auto heredoc = [](bool tagged, bool string_body) {
    return [tagged, string_body] {
      Heredoc h;
      h.this_ = string_body ? str("body") : ident("body");
      if (tagged) h.tag = ident("fn");
      return Expression::make<K::Heredoc>(std::move(h));
    };
  };
  check({
      {"DECLARE OR REPLACE", D::Generic, declare, "DECLARE OR REPLACE a, b"},
      {"lower case", D::Generic, declare, "declare or replace a, b", lower_keywords()},
      {"empty DECLARE keeps its blank", D::Generic, [] { return Expression::make<K::Declare>(Declare{}); }, "DECLARE "},
      {"empty TRY", D::TSQL, [] { return Expression::make<K::TryCatch>(TryCatch{}); }, "BEGIN TRY END TRY"},
      {"TRY and CATCH", D::TSQL, try_catch, "BEGIN TRY SELECT 1; END TRY BEGIN CATCH SELECT 2; END CATCH"},
      {"TRY and CATCH, pretty", D::TSQL, try_catch,
       "BEGIN TRY\n  SELECT\n    1;\nEND TRY\nBEGIN CATCH\n  SELECT\n    2;\nEND CATCH", pretty()},
      {"empty CATCH", D::TSQL,
       [] {
         TryCatch t;
         t.catch_body.emplace();
         return Expression::make<K::TryCatch>(std::move(t));
       },
       "BEGIN TRY END TRY BEGIN CATCH END CATCH"},
      {"FOR", D::Generic,
       [] { return Expression::make<K::ForIn>(ForIn{ident("r"), ident("body")}); }, "FOR r DO body"},
      {"PREPARE", D::PostgreSQL,
       [] {
         PrepareStatement p;
         p.name = identifier_new("q");
         p.statement = select_node(list(num("1")));
         return Expression::make<K::Prepare>(std::move(p));
       },
       "PREPARE q AS SELECT 1"},
      {"PREPARE with types", D::PostgreSQL,
       [] {
         PrepareStatement p;
         p.name = identifier_new("q");
         p.parameter_types.push_back(DataType(DataType::Int{}));
         p.parameter_types.push_back(DataType(DataType::Text{}));
         p.statement = select_node(list(num("1")));
         return Expression::make<K::Prepare>(std::move(p));
       },
       "PREPARE q (INT, TEXT) AS SELECT 1"},
      {"heredoc with tag", D::PostgreSQL, heredoc(true, false), "$fn$body$fn$"},
      {"heredoc without tag", D::PostgreSQL, heredoc(false, false), "$$body$$"},
      {"duckdb string body becomes a literal", D::DuckDB, heredoc(true, true), "'body'"},
      {"duckdb other body keeps the markers", D::DuckDB, heredoc(true, false), "$fn$body$fn$"},
  });
}

TEST(GeneratorDml, FileAndExtensionStatements) {
  check({
      {"ATTACH", D::DuckDB,
       [] {
         Attach a;
         a.this_ = str("f.db");
         a.exists = true;
         a.expressions = list(ident("READ_ONLY"));
         return Expression::make<K::Attach>(std::move(a));
       },
       "ATTACH IF NOT EXISTS 'f.db' (READ_ONLY)"},
      {"DETACH", D::DuckDB, [] { return Expression::make<K::Detach>(Detach{ident("d"), false}); }, "DETACH d"},
      {"DETACH DATABASE IF EXISTS", D::DuckDB, [] { return Expression::make<K::Detach>(Detach{ident("d"), true}); },
       "detach database if exists d", lower_keywords()},
      {"FORCE INSTALL FROM", D::DuckDB,
       [] { return Expression::make<K::Install>(Install{ident("ext"), ident("repo"), boolean(true)}); },
       "FORCE INSTALL ext FROM repo"},
      {"PRAGMA call with schema", D::SQLite,
       [] {
         Pragma p;
         p.schema = identifier_new("main");
         p.name = identifier_new("table_info");
         p.args = list(ident("t"));
         return Expression::make<K::Pragma>(std::move(p));
       },
       "PRAGMA main.table_info(t)"},
      {"PRAGMA assignment", D::SQLite,
       [] {
         Pragma p;
         p.name = identifier_new("cache_size");
         p.value = num("100");
         p.use_assignment_syntax = true;
         return Expression::make<K::Pragma>(std::move(p));
       },
       "PRAGMA cache_size = 100"},
      {"PRAGMA assignment from the first argument", D::SQLite,
       [] {
         Pragma p;
         p.name = identifier_new("x");
         p.args = list(num("1"), num("2"));
         p.use_assignment_syntax = true;
         return Expression::make<K::Pragma>(std::move(p));
       },
       "PRAGMA x = 1"},
      {"PRAGMA without arguments", D::SQLite,
       [] {
         Pragma p;
         p.name = identifier_new("optimize");
         return Expression::make<K::Pragma>(std::move(p));
       },
       "PRAGMA optimize"},
      {"SUMMARIZE TABLE, whatever the marker holds", D::DuckDB,
       [] { return Expression::make<K::Summarize>(Summarize{table("t"), boolean(false)}); }, "SUMMARIZE TABLE t"},
      {"SUMMARIZE query", D::DuckDB,
       [] { return Expression::make<K::Summarize>(Summarize{select_node(list(num("1"))), std::nullopt}); },
       "SUMMARIZE SELECT 1"},
  });
}

TEST(GeneratorDml, CommentOnAndPairs) {
  auto comment = [](std::string kind, bool exists, bool materialized) {
    return [kind, exists, materialized] {
      return Expression::make<K::Comment>(Comment{table("v"), kind, str("text"), exists, materialized});
    };
  };
  check({
      {"IF EXISTS, MATERIALIZED", D::PostgreSQL, comment("VIEW", true, true),
       "COMMENT IF EXISTS ON MATERIALIZED VIEW v IS 'text'"},
      {"plain", D::PostgreSQL, comment("VIEW", false, false), "COMMENT ON VIEW v IS 'text'"},
      {"kind as held", D::PostgreSQL, comment("table", false, false), "COMMENT ON table v IS 'text'"},
      {"kind lower-cased with the keywords", D::PostgreSQL, comment("TABLE", false, false),
       "comment on table v is 'text'", lower_keywords()},
      // An empty kind leaves one blank between ON and the object.
      {"empty kind", D::PostgreSQL, comment("", false, false), "COMMENT ON v IS 'text'"},
      {"introducer", D::MySQL,
       [] { return Expression::make<K::Introducer>(Introducer{var("_utf8mb4"), str("x")}); }, "_utf8mb4 'x'"},
      {"operator class", D::PostgreSQL,
       [] { return Expression::make<K::Opclass>(Opclass{col("a"), var("text_pattern_ops")}); }, "a text_pattern_ops"},
      {"locking statement", D::Teradata,
       [] {
         return Expression::make<K::LockingStatement>(
             LockingStatement{var("LOCKING ROW FOR ACCESS"), select_node(list(num("1")))});
       },
       "LOCKING ROW FOR ACCESS SELECT 1"},
  });
}

// ---- size and depth ----

TEST(GeneratorDml, LargeValuesInsert) {
  Insert i = insert_into("t");
  i.columns = idents({"a", "b"});
  for (int r = 0; r < 10000; ++r) i.values.push_back(list(num(std::to_string(r)), str("x")));
  std::string out = sql(D::PostgreSQL, insert_node(std::move(i)));
  EXPECT_EQ(out.substr(0, 40), "INSERT INTO t (a, b) VALUES (0, 'x'), (1");
  EXPECT_TRUE(out.ends_with(", (9999, 'x')")) << out.substr(out.size() - 40);
}

TEST(GeneratorDml, ChildErrorsEndTheStatement) {
  // A child without a writer of its own fails the statement with that child's error.
  Insert i = insert_into("t");
  i.values.push_back(list(Expression::make<K::With>(With{})));
  EXPECT_EQ(sql(D::Generic, insert_node(std::move(i)), [](GeneratorConfig& c) {
              c.unsupported_level = UnsupportedLevel::Immediate;
            }),
            "ERROR: unsupported expression");
}


// ---- statements read by the statement readers and written back ----

// The statement read by the reader its first word names (positioned as the statement
// dispatcher hands over), written for `write`; "ERROR: " and the message on failure.
std::string reparse(std::string_view text, D read, D write) {
  Parser p = test::make_parser(text, read);
  const std::string_view first = text.substr(0, text.find(' '));
  Result<Expression> e = CoreError::internal("no reader for the statement");
  if (first == "INSERT") {
    e = p.parse_insert();
  } else if (first == "MERGE") {
    p.advance();
    e = p.parse_merge();
  } else if (first == "SUMMARIZE") {
    p.advance();
    e = p.parse_summarize();
  } else if (first == "LOAD") {
    e = p.parse_load_data();
  } else if (first == "PUT") {
    e = p.parse_put();
  } else if (first == "PREPARE") {
    e = p.parse_prepare();
  } else if (first == "CACHE") {
    e = p.parse_cache();
  }
  if (!e.ok()) return "ERROR: " + e.error().message;
  return sql(write, *e);
}

struct Reparse {
  std::string text;
  D read;
  D write;
  std::string expected;  // empty: the text itself
};

TEST(GeneratorDml, ReadStatementsWrittenBack) {
  const std::vector<Reparse> cases = {
      {"INSERT INTO t (a, b) VALUES (1, 2), (3, 4) ON DUPLICATE KEY UPDATE a = VALUES(a)", D::MySQL, D::MySQL, ""},
      {"INSERT INTO t (a) VALUES (1) ON CONFLICT (a) DO UPDATE SET a = excluded.a WHERE t.a > 0 RETURNING a",
       D::PostgreSQL, D::PostgreSQL,
       "INSERT INTO t (a) VALUES (1) ON CONFLICT(a) DO UPDATE SET a = excluded.a WHERE t.a > 0 RETURNING a"},
      {"INSERT INTO t (a) VALUES (1) ON CONFLICT DO NOTHING", D::PostgreSQL, D::PostgreSQL, ""},
      {"INSERT INTO t (a) VALUES (1) ON CONFLICT DO NOTHING", D::PostgreSQL, D::Materialize,
       "INSERT INTO t (a) VALUES (1)"},
      {"INSERT OVERWRITE TABLE t PARTITION (ds = '1', hr) SELECT a FROM s", D::Hive, D::Hive,
       "INSERT OVERWRITE TABLE t PARTITION(ds = '1', hr) SELECT a FROM s"},
      {"INSERT OVERWRITE TABLE t SELECT a FROM s", D::Spark, D::Spark, ""},
      {"INSERT INTO t WITH c AS (SELECT 1) SELECT * FROM c", D::Spark, D::Spark,
       "WITH c AS (SELECT 1) INSERT INTO t SELECT * FROM c"},
      {"INSERT INTO t WITH c AS (SELECT 1) SELECT * FROM c", D::PostgreSQL, D::PostgreSQL, ""},
      {"INSERT OVERWRITE INTO t SELECT a FROM s", D::Snowflake, D::Snowflake, ""},
      {"INSERT INTO t (a) OUTPUT inserted.a VALUES (1)", D::TSQL, D::TSQL, ""},
      {"INSERT OR REPLACE INTO t VALUES (1)", D::SQLite, D::SQLite, ""},
      {"INSERT IGNORE INTO t VALUES (1)", D::MySQL, D::MySQL, ""},
      {"INSERT INTO t DEFAULT VALUES", D::PostgreSQL, D::PostgreSQL, ""},
      {"INSERT OVERWRITE LOCAL DIRECTORY '/tmp/x' ROW FORMAT DELIMITED FIELDS TERMINATED BY ',' SELECT a FROM s",
       D::Hive, D::Hive, ""},
      {"INSERT ALL WHEN a > 1 THEN INTO t1 VALUES (a) ELSE INTO t2 SELECT a FROM s", D::Snowflake, D::Snowflake, ""},
      {"INSERT ALL INTO t1 (a) VALUES (a) INTO t2 SELECT a FROM s", D::Snowflake, D::Snowflake, ""},
      {"MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET t.v = s.v WHEN NOT MATCHED THEN INSERT (id, v) "
       "VALUES (s.id, s.v) WHEN NOT MATCHED BY SOURCE THEN DELETE",
       D::TSQL, D::TSQL, ""},
      {"MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET t.v = s.v WHEN NOT MATCHED THEN INSERT (id, v) "
       "VALUES (s.id, s.v)",
       D::TSQL, D::PostgreSQL,
       "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET v = s.v WHEN NOT MATCHED THEN INSERT (id, v) "
       "VALUES (s.id, s.v)"},
      {"MERGE INTO t USING s ON t.id = s.id WHEN NOT MATCHED BY SOURCE THEN DELETE", D::TSQL, D::Snowflake,
       "MERGE INTO t USING s ON t.id = s.id WHEN NOT MATCHED THEN DELETE"},
      {"MERGE INTO t AS x USING s ON x.id = s.id WHEN MATCHED THEN DO NOTHING", D::PostgreSQL, D::PostgreSQL, ""},
      {"MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE * WHEN NOT MATCHED THEN INSERT *", D::Databricks,
       D::Databricks, ""},
      {"LOAD DATA LOCAL INPATH '/p' OVERWRITE INTO TABLE t PARTITION (ds = '1')", D::Hive, D::Hive,
       "LOAD DATA LOCAL INPATH '/p' OVERWRITE INTO TABLE t PARTITION(ds = '1')"},
      {"CACHE LAZY TABLE t OPTIONS ('storageLevel' = 'DISK_ONLY') AS SELECT 1", D::Spark, D::Spark,
       "CACHE LAZY TABLE t OPTIONS('storageLevel' = 'DISK_ONLY') AS SELECT 1"},
      {"SUMMARIZE TABLE t", D::DuckDB, D::DuckDB, ""},
      {"PUT 'file:///tmp/a' @st PARALLEL = 4", D::Snowflake, D::Snowflake, "PUT 'file:///tmp/a' @st PARALLEL=4"},
      {"PREPARE q AS SELECT 1", D::PostgreSQL, D::PostgreSQL, ""},
  };
  for (const Reparse& c : cases)
    EXPECT_EQ(reparse(c.text, c.read, c.write), c.expected.empty() ? c.text : c.expected)
        << c.text << " (" << dialect_type_to_string(c.read) << " -> " << dialect_type_to_string(c.write) << ")";
}


// ---- whole statements through transpile ----

std::string transpile(std::string_view text, D read, D write) {
  auto r = run_transpile(dialect_for_type(read), text, dialect_for_type(write), TranspileOptions{});
  if (!r.ok()) return "ERROR: " + r.error().message;
  std::string out;
  for (std::size_t i = 0; i < r->size(); ++i) out += (i ? "; " : "") + (*r)[i];
  return out;
}

TEST(GeneratorDml, StatementsPerDialect) {
  const std::vector<Reparse> cases = {
      {"BEGIN TRANSACTION", D::TSQL, D::PostgreSQL, "BEGIN"},
      {"BEGIN TRANSACTION", D::TSQL, D::TSQL, ""},
      {"BEGIN", D::Generic, D::Trino, "START TRANSACTION"},
      {"BEGIN TRAN t1 WITH MARK 'm'", D::TSQL, D::TSQL, "BEGIN TRANSACTION t1 WITH MARK 'm'"},
      {"BEGIN IMMEDIATE TRANSACTION", D::SQLite, D::SQLite, ""},
      {"START TRANSACTION ISOLATION LEVEL SERIALIZABLE", D::PostgreSQL, D::PostgreSQL, ""},
      {"BEGIN TRANSACTION; INSERT INTO t VALUES (1); COMMIT", D::TSQL, D::PostgreSQL,
       "BEGIN; INSERT INTO t VALUES (1); COMMIT"},
      {"COMMIT", D::TSQL, D::TSQL, "COMMIT TRANSACTION"},
      {"COMMIT TRANSACTION t1 WITH (DELAYED_DURABILITY = ON)", D::TSQL, D::TSQL, ""},
      {"COMMIT AND NO CHAIN", D::PostgreSQL, D::PostgreSQL, ""},
      {"ROLLBACK TO SAVEPOINT s1", D::PostgreSQL, D::PostgreSQL, "ROLLBACK TO s1"},
      {"REPLACE INTO t VALUES (1)", D::MySQL, D::MySQL, ""},
      {"INSERT INTO t (a, b) VALUES (1, 2) ON DUPLICATE KEY UPDATE a = VALUES(a)", D::MySQL, D::MySQL, ""},
      {"INSERT INTO t WITH c AS (SELECT 1) SELECT * FROM c", D::Databricks, D::Databricks,
       "WITH c AS (SELECT 1) INSERT INTO t SELECT * FROM c"},
      {"MERGE INTO t USING s ON t.id = s.id WHEN NOT MATCHED BY SOURCE THEN DELETE", D::TSQL, D::TSQL, ""},
      {"UPDATE t SET a = s.b FROM s WHERE t.id = s.id", D::PostgreSQL, D::MySQL,
       "UPDATE t JOIN s ON TRUE SET t.a = s.b WHERE t.id = s.id"},
      {"UPDATE t SET a = s.b FROM s WHERE t.id = s.id", D::PostgreSQL, D::Teradata,
       "UPDATE t FROM s SET a = s.b WHERE t.id = s.id"},
      {"UPDATE t SET a = 1 ORDER BY b LIMIT 2", D::MySQL, D::MySQL, ""},
      {"UPDATE t SET a = 1 OUTPUT inserted.a WHERE b = 2", D::TSQL, D::TSQL, ""},
      {"DELETE FROM t OUTPUT deleted.a WHERE a = 1", D::TSQL, D::TSQL, ""},
      {"DELETE t1, t2 FROM t1 JOIN t2 ON t1.id = t2.id", D::MySQL, D::MySQL, ""},
      {"DELETE t WHERE TRUE", D::BigQuery, D::BigQuery, ""},
      {"DELETE FROM t ON CLUSTER c WHERE a = 1", D::ClickHouse, D::ClickHouse, ""},
      {"SET IDENTITY_INSERT t ON", D::TSQL, D::TSQL, ""},
      {"SET NOCOUNT ON", D::TSQL, D::TSQL, ""},
      {"SET GLOBAL sql_mode = ''", D::MySQL, D::MySQL, ""},
      {"SET VARIABLE x = 1", D::DuckDB, D::DuckDB, ""},
      {"SET TRANSACTION ISOLATION LEVEL READ COMMITTED", D::MySQL, D::MySQL, ""},
      {"SHOW TERSE TABLES LIKE 'a%' IN SCHEMA db1 STARTS WITH 'x' LIMIT 5 FROM 'k'", D::Snowflake, D::Snowflake, ""},
      {"SHOW COLUMNS FROM t FROM d LIKE 'a%'", D::MySQL, D::MySQL, ""},
      {"DESCRIBE FUNCTION f(INT, VARCHAR)", D::Snowflake, D::Snowflake, ""},
      {"DESCRIBE EXTENDED t", D::Hive, D::Hive, ""},
      {"USE SECONDARY ROLES ALL", D::Snowflake, D::Snowflake, ""},
      {"DATABASE db1", D::Teradata, D::Teradata, ""},
      {"ALTER SESSION SET QUERY_TAG = 'x'", D::Snowflake, D::Snowflake, ""},
      {"SET QUERY_BAND = 'a=1;' UPDATE FOR SESSION", D::Teradata, D::Teradata, ""},
      {"GRANT EXECUTE ON FUNCTION my_fn(INT) TO r", D::PostgreSQL, D::PostgreSQL,
       "GRANT EXECUTE ON FUNCTION MY_FN(INT) TO r"},
      {"REVOKE GRANT OPTION FOR SELECT ON t FROM u CASCADE", D::PostgreSQL, D::PostgreSQL, ""},
      {"ANALYZE TABLE t COMPUTE STATISTICS FOR COLUMNS a, b", D::Spark, D::Spark, ""},
      {"ANALYZE TABLE t UPDATE HISTOGRAM ON c WITH 10 BUCKETS", D::MySQL, D::MySQL, ""},
      {"BEGIN TRY SELECT 1; END TRY BEGIN CATCH SELECT 2; END CATCH", D::TSQL, D::TSQL, ""},
      {"FORCE INSTALL httpfs FROM community", D::DuckDB, D::DuckDB, ""},
      // SQLite reads PRAGMA p(v) and PRAGMA p = v alike; its rewrite writes the assignment form.
      {"PRAGMA main.table_info(t)", D::SQLite, D::SQLite, "PRAGMA main.table_info = t"},
      {"PRAGMA cache_size = 100", D::SQLite, D::SQLite, ""},
      {"COMMENT ON COLUMN t.a IS 'x'", D::PostgreSQL, D::PostgreSQL, ""},
  };
  for (const Reparse& c : cases)
    EXPECT_EQ(transpile(c.text, c.read, c.write), c.expected.empty() ? c.text : c.expected)
        << c.text << " (" << dialect_type_to_string(c.read) << " -> " << dialect_type_to_string(c.write) << ")";
}


// Empty keyword texts held in a node write nothing, so no doubled blank appears.
TEST(GeneratorDml, EmptyKeywordTextsLeaveNoDoubledBlank) {
  check({
      {"DESCRIBE kind and style", D::DuckDB,
       [] {
         Describe d;
         d.target = table("t");
         d.kind = "";
         d.style = "";
         return Expression::make<K::Describe>(std::move(d));
       },
       "DESCRIBE t"},
      {"SHOW scope kind", D::PostgreSQL,
       [] {
         Show s;
         s.this_ = "TABLES";
         s.scope_kind = "";
         s.scope = ident("db1");
         return Expression::make<K::Show>(std::move(s));
       },
       "SHOW TABLES IN db1"},
      {"SET kind", D::PostgreSQL, [] { return set_statement(set_item(ident("a"), num("1"), "")); }, "SET a = 1"},
      {"REVOKE kind", D::PostgreSQL,
       [] {
         Revoke r;
         r.privileges.push_back(Privilege{"SELECT", {}});
         r.kind = "";
         r.securable = identifier_new("t");
         GrantPrincipal u;
         u.name = identifier_new("u");
         r.principals.push_back(std::move(u));
         return Expression::make<K::Revoke>(std::move(r));
       },
       "REVOKE SELECT ON t FROM u"},
  });
}

}  // namespace
}  // namespace zsql
