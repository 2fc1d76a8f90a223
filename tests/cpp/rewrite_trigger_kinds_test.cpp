// Trigger kinds: the kinds a tree holds, the engine's step filter, and the declarations of the
// transpile passes held against the real passes over corpora of statements and dialect pairs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialects/dialect.hpp"
#include "function_registry/function_registry.hpp"
#include "lib/transpile.hpp"
#include "parser_test_util.hpp"
#include "rewrite/engine.hpp"
#include "rewrite/kind_set.hpp"
#include "support/sql_corpus.hpp"

namespace zsql {
namespace {

using K = NodeKind;
using D = DialectType;

Expression parse_one(std::string_view sql, D dialect = D::Generic) {
  auto r = test::parse_statements(sql, dialect);
  EXPECT_TRUE(r.ok() && !r->empty()) << sql;
  if (!r.ok() || r->empty()) return Expression();
  return std::move(r->front());
}

// Turns the audit on for one test and gives back what it found.
class Audit {
 public:
  Audit() {
    kind_audit::take_reports();
    kind_audit::enable(true);
  }
  ~Audit() { kind_audit::enable(false); }
  std::vector<std::string> reports() { return kind_audit::take_reports(); }
};

TEST(KindSet, SetOperations) {
  KindSet a{K::Select, K::Literal};
  KindSet b{K::Literal};
  KindSet c{K::Join};
  EXPECT_TRUE(a.contains(K::Select));
  EXPECT_FALSE(a.contains(K::Join));
  EXPECT_TRUE(a.intersects(b));
  EXPECT_FALSE(a.intersects(c));
  EXPECT_TRUE((a | c).contains(K::Join));
  EXPECT_FALSE(a.is_every());
  EXPECT_TRUE(KindSet::every().is_every());
  // The last kind of the enumeration lives in the last word.
  K last = static_cast<K>(kKindCount - 1);
  EXPECT_TRUE(KindSet{last}.contains(last));
  EXPECT_FALSE(KindSet{last}.intersects(a));
}

// The kinds of a tree include those under which the engine hands records to a step.
TEST(KindSet, TreeKindsIncludeRecordsTheEngineHandsOver) {
  struct Case {
    const char* sql;
    std::vector<K> present;
    std::vector<K> absent;
  } cases[] = {
      {"SELECT a FROM t JOIN u ON t.x = u.x ORDER BY a",
       {K::Select, K::Column, K::From, K::Join, K::Table, K::Ordered, K::Eq},
       {K::DataType, K::Literal, K::Cast}},
      {"SELECT CAST(a AS ARRAY<INT>)", {K::Select, K::Cast, K::DataType, K::Column}, {K::From, K::Join, K::Ordered}},
      {"SELECT 1", {K::Select, K::Literal}, {K::Column, K::From}},
      {"UPDATE t SET a = 1", {K::Update, K::Table, K::Literal}, {K::Select}},
      // Clauses held as records count as their kinds too.
      {"WITH c AS (SELECT 1) SELECT a FROM c GROUP BY a", {K::With, K::Cte, K::GroupBy}, {K::Having, K::Qualify}},
      {"SELECT a FROM t QUALIFY a > 1", {K::Qualify, K::From}, {K::GroupBy, K::Join}},
  };
  for (const Case& c : cases) {
    Expression tree = parse_one(c.sql, D::BigQuery);
    KindSet kinds = kinds_in(tree);
    for (K k : c.present) EXPECT_TRUE(kinds.contains(k)) << c.sql << ": " << kind_name(k);
    for (K k : c.absent) EXPECT_FALSE(kinds.contains(k)) << c.sql << ": " << kind_name(k);
  }
}

TEST(KindSet, TreeKindsAreTakenOnceUntilForgotten) {
  Expression tree = parse_one("SELECT a FROM t");
  TreeKinds kinds;
  EXPECT_TRUE(kinds.may_change(tree, {K::Column}));
  EXPECT_FALSE(kinds.may_change(tree, {K::Literal}));
  EXPECT_TRUE(kinds.may_change(tree, KindSet::every()));
  tree = parse_one("SELECT 1");
  EXPECT_TRUE(kinds.may_change(tree, {K::Column}));  // still the kinds of the first tree
  kinds.forget();
  EXPECT_FALSE(kinds.may_change(tree, {K::Column}));
  EXPECT_TRUE(kinds.may_change(tree, {K::Literal}));
}

// A pass that also needs a kind runs only where the tree holds it; a root-scoped pass looks at the
// root alone.
TEST(KindSet, NeedsAndRootScope) {
  Expression grouped = parse_one("SELECT a FROM t GROUP BY a");
  Expression plain = parse_one("SELECT a FROM (SELECT 1 AS a) AS s");
  TreeKinds g, p;
  const KindSet select{K::Select};
  const KindSet group_by{K::GroupBy};
  EXPECT_TRUE(g.may_change(grouped, select, TriggerScope::Tree, group_by));
  EXPECT_FALSE(p.may_change(plain, select, TriggerScope::Tree, group_by));
  EXPECT_TRUE(p.may_change(plain, {K::Subquery}));
  EXPECT_FALSE(p.may_change(plain, {K::Subquery}, TriggerScope::Root));
  EXPECT_TRUE(p.may_change(plain, select, TriggerScope::Root));
}

// The engine calls a filtered step only for nodes of its kinds, in the usual order, and still
// descends through every other node.
TEST(KindSet, FilteredStepSeesOnlyItsKinds) {
  Expression tree = parse_one("SELECT f(a + 1), 2 FROM t WHERE b = 3");
  std::vector<std::string> seen;
  auto step = [&](Expression node) -> Result<Expression> {
    seen.emplace_back(node.kind_name());
    if (node.is(K::Literal)) return Expression::make<K::Null>();
    return node;
  };
  static constexpr KindSet kLiterals{K::Literal};
  auto out = transform_bottom_up(tree.clone(), StepRef(step).only(kLiterals));
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(seen, (std::vector<std::string>{"literal", "literal", "literal"}));
  auto unfiltered = transform_bottom_up(std::move(tree), StepRef(step));
  ASSERT_TRUE(unfiltered.ok());
  EXPECT_EQ(*out, *unfiltered);
}

// With literal forms named as well, the step sees the literals of those forms alone (other kinds
// as before), and one that changes a literal of another form is caught by the audit.
TEST(KindSet, LiteralFormsFilterLiterals) {
  Expression tree = parse_one("SELECT 1, 'a', DATE '2020-01-01', f(x'ff', 2) FROM t WHERE b = TIMESTAMP '2020-01-01'",
                              D::PostgreSQL);
  std::vector<std::string> seen;
  auto step = [&](Expression node) -> Result<Expression> {
    if (node.is(K::Literal)) seen.emplace_back(std::to_string(node.as<Literal>().index()));
    else seen.emplace_back(node.kind_name());
    return node;
  };
  static constexpr KindSet kKinds{K::Literal, K::Eq};
  using Form = Literal::Tag;
  auto out = transform_bottom_up(tree.clone(),
                                 StepRef(step).only(kKinds, LiteralForms{Form::Date, Form::HexString, Form::Timestamp}));
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(*out, tree);
  auto idx = [](Form f) { return std::to_string(static_cast<int>(f)); };
  EXPECT_EQ(seen, (std::vector<std::string>{idx(Form::Date), idx(Form::HexString), idx(Form::Timestamp), "eq"}));

  Audit audit;
  auto numbers_to_null = [](Expression node) -> Result<Expression> {
    if (node.is(K::Literal) && node.as<Literal>().is<Literal::Number>()) return Expression::make<K::Null>();
    return node;
  };
  ASSERT_TRUE(transform_bottom_up(tree.clone(), StepRef(numbers_to_null).only(kKinds, LiteralForms{Form::String})).ok());
  EXPECT_EQ(audit.reports().size(), 2u);
  ASSERT_TRUE(transform_bottom_up(std::move(tree), StepRef(numbers_to_null).only(kKinds, LiteralForms{Form::Number})).ok());
  EXPECT_TRUE(audit.reports().empty());
}

// The audit catches a declaration that leaves out a kind the step changes.
TEST(KindSet, AuditReportsAStepThatChangesAnUndeclaredKind) {
  Audit audit;
  Expression tree = parse_one("SELECT 1 + 2");
  auto step = [](Expression node) -> Result<Expression> {
    if (node.is(K::Literal)) return Expression::make<K::Null>();
    return node;
  };
  static constexpr KindSet kColumns{K::Column};
  ASSERT_TRUE(transform_bottom_up(std::move(tree), StepRef(step).only(kColumns)).ok());
  EXPECT_EQ(audit.reports().size(), 2u);
}

// ---- The declarations of the transpile passes, over corpora.

std::vector<std::string> corpus() {
  std::vector<std::string> out = {
      "SELECT a FROM t WHERE x LIKE ANY ('a%', 'b%') AND NOT y ILIKE ALL ('c', 'd')",
      "SELECT a FROM t WHERE (x = 1 OR y = 2) AND z /* c */ = 3",
      "SELECT DISTINCT ON (a) a, b FROM t ORDER BY a, b",
      "SELECT a FROM t QUALIFY ROW_NUMBER() OVER (PARTITION BY a ORDER BY b) = 1",
      "SELECT * FROM t1 LEFT SEMI JOIN t2 ON t1.a = t2.a LEFT ANTI JOIN t3 ON t1.b = t3.b",
      "SELECT * FROM UNNEST(GENERATE_SERIES(1, 10)) AS s(x)",
      "SELECT GENERATE_DATE_ARRAY('2020-01-01', '2020-02-01', INTERVAL 1 DAY), ARRAY_SIZE(GENERATE_DATE_ARRAY(a, b))",
      "SELECT CURRENT_TIME, CURRENT_TIME(3), LOCALTIME, REPEAT(' ', 3), RANDOM(), UNIFORM(1, 10, RANDOM(5))",
      "SELECT ISNULL(JSON_QUERY(j, '$.a'), JSON_VALUE(j, '$.b')), DATE_BIN(INTERVAL '15 minutes', ts, o)",
      "SELECT int4(a), text(b), FORMAT('%s-%s', a, b), TRIM(LEADING 'x' FROM s), SUBSTRING(s, 2)",
      "SELECT COUNT(*), COUNT(DISTINCT a), SUM(x) FILTER (WHERE y > 0) FROM t GROUP BY DISTINCT ROLLUP (a, b)",
      "SELECT (a, b) = (SELECT 1, 2), CAST('\\x41' AS BYTEA), CAST(i AS INTERVAL) FROM ONLY t",
      "CREATE TABLE t (a TIMESTAMPTZ DEFAULT \"x\", b VARCHAR(10), c BIT(3))",
      "CREATE FUNCTION f() RETURNS INT SET search_path TO 'x' AS 'SELECT 1' LANGUAGE sql",
      "WITH c AS MATERIALIZED (SELECT 1) SELECT * FROM c",
      "SELECT [STRUCT(1 AS a), STRUCT(2)], x FROM UNNEST([1, 2]) AS x, t, UNNEST(t.arr) AS y",
      "SELECT a FROM t LATERAL VIEW POSEXPLODE(arr) p AS i, v",
      // Literals of every form, for the steps that change some forms only.
      "SELECT 1, 'a\\nb', x'ff', 0xff, b'101', e'a\\tb', e'tab\there', N'x', DATE '2020-01-01', TIME '10:00:00', "
      "TIMESTAMP '2020-01-01 00:00:00', $$q$$, r'x\\y', '''t''' FROM t WHERE d = DATETIME '2020-01-01 00:00:00'",
  };
  for (std::string& statement : test_support::roundtrip_and_tpch_statements()) out.push_back(std::move(statement));
  return out;
}

// Every statement of the corpus, every pair of dialects, at the default level and at "raise":
// no skipped step or pass would have changed anything.
TEST(TriggerKinds, DeclarationsHoldOverTheCorpusForEveryPair) {
  Audit audit;
  std::vector<std::string> found;
  for (const std::string& sql : corpus()) {
    for (int r = 0; r < kDialectCount; ++r) {
      for (int w = 0; w < kDialectCount; ++w) {
        TranspileOptions options;
        options.unsupported_level = (r + w) % 2 ? UnsupportedLevel::Raise : UnsupportedLevel::Warn;
        (void)run_transpile(dialect_for_type(static_cast<D>(r)), sql, dialect_for_type(static_cast<D>(w)), options);
        for (std::string& report : audit.reports())
          if (found.size() < 20)
            found.push_back(report + " [" + std::string(dialect_type_to_string(static_cast<D>(r))) + " -> " +
                            std::string(dialect_type_to_string(static_cast<D>(w))) + "] " + sql.substr(0, 120));
      }
    }
  }
  EXPECT_TRUE(found.empty()) << [&] {
    std::string all;
    for (const auto& f : found) all += f + "\n";
    return all;
  }();
}

// Every function name the registry knows, with a few argument shapes, read and written in a
// spread of dialects: the per-node transforms see most of their kinds here.
TEST(TriggerKinds, DeclarationsHoldOverEveryKnownFunction) {
  auto built = build_function_registry_tables(builtin_function_registry_lists());
  ASSERT_TRUE(built.ok());
  const auto& t = built.value();
  std::vector<std::string> names;
  for (const auto& e : t.function_name_registry) names.emplace_back(e.first);
  for (const auto& e : t.canonical_typed_function_specs) names.emplace_back(e.first);
  for (const auto& e : t.typed_function_aliases) names.emplace_back(e.first);
  t.aggregate_function_names.for_each([&](std::string_view n) { names.emplace_back(n); });
  const char* const args[] = {"a", "a, b", "'x', 1, NULL", "DISTINCT a", "'2020-01-01', d", "a ORDER BY b"};
  Audit audit;
  std::vector<std::string> found;
  size_t i = 0;
  for (const std::string& name : names) {
    for (const char* a : args) {
      std::string sql = "SELECT " + name + "(" + a + ") FROM t";
      for (int k = 0; k < 3; ++k, ++i) {
        auto read = static_cast<D>(i % kDialectCount);
        auto write = static_cast<D>((i * 7 + k * 11) % kDialectCount);
        (void)run_transpile(dialect_for_type(read), sql, dialect_for_type(write), TranspileOptions{});
        for (std::string& report : audit.reports())
          if (found.size() < 20) found.push_back(report + " " + sql);
      }
    }
  }
  EXPECT_TRUE(found.empty()) << [&] {
    std::string all;
    for (const auto& f : found) all += f + "\n";
    return all;
  }();
}

}  // namespace
}  // namespace zsql
