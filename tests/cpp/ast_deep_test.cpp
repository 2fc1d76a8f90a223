// Deep trees: long left-nested AND and UNION chains, chains through `this`, right-nested chains and
// deeply nested data types are built, copied, compared, printed and released without exhausting
// the stack (also on a thread with a small stack).
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>

#include "ast/ast.hpp"

using namespace zsql;

namespace {

Expression column(std::string name) {
  return Expression::make<NodeKind::Column>(Column{.name = Identifier{.name = std::move(name)}});
}

// Counts the text and keeps its first and last characters.
class EndsSink : public DebugSink {
 public:
  bool write(std::string_view text) override {
    size += text.size();
    if (head.size() < 200) head.append(text.substr(0, 200 - head.size()));
    tail.append(text);
    if (tail.size() > 4096) tail.erase(0, tail.size() - 200);
    return true;
  }
  std::string last(std::size_t n) const { return tail.size() <= n ? tail : tail.substr(tail.size() - n); }
  std::size_t size = 0;
  std::string head, tail;
};

Expression left_chain(NodeKind kind, std::size_t n, Expression (*right)(std::size_t)) {
  Expression chain = column("c0");
  for (std::size_t i = 1; i <= n; ++i) {
    if (kind == NodeKind::And || kind == NodeKind::Or) {
      chain = Expression(kind, BinaryOp{.left = std::move(chain), .right = right(i)});
    } else if (kind == NodeKind::Union) {
      chain = Expression::make<NodeKind::Union>(Union{.left = std::move(chain), .right = right(i)});
    } else {
      chain = Expression::make<NodeKind::Intersect>(Intersect{.left = std::move(chain), .right = right(i)});
    }
  }
  return chain;
}

Expression null_node(std::size_t) { return Expression(); }
Expression numbered_column(std::size_t i) { return column(std::string("c").append(std::to_string(i))); }

// The innermost node of a left-nested binary chain.
Expression& innermost_left(Expression& e) {
  Expression* cur = &e;
  while (auto* op = cur->get_if<BinaryOp>()) cur = &op->left;
  return *cur;
}

}  // namespace

TEST(AstDeep, MillionDeepAndChain) {
  constexpr std::size_t kDepth = 1'000'000;
  Expression chain = left_chain(NodeKind::And, kDepth, null_node);
  Expression copy = chain.clone();
  EXPECT_TRUE(copy == chain);
  innermost_left(copy) = column("changed");
  EXPECT_FALSE(copy == chain);
  EXPECT_TRUE(innermost_left(chain).as<Column>().name.name == "c0");

  EndsSink sink;
  DebugFormatter f(sink);
  write_debug(chain, f);
  ASSERT_TRUE(f.ok());
  const std::string open = "And(BinaryOp { left: ";
  const std::string close =
      ", right: Null(Null), left_comments: [], operator_comments: [], trailing_comments: [], inferred_type: None })";
  const std::string inner = debug_text(column("c0"));
  EXPECT_EQ(sink.size, kDepth * (open.size() + close.size()) + inner.size());
  EXPECT_EQ(sink.head.substr(0, 2 * open.size()), open + open);
  EXPECT_EQ(sink.last(2 * close.size()), close + close);

  // Release of the copy and of the original (when they go out of scope) is iterative.
  copy = Expression();
}

TEST(AstDeep, MixedAndOrChainPretty) {
  // The pretty text grows with the square of the depth (each level is indented further).
  constexpr std::size_t kDepth = 2'000;
  Expression chain = column("c0");
  for (std::size_t i = 1; i <= kDepth; ++i)
    chain = Expression(i % 2 ? NodeKind::And : NodeKind::Or, BinaryOp{.left = std::move(chain), .right = Expression()});
  EndsSink sink;
  DebugFormatter f(sink, true);
  write_debug(chain, f);
  EXPECT_TRUE(f.ok());
  EXPECT_TRUE(sink.head.starts_with("Or(\n    BinaryOp {\n        left: And(\n            BinaryOp {\n")) << sink.head;
  EXPECT_TRUE(sink.tail.ends_with("],\n        inferred_type: None,\n    },\n)")) << sink.last(80);
  EXPECT_EQ(sink.size, debug_text(chain, true).size());
  Expression copy = chain.clone();
  EXPECT_TRUE(copy == chain);
}

