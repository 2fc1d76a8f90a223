import collections.abc
import dataclasses
import threading

import pytest

import _zalvorin_sql as z

DIALECT_NAMES = [
    "generic", "postgresql", "mysql", "bigquery", "snowflake", "duckdb", "sqlite", "hive", "spark", "trino",
    "presto", "redshift", "tsql", "oracle", "clickhouse", "databricks", "athena", "teradata", "doris",
    "starrocks", "materialize", "risingwave", "singlestore", "cockroachdb", "tidb", "druid", "solr", "tableau",
    "dune", "fabric", "drill", "dremio", "exasol", "datafusion",
]

RESULT_KEYS = ["shape", "ctes", "cteFacts", "projections", "relations", "baseTables", "starProjections",
               "setOperations"]
PROJECTION_KEYS = ["index", "name", "isStar", "starTable", "transformKind", "castType", "typeHint", "nullability",
                   "upstream"]
SOURCE_KEYS = ["sourceName", "sourceAlias", "sourceKind", "table", "column", "unqualified", "confidence"]
RELATION_KEYS = ["name", "alias", "kind", "columns", "catalog", "schema", "table"]

SCHEMA = {
    "tables": [
        {"name": "a", "columns": [{"name": "k", "type": "INT", "primaryKey": True},
                                  {"name": "x", "type": "VARCHAR", "nullable": True},
                                  {"name": "n", "type": "INT", "nullable": False}]},
        {"name": "b", "columns": [{"name": "k", "type": "INT"}, {"name": "y", "type": "DATE", "nullable": True}],
         "primaryKey": ["y"]},
        {"name": "orders", "schema": "db", "columns": [{"name": "id", "type": "BIGINT", "nullable": False}]},
    ]
}


def source(ref):
    """column@sourceName/sourceAlias:sourceKind>table:confidence, "?" after an unqualified column."""
    return (f"{ref['column']}{'?' if ref['unqualified'] else ''}@{ref['sourceName']}/{ref['sourceAlias']}:"
            f"{ref['sourceKind']}>{ref['table']}:{ref['confidence']}")


def test_result_layout():
    r = z.analyze_query("WITH c AS (SELECT a FROM t) SELECT c.a, MY_UDF(c.a, 'k') AS f, 1, c.* FROM c")
    assert list(r) == RESULT_KEYS
    assert r["shape"] == "select"
    assert r["ctes"] == ["c"]
    assert r["cteFacts"] == [{"name": "c", "columns": [], "bodySql": "SELECT a FROM t", "outputColumns": ["a"]}]
    plain, with_function, constant, expanded = r["projections"]
    # "transformFunction" is written only when present, between "transformKind" and "castType".
    assert list(plain) == PROJECTION_KEYS
    assert list(with_function) == PROJECTION_KEYS[:5] + ["transformFunction"] + PROJECTION_KEYS[5:]
    assert with_function["transformFunction"]["name"] == "MY_UDF"
    assert with_function["transformFunction"]["literalArgs"] == ["k"]
    assert [source(s) for s in with_function["transformFunction"]["columnArgs"]] == ["a@c/None:cte>c:resolved"]
    assert list(plain["upstream"][0]) == SOURCE_KEYS
    assert source(plain["upstream"][0]) == "a@t/None:table>t:resolved"
    assert (plain["index"], plain["name"], plain["transformKind"], plain["nullability"]) == (0, "a", "direct", "unknown")
    assert (constant["index"], constant["name"], constant["transformKind"], constant["nullability"]) == \
        (2, None, "constant", "non_null")
    # Stars are expanded through the CTEs before projections are described; the star projections
    # describe the query as written.
    assert (expanded["isStar"], expanded["name"], expanded["transformKind"]) == (False, "a", "direct")
    assert list(r["relations"][0]) == RELATION_KEYS
    assert r["relations"] == [{"name": "c", "alias": None, "kind": "cte", "columns": ["a"], "catalog": None,
                               "schema": None, "table": None}]
    assert r["baseTables"] == [{"name": "t", "alias": None, "kind": "table", "columns": [], "catalog": None,
                                "schema": None, "table": "t"}]
    assert r["starProjections"] == [{"index": 3, "table": "c", "expandedColumns": ["a"]}]
    assert r["setOperations"] == []
    assert isinstance(constant["index"], int) and isinstance(expanded["isStar"], bool)
    star = z.analyze_query("SELECT t.* FROM t")["projections"][0]
    assert (star["isStar"], star["starTable"], star["transformKind"], star["name"]) == (True, "t", "star", "*")


