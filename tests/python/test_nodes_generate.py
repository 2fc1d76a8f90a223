"""generate(), the reading of `ast` arguments, round trips, deep trees and threads."""
import os
import threading

import pytest

import _zalvorin_sql as z

DATA = os.path.join(os.path.dirname(__file__), "..", "data", "roundtrip")


def roundtrip_lines():
    """(dialect, input, canonical output) of the round-trip tables."""
    out = []
    for name in ("queries.txt", "ddl.txt"):
        with open(os.path.join(DATA, name), encoding="utf-8") as f:
            for line in f:
                line = line.rstrip("\n")
                if not line or line.startswith("#"):
                    continue
                line = line.split("  ## not:")[0]
                dialect = "generic"
                if line.startswith("["):
                    dialect, line = line[1:].split("] ", 1)
                sql, _, expected = line.partition(" ==> ")
                out.append((dialect, sql, expected or sql))
    return out


LINES = roundtrip_lines()
INPUTS = [sql for dialect, sql, _ in LINES if dialect == "generic"]


def parsed_or_skip(sql, dialect="generic"):
    try:
        return z.parse_one(sql, dialect)
    except z.ZalvorinError as e:
        if "not available yet" in str(e):
            pytest.skip("waits for another area")
        raise


def reader_available():
    try:
        z.generate({"null": None})
    except z.GenerateError:
        return False
    return True


needs_reader = pytest.mark.skipif(not reader_available(), reason="the tree reader is not built yet")

WRONG_AST = "AST must be an Expression, a dict (single expression), or a list of Expressions/dicts"


def test_roundtrip_lines_present():
    assert len(LINES) > 250 and len(INPUTS) > 150


@pytest.mark.parametrize("dialect,sql,expected", LINES)
def test_generate_roundtrip_tables(dialect, sql, expected):
    node = parsed_or_skip(sql, dialect)
    assert z.generate(node, dialect) == [expected]
    assert node.sql(dialect) == expected
    if dialect == "generic":
        # With both dialects generic, transpile is the same generation (no cross-dialect step).
        assert z.generate(node) == z.transpile(sql) == [str(node)]
    assert z.generate(node, dialect, pretty=True) == [node.sql(dialect, pretty=True)]


@pytest.mark.parametrize("dialect", ["tsql", "postgres", "mysql", "bigquery", "snowflake", "duckdb", "clickhouse"])
def test_generate_is_generation_only(dialect):
    # generate writes the tree it is given, with no cross-dialect step: the same text as `sql`.
    nodes = []
    for sql in INPUTS:
        try:
            nodes.append(z.parse_one(sql))
        except z.ZalvorinError:
            pass
    assert len(nodes) > 150
    assert z.generate(nodes, dialect) == [n.sql(dialect) for n in nodes]
    assert z.generate(nodes, dialect.upper(), pretty=True) == [n.sql(dialect, pretty=True) for n in nodes]


def test_generate_shapes():
    a, b = z.parse_one("SELECT 1"), z.parse_one("x + 1")
    assert z.generate(a) == ["SELECT 1"]
    assert z.generate([]) == []
    assert z.generate([a, b, a]) == ["SELECT 1", "x + 1", "SELECT 1"]
    # Objects read out of other objects are written as their own trees.
    assert z.generate(z.parse_one("SELECT a + 1 FROM t").expressions) == ["a + 1"]


@pytest.mark.parametrize("bad", [(1,), "SELECT 1", None, 1, 1.5, b"x", {1, 2}])
def test_generate_wrong_ast(bad):
    with pytest.raises(z.GenerateError) as e:
        z.generate(bad)
    assert str(e.value) == WRONG_AST


def test_generate_tuple_of_nodes_is_refused():
    node = z.parse_one("SELECT 1")
    with pytest.raises(z.GenerateError) as e:
        z.generate((node,))
    assert str(e.value) == WRONG_AST
    assert z.generate([node]) == ["SELECT 1"]


def test_generate_list_item_errors():
    node = z.parse_one("SELECT 1")
    for bad in ([node, 1], [node, "x"], [node, {"no_such_kind": {}}]):
        with pytest.raises(z.GenerateError) as e:
            z.generate(bad)
        assert str(e.value).startswith("Failed to decode AST expression list item: ")
    with pytest.raises(z.GenerateError) as e:
        z.generate({"no_such_kind": {}})
    assert str(e.value).startswith("Failed to decode AST expression: ")


def test_generate_arguments():
    node = z.parse_one("SELECT 1")
    with pytest.raises(TypeError):
        z.generate(node, None)
    with pytest.raises(TypeError):
        z.generate(node, pretty=1)
    with pytest.raises(TypeError):
        z.generate(node, "generic", False)
    with pytest.raises(TypeError):
        z.generate()
    # The dialect is checked before the ast.
    with pytest.raises(ValueError) as e:
        z.generate((1,), "Nope")
    assert str(e.value) == "Unknown dialect: Nope"


