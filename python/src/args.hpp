#pragma once
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "dialects/dialect_type.hpp"

namespace zsql::py {

// The signature of a module function taking METH_FASTCALL | METH_KEYWORDS arguments.
// `names` lists the named parameters in signature order: first those that can be given by
// position, then the keyword-only ones. A `*args` parameter, when present, stands right after the
// positional ones and collects the extra positional arguments.
//
//   transpile(sql, read=None, write=None, *, identity=True, ...)
//     -> {"transpile", {"sql", "read", "write", "identity", ...}, .positional = 3, .required = 1}
//   func(name, *args, dialect=None, copy=True)
//     -> {"func", {"name", "dialect", "copy"}, .positional = 1, .required = 1, .var_positional = true}
struct ArgSpec {
  const char* function;
  std::span<const char* const> names;
  size_t positional = 0;        // leading names that can be given by position
  size_t required = 0;          // leading names that must be given (positional ones)
  bool var_positional = false;  // a `*args` parameter collects extra positional arguments
};

inline constexpr size_t kMaxParams = 16;

// The arguments of one call bound to the parameters of an ArgSpec, with the conversions by
// argument kind. Values are borrowed from the caller (valid for the call); text views point into
// the UTF-8 form the interpreter keeps for the `str`, valid as long as the argument lives.
// Every method that returns bool returns false with a Python exception set on failure; the
// TypeErrors name the function and the argument.
class Args {
 public:
  explicit Args(const ArgSpec& spec) : spec_(spec) {}

  // Binds positional and keyword arguments: TypeError for too many positional arguments, an
  // unknown keyword, an argument given by position and by name, or a missing required argument.
  bool bind(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);

  // The argument bound to parameter `i`; nullptr when absent.
  PyObject* operator[](size_t i) const { return values_[i]; }
  // Whether parameter `i` was given and is not None.
  bool given(size_t i) const { return values_[i] != nullptr && values_[i] != Py_None; }
  // The arguments collected by `*args`.
  std::span<PyObject* const> extra() const { return extra_; }

  // Text (a str or subclass). Absent gives `fallback` when there is one; None is a TypeError.
  bool text(size_t i, std::string_view* out) const;
  bool text(size_t i, std::string_view fallback, std::string_view* out) const;
  // Optional text: absent or None gives nothing.
  bool optional_text(size_t i, std::optional<std::string_view>* out) const;
  // Flag: True or False (a NumPy boolean too); absent gives `fallback`; None is a TypeError.
  bool flag(size_t i, bool fallback, bool* out) const;
  // Count: an int (or an object with __index__) from 0 to 2^64 - 1; OverflowError outside.
  bool count(size_t i, uint64_t* out) const;                    // required; None is a TypeError
  bool optional_count(size_t i, std::optional<uint64_t>* out) const;  // absent or None gives nothing

  // TypeError "{function}() argument '{name}' must be {expected}, not {type}".
  bool type_error(size_t i, const char* expected) const;

  const ArgSpec& spec() const { return spec_; }

 private:
  bool missing(size_t i) const;

  const ArgSpec& spec_;
  PyObject* values_[kMaxParams] = {};
  std::span<PyObject* const> extra_;
};

// The UTF-8 text of a str object; false with an exception set (e.g. a lone surrogate).
bool utf8_view(PyObject* str, std::string_view* out);

// Error levels "ignore", "warn", "raise", "immediate" (ASCII case-insensitive).
// Nothing does nothing; an unknown name raises ValueError "Unsupported error_level: {}" with the
// lower-cased name.
bool validate_error_level(std::optional<std::string_view> level);

// The unsupported level of a name: ignore 0, warn 1, raise 2, immediate 3 (ASCII
// case-insensitive); nothing gives nothing. An unknown name raises ValueError
// "Unsupported unsupported_level: {}" with the lower-cased name.
bool unsupported_level_from_name(std::optional<std::string_view> name, std::optional<uint8_t>* out);

// Releases the interpreter lock for the lifetime of the object (around core work on owned copies).
class AllowThreads {
 public:
  AllowThreads() : state_(PyEval_SaveThread()) {}
  ~AllowThreads() { PyEval_RestoreThread(state_); }
  AllowThreads(const AllowThreads&) = delete;
  AllowThreads& operator=(const AllowThreads&) = delete;

 private:
  PyThreadState* state_;
};

}  // namespace zsql::py