def test_set_operations():
    r = z.analyze_query("SELECT a FROM t UNION ALL SELECT b FROM u INTERSECT SELECT c FROM v")
    assert r["shape"] == "set_operation"
    kinds = [(s["kind"], s["all"], s["distinct"], s["outputColumns"]) for s in r["setOperations"]]
    assert kinds[0][0] in ("union", "intersect")
    for s in r["setOperations"]:
        assert list(s) == ["kind", "all", "distinct", "outputColumns", "branches"]
        assert [list(b) for b in s["branches"]] == [["index", "role", "projections"]] * 2
        assert [b["index"] for b in s["branches"]] == [0, 1]
        right_role = "value" if s["kind"] == "union" else "filter"
        assert [b["role"] for b in s["branches"]] == ["value", right_role]
    r = z.analyze_query("(SELECT a FROM t UNION ALL SELECT b FROM u) EXCEPT SELECT 1")
    (outer, inner) = r["setOperations"]
    assert (outer["kind"], outer["all"], inner["kind"], inner["all"]) == ("except", False, "union", True)
    assert [[source(s) for s in b["projections"][0]["upstream"]] for b in inner["branches"]] == \
        [["a@t/None:table>t:resolved"], ["b@u/None:table>u:resolved"]]
    assert [r["name"] for r in r["relations"]] == ["t", "u"]


def test_schema_qualifies_types_and_nullability():
    r = z.analyze_query("SELECT *, a.*, 1 AS one, b.* FROM a JOIN b ON a.k = b.k", {"schema": SCHEMA})
    assert r["starProjections"] == [
        {"index": 0, "table": None, "expandedColumns": ["k", "x", "n", "k", "y"]},
        {"index": 1, "table": "a", "expandedColumns": ["k", "x", "n"]},
        {"index": 3, "table": "b", "expandedColumns": ["k", "y"]},
    ]
    got = [(p["name"], p["typeHint"], p["nullability"]) for p in r["projections"]]
    assert got[:5] == [("k", "INT", "non_null"), ("x", "VARCHAR", "nullable"), ("n", "INT", "non_null"),
                       ("k", "INT", "unknown"), ("y", "DATE", "non_null")]
    assert got[8] == ("one", "INT", "non_null")
    assert [rel["columns"] for rel in r["relations"]] == [["k", "x", "n"], ["k", "y"]]
    # The star of a set operation's first branch stands for that branch's sources.
    r = z.analyze_query("SELECT * FROM a UNION ALL SELECT * FROM b", {"schema": SCHEMA})
    assert r["starProjections"] == [{"index": 0, "table": None, "expandedColumns": ["k", "x", "n"]}]
    r = z.analyze_query("SELECT t.id FROM db.orders AS t LEFT JOIN a ON a.k = t.id", {"schema": SCHEMA})
    (p,) = r["projections"]
    assert (p["typeHint"], p["nullability"]) == ("BIGINT", "non_null")
    assert r["baseTables"][1] == {"name": "db.orders", "alias": "t", "kind": "table", "columns": ["id"],
                                  "catalog": None, "schema": "db", "table": "orders"}


@pytest.mark.parametrize("sql,exc,message", [
    ("SELECT 1; SELECT 2", z.ParseError, "Parse error at line 0, column 0: Expected 1 statement, found 2"),
    ("", z.ParseError, "Parse error at line 0, column 0: Expected 1 statement, found 0"),
    ("UPDATE t SET a = 1", z.TranspileError,
     "Internal error: analyze_query requires a SELECT or set operation query"),
    ("INSERT INTO t SELECT 1", z.TranspileError,
     "Internal error: analyze_query requires a SELECT or set operation query"),
    ("SELECT (", z.ParseError, None),
])
def test_statement_errors(sql, exc, message):
    with pytest.raises(exc) as e:
        z.analyze_query(sql)
    if message is not None:
        assert str(e.value) == message
        assert e.value.args == (message,)


