#include "alloc_budget.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

#include "ast/node_pool.hpp"

namespace {

std::atomic<long> g_budget{-1};

bool take_one() noexcept {
  for (long b = g_budget.load(std::memory_order_relaxed); b >= 0;) {
    if (b == 0) return false;
    if (g_budget.compare_exchange_weak(b, b - 1, std::memory_order_relaxed)) return true;
  }
  return true;
}

void* allocate(std::size_t n) {
  if (!take_one()) throw std::bad_alloc();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

void* allocate_nothrow(std::size_t n) noexcept {
  if (!take_one()) return nullptr;
  return std::malloc(n ? n : 1);
}

}  // namespace

namespace zsql::test_support {
void set_allocation_budget(long allocations) {
  // Node payloads come from the thread's cached blocks while it has some; without them every
  // payload asks the global allocator and counts.
  if (allocations >= 0) zsql::detail::node_pool_trim();
  g_budget.store(allocations, std::memory_order_relaxed);
}
}  // namespace zsql::test_support

// Every form that pairs with free(), so that sanitizers see matching allocation and release.
void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate_nothrow(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate_nothrow(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
