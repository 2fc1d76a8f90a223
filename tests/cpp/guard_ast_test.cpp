#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "guard/ast_walk.hpp"

namespace zsql {
namespace {

// A small stand-in tree: a node is an AND, an OR or anything else, may carry a comment,
// and has children in declaration order (an AND or OR has exactly two).
struct Node {
  enum Kind { Leaf, And, Or } kind = Leaf;
  bool commented = false;
  std::vector<std::unique_ptr<Node>> children;

  Node() = default;
  Node(Node&&) = default;
  Node& operator=(Node&&) = default;
  // Long chains are released in a loop so the test itself never recurses deeply.
  ~Node() {
    std::vector<std::unique_ptr<Node>> pending;
    for (auto& c : children)
      if (c) pending.push_back(std::move(c));
    while (!pending.empty()) {
      auto n = std::move(pending.back());
      pending.pop_back();
      for (auto& c : n->children)
        if (c) pending.push_back(std::move(c));
    }
  }
};

struct NodeTree {
  struct Entry {
    const Node* node;
    size_t depth;
  };
  guard::ChainKind chain_kind(const Node& n) const {
    if (n.commented) return guard::ChainKind::None;
    if (n.kind == Node::And) return guard::ChainKind::And;
    if (n.kind == Node::Or) return guard::ChainKind::Or;
    return guard::ChainKind::None;
  }
  std::pair<const Node*, const Node*> chain_operands(const Node& n) const {
    return {n.children[0].get(), n.children[1].get()};
  }
  void push_children(const Node& n, std::vector<Entry>& stack, size_t depth) const {
    for (const auto& c : n.children) stack.push_back(Entry{c.get(), depth + 1});
  }
};

std::unique_ptr<Node> leaf() { return std::make_unique<Node>(); }

std::unique_ptr<Node> make(Node::Kind kind, std::unique_ptr<Node> a, std::unique_ptr<Node> b, bool commented = false) {
  auto n = std::make_unique<Node>();
  n->kind = kind;
  n->commented = commented;
  n->children.push_back(std::move(a));
  n->children.push_back(std::move(b));
  return n;
}

std::unique_ptr<Node> wrap(std::unique_ptr<Node> child) {
  auto n = std::make_unique<Node>();
  n->children.push_back(std::move(child));
  return n;
}

// A left-nested chain of `terms` leaves joined by `kind`; `comment_at` marks one link.
std::unique_ptr<Node> chain(Node::Kind kind, int terms, int comment_at = -1) {
  auto n = leaf();
  for (int i = 1; i < terms; ++i) n = make(kind, std::move(n), leaf(), i == comment_at);
  return n;
}

// A path of `depth` single-child nodes below the root.
std::unique_ptr<Node> path(int depth) {
  auto n = leaf();
  for (int i = 0; i < depth; ++i) n = wrap(std::move(n));
  return n;
}

guard::AstMeasure measure(const Node& root) {
  return guard::ast_size_and_depth(std::span<const Node>(&root, 1), false, 0, false, 0, NodeTree{});
}

TEST(GuardAst, MeasuresCountAndDepth) {
  struct Case {
    const char* name;
    std::unique_ptr<Node> tree;
    guard::AstMeasure expected;
  };
  Case cases[] = {
      {"single node", leaf(), {1, 0}},
      {"path of 5", path(5), {6, 5}},
      // 10,000 terms: 9,999 AND nodes and 10,000 leaves; the chain stays one level deep.
      {"AND chain under a parent", wrap(chain(Node::And, 10000)), {20000, 2}},
      {"OR chain", chain(Node::Or, 100), {199, 1}},
      // An OR operand of an AND chain is one level deeper, and so are its own leaves.
      {"OR inside AND", make(Node::And, make(Node::Or, leaf(), leaf()), leaf()), {5, 2}},
      // The commented link is an ordinary node: the chain below it restarts one level down.
      {"comment restarts growth", chain(Node::And, 10, 5), {19, 3}},
  };
  for (auto& c : cases) EXPECT_EQ(measure(*c.tree), c.expected) << c.name;
}

TEST(GuardAst, DeepAndChainPassesDepthLimit) {
  auto root = wrap(chain(Node::And, 10000));
  GuardOptions g = GuardOptions::standard();
  EXPECT_TRUE(guard::ast_guard_with(*root, g, NodeTree{}).ok());
}

TEST(GuardAst, NodeBudgetBoundaryAndKinds) {
  auto root = path(9);  // 10 nodes
  GuardOptions g;
  g.max_ast_nodes = 10;
  EXPECT_TRUE(guard::ast_guard_with(*root, g, NodeTree{}).ok());
  g.max_ast_nodes = 9;
  auto r = guard::ast_guard_with(*root, g, NodeTree{});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, CoreError::Kind::Generate);
  EXPECT_EQ(r.error().message, "E_GUARD_AST_BUDGET_EXCEEDED: value 10 exceeds configured limit 9");

  std::vector<Node> statements(3);  // three single nodes
  g.max_ast_nodes = 2;
  auto p = guard::parser_ast_guard_with(std::span<const Node>(statements), g, NodeTree{});
  ASSERT_FALSE(p.ok());
  EXPECT_EQ(p.error().kind, CoreError::Kind::Parse);
  EXPECT_EQ(p.error().message, "E_GUARD_AST_BUDGET_EXCEEDED: value 3 exceeds configured limit 2");
  EXPECT_EQ(p.error().line, 0u);
  EXPECT_EQ(p.error().column, 0u);
}

TEST(GuardAst, DepthLimitAndOrderOfReports) {
  struct Case {
    const char* name;
    std::unique_ptr<Node> tree;
    std::optional<uint64_t> nodes, depth;
    const char* message;  // nullptr: passes
  };
  Case cases[] = {
      {"depth exact", path(512), {}, 512, nullptr},
      {"depth one more", path(513), {}, 512, "E_GUARD_AST_DEPTH_EXCEEDED: value 513 exceeds configured limit 512"},
      {"only depth checked", path(20), {}, 30, nullptr},
      {"no limits", path(2000), {}, {}, nullptr},
      // Pre-order: the depth is exceeded at node 4, before the budget of 5 is.
      {"depth first in pre-order", path(10), 5, 2, "E_GUARD_AST_DEPTH_EXCEEDED: value 3 exceeds configured limit 2"},
      // Both exceeded at the same node: the budget wins.
      {"same node: budget wins", path(10), 3, 2, "E_GUARD_AST_BUDGET_EXCEEDED: value 4 exceeds configured limit 3"},
  };
  for (auto& c : cases) {
    GuardOptions g;
    g.max_ast_nodes = c.nodes;
    g.max_ast_depth = c.depth;
    auto r = guard::ast_guard_with(*c.tree, g, NodeTree{});
    if (!c.message) {
      EXPECT_TRUE(r.ok()) << c.name;
      continue;
    }
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.error().message, c.message) << c.name;
  }
}

TEST(GuardAst, WalksStatementsTogetherInOrder) {
  std::vector<Node> statements;
  statements.emplace_back();
  statements.back().children.push_back(path(3));
  statements.emplace_back();
  statements.back().children.push_back(path(1));
  auto m = guard::ast_size_and_depth(std::span<const Node>(statements), false, 0, false, 0, NodeTree{});
  EXPECT_EQ(m, (guard::AstMeasure{8, 4}));
  EXPECT_EQ(guard::ast_size_and_depth(std::span<const Node>(), true, 0, true, 0, NodeTree{}), (guard::AstMeasure{0, 0}));
}

}  // namespace
}  // namespace zsql
