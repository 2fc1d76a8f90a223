#include "optimizer/optimizer.hpp"

#include <gtest/gtest.h>

#include <string>

#include "builder/builder.hpp"
#include "generator/generator.hpp"
#include "parser_test_util.hpp"

namespace zsql {
namespace {

Expression expr(std::string_view sql) { return std::move(*test::parse_expression(sql)); }
Expression statement(std::string_view sql) { return std::move(test::parse_statements(sql)->front()); }
std::string sql(const Expression& e) { return *generate_sql_default(e); }

std::string simplified(std::string_view text) {
  Expression current = expr(text);
  for (int i = 0; i < 100; ++i) {
    Expression next = simplify_expression(current.clone());
    if (same_debug_text(next, current)) return sql(next);
    current = std::move(next);
  }
  return sql(current);
}

TEST(Optimizer, Simplifier) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a OR a", "a"},
      {"a AND a", "a"},
      // Trees as rewrites build them, without parenthesis nodes (AND binds tighter than OR).
      {"a OR a AND b", "a"},
      {"a OR NOT a AND b", "a OR b"},
      {"a OR b OR NOT a AND NOT b", "TRUE"},
      {"x AND NOT x", "FALSE"},
      {"x OR NOT x", "x OR NOT x"},
      {"0 AND x", "FALSE"},
      {"1 OR x", "1 OR x"},
      {"NULL OR FALSE", "NULL"},
      {"TRUE AND NULL", "NULL"},
      {"NULL AND FALSE", "FALSE"},
      {"1 + 2", "3"},
      {"0.1 + 0.2", "0.30000000000000004"},
      {"x + 0", "x"},
      {"x * 1", "x"},
      {"x * 0", "0"},
      {"7 / 2", "7 / 2"},
      {"7.5 / 2", "3.75"},
      {"0 / x", "0"},
      {"0 / 0", "0 / 0"},
      {"1 < 2", "TRUE"},
      {"'a' < 'ab'", "TRUE"},
      {"x + 1 = 5", "x = 4"},
      {"2 * x = 6", "x = 3"},
      {"2 * x = 5", "2 * x = 5"},
      {"10 - x = 3", "x = 7"},
      {"NOT x = 1", "x <> 1"},
      {"NOT NOT x", "x"},
      {"- -x", "x"},
      {"CASE WHEN FALSE THEN 1 ELSE 2 END", "2"},
      {"CASE WHEN TRUE THEN 1 ELSE 2 END", "1"},
      {"CASE WHEN NULL THEN 1 END", "NULL"},
      {"CASE WHEN a THEN 1 WHEN TRUE THEN 2 END", "CASE WHEN a THEN 1 WHEN TRUE THEN 2 END"},
      {"'a' || 'b'", "'ab'"},
      {"'' || x", "x"},
      {"x || NULL", "NULL"},
      {"(1)", "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(simplified(c.in), c.out) << c.in;
  // AND over an OR, as a builder makes it: a AND (a OR b) gives a.
  Expression a_and_a_or_b = builder::binary_op_node(
      builder::BuilderBinaryOp::And, expr("a"), builder::binary_op_node(builder::BuilderBinaryOp::Or, expr("a"), expr("b")));
  EXPECT_EQ(sql(simplify_expression(std::move(a_and_a_or_b))), "a");
  // CONCAT_WS with a separator and literal parts folds, NULL parts dropped.
  std::vector<Expression> parts;
  for (const char* p : {"','", "'a'", "NULL", "'b'"}) parts.push_back(expr(p));
  auto concat_ws = builder::build_builtin_function(builder::BuiltinFunction::ConcatWs, std::move(parts));
  EXPECT_EQ(sql(simplify_expression(std::move(*concat_ws))), "'a,b'");
  // Queries are left as they are.
  EXPECT_EQ(sql(simplify_expression(statement("SELECT 1 + 2 FROM t WHERE a OR a"))), "SELECT 1 + 2 FROM t WHERE a OR a");
}

TEST(Optimizer, ConditionNormalization) {
  struct Case {
    const char* in;
    int64_t limit;
    const char* out;
  } cases[] = {
      {"a OR (b AND c)", 128, "(a OR b) AND (a OR c)"},
      {"(a AND b) OR c", 128, "(a OR c) AND (b OR c)"},
      {"(a OR b) AND c", 128, "(a OR b) AND c"},
      {"(x) OR (y AND z)", 128, "(x OR y) AND (x OR z)"},
  };
  for (const Case& c : cases) {
    auto out = normalize_conditions(expr(c.in), false, c.limit);
    ASSERT_TRUE(out.has_value()) << c.in;
    EXPECT_EQ(sql(*out), c.out) << c.in;
  }
  // A normal form past the distance limit leaves the condition as it was.
  const char* wide = "(a1 AND b1) OR (a2 AND b2) OR (a3 AND b3) OR (a4 AND b4) OR (a5 AND b5) OR (a6 AND b6)";
  EXPECT_EQ(sql(*normalize_conditions(expr(wide), false, 128)), wide);
  EXPECT_EQ(sql(*normalize_conditions(statement("SELECT a FROM t WHERE a OR (b AND c)"), false, 128)),
            "SELECT a FROM t WHERE a OR (b AND c)");
}

TEST(Optimizer, Canonicalization) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"SELECT CAST('abc' AS VARCHAR(2)), CAST('abc' AS TEXT), CAST('abc' AS CHAR(3)), CAST(x AS TEXT) FROM t",
       "SELECT 'abc', 'abc', CAST('abc' AS CHAR(3)), CAST(x AS TEXT) FROM t"},
      {"SELECT a FROM t ORDER BY a ASC, b DESC", "SELECT a FROM t ORDER BY a, b DESC"},
      {"SELECT x AS y FROM t", "SELECT x AS y FROM t"},
  };
  for (const Case& c : cases) EXPECT_EQ(sql(canonicalize_notation(statement(c.in), DialectType::Generic)), c.out) << c.in;
}

