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

}  // namespace
}  // namespace zsql
