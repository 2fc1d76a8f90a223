#include "diff/diff.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser_test_util.hpp"

namespace zsql {
namespace {

Expression statement(std::string_view sql) {
  auto r = test::parse_statements(sql);
  EXPECT_TRUE(r.ok()) << sql;
  EXPECT_EQ(r->size(), 1u) << sql;
  return std::move(r->front());
}

// One line per edit: "remove Column a", "update Column col1 -> col2", ...
std::vector<std::string> edit_lines(std::string_view a, std::string_view b, bool changes_only = true) {
  static constexpr const char* kNames[] = {"insert", "remove", "move", "update", "keep"};
  std::vector<std::string> lines;
  for (const DiffEdit& e : diff_trees(statement(a), statement(b), DiffOptions{}, changes_only)) {
    std::string line = std::string(kNames[static_cast<int>(e.kind)]) + " " + std::string(kind_name(e.first.kind())) +
                       " " + diff_node_text(e.first, std::nullopt);
    if (e.second) line += " -> " + diff_node_text(*e.second, std::nullopt);
    lines.push_back(line);
  }
  return lines;
}

using Lines = std::vector<std::string>;

TEST(TreeDiff, EditScripts) {
  struct Case {
    const char* from;
    const char* to;
    Lines edits;
  } cases[] = {
      {"SELECT a, b FROM t", "SELECT a, b FROM t", {}},
      {"SELECT a, b FROM t", "SELECT b, a FROM t", {"move column a -> a"}},
      {"SELECT col1 FROM t", "SELECT col2 FROM t", {"update column col1 -> col2"}},
      {"SELECT a FROM t", "SELECT b FROM t", {"remove column a", "insert column b"}},
      {"SELECT 1", "SELECT 2", {"remove select SELECT 1", "remove literal 1", "insert select SELECT 2", "insert literal 2"}},
      {"SELECT x FROM t", "SELECT x, x FROM t", {"insert column x"}},
      {"SELECT a FROM t JOIN u ON t.k = u.k", "SELECT a FROM t LEFT JOIN u ON t.k = u.k",
       // A join record standing alone has no SQL form of its own.
       {"remove join /* unsupported expression */", "insert join /* unsupported expression */"}},
      {"SELECT f(a, b) FROM t", "SELECT g(a, b) FROM t", {}},
      {"SELECT CAST(a AS INT) FROM t", "SELECT CAST(a AS TEXT) FROM t", {}},
      {"SELECT a FROM t ORDER BY a", "SELECT a FROM t ORDER BY a DESC", {"update ordered a -> a DESC"}},
      {"SELECT a FROM t UNION SELECT a FROM u", "SELECT a FROM t UNION ALL SELECT a FROM u",
       {"update union SELECT a FROM t UNION SELECT a FROM u -> SELECT a FROM t UNION ALL SELECT a FROM u"}},
  };
  for (const Case& c : cases) EXPECT_EQ(edit_lines(c.from, c.to), c.edits) << c.from << " / " << c.to;
}

TEST(TreeDiff, IdenticalTreesKeepEveryNode) {
  // SELECT a FROM t WHERE x = 1 ORDER BY a DESC indexes as eight nodes: the select, a, t, the
  // comparison, x, 1, the ORDER BY item and a under it.
  const Lines edits = edit_lines("SELECT a FROM t WHERE x = 1 ORDER BY a DESC", "SELECT a FROM t WHERE x = 1 ORDER BY a DESC", false);
  ASSERT_EQ(edits.size(), 8u);
  for (const std::string& e : edits) EXPECT_EQ(e.rfind("keep ", 0), 0u) << e;
}

TEST(TreeDiff, BigramSimilarity) {
  struct Case {
    std::string a, b;
    double expected;
  } cases[] = {
      {"", "", 1.0},          {"", "x", 0.0},       {"a", "a", 1.0},          {"a", "b", 0.0},
      {"a", "ab", 0.0},       {"abc", "abd", 0.5},  {"aaa", "aa", 2.0 / 3},   {"col1", "col2", 2.0 / 3},
      {"abab", "ab", 0.5},    {"\u00e9", "\u00fc", 1.0}, {"\u00e9", "ab", 0.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(bigram_similarity(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(TreeDiff, NodeTypes) {
  auto expr = [](std::string_view sql) { return std::move(*test::parse_expression(sql)); };
  EXPECT_TRUE(same_node_type(expr("a"), expr("t.b")));
  EXPECT_FALSE(same_node_type(expr("a"), expr("1")));
}

TEST(TreeDiff, IdentifierRootGivesNoEdits) {
  Expression id = Expression::make<NodeKind::Identifier>(Identifier{.name = "a"});
  EXPECT_TRUE(diff_trees(id, id.clone(), DiffOptions{}, false).empty());
}

}  // namespace
}  // namespace zsql
