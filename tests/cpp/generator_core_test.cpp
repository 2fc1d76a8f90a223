#include <gtest/gtest.h>
#include <pthread.h>

#include "generator_test_util.hpp"
#include "lib/generate_stage.hpp"
#include "support/ast_kind_checks.hpp"

namespace zsql {
namespace {

using namespace gen_test;

Tweak level(UnsupportedLevel l, uint64_t max = 3) {
  return [l, max](GeneratorConfig& c) {
    c.unsupported_level = l;
    c.max_unsupported = max;
  };
}

// x CAST to an Oracle type: for MySQL each of these records one distinct loss message.
Expression cast_to_oracle(OracleDataType t) {
  Cast c;
  c.this_ = ident("x");
  c.to = DataType(DataType::Oracle{std::move(t)});
  return Expression::make<K::Cast>(std::move(c));
}

// AND of the given operands, left-deep.
Expression and_all(std::vector<Expression> items) {
  Expression out = std::move(items[0]);
  for (std::size_t i = 1; i < items.size(); ++i) out = bin(K::And, std::move(out), std::move(items[i]));
  return out;
}

Expression four_lossy_casts() {
  using O = OracleDataType;
  return and_all(list(cast_to_oracle(O::RowId{}), cast_to_oracle(O::Number{}), cast_to_oracle(O::IntervalYearToMonth{}),
                      cast_to_oracle(O::IntervalDayToSecond{})));
}

constexpr std::string_view kW14 = "Oracle ROWID physical row identity is reduced to its text representation";
constexpr std::string_view kW1 = "Oracle NUMBER without precision or scale has no exact MySQL mapping";
constexpr std::string_view kW9 = "Oracle INTERVAL YEAR TO MONTH has no native target column type";

TEST(GeneratorCore, RaiseListsTheFirstMessagesAndCountsTheRest) {
  struct Case {
    uint64_t max;
    std::string expected;
  } cases[] = {
      {3, std::string(kW14) + "; " + std::string(kW1) + "; " + std::string(kW9) + "; ... and 1 more"},
      {0, std::string(kW14) + "; ... and 3 more"},
      {1, std::string(kW14) + "; ... and 3 more"},
      {4, std::string(kW14) + "; " + std::string(kW1) + "; " + std::string(kW9) + "; " +
              "Oracle INTERVAL DAY TO SECOND has no native target column type"},
  };
  Expression tree = four_lossy_casts();
  for (const Case& c : cases) {
    auto r = run(D::MySQL, tree, level(UnsupportedLevel::Raise, c.max));
    ASSERT_FALSE(r.ok()) << c.max;
    EXPECT_EQ(r.error().kind, CoreError::Kind::Generate);
    EXPECT_EQ(r.error().message, c.expected) << c.max;
  }
}

TEST(GeneratorCore, RecordedWarningsLeaveTheTextAloneBelowRaise) {
  Expression tree = four_lossy_casts();
  for (UnsupportedLevel l : {UnsupportedLevel::Ignore, UnsupportedLevel::Warn}) {
    Generator g(settings_for(D::MySQL, level(l)));
    auto r = g.generate(tree);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r,
              "CAST(x AS CHAR(18)) AND CAST(x AS DECIMAL(65, 30)) AND CAST(x AS VARCHAR(30)) AND "
              "CAST(x AS VARCHAR(30))");
    EXPECT_EQ(g.unsupported_messages.size(), 4u);
  }
  auto r = run(D::MySQL, tree, level(UnsupportedLevel::Immediate));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, kW14);
}

TEST(GeneratorCore, ReportedConstructsBecomeCommentsOrErrors) {
  Expression joins = and_all(list(Expression::make<K::Join>(Join{}), Expression::make<K::With>(With{})));
  for (UnsupportedLevel l : {UnsupportedLevel::Ignore, UnsupportedLevel::Warn})
    EXPECT_EQ(sql(D::PostgreSQL, joins, level(l)), "/* unsupported expression */ AND /* unsupported expression */");
  EXPECT_EQ(sql(D::PostgreSQL, joins, level(UnsupportedLevel::Raise)),
            "ERROR: unsupported expression; unsupported expression");
  EXPECT_EQ(sql(D::PostgreSQL, joins, level(UnsupportedLevel::Immediate)), "ERROR: unsupported expression");
}

TEST(GeneratorCore, ReportedMessageCannotCloseItsComment) {
  Generator g(settings_for(D::Generic));
  ASSERT_TRUE(g.report_unsupported("bad */ name /* here").ok());
  EXPECT_EQ(g.output, "/* bad * / name / * here */");
  EXPECT_EQ(g.unsupported_messages.at(0), "bad */ name /* here");
}

// A name inside `levels` parentheses: its depth (the root has depth 0) is `levels`.
Expression nested_parens(std::size_t levels) {
  Expression e = ident("x");
  for (std::size_t i = 0; i < levels; ++i) e = paren(std::move(e));
  return e;
}

