#include <gtest/gtest.h>

#include <set>
#include <string>
#include <unordered_set>

#include "helper/date_text.hpp"
#include "helper/text.hpp"

using namespace zsql;

TEST(DateText, IsDateText) {
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {
      {"2024-02-29", true},  {"2023-02-29", false}, {"1900-02-29", false}, {"2000-02-29", true},
      {"2024-13-01", false}, {"2024-4-01", false},  {"2024-04-1", false},  {"2024-04-31", false},
      {"2024-04-30", true},  {"2024-12-31", true},  {"2024-00-10", false}, {"2024-01-00", false},
      {"+024-01-05", true},  {"2024-01-05 ", false}, {"2024/01/05", false}, {"20240-1-05", false},
      {"2024--1-05", false}, {"abcd-01-05", false}, {"", false},           {"0000-01-01", true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_date_text(c.text), c.expected) << c.text;
}

TEST(DateText, IsTimestampText) {
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {
      {"2024-01-05 10:30", true},
      {"2024-01-05T10:30:59.123+02:00", true},
      {"2024-01-05 24:00:00", false},
      {"2024-01-05 10:3", false},  // time text of 4 bytes
      {"2024-01-05X10:30", false},
      {"2024-01-05", true},
      {"2024-01-0", false},
      {"2024-02-30 10:30", false},
      {"2024-01-05 23:59:59", true},
      {"2024-01-05 23:60", false},
      {"2024-01-05 23:59:60", false},
      {"2024-01-05 10:30:00Z", true},
      {"2024-01-05 10:30:00-05:00", true},
      {"2024-01-05 10:30:00.999999", true},
      {"2024-01-05 10:30:0", false},   // 7 bytes
      {"2024-01-05 10:30:00:00", false},  // four parts
      {"2024-01-05 1030", false},
      {"2024-01-05 ", false},
      {"2024-01-05T", false},
      {"2024-01-05 aa:30", false},
      // A character of several bytes across the end of the date part.
      {"2024-01-0\xc3\xa9 10:30", false},
      {"2024-01-05\xc3\xa9" "10:30", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_timestamp_text(c.text), c.expected) << c.text;
}

TEST(DateText, YearTextOutOfRange) {
  struct Case {
    const char* text;
    bool after_minus;
    bool expected;
  } cases[] = {
      {"0000", false, true},  {"12345", false, true}, {"2024", false, false}, {"-1", false, true},
      {"20a4", false, false}, {"2024", true, true},   {"20a4", true, false},  {"", false, false},
      {"  ,", false, false},  {" 2024,, ", false, false}, {" 0 ,", false, false}, {" 0,", false, true},
      {"+2024", false, false}, {"+12345", false, true}, {"+", false, false},  {"-", false, false},
      {"-20a", false, false}, {"00009", false, false}, {"000010000", false, true}, {"+0", true, true},
      {"\xe3\x80\x80" "0\xc2\xa0", false, true},  // Unicode spaces around the year 0
  };
  for (const auto& c : cases)
    EXPECT_EQ(year_text_out_of_range(c.text, c.after_minus), c.expected) << c.text << " " << c.after_minus;
}

TEST(Text, UniqueName) {
  std::unordered_set<std::string> taken{"t", "t_2"};
  EXPECT_EQ(unique_name(taken, "t"), "t_3");
  EXPECT_EQ(unique_name(taken, "u"), "u");
  EXPECT_EQ(taken.size(), 2u);
  std::set<std::string> ordered{"x", "x_2", "x_3", "x_4"};
  EXPECT_EQ(unique_name(ordered, "x"), "x_5");
  EXPECT_EQ(unique_name(ordered, "x_2"), "x_2_2");
}

TEST(Text, DecimalI64Value) {
  struct Case {
    const char* text;
    std::optional<int64_t> expected;
  } cases[] = {
      {"-5", -5},
      {"+7", 7},
      {"0", 0},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775808", INT64_MIN},
      {"-9223372036854775809", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"1.5", std::nullopt},
      {"1e3", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {" 1", std::nullopt},
      {"0x10", std::nullopt},
      {"007", 7},
  };
  for (const auto& c : cases) EXPECT_EQ(decimal_i64_value(c.text), c.expected) << c.text;
}

TEST(Text, CapitalizeFirst) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"select", "Select"},
      {"\xc3\x9f" "x", "SSx"},        // German sharp s maps to two letters
      {"", ""},
      {"Already", "Already"},
      {"1abc", "1abc"},
      {"\xc3\xa9t\xc3\xa9", "\xc3\x89t\xc3\xa9"},  // only the first character changes
      {"\xef\xac\x83x", "FFIx"},        // ligature ffi maps to three letters
      {"\xff" "abc", "\xff" "abc"},     // not UTF-8: unchanged
  };
  for (const auto& c : cases) EXPECT_EQ(capitalize_first(c.text), c.expected) << c.text;
}

TEST(Text, JoinFields) {
  std::vector<NamedText> fields{{"this", "a"}, {"alias", "b"}};
  EXPECT_EQ(join_indented_fields(0, fields), "  this=a,\n  alias=b");
  EXPECT_EQ(join_indented_fields(1, fields), "    this=a,\n    alias=b");
  EXPECT_EQ(join_inline_fields(fields), "this=a, alias=b");
  EXPECT_EQ(join_indented_fields(3, {}), "");
  EXPECT_EQ(join_inline_fields({}), "");
}

TEST(Text, TrimUnicodeWhitespace) {
  EXPECT_EQ(trim_unicode_whitespace("  a b \t\n"), "a b");
  EXPECT_EQ(trim_unicode_whitespace("\xe2\x80\x83x\xe3\x80\x80"), "x");
  EXPECT_EQ(trim_unicode_whitespace("   "), "");
  EXPECT_EQ(trim_unicode_whitespace("\xff "), "\xff");
}
