#pragma once
// Helpers of the dialect rewrite tests: read a statement in one dialect, run one dialect's
// per-node rewrite over it, write it in another dialect.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "dialects/dialect.hpp"
#include "guard/guard.hpp"
#include "lib/generate_stage.hpp"
#include "lib/parse_stage.hpp"
#include "rewrite/engine.hpp"
#include "transpile/passes.hpp"

namespace zsql::test {

// One rewrite case: `input` read in `read`, rewritten by the step, written in `write`.
struct RewriteCase {
  std::string_view input;
  DialectType read;
  DialectType write;
  std::string_view expected;
};

inline std::string rewrite_text(std::string_view sql, DialectType read, StepRef step, DialectType write) {
  auto parsed = parse_sql_text(dialect_for_type(read), sql, GuardOptions::standard());
  if (!parsed.ok()) return "parse error: " + to_string(parsed.error());
  if (parsed->size() != 1) return "statements: " + std::to_string(parsed->size());
  auto rewritten = transform_bottom_up(std::move(parsed->front()), step);
  if (!rewritten.ok()) return "rewrite error: " + to_string(rewritten.error());
  auto text = pipeline::generate_plain(dialect_for_type(write), *rewritten);
  if (!text.ok()) return "generate error: " + to_string(text.error());
  return *text;
}

inline void run_rewrite_cases(StepRef step, std::initializer_list<RewriteCase> cases) {
  for (const RewriteCase& c : cases) {
    EXPECT_EQ(rewrite_text(c.input, c.read, step, c.write), c.expected)
        << "input: " << c.input << " (" << dialect_type_to_string(c.read) << " -> "
        << dialect_type_to_string(c.write) << ")";
  }
}

}  // namespace zsql::test
