#pragma once
// Storage of node payloads. Trees are built and torn down in bursts of many small payloads of a
// few sizes, so each thread keeps the freed blocks of every 16-byte size class (up to 512 bytes) on
// free lists and hands them out again without locking. The cached bytes per thread are capped;
// blocks beyond the cap, larger payloads and over-aligned ones go straight to the global allocator.
// A block freed on another thread than the one that allocated it simply joins that thread's lists.
// Sanitizer builds use the global allocator for everything, so use-after-free and leaks of payloads
// are still reported.
#include <cstddef>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define ZSQL_NODE_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZSQL_NODE_POOL 0
#endif
#endif
#ifndef ZSQL_NODE_POOL
#define ZSQL_NODE_POOL 1
#endif

namespace zsql::detail {

inline constexpr std::size_t kNodePoolGranule = 16;
inline constexpr std::size_t kNodePoolLargest = 512;

// Returns the calling thread's cached blocks to the global allocator (for a thread that is done
// with large trees for a while, and for tests that count global allocations).
void node_pool_trim() noexcept;

#if ZSQL_NODE_POOL
void* node_pool_allocate(std::size_t size);
void node_pool_release(void* block, std::size_t size) noexcept;
#endif

// Builds a payload of type Q in pooled storage.
template <class Q, class... Args>
Q* new_payload(Args&&... args) {
#if ZSQL_NODE_POOL
  if constexpr (sizeof(Q) <= kNodePoolLargest && alignof(Q) <= kNodePoolGranule) {
    void* block = node_pool_allocate(sizeof(Q));
    try {
      return ::new (block) Q(std::forward<Args>(args)...);
    } catch (...) {
      node_pool_release(block, sizeof(Q));
      throw;
    }
  }
#endif
  return new Q(std::forward<Args>(args)...);
}

// Destroys a payload made by `new_payload<Q>`.
template <class Q>
void delete_payload(Q* payload) noexcept {
#if ZSQL_NODE_POOL
  if constexpr (sizeof(Q) <= kNodePoolLargest && alignof(Q) <= kNodePoolGranule) {
    payload->~Q();
    node_pool_release(payload, sizeof(Q));
    return;
  }
#endif
  delete payload;
}

}  // namespace zsql::detail
