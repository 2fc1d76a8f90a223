#pragma once
// Runs one per-node dialect transform over a parsed statement, directly through the transform
// engine, and writes the result in the target dialect.
#include <string>

#include "generator_test_util.hpp"
#include "parser_test_util.hpp"
#include "rewrite/engine.hpp"

namespace zsql::dialects_own_test {

struct Case {
  const char* input;
  DialectType read;
  DialectType write;
  const char* expected;
};

inline std::string through_step(StepRef step, const Case& c) {
  auto parsed = test::parse_statements(c.input, c.read);
  if (!parsed.ok()) return "parse error: " + parsed.error().message;
  if (parsed->size() != 1) return "statements: " + std::to_string(parsed->size());
  auto out = transform_bottom_up(std::move(parsed->front()), step);
  if (!out.ok()) return "error: " + out.error().message;
  auto text = gen_test::run(c.write, *out);
  if (!text.ok()) return "generate error: " + text.error().message;
  return *text;
}

inline std::string show(const Case& c) { return std::string(c.input); }

}  // namespace zsql::dialects_own_test
