#pragma once
// Helpers of the query-shape rewrite tests: read a statement in one dialect, run one rewrite
// (a statement rewrite, or a per-node step through the transform engine) and write the result
// in another dialect.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "ast/ast.hpp"
#include "dialects/dialect.hpp"
#include "generator/generator.hpp"
#include "lib/parse_stage.hpp"
#include "rewrite/engine.hpp"
#include "transpile/passes.hpp"

namespace zsql::test {

using Rewrite = std::function<Result<Expression>(Expression)>;

// A per-node step run over the whole statement.
template <class Step>
Rewrite engine(Step step) {
  return [step](Expression tree) mutable { return transform_bottom_up(std::move(tree), StepRef(step)); };
}

// The one statement of `sql` read in `read`, or the error text.
inline Result<Expression> read_one(std::string_view sql, DialectType read) {
  TRY_ASSIGN(std::vector<Expression> statements,
             parse_sql_text(dialect_for_type(read), sql, GuardOptions::standard()));
  if (statements.size() != 1) return CoreError::internal("expected one statement");
  return std::move(statements.front());
}

// `sql` read in `read`, rewritten, written in `write`; "error: ..." on failure.
inline std::string rewrite_text(std::string_view sql, DialectType read, DialectType write, const Rewrite& rewrite) {
  auto tree = read_one(sql, read);
  if (!tree.ok()) return "error: " + to_string(tree.error());
  auto out = rewrite(std::move(*tree));
  if (!out.ok()) return "error: " + to_string(out.error());
  auto text = generate_sql(dialect_for_type(write), *out);
  if (!text.ok()) return "error: " + to_string(text.error());
  return *text;
}

struct ShapeCase {
  const char* input;
  DialectType read;
  DialectType write;
  const char* expected;
};

inline void expect_cases(std::initializer_list<ShapeCase> cases, const Rewrite& rewrite) {
  for (const ShapeCase& c : cases) {
    EXPECT_EQ(rewrite_text(c.input, c.read, c.write, rewrite), c.expected)
        << c.input << " (" << dialect_type_to_string(c.read) << " -> " << dialect_type_to_string(c.write) << ")";
  }
}

}  // namespace zsql::test
