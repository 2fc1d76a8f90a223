#include "builder/builder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "generator/generator.hpp"

namespace zsql::builder {
namespace {

using E = BuilderExpr;
using O = BuilderOp;

E sql(const char* text) { return E::Sql{text}; }
E value(BuilderLiteral v) { return E::Value{std::move(v)}; }
std::vector<E> specs(std::initializer_list<const char*> texts) {
  std::vector<E> out;
  for (const char* t : texts) out.push_back(sql(t));
  return out;
}

std::string run(BuilderPlan plan, std::string_view dialect = "") {
  auto r = build_from_plan(dialect, std::move(plan));
  if (!r.ok()) return "error: " + r.error().message;
  auto text = generate_sql_default(*r);
  return text.ok() ? *text : "generate error: " + text.error().message;
}

BuilderPlan select_plan(std::initializer_list<const char*> projections, std::vector<BuilderOp> ops) {
  return BuilderPlan{std::move(ops), E::Select{specs(projections)}};
}

TEST(Builder, PlansGiveTheirStatements) {
  std::vector<O> ops;
  ops.push_back(O::From{sql("t")});
  ops.push_back(O::Where{specs({"x > 1"}), true});
  ops.push_back(O::Where{specs({"y < 2"}), true});
  ops.push_back(O::OrderBy{specs({"a DESC"}), true});
  ops.push_back(O::Limit{value(std::int64_t{5})});
  ops.push_back(O::Limit{value(std::int64_t{10})});
  EXPECT_EQ(run(select_plan({"a", "b"}, std::move(ops))), "SELECT a, b FROM t WHERE x > 1 AND y < 2 ORDER BY a DESC LIMIT 10");

  std::vector<O> joins;
  joins.push_back(O::From{E::Table{"db.t"}});
  joins.push_back(O::Join{sql("u, v"), sql("t.k = u.k"), BuilderJoinType::Left});
  joins.push_back(O::GroupBy{specs({"a"}), true});
  joins.push_back(O::Having{specs({"COUNT(*) > 1"}), true});
  joins.push_back(O::Distinct{true});
  EXPECT_EQ(run(select_plan({"a"}, std::move(joins))),
            "SELECT DISTINCT a FROM db.t LEFT JOIN u ON t.k = u.k GROUP BY a HAVING COUNT(*) > 1");

  // A plan whose first operation is a set operation reads its base as a whole statement.
  std::vector<O> unions;
  unions.push_back(O::Union{sql("SELECT 2"), false});
  EXPECT_EQ(run(BuilderPlan{std::move(unions), sql("SELECT 1")}), "SELECT 1 UNION ALL SELECT 2");

  std::vector<O> wrap;
  wrap.push_back(O::From{sql("t")});
  wrap.push_back(O::Subquery{"s"});
  EXPECT_EQ(run(select_plan({"a"}, std::move(wrap))), "(SELECT a FROM t) AS s");

  std::vector<O> ctas;
  ctas.push_back(O::Ctas{"s.n", true, false});
  EXPECT_EQ(run(select_plan({"1"}, std::move(ctas))), "CREATE OR REPLACE TABLE s.n AS SELECT 1");
}

TEST(Builder, Failures) {
  struct Case {
    const char* name;
    BuilderPlan plan;
    std::string_view dialect;
    const char* error;
  };
  std::vector<Case> cases;
  auto ops1 = [](O op) {
    std::vector<O> v;
    v.push_back(std::move(op));
    return v;
  };
  cases.push_back({"unknown dialect", BuilderPlan{{}, sql("1")}, "nope", "error: unknown dialect: nope"});
  cases.push_back({"set operation on a column", BuilderPlan{ops1(O::Union{sql("SELECT ("), true}), E::Column{"c"}}, "",
                   "error: set operations require query expressions"});
  cases.push_back({"limit on a column", BuilderPlan{ops1(O::Limit{value(std::int64_t{1})}), E::Column{"c"}}, "",
                   "error: limit is not supported for column"});
  cases.push_back({"empty expression", BuilderPlan{{}, sql("")}, "", "error: SQL expression is empty"});
  cases.push_back({"fragment that is a union", BuilderPlan{{}, sql("1 UNION SELECT 2")}, "",
                   "error: failed to parse SQL expression fragment"});
  cases.push_back({"no conditions", select_plan({"a"}, ops1(O::Where{{}, true})), "", "error: at least one condition is required"});
  cases.push_back({"two statements", BuilderPlan{ops1(O::Union{sql("SELECT 1; SELECT 2"), true}), sql("SELECT 1")}, "",
                   "error: builder SQL must contain exactly one statement"});
  cases.push_back({"when on a select", select_plan({"a"}, ops1(O::When{sql("x"), sql("y")})), "",
                   "error: when is not supported for select"});
  cases.push_back({"ctas on a column", BuilderPlan{ops1(O::Ctas{"t", false, false}), E::Column{"c"}}, "",
                   "error: ctas requires a query expression"});
  for (Case& c : cases) EXPECT_EQ(run(std::move(c.plan), c.dialect), c.error) << c.name;
}

TEST(Builder, SpecsCompileToNodes) {
  auto one = [](E spec) { return run(BuilderPlan{{}, std::move(spec)}); };
  EXPECT_EQ(one(sql("a + 1, b")), "a + 1");
  EXPECT_EQ(one(E::Column{"t.c"}), "t.c");
  EXPECT_EQ(one(E::Column{"a.b.c"}), "a.b.c");
  EXPECT_EQ(one(E::Column{"my col"}), "\"my col\"");
  EXPECT_EQ(one(E::Binary{BuilderBinaryOp::Add, boxed(value(std::int64_t{1})), boxed(value(std::int64_t{2}))}), "1 + 2");
  EXPECT_EQ(one(E::Unary{BuilderUnaryOp::IsNotNull, boxed(E::Column{"x"})}), "NOT x IS NULL");
  EXPECT_EQ(one(E::Alias{boxed(E::Column{"x"}), "y"}), "x AS y");
  EXPECT_EQ(one(E::Cast{boxed(E::Column{"x"}), " integer "}), "CAST(x AS INT)");
  EXPECT_EQ(one(E::Cast{boxed(E::Column{"x"}), "VARCHAR(10)"}), "CAST(x AS VARCHAR(10))");
  EXPECT_EQ(one(E::Extract{"dow", boxed(E::Column{"d"})}), "EXTRACT(DOW FROM d)");
  EXPECT_EQ(one(E::Function{"COUNT", {}}), "COUNT()");
  EXPECT_EQ(one(value(std::string("it's"))), "'it''s'");
  EXPECT_EQ(one(value(std::monostate{})), "NULL");
  EXPECT_EQ(one(E::Builtin{BuiltinFunction::CountStar, {}}), "COUNT(*)");
  EXPECT_EQ(one(E::Builtin{BuiltinFunction::Sqrt, [] {
                              std::vector<E> v;
                              v.push_back(sql("a"));
                              v.push_back(sql("b"));
                              return v;
                            }()}),
            "error: Sqrt expects 1 argument(s), got 2");
  EXPECT_EQ(one(E::Builtin{BuiltinFunction::ConcatWs, {}}), "error: ConcatWs expects at least one argument");
  EXPECT_EQ(one(E::Builtin{BuiltinFunction::Substring, specs({"a"})}), "error: Substring expects 2 or 3 arguments, got 1");
  EXPECT_EQ(one(E::Insert{"t", {"a", "b c"}, boxed(sql("VALUES (1, 2), (3, 4)"))}), "INSERT INTO t (a, \"b c\") VALUES (1, 2), (3, 4)");
  EXPECT_EQ(one(E::Update{"t", [] {
                              BuilderAssignments a;
                              a.emplace_back("x", value(std::int64_t{1}));
                              return a;
                            }(),
                            std::nullopt, boxed(sql("id = 2"))}),
            "UPDATE t SET x = 1 WHERE id = 2");
}

TEST(Builder, NumbersFromDoubles) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{1.0, "1"}, {2.5, "2.5"}, {0.1, "0.1"}, {1e21, "1000000000000000000000"}, {1e-7, "0.0000001"},
               {-0.0, "-0"}, {std::numeric_limits<double>::quiet_NaN(), "NaN"}, {-INFINITY, "-inf"}};
  for (const Case& c : cases)
    EXPECT_EQ(number_from_f64(c.value).payload<NodeKind::Literal>().get_if<Literal::Number>()->value, c.text);
}

