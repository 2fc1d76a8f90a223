import threading

import pytest

import _zalvorin_sql as z


# ---- transpile: arguments ----

@pytest.mark.parametrize(
    "kwargs, exc, message",
    [
        ({"read": "Duck"}, ValueError, "Unknown dialect: Duck"),
        ({"write": "NoSuch"}, ValueError, "Unknown dialect: NoSuch"),
        ({"error_level": "BOGUS"}, ValueError, "Unsupported error_level: bogus"),
        ({"error_level": ""}, ValueError, "Unsupported error_level: "),
        ({"unsupported_level": "strict"}, ValueError, "Unsupported unsupported_level: strict"),
        # The checks run in a fixed order: levels before dialects, read before write.
        ({"error_level": "bogus", "read": "nope"}, ValueError, "Unsupported error_level: bogus"),
        ({"unsupported_level": "x", "read": "nope"}, ValueError, "Unsupported unsupported_level: x"),
        ({"read": "r1", "write": "w1"}, ValueError, "Unknown dialect: r1"),
        ({"identity": None}, TypeError, None),
        ({"pretty": None}, TypeError, None),
        ({"pretty": 1}, TypeError, None),
        ({"max_unsupported": -1}, OverflowError, None),
        ({"max_unsupported": "3"}, TypeError, None),
    ],
)
def test_transpile_argument_errors(kwargs, exc, message):
    with pytest.raises(exc) as info:
        z.transpile("SELECT 1", **kwargs)
    if message is not None:
        assert str(info.value) == message


def test_transpile_argument_types():
    with pytest.raises(TypeError):
        z.transpile(1)
    with pytest.raises(TypeError):
        z.transpile()
    with pytest.raises(TypeError):
        z.transpile("SELECT 1", nope=1)
    with pytest.raises(UnicodeEncodeError):
        z.transpile("SELECT '\ud800'")


@pytest.mark.parametrize("level", ["WARN", "Ignore", "IMMEDIATE", "raise", None])
def test_transpile_accepts_level_names(level):
    assert z.transpile("SELECT 1", error_level=level, unsupported_level=level) == ["SELECT 1"]


# ---- transpile: results ----

@pytest.mark.parametrize(
    "sql, kwargs, expected",
    [
        ("SELECT 1", {}, ["SELECT 1"]),
        ("", {}, []),
        ("SELECT 1; SELECT 2;SELECT 3", {}, ["SELECT 1", "SELECT 2", "SELECT 3"]),
        ("SELECT a FROM t WHERE b = 1", {"read": "duckdb"}, ["SELECT a FROM t WHERE b = 1"]),
        ("SELECT a FROM t", {"read": "postgres", "write": "mysql"}, ["SELECT a FROM t"]),
        ("SELECT 1", {"max_unsupported": 0}, ["SELECT 1"]),
        ("SELECT 1", {"max_unsupported": True}, ["SELECT 1"]),
    ],
)
def test_transpile_results(sql, kwargs, expected):
    assert z.transpile(sql, **kwargs) == expected


def test_transpile_error_classes():
    # A tokenizer error is a ParseError, never a TranspileError.
    with pytest.raises(z.ParseError):
        z.transpile("SELECT 'unterminated")
    with pytest.raises(z.ParseError):
        z.transpile("SELECT 1 +")
    # The vector operators that SQLite cannot express.
    with pytest.raises(z.TranspileError, match="Hamming distance operator <~> is not supported in SQLite"):
        z.transpile("SELECT a <~> b", read="postgres", write="sqlite")
    with pytest.raises(z.TranspileError, match="cosine distance operator <=> is not supported in SQLite"):
        z.transpile("SELECT a <=> b", read="postgres", write="sqlite")


def test_transpile_limits():
    with pytest.raises(z.ParseError, match="E_GUARD_NESTING_DEPTH_EXCEEDED"):
        z.transpile("SELECT " + "(" * 513 + "1" + ")" * 513)
    # The input limit holds before anything is tokenized, also on the PostgreSQL-to-SQLite road.
    big = "SELECT '" + "x" * 16_777_216 + "'"
    for read, write in [("generic", "generic"), ("postgres", "sqlite")]:
        with pytest.raises(z.ParseError, match="E_GUARD_INPUT_TOO_LARGE"):
            z.transpile(big, read=read, write=write)


