#include "arena_prefault.hpp"

#include <Python.h>
#include <sys/mman.h>

#include <cstdint>

namespace zsql::py {
namespace {

PyObjectArenaAllocator previous{};
bool installed = false;

void* alloc_prefaulted(void*, size_t size) {
  void* arena = previous.alloc(previous.ctx, size);
#ifdef MADV_POPULATE_WRITE
  if (arena != nullptr) {
    // The arena's address is page-aligned when it comes from mmap; align down anyway, since the
    // request works on whole pages. A refusal (an old kernel, a non-anonymous mapping) is harmless:
    // the pages then fault in one by one as before.
    const auto page = static_cast<std::uintptr_t>(4096);
    const auto begin = reinterpret_cast<std::uintptr_t>(arena) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(arena) + size;
    (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
  }
#endif
  return arena;
}

void free_arena(void*, void* ptr, size_t size) { previous.free(previous.ctx, ptr, size); }

}  // namespace

void install_arena_prefault() {
  if (installed) return;
  installed = true;
  PyObject_GetArenaAllocator(&previous);
  if (previous.alloc == nullptr || previous.free == nullptr) return;
  PyObjectArenaAllocator hook{nullptr, &alloc_prefaulted, &free_arena};
  PyObject_SetArenaAllocator(&hook);
}

}  // namespace zsql::py
