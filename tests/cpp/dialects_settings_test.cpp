#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "dialects/dialect.hpp"
#include "dialects/generator_config.hpp"

namespace zsql {
namespace {

using D = DialectType;

std::vector<D> all_dialects() {
  std::vector<D> out;
  for (int i = 0; i < kDialectCount; ++i) out.push_back(static_cast<D>(i));
  return out;
}

TEST(DialectSettings, DefaultRecord) {
  GeneratorConfig c = GeneratorConfig::default_config();
  EXPECT_EQ(c.limits, GuardOptions::standard());
  EXPECT_EQ(c.identifier_quote_open, U'"');
  EXPECT_EQ(c.identifier_quote_close, U'"');
  EXPECT_EQ(c.method_quote_char, U'"');
  EXPECT_EQ(c.indent, "  ");
  EXPECT_EQ(c.insert_overwrite_text, " OVERWRITE TABLE");
  EXPECT_EQ(c.pretty_line_width, 80u);
  EXPECT_EQ(c.max_unsupported, 3u);
  EXPECT_EQ(c.unsupported_level, UnsupportedLevel::Warn);
  EXPECT_EQ(c.function_name_case, FunctionNameCase::Upper);
  EXPECT_EQ(static_cast<uint8_t>(c.dialect), 255);
  EXPECT_EQ(static_cast<uint8_t>(c.source_dialect), 255);
  EXPECT_EQ(GeneratorConfig::for_dialect(D::Oracle).dialect, D::Oracle);
}

TEST(DialectSettings, EveryDialectBuildsOnceAndNamesItself) {
  std::set<const GeneratorConfig*> distinct;
  for (D d : all_dialects()) {
    auto a = builtin_generator_config(d);
    auto b = builtin_generator_config(d);
    ASSERT_TRUE(a) << dialect_type_to_string(d);
    EXPECT_EQ(a.get(), b.get()) << dialect_type_to_string(d);
    distinct.insert(a.get());
    EXPECT_EQ(a->dialect, d == D::Generic ? kNoDialectType : d) << dialect_type_to_string(d);
    EXPECT_EQ(a->source_dialect, kNoDialectType);
    EXPECT_FALSE(a->pretty);
    EXPECT_EQ(a->unsupported_level, UnsupportedLevel::Warn);
  }
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kDialectCount));
  EXPECT_EQ(*builtin_generator_config(D::Generic), GeneratorConfig::default_config());
}

TEST(DialectSettings, FirstUseFromManyThreadsSharesOneRecord) {
  std::vector<const GeneratorConfig*> seen(16);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&, i] { seen[i] = dialect_for_type(D::Materialize).generator_config.get(); });
  for (auto& t : threads) t.join();
  for (auto* p : seen) EXPECT_EQ(p, seen[0]);
}

TEST(DialectSettings, QuoteCharacters) {
  struct Case {
    D dialect;
    char32_t open, close, method;
  };
  const Case cases[] = {
      {D::Generic, U'"', U'"', U'"'},     {D::PostgreSQL, U'"', U'"', U'"'}, {D::MySQL, U'`', U'`', U'`'},
      {D::BigQuery, U'`', U'`', U'`'},    {D::Hive, U'`', U'`', U'`'},       {D::Databricks, U'`', U'`', U'`'},
      {D::StarRocks, U'`', U'`', U'`'},   {D::Solr, U'`', U'`', U'`'},       {D::Drill, U'`', U'`', U'`'},
      {D::TSQL, U'[', U']', U'['},        {D::Fabric, U'[', U']', U'['},     {D::Tableau, U'[', U']', U'['},
      {D::Exasol, U'"', U'"', U'"'},      {D::Athena, U'"', U'"', U'"'},     {D::ClickHouse, U'"', U'"', U'"'},
  };
  for (const auto& c : cases) {
    auto g = builtin_generator_config(c.dialect);
    EXPECT_EQ(g->identifier_quote_open, c.open) << dialect_type_to_string(c.dialect);
    EXPECT_EQ(g->identifier_quote_close, c.close) << dialect_type_to_string(c.dialect);
    EXPECT_EQ(g->method_quote_char, c.method) << dialect_type_to_string(c.dialect);
  }
}

