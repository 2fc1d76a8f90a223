// The cross-dialect step: which passes run for a pair of dialects and in which order, the
// per-dialect dispatch, the semantic-loss checks and the step's own small passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialects/dialect.hpp"
#include "lib/parse_stage.hpp"
#include "lib/transpile.hpp"
#include "transpile/checks.hpp"
#include "transpile/step.hpp"
#include "transpile/step_callbacks.hpp"

namespace zsql {
namespace {

using D = DialectType;
using L = UnsupportedLevel;

std::string transpile(std::string_view sql, D read, D write, L level = L::Warn, uint64_t max_unsupported = 3,
                      bool pretty = false) {
  TranspileOptions o;
  o.unsupported_level = level;
  o.max_unsupported = max_unsupported;
  o.pretty = pretty;
  auto r = run_transpile(dialect_for_type(read), sql, dialect_for_type(write), o);
  if (!r.ok()) return "ERROR: " + (r.error().kind == CoreError::Kind::Unsupported ? to_string(r.error()) : r.error().message);
  std::string out;
  for (size_t i = 0; i < r->size(); ++i) out += (i ? "; " : "") + (*r)[i];
  return out;
}

// ---- Pass order: the rows a pair of dialects runs, recorded by a stand-in for every pass.

struct PassOrderCase {
  D read;
  D write;
  bool pretty;
  std::vector<int> rows;
};

std::vector<int> range(int from, int to) {
  std::vector<int> out;
  for (int i = from; i <= to; ++i) out.push_back(i);
  return out;
}
std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(TranspileStep, PassOrderFollowsThePairOfDialects) {
  const PassOrderCase cases[] = {
      {D::PostgreSQL, D::TSQL, false, join({{1, 8, 9, 10, 19, 22}, range(23, 35), range(37, 41)})},
      {D::Snowflake, D::DuckDB, false, {1, 3, 4, 6, 7, 8, 31, 36, 40, 41}},
      {D::TSQL, D::TSQL, false, {8, 9, 19, 22, 31, 32, 37, 38, 39, 40, 41}},
      {D::TSQL, D::Fabric, false, {1, 8, 9, 19, 31, 32, 37, 38, 39, 40, 41}},
      {D::Fabric, D::PostgreSQL, false, {1, 2, 8, 31, 40, 41}},
      {D::BigQuery, D::BigQuery, false, {8, 16, 19, 31, 40, 41}},
      {D::BigQuery, D::DuckDB, false, {1, 5, 8, 14, 15, 31, 36, 40, 41}},
      {D::Snowflake, D::Snowflake, true, {8, 19, 20, 31, 40, 41, 42}},
      {D::Snowflake, D::Snowflake, false, {8, 19, 20, 31, 40, 41}},
      {D::Generic, D::Spark, false, {8, 19, 21, 31, 40, 41}},
      {D::PostgreSQL, D::Generic, false, {1, 8, 10, 19, 31, 40, 41}},
      {D::PostgreSQL, D::Fabric, false, join({{1, 8, 9, 10, 13, 19}, range(23, 35), range(37, 41)})},
      {D::CockroachDB, D::TSQL, false, join({{1, 8, 9, 10, 19, 22, 23, 25, 26, 28, 29}, range(31, 35), range(37, 41)})},
      {D::PostgreSQL, D::SQLite, false, {1, 8, 10, 12, 19, 31, 40, 41}},
      {D::Redshift, D::Athena, false, {1, 8, 18, 19, 31, 40, 41}},
      {D::MySQL, D::ClickHouse, false, {1, 8, 19, 22, 31, 40, 41}},
  };
  for (const PassOrderCase& c : cases) {
    Dialect read = dialect_for_type(c.read);
    Dialect write = dialect_for_type(c.write);
    TranspileOptions options;
    options.pretty = c.pretty;
    TranspileContext context{read, c.write, options, write};
    std::vector<int> ran;
    PassState state;
    auto record = [&](const PassRow& row, PassState&) {
      ran.push_back(row.number);
      return ok_status();
    };
    ASSERT_TRUE(run_pass_rows(context, transpile_pass_table(), state, record).ok());
    EXPECT_EQ(ran, c.rows) << dialect_type_to_string(c.read) << " -> " << dialect_type_to_string(c.write);
  }
}

TEST(TranspileStep, PassTableHoldsEveryRowOnceInOrder) {
  auto table = transpile_pass_table();
  ASSERT_EQ(table.size(), 42u);
  for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].number, i + 1);
}

