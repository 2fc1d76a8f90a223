import gc
import importlib.util
import os
import sys
import threading

import pytest

import _zalvorin_sql as z

EXCEPTIONS = [
    "ZalvorinError",
    "ParseError",
    "GenerateError",
    "TranspileError",
    "ValidationError",
    "ColumnResolutionError",
]

DIALECTS = [
    "athena", "bigquery", "clickhouse", "cockroachdb", "datafusion", "databricks", "doris", "dremio",
    "drill", "druid", "duckdb", "dune", "exasol", "fabric", "generic", "hive", "materialize", "mysql",
    "oracle", "postgres", "presto", "redshift", "risingwave", "singlestore", "snowflake", "solr", "spark",
    "sqlite", "starrocks", "tableau", "teradata", "tidb", "trino", "tsql",
]

# The module functions in their fixed order; `__all__` lists those that exist in this order.
FUNCTION_ORDER = [
    "select", "from_", "column", "col", "table_", "convert", "lit", "condition", "and_", "or_", "not_",
    "alias_", "func", "_builder_builtin", "extract", "case", "update", "delete", "insert", "merge_into",
    "union", "intersect", "except_", "transpile", "parse", "parse_one", "parse_data_type", "generate",
    "format_sql", "validate", "optimize", "lineage", "lineage_with_schema", "lineage_at",
    "lineage_at_with_schema", "output_columns", "output_columns_with_schema", "source_tables",
    "openlineage_column_lineage", "openlineage_job_event", "openlineage_run_event", "analyze_query", "diff",
    "tokenize", "annotate_types", "qualify_tables", "set_limit", "set_offset", "set_order_by",
    "rename_tables", "dialects", "version",
]


def test_version():
    assert z.version() == "0.9.0"
    assert z.__version__ == "0.9.0"
    assert z.version() == z.__version__


def test_module_doc_is_empty():
    assert z.__doc__ == ""


def test_dialects():
    names = z.dialects()
    assert names == DIALECTS
    assert names[4] == "datafusion" and names[5] == "databricks"
    assert "postgres" in names and "postgresql" not in names
    # A new list on every call.
    again = z.dialects()
    assert again == names and again is not names
    again.append("x")
    assert z.dialects() == DIALECTS


@pytest.mark.parametrize("fn", [z.version, z.dialects])
def test_no_argument_functions(fn):
    assert fn.__self__ is None
    assert fn.__text_signature__ == "()"
    assert fn.__doc__ is None
    assert fn.__module__ == z.__name__
    with pytest.raises(TypeError):
        fn(1)
    with pytest.raises(TypeError):
        fn(x=1)


def test_all_order():
    functions = [n for n in FUNCTION_ORDER if hasattr(z, n)]
    assert "dialects" in functions and "version" in functions
    n = len(functions)
    assert z.__all__[:n] == functions
    assert z.__all__[n : n + 6] == EXCEPTIONS
    assert z.__all__[-1] == "__version__"
    assert len(z.__all__) == len(set(z.__all__))
    for name in z.__all__:
        assert hasattr(z, name), name


def test_exception_hierarchy():
    assert z.ZalvorinError.__bases__ == (Exception,)
    for name in ["ParseError", "GenerateError", "TranspileError", "ValidationError"]:
        assert getattr(z, name).__bases__ == (z.ZalvorinError,)
    assert z.ColumnResolutionError.__bases__ == (z.TranspileError,)
    assert issubclass(z.ColumnResolutionError, z.ZalvorinError)
    assert not issubclass(z.ParseError, z.TranspileError)


@pytest.mark.parametrize("name", EXCEPTIONS)
def test_exception_class_names(name):
    cls = getattr(z, name)
    assert cls.__name__ == name
    assert cls.__qualname__ == name
    assert cls.__module__ == "_zalvorin_sql"
    assert cls.__doc__ is None
    e = cls("message")
    assert e.args == ("message",)
    assert str(e) == "message"