def test_transpile_survives_bad_input():
    import random

    rng = random.Random(7)
    alphabet = "SELECT FROM WHERE ( ) , ; ' \" ` [ ] { } : :: -> . * + - / 1 2 a b \n \t \x00 é 😀".split(" ")
    for _ in range(300):
        text = " ".join(rng.choice(alphabet) for _ in range(rng.randint(0, 30)))
        try:
            z.transpile(text, read=rng.choice(z.dialects()), write=rng.choice(z.dialects()))
        except z.ZalvorinError:
            pass


def test_transpile_threads_agree():
    corpus = [f"SELECT a{i}, b FROM t{i} WHERE c > {i} ORDER BY a{i}" for i in range(200)]
    expected = [z.transpile(q, read="postgres", write="duckdb") for q in corpus]
    results = [None] * 8

    def work(k):
        results[k] = [z.transpile(q, read="postgres", write="duckdb") for q in corpus]

    threads = [threading.Thread(target=work, args=(k,)) for k in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert all(r == expected for r in results)


# ---- format_sql ----

def test_format_sql_joins_statements():
    assert z.format_sql("") == ""
    one = z.format_sql("SELECT a FROM t")
    assert one == z.format_sql("select a from t")
    assert not one.endswith(";")
    assert z.format_sql("SELECT a FROM t; SELECT a FROM t") == one + ";\n" + one


@pytest.mark.parametrize(
    "sql, kwargs, code",
    [
        ("SELECT 1", {"max_tokens": 0}, "E_GUARD_TOKEN_BUDGET_EXCEEDED: value 2 exceeds configured limit 0"),
        ("SELECT 1", {"max_input_bytes": 3}, "E_GUARD_INPUT_TOO_LARGE: value 8 exceeds configured limit 3"),
        ("SELECT 1 UNION SELECT 2 UNION SELECT 3", {"max_set_op_chain": 1},
         "E_GUARD_SET_OP_CHAIN_EXCEEDED: value 2 exceeds configured limit 1"),
    ],
)
def test_format_sql_limits(sql, kwargs, code):
    with pytest.raises(z.GenerateError) as info:
        z.format_sql(sql, **kwargs)
    assert str(info.value) == "Generation error: " + code


def test_format_sql_limit_edges():
    # One set operation per statement passes; the count starts again after a semicolon.
    z.format_sql("SELECT 1 UNION SELECT 2; SELECT 3 UNION SELECT 4", max_set_op_chain=1)
    assert z.format_sql("", max_tokens=0) == ""
    assert z.format_sql("SELECT 1", max_input_bytes=None, max_tokens=None) == z.format_sql("SELECT 1")
    with pytest.raises(TypeError):
        z.format_sql("SELECT 1", None)
    with pytest.raises(OverflowError):
        z.format_sql("SELECT 1", max_tokens=-1)
    with pytest.raises(z.GenerateError, match="E_GUARD_INPUT_TOO_LARGE"):
        z.format_sql("x" * 16_777_217)


# ---- validate ----

def test_validate_valid_text():
    r = z.validate("SELECT a FROM t")
    assert r.valid is True and r.errors == [] and bool(r)
    assert repr(r) == "ValidationResult(valid=true, errors=0)"
    assert z.validate("").valid


def test_validate_semantic_warnings():
    r = z.validate("SELECT * FROM t LIMIT 1", semantic=True)
    assert r.valid
    assert [e.code for e in r.errors] == ["W001", "W004"]
    assert repr(r) == "ValidationResult(valid=true, errors=2)"
    w004 = r.errors[1]
    assert (w004.line, w004.col, w004.severity) == (0, 0, "warning")
    # Each read gives new objects with equal values.
    assert r.errors[0] is not r.errors[0]
    assert r.errors[0].message == r.errors[0].message


def test_validate_parse_error():
    r = z.validate("SELECT 1 +")
    assert not r.valid and not bool(r)
    assert len(r.errors) == 1
    e = r.errors[0]
    assert e.code in ("E001", "E002", "E003") and e.severity == "error"
    assert e.line >= 1 and e.col >= 1
    assert z.validate("SELECT 'x").errors[0].code == "E002"


def test_validate_strict_syntax():
    # Snowflake accepts the trailing comma; strict syntax still reports it.
    assert z.validate("SELECT a, FROM t", "snowflake").valid
    r = z.validate("SELECT a, FROM t", "snowflake", strict_syntax=True)
    assert [(e.code, e.message) for e in r.errors] == [
        ("E005", "Trailing comma before FROM is not allowed in strict syntax mode")
    ]
    assert not r.valid


def test_validation_classes():
    r = z.validate("SELECT 1 +")
    info = r.errors[0]
    assert type(r).__module__ == "zalvorin_sql" and type(info).__module__ == "zalvorin_sql"
    assert type(r).__name__ == "ValidationResult" and type(info).__name__ == "ValidationErrorInfo"
    with pytest.raises(TypeError):
        type(r)()
    with pytest.raises(TypeError):
        type(info)()
    assert repr(info).startswith('ValidationErrorInfo(message="')
    with pytest.raises(TypeError):
        z.validate("SELECT 1", None)
    with pytest.raises(TypeError):
        z.validate("SELECT 1", strict_syntax=1)
    with pytest.raises(ValueError, match="Unknown dialect: Nope"):
        z.validate("SELECT 1", "Nope")


@pytest.mark.parametrize(
    "read, sql, write",
    [
        ("snowflake", "SELECT IFF(a > 1, 1, 0) FROM t", "postgres"),
        ("mysql", "SELECT IF(a > 1, 1, 0) FROM t", "redshift"),
        ("mysql", "SELECT IF(a > 1, 1, 0) FROM t", "oracle"),
    ],
)
def test_conditional_call_becomes_case_where_there_is_no_if_function(read, sql, write):
    assert z.transpile(sql, read=read, write=write) == ["SELECT CASE WHEN a > 1 THEN 1 ELSE 0 END FROM t"]


@pytest.mark.parametrize(
    "read, sql, expected",
    [
        ("postgres", "SELECT DATE_TRUNC('month', d) FROM t",
         "SELECT STR_TO_DATE(CONCAT(YEAR(d), ' ', MONTH(d), ' 1'), '%Y %c %e') FROM t"),
        ("postgres", "SELECT DATE_TRUNC('day', d) FROM t", "SELECT DATE(d) FROM t"),
        # The date argument is never dropped, whichever order the source writes.
        ("bigquery", "SELECT DATE_TRUNC(d, MONTH) FROM t", "SELECT DATE_TRUNC(d, MONTH) FROM t"),
    ],
)
def test_date_truncation_to_mysql_keeps_unit_and_date(read, sql, expected):
    assert z.transpile(sql, read=read, write="mysql") == [expected]


@pytest.mark.parametrize(
    "write, expected",
    [
        ("mysql", "SELECT CURRENT_TIMESTAMP() - INTERVAL 1 DAY"),
        ("bigquery", "SELECT CURRENT_TIMESTAMP() - INTERVAL 1 DAY"),
        ("oracle", "SELECT CURRENT_TIMESTAMP - INTERVAL '1' DAY"),
        ("postgres", "SELECT CURRENT_TIMESTAMP - INTERVAL '1 day'"),
    ],
)
def test_postgres_interval_text_gets_a_unit_keyword_where_needed(write, expected):
    assert z.transpile("SELECT NOW() - INTERVAL '1 day'", read="postgres", write=write) == [expected]


@pytest.mark.parametrize(
    "write, expected",
    [
        ("postgres", "SELECT CASE WHEN a > 1 THEN 1 ELSE 0 END FROM t"),
        ("mysql", "SELECT IF(a > 1, 1, 0) FROM t"),
        ("snowflake", "SELECT IFF(a > 1, 1, 0) FROM t"),
        ("tsql", "SELECT IIF(a > 1, 1, 0) FROM t"),
        ("fabric", "SELECT IIF(a > 1, 1, 0) FROM t"),
    ],
)
def test_tsql_iif_becomes_the_conditional_of_the_target(write, expected):
    assert z.transpile("SELECT IIF(a > 1, 1, 0) FROM t", read="tsql", write=write) == [expected]


@pytest.mark.parametrize(
    "write, expected",
    [
        ("bigquery", "CREATE TABLE t (a BYTES, b BYTES(8), c BYTES)"),
        ("tsql", "CREATE TABLE t (a VARBINARY(MAX), b VARBINARY(8), c VARBINARY(MAX))"),
        ("mysql", "CREATE TABLE t (a BLOB, b VARBINARY(8), c BLOB)"),
    ],
)
def test_binary_column_types_keep_their_length(write, expected):
    sql = "CREATE TABLE t (a VARBINARY, b VARBINARY(8), c BLOB)"
    assert z.transpile(sql, read="generic", write=write) == [expected]