TEST(Builder, IdentifierQuoting) {
  struct Case {
    const char* name;
    bool quoted;
  } cases[] = {{"abc", false}, {"Select", false}, {"_x1", false}, {"*", false}, {"1a", true},
               {"a-b", true},  {"a b", true},     {"", true},      {"\u00e9t\u00e9", true}};
  for (const Case& c : cases) EXPECT_EQ(identifier_from_name(c.name).quoted, c.quoted) << c.name;
  TableRef ref = table_ref_from_name("c.s.t");
  EXPECT_EQ(ref.catalog->name, "c");
  EXPECT_EQ(ref.schema->name, "s");
  EXPECT_EQ(ref.name.name, "t");
}

TEST(Builder, MergeActions) {
  std::vector<O> ops;
  ops.push_back(O::MergeUsing{sql("s"), sql("t.id = s.id")});
  BuilderAssignments set;
  set.emplace_back("v", sql("s.v"));
  ops.push_back(O::WhenMatchedUpdate{std::move(set), std::nullopt});
  ops.push_back(O::WhenNotMatchedInsert{{"id", "v"}, specs({"s.id", "s.v"}), std::nullopt});
  EXPECT_EQ(run(BuilderPlan{std::move(ops), E::MergeInto{"t"}}),
            "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET v = s.v WHEN NOT MATCHED THEN INSERT (id, v) VALUES (s.id, s.v)");
}

}  // namespace
}  // namespace zsql::builder
