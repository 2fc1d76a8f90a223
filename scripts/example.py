import _zalvorin_sql as z

print("zalvorin_sql", z.version())
print(f"{len(z.dialects())} dialects:", ", ".join(z.dialects()))