TEST(DialectSettings, KeywordTextsAndLimits) {
  auto g = [](D d) { return builtin_generator_config(d); };
  EXPECT_EQ(g(D::PostgreSQL)->tablesample_seed_keyword, "REPEATABLE");
  EXPECT_EQ(g(D::Generic)->tablesample_seed_keyword, "SEED");
  EXPECT_EQ(g(D::Oracle)->tablesample_keyword, "SAMPLE");
  EXPECT_EQ(g(D::BigQuery)->properties_keyword, "OPTIONS");
  EXPECT_EQ(g(D::Doris)->properties_keyword, "PROPERTIES");
  EXPECT_EQ(g(D::Snowflake)->insert_overwrite_text, " OVERWRITE INTO");
  EXPECT_EQ(g(D::StarRocks)->insert_overwrite_text, " OVERWRITE");
  EXPECT_EQ(g(D::Spark)->struct_field_separator, ": ");
  EXPECT_EQ(g(D::DuckDB)->json_key_value_separator, ",");
  // Only ClickHouse raises its limits: deep trees and 512 nested calls generate.
  for (D d : all_dialects()) {
    auto limits = g(d)->limits;
    if (d == D::ClickHouse) {
      EXPECT_EQ(limits, guard::clickhouse_raise(GuardOptions::standard()));
      EXPECT_EQ(limits.max_ast_depth, 4096u);
      EXPECT_EQ(limits.max_function_nesting_depth, 512u);
    } else {
      EXPECT_EQ(limits, GuardOptions::standard()) << dialect_type_to_string(d);
    }
  }
}

TEST(DialectSettings, FunctionNameCase) {
  EXPECT_EQ(builtin_generator_config(D::DataFusion)->function_name_case, FunctionNameCase::Lower);
  EXPECT_EQ(builtin_generator_config(D::BigQuery)->function_name_case, FunctionNameCase::AsWritten);
  EXPECT_EQ(builtin_generator_config(D::Snowflake)->function_name_case, FunctionNameCase::Upper);
  struct Case {
    const char* name;
    FunctionNameCase mode;
    const char* expected;
  };
  const Case cases[] = {
      {"my_Func", FunctionNameCase::Upper, "MY_FUNC"},
      {"my_Func", FunctionNameCase::Lower, "my_func"},
      {"my_Func", FunctionNameCase::AsWritten, "my_Func"},
      {"caf\xc3\xa9_x", FunctionNameCase::Upper, "CAF\xc3\xa9_X"},      // é stays as written
      {"CAF\xc3\x89_X", FunctionNameCase::Lower, "caf\xc3\x89_x"},      // É stays as written
  };
  for (const auto& c : cases) EXPECT_EQ(apply_function_name_case(c.name, c.mode), c.expected) << c.name;
}

TEST(DialectSettings, PerCallReplacements) {
  TranspileOptions o;
  o.max_unsupported = 0;
  o.pretty = true;
  o.unsupported_level = UnsupportedLevel::Raise;
  o.limits = GuardOptions::none();
  o.limits.max_ast_depth = 7;
  GeneratorConfig base = *builtin_generator_config(D::Snowflake);
  GeneratorConfig c = with_transpile_options(base, D::PostgreSQL, o);
  EXPECT_EQ(c.max_unsupported, 1u);  // 0 runs as 1
  EXPECT_TRUE(c.pretty);
  EXPECT_EQ(c.unsupported_level, UnsupportedLevel::Raise);
  EXPECT_EQ(c.source_dialect, D::PostgreSQL);
  EXPECT_EQ(c.limits, o.limits);
  // Everything else is the dialect's.
  c.max_unsupported = base.max_unsupported;
  c.pretty = base.pretty;
  c.unsupported_level = base.unsupported_level;
  c.source_dialect = base.source_dialect;
  c.limits = base.limits;
  EXPECT_EQ(c, base);
  o.max_unsupported = 5;
  EXPECT_EQ(with_transpile_options(base, D::PostgreSQL, o).max_unsupported, 5u);
}

TEST(DialectSettings, AthenaSelector) {
  struct Case {
    const char* name;
    AthenaStatementShape shape;
    char32_t quote;
  };
  const Case cases[] = {
      {"SHOW / DESCRIBE / DROP TABLE", {true, false, false, false}, U'`'},
      {"CREATE EXTERNAL TABLE ... AS SELECT", {false, true, true, true}, U'`'},
      {"CREATE TABLE without AS SELECT", {false, true, false, false}, U'`'},
      {"CREATE TABLE ... AS SELECT", {false, true, false, true}, U'"'},
      {"SELECT", {false, false, false, false}, U'"'},
  };
  for (const auto& c : cases) {
    GeneratorConfig g = athena_generator_settings_for(c.shape);
    EXPECT_EQ(g.identifier_quote_open, c.quote) << c.name;
    EXPECT_EQ(g.identifier_quote_close, c.quote) << c.name;
    EXPECT_EQ(g.method_quote_char, c.quote) << c.name;
    EXPECT_FALSE(g.comment_option_equals) << c.name;
    EXPECT_EQ(g.dialect, D::Athena) << c.name;
  }
  // With double quotes the selector gives exactly Athena's own record.
  EXPECT_EQ(athena_generator_settings_for({}), *builtin_generator_config(D::Athena));
}

}  // namespace
}  // namespace zsql
