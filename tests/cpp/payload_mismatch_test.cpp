// A node read as a payload it does not hold fails the operation, not the process.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ast/ast.hpp"
#include "dialects/dialect.hpp"
#include "lib/transpile.hpp"

namespace zsql {
namespace {

TEST(PayloadMismatch, ThrowsInsteadOfAborting) {
  Expression rollup = Expression::make<NodeKind::Rollup>(Rollup{});
  EXPECT_THROW((void)rollup.as<Cube>(), std::logic_error);
  EXPECT_THROW((void)rollup.payload<NodeKind::Cube>(), std::logic_error);
}

TEST(PayloadMismatch, GroupingConstructsOfEveryKindReachTheChecks) {
  const char* queries[] = {"SELECT a FROM t GROUP BY a WITH ROLLUP", "SELECT a FROM t GROUP BY ROLLUP (a), CUBE (b)",
                           "SELECT a FROM t GROUP BY GROUPING SETS ((a), ())"};
  TranspileOptions options;
  options.unsupported_level = UnsupportedLevel::Raise;
  for (const char* q : queries) {
    for (DialectType write : {DialectType::Fabric, DialectType::TSQL}) {
      auto r = run_transpile(dialect_for_type(DialectType::PostgreSQL), q, dialect_for_type(write), options);
      EXPECT_TRUE(r.ok() || r.error().kind != CoreError::Kind::Internal) << q;
    }
  }
}

}  // namespace
}  // namespace zsql
