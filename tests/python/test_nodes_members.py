"""Members of Expression: properties, child and parent links, navigation, search, walk, text forms."""
import pytest

import _zalvorin_sql as z


def one(sql, dialect=None):
    return z.parse_one(sql, dialect)


def item(expr_sql, dialect=None):
    """The first select-list item of SELECT <expr_sql>."""
    return one("SELECT " + expr_sql, dialect).expressions[0]


def reader_available():
    try:
        z.generate({"null": None})
    except z.GenerateError:
        return False
    return True


needs_reader = pytest.mark.skipif(not reader_available(), reason="the tree reader is not built yet")

# ---------------------------------------------------------------------------------------------
# Text and flag properties


@pytest.mark.parametrize(
    "expr,kind,name,alias,alias_or_name,output_name",
    [
        ("a", "column", "a", "", "a", "a"),
        ("t.a", "column", "a", "", "a", "a"),
        ("a AS b", "alias", "a", "b", "b", "b"),
        ("1", "literal", "1", "", "1", "1"),
        ("'txt'", "literal", "txt", "", "txt", "txt"),
        ("TRUE", "boolean", "TRUE", "", "TRUE", ""),
        ("NULL", "null", "NULL", "", "NULL", ""),
        ("*", "star", "*", "", "*", "*"),
        ("f(x)", "function", "f", "", "f", ""),
        ("a + 1", "add", "", "", "", ""),
        ("(SELECT 1)", "subquery", "", "", "", ""),
        ("(SELECT 1) AS s", "alias", "", "s", "s", "s"),
    ],
)
def test_text_properties(expr, kind, name, alias, alias_or_name, output_name):
    n = item(expr)
    assert (n.kind, n.key) == (kind, kind)
    assert (n.name, n.alias, n.alias_or_name, n.output_name) == (name, alias, alias_or_name, output_name)


def test_aliased_table_and_subquery():
    t = one("SELECT * FROM tbl AS x").find(z.Table)
    assert (t.name, t.alias, t.alias_or_name, t.output_name) == ("tbl", "x", "x", "")
    s = one("SELECT * FROM (SELECT 1) AS s").find(z.Subquery)
    assert (s.name, s.alias, s.alias_or_name, s.output_name) == ("", "s", "s", "s")


@pytest.mark.parametrize(
    "expr,is_number,is_int,is_string,is_star",
    [
        ("1", True, True, False, False),
        ("-1", True, True, False, False),
        ("1.5", True, False, False, False),
        ("'12'", False, False, True, False),
        ("9223372036854775807", True, True, False, False),
        ("9223372036854775808", True, False, False, False),
        ("-9223372036854775808", True, False, False, False),
        ("+5", True, True, False, False),
        ("007", True, True, False, False),
        ("N'x'", False, False, True, False),
        ("x'ab'", False, False, False, False),
        ("DATE '2020-01-01'", False, False, False, False),
        ("*", False, False, False, True),
        ("t.*", False, False, False, True),
        ("a", False, False, False, False),
    ],
)
def test_flag_properties(expr, is_number, is_int, is_string, is_star):
    n = item(expr)
    assert (n.is_number, n.is_int, n.is_string, n.is_star) == (is_number, is_int, is_string, is_star)


def test_comments():
    assert item("a /* hi */").comments == ["/* hi */"]
    assert item("a").comments == []
    assert one("SELECT * FROM t /* c */").find(z.Table).comments == []


def test_tree_depth():
    assert one("NULL").tree_depth == 0
    assert one("a = 1").tree_depth == 1
    assert one("((a))").tree_depth == 2


def test_type_is_none_without_annotation():
    assert one("a = 1").type_ is None
    assert one("SELECT 1").type_ is None


# ---------------------------------------------------------------------------------------------
# Child properties and parent links


def test_this_and_expression():
    eq = one("a = 1")
    this, expression = eq.this, eq.expression
    assert type(this) is z.Column and type(expression) is z.Literal
    assert this.parent is eq and expression.parent is eq
    assert this.depth == 1 and eq.depth == 0
    # A new object on every read, equal to the last.
    assert eq.this is not this and eq.this == this
    assert one("NULL").this is None and one("NULL").expression is None
    assert one("x IS NULL").this.sql() == "x"


