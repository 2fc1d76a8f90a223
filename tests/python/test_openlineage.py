import collections.abc
import dataclasses
import json
import threading

import pytest

import _zalvorin_sql as z

PRODUCER = "https://example.com/zsql/1.0"


def compact(value):
    """The JSON text of a result, keys in the order the dicts hold them."""
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False)


def fields_of(result):
    """{field: [(namespace, name, field, [(type, subtype, description)])]} of a column-lineage result."""
    return {
        name: [
            (f["namespace"], f["name"], f["field"],
             [(t["type"], t["subtype"], t.get("description")) for t in f.get("transformations", [])])
            for f in entry["inputFields"]
        ]
        for name, entry in result["facet"]["fields"].items()
    }


def datasets_of(datasets):
    return [(d["namespace"], d["name"]) for d in datasets]


def codes(result):
    return [w["code"] for w in result["warnings"]]


EVENT_OPTIONS = {
    "dialect": "Snowflake",
    "producer": PRODUCER,
    "datasetNamespace": "snowflake://acct",
    "datasetMappings": {"raw.banned": {"namespace": "s3://lake", "name": "banned/users"}},
    "schema": {"tables": [{"name": "active", "schema": "mart",
                           "columns": [{"name": "id", "type": "NUMBER"}, {"name": "email"}]}]},
    "jobNamespace": "analytics",
    "jobName": "active_users",
    "eventTime": "2026-12-18T04:05:06Z",
    "runId": "3f1c2a9e-8d4b-4c6f-9a7e-2b5d8c1f0e3a",
    "eventType": "START",
}

EVENT_SQL = ("CREATE TABLE mart.active (id, email) AS\n"
             "SELECT u.id, LOWER(u.email) AS email FROM raw.users AS u\n"
             "EXCEPT SELECT b.user_id, b.email FROM raw.banned AS b -- done\n")

EVENT_BODY = (
    '"inputs":[{"name":"raw.users","namespace":"snowflake://acct"},{"name":"banned/users","namespace":"s3://lake"}],'
    '"job":{"facets":{"jobType":{"_producer":"https://example.com/zsql/1.0",'
    '"_schemaURL":"https://openlineage.io/spec/facets/2-0-3/JobTypeJobFacet.json","integration":"ZALVORIN_SQL",'
    '"jobType":"QUERY","processingType":"BATCH"},"sql":{"_producer":"https://example.com/zsql/1.0",'
    '"_schemaURL":"https://openlineage.io/spec/facets/1-1-0/SQLJobFacet.json","dialect":"snowflake",'
    '"query":' + json.dumps(EVENT_SQL) + '}},"name":"active_users","namespace":"analytics"},'
    '"outputs":[{"facets":{"columnLineage":{"_producer":"https://example.com/zsql/1.0",'
    '"_schemaURL":"https://openlineage.io/spec/facets/1-2-0/ColumnLineageDatasetFacet.json","fields":{'
    '"email":{"inputFields":['
    '{"field":"email","name":"banned/users","namespace":"s3://lake","transformations":[{"description":'
    '"LOWER(u.email) AS email","masking":false,"subtype":"FILTER","type":"INDIRECT"}]},'
    '{"field":"email","name":"raw.users","namespace":"snowflake://acct","transformations":[{"description":'
    '"LOWER(u.email) AS email","masking":false,"subtype":"TRANSFORMATION","type":"DIRECT"}]}]},'
    '"id":{"inputFields":['
    '{"field":"user_id","name":"banned/users","namespace":"s3://lake","transformations":[{"description":"u.id",'
    '"masking":false,"subtype":"FILTER","type":"INDIRECT"}]},'
    '{"field":"id","name":"raw.users","namespace":"snowflake://acct","transformations":[{"description":"u.id",'
    '"masking":false,"subtype":"TRANSFORMATION","type":"DIRECT"}]}]}}},'
    '"schema":{"_producer":"https://example.com/zsql/1.0",'
    '"_schemaURL":"https://openlineage.io/spec/facets/1-2-0/SchemaDatasetFacet.json","fields":['
    '{"name":"id","ordinal_position":1,"type":"NUMBER"},{"name":"email","ordinal_position":2}]}},'
    '"name":"mart.active","namespace":"snowflake://acct"}],'
    '"producer":"https://example.com/zsql/1.0",'
)


