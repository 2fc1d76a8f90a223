"""DuckDB, T-SQL, Fabric and Snowflake rewrites through the module's transpile, in both directions."""
import pytest

import _zalvorin_sql as z

CASES = [
    ("SELECT COALESCE(a, b), LENGTH(s), LN(x) FROM t", "postgres", "tsql",
     "SELECT ISNULL(a, b), LEN(s), LOG(x) FROM t"),
    ("SELECT STRPOS(s, 'b') FROM t", "postgres", "tsql", "SELECT CHARINDEX('b', s) FROM t"),
    ("SELECT LEN(s), ISNULL(a, b) FROM t", "tsql", "duckdb", "SELECT LENGTH(s), COALESCE(a, b) FROM t"),
    ("CREATE TABLE t (a TEXT, b BOOLEAN)", "postgres", "tsql", "CREATE TABLE t (a VARCHAR(MAX), b BIT)"),
    ("SELECT CAST(x AS TIMESTAMP) FROM t", "postgres", "fabric", "SELECT CAST(x AS DATETIME2(6)) FROM t"),
    ("SELECT IFF(c, a, b), DIV0(a, b) FROM t", "snowflake", "duckdb",
     "SELECT CASE WHEN c THEN a ELSE b END, CASE WHEN b = 0 AND NOT a IS NULL THEN 0 ELSE a / b END FROM t"),
    ("SELECT * FROM t WHERE x NOT IN (SELECT y FROM u)", "postgres", "snowflake",
     "SELECT * FROM t WHERE x <> ALL (SELECT y FROM u)"),
    ("SELECT TRANSFORM(a, x INT -> x + 1) FROM t", "snowflake", "snowflake",
     "SELECT TRANSFORM(a, x -> CAST(x AS INT) + 1) FROM t"),
]


@pytest.mark.parametrize("sql, read, write, expected", CASES)
def test_rewrites(sql, read, write, expected):
    assert z.transpile(sql, read=read, write=write) == [expected]


def test_template_query_is_parsed_per_call_with_its_own_argument():
    first = z.transpile("SELECT MINHASH(5, x) FROM t", read="snowflake", write="duckdb")[0]
    second = z.transpile("SELECT MINHASH(7, y) FROM t", read="snowflake", write="duckdb")[0]
    assert "LIST(x)" in first and "RANGE(0, 5)" in first
    assert "LIST(y)" in second and "RANGE(0, 7)" in second
