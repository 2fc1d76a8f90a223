// The bottom-up rewrite engine with synthetic steps: visit order, kind checks, tolerant fields,
// the first error ending the rewrite, and deep trees on a small stack.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>
#include <vector>

#include "ast/ast.hpp"
#include "ast_gen/reflect.hpp"
#include "parser_test_util.hpp"
#include "rewrite/engine.hpp"

namespace zsql {
namespace {

// ---- building trees ----

Expression col(std::string name) { return Expression::make<NodeKind::Column>(Column{.name = Identifier{.name = std::move(name)}}); }
Expression num(std::string v) { return Expression::make<NodeKind::Literal>(Literal(Literal::Number{.value = std::move(v)})); }
template <NodeKind K>
Expression bin(Expression l, Expression r) {
  return Expression::make<K>(BinaryOp{.left = std::move(l), .right = std::move(r)});
}
Expression and_(Expression l, Expression r) { return bin<NodeKind::And>(std::move(l), std::move(r)); }
Expression cast_to(Expression e, DataType t) { return Expression::make<NodeKind::Cast>(Cast{.this_ = std::move(e), .to = std::move(t)}); }
DataType int_t() { return DataType(DataType::Int{}); }
DataType text_t() { return DataType(DataType::Text{}); }
DataType array_of(DataType t) { return DataType(DataType::Array{.element_type = std::move(t), .dimension = 2}); }
DataType map_of(DataType k, DataType v) { return DataType(DataType::Map{.key_type = std::move(k), .value_type = std::move(v)}); }

Expression parse_one_statement(std::string_view sql, DialectType d = DialectType::Generic) {
  auto r = test::parse_statements(sql, d);
  EXPECT_TRUE(r.ok()) << sql << ": " << (r.ok() ? "" : r.error().message);
  if (!r.ok() || r->empty()) return Expression();
  return std::move(r->front());
}

// ---- labels and steps ----

// A short name for a node as a step sees it: a column by its name, a literal by its text, a data
// type by its variant, a table by its name, anything else by its kind.
std::string label(const Expression& e) {
  if (const Column* c = e.get_if<Column>()) return c->name.name;
  if (const Literal* l = e.get_if<Literal>()) {
    if (const auto* n = l->get_if<Literal::Number>()) return n->value;
  }
  if (e.is(NodeKind::DataType)) {
    const DataType& t = e.payload<NodeKind::DataType>();
    return std::string(EnumMeta<DataType>::variants[t.index()].snake_name);
  }
  if (e.is(NodeKind::Table)) return "table:" + e.payload<NodeKind::Table>().name.name;
  return std::string(e.kind_name());
}

// Records what it sees and hands every node back unchanged, or fails on the node labelled
// `fail_on` (each time it is seen), or on the n-th call.
struct Recorder {
  std::vector<std::string> seen;
  std::string fail_on;
  std::size_t fail_at = 0;  // 1-based; 0: never
  Result<Expression> operator()(Expression e) {
    seen.push_back(label(e));
    if ((!fail_on.empty() && seen.back() == fail_on) || seen.size() == fail_at)
      return CoreError::invalid_input("step failed on " + seen.back());
    return e;
  }
};

// Replaces every node of one kind by a column named "swapped".
struct Swapper {
  NodeKind kind;
  std::vector<std::string> seen;
  Result<Expression> operator()(Expression e) {
    seen.push_back(label(e));
    if (e.is(kind)) return col("swapped");
    return e;
  }
};

std::vector<std::string> order_of(Expression tree) {
  Recorder r;
  auto out = transform_bottom_up(std::move(tree), r);
  EXPECT_TRUE(out.ok()) << (out.ok() ? "" : out.error().message);
  return r.seen;
}

using Labels = std::vector<std::string>;

// ---- visit order ----

struct OrderCase {
  const char* name;
  std::function<Expression()> build;
  Labels expected;
};

class RewriteOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(RewriteOrder, StepSeesNodesInOrder) {
  EXPECT_EQ(order_of(GetParam().build()), GetParam().expected);
}

Expression case_expr() {
  Case c;
  c.operand = col("op");
  c.whens.emplace_back(col("w1"), col("t1"));
  c.whens.emplace_back(col("w2"), col("t2"));
  c.else_ = col("el");
  return Expression::make<NodeKind::Case>(std::move(c));
}

DataType struct_t() {
  DataType::Struct s;
  s.fields.push_back(StructField{.name = "a", .data_type = int_t()});
  s.fields.push_back(StructField{.name = "b", .data_type = array_of(DataType(DataType::Date{}))});
  return DataType(std::move(s));
}

INSTANTIATE_TEST_SUITE_P(
    Engine, RewriteOrder,
    ::testing::Values(
        OrderCase{"leaf_literal", [] { return num("1"); }, {"1"}},
        OrderCase{"leaf_column", [] { return col("a"); }, {"a"}},
        OrderCase{"left_deep_and", [] { return and_(and_(col("a"), col("b")), col("c")); },
                  {"a", "b", "and", "c", "and"}},
        OrderCase{"right_deep_or",
                  [] { return bin<NodeKind::Or>(col("a"), bin<NodeKind::Or>(col("b"), col("c"))); },
                  {"a", "b", "c", "or", "or"}},
        OrderCase{"case_between_ands",
                  [] { return and_(col("x"), and_(case_expr(), col("y"))); },
                  {"x", "op", "w1", "t1", "w2", "t2", "el", "case", "y", "and", "and"}},
        OrderCase{"cast_to_array_of_int", [] { return cast_to(col("x"), array_of(int_t())); },
                  {"x", "array", "int", "cast"}},
        OrderCase{"try_cast_struct", [] {
                    Expression e = cast_to(col("x"), struct_t());
                    return Expression(NodeKind::TryCast, std::move(e.as<Cast>()));
                  },
                  {"x", "struct", "int", "array", "date", "try_cast"}},
        OrderCase{"cast_map_text_to_list_of_int",
                  [] { return cast_to(col("x"), map_of(text_t(), DataType(DataType::List{.element_type = int_t()}))); },
                  {"x", "map", "text", "list", "int", "cast"}},
        OrderCase{"cast_nullable_not_descended",
                  [] { return cast_to(col("x"), DataType(DataType::Nullable{.inner = int_t()})); },
                  {"x", "nullable", "cast"}},
        OrderCase{"cast_format_and_default_not_visited",
                  [] {
                    Expression e = cast_to(col("x"), int_t());
                    e.as<Cast>().format = col("fmt");
                    e.as<Cast>().default_ = col("dflt");
                    return e;
                  },
                  {"x", "int", "cast"}},
        OrderCase{"interval_subtree_untouched",
                  [] { return and_(Expression::make<NodeKind::Interval>(Interval{.this_ = col("inner")}), col("y")); },
                  {"interval", "y", "and"}},
        OrderCase{"bitwise_not_operand_untouched",
                  [] { return Expression::make<NodeKind::BitwiseNot>(UnaryOp{.this_ = col("inner")}); },
                  {"bitwise_not"}},
        OrderCase{"between_in_field_order",
                  [] {
                    return Expression::make<NodeKind::Between>(
                        Between{.this_ = col("v"), .low = col("lo"), .high = col("hi")});
                  },
                  {"v", "lo", "hi", "between"}},
        OrderCase{"in_list_then_query",
                  [] {
                    In in{.this_ = col("v")};
                    in.expressions.push_back(col("e1"));
                    in.expressions.push_back(col("e2"));
                    in.query = col("q");
                    in.unnest = col("not_visited");
                    return Expression::make<NodeKind::In>(std::move(in));
                  },
                  {"v", "e1", "e2", "q", "in"}},
        OrderCase{"map_func_keys_before_values",
                  [] {
                    MapConstructor m;
                    m.keys.push_back(col("k1"));
                    m.keys.push_back(col("k2"));
                    m.values.push_back(col("v1"));
                    m.values.push_back(col("v2"));
                    return Expression::make<NodeKind::MapFunc>(std::move(m));
                  },
                  {"k1", "k2", "v1", "v2", "map_func"}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

struct SqlOrderCase {
  const char* name;
  const char* sql;
  DialectType dialect;
  Labels expected;
};

class RewriteSqlOrder : public ::testing::TestWithParam<SqlOrderCase> {};

TEST_P(RewriteSqlOrder, StepSeesNodesInOrder) {
  const SqlOrderCase& c = GetParam();
  Expression tree = parse_one_statement(c.sql, c.dialect);
  EXPECT_EQ(order_of(std::move(tree)), c.expected) << c.sql;
}

INSTANTIATE_TEST_SUITE_P(
    Engine, RewriteSqlOrder,
    ::testing::Values(
        // Taken apart on the work stack: the LIMIT is rewritten.
        SqlOrderCase{"plain_select", "SELECT a FROM t WHERE b LIMIT 5", DialectType::Generic,
                     {"a", "table:t", "b", "5", "select"}},
        // With an ORDER BY the select goes to its arm: the LIMIT is not visited, the ORDER BY item is
        // seen as an `ordered` node after its expression.
        SqlOrderCase{"select_with_order_by", "SELECT a FROM t WHERE b ORDER BY c LIMIT 5", DialectType::Generic,
                     {"a", "table:t", "b", "c", "ordered", "select"}},
        SqlOrderCase{"select_with_join", "SELECT a FROM t JOIN u ON x = y WHERE b", DialectType::Generic,
                     {"a", "table:t", "table:u", "x", "y", "eq", "join", "b", "select"}},
        SqlOrderCase{"update_from", "UPDATE t SET a = b FROM u WHERE c", DialectType::PostgreSQL,
                     {"table:t", "b", "table:u", "from", "c", "update"}},
        SqlOrderCase{"window_function", "SELECT SUM(x) OVER (PARTITION BY p ORDER BY o) FROM t",
                     DialectType::Generic, {"x", "sum", "p", "o", "ordered", "window_function", "table:t", "select"}}),
    [](const ::testing::TestParamInfo<SqlOrderCase>& info) { return std::string(info.param.name); });

// ---- results ----

TEST(RewriteEngine, IdentityStepGivesBackAnEqualTree) {
  for (const char* sql : {"SELECT a, b + 1 FROM t JOIN u ON t.x = u.y WHERE c ORDER BY d",
                          "WITH q AS (SELECT 1) SELECT CASE WHEN a THEN b ELSE c END FROM q",
                          "UPDATE t SET a = 1 FROM u WHERE t.id = u.id"}) {
    Expression tree = parse_one_statement(sql, DialectType::PostgreSQL);
    Expression copy = tree.clone();
    Recorder r;
    auto out = transform_bottom_up(std::move(tree), r);
    ASSERT_TRUE(out.ok()) << sql;
    EXPECT_EQ(*out, copy) << sql;
  }
}

TEST(RewriteEngine, ReplacedNodeIsFinalAndTakesItsSlot) {
  // The inner AND becomes a column; its parent holds that column, which is not visited again.
  Swapper s{NodeKind::And, {}};
  Expression tree = bin<NodeKind::Or>(and_(col("a"), col("b")), col("c"));
  auto out = transform_bottom_up(std::move(tree), s);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(s.seen, (Labels{"a", "b", "and", "c", "or"}));
  EXPECT_EQ(*out, bin<NodeKind::Or>(col("swapped"), col("c")));
}

TEST(RewriteEngine, PlainFunctionAsStep) {
  auto upper_columns = +[](Expression e) -> Result<Expression> {
    if (Column* c = e.get_if<Column>()) c->name.name += "_x";
    return e;
  };
  auto out = transform_bottom_up(and_(col("a"), col("b")), upper_columns);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(*out, and_(col("a_x"), col("b_x")));
}

TEST(RewriteEngine, StepMayStartANestedRewrite) {
  // On every cast, the step rewrites the cast's operand again with another step.
  std::vector<std::string> inner_seen;
  auto step = [&](Expression e) -> Result<Expression> {
    if (Cast* c = e.get_if<Cast>()) {
      Recorder inner;
      TRY_ASSIGN(c->this_, transform_bottom_up(std::move(c->this_), inner));
      inner_seen.insert(inner_seen.end(), inner.seen.begin(), inner.seen.end());
    }
    return e;
  };
  auto out = transform_bottom_up(cast_to(cast_to(and_(col("a"), col("b")), int_t()), text_t()), step);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(inner_seen, (Labels{"a", "b", "and", "a", "b", "and", "int", "cast"}));
}

// ---- data types ----

TEST(RewriteDataTypes, WrongKindBecomesUnknownCustomType) {
  // The element type of the array comes back as a column: it becomes Custom "UNKNOWN", the array
  // keeps its dimension.
  auto step = [](Expression e) -> Result<Expression> {
    if (e.is(NodeKind::DataType) && e.payload<NodeKind::DataType>().get_if<DataType::Int>()) return col("no");
    return e;
  };
  auto out = transform_data_type_field(array_of(int_t()), step);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(*out, array_of(DataType(DataType::Custom{.name = "UNKNOWN"})));

  auto outer = transform_data_type_field(int_t(), step);
  ASSERT_TRUE(outer.ok());
  EXPECT_EQ(*outer, DataType(DataType::Custom{.name = "UNKNOWN"}));
}

TEST(RewriteDataTypes, NestedTypesOfTheReturnedTypeAreVisited) {
  // ARRAY<INT> turned into LIST<TEXT>: the next type offered is TEXT.
  std::vector<std::string> seen;
  auto step = [&](Expression e) -> Result<Expression> {
    seen.push_back(label(e));
    if (e.payload<NodeKind::DataType>().get_if<DataType::Array>())
      return Expression::make<NodeKind::DataType>(DataType(DataType::List{.element_type = text_t()}));
    return e;
  };
  auto out = transform_data_type_field(array_of(int_t()), step);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(seen, (Labels{"array", "text"}));
}

TEST(RewriteDataTypes, FirstErrorEndsTheType) {
  struct Case {
    DataType type;
    std::string fail_on;
    Labels seen;
  };
  std::vector<Case> cases;
  cases.push_back({map_of(int_t(), text_t()), "int", {"map", "int"}});
  cases.push_back({map_of(int_t(), text_t()), "text", {"map", "int", "text"}});
  {
    DataType::Struct s;
    for (const char* n : {"a", "b", "c"})
      s.fields.push_back(StructField{.name = n, .data_type = std::string(n) == "b" ? text_t() : int_t()});
    cases.push_back({DataType(std::move(s)), "text", {"struct", "int", "text"}});
  }
  for (Case& c : cases) {
    Recorder r;
    r.fail_on = c.fail_on;
    auto out = transform_data_type_field(std::move(c.type), r);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error().message, "step failed on " + c.fail_on);
    EXPECT_EQ(r.seen, c.seen);
  }
}

// ---- kind checks ----

struct KindCheckCase {
  const char* name;
  const char* sql;
  DialectType dialect;
  NodeKind swapped;
  std::string_view message;
};

class RewriteKindCheck : public ::testing::TestWithParam<KindCheckCase> {};

TEST_P(RewriteKindCheck, WrongKindBackIsAParseErrorAtZero) {
  const KindCheckCase& c = GetParam();
  Swapper s{c.swapped, {}};
  auto out = transform_bottom_up(parse_one_statement(c.sql, c.dialect), s);
  ASSERT_FALSE(out.ok()) << c.sql;
  EXPECT_EQ(out.error().kind, CoreError::Kind::Parse);
  EXPECT_EQ(out.error().message, c.message);
  EXPECT_EQ(out.error().line, 0u);
  EXPECT_EQ(out.error().column, 0u);
  EXPECT_EQ(out.error().start, 0u);
  EXPECT_EQ(out.error().end, 0u);
  EXPECT_EQ(to_string(out.error()), "Parse error at line 0, column 0: " + std::string(c.message));
}

INSTANTIATE_TEST_SUITE_P(
    Engine, RewriteKindCheck,
    ::testing::Values(
        KindCheckCase{"update_from", "UPDATE t SET a = 1 FROM u", DialectType::PostgreSQL, NodeKind::From,
                      kNonFromResult},
        KindCheckCase{"select_join", "SELECT * FROM t JOIN u ON a = b", DialectType::Generic, NodeKind::Join,
                      kNonJoinResult},
        KindCheckCase{"update_target", "UPDATE t SET a = 1", DialectType::Generic, NodeKind::Table, kNonTableResult},
        KindCheckCase{"delete_target", "DELETE FROM t WHERE a = 1", DialectType::Generic, NodeKind::Table,
                      kNonTableResult},
        KindCheckCase{"window_order", "SELECT SUM(x) OVER (ORDER BY o) FROM t", DialectType::Generic,
                      NodeKind::Ordered, kNonOrderedResult}),
    [](const ::testing::TestParamInfo<KindCheckCase>& info) { return std::string(info.param.name); });

TEST(RewriteKindCheck, FromOfASelectIsNoNode) {
  // The same step leaves a SELECT's FROM alone: no `from` node stands for it.
  Swapper s{NodeKind::From, {}};
  auto out = transform_bottom_up(parse_one_statement("SELECT a FROM t ORDER BY a"), s);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(std::count(s.seen.begin(), s.seen.end(), "from"), 0);
}

TEST(RewriteKindCheck, SelectOrderByIsTolerantOfWrongKinds) {
  // The ORDER BY of a SELECT keeps an item that the step turns into another kind.
  Swapper s{NodeKind::Ordered, {}};
  Expression tree = parse_one_statement("SELECT a FROM t ORDER BY a DESC");
  Expression copy = tree.clone();
  auto out = transform_bottom_up(std::move(tree), s);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(*out, copy);
}

// ---- tolerant fields keep their earlier values ----

struct TolerantCase {
  const char* name;
  const char* sql;
  DialectType dialect;
  const char* fail_on;  // the label of the node on which the step fails
};

class RewriteTolerant : public ::testing::TestWithParam<TolerantCase> {};

TEST_P(RewriteTolerant, FailingElementKeepsItsValue) {
  const TolerantCase& c = GetParam();
  Expression tree = parse_one_statement(c.sql, c.dialect);
  Expression copy = tree.clone();
  Recorder r;
  r.fail_on = c.fail_on;
  auto out = transform_bottom_up(std::move(tree), r);
  ASSERT_TRUE(out.ok()) << c.sql << ": " << out.error().message;
  EXPECT_EQ(*out, copy);
  // The rewrite went on: the statement itself reached the step last.
  ASSERT_FALSE(r.seen.empty());
  EXPECT_NE(r.seen.back(), c.fail_on);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, RewriteTolerant,
    ::testing::Values(TolerantCase{"case_when", "SELECT CASE WHEN bad THEN 1 ELSE 2 END", DialectType::Generic, "bad"},
                      TolerantCase{"select_order_by", "SELECT a FROM t ORDER BY bad", DialectType::Generic, "bad"},
                      TolerantCase{"select_order_item", "SELECT a FROM t ORDER BY b", DialectType::Generic, "ordered"},
                      TolerantCase{"select_cte", "WITH q AS (SELECT bad) SELECT * FROM q", DialectType::Generic,
                                   "bad"},
                      TolerantCase{"update_set", "UPDATE t SET a = bad", DialectType::Generic, "bad"},
                      TolerantCase{"update_order_by", "UPDATE t SET a = 1 ORDER BY bad LIMIT 1", DialectType::MySQL,
                                   "bad"}),
    [](const ::testing::TestParamInfo<TolerantCase>& info) { return std::string(info.param.name); });

TEST(RewriteTolerant, ToleratedFailureKeepsOtherRewrites) {
  // One WHEN condition fails and keeps its value; the other parts are rewritten.
  auto step = [](Expression e) -> Result<Expression> {
    if (Column* c = e.get_if<Column>()) {
      if (c->name.name == "w1") return CoreError::invalid_input("no");
      c->name.name += "'";
    }
    return e;
  };
  auto out = transform_bottom_up(case_expr(), step);
  ASSERT_TRUE(out.ok());
  const Case& c = out->as<Case>();
  EXPECT_EQ(*c.operand, col("op'"));
  EXPECT_EQ(c.whens[0].first, col("w1"));
  EXPECT_EQ(c.whens[0].second, col("t1'"));
  EXPECT_EQ(c.whens[1].first, col("w2'"));
  EXPECT_EQ(*c.else_, col("el'"));
}

TEST(RewriteTolerant, StrictFieldsOfTheSameKindFail) {
  // The operand of a CASE, and the WITH clause of an UPDATE, are strict.
  for (auto [sql, dialect] : {std::pair{"SELECT CASE bad WHEN 1 THEN 2 END", DialectType::Generic},
                              std::pair{"WITH q AS (SELECT bad) UPDATE t SET a = 1", DialectType::PostgreSQL}}) {
    Recorder r;
    r.fail_on = "bad";
    auto out = transform_bottom_up(parse_one_statement(sql, dialect), r);
    ASSERT_FALSE(out.ok()) << sql;
    EXPECT_EQ(out.error().message, "step failed on bad");
  }
}

// ---- the first error ends the rewrite ----

TEST(RewriteErrors, FailingAtEveryNodeEndsTheRewriteThere) {
  // For each n, a step failing at its n-th call: the error comes back unchanged and the step is
  // not called again. Run under the sanitizers, this also shows everything released on every path.
  const char* statements[] = {
      "SELECT a + b * c, CAST(x AS ARRAY<INT>) FROM t JOIN u ON t.id = u.id WHERE a AND b OR c ORDER BY d",
      "UPDATE t SET a = 1, b = c FROM u JOIN v ON u.x = v.y WHERE t.id = u.id RETURNING a",
      "WITH RECURSIVE q AS (SELECT 1 UNION ALL SELECT n + 1 FROM q) DELETE FROM t USING q WHERE t.n = q.n",
      "SELECT SUM(x) FILTER (WHERE y) OVER (PARTITION BY p ORDER BY o), COUNT(*) FROM t GROUP BY a HAVING b",
  };
  for (const char* sql : statements) {
    Expression tree = parse_one_statement(sql, DialectType::PostgreSQL);
    Recorder all;
    ASSERT_TRUE(transform_bottom_up(tree.clone(), all).ok()) << sql;
    for (std::size_t n = 1; n <= all.seen.size(); ++n) {
      Recorder r;
      r.fail_at = n;
      auto out = transform_bottom_up(tree.clone(), r);
      if (out.ok()) {
        // The failure was absorbed by a tolerant field; the rewrite went on to the end.
        EXPECT_GT(r.seen.size(), n) << sql << " n=" << n;
        continue;
      }
      EXPECT_EQ(r.seen.size(), n) << sql;
      EXPECT_EQ(out.error().message, "step failed on " + r.seen.back()) << sql;
    }
  }
}

TEST(RewriteErrors, ErrorOnTheDeepestLeafOfAChain) {
  Expression tree = col("first");
  for (int i = 0; i < 1000; ++i) tree = and_(std::move(tree), col("c" + std::to_string(i)));
  Recorder r;
  r.fail_on = "first";
  auto out = transform_bottom_up(std::move(tree), r);
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(r.seen, (Labels{"first"}));
}

// ---- kinds without arms and decomposability ----

TEST(RewriteEngine, KindsWithoutArmsReachTheStepAsTheyCame) {
  for (const char* sql : {"SELECT * FROM t PIVOT (SUM(a) FOR b IN (1, 2))", "VALUES (bad, 1)"}) {
    Expression tree = parse_one_statement(sql);
    Recorder r;
    r.fail_on = "bad";
    auto out = transform_bottom_up(std::move(tree), r);
    EXPECT_TRUE(out.ok()) << sql;
  }
  EXPECT_FALSE(has_child_arm(NodeKind::Interval));
  EXPECT_FALSE(has_child_arm(NodeKind::Merge));
  EXPECT_TRUE(has_child_arm(NodeKind::Cast));
}

TEST(RewriteEngine, StackDecomposableKinds) {
  struct Case {
    const char* sql;
    bool expected;
  };
  const Case cases[] = {
      {"SELECT a FROM t WHERE b GROUP BY c HAVING d LIMIT 1 OFFSET 2", true},
      {"SELECT a FROM t JOIN u ON x", false},
      {"SELECT a FROM t ORDER BY a", false},
      {"WITH q AS (SELECT 1) SELECT * FROM q", false},
      {"SELECT a FROM t WINDOW w AS (PARTITION BY b)", false},
      {"SELECT 1 UNION SELECT 2 LIMIT 3", true},
      {"SELECT 1 UNION SELECT 2 ORDER BY 1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_stack_decomposable(parse_one_statement(c.sql)), c.expected) << c.sql;
  EXPECT_TRUE(is_stack_decomposable(Expression::make<NodeKind::Star>(Star{})));
  // A present but empty clause counts as present.
  Select with_empty_settings;
  with_empty_settings.settings = std::vector<Expression>{};
  EXPECT_FALSE(is_stack_decomposable(Expression::make<NodeKind::Select>(std::move(with_empty_settings))));
  Select with_empty_windows;
  with_empty_windows.windows = std::vector<NamedWindow>{};
  EXPECT_FALSE(is_stack_decomposable(Expression::make<NodeKind::Select>(std::move(with_empty_windows))));
  // A subquery is taken apart whatever it carries.
  Subquery sub{.this_ = col("q")};
  sub.order_by = OrderBy{};
  EXPECT_TRUE(is_stack_decomposable(Expression::make<NodeKind::Subquery>(std::move(sub))));
  EXPECT_FALSE(is_stack_decomposable(col("a")));
  EXPECT_FALSE(is_stack_decomposable(cast_to(col("a"), int_t())));
  EXPECT_FALSE(is_stack_decomposable(case_expr()));
  EXPECT_FALSE(is_stack_decomposable(Expression::make<NodeKind::Ordered>(Ordered{.this_ = col("a")})));
  EXPECT_FALSE(is_stack_decomposable(Expression::make<NodeKind::Table>(TableRef{})));
  // The kinds beside the binary operators in the kind order are not taken apart.
  EXPECT_TRUE(is_stack_decomposable(bin<NodeKind::Gte>(col("a"), col("b"))));
  EXPECT_FALSE(is_stack_decomposable(bin<NodeKind::Match>(col("a"), col("b"))));
  EXPECT_FALSE(is_stack_decomposable(bin<NodeKind::PropertyEQ>(col("a"), col("b"))));
}

// ---- field templates ----

Join full_join() {
  Join j;
  j.this_ = col("jt");
  j.on = col("jon");
  j.match_condition = col("jm");
  j.pivots.push_back(col("p1"));
  j.pivots.push_back(col("p2"));
  j.pivots.push_back(col("p3"));
  j.using_.push_back(Identifier{.name = "u"});
  j.join_hint = "HASH";
  j.comments.push_back("c");
  j.nesting_group = 7;
  return j;
}

Expression update_with_joins() {
  Update u;
  u.table = TableRef{.name = Identifier{.name = "t"}};
  u.table_joins.push_back(full_join());
  u.set.emplace_back(Identifier{.name = "a"}, col("v"));
  u.from_clause = From{};
  u.from_clause->expressions.push_back(col("f1"));
  u.from_clause->expressions.push_back(col("f2"));
  u.where_clause = Where{.this_ = col("w")};
  u.returning.push_back(col("r"));
  u.output = OutputClause{};
  u.output->columns.push_back(col("o1"));
  u.output->into_table = col("oi");
  With with;
  with.ctes.push_back(Cte{.alias = Identifier{.name = "q"}, .this_ = col("cte")});
  with.search = col("search");
  u.with = std::move(with);
  u.limit = col("lim");
  OrderBy ob;
  ob.expressions.push_back(Ordered{.this_ = col("ord")});
  u.order_by = std::move(ob);
  return Expression::make<NodeKind::Update>(std::move(u));
}

INSTANTIATE_TEST_SUITE_P(
    Templates, RewriteOrder,
    ::testing::Values(
        // UPDATE: fields in declaration order; its joins through the join-field rewrite (pivots
        // included), its FROM as a `from` node, its WITH strict with the search clause last.
        OrderCase{"update_fields", update_with_joins,
                  {"table:t", "jt", "jon", "jm", "p1", "p2", "p3", "join", "v", "f1", "f2", "from", "w", "r", "o1",
                   "oi", "cte", "search", "lim", "ord", "ordered", "update"}},
        // The joins of a select: `this` and `on` only.
        OrderCase{"select_join_list",
                  [] {
                    Select sel;
                    sel.expressions.push_back(col("x"));
                    sel.joins.push_back(full_join());
                    return Expression::make<NodeKind::Select>(std::move(sel));
                  },
                  {"x", "jt", "jon", "join", "select"}},
        OrderCase{"aggregate_family",
                  [] {
                    AggFunc a{.this_ = col("x")};
                    a.filter = col("f");
                    a.order_by.push_back(Ordered{.this_ = col("o")});
                    a.having_max = std::pair<Expression, bool>(col("hm"), true);
                    a.limit = col("l");
                    return Expression::make<NodeKind::Sum>(std::move(a));
                  },
                  {"x", "f", "o", "hm", "l", "sum"}},
        OrderCase{"array_agg_only_this",
                  [] {
                    AggFunc a{.this_ = col("x")};
                    a.filter = col("f");
                    a.limit = col("l");
                    return Expression::make<NodeKind::ArrayAgg>(std::move(a));
                  },
                  {"x", "array_agg"}},
        OrderCase{"execute_arguments_before_parameters",
                  [] {
                    ExecuteStatement e{.this_ = col("proc")};
                    e.parameters.push_back(ExecuteParameter{.name = "p", .value = col("pv")});
                    e.arguments.push_back(col("arg"));
                    return Expression::make<NodeKind::Execute>(std::move(e));
                  },
                  {"proc", "arg", "pv", "execute"}},
        OrderCase{"table_when_and_changes",
                  [] {
                    TableRef t{.name = Identifier{.name = "t"}};
                    t.when = HistoricalData{.this_ = col("not_visited"), .kind = "AT", .expression = col("at")};
                    Changes ch;
                    ch.information = col("info");
                    ch.at_before = col("ab");
                    ch.end = col("end");
                    t.changes = std::move(ch);
                    t.hints.push_back(col("hint"));
                    return Expression::make<NodeKind::Table>(std::move(t));
                  },
                  {"at", "historical_data", "ab", "end", "changes", "table:t"}},
        OrderCase{"insert_rows_query_returning",
                  [] {
                    Insert ins;
                    ins.table = TableRef{.name = Identifier{.name = "target"}};
                    ins.values.resize(3);
                    ins.values[0].push_back(col("r1a"));
                    ins.values[0].push_back(col("r1b"));
                    ins.values[2].push_back(col("r3a"));
                    ins.query = col("q");
                    ins.returning.push_back(col("ret"));
                    ins.on_conflict = col("oc");
                    ins.source = col("not_visited");
                    return Expression::make<NodeKind::Insert>(std::move(ins));
                  },
                  {"r1a", "r1b", "r3a", "q", "ret", "oc", "insert"}},
        OrderCase{"struct_values_in_order",
                  [] {
                    Struct st;
                    st.fields.emplace_back(std::nullopt, col("v1"));
                    st.fields.emplace_back(std::string("n"), col("v2"));
                    return Expression::make<NodeKind::Struct>(std::move(st));
                  },
                  {"v1", "v2", "struct"}},
        OrderCase{"json_object_pairs",
                  [] {
                    JsonObjectFunc j;
                    j.pairs.emplace_back(col("k1"), col("v1"));
                    j.pairs.emplace_back(col("k2"), col("v2"));
                    return Expression::make<NodeKind::JsonObject>(std::move(j));
                  },
                  {"k1", "v1", "k2", "v2", "json_object"}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST(RewriteTemplates, JoinFieldStopsAtAFailingPivot) {
  Recorder r;
  r.fail_on = "p2";
  auto out = transform_join_field(full_join(), r);
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error().message, "step failed on p2");
  EXPECT_EQ(r.seen, (Labels{"jt", "jon", "jm", "p1", "p2"}));
}

TEST(RewriteTemplates, JoinFieldKeepsPlainFieldsAndTakesTheStepsJoin) {
  Recorder r;
  auto same = transform_join_field(full_join(), r);
  ASSERT_TRUE(same.ok());
  EXPECT_EQ(*same, full_join());

  auto other = [](Expression e) -> Result<Expression> {
    if (e.is(NodeKind::Join)) return Expression::make<NodeKind::Join>(Join{.this_ = col("other")});
    return e;
  };
  auto replaced = transform_join_field(full_join(), other);
  ASSERT_TRUE(replaced.ok());
  EXPECT_EQ(*replaced, Join{.this_ = col("other")});
}

TEST(RewriteTemplates, FromFieldAcceptsAnotherItemList) {
  auto step = [](Expression e) -> Result<Expression> {
    if (e.is(NodeKind::From)) return Expression::make<NodeKind::From>(From{});
    return e;
  };
  From from;
  from.expressions.push_back(col("a"));
  auto out = transform_from_field(std::move(from), step);
  ASSERT_TRUE(out.ok());
  EXPECT_TRUE(out->expressions.empty());
}

TEST(RewriteTemplates, WithClauseStopsAtTheFirstFailingCte) {
  With with;
  for (const char* q : {"q1", "q2", "q3"}) with.ctes.push_back(Cte{.alias = Identifier{.name = q}, .this_ = col(q)});
  with.search = col("search");
  Recorder r;
  r.fail_on = "q2";
  auto out = transform_with_clause(std::move(with), r);
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(r.seen, (Labels{"q1", "q2"}));
}

TEST(RewriteTemplates, OutputClauseStopsAtTheFirstFailingColumn) {
  OutputClause clause;
  for (const char* c : {"c1", "c2", "c3"}) clause.columns.push_back(col(c));
  clause.into_table = col("into");
  Recorder r;
  r.fail_on = "c2";
  auto out = transform_output_clause_field(std::move(clause), r);
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(r.seen, (Labels{"c1", "c2"}));
}

TEST(RewriteTemplates, TableRefListStopsAtAWrongKind) {
  std::vector<TableRef> tables;
  for (const char* n : {"a", "b", "c"}) tables.push_back(TableRef{.name = Identifier{.name = n}});
  std::vector<std::string> seen;
  auto step = [&](Expression e) -> Result<Expression> {
    seen.push_back(label(e));
    if (seen.back() == "table:b") return col("b");
    return e;
  };
  auto out = transform_table_ref_list(std::move(tables), step);
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error().message, kNonTableResult);
  EXPECT_EQ(seen, (Labels{"table:a", "table:b"}));
}

TEST(RewriteTemplates, OrderByItemsAreTolerant) {
  auto make = [] {
    OrderBy ob;
    ob.expressions.push_back(Ordered{.this_ = col("keep")});
    ob.expressions.push_back(Ordered{.this_ = col("flip")});
    ob.expressions.push_back(Ordered{.this_ = col("swap")});
    ob.expressions.push_back(Ordered{.this_ = and_(col("bad"), col("x"))});
    ob.siblings = true;
    ob.comments.push_back("note");
    return ob;
  };
  // The step fails on `bad` (the item keeps its expression as it was, the wrapper is still
  // offered), flips `desc` of the item whose expression is `flip`, turns the wrapper of `swap` into
  // a column (the item stays) and renames columns `x` to `y`.
  std::vector<std::string> seen;
  auto step = [&](Expression e) -> Result<Expression> {
    seen.push_back(label(e));
    if (Column* c = e.get_if<Column>()) {
      if (c->name.name == "bad") return CoreError::invalid_input("bad");
      if (c->name.name == "x") c->name.name = "y";
    }
    if (Ordered* o = e.get_if<Ordered>()) {
      if (o->this_ == col("flip")) {
        o->desc = true;
        o->with_fill = WithFill{.step = col("s")};
      }
      if (o->this_ == col("swap")) return col("swapped");
    }
    return e;
  };
  auto out = transform_order_by(make(), step);
  ASSERT_TRUE(out.ok());
  OrderBy expected = make();
  expected.expressions[1].desc = true;
  expected.expressions[1].with_fill = WithFill{.step = col("s")};
  EXPECT_EQ(*out, expected);
  EXPECT_EQ(seen, (Labels{"keep", "ordered", "flip", "ordered", "swap", "ordered", "bad", "ordered"}));
}

TEST(RewriteTemplates, WrappedClauseOfAnotherKindIsDropped) {
  // A `historical_data` node turned into a column: the table loses its `when`, no error, and its
  // `changes` is still visited.
  TableRef t{.name = Identifier{.name = "t"}};
  t.when = HistoricalData{.this_ = col("x"), .kind = "AT", .expression = col("at")};
  t.changes = Changes{.at_before = col("ab")};
  Swapper s{NodeKind::HistoricalData, {}};
  auto out = transform_bottom_up(Expression::make<NodeKind::Table>(std::move(t)), s);
  ASSERT_TRUE(out.ok());
  EXPECT_FALSE(out->payload<NodeKind::Table>().when.has_value());
  EXPECT_TRUE(out->payload<NodeKind::Table>().changes.has_value());
  EXPECT_EQ(s.seen, (Labels{"at", "historical_data", "ab", "changes", "table:t"}));
}

// ---- infallible steps ----

TEST(RewriteInfallible, SameResultWithoutDefensiveCopies) {
  // A renaming step run as an ordinary and as an infallible step gives the same trees.
  auto rename = [](Expression e) -> Result<Expression> {
    if (Column* c = e.get_if<Column>()) c->name.name += "_r";
    return e;
  };
  for (const char* sql : {"SELECT CASE WHEN a THEN b END FROM t ORDER BY c",
                          "WITH q AS (SELECT x FROM y) SELECT * FROM q JOIN r ON q.a = r.b",
                          "UPDATE t SET a = b + 1 FROM u WHERE t.id = u.id"}) {
    Expression tree = parse_one_statement(sql, DialectType::PostgreSQL);
    auto plain = transform_bottom_up(tree.clone(), rename);
    auto fast = transform_bottom_up(tree.clone(), StepRef::infallible(rename));
    ASSERT_TRUE(plain.ok() && fast.ok()) << sql;
    EXPECT_EQ(*plain, *fast) << sql;
  }
}

TEST(RewriteInfallible, BrokenPromiseIsPassedUp) {
  // An infallible step that fails anyway inside a tolerant field: the failure is not absorbed
  // (there is no earlier value left to keep).
  Recorder r;
  r.fail_on = "w1";
  auto out = transform_bottom_up(case_expr(), StepRef::infallible(r));
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error().message, "step failed on w1");
}

// ---- deep trees on a small stack ----

// Runs `f` on a thread with a 256 KiB stack.
void on_small_stack(std::function<void()> f) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  auto body = +[](void* p) -> void* {
    (*static_cast<std::function<void()>*>(p))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, body, &f), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

TEST(RewriteDeep, MillionTermAndChain) {
  on_small_stack([] {
    for (bool left_deep : {true, false}) {
      Expression tree = col("t0");
      for (int i = 1; i < 1000000; ++i)
        tree = left_deep ? and_(std::move(tree), col("t")) : and_(col("t"), std::move(tree));
      std::size_t calls = 0;
      std::string first;
      auto step = [&](Expression e) -> Result<Expression> {
        if (calls++ == 0) first = label(e);
        return e;
      };
      auto out = transform_bottom_up(std::move(tree), step);
      ASSERT_TRUE(out.ok());
      EXPECT_EQ(calls, 1999999u);
      EXPECT_EQ(first, left_deep ? "t0" : "t");
      EXPECT_TRUE(out->is(NodeKind::And));
    }
  });
}

TEST(RewriteDeep, HundredThousandNestingThroughNonFirstFields) {
  on_small_stack([] {
    // BETWEEN nested through `high` and CASE nested through `else_`: each level is a nested run.
    Expression between = col("leaf");
    for (int i = 0; i < 100000; ++i)
      between = Expression::make<NodeKind::Between>(
          Between{.this_ = col("v"), .low = col("lo"), .high = std::move(between)});
    Expression case_chain = col("leaf");
    for (int i = 0; i < 100000; ++i) {
      Case c;
      c.whens.emplace_back(col("w"), col("t"));
      c.else_ = std::move(case_chain);
      case_chain = Expression::make<NodeKind::Case>(std::move(c));
    }
    for (Expression* tree : {&between, &case_chain}) {
      std::string first;
      std::size_t calls = 0;
      auto step = [&](Expression e) -> Result<Expression> {
        if (calls++ == 0) first = label(e);
        return e;
      };
      auto out = transform_bottom_up(std::move(*tree), step);
      ASSERT_TRUE(out.ok());
      EXPECT_EQ(calls, 300001u);
      // BETWEEN visits v and lo before going down `high`; CASE visits its WHEN pair first.
      EXPECT_EQ(first, tree == &between ? "v" : "w");
    }
  });
}

TEST(RewriteDeep, HundredThousandNestingThroughTolerantFields) {
  // CASE nested through its WHEN conditions: with an infallible step no level copies its subtree.
  on_small_stack([] {
    Expression tree = col("leaf");
    for (int i = 0; i < 100000; ++i) {
      Case c;
      c.whens.emplace_back(std::move(tree), col("t"));
      tree = Expression::make<NodeKind::Case>(std::move(c));
    }
    std::size_t calls = 0;
    auto step = [&](Expression e) -> Result<Expression> {
      ++calls;
      return e;
    };
    auto out = transform_bottom_up(std::move(tree), StepRef::infallible(step));
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(calls, 200001u);
  });
}

TEST(RewriteDeep, DeeplyNestedDataType) {
  // A cast to an array nested 100,000 deep: the step sees every level, outer first.
  on_small_stack([] {
    DataType type = int_t();
    for (int i = 0; i < 100000; ++i) type = array_of(std::move(type));
    std::size_t calls = 0;
    std::string last_type;
    auto step = [&](Expression e) -> Result<Expression> {
      ++calls;
      if (e.is(NodeKind::DataType)) last_type = label(e);
      return e;
    };
    auto out = transform_bottom_up(cast_to(col("x"), std::move(type)), step);
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(calls, 100003u);
    EXPECT_EQ(last_type, "int");
  });
}

TEST(RewriteDeep, ErrorDeepInsideANestingReleasesEverything) {
  on_small_stack([] {
    Expression tree = col("bad");
    for (int i = 0; i < 100000; ++i)
      tree = Expression::make<NodeKind::Between>(Between{.this_ = col("v"), .low = col("lo"), .high = std::move(tree)});
    Recorder r;
    r.fail_on = "bad";
    auto out = transform_bottom_up(std::move(tree), r);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error().message, "step failed on bad");
  });
}

}  // namespace
}  // namespace zsql