def test_exception_classes_are_process_wide():
    # A second module object made from the same definition gets the same class objects.
    spec = importlib.util.find_spec("_zalvorin_sql")
    other = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(other)
    assert other is not z
    for name in EXCEPTIONS:
        assert getattr(other, name) is getattr(z, name)
    assert other.version is not z.version
    assert other.__all__ == z.__all__


# ---------------------------------------------------------------------------------------------
# The error mapping and the argument layer, through the test-only hooks extension.
# ---------------------------------------------------------------------------------------------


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
    return hooks


hooks = _load_hooks()
needs_hooks = pytest.mark.skipif(hooks is None, reason="test hooks extension not built")

POSITIONED = [
    ("tokenize", "Tokenization error at line 2, column 3: bad"),
    ("parse", "Parse error at line 2, column 3: bad"),
    ("syntax", "Syntax error at line 2, column 3: bad"),
]


@needs_hooks
@pytest.mark.parametrize("mapping", ["transpile", "parse", "generate"])
@pytest.mark.parametrize("kind,text", POSITIONED)
def test_positioned_errors_are_parse_errors(mapping, kind, text):
    with pytest.raises(hooks.ParseError) as info:
        hooks.raise_core_error(mapping, kind, message="bad", line=2, column=3)
    assert type(info.value) is hooks.ParseError
    assert str(info.value) == text
    assert info.value.args == (text,)


# (kind, keyword arguments, message, class under transpile / parse / generate)
MAPPED = [
    ("generate", {"message": "x"}, "Generation error: x", ("GenerateError", "ZalvorinError", "GenerateError")),
    ("unsupported", {"feature": "PIVOT", "dialect": "sqlite"}, "Unsupported: PIVOT is not supported in sqlite",
     ("TranspileError", "ZalvorinError", "GenerateError")),
    ("invalid_input", {"message": "y"}, "Invalid input: y", ("TranspileError", "ZalvorinError", "GenerateError")),
    ("internal", {"message": "z"}, "Internal error: z", ("TranspileError", "ZalvorinError", "GenerateError")),
    ("column_resolution", {"name": "x"}, "Cannot resolve column 'x': not found",
     ("ColumnResolutionError", "ZalvorinError", "GenerateError")),
]


@needs_hooks
@pytest.mark.parametrize("kind,kwargs,text,classes", MAPPED)
def test_mappings(kind, kwargs, text, classes):
    for mapping, cls_name in zip(["transpile", "parse", "generate"], classes):
        with pytest.raises(hooks.ZalvorinError) as info:
            hooks.raise_core_error(mapping, kind, **kwargs)
        assert type(info.value) is getattr(hooks, cls_name), mapping
        assert info.value.args == (text,)
        if cls_name != "ColumnResolutionError":
            for attr in ["reason", "column", "ordinal"]:
                assert not hasattr(info.value, attr)


@needs_hooks
@pytest.mark.parametrize(
    "kwargs,reason,column,ordinal,text",
    [
        ({"name": "x"}, "not_found", "x", None, "Cannot resolve column 'x': not found"),
        ({"ordinal": 3}, "not_found", None, 3, "Cannot resolve output ordinal 3: not found"),
        ({"name": "c", "reason": "indeterminate"}, "indeterminate", "c", None,
         "Cannot resolve column 'c': indeterminate because an output wildcard could not be expanded"),
        ({"name": "x", "reason": "ambiguous"}, "ambiguous", "x", None, "Cannot resolve column 'x': ambiguous"),
        ({"ordinal": 2**64 - 1}, "not_found", None, 2**64 - 1,
         "Cannot resolve output ordinal 18446744073709551615: not found"),
        ({"name": "na\u00efve \u2603"}, "not_found", "na\u00efve \u2603", None,
         "Cannot resolve column 'na\u00efve \u2603': not found"),
    ],
)
def test_column_resolution_error_attributes(kwargs, reason, column, ordinal, text):
    with pytest.raises(hooks.ColumnResolutionError) as info:
        hooks.raise_core_error("transpile", "column_resolution", **kwargs)
    e = info.value
    assert isinstance(e, hooks.TranspileError)
    assert e.args == (text,)
    assert (e.reason, e.column, e.ordinal) == (reason, column, ordinal)
    # The attributes live on the instance, not on the class.
    assert not hasattr(hooks.ColumnResolutionError, "reason")


