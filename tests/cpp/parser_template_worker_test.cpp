// The template-parse worker: its body and the thread it runs on.
#include <gtest/gtest.h>

#include <new>

#include "parser/template_worker.hpp"

using namespace zsql;

namespace {

// Stand-ins for the statement parser: the text names what they return.
Result<std::vector<Expression>> fake_parse(std::string_view text) {
  std::vector<Expression> out;
  if (text == "error") return CoreError::parse("bad template", 1, 2, 3, 4);
  if (text == "oom") throw std::bad_alloc();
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

  auto abnormal = parse_template_on_worker("oom", fake_parse);
  ASSERT_FALSE(abnormal.ok());
  EXPECT_EQ(to_string(abnormal.error()), "Internal error: Parser thread panicked");
}
