#include "ast/node_pool.hpp"

namespace zsql::detail {

#if ZSQL_NODE_POOL

thread_local constinit NodePoolLists t_node_pool __attribute__((tls_model("initial-exec"))) = {{}, kNodePoolClosed};

namespace {

constexpr std::size_t class_size(std::size_t c) { return (c + 1) * kNodePoolGranule; }

void trim_lists(NodePoolLists& lists) noexcept {
  for (std::size_t c = 0; c < kNodePoolClassCount; ++c) {
    NodePoolBlock* b = lists.heads[c];
    while (b) {
      NodePoolBlock* next = b->next;
      ::operator delete(static_cast<void*>(b), class_size(c));
      b = next;
    }
    lists.heads[c] = nullptr;
  }
}

// Gives the thread's blocks back to the global allocator at thread exit; a payload released later in
// the exit sequence (by another thread-local object) bypasses the lists.
struct ThreadExit {
  bool registered = false;
  bool exited = false;
  ~ThreadExit() {
    exited = true;
    trim_lists(t_node_pool);
    t_node_pool.cached = kNodePoolClosed;
  }
};
thread_local ThreadExit t_exit;

// Opens the thread's lists on first use (registering their clean-up); false once the thread is
// exiting.
bool open_lists() noexcept {
  if (t_exit.exited) return false;
  if (!t_exit.registered) {
    t_exit.registered = true;
    t_node_pool.cached = 0;
  }
  return true;
}

}  // namespace

void* node_pool_allocate_slow(std::size_t size) {
  open_lists();
  return ::operator new(class_size((size - 1) / kNodePoolGranule));
}

void node_pool_release_slow(void* block, std::size_t size) noexcept {
  const std::size_t c = (size - 1) / kNodePoolGranule;
  if (t_node_pool.cached == kNodePoolClosed && open_lists()) {
    node_pool_release(block, size);
    return;
  }
  ::operator delete(block, class_size(c));
}

void node_pool_trim() noexcept {
  NodePoolLists& lists = t_node_pool;
  if (lists.cached == kNodePoolClosed) return;
  trim_lists(lists);
  lists.cached = 0;
}

#else

void node_pool_trim() noexcept {}

#endif

}  // namespace zsql::detail
