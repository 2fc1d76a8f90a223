import _zalvorin_sql as z

print("zalvorin_sql", z.version())
print(f"{len(z.dialects())} dialects:", ", ".join(z.dialects()))

sql = "SELECT a, [b] FROM t WHERE x >= 10 -- filter"
print(f"\ntokens of {sql!r} (tsql):")
for tok in z.tokenize(sql, "tsql"):
    span = tok["span"]
    extra = "".join(f"  {k}={tok[k]}" for k in ("comments", "trailing_comments") if tok[k])
    print(f"  {tok['token_type']:<18} {tok['text']!r:<10} line {span['line']} col {span['column']}{extra}")

try:
    z.tokenize("SELECT 'unterminated")
except z.ParseError as e:
    print("\nParseError:", e)
