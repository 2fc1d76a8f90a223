#include "ast/node_pool.hpp"

namespace zsql::detail {

#if ZSQL_NODE_POOL

namespace {

constexpr std::size_t kClassCount = kNodePoolLargest / kNodePoolGranule;
// Bytes of free blocks one thread keeps at most: room for the nodes of a large statement (tens of
// thousands of nodes), so that the next tree of that size is built from the lists, not malloc.
constexpr std::size_t kCachedBytesCap = std::size_t{8} << 20;

struct FreeBlock {
  FreeBlock* next;
};

class ThreadPool {
 public:
  constexpr ThreadPool() = default;
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;
  // Blocks are returned to the global allocator at thread exit; a payload released later in the
  // exit sequence (by another thread-local object) bypasses the lists.
  ~ThreadPool() {
    trim();
    closed_ = true;
  }

  void trim() noexcept {
    for (std::size_t c = 0; c < kClassCount; ++c) {
      FreeBlock* b = heads_[c];
      while (b) {
        FreeBlock* next = b->next;
        ::operator delete(static_cast<void*>(b), class_size(c));
        b = next;
      }
      heads_[c] = nullptr;
    }
    cached_ = 0;
  }

  void* allocate(std::size_t size) {
    const std::size_t c = class_of(size);
    if (FreeBlock* b = heads_[c]) {
      heads_[c] = b->next;
      cached_ -= class_size(c);
      return b;
    }
    return ::operator new(class_size(c));
  }

  void release(void* block, std::size_t size) noexcept {
    const std::size_t c = class_of(size);
    if (closed_ || cached_ + class_size(c) > kCachedBytesCap) {
      ::operator delete(block, class_size(c));
      return;
    }
    FreeBlock* b = static_cast<FreeBlock*>(block);
    b->next = heads_[c];
    heads_[c] = b;
    cached_ += class_size(c);
  }

 private:
  static constexpr std::size_t class_of(std::size_t size) { return (size - 1) / kNodePoolGranule; }
  static constexpr std::size_t class_size(std::size_t c) { return (c + 1) * kNodePoolGranule; }

  FreeBlock* heads_[kClassCount] = {};
  std::size_t cached_ = 0;
  bool closed_ = false;
};

thread_local ThreadPool t_pool;

}  // namespace

void* node_pool_allocate(std::size_t size) { return t_pool.allocate(size); }

void node_pool_release(void* block, std::size_t size) noexcept { t_pool.release(block, size); }

void node_pool_trim() noexcept { t_pool.trim(); }

#else

void node_pool_trim() noexcept {}

#endif

}  // namespace zsql::detail
