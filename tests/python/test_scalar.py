"""Scalar-function rewrites written for SQLite are accepted by SQLite itself."""
import sqlite3

import pytest

import _zalvorin_sql as z

# The columns every case may name.
COLUMNS = "a, b, c, d, e, h, n, s, x"

CASES = [
    ("SELECT DATEDIFF(s, e, 'month') FROM t", "sqlite", "JULIANDAY"),
    ("SELECT STR_POSITION(h, n) FROM t", "generic", "INSTR"),
    ("SELECT STR_POSITION(h, n, 3) FROM t", "generic", "IIF"),
    ("SELECT IS_ASCII(x) FROM t", "generic", "GLOB"),
    ("SELECT DATE_ADD(d, 5, 'month') FROM t", "generic", "DATE("),
    ("SELECT DATE_ADD(month, 5, d) FROM t", "generic", "DATE("),
    ("SELECT CURRENT_SCHEMA() FROM t", "postgres", "'main'"),
    ("SELECT SCHEMA_NAME() FROM t", "tsql", "'main'"),
    ("SELECT ARBITRARY(x) FROM t", "trino", "MAX("),
    ("SELECT NVL(a, b, c) FROM t", "oracle", "COALESCE"),
    ("SELECT DECODE(x, 1, 'one', NULL, 'none', 'other') FROM t", "oracle", "CASE"),
    ("SELECT NVL2(a, b, c) FROM t", "oracle", "CASE"),
    ("SELECT LIKE('a%', x) FROM t", "sqlite", "LIKE"),
    ("SELECT GREATEST(a, b, c) FROM t", "bigquery", "MAX("),
]


def explain_in_sqlite(sql):
    conn = sqlite3.connect(":memory:")
    try:
        conn.execute(f"CREATE TABLE t ({COLUMNS})")
        conn.execute("EXPLAIN " + sql)
    finally:
        conn.close()


@pytest.mark.parametrize("sql,read,marker", CASES)
def test_sqlite_accepts_the_rewrite(sql, read, marker):
    out = z.transpile(sql, read=read, write="sqlite")
    assert len(out) == 1
    assert marker in out[0], out[0]
    explain_in_sqlite(out[0])


def test_names_without_a_rule_pass_through():
    assert z.transpile("SELECT my_udf(a, b) FROM t", read="snowflake", write="duckdb") == ["SELECT MY_UDF(a, b) FROM t"]