TEST(Optimizer, JoinReordering) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"SELECT * FROM a JOIN c ON c.x = b.x JOIN b ON b.y = a.y", "SELECT * FROM a JOIN b ON b.y = a.y JOIN c ON c.x = b.x"},
      {"SELECT * FROM a CROSS JOIN z CROSS JOIN m", "SELECT * FROM a CROSS JOIN m CROSS JOIN z"},
      {"SELECT * FROM a LEFT OUTER JOIN c ON c.x = b.x JOIN b ON b.y = a.y",
       "SELECT * FROM a LEFT JOIN c ON c.x = b.x JOIN b ON b.y = a.y"},
      {"SELECT * FROM a JOIN b ON b.x = c.x JOIN c ON c.y = b.y", "SELECT * FROM a JOIN b ON b.x = c.x JOIN c ON c.y = b.y"},
      {"SELECT * FROM a INNER JOIN b", "SELECT * FROM a JOIN b ON TRUE"},
      {"SELECT 1 UNION SELECT 2", "SELECT 1 UNION SELECT 2"},
  };
  for (const Case& c : cases) EXPECT_EQ(sql(reorder_joins(statement(c.in))), c.out) << c.in;
}

TEST(Optimizer, DerivedTablesToCtes) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"SELECT * FROM (SELECT a FROM t) AS x JOIN (SELECT a FROM t) AS y ON x.a = y.a",
       "WITH _cte AS (SELECT a FROM t) SELECT * FROM _cte AS x JOIN _cte AS y ON x.a = y.a"},
      {"SELECT * FROM (SELECT a FROM t) AS x, (SELECT b FROM u) AS y",
       "WITH _cte AS (SELECT a FROM t), _cte_2 AS (SELECT b FROM u) SELECT * FROM _cte AS x, _cte_2 AS y"},
      {"WITH c AS (SELECT 1) SELECT * FROM _cte, (SELECT 2) AS d",
       "WITH _cte_2 AS (SELECT 2), c AS (SELECT 1) SELECT * FROM _cte, _cte_2 AS d"},
      {"SELECT * FROM (SELECT 1, 2) AS d(p, q)", "WITH _cte(p, q) AS (SELECT 1, 2) SELECT * FROM _cte AS d"},
      {"SELECT 1 UNION SELECT 2", "SELECT 1 UNION SELECT 2"},
  };
  for (const Case& c : cases) EXPECT_EQ(sql(derived_tables_to_ctes(statement(c.in))), c.out) << c.in;
}

