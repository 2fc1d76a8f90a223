// Memory held by syntax trees: bytes of tree per byte of SQL over the 22 TPC-H queries
// (bench/data/tpch/qNN.sql), and the payload sizes of the records that make up most trees.
//
// The tree's bytes are the heap bytes still live after parsing, counted by the global allocation
// functions of this program (payloads, identifier and literal texts, lists), minus what was live
// before; the parse result (one tree per statement) is held while it is counted. The target is
// at most 16 bytes of tree per byte of SQL. Run: ./build/bench_node_size [data directory]
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "ast/ast.hpp"
#include "core/result.hpp"
#include "dialects/dialect.hpp"
#include "guard/guard.hpp"
#include "lib/parse_stage.hpp"

namespace {

std::atomic<long long> g_live{0};

void* counted_alloc(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  g_live.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  return p;
}

void counted_free(void* p) noexcept {
  if (!p) return;
  g_live.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

void* operator new(std::size_t n) { return counted_alloc(n); }
void* operator new[](std::size_t n) { return counted_alloc(n); }
void operator delete(void* p) noexcept { counted_free(p); }
void operator delete[](void* p) noexcept { counted_free(p); }
void operator delete(void* p, std::size_t) noexcept { counted_free(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_free(p); }

namespace {

using namespace zsql;

void print_payload_sizes() {
  struct Row {
    const char* name;
    std::size_t size;
  };
  const Row rows[] = {
      {"Column", sizeof(Column)},       {"Identifier", sizeof(Identifier)}, {"TableRef", sizeof(TableRef)},
      {"Alias", sizeof(Alias)},         {"BinaryOp", sizeof(BinaryOp)},     {"Literal", sizeof(Literal)},
      {"Function", sizeof(Function)},   {"AggregateFunction", sizeof(AggregateFunction)},
      {"Ordered", sizeof(Ordered)},     {"Join", sizeof(Join)},             {"Subquery", sizeof(Subquery)},
      {"Select", sizeof(Select)},       {"Union", sizeof(Union)},           {"Insert", sizeof(Insert)},
      {"CreateTable", sizeof(CreateTable)}, {"ColumnDef", sizeof(ColumnDef)},
  };
  std::printf("payload sizes (bytes)\n");
  for (const Row& r : rows) std::printf("  %-18s %6zu\n", r.name, r.size);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : ZALVORIN_BENCH_DATA_DIR "/tpch";
  print_payload_sizes();

  std::vector<std::string> queries;
  for (int i = 1; i <= 22; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "/q%02d.sql", i);
    std::string text = read_file(dir + name);
    if (text.empty()) {
      std::fprintf(stderr, "cannot read %s%s\n", dir.c_str(), name);
      return 1;
    }
    queries.push_back(std::move(text));
  }

  const Dialect dialect = dialect_for_type(DialectType::Generic);
  const GuardOptions limits = GuardOptions::standard();
  // Tables built on first use (keywords, function registry) are not part of any tree.
  for (const std::string& q : queries) (void)parse_sql_text(dialect, q, limits);

  std::printf("\nquery  sql bytes  tree bytes  tree/sql\n");
  long long total_sql = 0, total_tree = 0;
  for (std::size_t i = 0; i < queries.size(); ++i) {
    long long before = g_live.load();
    auto parsed = parse_sql_text(dialect, queries[i], limits);
    long long tree = g_live.load() - before;
    if (!parsed.ok()) {
      std::printf("q%02zu    parse error: %s\n", i + 1, to_string(parsed.error()).c_str());
      continue;
    }
    long long sql = static_cast<long long>(queries[i].size());
    total_sql += sql;
    total_tree += tree;
    std::printf("q%02zu    %9lld  %10lld  %8.2f\n", i + 1, sql, tree, static_cast<double>(tree) / sql);
  }
  if (total_sql > 0)
    std::printf("all    %9lld  %10lld  %8.2f\n", total_sql, total_tree, static_cast<double>(total_tree) / total_sql);
  return 0;
}
