#include <gtest/gtest.h>

#include "generator_test_util.hpp"

namespace zsql {
namespace {

using namespace gen_test;

TEST(GeneratorCore, ClauseRecordsOnTheirOwnAreRefused) {
  Expression join = Expression::make<K::Join>(Join{});
  EXPECT_EQ(sql(D::Generic, join), "/* unsupported expression */");
  EXPECT_EQ(sql(D::PostgreSQL, join, [](GeneratorConfig& c) { c.unsupported_level = UnsupportedLevel::Immediate; }),
            "ERROR: unsupported expression");
}

TEST(GeneratorCore, UnbuiltKindsNameTheKind) {
  Expression update = Expression::make<K::Update>(Update{});
  EXPECT_EQ(sql(D::Generic, update), "ERROR: generation of Update is not available yet");
}

}  // namespace
}  // namespace zsql
