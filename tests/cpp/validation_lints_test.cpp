#include <gtest/gtest.h>

#include <vector>

#include "dialects/dialect.hpp"
#include "lib/token_stages.hpp"
#include "tokens/tokenizer.hpp"
#include "validation/validation.hpp"
#include "validation_test_nodes.hpp"

namespace zsql {
namespace {

using testing_nodes::column;
using testing_nodes::default_node;
using K = NodeKind;

Span span_at(uint64_t start, uint64_t end, uint64_t line, uint64_t col) { return Span{start, end, line, col}; }

Expression star(std::optional<Span> span = std::nullopt) { return Expression::make<K::Star>(Star{.span = span}); }

Expression count_of(Expression arg) { return Expression::make<K::Count>(CountFunc{.this_ = std::move(arg)}); }

Expression table(const char* name) { return column(name); }  // the FROM item's kind does not matter here

struct SelectParts {
  std::vector<Expression> items{};
  std::vector<Expression> from{};
  bool distinct = false;
  bool order_by = false;
  bool limit = false;
  bool group_by = false;
};

Expression select(SelectParts p) {
  Select s;
  s.expressions = std::move(p.items);
  if (!p.from.empty()) s.from = From{.expressions = std::move(p.from)};
  s.distinct = p.distinct;
  if (p.order_by) s.order_by = OrderBy{};
  if (p.limit) s.limit = Limit{.this_ = default_node(K::Literal)};
  if (p.group_by) s.group_by = GroupBy{};
  return Expression::make<K::Select>(std::move(s));
}

template <typename... T>
std::vector<Expression> list(T&&... e) {
  std::vector<Expression> v;
  (v.push_back(std::forward<T>(e)), ...);
  return v;
}

Expression subquery(Expression q) { return Expression::make<K::Subquery>(Subquery{.this_ = std::move(q)}); }

std::vector<std::string> codes(const ValidationResult& r) {
  std::vector<std::string> out;
  for (const auto& f : r.errors) out.push_back(f.code);
  return out;
}

TEST(ValidationLints, StatementTest) {
  struct Case {
    const char* name;
    Expression node;
    bool statement;
  };
  Case cases[] = {
      {"SELECT", default_node(K::Select), true},
      {"UNION", default_node(K::Union), true},
      {"RETURN", default_node(K::ReturnStmt), true},
      {"MERGE", default_node(K::Merge), true},
      {"an addition", default_node(K::Add), false},
      {"a column", column("a"), false},
      {"an alias of a SELECT", Expression::make<K::Alias>(Alias{.this_ = default_node(K::Select)}), true},
      {"an annotated alias of a SELECT",
       Expression::make<K::Annotated>(
           Annotated{.this_ = Expression::make<K::Alias>(Alias{.this_ = default_node(K::Select)})}),
       true},
      {"an alias of a column", Expression::make<K::Alias>(Alias{.this_ = column("a")}), false},
  };
  for (auto& c : cases) EXPECT_EQ(is_statement_node(c.node), c.statement) << c.name;

  // The first non-statement gives exactly one finding, E004, and nothing else runs.
  auto statements = list(select({.items = list(star()), .limit = true}), default_node(K::Add));
  auto r = validate_parsed(statements, nullptr, ValidationOptions{true, true});
  EXPECT_FALSE(r.valid);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].code, "E004");
  EXPECT_EQ(r.errors[0].message, "Invalid expression / Unexpected token");
  EXPECT_EQ(r.errors[0].severity, Severity::Error);
  EXPECT_FALSE(r.errors[0].line.has_value());
}

TEST(ValidationLints, SelectLintsInOrder) {
  struct Case {
    const char* name;
    std::vector<Expression> statements;
    std::vector<std::string> codes;
  };
  Case cases[] = {
      {"SELECT * FROM t LIMIT 5", list(select({.items = list(star()), .from = list(table("t")), .limit = true})),
       {"W001", "W004"}},
      {"SELECT a, COUNT(b) FROM t",
       list(select({.items = list(column("a"), count_of(column("b"))), .from = list(table("t"))})), {"W002"}},
      {"SELECT a AS x, COUNT(b) FROM t",
       list(select({.items = list(Expression::make<K::Alias>(Alias{.this_ = column("a")}), count_of(column("b"))),
                    .from = list(table("t"))})),
       {}},
      {"SELECT a, COUNT(b) FROM t GROUP BY a",
       list(select({.items = list(column("a"), count_of(column("b"))), .group_by = true})), {}},
      {"SELECT DISTINCT a FROM t ORDER BY a",
       list(select({.items = list(column("a")), .distinct = true, .order_by = true})), {"W003"}},
      {"SELECT a ORDER BY a LIMIT 1", list(select({.items = list(column("a")), .order_by = true, .limit = true})),
       {}},
      {"all four, in order",
       list(select({.items = list(star(), column("a"), count_of(column("b"))), .distinct = true, .order_by = true})),
       {"W001", "W002", "W003"}},
      {"an aggregate inside a subquery counts",
       list(select({.items = list(column("a")), .from = list(subquery(select({.items = list(count_of(star()))})))})),
       {"W001", "W002"}},
      {"a star inside a subquery",
       list(select({.items = list(column("a")), .from = list(subquery(select({.items = list(star())})))})),
       {"W001"}},
      {"a SELECT inside a UNION is not linted",
       list(Expression::make<K::Union>(Union{.left = select({.items = list(star()), .limit = true}),
                                             .right = select({.items = list(star())})})),
       {}},
      {"statement by statement",
       list(select({.items = list(star()), .limit = true}), select({.items = list(column("a")), .limit = true})),
       {"W001", "W004", "W004"}},
  };
  for (auto& c : cases) {
    auto r = validate_parsed(c.statements, nullptr, ValidationOptions{false, true});
    EXPECT_TRUE(r.valid) << c.name;
    EXPECT_EQ(codes(r), c.codes) << c.name;
    for (const auto& f : r.errors) EXPECT_EQ(f.severity, Severity::Warning);
    // Without `semantic` there are no lints.
    EXPECT_TRUE(validate_parsed(c.statements, nullptr, ValidationOptions{}).errors.empty()) << c.name;
  }
}

