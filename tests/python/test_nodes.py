"""Node objects: the node classes, parse / parse_one / parse_data_type, and the members of Expression
that read a tree (properties, navigation, search, walk, SQL text, dict form, repr, equality)."""
import gc
import sys
import threading
import weakref

import pytest

import _zalvorin_sql as z

# ---------------------------------------------------------------------------------------------
# Classes


def kind_to_class(kind):
    return "".join(p[:1].upper() + p[1:] for p in kind.split("_"))


def class_to_kind(name):
    return "".join(("_" + c.lower()) if c.isupper() and i else c.lower() for i, c in enumerate(name))


def node_class_names():
    start = z.__all__.index("Expression") + 1
    end = z.__all__.index("ValidationResult")
    return z.__all__[start:end]


def test_all_lists_classes_in_registration_order():
    names = node_class_names()
    assert len(names) == 926
    assert len(set(names)) == 926
    assert names[:6] == ["Literal", "Boolean", "Null", "Identifier", "Column", "Table"]
    assert names[-3:] == ["ReturnStmt", "CreateSynonym", "CreateTask"]
    assert z.__all__.index("Expression") == z.__all__.index("ColumnResolutionError") + 1
    assert z.__all__[-3:] == ["ValidationResult", "ValidationErrorInfo", "__version__"]
    assert names.index("CovarSamp") < names.index("CovarPop")
    assert names.index("RegrAvgy") < names.index("RegrAvgx")


@pytest.mark.parametrize(
    "kind,name",
    [
        ("literal", "Literal"),
        ("braced_wildcard", "BracedWildcard"),
        ("i_like", "ILike"),
        ("j_s_o_n_b_contains_all_top_keys", "JSONBContainsAllTopKeys"),
        ("current_timestamp_l_t_z", "CurrentTimestampLTZ"),
        ("nvl2", "Nvl2"),
        ("s_h_a1_digest", "SHA1Digest"),
        ("merge_tree_t_t_l_action", "MergeTreeTTLAction"),
        ("a_i_classify", "AIClassify"),
        ("m_d5_number_lower64", "MD5NumberLower64"),
        ("regr_r2", "RegrR2"),
        ("json_array", "JsonArray"),
        ("j_s_o_n_array", "JSONArray"),
        ("enviroment_property", "EnviromentProperty"),
    ],
)
def test_class_naming_rule(kind, name):
    assert kind_to_class(kind) == name
    assert class_to_kind(name) == kind
    assert name in node_class_names()


def test_every_class_follows_the_rules():
    for name in node_class_names():
        cls = getattr(z, name)
        assert cls.__name__ == name and cls.__qualname__ == name
        assert cls.__module__ == "zalvorin_sql"
        assert cls.__doc__ is None
        assert cls.__bases__ == (z.Expression,)
        assert cls.__mro__ == (cls, z.Expression, object)
        assert cls.__basicsize__ == z.Expression.__basicsize__ and cls.__itemsize__ == 0
        assert kind_to_class(class_to_kind(name)) == name
        assert not cls.__dict__.keys() - {"__module__", "__doc__"}


def test_expression_class():
    E = z.Expression
    assert (E.__name__, E.__qualname__, E.__module__, E.__doc__) == ("Expression", "Expression", "zalvorin_sql", None)
    assert E.__bases__ == (object,)
    with pytest.raises(TypeError):
        E()

    class Sub(E):  # the base class may be subclassed
        pass

    E.some_attribute = 1  # not an immutable type
    del E.some_attribute


@pytest.mark.parametrize("name", ["Select", "Abs", "AIClassify", "Eq", "DataType"])
def test_node_classes_cannot_be_called_or_subclassed(name):
    cls = getattr(z, name)
    with pytest.raises(TypeError):
        cls()
    with pytest.raises(TypeError):
        type("Sub", (cls,), {})
    cls.extra = 1  # attributes may be set on the class object
    del cls.extra


