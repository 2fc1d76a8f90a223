"""Throughput of `transpile` from Python over the TPC-H corpus plus a large IN list and VALUES.

    PYTHONPATH=build/python python3 bench/transpile_py.py [--seconds S] [--read D] [--write D] [--rounds N]

Prints MB/s of input SQL for one thread, and the speed-up of eight threads that each
transpile the whole corpus (the interpreter lock is released while the core works).
With --rounds N it only runs N rounds on one thread, for `perf stat -e instructions`: the
difference between two round counts divided by their difference is the cost of one round.
"""
import argparse
import pathlib
import threading
import time

import _zalvorin_sql as z

HERE = pathlib.Path(__file__).parent


def corpus():
    texts = [p.read_text() for p in sorted((HERE / "data" / "tpch").glob("*.sql"))]
    texts.append("SELECT * FROM t WHERE x IN (" + ", ".join(str(i) for i in range(10_000)) + ")")
    texts.append("INSERT INTO t VALUES " + ", ".join(f"({i}, 'v{i}', {i}.5)" for i in range(10_000)))
    return texts


def usable(texts, read, write):
    ok = []
    for t in texts:
        try:
            z.transpile(t, read=read, write=write)
            ok.append(t)
        except z.ZalvorinError as e:
            print(f"  skipped ({type(e).__name__}: {str(e)[:80]})")
    return ok


def run(texts, read, write, rounds):
    for _ in range(rounds):
        for t in texts:
            z.transpile(t, read=read, write=write)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seconds", type=float, default=2.0)
    ap.add_argument("--read", default="postgres")
    ap.add_argument("--write", default="duckdb")
    ap.add_argument("--rounds", type=int, default=0,
                    help="run exactly this many rounds on one thread and stop (for instruction counts)")
    args = ap.parse_args()
    texts = usable(corpus(), args.read, args.write)
    size = sum(len(t.encode()) for t in texts)
    if args.rounds:
        run(texts, args.read, args.write, args.rounds)
        return

    start = time.perf_counter()
    rounds = 0
    while time.perf_counter() - start < args.seconds:
        run(texts, args.read, args.write, 1)
        rounds += 1
    single = time.perf_counter() - start
    print(f"one thread: {size * rounds / single / 1e6:.1f} MB/s ({len(texts)} texts, {size} bytes, {rounds} rounds)")

    threads = [threading.Thread(target=run, args=(texts, args.read, args.write, rounds)) for _ in range(8)]
    start = time.perf_counter()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    multi = time.perf_counter() - start
    print(f"eight threads: {8 * size * rounds / multi / 1e6:.1f} MB/s, {8 * single / multi:.1f}x one thread")


if __name__ == "__main__":
    main()
