// Column lineage: the walk through scopes, target choice, output columns, column references, star
// expansion through CTEs and the source tables of a tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "generator/generator.hpp"
#include "lineage/lineage.hpp"
#include "lineage/walk_internal.hpp"
#include "parser_test_util.hpp"

namespace zsql {
namespace {

using test::parse_statements;

Expression parse_one(std::string_view sql, DialectType d = DialectType::Generic) {
  return test::only_statement(sql, d);
}

std::string sql_of(const Expression& e) {
  auto r = generate_sql(dialect_for_type(DialectType::Generic), e);
  return r.ok() ? *r : "<" + r.error().message + ">";
}

// name:kind, then @source_name and ^reference_node_name when set, a set branch as
// #operator/ordinal[/all], and the children in parentheses. Children of star nodes come in no
// defined order and are sorted when `sort_children` is set.
std::string render(const LineageNode& node, bool sort_children = false) {
  std::string out = node.name + ":" + std::string(source_kind_name(node.source_kind));
  if (!node.source_name.empty()) out += "@" + node.source_name;
  if (!node.reference_node_name.empty()) out += "^" + node.reference_node_name;
  if (node.set_branch) {
    out += "#" + std::string(set_operator_name(node.set_branch->op)) + "/" + std::to_string(node.set_branch->ordinal);
    if (node.set_branch->all) out += "/all";
  }
  if (!node.downstream.empty()) {
    std::vector<std::string> kids;
    for (const LineageNode& c : node.downstream) kids.push_back(render(c, sort_children));
    if (sort_children) std::sort(kids.begin(), kids.end());
    out += "(";
    for (std::size_t i = 0; i < kids.size(); ++i) out += (i ? ", " : "") + kids[i];
    out += ")";
  }
  return out;
}

std::string error_text(const CoreError& e) { return to_string(e); }

Result<LineageNode> trace(std::string_view sql, const ColumnTarget& target,
                          std::optional<DialectType> dialect = std::nullopt) {
  Expression statement = parse_one(sql, dialect.value_or(DialectType::Generic));
  TRY_ASSIGN(Expression query, prepare_lineage_query(statement, nullptr, dialect, false));
  return lineage_for_target(target, query, dialect, false);
}

std::string trace_text(std::string_view sql, const ColumnTarget& target,
                       std::optional<DialectType> dialect = std::nullopt, bool sort_children = false) {
  auto r = trace(sql, target, dialect);
  if (!r.ok()) return "error: " + error_text(r.error());
  return render(*r, sort_children);
}

struct WalkCase {
  const char* sql;
  const char* column;  // nullptr: trace `ordinal`
  uint64_t ordinal;
  const char* expected;
};

ColumnTarget target_of(const WalkCase& c) { return c.column ? name_target(c.column) : ordinal_target(c.ordinal); }

TEST(LineageWalk, TreesThroughScopes) {
  const WalkCase cases[] = {
      {"SELECT a FROM t", "a", 0, "a:root(t.a:table@t)"},
      {"SELECT a FROM t", nullptr, 0, "a:root(t.a:table@t)"},
      {"SELECT 1 + 2 FROM t", nullptr, 0, "?:root"},
      {"SELECT a + b AS x FROM t", "x", 0, "x:root(t.b:table@t, t.a:table@t)"},
      {"SELECT COALESCE(a, b, c) AS x FROM t", "x", 0, "x:root(t.c:table@t, t.b:table@t, t.a:table@t)"},
      {"SELECT x.a FROM db.t AS x", "a", 0, "a:root(x.a:table@db.t)"},
      // CTEs, aliased CTE references and derived tables.
      {"WITH c AS (SELECT x FROM t) SELECT x FROM c", "x", 0, "x:root(x:cte@c^x(t.x:table@t))"},
      {"WITH c AS (SELECT x FROM t) SELECT y.x FROM c AS y", "x", 0, "x:root(x:cte@c^x(t.x:table@t))"},
      {"WITH a AS (SELECT v FROM t), b AS (SELECT v FROM a) SELECT v FROM b", "v", 0,
       "v:root(v:cte@b^v(v:cte@a^v(t.v:table@t)))"},
      {"SELECT s.a FROM (SELECT a FROM t) AS s", "a", 0, "a:root(a:derived_table@s^a(t.a:table@t))"},
      {"SELECT a FROM (SELECT a FROM t) AS s", "a", 0, "a:root(a:derived_table@s^a(t.a:table@t))"},
      // Qualifiers and columns that no source explains.
      {"SELECT t.a FROM t AS x", "a", 0, "a:root(t.a:table@t)"},
      {"SELECT a FROM t JOIN u ON t.id = u.id", "a", 0, "a:root(a:unknown)"},
      {"SELECT t.a FROM t JOIN u ON t.id = u.id", "a", 0, "a:root(t.a:table@t)"},
      {"SELECT a FROM t LEFT SEMI JOIN u ON t.id = u.id", "a", 0, "a:root(t.a:table@t)"},
      {"SELECT 1 AS one", "one", 0, "one:root"},
      {"SELECT a AS one", "one", 0, "one:root(a:unknown)"},
      // An earlier output alias is traced through its expression.
      {"SELECT a + 1 AS b, b * 2 AS c FROM t", "c", 0, "c:root(t.a:table@t)"},
      // Nested queries.
      {"SELECT (SELECT MAX(b) FROM u) AS m FROM t", "m", 0, "m:root(?:root(u.b:table@u))"},
      {"SELECT a FROM t WHERE a IN (SELECT b FROM u)", "a", 0, "a:root(t.a:table@t)"},
      // Statements around the query.
      {"CREATE VIEW v AS SELECT a FROM t", "a", 0, "a:root(t.a:table@t)"},
      {"INSERT INTO x SELECT a FROM t", "a", 0, "a:root(t.a:table@t)"},
      {"CREATE TABLE x AS SELECT a FROM t", "a", 0, "a:root(t.a:table@t)"},
      {"WITH c AS (SELECT a FROM t) INSERT INTO x SELECT a FROM c", "a", 0, "a:root(a:cte@c^a(t.a:table@t))"},
      {"WITH c AS (SELECT a FROM t) INSERT INTO x WITH d AS (SELECT a FROM u) SELECT a FROM d", "a", 0,
       "a:root(a:cte@d^a(u.a:table@u))"},
  };
  for (const WalkCase& c : cases) EXPECT_EQ(trace_text(c.sql, target_of(c)), c.expected) << c.sql;
}

TEST(LineageWalk, SetOperations) {
  const WalkCase cases[] = {
      {"SELECT a FROM t UNION ALL SELECT b FROM u", "a", 0,
       "a:root(a:root#union/0/all(t.a:table@t), b:root#union/1/all(u.b:table@u))"},
      {"SELECT a FROM t UNION ALL SELECT b FROM u", nullptr, 0,
       "_0:root(a:root#union/0/all(t.a:table@t), b:root#union/1/all(u.b:table@u))"},
      {"SELECT a FROM t EXCEPT SELECT a FROM u", "a", 0,
       "a:root(a:root#except/0(t.a:table@t), a:root#except/1(u.a:table@u))"},
      {"SELECT a FROM t INTERSECT SELECT a FROM u", "b", 0, "error: Cannot resolve column 'b': not found"},
      {"SELECT * FROM t UNION SELECT * FROM u", "c", 0,
       "error: Cannot resolve column 'c': indeterminate because an output wildcard could not be expanded"},
      {"SELECT a, a FROM t UNION SELECT b, c FROM u", "a", 0, "error: Cannot resolve column 'a': ambiguous"},
      // The parser reads a VALUES operand as SELECT * FROM (VALUES ...).
      {"VALUES (1) UNION SELECT 1", "a", 0,
       "error: Cannot resolve column 'a': indeterminate because an output wildcard could not be expanded"},
      {"SELECT a FROM t UNION SELECT b FROM u UNION SELECT c FROM v", "a", 0,
       "a:root(_0:root#union/0(a:root#union/0(t.a:table@t), b:root#union/1(u.b:table@u)), "
       "c:root#union/1(v.c:table@v))"},
      {"(SELECT a FROM t) UNION (SELECT b FROM u)", "a", 0,
       "a:root(a:root#union/0(t.a:table@t), b:root#union/1(u.b:table@u))"},
      {"WITH c AS (SELECT a FROM t UNION SELECT b FROM u) SELECT a FROM c", "a", 0,
       "a:root(a:unknown@c^a(a:root#union/0(t.a:table@t), b:root#union/1(u.b:table@u)))"},
      // The right branch fails, the left one stands.
      {"SELECT a FROM t UNION SELECT * FROM u JOIN v ON u.id = v.id", nullptr, 0,
       "_0:root(a:root#union/0(t.a:table@t))"},
      {"SELECT * FROM t JOIN w ON 1 = 1 UNION SELECT * FROM u JOIN v ON u.id = v.id", nullptr, 0,
       "error: Cannot resolve output ordinal 0: indeterminate because an output wildcard could not be expanded"},
  };
  for (const WalkCase& c : cases) EXPECT_EQ(trace_text(c.sql, target_of(c)), c.expected) << c.sql;
}

TEST(LineageWalk, TargetErrors) {
  const WalkCase cases[] = {
      {"SELECT a, a FROM t", "a", 0, "error: Cannot resolve column 'a': ambiguous"},
      {"SELECT a FROM t", nullptr, 3, "error: Cannot resolve output ordinal 3: not found"},
      {"SELECT a FROM t", "B", 0, "error: Cannot resolve column 'B': not found"},
      {"SELECT a, * FROM t", nullptr, 5,
       "error: Cannot resolve output ordinal 5: indeterminate because an output wildcard could not be expanded"},
      {"SELECT * FROM t JOIN u ON t.id = u.id", "b", 0,
       "error: Cannot resolve column 'b': indeterminate because an output wildcard could not be expanded"},
      {"SELECT * FROM \"T\"", "b", 0,
       "error: Cannot resolve column 'b': indeterminate because an output wildcard could not be expanded"},
      {"INSERT INTO x VALUES (1)", "a", 0, "error: Invalid input: column resolution requires a SELECT expression"},
      {"VALUES (1)", "a", 0, "error: Invalid input: column resolution requires a SELECT expression"},
  };
  for (const WalkCase& c : cases) EXPECT_EQ(trace_text(c.sql, target_of(c)), c.expected) << c.sql;
}

TEST(LineageWalk, NamesThroughStars) {
  const WalkCase cases[] = {
      {"SELECT a, * FROM t", nullptr, 0, "a:root(t.a:table@t)"},
      {"SELECT x.* FROM t AS x", "b", 0, "b:root(x.b:table@t)"},
      {"SELECT * FROM t", "b", 0, "b:root(t.b:table@t)"},
      {"SELECT * FROM t LEFT SEMI JOIN u ON t.id = u.id", "b", 0, "b:root(t.b:table@t)"},
      {"SELECT * FROM (SELECT a FROM t) AS s", "a", 0, "a:root(a:derived_table@s^a(t.a:table@t))"},
      // Stars through CTEs are expanded before the walk.
      {"WITH c AS (SELECT a, b + 1, d FROM t) SELECT * FROM c", "d", 0, "d:root(d:cte@c^d(t.d:table@t))"},
      {"WITH c(x, y) AS (SELECT a, b FROM t) SELECT * FROM c", nullptr, 1, "y:root(c.y:cte@c)"},
  };
  for (const WalkCase& c : cases) EXPECT_EQ(trace_text(c.sql, target_of(c)), c.expected) << c.sql;
}

TEST(LineageWalk, StarTargetsHaveOneChildPerSource) {
  const WalkCase cases[] = {
      {"SELECT * FROM t, u", "*", 0, "*:root(t.*:table@t, u.*:table@u)"},
      {"SELECT x.* FROM t AS x, u", "*", 0, "*:root(x.*:table@t)"},
      {"SELECT T.* FROM t, u", "*", 0, "*:root(t.*:table@t)"},
      {"SELECT Y.* FROM t AS y, u", "*", 0, "*:root(y.*:table@t)"},
      {"SELECT z.* FROM t", "*", 0, "*:root"},
  };
  for (const WalkCase& c : cases)
    EXPECT_EQ(trace_text(c.sql, target_of(c), std::nullopt, /*sort_children=*/true), c.expected) << c.sql;
}

TEST(LineageWalk, DialectNormalisation) {
  EXPECT_EQ(trace_text("SELECT A FROM t", name_target("a")), "a:root(t.A:table@t)");
  EXPECT_EQ(trace_text("SELECT A FROM t", name_target("a"), DialectType::Snowflake), "a:root(t.A:table@t)");
  EXPECT_EQ(trace_text("SELECT a FROM t", name_target("A"), DialectType::Snowflake), "A:root(t.a:table@t)");
}

TEST(LineageWalk, VirtualSources) {
  EXPECT_EQ(trace_text("SELECT v FROM t, UNNEST(t.arr) AS v", name_target("v")), "v:root(_0.v:virtual@_0(t.arr:table@t))");
  EXPECT_EQ(trace_text("SELECT f.value FROM t, LATERAL FLATTEN(input => t.arr) AS f", name_target("value"),
                       DialectType::Snowflake),
            "value:root(_0.value:virtual@_0(t.arr:table@t))");
}

TEST(LineageWalk, DepthLimits) {
  // A chain of 80 CTEs: the walk below depth 64 is dropped and a leaf stands in for it.
  std::string sql = "WITH c0 AS (SELECT x FROM t)";
  for (int i = 1; i < 80; ++i) sql += ", c" + std::to_string(i) + " AS (SELECT x FROM c" + std::to_string(i - 1) + ")";
  sql += " SELECT x FROM c79";
  auto r = trace(sql, name_target("x"));
  ASSERT_TRUE(r.ok()) << error_text(r.error());
  int depth = 0;
  const LineageNode* n = &*r;
  while (!n->downstream.empty()) {
    n = &n->downstream.front();
    ++depth;
  }
  EXPECT_EQ(depth, 65);
  EXPECT_EQ(n->name, "c15.x");
  EXPECT_EQ(n->source_kind, SourceKind::Cte);

  // Set operations nested deeper than the limit report the depth error.
  std::string nested = "SELECT a FROM t";
  for (int i = 0; i < 70; ++i) nested = "(" + nested + ") UNION (SELECT a FROM t)";
  auto deep = trace(nested, name_target("a"));
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error().message.rfind("lineage recursion depth exceeded (>64) \u2014 possible circular CTE", 0), 0u)
      << error_text(deep.error());
}

TEST(LineageWalk, ExponentialFanOutStops) {
  // Every CTE reads the one before twice: the tree would double with every CTE.
  std::string sql = "WITH c0 AS (SELECT x FROM t)";
  for (int i = 1; i < 40; ++i)
    sql += ", c" + std::to_string(i) + " AS (SELECT x + x AS x FROM c" + std::to_string(i - 1) + ")";
  sql += " SELECT x FROM c39";
  auto r = trace(sql, name_target("x"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(error_text(r.error()), "Internal error: lineage walk exceeds 20000 steps");
}

TEST(LineageWalk, NodeContents) {
  auto r = trace("SELECT a + 1 AS x FROM db.t AS y", name_target("x"));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(sql_of(r->expression), "a + 1 AS x");
  EXPECT_EQ(sql_of(r->source), "SELECT a + 1 AS x FROM db.t AS y");
  ASSERT_EQ(r->downstream.size(), 1u);
  const LineageNode& leaf = r->downstream[0];
  EXPECT_EQ(leaf.name, "y.a");
  EXPECT_EQ(sql_of(leaf.expression), "y.a");
  EXPECT_EQ(sql_of(leaf.source), "db.t AS y");
  EXPECT_EQ(leaf.source_name, "db.t");
  EXPECT_EQ(leaf.source_alias, std::optional<std::string>("y"));

  auto unknown = trace("SELECT a FROM t, u", name_target("a"));
  ASSERT_TRUE(unknown.ok());
  ASSERT_EQ(unknown->downstream.size(), 1u);
  EXPECT_EQ(sql_of(unknown->downstream[0].expression), "a");
  EXPECT_EQ(sql_of(unknown->downstream[0].source), "SELECT a FROM t, u");
}

// ---- output columns ----

std::string output_text(std::string_view sql) {
  Expression statement = parse_one(sql);
  auto q = prepare_lineage_query(statement, nullptr, std::nullopt, false);
  if (!q.ok()) return "error: " + error_text(q.error());
  auto r = query_output_columns(*q);
  if (!r.ok()) return "error: " + error_text(r.error());
  std::string out;
  for (const OutputColumn& c : r->columns) {
    if (!out.empty()) out += " ";
    std::string ord = c.ordinal ? std::to_string(*c.ordinal) : "-";
    switch (c.kind) {
      case OutputColumn::Kind::Named: out += c.name + "@" + ord; break;
      case OutputColumn::Kind::Unnamed: out += "?@" + ord; break;
      case OutputColumn::Kind::Wildcard: out += c.qualifier.value_or("") + "*@" + ord; break;
    }
  }
  return out + (r->ordinal_complete ? " complete" : " partial");
}

TEST(LineageOutputColumns, KindsAndOrdinals) {
  const std::pair<const char*, const char*> cases[] = {
      {"SELECT a, b + 1, c AS d FROM t", "a@0 ?@1 d@2 complete"},
      {"SELECT a, *, b FROM t", "a@0 *@1 b@- partial"},
      {"SELECT t.*, a FROM t", "t*@0 a@- partial"},
      {"SELECT *, t.* FROM t", "*@0 t*@- partial"},
      {"SELECT a FROM t UNION SELECT b, c FROM u", "a@0 complete"},
      {"(SELECT x AS y FROM t)", "y@0 complete"},
      {"VALUES (1)", "error: Invalid input: output_columns requires a SELECT or set-operation query"},
      {"INSERT INTO x VALUES (1)", "error: Invalid input: output_columns requires a SELECT or set-operation query"},
      {"WITH c AS (SELECT a, b FROM t) SELECT * FROM c", "a@0 b@1 complete"},
      {"SELECT * FROM t", "*@0 partial"},
  };
  for (const auto& [sql, expected] : cases) EXPECT_EQ(output_text(sql), expected) << sql;
}

// ---- column references ----

std::string references_text(std::string_view sql, DialectType d = DialectType::Generic) {
  Expression statement = parse_one(sql, d);
  if (!statement.is(NodeKind::Select)) return "not a select";
  const Select& s = statement.payload<NodeKind::Select>();
  std::string out;
  for (const ColumnReference& r : select_column_references(s.expressions.front(), statement, d)) {
    if (!out.empty()) out += " ";
    out += (r.table ? r.table->name + "." : "") + r.name;
  }
  return out;
}

TEST(LineageReferences, WalkOrder) {
  const std::pair<const char*, const char*> cases[] = {
      {"SELECT a + b FROM t", "b a"},
      {"SELECT COALESCE(a, b, c) FROM t", "c b a"},
      {"SELECT CONCAT(a, a) FROM t", "a a"},
      {"SELECT CASE WHEN x.a > 0 THEN b ELSE c END FROM t", "c b x.a"},
      {"SELECT (SELECT MAX(z) FROM u) + a FROM t", "a"},
      {"SELECT a IN (SELECT z FROM u) FROM t", "a"},
      {"SELECT SUM(x) OVER w FROM t WINDOW w AS (PARTITION BY p ORDER BY o)", "o p x"},
      {"SELECT SUM(x) OVER (PARTITION BY p ORDER BY o) FROM t", "o p x"},
      {"SELECT 1, 'a' FROM t", ""},
  };
  for (const auto& [sql, expected] : cases) EXPECT_EQ(references_text(sql), expected) << sql;
  EXPECT_EQ(references_text("SELECT SAFE.DIVIDE(a, b) FROM t", DialectType::BigQuery), "b a");
}

TEST(LineageReferences, NestedQueries) {
  Expression statement = parse_one("SELECT (SELECT 1) + a, EXISTS(SELECT 2) FROM t");
  const Select& s = statement.payload<NodeKind::Select>();
  auto first = nested_queries(s.expressions[0]);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(sql_of(*first[0]), "SELECT 1");
  auto second = nested_queries(s.expressions[1]);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(sql_of(*second[0]), "SELECT 2");
}

// ---- star expansion through CTEs ----

std::string expanded(std::string_view sql) {
  Expression statement = parse_one(sql);
  expand_stars_with_ctes(statement, nullptr);
  return sql_of(statement);
}

TEST(LineageStarExpansion, ThroughCteColumns) {
  const std::pair<const char*, const char*> cases[] = {
      {"SELECT * FROM t", "SELECT * FROM t"},
      {"WITH t AS (SELECT a, b + 1, c FROM x) SELECT * FROM t",
       "WITH t AS (SELECT a, b + 1, c FROM x) SELECT t.a, t.c FROM t"},
      {"WITH t(x, y) AS (SELECT * FROM u) SELECT * FROM t", "WITH t(x, y) AS (SELECT * FROM u) SELECT t.x, t.y FROM t"},
      {"WITH t AS (SELECT a FROM x) SELECT * FROM t, u", "WITH t AS (SELECT a FROM x) SELECT * FROM t, u"},
      {"WITH t AS (SELECT a FROM x) SELECT T.* FROM x AS t", "WITH t AS (SELECT a FROM x) SELECT T.* FROM x AS t"},
      {"WITH t AS (SELECT a FROM x) SELECT s.* FROM t AS s", "WITH t AS (SELECT a FROM x) SELECT s.a FROM t AS s"},
      {"WITH a AS (SELECT x FROM t), b AS (SELECT * FROM a) SELECT * FROM b",
       "WITH a AS (SELECT x FROM t), b AS (SELECT a.x FROM a) SELECT b.x FROM b"},
      {"WITH RECURSIVE r AS (SELECT 1 AS n UNION ALL SELECT * FROM r) SELECT * FROM r",
       "WITH RECURSIVE r AS (SELECT 1 AS n UNION ALL SELECT * FROM r) SELECT * FROM r"},
      {"WITH t AS (SELECT a FROM x), t AS (SELECT b FROM x) SELECT * FROM t",
       "WITH t AS (SELECT a FROM x), t AS (SELECT b FROM x) SELECT t.b FROM t"},
  };
  for (const auto& [sql, expected] : cases) EXPECT_EQ(expanded(sql), expected) << sql;
}

TEST(LineageStarExpansion, FromTheSchema) {
  SchemaMap schema(std::nullopt);
  SchemaColumns u_columns;
  u_columns.emplace_back("p", DataType::Int{});
  u_columns.emplace_back("q", DataType::Int{});
  schema.add_table("u", u_columns);
  SchemaColumns w_columns;
  w_columns.emplace_back("*", DataType::Int{});
  schema.add_table("w", w_columns);
  const std::pair<const char*, const char*> cases[] = {
      {"WITH c AS (SELECT * FROM u) SELECT * FROM c", "WITH c AS (SELECT u.p, u.q FROM u) SELECT c.p, c.q FROM c"},
      {"WITH c AS (SELECT * FROM w) SELECT * FROM c", "WITH c AS (SELECT * FROM w) SELECT c.* FROM c"},
  };
  for (const auto& [sql, expected] : cases) {
    Expression statement = parse_one(sql);
    expand_stars_with_ctes(statement, &schema);
    EXPECT_EQ(sql_of(statement), expected) << sql;
  }
}

// ---- source tables ----

std::string tables_of(std::string_view sql, std::string_view column) {
  auto r = trace(sql, name_target(std::string(column)));
  if (!r.ok()) return "error: " + error_text(r.error());
  std::set<std::string> names;
  collect_source_tables(*r, names);
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

TEST(LineageSourceTables, BareNamesOnce) {
  EXPECT_EQ(tables_of("SELECT a FROM db.t", "a"), "t");
  EXPECT_EQ(tables_of("SELECT t.a + t.a AS x FROM t", "x"), "t");
  EXPECT_EQ(tables_of("SELECT a FROM t, u", "a"), "");
  EXPECT_EQ(tables_of("SELECT z.a FROM t", "a"), "z");
  EXPECT_EQ(tables_of("SELECT * FROM t, u", "*"), "t u");
  EXPECT_EQ(tables_of("WITH c AS (SELECT a FROM t UNION SELECT b FROM ab) SELECT a FROM c", "a"), "ab t");
}

}  // namespace
}  // namespace zsql

namespace zsql {
namespace {

TEST(LineagePivot, ColumnsMappedToInputs) {
  const WalkCase cases[] = {
      {"SELECT a_s FROM t PIVOT(SUM(x) AS s FOR k IN ('a', 'b'))", "a_s", 0, "a_s:root(t.x:table@t)"},
      {"SELECT b_s FROM t PIVOT(SUM(x) AS s FOR k IN ('a', 'b'))", "b_s", 0, "b_s:root(t.x:table@t)"},
      {"SELECT a FROM t PIVOT(SUM(x) FOR k IN ('a', 'b'))", "a", 0, "a:root(t.x:table@t)"},
      // Passed through: neither pivoted on nor aggregated.
      {"SELECT c FROM t PIVOT(SUM(x) FOR k IN ('a'))", "c", 0, "c:root(t.c:table@t)"},
      {"SELECT c FROM t AS y PIVOT(SUM(x) FOR k IN ('a'))", "c", 0, "c:root(y.c:table@t)"},
      // The FOR column falls back to the general rules: a leaf over the pivot source.
      {"SELECT k FROM t PIVOT(SUM(x) FOR k IN ('a'))", "k", 0, "k:root(t.k:derived_table@t)"},
      // Inputs that are subqueries and CTEs.
      {"SELECT a FROM (SELECT k, x FROM u) AS s PIVOT(SUM(x) FOR k IN ('a'))", "a", 0,
       "a:root(x:root(u.x:table@u))"},
      {"WITH c AS (SELECT k, x FROM u) SELECT a FROM c PIVOT(SUM(x) FOR k IN ('a'))", "a", 0,
       "a:root(x:cte@c^a(u.x:table@u))"},
      // Column aliases relabel the pivot's outputs over a known input.
      {"SELECT q, p FROM (SELECT g, k, x FROM u) AS s PIVOT(SUM(x) FOR k IN ('a')) AS pv(q, p)", "p", 0,
       "p:root(x:root(u.x:table@u))"},
      {"SELECT q, p FROM (SELECT g, k, x FROM u) AS s PIVOT(SUM(x) FOR k IN ('a')) AS pv(q, p)", "q", 0,
       "q:root(g:root(u.g:table@u))"},
  };
  for (const WalkCase& c : cases) EXPECT_EQ(trace_text(c.sql, target_of(c)), c.expected) << c.sql;
}

TEST(LineagePivot, UnpivotColumns) {
  const WalkCase cases[] = {
      {"SELECT v FROM t UNPIVOT(v FOR n IN (c1, c2))", "v", 0, "v:root(t.c1:table@t, t.c2:table@t)"},
      {"SELECT n FROM t UNPIVOT(v FOR n IN (c1, c2))", "n", 0, "n:root(t.c1:table@t, t.c2:table@t)"},
      {"SELECT id FROM t UNPIVOT(v FOR n IN (c1, c2))", "id", 0, "id:root(t.id:derived_table@t)"},
  };
  for (const WalkCase& c : cases) EXPECT_EQ(trace_text(c.sql, target_of(c)), c.expected) << c.sql;
}

TEST(LineagePivot, GeneratedNames) {
  auto names_of = [](std::string_view sql) {
    Expression statement = parse_one(sql);
    const Select& s = statement.payload<NodeKind::Select>();
    const Expression& item = s.from->expressions.front();
    std::string out;
    for (const std::string& n : lineage_detail::lineage_pivot_names(item.payload<NodeKind::Pivot>()))
      out += (out.empty() ? "" : " ") + n;
    return out;
  };
  EXPECT_EQ(names_of("SELECT * FROM t PIVOT(SUM(x), MAX(y) FOR k IN ('a'))"), "a_sum(x) a_max(y)");
  EXPECT_EQ(names_of("SELECT * FROM t PIVOT(SUM(x) FOR k IN ('a', 'b'))"), "a b");
  EXPECT_EQ(names_of("SELECT * FROM t PIVOT(SUM(x) AS s, MAX(y) FOR k IN (1, 2))"), "1_s 1_max(y) 2_s 2_max(y)");
}

}  // namespace
}  // namespace zsql

namespace zsql {
namespace {

SchemaMap test_schema() {
  SchemaMap schema(std::nullopt);
  SchemaColumns t;
  t.emplace_back("a", DataType::Int{});
  t.emplace_back("b", DataType::Int{});
  schema.add_table("t", t);
  SchemaColumns u;
  u.emplace_back("id", DataType::Int{});
  u.emplace_back("c", DataType::Int{});
  schema.add_table("u", u);
  return schema;
}

std::string trace_with_schema(std::string_view sql, const ColumnTarget& target, bool sort_children = false) {
  SchemaMap schema = test_schema();
  Expression statement = parse_one(sql);
  auto query = prepare_lineage_query(statement, &schema, std::nullopt, true);
  if (!query.ok()) return "error: " + query.error().message;
  auto r = lineage_for_target(target, *query, std::nullopt, false);
  if (!r.ok()) return "error: " + error_text(r.error());
  return render(*r, sort_children);
}

TEST(LineageWithSchema, QualifiedBeforeTheWalk) {
  const WalkCase cases[] = {
      // Unqualified columns are attributed through the schema, also across joins.
      {"SELECT c FROM t JOIN u ON t.a = u.id", "c", 0, "c:root(u.c:table@u)"},
      {"SELECT * FROM t", nullptr, 1, "b:root(t.b:table@t)"},
      {"SELECT * FROM t JOIN u ON t.a = u.id", "c", 0, "c:root(u.c:table@u)"},
      {"WITH x AS (SELECT * FROM t) SELECT * FROM x", "b", 0, "b:root(b:cte@x^b(t.b:table@t))"},
  };
  for (const WalkCase& c : cases) EXPECT_EQ(trace_with_schema(c.sql, target_of(c)), c.expected) << c.sql;
}

TEST(LineageWithSchema, QualificationFailures) {
  for (const char* sql : {"SELECT z.a FROM t", "SELECT a FROM t GROUP BY 5"}) {
    std::string text = trace_with_schema(sql, name_target("a"));
    EXPECT_EQ(text.rfind("error: Lineage qualification failed with schema: ", 0), 0u) << text;
  }
}

}  // namespace
}  // namespace zsql

namespace zsql {
namespace {

TEST(LineageWalk, CyclesEndInLeaves) {
  const WalkCase cases[] = {
      {"WITH RECURSIVE r AS (SELECT 1 AS n UNION ALL SELECT n + 1 FROM r) SELECT n FROM r", "n", 0,
       "n:root(n:cte@r^n(n:root#union/0/all, ?:root#union/1/all(r.n:cte@r)))"},
      {"SELECT a FROM t, UNNEST(b.x) AS a, UNNEST(a.y) AS b", "a", 0,
       "a:root(_0.a:virtual@_0(_1.x:virtual@_1(_0.y:virtual@_0)))"},
  };
  for (const WalkCase& c : cases) EXPECT_EQ(trace_text(c.sql, target_of(c)), c.expected) << c.sql;
}

TEST(LineageWalk, VirtualLeaves) {
  auto virtual_leaf = [](std::string_view sql, const char* column) {
    auto r = trace(sql, name_target(column));
    return r.ok() && has_virtual_leaf(*r);
  };
  EXPECT_TRUE(virtual_leaf("SELECT v FROM UNNEST([1, 2]) AS v", "v"));
  // The UNNEST leaf has the array column below it: the tree ends in a table.
  EXPECT_FALSE(virtual_leaf("SELECT v FROM t, UNNEST(t.arr) AS v", "v"));
  EXPECT_FALSE(virtual_leaf("SELECT a FROM t", "a"));
  EXPECT_FALSE(virtual_leaf("SELECT 1 AS a", "a"));
}

}  // namespace
}  // namespace zsql

namespace zsql {
namespace {

TEST(LineageWalk, WideUnresolvedSelectStops) {
  // Every unresolved column copies the whole SELECT into its leaf.
  std::string sql = "SELECT CONCAT(c0";
  for (int i = 1; i < 3000; ++i) sql += ", c" + std::to_string(i);
  sql += ") AS x FROM t, u";
  auto r = trace(sql, name_target("x"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(error_text(r.error()), "Internal error: lineage tree exceeds 2000000 nodes");
  // A narrower one is traced in full.
  std::string narrow = "SELECT CONCAT(c0";
  for (int i = 1; i < 300; ++i) narrow += ", c" + std::to_string(i);
  narrow += ") AS x FROM t, u";
  auto ok = trace(narrow, name_target("x"));
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok->downstream.size(), 300u);
}

}  // namespace
}  // namespace zsql

namespace zsql {
namespace {

TEST(LineageWithSchema, UnnestLeavesCarryElementTypes) {
  SchemaMap schema(std::nullopt);
  SchemaColumns t;
  t.emplace_back("id", DataType::Int{});
  t.emplace_back("arr", DataType::Array{.element_type = DataType::Text{}, .dimension = std::nullopt});
  schema.add_table("t", t);
  Expression statement = parse_one("SELECT v FROM t, UNNEST(t.arr) AS v");
  auto query = prepare_lineage_query(statement, &schema, std::nullopt, true);
  ASSERT_TRUE(query.ok()) << query.error().message;
  auto r = lineage_for_target(name_target("v"), *query, std::nullopt, false);
  ASSERT_TRUE(r.ok()) << error_text(r.error());
  ASSERT_EQ(r->downstream.size(), 1u);
  const LineageNode& leaf = r->downstream[0];
  EXPECT_EQ(render(leaf), "_0.v:virtual@_0(t.arr:table@t)");
  const auto& type = leaf.expression.payload<NodeKind::Column>().inferred_type;
  ASSERT_TRUE(type.has_value());
  EXPECT_EQ(debug_text(*type), debug_text(DataType(DataType::Text{})));
}

}  // namespace
}  // namespace zsql
