"""annotate_types: statements as node dicts with inferred types filled in."""

import threading

import pytest

import _zalvorin_sql as z


def typed_nodes(tree):
    """(kind, data_type name) of every node dict that carries an inferred type, depth first."""
    out = []
    stack = [tree]
    while stack:
        value = stack.pop()
        if isinstance(value, dict):
            if len(value) == 1:
                ((kind, payload),) = value.items()
                if isinstance(payload, dict) and payload.get("inferred_type"):
                    out.append((kind, payload["inferred_type"]["data_type"]))
            stack.extend(reversed(list(value.values())))
        elif isinstance(value, (list, tuple)):
            stack.extend(reversed(value))
    return out


def schema(*tables):
    return {"tables": [{"name": name, "columns": [{"name": c, "type": t} for c, t in cols]} for name, cols in tables]}


SHOP = schema(
    ("orders", [("id", "INT"), ("amount", "DECIMAL(10, 2)"), ("placed", "DATE"), ("note", "VARCHAR")]),
    ("customers", [("id", "BIGINT"), ("name", "TEXT")]),
)


def test_docstring_and_signature():
    assert z.annotate_types.__text_signature__ == '(sql, schema=None, dialect="generic")'
    doc = z.annotate_types.__doc__
    assert doc.startswith("Parse SQL and annotate the AST with inferred type information.")
    assert 'annotate_types("SELECT 1 + 2.0")' in doc


def test_addition_of_int_and_float_is_double():
    (statement,) = z.annotate_types("SELECT 1 + 2.0")
    add = statement["select"]["expressions"][0]["add"]
    assert add["inferred_type"] == {"data_type": "double", "precision": None, "scale": None}


@pytest.mark.parametrize(
    "sql, expected",
    [
        ("SELECT 1", []),  # literals carry no type field
        ("SELECT 1 + 2", [("add", "int")]),
        ("SELECT 2147483648 + 1", [("add", "big_int")]),
        ("SELECT CAST(x AS DATE)", [("cast", "date")]),
        ("SELECT UPPER(x)", [("upper", "var_char")]),
        ("SELECT COUNT(*)", [("count", "big_int")]),
        ("SELECT x = 1", [("eq", "boolean")]),
        ("SELECT DATE '2020-01-01' + INTERVAL '1' DAY", [("add", "date")]),
        ("SELECT CASE WHEN x THEN 1 ELSE NULL END", []),
        ("SELECT CASE WHEN x THEN 1 END", [("case", "int")]),
        ("SELECT 1 + 2.5 AS y", [("alias", "double"), ("add", "double")]),
        ("SELECT frobnicate(1, 'x')", [("function", "int")]),
        ("SELECT (SELECT 1.5) AS s", [("alias", "double"), ("subquery", "double")]),
        # only projections are annotated
        ("SELECT 1 + 1 AS a FROM t WHERE 1 + 1 > 0", [("alias", "int"), ("add", "int")]),
    ],
)
def test_types_without_schema(sql, expected):
    (statement,) = z.annotate_types(sql)
    assert typed_nodes(statement) == expected


@pytest.mark.parametrize(
    "sql, expected",
    [
        ("SELECT amount FROM orders", [("column", "decimal")]),
        ("SELECT o.id + 1 AS k FROM orders AS o", [("alias", "int"), ("add", "int"), ("column", "int")]),
        ("SELECT name FROM customers", [("column", "text")]),
        # both tables hold id: unqualified it is ambiguous
        ("SELECT id FROM orders JOIN customers ON TRUE", []),
        ("SELECT c.id FROM orders JOIN customers AS c ON TRUE", [("column", "big_int")]),
        ("SELECT unknown_col FROM orders", []),
        ("SELECT x FROM nowhere", []),
        # CTEs and derived tables pass their column types on
        ("WITH w AS (SELECT amount AS a FROM orders) SELECT a FROM w", [("column", "decimal"), ("alias", "decimal"), ("column", "decimal")]),
        ("SELECT d.p FROM (SELECT placed AS p FROM orders) AS d", [("column", "date"), ("subquery", "date"), ("alias", "date"), ("column", "date")]),
        # set operations: both branches
        ("SELECT note FROM orders UNION ALL SELECT name FROM customers", [("column", "var_char"), ("column", "text")]),
        ("SELECT SUM(amount) AS total FROM orders", [("alias", "decimal"), ("sum", "decimal"), ("column", "decimal")]),
        ("SELECT placed + INTERVAL '1' DAY AS due FROM orders", [("alias", "date"), ("add", "date"), ("column", "date")]),
    ],
)
def test_types_from_schema(sql, expected):
    (statement,) = z.annotate_types(sql, SHOP)
    assert typed_nodes(statement) == expected


