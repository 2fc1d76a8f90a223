// The formatting entry's limits and the guarded parse entries of the pipeline.
#include <gtest/gtest.h>

#include "lib/parse_stage.hpp"
#include "parser_test_util.hpp"

namespace zsql::test {
namespace {

using D = DialectType;

std::string format_error(std::string_view sql, FormatLimits limits, D d = D::Generic) {
  auto r = check_format_limits(sql, dialect_for_type(d), limits);
  if (r.ok()) return "ok";
  if (r.error().kind != CoreError::Kind::Generate) return "other: " + r.error().message;
  EXPECT_EQ(r.error().line, 0u);
  return "generate: " + r.error().message;
}

TEST(ParserFormatEntry, LimitsInOrder) {
  struct Case {
    const char* sql;
    FormatLimits limits;
    const char* error;
  } cases[] = {
      {"SELECT 1", {.max_input_bytes = 8}, ""},
      {"SELECT 1 ", {.max_input_bytes = 8},
       "generate: E_GUARD_INPUT_TOO_LARGE: value 9 exceeds configured limit 8"},
      {"SELECT 1, 2", {.max_input_bytes = 4, .max_tokens = 1},
       "generate: E_GUARD_INPUT_TOO_LARGE: value 11 exceeds configured limit 4"},
      {"SELECT 1, 2", {.max_tokens = 3}, "generate: E_GUARD_TOKEN_BUDGET_EXCEEDED: value 4 exceeds configured limit 3"},
      {"SELECT a UNION SELECT b UNION SELECT c UNION SELECT d", {.max_tokens = 10, .max_set_op_chain = 2},
       "generate: E_GUARD_TOKEN_BUDGET_EXCEEDED: value 11 exceeds configured limit 10"},
      {"SELECT a UNION SELECT b UNION SELECT c UNION SELECT d", {.max_set_op_chain = 2},
       "generate: E_GUARD_SET_OP_CHAIN_EXCEEDED: value 3 exceeds configured limit 2"},
      {"SELECT a INTERSECT SELECT b EXCEPT SELECT c", {.max_set_op_chain = 1},
       "generate: E_GUARD_SET_OP_CHAIN_EXCEEDED: value 2 exceeds configured limit 1"},
      {"SELECT a UNION SELECT b UNION SELECT c; SELECT a UNION SELECT b", {.max_set_op_chain = 2}, ""},
      {"SELECT a UNION SELECT b UNION SELECT c", {.max_set_op_chain = 2}, ""},
  };
  for (auto& c : cases) {
    std::string got = format_error(c.sql, c.limits);
    if (*c.error) {
      EXPECT_EQ(got, c.error) << c.sql;
    } else {
      // Past the limits: whatever the parse and generation answer, it is not a formatting limit.
      EXPECT_EQ(got.find("generate: E_GUARD"), std::string::npos) << c.sql << ": " << got;
    }
  }
}

TEST(ParserFormatEntry, MinusCallIsNoSetOperation) {
  FormatLimits limits{.max_set_op_chain = 0};
  EXPECT_EQ(format_error("SELECT a MINUS SELECT b", limits, D::Oracle),
            "generate: E_GUARD_SET_OP_CHAIN_EXCEEDED: value 1 exceeds configured limit 0");
  EXPECT_EQ(format_error("SELECT MINUS(5)", limits, D::Oracle).find("SET_OP"), std::string::npos);
}

TEST(ParserFormatEntry, EmptyTextGivesNoStatements) {
  auto r = check_format_limits("", dialect_for_type(D::Generic), FormatLimits{});
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r->empty());
}

TEST(ParserFormatEntry, FunctionNestingUsesTheStandardLimitEvenForClickHouse) {
  std::string deep = "SELECT ";
  for (int i = 0; i < 65; ++i) deep += "f(";
  deep += "1";
  for (int i = 0; i < 65; ++i) deep += ")";
  auto r = check_format_limits(deep, dialect_for_type(D::ClickHouse), FormatLimits{});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, CoreError::Kind::Parse);
  EXPECT_EQ(r.error().message, "E_GUARD_FUNCTION_NESTING_DEPTH_EXCEEDED: value 65 exceeds configured limit 64");
}

TEST(ParserPipelineEntries, GuardedEntries) {
  GuardOptions limits = GuardOptions::standard();
  limits.max_input_bytes = 3;
  auto big = parse_sql_text(dialect_for_type(D::Generic), "SELECT", limits);
  ASSERT_FALSE(big.ok());
  EXPECT_EQ(big.error().message, "E_GUARD_INPUT_TOO_LARGE: value 6 exceeds configured limit 3");

  auto empty = parse_sql_text(dialect_for_type(D::Generic), "  ", GuardOptions::standard());
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());

  auto no_type = parse_data_type_guarded(dialect_for_type(D::Generic), "");
  ASSERT_FALSE(no_type.ok());
  EXPECT_EQ(no_type.error().kind, CoreError::Kind::Parse);
  EXPECT_EQ(no_type.error().line, 0u);
}

}  // namespace
}  // namespace zsql::test

namespace zsql::test {
namespace {

TEST(ParserPipelineEntries, DataTypeText) {
  struct Case {
    const char* sql;
    const char* error;  // "" when it reads
    uint64_t error_start;
  } cases[] = {
      {"INT", "", 0},
      {"INT;", "", 0},
      {"INT; ;", "Unexpected token after data type: ;", 5},
      {"INT x", "Unexpected token after data type: x", 4},
      {"", "Expected data type, got end of input", 0},
  };
  for (const auto& c : cases) {
    auto r = parse_data_type_guarded(dialect_for_type(DialectType::PostgreSQL), c.sql);
    EXPECT_EQ(r.ok() ? "" : r.error().message, c.error) << c.sql;
    if (!r.ok()) {
      EXPECT_EQ(r.error().kind, CoreError::Kind::Parse) << c.sql;
      EXPECT_EQ(r.error().start, c.error_start) << c.sql;
    }
  }
}

}  // namespace
}  // namespace zsql::test

namespace zsql::test {
namespace {

TEST(ParserPipelineEntries, TemplateParseRunsTheParserOnItsWorker) {
  auto r = parse_template_sql("SELECT a FROM t; SELECT b");
  ASSERT_TRUE(r.ok()) << r.error().message;
  ASSERT_EQ(r->kind(), NodeKind::Subquery);
  EXPECT_EQ(r->as<Subquery>().this_.kind(), NodeKind::Select);

  auto empty = parse_template_sql("  ");
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error().message, "Failed to parse template SQL");

  auto bad = parse_template_sql("SELECT 1 SELECT 2");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message, "Invalid expression / Unexpected token");
}

}  // namespace
}  // namespace zsql::test
