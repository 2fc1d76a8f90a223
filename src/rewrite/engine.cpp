// The entry of the bottom-up rewrite and its main loop.
#include "rewrite/engine.hpp"

#include <array>
#include <memory>
#include <cstddef>
#include <span>
#include <string>

#include "ast/slots.hpp"
#include "core/stack_guard.hpp"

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

// One entry of the work stack: a node still to visit, or a node whose `count` children were
// taken out (their slots hold `null` placeholders) and wait on the result stack.
struct Frame {
  Expression node;
  std::size_t count = 0;
  bool exit = false;
};

// The three stacks of one run of the main loop. Runs nest (a node the loop does not take apart
// rewrites its fields through nested runs), so each nesting level of a thread keeps its own set
// and reuses its capacity from one run to the next instead of allocating anew. Levels past a
// small bound (very deep nesting) get a private set for the run.
struct LoopBuffers {
  std::vector<Frame> work;
  std::vector<Expression> results;
  std::vector<Expression> children;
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
    // Whatever a failed run left behind is released here; the capacity stays for the next run.
    buffers_->work.clear();
    buffers_->results.clear();
    buffers_->children.clear();
    --t_level;
  }
  BuffersLease(const BuffersLease&) = delete;
  BuffersLease& operator=(const BuffersLease&) = delete;
  LoopBuffers& operator*() const { return *buffers_; }

 private:
  LoopBuffers* buffers_ = nullptr;
  std::unique_ptr<LoopBuffers> own_;
};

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

Result<Expression> transform_bottom_up(Expression node, StepRef step) {
  return stack_guard::run(
      [&]() -> Result<Expression> { return transform_work_stack_loop(std::move(node), step); });
}

Result<Expression> transform_work_stack_loop(Expression root, StepRef step) {
  // A root the loop does not take apart needs no stacks at all.
  if (!is_stack_decomposable(root)) return transform_node_children(std::move(root), step);

  // Every node lives in exactly one place: a frame, `children`, `results` or a call's argument.
  // On an error return the lease releases whatever is left in the three stacks.
  BuffersLease lease;
  std::vector<Frame>& work = (*lease).work;
  std::vector<Expression>& results = (*lease).results;
  std::vector<Expression>& children = (*lease).children;
  work.push_back(Frame{std::move(root), 0, false});

  while (!work.empty()) {
    Frame frame = std::move(work.back());
    work.pop_back();

    if (!frame.exit) {
      if (!is_stack_decomposable(frame.node)) {
        Result<Expression> done = transform_node_children(std::move(frame.node), step);
        if (!done.ok()) return std::move(done).error();
        results.push_back(std::move(done).value());
        continue;
      }
      take_children(frame.node, children);
      const std::size_t n = children.size();
      if (n == 0) {
        // A node without children: its Exit frame would have nothing to put back.
        Result<Expression> done = step(std::move(frame.node));
        if (!done.ok()) return std::move(done).error();
        results.push_back(std::move(done).value());
        continue;
      }
      work.push_back(Frame{std::move(frame.node), n, true});
      for (std::size_t i = n; i-- > 0;) work.push_back(Frame{std::move(children[i]), 0, false});
      children.clear();
      continue;
    }

    // Exit: the top `count` results are the rewritten children, in field order.
    if (results.size() < frame.count) return CoreError::internal(std::string(kResultStackUnderflow));
    const std::size_t base = results.size() - frame.count;
    std::size_t consumed = 0;
    Status restored =
        put_back_children(frame.node, std::span<Expression>(results.data() + base, frame.count), consumed);
    if (!restored.ok()) return std::move(restored).error();
    if (consumed != frame.count) return CoreError::internal(std::string(kChildRestorationMismatch));
    results.resize(base);  // the moved-from entries hold `null` nodes
    Result<Expression> done = step(std::move(frame.node));
    if (!done.ok()) return std::move(done).error();
    results.push_back(std::move(done).value());
  }

  if (results.size() != 1) return CoreError::internal(std::string(kUnexpectedResultStackSize));
  Expression out = std::move(results.back());
  return out;
}

}  // namespace zsql
