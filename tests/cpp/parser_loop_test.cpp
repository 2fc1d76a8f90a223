// The statement loop end to end: separators, trailers, leftovers, the tree guard, deep input.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>

#include "parser_test_util.hpp"

namespace zsql::test {
namespace {

using D = DialectType;

std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ParserLoop, StatementsAndSeparators) {
  struct Case {
    const char* sql;
    D dialect;
    std::size_t statements;  // or the error below
    const char* error;
  } cases[] = {
      {"SELECT 1; SELECT 2;;", D::Generic, 2, ""},
      {"SELECT 1", D::Generic, 1, ""},
      {";SELECT 1", D::Generic, 1, ""},
      {"SELECT 1 SELECT 2", D::PostgreSQL, 0, "Invalid expression / Unexpected token"},
      {"SELECT 1 SELECT 2", D::ClickHouse, 1, ""},
      {"SELECT 1 SELECT 2; SELECT 3", D::ClickHouse, 2, ""},
      {"SELECT 1 FORMAT JSON", D::ClickHouse, 1, ""},
      {"SELECT 1 FORMAT JSON; SELECT 2", D::ClickHouse, 2, ""},
      {"SELECT 1 SETTINGS a = 1 FORMAT JSON", D::ClickHouse, 1, ""},
      {"SELECT 1 PARALLEL WITH SELECT 2", D::ClickHouse, 2, ""},
      {"SELECT 1 PARALLEL WITH SELECT 2", D::PostgreSQL, 0, "Invalid expression / Unexpected token"},
  };
  for (const auto& c : cases) {
    auto r = parse_statements(c.sql, c.dialect);
    if (*c.error) {
      ASSERT_FALSE(r.ok()) << c.sql;
      EXPECT_EQ(r.error().message, c.error) << c.sql;
    } else {
      ASSERT_TRUE(r.ok()) << c.sql << ": " << r.error().message;
      EXPECT_EQ(r->size(), c.statements) << c.sql;
    }
  }
}

TEST(ParserLoop, UnexpectedTokenPosition) {
  auto r = parse_statements("SELECT 1 SELECT 2", D::PostgreSQL);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().start, 9u);
}

TEST(ParserLoop, SemicolonCommentsAnnotateTheStatement) {
  auto r = parse_statements("SELECT 1\n/* one */; SELECT 2 /* two */; SELECT 3");
  ASSERT_TRUE(r.ok()) << r.error().message;
  ASSERT_EQ(r->size(), 3u);
  EXPECT_EQ((*r)[0].kind(), NodeKind::Annotated);
  EXPECT_EQ((*r)[0].as<Annotated>().trailing_comments.size(), 1u);
  EXPECT_NE((*r)[1].kind(), NodeKind::Annotated);
  EXPECT_NE((*r)[2].kind(), NodeKind::Annotated);
}

TEST(ParserLoop, TreeGuardAfterTheLoop) {
  GuardOptions limits = GuardOptions::standard();
  limits.max_ast_nodes = 3;
  auto r = parse_statements("SELECT 1, 2, 3, 4; SELECT 5", D::Generic, limits);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message.rfind("E_GUARD_AST_BUDGET_EXCEEDED", 0), 0u) << r.error().message;
  EXPECT_EQ(r.error().line, 0u);
}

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

TEST(ParserLoop, DeepInputOnASmallStack) {
  struct Case {
    std::string sql;
    const char* error_prefix;  // "" when it parses
  } cases[] = {
      {"SELECT " + repeat("(", 500) + "1" + repeat(")", 500), ""},
      {"SELECT " + repeat("NOT ", 20000) + "x", "E_GUARD_AST_DEPTH_EXCEEDED"},
      {"SELECT " + repeat("- ", 20000) + "1", "E_GUARD_AST_DEPTH_EXCEEDED"},
      {"SELECT " + repeat("(", 513) + "1" + repeat(")", 513), "E_GUARD_NESTING_DEPTH_EXCEEDED: value 513"},
  };
  for (const auto& c : cases) {
    std::string message = "not run";
    run_on_small_stack(256 * 1024, [&] {
      auto r = parse_sql_with_dialect_defaults(c.sql, D::PostgreSQL);
      message = r.ok() ? "" : r.error().message;
    });
    EXPECT_EQ(message.substr(0, std::string_view(c.error_prefix).size()), c.error_prefix) << c.sql.substr(0, 30);
    if (!*c.error_prefix) {
      EXPECT_EQ(message, "") << c.sql.substr(0, 30);
    }
  }
}

}  // namespace
}  // namespace zsql::test
