// Generation throughput: bytes of SQL written per second, generation only. Two sources of
// trees: hand-built expression trees (predicates, literals, casts, CASE, IN lists, arithmetic
// and string concatenation), per target dialect and with pretty printing; and the statements
// of the .sql files under bench/data, parsed once before timing (statements whose kinds cannot
// be written yet are left out and counted).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ast/accessors.hpp"
#include "ast/ast.hpp"
#include "generator/generator.hpp"
#include "lib/parse_stage.hpp"

namespace zsql {
namespace {

using K = NodeKind;

Expression name(std::string_view n) { return Expression::make<K::Identifier>(identifier_new(n)); }
Expression number(std::string_view n) { return Expression::make<K::Literal>(Literal(Literal::Number{std::string(n)})); }
Expression text(std::string_view s) { return expr::string_literal(s); }

Expression binary(K kind, Expression l, Expression r) {
  BinaryOp op;
  op.left = std::move(l);
  op.right = std::move(r);
  return Expression(kind, std::move(op));
}

Expression cast_to_varchar(Expression e) {
  Cast c;
  c.this_ = std::move(e);
  c.to = DataType(DataType::VarChar{.length = 64});
  return Expression::make<K::Cast>(std::move(c));
}

Expression case_of(Expression cond, Expression then, Expression otherwise) {
  Case c;
  c.whens.emplace_back(std::move(cond), std::move(then));
  c.else_ = std::move(otherwise);
  return Expression::make<K::Case>(std::move(c));
}

Expression in_list(Expression e, int n) {
  In node;
  node.this_ = std::move(e);
  for (int i = 0; i < n; ++i) node.expressions.push_back(number(std::to_string(i * 7)));
  return Expression::make<K::In>(std::move(node));
}

// One predicate of a few dozen bytes, varied by `i`.
Expression predicate(int i) {
  std::string col = "column_" + std::to_string(i);
  switch (i % 6) {
    case 0: return binary(K::Eq, name(col), text("it's value " + std::to_string(i)));
    case 1: return in_list(name(col), 5);
    case 2: return binary(K::Neq, cast_to_varchar(name(col)), name("order"));
    case 3:
      return binary(K::Gt, binary(K::Add, binary(K::Mul, name(col), number("3")), number("1.5")), number("100"));
    case 4: return binary(K::Eq, case_of(name(col), number("1"), number("0")), number("1"));
    default: return binary(K::Eq, binary(K::Concat, binary(K::Concat, name(col), text("-")), name("suffix")), text("x"));
  }
}

// A conjunction of `n` predicates (a flat AND chain, as a WHERE clause holds it).
Expression where_tree(int n) {
  Expression tree = predicate(0);
  for (int i = 1; i < n; ++i) tree = binary(K::And, std::move(tree), predicate(i));
  return tree;
}

struct Options {
  DialectType dialect = DialectType::PostgreSQL;
  bool pretty = false;
  // Off: the tree guard's limits are removed, so only the writers are timed.
  bool guard = true;
};

// A corpus of `state.range(0)` trees of `state.range(1)` predicates each, generated one by
// one per iteration (as a script of statements is).
void generate_corpus(benchmark::State& state, Options options) {
  std::vector<Expression> corpus;
  for (int64_t i = 0; i < state.range(0); ++i) corpus.push_back(where_tree(static_cast<int>(state.range(1))));
  GeneratorConfig settings = *builtin_generator_config(options.dialect);
  settings.pretty = options.pretty;
  if (!options.guard) {
    settings.limits.max_ast_nodes.reset();
    settings.limits.max_ast_depth.reset();
  }
  Generator generator(std::make_shared<const GeneratorConfig>(settings));
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const Expression& tree : corpus) {
      auto sql = generator.generate(tree);
      if (!sql.ok()) {
        state.SkipWithError(sql.error().message.c_str());
        return;
      }
      bytes += sql->size();
      benchmark::DoNotOptimize(sql->data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_GeneratePostgres(benchmark::State& s) { generate_corpus(s, {DialectType::PostgreSQL}); }
void BM_GeneratePostgresWritersOnly(benchmark::State& s) {
  generate_corpus(s, {DialectType::PostgreSQL, false, false});
}
void BM_GenerateMySQL(benchmark::State& s) { generate_corpus(s, {DialectType::MySQL}); }
void BM_GenerateBigQuery(benchmark::State& s) { generate_corpus(s, {DialectType::BigQuery}); }
void BM_GenerateClickHouse(benchmark::State& s) { generate_corpus(s, {DialectType::ClickHouse}); }
void BM_GeneratePrettyPostgres(benchmark::State& s) { generate_corpus(s, {DialectType::PostgreSQL, true}); }

// Arguments: number of trees, predicates per tree.
BENCHMARK(BM_GeneratePostgres)->Args({1, 100})->Args({1000, 8})->Args({1, 10000});
BENCHMARK(BM_GeneratePostgresWritersOnly)->Args({1, 100})->Args({1000, 8});
BENCHMARK(BM_GenerateMySQL)->Args({1000, 8});
BENCHMARK(BM_GenerateBigQuery)->Args({1000, 8});
BENCHMARK(BM_GenerateClickHouse)->Args({1000, 8});
BENCHMARK(BM_GeneratePrettyPostgres)->Args({1000, 8});

// The parsed statements of every .sql file under the data directory (generic dialect).
std::vector<Expression> parsed_corpus() {
  std::vector<Expression> statements;
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ZALVORIN_BENCH_DATA_DIR, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".sql") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  const Dialect generic = dialect_for_type(DialectType::Generic);
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = parse_sql_text(generic, text.str(), GuardOptions::none());
    if (!parsed.ok()) continue;
    for (Expression& e : *parsed) statements.push_back(std::move(e));
  }
  return statements;
}

void BM_GenerateParsedCorpus(benchmark::State& state) {
  static const std::vector<Expression> corpus = parsed_corpus();
  Generator generator(builtin_generator_config(static_cast<DialectType>(state.range(0))));
  // Only the statements that can be written are timed.
  std::vector<const Expression*> writable;
  std::string first_error;
  for (const Expression& e : corpus) {
    auto sql = generator.generate(e);
    if (sql.ok()) writable.push_back(&e);
    else if (first_error.empty()) first_error = sql.error().message;
  }
  if (writable.empty()) {
    state.SkipWithError(corpus.empty() ? "no parsed statements" : first_error.c_str());
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const Expression* e : writable) {
      auto sql = generator.generate(*e);
      bytes += sql->size();
      benchmark::DoNotOptimize(sql->data());
    }
  }
  state.counters["statements"] = static_cast<double>(writable.size());
  state.counters["left_out"] = static_cast<double>(corpus.size() - writable.size());
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_GenerateParsedCorpus)
    ->Arg(static_cast<int>(DialectType::PostgreSQL))
    ->Arg(static_cast<int>(DialectType::Snowflake));

}  // namespace
}  // namespace zsql

BENCHMARK_MAIN();
