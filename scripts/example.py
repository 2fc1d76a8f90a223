import _zalvorin_sql as z

print("zalvorin_sql", z.version())
print(f"{len(z.dialects())} dialects:", ", ".join(z.dialects()))

# Transpile a query from one dialect into others.
sql = "SELECT a, COUNT(*) AS n FROM t WHERE x >= 10 GROUP BY a ORDER BY n DESC LIMIT 5"
print(f"\n{sql}")
for write in ("postgres", "tsql", "mysql"):
    print(f"  -> {write:<9} {z.transpile(sql, read='duckdb', write=write)[0]}")

# Pretty formatting.
print("\nformat_sql:")
print(z.format_sql("select a, b from t join u on t.id = u.id where t.x = 1 and u.y > 2"))

# Validation findings are data.
result = z.validate("SELECT * FROM t LIMIT 1", semantic=True)
print(f"\nvalidate: {result!r}")
for finding in result.errors:
    print(f"  {finding.code} {finding.severity}: {finding.message}")

# Tokens of a T-SQL query.
sql = "SELECT a, [b] FROM t WHERE x >= 10 -- filter"
print(f"\ntokens of {sql!r} (tsql):")
for tok in z.tokenize(sql, "tsql"):
    span = tok["span"]
    extra = "".join(f"  {k}={tok[k]}" for k in ("comments", "trailing_comments") if tok[k])
    print(f"  {tok['token_type']:<18} {tok['text']!r:<10} line {span['line']} col {span['column']}{extra}")

# Trees as Python objects: parse, navigate, build, generate.
tree = z.parse_one("SELECT a, b FROM t WHERE x > 1")
print(f"\nparse_one: {type(tree).__name__} with columns {[c.name for c in tree.find_all(z.Column)]}")
query = z.select("a", "b").from_("t").where("x > 1").order_by("a").limit(10)
print("builder  ->", query.sql(dialect="tsql"))
print("diff     ->", [e["edit_type"] for e in z.diff("SELECT a FROM t", "SELECT b FROM t")])
print("optimize ->", z.optimize("1 + 1 = 2 AND (x OR (y AND z))"))

try:
    z.transpile("SELECT 'unterminated")
except z.ParseError as e:
    print("\nParseError:", e)