def test_run_event_whole_text():
    result = z.openlineage_run_event(EVENT_SQL, EVENT_OPTIONS)
    assert compact(result) == (
        '{"event":{"eventTime":"2026-12-18T04:05:06Z","eventType":"START",' + EVENT_BODY +
        '"run":{"facets":{},"runId":"3f1c2a9e-8d4b-4c6f-9a7e-2b5d8c1f0e3a"},'
        '"schemaURL":"https://openlineage.io/spec/2-0-2/OpenLineage.json"},"warnings":[]}')


def test_job_event_whole_text():
    options = {k: v for k, v in EVENT_OPTIONS.items() if k not in ("runId", "eventType")}
    result = z.openlineage_job_event(EVENT_SQL, options)
    assert compact(result) == (
        '{"event":{"eventTime":"2026-12-18T04:05:06Z",' + EVENT_BODY +
        '"schemaURL":"https://openlineage.io/spec/2-0-2/OpenLineage.json"},"warnings":[]}')
    with pytest.raises(z.ParseError) as info:
        z.openlineage_run_event(EVENT_SQL, options)
    assert str(info.value) == "Parse error at line 0, column 0: Missing required option: runId"


def test_column_lineage_result_shape():
    result = z.openlineage_column_lineage(
        "SELECT b + 1 AS B, a FROM t WHERE c > 0",
        {"producer": "p", "datasetNamespace": "db", "outputDataset": {"namespace": "n", "name": "out"}})
    assert list(result) == ["facet", "inputs", "outputs", "warnings"]
    assert list(result["facet"]) == ["_producer", "_schemaURL", "fields"]
    assert result["facet"]["_schemaURL"].endswith("/spec/facets/1-2-0/ColumnLineageDatasetFacet.json")
    assert list(result["facet"]["fields"]) == ["B", "a"]  # byte order, not projection order
    (field,) = result["facet"]["fields"]["a"]["inputFields"]
    assert list(field) == ["namespace", "name", "field", "transformations"]
    assert field["transformations"] == [{"type": "DIRECT", "subtype": "IDENTITY", "description": "a",
                                         "masking": False}]
    assert result["inputs"] == [{"namespace": "db", "name": "t"}]
    (output,) = result["outputs"]
    assert list(output) == ["namespace", "name", "facets"]
    assert list(output["facets"]) == ["columnLineage"]
    lineage = output["facets"]["columnLineage"]
    assert list(lineage) == ["_producer", "_schemaURL", "fields"]
    assert list(lineage["fields"]["a"]["inputFields"][0]) == ["field", "name", "namespace", "transformations"]
    assert result["warnings"] == []


def test_multi_join_insert_select():
    sql = """
        INSERT INTO mart.daily_sales (sale_day, customer, total, orders, region)
        SELECT o.day, c.name, SUM(o.amount * r.rate) AS total, COUNT(o.id) AS n, COALESCE(reg.name, 'n/a') AS region
        FROM sales.orders AS o
        JOIN crm.customers AS c ON o.customer_id = c.id
        LEFT JOIN fx.rates AS r ON r.currency = o.currency AND r.day = o.day
        LEFT JOIN (SELECT id, name FROM geo.regions WHERE active) AS reg ON reg.id = c.region_id
        WHERE o.status = 'paid'
        GROUP BY o.day, c.name, reg.name
    """
    options = {"producer": PRODUCER, "datasetNamespace": "warehouse", "dialect": "postgres",
               "datasetMappings": {"crm.customers": {"namespace": "postgres://crm", "name": "public.customers"}}}
    result = z.openlineage_column_lineage(sql, options)
    assert datasets_of(result["inputs"]) == [("warehouse", "sales.orders"), ("postgres://crm", "public.customers"),
                                             ("warehouse", "fx.rates"), ("warehouse", "geo.regions")]
    assert datasets_of(result["outputs"]) == [("warehouse", "mart.daily_sales")]
    total = "SUM(o.amount * r.rate) AS total"
    assert fields_of(result) == {
        "customer": [("postgres://crm", "public.customers", "name", [("DIRECT", "IDENTITY", "c.name")])],
        "orders": [("warehouse", "sales.orders", "id", [("DIRECT", "AGGREGATION", "COUNT(o.id) AS n")])],
        "region": [("warehouse", "geo.regions", "name",
                    [("DIRECT", "TRANSFORMATION", "COALESCE(reg.name, 'n/a') AS region")])],
        "sale_day": [("warehouse", "sales.orders", "day", [("DIRECT", "IDENTITY", "o.day")])],
        "total": [("warehouse", "fx.rates", "rate", [("DIRECT", "AGGREGATION", total)]),
                  ("warehouse", "sales.orders", "amount", [("DIRECT", "AGGREGATION", total)])],
    }
    assert result["warnings"] == []