// The rows whose passes other areas build (the stand-ins give the tree back until they land).
TEST(TranspileStep, RowsBuiltByOtherAreas) {
  std::vector<int> shapes, normalize;
  for (const PassRow& row : transpile_pass_table()) {
    if (row.owner == PassOwner::Shapes) shapes.push_back(row.number);
    if (row.owner == PassOwner::Normalize) normalize.push_back(row.number);
  }
  EXPECT_EQ(shapes, join({{3, 4, 5, 6, 7, 11, 12}, range(14, 22)}));
  EXPECT_EQ(normalize, std::vector<int>{8});
}

TEST(TranspileStep, NullOrderingForDistinctOn) {
  using M = NullOrderingMode;
  struct Case {
    D read, write;
    M mode;
  } cases[] = {
      {D::Generic, D::MySQL, M::NullFlagSortKey},     {D::PostgreSQL, D::TSQL, M::NullFlagSortKey},
      {D::Generic, D::Fabric, M::NullFlagSortKey},    {D::Generic, D::SingleStore, M::NullFlagSortKey},
      {D::Generic, D::Snowflake, M::Unchanged},       {D::Generic, D::Oracle, M::Unchanged},
      {D::Redshift, D::StarRocks, M::NullFlagSortKey}, {D::Generic, D::StarRocks, M::Unchanged},
      {D::Generic, D::Generic, M::ExplicitNullsFirst}, {D::Generic, D::Trino, M::ExplicitNullsFirst},
  };
  for (const Case& c : cases) EXPECT_EQ(distinct_on_null_ordering(c.read, c.write), c.mode);
}

