#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tokens/token_type.hpp"

namespace zsql {
namespace {

TEST(TokenTypes, CountOrderAndBothNames) {
  EXPECT_EQ(kTokenTypeCount, 534u);
  EXPECT_EQ(token_type_id(TokenType::LParen), 0);
  EXPECT_EQ(token_type_id(TokenType::Not), 25);
  EXPECT_EQ(token_type_id(TokenType::Var), 94);
  EXPECT_EQ(token_type_id(TokenType::Add), 226);
  EXPECT_EQ(token_type_id(TokenType::Restart), 532);
  EXPECT_EQ(token_type_id(TokenType::Eof), 533);

  std::set<std::string> mixed, upper;
  for (std::size_t k = 0; k < kTokenTypeCount; ++k) {
    auto t = static_cast<TokenType>(k);
    std::string_view m = token_type_name(t), u = token_type_upper_name(t);
    ASSERT_FALSE(m.empty());
    ASSERT_FALSE(u.empty());
    mixed.emplace(m);
    upper.emplace(u);
    EXPECT_EQ(token_type_from_name(m), t);
    EXPECT_EQ(token_type_from_upper_name(u), t);
  }
  EXPECT_EQ(mixed.size(), kTokenTypeCount);
  EXPECT_EQ(upper.size(), kTokenTypeCount);
  EXPECT_EQ(token_type_from_name("NoSuchKind"), std::nullopt);
  EXPECT_EQ(token_type_from_upper_name("l_paren"), std::nullopt);
}

TEST(TokenTypes, UpperCaseNameRule) {
  struct Case {
    TokenType type;
    std::string_view mixed, upper;
  };
  const Case cases[] = {
      {TokenType::LParen, "LParen", "L_PAREN"},
      {TokenType::NullsafeEq, "NullsafeEq", "NULLSAFE_EQ"},
      {TokenType::DColonQMark, "DColonQMark", "D_COLON_Q_MARK"},
      {TokenType::IRLike, "IRLike", "I_R_LIKE"},
      {TokenType::NotIRLike, "NotIRLike", "NOT_I_R_LIKE"},
      {TokenType::HStore, "HStore", "H_STORE"},
      {TokenType::JsonB, "JsonB", "JSON_B"},
      {TokenType::QDColon, "QDColon", "Q_D_COLON"},
      {TokenType::UInt128, "UInt128", "U_INT128"},
      {TokenType::DateTime64, "DateTime64", "DATE_TIME64"},
      {TokenType::Int4MultiRange, "Int4MultiRange", "INT4_MULTI_RANGE"},
      {TokenType::Ipv4, "Ipv4", "IPV4"},
      {TokenType::TDigest, "TDigest", "T_DIGEST"},
      {TokenType::Eof, "Eof", "EOF"},
      {TokenType::Percent, "Percent", "PERCENT"},
      {TokenType::DAt, "DAt", "D_AT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(token_type_name(c.type), c.mixed);
    EXPECT_EQ(token_type_upper_name(c.type), c.upper);
  }
}

TEST(TokenTypes, KeywordKinds) {
  std::size_t count = 0;
  for (std::size_t k = 0; k < kTokenTypeCount; ++k) count += is_keyword(static_cast<TokenType>(k));
  EXPECT_EQ(count, 261u);
  for (TokenType t : {TokenType::Not, TokenType::And, TokenType::Or, TokenType::Restart, TokenType::Select,
                      TokenType::Int, TokenType::DateTime, TokenType::Struct, TokenType::Extract})
    EXPECT_TRUE(is_keyword(t)) << token_type_name(t);
  for (TokenType t : {TokenType::LParen, TokenType::Eq, TokenType::Identifier, TokenType::Var, TokenType::CurrentDate,
                      TokenType::Using, TokenType::Count, TokenType::UTinyInt, TokenType::Uuid, TokenType::Eof})
    EXPECT_FALSE(is_keyword(t)) << token_type_name(t);
  for (std::size_t k = 0; k < 25; ++k) EXPECT_FALSE(is_keyword(static_cast<TokenType>(k)));
}

}  // namespace
}  // namespace zsql
