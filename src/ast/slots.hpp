#pragma once
// The six child-slot operations over every node kind.
//
// A node's child slots are the places in its payload that hold child nodes, in declaration
// order; nested records and enumeration values are entered in place (their children count as
// children of the node that holds them). All six operations go through the same slots in the
// same order and reach one level of the tree only; whole-tree walks are built from them with an
// explicit stack or queue (see ast/walk.hpp).
//
//   visit_children_guard      appends (child, depth + 1) to a stack of GuardEntry
//   visit_children_optimizer  appends (child, depth + 1, 0) to a stack of OptimizerEntry
//   visit_children_list       appends a reference to each child
//   visit_children_queue      appends each child at the back of a NodeQueue
//   visit_child_slots         appends a pointer to each child slot (the child may be replaced there)
//   take_children             moves each child to the end of a sequence, leaving a `null` node
//   put_back_children         stores children from the front of a sequence into the same slots
//
// The visits and take_children do not fail. put_back_children decides which optional slots
// are present from the node as it finds it (a slot holding the `null` placeholder is present),
// consumes one element per slot and fails with the Internal error "validated transform child
// count" when the sequence runs out; elements left over stay in the sequence for the caller.
#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "ast/ast.hpp"
#include "core/result.hpp"

namespace zsql {

// An entry of the resource guard's stack: a node and its depth (the root has depth 0).
struct GuardEntry {
  const Expression* node = nullptr;
  std::size_t depth = 0;

  friend bool operator==(const GuardEntry&, const GuardEntry&) = default;
};

// An entry of the optimizer pre-pass's stack: a node, its depth and the length of the run of
// directly nested AND/OR connectors above it.
struct OptimizerEntry {
  const Expression* node = nullptr;
  std::size_t depth = 0;
  std::size_t connector_depth = 0;

  friend bool operator==(const OptimizerEntry&, const OptimizerEntry&) = default;
};

// A first-in-first-out queue of node references in a ring buffer. Appending to a full queue
// grows it first and keeps the queue order.
class NodeQueue {
 public:
  NodeQueue() noexcept = default;
  explicit NodeQueue(std::size_t capacity);
  NodeQueue(NodeQueue&&) noexcept = default;
  NodeQueue& operator=(NodeQueue&&) noexcept = default;
  NodeQueue(const NodeQueue&) = delete;
  NodeQueue& operator=(const NodeQueue&) = delete;

  bool empty() const noexcept { return length_ == 0; }
  std::size_t size() const noexcept { return length_; }
  std::size_t capacity() const noexcept { return capacity_; }

  // Appends at position (head + length) modulo capacity, growing a full queue first.
  void push_back(const Expression* node) {
    if (length_ == capacity_) grow();
    storage_[(head_ + length_) % capacity_] = node;
    ++length_;
  }
  // Removes the element at the front; nullptr when the queue is empty.
  const Expression* pop_front() noexcept {
    if (length_ == 0) return nullptr;
    const Expression* node = storage_[head_];
    head_ = (head_ + 1) % capacity_;
    --length_;
    return node;
  }
  // Removes the element at the back; nullptr when the queue is empty.
  const Expression* pop_back() noexcept {
    if (length_ == 0) return nullptr;
    --length_;
    return storage_[(head_ + length_) % capacity_];
  }
  const Expression* front() const noexcept { return length_ == 0 ? nullptr : storage_[head_]; }
  void clear() noexcept {
    head_ = 0;
    length_ = 0;
  }

 private:
  void grow();

  std::unique_ptr<const Expression*[]> storage_;
  std::size_t capacity_ = 0;
  std::size_t head_ = 0;
  std::size_t length_ = 0;
};

// The message of put_back_children when its sequence runs out.
inline constexpr std::string_view kChildCountMessage = "validated transform child count";

void visit_children_guard(const Expression& node, std::vector<GuardEntry>& stack, std::size_t depth);
void visit_children_optimizer(const Expression& node, std::vector<OptimizerEntry>& stack, std::size_t depth);
void visit_children_list(const Expression& node, std::vector<const Expression*>& children);
void visit_children_queue(const Expression& node, NodeQueue& queue);

// Appends the address of every child slot of `node`, in slot order, to `slots`. The addresses stay
// valid while nothing is added to or removed from the node's own fields.
void visit_child_slots(Expression& node, std::vector<Expression*>& slots);

// Moves every child out of `node`, in slot order, to the end of `children`.
void take_children(Expression& node, std::vector<Expression>& children);

// Stores children[0], children[1], ... into the slots of `node`, in slot order, and removes
// the consumed elements from the front of `children`; the rest stay in order.
Status put_back_children(Expression& node, std::vector<Expression>& children);
// The same over a span read from position `consumed`, which is advanced past every element
// stored (also when the span runs out: the slots before the failing one keep their children).
Status put_back_children(Expression& node, std::span<Expression> children, std::size_t& consumed);

}  // namespace zsql
