#pragma once
// Running core work without the interpreter lock.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

namespace zsql::py {

// Runs `work` with the interpreter lock released and returns its value. An allocation failure
// inside it is caught while the lock is still released, the lock is taken back, and the result is
// nothing with MemoryError set. Any other exception is carried past the point where the lock is
// taken back and rethrown there, so that it always unwinds with the lock held.
template <class F>
auto without_gil(F&& work) -> std::optional<decltype(work())> {
  std::optional<decltype(work())> out;
  bool out_of_memory = false;
  std::exception_ptr failure;
  Py_BEGIN_ALLOW_THREADS
  try {
    out.emplace(work());
  } catch (const std::bad_alloc&) {
    out_of_memory = true;
  } catch (...) {
    failure = std::current_exception();
  }
  Py_END_ALLOW_THREADS
  if (failure) std::rethrow_exception(failure);
  if (out_of_memory) PyErr_NoMemory();
  return out;
}

}  // namespace zsql::py
