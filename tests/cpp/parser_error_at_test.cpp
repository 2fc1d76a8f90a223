// Parse errors placed at the parser's current token.
#include <gtest/gtest.h>

#include "dialects/tokenizer_settings.hpp"
#include "parser/error_at.hpp"
#include "tokens/tokenizer.hpp"

using namespace zsql;

TEST(ParserErrorAt, PositionOfCurrentOrLastToken) {
  auto tokens = tokenize("SELECT 1\nFROM t WHERE", tokenizer_config(DialectType::Generic));
  ASSERT_TRUE(tokens.ok());
  auto list = tokens->tokens();
  ASSERT_EQ(list.size(), 5u);

  // The third token: FROM on line 2.
  CoreError e = error_at_token(list, 2, "boom");
  EXPECT_EQ(e.kind, CoreError::Kind::Parse);
  EXPECT_EQ(e.message, "boom");
  EXPECT_EQ(e.line, 2u);
  EXPECT_EQ(e.column, list[2].span().column);
  EXPECT_EQ(e.start, 9u);
  EXPECT_EQ(e.end, 13u);

  // Past the end: the last token's position.
  CoreError past = error_at_token(list, 99, "end");
  EXPECT_EQ(past.start, list.back().span().start);
  EXPECT_EQ(past.line, list.back().span().line);
  EXPECT_EQ(to_string(past), "Parse error at line 2, column " + std::to_string(list.back().span().column) + ": end");

  // No tokens at all.
  EXPECT_EQ(to_string(error_at_token({}, 0, "x")), "Parse error at line 0, column 0: Token list should not be empty");
}
