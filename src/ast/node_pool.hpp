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
inline constexpr std::size_t kNodePoolClassCount = kNodePoolLargest / kNodePoolGranule;
// Bytes of free blocks one thread keeps at most: room for the nodes of a large statement (tens of
// thousands of nodes), so that the next tree of that size is built from the lists, not malloc.
inline constexpr std::size_t kNodePoolCachedBytesCap = std::size_t{8} << 20;

struct NodePoolBlock {
  NodePoolBlock* next;
};
// One thread's free lists. Plain data, constant-initialised, so that the hot paths below read it
// directly. `cached` counts the bytes on the lists; it starts (and ends, once the thread's lists
// are given back at its exit) above the cap, which sends every release to the out-of-line path
// until the thread has registered that clean-up.
struct NodePoolLists {
  NodePoolBlock* heads[kNodePoolClassCount];
  std::size_t cached;
};
inline constexpr std::size_t kNodePoolClosed = ~std::size_t{0} >> 1;
extern thread_local constinit NodePoolLists t_node_pool __attribute__((tls_model("initial-exec")));

void* node_pool_allocate_slow(std::size_t size);
void node_pool_release_slow(void* block, std::size_t size) noexcept;

inline void* node_pool_allocate(std::size_t size) {
  const std::size_t c = (size - 1) / kNodePoolGranule;
  NodePoolLists& lists = t_node_pool;
  if (NodePoolBlock* b = lists.heads[c]) [[likely]] {
    lists.heads[c] = b->next;
    lists.cached -= (c + 1) * kNodePoolGranule;
    return b;
  }
  return node_pool_allocate_slow(size);
}

inline void node_pool_release(void* block, std::size_t size) noexcept {
  const std::size_t c = (size - 1) / kNodePoolGranule;
  NodePoolLists& lists = t_node_pool;
  const std::size_t bytes = (c + 1) * kNodePoolGranule;
  if (lists.cached + bytes > kNodePoolCachedBytesCap) [[unlikely]] {
    node_pool_release_slow(block, size);
    return;
  }
  NodePoolBlock* b = static_cast<NodePoolBlock*>(block);
  b->next = lists.heads[c];
  lists.heads[c] = b;
  lists.cached += bytes;
}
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
