import sys
import threading

import pytest

import _zalvorin_sql as z

KEYS = ["token_type", "text", "span", "comments", "trailing_comments"]
SPAN_KEYS = ["start", "end", "line", "column"]


def kinds(sql, dialect="generic"):
    return [(t["token_type"], t["text"]) for t in z.tokenize(sql, dialect)]


def test_select_one():
    tokens = z.tokenize("SELECT 1")
    assert tokens == [
        {"token_type": "SELECT", "text": "SELECT", "span": {"start": 0, "end": 6, "line": 1, "column": 7},
         "comments": [], "trailing_comments": []},
        {"token_type": "NUMBER", "text": "1", "span": {"start": 7, "end": 8, "line": 1, "column": 9},
         "comments": [], "trailing_comments": []},
    ]
    for t in tokens:
        assert list(t) == KEYS
        assert list(t["span"]) == SPAN_KEYS
        assert all(type(v) is int for v in t["span"].values())


def test_empty_and_comment_only_input():
    assert z.tokenize("") == []
    assert z.tokenize("  \n\t") == []
    assert z.tokenize("-- only a comment") == []


def test_no_end_of_input_token():
    tokens = z.tokenize("SELECT a FROM t;")
    assert tokens[-1]["token_type"] == "SEMICOLON"
    assert all(t["token_type"] != "EOF" for t in tokens)


@pytest.mark.parametrize(
    "sql, expected",
    [
        ("SELECT 1 -- x", [([], []), ([], [" x"])]),
        ("-- a\nSELECT 1", [([" a"], []), ([], [])]),
        ("/* a */ SELECT 1", [(["/* a */"], []), ([], [])]),
        ("SELECT /* a */ 1", [([], ["/* a */"]), ([], [])]),
        ("SELECT 1\n-- x", [([], []), ([], [" x"])]),
        ("a\n/* b */ c", [([], []), (["/* b */"], [])]),
    ],
)
def test_comments_attach(sql, expected):
    assert [(t["comments"], t["trailing_comments"]) for t in z.tokenize(sql)] == expected


def test_dialect_quoting_rules():
    assert kinds('SELECT "a"', "mysql") == [("SELECT", "SELECT"), ("STRING", "a")]
    assert kinds('SELECT "a"') == [("SELECT", "SELECT"), ("QUOTED_IDENTIFIER", "a")]
    assert kinds("[x]", "tsql") == [("QUOTED_IDENTIFIER", "x")]
    assert kinds("[x]") == [("L_BRACKET", "["), ("VAR", "x"), ("R_BRACKET", "]")]
    assert kinds("SEL a", "teradata") == [("SELECT", "SEL"), ("VAR", "a")]
    assert kinds("$fn$ x $fn$", "postgres") == [("DOLLAR_STRING", "fn\x00 x ")]
    assert kinds("'''a'''", "bigquery") == [("TRIPLE_SINGLE_QUOTED_STRING", "a")]
    assert kinds("r'a\\b'", "bigquery") == [("RAW_STRING", "a\\b")]
    assert kinds("10L", "hive") == [("NUMBER", "10::BIGINT")]
    assert kinds("10L") == [("NUMBER", "10"), ("VAR", "L")]
    # Dialect names are looked up with aliases and without regard to ASCII case.
    assert kinds("[x]", "MSSQL") == kinds("[x]", "tsql")


def test_non_ascii_spans_count_code_points():
    tokens = z.tokenize("'é' x")
    assert [t["span"] for t in tokens] == [
        {"start": 0, "end": 3, "line": 1, "column": 4},
        {"start": 4, "end": 5, "line": 1, "column": 6},
    ]
    assert tokens[0]["text"] == "é"
    # ASCII and general mode: a hash stops a variable only in all-ASCII input.
    assert kinds("@x#>y") == [("VAR", "@x"), ("HASH_ARROW", "#>"), ("VAR", "y")]
    assert kinds("@x#>y é") == [("VAR", "@x#"), ("GT", ">"), ("VAR", "y"), ("VAR", "é")]
    assert kinds("‘it’ “c” −1") == [("STRING", "it"), ("QUOTED_IDENTIFIER", "c"), ("DASH", "−"), ("NUMBER", "1")]


@pytest.mark.parametrize(
    "sql, message",
    [
        ("SELECT 'abc", "Tokenization error at line 1, column 12: Unterminated string"),
        ('x "ab', "Tokenization error at line 1, column 6: Unterminated identifier"),
        ("a /* open\n", "Tokenization error at line 2, column 1: Unterminated block comment"),
        ("a \\ b", "Tokenization error at line 1, column 4: Unexpected character: '\\'"),
        ("x €", "Tokenization error at line 1, column 4: Unexpected character: '€'"),
    ],
)
def test_errors_raise_parse_error(sql, message):
    with pytest.raises(z.ParseError) as info:
        z.tokenize(sql)
    assert str(info.value) == message
    assert info.value.args == (message,)
    assert isinstance(info.value, z.ZalvorinError)


