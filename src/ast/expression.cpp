#include <stdexcept>
#include "ast/expression.hpp"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ast/debug.hpp"
#include "ast/payload_ops.hpp"
#include "core/stack_guard.hpp"

// Node-level algorithms. Each one follows the chain of first-field children (`left` of a
// left-nested UNION or AND chain, `this` of nested wrappers) in a loop and recurses (behind the
// stack guard) only into the other fields, so a chain of any length costs no stack.

namespace zsql {

using detail::ExpressionAccess;
using detail::payload_ops;
using detail::PayloadOps;

namespace detail {

namespace {
void release_deferred(void* payload, unsigned kind) noexcept {
  release_payload(static_cast<NodeKind>(kind), payload);
}
}  // namespace

// When the stack is low and no new segment can be allocated, the subtree cannot be taken apart
// here: it is handed to the stack guard, which releases it later from a roomier stack.
void release_payload(NodeKind kind, void* payload) noexcept {
  bool ran = stack_guard::try_run([&] {
    NodeKind k = kind;
    void* p = payload;
    while (p) {
      const PayloadOps& ops = payload_ops(k);
      if (!ops.first_child) {
        ops.destroy(p);
        return;
      }
      // Unlink the first child, release the rest of this payload (whose first field is now a null
      // node), then continue with the child.
      Expression* child = ops.first_child(p);
      NodeKind child_kind = child->kind();
      void* child_payload = ExpressionAccess::detach(*child);
      ops.destroy(p);
      k = child_kind;
      p = child_payload;
    }
  });
  if (!ran) stack_guard::defer_release(&release_deferred, payload, static_cast<unsigned>(kind));
}

void payload_mismatch(NodeKind kind, std::uint16_t wanted_payload_index) {
  if (static_cast<std::size_t>(kind) >= kKindCount)
    throw std::logic_error("node kind " + std::to_string(static_cast<unsigned>(kind)) + " out of range");
  std::string_view want = wanted_payload_index < kPayloadCount ? kPayloadNames[wanted_payload_index] : "?";
  throw std::logic_error("node of kind " + std::string(kind_name(kind)) + " (payload " +
                         std::string(payload_name(kind)) + ") used as payload " + std::string(want));
}

void variant_mismatch(const char* enum_name, std::size_t have, std::size_t want) noexcept {
  std::fprintf(stderr, "zsql: %s holds variant %zu, used as variant %zu\n", enum_name, have, want);
  std::abort();
}

}  // namespace detail

void box_delete(Expression* value) noexcept { delete value; }

Expression Expression::clone() const {
  return stack_guard::run([&]() -> Expression {
    Expression result;
    Expression* slot = &result;
    const Expression* src = this;
    for (;;) {
      if (!src->payload_) {  // a kind whose record has no fields
        slot->kind_ = src->kind_;
        break;
      }
      const PayloadOps& ops = payload_ops(src->kind_);
      if (!ops.first_child) {
        slot->payload_ = ops.clone(src->payload_);
        slot->kind_ = src->kind_;
        break;
      }
      // Copy everything but the first child, hang the copy in place, and continue with the child.
      void* copy = ops.clone_rest(src->payload_);
      ExpressionAccess::set(*slot, src->kind_, copy);
      slot = ops.first_child(copy);
      src = ops.first_child(src->payload_);
    }
    return result;
  });
}

bool operator==(const Expression& a, const Expression& b) {
  return stack_guard::run([&]() -> bool {
    const Expression* x = &a;
    const Expression* y = &b;
    for (;;) {
      if (x->kind_ != y->kind_) return false;
      if (x == y || !x->payload_) return true;
      const PayloadOps& ops = payload_ops(x->kind_);
      if (!ops.first_child) return ops.equal(x->payload_, y->payload_);
      if (!ops.equal_rest(x->payload_, y->payload_)) return false;
      x = ops.first_child(x->payload_);
      y = ops.first_child(y->payload_);
    }
  });
}

namespace {

// The levels opened along a first-field chain, closed in reverse order.
class OpenLevels {
 public:
  struct Level {
    const PayloadOps* ops;
    const void* payload;
  };
  void push(Level l) {
    if (size_ < kInline) {
      inline_[size_] = l;
    } else {
      spill_.push_back(l);
    }
    ++size_;
  }
  bool empty() const { return size_ == 0; }
  Level pop() {
    --size_;
    if (size_ < kInline) return inline_[size_];
    Level l = spill_.back();
    spill_.pop_back();
    return l;
  }

 private:
  static constexpr std::size_t kInline = 16;
  Level inline_[kInline];
  std::vector<Level> spill_;
  std::size_t size_ = 0;
};

}  // namespace

// The node text is the tuple form: VariantName(payload text).
void write_debug(const Expression& node, DebugFormatter& out) {
  stack_guard::run([&] {
    OpenLevels open;
    const Expression* cur = &node;
    for (;;) {
      DebugTuple t(out, variant_name(cur->kind()));
      t.begin_value();
      const PayloadOps& ops = payload_ops(cur->kind());
      void* p = ExpressionAccess::payload(*cur);
      if (!p || !ops.first_child) {
        ops.debug(p, out);
        t.end_value();
        t.finish();
        break;
      }
      ops.debug_open(p, out);
      open.push({&ops, p});
      cur = ops.first_child(p);
      if (!out.ok()) break;
    }
    while (!open.empty()) {
      OpenLevels::Level l = open.pop();
      l.ops->debug_close(l.payload, out);
      DebugTuple t = DebugTuple::resume(out, false, 0);
      t.end_value();
      t.finish();
    }
  });
}

std::string debug_text(const Expression& node, bool pretty) {
  std::string out;
  DebugFormatter f(out, pretty);
  write_debug(node, f);
  return out;
}

}  // namespace zsql
