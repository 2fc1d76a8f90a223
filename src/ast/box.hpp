#pragma once
// Owning pointers with value semantics for the recursive types of the model (a DataType holds
// DataTypes; such a type cannot hold itself inline). Box<T> always holds a value in a complete
// tree; OptBox<T> is the optional form (absent or one value) with the interface of std::optional.
// Both are move-only: deep copies go through clone() / deep_clone() like everything in the model.
// Releasing and comparing run behind the stack guard, so nesting depth is not limited by the stack.
//
// The boxed type must have `void box_delete(T*) noexcept` (found by argument-dependent lookup);
// the generated model declares it for every recursive type.
#include <optional>
#include <type_traits>
#include <utility>

#include "core/stack_guard.hpp"

namespace zsql {

template <class T>
class Box {
 public:
  using value_type = T;

  // Empty: only a transient state (a default-initialised record before it is filled in).
  Box() noexcept = default;
  template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, Box> && std::is_constructible_v<T, U &&>)
  Box(U&& value) : ptr_(new T(std::forward<U>(value))) {}  // NOLINT(implicit)
  Box(Box&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  Box& operator=(Box&& other) noexcept {
    if (this != &other) reset_to(std::exchange(other.ptr_, nullptr));
    return *this;
  }
  template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, Box> && std::is_constructible_v<T, U &&>)
  Box& operator=(U&& value) {
    reset_to(new T(std::forward<U>(value)));  // built first: `value` may live inside the old one
    return *this;
  }
  Box(const Box&) = delete;
  Box& operator=(const Box&) = delete;
  ~Box() {
    if (ptr_) box_delete(ptr_);
  }

  T& operator*() noexcept { return *ptr_; }
  const T& operator*() const noexcept { return *ptr_; }
  T* operator->() noexcept { return ptr_; }
  const T* operator->() const noexcept { return ptr_; }
  T* get() noexcept { return ptr_; }
  const T* get() const noexcept { return ptr_; }
  bool has_value() const noexcept { return ptr_ != nullptr; }

  // Gives up ownership (the caller deletes through box_delete or wraps it again).
  T* release() noexcept { return std::exchange(ptr_, nullptr); }
  static Box adopt(T* raw) noexcept {
    Box b;
    b.ptr_ = raw;
    return b;
  }

  friend bool operator==(const Box& a, const Box& b) {
    if (!a.ptr_ || !b.ptr_) return a.ptr_ == b.ptr_;
    return stack_guard::run([&]() -> bool { return *a.ptr_ == *b.ptr_; });
  }

 private:
  void reset_to(T* fresh) noexcept {
    T* old = std::exchange(ptr_, fresh);
    if (old) box_delete(old);
  }
  T* ptr_ = nullptr;
};

template <class T>
class OptBox {
 public:
  using value_type = T;

  OptBox() noexcept = default;
  OptBox(std::nullopt_t) noexcept {}  // NOLINT(implicit)
  template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, OptBox> &&
             !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t> &&
             !std::is_same_v<std::remove_cvref_t<U>, Box<T>> && std::is_constructible_v<T, U &&>)
  OptBox(U&& value) : ptr_(new T(std::forward<U>(value))) {}  // NOLINT(implicit)
  OptBox(Box<T>&& box) noexcept : ptr_(box.release()) {}      // NOLINT(implicit)
  OptBox(OptBox&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  OptBox& operator=(OptBox&& other) noexcept {
    if (this != &other) reset_to(std::exchange(other.ptr_, nullptr));
    return *this;
  }
  OptBox& operator=(std::nullopt_t) noexcept {
    reset();
    return *this;
  }
  OptBox& operator=(Box<T>&& box) noexcept {
    reset_to(box.release());
    return *this;
  }
  template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, OptBox> &&
             !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t> &&
             !std::is_same_v<std::remove_cvref_t<U>, Box<T>> && std::is_constructible_v<T, U &&>)
  OptBox& operator=(U&& value) {
    reset_to(new T(std::forward<U>(value)));
    return *this;
  }
  OptBox(const OptBox&) = delete;
  OptBox& operator=(const OptBox&) = delete;
  ~OptBox() {
    if (ptr_) box_delete(ptr_);
  }

  bool has_value() const noexcept { return ptr_ != nullptr; }
  explicit operator bool() const noexcept { return ptr_ != nullptr; }
  T& operator*() noexcept { return *ptr_; }
  const T& operator*() const noexcept { return *ptr_; }
  T* operator->() noexcept { return ptr_; }
  const T* operator->() const noexcept { return ptr_; }
  T& value() noexcept { return *ptr_; }
  const T& value() const noexcept { return *ptr_; }
  T* get() noexcept { return ptr_; }
  const T* get() const noexcept { return ptr_; }

  void reset() noexcept { reset_to(nullptr); }
  template <class... A>
  T& emplace(A&&... args) {
    reset_to(new T(std::forward<A>(args)...));
    return *ptr_;
  }
  // Moves the value out into a Box (empty Box when absent) and leaves this absent.
  Box<T> take() noexcept { return Box<T>::adopt(std::exchange(ptr_, nullptr)); }

  friend bool operator==(const OptBox& a, const OptBox& b) {
    if (!a.ptr_ || !b.ptr_) return a.ptr_ == b.ptr_;
    return stack_guard::run([&]() -> bool { return *a.ptr_ == *b.ptr_; });
  }
  friend bool operator==(const OptBox& a, std::nullopt_t) noexcept { return a.ptr_ == nullptr; }

 private:
  void reset_to(T* fresh) noexcept {
    T* old = std::exchange(ptr_, fresh);
    if (old) box_delete(old);
  }
  T* ptr_ = nullptr;
};

}  // namespace zsql