// A name inside `levels` CASE expressions (CASE WHEN c THEN ... END), written pretty.
Expression nested_cases(std::size_t levels) {
  Expression e = ident("x");
  for (std::size_t i = 0; i < levels; ++i) {
    Case c;
    c.whens.emplace_back(ident("c"), std::move(e));
    e = Expression::make<K::Case>(std::move(c));
  }
  return e;
}

struct DeepRun {
  D dialect;
  std::size_t levels;
  Expression (*build)(std::size_t);
  bool pretty = false;
  bool ok = false;
  std::size_t length = 0;
};

void* deep_on_thread(void* arg) {
  auto* run_arg = static_cast<DeepRun*>(arg);
  Expression tree = run_arg->build(run_arg->levels);
  bool pretty_on = run_arg->pretty;
  auto r = run(run_arg->dialect, tree, [pretty_on](GeneratorConfig& c) { c.pretty = pretty_on; });
  run_arg->ok = r.ok();
  if (r.ok()) run_arg->length = r->size();
  return nullptr;
}

void run_on_small_stack(DeepRun& arg) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t t;
  ASSERT_EQ(pthread_create(&t, &attr, deep_on_thread, &arg), 0);
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
}

TEST(GeneratorCore, TreeAtTheDepthLimitGeneratesOnASmallStack) {
  for (auto [dialect, limit] : {std::pair{D::PostgreSQL, std::size_t{512}}, std::pair{D::ClickHouse, std::size_t{4096}}}) {
    DeepRun arg{dialect, limit, nested_parens};
    run_on_small_stack(arg);
    EXPECT_TRUE(arg.ok) << dialect_type_to_string(dialect);
    EXPECT_EQ(arg.length, 2 * limit + 1);

    DeepRun cases{dialect, limit, nested_cases, true};
    run_on_small_stack(cases);
    EXPECT_TRUE(cases.ok) << dialect_type_to_string(dialect);

    auto too_deep = run(dialect, nested_parens(limit + 1));
    ASSERT_FALSE(too_deep.ok());
    EXPECT_EQ(too_deep.error().kind, CoreError::Kind::Generate);
    EXPECT_EQ(too_deep.error().message.rfind("E_GUARD_AST_DEPTH_EXCEEDED", 0), 0u) << too_deep.error().message;
  }
}

TEST(GeneratorCore, DeepChainsAndTypesNeedNoDepthLimitOfTheirOwn) {
  // A left-deep arithmetic chain and a deeply nested type, written without the tree guard.
  Expression sum = ident("a0");
  for (int i = 1; i < 20000; ++i) sum = bin(K::Add, std::move(sum), ident("a"));
  DataType type = DataType(DataType::Int{});
  for (int i = 0; i < 20000; ++i) type = DataType(DataType::Array{.element_type = std::move(type)});
  Generator g(settings_for(D::Generic));
  ASSERT_TRUE(g.generate_expression_guarded(sum).ok());
  EXPECT_EQ(g.output.size(), 2 + 19999 * 4);
  g.output.clear();
  ASSERT_TRUE(g.generate_data_type(type).ok());
  EXPECT_EQ(g.output.size(), 3 + 20000 * 7);
}

TEST(GeneratorCore, AndInsideOrIsParenthesisedOnlyForClickHouseRoundTrips) {
  Expression tree = bin(K::Or, bin(K::And, ident("a"), ident("b")), ident("c"));
  EXPECT_EQ(sql(D::ClickHouse, tree, from_source(D::ClickHouse)), "(a AND b) OR c");
  EXPECT_EQ(sql(D::ClickHouse, tree, from_source(D::PostgreSQL)), "a AND b OR c");
  EXPECT_EQ(sql(D::PostgreSQL, tree, from_source(D::ClickHouse)), "a AND b OR c");
}

TEST(GeneratorCore, GenerateToTextKeepsItsMessagesToItself) {
  Generator g(settings_for(D::Generic));
  auto text = g.generate_to_text(Expression::make<K::Join>(Join{}));
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "/* unsupported expression */");
  EXPECT_TRUE(g.unsupported_messages.empty());
  EXPECT_TRUE(g.output.empty());
}

TEST(GeneratorCore, WriteComment) {
  struct Case {
    std::string_view in, out;
  } cases[] = {
      {"/* note */", "/* note */"}, {"-- note", "/* note */"},  {"note", "/* note */"},
      {"  \t ", ""},                {"/*/", "/* / * / */"},      {"a */ b", "/* a * / b */"},
      {"\u00a0x\u3000", "/* x */"}, {"/*x*/", "/* x */"},
  };
  for (const Case& c : cases) {
    Generator g(settings_for(D::Generic));
    g.write_comment(c.in);
    EXPECT_EQ(g.output, c.out) << c.in;
  }
}

