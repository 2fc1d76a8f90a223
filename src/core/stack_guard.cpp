#include "core/stack_guard.hpp"

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define ZSQL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZSQL_ASAN 1
#endif
#endif

#ifdef ZSQL_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace zsql::stack_guard {

namespace {

using Bounds = detail::StackBounds;
using detail::t_bounds;

std::atomic<long> g_segment_budget{-1};

Bounds thread_stack_bounds() {
  Bounds b;
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return b;
  void* addr = nullptr;
  size_t size = 0;
  if (pthread_attr_getstack(&attr, &addr, &size) == 0 && addr != nullptr) {
    size_t guard = 0;
    pthread_attr_getguardsize(&attr, &guard);
    b.low = reinterpret_cast<uintptr_t>(addr) + guard;
    b.known = true;
  }
  pthread_attr_destroy(&attr);
  return b;
}

struct SegmentCall {
  void (*fn)(void*);
  void* arg;
  ucontext_t caller;
  ucontext_t callee;
#ifdef ZSQL_ASAN
  void* fake_stack = nullptr;
  const void* caller_bottom = nullptr;
  size_t caller_size = 0;
#endif
};

void segment_entry(unsigned int hi, unsigned int lo) {
  auto* call = reinterpret_cast<SegmentCall*>((static_cast<uintptr_t>(hi) << 32) | static_cast<uintptr_t>(lo));
#ifdef ZSQL_ASAN
  __sanitizer_finish_switch_fiber(nullptr, &call->caller_bottom, &call->caller_size);
#endif
  call->fn(call->arg);
#ifdef ZSQL_ASAN
  __sanitizer_start_switch_fiber(nullptr, call->caller_bottom, call->caller_size);
#endif
  swapcontext(&call->callee, &call->caller);
}

}  // namespace

namespace detail {

thread_local StackBounds t_bounds __attribute__((tls_model("initial-exec")));

std::optional<std::size_t> remaining_first_time(std::uintptr_t here) {
  t_bounds = thread_stack_bounds();
  if (!t_bounds.known) return std::nullopt;
  if (here <= t_bounds.low) return std::size_t{0};
  return static_cast<std::size_t>(here - t_bounds.low);
}

}  // namespace detail

namespace {

struct Deferred {
  DeferredRelease release;
  void* object;
  unsigned tag;
};
constexpr std::size_t kDeferredCapacity = 4096;
std::mutex g_deferred_mutex;
Deferred g_deferred[kDeferredCapacity];
std::size_t g_deferred_count = 0;

}  // namespace

namespace detail {
std::atomic<bool> g_releases_deferred{false};

void run_deferred_releases() noexcept {
  for (;;) {
    Deferred d;
    {
      std::lock_guard<std::mutex> lock(g_deferred_mutex);
      if (g_deferred_count == 0) {
        g_releases_deferred.store(false, std::memory_order_relaxed);
        return;
      }
      d = g_deferred[--g_deferred_count];
    }
    // May defer again (deeper down); it then comes back on a later round.
    d.release(d.object, d.tag);
    auto left = remaining();
    if (!left || *left <= 2 * kMinRemaining) return;
  }
}
}  // namespace detail

void defer_release(DeferredRelease release, void* object, unsigned tag) noexcept {
  std::lock_guard<std::mutex> lock(g_deferred_mutex);
  if (g_deferred_count == kDeferredCapacity) return;  // nothing left to keep it in: leaked
  g_deferred[g_deferred_count++] = {release, object, tag};
  detail::g_releases_deferred.store(true, std::memory_order_relaxed);
}

void set_segment_budget_for_testing(long budget) { g_segment_budget.store(budget, std::memory_order_relaxed); }

bool run_on_new_segment(std::size_t size, void (*fn)(void*), void* arg) {
  constexpr std::size_t kGuardPage = 4096;
  for (long budget = g_segment_budget.load(std::memory_order_relaxed); budget >= 0;) {
    if (budget == 0) return false;
    if (g_segment_budget.compare_exchange_weak(budget, budget - 1, std::memory_order_relaxed)) break;
  }
  void* mem = mmap(nullptr, size + kGuardPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                   -1, 0);
  if (mem == MAP_FAILED) return false;
  mprotect(mem, kGuardPage, PROT_NONE);
  auto stack_low = reinterpret_cast<uintptr_t>(mem) + kGuardPage;

  SegmentCall call{fn, arg, {}, {}};
  getcontext(&call.callee);
  call.callee.uc_stack.ss_sp = reinterpret_cast<void*>(stack_low);
  call.callee.uc_stack.ss_size = size;
  call.callee.uc_link = nullptr;
  auto p = reinterpret_cast<uintptr_t>(&call);
  makecontext(&call.callee, reinterpret_cast<void (*)()>(segment_entry), 2, static_cast<unsigned int>(p >> 32),
              static_cast<unsigned int>(p & 0xFFFFFFFFu));

  Bounds saved = t_bounds;
  t_bounds.low = stack_low;
  t_bounds.known = true;
#ifdef ZSQL_ASAN
  __sanitizer_start_switch_fiber(&call.fake_stack, reinterpret_cast<void*>(stack_low), size);
#endif
  swapcontext(&call.caller, &call.callee);
#ifdef ZSQL_ASAN
  __sanitizer_finish_switch_fiber(call.fake_stack, nullptr, nullptr);
#endif
  t_bounds = saved;
  munmap(mem, size + kGuardPage);
  return true;
}

}  // namespace zsql::stack_guard