@pytest.mark.parametrize("sql, options, inputs, output", [
    # the mapping wins for its table, the namespace serves the others
    ("INSERT INTO tgt SELECT a FROM src JOIN other ON TRUE",
     {"datasetNamespace": "db", "datasetMappings": {"src": {"namespace": "kafka://k", "name": "topic"}}},
     [("kafka://k", "topic"), ("db", "other")], ("db", "tgt")),
    # keys are exact: a mapping for src does not apply to db.src
    ("INSERT INTO tgt SELECT a FROM db.src",
     {"datasetNamespace": "db", "datasetMappings": {"src": {"namespace": "x", "name": "y"}}},
     [("db", "db.src")], ("db", "tgt")),
    # the output is mapped too, and then compared under its mapped name
    ("INSERT INTO tgt SELECT a FROM final",
     {"datasetNamespace": "db", "datasetMappings": {"tgt": {"namespace": "wh", "name": "final"}}},
     [], ("wh", "final")),
    # two names mapped to one dataset are one input
    ("SELECT a FROM x JOIN y ON TRUE",
     {"outputDataset": {"namespace": "n", "name": "o"},
      "datasetMappings": {"x": {"namespace": "m", "name": "d"}, "y": {"namespace": "m", "name": "d"}}},
     [("m", "d")], ("n", "o")),
    # SELECT INTO names its output; the output dataset option serves only queries that name none
    ("SELECT a INTO db.copy FROM src", {"datasetNamespace": "db", "outputDataset": {"namespace": "n", "name": "o"}},
     [("db", "src")], ("db", "db.copy")),
    ("SELECT a FROM src UNION SELECT a FROM src2",
     {"datasetNamespace": "db", "outputDataset": {"namespace": "n", "name": "o"}},
     [("db", "src"), ("db", "src2")], ("n", "o")),
])
def test_dataset_names(sql, options, inputs, output):
    result = z.openlineage_column_lineage(sql, dict(options, producer="p"))
    assert datasets_of(result["inputs"]) == inputs
    assert datasets_of(result["outputs"]) == [output]


