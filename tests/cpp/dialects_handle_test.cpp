#include <gtest/gtest.h>

#include "ast/ast.hpp"
#include "dialects/athena_settings.hpp"
#include "dialects/dialect.hpp"
#include "validation_test_nodes.hpp"

namespace zsql {
namespace {

using D = DialectType;

TEST(DialectHandle, ResolvesNamesAndAliasesToSharedRecords) {
  struct Case {
    const char* name;
    D type;
  };
  const Case cases[] = {
      {"postgres", D::PostgreSQL}, {"PostgreSQL", D::PostgreSQL}, {"mssql", D::TSQL},
      {"SqlServer", D::TSQL},      {"memsql", D::SingleStore},    {"cockroach", D::CockroachDB},
      {"arrow-datafusion", D::DataFusion}, {"", D::Generic},      {"dune", D::Dune},
  };
  for (const auto& c : cases) {
    auto h = resolve_dialect(c.name);
    ASSERT_TRUE(h.has_value()) << c.name;
    EXPECT_EQ(h->dialect_type, c.type) << c.name;
    EXPECT_EQ(h->generator_config.get(), dialect_for_type(c.type).generator_config.get()) << c.name;
    ASSERT_TRUE(h->tokenizer_config) << c.name;
    EXPECT_EQ(h->tokenizer_config.get(), dialect_for_type(c.type).tokenizer_config.get()) << c.name;
    EXPECT_FALSE(static_cast<bool>(h->custom_transform));
  }
}

TEST(DialectHandle, UnknownNamesMissTheCustomRegistry) {
  for (const char* name : {"nosuch", "my_dialect", " postgres", "postgres "}) {
    EXPECT_FALSE(resolve_dialect(name).has_value()) << name;
    EXPECT_FALSE(find_custom_dialect(name).has_value()) << name;
  }
}

TEST(DialectHandle, CopiesShareRecords) {
  Dialect a = dialect_for_type(D::Snowflake);
  Dialect b = a;
  EXPECT_EQ(a.generator_config.get(), b.generator_config.get());
  EXPECT_GE(a.generator_config.use_count(), 3);  // the cell, a and b
}

TEST(DialectHandle, OutOfRangeIdIsGeneric) {
  Dialect d = dialect_for_type(static_cast<D>(200));
  EXPECT_EQ(d.dialect_type, D::Generic);
  EXPECT_EQ(d.generator_config.get(), dialect_for_type(D::Generic).generator_config.get());
}

TEST(DialectHandle, CustomEntry) {
  CustomDialect entry;
  entry.generator_config = GeneratorConfig::for_dialect(D::Trino);
  entry.generator_config.pretty_line_width = 40;
  entry.base_type = D::Trino;
  Dialect a = dialect_from_custom_entry(entry);
  Dialect b = dialect_from_custom_entry(entry);
  EXPECT_EQ(a.dialect_type, D::Trino);
  EXPECT_EQ(a.generator_config->pretty_line_width, 40u);
  EXPECT_NE(a.generator_config.get(), b.generator_config.get());  // each handle its own copy
  EXPECT_TRUE(a.generator_config_selector == nullptr);
  EXPECT_FALSE(static_cast<bool>(a.custom_node_transform));
  EXPECT_TRUE(a.transform == dialect_for_type(D::Trino).transform);
}

TEST(DialectHandle, GenerationRecords) {
  // Without a selector, a plain generation uses the shared record itself; the pretty and
  // transpile entries get private copies.
  Dialect h = dialect_for_type(D::Redshift);
  Expression statement = testing_nodes::default_node(NodeKind::Select);
  EXPECT_EQ(generation_config(h, statement).get(), h.generator_config.get());
  auto pretty = pretty_generation_config(h, statement);
  EXPECT_NE(pretty.get(), h.generator_config.get());
  EXPECT_TRUE(pretty->pretty);
  EXPECT_FALSE(h.generator_config->pretty);
  TranspileOptions o;
  o.max_unsupported = 0;
  auto t = transpile_generation_config(h, statement, D::MySQL, o);
  EXPECT_EQ(t->max_unsupported, 1u);
  EXPECT_EQ(t->source_dialect, D::MySQL);
  EXPECT_EQ(t->dialect, D::Redshift);
}

TEST(DialectHandle, OnlyAthenaHasASelector) {
  for (int i = 0; i < kDialectCount; ++i) {
    auto d = static_cast<D>(i);
    EXPECT_EQ(dialect_for_type(d).generator_config_selector != nullptr, d == D::Athena) << dialect_type_to_string(d);
  }
}

Expression create_table(std::optional<std::string> modifier, bool as_select) {
  CreateTable c;
  c.table_modifier = std::move(modifier);
  if (as_select) c.as_select = testing_nodes::default_node(NodeKind::Select);
  return Expression::make<NodeKind::CreateTable>(std::move(c));
}

TEST(DialectHandle, AthenaGenerationRecordPerStatement) {
  using testing_nodes::default_node;
  struct Case {
    const char* name;
    Expression statement;
    char32_t quote;
  };
  Case cases[] = {
      {"SHOW", default_node(NodeKind::Show), U'`'},
      {"DESCRIBE", default_node(NodeKind::Describe), U'`'},
      {"DROP TABLE", default_node(NodeKind::DropTable), U'`'},
      {"ALTER SEQUENCE", default_node(NodeKind::AlterSequence), U'`'},
      {"CREATE EXTERNAL TABLE AS SELECT", create_table("EXTERNAL", true), U'`'},
      {"CREATE external TABLE AS SELECT", create_table("external", true), U'`'},
      {"a full-width letter is no ASCII letter", create_table("\xef\xbd\x85xternal", true), U'"'},
      {"CREATE TABLE", create_table(std::nullopt, false), U'`'},
      {"CREATE TEMPORARY TABLE AS SELECT", create_table("TEMPORARY", true), U'"'},
      {"CREATE TABLE AS SELECT", create_table(std::nullopt, true), U'"'},
      {"SELECT", default_node(NodeKind::Select), U'"'},
      {"INSERT", default_node(NodeKind::Insert), U'"'},
      {"a wrapped DROP TABLE", Expression::make<NodeKind::Alias>(Alias{.this_ = default_node(NodeKind::DropTable)}),
       U'"'},
  };
  Dialect athena = *resolve_dialect("ATHENA");
  for (auto& c : cases) {
    auto g = generation_config(athena, c.statement);
    EXPECT_EQ(g->identifier_quote_open, c.quote) << c.name;
    EXPECT_EQ(g->identifier_quote_close, c.quote) << c.name;
    EXPECT_EQ(g->method_quote_char, c.quote) << c.name;
    EXPECT_FALSE(g->comment_option_equals) << c.name;
    EXPECT_EQ(g->dialect, D::Athena) << c.name;
    EXPECT_NE(g.get(), athena.generator_config.get()) << c.name;
    auto t = transpile_generation_config(athena, c.statement, D::Hive, TranspileOptions{});
    EXPECT_EQ(t->identifier_quote_open, c.quote) << c.name;
    EXPECT_EQ(t->source_dialect, D::Hive) << c.name;
  }
}

}  // namespace
}  // namespace zsql
