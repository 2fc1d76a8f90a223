#pragma once
// Owning pointers with value semantics for the recursive types of the model (a DataType holds
// DataTypes; such a type cannot hold itself inline) and for the large optional records that are
// rarely present (an absent one then costs one pointer instead of its full size). Box<T> always
// holds a value in a complete tree; OptBox<T> is the optional form (absent or one value) with the
// interface of std::optional. Both are move-only, except that an OptBox of a plain type (no node
// and no box inside; see kBoxCopyable) copies like the std::optional it replaces: deep copies of
// everything else go through clone() / deep_clone() like everything in the model.
// Releasing and comparing run behind the stack guard, so nesting depth is not limited by the stack.
//
// The boxed type must have `void box_delete(T*) noexcept` (found by argument-dependent lookup);
// the generated model declares it for every recursive type.
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/stack_guard.hpp"

namespace zsql {

// Set by the generated model for the out-of-line optional types whose C++ copy is a deep copy.
template <class T>
inline constexpr bool kBoxCopyable = false;
template <>
inline constexpr bool kBoxCopyable<std::string> = true;

// Release of the other values a field may hold out of line (optional nodes, lists and texts
// declared `@boxed`); nodes and lists of nodes release their subtrees behind the stack guard.
class Expression;
void box_delete(Expression* value) noexcept;
inline void box_delete(std::string* value) noexcept { delete value; }
template <class T, class A>
void box_delete(std::vector<T, A>* value) noexcept {
  delete value;
}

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
  OptBox(std::optional<T>&& value) : ptr_(value ? new T(std::move(*value)) : nullptr) {}  // NOLINT(implicit)
  OptBox(const std::optional<T>& value)  // NOLINT(implicit)
    requires kBoxCopyable<T>
      : ptr_(value ? new T(*value) : nullptr) {}
  OptBox(OptBox&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  OptBox(const OptBox& other)
    requires kBoxCopyable<T>
      : ptr_(other.ptr_ ? new T(*other.ptr_) : nullptr) {}
  OptBox& operator=(const OptBox& other)
    requires kBoxCopyable<T>
  {
    if (this != &other) reset_to(other.ptr_ ? new T(*other.ptr_) : nullptr);
    return *this;
  }
  OptBox& operator=(std::optional<T>&& value) {
    reset_to(value ? new T(std::move(*value)) : nullptr);
    return *this;
  }
  OptBox& operator=(const std::optional<T>& value)
    requires kBoxCopyable<T>
  {
    reset_to(value ? new T(*value) : nullptr);
    return *this;
  }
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
             !std::is_same_v<std::remove_cvref_t<U>, Box<T>> &&
             !std::is_same_v<std::remove_cvref_t<U>, std::optional<T>> && std::is_constructible_v<T, U &&>)
  OptBox& operator=(U&& value) {
    reset_to(new T(std::forward<U>(value)));  // built first: `value` may live inside the old one
    return *this;
  }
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
  template <class U>
  T value_or(U&& fallback) const&
    requires kBoxCopyable<T>
  {
    return ptr_ ? *ptr_ : static_cast<T>(std::forward<U>(fallback));
  }
  // The value as a std::optional: moved out of an rvalue implicitly (a by-value std::optional
  // parameter takes the field as before); a copy must be asked for, so that a function taking
  // `const std::optional<T>&` does not silently get a temporary copy (and views into it).
  explicit operator std::optional<T>() const&
    requires kBoxCopyable<T>
  {
    return ptr_ ? std::optional<T>(*ptr_) : std::nullopt;
  }
  operator std::optional<T>() && {  // NOLINT(implicit)
    if (!ptr_) return std::nullopt;
    std::optional<T> out(std::move(*ptr_));
    reset();
    return out;
  }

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
  // Against a value, as std::optional compares: absent is unequal to every value. (A template
  // taking the value as it is, so that a value that converts to T, such as a string literal
  // against an optional text, compares as a value and not through a temporary OptBox.)
  template <class U>
    requires(!std::is_same_v<U, OptBox> && !std::is_same_v<U, std::optional<T>> &&
             !std::is_same_v<U, std::nullopt_t> && !std::is_same_v<U, Box<T>> && std::is_constructible_v<T, const U&>)
  friend bool operator==(const OptBox& a, const U& b) {
    return a.ptr_ && *a.ptr_ == b;
  }
  friend bool operator==(const OptBox& a, const std::optional<T>& b) {
    if (!a.ptr_ || !b) return !a.ptr_ && !b;
    return *a.ptr_ == *b;
  }

 private:
  void reset_to(T* fresh) noexcept {
    T* old = std::exchange(ptr_, fresh);
    if (old) box_delete(old);
  }
  T* ptr_ = nullptr;
};

}  // namespace zsql
