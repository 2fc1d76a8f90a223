#pragma once
#include <cassert>
#include <new>
#include <type_traits>
#include <utility>

#include "core/error.hpp"

namespace zsql {

// Either a value or a CoreError. Failure is a value: core operations return Result<T>
// and never throw across their API.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : ok_(true) { new (&value_) T(std::move(value)); }           // NOLINT(implicit)
  Result(CoreError error) : ok_(false) { new (&error_) CoreError(std::move(error)); }  // NOLINT(implicit)

  Result(Result&& other) noexcept : ok_(other.ok_) {
    if (ok_) new (&value_) T(std::move(other.value_));
    else new (&error_) CoreError(std::move(other.error_));
  }
  Result& operator=(Result&& other) noexcept {
    if (this != &other) {
      destroy();
      ok_ = other.ok_;
      if (ok_) new (&value_) T(std::move(other.value_));
      else new (&error_) CoreError(std::move(other.error_));
    }
    return *this;
  }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  ~Result() { destroy(); }

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }

  T& value() & { assert(ok_); return value_; }
  const T& value() const& { assert(ok_); return value_; }
  T&& value() && { assert(ok_); return std::move(value_); }
  T& operator*() & { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  CoreError& error() & { assert(!ok_); return error_; }
  const CoreError& error() const& { assert(!ok_); return error_; }
  CoreError&& error() && { assert(!ok_); return std::move(error_); }

 private:
  void destroy() {
    if (ok_) value_.~T();
    else error_.~CoreError();
  }
  bool ok_;
  union {
    T value_;
    CoreError error_;
  };
};

// Result of an operation with no value.
struct Unit {
  friend bool operator==(Unit, Unit) { return true; }
};
using Status = Result<Unit>;
inline Status ok_status() { return Status(Unit{}); }

}  // namespace zsql

// TRY(expr): evaluates a Result-valued expression and returns its error from the enclosing
// function on failure. TRY_ASSIGN(var, expr) additionally moves the value into `var`.
#define ZSQL_CONCAT_INNER(a, b) a##b
#define ZSQL_CONCAT(a, b) ZSQL_CONCAT_INNER(a, b)
#define TRY(expr)                                                 \
  do {                                                            \
    auto&& ZSQL_CONCAT(try_result_, __LINE__) = (expr);          \
    if (!ZSQL_CONCAT(try_result_, __LINE__).ok())                \
      return std::move(ZSQL_CONCAT(try_result_, __LINE__)).error(); \
  } while (0)
#define TRY_ASSIGN(var, expr)                                     \
  auto ZSQL_CONCAT(try_result_, __LINE__) = (expr);              \
  if (!ZSQL_CONCAT(try_result_, __LINE__).ok())                  \
    return std::move(ZSQL_CONCAT(try_result_, __LINE__)).error(); \
  var = std::move(ZSQL_CONCAT(try_result_, __LINE__)).value()