TEST(ValidationLints, PositionsAndMessages) {
  auto statements = list(select({.items = list(star(span_at(7, 8, 1, 9)), column("a", span_at(10, 11, 1, 12)),
                                               count_of(column("b")))}));
  auto r = validate_parsed(statements, nullptr, ValidationOptions{false, true});
  ASSERT_EQ(r.errors.size(), 2u);
  const auto& w1 = r.errors[0];
  EXPECT_EQ(w1.message,
            "SELECT * is discouraged; specify columns explicitly for better performance and maintainability");
  EXPECT_EQ(w1.line, 1u);
  EXPECT_EQ(w1.col, 9u);
  EXPECT_EQ(w1.start_offset, 7u);
  EXPECT_EQ(w1.end_offset, 8u);
  const auto& w2 = r.errors[1];
  EXPECT_EQ(w2.message,
            "Mixing aggregate functions with non-aggregated columns without GROUP BY may cause errors in strict SQL mode");
  EXPECT_EQ(w2.col, 12u);
  EXPECT_EQ(w2.start_offset, 10u);
  // A star without a span gives a finding without position.
  auto plain = validate_parsed(list(select({.items = list(star())})), nullptr, ValidationOptions{false, true});
  ASSERT_EQ(plain.errors.size(), 1u);
  EXPECT_FALSE(plain.errors[0].line.has_value());
  EXPECT_FALSE(plain.errors[0].start_offset.has_value());
  // An Identifier item counts as a bare column too.
  auto ident = validate_parsed(
      list(select({.items = list(Expression::make<K::Identifier>(Identifier{.name = "a", .span = span_at(0, 1, 2, 3)}),
                                 count_of(column("b")))})),
      nullptr, ValidationOptions{false, true});
  ASSERT_EQ(ident.errors.size(), 1u);
  EXPECT_EQ(ident.errors[0].code, "W002");
  EXPECT_EQ(ident.errors[0].line, 2u);
  EXPECT_EQ(severity_name(Severity::Warning), "warning");
  EXPECT_EQ(severity_name(Severity::Error), "error");
  EXPECT_EQ(validate_parsed(list(select({.items = list(star(), column("x"))}), select({.items = list(star())})),
                            nullptr, ValidationOptions{false, true})
                .errors[1]
                .message,
            w1.message);
}

TEST(ValidationLints, ParseErrorFindings) {
  struct Case {
    CoreError error;
    const char* code;
    const char* message;
    bool positioned;
  };
  const Case cases[] = {
      {CoreError::syntax("bad syntax", 2, 3, 4, 5), "E001", "bad syntax", true},
      {CoreError::tokenize("Unterminated string", 1, 8, 7, 12), "E002", "Unterminated string", true},
      {CoreError::parse("E_GUARD_INPUT_TOO_LARGE: value 2 exceeds configured limit 1", 0, 0, 0, 0), "E003",
       "E_GUARD_INPUT_TOO_LARGE: value 2 exceeds configured limit 1", true},
      {CoreError::internal("boom"), "E000", "Internal error: boom", false},
      {CoreError::unsupported("X", "Y"), "E000", "Unsupported: X is not supported in Y", false},
  };
  for (const auto& c : cases) {
    auto f = finding_from_parse_error(c.error);
    EXPECT_EQ(f.code, c.code);
    EXPECT_EQ(f.message, c.message);
    EXPECT_EQ(f.severity, Severity::Error);
    EXPECT_EQ(f.line.has_value(), c.positioned) << c.code;
    if (c.positioned) {
      EXPECT_EQ(f.line, c.error.line);
      EXPECT_EQ(f.col, c.error.column);
      EXPECT_EQ(f.start_offset, c.error.start);
      EXPECT_EQ(f.end_offset, c.error.end);
    }
  }
}

