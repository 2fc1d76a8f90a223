#pragma once
#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>

namespace zsql::stack_guard {

// A guarded call runs directly while more than this many bytes of stack are left...
inline constexpr std::size_t kMinRemaining = 0xFFFFF;
// ...and otherwise continues on a newly allocated segment of this size.
inline constexpr std::size_t kSegmentSize = 8u << 20;

// Bytes of stack left below the current position of the calling thread, or nothing when
// that cannot be told (then the guard always switches to a new segment).
std::optional<std::size_t> remaining();

// Runs `fn(arg)` to completion on a freshly allocated stack segment of `size` bytes.
// Returns false when the segment could not be allocated (fn did not run).
bool run_on_new_segment(std::size_t size, void (*fn)(void*), void* arg);

namespace detail {
template <typename R>
struct Slot {
  std::optional<R> value;
};
}  // namespace detail

// Runs `f()` behind the stack guard: directly when enough stack is left, else on a new
// 8 MiB segment, carrying the result back. The check is a pointer comparison.
// If no segment can be allocated the call runs directly (the allocation failure itself
// is reported by the allocator as out-of-memory elsewhere).
template <typename F>
decltype(auto) run(F&& f) {
  using R = std::invoke_result_t<F&>;
  auto left = remaining();
  if (left && *left > kMinRemaining) return std::forward<F>(f)();
  if constexpr (std::is_void_v<R>) {
    auto trampoline = [](void* p) { (*static_cast<std::remove_reference_t<F>*>(p))(); };
    if (!run_on_new_segment(kSegmentSize, trampoline, &f)) f();
  } else {
    struct Ctx {
      std::remove_reference_t<F>* f;
      detail::Slot<R> slot;
    } ctx{&f, {}};
    auto trampoline = [](void* p) {
      auto* c = static_cast<Ctx*>(p);
      c->slot.value.emplace((*c->f)());
    };
    if (!run_on_new_segment(kSegmentSize, trampoline, &ctx)) return R(f());
    return R(std::move(*ctx.slot.value));
  }
}

}  // namespace zsql::stack_guard