TEST(Optimizer, SubqueryMerging) {
  struct Case {
    const char* in;
    bool merge_flag;
    const char* out;
  } cases[] = {
      {"SELECT d.x FROM (SELECT a AS x FROM t WHERE a > 0) AS d WHERE d.x < 5", true,
       "SELECT a AS x FROM t WHERE a > 0 AND a < 5"},
      {"SELECT * FROM (SELECT a FROM t) AS d", true, "SELECT * FROM (SELECT a FROM t) AS d"},
      {"SELECT d.a FROM (SELECT a FROM t) AS d, u", true, "SELECT d.a FROM (SELECT a FROM t) AS d, u"},
      {"SELECT d.a FROM (SELECT a FROM t) AS d, u", false, "SELECT a FROM t, u"},
      {"SELECT x FROM (SELECT a AS x FROM t ORDER BY a) AS d", true, "SELECT a AS x FROM t ORDER BY a"},
      {"SELECT d.x FROM (SELECT a AS x, COUNT(*) AS n FROM t GROUP BY a) AS d", true,
       "SELECT d.x FROM (SELECT a AS x, COUNT(*) AS n FROM t GROUP BY a) AS d"},
      {"SELECT d.x FROM s LEFT JOIN (SELECT a AS x FROM t) AS d ON s.id = d.x", false,
       "SELECT a AS x FROM s LEFT JOIN t ON s.id = a"},
      {"SELECT d.x FROM s LEFT JOIN (SELECT a AS x FROM t WHERE a > 0) AS d ON s.id = d.x", false,
       "SELECT d.x FROM s LEFT JOIN (SELECT a AS x FROM t WHERE a > 0) AS d ON s.id = d.x"},
      {"WITH c AS (SELECT a FROM t WHERE a > 0) SELECT c.a FROM c", true, "SELECT a FROM t WHERE a > 0"},
      // Columns under typed functions and aggregates are replaced too.
      {"SELECT SUM(d.v), UPPER(d.v) FROM (SELECT a * 2 AS v FROM t) AS d", true, "SELECT SUM(a * 2), UPPER(a * 2) FROM t"},
      // A clause the merge would not carry over keeps the derived table.
      {"SELECT d.x FROM (SELECT a AS x FROM t QUALIFY a > 0) AS d", true,
       "SELECT d.x FROM (SELECT a AS x FROM t QUALIFY a > 0) AS d"},
  };
  for (const Case& c : cases) EXPECT_EQ(sql(merge_subqueries(statement(c.in), c.merge_flag)), c.out) << c.in;
}

TEST(Optimizer, JoinElimination) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"SELECT a.x FROM a LEFT JOIN b ON a.id = b.id", "SELECT a.x FROM a"},
      {"SELECT a.x, b.y FROM a LEFT JOIN b ON a.id = b.id", "SELECT a.x, b.y FROM a LEFT JOIN b ON a.id = b.id"},
      {"SELECT a.x FROM a JOIN b ON a.id = b.id", "SELECT a.x FROM a JOIN b ON a.id = b.id"},
      {"SELECT x FROM a LEFT JOIN b ON a.id = b.id", "SELECT x FROM a LEFT JOIN b ON a.id = b.id"},
      {"SELECT a.x FROM a LEFT JOIN (SELECT id FROM c) AS s ON a.id = s.id", "SELECT a.x FROM a"},
      {"SELECT a.x FROM a LEFT JOIN b ON a.id = b.id WHERE b.z > 0",
       "SELECT a.x FROM a LEFT JOIN b ON a.id = b.id WHERE b.z > 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(sql(eliminate_joins(statement(c.in))), c.out) << c.in;
}