def test_node_object_layout():
    node = z.parse_one("SELECT 1")
    with pytest.raises(AttributeError):
        node.anything = 1
    with pytest.raises(TypeError):
        weakref.ref(node)
    assert not hasattr(node, "__dict__")
    assert "sql" not in type(node).__dict__
    assert type(node).sql is z.Expression.sql


def test_classes_are_process_wide():
    import importlib.util

    spec = importlib.util.find_spec("_zalvorin_sql")
    other = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(other)
    assert other.Expression is z.Expression
    assert other.Select is z.Select
    assert type(other.parse_one("SELECT 1")) is z.Select


@pytest.mark.parametrize(
    "sql,dialect,cls",
    [
        ("SELECT 1", None, "Select"),
        ("a = 1", None, "Eq"),
        ("a ILIKE 'x'", "postgres", "ILike"),
        ("x IS NULL", None, "IsNull"),
        ("SELECT CURRENT_DATE, x LIKE y, a / b", None, "Select"),
        ("SHA1(x)", "bigquery", None),
        ("CREATE TABLE t (a INT)", None, "CreateTable"),
        ("1 UNION SELECT 2", None, None),
    ],
)
def test_object_class_is_the_kind_class(sql, dialect, cls):
    try:
        node = z.parse_one(sql, dialect)
    except z.ParseError:
        pytest.skip("not parsed here")
    assert isinstance(node, z.Expression)
    assert type(node) is getattr(z, kind_to_class(node.kind))
    if cls:
        assert type(node).__name__ == cls
    for sub in node.walk():
        assert type(sub) is getattr(z, kind_to_class(sub.kind))
        assert isinstance(sub, z.Expression)


# ---------------------------------------------------------------------------------------------
# parse, parse_one, parse_data_type


def test_parse_gives_one_object_per_statement():
    nodes = z.parse("SELECT a FROM t; SELECT 1")
    assert [type(n) for n in nodes] == [z.Select, z.Select]
    assert [n.sql() for n in nodes] == ["SELECT a FROM t", "SELECT 1"]
    assert all(n.parent is None for n in nodes)
    assert z.parse("") == []


@pytest.mark.parametrize("sql,count", [("", 0), ("SELECT 1; SELECT 2", 2)])
def test_parse_one_needs_exactly_one_statement(sql, count):
    with pytest.raises(z.ParseError) as e:
        z.parse_one(sql)
    assert str(e.value) == f"Expected 1 statement, found {count}"


def test_parse_dialect_choice():
    # `read` wins over `dialect`; T-SQL reads brackets as identifiers.
    assert z.parse_one("SELECT [a]", dialect="tsql").find(z.Column).name == "a"
    with pytest.raises(z.ParseError):
        z.parse_one("SELECT [a] FROM", read="duckdb", dialect="tsql")
    with pytest.raises(TypeError):
        z.parse_one("SELECT 1", read="duckdb", dialect=1)
    with pytest.raises(ValueError) as e:
        z.parse_one("SELECT 1", read="Duck", error_level="bogus")
    assert str(e.value) == "Unknown dialect: Duck"
    with pytest.raises(ValueError) as e:
        z.parse("SELECT 1", error_level="BOGUS")
    assert str(e.value) == "Unsupported error_level: bogus"
    assert z.parse_one("SELECT 1", error_level="IMMEDIATE") == z.parse_one("SELECT 1", error_level=None)
    with pytest.raises(TypeError):
        z.parse()
    with pytest.raises(TypeError):
        z.parse("SELECT 1", None, None, None)
    with pytest.raises(TypeError):
        z.parse_one("SELECT 1", nope=1)


def test_parse_errors_are_parse_errors():
    with pytest.raises(z.ParseError):
        z.parse("SELECT (")
    with pytest.raises(z.ParseError) as e:
        z.parse("SELECT " + "(" * 600 + "1" + ")" * 600)
    assert "E_GUARD_" in str(e.value)


