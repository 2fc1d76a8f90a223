#include "engine_grammar.hpp"

#include <gtest/gtest.h>

namespace zsql::testing {
namespace {

TEST(EngineGrammar, PostgresGrammarTellsGoodFromBad) {
  if (!have_postgres_grammar()) GTEST_SKIP() << "PostgreSQL grammar not available";
  EXPECT_EQ(postgres_error("SELECT a FROM t WHERE b > 1"), "");
  EXPECT_NE(postgres_error("SELECT FROM WHERE"), "");
}

}  // namespace
}  // namespace zsql::testing
