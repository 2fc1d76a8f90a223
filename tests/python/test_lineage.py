import threading

import pytest

import _zalvorin_sql as z


def shape(node):
    """name:kind, then the children in parentheses (the order the core produced)."""
    text = f"{node['name']}:{node['source_kind']}"
    if node["downstream"]:
        text += "(" + ", ".join(shape(c) for c in node["downstream"]) + ")"
    return text


def test_node_dict_keys_and_values():
    root = z.lineage("a", "SELECT x.a FROM db.t AS x")
    assert list(root) == ["name", "expression", "source", "downstream", "source_name", "source_kind",
                          "reference_node_name"]
    assert root["source_kind"] == "root" and root["source_name"] == "" and root["reference_node_name"] == ""
    assert next(iter(root["source"])) == "select"
    (leaf,) = root["downstream"]
    assert list(leaf) == ["name", "expression", "source", "downstream", "source_name", "source_kind",
                          "source_alias", "reference_node_name"]
    assert leaf["name"] == "x.a"
    assert leaf["source_name"] == "db.t"
    assert leaf["source_alias"] == "x"
    assert leaf["source_kind"] == "table"
    assert leaf["expression"]["column"]["table"]["name"] == "x"
    assert leaf["source"]["table"]["name"]["name"] == "t"


def test_set_branches():
    root = z.lineage("a", "SELECT a FROM t UNION ALL SELECT b FROM u")
    assert "set_branch" not in root
    left, right = root["downstream"]
    assert left["set_branch"] == {"operator": "union", "ordinal": 0, "all": True}
    assert right["set_branch"] == {"operator": "union", "ordinal": 1, "all": True}
    assert list(left)[-2:] == ["set_branch", "reference_node_name"]
    assert z.lineage_at(0, "SELECT a FROM t EXCEPT SELECT b FROM u")["name"] == "_0"


@pytest.mark.parametrize(
    "column, sql, expected",
    [
        ("a", "SELECT a FROM t", "a:root(t.a:table)"),
        ("x", "WITH c AS (SELECT x FROM t) SELECT x FROM c", "x:root(x:cte(t.x:table))"),
        ("a", "SELECT s.a FROM (SELECT a FROM t) AS s", "a:root(a:derived_table(t.a:table))"),
        ("a", "SELECT a FROM t JOIN u ON t.id = u.id", "a:root(a:unknown)"),
        ("x", "SELECT a + b AS x FROM t", "x:root(t.b:table, t.a:table)"),
        ("a", "INSERT INTO x SELECT a FROM t", "a:root(t.a:table)"),
    ],
)
def test_trees(column, sql, expected):
    assert shape(z.lineage(column, sql)) == expected


def test_star_children_come_in_any_order():
    root = z.lineage("*", "SELECT * FROM t, u")
    assert sorted(c["name"] for c in root["downstream"]) == ["t.*", "u.*"]


def test_ordinal_targets():
    assert z.lineage_at(0, "SELECT a FROM t")["name"] == "a"
    assert z.lineage_at(0, "SELECT 1 + 2")["name"] == "?"

    class Index:
        def __index__(self):
            return 1

    assert z.lineage_at(Index(), "SELECT a, b FROM t")["name"] == "b"
    with pytest.raises(z.ColumnResolutionError) as info:
        z.lineage_at(2**64 - 1, "SELECT a FROM t")
    assert info.value.ordinal == 2**64 - 1
    for bad in (-1, 2**64):
        with pytest.raises(OverflowError):
            z.lineage_at(bad, "SELECT a FROM t")
    with pytest.raises(TypeError):
        z.lineage_at("0", "SELECT a FROM t")


@pytest.mark.parametrize(
    "call, reason, column, ordinal, message",
    [
        (lambda: z.lineage("b", "SELECT a FROM t"), "not_found", "b", None, "Cannot resolve column 'b': not found"),
        (lambda: z.lineage("a", "SELECT a, a FROM t"), "ambiguous", "a", None, "Cannot resolve column 'a': ambiguous"),
        (lambda: z.lineage_at(3, "SELECT a FROM t"), "not_found", None, 3, "Cannot resolve output ordinal 3: not found"),
        (lambda: z.lineage_at(2, "SELECT a, * FROM t"), "indeterminate", None, 2,
         "Cannot resolve output ordinal 2: indeterminate because an output wildcard could not be expanded"),
    ],
)
def test_column_resolution_errors(call, reason, column, ordinal, message):
    with pytest.raises(z.ColumnResolutionError) as info:
        call()
    assert str(info.value) == message
    assert (info.value.reason, info.value.column, info.value.ordinal) == (reason, column, ordinal)


