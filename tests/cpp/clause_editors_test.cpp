#include "builder/clause_editors.hpp"

#include <gtest/gtest.h>

#include "ast/accessors.hpp"
#include "generator/generator.hpp"
#include "parser_test_util.hpp"

namespace zsql {
namespace {

Expression statement(std::string_view sql) { return std::move(test::parse_statements(sql)->front()); }
Expression expression(std::string_view sql) { return std::move(*test::parse_expression(sql)); }
std::string sql(const Expression& node) { return *generate_sql_default(node); }

TEST(ClauseEditors, TreeEditorsSetLimitOffsetOrderBy) {
  struct Case {
    const char* input;
    const char* expected;
    Expression (*edit)(Expression);
  } cases[] = {
      {"SELECT a FROM t", "SELECT a FROM t LIMIT 10", [](Expression e) { return set_query_limit(std::move(e), std::int64_t{10}); }},
      {"SELECT a FROM t LIMIT 100", "SELECT a FROM t LIMIT 5", [](Expression e) { return set_query_limit(std::move(e), std::int64_t{5}); }},
      {"SELECT a FROM t", "SELECT a FROM t LIMIT -1", [](Expression e) { return set_query_limit(std::move(e), std::int64_t{-1}); }},
      {"SELECT a FROM t", "SELECT a FROM t LIMIT 18446744073709551615",
       [](Expression e) { return set_query_limit(std::move(e), UINT64_MAX); }},
      {"SELECT a FROM t UNION SELECT b FROM u", "SELECT a FROM t UNION SELECT b FROM u OFFSET 3",
       [](Expression e) { return set_query_offset(std::move(e), std::int64_t{3}); }},
      {"INSERT INTO t VALUES (1)", "INSERT INTO t VALUES (1)", [](Expression e) { return set_query_limit(std::move(e), std::int64_t{1}); }},
      {"SELECT a FROM t ORDER BY b", "SELECT a FROM t ORDER BY c DESC NULLS FIRST, d", [](Expression e) {
         std::vector<Expression> items;
         items.push_back(expr::ordered_desc(expression("c")));
         items.back().payload<NodeKind::Ordered>().nulls_first = true;
         items.push_back(expression("d"));
         return set_query_order_by(std::move(e), std::move(items));
       }},
      {"(SELECT a FROM t)", "(SELECT a FROM t)", [](Expression e) { return set_query_order_by(std::move(e), {}); }},
  };
  for (const Case& c : cases) EXPECT_EQ(sql(c.edit(statement(c.input))), c.expected) << c.input;
}

TEST(ClauseEditors, WhereAppendsWithAnd) {
  Expression select = statement("SELECT a FROM t");
  ASSERT_TRUE(apply_where(select, expression("x = 1"), true).ok());
  EXPECT_EQ(sql(select), "SELECT a FROM t WHERE x = 1");
  ASSERT_TRUE(apply_where(select, expression("y = 2"), true).ok());
  ASSERT_TRUE(apply_where(select, expression("z = 3"), true).ok());
  EXPECT_EQ(sql(select), "SELECT a FROM t WHERE x = 1 AND y = 2 AND z = 3");
  EXPECT_TRUE(select.payload<NodeKind::Select>().where_clause->this_.payload<NodeKind::And>().left.is(NodeKind::And));
  ASSERT_TRUE(apply_where(select, expression("w"), false).ok());
  EXPECT_EQ(sql(select), "SELECT a FROM t WHERE w");
}

TEST(ClauseEditors, RejectionsNameTheOperationAndKind) {
  Expression subquery = statement("(SELECT a FROM t)");
  Status s = apply_order_by(subquery, {}, false);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().message, "order_by is not supported for subquery");
  Expression select = statement("SELECT 1");
  EXPECT_EQ(apply_insert_query(select, expression("c")).error().message, "insert query requires a query expression");
  EXPECT_EQ(combine_set_operation(SetOperationKind::Union, expression("c"), statement("SELECT 1"), true).error().message,
            "set operations require query expressions");
}

TEST(ClauseEditors, InsertQueryAndValuesReplaceEachOther) {
  Expression insert = statement("INSERT INTO t VALUES (1)");
  ASSERT_TRUE(apply_insert_query(insert, statement("SELECT 2")).ok());
  EXPECT_EQ(sql(insert), "INSERT INTO t SELECT 2");
  std::vector<std::vector<Expression>> rows(1);
  rows[0].push_back(expression("3"));
  ASSERT_TRUE(apply_values(insert, std::move(rows), false).ok());
  EXPECT_EQ(sql(insert), "INSERT INTO t VALUES (3)");
}

TEST(ClauseEditors, CombineBuildsUnionAllWhenNotDistinct) {
  auto r = combine_set_operation(SetOperationKind::Union, statement("SELECT 1"), statement("SELECT 2"), false);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(sql(*r), "SELECT 1 UNION ALL SELECT 2");
}

TEST(ClauseEditors, MergeWhensCollectInOneNode) {
  Expression merge = statement("MERGE INTO t USING s ON t.k = s.k WHEN MATCHED THEN DELETE");
  ASSERT_TRUE(add_merge_when(merge, false, expression("s.v > 0"), expression("x")).ok());
  const Merge& m = merge.payload<NodeKind::Merge>();
  ASSERT_TRUE(m.whens.has_value());
  ASSERT_TRUE(m.whens->is(NodeKind::Whens));
  EXPECT_EQ(m.whens->payload<NodeKind::Whens>().expressions.size(), 2u);
}

TEST(ClauseEditors, QueryOutputNames) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* sql;
    Names names;
  } cases[] = {
      {"SELECT a, t.b, c AS d, *, 1 + 2 FROM t", {"a", "b", "d", "*"}},
      {"SELECT x FROM t UNION SELECT y FROM u", {"x"}},
      {"(SELECT p FROM t UNION SELECT q FROM u)", {"p"}},
      {"SELECT \"Quoted\" FROM t", {"Quoted"}},
      {"INSERT INTO t VALUES (1)", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(query_output_names(statement(c.sql)), c.names) << c.sql;
}

}  // namespace
}  // namespace zsql
