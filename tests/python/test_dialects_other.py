"""SQL written for SQLite by the dialect rewrites is accepted by SQLite itself."""
import sqlite3

import pytest

import _zalvorin_sql as z

# Queries in their own dialects, covering the rewrites that run when SQLite is written.
QUERIES = [
    ("SELECT NVL(a, b), IFNULL(a, c), LEN(s), CHARINDEX('x', s), CHARINDEX('x', s, 3) FROM t", 'tsql'),
    ('SELECT ISNULL(a, 0), SUBSTRING(s, 1, 2), UPPER(s) FROM t', 'tsql'),
    ('SELECT TOP 5 a FROM t ORDER BY a', 'tsql'),
    ('SELECT DATEDIFF(day, a, b), DATEDIFF(hour, a, b) FROM t', 'tsql'),
    ("SELECT a FROM t WHERE a ILIKE 'x%'", 'postgres'),
    ('SELECT a / b, a % b, RANDOM(), GREATEST(a, b), LEAST(a, b) FROM t', 'postgres'),
    ("SELECT EXTRACT(YEAR FROM d), EXTRACT(DOW FROM d), DATE_TRUNC('month', d), DATE_TRUNC('day', d) FROM t", 'postgres'),
    ("SELECT TRIM(LEADING 'x' FROM s), TRIM(TRAILING 'y' FROM s), TRIM(s) FROM t", 'postgres'),
    ("SELECT STRING_AGG(s, ',') FROM t", 'postgres'),
    ('SELECT a FROM t WHERE a IS DISTINCT FROM b', 'postgres'),
    ('SELECT COUNT_IF(a > 1), ANY_VALUE(b) FROM t', 'snowflake'),
    ("SELECT IFF(a > 1, 'x', 'y'), NVL(a, b) FROM t", 'snowflake'),
    ("SELECT GROUP_CONCAT(a SEPARATOR ',') FROM t GROUP BY b", 'mysql'),
    ('SELECT a DIV b, a MOD b, IFNULL(a, b) FROM t', 'mysql'),
    ("SELECT INSTR(s, 'a'), LOCATE('a', s), LOCATE('a', s, 2) FROM t", 'mysql'),
    ("SELECT IF(a > 1, 'x', 'y'), CONCAT(a, b, c) FROM t", 'mysql'),
    ('SELECT a FROM t GROUP BY a ORDER BY a', 'bigquery'),
    ('SELECT CAST(a AS STRING), CAST(b AS INT64), IF(a > 1, 1, 0) FROM t', 'bigquery'),
    ('SELECT NVL(a, b), COALESCE(a, b, c) FROM t', 'spark'),
    ('SELECT a || b, CAST(a AS VARCHAR) FROM t', 'hive'),
    ("SELECT STRPOS(s, 'x'), TRY_CAST(a AS INTEGER) FROM t", 'presto'),
    ('SELECT TRY_CAST(a AS INTEGER) FROM t', 'trino'),
    ('SELECT a FROM t WHERE a NOT IN (1, 2) AND b IS NOT NULL', 'clickhouse'),
    ('SELECT IIF(a > 1, 1, 0), GROUP_CONCAT(a), SUBSTR(s, 1, 2) FROM t', 'sqlite'),
    ('SELECT NVL(a, b), TRUNC(d) FROM t', 'oracle'),
    ("SELECT NVL2(a, b, c), DECODE(a, 1, 'x', 'y') FROM t", 'oracle'),
    ('SELECT NVL(a, b) FROM t', 'teradata'),
    ("SELECT LOGICAL_OR(a), BOOL_AND(b), STRING_AGG(c, ',') FROM t", 'duckdb'),
    ('SELECT GETDATE(), LEN(s), NVL(a, b, c) FROM t', 'redshift'),
    ("SELECT IFNULL(a, b), NOW(), STRPOS(s, 'x') FROM t", 'doris'),
    ('SELECT IFNULL(a, b), NOW() FROM t', 'starrocks'),
    ('SELECT IFNULL(a, b), NOW() FROM t', 'tidb'),
    ('SELECT IFNULL(a, b) FROM t', 'singlestore'),
    ('SELECT COALESCE(a, b), NOW() FROM t', 'cockroachdb'),
    ('SELECT COALESCE(a, b) FROM t', 'materialize'),
    ('SELECT COALESCE(a, b) FROM t', 'risingwave'),
    ('SELECT a % b FROM t WHERE b = 1', 'druid'),
    ('SELECT a || b FROM t', 'solr'),
    ('SELECT IFNULL(a, b) FROM t', 'tableau'),
    ('SELECT a FROM t', 'drill'),
    ('SELECT a FROM t', 'dremio'),
    ('SELECT a FROM t', 'datafusion'),
    ('SELECT a + 1 AS total FROM t WHERE a > 5', 'exasol'),
    ('SELECT NVL(a, b) FROM t', 'athena'),
    ('SELECT NVL(a, b) FROM t', 'dune'),
    ('SELECT NVL(a, b), a || b FROM t', 'databricks'),
    ('SELECT ISNULL(a, b) FROM t', 'fabric'),
    ('SELECT a FROM t', 'generic'),
]


@pytest.mark.parametrize("sql, read", QUERIES)
def test_sqlite_accepts_output(sql, read):
    out = z.transpile(sql, read=read, write="sqlite")
    assert out
    conn = sqlite3.connect(":memory:")
    conn.execute("CREATE TABLE t (a, b, c, d, s)")
    for statement in out:
        conn.execute("EXPLAIN " + statement)


ALL_DIALECTS = {
    "generic", "athena", "bigquery", "clickhouse", "cockroachdb", "databricks", "datafusion", "doris",
    "dremio", "drill", "druid", "duckdb", "dune", "exasol", "fabric", "hive", "materialize", "mysql",
    "oracle", "postgres", "presto", "redshift", "risingwave", "singlestore", "snowflake", "solr", "spark",
    "sqlite", "starrocks", "tableau", "teradata", "tidb", "trino", "tsql",
}


def test_queries_come_from_every_dialect():
    assert {read for _, read in QUERIES} == ALL_DIALECTS
