// The tree reader on hostile input: very deep values (read or refused cleanly, never a stack
// overflow) and seeded random mutations of valid node values (an answer every time, never a
// crash; what reads back writes back).
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "ast/ast.hpp"
#include "ast/deserialize.hpp"
#include "ast/serialize.hpp"
#include "core/json_value.hpp"
#include "support/alloc_budget.hpp"
#include "support/ast_kind_checks.hpp"

using namespace zsql;

namespace {

constexpr int kDeep = 100000;

JsonValue one_entry(std::string key, JsonValue value) {
  JsonValue obj = JsonValue::object();
  obj.set(std::move(key), std::move(value));
  return obj;
}

// {"not": {"this": ... {"not": {"this": leaf}} ...}}, built from the leaf up.
JsonValue deep_not(int depth, JsonValue leaf) {
  JsonValue v = std::move(leaf);
  for (int i = 0; i < depth; ++i) v = one_entry("not", one_entry("this", std::move(v)));
  return v;
}

TEST(DeserializeHostile, DeepNodeChainsReadOrFailCleanly) {
  {
    auto node = ast_from_json_value(deep_not(kDeep, one_entry("null", JsonValue())));
    ASSERT_TRUE(node.ok()) << node.error().message;
    const Expression* e = &*node;
    int depth = 0;
    while (e->is(NodeKind::Not)) {
      e = &e->as<UnaryOp>().this_;
      ++depth;
    }
    EXPECT_EQ(depth, kDeep);
    EXPECT_TRUE(e->is_null());
  }
  {
    // Bad at the bottom: both reads fail there, after the repair walked the whole value.
    auto node = ast_from_json_value(deep_not(kDeep, one_entry("pi", JsonValue::integer(0))));
    ASSERT_FALSE(node.ok());
    EXPECT_EQ(node.error().message,
              "invalid type: integer `0`, expected unit struct Pi; original error: invalid type: integer `0`, "
              "expected unit struct Pi");
  }
  {
    // Repaired at the bottom: {} there becomes a null node on the second read.
    auto node = ast_from_json_value(deep_not(kDeep, JsonValue::object()));
    ASSERT_TRUE(node.ok()) << node.error().message;
  }
}

TEST(DeserializeHostile, DeepDataTypesAndTextRead) {
  JsonValue t = one_entry("data_type", JsonValue::string("int"));
  for (int i = 0; i < kDeep; ++i) {
    JsonValue a = one_entry("data_type", JsonValue::string("array"));
    a.set("element_type", std::move(t));
    t = std::move(a);
  }
  auto node = ast_from_json_value(one_entry("data_type", std::move(t)));
  ASSERT_TRUE(node.ok()) << node.error().message;

  std::string text;
  for (int i = 0; i < kDeep; ++i) text += R"({"not":{"this":)";
  text += R"({"null":null})";
  for (int i = 0; i < kDeep; ++i) text += "}}";
  auto parsed = ast_from_json_text(text);
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;

  // Deep arrays under a key that names no field are skipped unread.
  std::string junk = R"({"null_if": {"this": {"null": null}, "expression": {"null": null}, "junk": )";
  junk += std::string(kDeep, '[') + std::string(kDeep, ']') + "}}";
  auto skipped = ast_from_json_text(junk);
  ASSERT_TRUE(skipped.ok()) << skipped.error().message;
}

// Running out of memory at any allocation of a read ends it with std::bad_alloc (the binding's
// MemoryError), the partly read tree released; never a crash or a wrong answer.
TEST(DeserializeHostile, OutOfMemoryAtAnyPointEndsTheRead) {
  Expression select = test_support::make_populated<NodeKind::Select>();
  const JsonValue value = node_json_value(select);
  const std::string text = node_json_text(select);
  bool completed = false;
  std::size_t failures = 0;
  for (long budget = 0; budget < 50000 && !completed; budget += 5) {
    std::optional<Result<Expression>> node, from_text;
    try {
      test_support::AllocationBudget limit(budget);
      node.emplace(ast_from_json_value(value));
      from_text.emplace(ast_from_json_text(text));
    } catch (const std::bad_alloc&) {
      ++failures;
      continue;
    }
    ASSERT_TRUE(node->ok()) << node->error().message;
    ASSERT_TRUE(from_text->ok()) << from_text->error().message;
    EXPECT_TRUE(**node == select);
    EXPECT_TRUE(**from_text == select);
    completed = true;
  }
  EXPECT_TRUE(completed);
  EXPECT_GT(failures, 0u);
}

// ---- random mutations ----

class Mutator {
 public:
  explicit Mutator(unsigned seed) : rng_(seed) {}

