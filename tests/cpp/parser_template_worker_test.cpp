// The template-parse worker: its body and the thread it runs on.
#include <gtest/gtest.h>

#include <new>

#include "core/stack_guard.hpp"
#include "parser/template_worker.hpp"

using namespace zsql;

namespace {

// A recursion as deep as a parser's on a deeply nested text; out of memory at the bottom, far
// down on a stack segment.
Result<std::vector<Expression>> out_of_memory_at_depth(std::size_t n) {
  return stack_guard::run([&]() -> Result<std::vector<Expression>> {
    volatile char pad[256];
    pad[0] = 0;
    if (n == 0) throw std::bad_alloc();
    return out_of_memory_at_depth(n - 1 + pad[0]);
  });
}

// Stand-ins for the statement parser: the text names what they return.
Result<std::vector<Expression>> fake_parse(std::string_view text) {
  std::vector<Expression> out;
  if (text == "error") return CoreError::parse("bad template", 1, 2, 3, 4);
  if (text == "oom") throw std::bad_alloc();
  if (text == "deep oom") return out_of_memory_at_depth(200'000);
  for (char c : text) {
    if (c == 'p') out.push_back(Expression::make<NodeKind::Pi>());
    if (c == 'n') out.push_back(Expression());
  }
  return out;
}

}  // namespace

TEST(TemplateWorker, WrapsTheFirstStatementInASubquery) {
  auto r = parse_template_on_worker("pn", fake_parse);
  ASSERT_TRUE(r.ok());
  ASSERT_TRUE(r->is(NodeKind::Subquery));
  Subquery expected;
  expected.this_ = Expression::make<NodeKind::Pi>();
  EXPECT_EQ(*r, Expression::make<NodeKind::Subquery>(std::move(expected)));
}

TEST(TemplateWorker, Failures) {
  auto none = parse_template_on_worker("", fake_parse);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(to_string(none.error()), "Generation error: Failed to parse template SQL");

  auto parse_error = parse_template_on_worker("error", fake_parse);
  ASSERT_FALSE(parse_error.ok());
  EXPECT_EQ(parse_error.error(), CoreError::parse("bad template", 1, 2, 3, 4));

  for (const char* text : {"oom", "deep oom"}) {
    auto abnormal = parse_template_on_worker(text, fake_parse);
    ASSERT_FALSE(abnormal.ok()) << text;
    EXPECT_EQ(to_string(abnormal.error()), "Internal error: Parser thread panicked") << text;
  }
}
