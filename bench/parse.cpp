// Parser throughput: every .sql file of bench/data (each file one benchmark, statements split by the
// parser itself) and a few large generated inputs (a long IN list, a many-row VALUES, a wide
// SELECT list). Bytes processed are the SQL text's; tokenizing is included, as in a parse call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialects/dialect.hpp"
#include "dialects/tokenizer_settings.hpp"
#include "lib/parse_stage.hpp"
#include "parser/parser.hpp"
#include "tokens/tokenizer.hpp"

namespace {

using namespace zsql;

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void parse_text(benchmark::State& state, const std::string& sql, DialectType dialect) {
  const Dialect handle = dialect_for_type(dialect);
  const GuardOptions limits = GuardOptions::none();
  std::size_t statements = 0;
  for (auto _ : state) {
    auto r = parse_sql_text(handle, sql, limits);
    if (!r.ok()) {
      state.SkipWithError(r.error().message.c_str());
      return;
    }
    statements = r->size();
    benchmark::DoNotOptimize(r);
  }
  state.counters["statements"] = static_cast<double>(statements);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sql.size()));
}

// One expression through the expression entry (tokenizing included), for the levels below statements.
void parse_expression_text(benchmark::State& state, const std::string& sql) {
  const TokenizerConfig& config = tokenizer_config(DialectType::Generic);
  for (auto _ : state) {
    auto tokens = tokenize(std::string_view(sql), config);
    if (!tokens.ok()) {
      state.SkipWithError(tokens.error().message.c_str());
      return;
    }
    Parser parser(std::move(*tokens), DialectType::Generic, GuardOptions::none());
    auto r = parser.parse_expression_guarded();
    if (!r.ok()) {
      state.SkipWithError(r.error().message.c_str());
      return;
    }
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sql.size()));
}

std::string in_predicate(std::size_t items) {
  std::string sql = "id IN (";
  for (std::size_t i = 0; i < items; ++i) {
    if (i) sql += ", ";
    sql += std::to_string(i * 7919 % 1000003);
  }
  return sql + ")";
}

std::string condition_chain(std::size_t terms) {
  std::string sql;
  for (std::size_t i = 0; i < terms; ++i) {
    if (i) sql += i % 3 ? " AND " : " OR ";
    const std::string n = std::to_string(i);
    sql += "(t.c";
    sql += n;
    sql += " + 1) * 2 >= COALESCE(u.d";
    sql += n;
    sql += ", 'x')";
  }
  return sql;
}

std::string in_list(std::size_t items) {
  std::string sql = "SELECT * FROM t WHERE id IN (";
  for (std::size_t i = 0; i < items; ++i) {
    if (i) sql += ", ";
    sql += std::to_string(i * 7919 % 1000003);
  }
  return sql + ")";
}

std::string values_rows(std::size_t rows) {
  std::string sql = "INSERT INTO t (id, name, amount, created) VALUES ";
  for (std::size_t i = 0; i < rows; ++i) {
    if (i) sql += ", ";
    const std::string n = std::to_string(i);
    sql += '(';
    sql += n;
    sql += ", 'name_";
    sql += n;
    sql += "', ";
    sql += std::to_string(i % 997);
    sql += ".25, DATE '2024-01-01')";
  }
  return sql;
}

std::string wide_select(std::size_t columns) {
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < columns; ++i) {
    if (i) sql += ", ";
    sql += "COALESCE(t.c" + std::to_string(i) + ", 0) + " + std::to_string(i) + " AS a" + std::to_string(i);
  }
  return sql + " FROM t WHERE t.k > 1 ORDER BY a0";
}

// ZALVORIN_BENCH_ITERATIONS=N runs every benchmark exactly N times, so that instruction counts
// (callgrind) compare between builds; by default Google Benchmark picks the count from the time.
void fix_iterations(benchmark::internal::Benchmark* bench) {
  static const char* fixed = std::getenv("ZALVORIN_BENCH_ITERATIONS");
  if (fixed && *fixed) bench->Iterations(std::strtoll(fixed, nullptr, 10));
}

void register_benchmarks() {
  namespace fs = std::filesystem;
  static std::vector<std::pair<std::string, std::string>> inputs;
  fs::path dir = ZALVORIN_BENCH_DATA_DIR;
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".sql") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) inputs.emplace_back("file/" + fs::relative(f, dir).string(), read_file(f));
  inputs.emplace_back("generated/in_list_10000", in_list(10000));
  inputs.emplace_back("generated/values_10000_rows", values_rows(10000));
  inputs.emplace_back("generated/select_2000_columns", wide_select(2000));
  static const std::string in_expression = in_predicate(10000);
  static const std::string chain = condition_chain(5000);
  benchmark::RegisterBenchmark("BM_ParseExpression/in_list_10000",
                               [](benchmark::State& state) { parse_expression_text(state, in_expression); })
      ->Unit(benchmark::kMillisecond)
      ->Apply(fix_iterations);
  benchmark::RegisterBenchmark("BM_ParseExpression/condition_chain_5000",
                               [](benchmark::State& state) { parse_expression_text(state, chain); })
      ->Unit(benchmark::kMillisecond)
      ->Apply(fix_iterations);
  for (const auto& [name, sql] : inputs) {
    const std::string* text = &sql;
    benchmark::RegisterBenchmark(("BM_Parse/" + name).c_str(),
                                 [text](benchmark::State& state) { parse_text(state, *text, DialectType::Generic); })
        ->Unit(benchmark::kMillisecond)
        ->Apply(fix_iterations);
  }
}

}  // namespace

int main(int argc, char** argv) {
  register_benchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
