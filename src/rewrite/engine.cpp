// The entry of the bottom-up rewrite and its main loop.
#include "rewrite/engine.hpp"

#include <array>
#include <memory>
#include <cstddef>
#include <span>
#include <string>
#include <utility>

#include "ast/slots.hpp"
#include "core/stack_guard.hpp"
#include "rewrite/childless.hpp"
#include "rewrite/field_ops.hpp"

namespace zsql {

namespace {

// Kinds the main loop always takes apart itself, whatever they hold.
constexpr NodeKind kAlwaysDecomposable[] = {
    // leaves and names
    NodeKind::Literal, NodeKind::Boolean, NodeKind::Null, NodeKind::Identifier, NodeKind::Star,
    NodeKind::Parameter, NodeKind::Placeholder, NodeKind::SessionParameter,
    // wrappers
    NodeKind::Subquery, NodeKind::Alias, NodeKind::From, NodeKind::TableArgument, NodeKind::Paren,
    // binary operators and comparisons
    NodeKind::And, NodeKind::Or, NodeKind::Add, NodeKind::Sub, NodeKind::Mul, NodeKind::Div, NodeKind::Mod,
    NodeKind::Eq, NodeKind::Neq, NodeKind::Lt, NodeKind::Lte, NodeKind::Gt, NodeKind::Gte, NodeKind::Like,
    NodeKind::ILike, NodeKind::BitwiseAnd, NodeKind::BitwiseOr, NodeKind::BitwiseXor, NodeKind::Concat,
    NodeKind::Adjacent, NodeKind::TsMatch, NodeKind::ArrayContainsAll, NodeKind::ArrayContainedBy,
    NodeKind::ArrayOverlaps, NodeKind::Is, NodeKind::MemberOf, NodeKind::NullSafeEq, NodeKind::NullSafeNeq,
    // unary operators and predicates
    NodeKind::Not, NodeKind::Neg, NodeKind::IsNull, NodeKind::IsTrue, NodeKind::IsFalse, NodeKind::Exists,
    NodeKind::Any, NodeKind::All,
    // functions and collections
    NodeKind::Function, NodeKind::Array, NodeKind::Tuple, NodeKind::Greatest, NodeKind::Least,
    NodeKind::Coalesce, NodeKind::Lead, NodeKind::Lag, NodeKind::ArrayFunc, NodeKind::ArrayConcat,
    NodeKind::ArrayIntersect, NodeKind::ArrayZip, NodeKind::MapConcat, NodeKind::JsonArray,
};
static_assert(std::size(kAlwaysDecomposable) == 63);

enum class Decompose : unsigned char { Never, Always, Select, SetOperation };

constexpr std::array<Decompose, kKindCount> make_decompose_table() {
  std::array<Decompose, kKindCount> t{};
  for (NodeKind k : kAlwaysDecomposable) t[static_cast<std::size_t>(k)] = Decompose::Always;
  t[static_cast<std::size_t>(NodeKind::Select)] = Decompose::Select;
  t[static_cast<std::size_t>(NodeKind::Union)] = Decompose::SetOperation;
  t[static_cast<std::size_t>(NodeKind::Intersect)] = Decompose::SetOperation;
  t[static_cast<std::size_t>(NodeKind::Except)] = Decompose::SetOperation;
  return t;
}
constexpr std::array<Decompose, kKindCount> kDecompose = make_decompose_table();

template <class SetOp>
bool set_operation_decomposable(const SetOp& p) noexcept {
  return !p.with.has_value() && !p.order_by.has_value();
}

// One entry of the work stack: a slot whose node is still to visit, or (exit) a slot whose node
// has had all its children rewritten in place and now goes to the step itself. A slot is a place
// in the tree (the root, or a child slot of a node further down the stack): the children of a node
// are rewritten where they stand, so no node moves until the step receives it.
struct Frame {
  Expression* slot;
  bool exit;
};

// The stacks of one run of the main loop. Runs nest (a node the loop does not take apart
// rewrites its fields through nested runs), so each nesting level of a thread keeps its own set
// and reuses its capacity from one run to the next instead of allocating anew. Levels past a
// small bound (very deep nesting) get a private set for the run.
struct LoopBuffers {
  std::vector<Frame> work;
  std::vector<Expression*> slots;
};

constexpr std::size_t kPooledLevels = 64;
// Allocated on a thread's first rewrite and released with the thread (the module's thread-local
// storage is kept to a few words).
thread_local std::unique_ptr<std::array<LoopBuffers, kPooledLevels>> t_pool __attribute__((tls_model("initial-exec")));
thread_local std::size_t t_level __attribute__((tls_model("initial-exec"))) = 0;

class BuffersLease {
 public:
  BuffersLease() {
    if (t_level < kPooledLevels) {
      if (!t_pool) t_pool = std::make_unique<std::array<LoopBuffers, kPooledLevels>>();
      buffers_ = &(*t_pool)[t_level];
    } else {
      own_ = std::make_unique<LoopBuffers>();
      buffers_ = own_.get();
    }
    ++t_level;
  }
  ~BuffersLease() {
    // A failed run leaves entries behind; the capacity stays for the next run.
    buffers_->work.clear();
    buffers_->slots.clear();
    --t_level;
  }
  BuffersLease(const BuffersLease&) = delete;
  BuffersLease& operator=(const BuffersLease&) = delete;
  LoopBuffers& operator*() const { return *buffers_; }

