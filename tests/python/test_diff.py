import pytest

import _zalvorin_sql as z


def kinds(edits):
    return [(e["edit_type"], next(iter(e["expression"]))) for e in edits]


@pytest.mark.parametrize(
    "sql1, sql2, expected",
    [
        ("SELECT a, b FROM t", "SELECT a, b FROM t", []),
        ("SELECT a, b FROM t", "SELECT b, a FROM t", [("move", "column")]),
        ("SELECT col1 FROM t", "SELECT col2 FROM t", [("update", "column")]),
        ("SELECT a FROM t", "SELECT b FROM t", [("remove", "column"), ("insert", "column")]),
        ("SELECT 1", "SELECT 2", [("remove", "select"), ("remove", "literal"), ("insert", "select"), ("insert", "literal")]),
    ],
)
def test_edit_scripts(sql1, sql2, expected):
    assert kinds(z.diff(sql1, sql2)) == expected


def test_edit_dict_shapes():
    (update,) = z.diff("SELECT col1 FROM t", "SELECT col2 FROM t")
    assert list(update) == ["edit_type", "expression", "source", "target"]
    assert update["expression"] == update["target"]
    assert update["source"]["column"]["name"]["name"] == "col1"
    assert update["target"]["column"]["name"]["name"] == "col2"
    remove, insert = z.diff("SELECT a FROM t", "SELECT b FROM t")
    assert list(remove) == ["edit_type", "expression"] and list(insert) == ["edit_type", "expression"]


@pytest.mark.parametrize(
    "args, exc, message",
    [
        (("", "SELECT 1"), z.ParseError, "Expected 1 statement, found 0"),
        (("SELECT 1; SELECT 2", "SELECT ("), z.ParseError, "Expected 1 statement, found 2"),
        (("SELECT 1", "SELECT 1; SELECT 2"), z.ParseError, "Expected 1 statement, found 2"),
        (("SELECT 1", "SELECT 1", "Duck"), ValueError, "Unknown dialect: Duck"),
    ],
)
def test_errors(args, exc, message):
    with pytest.raises(exc) as info:
        z.diff(*args)
    assert str(info.value) == message


def test_arguments_must_be_text():
    with pytest.raises(TypeError, match="sql2"):
        z.diff("SELECT 1", None)
    with pytest.raises(TypeError, match="dialect"):
        z.diff("SELECT 1", "SELECT 1", dialect=None)