def test_qualification_failure():
    with pytest.raises(z.TranspileError) as e:
        z.analyze_query("SELECT zz.* FROM a", {"schema": SCHEMA})
    assert str(e.value) == "Internal error: query analysis qualification failed: Unknown table: zz"


def test_wrapped_queries_are_analysed():
    assert z.analyze_query("(SELECT 1)")["projections"][0]["transformKind"] == "constant"
    assert z.analyze_query("PREPARE p AS SELECT a FROM t")["projections"][0]["name"] == "a"


def test_absent_none_and_empty_options_are_equal():
    sql = "SELECT a, COUNT(*) FROM t GROUP BY a"
    r = z.analyze_query(sql)
    assert r == z.analyze_query(sql, None) == z.analyze_query(sql, {}) == \
        z.analyze_query(sql, options={}, dialect="generic")
    assert r["ctes"] == r["cteFacts"] == r["setOperations"] == r["starProjections"] == []


@dataclasses.dataclass
class Options:
    dialect: object = "generic"
    schema: object = None


class RepeatingMapping(collections.abc.Mapping):
    """A mapping whose keys() repeats a key."""

    def __init__(self, key):
        self.key = key

    def __getitem__(self, k):
        return "mysql"

    def __iter__(self):
        return iter([self.key, self.key])

    def __len__(self):
        return 2

    def keys(self):
        return [self.key, self.key]

    def values(self):
        return [self.__getitem__(self.key)] * 2


ALL_NAMES = ", ".join(f"`{n}`" for n in DIALECT_NAMES)
PREFIX = "Invalid analyze_query options object: "


@pytest.mark.parametrize("options,message", [
    ({"dialect": "postgres"}, f"unknown variant `postgres`, expected one of {ALL_NAMES}"),
    ({"dialect": "Snowflake"}, f"unknown variant `Snowflake`, expected one of {ALL_NAMES}"),
    ({"dialect": {"nosuch": 1}}, f"unknown variant `nosuch`, expected one of {ALL_NAMES}"),
    ({"dialect": {}}, "expected tagged enum dict to have exactly 1 key"),
    ({"dialect": {"mysql": 1, "tsql": 2}}, "expected tagged enum dict to have exactly 1 key"),
    ({"dialect": {1: "mysql"}}, "dict keys must have type str"),
    ({"dialect": None}, "expected either a str or dict for enum"),
    ({"dialect": 3}, "expected either a str or dict for enum"),
    ({"dialect": ["mysql"]}, "expected either a str or dict for enum"),
    ({1: 2}, "dict keys must have type str"),
    ([("dialect", "mysql")], "unexpected type: 'list' object is not an instance of 'Mapping'"),
    ("dialect", "unexpected type: 'str' object is not an instance of 'Mapping'"),
    ({"schema": {}}, "missing field `tables`"),
    ({"schema": {"tables": [{"name": "t"}]}}, "missing field `columns`"),
    ({"schema": {"tables": 5}}, "unexpected type: 'int' object is not an instance of 'Sequence'"),
    (RepeatingMapping("dialect"), "duplicate field `dialect`"),
    (RepeatingMapping("schema"), "unexpected type: 'str' object is not an instance of 'Mapping'"),
    (Options(dialect=5), "expected either a str or dict for enum"),
])
def test_option_errors(options, message):
    with pytest.raises(ValueError) as e:
        z.analyze_query("SELECT 1", options)
    assert str(e.value) == PREFIX + message
    assert type(e.value) is ValueError


def cast_types(sql="SELECT CAST(a AS TEXT), CAST(b AS STRING) FROM t", *args, **kwargs):
    return [p["castType"] for p in z.analyze_query(sql, *args, **kwargs)["projections"]]