TEST(TranspileStep, DialectPreparationSequences) {
  struct Case {
    D dialect;
    size_t length;
  } cases[] = {{D::Generic, 0}, {D::PostgreSQL, 4}, {D::MySQL, 4}, {D::BigQuery, 3}, {D::Snowflake, 3},
               {D::DuckDB, 2}, {D::SQLite, 1},    {D::Hive, 2},   {D::Spark, 4},    {D::Trino, 2},
               {D::Presto, 3}, {D::Redshift, 3},  {D::TSQL, 9},   {D::Oracle, 1},   {D::ClickHouse, 1},
               {D::Databricks, 3}, {D::StarRocks, 4}, {D::Fabric, 5}, {D::Dune, 0},  {D::Athena, 0},
               {D::CockroachDB, 0}, {D::DataFusion, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(dialect_preparation(c.dialect).size(), c.length) << dialect_type_to_string(c.dialect);
}

// ---- The step's own passes and the dispatch, through transpile.

struct TranspileCase {
  const char* input;
  D read;
  D write;
  const char* expected;
};

void expect_cases(std::initializer_list<TranspileCase> cases, L level = L::Warn) {
  for (const TranspileCase& c : cases)
    EXPECT_EQ(transpile(c.input, c.read, c.write, level), c.expected)
        << c.input << " (" << dialect_type_to_string(c.read) << " -> " << dialect_type_to_string(c.write) << ")";
}

TEST(TranspileStep, OwnSmallPasses) {
  expect_cases({
      // DuckDB as read dialect: CHAR and VARCHAR become TEXT, lengths dropped, whatever the target.
      {"SELECT CAST(a AS VARCHAR(10))", D::DuckDB, D::DuckDB, "SELECT CAST(a AS TEXT)"},
      {"SELECT CAST(a AS CHAR(3)), CAST(b AS INT)", D::DuckDB, D::PostgreSQL, "SELECT CAST(a AS TEXT), CAST(b AS INT)"},
      // PostgreSQL ONLY has no T-SQL form.
      {"SELECT * FROM ONLY t", D::PostgreSQL, D::TSQL, "SELECT * FROM t"},
      {"SELECT * FROM ONLY t", D::PostgreSQL, D::PostgreSQL, "SELECT * FROM ONLY t"},
  });
}

// Whether `sql` parses in `read` with at most `nodes` nodes per call.
bool parse_sql_with_limits(const std::string& sql, D read, uint64_t nodes) {
  TranspileOptions o;
  o.limits.max_ast_nodes = nodes;
  auto r = run_transpile(dialect_for_type(read), sql, dialect_for_type(read), o);
  return r.ok() || r.error().message.find("E_GUARD") == std::string::npos;
}

TEST(TranspileStep, GuardLimitsStopTheDispatch) {
  TranspileOptions o;
  o.limits.max_ast_nodes = 5;
  auto r = run_transpile(dialect_for_type(D::PostgreSQL), "SELECT a + b + c + d + e + f FROM t",
                         dialect_for_type(D::TSQL), o);
  ASSERT_FALSE(r.ok());
}

// A statement that parses within the node limit and grows past it in the cross-dialect step
// (BETWEEN SYMMETRIC becomes two comparisons) is stopped by the guard of the write dialect's
// transform, whichever walk took the tree's kinds before it; one node more and it passes.
TEST(TranspileStep, GuardLimitsHoldForATreeThatGrows) {
  const std::string sql = "SELECT x BETWEEN SYMMETRIC a AND b FROM t";
  auto transpile_with = [&](uint64_t nodes) {
    TranspileOptions o;
    o.limits.max_ast_nodes = nodes;
    return run_transpile(dialect_for_type(D::PostgreSQL), sql, dialect_for_type(D::DuckDB), o);
  };
  uint64_t parsed = 1;
  while (parsed < 100 && !parse_sql_with_limits(sql, D::PostgreSQL, parsed)) ++parsed;
  ASSERT_LT(parsed, 100u);
  uint64_t grown = parsed;
  while (grown < 100 && !transpile_with(grown).ok()) ++grown;
  ASSERT_GT(grown, parsed + 2);
  auto stopped = transpile_with(grown - 1);
  ASSERT_FALSE(stopped.ok());
  EXPECT_NE(stopped.error().message.find("E_GUARD"), std::string::npos) << stopped.error().message;
  EXPECT_EQ(transpile_with(grown).value(), transpile_with(1000).value());
}

// ---- Semantic-loss checks.

TEST(TranspileStep, SemanticLossChecksAtRaiseAndImmediate) {
  const char* clock_join = "SELECT CURRENT_TIMESTAMP() FROM t LEFT JOIN u ON t.id = u.id";
  const std::string join_message =
      "ClickHouse outer joins require the target setting join_use_nulls = 1 to preserve unmatched-row NULL semantics";
  const std::string clock_message =
      "Snowflake current date/time expressions depend on the session TIMEZONE, which cannot be preserved for "
      "ClickHouse";
  const std::string aggregate_message =
      "ClickHouse non-count aggregates require the target setting aggregate_functions_null_for_empty = 1 to "
      "preserve empty-input NULL semantics";
  EXPECT_EQ(transpile(clock_join, D::Snowflake, D::ClickHouse, L::Raise),
            "ERROR: Unsupported: " + join_message + "; " + clock_message + " is not supported in clickhouse");
  EXPECT_EQ(transpile(clock_join, D::Snowflake, D::ClickHouse, L::Immediate),
            "ERROR: Unsupported: " + join_message + " is not supported in clickhouse");
  EXPECT_EQ(transpile("SELECT SUM(x) FROM t LEFT JOIN u ON TRUE", D::Generic, D::ClickHouse, L::Raise, 1),
            "ERROR: Unsupported: " + join_message + "; ... and 1 more is not supported in clickhouse");
  EXPECT_EQ(transpile("SELECT SUM(x) FROM t LEFT JOIN u ON TRUE", D::Generic, D::ClickHouse, L::Raise, 0),
            "ERROR: Unsupported: " + join_message + "; ... and 1 more is not supported in clickhouse");
  // Settings that keep the semantics silence their messages (only ClickHouse reads SETTINGS, so the
  // check is asked directly about ClickHouse trees as if they came from another dialect).
  struct SettingsCase {
    const char* sql;
    bool passes;
  } settings_cases[] = {
      {"SELECT a FROM t LEFT JOIN u ON TRUE SETTINGS join_use_nulls = 1", true},
      {"SELECT a FROM t LEFT JOIN u ON TRUE SETTINGS JOIN_USE_NULLS = TRUE", true},
      {"SELECT a FROM t LEFT JOIN u ON TRUE SETTINGS join_use_nulls = +01", true},
      {"SELECT * FROM (SELECT a FROM t LEFT JOIN u ON TRUE SETTINGS join_use_nulls = 1)", true},
      {"SELECT a FROM t LEFT JOIN u ON TRUE SETTINGS join_use_nulls = 0", false},
      {"SELECT a FROM t LEFT JOIN u ON TRUE SETTINGS join_use_nulls = '1'", false},
      {"SELECT a FROM t LEFT JOIN u ON TRUE SETTINGS join_use_nulls = -1", false},
      {"SELECT a FROM t LEFT JOIN u ON TRUE SETTINGS join_use_nulls = 1.0", false},
      {"SELECT COUNT(*), sumOrNull(x), SUMORNULL(y) FROM t", true},
      {"SELECT sum(x) FROM t SETTINGS aggregate_functions_null_for_empty = 1", true},
      {"SELECT sumIf(x, y > 0) FROM t", false},
  };
  TranspileOptions raise;
  raise.unsupported_level = L::Raise;
  for (const SettingsCase& c : settings_cases) {
    auto parsed = parse_sql_text(dialect_for_type(D::ClickHouse), c.sql, GuardOptions::standard());
    ASSERT_TRUE(parsed.ok()) << c.sql;
    EXPECT_EQ(check_clickhouse_semantics(parsed->front(), D::Generic, D::ClickHouse, raise).ok(), c.passes) << c.sql;
  }
  EXPECT_EQ(transpile("SELECT sumIf(x, y > 0) FROM t", D::Generic, D::ClickHouse, L::Raise),
            "ERROR: Unsupported: " + aggregate_message + " is not supported in clickhouse");
  EXPECT_EQ(transpile("SELECT COUNT(*) FROM t", D::Generic, D::ClickHouse, L::Raise), "SELECT COUNT(*) FROM t");
  // At ignore and warn nothing is checked.
  EXPECT_EQ(transpile(clock_join, D::Snowflake, D::ClickHouse, L::Warn).rfind("ERROR", 0), std::string::npos);
  EXPECT_EQ(transpile(clock_join, D::Snowflake, D::ClickHouse, L::Ignore).rfind("ERROR", 0), std::string::npos);
}

TEST(TranspileStep, SemanticLossChecksForTsql) {
  EXPECT_EQ(transpile("SELECT * FROM t WHERE a SIMILAR TO 'x%'", D::PostgreSQL, D::TSQL, L::Raise),
            "ERROR: Unsupported: regular expression predicates is not supported in tsql");
  EXPECT_EQ(transpile("SELECT Regexp_Like(a, 'x')", D::PostgreSQL, D::Fabric, L::Immediate),
            "ERROR: Unsupported: regular expression predicates is not supported in fabric");
  EXPECT_EQ(transpile("SELECT json_agg(a, b) FILTER (WHERE a > 0)", D::PostgreSQL, D::TSQL, L::Raise),
            "ERROR: Unsupported: PostgreSQL JSON_AGG with invalid argument count; PostgreSQL JSON_AGG with FILTER "
            "is not supported in tsql");
  EXPECT_EQ(transpile("SELECT JSONB_AGG(DISTINCT a)", D::PostgreSQL, D::TSQL, L::Raise),
            "ERROR: Unsupported: PostgreSQL JSONB_AGG with DISTINCT is not supported in tsql");
  EXPECT_EQ(transpile("SELECT JSON_OBJECT('a': 1 RETURNING INT)", D::Oracle, D::TSQL, L::Raise),
            "ERROR: Unsupported: SQL/JSON constructor RETURNING Int { length: None, integer_spelling: false } "
            "cannot be preserved is not supported in tsql");
  for (L level : {L::Ignore, L::Warn}) {
    EXPECT_EQ(transpile("SELECT * FROM t WHERE a SIMILAR TO 'x%'", D::PostgreSQL, D::TSQL, level).rfind("ERROR", 0),
              std::string::npos);
  }
}

TEST(TranspileStep, SmallCallbacks) {
  std::vector<NamedArgument> args;
  for (const char* n : {"second", "minute", "foo", "DAY", "hour", "bar"}) {
    NamedArgument a;
    a.name.name = n;
    args.push_back(std::move(a));
  }
  std::stable_sort(args.begin(), args.end(), [](const NamedArgument& x, const NamedArgument& y) {
    return time_unit_sort_key(x) < time_unit_sort_key(y);
  });
  std::vector<std::string> names;
  for (const NamedArgument& a : args) names.push_back(a.name.name);
  EXPECT_EQ(names, (std::vector<std::string>{"DAY", "hour", "minute", "second", "foo", "bar"}));

  Expression column = Expression::make<NodeKind::Column>(Column{});
  set_inferred_type(column, DataType(DataType::Int{}));
  set_inferred_type(column, DataType(DataType::Text{}));
  ASSERT_TRUE(column.as<Column>().inferred_type.has_value());
  EXPECT_TRUE(column.as<Column>().inferred_type->get_if<DataType::Text>());
  Expression null;
  set_inferred_type(null, DataType(DataType::Int{}));
  EXPECT_TRUE(null.is_null());
}

}  // namespace
}  // namespace zsql
