// NodeQueue and the four visit operations. The visits share one instantiation of the
// traversal; the sink only decides where each child reference goes.
#include "ast/slots.hpp"

#include "ast/slots_dispatch.hpp"

namespace zsql {

NodeQueue::NodeQueue(std::size_t capacity) {
  if (capacity > 0) {
    storage_ = std::make_unique<const Expression*[]>(capacity);
    capacity_ = capacity;
  }
}

void NodeQueue::grow() {
  std::size_t fresh_capacity = capacity_ == 0 ? 16 : capacity_ * 2;
  auto fresh = std::make_unique<const Expression*[]>(fresh_capacity);
  // The ring is unrolled into queue order at the start of the new storage.
  for (std::size_t i = 0; i < length_; ++i) fresh[i] = storage_[(head_ + i) % capacity_];
  storage_ = std::move(fresh);
  capacity_ = fresh_capacity;
  head_ = 0;
}

namespace {

struct VisitSink {
  enum class Kind { Guard, Optimizer, List, Queue };
  Kind kind;
  void* target;
  std::size_t child_depth;

  void operator()(const Expression& child) const {
    switch (kind) {
      case Kind::Guard:
        static_cast<std::vector<GuardEntry>*>(target)->push_back(GuardEntry{&child, child_depth});
        return;
      case Kind::Optimizer:
        static_cast<std::vector<OptimizerEntry>*>(target)->push_back(OptimizerEntry{&child, child_depth, 0});
        return;
      case Kind::List:
        static_cast<std::vector<const Expression*>*>(target)->push_back(&child);
        return;
      case Kind::Queue:
        static_cast<NodeQueue*>(target)->push_back(&child);
        return;
    }
  }
};

void visit(const Expression& node, const VisitSink& sink) { slots::detail::for_each_child_of(node, sink); }

}  // namespace

void visit_children_guard(const Expression& node, std::vector<GuardEntry>& stack, std::size_t depth) {
  visit(node, VisitSink{VisitSink::Kind::Guard, &stack, depth + 1});
}

void visit_children_optimizer(const Expression& node, std::vector<OptimizerEntry>& stack, std::size_t depth) {
  visit(node, VisitSink{VisitSink::Kind::Optimizer, &stack, depth + 1});
}

void visit_children_list(const Expression& node, std::vector<const Expression*>& children) {
  visit(node, VisitSink{VisitSink::Kind::List, &children, 0});
}

void visit_children_queue(const Expression& node, NodeQueue& queue) {
  visit(node, VisitSink{VisitSink::Kind::Queue, &queue, 0});
}

}  // namespace zsql
