import pytest

import _zalvorin_sql as z


# ---- refusals of the cross-dialect step reach Python as TranspileError ----

@pytest.mark.parametrize(
    "sql, read, write, level, message",
    [
        (
            "SELECT * FROM t WHERE a SIMILAR TO 'x%'",
            "postgres",
            "mssql",
            "raise",
            "Unsupported: regular expression predicates is not supported in tsql",
        ),
        (
            "SELECT CURRENT_TIMESTAMP() FROM t LEFT JOIN u ON t.id = u.id",
            "snowflake",
            "clickhouse",
            "immediate",
            "Unsupported: ClickHouse outer joins require the target setting join_use_nulls = 1 to preserve "
            "unmatched-row NULL semantics is not supported in clickhouse",
        ),
        (
            "SELECT DISTINCT ON (a) a FROM t",
            None,
            None,
            "raise",
            "Unsupported: DISTINCT ON is not supported in generic",
        ),
        (
            "SELECT FORMAT('%I', t)",
            "postgres",
            "fabric",
            "warn",
            "Unsupported: PostgreSQL format() (unsupported format specifier %I) is not supported in fabric",
        ),
    ],
)
def test_refused_statements(sql, read, write, level, message):
    with pytest.raises(z.TranspileError) as info:
        z.transpile(sql, read=read, write=write, unsupported_level=level)
    assert str(info.value) == message


def test_semantic_loss_checks_are_silent_below_raise():
    sql = "SELECT * FROM t WHERE a SIMILAR TO 'x%'"
    for level in ("ignore", "warn"):
        assert len(z.transpile(sql, read="postgres", write="tsql", unsupported_level=level)) == 1


@pytest.mark.parametrize(
    "sql, expected",
    [
        ("SELECT COUNT(*) FROM t", "SELECT COUNT_BIG(*) FROM t"),
        ("SELECT * FROM t WHERE flag", "SELECT * FROM t WHERE flag <> 0"),
        ("SELECT SUM(x) FILTER (WHERE x > 0) FROM t", "SELECT SUM(CASE WHEN x > 0 THEN x END) FROM t"),
        ("SELECT json_array_elements('[1,2]')", "SELECT value FROM OPENJSON('[1,2]')"),
        ("SELECT FORMAT('Hello %s', name)", "SELECT CONCAT('Hello ', name)"),
    ],
)
def test_postgres_to_tsql(sql, expected):
    assert z.transpile(sql, read="postgres", write="tsql") == [expected]