@needs_hooks
def test_hooks_exception_classes_match_module_shape():
    assert hooks.__all__[-6:] == EXCEPTIONS
    assert hooks.ColumnResolutionError.__mro__[1:4] == (hooks.TranspileError, hooks.ZalvorinError, Exception)


@needs_hooks
def test_signature_docstring():
    import inspect

    fn = hooks.bind_transpile
    assert fn.__text_signature__ == (
        "(sql, read=None, write=None, *, identity=True, error_level=None, unsupported_level=None, "
        "pretty=False, max_unsupported=None)"
    )
    assert fn.__doc__ is None
    assert fn.__self__ is None
    assert fn.__module__ == hooks.__name__
    assert list(inspect.signature(fn).parameters)[:3] == ["sql", "read", "write"]


@needs_hooks
def test_bind_defaults():
    assert hooks.bind_transpile("SELECT 1") == {
        "sql": "SELECT 1", "read": "generic", "write": "generic", "identity": True, "pretty": False,
        "unsupported_level": 1, "max_unsupported": 3,
    }


@needs_hooks
def test_bind_write_dialect_choice():
    assert hooks.bind_transpile("x", "DuckDB")["write"] == "duckdb"
    assert hooks.bind_transpile("x", "duckdb", identity=False)["write"] == "generic"
    assert hooks.bind_transpile("x", "duckdb", "Postgres", identity=False)["write"] == "postgresql"
    assert hooks.bind_transpile("x", read=None, write=None)["write"] == "generic"
    assert hooks.bind_transpile(sql="x", read="mssql")["read"] == "tsql"


@needs_hooks
def test_bind_binding_errors():
    cases = [
        ((), {}, "bind_transpile() missing required argument 'sql' (pos 1)"),
        (("a", "b", "c", "d"), {}, "bind_transpile() takes at most 3 positional arguments (4 given)"),
        (("a",), {"bogus": 1}, "'bogus' is an invalid keyword argument for bind_transpile()"),
        (("a",), {"sql": "b"}, "argument for bind_transpile() given by name ('sql') and position (1)"),
        ((1,), {}, "bind_transpile() argument 'sql' must be str, not int"),
        (("a",), {"identity": None}, "bind_transpile() argument 'identity' must be bool, not None"),
        (("a",), {"pretty": 1}, "bind_transpile() argument 'pretty' must be bool, not int"),
        (("a",), {"max_unsupported": 1.5}, "bind_transpile() argument 'max_unsupported' must be int, not float"),
        (("a", 5), {}, "bind_transpile() argument 'read' must be str, not int"),
    ]
    for args, kwargs, message in cases:
        with pytest.raises(TypeError) as info:
            hooks.bind_transpile(*args, **kwargs)
        assert str(info.value) == message
    with pytest.raises(TypeError, match="takes no positional arguments"):
        hooks.bind_keywords_only(1)
    assert hooks.bind_keywords_only(a=2) == 2


@needs_hooks
def test_bind_counts():
    assert hooks.bind_transpile("x", max_unsupported=0)["max_unsupported"] == 0
    assert hooks.bind_transpile("x", max_unsupported=True)["max_unsupported"] == 1
    assert hooks.bind_transpile("x", max_unsupported=2**64 - 1)["max_unsupported"] == 2**64 - 1
    assert hooks.bind_transpile("x", max_unsupported=None)["max_unsupported"] == 3

    class Index:
        def __index__(self):
            return 7

    assert hooks.bind_transpile("x", max_unsupported=Index())["max_unsupported"] == 7
    for bad in [-1, 2**64]:
        with pytest.raises(OverflowError):
            hooks.bind_transpile("x", max_unsupported=bad)