TEST(AstDeep, LongUnionChain) {
  constexpr std::size_t kOperands = 100'000;
  Expression chain = left_chain(NodeKind::Union, kOperands, numbered_column);
  Expression copy = chain.clone();
  EXPECT_TRUE(copy == chain);
  copy.as<Union>().all = true;
  EXPECT_FALSE(copy == chain);
  EndsSink sink;
  DebugFormatter f(sink);
  write_debug(chain, f);
  EXPECT_TRUE(f.ok());
  EXPECT_TRUE(sink.head.starts_with("Union(Union { left: Union(Union { left: ")) << sink.head;
  EXPECT_GT(sink.size, kOperands * 100);
}

TEST(AstDeep, SetOperationKindsNestedInEachOther) {
  // (a UNION b UNION ...) INTERSECT c: the intersect's left is a union chain; and the reverse.
  Expression unions = left_chain(NodeKind::Union, 50'000, numbered_column);
  Expression both = Expression::make<NodeKind::Intersect>(Intersect{.left = std::move(unions), .right = column("x")});
  Expression copy = both.clone();
  EXPECT_TRUE(copy == both);
  Expression intersects = left_chain(NodeKind::Intersect, 50'000, numbered_column);
  Expression outer = Expression::make<NodeKind::Union>(Union{.left = std::move(intersects), .right = column("y")});
  EXPECT_FALSE(outer == both);
}

TEST(AstDeep, ChainsThroughThisAndSingleChildKinds) {
  constexpr std::size_t kDepth = 500'000;
  Expression nots = column("x");
  for (std::size_t i = 0; i < kDepth; ++i) nots = Expression::make<NodeKind::Not>(UnaryOp{.this_ = std::move(nots)});
  Expression copy = nots.clone();
  EXPECT_TRUE(copy == nots);
  EndsSink sink;
  DebugFormatter f(sink);
  write_debug(nots, f);
  EXPECT_TRUE(f.ok());

  Expression braced = Expression::make<NodeKind::Pi>();
  for (std::size_t i = 0; i < kDepth; ++i) braced = Expression::make<NodeKind::BracedWildcard>(std::move(braced));
  Expression braced_copy = braced.clone();
  EXPECT_TRUE(braced_copy == braced);
  EXPECT_EQ(debug_text(Expression::make<NodeKind::ReturnStmt>(Expression::make<NodeKind::Pi>())),
            "ReturnStmt(Pi(Pi))");
}

TEST(AstDeep, RightNestedChainRecursesBehindTheGuard) {
  constexpr std::size_t kDepth = 30'000;
  Expression chain = column("last");
  for (std::size_t i = 0; i < kDepth; ++i)
    chain = Expression::make<NodeKind::Union>(Union{.left = column("c"), .right = std::move(chain)});
  Expression copy = chain.clone();
  EXPECT_TRUE(copy == chain);
  EndsSink sink;
  DebugFormatter f(sink);
  write_debug(chain, f);
  EXPECT_TRUE(f.ok());
}

TEST(AstDeep, DeeplyNestedDataType) {
  constexpr std::size_t kDepth = 20'000;
  DataType t = DataType::Int{};
  for (std::size_t i = 0; i < kDepth; ++i) t = DataType::Array{.element_type = std::move(t)};
  DataType copy = clone(t);
  EXPECT_TRUE(copy == t);
  std::string text = debug_text(t);
  EXPECT_TRUE(text.starts_with("Array { element_type: Array { element_type: ")) << text.substr(0, 80);
  Expression node = Expression::make<NodeKind::DataType>(std::move(t));
  Expression node_copy = node.clone();
  EXPECT_TRUE(node_copy == node);
}

namespace {

void* release_on_small_stack(void* arg) {
  auto* ok = static_cast<bool*>(arg);
  Expression chain = column("last");
  for (std::size_t i = 0; i < 20'000; ++i)
    chain = Expression::make<NodeKind::Or>(BinaryOp{.left = column("c"), .right = std::move(chain)});
  Expression left = left_chain(NodeKind::Union, 100'000, null_node);
  Expression copy = chain.clone();
  *ok = copy == chain && debug_text(chain).size() > 20'000 && left.clone() == left;
  return nullptr;
}

}  // namespace

TEST(AstDeep, SmallThreadStack) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  bool ok = false;
  ASSERT_EQ(pthread_create(&thread, &attr, release_on_small_stack, &ok), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_TRUE(ok);
}
