// Seeded random inputs over the whole road: tokenize, parse, cross-dialect step, generate,
// plus the formatting limits check and validation. Every input must give a value or a clear
// error: no crash, no hang, no sanitizer report, no exception.
//
// Environment (all optional):
//   ZSQL_FUZZ_SEED     seed (default 1)
//   ZSQL_FUZZ_ITERS    number of mutated inputs (default 2000, well under a second in release)
//   ZSQL_FUZZ_SLOW_MS  report inputs slower than this many milliseconds (default: off)
//   ZSQL_FUZZ_CURRENT  file that receives each input before it runs (to find a hanging one)
//   ZSQL_FUZZ_SLOW_DIR directory that receives each slow input
//   ZSQL_FUZZ_REPLAY   a saved input to run alone (second test)
//   ZSQL_FUZZ_PREFIXES every token prefix of the corpus in every dialect (long; value is a seed)
//   ZSQL_FUZZ_ALL_FUNCTIONS every known function name over all dialect pairs (long)
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dialects/dialect.hpp"
#include "function_registry/function_registry.hpp"
#include "lib/transpile.hpp"
#include "parser/parser.hpp"
#include "support/sql_corpus.hpp"

#ifndef ZALVORIN_TEST_DATA_DIR
#define ZALVORIN_TEST_DATA_DIR "tests/data"
#endif

