// The statement loop's guards and the parse entries.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>

#include "parser_test_util.hpp"

namespace zsql::test {
namespace {

using D = DialectType;

std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ParserPrescan, ParenthesisDepth) {
  std::string deep_513 = "SELECT " + repeat("(", 513) + "1" + repeat(")", 513);
  Parser p = make_parser(deep_513);
  auto r = p.guard_prescan();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, CoreError::Kind::Parse);
  EXPECT_EQ(r.error().message, "E_GUARD_NESTING_DEPTH_EXCEEDED: value 513 exceeds configured limit 512");
  EXPECT_EQ(r.error().start, 7u + 512u);
  EXPECT_FALSE(p.prescan_done);

  std::string deep_512 = "SELECT " + repeat("(", 512) + "1" + repeat(")", 512);
  Parser ok = make_parser(deep_512);
  EXPECT_TRUE(ok.guard_prescan().ok());
  EXPECT_TRUE(ok.prescan_done);
}

TEST(ParserPrescan, FunctionDepth) {
  struct Case {
    std::string sql;
    std::string error;
  } cases[] = {
      {"SELECT " + repeat("f(", 64) + "1" + repeat(")", 64), ""},
      {"SELECT " + repeat("f(", 65) + "1" + repeat(")", 65),
       "E_GUARD_FUNCTION_NESTING_DEPTH_EXCEEDED: value 65 exceeds configured limit 64"},
      {"SELECT " + repeat("(", 65) + "f(1)" + repeat(")", 65), ""},
      {"SELECT " + repeat("f /* c */ (", 65) + "1" + repeat(")", 65),
       "E_GUARD_FUNCTION_NESTING_DEPTH_EXCEEDED: value 65 exceeds configured limit 64"},
  };
  for (const auto& c : cases) {
    Parser p = make_parser(c.sql);
    auto r = p.guard_prescan();
    EXPECT_EQ(r.ok() ? "" : r.error().message, c.error) << c.sql.substr(0, 40);
  }
}

TEST(ParserPrescan, TokenBudgetAndSingleRun) {
  GuardOptions limits = GuardOptions::standard();
  limits.max_tokens = 3;
  Parser p = make_parser("a b c d e", D::Generic, limits);
  auto r = p.guard_prescan();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "E_GUARD_TOKEN_BUDGET_EXCEEDED: value 5 exceeds configured limit 3");
  EXPECT_EQ(r.error().start, 6u);  // the token at index 3

  Parser once = make_parser("a b c", D::Generic, limits);
  ASSERT_TRUE(once.guard_prescan().ok());
  once.limits.max_tokens = 1;
  EXPECT_TRUE(once.guard_prescan().ok());
}

TEST(ParserPrescan, WalkWithoutStatistics) {
  std::string deep = repeat("(", 513) + "1" + repeat(")", 513);
  auto tokens = tokenize(deep, test_tokenizer_config(D::Generic));
  ASSERT_TRUE(tokens.ok());
  Parser p = Parser::from_owned_tokens(std::move(*tokens), GuardOptions::standard(), D::Generic, deep);
  EXPECT_EQ(p.nesting_stats, nullptr);
  auto r = p.guard_prescan();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "E_GUARD_NESTING_DEPTH_EXCEEDED: value 513 exceeds configured limit 512");
  EXPECT_EQ(p.source_slice(0, 2), "((");
}

TEST(ParserEntries, EmptyInputsAndCounts) {
  for (const char* sql : {"", "   \n\t "}) {
    auto r = parse_statements(sql);
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_TRUE(r->empty());
    auto d = parse_sql_with_defaults(sql);
    ASSERT_TRUE(d.ok());
    EXPECT_TRUE(d->empty());
  }
  auto single = parse_single_statement("", D::PostgreSQL);
  ASSERT_FALSE(single.ok());
  EXPECT_EQ(single.error().message, "Expected 1 statement, found 0");
  EXPECT_EQ(single.error().line, 0u);
}

TEST(ParserEntries, InputSizeLimit) {
  std::string big(16777217, ' ');
  auto r = parse_sql_with_defaults(big);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "E_GUARD_INPUT_TOO_LARGE: value 16777217 exceeds configured limit 16777216");
  EXPECT_EQ(r.error().line, 0u);
  EXPECT_EQ(r.error().start, 0u);
}

TEST(ParserEntries, NestingFailsBeforeParsing) {
  std::string deep = "SELECT " + repeat("(", 513) + "1" + repeat(")", 513);
  for (D d : {D::Generic, D::ClickHouse}) {
    auto r = parse_sql_with_dialect_defaults(deep, d);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "E_GUARD_NESTING_DEPTH_EXCEEDED: value 513 exceeds configured limit 512");
  }
}

// Runs `f` on a thread with a small stack and waits for it.
void run_on_small_stack(std::size_t stack_bytes, std::function<void()> f) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread;
  auto body = [](void* arg) -> void* {
    (*static_cast<std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, body, &f), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

TEST(ParserEntries, DeepInputOnSmallStack) {
  std::string deep = "SELECT " + repeat("(", 5000) + "1" + repeat(")", 5000);
  std::string message;
  run_on_small_stack(256 * 1024, [&] {
    auto r = parse_sql_with_dialect_defaults(deep, D::PostgreSQL);
    message = r.ok() ? "ok" : r.error().message;
  });
  EXPECT_EQ(message, "E_GUARD_NESTING_DEPTH_EXCEEDED: value 513 exceeds configured limit 512");
}

}  // namespace
}  // namespace zsql::test
