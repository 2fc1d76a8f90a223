#!/usr/bin/env python3
"""Throughput of tokenize() from Python, by input size, with the cyclic collector on and off.

The cost per token should stay flat as the input grows: a 1 MB script should tokenize at about
the per-token cost of a short query. Run with the built module on the path:
    PYTHONPATH=build/python python3 bench/tokenize_py.py
"""
import gc
import os
import sys
import time

import _zalvorin_sql as z

QUERY = ("SELECT o.id, SUM(l.amount) AS total FROM orders o JOIN line_items l ON l.order_id = o.id "
         "WHERE o.status = 'open' GROUP BY o.id;\n")


def tpch_script():
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "tpch")
    texts = []
    for i in range(1, 23):
        with open(os.path.join(here, "q%02d.sql" % i)) as f:
            texts.append(f.read())
    return "\n".join(texts)


def best_time(sql, repeat):
    best = float("inf")
    tokens = 0
    for _ in range(repeat):
        t0 = time.perf_counter()
        result = z.tokenize(sql)
        t1 = time.perf_counter()
        tokens = len(result)
        del result
        best = min(best, t1 - t0)
    return best, tokens


def main():
    sizes = [("short query", QUERY), ("2.8 KB", QUERY * 20), ("282 KB", QUERY * 2000),
             ("1 MB script", QUERY * 7100), ("TPC-H x 90", tpch_script() * 90)]
    print("%-14s %10s %9s %10s %10s %12s" % ("input", "bytes", "tokens", "MB/s gc", "MB/s nogc", "ns/token gc"))
    base = None
    for name, sql in sizes:
        n = len(sql.encode())
        repeat = max(3, min(2000, 20_000_000 // max(n, 1) // 10))
        gc.enable()
        t_on, tokens = best_time(sql, repeat)
        gc.disable()
        t_off, _ = best_time(sql, repeat)
        gc.enable()
        per_token = t_on / max(tokens, 1) * 1e9
        if base is None:
            base = per_token
        print("%-14s %10d %9d %10.1f %10.1f %12.1f  (x%.2f)" % (
            name, n, tokens, n / t_on / 1e6, n / t_off / 1e6, per_token, per_token / base))


if __name__ == "__main__":
    sys.exit(main())
