import _zalvorin_sql as z

print("zalvorin_sql", z.version(), z.__version__)