@needs_hooks
def test_bind_text():
    assert hooks.bind_transpile("caf\u00e9 \U0001f600")["sql"] == "caf\u00e9 \U0001f600"

    class S(str):
        pass

    assert hooks.bind_transpile(S("abc"))["sql"] == "abc"
    with pytest.raises(UnicodeEncodeError):
        hooks.bind_transpile("\ud800")


@needs_hooks
def test_levels():
    for level in ["WARN", "Ignore", "IMMEDIATE", "raise", None]:
        hooks.bind_transpile("x", error_level=level)
    for level, shown in [("warning", "warning"), ("", ""), ("off", "off"), ("BOGUS", "bogus"), ("warn ", "warn ")]:
        with pytest.raises(ValueError) as info:
            hooks.bind_transpile("x", error_level=level)
        assert str(info.value) == f"Unsupported error_level: {shown}"
    for name, level in [("ignore", 0), ("WARN", 1), ("Raise", 2), ("RAISE", 2), ("immediate", 3)]:
        assert hooks.bind_transpile("x", unsupported_level=name)["unsupported_level"] == level
    with pytest.raises(ValueError) as info:
        hooks.bind_transpile("x", unsupported_level="Fatal")
    assert str(info.value) == "Unsupported unsupported_level: fatal"


@needs_hooks
def test_check_order():
    # error_level before unsupported_level before the dialects; read before write.
    with pytest.raises(ValueError, match="error_level: bogus"):
        hooks.bind_transpile("x", "nope", error_level="bogus", unsupported_level="strict")
    with pytest.raises(ValueError, match="unsupported_level: strict"):
        hooks.bind_transpile("x", "nope", unsupported_level="strict")
    with pytest.raises(ValueError) as info:
        hooks.bind_transpile("x", "Nope1", "Nope2")
    assert str(info.value) == "Unknown dialect: Nope1"


@needs_hooks
def test_unknown_dialect_keeps_the_name():
    with pytest.raises(ValueError) as info:
        hooks.bind_transpile("x", "Duck")
    assert str(info.value) == "Unknown dialect: Duck"
    with pytest.raises(ValueError) as info:
        hooks.bind_transpile("x", "duckdb", "a\x00b")
    assert str(info.value) == "Unknown dialect: a\x00b"
    for name in DIALECTS + ["POSTGRES", "SqlServer", "arrow-datafusion", ""]:
        hooks.bind_transpile("x", name)


@needs_hooks
def test_dialect_arg():
    assert hooks.dialect_arg(None) == "generic"
    assert hooks.dialect_arg("Postgres") == "postgresql"
    with pytest.raises(ValueError, match="^Unknown dialect: Duck$"):
        hooks.dialect_arg("Duck")
    with pytest.raises(TypeError):
        hooks.dialect_arg(3)


@needs_hooks
def test_var_positional():
    assert hooks.bind_varargs("f") == ("f", (), "generic", True)
    assert hooks.bind_varargs("f", 1, "two", None, dialect="tsql", copy=False) == ("f", (1, "two", None), "tsql", False)
    with pytest.raises(TypeError, match="argument 'dialect' must be str, not None"):
        hooks.bind_varargs("f", dialect=None)
    with pytest.raises(TypeError, match="missing required argument 'name'"):
        hooks.bind_varargs(dialect="tsql")


@needs_hooks
def test_numpy_bool_flag():
    np = pytest.importorskip("numpy")
    assert hooks.bind_transpile("x", pretty=np.bool_(True))["pretty"] is True
    assert hooks.bind_transpile("x", identity=np.bool_(False), read="mysql")["write"] == "generic"


@needs_hooks
def test_mapping_from_threads():
    errors = []

    def run():
        for _ in range(200):
            try:
                hooks.raise_core_error("transpile", "column_resolution", ordinal=1)
            except hooks.ColumnResolutionError as e:
                if e.ordinal != 1:
                    errors.append(e)

    threads = [threading.Thread(target=run) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    gc.collect()
    assert errors == []
