// Tokenizer throughput over a generated corpus of varied SQL (about 16 MB, built
// deterministically from templates at start-up).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "dialects/tokenizer_settings.hpp"
#include "tokens/tokenizer.hpp"

namespace {

using namespace zsql;

const char* const kNames[] = {"id", "customer_id", "order_date", "amount", "status", "name", "created_at",
                              "region", "price", "quantity", "product_name", "discount", "total", "email"};
const char* const kTables[] = {"orders", "customers", "products", "line_items", "events", "sales.daily_totals",
                               "analytics.sessions"};
const char* const kFuncs[] = {"SUM", "COUNT", "AVG", "MAX", "MIN", "COALESCE", "LOWER", "DATE_TRUNC", "ROUND"};

// Concatenates its arguments (keeps the generator free of temporary-string chains).
template <typename... Parts>
std::string cat(const Parts&... parts) {
  std::string out;
  (out.append(parts), ...);
  return out;
}

class CorpusBuilder {
 public:
  explicit CorpusBuilder(uint32_t seed) : rng_(seed) {}

  std::string build(std::size_t target_bytes) {
    std::string out;
    out.reserve(target_bytes + 4096);
    while (out.size() < target_bytes) {
      switch (pick(6)) {
        case 0: select(out); break;
        case 1: select_join(out); break;
        case 2: insert(out); break;
        case 3: create_table(out); break;
        case 4: with_query(out); break;
        default: update(out); break;
      }
      out += ";\n";
    }
    return out;
  }

 private:
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
  const char* name() { return kNames[pick(std::size(kNames))]; }
  const char* table() { return kTables[pick(std::size(kTables))]; }
  std::string number() {
    switch (pick(3)) {
      case 0: return std::to_string(pick(1000));
      case 1: return cat(std::to_string(pick(100000)), ".", std::to_string(pick(100)));
      default: return cat(std::to_string(pick(10)), "e", std::to_string(pick(5)));
    }
  }
  std::string literal() {
    switch (pick(4)) {
      case 0: return cat("'", name(), "_", std::to_string(pick(100)), "'");
      case 1: return "'it''s here'";
      default: return number();
    }
  }
  std::string expr() {
    switch (pick(6)) {
      case 0: return cat(kFuncs[pick(std::size(kFuncs))], "(", name(), ")");
      case 1: return cat(name(), " * ", number());
      case 2: return cat("CASE WHEN ", name(), " > ", number(), " THEN ", literal(), " ELSE NULL END");
      case 3: return cat("\"", name(), "\"");
      case 4: return cat("t.", name());
      default: return name();
    }
  }
  std::string condition() {
    switch (pick(5)) {
      case 0: return cat(name(), " = ", literal());
      case 1: return cat(name(), " BETWEEN ", number(), " AND ", number());
      case 2: return cat(name(), " IN (", literal(), ", ", literal(), ", ", literal(), ")");
      case 3: return cat(name(), " IS NOT NULL");
      default: return cat(name(), " <> ", literal(), " OR ", name(), " >= ", number());
    }
  }
  void select(std::string& out) {
    out += "SELECT ";
    std::size_t n = 1 + pick(6);
    for (std::size_t i = 0; i < n; ++i) {
      if (i) out += ", ";
      out += expr();
      if (pick(3) == 0) out += cat(" AS ", name(), "_", std::to_string(i));
    }
    out += "\nFROM ";
    out += table();
    out += " AS t\nWHERE ";
    out += condition();
    if (pick(2)) out += cat("\n  AND ", condition());
    if (pick(3) == 0) out += cat("\nGROUP BY 1, 2\nHAVING COUNT(*) > ", number());
    if (pick(2)) out += cat("\nORDER BY ", name(), " DESC NULLS LAST\nLIMIT ", std::to_string(pick(500)));
    if (pick(4) == 0) out += " -- tail comment";
  }
  void select_join(std::string& out) {
    out += "/* report query */\nSELECT a.";
    out += name();
    out += ", b.";
    out += name();
    out += ", ";
    out += expr();
    out += "\nFROM ";
    out += table();
    out += " a\nLEFT JOIN ";
    out += table();
    out += " b ON a.id = b.";
    out += name();
    out += "\nWHERE ";
    out += condition();
  }
  void insert(std::string& out) {
    out += "INSERT INTO ";
    out += table();
    out += " (id, name, amount) VALUES ";
    std::size_t rows = 1 + pick(5);
    for (std::size_t i = 0; i < rows; ++i) {
      if (i) out += ", ";
      out += cat("(", number(), ", ", literal(), ", ", number(), ")");
    }
  }
  void create_table(std::string& out) {
    out += "CREATE TABLE IF NOT EXISTS ";
    out += table();
    out += " (\n  id BIGINT PRIMARY KEY,\n  ";
    out += name();
    out += " VARCHAR(255) NOT NULL DEFAULT '',\n  amount DECIMAL(10, 2),\n  created_at TIMESTAMP\n)";
  }
  void with_query(std::string& out) {
    out += "WITH recent AS (\n  SELECT ";
    out += name();
    out += ", ";
    out += expr();
    out += " FROM ";
    out += table();
    out += " WHERE ";
    out += condition();
    out += "\n)\nSELECT * FROM recent r WHERE r.";
    out += name();
    out += " IS NOT NULL";
  }
  void update(std::string& out) {
    out += "UPDATE ";
    out += table();
    out += " SET ";
    out += name();
    out += " = ";
    out += literal();
    out += " WHERE ";
    out += condition();
  }

