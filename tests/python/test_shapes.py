"""Query-shape rewrites written for SQLite are accepted by SQLite itself."""
import sqlite3

import pytest

import _zalvorin_sql as z

TABLES = {
    "t": "a, b, c, d, x, y, id, n, arr",
    "u": "a, b, id, x",
    "a": "id, x, y",
    "b": "id, x",
    "c": "id",
}

CASES = [
    ("SELECT DISTINCT ON (a) a, b FROM t ORDER BY a, b DESC", "postgres"),
    ("SELECT DISTINCT ON (a, b) * FROM t", "postgres"),
    ("SELECT a, b AS c, ROW_NUMBER() OVER (PARTITION BY a ORDER BY b) AS rn FROM t "
     "QUALIFY ROW_NUMBER() OVER (PARTITION BY a ORDER BY b) = 1", "snowflake"),
    ("SELECT a FROM t QUALIFY ROW_NUMBER() OVER (PARTITION BY a ORDER BY b DESC) = 1 OR a > 2", "duckdb"),
    ("SELECT * FROM t QUALIFY 1 = ROW_NUMBER() OVER (ORDER BY a) ORDER BY a LIMIT 3", "snowflake"),
    ("SELECT * FROM a SEMI JOIN b ON a.id = b.id ANTI JOIN c ON a.id = c.id WHERE a.x > 0 OR a.y", "postgres"),
    ("SELECT * FROM a FULL JOIN b ON a.id = b.id WHERE a.x = 1 OR b.x = 2", "mysql"),
    ("SELECT a FROM t UNION SELECT a FROM u ORDER BY a LIMIT 10", "clickhouse"),
    ("WITH q (m, k) AS (SELECT a, b FROM t) SELECT * FROM q", "bigquery"),
    ("SELECT * FROM (WITH q AS (SELECT 1 AS z) SELECT z FROM q) AS s", "spark"),
    ("SELECT SUM(x) OVER w FROM t WINDOW w AS (PARTITION BY a ORDER BY b)", "snowflake"),
    ("CREATE TABLE v (a VARCHAR(20), b CHAR(3), c BIT(1), d TIMESTAMPTZ, e TIMESTAMP, f NUMERIC(10, 2))", "postgres"),
    ("SELECT CAST(a AS VARCHAR(10)), CAST(b AS TIMESTAMP WITH TIME ZONE) FROM t", "postgres"),
    ("SELECT DISTINCT ON (a) a FROM (SELECT DISTINCT ON (b) b, a FROM t ORDER BY b DESC) AS s", "postgres"),
]


def explain_in_sqlite(sql):
    conn = sqlite3.connect(":memory:")
    try:
        for name, columns in TABLES.items():
            conn.execute(f"CREATE TABLE {name} ({columns})")
        conn.execute("EXPLAIN " + sql)
    finally:
        conn.close()


@pytest.mark.parametrize("sql,read", CASES)
def test_sqlite_accepts_rewritten_query(sql, read):
    (out,) = z.transpile(sql, read=read, write="sqlite")
    explain_in_sqlite(out)


def test_sqlite_column_defaults_become_strings():
    (out,) = z.transpile('CREATE TABLE v (a TEXT DEFAULT "none", b INT DEFAULT abs("n"))', read="sqlite", write="postgres")
    assert out == "CREATE TABLE v (a TEXT DEFAULT 'none', b INT DEFAULT ABS('n'))"
