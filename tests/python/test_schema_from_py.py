"""The schema dictionary reader, through the test-only hooks extension."""

import collections
import dataclasses
import os
import sys

import pytest

import _zalvorin_sql as z

PREFIX = "Invalid schema object (expected ValidationSchema shape): "


def _load_hooks():
    base = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(z.__file__))), "testhooks")
    if not os.path.isdir(base):
        return None
    sys.path.insert(0, base)
    try:
        import _zalvorin_sql_testhooks as hooks
    except ImportError:
        return None
    finally:
        sys.path.remove(base)
    return hooks if hasattr(hooks, "read_schema") else None


hooks = _load_hooks()
pytestmark = pytest.mark.skipif(hooks is None, reason="test hooks extension not built")


def table(**fields):
    fields.setdefault("name", "t")
    fields.setdefault("columns", [])
    return fields


def error_of(value):
    with pytest.raises(ValueError) as info:
        hooks.read_schema(value)
    message = str(info.value)
    assert message.startswith(PREFIX)
    return message[len(PREFIX) :]


def test_full_record_and_defaults():
    schema = {
        "tables": [
            {
                "name": "orders",
                "schema": "sales",
                "aliases": ["o"],
                "columns": [
                    {"name": "id", "type": "INT", "primaryKey": True, "nullable": False},
                    {"name": "cust", "references": {"table": "c", "column": "id"}},
                ],
                "primaryKey": ["id"],
                "uniqueKeys": [["id", "cust"]],
                "foreignKeys": [{"columns": ["cust"], "references": {"table": "c", "columns": ["id"]}}],
            }
        ],
        "strict": "yes",
    }
    r = hooks.read_schema(schema)
    assert r["strict"] is True
    t = r["tables"][0]
    assert (t["name"], t["schema"], t["aliases"], t["primaryKey"], t["uniqueKeys"]) == (
        "orders",
        "sales",
        ["o"],
        ["id"],
        [["id", "cust"]],
    )
    assert t["columns"][0] == {
        "name": "id",
        "type": "INT",
        "nullable": False,
        "primaryKey": True,
        "unique": False,
        "references": None,
    }
    assert t["columns"][1]["type"] == ""
    assert t["columns"][1]["references"] == {"table": "c", "column": "id", "schema": None}
    assert t["foreignKeys"] == [{"name": None, "columns": ["cust"], "references": {"table": "c", "columns": ["id"], "schema": None}}]


@pytest.mark.parametrize(
    "value, message",
    [
        ({}, "missing field `tables`"),
        ({"tables": [{"name": "t"}]}, "missing field `columns`"),
        ({"tables": [{}]}, "missing field `name`"),
        ({"tables": [table(columns=[{"type": "int"}])]}, "missing field `name`"),
        ({"tables": [table(foreignKeys=[{"columns": []}])]}, "missing field `references`"),
        ({"tables": [table(columns=[{"name": "a", "references": {"table": "x"}}])]}, "missing field `column`"),
        ([], "unexpected type: 'list' object is not an instance of 'Mapping'"),
        (None, "unexpected type: 'None' is not an instance of 'Mapping'"),
        ({"tables": {}}, "unexpected type: 'dict' object is not an instance of 'Sequence'"),
        ({"tables": [table(name=1)]}, "unexpected type: 'int' object is not an instance of 'str'"),
        (
            {"tables": [table(foreignKeys=[{"columns": [], "references": None}])]},
            "unexpected type: 'None' is not an instance of 'Mapping'",
        ),
        ({1: []}, "dict keys must have type str"),
        ({"tables": [table(columns=[{"name": "a", 2: 3}])]}, "dict keys must have type str"),
    ],
)
def test_rejected_values(value, message):
    assert error_of(value) == message


def test_accepted_forms():
    assert hooks.read_schema({"tables": []})["tables"] == []
    for tables in ((table(),), frozenset(), set()):
        hooks.read_schema({"tables": tables})
    r = hooks.read_schema({"tables": [table(aliases="ab", columns=[{"name": "a", "primaryKey": None, "nullable": None}])]})
    t = r["tables"][0]
    assert t["aliases"] == ["a", "b"]
    assert t["columns"][0]["primaryKey"] is False and t["columns"][0]["nullable"] is None
    # Unknown keys are skipped whatever their value; keys are exact.
    r = hooks.read_schema({"tables": [table(primary_key=object(), Tables=1)], "Tables": None})
    assert r["tables"][0]["primaryKey"] == []
    assert hooks.read_schema(collections.OrderedDict(tables=[]))["strict"] is None


def test_set_of_aliases():
    r = hooks.read_schema({"tables": [table(aliases={"x"})]})
    assert r["tables"][0]["aliases"] == ["x"]


def test_dataclasses():
    @dataclasses.dataclass
    class Column:
        name: str
        type: str = ""

    @dataclasses.dataclass
    class Table:
        name: str
        columns: list

    @dataclasses.dataclass
    class Schema:
        tables: list

    r = hooks.read_schema(Schema([Table("t", [Column("a", "int")])]))
    assert r["tables"][0]["columns"][0]["type"] == "int"

    broken = Schema([])
    del broken.__dict__["tables"]
    assert error_of(broken) == "KeyError: 'tables'"


def test_exceptions_of_the_caller_objects():
    class BadMapping(collections.abc.Mapping):
        def __getitem__(self, key):
            raise KeyError(key)

        def __iter__(self):
            return iter(["tables"])

        def __len__(self):
            return 1

        def keys(self):
            raise RuntimeError("no keys")

    assert error_of(BadMapping()) == "RuntimeError: no keys"

    class BadBool:
        def __bool__(self):
            raise ValueError("no truth")

    assert error_of({"tables": [], "strict": BadBool()}) == "ValueError: no truth"