def test_generate_does_not_change_its_input():
    node = z.parse_one("SELECT a FROM t")
    before = node.to_dict()
    z.generate([node, node], "tsql")
    assert node.to_dict() == before and node.sql() == "SELECT a FROM t"


@needs_reader
@pytest.mark.parametrize("sql", INPUTS)
def test_generate_node_dicts(sql):
    node = parsed_or_skip(sql)
    assert z.generate(node.to_dict()) == z.generate(node)
    assert z.generate([node.to_dict(), node]) == z.generate(node) * 2


# ---------------------------------------------------------------------------------------------
# Deep trees: every member walks them without recursion or behind the stack guard.

DEPTH = 4000


@pytest.fixture(scope="module")
def deep():
    # ClickHouse allows trees up to 4096 levels.
    return z.parse_one("SELECT " + " + ".join(["1"] * DEPTH), "clickhouse")


def test_deep_tree_members(deep):
    add = deep.expressions[0]
    assert add.tree_depth == DEPTH - 1
    assert len(add.walk()) == 2 * DEPTH - 1
    assert len(add.walk("bfs")) == 2 * DEPTH - 1
    assert len(add.find_all("literal")) == DEPTH
    assert add == deep.expressions[0]
    assert len(add.flatten()) == DEPTH
    text = repr(add)
    assert text.count("Add(") == DEPTH - 1
    assert add.to_dict()["add"]["right"] == {"literal": {"literal_type": "number", "value": "1"}}
    assert deep.sql("clickhouse") == "SELECT " + " + ".join(["1"] * DEPTH)
    assert z.generate(deep, "clickhouse") == [deep.sql("clickhouse")]
    assert deep.args["expressions"]


def test_deep_parent_chain_is_released(deep):
    x = deep.expressions[0]
    for _ in range(DEPTH - 2):
        x = x.this
    assert x.depth == DEPTH - 1
    assert x.root().kind == "select"
    assert x.parent_select.kind == "select"
    del x  # releases the whole chain of parents


# ---------------------------------------------------------------------------------------------
# Threads


def test_threads_share_node_objects():
    node = z.parse_one("SELECT a, b + 1 AS c FROM t JOIN u ON t.id = u.id WHERE x > 2 ORDER BY a")
    expected = (node.sql("tsql"), repr(node), [n.kind for n in node.walk()])
    errors = []

    def work():
        try:
            for _ in range(100):
                mine = z.parse_one(node.sql())
                assert mine == node
                assert z.generate([node, mine], "tsql") == [expected[0]] * 2
                assert (node.sql("tsql"), repr(node), [n.kind for n in node.walk()]) == expected
        except Exception as e:  # reported below
            errors.append(e)

    threads = [threading.Thread(target=work) for _ in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert not errors


def test_small_thread_stacks(deep):
    # A deep tree read on a thread with a small stack: the stack guard moves deep work elsewhere.
    old = threading.stack_size(256 * 1024)
    try:
        results = []
        t = threading.Thread(target=lambda: results.append((deep.sql("clickhouse"), repr(deep), deep == deep.walk()[0])))
        t.start()
        t.join()
    finally:
        threading.stack_size(old)
    assert results and results[0][2]


# ---------------------------------------------------------------------------------------------
# Every member on every node of the round-trip statements


def every_member(node):
    kinds = (node.kind, node.key, node.name, node.alias, node.alias_or_name, node.output_name)
    assert all(isinstance(k, str) for k in kinds)
    assert isinstance(node.comments, list) and isinstance(node.tree_depth, int)
    for child in [node.this, node.expression, *node.expressions, *node.children()]:
        if child is not None:
            assert child.parent is node and child.depth == node.depth + 1
    flags = (node.is_string, node.is_number, node.is_int, node.is_star, node.is_leaf())
    assert all(isinstance(f, bool) for f in flags)
    assert node.type_ is None or type(node.type_) is z.DataType
    assert node.unnest() is node or node.kind == "paren"
    assert node.unalias() is node or node.kind == "alias"
    node.flatten()
    assert isinstance(repr(node), str) and isinstance(node.to_dict(), dict)
    args = node.args
    for key in args:
        node.arg(key)
        assert isinstance(node.text(key), str)
    try:
        text = node.sql()
    except z.GenerateError:
        pass  # a fragment that has no SQL text of its own in this dialect
    else:
        assert str(node) == text


@pytest.mark.parametrize("dialect,sql,expected", LINES)
def test_every_member_on_every_node(dialect, sql, expected):
    root = parsed_or_skip(sql, dialect)
    nodes = root.walk()
    assert nodes[0] == root
    for node in nodes:
        every_member(node)
    for child in root.children():
        every_member(child)
