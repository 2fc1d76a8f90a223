#include <gtest/gtest.h>

#include "core/error.hpp"
#include "core/result.hpp"
#include "dialects/dialect_type.hpp"

using namespace zsql;

TEST(CoreError, DisplayTexts) {
  struct Case {
    CoreError error;
    const char* text;
  } cases[] = {
      {CoreError::tokenize("bad", 2, 3, 10, 11), "Tokenization error at line 2, column 3: bad"},
      {CoreError::parse("", 1, 1, 0, 0), "Parse error at line 1, column 1: "},
      {CoreError::generate("x"), "Generation error: x"},
      {CoreError::unsupported("PIVOT", "sqlite"), "Unsupported: PIVOT is not supported in sqlite"},
      {CoreError::syntax("m", 4, 5, 0, 0), "Syntax error at line 4, column 5: m"},
      {CoreError::invalid_input("y"), "Invalid input: y"},
      {CoreError::internal("z"), "Internal error: z"},
      {CoreError::column_resolution({ColumnResolutionTarget::Kind::Ordinal, "", 2}, ColumnResolutionReason::NotFound),
       "Cannot resolve output ordinal 2: not found"},
      {CoreError::column_resolution({ColumnResolutionTarget::Kind::Name, "x", 0}, ColumnResolutionReason::Ambiguous),
       "Cannot resolve column 'x': ambiguous"},
      {CoreError::column_resolution({ColumnResolutionTarget::Kind::Name, "c", 0},
                                    ColumnResolutionReason::Indeterminate),
       "Cannot resolve column 'c': indeterminate because an output wildcard could not be expanded"},
  };
  for (const auto& c : cases) EXPECT_EQ(to_string(c.error), c.text);
  // start and end never show.
  EXPECT_EQ(to_string(CoreError::tokenize("m", 1, 2, 3, 4)), to_string(CoreError::tokenize("m", 1, 2, 30, 40)));
}

namespace {
Result<int> half(int x) {
  if (x % 2) return CoreError::invalid_input("odd");
  return x / 2;
}
Result<int> quarter(int x) {
  TRY_ASSIGN(int h, half(x));
  TRY_ASSIGN(int q, half(h));
  return q;
}
}  // namespace

TEST(Result, PropagatesFirstError) {
  EXPECT_EQ(quarter(8).value(), 2);
  auto r = quarter(6);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(to_string(r.error()), "Invalid input: odd");
}

TEST(DialectType, CanonicalNames) {
  EXPECT_EQ(dialect_type_to_string(DialectType::Generic), "generic");
  EXPECT_EQ(dialect_type_to_string(uint8_t{24}), "tidb");
  EXPECT_EQ(dialect_type_to_string(DialectType::DataFusion), "datafusion");
  EXPECT_EQ(dialect_type_to_string(uint8_t{200}), "generic");
  EXPECT_TRUE(in(DialectType::Doris, {DialectType::ClickHouse, DialectType::Doris}));
  EXPECT_FALSE(in(DialectType::MySQL, {DialectType::ClickHouse, DialectType::Doris}));
}

TEST(DialectType, NameLookup) {
  struct Case {
    const char* name;
    DialectType type;
  } cases[] = {{"", DialectType::Generic},           {"POSTGRES", DialectType::PostgreSQL},
               {"PostgreSQL", DialectType::PostgreSQL}, {"mssql", DialectType::TSQL},
               {"SqlServer", DialectType::TSQL},     {"spark2", DialectType::Spark},
               {"MemSQL", DialectType::SingleStore}, {"cockroach", DialectType::CockroachDB},
               {"arrow-datafusion", DialectType::DataFusion}, {"ARROW_DATAFUSION", DialectType::DataFusion}};
  for (const auto& c : cases) {
    auto r = dialect_type_from_name(c.name);
    ASSERT_TRUE(r.ok()) << c.name;
    EXPECT_EQ(*r, c.type) << c.name;
  }
  for (const char* bad : {"mysql ", " mysql", "mysqL\xc3\xa9", "postgresq"}) {
    auto r = dialect_type_from_name(bad);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(to_string(r.error()), std::string("Parse error at line 0, column 0: Unknown dialect: ") + bad);
  }
  ASSERT_EQ(public_dialect_names().size(), 34u);
  for (auto n : public_dialect_names()) EXPECT_TRUE(dialect_type_from_name(n).ok()) << n;
}
