#include "args.hpp"

#include <cstring>
#include <string>

#include <fmt/format.h>

#include "errors.hpp"

namespace zsql::py {

namespace {

const char* type_name(PyObject* obj) { return obj == Py_None ? "None" : Py_TYPE(obj)->tp_name; }

bool is_numpy_bool(PyObject* obj) {
  const char* name = Py_TYPE(obj)->tp_name;
  return std::strcmp(name, "numpy.bool_") == 0 || std::strcmp(name, "numpy.bool") == 0;
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::optional<uint8_t> level_of(const std::string& lowered) {
  static constexpr std::string_view kLevels[] = {"ignore", "warn", "raise", "immediate"};
  for (uint8_t i = 0; i < 4; ++i)
    if (lowered == kLevels[i]) return i;
  return std::nullopt;
}

}  // namespace

bool utf8_view(PyObject* str, std::string_view* out) {
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(str, &size);
  if (!data) return false;
  *out = std::string_view(data, static_cast<size_t>(size));
  return true;
}

bool Args::bind(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  const char* fn = spec_.function;
  if (spec_.names.size() > kMaxParams) {
    PyErr_Format(PyExc_SystemError, "%.200s() declares too many parameters", fn);
    return false;
  }
  const size_t npos = static_cast<size_t>(nargs);
  if (npos > spec_.positional) {
    if (spec_.var_positional) {
      extra_ = std::span<PyObject* const>(args + spec_.positional, npos - spec_.positional);
    } else if (spec_.positional == 0) {
      PyErr_Format(PyExc_TypeError, "%.200s() takes no positional arguments", fn);
      return false;
    } else {
      PyErr_Format(PyExc_TypeError, "%.200s() takes %s %zu positional argument%s (%zd given)", fn,
                   spec_.required == spec_.positional ? "exactly" : "at most", spec_.positional,
                   spec_.positional == 1 ? "" : "s", nargs);
      return false;
    }
  }
  const size_t taken = npos < spec_.positional ? npos : spec_.positional;
  for (size_t i = 0; i < taken; ++i) values_[i] = args[i];

  const Py_ssize_t nkw = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
  for (Py_ssize_t k = 0; k < nkw; ++k) {
    PyObject* key = PyTuple_GET_ITEM(kwnames, k);
    if (!PyUnicode_Check(key)) {
      PyErr_SetString(PyExc_TypeError, "keywords must be strings");
      return false;
    }
    size_t i = 0;
    while (i < spec_.names.size() && PyUnicode_CompareWithASCIIString(key, spec_.names[i]) != 0) ++i;
    if (i == spec_.names.size()) {
      PyErr_Format(PyExc_TypeError, "'%U' is an invalid keyword argument for %.200s()", key, fn);
      return false;
    }
    if (i < taken) {
      PyErr_Format(PyExc_TypeError, "argument for %.200s() given by name ('%s') and position (%zu)", fn,
                   spec_.names[i], i + 1);
      return false;
    }
    if (values_[i] != nullptr) {
      PyErr_Format(PyExc_TypeError, "%.200s() got multiple values for argument '%s'", fn, spec_.names[i]);
      return false;
    }
    values_[i] = args[nargs + k];
  }

  for (size_t i = 0; i < spec_.required; ++i) {
    if (values_[i] == nullptr) {
      PyErr_Format(PyExc_TypeError, "%.200s() missing required argument '%s' (pos %zu)", fn, spec_.names[i], i + 1);
      return false;
    }
  }
  return true;
}

bool Args::type_error(size_t i, const char* expected) const {
  PyErr_Format(PyExc_TypeError, "%.200s() argument '%s' must be %s, not %.50s", spec_.function, spec_.names[i],
               expected, type_name(values_[i]));
  return false;
}

bool Args::missing(size_t i) const {
  PyErr_Format(PyExc_TypeError, "%.200s() missing required argument '%s'", spec_.function, spec_.names[i]);
  return false;
}

bool Args::text(size_t i, std::string_view* out) const {
  PyObject* v = values_[i];
  if (v == nullptr) return missing(i);
  if (!PyUnicode_Check(v)) return type_error(i, "str");
  return utf8_view(v, out);
}

bool Args::text(size_t i, std::string_view fallback, std::string_view* out) const {
  if (values_[i] == nullptr) {
    *out = fallback;
    return true;
  }
  return text(i, out);
}

bool Args::optional_text(size_t i, std::optional<std::string_view>* out) const {
  if (!given(i)) {
    out->reset();
    return true;
  }
  std::string_view view;
  if (!text(i, &view)) return false;
  *out = view;
  return true;
}

bool Args::flag(size_t i, bool fallback, bool* out) const {
  PyObject* v = values_[i];
  if (v == nullptr) {
    *out = fallback;
    return true;
  }
  if (v == Py_True || v == Py_False) {
    *out = v == Py_True;
    return true;
  }
  if (is_numpy_bool(v)) {
    int truth = PyObject_IsTrue(v);
    if (truth < 0) return false;
    *out = truth != 0;
    return true;
  }
  return type_error(i, "bool");
}

bool Args::count(size_t i, uint64_t* out) const {
  PyObject* v = values_[i];
  if (v == nullptr) return missing(i);
  if (!PyIndex_Check(v)) return type_error(i, "int");
  PyObject* index = PyNumber_Index(v);
  if (!index) return false;
  unsigned long long value = PyLong_AsUnsignedLongLong(index);
  Py_DECREF(index);
  if (value == static_cast<unsigned long long>(-1) && PyErr_Occurred()) return false;  // OverflowError
  *out = static_cast<uint64_t>(value);
  return true;
}

bool Args::optional_count(size_t i, std::optional<uint64_t>* out) const {
  if (!given(i)) {
    out->reset();
    return true;
  }
  uint64_t value = 0;
  if (!count(i, &value)) return false;
  *out = value;
  return true;
}

bool validate_error_level(std::optional<std::string_view> level) {
  if (!level) return true;
  std::string lowered = ascii_lower(*level);
  if (level_of(lowered)) return true;
  raise_message(PyExc_ValueError, fmt::format("Unsupported error_level: {}", lowered));
  return false;
}

bool unsupported_level_from_name(std::optional<std::string_view> name, std::optional<uint8_t>* out) {
  if (!name) {
    out->reset();
    return true;
  }
  std::string lowered = ascii_lower(*name);
  if (auto level = level_of(lowered)) {
    *out = *level;
    return true;
  }
  raise_message(PyExc_ValueError, fmt::format("Unsupported unsupported_level: {}", lowered));
  return false;
}

}  // namespace zsql::py
