#include "optimizer/qualify_columns.hpp"

#include "optimizer/optimizer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generator/generator.hpp"
#include "parser_test_util.hpp"
#include "resolver/resolver.hpp"
#include "scope/scope.hpp"

namespace zsql {
namespace {

Expression statement(std::string_view sql, DialectType d = DialectType::Generic) {
  auto r = test::parse_statements(sql, d);
  if (!r.ok() || r->empty()) {
    ADD_FAILURE() << sql << ": " << (r.ok() ? "no statement" : r.error().message);
    return Expression();
  }
  return std::move(r->front());
}

SchemaColumns columns(std::initializer_list<const char*> names) {
  SchemaColumns out;
  for (const char* n : names) out.emplace_back(n, DataType(DataType::Int{}));
  return out;
}

// t (a, b), u (a, c), s (id, x), v (id, y), w (id, k), orders (id, customer_id, amount),
// customers (id, name).
SchemaMap test_schema(std::optional<DialectType> dialect = std::nullopt) {
  SchemaMap schema(dialect);
  (void)schema.add_table("t", columns({"a", "b"}));
  (void)schema.add_table("u", columns({"a", "c"}));
  (void)schema.add_table("s", columns({"id", "x"}));
  (void)schema.add_table("v", columns({"id", "y"}));
  (void)schema.add_table("w", columns({"id", "k"}));
  (void)schema.add_table("orders", columns({"id", "customer_id", "amount"}));
  (void)schema.add_table("customers", columns({"id", "name"}));
  return schema;
}

QualifyOptions all_on() {
  QualifyOptions o;
  o.substitute_aliases = true;
  o.expand_wildcards = true;
  o.tolerate_unknown_columns = true;
  return o;
}

QualifyOptions strict() { return QualifyOptions{}; }

// The qualified statement as SQL, or "error: <display text>".
std::string qualified(std::string_view sql, const QualifyOptions& options, const SchemaProvider& schema) {
  auto r = qualify_columns(statement(sql), schema, options);
  if (!r.ok()) return "error: " + to_string(r.error());
  auto text = generate_sql_default(r.value());
  return text.ok() ? text.value() : "generation failed: " + text.error().message;
}

struct Case {
  const char* sql;
  const char* expected;
};

TEST(QualifyColumns, QualifiesEveryClause) {
  SchemaMap schema = test_schema();
  Case cases[] = {
      {"SELECT a FROM t", "SELECT t.a AS a FROM t"},
      {"SELECT a + 1, b FROM t", "SELECT t.a + 1 AS _col_0, t.b AS b FROM t"},
      {"SELECT b, c FROM t JOIN u ON t.a = u.a WHERE b > 1 ORDER BY c",
       "SELECT t.b AS b, u.c AS c FROM t JOIN u ON t.a = u.a WHERE t.b > 1 ORDER BY u.c"},
      {"SELECT o.amount, c.name FROM orders AS o JOIN customers AS c ON customer_id = c.id",
       "SELECT o.amount AS amount, c.name AS name FROM orders AS o JOIN customers AS c ON o.customer_id = c.id"},
      {"SELECT a, b FROM t GROUP BY 2", "SELECT t.a AS a, t.b AS b FROM t GROUP BY t.b"},
      {"SELECT a, b FROM t GROUP BY +1", "SELECT t.a AS a, t.b AS b FROM t GROUP BY t.a"},
      {"SELECT a, b FROM t GROUP BY -1", "SELECT t.a AS a, t.b AS b FROM t GROUP BY -1"},
      {"SELECT d.x FROM (SELECT a AS x FROM t) AS d", "SELECT d.x AS x FROM (SELECT t.a AS x FROM t) AS d"},
      {"WITH c (x) AS (SELECT a FROM t) SELECT x FROM c",
       "WITH c(x) AS (SELECT t.a AS x FROM t) SELECT c.x AS x FROM c"},
      {"WITH c AS (SELECT a, b FROM t) SELECT b FROM c JOIN u ON c.a = u.a",
       "WITH c AS (SELECT t.a AS a, t.b AS b FROM t) SELECT c.b AS b FROM c JOIN u ON c.a = u.a"},
      // Correlated references find their table through the schema.
      {"SELECT a FROM t WHERE EXISTS (SELECT 1 FROM u WHERE c = b)",
       "SELECT t.a AS a FROM t WHERE EXISTS(SELECT 1 AS _col_0 FROM u WHERE u.c = t.b)"},
      {"SELECT a FROM t WHERE a IN (SELECT d.x FROM (SELECT c AS x FROM u) AS d)",
       "SELECT t.a AS a FROM t WHERE t.a IN (SELECT d.x AS x FROM (SELECT u.c AS x FROM u) AS d)"},
      {"SELECT a FROM t UNION SELECT c FROM u", "SELECT t.a AS a FROM t UNION SELECT u.c AS c FROM u"},
      // Output aliases in later clauses are the projections, not columns of other schema tables.
      {"SELECT a AS k, COUNT(*) AS n FROM t GROUP BY k HAVING n > 1 ORDER BY k",
       "SELECT t.a AS k, COUNT(*) AS n FROM t GROUP BY k HAVING n > 1 ORDER BY k"},
      {"SELECT b AS a FROM t ORDER BY a", "SELECT t.b AS a FROM t ORDER BY t.a"},
      // ...also when the SELECT is nested in a clause of another one that has such a column.
      {"SELECT k FROM w WHERE k IN (SELECT a AS k FROM t ORDER BY k)",
       "SELECT w.k AS k FROM w WHERE w.k IN (SELECT t.a AS k FROM t ORDER BY k)"},
      // A derived table without a name provides its columns without a qualifier to write.
      {"SELECT a FROM (SELECT a FROM t)", "SELECT a AS a FROM (SELECT t.a AS a FROM t)"},
  };
  for (const Case& c : cases) EXPECT_EQ(qualified(c.sql, strict(), schema), c.expected) << c.sql;
}

TEST(QualifyColumns, Failures) {
  SchemaMap schema = test_schema();
  QualifyOptions tolerant = strict();
  tolerant.tolerate_unknown_columns = true;
  struct FailCase {
    const char* sql;
    const QualifyOptions& options;
    const char* expected;
  } cases[] = {
      {"SELECT zz FROM t", strict(), "error: Unknown column: zz"},
      {"SELECT zz FROM t", tolerant, "SELECT zz AS zz FROM t"},
      {"SELECT q.a FROM t", tolerant, "error: Unknown table: q"},
      // A column of a schema table that is no source here reads as a correlated reference.
      {"SELECT x FROM t", strict(), "SELECT s.x AS x FROM t"},
      {"SELECT zz.a FROM t", strict(), "error: Unknown table: zz"},
      {"SELECT t.zz FROM t", strict(), "error: Unknown column: zz"},
      {"SELECT a FROM t JOIN u ON TRUE", strict(), "error: Ambiguous column: a"},
      {"SELECT a, b FROM t GROUP BY 3", strict(), "error: Unknown output column: 3"},
      {"SELECT a, b FROM t GROUP BY 0", strict(), "error: Unknown output column: 0"},
      {"SELECT a FROM t GROUP BY 99999999999999999999", strict(), "SELECT t.a AS a FROM t GROUP BY 99999999999999999999"},
      // The first error wins: the CTE body fails before the outer SELECT is looked at.
      {"WITH c AS (SELECT q FROM t) SELECT r FROM c", strict(), "error: Unknown column: q"},
      // A table the schema does not know has no columns: its columns stay unresolved.
      {"SELECT m FROM nowhere", tolerant, "SELECT m AS m FROM nowhere"},
  };
  for (const FailCase& c : cases) EXPECT_EQ(qualified(c.sql, c.options, schema), c.expected) << c.sql;
}

TEST(QualifyColumns, ErrorsAsCoreErrors) {
  SchemaMap schema = test_schema();
  auto unknown = qualify_columns(statement("SELECT zz FROM t"), schema, strict());
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(to_string(qualify_error_to_core(unknown.error())), "Cannot resolve column 'zz': not found");
  auto ambiguous = qualify_columns(statement("SELECT a FROM t JOIN u ON TRUE"), schema, strict());
  ASSERT_FALSE(ambiguous.ok());
  EXPECT_EQ(to_string(qualify_error_to_core(ambiguous.error())), "Cannot resolve column 'a': ambiguous");
  auto table = qualify_columns(statement("SELECT zz.a FROM t"), schema, strict());
  ASSERT_FALSE(table.ok());
  CoreError e = qualify_error_to_core(table.error());
  EXPECT_EQ(e.kind, CoreError::Kind::Internal);
  EXPECT_EQ(e.message, "Unknown table: zz");
}

TEST(QualifyColumns, AliasSubstitution) {
  SchemaMap schema = test_schema();
  Case cases[] = {
      {"SELECT a + 1 AS b2, b2 * 2 AS c2 FROM t", "SELECT t.a + 1 AS b2, (t.a + 1) * 2 AS c2 FROM t"},
      {"SELECT 'x' AS k, COUNT(*) FROM t GROUP BY k", "SELECT 'x' AS k, COUNT(*) AS _col_1 FROM t GROUP BY 'x'"},
      {"SELECT a AS z FROM t WHERE z > 1 ORDER BY z", "SELECT t.a AS z FROM t WHERE (t.a) > 1 ORDER BY (t.a)"},
  };
  for (const Case& c : cases) EXPECT_EQ(qualified(c.sql, all_on(), schema), c.expected) << c.sql;
}

TEST(QualifyColumns, UsingJoins) {
  SchemaMap schema = test_schema();
  Case cases[] = {
      {"SELECT * FROM s JOIN v USING (id)", "SELECT COALESCE(s.id, v.id) AS id, s.x AS x, v.y AS y FROM s JOIN v ON s.id = v.id"},
      {"SELECT id FROM s JOIN v USING (id) WHERE id = 1",
       "SELECT COALESCE(s.id, v.id) AS id FROM s JOIN v ON s.id = v.id WHERE COALESCE(s.id, v.id) = 1"},
      {"SELECT x FROM s JOIN v USING (id, x)",
       "SELECT COALESCE(s.x, v.x) AS x FROM s JOIN v ON s.id = v.id AND s.x = v.x"},
      {"SELECT v.y FROM s LEFT SEMI JOIN v USING (id) WHERE id = 1",
       "SELECT v.y AS y FROM s LEFT SEMI JOIN v ON s.id = v.id WHERE id = 1"},
      {"SELECT 1 FROM s JOIN v USING (id) JOIN w USING (id, k)",
       "SELECT 1 AS _col_0 FROM s JOIN v ON s.id = v.id JOIN w ON COALESCE(s.id, v.id) = w.id AND v.k = w.k"},
      // Joins with a side that has no name keep their USING.
      {"SELECT y FROM s JOIN v USING (id) JOIN (SELECT id AS k FROM w) USING (k)",
       "SELECT v.y AS y FROM s JOIN v ON s.id = v.id JOIN (SELECT w.id AS k FROM w) USING (k)"},
  };
  for (const Case& c : cases) EXPECT_EQ(qualified(c.sql, all_on(), schema), c.expected) << c.sql;
  // A join given both ON and USING loses the ON.
  Expression both = statement("SELECT x FROM s JOIN v USING (id)");
  both.payload<NodeKind::Select>().joins[0].on = statement("SELECT TRUE").payload<NodeKind::Select>().expressions[0].take();
  auto r = qualify_columns(std::move(both), schema, all_on());
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*generate_sql_default(r.value()), "SELECT s.x AS x FROM s JOIN v ON s.id = v.id");
}

TEST(QualifyColumns, StarExpansion) {
  SchemaMap schema = test_schema();
  Case cases[] = {
      {"SELECT * FROM t", "SELECT t.a AS a, t.b AS b FROM t"},
      {"SELECT * FROM nowhere", "SELECT * FROM nowhere"},
      {"SELECT *, b FROM t JOIN nowhere ON TRUE", "SELECT *, t.b AS b FROM t JOIN nowhere ON TRUE"},
      {"SELECT s.* FROM t", "error: Unknown table: s"},
      {"SELECT t.* FROM t AS x", "error: Unknown table: t"},
      {"SELECT x.*, x.* FROM t AS x", "SELECT x.a AS a, x.b AS b, x.a AS a, x.b AS b FROM t AS x"},
      {"SELECT d.* FROM (SELECT a, a + 1 FROM t) AS d",
       "SELECT d.a AS a, d._col_1 AS _col_1 FROM (SELECT t.a AS a, t.a + 1 AS _col_1 FROM t) AS d"},
      {"WITH c AS (SELECT * FROM u) SELECT * FROM c JOIN t ON c.a = t.a",
       "WITH c AS (SELECT u.a AS a, u.c AS c FROM u) SELECT c.a AS a, c.c AS c, t.a AS a, t.b AS b FROM c JOIN t ON "
       "c.a = t.a"},
  };
  for (const Case& c : cases) EXPECT_EQ(qualified(c.sql, all_on(), schema), c.expected) << c.sql;
}

TEST(QualifyColumns, MultiJoinCteAndSubqueries) {
  SchemaMap schema = test_schema();
  const char* sql =
      "WITH big AS (SELECT customer_id, SUM(amount) AS total FROM orders GROUP BY customer_id) "
      "SELECT name, total, (SELECT MAX(amount) FROM orders AS o2 WHERE o2.customer_id = c.id) AS top "
      "FROM customers AS c JOIN big ON big.customer_id = c.id LEFT JOIN (SELECT id AS oid, amount FROM orders) AS o "
      "ON oid = c.id WHERE total > 10";
  EXPECT_EQ(qualified(sql, strict(), schema),
            "WITH big AS (SELECT orders.customer_id AS customer_id, SUM(orders.amount) AS total FROM orders GROUP BY "
            "orders.customer_id) SELECT c.name AS name, big.total AS total, (SELECT MAX(o2.amount) AS _col_0 FROM orders "
            "AS o2 WHERE o2.customer_id = c.id) AS top FROM customers AS c JOIN big ON big.customer_id = c.id LEFT JOIN "
            "(SELECT orders.id AS oid, orders.amount AS amount FROM orders) AS o ON o.oid = c.id WHERE big.total > 10");
}

TEST(QualifyColumns, SnowflakeNamesFoldUp) {
  SchemaMap schema = test_schema(DialectType::Snowflake);
  EXPECT_EQ(qualified("SELECT a, T.B FROM t AS T", strict(), schema), "SELECT T.a AS a, T.B AS B FROM t AS T");
  EXPECT_EQ(qualified("SELECT T.zz FROM t AS T", strict(), schema), "error: Unknown column: zz");
}

TEST(Resolver, SourceColumns) {
  SchemaMap schema = test_schema();
  struct ColumnsCase {
    const char* sql;
    const char* source;
    std::vector<std::string> expected;
  } cases[] = {
      {"SELECT * FROM (SELECT a + 1, b FROM t) AS d", "d", {"b"}},
      {"SELECT * FROM (SELECT a, b FROM t) AS s (x)", "s", {"x", "b"}},
      {"SELECT * FROM (SELECT a FROM t) AS s (x, y)", "s", {"x"}},
      {"WITH c (p, q) AS (SELECT 1) SELECT * FROM c", "c", {"p", "q"}},
      {"SELECT * FROM nowhere", "nowhere", {}},
      {"SELECT * FROM t AS x", "x", {"a", "b"}},
      {"SELECT * FROM (SELECT a FROM t UNION SELECT c FROM u) AS d", "d", {"a"}},
  };
  for (const ColumnsCase& c : cases) {
    Scope scope = build_scope(statement(c.sql));
    Resolver r(scope, schema, false);
    auto names = r.source_column_names(c.source);
    ASSERT_TRUE(names.ok()) << c.sql;
    EXPECT_EQ(names.value(), c.expected) << c.sql;
  }
  Scope scope = build_scope(statement("SELECT * FROM t"));
  Resolver r(scope, schema, false);
  EXPECT_EQ(to_string(r.source_column_names("zz").error()), "Unknown table: zz");
}

TEST(Resolver, TableForColumn) {
  SchemaMap schema = test_schema();
  Scope scope = build_scope(statement("SELECT * FROM t JOIN u ON TRUE JOIN nowhere ON TRUE"));
  Resolver closed(scope, schema, false);
  EXPECT_EQ(closed.table_for_column("B"), std::optional<std::string>("t"));
  EXPECT_EQ(closed.table_for_column("a"), std::nullopt);
  EXPECT_EQ(closed.table_for_column("m"), std::nullopt);
  Resolver open(scope, schema, true);
  EXPECT_EQ(open.table_for_column("m"), std::optional<std::string>("nowhere"));
  Scope two = build_scope(statement("SELECT * FROM t JOIN nowhere ON TRUE JOIN elsewhere ON TRUE"));
  Resolver ambiguous_open(two, schema, true);
  EXPECT_EQ(ambiguous_open.table_for_column("m"), std::nullopt);
  // Correlated references: schema tables that are not sources of the scope.
  EXPECT_EQ(closed.schema_table_for_column("x"), std::optional<std::string>("s"));
  EXPECT_EQ(closed.schema_table_for_column("c"), std::nullopt);  // u is a source here
  EXPECT_EQ(closed.schema_table_for_column("id"), std::nullopt);  // several tables
}

TEST(Resolver, SnowflakeNormalization) {
  SchemaMap snow(DialectType::Snowflake);
  (void)snow.add_table("t", columns({"ABC"}));
  Scope scope = build_scope(statement("SELECT * FROM t"));
  Resolver r(scope, snow, false);
  EXPECT_EQ(r.table_for_column("abc"), std::optional<std::string>("t"));
  SchemaMap pg(DialectType::PostgreSQL);
  (void)pg.add_table("t", columns({"abc"}));
  Resolver p(scope, pg, false);
  EXPECT_EQ(p.table_for_column("ABC"), std::optional<std::string>("t"));
}

TEST(Resolver, VirtualAndPivotSources) {
  SchemaMap schema = test_schema();
  struct ColumnsCase {
    const char* sql;
    const char* source;
    std::vector<std::string> expected;
    DialectType dialect;
  } cases[] = {
      {"SELECT * FROM UNNEST(arr) AS u WITH OFFSET AS o", "u", {"u", "o"}, DialectType::BigQuery},
      {"SELECT * FROM t PIVOT(SUM(b) FOR a IN ('x', 'y')) AS p", "p", {"x", "y"}, DialectType::Snowflake},
      {"SELECT * FROM t PIVOT(SUM(b) AS s, MAX(b) AS m FOR a IN ('x', 'y')) AS p",
       "p",
       {"x_s", "x_m", "y_s", "y_m"},
       DialectType::Snowflake},
      {"SELECT * FROM t PIVOT(SUM(b) FOR a IN ('x', 'y')) AS p (k, l)", "p", {"k", "l"}, DialectType::Snowflake},
      {"SELECT * FROM s UNPIVOT(val FOR col IN (x)) AS p", "p", {"id", "col", "val"}, DialectType::Snowflake},
      {"SELECT * FROM t, LATERAL FLATTEN(input => t.b) AS f", "f", {"seq", "key", "path", "index", "value", "this"},
       DialectType::Snowflake},
      {"SELECT * FROM t LATERAL VIEW EXPLODE(b) e AS item", "e", {"item"}, DialectType::Hive},
  };
  for (const ColumnsCase& c : cases) {
    auto parsed = test::parse_statements(c.sql, c.dialect);
    if (!parsed.ok()) {
      ADD_FAILURE() << c.sql << ": " << parsed.error().message;
      continue;
    }
    Scope scope = build_scope(parsed->front());
    Resolver r(scope, schema, false);
    auto names = r.source_column_names(c.source);
    ASSERT_TRUE(names.ok()) << c.sql;
    EXPECT_EQ(names.value(), c.expected) << c.sql;
  }
}

TEST(Resolver, ContainsAggregate) {
  struct AggCase {
    const char* sql;
    bool expected;
  } cases[] = {{"SELECT COUNT(*)", true}, {"SELECT 1 + SUM(a)", true}, {"SELECT ARRAY_AGG(a)", false},
               {"SELECT a", false}};
  for (const AggCase& c : cases) {
    Expression s = statement(c.sql);
    EXPECT_EQ(contains_aggregate(s.payload<NodeKind::Select>().expressions.front()), c.expected) << c.sql;
  }
}

}  // namespace
}  // namespace zsql