@pytest.mark.parametrize("sql, options, warnings", [
    ("SELECT 1 AS one", {}, [("W_EMPTY_FIELD_LINEAGE", "No input fields were found for output field 'one'")]),
    ("INSERT INTO tgt (x, x) SELECT a, b FROM src", {},
     [("W_DUPLICATE_OUTPUT_FIELD", "Duplicate output field 'x' was merged in the OpenLineage fields map")]),
    ("INSERT INTO tgt (x, y) SELECT * FROM src", {},
     [("W_STAR_WITHOUT_SCHEMA", "SELECT * cannot be expanded into OpenLineage column lineage without schema metadata"),
      ("W_OUTPUT_COLUMN_COUNT_MISMATCH", "Target column count (2) does not match projected column count (0)")]),
    ("SELECT * FROM src JOIN nope ON TRUE", {"schema": {"tables": [{"name": "src", "columns": [{"name": "a"}]}]}},
     [("W_STAR_SCHEMA_LOOKUP_FAILED", "Could not expand SELECT * for table 'nope': Table not found: nope")]),
    ("SELECT a + 1 FROM src", {}, []),
    # after a star the position of an unnamed item in the traced query is not known
    ("SELECT *, a + 1 FROM src", {"schema": {"tables": [{"name": "src", "columns": [{"name": "a"}]}]}},
     [("W_UNRESOLVED_OUTPUT_FIELD",
       "Could not resolve lineage for output field '_1': Cannot resolve column '_1': not found")]),
    ("INSERT INTO tgt SELECT 1 AS one FROM src", {"datasetNamespace": None, "datasetMappings": {
        "tgt": {"namespace": "n", "name": "tgt"}}},
     [("W_UNRESOLVED_DATASET", "Could not map input table 'src': Parse error at line 0, column 0: Missing "
                               "datasetNamespace or explicit dataset mapping for table 'src'"),
      ("W_EMPTY_FIELD_LINEAGE", "No input fields were found for output field 'one'")]),
])
def test_warnings(sql, options, warnings):
    base = {"producer": "p", "datasetNamespace": "db", "outputDataset": {"namespace": "n", "name": "out"}}
    result = z.openlineage_column_lineage(sql, dict(base, **options))
    assert [(w["code"], w["message"]) for w in result["warnings"]] == warnings
    assert all(list(w) == ["code", "message"] for w in result["warnings"])


def test_star_columns_from_the_schema():
    schema = {"tables": [{"name": "t", "columns": [{"name": "x", "type": "INT"}, {"name": "y", "type": "TEXT"}]},
                         {"name": "u", "columns": [{"name": "z", "type": "INT"}]}]}
    result = z.openlineage_column_lineage(
        "SELECT *, 1 AS one FROM t JOIN u ON t.x = u.z",
        {"producer": "p", "datasetNamespace": "db", "outputDataset": {"namespace": "n", "name": "out"},
         "schema": schema})
    assert fields_of(result) == {
        "one": [],
        "x": [("db", "t", "x", [("DIRECT", "IDENTITY", "SELECT x")])],
        "y": [("db", "t", "y", [("DIRECT", "IDENTITY", "SELECT y")])],
        "z": [("db", "u", "z", [("DIRECT", "IDENTITY", "SELECT z")])],
    }
    assert codes(result) == ["W_EMPTY_FIELD_LINEAGE"]


BASE_RUN = {"producer": "p", "datasetNamespace": "db", "jobNamespace": "ns", "jobName": "job", "eventTime": "t",
            "runId": "r", "eventType": "COMPLETE"}
INVALID = "Invalid OpenLineage options object: "


