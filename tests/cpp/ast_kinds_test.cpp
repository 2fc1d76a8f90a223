// For a node of every kind (every variant of the payload enumerations): a generically populated
// payload, its copy equal to it and independent of it, every field taking part in equality and in
// the debug text, and kinds that share a payload record never equal.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/ast_kind_checks.hpp"

using namespace zsql;
using zsql::test_support::KindCase;

namespace {

std::vector<KindCase> all_cases() {
  std::vector<KindCase> all;
  for (std::size_t part = 0; part < test_support::kKindCaseParts; ++part) {
    for (KindCase& c : test_support::kind_cases_part(part)) all.push_back(std::move(c));
  }
  return all;
}

const std::vector<KindCase>& cases() {
  static const std::vector<KindCase> all = all_cases();
  return all;
}

std::string label(const KindCase& c) { return std::string(kind_name(c.kind)) + "/" + std::to_string(c.variant); }

}  // namespace

TEST(AstKinds, EveryKindHasCases) {
  std::set<NodeKind> seen;
  for (const KindCase& c : cases()) seen.insert(c.kind);
  EXPECT_EQ(seen.size(), kKindCount);
}

TEST(AstKinds, PopulatedPayloadsSetEveryField) {
  for (const KindCase& c : cases()) EXPECT_EQ(c.unpopulated, "") << label(c);
}

TEST(AstKinds, CopiesAreEqualAndIndependent) {
  for (const KindCase& c : cases()) {
    Expression copy = c.node.clone();
    EXPECT_TRUE(copy == c.node) << label(c);
    EXPECT_EQ(debug_text(copy), debug_text(c.node)) << label(c);
    EXPECT_EQ(debug_text(copy, true), debug_text(c.node, true)) << label(c);
    if (kind_is_fieldless(c.kind)) continue;
    // A copy of the copy, changed, leaves the original and the first copy as they were.
    Expression changed = copy.clone();
    ASSERT_TRUE(c.mutate(changed, 0)) << label(c);
    EXPECT_FALSE(changed == c.node) << label(c);
    EXPECT_TRUE(copy == c.node) << label(c);
  }
}

TEST(AstKinds, EveryFieldTakesPartInEqualityAndDebugText) {
  for (const KindCase& c : cases()) {
    if (kind_is_fieldless(c.kind)) continue;
    std::string text = debug_text(c.node);
    for (std::size_t i = 0; i < c.mutations; ++i) {
      Expression changed = c.node.clone();
      ASSERT_TRUE(c.mutate(changed, i)) << label(c) << " field " << i;
      EXPECT_FALSE(changed == c.node) << label(c) << " field " << i;
      EXPECT_FALSE(c.node == changed) << label(c) << " field " << i;
      EXPECT_NE(debug_text(changed), text) << label(c) << " field " << i;
    }
  }
}

TEST(AstKinds, KindsSharingAPayloadAreNeverEqual) {
  // Cases of the same payload type and variant were populated identically: the nodes hold equal
  // payloads under different kinds.
  auto payload_text = [](const Expression& e) { return debug_text(e).substr(e.variant_name().size()); };
  std::size_t pairs = 0;
  for (const KindCase& c : cases()) {
    for (const KindCase& d : cases()) {
      if (d.kind == c.kind || d.variant != c.variant || payload_index(d.kind) != payload_index(c.kind)) continue;
      ASSERT_EQ(payload_text(d.node), payload_text(c.node)) << label(c) << " vs " << label(d);
      EXPECT_FALSE(d.node == c.node) << label(c) << " vs " << label(d);
      ++pairs;
      break;
    }
  }
  EXPECT_GT(pairs, 200u);
}

TEST(AstKinds, DebugTextStartsWithTheVariantName) {
  for (const KindCase& c : cases()) {
    std::string text = debug_text(c.node);
    std::string head = std::string(variant_name(c.kind)) + "(";
    EXPECT_EQ(text.substr(0, head.size()), head) << label(c);
    EXPECT_EQ(text.back(), ')') << label(c);
  }
}