def test_other_errors():
    with pytest.raises(z.ParseError, match="^Expected 1 statement, found 2$"):
        z.lineage("a", "SELECT a FROM t; SELECT b FROM t")
    with pytest.raises(z.ParseError, match="^Expected 1 statement, found 0$"):
        z.output_columns("")
    with pytest.raises(z.ParseError):
        z.source_tables("a", "SELECT a FROM")
    with pytest.raises(ValueError, match="^Unknown dialect: nope$"):
        z.lineage("a", "SELECT a FROM t", "nope")
    with pytest.raises(TypeError):
        z.lineage("a", "SELECT a FROM t", None)
    with pytest.raises(z.TranspileError, match="column resolution requires a SELECT expression"):
        z.lineage("a", "INSERT INTO x VALUES (1)")
    with pytest.raises(z.TranspileError, match="output_columns requires a SELECT or set-operation query"):
        z.output_columns("INSERT INTO x VALUES (1)")


def test_output_columns():
    assert z.output_columns("SELECT a, b + 1, c AS d FROM t") == {
        "columns": [
            {"kind": "named", "name": "a", "ordinal": 0},
            {"kind": "unnamed", "ordinal": 1},
            {"kind": "named", "name": "d", "ordinal": 2},
        ],
        "ordinalComplete": True,
    }
    assert z.output_columns(sql="SELECT t.*, a FROM t", dialect="duckdb") == {
        "columns": [
            {"kind": "wildcard", "qualifier": "t", "startOrdinal": 0},
            {"kind": "named", "name": "a", "ordinal": None},
        ],
        "ordinalComplete": False,
    }
    assert z.output_columns("WITH c AS (SELECT a FROM t) SELECT * FROM c")["columns"] == [
        {"kind": "named", "name": "a", "ordinal": 0}
    ]


@pytest.mark.parametrize(
    "column, sql, expected",
    [
        ("a", "SELECT a FROM db.t", ["t"]),
        ("x", "SELECT t.a + t.a AS x FROM t", ["t"]),
        ("a", "SELECT a FROM t, u", []),
        ("*", "SELECT * FROM zeta, alpha", ["alpha", "zeta"]),
        ("a", "WITH c AS (SELECT a FROM t UNION SELECT b FROM \u00e9t\u00e9) SELECT a FROM c", ["t", "\u00e9t\u00e9"]),
    ],
)
def test_source_tables(column, sql, expected):
    assert z.source_tables(column, sql) == expected


def test_dialect_case_rules():
    assert z.lineage("a", "SELECT A FROM t")["name"] == "a"
    assert z.lineage("a", "SELECT A FROM t", "snowflake")["name"] == "a"


def test_concurrent_calls():
    sql = "WITH c AS (SELECT a, b FROM t) SELECT a + b AS x FROM c"
    expected = z.lineage("x", sql)
    results = []

    def work():
        for _ in range(50):
            results.append(z.lineage("x", sql) == expected)

    threads = [threading.Thread(target=work) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert all(results) and len(results) == 200


SCHEMA = {
    "tables": [
        {"name": "t", "columns": [{"name": "a", "type": "INT"}, {"name": "b", "type": "TEXT"}]},
        {"name": "u", "columns": [{"name": "id", "type": "INT"}, {"name": "c", "type": "INT"}]},
    ]
}


def test_with_schema_functions():
    root = z.lineage_with_schema("c", "SELECT c FROM t JOIN u ON t.a = u.id", SCHEMA)
    assert shape(root) == "c:root(u.c:table)"
    assert z.lineage_at_with_schema(1, "SELECT * FROM t", SCHEMA)["downstream"][0]["name"] == "t.b"
    assert z.lineage_at_with_schema(ordinal=0, sql="SELECT * FROM t", schema=SCHEMA, dialect="duckdb")["name"] == "a"
    assert z.output_columns_with_schema("SELECT * FROM t", SCHEMA) == {
        "columns": [{"kind": "named", "name": "a", "ordinal": 0}, {"kind": "named", "name": "b", "ordinal": 1}],
        "ordinalComplete": True,
    }
    # Without the schema the star stays a wildcard.
    assert z.output_columns("SELECT * FROM t")["ordinalComplete"] is False


def test_with_schema_errors():
    with pytest.raises(z.TranspileError, match="Lineage qualification failed with schema: "):
        z.lineage_with_schema("a", "SELECT z.a FROM t", SCHEMA)
    with pytest.raises(ValueError, match=r"^Invalid schema object \(expected ValidationSchema shape\): "):
        z.lineage_with_schema("a", "SELECT a FROM t", 5)
    with pytest.raises(ValueError, match="^Unknown dialect: nope$"):
        z.output_columns_with_schema("SELECT a FROM t", SCHEMA, "nope")
    with pytest.raises(TypeError):
        z.lineage_at_with_schema(0, "SELECT a FROM t")
