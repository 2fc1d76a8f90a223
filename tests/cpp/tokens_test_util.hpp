#pragma once
// Helpers shared by the tokenizer tests.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "dialects/tokenizer_settings.hpp"
#include "tokens/tokenizer.hpp"

namespace zsql::test {

struct Tok {
  TokenType type;
  std::string text;
  friend bool operator==(const Tok&, const Tok&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Tok& t) {
    return os << token_type_name(t.type) << "(" << ::testing::PrintToString(t.text) << ")";
  }
};

inline std::vector<Tok> toks(std::string_view sql, const TokenizerConfig& config) {
  auto r = tokenize(sql, config);
  EXPECT_TRUE(r.ok()) << "tokenizing " << ::testing::PrintToString(std::string(sql)) << ": "
                      << (r.ok() ? "" : to_string(r.error()));
  std::vector<Tok> out;
  if (!r.ok()) return out;
  for (const Token& t : *r) out.push_back({t.token_type, t.text_to_string()});
  return out;
}

inline std::vector<Tok> toks(std::string_view sql, DialectType d = DialectType::Generic) {
  return toks(sql, tokenizer_config(d));
}

inline CoreError tok_error(std::string_view sql, const TokenizerConfig& config) {
  auto r = tokenize(sql, config);
  EXPECT_FALSE(r.ok()) << "expected an error for " << ::testing::PrintToString(std::string(sql));
  if (r.ok()) return CoreError{};
  return std::move(r).error();
}

inline CoreError tok_error(std::string_view sql, DialectType d = DialectType::Generic) {
  return tok_error(sql, tokenizer_config(d));
}

}  // namespace zsql::test