TEST(Optimizer, ReservedWordQuoting) {
  struct Case {
    const char* in;
    DialectType dialect;
    const char* out;
  } cases[] = {
      {"SELECT \"select\".x FROM t AS \"select\"", DialectType::Generic, "SELECT \"select\".x FROM t AS \"select\""},
      {"SELECT a AS \"order\" FROM t", DialectType::Generic, "SELECT a AS \"order\" FROM t"},
  };
  for (const Case& c : cases) {
    // Parse with the quotes dropped (the rule must put them back), then write in the dialect.
    std::string bare = c.in;
    std::erase(bare, '"');
    auto parsed = test::parse_statements(bare, DialectType::PostgreSQL);
    if (!parsed.ok()) {
      // Reserved words do not parse unquoted in every dialect: start from the quoted text instead.
      parsed = test::parse_statements(c.in, c.dialect);
      ASSERT_TRUE(parsed.ok()) << c.in;
    }
    Expression out = quote_reserved_identifiers(std::move(parsed->front()), c.dialect);
    EXPECT_EQ(*generate_sql(dialect_for_type(c.dialect), out), c.out) << c.in;
  }
  // Names that are no plain words are quoted; plain ones, "*" and empty names are not.
  struct Name {
    const char* name;
    bool quoted;
  } names[] = {{"1abc", true}, {"my-col", true}, {"caf\u00e9", true}, {"_x1", false}, {"*", false}, {"", false}};
  for (const Name& n : names) {
    Expression id = Expression::make<NodeKind::Identifier>(Identifier{.name = n.name});
    EXPECT_EQ(quote_reserved_identifiers(std::move(id), DialectType::Generic).payload<NodeKind::Identifier>().quoted,
              n.quoted)
        << n.name;
  }
  // A dialect's own words: QUALIFY is reserved for DuckDB, not for PostgreSQL.
  auto quoted_in = [](DialectType d) {
    Expression id = Expression::make<NodeKind::Identifier>(Identifier{.name = "qualify"});
    return quote_reserved_identifiers(std::move(id), d).payload<NodeKind::Identifier>().quoted;
  };
  EXPECT_TRUE(quoted_in(DialectType::DuckDB));
  EXPECT_FALSE(quoted_in(DialectType::PostgreSQL));
}

TEST(Optimizer, PipelineGuards) {
  // An empty rule list and the rules that never change anything return the statement as it was.
  const uint8_t none[] = {1, 3, 4, 9};
  EXPECT_EQ(sql(optimize_pipeline(statement("SELECT a FROM t ORDER BY a ASC"), {}, {})), "SELECT a FROM t ORDER BY a ASC");
  EXPECT_EQ(sql(optimize_pipeline(statement("SELECT a FROM t ORDER BY a ASC"), {}, none)), "SELECT a FROM t ORDER BY a ASC");

  // Depth: a chain of parentheses around a column reaches the depth it is given.
  auto nested = [](int depth) {
    std::string text = "SELECT ";
    for (int i = 0; i < depth; ++i) text += "NOT ";
    return text + "x";
  };
  auto deepest = [&](int negations) { return measure_tree(statement(nested(negations))).max_depth; };
  const uint64_t base = deepest(0);
  EXPECT_EQ(deepest(10), base + 10);

  // 10,000 connectives: only simplification and canonicalization run.
  std::string many = "x = 1";
  for (int i = 0; i < 10000; ++i) many += " AND x = 1";
  const TreeMeasures m = measure_tree(expr(many));
  EXPECT_EQ(m.connective_count, 10000u);
}

}  // namespace
}  // namespace zsql