namespace zsql {
namespace {

std::string optimized_with(std::string_view sql, std::shared_ptr<const SchemaProvider> schema, std::vector<uint8_t> rules) {
  OptimizerOptions options;
  options.schema = std::move(schema);
  return *generate_sql_default(optimize_pipeline(statement(sql), options, rules));
}

TEST(QualifyColumns, OptimizerRuleZero) {
  auto schema = std::make_shared<SchemaMap>(test_schema());
  struct RuleCase {
    const char* sql;
    std::shared_ptr<const SchemaProvider> schema;
    std::vector<uint8_t> rules;
    const char* expected;
  } cases[] = {
      {"SELECT a FROM t", schema, {0}, "SELECT t.a AS a FROM t"},
      {"SELECT a FROM t", nullptr, {0}, "SELECT a FROM t"},
      // A failure keeps the statement as it was.
      {"SELECT zz FROM t", schema, {0}, "SELECT zz FROM t"},
      // The pipeline's own flags: no alias substitution and no star expansion.
      {"SELECT * FROM t", schema, {0}, "SELECT * FROM t"},
      {"SELECT a AS k FROM t ORDER BY k", schema, {0}, "SELECT t.a AS k FROM t ORDER BY k"},
      {"SELECT a FROM t", schema, {1, 3}, "SELECT a FROM t"},
  };
  for (const RuleCase& c : cases) EXPECT_EQ(optimized_with(c.sql, c.schema, c.rules), c.expected) << c.sql;
  // The default list qualifies first.
  std::vector<uint8_t> all(default_optimizer_rules().begin(), default_optimizer_rules().end());
  EXPECT_EQ(optimized_with("SELECT a FROM t WHERE b = 1", schema, all), "SELECT t.a AS a FROM t WHERE t.b = 1");
}

}  // namespace
}  // namespace zsql