def test_dialect_choice():
    snowflake, duckdb, generic = ["VARCHAR", "STRING"], ["TEXT", "TEXT"], ["TEXT", "STRING"]
    assert cast_types() == generic
    # The options' dialect wins unless it is generic.
    assert cast_types(options={"dialect": "snowflake"}, dialect="duckdb") == snowflake
    assert cast_types(options={"dialect": "generic"}, dialect="duckdb") == duckdb
    assert cast_types(options={}, dialect="DuckDB") == duckdb
    assert cast_types(options={"dialect": {"snowflake": None}}) == snowflake
    assert cast_types(options=Options(dialect="snowflake")) == snowflake
    assert cast_types(options={"schema": None, "unrelated": object()}, dialect="duckdb") == duckdb
    # The dialect argument is looked up first, with aliases, before the options are read.
    assert cast_types(options=None, dialect="postgres") == cast_types(options=None, dialect="postgresql")
    with pytest.raises(ValueError) as e:
        z.analyze_query("SELECT 1", {"dialect": 5}, "nosuch")
    assert str(e.value) == "Unknown dialect: nosuch"


def test_argument_errors():
    with pytest.raises(TypeError):
        z.analyze_query()
    with pytest.raises(TypeError):
        z.analyze_query(None)
    with pytest.raises(TypeError):
        z.analyze_query("SELECT 1", dialect=None)
    with pytest.raises(TypeError):
        z.analyze_query("SELECT 1", None, "generic", 1)
    with pytest.raises(TypeError):
        z.analyze_query("SELECT 1", nosuch=1)
    assert z.analyze_query(sql="SELECT 1", options=None, dialect="mysql")["shape"] == "select"
    assert z.analyze_query.__text_signature__ == '(sql, options=None, dialect="generic")'


def test_projection_details():
    r = z.analyze_query("SELECT DATE_TRUNC('month', d), COALESCE(a, 1), x AS y, t.a + t.a FROM t")
    trunc, coalesce, renamed, twice = r["projections"]
    assert trunc["transformFunction"] == {
        "name": "DATE_TRUNC", "literalArgs": ["month"],
        "columnArgs": [{"sourceName": "t", "sourceAlias": None, "sourceKind": "table", "table": "t", "column": "d",
                        "unqualified": True, "confidence": "resolved"}]}
    assert coalesce["nullability"] == "non_null" and "transformFunction" not in coalesce
    assert (renamed["name"], renamed["transformKind"]) == ("y", "direct")
    assert [source(s) for s in twice["upstream"]] == ["a@t/None:table>t:resolved"]


def test_threads_analyse_concurrently():
    sql = "WITH c AS (SELECT a, b FROM t) SELECT c.a, SUM(c.b) FROM c GROUP BY c.a"
    expected = z.analyze_query(sql, {"schema": SCHEMA})
    results = []

    def work():
        for _ in range(20):
            results.append(z.analyze_query(sql, {"schema": SCHEMA}) == expected)

    threads = [threading.Thread(target=work) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results == [True] * 80


def test_deep_queries_on_a_small_thread_stack():
    table = {"tables": [{"name": "t", "columns": [{"name": "a", "type": "INT"}]}]}
    queries = [
        "SELECT " + "(" * 250 + "a" + ")" * 250 + " FROM t",
        "SELECT * FROM " + "(SELECT * FROM " * 120 + "t" + ") AS s" * 120,
        "SELECT a FROM t WHERE " + "a IN (SELECT a FROM t WHERE " * 60 + "1 = 1" + ")" * 60,
        "WITH c0 AS (SELECT a FROM t), " + ", ".join(f"c{i} AS (SELECT * FROM c{i - 1})" for i in range(1, 200)) +
        " SELECT * FROM c199",
        "SELECT " + "NOT " * 400 + "a FROM t",
    ]
    outcomes = []

    def work():
        for sql in queries:
            for options in (None, {"schema": table}):
                outcomes.append(z.analyze_query(sql, options)["shape"])

    previous = threading.stack_size(256 * 1024)
    try:
        t = threading.Thread(target=work)
        t.start()
        t.join()
    finally:
        threading.stack_size(previous)
    assert outcomes == ["select"] * 10