def test_argument_errors():
    with pytest.raises(TypeError):
        z.tokenize("SELECT 1", None)
    with pytest.raises(TypeError):
        z.tokenize(None)
    with pytest.raises(TypeError):
        z.tokenize(b"SELECT 1")
    with pytest.raises(TypeError):
        z.tokenize()
    with pytest.raises(TypeError):
        z.tokenize("a", "generic", "extra")
    with pytest.raises(TypeError):
        z.tokenize("a", bogus=1)
    with pytest.raises(ValueError, match="^Unknown dialect: Duck$"):
        z.tokenize("a", "Duck")
    with pytest.raises(UnicodeEncodeError):
        z.tokenize("\ud800")
    assert kinds("a", dialect="DuckDB") == [("VAR", "a")]
    assert z.tokenize(sql="a") == z.tokenize("a", "generic")


def test_signature():
    assert z.tokenize.__text_signature__ == '(sql, dialect="generic")'
    assert z.tokenize.__doc__ is None


def test_token_type_names_are_upper_case_forms():
    names = {t["token_type"] for t in z.tokenize("a <=> b ->> c !~~* d ::$ x ?:: y IS NULL")}
    assert {"NULLSAFE_EQ", "D_ARROW", "NOT_I_LIKE", "D_COLON_DOLLAR", "Q_D_COLON", "IS", "NULL"} <= names


def test_texts_survive_the_input():
    sql = "SELECT " + ", ".join(f"'v{i}'" for i in range(1000))
    tokens = z.tokenize(sql)
    del sql
    assert tokens[1]["text"] == "v0" and tokens[-1]["text"] == "v999"


def test_threads():
    sql = "SELECT a, 'b', 1.5 FROM t -- c\n" * 200
    expected = z.tokenize(sql, "mysql")
    results = []

    def work():
        for _ in range(20):
            results.append(z.tokenize(sql, "mysql") == expected)

    threads = [threading.Thread(target=work) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert all(results) and len(results) == 80


def test_large_input_refcounts():
    tokens = z.tokenize("x " * 10000)
    assert len(tokens) == 10000
    plain = [{}]
    # The list holds the only reference to each dict.
    assert sys.getrefcount(tokens[0]) == sys.getrefcount(plain[0])


@pytest.mark.parametrize("enabled", [True, False])
def test_collector_state_is_restored(enabled):
    import gc
    was = gc.isenabled()
    try:
        gc.enable() if enabled else gc.disable()
        z.tokenize("SELECT a, b FROM t")
        assert gc.isenabled() is enabled
        with pytest.raises(z.ParseError):
            z.tokenize("SELECT 'unterminated")
        assert gc.isenabled() is enabled
    finally:
        gc.enable() if was else gc.disable()


def test_long_inputs_keep_exact_positions_and_texts():
    # Long lines (columns past any small-number cache), many lines, adjacent tokens, and
    # thousands of distinct short texts next to repeated ones.
    names = ["n%d" % i for i in range(6000)]
    line = ",".join(names)
    tokens = z.tokenize(line)
    assert [t["text"] for t in tokens[::2]] == names
    pos = 0
    for t in tokens:
        n = len(t["text"])
        assert t["span"] == {"start": pos, "end": pos + n, "line": 1, "column": pos + n + 1}
        pos += n
    multi = "SELECT x\n" * 3000
    tokens = z.tokenize(multi)
    for i in range(3000):
        select, x = tokens[2 * i], tokens[2 * i + 1]
        assert (select["text"], x["text"]) == ("SELECT", "x")
        assert select["span"]["line"] == x["span"]["line"] == i + 1
        assert (select["span"]["column"], x["span"]["column"]) == (7, 9)


def test_each_token_has_its_own_lists():
    tokens = z.tokenize("a b")
    tokens[0]["comments"].append("mine")
    assert tokens[1]["comments"] == []
    assert tokens[0]["comments"] is not tokens[0]["trailing_comments"]


def test_objects_built_in_given_back_memory_are_intact():
    # A large result frees many object arenas at once; results built next reuse them.
    sql = "SELECT a, 'x' FROM t;\n" * 20000
    expected = [(t["token_type"], t["text"], t["span"]["start"]) for t in z.tokenize(sql)]
    for _ in range(3):
        tokens = z.tokenize(sql)
        assert [(t["token_type"], t["text"], t["span"]["start"]) for t in tokens] == expected
        del tokens
        rows = [{"i": i, "items": [i, str(i)]} for i in range(200_000)]
        assert all(r["items"][0] == r["i"] and r["items"][1] == str(r["i"]) for r in rows)
        del rows
