#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include "core/result.hpp"

namespace zsql::stack_guard {

// A guarded call runs directly while more than this many bytes of stack are left...
inline constexpr std::size_t kMinRemaining = 0xFFFFF;
// ...and otherwise continues on a newly allocated segment of this size.
inline constexpr std::size_t kSegmentSize = 8u << 20;

// The text of the Internal error of a guarded call that needs a new segment and cannot get one.
inline constexpr const char* kNoSegmentMessage = "Out of stack: a new stack segment could not be allocated";

// Thrown by a guarded call without a Result to carry the failure in (copy, equality, debug text)
// when it needs a new segment and none can be allocated. The binding reports it as the Internal
// error kNoSegmentMessage; nothing else catches it.
class SegmentUnavailable : public std::exception {
 public:
  const char* what() const noexcept override { return kNoSegmentMessage; }
};

namespace detail {
// The bounds of the stack the current code runs on: the thread's own stack, or the innermost
// segment that the guard switched to. Kept in the initial-exec TLS model: the guard reads it at
// every level of every deep recursion, so the read must be a plain load.
struct StackBounds {
  std::uintptr_t low = 0;  // lowest usable address
  bool known = false;
};
extern thread_local StackBounds t_bounds __attribute__((tls_model("initial-exec")));
// Learns the bounds of the thread's stack; nothing when they cannot be told.
std::optional<std::size_t> remaining_first_time(std::uintptr_t here);
}  // namespace detail

// Bytes of stack left below the current position of the calling thread, or nothing when
// that cannot be told (then the guard always switches to a new segment).
inline std::optional<std::size_t> remaining() {
  auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  const detail::StackBounds& b = detail::t_bounds;
  if (!b.known) [[unlikely]]
    return detail::remaining_first_time(here);
  return here <= b.low ? std::size_t{0} : static_cast<std::size_t>(here - b.low);
}

// Runs `fn(arg)` to completion on a freshly allocated stack segment of `size` bytes.
// Returns false when the segment could not be allocated (fn did not run). `fn` must not let an
// exception escape: it cannot unwind across the switch back.
bool run_on_new_segment(std::size_t size, void (*fn)(void*), void* arg);

// Test seam: how many more segments may be allocated (negative: no limit, the default), so that
// tests can reproduce a system that has no memory left for a segment.
void set_segment_budget_for_testing(long budget);

namespace detail {
template <typename R>
inline constexpr bool is_result_v = false;
template <typename T>
inline constexpr bool is_result_v<Result<T>> = true;

// Runs `f` on a new segment: its value (or the exception it ended with) is carried back through
// the context and handed over (or rethrown) on the caller's stack. False when there was no segment.
template <typename F, typename R>
struct SegmentCall {
  explicit SegmentCall(F* fn) : f(fn) {}
  F* f;
  std::optional<R> value;
  std::exception_ptr error;

  static void entry(void* p) noexcept {
    auto* c = static_cast<SegmentCall*>(p);
    try {
      c->value.emplace((*c->f)());
    } catch (...) {
      c->error = std::current_exception();
    }
  }
};
template <typename F>
struct SegmentCall<F, void> {
  explicit SegmentCall(F* fn) : f(fn) {}
  F* f;
  std::exception_ptr error;

  static void entry(void* p) noexcept {
    auto* c = static_cast<SegmentCall*>(p);
    try {
      (*c->f)();
    } catch (...) {
      c->error = std::current_exception();
    }
  }
};
}  // namespace detail

// Runs `f()` behind the stack guard: directly when enough stack is left, else on a new 8 MiB
// segment, carrying the result back. The check is a pointer comparison. An exception that ends
// `f` on the segment (out of memory: std::bad_alloc) is rethrown to the caller.
// When a segment is needed and cannot be allocated, `f` does not run: a Result-valued call returns
// the Internal error kNoSegmentMessage, any other call throws SegmentUnavailable.
template <typename F>
decltype(auto) run(F&& f) {
  using R = std::invoke_result_t<F&>;
  auto left = remaining();
  if (left && *left > kMinRemaining) return std::forward<F>(f)();
  using Fn = std::remove_reference_t<F>;
  detail::SegmentCall<Fn, R> call(&f);
  if (!run_on_new_segment(kSegmentSize, &detail::SegmentCall<Fn, R>::entry, &call)) {
    if constexpr (detail::is_result_v<R>) {
      return R(CoreError::internal(kNoSegmentMessage));
    } else {
      throw SegmentUnavailable();
    }
  }
  if (call.error) std::rethrow_exception(call.error);
  if constexpr (std::is_void_v<R>) {
    return;
  } else {
    return R(std::move(*call.value));
  }
}

// Releases that could not run for want of stack are kept here and run later, by the next
// release that starts with enough stack (see try_run). `release(object, tag)` must not throw.
// When the list is full the object is left allocated.
using DeferredRelease = void (*)(void* object, unsigned tag) noexcept;
void defer_release(DeferredRelease release, void* object, unsigned tag) noexcept;
namespace detail {
extern std::atomic<bool> g_releases_deferred;
void run_deferred_releases() noexcept;
}  // namespace detail

// For callers that cannot fail (releasing a tree): runs `f()` like `run` and returns true, or
// returns false without running it when a segment is needed and none can be allocated (the
// caller then defers its work with defer_release).
template <typename F>
bool try_run(F&& f) {
  auto left = remaining();
  if (left && *left > kMinRemaining) {
    std::forward<F>(f)();
    if (detail::g_releases_deferred.load(std::memory_order_relaxed) && *left > 2 * kMinRemaining)
      detail::run_deferred_releases();
    return true;
  }
  using Fn = std::remove_reference_t<F>;
  detail::SegmentCall<Fn, void> call(&f);
  if (!run_on_new_segment(kSegmentSize, &detail::SegmentCall<Fn, void>::entry, &call)) return false;
  if (call.error) std::rethrow_exception(call.error);
  return true;
}

}  // namespace zsql::stack_guard
