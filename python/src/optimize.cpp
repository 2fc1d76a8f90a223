// optimize: parse a text, run the optimizer over every statement and write the results back.
#include <string>
#include <string_view>
#include <vector>

#include "args.hpp"
#include "errors.hpp"
#include "functions.hpp"
#include "generator/generator.hpp"
#include "gil.hpp"
#include "guard/guard.hpp"
#include "lib/parse_stage.hpp"
#include "optimizer/optimizer.hpp"

namespace zsql::py {
namespace {

constexpr const char* kOptimizeParams[] = {"sql", "dialect", "read"};
constexpr ArgSpec kOptimizeSpec{"optimize", kOptimizeParams, 2, 1};

Result<std::string> optimize_text(const Dialect& dialect, std::string_view sql) {
  TRY_ASSIGN(std::vector<Expression> statements,
             parse_sql_text(dialect, sql, guard::standard_limits_for(dialect.dialect_type)));
  OptimizerOptions options;
  options.dialect = dialect.dialect_type;
  std::string out;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    Expression optimized = optimize_pipeline(std::move(statements[i]), options, default_optimizer_rules());
    TRY_ASSIGN(std::string text, generate_sql(dialect, optimized));
    if (i) out += ";\n";
    out += text;
  }
  return out;
}

}  // namespace

PyObject* py_optimize(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a(kOptimizeSpec);
  if (!a.bind(args, nargs, kwnames)) return nullptr;
  std::string_view sql;
  std::optional<std::string_view> dialect, read;
  if (!a.text(0, &sql) || !a.optional_text(1, &dialect) || !a.optional_text(2, &read)) return nullptr;
  std::string_view name = read ? *read : dialect ? *dialect : std::string_view("generic");
  DialectType unused;
  if (!resolve_dialect_name(name, &unused)) return nullptr;
  // The caller's str keeps its UTF-8 form alive and unchanged for the whole call.
  auto result = without_gil([&] { return optimize_text(*resolve_dialect(name), sql); });
  if (!result) return nullptr;
  if (!result->ok()) return raise_core_error(result->error(), ErrorMapping::Transpile);
  const std::string& text = result->value();
  return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "strict");
}

}  // namespace zsql::py
