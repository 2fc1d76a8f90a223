// Writers of data-changing and utility statements over hand-built trees: INSERT and its
// clauses, UPDATE, DELETE, MERGE, COPY and staging, LOAD/EXPORT DATA, caching, SHOW,
// DESCRIBE, GRANT/REVOKE, SET, USE and sessions, transactions, ANALYZE, procedural, file and
// COMMENT statements.
#include <gtest/gtest.h>

#include <functional>

#include "generator_test_util.hpp"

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

}  // namespace
}  // namespace zsql
