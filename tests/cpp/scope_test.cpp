#include "scope/scope.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "parser_test_util.hpp"

namespace zsql {
namespace {

Expression statement(std::string_view sql, DialectType d = DialectType::Generic) {
  auto r = test::parse_statements(sql, d);
  EXPECT_TRUE(r.ok()) << sql;
  return std::move(r->front());
}

std::vector<std::string> keys(const ScopeSourceMap& map) {
  std::vector<std::string> out;
  for (const auto& [k, v] : map) out.push_back(k);
  std::sort(out.begin(), out.end());
  return out;
}

using Names = std::vector<std::string>;

TEST(Scope, SourcesOfFromItems) {
  struct Case {
    const char* sql;
    Names sources;
    std::size_t derived;
    std::size_t subqueries;
  } cases[] = {
      {"SELECT * FROM a AS x JOIN b ON x.id = b.id", {"b", "x"}, 0, 0},
      {"SELECT * FROM (SELECT 1) JOIN (SELECT 2) ON TRUE", {""}, 2, 0},
      {"SELECT * FROM (SELECT 1) AS d", {"d"}, 1, 0},
      {"SELECT * FROM ((SELECT a FROM t)) AS d (x)", {"d"}, 1, 0},
      {"SELECT * FROM UNNEST(x), UNNEST(y)", {}, 0, 0},
      {"SELECT * FROM UNNEST(x) AS u, UNNEST(y) AS w", {"u", "w"}, 0, 0},
      {"SELECT (SELECT MAX(x) FROM t) FROM s WHERE y IN (SELECT y FROM u)", {"s"}, 0, 2},
      {"SELECT * FROM t WHERE EXISTS (SELECT 1 FROM u) AND x > ALL (SELECT 2)", {"t"}, 0, 2},
  };
  for (const Case& c : cases) {
    Scope root = build_scope(statement(c.sql));
    EXPECT_EQ(keys(root.sources), c.sources) << c.sql;
    EXPECT_EQ(root.derived_table_scopes.size(), c.derived) << c.sql;
    EXPECT_EQ(root.subquery_scopes.size(), c.subqueries) << c.sql;
    EXPECT_EQ(root.scope_type, ScopeType::Root);
  }
}

TEST(Scope, TableSourceFields) {
  Scope root = build_scope(statement("SELECT * FROM a AS x JOIN b ON x.id = b.id"));
  const ScopeSource& x = root.sources.at("x");
  EXPECT_EQ(x.kind, SourceKind::Table);
  EXPECT_EQ(x.alias_name, std::optional<std::string>("x"));
  EXPECT_FALSE(x.has_scope);
  EXPECT_EQ(root.sources.at("b").alias_name, std::nullopt);
  EXPECT_TRUE(root.cte_scopes.empty());
}

TEST(Scope, VirtualSourcesAreNumbered) {
  Scope root = build_scope(statement("SELECT * FROM UNNEST(x) AS u, UNNEST(y) AS w"));
  std::vector<std::string> numbers{*root.sources.at("u").virtual_name, *root.sources.at("w").virtual_name};
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (Names{"_0", "_1"}));
  EXPECT_EQ(root.sources.at("u").kind, SourceKind::Virtual);
}

TEST(Scope, CtesAndTheirReferences) {
  Scope root = build_scope(statement("WITH c AS (SELECT 1 AS v) SELECT v FROM c"));
  ASSERT_EQ(root.cte_scopes.size(), 1u);
  EXPECT_EQ(root.cte_scopes[0].scope_type, ScopeType::Cte);
  EXPECT_TRUE(root.cte_scopes[0].expression().is(NodeKind::Cte));
  EXPECT_EQ(keys(root.cte_sources), Names{"c"});
  EXPECT_EQ(keys(root.sources), Names{"c"});
  EXPECT_EQ(root.sources.at("c").kind, SourceKind::Cte);
  // A CTE scope collects no column references of its body.
  EXPECT_TRUE(unqualified_columns(root.cte_scopes[0]).empty());

  // Case-insensitive CTE match; qualified tables never refer to CTEs.
  Scope upper = build_scope(statement("WITH c AS (SELECT 1 AS v) SELECT * FROM C"));
  EXPECT_EQ(upper.sources.at("C").kind, SourceKind::Cte);
  Scope qualified = build_scope(statement("WITH c AS (SELECT 1 AS v) SELECT * FROM db.c"));
  EXPECT_EQ(qualified.sources.at("c").kind, SourceKind::Table);
}

TEST(Scope, RecursiveCteSeesItself) {
  const char* body = " c AS (SELECT 1 AS n UNION ALL SELECT n + 1 FROM c) SELECT * FROM c";
  Scope plain = build_scope(statement(std::string("WITH") + body));
  EXPECT_TRUE(plain.cte_scopes[0].cte_sources.empty());
  Scope recursive = build_scope(statement(std::string("WITH RECURSIVE") + body));
  EXPECT_EQ(keys(recursive.cte_scopes[0].cte_sources), Names{"c"});
  EXPECT_EQ(keys(recursive.cte_scopes[0].sources), Names{"c"});
  // The body's union branches see the CTE as well.
  ASSERT_EQ(recursive.cte_scopes[0].union_scopes.size(), 2u);
  EXPECT_EQ(recursive.cte_scopes[0].union_scopes[1].sources.at("c").kind, SourceKind::Cte);
}

TEST(Scope, WithinSubqueryIsInherited) {
  Scope root = build_scope(statement("SELECT * FROM s WHERE y IN (SELECT y FROM (SELECT y FROM u) AS d)"));
  ASSERT_EQ(root.subquery_scopes.size(), 1u);
  const Scope& sub = root.subquery_scopes[0];
  EXPECT_TRUE(sub.within_subquery);
  ASSERT_EQ(sub.derived_table_scopes.size(), 1u);
  EXPECT_TRUE(sub.derived_table_scopes[0].within_subquery);
  EXPECT_FALSE(root.within_subquery);
}

TEST(Scope, TraverseOrder) {
  auto scopes = traverse_scopes(statement("WITH c AS (SELECT 1 AS v) SELECT a FROM t UNION SELECT b FROM u"));
  ASSERT_EQ(scopes.size(), 4u);
  EXPECT_EQ(scopes[0].scope_type, ScopeType::Cte);
  EXPECT_EQ(scopes[1].scope_type, ScopeType::Union);
  EXPECT_EQ(scopes[1].sources.count("t"), 1u);
  EXPECT_EQ(scopes[2].sources.count("u"), 1u);
  EXPECT_EQ(scopes[3].scope_type, ScopeType::Root);
  Expression sub = statement("SELECT * FROM (SELECT 1) AS d");
  Expression wrapped = Expression::make<NodeKind::Paren>(Paren{.this_ = std::move(sub)});
  EXPECT_TRUE(traverse_scopes(wrapped).empty());
  EXPECT_EQ(build_scope(wrapped).sources.count("d"), 1u);
}

TEST(Scope, FlattenPutsChildrenFirst) {
  Scope root = build_scope(statement("WITH c AS (SELECT 1) SELECT * FROM (SELECT 2) AS d WHERE x IN (SELECT 3)"));
  ScopeArena arena;
  std::size_t index = flatten_scope_tree(arena, std::move(root));
  ASSERT_EQ(arena.entries.size(), 4u);
  EXPECT_EQ(index, 3u);
  const ScopeArenaEntry& top = arena.entries[3];
  EXPECT_EQ(top.subquery_children, std::vector<std::size_t>{0});
  EXPECT_EQ(top.derived_table_children, std::vector<std::size_t>{1});
  EXPECT_EQ(top.cte_children, std::vector<std::size_t>{2});
  EXPECT_TRUE(top.scope.cte_scopes.empty());
}

TEST(Scope, ColumnReferenceCache) {
  Scope root = build_scope(
      statement("SELECT a, t.b, CASE WHEN c > 1 THEN u.d END FROM t JOIN u ON t.k = u.k WHERE e = 1 "
                "GROUP BY f ORDER BY g"));
  auto names = [](const std::vector<ColumnRef>& refs) {
    Names out;
    for (const ColumnRef& r : refs) out.push_back(r.name);
    return out;
  };
  EXPECT_EQ(names(unqualified_columns(root)), (Names{"a", "c", "e", "g", "f"}));
  EXPECT_EQ(names(columns_of_source(root, "t")), (Names{"b", "k"}));
  EXPECT_EQ(names(columns_of_source(root, "u")), (Names{"d", "k"}));
  EXPECT_TRUE(columns_of_source(root, "T").empty());
}

TEST(Scope, SourceNames) {
  struct Case {
    const char* sql;
    const char* name;
  } cases[] = {
      {"SELECT * FROM t AS x", "x"},
      {"SELECT * FROM t", "t"},
      {"SELECT * FROM (SELECT 1)", "_0"},
      {"SELECT * FROM (SELECT 1) AS s", "s"},
  };
  for (const Case& c : cases) {
    Expression s = statement(c.sql);
    EXPECT_EQ(source_name(s.payload<NodeKind::Select>().from->expressions.front()), c.name) << c.sql;
  }
  Expression s = statement("SELECT * FROM t");
  EXPECT_EQ(source_name(s.payload<NodeKind::Select>().from->expressions.front(), ""), "");
}

TEST(Scope, ScopesOwnTheirNodes) {
  Scope root;
  {
    Expression s = statement("SELECT * FROM (SELECT a FROM t) AS d");
    root = build_scope(s);
  }
  // The input is gone; the scope still reads its own copy.
  ASSERT_EQ(root.derived_table_scopes.size(), 1u);
  EXPECT_TRUE(root.derived_table_scopes[0].expression().is(NodeKind::Select));
  EXPECT_TRUE(root.sources.at("d").node->is(NodeKind::Subquery));
}

TEST(Scope, DeepNestingDoesNotExhaustTheStack) {
  std::string sql = "SELECT 1";
  for (int i = 0; i < 400; ++i) sql = "SELECT * FROM (" + sql + ") AS d";
  auto parsed = test::parse_statements(sql, DialectType::Generic, GuardOptions::none());
  if (!parsed.ok()) GTEST_SKIP() << "parser limits";
  Scope root = build_scope(parsed->front());
  std::size_t depth = 0;
  const Scope* s = &root;
  while (!s->derived_table_scopes.empty()) {
    s = &s->derived_table_scopes[0];
    ++depth;
  }
  EXPECT_EQ(depth, 400u);
}

}  // namespace
}  // namespace zsql