def test_parse_data_type():
    t = z.parse_data_type("ARRAY<INT>")
    assert type(t) is z.DataType and t.kind == "data_type" and t.parent is None
    assert t.sql() == "ARRAY<INT>"
    assert z.parse_data_type("DECIMAL(10, 2);").sql() == "DECIMAL(10, 2)"
    with pytest.raises(z.ParseError) as e:
        z.parse_data_type("INT INT")
    assert "Unexpected token after data type" in str(e.value)


def test_parse_one_into():
    t = z.parse_one("DECIMAL(10, 2)", into=z.DataType)
    assert type(t) is z.DataType
    assert t == z.parse_data_type("DECIMAL(10, 2)")
    assert type(z.parse_one("SELECT 1", into=None)) is z.Select
    for bad in [z.Select, "DataType", int, z.Expression]:
        with pytest.raises(NotImplementedError) as e:
            z.parse_one("INT", into=bad)
        assert str(e.value) == "parse_one(into=...) only supports zalvorin_sql.DataType"
    # The dialect is checked before `into`.
    with pytest.raises(ValueError):
        z.parse_one("INT", "nope", into=int)


def test_function_signatures():
    assert z.parse.__text_signature__ == "(sql, read=None, dialect=None, *, error_level=None)"
    assert z.parse_one.__text_signature__ == "(sql, read=None, dialect=None, *, into=None, error_level=None)"
    assert z.generate.__text_signature__ == '(ast, dialect="generic", *, pretty=False)'
    for f in [z.parse, z.parse_one, z.parse_data_type, z.generate]:
        assert f.__doc__ is None and f.__module__ == "_zalvorin_sql"


def test_threads_parse_equal_trees():
    sql = "SELECT a, SUM(b) FROM t JOIN u ON t.id = u.id WHERE c > 1 GROUP BY a ORDER BY 2 DESC"
    expected = z.parse_one(sql)
    results, errors = [], []

    def work():
        try:
            for _ in range(200):
                results.append(z.parse_one(sql))
        except Exception as e:  # pragma: no cover - reported below
            errors.append(e)

    threads = [threading.Thread(target=work) for _ in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert not errors
    assert len(results) == 1600
    assert all(r == expected for r in results)


# ---------------------------------------------------------------------------------------------
# The module add behind every registration


def fresh_module(all_value=None):
    import importlib.util

    spec = importlib.util.find_spec("_zalvorin_sql")
    module = importlib.util.module_from_spec(spec)
    if all_value is not None:
        module.__all__ = all_value
    return spec, module


@pytest.mark.parametrize(
    "value,message",
    [
        (("x",), "'tuple' object is not an instance of 'list'"),
        (None, "'None' is not an instance of 'list'"),
    ],
)
def test_module_add_needs_a_list(value, message):
    spec, module = fresh_module()
    module.__all__ = value
    with pytest.raises(TypeError) as e:
        spec.loader.exec_module(module)
    assert str(e.value) == message
    assert module.__all__ == value


def test_module_add_appends_to_a_list_subclass():
    class Names(list):
        pass

    names = Names(["first"])
    spec, module = fresh_module(names)
    spec.loader.exec_module(module)
    assert module.__all__ is names
    assert names[0] == "first" and names[1:] == z.__all__


def test_parse_input_size_limit():
    limit = 16_777_216
    sql = "SELECT 1" + " " * (limit - len("SELECT 1"))
    assert [n.sql() for n in z.parse(sql)] == ["SELECT 1"]
    with pytest.raises(z.ParseError) as e:
        z.parse(sql + " ")
    assert str(e.value) == (
        f"Parse error at line 0, column 0: E_GUARD_INPUT_TOO_LARGE: value {limit + 1} exceeds configured limit {limit}"
    )
    with pytest.raises(z.ParseError):
        z.parse_data_type("INT" + " " * limit)


def test_clickhouse_allows_deeper_trees():
    sql = "SELECT " + " + ".join(["1"] * 1000)
    assert z.parse_one(sql, "clickhouse").expressions[0].tree_depth == 999
    with pytest.raises(z.ParseError) as e:
        z.parse_one(sql)
    assert "E_GUARD_AST_DEPTH_EXCEEDED" in str(e.value)
