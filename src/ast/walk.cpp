#include "ast/walk.hpp"

#include "ast/accessors.hpp"

#include <algorithm>

namespace zsql {

const Expression* DfsIter::next() {
  if (stack_.empty()) return nullptr;
  const Expression* node = stack_.back();
  stack_.pop_back();
  const std::size_t first_child = stack_.size();
  visit_children_list(*node, stack_);
  std::reverse(stack_.begin() + static_cast<std::ptrdiff_t>(first_child), stack_.end());  // first child on top
  return node;
}

const Expression* BfsIter::next() {
  const Expression* node = queue_.pop_front();
  if (node) visit_children_queue(*node, queue_);
  return node;
}

std::size_t tree_depth(const Expression& root) {
  std::vector<GuardEntry> stack{GuardEntry{&root, 0}};
  std::size_t deepest = 0;
  while (!stack.empty()) {
    GuardEntry entry = stack.back();
    stack.pop_back();
    deepest = std::max(deepest, entry.depth);
    visit_children_guard(*entry.node, stack, entry.depth);
  }
  return deepest;
}

std::vector<const Expression*> children(const Expression& node) {
  std::vector<const Expression*> out;
  visit_children_list(node, out);
  return out;
}

namespace {

void add(std::vector<const Expression*>& out, const Expression& e) { out.push_back(&e); }
template <class T>
void add_opt(std::vector<const Expression*>& out, const std::optional<T>& e) {
  if (e) out.push_back(&*e);
}
void add_all(std::vector<const Expression*>& out, const std::vector<Expression>& list) {
  for (const Expression& e : list) out.push_back(&e);
}

// The children of a node in the scope walk, in order. Kinds not named have none.
void scope_children(const Expression& node, std::vector<const Expression*>& out) {
  if (expr::is_core_binary_operator(node.kind())) {
    const BinaryOp& b = node.as<BinaryOp>();
    add(out, b.left);
    add(out, b.right);
    return;
  }
  switch (node.kind()) {
    case NodeKind::Select: {
      const Select& s = node.as<Select>();
      add_all(out, s.expressions);
      if (s.from) add_all(out, s.from->expressions);
      for (const Join& j : s.joins) add_opt(out, j.on);  // never the joined item itself
      if (s.where_clause) add(out, s.where_clause->this_);
      if (s.group_by) add_all(out, s.group_by->expressions);
      if (s.having) add(out, s.having->this_);
      if (s.order_by)
        for (const Ordered& o : s.order_by->expressions) add(out, o.this_);
      if (s.limit) add(out, s.limit->this_);
      if (s.offset) add(out, s.offset->this_);
      return;
    }
    case NodeKind::TryCatch: {
      const TryCatch& t = node.as<TryCatch>();
      add_all(out, t.try_body);
      if (t.catch_body) add_all(out, *t.catch_body);
      return;
    }
    case NodeKind::Alias: add(out, node.as<Alias>().this_); return;
    case NodeKind::Cast: add(out, node.as<Cast>().this_); return;
    case NodeKind::Not:
    case NodeKind::Neg:
    case NodeKind::BitwiseNot: add(out, node.as<UnaryOp>().this_); return;
    case NodeKind::IsNull: add(out, node.as<IsNull>().this_); return;
    case NodeKind::Ordered: add(out, node.as<Ordered>().this_); return;
    case NodeKind::Extract: add(out, node.as<ExtractFunc>().this_); return;
    case NodeKind::Paren: add(out, node.as<Paren>().this_); return;
    case NodeKind::Case: {
      const Case& c = node.as<Case>();
      add_opt(out, c.operand);
      for (const auto& [condition, result] : c.whens) {
        add(out, condition);
        add(out, result);
      }
      add_opt(out, c.else_);
      return;
    }
    case NodeKind::NullIf: {
      const BinaryFunc& b = node.as<BinaryFunc>();
      add(out, b.this_);
      add(out, b.expression);
      return;
    }
    case NodeKind::Like:
    case NodeKind::ILike: {
      const LikeOp& l = node.as<LikeOp>();
      add(out, l.left);
      add(out, l.right);
      add_opt(out, l.escape);
      return;
    }
    case NodeKind::In: {
      const In& in = node.as<In>();
      add(out, in.this_);
      add_all(out, in.expressions);  // never the query
      return;
    }
    case NodeKind::Between: {
      const Between& b = node.as<Between>();
      add(out, b.this_);
      add(out, b.low);
      add(out, b.high);
      return;
    }
    case NodeKind::Function: add_all(out, node.as<Function>().args); return;
    case NodeKind::AggregateFunction: add_all(out, node.as<AggregateFunction>().args); return;
    case NodeKind::WindowFunction: {
      const WindowFunction& w = node.as<WindowFunction>();
      add(out, w.this_);
      add_all(out, w.over.partition_by);
      for (const Ordered& o : w.over.order_by) add(out, o.this_);
      return;
    }
    case NodeKind::Coalesce: add_all(out, node.as<VarArgFunc>().expressions); return;
    case NodeKind::Prepare: add(out, node.as<PrepareStatement>().statement); return;
    default: return;
  }
}

// A child that begins another scope: neither queued nor returned.
bool begins_scope(const Expression& e) {
  switch (e.kind()) {
    case NodeKind::Select:
    case NodeKind::Union:
    case NodeKind::Intersect:
    case NodeKind::Except:
    case NodeKind::Cte: return true;
    case NodeKind::Subquery: return e.as<Subquery>().alias.has_value();
    default: return false;
  }
}

}  // namespace

ScopeWalk::ScopeWalk(const Expression& root, Order order) : order_(order) { queue_.push_back(&root); }

const Expression* ScopeWalk::next() {
  const Expression* node = order_ == Order::BreadthFirst ? queue_.pop_front() : queue_.pop_back();
  if (!node) return nullptr;
  scratch_.clear();
  scope_children(*node, scratch_);
  auto kept = std::remove_if(scratch_.begin(), scratch_.end(), [](const Expression* c) { return begins_scope(*c); });
  scratch_.erase(kept, scratch_.end());
  if (order_ == Order::DepthFirst) std::reverse(scratch_.begin(), scratch_.end());  // first child taken next
  for (const Expression* c : scratch_) queue_.push_back(c);
  return node;
}

std::vector<const Expression*> subquery_predicates(const Expression& root) {
  std::vector<const Expression*> found;
  ScopeWalk walk(root, ScopeWalk::Order::DepthFirst);
  while (const Expression* node = walk.next()) {
    switch (node->kind()) {
      case NodeKind::Subquery:
        if (!node->as<Subquery>().alias) found.push_back(node);
        break;
      case NodeKind::In:
      case NodeKind::Exists:
      case NodeKind::Any:
      case NodeKind::All: found.push_back(node); break;
      default: break;
    }
  }
  return found;
}

}  // namespace zsql
