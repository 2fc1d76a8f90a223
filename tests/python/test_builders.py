import pytest

import _zalvorin_sql as z


def sql(node):
    (text,) = z.generate(node)
    return text


@pytest.mark.parametrize(
    "build, expected",
    [
        (lambda: z.select(), "SELECT"),
        (lambda: z.select("a, b", "c"), "SELECT a, b, c"),
        (lambda: z.column("c", "db.t"), "db.t.c"),
        (lambda: z.col("my col"), '"my col"'),
        (lambda: z.table_("a.b"), "a.b"),
        (lambda: z.lit("x"), "'x'"),
        (lambda: z.condition("x"), "x"),
        (lambda: z.condition("a, b"), "a"),
        (lambda: z.lit(1.0), "1"),
        (lambda: z.lit(True), "TRUE"),
        (lambda: z.lit(None), "NULL"),
        (lambda: z.lit(-1), "-1"),
        (lambda: z.lit(2**63), "9223372036854775808"),
        (lambda: z.and_("a", "b", "c"), "a AND b AND c"),
        (lambda: z.or_("a"), "a"),
        (lambda: z.not_("a"), "NOT a"),
        (lambda: z.alias_("a + 1", "my x"), 'a + 1 AS "my x"'),
        (lambda: z.func("count", "x"), "COUNT(x)"),
        (lambda: z._builder_builtin("count_star"), "COUNT(*)"),
        (lambda: z._builder_builtin("substring", "s", 1), "SUBSTRING(s, 1)"),
        (lambda: z.extract("year", "d"), "EXTRACT(YEAR FROM d)"),
        (lambda: z.update("t", {"a": "x", "b": 1}, where="id = 1"), "UPDATE t SET a = 'x', b = 1 WHERE id = 1"),
        (lambda: z.delete("t", where="a = 1"), "DELETE FROM t WHERE a = 1"),
        (lambda: z.insert("VALUES (1, 2)", "t", columns=["a", "b"]), "INSERT INTO t (a, b) VALUES (1, 2)"),
        (lambda: z.insert("SELECT 1", "t"), "INSERT INTO t SELECT 1"),
        (lambda: z.union("SELECT 1", "SELECT 2"), "SELECT 1 UNION SELECT 2"),
        (lambda: z.intersect(z.select("1"), "SELECT 2", distinct=False), "SELECT 1 INTERSECT ALL SELECT 2"),
        (lambda: z.convert("a", copy=False), "'a'"),
    ],
)
def test_module_builders(build, expected):
    assert sql(build()) == expected


def test_func_keeps_the_name_as_given():
    assert z.func("count", "x").to_dict()["function"]["name"] == "count"
    assert "count" in z._builder_builtin("count", "x").to_dict()


def test_column_forms_agree():
    assert z.column("c", "db.t") == z.column("db.t.c") == z.col("db.t.c")


@pytest.mark.parametrize(
    "call, exc, message",
    [
        (lambda: z.and_(), ValueError, "at least one expression is required"),
        (lambda: z.lit([1]), TypeError, "unsupported builder expression input: list"),
        (lambda: z.lit(b"x"), TypeError, "unsupported builder expression input: bytes"),
        (lambda: z.lit(10**400), TypeError, "unsupported builder expression input: int"),
        (lambda: z.select("a", copy=False), NotImplementedError,
         "copy=False is not supported; Zalvorin builder expressions are immutable"),
        (lambda: z._builder_builtin("UPPER"), ValueError, "unknown builder function: UPPER"),
        (lambda: z._builder_builtin("upper"), z.ZalvorinError, "Invalid input: Upper expects 1 argument(s), got 0"),
        (lambda: z.select("a", dialect="nope"), z.ZalvorinError, "Invalid input: unknown dialect: nope"),
        (lambda: z.insert(1, "t"), z.ZalvorinError, "Invalid input: insert query requires a query expression"),
        (lambda: z.union("a", "SELECT 1"), z.ZalvorinError, "Invalid input: set operations require query expressions"),
        (lambda: z.select("a +"), z.ParseError, None),
        (lambda: z.convert(1, copy=1), TypeError, None),
        (lambda: z.insert("SELECT 1", "t", columns="ab"), TypeError, None),
    ],
)
def test_builder_errors(call, exc, message):
    with pytest.raises(exc) as info:
        call()
    if message is not None:
        assert str(info.value) == message