def test_expressions():
    s = one("SELECT a, b, c")
    items = s.expressions
    assert [i.sql() for i in items] == ["a", "b", "c"]
    assert all(i.parent is s for i in items)
    assert [a.sql() for a in item("f(x, 2)").expressions] == ["x", "2"]
    assert [a.sql() for a in one("x IN (1, 2)").expressions] == ["1", "2"]
    assert [a.sql() for a in item("COALESCE(a, b)").expressions] == ["a", "b"]
    assert one("a = 1").expressions == []


def test_parent_chain():
    s = one("SELECT (a + 1) * 2 FROM t")
    mul = s.expressions[0]
    paren = mul.this
    add = paren.this
    col = add.this
    assert col.depth == 4
    assert col.root() is s and s.root() is s
    assert col.parent_select is s and s.parent_select is None
    assert col.find_ancestor("select") is s
    assert col.find_ancestor(z.Paren) is paren
    assert col.find_ancestor("union") is None


def test_child_keeps_parent_alive():
    col = one("SELECT a FROM t").expressions[0]
    import gc

    gc.collect()
    assert type(col.parent) is z.Select
    assert col.parent.sql() == "SELECT a FROM t"


# ---------------------------------------------------------------------------------------------
# Navigation, search and walk

QUERY = "SELECT (((a))) AS x, b FROM t WHERE c AND d AND e"


def test_children():
    q = one(QUERY)
    children = q.children()
    assert [c.kind for c in children] == ["alias", "column", "table", "and"]
    assert all(c.parent is q for c in children)
    assert q.iter_expressions() == children
    assert one("NULL").children() == []
    assert one("NULL").is_leaf() and not q.is_leaf()


def test_walk_orders():
    q = one(QUERY)
    dfs = [n.kind for n in q.walk()]
    assert dfs == [n.kind for n in q.walk(" DFS ")] == [n.kind for n in q.walk(order="dfs")]
    assert dfs[:6] == ["select", "alias", "paren", "paren", "paren", "column"]
    bfs = [n.kind for n in q.walk("bfs")]
    assert bfs[:5] == ["select", "alias", "column", "table", "and"]
    assert sorted(dfs) == sorted(bfs)
    nodes = q.walk()
    assert nodes[0] == q and nodes[0] is not q
    assert all(n.parent is None for n in nodes)
    with pytest.raises(ValueError) as e:
        q.walk("Depth ")
    assert str(e.value) == "Unsupported walk order: Depth "
    with pytest.raises(TypeError):
        q.walk(None)


def test_find():
    q = one(QUERY)
    assert q.find("SELECT") is None  # the receiver is not searched
    assert q.find(z.Column).sql() == "a"
    assert q.find(" column ").sql() == "a" and q.find("Column").sql() == "a"
    assert q.find(z.Table, z.Column).sql() == "a"
    assert q.find() is None and q.find_all() == [] and q.find_ancestor() is None
    assert [c.sql() for c in q.find_all(z.Column)] == ["a", "b", "c", "d", "e"]
    assert all(c.parent is None for c in q.find_all(z.Column))
    assert q.find_all(z.Expression) == []
    nested = one("SELECT 1 FROM (SELECT 2)")
    assert nested.find(z.Select).sql() == "SELECT 2"
    for bad in (1, None):
        with pytest.raises(ValueError) as e:
            q.find(bad)
        assert str(e.value) == "find()/find_all() arguments must be type objects or strings"
        with pytest.raises(ValueError):
            q.find_all("column", bad)
        with pytest.raises(ValueError):
            q.expressions[0].find_ancestor(bad)
    with pytest.raises(TypeError):
        q.find(kind="column")


def test_find_by_names_of_braced_wildcard():
    q = one("SELECT * FROM t")
    assert q.find("BracedWildcard") is None
    assert q.find_all(tuple) == []


