#include "object_arenas.hpp"

#include <Python.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace zsql::py {
namespace {

PyObjectArenaAllocator previous{};
bool installed = false;

// Arenas given back by the interpreter, all of one size, at most `kReserveBytes` of them.
// Interpreters with a lock of their own may call in at the same time, hence the mutex.
class Reserve {
 public:
  void* take(size_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (count_ == 0 || size_ != size) return nullptr;
    return arenas_[--count_];
  }

  // Keeps `arena` and releases its pages lazily; false when it is to be released now.
  bool keep(void* arena, size_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!lazy_release_ || size == 0 || (count_ != 0 && size_ != size)) return false;
    if ((count_ + 1) * size > kReserveBytes || count_ == kMaxArenas) return false;
#ifdef MADV_FREE
    if (madvise(arena, size, MADV_FREE) != 0) {
      lazy_release_ = false;  // an old kernel or a mapping it does not apply to
      return false;
    }
#else
    lazy_release_ = false;
    return false;
#endif
    size_ = size;
    arenas_[count_++] = arena;
    return true;
  }

 private:
  // A 1 MiB arena holds the objects of about 1,800 tokens: the bound covers the result of
  // tokenizing about 1.5 MB of SQL.
  static constexpr size_t kReserveBytes = size_t{256} << 20;
  static constexpr size_t kMaxArenas = 1024;

  std::mutex mutex_;
  void* arenas_[kMaxArenas] = {};
  size_t count_ = 0;
  size_t size_ = 0;
  bool lazy_release_ = true;
};

Reserve reserve;

void* alloc_arena(void*, size_t size) {
  if (void* kept = reserve.take(size)) return kept;
  void* arena = previous.alloc(previous.ctx, size);
#ifdef MADV_POPULATE_WRITE
  if (arena != nullptr) {
    // The arena's address is page-aligned when it comes from mmap; align down anyway, since the
    // request works on whole pages. A refusal (an old kernel, a non-anonymous mapping) is harmless:
    // the pages then fault in one by one.
    const auto page = static_cast<std::uintptr_t>(4096);
    const auto begin = reinterpret_cast<std::uintptr_t>(arena) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(arena) + size;
    (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
  }
#endif
  return arena;
}

void free_arena(void*, void* ptr, size_t size) {
  if (!reserve.keep(ptr, size)) previous.free(previous.ctx, ptr, size);
}

}  // namespace

void install_arena_hooks() {
  if (installed) return;
  installed = true;
  PyObject_GetArenaAllocator(&previous);
  if (previous.alloc == nullptr || previous.free == nullptr) return;
  PyObjectArenaAllocator hook{nullptr, &alloc_arena, &free_arena};
  PyObject_SetArenaAllocator(&hook);
}

}  // namespace zsql::py