 private:
  LoopBuffers* buffers_ = nullptr;
  std::unique_ptr<LoopBuffers> own_;
};

// The step applied to the node in `slot`, whose result takes its place.
Status apply_step(Expression& slot, const StepRef& step) {
  if (!step.wants(slot)) {
    if (!kind_audit::enabled()) return ok_status();
    TRY_ASSIGN(slot, step(slot.take()));
    return ok_status();
  }
  Result<Expression> done = step.call_wanted(slot.take());
  if (!done.ok()) [[unlikely]]
    return std::move(done).error();
  slot = std::move(done).value();
  return ok_status();
}

// The main loop over the node in `root`, rewritten in place.
Status rewrite_in_place(Expression& root, const StepRef& step) {
  // A root the loop does not take apart needs no stacks at all.
  if (!is_stack_decomposable(root)) return transform_node_children_in_place(root, step);

  BuffersLease lease;
  std::vector<Frame>& work = (*lease).work;
  std::vector<Expression*>& slots = (*lease).slots;
  work.push_back(Frame{&root, false});

  while (!work.empty()) {
    const Frame frame = work.back();
    work.pop_back();
    Expression& node = *frame.slot;

    if (frame.exit || is_childless(node.kind())) {
      TRY(apply_step(node, step));
      continue;
    }
    if (!is_stack_decomposable(node)) {
      TRY(transform_node_children_in_place(node, step));
      continue;
    }
    visit_child_slots(node, slots);
    if (slots.empty()) {
      TRY(apply_step(node, step));
      continue;
    }
    // The children are taken in slot order: the first one ends on top of the stack. A leaf the
    // step passes over would come back as it is: it is not stacked at all.
    work.push_back(Frame{&node, true});
    for (std::size_t i = slots.size(); i-- > 0;) {
      Expression* child = slots[i];
      if (is_childless(child->kind()) && step.passes_over(*child)) continue;
      work.push_back(Frame{child, false});
    }
    slots.clear();
  }
  return ok_status();
}

}  // namespace

bool is_stack_decomposable(const Expression& node) noexcept {
  switch (kDecompose[static_cast<std::size_t>(node.kind())]) {
    case Decompose::Never:
      return false;
    case Decompose::Always:
      return true;
    case Decompose::Select: {
      const Select& s = node.as<Select>();
      return s.joins.empty() && !s.with.has_value() && !s.order_by.has_value() && !s.windows.has_value() &&
             !s.settings.has_value();
    }
    case Decompose::SetOperation:
      switch (node.kind()) {
        case NodeKind::Union:
          return set_operation_decomposable(node.as<Union>());
        case NodeKind::Intersect:
          return set_operation_decomposable(node.as<Intersect>());
        default:
          return set_operation_decomposable(node.as<Except>());
      }
  }
  return false;
}

Status transform_in_place(Expression& node, const StepRef& step) {
  if (is_childless(node.kind())) return apply_step(node, step);
  return stack_guard::run([&]() -> Status { return rewrite_in_place(node, step); });
}

// Here rather than with the other templates, so that a leaf child costs one call.
Status rewrite_child_run(Expression& slot, const StepRef& step) {
  Status done = transform_in_place(slot, step);
  if (!done.ok()) [[unlikely]]
    slot = Expression();
  return done;
}

Result<Expression> transform_bottom_up(Expression node, const StepRef& step) {
  TRY(transform_in_place(node, step));
  return node;
}

Result<Expression> transform_work_stack_loop(Expression root, const StepRef& step) {
  TRY(rewrite_in_place(root, step));
  return root;
}

}  // namespace zsql