@pytest.mark.parametrize("options, message", [
    (None, "unexpected type: 'None' is not an instance of 'Mapping'"),
    ([("producer", "p")], "unexpected type: 'list' object is not an instance of 'Mapping'"),
    ({1: "x"}, "dict keys must have type str"),
    (dict(BASE_RUN, eventType="start"),
     "unknown variant `start`, expected one of `START`, `RUNNING`, `COMPLETE`, `ABORT`, `FAIL`, `OTHER`"),
    (dict(BASE_RUN, eventType={}), "expected tagged enum dict to have exactly 1 key"),
    (dict(BASE_RUN, eventType={"START": 1, "FAIL": 2}), "expected tagged enum dict to have exactly 1 key"),
    (dict(BASE_RUN, eventType={2: None}), "dict keys must have type str"),
    (dict(BASE_RUN, eventType={"Fail": None}),
     "unknown variant `Fail`, expected one of `START`, `RUNNING`, `COMPLETE`, `ABORT`, `FAIL`, `OTHER`"),
    (dict(BASE_RUN, eventType=3), "expected either a str or dict for enum"),
    (dict(BASE_RUN, eventType=["START"]), "expected either a str or dict for enum"),
    (dict(BASE_RUN, dialect="nosuch"), "Parse error at line 0, column 0: Unknown dialect: nosuch"),
    (dict(BASE_RUN, dialect=None), "unexpected type: 'None' is not an instance of 'str'"),
    (dict(BASE_RUN, producer=None), "unexpected type: 'None' is not an instance of 'str'"),
    (dict(BASE_RUN, jobName=7), "unexpected type: 'int' object is not an instance of 'str'"),
    (dict(BASE_RUN, datasetMappings=None), "unexpected type: 'None' is not an instance of 'Mapping'"),
    (dict(BASE_RUN, datasetMappings={"t": "x"}), "unexpected type: 'str' object is not an instance of 'Mapping'"),
    (dict(BASE_RUN, datasetMappings={1: {"namespace": "a", "name": "b"}}),
     "unexpected type: 'int' object is not an instance of 'str'"),
    (dict(BASE_RUN, datasetMappings={"t": {"namespace": "a"}}), "missing field `name`"),
    (dict(BASE_RUN, outputDataset={"name": "b"}), "missing field `namespace`"),
    (dict(BASE_RUN, outputDataset={"namespace": "a", "name": None}),
     "unexpected type: 'None' is not an instance of 'str'"),
    (dict(BASE_RUN, schema={}), "missing field `tables`"),
    (dict(BASE_RUN, schema={"tables": [{"name": "t"}]}), "missing field `columns`"),
])
def test_option_errors(options, message):
    for function in (z.openlineage_column_lineage, z.openlineage_job_event, z.openlineage_run_event):
        with pytest.raises(ValueError) as info:
            function("SELECT 1", options)
        assert type(info.value) is ValueError
        assert info.value.args == (INVALID + message,)


class Options(collections.abc.Mapping):
    """A mapping that repeats a key."""

    def __init__(self, keys, values):
        self._keys, self._values = keys, values

    def __getitem__(self, key):
        return self._values[self._keys.index(key)]

    def __iter__(self):
        return iter(self._keys)

    def __len__(self):
        return len(self._keys)

    def keys(self):
        return list(self._keys)

    def values(self):
        return list(self._values)


def test_repeated_key_and_accepted_forms():
    with pytest.raises(ValueError, match="^Invalid OpenLineage options object: duplicate field `producer`$"):
        z.openlineage_column_lineage("SELECT 1", Options(["producer", "producer"], ["p", "q"]))

    @dataclasses.dataclass
    class Ref:
        namespace: str
        name: str

    @dataclasses.dataclass
    class Opts:
        producer: str
        outputDataset: Ref
        eventType: object = None
        ignored: object = dataclasses.field(default_factory=object)

    result = z.openlineage_column_lineage("SELECT 1 AS a", Opts("p", Ref("n", "o")))
    assert datasets_of(result["outputs"]) == [("n", "o")]
    run = z.openlineage_run_event("SELECT 1 AS a", dict(BASE_RUN, eventType={"COMPLETE": object()},
                                                        outputDataset=Ref("n", "o"), unknown=object()))
    assert run["event"]["eventType"] == "COMPLETE"
    mapped = z.openlineage_column_lineage("SELECT 1 AS a", Options(["producer", "outputDataset"],
                                                                   ["p", {"namespace": "n", "name": "o"}]))
    assert mapped["facet"]["_producer"] == "p"


@pytest.mark.parametrize("function, options, cls, message", [
    (z.openlineage_column_lineage, {}, z.ParseError, "Missing required option: producer"),
    (z.openlineage_column_lineage, {"producer": "   "}, z.ParseError, "Missing required option: producer"),
    (z.openlineage_job_event, {"producer": "p"}, z.ParseError, "Missing required option: jobNamespace"),
    (z.openlineage_job_event, dict(BASE_RUN, jobName="  "), z.ParseError, "Missing required option: jobName"),
    (z.openlineage_job_event, dict(BASE_RUN, eventTime=None), z.ParseError, "Missing required option: eventTime"),
    (z.openlineage_job_event, dict(BASE_RUN, producer=""), z.ParseError, "Missing required option: producer"),
    (z.openlineage_run_event, dict(BASE_RUN, runId="\t"), z.ParseError, "Missing required option: runId"),
    (z.openlineage_run_event, dict(BASE_RUN, eventType=None), z.ParseError, "Missing required option: eventType"),
    (z.openlineage_run_event, dict(BASE_RUN, datasetNamespace=None), z.ParseError,
     "Missing datasetNamespace or explicit dataset mapping for table 'tgt'"),
])
def test_required_options(function, options, cls, message):
    with pytest.raises(cls) as info:
        function("INSERT INTO tgt SELECT a FROM src", options)
    assert str(info.value) == "Parse error at line 0, column 0: " + message