TEST(GeneratorCore, CountUnclosedParens) {
  struct Case {
    std::string_view text;
    uint64_t open;
  } cases[] = {
      {"explain select (1", 1}, {"select '(' ", 0}, {"select 1)", 0},   {"f('it''s', (", 2},
      {"x `(` \"(\" (", 1},     {"'a\\'(' (", 1},   {"(( \\", 2},       {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Generator::count_unclosed_parens(c.text), c.open) << c.text;
}

TEST(GeneratorCore, PrimitivesFollowTheSettings) {
  Generator g(settings_for(D::Generic, lower_keywords()));
  g.write_keyword("SELECT Ä");
  g.indent_level = 3;
  g.write_indent();
  EXPECT_EQ(g.output, "select Ä      ");
  Generator upper(settings_for(D::Generic));
  EXPECT_EQ(upper.normalize_function_name_case("myFunc_ä"), "MYFUNC_ä");
  Generator asis(settings_for(D::BigQuery));
  EXPECT_EQ(asis.normalize_function_name_case("myFunc"), "myFunc");
}

TEST(GeneratorCore, SharedHelpers) {
  EXPECT_TRUE(is_explain_word("ExPlAiN"));
  EXPECT_FALSE(is_explain_word("explains"));
  std::vector<Expression> hints = list(ident("USE INDEX"), ident("INDEXED BY idx"), ident("NOT INDEXED"));
  EXPECT_EQ(sqlite_index_hint_position(hints), std::optional<std::size_t>(1));
  std::vector<Expression> none = list(ident("not indexed"), col("INDEXED BY x"));
  EXPECT_FALSE(has_sqlite_index_hint(none));
  std::vector<Identifier> ids = {identifier_new("Id"), identifier_new("NAME")};
  EXPECT_TRUE(identifier_list_has_lowercase_name(ids, "name"));
  EXPECT_FALSE(identifier_list_has_lowercase_name(ids, "nam"));
  EXPECT_EQ(default_alias_identifier().name, "t");
}

TEST(GeneratorCore, PipelineStageAppliesTheCallOptions) {
  TranspileOptions options;
  options.unsupported_level = UnsupportedLevel::Raise;
  options.max_unsupported = 0;
  auto r = pipeline::generate_with_options(dialect_for_type(D::MySQL), four_lossy_casts(), D::Oracle, options);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, std::string(kW14) + "; ... and 3 more");
  auto pretty = pipeline::generate_pretty(dialect_for_type(D::PostgreSQL), paren(ident("x")));
  ASSERT_TRUE(pretty.ok());
  EXPECT_EQ(*pretty, "(\n  x\n)");
}

TEST(GeneratorCore, EntryPointsChooseTheirSettings) {
  Expression reserved = ident("select");
  auto plain = generate_sql(dialect_for_type(D::MySQL), reserved);
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(*plain, "`select`");
  // Athena's settings come from its per-statement selector: double quotes outside DDL.
  auto athena = generate_sql(dialect_for_type(D::Athena), reserved);
  ASSERT_TRUE(athena.ok());
  EXPECT_EQ(*athena, "\"select\"");
  auto fallback = generate_sql_default(reserved);
  ASSERT_TRUE(fallback.ok());
  EXPECT_EQ(*fallback, "select");
  // A reused generator starts each generation with an empty text and message list.
  Generator g = new_default_generator();
  ASSERT_TRUE(g.generate(Expression::make<K::Join>(Join{})).ok());
  EXPECT_EQ(g.unsupported_messages.size(), 1u);
  auto second = g.generate(reserved);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*second, "select");
  EXPECT_TRUE(g.unsupported_messages.empty());
}

// Every kind and variant, filled in generically, for a range of targets: the generator
// either writes it or fails with a Generate error; it never crashes or reports an internal
// routing fault.
TEST(GeneratorCore, EveryKindGeneratesOrFailsCleanly) {
  const D targets[] = {D::Generic, D::PostgreSQL, D::MySQL,  D::BigQuery, D::Snowflake, D::DuckDB, D::Spark,
                       D::Trino,   D::TSQL,       D::Oracle, D::ClickHouse, D::Teradata, D::Drill, D::SingleStore};
  std::size_t kinds = 0;
  for (std::size_t part = 0; part < test_support::kKindCaseParts; ++part) {
    for (const auto& c : test_support::kind_cases_part(part)) {
      ++kinds;
      for (D d : targets) {
        for (bool pretty_on : {false, true}) {
          auto r = run(d, c.node, [&](GeneratorConfig& cfg) { cfg.pretty = pretty_on; });
          if (!r.ok()) {
            EXPECT_EQ(r.error().kind, CoreError::Kind::Generate)
                << kind_name(c.kind) << " " << dialect_type_to_string(d) << ": " << r.error().message;
            // Every kind reaches a writer of its own.
            EXPECT_EQ(r.error().message.find("not available yet"), std::string::npos)
                << kind_name(c.kind) << " " << dialect_type_to_string(d) << ": " << r.error().message;
          }
        }
      }
    }
  }
  EXPECT_GE(kinds, kKindCount);
}

}  // namespace
}  // namespace zsql