namespace zsql {
namespace {

std::string sql_of(const Expression& e) {
  auto text = generate_sql_default(e);
  return text.ok() ? text.value() : "generation failed: " + text.error().message;
}

TEST(QualifyColumns, DeepAndWideInputs) {
  SchemaMap schema = test_schema();
  // Deeply nested derived tables: every level qualified, no stack exhaustion.
  std::string nested = "SELECT a FROM t";
  for (int i = 0; i < 90; ++i) nested = "SELECT a FROM (" + nested + ") AS d" + std::to_string(i);
  auto parsed = test::parse_statements(nested, DialectType::Generic, GuardOptions::none());
  ASSERT_TRUE(parsed.ok());
  auto r = qualify_columns(std::move(parsed->front()), schema, strict());
  ASSERT_TRUE(r.ok());
  std::string text = sql_of(r.value());
  EXPECT_EQ(text.substr(0, 30), "SELECT d89.a AS a FROM (SELECT");
  EXPECT_NE(text.find("SELECT t.a AS a FROM t"), std::string::npos) << text.substr(0, 200);

  // A long AND chain and deeply nested parentheses in one clause.
  std::string chain = "SELECT a FROM t WHERE b = 0";
  for (int i = 1; i < 5000; ++i) chain += " AND b = " + std::to_string(i);
  auto long_chain = test::parse_statements(chain, DialectType::Generic, GuardOptions::none());
  ASSERT_TRUE(long_chain.ok());
  auto q = qualify_columns(std::move(long_chain->front()), schema, strict());
  ASSERT_TRUE(q.ok());
  EXPECT_EQ(sql_of(q.value()).substr(0, 45), "SELECT t.a AS a FROM t WHERE t.b = 0 AND t.b ");

  std::string parens = "b";
  for (int i = 0; i < 2000; ++i) parens = "(" + parens + ")";
  auto deep = test::parse_statements("SELECT " + parens + " FROM t", DialectType::Generic, GuardOptions::none());
  ASSERT_TRUE(deep.ok());
  EXPECT_TRUE(qualify_columns(std::move(deep->front()), schema, strict()).ok());

  // Many projections over many joined tables.
  SchemaMap wide(std::nullopt);
  std::string sql = "SELECT ";
  std::string from = " FROM w0";
  for (int i = 0; i < 200; ++i) {
    (void)wide.add_table(std::string("w").append(std::to_string(i)), columns({std::string("c").append(std::to_string(i)).c_str()}));
    sql += (i ? ", c" : "c") + std::to_string(i);
    if (i) from += " JOIN w" + std::to_string(i) + " ON TRUE";
  }
  auto many = qualify_columns(statement(sql + from), wide, strict());
  ASSERT_TRUE(many.ok());
  EXPECT_EQ(sql_of(many.value()).substr(0, 40), "SELECT w0.c0 AS c0, w1.c1 AS c1, w2.c2 A");
}

}  // namespace
}  // namespace zsql
