import pytest

import _zalvorin_sql as z


@pytest.mark.parametrize(
    "sql, kwargs, expected",
    [
        ("SELECT a AS b FROM t ORDER BY a ASC", {}, "SELECT a AS b FROM t ORDER BY a"),
        ("SELECT CAST('abc' AS TEXT) FROM t", {}, "SELECT 'abc' FROM t"),
        ("a OR (b AND c)", {}, "(a OR b) AND (a OR c)"),
        ("1 + 2 = 3", {}, "TRUE"),
        ("", {}, ""),
        ("SELECT 1; SELECT 2", {}, "SELECT 1;\nSELECT 2"),
        ("SELECT a FROM t LIMIT 1", {"dialect": "duckdb", "read": "tsql"}, "SELECT TOP 1 a FROM t"),
    ],
)
def test_optimize(sql, kwargs, expected):
    assert z.optimize(sql, **kwargs) == expected


def test_optimize_errors():
    with pytest.raises(ValueError, match="Unknown dialect: nope"):
        z.optimize("SELECT 1", dialect="nope")
    with pytest.raises(z.ParseError):
        z.optimize("SELECT (")
