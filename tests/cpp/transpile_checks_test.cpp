// The unsupported-feature check and its shared predicates, through transpile and directly.
#include <gtest/gtest.h>

#include <string>

#include "dialects/dialect.hpp"
#include "lib/parse_stage.hpp"
#include "lib/transpile.hpp"
#include "transpile/checks.hpp"

namespace zsql {
namespace {

using D = DialectType;
using L = UnsupportedLevel;

// The check itself on the parsed statements (the rewrites of the transpile step, which would
// take many of these constructs apart first, do not run here).
std::string transpile(std::string_view sql, D read, D write, L level, uint64_t max_unsupported = 3) {
  TranspileOptions o;
  o.unsupported_level = level;
  o.max_unsupported = max_unsupported;
  auto parsed = parse_sql_text(dialect_for_type(read), sql, GuardOptions::standard());
  if (!parsed.ok()) return "ERROR: " + parsed.error().message;
  for (const Expression& statement : *parsed) {
    Status s = detect_unsupported_features(statement, read, write, o);
    if (!s.ok()) return "ERROR: " + (s.error().kind == CoreError::Kind::Unsupported ? to_string(s.error()) : s.error().message);
  }
  return "";
}

struct Case {
  const char* sql;
  D read;
  D write;
  const char* feature;  // empty: no error
};

void expect_reported(std::initializer_list<Case> cases, L level = L::Raise) {
  for (const Case& c : cases) {
    std::string out = transpile(c.sql, c.read, c.write, level);
    std::string where = std::string(c.sql) + " (" + std::string(dialect_type_to_string(c.read)) + " -> " +
                        std::string(dialect_type_to_string(c.write)) + ")";
    if (*c.feature == 0) {
      EXPECT_EQ(out.rfind("ERROR", 0), std::string::npos) << where << ": " << out;
    } else {
      EXPECT_EQ(out, "ERROR: Unsupported: " + std::string(c.feature) + " is not supported in " +
                         std::string(dialect_type_to_string(c.write)))
          << where;
    }
  }
}

TEST(UnsupportedFeatures, GeneralRules) {
  expect_reported({
      {"SELECT DISTINCT ON (a) a FROM t", D::Generic, D::Generic, "DISTINCT ON"},
      {"SELECT DISTINCT ON (a) a FROM t", D::PostgreSQL, D::PostgreSQL, ""},
      {"WITH RECURSIVE r AS (SELECT 1) SELECT * FROM r", D::Generic, D::Hive, "recursive CTEs"},
      {"SELECT * FROM UNNEST(x)", D::Generic, D::Hive, "UNNEST"},
      {"SELECT * FROM UNNEST(x)", D::Generic, D::PostgreSQL, ""},
      {"SELECT EXPLODE(x)", D::Spark, D::PostgreSQL, "EXPLODE"},
      {"SELECT explode_outer(x)", D::Generic, D::PostgreSQL, "EXPLODE"},
      {"SELECT EXPLODE(x)", D::Spark, D::Hive, ""},
      {"SELECT ARRAY_AGG(x) FROM t", D::PostgreSQL, D::MySQL, "ARRAY_AGG"},
      {"SELECT * FROM t JOIN u USING (id)", D::PostgreSQL, D::TSQL, "JOIN USING clauses"},
      {"SELECT * FROM t NATURAL JOIN u", D::PostgreSQL, D::Fabric, "NATURAL JOIN"},
      {"SELECT NTH_VALUE(x, 2) OVER (ORDER BY y) FROM t", D::PostgreSQL, D::TSQL, "NTH_VALUE"},
      {"SELECT SUM(x) OVER (ORDER BY y RANGE BETWEEN 1 PRECEDING AND CURRENT ROW) FROM t", D::PostgreSQL,
       D::TSQL, "value-offset RANGE window frames"},
      {"SELECT SUM(x) OVER (ORDER BY y RANGE BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) FROM t", D::PostgreSQL,
       D::TSQL, ""},
      {"SELECT SUM(x) OVER (ORDER BY y GROUPS BETWEEN 1 PRECEDING AND CURRENT ROW EXCLUDE TIES) FROM t",
       D::PostgreSQL, D::TSQL, "GROUPS window frames; window frame EXCLUDE clauses"},
      {"SELECT * FROM t WHERE (a, b) IN (SELECT a, b FROM u)", D::Generic, D::TSQL,
       "row-value subquery comparisons"},
      {"SELECT * FROM t WHERE (a, b) IN (VALUES (1, 2))", D::Generic, D::Fabric,
       "row-value VALUES membership comparisons"},
      {"SELECT * FROM t WHERE a IN (VALUES (1))", D::Generic, D::Fabric, ""},
      {"SELECT * FROM t ORDER BY a OFFSET 1 ROWS FETCH FIRST 5 ROWS WITH TIES", D::PostgreSQL, D::TSQL,
       "FETCH WITH TIES without TOP"},
  });
}

TEST(UnsupportedFeatures, MessageLimits) {
  const char* five = "SELECT DISTINCT ON (a) UNNEST(x), EXPLODE(y), ARRAY_AGG(z), NTH_VALUE(a, 2) OVER (ORDER BY b) FROM t";
  EXPECT_EQ(transpile(five, D::Generic, D::TSQL, L::Raise, 3),
            "ERROR: Unsupported: DISTINCT ON; UNNEST; EXPLODE; ... and 2 more is not supported in tsql");
  EXPECT_EQ(transpile(five, D::Generic, D::TSQL, L::Raise, 0),
            "ERROR: Unsupported: DISTINCT ON; ... and 4 more is not supported in tsql");
  EXPECT_EQ(transpile("SELECT DISTINCT ON (a) a FROM (SELECT DISTINCT ON (b) b FROM t) AS s", D::Generic, D::MySQL,
                      L::Raise),
            "ERROR: Unsupported: DISTINCT ON is not supported in mysql");
  EXPECT_EQ(transpile("SELECT SUM(x) OVER (ORDER BY y GROUPS BETWEEN 1 PRECEDING AND CURRENT ROW EXCLUDE TIES) FROM t",
                      D::PostgreSQL, D::TSQL, L::Immediate),
            "ERROR: Unsupported: GROUPS window frames; ... and 1 more is not supported in tsql");
  for (L level : {L::Ignore, L::Warn})
    EXPECT_EQ(transpile("SELECT DISTINCT ON (a) a FROM t", D::Generic, D::TSQL, level).rfind("ERROR", 0),
              std::string::npos);
}

TEST(UnsupportedFeatures, PostgresSourceRules) {
  expect_reported({
      {"SELECT a FROM t GROUP BY GROUPING SETS ((a, b), (a))", D::PostgreSQL, D::TSQL, ""},
      {"SELECT a FROM t WHERE (a, b) = (1, 2) GROUP BY GROUPING SETS ((a, b), (a))", D::PostgreSQL, D::TSQL,
       "PostgreSQL row/composite values"},
      {"SELECT json_build_object('a', 1)", D::PostgreSQL, D::Snowflake, "PostgreSQL JSON_BUILD_OBJECT"},
      {"SELECT TRANSLATE(x, 'abc', 'xyz')", D::PostgreSQL, D::TSQL, ""},
      {"SELECT TRANSLATE(x, 'ab', 'x')", D::PostgreSQL, D::TSQL,
       "PostgreSQL TRANSLATE with source and replacement lengths that differ or cannot be proven equal"},
      {"SELECT a COLLATE \"posix\" FROM t", D::PostgreSQL, D::TSQL, "PostgreSQL collation \"POSIX\""},
      {"SELECT unistr('x')", D::PostgreSQL, D::TSQL, "PostgreSQL UNISTR"},
      {"SELECT unistr('x')", D::PostgreSQL, D::Fabric, ""},
      {"SELECT int4(x)", D::PostgreSQL, D::TSQL, "PostgreSQL type-name function casts"},
      {"SELECT CAST('a\\b' AS BYTEA)", D::PostgreSQL, D::Fabric, "PostgreSQL bytea escape-format literals"},
      {"SELECT CAST('ab' AS BYTEA)", D::PostgreSQL, D::Fabric, ""},
      {"SELECT GCD(a, b)", D::CockroachDB, D::TSQL, "PostgreSQL GCD"},
  });
}

TEST(UnsupportedFeatures, WindowAndOrderedSetAggregates) {
  expect_reported({
      {"SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) FROM t", D::Generic, D::TSQL,
       "PERCENTILE_CONT/PERCENTILE_DISC ordered-set aggregates without OVER"},
      {"SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) OVER (PARTITION BY g) FROM t", D::Generic, D::TSQL, ""},
      {"SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) OVER (ORDER BY y) FROM t", D::Generic, D::TSQL,
       "PERCENTILE_CONT/PERCENTILE_DISC window ORDER BY or frame clauses"},
      {"SELECT MODE() WITHIN GROUP (ORDER BY x) FROM t", D::Generic, D::TSQL, "MODE ordered-set aggregates"},
      {"SELECT FIRST_VALUE(x) OVER (PARTITION BY g) FROM t", D::Generic, D::TSQL, "FIRST_VALUE without ORDER BY"},
      {"SELECT FIRST_VALUE(x) OVER w FROM t WINDOW w AS (ORDER BY y)", D::Generic, D::TSQL, ""},
      {"SELECT FIRST_VALUE(x) OVER W FROM t WINDOW w AS (ORDER BY y)", D::Generic, D::TSQL, ""},
      {"SELECT (SELECT FIRST_VALUE(x) OVER w FROM u) FROM t WINDOW w AS (ORDER BY y)", D::Generic, D::TSQL,
       "FIRST_VALUE without ORDER BY"},
      {"SELECT SUM(x) OVER (ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM t", D::Generic, D::TSQL,
       "window frames without ORDER BY"},
  });
}

// The APPLY joins come from the T-SQL transform of LATERAL joins: these cases run the whole road.
TEST(UnsupportedFeatures, ApplyAggregates) {
  const std::string apply = "APPLY aggregate expressions that combine an outer reference with another column reference";
  struct ApplyCase {
    const char* sql;
    D write;
    bool reported;
  } cases[] = {
      {"SELECT * FROM o CROSS JOIN LATERAL (SELECT SUM(o.x + i.y) AS s FROM items AS i) AS l", D::TSQL, true},
      {"SELECT * FROM o CROSS JOIN LATERAL (SELECT SUM(o.x + I.y) AS s FROM items AS i) AS l", D::Fabric, true},
      {"SELECT * FROM o CROSS JOIN LATERAL (SELECT SUM(o.x) AS s FROM items AS i) AS l", D::TSQL, false},
      {"SELECT * FROM o CROSS JOIN LATERAL (SELECT SUM(o.x * O.X) AS s FROM items AS i) AS l", D::TSQL, false},
      {"SELECT * FROM o CROSS JOIN LATERAL (SELECT COUNT(x) AS s FROM items AS i) AS l", D::TSQL, false},
  };
  TranspileOptions o;
  o.unsupported_level = L::Raise;
  for (const ApplyCase& c : cases) {
    auto r = run_transpile(dialect_for_type(D::PostgreSQL), c.sql, dialect_for_type(c.write), o);
    if (c.reported) {
      ASSERT_FALSE(r.ok()) << c.sql;
      EXPECT_EQ(to_string(r.error()),
                "Unsupported: " + apply + " is not supported in " + std::string(dialect_type_to_string(c.write)));
    } else {
      EXPECT_TRUE(r.ok()) << c.sql << ": " << (r.ok() ? "" : to_string(r.error()));
    }
  }
}

TEST(UnsupportedFeatures, SharedPredicates) {
  std::vector<std::string> list;
  for (const char* t : {"X", "Y", "X"}) push_unique_message(list, t);
  EXPECT_EQ(list, (std::vector<std::string>{"X", "Y"}));
  EXPECT_EQ(utf8_char_count("h\xc3\xa9llo"), 5u);
  ASSERT_TRUE(pg_type_name_to_data_type("int4").has_value());
  EXPECT_TRUE(pg_type_name_to_data_type("int4")->get_if<DataType::Int>());
  EXPECT_TRUE(pg_type_name_to_data_type("Float8")->get_if<DataType::Double>());
  EXPECT_FALSE(pg_type_name_to_data_type("timestamp").has_value());
  EXPECT_FALSE(pg_type_name_to_data_type("").has_value());
  struct ExprCase {
    const char* sql;
    bool unbounded;
    std::optional<std::string> value;
  } cases[] = {
      {"CAST('abc' AS VARCHAR(10))", false, "abc"},
      {"CAST('5' AS INT)", false, std::nullopt},
      {"5", false, std::nullopt},
      {"((CAST(x AS VARCHAR)))", true, std::nullopt},
      {"CAST(x AS VARCHAR(20))", false, std::nullopt},
      {"CAST(x AS TEXT)", true, std::nullopt},
  };
  for (const ExprCase& c : cases) {
    auto parsed = parse_sql_text(dialect_for_type(D::PostgreSQL), std::string("SELECT ") + c.sql, GuardOptions::standard());
    ASSERT_TRUE(parsed.ok()) << c.sql;
    const Expression& item = parsed->front().as<Select>().expressions.front();
    EXPECT_EQ(is_unbounded_text_cast(item), c.unbounded) << c.sql;
    EXPECT_EQ(static_string_value(item), c.value) << c.sql;
  }
}

}  // namespace
}  // namespace zsql
