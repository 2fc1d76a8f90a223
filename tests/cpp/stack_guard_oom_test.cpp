// Running out of memory behind the stack guard: an allocation that fails on a stack segment and a
// segment that cannot be allocated end the operation with a clean failure (std::bad_alloc, the
// Internal error, SegmentUnavailable), never the process; the tree at hand stays whole and still
// copies, compares, prints and releases afterwards.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>

#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "ast/ast.hpp"
#include "core/result.hpp"
#include "core/stack_guard.hpp"
#include "support/alloc_budget.hpp"

using namespace zsql;
using test_support::AllocationBudget;

namespace {

constexpr std::size_t kDepth = 100'000;

// f(f(f(...f(x)...))): every level holds the next one in its argument list, so every copy,
// comparison and debug text recurses (behind the guard) once per level.
Expression function_chain(std::size_t depth) {
  Expression e = Expression::make<NodeKind::Column>(Column{.name = Identifier{.name = "x"}});
  for (std::size_t i = 0; i < depth; ++i) {
    Function f{.name = "f"};
    f.args.push_back(std::move(e));
    e = Expression::make<NodeKind::Function>(std::move(f));
  }
  return e;
}

// Sets a segment budget for its lifetime.
struct SegmentBudget {
  explicit SegmentBudget(long n) { stack_guard::set_segment_budget_for_testing(n); }
  ~SegmentBudget() { stack_guard::set_segment_budget_for_testing(-1); }
};

// A recursion with a Result whose depth follows its argument; every level allocates.
Result<std::size_t> allocating_depth(std::size_t n) {
  return stack_guard::run([&]() -> Result<std::size_t> {
    std::string s(64, 'x');
    if (n == 0) return s.size() - 64;
    TRY_ASSIGN(std::size_t below, allocating_depth(n - 1));
    return below + 1;
  });
}

// A sink that asks for memory for every piece of text it is given.
class AllocatingSink : public DebugSink {
 public:
  bool write(std::string_view text) override {
    last_ = std::make_unique<char[]>(text.size() + 1);
    size += text.size();
    return true;
  }
  std::size_t size = 0;

 private:
  std::unique_ptr<char[]> last_;
};

void write_debug_in_pieces(const Expression& tree) {
  AllocatingSink sink;
  DebugFormatter f(sink);
  write_debug(tree, f);
}

// The tree still works in full: copy, equality, debug text, release.
void expect_whole(const Expression& tree) {
  Expression copy = tree.clone();
  EXPECT_TRUE(copy == tree);
  std::string text = debug_text(copy);
  EXPECT_TRUE(text.starts_with("Function(Function { name: \"f\", args: [Function(")) << text.substr(0, 80);
  EXPECT_GT(text.size(), kDepth * 20);
}

}  // namespace

TEST(StackGuardOutOfMemory, AllocationFailureOnASegmentIsThrownToTheCaller) {
  Expression tree = function_chain(kDepth);
  struct Case {
    const char* operation;
    long allocations;  // how many succeed before the failing one
    std::function<void()> run;
  };
  const Case cases[] = {
      {"copy, failing at the top", 0, [&] { (void)tree.clone(); }},
      {"copy, failing on a segment", 150'000, [&] { (void)tree.clone(); }},
      {"copy, failing near the bottom", 199'990, [&] { (void)tree.clone(); }},
      {"debug text, failing on a segment", 400'000, [&] { write_debug_in_pieces(tree); }},
      {"recursion with a Result", 120'000, [&] { (void)allocating_depth(200'000); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    bool thrown = false;
    {
      AllocationBudget budget(c.allocations);
      try {
        c.run();
      } catch (const std::bad_alloc&) {
        thrown = true;
      }
    }
    EXPECT_TRUE(thrown);
    expect_whole(tree);
  }
}

TEST(StackGuardOutOfMemory, WithoutASegment) {
  Expression tree = function_chain(kDepth);
  Expression other = tree.clone();
  {
    SegmentBudget none(0);
    // A call with a Result reports the Internal error instead of recursing on.
    auto r = allocating_depth(200'000);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(to_string(r.error()), "Internal error: Out of stack: a new stack segment could not be allocated");
    // The others throw.
    EXPECT_THROW((void)(tree == other), stack_guard::SegmentUnavailable);
    EXPECT_THROW((void)tree.clone(), stack_guard::SegmentUnavailable);
    EXPECT_THROW((void)debug_text(tree), stack_guard::SegmentUnavailable);
  }
  expect_whole(tree);
  EXPECT_TRUE(tree == other);
  {
    // A segment for the first levels only: the failure comes from a segment.
    SegmentBudget one(1);
    EXPECT_THROW((void)tree.clone(), stack_guard::SegmentUnavailable);
  }
  expect_whole(tree);
}

TEST(StackGuardOutOfMemory, ReleaseWithoutASegmentIsDeferred) {
  // Releasing cannot fail: without stack and without a segment the deep rest waits, and the next
  // release with room on its stack finishes it (leak checking sees nothing left over).
  Expression tree = function_chain(kDepth);
  Expression later = function_chain(10);
  {
    SegmentBudget none(0);
    Expression moved = std::move(tree);
  }
  later = Expression();
  SUCCEED();
}

namespace {

void* deep_work_on_small_stack(void* out) {
  Expression tree = function_chain(kDepth / 4);
  bool thrown = false;
  {
    AllocationBudget budget(40'000);
    try {
      (void)tree.clone();
    } catch (const std::bad_alloc&) {
      thrown = true;
    }
  }
  *static_cast<bool*>(out) = thrown && tree.clone() == tree;
  return nullptr;
}

}  // namespace

TEST(StackGuardOutOfMemory, SmallThreadStack) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  bool ok = false;
  ASSERT_EQ(pthread_create(&thread, &attr, deep_work_on_small_stack, &ok), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_TRUE(ok);
}

#if !defined(__SANITIZE_ADDRESS__)
// The same under a real address-space limit (sanitizers reserve far more address space than any
// such limit allows, so this one runs in plain builds only): in a child process, a deep copy whose
// memory and segments do not fit ends in a clean failure; with the limit lifted, it succeeds.
namespace {

std::size_t vm_size() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

void* copy_under_limit(void* out) {
  Expression tree = function_chain(kDepth);
  rlimit old{};
  getrlimit(RLIMIT_AS, &old);
  rlimit tight = old;
  tight.rlim_cur = vm_size() + (4u << 20);
  setrlimit(RLIMIT_AS, &tight);
  bool failed_cleanly = false;
  try {
    (void)tree.clone();
  } catch (const std::bad_alloc&) {
    failed_cleanly = true;
  } catch (const stack_guard::SegmentUnavailable&) {
    failed_cleanly = true;
  }
  setrlimit(RLIMIT_AS, &old);
  *static_cast<int*>(out) = failed_cleanly && tree.clone() == tree ? 0 : 1;
  return nullptr;
}

int run_under_limit() {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 2u << 20);
  pthread_t thread;
  int code = 2;
  if (pthread_create(&thread, &attr, copy_under_limit, &code) != 0) return 3;
  pthread_join(thread, nullptr);
  return code;
}

}  // namespace

TEST(StackGuardOutOfMemory, AddressSpaceLimit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(run_under_limit()), ::testing::ExitedWithCode(0), "");
}
#endif
