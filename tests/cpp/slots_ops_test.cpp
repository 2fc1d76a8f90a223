// The child-slot operations on hand-built nodes: sinks, depths, the queue, the shell left by
// take_children, put_back_children's failure and leftovers, data types, and very deep trees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ast/accessors.hpp"
#include "ast/ast.hpp"
#include "ast/slots.hpp"
#include "ast/walk.hpp"

namespace zsql {
namespace {

Expression col(const std::string& n) { return expr::column_from_name(n); }

std::vector<std::string> names_of(const std::vector<const Expression*>& nodes) {
  std::vector<std::string> out;
  for (const Expression* n : nodes) out.emplace_back(n->is_null() ? "<null>" : expr::name(*n));
  return out;
}

std::vector<std::string> child_names(const Expression& node) {
  std::vector<const Expression*> list;
  visit_children_list(node, list);
  return names_of(list);
}

Expression between(const char* a, const char* b, const char* c) { return expr::between(col(a), col(b), col(c)); }

// A struct type whose single field carries the given option nodes.
DataType struct_type(std::vector<Expression> options, DataType field_type = DataType::Int{}) {
  StructField f;
  f.name = "f";
  f.data_type = std::move(field_type);
  f.options = std::move(options);
  DataType::Struct s;
  s.fields.push_back(std::move(f));
  return DataType(std::move(s));
}

TEST(SlotsOps, NodeQueueKeepsOrderWhenGrowingAcrossTheWrap) {
  std::vector<Expression> nodes;
  for (const char* n : {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7"}) nodes.push_back(col(n));
  NodeQueue q(4);
  for (int i = 0; i < 4; ++i) q.push_back(&nodes[i]);
  EXPECT_EQ(q.pop_front(), &nodes[0]);
  EXPECT_EQ(q.pop_front(), &nodes[1]);
  q.push_back(&nodes[4]);  // wraps around the end of the storage
  q.push_back(&nodes[5]);
  EXPECT_EQ(q.capacity(), 4u);
  // Full and wrapped: visiting a node appends its children after growing.
  Expression b = between("x", "y", "z");
  visit_children_queue(b, q);
  EXPECT_GT(q.capacity(), 4u);
  std::vector<std::string> order;
  while (const Expression* e = q.pop_front()) order.emplace_back(expr::name(*e));
  EXPECT_EQ(order, (std::vector<std::string>{"c2", "c3", "c4", "c5", "x", "y", "z"}));
  EXPECT_TRUE(q.empty());
  EXPECT_EQ(q.pop_front(), nullptr);
}

TEST(SlotsOps, VisitsAppendAfterWhatTheSinkHolds) {
  Expression b = between("x", "y", "z");
  Expression other = col("o");
  std::vector<const Expression*> list{&other};
  visit_children_list(b, list);
  EXPECT_EQ(names_of(list), (std::vector<std::string>{"o", "x", "y", "z"}));

  std::vector<GuardEntry> guard;
  visit_children_guard(b, guard, 5);
  ASSERT_EQ(guard.size(), 3u);
  for (const GuardEntry& e : guard) EXPECT_EQ(e.depth, 6u);
  std::vector<OptimizerEntry> opt{{&other, 3, 9}};
  visit_children_optimizer(b, opt, 5);
  ASSERT_EQ(opt.size(), 4u);
  for (std::size_t i = 1; i < opt.size(); ++i) {
    EXPECT_EQ(opt[i].depth, 6u);
    EXPECT_EQ(opt[i].connector_depth, 0u);
  }

  // The slots are the places of the children: a child replaced there is the node's new child.
  std::vector<Expression*> slots{&other};
  visit_child_slots(b, slots);
  ASSERT_EQ(slots.size(), 4u);
  *slots[2] = col("w");
  EXPECT_EQ(child_names(b), (std::vector<std::string>{"x", "w", "z"}));
}

TEST(SlotsOps, NullInAnOptionalSlotIsPresentAndAbsentStaysAbsent) {
  // LIKE with a `null` node as escape: three children; without escape: two.
  LikeOp like;
  like.left = col("a");
  like.right = col("b");
  like.escape = Expression();
  Expression with_null = Expression::make<NodeKind::Like>(std::move(like));
  EXPECT_EQ(child_names(with_null), (std::vector<std::string>{"a", "b", "<null>"}));

  Expression plain = Expression::make<NodeKind::Like>(LikeOp{.left = col("a"), .right = col("b")});
  std::vector<Expression> taken;
  take_children(plain, taken);
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_FALSE(plain.as<LikeOp>().escape.has_value());
  EXPECT_TRUE(plain.as<LikeOp>().left.is_null());
  std::vector<Expression> back;
  back.push_back(col("p"));
  back.push_back(col("q"));
  back.push_back(col("r"));
  ASSERT_TRUE(put_back_children(plain, back).ok());
  EXPECT_EQ(child_names(plain), (std::vector<std::string>{"p", "q"}));
  ASSERT_EQ(back.size(), 1u);  // leftovers stay, in order
  EXPECT_EQ(expr::name(back[0]), "r");
}

TEST(SlotsOps, PutBackWithTooFewChildrenFailsAndKeepsThePlaceholderOfTheFailingSlot) {
  Expression b = between("x", "y", "z");
  std::vector<Expression> taken;
  take_children(b, taken);
  taken.pop_back();
  Status s = put_back_children(b, taken);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().kind, CoreError::Kind::Internal);
  EXPECT_EQ(s.error().message, "validated transform child count");
  EXPECT_EQ(child_names(b), (std::vector<std::string>{"x", "y", "<null>"}));
  EXPECT_TRUE(taken.empty());

  // The span form reports how far it got.
  Expression c = between("x", "y", "z");
  std::vector<Expression> out;
  take_children(c, out);
  std::size_t consumed = 0;
  EXPECT_FALSE(put_back_children(c, std::span<Expression>(out.data(), 1), consumed).ok());
  EXPECT_EQ(consumed, 1u);
}

TEST(SlotsOps, PutBackStoresWhateverKindItIsGiven) {
  Expression b = between("x", "y", "z");
  std::vector<Expression> taken;
  take_children(b, taken);
  std::vector<Expression> other;
  other.push_back(number_literal_from_i64(1));
  other.push_back(expr::string_literal("s"));
  other.push_back(Expression::make<NodeKind::Pi>());
  ASSERT_TRUE(put_back_children(b, other).ok());
  EXPECT_TRUE(b.as<Between>().this_.is(NodeKind::Literal));
  EXPECT_TRUE(b.as<Between>().high.is(NodeKind::Pi));
}

TEST(SlotsOps, HintYieldsOnlyTheArgumentsOfFunctionEntries) {
  Hint h;
  h.expressions.emplace_back(HintExpression::Identifier{.value = "i"});
  HintExpression::Function f1{.name = "F", .args = {}};
  f1.args.push_back(col("a1"));
  f1.args.push_back(col("a2"));
  f1.args.push_back(col("a3"));
  h.expressions.emplace_back(std::move(f1));
  h.expressions.emplace_back(HintExpression::Raw{.value = "r"});
  h.expressions.emplace_back(HintExpression::Function{.name = "G", .args = {}});
  Expression hint = Expression::make<NodeKind::Hint>(std::move(h));
  EXPECT_EQ(child_names(hint), (std::vector<std::string>{"a1", "a2", "a3"}));
  std::vector<Expression> taken;
  take_children(hint, taken);
  EXPECT_EQ(hint.as<Hint>().expressions.size(), 4u);
  EXPECT_TRUE(hint.as<Hint>().expressions[1].get_if<HintExpression::Function>()->args[2].is_null());
}

TEST(SlotsOps, DataTypeChildrenNestedInAFieldTypeComeBeforeTheFieldsOwnOptions) {
  // Field a (options y) whose type is a struct with field b (options x): x, then y.
  std::vector<Expression> x;
  x.push_back(col("x"));
  std::vector<Expression> y;
  y.push_back(col("y"));
  DataType inner = struct_type(std::move(x));
  DataType outer = struct_type(std::move(y), std::move(inner));
  Expression node = Expression::make<NodeKind::DataType>(std::move(outer));
  EXPECT_EQ(child_names(node), (std::vector<std::string>{"x", "y"}));

  // A cast's target type: this, the options, then format.
  Cast c;
  c.this_ = col("v");
  std::vector<Expression> o;
  o.push_back(col("o1"));
  o.push_back(col("o2"));
  c.to = DataType(DataType::Array{.element_type = struct_type(std::move(o))});
  c.format = col("fmt");
  Expression cast = Expression::make<NodeKind::Cast>(std::move(c));
  EXPECT_EQ(child_names(cast), (std::vector<std::string>{"v", "o1", "o2", "fmt"}));
  std::vector<GuardEntry> guard;
  visit_children_guard(cast, guard, 2);
  for (const GuardEntry& e : guard) EXPECT_EQ(e.depth, 3u);
}

TEST(SlotsOps, InferredTypesAndDataDeletionOnAreNeverChildren) {
  Column c;
  c.name = identifier_new("c");
  std::vector<Expression> o;
  o.push_back(col("hidden"));
  c.inferred_type = struct_type(std::move(o));
  Expression column = Expression::make<NodeKind::Column>(std::move(c));
  EXPECT_TRUE(child_names(column).empty());

  DataDeletionProperty d;
  d.on = col("on");
  d.retention_period = col("r");
  Expression prop = Expression::make<NodeKind::DataDeletionProperty>(std::move(d));
  EXPECT_EQ(child_names(prop), (std::vector<std::string>{"r"}));
  std::vector<Expression> taken;
  take_children(prop, taken);
  EXPECT_EQ(expr::name(prop.as<DataDeletionProperty>().on), "on");
}

TEST(SlotsOps, BareChildPayloadsYieldTheirChild) {
  Expression ret = Expression::make<NodeKind::ReturnStmt>(col("r"));
  EXPECT_EQ(child_names(ret), (std::vector<std::string>{"r"}));
  std::vector<Expression> taken;
  take_children(ret, taken);
  EXPECT_TRUE(ret.payload<NodeKind::ReturnStmt>().is_null());
  ASSERT_TRUE(put_back_children(ret, taken).ok());
  EXPECT_EQ(expr::name(ret.payload<NodeKind::ReturnStmt>()), "r");
}

// A data type nested far deeper than the call stack could follow by plain recursion.
TEST(SlotsOps, DeeplyNestedDataTypesAreWalked) {
  std::vector<Expression> o;
  o.push_back(col("deep"));
  DataType t = struct_type(std::move(o));
  for (int i = 0; i < 200000; ++i) t = DataType(DataType::Array{.element_type = std::move(t)});
  Expression node = Expression::make<NodeKind::DataType>(std::move(t));
  EXPECT_EQ(child_names(node), (std::vector<std::string>{"deep"}));
  std::vector<Expression> taken;
  take_children(node, taken);
  ASSERT_EQ(taken.size(), 1u);
  ASSERT_TRUE(put_back_children(node, taken).ok());
  EXPECT_EQ(child_names(node), (std::vector<std::string>{"deep"}));
}

// Walks, counting, and take/put over a chain of a million nodes, along the first field and
// along a later one.
TEST(SlotsOps, MillionDeepChains) {
  constexpr std::size_t kDepth = 1000000;
  for (bool along_first : {true, false}) {
    Expression chain = col("leaf");
    for (std::size_t i = 0; i < kDepth; ++i) {
      if (along_first) {
        chain = Expression::make<NodeKind::Not>(UnaryOp{.this_ = std::move(chain)});
      } else {
        chain = Expression::make<NodeKind::Add>(BinaryOp{.left = col("l"), .right = std::move(chain)});
      }
    }
    const std::size_t nodes = along_first ? kDepth + 1 : 2 * kDepth + 1;
    std::size_t count = 0;
    for (DfsIter it(chain); it.next();) ++count;
    EXPECT_EQ(count, nodes);
    count = 0;
    for (BfsIter it(chain); it.next();) ++count;
    EXPECT_EQ(count, nodes);
    EXPECT_EQ(tree_depth(chain), kDepth);

    // Take every level apart down the chain, then rebuild it from the bottom.
    std::vector<std::vector<Expression>> levels;
    std::vector<Expression> shells;
    Expression current = std::move(chain);
    while (!current.is(NodeKind::Column)) {
      std::vector<Expression> kids;
      take_children(current, kids);
      Expression next = std::move(kids.back());
      kids.pop_back();
      shells.push_back(std::move(current));
      levels.push_back(std::move(kids));
      current = std::move(next);
    }
    EXPECT_EQ(shells.size(), kDepth);
    while (!shells.empty()) {
      std::vector<Expression> kids = std::move(levels.back());
      levels.pop_back();
      kids.push_back(std::move(current));
      current = std::move(shells.back());
      shells.pop_back();
      ASSERT_TRUE(put_back_children(current, kids).ok());
      ASSERT_TRUE(kids.empty());
    }
    EXPECT_EQ(tree_depth(current), kDepth);
  }
}

}  // namespace
}  // namespace zsql