namespace zsql {
namespace {

const char* const kStatements[] = {
    // queries
    "SELECT 1",
    "SELECT a, b AS c FROM t WHERE x > 1 AND y IS NOT NULL ORDER BY a DESC NULLS LAST LIMIT 10 OFFSET 5",
    "SELECT DISTINCT ON (a) a, b FROM t",
    "SELECT * EXCEPT (a) REPLACE (b + 1 AS b) FROM t",
    "SELECT COUNT(*) FILTER (WHERE x > 0) OVER (PARTITION BY a ORDER BY b ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) FROM t",
    "SELECT a FROM t GROUP BY ROLLUP (a, b), CUBE (c) HAVING SUM(x) > 1",
    "SELECT a FROM t GROUP BY GROUPING SETS ((a), (b, c), ())",
    "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 10) SELECT * FROM r",
    "SELECT * FROM a JOIN b USING (id) LEFT JOIN c ON a.x = c.x CROSS JOIN d FULL OUTER JOIN e ON TRUE",
    "SELECT * FROM a NATURAL JOIN b",
    "SELECT * FROM t1 UNION SELECT * FROM t2 INTERSECT SELECT * FROM t3 EXCEPT SELECT * FROM t4",
    "SELECT CASE WHEN a = 1 THEN 'x' WHEN a = 2 THEN 'y' ELSE NULL END FROM t",
    "SELECT CASE a WHEN 1 THEN 2 END",
    "SELECT CAST(a AS DECIMAL(10, 2)), TRY_CAST(b AS INT), a::TEXT FROM t",
    "SELECT x FROM t WHERE a IN (1, 2, 3) AND b NOT IN (SELECT c FROM u) AND EXISTS (SELECT 1)",
    "SELECT x FROM t WHERE a BETWEEN 1 AND 2 AND b LIKE 'a%' ESCAPE '!' AND c ILIKE '%z'",
    "SELECT INTERVAL '1' DAY, INTERVAL '2 hours', DATE '2020-01-01', TIMESTAMP '2020-01-01 00:00:00'",
    "SELECT EXTRACT(YEAR FROM d), DATE_TRUNC('month', d), DATEADD(day, 1, d) FROM t",
    "SELECT SUBSTRING(s FROM 1 FOR 2), TRIM(BOTH 'x' FROM s), POSITION('a' IN s), OVERLAY(s PLACING 'x' FROM 2)",
    "SELECT ARRAY[1, 2, 3][1], ARRAY(SELECT 1), {'a': 1}, [1, 2]",
    "SELECT x -> 'a', x ->> 'b', x #> '{a,b}', x @> y, x <@ y FROM t",
    "SELECT ROW_NUMBER() OVER w FROM t WINDOW w AS (PARTITION BY a)",
    "SELECT a FROM t QUALIFY ROW_NUMBER() OVER (PARTITION BY a ORDER BY b) = 1",
    "SELECT * FROM t TABLESAMPLE BERNOULLI (10)",
    "SELECT * FROM t PIVOT (SUM(v) FOR k IN ('a', 'b')) AS p",
    "SELECT * FROM t UNPIVOT (v FOR k IN (a, b)) AS u",
    "SELECT * FROM t FOR UPDATE SKIP LOCKED",
    "SELECT * FROM LATERAL (SELECT 1) AS l, UNNEST(ARRAY[1, 2]) WITH ORDINALITY AS u(x, i)",
    "SELECT STRING_AGG(x, ',' ORDER BY y), ARRAY_AGG(DISTINCT x), LISTAGG(x, ',') WITHIN GROUP (ORDER BY x) FROM t",
    "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) FROM t",
    "SELECT COALESCE(a, b, c), NULLIF(a, b), GREATEST(1, 2), IF(a, b, c), IIF(a > 1, 'y', 'n')",
    "SELECT a || b, a % b, -a, ~a, a << 2, a & b, a | b, a ^ b, NOT a",
    "SELECT (SELECT MAX(x) FROM u WHERE u.id = t.id) AS m FROM t",
    "SELECT x FROM (VALUES (1, 'a'), (2, 'b')) AS v(x, y)",
    "SELECT * FROM t WHERE x = ANY (SELECT y FROM u) OR x > ALL (ARRAY[1, 2])",
    "SELECT JSON_EXTRACT(j, '$.a.b[0]'), JSON_VALUE(j, '$.x'), JSON_OBJECT('a', 1), JSON_ARRAYAGG(x)",
    "SELECT REGEXP_REPLACE(s, 'a+', 'b'), REGEXP_LIKE(s, '^x'), s RLIKE 'y', s SIMILAR TO 'z%'",
    "SELECT a FROM t ORDER BY 1 FETCH FIRST 5 ROWS ONLY",
    "SELECT x FROM t MATCH_RECOGNIZE (PARTITION BY a ORDER BY b MEASURES FIRST(x) AS f ONE ROW PER MATCH PATTERN (A B+) DEFINE B AS b > PREV(b))",
    "SELECT $1, ?, :name, @var, @@global.var",
    "SELECT 1e10, 0x1F, .5, 1.5e-3, 'it''s', E'\\n', N'unicode', X'AB'",
    "SELECT \"quoted id\", `back tick`, [bracket id] FROM t",
    "SELECT /* comment */ 1 -- trailing\n",
    "SELECT a FROM t WHERE x IS DISTINCT FROM y AND z IS NOT DISTINCT FROM w",
    "SELECT LAG(x, 1, 0) IGNORE NULLS OVER (ORDER BY d RANGE BETWEEN INTERVAL '1' DAY PRECEDING AND CURRENT ROW) FROM t",
    "SELECT * FROM t1 AS a LEFT ANTI JOIN t2 AS b ON a.id = b.id",
    "SELECT * FROM t1 ASOF JOIN t2 ON t1.ts >= t2.ts",
    "SELECT * FROM t1 CROSS APPLY f(t1.x) OUTER APPLY g(t1.y)",
    // DML
    "INSERT INTO t (a, b) VALUES (1, 2), (3, 4)",
    "INSERT INTO t SELECT * FROM u ON CONFLICT (a) DO UPDATE SET b = EXCLUDED.b RETURNING *",
    "INSERT INTO t VALUES (1) ON DUPLICATE KEY UPDATE a = VALUES(a)",
    "INSERT OVERWRITE TABLE t PARTITION (p = 1) SELECT * FROM u",
    "INSERT ALL INTO t1 VALUES (1) INTO t2 VALUES (2) SELECT * FROM dual",
    "UPDATE t SET a = 1, b = b + 1 FROM u WHERE t.id = u.id RETURNING a",
    "UPDATE t AS x SET x.a = (SELECT 1) WHERE x.b IN (1, 2) LIMIT 5",
    "DELETE FROM t USING u WHERE t.id = u.id",
    "DELETE FROM t WHERE a = 1 ORDER BY b LIMIT 1",
    "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED AND s.d THEN DELETE WHEN MATCHED THEN UPDATE SET t.v = s.v WHEN NOT MATCHED THEN INSERT (id, v) VALUES (s.id, s.v)",
    "REPLACE INTO t (a) VALUES (1)",
    "COPY t FROM 's3://bucket/x' WITH (FORMAT CSV, HEADER TRUE)",
    // DDL
    "CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(100) NOT NULL DEFAULT 'x', created TIMESTAMP, UNIQUE (name))",
    "CREATE TABLE IF NOT EXISTS s.t (a INT, b TEXT, CONSTRAINT fk FOREIGN KEY (a) REFERENCES u (id) ON DELETE CASCADE)",
    "CREATE TEMPORARY TABLE t AS SELECT * FROM u",
    "CREATE OR REPLACE VIEW v AS SELECT a FROM t",
    "CREATE MATERIALIZED VIEW mv AS SELECT COUNT(*) FROM t",
    "CREATE INDEX idx ON t (a, b DESC) WHERE c > 0",
    "CREATE UNIQUE INDEX CONCURRENTLY IF NOT EXISTS i ON t USING btree (lower(a))",
    "CREATE SCHEMA IF NOT EXISTS s",
    "CREATE DATABASE d",
    "CREATE SEQUENCE seq START WITH 1 INCREMENT BY 2",
    "CREATE FUNCTION f(a INT) RETURNS INT AS 'SELECT a + 1' LANGUAGE sql",
    "CREATE TABLE t (a INT GENERATED ALWAYS AS IDENTITY, b INT GENERATED ALWAYS AS (a * 2) STORED, c INT CHECK (c > 0))",
    "CREATE TABLE t (a INT) PARTITION BY RANGE (a)",
    "CREATE TABLE t LIKE u",
    "DROP TABLE IF EXISTS t, u CASCADE",
    "DROP VIEW v",
    "DROP INDEX IF EXISTS i",
    "ALTER TABLE t ADD COLUMN c INT DEFAULT 0",
    "ALTER TABLE t DROP COLUMN c, RENAME COLUMN a TO b",
    "ALTER TABLE t ALTER COLUMN a SET DATA TYPE BIGINT",
    "ALTER TABLE t RENAME TO u",
    "ALTER TABLE t ADD CONSTRAINT pk PRIMARY KEY (a)",
    "TRUNCATE TABLE t",
    "COMMENT ON TABLE t IS 'hello'",
    // utility
    "SET search_path = public, other",
    "SET SESSION x = 1",
    "SHOW TABLES",
    "SHOW COLUMNS FROM t",
    "DESCRIBE t",
    "EXPLAIN ANALYZE SELECT 1",
    "USE db",
    "BEGIN",
    "BEGIN TRANSACTION ISOLATION LEVEL SERIALIZABLE",
    "COMMIT",
    "ROLLBACK TO SAVEPOINT s",
    "GRANT SELECT, INSERT ON TABLE t TO role1 WITH GRANT OPTION",
    "REVOKE ALL ON t FROM u",
    "ANALYZE t",
    "VACUUM t",
    "CACHE TABLE t AS SELECT 1",
    "PREPARE p AS SELECT $1",
    "EXECUTE p(1)",
    "CALL proc(1, 'a')",
    // ClickHouse
    "SELECT * FROM t FINAL PREWHERE a = 1 WHERE b = 2 SETTINGS max_threads = 4",
    "SELECT arrayJoin([1, 2]) AS x, toDate(now()), countIf(a > 1), uniqExact(b) FROM t GROUP BY x WITH TOTALS",
    "SELECT a FROM t ARRAY JOIN arr AS a LIMIT 1 BY b",
    "SELECT * FROM t SAMPLE 0.1 FORMAT JSONEachRow",
    "CREATE TABLE t ON CLUSTER c (a UInt64, b Nullable(String), c LowCardinality(String), d Array(Tuple(a Int8, b String)), m Map(String, UInt8)) ENGINE = MergeTree() ORDER BY a PARTITION BY toYYYYMM(d) TTL d + INTERVAL 1 MONTH",
    "SELECT quantile(0.9)(x), x::Int32, {p:String} FROM t",
    "SELECT * FROM remote('host', db, t) GLOBAL ANY LEFT JOIN u USING (a)",
    "ALTER TABLE t ON CLUSTER c UPDATE a = 1 WHERE b = 2",
    "OPTIMIZE TABLE t FINAL",
    // T-SQL
    "SELECT TOP 10 PERCENT WITH TIES a FROM t ORDER BY a",
    "SELECT TOP (5) * FROM [dbo].[t] WITH (NOLOCK)",
    "DECLARE @x INT = 1",
    "SELECT @x = a FROM t",
    "IF OBJECT_ID('t') IS NOT NULL DROP TABLE t",
    "SELECT CONVERT(VARCHAR(10), d, 120), DATEPART(year, d), ISNULL(a, b), LEN(s), CHARINDEX('a', s)",
    "SELECT a INTO #tmp FROM t",
    "CREATE TABLE #t (id INT IDENTITY(1, 1) PRIMARY KEY CLUSTERED, v NVARCHAR(MAX))",
    "INSERT INTO t OUTPUT inserted.id VALUES (1)",
    "SELECT * FROM t ORDER BY a OFFSET 10 ROWS FETCH NEXT 5 ROWS ONLY",
    "SELECT a FROM t FOR XML PATH('')",
    "EXEC sp_help 't'",
    "SELECT * FROM OPENJSON(@j) WITH (a INT '$.a')",
    // BigQuery
    "SELECT * FROM `project.dataset.table` WHERE _PARTITIONTIME > TIMESTAMP('2020-01-01')",
    "SELECT STRUCT(1 AS a, 'x' AS b), ARRAY<INT64>[1, 2], SAFE_CAST(x AS STRING), x.y.z FROM t",
    "SELECT * FROM UNNEST([STRUCT(1 AS a)]) AS u WITH OFFSET AS o",
    "SELECT DATE_DIFF(d1, d2, DAY), FORMAT_DATE('%Y', d), TIMESTAMP_TRUNC(ts, HOUR), GENERATE_ARRAY(1, 10)",
    "CREATE TEMP FUNCTION f(x INT64) RETURNS INT64 AS (x + 1)",
    "SELECT * FROM t FOR SYSTEM_TIME AS OF TIMESTAMP_SUB(CURRENT_TIMESTAMP(), INTERVAL 1 HOUR)",
    "DECLARE x INT64 DEFAULT 0",
    "SELECT r'raw\\string', b'bytes', '''triple''', \"\"\"dq triple\"\"\"",
    "SELECT * EXCEPT (a) FROM t QUALIFY RANK() OVER (ORDER BY b) < 3",
    "CREATE TABLE d.t (a INT64, b ARRAY<STRUCT<x STRING, y FLOAT64>>) PARTITION BY DATE(ts) CLUSTER BY a OPTIONS (description = 'x')",
    // Snowflake
    "SELECT v:a.b[0]::STRING, v['x'] FROM t, LATERAL FLATTEN(input => t.v) f",
    "SELECT IFF(a, 1, 2), ZEROIFNULL(x), DIV0(a, b), ARRAY_CONSTRUCT(1, 2), OBJECT_CONSTRUCT('a', 1)",
    "CREATE OR REPLACE TRANSIENT TABLE t CLONE u",
    "CREATE STAGE s URL = 's3://b' FILE_FORMAT = (TYPE = CSV)",
    "COPY INTO t FROM @stage/path FILE_FORMAT = (TYPE = 'CSV' SKIP_HEADER = 1)",
    "PUT file:///tmp/x @stage",
    "SELECT * FROM t AT (TIMESTAMP => '2020-01-01'::TIMESTAMP)",
    "SELECT * FROM TABLE(GENERATOR(ROWCOUNT => 10))",
    "SELECT $1, $2 FROM @stage (FILE_FORMAT => 'f')",
    "ALTER WAREHOUSE w SET WAREHOUSE_SIZE = 'LARGE'",
    "SELECT * FROM t CHANGES (INFORMATION => DEFAULT) AT (OFFSET => -60)",
    // PostgreSQL
    "SELECT x::int[], '{1,2}'::int[], ARRAY[[1, 2], [3, 4]], a[1:2] FROM t",
    "SELECT generate_series(1, 10), now() - INTERVAL '1 day', age(d), to_char(d, 'YYYY')",
    "SELECT * FROM t WHERE s ~ '^a' AND s !~* 'b' AND j ? 'k' AND j ?| ARRAY['a'] AND ts @@ to_tsquery('x')",
    "SELECT DISTINCT ON (a) * FROM t ORDER BY a, b USING >",
    "CREATE TABLE t (a SERIAL, b JSONB, c TEXT[], d TIMESTAMPTZ, e NUMERIC(5, 2), f UUID)",
    "CREATE EXTENSION IF NOT EXISTS pg_trgm",
    "DO $$ BEGIN RAISE NOTICE 'x'; END $$",
    "SELECT $tag$body$tag$, U&'\\0041'",
    "LISTEN ch",
    "SELECT a FROM t WHERE b = $1::int LIMIT ALL",
    "SELECT ROW(1, 2) = ROW(1, 2), (x).field FROM t",
    "SELECT * FROM ONLY t",
    // MySQL
    "SELECT SQL_CALC_FOUND_ROWS a FROM t FORCE INDEX (i) WHERE b = 'x' COLLATE utf8mb4_bin LIMIT 1, 2",
    "SELECT GROUP_CONCAT(DISTINCT a ORDER BY b SEPARATOR ';'), DATE_FORMAT(d, '%Y'), STR_TO_DATE(s, '%d'), IFNULL(a, 0)",
    "CREATE TABLE t (id INT UNSIGNED AUTO_INCREMENT, s ENUM('a', 'b'), PRIMARY KEY (id), KEY k (s)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
    "SELECT a DIV b, a XOR b, a <=> b, b'101', _utf8mb4'x' FROM t",
    "LOCK TABLES t READ",
    "SHOW CREATE TABLE t",
    "SELECT * FROM t WHERE MATCH (a) AGAINST ('x' IN BOOLEAN MODE)",
    "INSERT IGNORE INTO t SET a = 1, b = 2",
    "SELECT JSON_EXTRACT(j, '$.a'), j->'$.b', j->>'$.c' FROM t",
    "SELECT * FROM t1 STRAIGHT_JOIN t2",
    // Hive / Spark / Databricks
    "SELECT * FROM t LATERAL VIEW EXPLODE(arr) e AS x LATERAL VIEW OUTER POSEXPLODE(m) p AS i, v",
    "SELECT TRANSFORM(arr, x -> x + 1), FILTER(arr, x -> x > 0), AGGREGATE(arr, 0, (acc, x) -> acc + x)",
    "CREATE TABLE t (a INT, b STRING) USING DELTA PARTITIONED BY (b) LOCATION '/x' TBLPROPERTIES ('k' = 'v')",
    "SELECT * FROM t DISTRIBUTE BY a SORT BY b CLUSTER BY c",
    "INSERT OVERWRITE DIRECTORY '/tmp' SELECT 1",
    "SELECT struct(a, b), named_struct('a', 1), map('k', 'v'), array_contains(arr, 1) FROM t",
    "MSCK REPAIR TABLE t",
    "SELECT * FROM t TIMESTAMP AS OF '2020-01-01' VERSION AS OF 3",
    // Oracle / Teradata / misc
    "SELECT a FROM t WHERE ROWNUM < 10 CONNECT BY PRIOR id = parent START WITH parent IS NULL",
    "SELECT NVL(a, 0), NVL2(a, 1, 2), DECODE(a, 1, 'x', 'y'), SYSDATE, TO_DATE('2020', 'YYYY') FROM dual",
    "SELECT a (+) FROM t, u WHERE t.a = u.b (+)",
    "SELECT * FROM t SAMPLE 10",
    "SEL a FROM t",
    "SELECT a FROM t QUALIFY ROW_NUMBER() OVER (ORDER BY a) = 1",
    "SELECT * FROM t WHERE a = ALL (1, 2)",
    "SELECT x FROM t LIMIT 10 SETTINGS a = 1",
    "SELECT * FROM read_csv('x.csv') USING SAMPLE 10%",
    "FROM t SELECT a",
    "SELECT * FROM t1 POSITIONAL JOIN t2",
    "SUMMARIZE t",
    "PIVOT t ON k USING SUM(v)",
    "SELECT {'a': 1}.a, [1, 2, 3][2:], list_transform([1], x -> x * 2), 1::HUGEINT",
    "CREATE MACRO m(a) AS a + 1",
    "INSTALL httpfs",
    "ATTACH 'file.db' AS f",
    "EXPORT DATA OPTIONS (uri = 'gs://x/*', format = 'CSV') AS SELECT 1",
    "LOAD DATA INTO t FROM FILES (format = 'CSV', uris = ['gs://x'])",
    "SELECT a FROM t WHERE a IN UNNEST([1, 2])",
    "SELECT x FROM t WHERE EXISTS (SELECT * FROM (SELECT * FROM (SELECT 1) AS a) AS b)",
    "SELECT ((((((1)))))), -(-(-1)), NOT NOT NOT a",
    "VALUES (1, 2), (3, 4)",
    "TABLE t",
    "SELECT 1; SELECT 2; ; SELECT 3",
    "",
    ";",
};

const char* const kNoise[] = {
    "(",   ")",     "[",     "]",      "{",      "}",      ",",      ";",      ".",      "::",     ":",
    "'",   "\"",    "`",     "$$",     "--",     "/*",     "*/",     "*",      "+",      "-",      "=",
    "<>",  "->",    "=>",    "@",      "?",      "$1",     "#",      "\\",     "SELECT", "FROM",   "WHERE",
    "AND", "OR",    "NOT",   "CASE",   "WHEN",   "THEN",   "ELSE",   "END",    "AS",     "ON",     "JOIN",
    "ALL", "UNION", "WITH",  "VALUES", "NULL",   "CAST",   "INTERVAL", "OVER", "PARTITION", "BY", "ORDER",
    "LIMIT", "IN",  "EXISTS", "ARRAY", "STRUCT", "TABLE",  "CREATE", "INSERT", "INTO",   "SET",    "DEFAULT",
    "1",   "0",     "1e999", "x",      "'a'",    "\"b\"",  "[c]",    "`d`",    "TOP",    "QUALIFY", "LATERAL",
    "PIVOT", "LAMBDA", "x ->", "FILTER", "WITHIN", "GROUP", "ROWS",  "BETWEEN", "DISTINCT", "TRY_CAST", "MAP",
};

struct Piece {
  size_t begin;
  size_t end;
};

// Splits text into rough tokens: words, quoted runs, single punctuation.
std::vector<std::string> rough_tokens(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = s[i];
    if (std::isspace(c)) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    if (std::isalnum(c) || c == '_' || c == '@' || c == '$') {
      while (j < s.size() && (std::isalnum((unsigned char)s[j]) || s[j] == '_' || s[j] == '.')) ++j;
    } else if (c == '\'' || c == '"' || c == '`') {
      while (j < s.size() && s[j] != (char)c) ++j;
      if (j < s.size()) ++j;
    }
    out.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

std::string join(const std::vector<std::string>& toks) {
  std::string out;
  for (auto& t : toks) {
    if (!out.empty()) out += ' ';
    out += t;
  }
  return out;
}

class Fuzzer {
 public:
  explicit Fuzzer(uint64_t seed) : rng_(seed) {}

  size_t pick(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

  std::string nest(const std::string& inner) {
    size_t depth = 1 + pick(pick(4) == 0 ? (pick(8) == 0 ? 5000 : 400) : 30);
    std::string open, close;
    switch (pick(6)) {
      case 0:
        return std::string(depth, '(') + inner + std::string(depth, ')');
      case 1:
        return std::string(depth, '[') + inner + std::string(depth, ']');
      case 2: {
        std::string s = inner;
        for (size_t i = 0; i < depth; ++i) s = "CASE WHEN " + s + " THEN " + s.substr(0, 8) + " END";
        return s.size() > 200000 ? inner : s;
      }
      case 3: {
        std::string s = "SELECT 1";
        for (size_t i = 0; i < depth; ++i) s = "SELECT * FROM (" + s + ") AS t" + std::to_string(i);
        return s;
      }
      case 4: {
        std::string s;
        for (size_t i = 0; i < depth; ++i) s += "f(";
        s += inner;
        s += std::string(depth, ')');
        return s;
      }
      default: {
        std::string s = "x";
        for (size_t i = 0; i < depth; ++i) s += (pick(2) ? " + x" : " UNION SELECT x");
        return s;
      }
    }
  }

  std::string mutate(const std::string& base) {
    auto toks = rough_tokens(base);
    int rounds = 1 + (int)pick(4);
    for (int r = 0; r < rounds; ++r) {
      size_t n = toks.size();
      switch (pick(9)) {
        case 0:
          if (n) toks.erase(toks.begin() + pick(n));
          break;
        case 1:
          if (n) {
            size_t i = pick(n);
            toks.insert(toks.begin() + i, toks[i]);
          }
          break;
        case 2:
          if (n > 1) std::swap(toks[pick(n)], toks[pick(n)]);
          break;
        case 3:
          if (n) toks.resize(pick(n + 1));
          break;
        case 4:
          toks.insert(toks.begin() + pick(n + 1), kNoise[pick(std::size(kNoise))]);
          break;
        case 5: {
          // raw byte noise inside a token
          if (n) {
            auto& t = toks[pick(n)];
            const char bytes[] = "'\"`()[]{}\\$#@:;\x01\xff\xc3";
            t.insert(t.begin() + pick(t.size() + 1), bytes[pick(sizeof(bytes) - 1)]);
          }
          break;
        }
        case 6:
          if (n) {
            size_t i = pick(n);
            toks[i] = nest(toks[i]);
          }
          break;
        case 7: {
          // splice a piece of another statement
          auto other = rough_tokens(kStatements[pick(std::size(kStatements))]);
          if (!other.empty()) {
            size_t a = pick(other.size()), b = a + pick(other.size() - a + 1);
            toks.insert(toks.begin() + pick(n + 1), other.begin() + a, other.begin() + b);
          }
          break;
        }
        default:
          if (n) toks[pick(n)] = kNoise[pick(std::size(kNoise))];
          break;
      }
    }
    return join(toks);
  }

 private:
  std::mt19937_64 rng_;
};

std::vector<std::string> load_corpus() {
  std::vector<std::string> corpus(std::begin(kStatements), std::end(kStatements));
  for (std::string& statement : test_support::roundtrip_and_tpch_statements()) corpus.push_back(std::move(statement));
  return corpus;
}

uint64_t env_u64(const char* name, uint64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

// Runs every entry on one input; returns nothing, only needs to return at all.
int g_ok = 0;
void run_one(const std::string& sql, DialectType read, DialectType write, UnsupportedLevel level, bool pretty,
             bool unlimited) {
  Dialect r = dialect_for_type(read);
  Dialect w = dialect_for_type(write);
  TranspileOptions options;
  options.unsupported_level = level;
  options.pretty = pretty;
  // Without limits only the stack guard stands between deep input and the stack.
  if (unlimited) options.limits = GuardOptions::none();
  auto out = run_transpile(r, sql, w, options);
  if (out.ok()) {
    ++g_ok;
    // What we wrote must be read back by the target without trouble (a value or an error).
    for (auto& s : out.value()) (void)run_transpile(w, s, r, options);
  }
  FormatLimits limits;
  limits.max_ast_nodes = 100000;
  (void)check_format_limits(sql, r, limits);
  (void)validate_sql(sql, r, ValidationOptions{true, true});
}

TEST(FuzzPipeline, MutatedInputsGiveAValueOrAnError) {
  const uint64_t seed = env_u64("ZSQL_FUZZ_SEED", 1);
  const uint64_t iters = env_u64("ZSQL_FUZZ_ITERS", 2000);
  const uint64_t slow_ms = env_u64("ZSQL_FUZZ_SLOW_MS", 0);
  const char* current = std::getenv("ZSQL_FUZZ_CURRENT");
  auto corpus = load_corpus();
  ASSERT_GT(corpus.size(), 200u);
  Fuzzer fz(seed);
  const UnsupportedLevel levels[] = {UnsupportedLevel::Ignore, UnsupportedLevel::Warn, UnsupportedLevel::Raise,
                                     UnsupportedLevel::Immediate};
  for (uint64_t i = 0; i < iters; ++i) {
    const std::string& base = corpus[fz.pick(corpus.size())];
    std::string sql = fz.pick(10) == 0 ? base : fz.mutate(base);
    auto read = static_cast<DialectType>(fz.pick(kDialectCount));
    auto write = static_cast<DialectType>(fz.pick(kDialectCount));
    auto level = levels[fz.pick(4)];
    bool pretty = fz.pick(2);
    bool unlimited = fz.pick(8) == 0;
    if (current) {
      std::ofstream f(current, std::ios::trunc);
      f << (int)read << ' ' << (int)write << ' ' << (int)level << ' ' << pretty << ' ' << unlimited << '\n' << sql;
    }
    auto t0 = std::chrono::steady_clock::now();
    try {
      run_one(sql, read, write, level, pretty, unlimited);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "exception " << e.what() << " on [" << sql << "] " << (int)read << "->" << (int)write;
    }
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    if (slow_ms && (uint64_t)ms > slow_ms) {
      std::fprintf(stderr, "SLOW %lld ms: read=%d write=%d level=%d pretty=%d unlimited=%d len=%zu [%s]\n", (long long)ms,
                   (int)read, (int)write, (int)level, (int)pretty, (int)unlimited, sql.size(), sql.substr(0, 300).c_str());
      if (const char* dir = std::getenv("ZSQL_FUZZ_SLOW_DIR")) {
        std::ofstream f(std::string(dir) + "/slow_" + std::to_string(seed) + "_" + std::to_string(i) + ".txt");
        f << (int)read << ' ' << (int)write << ' ' << (int)level << ' ' << pretty << ' ' << unlimited << '\n' << sql;
      }
    }
  }
  if (std::getenv("ZSQL_FUZZ_STATS")) std::fprintf(stderr, "transpiled %d of %llu\n", g_ok, (unsigned long long)iters);
}

}  // namespace
}  // namespace zsql

namespace zsql {
namespace {

// Replays saved inputs (the ZSQL_FUZZ_CURRENT format) named by ZSQL_FUZZ_REPLAY: one file,
// or every file of a directory.
void replay_file(const std::string& path) {
  std::ifstream in(path);
  int read = 0, write = 0, level = 0, pretty = 0, unlimited = 0;
  in >> read >> write >> level >> pretty >> unlimited;
  in.get();
  std::stringstream ss;
  ss << in.rdbuf();
  auto t0 = std::chrono::steady_clock::now();
  run_one(ss.str(), static_cast<DialectType>(read % kDialectCount), static_cast<DialectType>(write % kDialectCount),
          static_cast<UnsupportedLevel>(level % 4), pretty, unlimited);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  std::fprintf(stderr, "replay %s: %lld ms, %zu bytes\n", path.c_str(), (long long)ms, ss.str().size());
}

TEST(FuzzPipeline, ReplaysASavedInput) {
  const char* path = std::getenv("ZSQL_FUZZ_REPLAY");
  if (!path) GTEST_SKIP() << "ZSQL_FUZZ_REPLAY not set";
  if (std::filesystem::is_directory(path)) {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(path)) files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) replay_file(f);
  } else {
    replay_file(path);
  }
}

}  // namespace
}  // namespace zsql

namespace zsql {
namespace {

// Every token prefix of every corpus statement, read in every dialect (a long run: only when
// ZSQL_FUZZ_PREFIXES is set; its value is the seed for the written dialect).
TEST(FuzzPipeline, EveryPrefixInEveryDialect) {
  const uint64_t seed = env_u64("ZSQL_FUZZ_PREFIXES", 0);
  if (!seed) GTEST_SKIP() << "ZSQL_FUZZ_PREFIXES not set";
  const uint64_t slow_ms = env_u64("ZSQL_FUZZ_SLOW_MS", 0);
  std::mt19937_64 rng(seed);
  for (const auto& base : load_corpus()) {
    auto toks = rough_tokens(base);
    for (size_t n = 0; n <= toks.size(); ++n) {
      std::vector<std::string> prefix(toks.begin(), toks.begin() + n);
      std::string sql = join(prefix);
      for (int d = 0; d < kDialectCount; ++d) {
        auto write = static_cast<DialectType>(rng() % kDialectCount);
        auto level = static_cast<UnsupportedLevel>(rng() % 4);
        auto t0 = std::chrono::steady_clock::now();
        run_one(sql, static_cast<DialectType>(d), write, level, rng() % 2, false);
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
        if (slow_ms && (uint64_t)ms > slow_ms)
          std::fprintf(stderr, "SLOW %lld ms: read=%d write=%d [%s]\n", (long long)ms, d, (int)write, sql.c_str());
      }
    }
  }
}

}  // namespace
}  // namespace zsql

namespace zsql {
namespace {

// Every function name the registry knows, called with 0 to 4 arguments of several kinds, read
// in every dialect and written in another. Transforms that take arguments apart by position
// must cope with too few, too many and oddly typed ones.
TEST(FuzzPipeline, EveryKnownFunctionWithOddArguments) {
  auto built = build_function_registry_tables(builtin_function_registry_lists());
  ASSERT_TRUE(built.ok());
  const auto& t = built.value();
  std::vector<std::string> names;
  for (const auto& e : t.function_name_registry) names.emplace_back(e.first);
  for (const auto& e : t.typed_dispatch_groups) names.emplace_back(e.first);
  for (const auto& e : t.parser_dispatch_specs) names.emplace_back(e.first);
  for (const auto& e : t.canonical_typed_function_specs) names.emplace_back(e.first);
  for (const auto& e : t.typed_function_aliases) names.emplace_back(e.first);
  t.no_paren_function_names.for_each([&](std::string_view n) { names.emplace_back(n); });
  t.aggregate_function_names.for_each([&](std::string_view n) { names.emplace_back(n); });
  const char* const args[] = {"", "a", "a, b", "1, 'x', NULL", "*", "DISTINCT a", "a, b, c, d",
                              "'2020-01-01', 1", "day, a, b", "a ORDER BY b", "x -> x", "a AS INT"};
  const uint64_t seed = env_u64("ZSQL_FUZZ_SEED", 1);
  const bool all = std::getenv("ZSQL_FUZZ_ALL_FUNCTIONS") != nullptr;
  std::mt19937_64 rng(seed);
  for (const auto& name : names) {
    for (const char* a : args) {
      std::string sql = "SELECT " + name + "(" + a + ")";
      int reads = all ? kDialectCount : 2;
      for (int k = 0; k < reads; ++k) {
        auto read = static_cast<DialectType>(all ? k : rng() % kDialectCount);
        for (int w = 0; w < (all ? kDialectCount : 2); ++w) {
          auto write = static_cast<DialectType>(all ? w : rng() % kDialectCount);
          run_one(sql, read, write, static_cast<UnsupportedLevel>(rng() % 4), rng() % 2, false);
        }
      }
    }
    run_one("SELECT " + name, static_cast<DialectType>(rng() % kDialectCount),
            static_cast<DialectType>(rng() % kDialectCount), UnsupportedLevel::Warn, false, false);
  }
}

}  // namespace
}  // namespace zsql

namespace zsql {
namespace {

// A long run of opening brackets or braces used to recurse once per character (seconds for
// 100 KB of `{`); it now stops at the nesting limit like parentheses do.
TEST(FuzzPipeline, DeepBracketsAndBracesStopAtTheNestingLimit) {
  for (char open : {'[', '{'}) {
    for (DialectType d : {DialectType::Generic, DialectType::DuckDB, DialectType::ClickHouse}) {
      std::string sql = "SELECT " + std::string(100000, open);
      auto t0 = std::chrono::steady_clock::now();
      auto out = run_transpile(dialect_for_type(d), sql, dialect_for_type(d), TranspileOptions{});
      auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
      ASSERT_FALSE(out.ok()) << open;
      EXPECT_LT(ms, 2000) << open << " " << (int)d;
    }
    // Shallow array nesting still reads.
    std::string shallow = "SELECT " + std::string(20, '[') + "1" + std::string(20, ']');
    EXPECT_TRUE(run_transpile(dialect_for_type(DialectType::DuckDB), shallow, dialect_for_type(DialectType::DuckDB),
                              TranspileOptions{})
                    .ok());
  }
}

}  // namespace
}  // namespace zsql

namespace zsql {
namespace {

// SHOW followed by a long run of words re-joined every word read so far at each step
// (15 s for 100 KB); now linear.
TEST(FuzzPipeline, LongShowIsLinear) {
  std::string sql = "SHOW TABLES";
  for (int i = 0; i < 20000; ++i) sql += " CASE WHEN";
  for (DialectType d : {DialectType::Generic, DialectType::DataFusion, DialectType::MySQL}) {
    auto t0 = std::chrono::steady_clock::now();
    (void)run_transpile(dialect_for_type(d), sql, dialect_for_type(DialectType::Trino), TranspileOptions{});
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(ms, 2000) << (int)d;
  }
}

}  // namespace
}  // namespace zsql