TEST(ValidationLints, TrailingCommas) {
  struct Case {
    const char* sql;
    const char* message;  // nullptr: nothing reported
    uint64_t col;
  };
  const Case cases[] = {
      {"SELECT a, FROM t", "Trailing comma before FROM is not allowed in strict syntax mode", 10},
      {"SELECT a,", "Trailing comma before end of statement is not allowed in strict syntax mode", 10},
      {"SELECT a, ; SELECT 1", "Trailing comma before end of statement is not allowed in strict syntax mode", 10},
      {"SELECT a FROM t GROUP BY a, ORDER BY a", "Trailing comma before ORDER BY is not allowed in strict syntax mode",
       28},
      {"SELECT a, b FROM t", nullptr, 0},
      {"SELECT f(a, b), c FROM t WHERE x IN (1, 2)", nullptr, 0},
      {"SELECT a, -- note\nFROM t", "Trailing comma before FROM is not allowed in strict syntax mode", 10},
  };
  for (const auto& c : cases) {
    auto tokens = tokenize(c.sql, *dialect_for_type(DialectType::Generic).tokenizer_config);
    ASSERT_TRUE(tokens.ok()) << c.sql;
    auto f = trailing_comma_finding(tokens->tokens());
    if (!c.message) {
      EXPECT_FALSE(f.has_value()) << c.sql;
      continue;
    }
    ASSERT_TRUE(f.has_value()) << c.sql;
    EXPECT_EQ(f->code, "E005");
    EXPECT_EQ(f->message, c.message) << c.sql;
    EXPECT_EQ(f->line, 1u);
    EXPECT_EQ(f->col, c.col) << c.sql;
    EXPECT_FALSE(f->start_offset.has_value());
    EXPECT_FALSE(f->end_offset.has_value());
  }
}

// The pipeline stages with the real tokenizer and a parser double that hands back prepared
// statements (or fails as told).
struct ValidationStages : pipeline::TokenizerStages {
  mutable std::vector<Expression> prepared;
  mutable std::optional<CoreError> failure;
  mutable GuardOptions limits_seen;
  Result<std::vector<Expression>> parse_statements(const Dialect&, TokenList&&, const GuardOptions& limits) const {
    limits_seen = limits;
    if (failure) return *failure;
    return std::move(prepared);
  }
};

TEST(ValidationLints, WholeValidation) {
  const Dialect generic = dialect_for_type(DialectType::Generic);
  {
    ValidationStages st;
    auto r = validate_sql_with(st, "", generic, ValidationOptions{true, true});
    EXPECT_TRUE(r.valid);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(st.limits_seen, GuardOptions::standard());
  }
  {
    ValidationStages st;
    validate_sql_with(st, "SELECT 1", dialect_for_type(DialectType::ClickHouse), ValidationOptions{});
    EXPECT_EQ(st.limits_seen, guard::standard_limits_for(DialectType::ClickHouse));
  }
  {
    // Too large: E003 with the limit message at line 0, column 0.
    ValidationStages st;
    auto r = validate_sql_with(st, std::string(16777217, ' '), generic, ValidationOptions{});
    EXPECT_FALSE(r.valid);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].code, "E003");
    EXPECT_EQ(r.errors[0].message, "E_GUARD_INPUT_TOO_LARGE: value 16777217 exceeds configured limit 16777216");
    EXPECT_EQ(r.errors[0].line, 0u);
    EXPECT_EQ(r.errors[0].col, 0u);
  }
  {
    // An unterminated string: E002 from the tokenizer.
    ValidationStages st;
    auto r = validate_sql_with(st, "SELECT 'abc", generic, ValidationOptions{});
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].code, "E002");
    EXPECT_FALSE(r.valid);
  }
  {
    // Strict syntax: the trailing comma ends validation before the lints.
    ValidationStages st;
    st.prepared = list(select({.items = list(star())}));
    auto r = validate_sql_with(st, "SELECT *, FROM t", generic, ValidationOptions{true, true});
    EXPECT_EQ(codes(r), std::vector<std::string>{"E005"});
    EXPECT_FALSE(r.valid);
  }
  {
    // Without strict syntax the trailing comma is not looked for; warnings leave it valid.
    ValidationStages st;
    st.prepared = list(select({.items = list(star()), .limit = true}));
    auto r = validate_sql_with(st, "SELECT *, FROM t", generic, ValidationOptions{false, true});
    EXPECT_EQ(codes(r), (std::vector<std::string>{"W001", "W004"}));
    EXPECT_TRUE(r.valid);
  }
  {
    ValidationStages st;
    st.failure = CoreError::parse("Unexpected token", 1, 2, 3, 4);
    auto r = validate_sql_with(st, "SELECT 1", generic, ValidationOptions{});
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].code, "E003");
    EXPECT_EQ(r.errors[0].message, "Unexpected token");
    EXPECT_EQ(r.errors[0].start_offset, 3u);
  }
}

}  // namespace
}  // namespace zsql