  std::mt19937 rng_;
};

const std::string& corpus() {
  static const std::string text = CorpusBuilder(42).build(16u << 20);
  return text;
}

const std::string& non_ascii_corpus() {
  static const std::string text = [] {
    std::string t = CorpusBuilder(7).build(4u << 20);
    t += "\n-- é\n";
    return t;
  }();
  return text;
}

void BM_TokenizeAscii(benchmark::State& state, DialectType dialect) {
  const std::string& sql = corpus();
  const TokenizerConfig& config = tokenizer_config(dialect);
  std::size_t tokens = 0;
  for (auto _ : state) {
    auto result = tokenize_borrowed(sql, config);
    if (!result.ok()) {
      state.SkipWithError("tokenizer error");
      break;
    }
    tokens = result->size();
    benchmark::DoNotOptimize(result->tokens().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sql.size()));
  state.counters["tokens"] = static_cast<double>(tokens);
}
BENCHMARK_CAPTURE(BM_TokenizeAscii, generic, DialectType::Generic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TokenizeAscii, mysql, DialectType::MySQL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TokenizeAscii, clickhouse, DialectType::ClickHouse)->Unit(benchmark::kMillisecond);

// The corpus cut into scripts of about 64 KB (at statement ends), tokenized one by one: the
// common case of many moderate inputs, where token storage is recycled by the allocator.
void BM_TokenizeScripts(benchmark::State& state) {
  const std::string& sql = corpus();
  std::vector<std::string_view> scripts;
  for (std::size_t at = 0; at < sql.size();) {
    std::size_t cut = sql.find(";\n", std::min(sql.size(), at + (64u << 10)));
    cut = cut == std::string::npos ? sql.size() : cut + 2;
    scripts.push_back(std::string_view(sql).substr(at, cut - at));
    at = cut;
  }
  const TokenizerConfig& config = tokenizer_config(DialectType::Generic);
  for (auto _ : state) {
    for (std::string_view script : scripts) {
      auto result = tokenize_borrowed(script, config);
      benchmark::DoNotOptimize(result.ok());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sql.size()));
}
BENCHMARK(BM_TokenizeScripts)->Unit(benchmark::kMillisecond);

void BM_TokenizeCopy(benchmark::State& state) {
  const std::string& sql = corpus();
  const TokenizerConfig& config = tokenizer_config(DialectType::Generic);
  for (auto _ : state) {
    auto result = tokenize(sql, config);
    benchmark::DoNotOptimize(result.ok());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sql.size()));
}
BENCHMARK(BM_TokenizeCopy)->Unit(benchmark::kMillisecond);

void BM_TokenizeNonAscii(benchmark::State& state) {
  const std::string& sql = non_ascii_corpus();
  const TokenizerConfig& config = tokenizer_config(DialectType::Generic);
  for (auto _ : state) {
    auto result = tokenize_borrowed(sql, config);
    benchmark::DoNotOptimize(result.ok());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sql.size()));
}
BENCHMARK(BM_TokenizeNonAscii)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
