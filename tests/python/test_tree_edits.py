import dataclasses

import pytest

import _zalvorin_sql as z


def sql(node):
    (text,) = z.generate(node)
    return text


@pytest.mark.parametrize(
    "query, edit, expected",
    [
        ("SELECT a FROM t", lambda n: z.set_limit(n, 10), "SELECT a FROM t LIMIT 10"),
        ("SELECT a FROM t LIMIT 100", lambda n: z.set_limit(n, 5), "SELECT a FROM t LIMIT 5"),
        ("SELECT a FROM t", lambda n: z.set_limit(n, True), "SELECT a FROM t LIMIT 1"),
        ("SELECT a FROM t", lambda n: z.set_limit(n, 2**64 - 1), "SELECT a FROM t LIMIT 18446744073709551615"),
        ("SELECT a FROM t UNION SELECT b FROM u", lambda n: z.set_offset(n, 3),
         "SELECT a FROM t UNION SELECT b FROM u OFFSET 3"),
        ("INSERT INTO t VALUES (1)", lambda n: z.set_limit(n, 1), "INSERT INTO t VALUES (1)"),
        ("SELECT a FROM t ORDER BY b", lambda n: z.set_order_by(n, [z.parse_one("c"), z.parse_one("d")]),
         "SELECT a FROM t ORDER BY c, d"),
        ("SELECT a.x FROM a JOIN s.a AS k ON a.id = k.id", lambda n: z.rename_tables(n, {"a": "b"}),
         "SELECT b.x FROM b JOIN s.b AS k ON b.id = k.id"),
        ("SELECT * FROM a, A", lambda n: z.rename_tables(n, {"a": "b"}), "SELECT * FROM b, A"),
        ("SELECT * FROM a, c AS x", lambda n: z.rename_tables(n, {"a": "b", "c": "d"}, alias_renamed_tables=True),
         "SELECT * FROM b AS b, d AS x"),
        ("SELECT * FROM c AS x", lambda n: z.rename_tables(n, {"c": "d"}, alias_renamed_tables=True,
                                                            preserve_existing_aliases=False),
         "SELECT * FROM d AS d"),
        ("SELECT * FROM s.a", lambda n: z.rename_tables(n, {"s.a": "b"}), "SELECT * FROM s.a"),
    ],
)
def test_edits(query, edit, expected):
    node = z.parse_one(query)
    before = sql(node)
    assert sql(edit(node)) == expected
    assert sql(node) == before  # the caller's object is never changed


def test_shapes_follow_the_input():
    a, b = z.parse_one("SELECT 1"), z.parse_one("SELECT 2")
    out = z.set_limit([a, b], 3)
    assert isinstance(out, list) and [sql(x) for x in out] == ["SELECT 1 LIMIT 3", "SELECT 2 LIMIT 3"]
    assert z.set_limit([], 3) == []


def test_node_dicts_are_read():
    try:
        out = z.set_limit(z.parse_one("SELECT 1").to_dict(), 4)
    except z.GenerateError as e:
        if "not available yet" in str(e):
            pytest.skip("the tree reader is not built yet")
        raise
    assert sql(out) == "SELECT 1 LIMIT 4"


@pytest.mark.parametrize(
    "call, exc, message",
    [
        (lambda: z.set_limit(z.parse_one("SELECT 1"), -1), OverflowError, None),
        (lambda: z.set_limit("SELECT 1", 1), z.GenerateError,
         "AST must be an Expression, a dict (single expression), or a list of Expressions/dicts"),
        (lambda: z.set_order_by(z.parse_one("SELECT 1"), "a"), z.GenerateError,
         "AST must be an Expression, a dict (single expression), or a list of Expressions/dicts"),
        (lambda: z.rename_tables(z.parse_one("SELECT 1"), {"a": 1}), RuntimeError, "Failed to decode table mapping: "),
        (lambda: z.rename_tables(z.parse_one("SELECT 1"), {}, alias_renamed_tables=1), TypeError, None),
    ],
)
def test_errors(call, exc, message):
    with pytest.raises(exc) as info:
        call()
    if message:
        assert str(info.value).startswith(message)


def test_mapping_forms():
    @dataclasses.dataclass
    class Renames:
        a: str = "b"

    node = z.parse_one("SELECT * FROM a")
    assert sql(z.rename_tables(node, Renames())) == "SELECT * FROM b"
    assert sql(z.rename_tables(node, {})) == "SELECT * FROM a"


@pytest.mark.parametrize(
    "query, kwargs, expected",
    [
        ("SELECT a FROM t", {"db": "d", "catalog": "c"}, "SELECT a FROM c.d.t AS t"),
        ("SELECT a FROM s.t", {"db": "d", "catalog": "c"}, "SELECT a FROM c.s.t AS t"),
        ("SELECT a FROM t", {"db": "mydb", "dialect": "snowflake"}, "SELECT a FROM MYDB.t AS T"),
        ("SELECT a FROM t", {"db": "MyDb", "dialect": "mysql"}, "SELECT a FROM MyDb.t AS t"),
        ("SELECT t.a FROM t JOIN u AS x ON t.id = x.id", {"canonicalize_table_aliases": True},
         "SELECT _0.a FROM t AS _0 JOIN u AS _1 ON _0.id = _1.id"),
        ("SELECT t.a + 1 FROM t", {"canonicalize_table_aliases": True, "alias_prefix": ""}, "SELECT _0.a + 1 FROM t AS _0"),
        ("SELECT * FROM (SELECT a FROM t UNION SELECT a FROM u)", {},
         "SELECT a FROM t AS t UNION SELECT a FROM u AS u"),
        ("SELECT * FROM (SELECT a FROM t UNION SELECT a FROM u)", {"normalize_set_operation_subqueries": False},
         "SELECT * FROM (SELECT a FROM t AS t UNION SELECT a FROM u AS u) AS _0"),
        ("(SELECT a FROM t) UNION (SELECT b FROM u)", {},
         "SELECT * FROM (SELECT a FROM t AS t) AS _0 UNION SELECT * FROM (SELECT b FROM u AS u) AS _1"),
        ("WITH c AS (SELECT 1) SELECT * FROM c, t", {"db": "d"}, "WITH c AS (SELECT 1) SELECT * FROM c AS c, d.t AS t"),
        ("INSERT INTO t VALUES (1)", {"db": "d"}, "INSERT INTO t VALUES (1)"),
    ],
)
def test_qualify_tables(query, kwargs, expected):
    assert sql(z.qualify_tables(z.parse_one(query), **kwargs)) == expected


def test_qualify_tables_errors():
    with pytest.raises(ValueError, match="Unknown dialect: nope"):
        z.qualify_tables(z.parse_one("SELECT 1"), dialect="nope")
    with pytest.raises(z.GenerateError):
        z.qualify_tables("SELECT 1", dialect="nope")
    with pytest.raises(TypeError):
        z.qualify_tables(z.parse_one("SELECT 1"), alias_prefix=None)