@pytest.mark.parametrize("sql, cls, message", [
    ("SELECT 1; SELECT 2", z.ParseError,
     "Parse error at line 0, column 0: OpenLineage generation expects exactly one statement, found 2"),
    ("", z.ParseError, "Parse error at line 0, column 0: OpenLineage generation expects exactly one statement, found 0"),
    ("SELECT a FROM t", z.ParseError,
     "Parse error at line 0, column 0: OpenLineage outputDataset is required for SELECT statements without SELECT "
     "INTO"),
    ("SELECT a FROM t INTERSECT SELECT a FROM u", z.ParseError,
     "Parse error at line 0, column 0: OpenLineage outputDataset is required for set-operation queries"),
    ("UPDATE t SET a = 1", z.TranspileError, "Unsupported: OpenLineage generation for Update is not supported in mysql"),
    ("INSERT INTO t VALUES (1)", z.TranspileError,
     "Unsupported: OpenLineage column lineage for INSERT without query is not supported in mysql"),
    ("CREATE TABLE t (a INT)", z.TranspileError,
     "Unsupported: OpenLineage column lineage for CREATE TABLE without AS SELECT is not supported in mysql"),
])
def test_statement_errors(sql, cls, message):
    for function in (z.openlineage_column_lineage, z.openlineage_job_event, z.openlineage_run_event):
        with pytest.raises(cls) as info:
            function(sql, dict(BASE_RUN, dialect="MySQL"))
        assert type(info.value) is cls
        assert str(info.value) == message


def test_parse_failure_keeps_the_parsers_error():
    with pytest.raises(z.ParseError) as info:
        z.openlineage_column_lineage("SELECT (", BASE_RUN)
    assert "line 0, column 0" not in str(info.value)


def test_arguments():
    assert z.openlineage_column_lineage.__text_signature__ == "(sql, options)"
    assert z.openlineage_job_event.__doc__ is None
    with pytest.raises(TypeError, match="sql"):
        z.openlineage_column_lineage(b"SELECT 1", BASE_RUN)
    with pytest.raises(TypeError, match="sql"):
        z.openlineage_run_event(None, BASE_RUN)
    with pytest.raises(TypeError):
        z.openlineage_job_event("SELECT 1")
    with pytest.raises(TypeError):
        z.openlineage_job_event("SELECT 1", BASE_RUN, None)
    result = z.openlineage_run_event(options=dict(BASE_RUN, outputDataset={"namespace": "n", "name": "o"}),
                                     sql="SELECT 1 AS x")
    assert result["event"]["run"] == {"facets": {}, "runId": "r"}


def test_dialect_names_and_texts_as_given():
    options = dict(BASE_RUN, jobName="  padded  ", eventTime="yesterday-ish", runId="not-a-uuid",
                   dialect="POSTGRES", outputDataset={"namespace": "n", "name": "o"})
    sql = "/* c */ SELECT 1 AS x;  "
    event = z.openlineage_run_event(sql, options)["event"]
    assert event["job"]["name"] == "  padded  "
    assert event["eventTime"] == "yesterday-ish"
    assert event["run"]["runId"] == "not-a-uuid"
    assert event["job"]["facets"]["sql"] == {
        "_producer": "p", "_schemaURL": "https://openlineage.io/spec/facets/1-1-0/SQLJobFacet.json",
        "dialect": "postgresql", "query": sql}
    generic = z.openlineage_job_event(sql, dict(options, dialect=""))["event"]
    assert generic["job"]["facets"]["sql"]["dialect"] == "generic"
    assert list(event) == ["eventTime", "eventType", "inputs", "job", "outputs", "producer", "run", "schemaURL"]


