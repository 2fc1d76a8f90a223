import pytest

import _zalvorin_sql as z


def sql(node, dialect=None):
    (text,) = z.generate(node, dialect) if dialect else z.generate(node)
    return text


x = z.column("x")


@pytest.mark.parametrize(
    "build, expected",
    [
        (lambda: x + 1, "x + 1"),
        (lambda: x + "a", "x + 'a'"),
        (lambda: x + None, "x + NULL"),
        (lambda: x & True, "x AND TRUE"),
        (lambda: x & "y > 1", "x AND 'y > 1'"),
        (lambda: x.and_("y > 1"), "x AND y > 1"),
        (lambda: ~x, "NOT x"),
        (lambda: -x, "-x"),
        (lambda: x.eq(1) & z.column("b").is_(None), "x = 1 AND b IS NULL"),
        (lambda: x.isin(), "x IN ()"),
        (lambda: x.not_in("a", "b"), "NOT x IN ('a', 'b')"),
        (lambda: x.between(1, 9), "x BETWEEN 1 AND 9"),
        (lambda: x.as_("total"), "x AS total"),
        (lambda: x.as_("my total"), 'x AS "my total"'),
        (lambda: x.cast(" integer "), "CAST(x AS INT)"),
        (lambda: x.cast("varchar(10)"), "CAST(x AS VARCHAR(10))"),
        (lambda: x.asc(), "x ASC"),
        (lambda: x.desc(), "x DESC"),
        (lambda: x.is_not_null(), "NOT x IS NULL"),
        (lambda: x.like("a%"), "x LIKE 'a%'"),
    ],
)
def test_operators_and_predicates(build, expected):
    assert sql(build()) == expected


@pytest.mark.parametrize(
    "build, expected",
    [
        (lambda: z.select("a", "b").from_("t").where("x > 1").order_by("a").limit(10),
         "SELECT a, b FROM t WHERE x > 1 ORDER BY a LIMIT 10"),
        (lambda: z.select("a").from_("t").where("x > 1").where("y < 2", "z = 3"),
         "SELECT a FROM t WHERE x > 1 AND y < 2 AND z = 3"),
        (lambda: z.select("a").from_("t").where("x > 1").where("y", append=False), "SELECT a FROM t WHERE y"),
        (lambda: z.select("a").from_("t").join("u", on="t.id = u.id", join_type=" LEFT OUTER "),
         "SELECT a FROM t LEFT JOIN u ON t.id = u.id"),
        (lambda: z.select("a").from_("t").group_by("a").having("COUNT(*) > 1"),
         "SELECT a FROM t GROUP BY a HAVING COUNT(*) > 1"),
        (lambda: z.select("a").from_("t").limit("5"), "SELECT a FROM t LIMIT '5'"),
        (lambda: z.select("a").from_("t").distinct(), "SELECT DISTINCT a FROM t"),
        (lambda: z.select("a").from_("t").for_update().for_share(), "SELECT a FROM t FOR UPDATE FOR SHARE"),
        (lambda: z.select("a").from_("t").subquery("s"), "(SELECT a FROM t) AS s"),
        (lambda: z.select("1").union("SELECT 2", distinct=False), "SELECT 1 UNION ALL SELECT 2"),
        (lambda: z.select("1").ctas("c.db.t", replace=True), "CREATE OR REPLACE TABLE c.db.t AS SELECT 1"),
        (lambda: z.case().when("a = 1", "'x'").else_("'y'"), "CASE WHEN a = 1 THEN 'x' ELSE 'y' END"),
        (lambda: z.update("t").set_({"a": 1, "b": "s"}), "UPDATE t SET a = 1, b = 's'"),
        (lambda: z.insert("SELECT 1", "t").values(1, "a"), "INSERT INTO t VALUES (1, 'a')"),
        (lambda: z.insert("VALUES (1)", "t").columns(["a"]), "INSERT INTO t (a) VALUES (1)"),
        (lambda: z.merge_into("t").merge_using("s", "t.id = s.id").when_matched_update({"v": z.column("s.v")})
         .when_not_matched_insert(["id"], (z.column("s.id"),)),
         "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET v = s.v "
         "WHEN NOT MATCHED THEN INSERT (id) VALUES (s.id)"),
    ],
)
def test_query_builders(build, expected):
    assert sql(build()) == expected


def test_chain_renders_per_dialect_and_leaves_receivers_alone():
    base = z.select("a", "b").from_("t")
    q = base.where("x > 1").order_by("a").limit(10)
    assert q.sql(dialect="tsql") == "SELECT TOP 10 a, b FROM t WHERE x > 1 ORDER BY a"
    assert sql(base) == "SELECT a, b FROM t"
    assert q.parent is None


def test_equality_and_hashing():
    assert x == z.column("x")
    assert x != z.column("y")
    assert (x == 1) is False and (x != 1) is True
    with pytest.raises(TypeError):
        hash(x)
    with pytest.raises(TypeError):
        x < x  # noqa: B015


@pytest.mark.parametrize(
    "call, exc, message",
    [
        (lambda: 1 + x, TypeError, None),
        (lambda: x + object(), TypeError, "unsupported builder expression input: object"),
        (lambda: x.join("u", join_type="natural"), ValueError, "unsupported join type: natural"),
        (lambda: x.join("u", join_type=None), TypeError, None),
        (lambda: x.limit(1), z.ZalvorinError, "Invalid input: limit is not supported for column"),
        (lambda: x.union("SELECT ("), z.ZalvorinError, "Invalid input: set operations require query expressions"),
        (lambda: z.select("a").where(), z.ZalvorinError, "Invalid input: at least one condition is required"),
        (lambda: x.select("a", copy=False), NotImplementedError,
         "copy=False is not supported; Zalvorin builder expressions are immutable"),
        (lambda: z.select("a").when("(", "1"), z.ParseError, None),
        (lambda: z.update("t").set_([1]), TypeError, None),
        (lambda: z.merge_into("t").when_not_matched_insert(["a"], [1]), TypeError, None),
        (lambda: z.select("a").window("w", partition_by=["a"]), TypeError, None),
    ],
)
def test_errors(call, exc, message):
    with pytest.raises(exc) as info:
        call()
    if message is not None:
        assert str(info.value) == message
