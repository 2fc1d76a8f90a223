#include <gtest/gtest.h>

#include "dialects/dialect.hpp"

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
  alignas(16) static const unsigned char storage[64] = {};
  const auto& statement = *reinterpret_cast<const Expression*>(storage);  // never read without a selector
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

}  // namespace
}  // namespace zsql
