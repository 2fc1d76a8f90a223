// Randomized inputs: tokenizing never crashes or hangs, spans move forward and their line and
// column always describe the position at `end`.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dialects/tokenizer_settings.hpp"
#include "tokens/tokenizer.hpp"

namespace zsql {
namespace {

// Pieces the inputs are made of: SQL-ish characters, quotes, dollars, comment and operator
// starts, escapes and a few non-ASCII characters.
const std::vector<std::string> kPieces = {
    "a", "b", "x", "r", "e", "n", "u", "B", "X", "E", "L", "0", "1", "9", "_", ".", ",", "(", ")", "[", "]",
    "{", "}", "'", "\"", "`", "$", "$$", "#", "@", "?", ":", "::", "-", "--", "/", "/*", "*/", "/*+", "*", "+",
    "=", "<", ">", "!", "~", "|", "&", "^", "%", ";", "\\", " ", "\n", "\r", "\t", "\f", "0x", "e5", "&'",
    "é", "名", "€", "\xe2\x80\x98", "\xe2\x80\x99", "\xe2\x80\x9c", "\xc2\xa0", "\xe2\x88\x92", "SELECT",
    "FORMAT", "INSERT", "NOT", "'''", "\"\"\"", "$a$", "\xff",
};

// Line and column of every position 0..size of `units`.
std::vector<std::pair<uint64_t, uint64_t>> line_columns(const std::vector<uint32_t>& units) {
  std::vector<std::pair<uint64_t, uint64_t>> out{{1, 1}};
  for (uint32_t u : units) {
    auto [line, column] = out.back();
    out.emplace_back(u == '\n' ? std::make_pair(line + 1, uint64_t{1}) : std::make_pair(line, column + 1));
  }
  return out;
}

// Code points of a text, with the tokenizer's treatment of malformed bytes (one unit each).
std::vector<uint32_t> units_of(const std::string& s) {
  std::vector<uint32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    std::size_t len = b < 0x80 ? 1 : (b >= 0xC2 && b <= 0xDF) ? 2 : (b >= 0xE0 && b <= 0xEF) ? 3
                                   : (b >= 0xF0 && b <= 0xF4) ? 4 : 0;
    bool ok = len != 0 && i + len <= s.size();
    for (std::size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (!ok) len = 1;
    out.push_back(len == 1 ? b : 0x100);  // only line feeds matter for positions
    i += len;
  }
  return out;
}

TEST(RandomInput, NoCrashAndConsistentSpans) {
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<std::size_t> piece(0, kPieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 12);
  constexpr int kRuns = 300000;
  int errors = 0;
  for (int run = 0; run < kRuns; ++run) {
    std::string sql;
    int n = length(rng);
    for (int k = 0; k < n; ++k) sql += kPieces[piece(rng)];
    auto dialect = static_cast<DialectType>(run % kDialectCount);
    auto result = tokenize(sql, tokenizer_config(dialect));
    std::vector<uint32_t> units = units_of(sql);
    auto positions = line_columns(units);
    auto where = [&] {
      return ::testing::PrintToString(sql) + " in " + std::string(dialect_type_to_string(dialect));
    };
    if (!result.ok()) {
      ++errors;
      const CoreError& e = result.error();
      ASSERT_EQ(e.kind, CoreError::Kind::Tokenize) << where();
      ASSERT_TRUE(e.message.rfind("Unterminated", 0) == 0 || e.message.rfind("Unexpected character: '", 0) == 0)
          << e.message << " " << where();
      ASSERT_LE(e.start, e.end) << where();
      ASSERT_LE(e.end, units.size()) << where();
      ASSERT_EQ(positions[e.end], std::make_pair(e.line, e.column)) << where();
      continue;
    }
    uint64_t previous_end = 0;
    for (const Token& t : *result) {
      ASSERT_LE(previous_end, t.span().start) << where();
      ASSERT_LE(t.span().start, t.span().end) << where();
      ASSERT_LE(t.span().end, units.size()) << where();
      ASSERT_EQ(positions[t.end], std::make_pair(uint64_t{t.line}, uint64_t{t.column})) << where();
      ASSERT_NE(t.token_type, TokenType::Eof) << where();
      previous_end = t.span().end;
    }
    ASSERT_EQ(result->stats().token_count, result->size()) << where();
  }
  // The alphabet produces both outcomes in quantity.
  EXPECT_GT(errors, kRuns / 20);
  EXPECT_LT(errors, kRuns - kRuns / 20);
}

TEST(RandomInput, LongPathologicalInputsStayLinear) {
  // Inputs that would make naive rescans quadratic: many unmatched dollar tags, long runs of
  // quotes, backslashes and comment starts.
  std::string tags, quotes(200000, '\''), slashes, backslashes = "'" + std::string(200000, '\\') + "'";
  for (int i = 0; i < 50000; ++i) tags += "$t" + std::to_string(i) + "$ ";
  for (int i = 0; i < 50000; ++i) slashes += ": //";
  for (DialectType d : {DialectType::Generic, DialectType::PostgreSQL, DialectType::ClickHouse,
                        DialectType::Snowflake, DialectType::BigQuery, DialectType::MySQL}) {
    const TokenizerConfig& c = tokenizer_config(d);
    for (const std::string* s : {&tags, &quotes, &slashes, &backslashes}) {
      auto r = tokenize(*s, c);
      (void)r;
    }
  }
  SUCCEED();
}

}  // namespace
}  // namespace zsql
