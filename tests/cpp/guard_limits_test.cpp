#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guard/guard.hpp"

namespace zsql {
namespace {

TEST(GuardLimits, StandardValuesInOrder) {
  GuardOptions g = GuardOptions::standard();
  EXPECT_EQ(g.max_input_bytes, 16777216u);
  EXPECT_EQ(g.max_tokens, 1000000u);
  EXPECT_EQ(g.max_ast_nodes, 1000000u);
  EXPECT_EQ(g.max_ast_depth, 512u);
  EXPECT_EQ(g.max_nesting_depth, 512u);
  EXPECT_EQ(g.max_function_nesting_depth, 64u);
}

TEST(GuardLimits, InputSizeBoundary) {
  GuardOptions g = GuardOptions::standard();
  std::string text(16777216, 'x');
  EXPECT_TRUE(guard::check_input_size(text, g).ok());
  text.push_back('x');
  auto r = guard::check_input_size(text, g);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, CoreError::Kind::Parse);
  EXPECT_EQ(r.error().message, "E_GUARD_INPUT_TOO_LARGE: value 16777217 exceeds configured limit 16777216");
  EXPECT_EQ(r.error().line, 0u);
  EXPECT_EQ(r.error().column, 0u);
  EXPECT_EQ(r.error().start, 0u);
  EXPECT_EQ(r.error().end, 0u);
  // An absent limit is not enforced.
  EXPECT_TRUE(guard::check_input_size(text, GuardOptions::none()).ok());
}

TEST(GuardLimits, ClickHouseRaiseForOwnLimits) {
  struct Case {
    DialectType dialect;
    uint64_t depth;
    uint64_t fn_depth;
  };
  const Case cases[] = {
      {DialectType::ClickHouse, 4096, 512},
      {DialectType::Generic, 512, 64},
      {DialectType::PostgreSQL, 512, 64},
      {DialectType::Doris, 512, 64},
  };
  for (const auto& c : cases) {
    GuardOptions g = guard::standard_limits_for(c.dialect);
    EXPECT_EQ(g.max_ast_depth, c.depth) << dialect_type_to_string(c.dialect);
    EXPECT_EQ(g.max_function_nesting_depth, c.fn_depth) << dialect_type_to_string(c.dialect);
    EXPECT_EQ(g.max_input_bytes, 16777216u);
    EXPECT_EQ(g.max_tokens, 1000000u);
    EXPECT_EQ(g.max_ast_nodes, 1000000u);
    EXPECT_EQ(g.max_nesting_depth, 512u);
  }
}

TEST(GuardLimits, ClickHouseRaiseForTranspileOnlyWithStandardLimits) {
  using D = DialectType;
  GuardOptions standard = GuardOptions::standard();
  GuardOptions raised = guard::clickhouse_raise(standard);
  GuardOptions changed = standard;
  changed.max_tokens = 999999;
  GuardOptions missing = standard;
  missing.max_input_bytes.reset();
  struct Case {
    GuardOptions in;
    D read, write;
    GuardOptions expected;
  };
  const Case cases[] = {
      {standard, D::ClickHouse, D::Generic, raised},
      {standard, D::Generic, D::ClickHouse, raised},
      {standard, D::ClickHouse, D::ClickHouse, raised},
      {standard, D::PostgreSQL, D::SQLite, standard},
      {changed, D::ClickHouse, D::Generic, changed},
      {missing, D::Generic, D::ClickHouse, missing},
  };
  for (const auto& c : cases) EXPECT_EQ(guard::transpile_limits(c.in, c.read, c.write), c.expected);
}

// ---------------------------------------------------------------------------------------
// Pre-scan. Tokens are written as characters: 'f' a function-name token (identifier,
// variable, LEFT, IF, ...), '(' and ')', ' ' a comment or whitespace token, anything else
// an ordinary token.
// ---------------------------------------------------------------------------------------

guard::PrescanClass classify_char(char c) {
  switch (c) {
    case '(': return guard::PrescanClass::LParen;
    case ')': return guard::PrescanClass::RParen;
    case 'f': return guard::PrescanClass::FunctionName;
    case ' ': return guard::PrescanClass::Insignificant;
    default: return guard::PrescanClass::Other;
  }
}

Span span_of(uint64_t i) { return Span{i, i + 1, 1, i + 2}; }

// The statistics the shared-text tokenizer would keep for these tokens.
struct Stats {
  uint64_t token_count = 0;
  std::vector<Span> depth_first, fn_depth_first;
};

Stats record_stats(const std::string& toks) {
  Stats s;
  std::vector<bool> open;
  uint64_t depth = 0, fdepth = 0;
  char previous = 0;
  for (uint64_t i = 0; i < toks.size(); ++i) {
    ++s.token_count;
    auto c = classify_char(toks[i]);
    if (c == guard::PrescanClass::Insignificant) continue;
    if (c == guard::PrescanClass::RParen) {
      if (depth > 0) --depth;
      if (!open.empty()) {
        if (open.back() && fdepth > 0) --fdepth;
        open.pop_back();
      }
    } else if (c == guard::PrescanClass::LParen) {
      ++depth;
      if (depth > s.depth_first.size()) s.depth_first.push_back(span_of(i));
      bool call = previous == 'f';
      open.push_back(call);
      if (call && ++fdepth > s.fn_depth_first.size()) s.fn_depth_first.push_back(span_of(i));
    }
    previous = toks[i];
  }
  return s;
}

Status walk(const std::string& toks, const GuardOptions& g) {
  return guard::prescan_walk(
      g, toks.size(), [&](uint64_t i) { return classify_char(toks[i]); }, span_of);
}

Status with_stats(const std::string& toks, const GuardOptions& g) {
  Stats s = record_stats(toks);
  guard::NestingStatsView view{s.token_count, s.depth_first, s.fn_depth_first};
  return guard::prescan_with_stats(g, view, span_of);
}

std::string nested_calls(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "f(";
  return s + "x" + std::string(n, ')');
}

std::string nested_parens(int n) { return std::string(n, '(') + "x" + std::string(n, ')'); }

struct PrescanCase {
  const char* name;
  std::string tokens;
  GuardOptions limits;
  const char* message;  // nullptr: passes
  uint64_t at;          // index of the offending token
};

GuardOptions limits(std::optional<uint64_t> tokens, std::optional<uint64_t> nesting, std::optional<uint64_t> fn) {
  GuardOptions g;
  g.max_tokens = tokens;
  g.max_nesting_depth = nesting;
  g.max_function_nesting_depth = fn;
  return g;
}

TEST(GuardPrescan, WalkAndStatisticsAgree) {
  const GuardOptions standard = GuardOptions::standard();
  const PrescanCase cases[] = {
      {"512 parens pass", nested_parens(512), standard, nullptr, 0},
      {"513 parens fail", nested_parens(513), standard,
       "E_GUARD_NESTING_DEPTH_EXCEEDED: value 513 exceeds configured limit 512", 512},
      {"64 calls pass", nested_calls(64), standard, nullptr, 0},
      {"65 calls fail", nested_calls(65), standard,
       "E_GUARD_FUNCTION_NESTING_DEPTH_EXCEEDED: value 65 exceeds configured limit 64", 129},
      {"65 plain parens around one call", nested_parens(65) + "f(x)", standard, nullptr, 0},
      {"comment between name and paren", "f (f (f(x)))", limits({}, {}, 2),
       "E_GUARD_FUNCTION_NESTING_DEPTH_EXCEEDED: value 3 exceeds configured limit 2", 7},
      {"surplus closing parens", "))(x)", limits({}, 1, {}), nullptr, 0},
      {"surplus closing parens then two", "))((x))", limits({}, 1, {}),
       "E_GUARD_NESTING_DEPTH_EXCEEDED: value 2 exceeds configured limit 1", 3},
      {"same paren: nesting wins", "f(f(x))", limits({}, 1, 1),
       "E_GUARD_NESTING_DEPTH_EXCEEDED: value 2 exceeds configured limit 1", 3},
      {"function depth met first", "f(f(((x))))", limits({}, 3, 1),
       "E_GUARD_FUNCTION_NESTING_DEPTH_EXCEEDED: value 2 exceeds configured limit 1", 3},
      {"nesting met first", "(((f(f(x)))))", limits({}, 2, 1),
       "E_GUARD_NESTING_DEPTH_EXCEEDED: value 3 exceeds configured limit 2", 2},
      {"paren after paren is no call", "f((x))", limits({}, {}, 1), nullptr, 0},
      {"token budget exact", "abcde", limits(5, {}, {}), nullptr, 0},
      {"token budget one more", "abcdef", limits(5, {}, {}),
       "E_GUARD_TOKEN_BUDGET_EXCEEDED: value 6 exceeds configured limit 5", 5},
      {"token budget before nesting", "((((((", limits(5, 1, {}),
       "E_GUARD_TOKEN_BUDGET_EXCEEDED: value 6 exceeds configured limit 5", 5},
      {"no limits", nested_calls(1000), GuardOptions::none(), nullptr, 0},
      {"empty", "", standard, nullptr, 0},
  };
  for (const auto& c : cases) {
    for (int mode = 0; mode < 2; ++mode) {
      Status r = mode == 0 ? walk(c.tokens, c.limits) : with_stats(c.tokens, c.limits);
      const char* how = mode == 0 ? "walk" : "stats";
      if (!c.message) {
        EXPECT_TRUE(r.ok()) << c.name << " (" << how << "): " << (r.ok() ? "" : r.error().message);
        continue;
      }
      ASSERT_FALSE(r.ok()) << c.name << " (" << how << ")";
      EXPECT_EQ(r.error().kind, CoreError::Kind::Parse) << c.name;
      EXPECT_EQ(r.error().message, c.message) << c.name << " (" << how << ")";
      EXPECT_EQ(r.error().start, c.at) << c.name << " (" << how << ")";
      EXPECT_EQ(r.error().column, c.at + 2) << c.name << " (" << how << ")";
    }
  }
}

}  // namespace
}  // namespace zsql
