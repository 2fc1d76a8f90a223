// The tree text of node objects (repr() in Python), from JSON values. The writer has no Python in
// it; it is compiled into this test directly.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>

#include "ast/ast.hpp"
#include "ast/serialize.hpp"
#include "core/json_value.hpp"
#include "../../python/src/nodes_tree_text.cpp"  // NOLINT: the writer is part of the binding's sources

namespace zsql::py {
namespace {

using J = JsonValue;

J obj(std::initializer_list<std::pair<const char*, J>> entries) {
  J::Object o;
  for (const auto& [k, v] : entries) o.emplace(k, v);
  return J::object(std::move(o));
}
J arr(std::initializer_list<J> items) { return J::array(J::Array(items)); }
J str(const char* s) { return J::string(s); }

struct Case {
  const char* name;
  J value;
  const char* text;
};

TEST(NodeTreeText, Forms) {
  const J column = obj({{"column", obj({{"name", obj({{"name", str("a")}, {"quoted", J::boolean(false)}})}})}});
  const J one = obj({{"literal", obj({{"literal_type", str("number")}, {"value", str("1")}})}});
  const Case cases[] = {
      {"node form", obj({{"eq", obj({{"left", column}, {"right", one}})}}),
       "Eq(left=Column(name=(name=a)), right=Literal(literal_type=number, value=1))"},
      {"kind without payload", obj({{"current_date", J()}}), "CurrentDate"},
      {"capital runs", obj({{"j_s_o_n_exists", J()}}), "JSONExists"},
      {"digits", obj({{"m_d5_number_lower64", J()}}), "MD5NumberLower64"},
      {"all fields skipped", obj({{"boolean", obj({{"value", J::boolean(false)}})}}), "Boolean"},
      {"true kept", obj({{"boolean", obj({{"value", J::boolean(true)}})}}), "Boolean(value=True)"},
      {"skipped values", obj({{"x", obj({{"a", J()}, {"b", str("")}, {"c", arr({})}, {"d", J::integer(0)}})}}), "X(d=0)"},
      {"empty object value", obj({{"x", obj({{"a", J::object()}})}}), "X(a=)"},
      {"negative number", obj({{"x", obj({{"n", J::integer(-5)}})}}), "X(n=-5)"},
      {"one entry with a scalar is no node", obj({{"name", str("a")}}), "(name=a)"},
      {"two entries", obj({{"a", J()}, {"b", J::integer(1)}}), "(b=1)"},
      {"empty object", J::object(), ""},
      {"list", obj({{"tuple", obj({{"expressions", arr({obj({{"x", J()}}), obj({{"y", J()}})})}})}}),
       "Tuple(\n  expressions=[\n    X,\n    Y])"},
      {"list of one", arr({J()}), "[\n  None]"},
      {"empty list in a list", arr({arr({}), J::boolean(true)}), "[\n  [],\n  True]"},
      {"line feed in a string", obj({{"c", obj({{"t", str("a\nb")}, {"u", str("v")}})}}), "C(\n  t=a\nb,\n  u=v)"},
      {"key order", obj({{"n", obj({{"this", J::integer(1)}, {"expressions", J::integer(2)}, {"expression", J::integer(3)}})}}),
       "N(expression=3, expressions=2, this=1)"},
  };
  for (const Case& c : cases) EXPECT_EQ(node_tree_text(c.value), c.text) << c.name;
}

TEST(NodeTreeText, IndentFollowsTheLevel) {
  const J value = obj({{"t", obj({{"e", arr({J::integer(1)})}})}});
  EXPECT_EQ(node_tree_text(value, 0), "T(\n  e=[\n    1])");
  EXPECT_EQ(node_tree_text(value, 1), "T(\n    e=[\n      1])");
}

// A one-entry object {key: value}, taking the value over (no copy of a deep value).
J wrap(const char* key, J value) {
  J::Object o;
  o.emplace(key, std::move(value));
  return J::object(std::move(o));
}

// {"paren": {"this": ...}} nested `depth` times around {"null": null}.
J nested_parens(size_t depth) {
  J value = wrap("null", J());
  for (size_t i = 0; i < depth; ++i) value = wrap("paren", wrap("this", std::move(value)));
  return value;
}

TEST(NodeTreeText, DeepValuesAreWrittenWithoutOverflowInLinearTime) {
  constexpr size_t kDepth = 100000;
  const J value = nested_parens(kDepth);
  auto start = std::chrono::steady_clock::now();
  std::string text = node_tree_text(value);
  auto elapsed = std::chrono::steady_clock::now() - start;
  std::string expected;
  for (size_t i = 0; i < kDepth; ++i) expected += "Paren(this=";
  expected += "Null";
  expected.append(kDepth, ')');
  EXPECT_EQ(text, expected);
  EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count(), 10);
}

TEST(NodeTreeText, DeepTreeFromItsJsonValue) {
  // A deep tree written as its JSON value and then as text: both behind the stack guard.
  Expression e = Expression::make<NodeKind::Null>();
  for (int i = 0; i < 100000; ++i) {
    Paren p;
    p.this_ = std::move(e);
    e = Expression::make<NodeKind::Paren>(std::move(p));
  }
  std::string text = node_tree_text(node_json_value(e));
  EXPECT_EQ(text.rfind("Paren(this=Paren(this=", 0), 0u);
  EXPECT_EQ(text.size(), 100000 * std::string("Paren(this=)").size() + 4);
}

}  // namespace
}  // namespace zsql::py