def test_schema_types_keep_their_parameters():
    (statement,) = z.annotate_types("SELECT amount FROM orders", schema=SHOP)
    column = statement["select"]["expressions"][0]["column"]
    assert column["inferred_type"] == {"data_type": "decimal", "precision": 10, "scale": 2}


def test_dialect_name_normalisation():
    upper = schema(("ORDERS", [("AMOUNT", "DOUBLE")]))
    (statement,) = z.annotate_types("SELECT amount FROM orders", upper, "snowflake")
    assert typed_nodes(statement) == [("column", "double")]
    (statement,) = z.annotate_types("SELECT amount FROM orders", upper, dialect="postgres")
    assert typed_nodes(statement) == [("column", "double")]


def test_statement_list():
    assert z.annotate_types("") == []
    first, second = z.annotate_types("SELECT 1 + 1; INSERT INTO t VALUES (1 + 1)")
    assert "select" in first and "insert" in second
    assert typed_nodes(first) == [("add", "int")]
    assert typed_nodes(second) == []  # statements that are not queries are not walked


def test_schema_none_is_no_schema():
    assert z.annotate_types("SELECT amount FROM orders", None) == z.annotate_types("SELECT amount FROM orders")


@pytest.mark.parametrize(
    "args, kwargs, exc, message",
    [
        (("SELECT 1",), {"dialect": None}, TypeError, "dialect"),
        ((None,), {}, TypeError, "sql"),
        (("SELECT 1", None, 3), {}, TypeError, "dialect"),
        ((), {}, TypeError, "sql"),
        (("SELECT 1",), {"nope": 1}, TypeError, "nope"),
        # the dialect is checked before the schema
        (("SELECT 1", {"tables": 5}, "nope"), {}, ValueError, "Unknown dialect: nope"),
        (("SELECT 1", {"tables": 5}), {}, ValueError, "Invalid schema object (expected ValidationSchema shape): "),
        (("SELECT 1", {}), {}, ValueError, "Invalid schema object (expected ValidationSchema shape): missing field `tables`"),
        # a text that does not parse fails even with a good schema
        (("SELECT (", SHOP), {}, z.ParseError, ""),
    ],
)
def test_errors(args, kwargs, exc, message):
    with pytest.raises(exc) as info:
        z.annotate_types(*args, **kwargs)
    assert message in str(info.value)


def test_deep_input_on_a_small_thread_stack():
    # As deep as the parse limits allow, on a thread with a small stack.
    sql = "SELECT " + "(" * 120 + " + ".join(["1"] * 380) + " + 2.5" + ")" * 120 + " + 1 AS x"
    result = {}

    def run():
        try:
            result["value"] = z.annotate_types(sql)
        except Exception as error:  # reported below
            result["error"] = error

    previous = threading.stack_size(256 * 1024)
    try:
        worker = threading.Thread(target=run)
        worker.start()
        worker.join()
    finally:
        threading.stack_size(previous)
    assert "error" not in result, result.get("error")
    (statement,) = result["value"]
    # The parentheses stop the annotation: the addition below them is not typed.
    assert typed_nodes(statement) == [("alias", "int"), ("add", "int")]
