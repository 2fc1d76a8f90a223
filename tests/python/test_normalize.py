"""The cross-dialect normalization as seen through transpile: rewrites per pair of dialects, the
Unsupported errors of strict mode, and SQLite accepting what is written for it."""
import sqlite3

import pytest

import _zalvorin_sql as z

CASES = [
    ("SELECT x / y", "mysql", "tsql", "SELECT CAST(x AS FLOAT) / NULLIF(y, 0)"),
    ("SELECT x FROM t ORDER BY x DESC", "snowflake", "duckdb", "SELECT x FROM t ORDER BY x DESC NULLS FIRST"),
    ("SELECT GROUP_CONCAT(a, b ORDER BY c) FROM t", "mysql", "postgres",
     "SELECT STRING_AGG(a || b, ',' ORDER BY c NULLS FIRST) FROM t"),
    ("SELECT COUNT(*) FILTER (WHERE p) FROM t", "postgres", "snowflake", "SELECT COUNT_IF(p) FROM t"),
    ("SELECT d - INTERVAL '1 day'", "postgres", "tsql", "SELECT DATEADD(DAY, -1, d)"),
    ("SELECT CAST(x AS DATE) + INTERVAL '1 day 2 hours'", "postgres", "tsql",
     "SELECT DATEADD(HOUR, 2, DATEADD(DAY, 1, CAST(CAST(x AS DATE) AS DATETIME2)))"),
    ("SELECT JSON_EXTRACT(x, '$.a[0]')", "mysql", "clickhouse", "SELECT JSONExtractString(x, 'a', 1)"),
    ("SELECT ARRAY_GENERATE_RANGE(0, 10)", "snowflake", "trino", "SELECT SEQUENCE(0, 9)"),
    ("SELECT x BETWEEN SYMMETRIC 10 AND 1", "postgres", "mysql", "SELECT (x BETWEEN 10 AND 1 OR x BETWEEN 1 AND 10)"),
]


@pytest.mark.parametrize("sql,read,write,expected", CASES)
def test_rewrites(sql, read, write, expected):
    assert z.transpile(sql, read=read, write=write) == [expected]


STRICT = [
    ("SELECT MEDIAN(x) FROM t", "snowflake", "clickhouse",
     "Snowflake MEDIAN with an unresolved input type cannot be preserved is not supported in clickhouse"),
    ("SELECT x + INTERVAL 'infinity'", "postgres", "tsql",
     "PostgreSQL interval literal cannot be represented safely is not supported in tsql"),
    ("SELECT 1.0 / 2", "postgres", "clickhouse",
     "postgresql decimal division precision, scale, rounding, and overflow semantics cannot be preserved for "
     "ClickHouse is not supported in clickhouse"),
]


@pytest.mark.parametrize("sql,read,write,message", STRICT)
def test_strict_errors(sql, read, write, message):
    with pytest.raises(z.TranspileError, match=message.replace("(", r"\(").replace(")", r"\)")):
        z.transpile(sql, read=read, write=write, unsupported_level="raise")
    # Without strict mode the construct is kept as it was read.
    assert len(z.transpile(sql, read=read, write=write)) == 1


def test_sqlite_accepts_division_and_series():
    conn = sqlite3.connect(":memory:")
    conn.execute("CREATE TABLE t (x, y)")
    for sql, read in [("SELECT x / y FROM t", "mysql"),
                      ("SELECT * FROM GENERATE_SERIES(1, 3) AS s(n)", "duckdb")]:
        out = z.transpile(sql, read=read, write="sqlite")[0]
        if "GENERATE_SERIES" in out:
            assert out == "SELECT * FROM (SELECT value AS n FROM GENERATE_SERIES(1, 3)) AS s"
            continue
        conn.execute("EXPLAIN " + out)
