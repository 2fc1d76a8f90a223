#pragma once
// The cross-dialect step of transpile: one parsed statement in, the SQL text of the write dialect
// out. The statement runs through a fixed table of passes chosen by the pair (read, write):
//
//   DuckDB pre-pass (read DuckDB) -> semantic-loss checks (levels raise and immediate) -> the pass
//   table below, top to bottom: read dialect's transform, read-dependent preparation, the
//   cross-dialect normalization, pair-dependent passes, write dialect's transform, the final
//   T-SQL/Fabric/DuckDB passes, the unsupported-feature check, generation and the Snowflake
//   pretty-output patch.
//
// The table is data: each row names its pass, the area that builds it, the condition on the
// dialects under which it runs and the kinds of node the pass may change (its trigger kinds, see
// rewrite/kind_set.hpp). A row whose condition does not hold costs one test; a row whose trigger
// kinds the statement does not hold is skipped.
#include <span>
#include <string>
#include <string_view>

#include "ast/ast.hpp"
#include "core/result.hpp"
#include "dialects/dialect.hpp"
#include "dialects/dialect_type.hpp"
#include "dialects/generator_config.hpp"
#include "rewrite/kind_set.hpp"
#include "transpile/passes.hpp"

namespace zsql {

// What every statement of one transpile call shares.
struct TranspileContext {
  const Dialect& read;
  DialectType write_type;
  const TranspileOptions& options;
  const Dialect& write;

  DialectType read_type() const { return read.dialect_type; }
  // Levels raise and immediate: constructs the target cannot express fail the statement.
  bool strict() const { return options.unsupported_level >= UnsupportedLevel::Raise; }
};

// Dialect groups the pass conditions are written in.
inline constexpr DialectSet kTsqlFamily{DialectType::TSQL, DialectType::Fabric};
inline constexpr DialectSet kPostgresFamily{DialectType::PostgreSQL, DialectType::CockroachDB};

// The area of the system that builds a row's pass.
enum class PassOwner : uint8_t { Step, Shapes, Normalize };

// The statement as it moves through the rows: a tree until generation, then text; and the kinds
// the tree holds, known between two passes that change it.
struct PassState {
  Expression tree;
  std::string text;
  TreeKinds kinds;
};

struct PassRow {
  uint8_t number;
  std::string_view pass;
  PassOwner owner;
  bool (*applies)(const TranspileContext&);
  // Runs the pass; a per-node pass hands the trigger kinds to the engine as its step's filter.
  Status (*run)(const TranspileContext&, PassState&, const KindSet& triggers);
  KindSet triggers = KindSet::every();
  // What the tree must also hold for the pass to change anything (see TreeKinds::may_change).
  KindSet needs = KindSet::every();
  // The pass keeps the state's kinds in step with the tree itself (a dialect's own transform,
  // whose rewrites each forget them as they run), so they need not be forgotten before it.
  bool keeps_kinds = false;
};

// The 42 rows, in the order they run.
std::span<const PassRow> transpile_pass_table();

// Runs the rows of `rows` whose condition holds, in order, through `run_row(row, state)`; the
// first error ends the run.
template <class RunRow>
Status run_pass_rows(const TranspileContext& context, std::span<const PassRow> rows, PassState& state,
                     RunRow&& run_row) {
  for (const PassRow& row : rows) {
    if (!row.applies(context)) continue;
    TRY(run_row(row, state));
  }
  return ok_status();
}

// The phase before the checks: with DuckDB as read dialect, CHAR and VARCHAR types become TEXT.
Result<Expression> duckdb_char_types_to_text(Expression node);

// The NULL placement that DISTINCT ON rewritten to ROW_NUMBER keeps, by the pair of dialects.
NullOrderingMode distinct_on_null_ordering(DialectType read, DialectType write);

// The whole step for one statement of a call whose dialects are not both generic.
Result<std::string> transpile_statement(const TranspileContext& context, Expression statement);

// One dialect's own transform of a whole statement: the tree guard, then the custom hook or the
// dialect's fixed preparation sequence, then its per-node transform over every node. Rewrites
// whose trigger kinds `kinds` tells absent from the tree are skipped.
Result<Expression> dispatch_dialect_transform(const Dialect& dialect, Expression statement,
                                              const GuardOptions& limits, TreeKinds& kinds);

// The statement rewrites a built-in dialect runs before its per-node transform, in order, each
// with its trigger kinds.
struct PreparationRewrite {
  Result<Expression> (*run)(Expression);
  KindSet triggers = KindSet::every();
  TriggerScope scope = TriggerScope::Tree;
  KindSet needs = KindSet::every();
};
std::span<const PreparationRewrite> dialect_preparation(DialectType dialect);

// Runs `pass` over `tree` unless `triggers` tells that it would change nothing there; `kinds`
// follows the tree. With the kind audit on, a skipped pass runs on a copy, which must come back
// equal.
template <class Pass>
Status run_if_triggered(Expression& tree, TreeKinds& kinds, const KindSet& triggers, TriggerScope scope,
                        const KindSet& needs, std::string_view name, Pass&& pass) {
  if (!kinds.may_change(tree, triggers, scope, needs)) {
    if (kind_audit::enabled()) {
      Expression copy = tree.clone();
      Status st = pass(copy);
      if (!st.ok() || !(copy == tree)) kind_audit::report("skipped pass " + std::string(name) + " would have changed the tree");
    }
    return ok_status();
  }
  kinds.forget();
  return pass(tree);
}

}  // namespace zsql
