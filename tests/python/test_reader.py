"""Trees given as node dicts: the conversion of Python values and the reading of the nodes, through
`generate` (which reads every dict it is given)."""
import threading

import pytest

import _zalvorin_sql as z

PREFIX = "Failed to decode AST expression: "

ROUND_TRIP_SQL = [
    ("SELECT a + 1 AS x, CAST(b AS DECIMAL(10, 2)) FROM t AS u WHERE c IS NULL ORDER BY 1 DESC", "generic"),
    ("WITH q AS (SELECT 1) SELECT * FROM q UNION ALL SELECT 2", "postgres"),
    ("SELECT INTERVAL '1' DAY, x::INT[] FROM a JOIN b ON a.id = b.id", "postgres"),
    ("INSERT INTO t (a, b) VALUES (1, 'x'), (2, NULL)", "mysql"),
    ("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(20) NOT NULL DEFAULT 'n')", "generic"),
    ("SELECT ARRAY_AGG(DISTINCT x ORDER BY y) FILTER (WHERE z > 0) OVER (PARTITION BY k) FROM t", "duckdb"),
    ("UPDATE t SET a = 1 WHERE b IN (SELECT c FROM d)", "snowflake"),
    ("SELECT CASE WHEN a THEN 'x' ELSE 'y' END, COALESCE(a, b, c) FROM t LIMIT 10 OFFSET 5", "bigquery"),
]


def error_of(ast):
    with pytest.raises(z.GenerateError) as info:
        z.generate(ast)
    return str(info.value)


@pytest.mark.parametrize("sql,dialect", ROUND_TRIP_SQL)
def test_node_dicts_read_back_to_the_same_sql(sql, dialect):
    for node in z.parse(sql, dialect):
        d = node.to_dict()
        assert z.generate(d, dialect) == z.generate(node, dialect)
        assert z.generate([d, node], dialect) == z.generate(node, dialect) * 2


def test_tuples_and_lists_are_both_arrays():
    ident = {"identifier": ("a", False)}
    assert z.generate(ident) == z.generate({"identifier": ["a", False]}) == ["a"]
    assert z.generate({"identifier": {"name": "b", "quoted": True, "trailing_comments": ()}}) == ['"b"']


@pytest.mark.parametrize(
    "ast,message",
    [
        ({1: None}, "dict keys must have type str"),
        ({"null": {1, 2}}, "unsupported type set"),
        ({"null": b"x"}, "unsupported type bytes"),
        ({"null": object()}, "unsupported type object"),
        ({"null": 1 << 70}, "integer out of range: a number must fit in 64 bits"),
        ({"select": 5}, "invalid type: integer `5`, expected struct Select; original error: "
                        "invalid type: integer `5`, expected struct Select"),
        ({"braced_wildcard": "null"}, "invalid type: unit variant, expected newtype variant; original error: "
                                      "invalid type: unit variant, expected newtype variant"),
        ({"identifier": {"name": "a", "quoted": 1.5}},
         "invalid type: floating point `1.5`, expected a boolean; original error: "
         "invalid type: floating point `1.5`, expected a boolean"),
        ({"identifier": {"name": -7, "quoted": True}},
         "invalid type: integer `-7`, expected a string; original error: invalid type: integer `-7`, expected a string"),
    ],
)
def test_bad_dicts_raise_generate_error_with_the_reader_text(ast, message):
    assert error_of(ast) == PREFIX + message


def test_list_items_name_their_own_prefix():
    node = z.parse_one("SELECT 1")
    text = error_of([node, node.to_dict(), 1])
    assert text.startswith("Failed to decode AST expression list item: invalid type: integer `1`")


def test_cycles_are_refused_not_followed():
    loop = {"null": None}
    loop["again"] = loop
    assert error_of(loop) == PREFIX + "cyclic structure: a container holds itself"
    items = []
    items.append(items)
    assert error_of({"array": {"expressions": items}}) == PREFIX + "cyclic structure: a container holds itself"
    # The same container twice, side by side, is no cycle.
    shared = {"null": None}
    assert z.generate({"array": {"expressions": [shared, shared]}}) == ["ARRAY(NULL, NULL)"]


def test_older_shapes_are_repaired():
    assert z.generate({}) == ["NULL"]
    assert z.generate({"null": {}}) == ["NULL"]
    column = z.parse_one("c").to_dict()
    assert z.generate({"is_null": [column]}) == ["c IS NULL"]
    assert z.generate({"not": {"this": {"is_null": [column]}}}) == ["NOT c IS NULL"]


def test_non_finite_floats_read_as_null():
    assert z.generate({"null": float("nan")}) == ["NULL"]


def deep_dict(depth):
    node = {"null": None}
    for _ in range(depth):
        node = {"not": {"this": node}}
    return node


def test_a_very_deep_dict_fails_cleanly():
    text = error_of(deep_dict(100_000))
    assert "E_GUARD_AST_DEPTH_EXCEEDED" in text


def test_deep_dicts_on_a_thread_with_a_small_stack():
    results = []

    def work():
        try:
            z.generate(deep_dict(20_000))
        except z.GenerateError as e:
            results.append(str(e))

    old = threading.stack_size(256 * 1024)
    try:
        t = threading.Thread(target=work)
        t.start()
        t.join()
    finally:
        threading.stack_size(old)
    assert len(results) == 1 and "E_GUARD_AST_DEPTH_EXCEEDED" in results[0]