def test_threads_get_the_same_results():
    sql = "INSERT INTO tgt (x, y) SELECT a, SUM(b) AS s FROM src JOIN other ON src.k = other.k GROUP BY a"
    expected = z.openlineage_run_event(sql, BASE_RUN)
    results = []

    def work():
        for _ in range(20):
            results.append(z.openlineage_run_event(sql, BASE_RUN))

    threads = [threading.Thread(target=work) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert len(results) == 80
    assert all(compact(r) == compact(expected) for r in results)


class Broken(collections.abc.Mapping):
    """A mapping whose keys() fails."""

    def __getitem__(self, key):
        raise KeyError(key)

    def __iter__(self):
        return iter(())

    def __len__(self):
        return 1

    def keys(self):
        raise RuntimeError("no keys today")


def test_failing_mapping_is_reported_as_invalid_options():
    with pytest.raises(ValueError) as info:
        z.openlineage_column_lineage("SELECT 1", Broken())
    assert str(info.value) == "Invalid OpenLineage options object: RuntimeError: no keys today"
    with pytest.raises(ValueError) as info:
        z.openlineage_column_lineage("SELECT 1", {"producer": "p", "datasetMappings": Broken()})
    assert str(info.value) == "Invalid OpenLineage options object: RuntimeError: no keys today"


def test_random_options_and_statements():
    """Random option values and statements give a result or one of the module's exceptions."""
    import random

    rng = random.Random(1218)
    ref = {"namespace": "n", "name": "o"}
    schema = {"tables": [{"name": "t", "columns": [{"name": "a", "type": "INT"}, {"name": "b"}]},
                         {"name": "u", "schema": "s", "columns": [{"name": "b", "type": "TEXT"}]}]}
    good = {
        "dialect": ["", "Snowflake", "bigquery", "tsql", "postgres", "clickhouse"],
        "producer": ["p", " p "],
        "datasetNamespace": ["db", "", None],
        "datasetMappings": [{}, {"t": ref}, {"s": {"namespace": "x", "name": "t"}}],
        "outputDataset": [ref, None],
        "schema": [schema, None, {"tables": []}],
        "jobNamespace": ["ns"], "jobName": ["job"], "eventTime": ["now"], "runId": ["r"],
        "eventType": ["START", "FAIL", {"OTHER": None}],
    }
    junk = [None, " ", "nosuch", 7, 1.5, [], ["x"], {}, {"COMPLETE": 1}, {"t": {"namespace": "n"}}, Broken(),
            object(), b"bytes", {"name": 1, "namespace": "n"}]
    statements = ["SELECT a FROM t", "INSERT INTO t SELECT * FROM s", "SELECT a INTO x FROM t UNION SELECT 1",
                  "WITH c AS (SELECT a FROM t) SELECT c.a, SUM(b) AS s FROM c JOIN u ON TRUE GROUP BY 1",
                  "UPDATE t SET a = 1", "SELECT (", "", "CREATE TABLE x AS SELECT t.* FROM t",
                  "INSERT INTO t (a, b) SELECT a, b FROM s EXCEPT SELECT b, c FROM u",
                  "SELECT * FROM t JOIN s.u AS v ON t.a = v.b WHERE t.b IN (SELECT b FROM u)"]
    outcomes = {"ok": 0}
    for _ in range(300):
        options = {key: rng.choice(values) for key, values in good.items() if rng.random() < 0.9}
        for _ in range(rng.randrange(0, 2)):
            options[rng.choice(list(good) + ["other"])] = rng.choice(junk)
        sql = rng.choice(statements)
        for function in (z.openlineage_column_lineage, z.openlineage_job_event, z.openlineage_run_event):
            try:
                result = function(sql, options)
            except (ValueError, z.ZalvorinError) as error:
                outcomes[type(error).__name__] = outcomes.get(type(error).__name__, 0) + 1
                continue
            outcomes["ok"] += 1
            assert isinstance(result, dict)
            json.dumps(result)
    assert outcomes["ok"] > 80, outcomes  # most calls get as far as a result
