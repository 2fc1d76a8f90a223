// A fixed workload for instruction-count comparisons (callgrind) and perf sampling: transpiles
// (postgres to duckdb) or parses the TPC-H files, a 10,000-item IN list and a 10,000-row VALUES a given number of
// rounds. Not a Google Benchmark; it has its own main so the work done is the same every run.
//   bench_workload [transpile|parse] [rounds] [files]   (files: the .sql files only)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialects/dialect.hpp"
#include "lib/parse_stage.hpp"
#include "lib/transpile.hpp"

namespace {

std::vector<std::string> corpus() {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(ZALVORIN_BENCH_DATA_DIR "/tpch")) {
    if (entry.path().extension() == ".sql") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> texts;
  for (const auto& path : paths) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    texts.push_back(text.str());
  }
  std::string in_list = "SELECT * FROM t WHERE x IN (";
  for (int i = 0; i < 10000; ++i) {
    if (i) in_list += ", ";
    in_list += std::to_string(i);
  }
  texts.push_back(in_list + ")");
  std::string values = "INSERT INTO t VALUES ";
  for (int i = 0; i < 10000; ++i) {
    if (i) values += ", ";
    values += "(" + std::to_string(i) + ", 'v" + std::to_string(i) + "', " + std::to_string(i) + ".5)";
  }
  texts.push_back(values);
  return texts;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zsql;
  const bool parse_only = argc > 1 && std::strcmp(argv[1], "parse") == 0;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  const auto texts = corpus();
  const Dialect read = dialect_for_type(DialectType::PostgreSQL);
  const Dialect write = dialect_for_type(DialectType::DuckDB);
  const TranspileOptions options;
  std::vector<std::string> usable;
  const std::size_t files = texts.size() - 2;
  const bool files_only = argc > 3 && std::strcmp(argv[3], "files") == 0;
  for (std::size_t i = 0; i < (files_only ? files : texts.size()); ++i) {
    if (run_transpile(read, texts[i], write, options).ok()) usable.push_back(texts[i]);
  }
  std::size_t out = 0;
  for (int r = 0; r < rounds; ++r) {
    for (const auto& text : usable) {
      if (parse_only) {
        auto result = parse_sql_text(read, text, options.limits);
        if (!result.ok()) return std::fprintf(stderr, "%s\n", result.error().message.c_str()), 1;
        out += result->size();
      } else {
        auto result = run_transpile(read, text, write, options);
        if (!result.ok()) return std::fprintf(stderr, "%s\n", result.error().message.c_str()), 1;
        for (const auto& s : *result) out += s.size();
      }
    }
  }
  std::size_t bytes = 0;
  for (const auto& text : usable) bytes += text.size();
  std::printf("%zu texts, %zu bytes, %zu\n", usable.size(), bytes, out);
  return 0;
}
