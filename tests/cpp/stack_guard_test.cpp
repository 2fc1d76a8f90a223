#include <gtest/gtest.h>
#include <pthread.h>

#include "core/result.hpp"
#include "core/stack_guard.hpp"

using namespace zsql;

namespace {

// A recursion whose depth follows the input, guarded at every level; the frame carries a
// buffer so that it eats stack quickly.
Result<uint64_t> deep(uint64_t n) {
  return stack_guard::run([&]() -> Result<uint64_t> {
    volatile char pad[256];
    pad[0] = static_cast<char>(n);
    if (n == 0) return uint64_t{pad[0] == 0 ? 0u : 1u};
    auto r = deep(n - 1);
    if (!r.ok()) return r;
    return *r + 1;
  });
}

void* on_small_thread(void* out) {
  auto r = deep(200000);
  *static_cast<uint64_t*>(out) = r.ok() ? *r : 0;
  return nullptr;
}

}  // namespace

TEST(StackGuard, DeepRecursionOnMainThread) {
  auto r = deep(200000);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, 200000u);
}

TEST(StackGuard, DeepRecursionOnSmallThread) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t t;
  uint64_t out = 0;
  ASSERT_EQ(pthread_create(&t, &attr, on_small_thread, &out), 0);
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(out, 200000u);
}

TEST(StackGuard, ErrorsCrossSegments) {
  auto r = stack_guard::run([]() -> Result<int> { return CoreError::internal("x"); });
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(to_string(r.error()), "Internal error: x");
}