  JsonValue random_scalar() {
    switch (pick(9)) {
      case 0:
        return JsonValue();
      case 1:
        return JsonValue::boolean(pick(2) == 1);
      case 2:
        return JsonValue::integer(-static_cast<std::int64_t>(pick(1000)) - 1);
      case 3:
        return JsonValue::unsigned_integer(pick(5) == 0 ? UINT64_MAX : pick(100));
      case 4:
        return JsonValue::number(0.5 * static_cast<double>(pick(7)));
      case 5:
        return JsonValue::string(kWords[pick(std::size(kWords))]);
      case 6:
        return JsonValue::array();
      case 7:
        return JsonValue::object();
      default:
        return one_entry(std::string(kWords[pick(std::size(kWords))]), JsonValue());
    }
  }

  // Changes one place of `v`, found by a random walk down from the root.
  void mutate(JsonValue& v) {
    JsonValue* at = &v;
    for (;;) {
      if (at->is_array() && !at->as_array().empty() && pick(4) != 0) {
        at = &at->as_array()[pick(at->as_array().size())];
        continue;
      }
      if (at->is_object() && !at->as_object().empty() && pick(4) != 0) {
        auto it = at->as_object().begin();
        std::advance(it, static_cast<long>(pick(at->as_object().size())));
        if (pick(6) == 0) {  // drop or rename an entry
          JsonValue moved = std::move(it->second);
          std::string key = it->first;
          at->as_object().erase(it);
          if (pick(2) == 0) at->set(key + "_", std::move(moved));
          return;
        }
        at = &it->second;
        continue;
      }
      break;
    }
    switch (pick(5)) {
      case 0:  // wrap in an array
        *at = JsonValue::array({std::move(*at)});
        return;
      case 1:  // truncate an array
        if (at->is_array() && !at->as_array().empty()) {
          at->as_array().pop_back();
          return;
        }
        [[fallthrough]];
      case 2:  // extend an array
        if (at->is_array()) {
          at->as_array().push_back(random_scalar());
          return;
        }
        [[fallthrough]];
      default:
        *at = random_scalar();
    }
  }

 private:
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
  static constexpr std::string_view kWords[] = {"null", "this", "data_type", "type", "expr", "int", "First",
                                                "Day",  "",     "literal_type", "value", "\x01\"", "column"};
  std::mt19937 rng_;
};

TEST(DeserializeHostile, RandomMutationsOfValidNodesAlwaysGetAnAnswer) {
  Mutator m(20240601u);
  std::size_t read_back = 0, refused = 0;
  for (std::size_t p = 0; p < test_support::kKindCaseParts; ++p) {
    for (const auto& c : test_support::kind_cases_part(p)) {
      const JsonValue original = node_json_value(c.node);
      for (int round = 0; round < 20; ++round) {
        JsonValue v = original;
        for (int k = 0; k <= round % 3; ++k) m.mutate(v);
        auto node = ast_from_json_value(v);
        if (node.ok()) {
          ++read_back;
          // What reads back writes back, and reads again to the same tree.
          auto again = ast_from_json_value(node_json_value(*node));
          ASSERT_TRUE(again.ok()) << again.error().message;
          EXPECT_TRUE(*again == *node) << kind_name(c.kind);
        } else {
          ++refused;
          EXPECT_FALSE(node.error().message.empty());
          EXPECT_EQ(node.error().kind, CoreError::Kind::Generate);
        }
      }
    }
  }
  EXPECT_GT(read_back, 0u);
  EXPECT_GT(refused, 0u);
}

}  // namespace
