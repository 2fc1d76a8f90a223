// transpile, format_sql and validate: the module functions that take SQL text and return text or
// plain values. Arguments are converted and checked with the interpreter lock held; the core runs
// without it.
#include <string>
#include <string_view>
#include <vector>

#include "args.hpp"
#include "dialects/dialect.hpp"
#include "errors.hpp"
#include "functions.hpp"
#include "gil.hpp"
#include "lib/transpile.hpp"
#include "parser/parser.hpp"
#include "pyref.hpp"
#include "validation_types.hpp"

namespace zsql::py {
namespace {

PyObject* text_list(const std::vector<std::string>& texts) {
  PyRef list(PyList_New(static_cast<Py_ssize_t>(texts.size())));
  if (!list) return nullptr;
  for (size_t i = 0; i < texts.size(); ++i) {
    PyObject* s = PyUnicode_DecodeUTF8(texts[i].data(), static_cast<Py_ssize_t>(texts[i].size()), "strict");
    if (!s) return nullptr;
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), s);
  }
  return list.release();
}

// The statement texts joined with ";\n".
PyObject* joined_text(const std::vector<std::string>& texts) {
  std::string out;
  size_t size = 0;
  for (const auto& t : texts) size += t.size() + 2;
  out.reserve(size);
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i) out += ";\n";
    out += texts[i];
  }
  return PyUnicode_DecodeUTF8(out.data(), static_cast<Py_ssize_t>(out.size()), "strict");
}

// Checks a dialect name while the lock is held; the handle is looked up again by the core call.
bool check_dialect(std::string_view name) {
  DialectType unused;
  return resolve_dialect_name(name, &unused);
}

// ---- transpile ----

constexpr const char* kTranspileParams[] = {"sql",          "read",          "write",
                                            "identity",     "error_level",   "unsupported_level",
                                            "pretty",       "max_unsupported"};
constexpr ArgSpec kTranspileSpec{"transpile", kTranspileParams, 3, 1};

// ---- format_sql ----

constexpr const char* kFormatParams[] = {"sql", "dialect", "max_input_bytes", "max_tokens", "max_ast_nodes",
                                         "max_set_op_chain"};
constexpr ArgSpec kFormatSpec{"format_sql", kFormatParams, 2, 1};

// ---- validate ----

constexpr const char* kValidateParams[] = {"sql", "dialect", "strict_syntax", "semantic"};
constexpr ArgSpec kValidateSpec{"validate", kValidateParams, 2, 1};

}  // namespace

PyObject* py_transpile(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kTranspileSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view sql;
  std::optional<std::string_view> read, write, error_level, unsupported_level;
  bool identity = true, pretty = false;
  std::optional<uint64_t> max_unsupported;
  if (!a.text(0, &sql) || !a.optional_text(1, &read) || !a.optional_text(2, &write) || !a.flag(3, true, &identity) ||
      !a.optional_text(4, &error_level) || !a.optional_text(5, &unsupported_level) || !a.flag(6, false, &pretty) ||
      !a.optional_count(7, &max_unsupported))
    return nullptr;
  if (!validate_error_level(error_level)) return nullptr;
  std::optional<uint8_t> level;
  if (!unsupported_level_from_name(unsupported_level, &level)) return nullptr;

  std::string_view read_name = read.value_or("generic");
  if (!check_dialect(read_name)) return nullptr;
  std::string_view write_name = write ? *write : (identity ? read_name : std::string_view("generic"));
  if (!check_dialect(write_name)) return nullptr;

  TranspileOptions options;
  options.limits = GuardOptions::standard();
  options.max_unsupported = max_unsupported.value_or(3);
  options.pretty = pretty;
  options.unsupported_level = static_cast<UnsupportedLevel>(level.value_or(1));

  // The caller's str keeps its UTF-8 form alive and unchanged for the whole call.
  auto result = without_gil([&] {
    Dialect read_dialect = *resolve_dialect(read_name);
    Dialect write_dialect = *resolve_dialect(write_name);
    return run_transpile(read_dialect, sql, write_dialect, options);
  });
  if (!result) return nullptr;
  if (!result->ok()) return raise_core_error(result->error(), ErrorMapping::Transpile);
  return text_list(result->value());
}

PyObject* py_format_sql(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kFormatSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view sql, dialect_name;
  std::optional<uint64_t> given[4];
  if (!a.text(0, &sql) || !a.text(1, "generic", &dialect_name)) return nullptr;
  for (size_t i = 0; i < 4; ++i)
    if (!a.optional_count(2 + i, &given[i])) return nullptr;
  if (!check_dialect(dialect_name)) return nullptr;

  // Every limit is always set: an absent or None argument takes its default, never "no limit".
  FormatLimits limits{16'777'216, 1'000'000, 1'000'000, 256};
  if (given[0]) limits.max_input_bytes = *given[0];
  if (given[1]) limits.max_tokens = *given[1];
  if (given[2]) limits.max_ast_nodes = *given[2];
  if (given[3]) limits.max_set_op_chain = *given[3];

  auto result = without_gil([&] {
    Dialect dialect = *resolve_dialect(dialect_name);
    return check_format_limits(sql, dialect, limits);
  });
  if (!result) return nullptr;
  if (!result->ok()) return raise_core_error(result->error(), ErrorMapping::Transpile);
  return joined_text(result->value());
}

PyObject* py_validate(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kValidateSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view sql, dialect_name;
  ValidationOptions options;
  if (!a.text(0, &sql) || !a.text(1, "generic", &dialect_name) || !a.flag(2, false, &options.strict_syntax) ||
      !a.flag(3, false, &options.semantic))
    return nullptr;
  DialectType dialect_type;
  if (!resolve_dialect_name(dialect_name, &dialect_type)) return nullptr;

  auto result = without_gil([&] { return validate_sql(sql, dialect_for_type(dialect_type), options); });
  if (!result) return nullptr;
  return new_validation_result(std::move(*result));
}

}  // namespace zsql::py
