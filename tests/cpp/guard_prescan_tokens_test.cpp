#include <gtest/gtest.h>

#include <string>

#include "dialects/dialect.hpp"
#include "guard/token_prescan.hpp"
#include "tokens/tokenizer.hpp"

namespace zsql {
namespace {

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(GuardPrescanTokens, RealTokensBothWays) {
  GuardOptions standard = GuardOptions::standard();
  GuardOptions clickhouse = guard::standard_limits_for(DialectType::ClickHouse);
  struct Case {
    const char* name;
    std::string sql;
    GuardOptions limits;
    const char* message;  // nullptr: passes
    uint64_t column;      // column of the offending token
  };
  const Case cases[] = {
      {"512 parentheses", "SELECT " + repeat("(", 512) + "1" + repeat(")", 512), standard, nullptr, 0},
      {"513 parentheses", "SELECT " + repeat("(", 513) + "1" + repeat(")", 513), standard,
       "E_GUARD_NESTING_DEPTH_EXCEEDED: value 513 exceeds configured limit 512", 8 + 513},
      {"64 nested calls", "SELECT " + repeat("f(", 64) + "1" + repeat(")", 64), standard, nullptr, 0},
      {"65 nested calls", "SELECT " + repeat("f(", 65) + "1" + repeat(")", 65), standard,
       "E_GUARD_FUNCTION_NESTING_DEPTH_EXCEEDED: value 65 exceeds configured limit 64", 8 + 2 * 65},
      {"512 calls with the ClickHouse raise", "SELECT " + repeat("f(", 512) + "1" + repeat(")", 512), clickhouse,
       nullptr, 0},
      {"LEFT counts as a call", "SELECT " + repeat("LEFT(", 65) + "1" + repeat(")", 65), standard,
       "E_GUARD_FUNCTION_NESTING_DEPTH_EXCEEDED: value 65 exceeds configured limit 64", 8 + 5 * 65},
      {"CAST does not count as a call", "SELECT " + repeat("CAST(", 65) + "1" + repeat(")", 65), standard, nullptr,
       0},
      {"a comment between name and parenthesis", "SELECT " + repeat("f /* c */ (", 65) + "1" + repeat(")", 65),
       standard, "E_GUARD_FUNCTION_NESTING_DEPTH_EXCEEDED: value 65 exceeds configured limit 64",
       8 + 11 * 65},
  };
  for (const auto& c : cases) {
    auto tokens = tokenize(c.sql, *dialect_for_type(DialectType::Generic).tokenizer_config);
    ASSERT_TRUE(tokens.ok()) << c.name;
    Status by_stats = prescan_token_list(*tokens, c.limits);
    Status by_walk = prescan_tokens(tokens->tokens(), c.limits);
    for (const Status* r : {&by_stats, &by_walk}) {
      if (!c.message) {
        EXPECT_TRUE(r->ok()) << c.name << ": " << r->error().message;
        continue;
      }
      ASSERT_FALSE(r->ok()) << c.name;
      EXPECT_EQ(r->error().kind, CoreError::Kind::Parse);
      EXPECT_EQ(r->error().message, c.message) << c.name;
      EXPECT_EQ(r->error().line, 1u) << c.name;
      EXPECT_EQ(r->error().column, c.column) << c.name;
    }
  }
}

TEST(GuardPrescanTokens, TokenBudget) {
  std::string sql = "SELECT " + repeat("1, ", 4) + "1";  // 10 tokens
  auto tokens = tokenize(sql, *dialect_for_type(DialectType::Generic).tokenizer_config);
  ASSERT_TRUE(tokens.ok());
  ASSERT_EQ(tokens->size(), 10u);
  GuardOptions g;
  g.max_tokens = 10;
  EXPECT_TRUE(prescan_token_list(*tokens, g).ok());
  g.max_tokens = 9;
  for (const Status& r : {prescan_token_list(*tokens, g), prescan_tokens(tokens->tokens(), g)}) {
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "E_GUARD_TOKEN_BUDGET_EXCEEDED: value 10 exceeds configured limit 9");
    EXPECT_EQ(r.error().start, (*tokens)[9].start);  // the token with index max_tokens
  }
}

}  // namespace
}  // namespace zsql