def test_unnest_unalias_flatten():
    q = one(QUERY)
    paren = q.find(z.Paren)
    inner = paren.unnest()
    assert type(inner) is z.Column and inner.parent is None
    assert q.unnest() is q
    alias = q.find(z.Alias)
    assert type(alias.unalias()) is z.Paren and q.unalias() is q
    assert [x.sql() for x in q.find(z.And).flatten()] == ["c", "d", "e"]
    assert [x.sql() for x in one("a + b").flatten()] == ["a", "b"]
    assert one("a").flatten() == []
    assert [x.kind for x in one("a AND (b OR c)").flatten()] == ["column", "paren"]


# ---------------------------------------------------------------------------------------------
# SQL text, dict form, repr


def test_sql_and_str():
    n = one("SELECT a FROM t WHERE b = 'x'")
    assert n.sql() == n.sql(None) == str(n) == "SELECT a FROM t WHERE b = 'x'"
    assert n.sql("TSQL") == n.sql("mssql") == n.sql(dialect="tsql")
    assert "\n" in n.sql(pretty=True)
    for bad in ["nope", "Duck"]:
        with pytest.raises(ValueError) as e:
            n.sql(bad)
        assert str(e.value) == "Unknown dialect: " + bad
    with pytest.raises(TypeError):
        n.sql("generic", True)
    with pytest.raises(TypeError):
        n.sql(1)
    with pytest.raises(TypeError):
        n.sql(pretty=1)


def test_to_dict():
    d = one("a = 1").to_dict()
    assert list(d) == ["eq"]
    assert d["eq"]["right"] == {"literal": {"literal_type": "number", "value": "1"}}
    assert one("NULL").to_dict() == {"null": None}
    assert item("a").to_dict()["column"]["name"]["name"] == "a"


@pytest.mark.parametrize(
    "sql,text",
    [
        ("a = 1", "Eq(left=Column(name=(name=a)), right=Literal(literal_type=number, value=1))"),
        ("NULL", "Null"),
        ("FALSE", "Boolean"),
        ("TRUE", "Boolean(value=True)"),
        ("(1, 2)", "Tuple(\n  expressions=[\n    Literal(literal_type=number, value=1),\n    Literal(literal_type=number, value=2)])"),
        ("SELECT 1", "Select(\n  expressions=[\n    Literal(literal_type=number, value=1)])"),
    ],
)
def test_repr(sql, text):
    assert repr(one(sql)) == text


def test_repr_line_feed_in_a_comment_switches_to_lines():
    assert repr(one("SELECT a /* x\ny */")) == (
        "Select(\n  expressions=[\n    Column(\n      name=(name=a),\n      trailing_comments=[\n        /* x\ny */])])"
    )


def test_repr_keys_in_byte_order():
    text = repr(one("SELECT a AS b"))
    assert text.index("alias=") < text.index("alias_explicit_as=") < text.index("this=")


def test_args_text_arg():
    eq = one("a = 1")
    assert list(eq.args) == sorted(eq.args)
    assert eq.arg("this") is None and eq.arg("missing") is None
    assert eq.text("missing") == ""
    assert one("NULL").args == {}
    assert one("'x'").args == {"literal_type": "string", "value": "x"}
    assert item("a").text("name") == "a"
    assert item("a").args["join_mark"] is False
    with pytest.raises(TypeError):
        eq.arg(1)
    with pytest.raises(TypeError):
        eq.text()


@needs_reader
def test_args_read_nodes():
    eq = one("a = 1")
    left = eq.arg("left")
    assert type(left) is z.Column and left.parent is None and left == eq.this
    assert type(eq.args["right"]) is z.Literal
    assert [type(x) for x in one("SELECT a, b").args["expressions"]] == [z.Column, z.Column]
    assert isinstance(item("a").args["name"], dict)
    assert one("a AS b").text("this") == "a"
    assert one("a = 1").text("left") == "a"


# ---------------------------------------------------------------------------------------------
# Equality


def test_equality():
    a, b = one("SELECT a FROM t"), one("SELECT a FROM t")
    assert a == b and not (a != b)
    assert a != one("SELECT b FROM t")
    assert a.expressions[0] == b.expressions[0]
    assert a != 1 and not (a == 1) and a != None  # noqa: E711
    with pytest.raises(TypeError):
        a < b
    with pytest.raises(TypeError):
        hash(a)
    with pytest.raises(TypeError):
        {a}
    # Comments count.
    assert one("SELECT a /* x */ FROM t") != a
