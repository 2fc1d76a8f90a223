"""Out of memory inside the module ends the call with MemoryError, never the process.

Each case runs in a child interpreter whose address space is limited (RLIMIT_AS) to what it
already uses plus a margin, so that the allocations of the call itself are the ones that fail.
"""
import os
import subprocess
import sys
import textwrap

import pytest

PRELUDE = textwrap.dedent("""
    import resource
    import _zalvorin_sql as z

    def vm_size():
        with open("/proc/self/status") as f:
            for line in f:
                if line.startswith("VmSize:"):
                    return int(line.split()[1]) * 1024
        raise RuntimeError("no VmSize")

    def limit(extra):
        total = vm_size() + extra
        resource.setrlimit(resource.RLIMIT_AS, (total, total))

    def outcome(call):
        try:
            result = call()
        except MemoryError:
            return "MemoryError"
        return "ok %d" % len(result)
""")


def run_child(body):
    code = PRELUDE + textwrap.dedent(body)
    proc = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=300,
                          env=dict(os.environ))
    return proc.returncode, proc.stdout.strip(), proc.stderr


MIB = 1 << 20

CASES = [
    # A long text without tokens needs no memory for tokens.
    pytest.param("""
        sql = " " * 200_000_000
        limit(1024 * MIB)
        print(outcome(lambda: z.tokenize(sql)))
    """, "ok 0", id="blanks"),
    # Tens of millions of tokens do not fit: the token list cannot grow.
    pytest.param("""
        sql = "1 " * 40_000_000
        limit(512 * MIB)
        print(outcome(lambda: z.tokenize(sql)))
    """, "MemoryError", id="too-many-tokens"),
    # Text that is not ASCII is decoded into code points first: four bytes each.
    pytest.param("""
        sql = "\\u00e9" * 100_000_000
        limit(256 * MIB)
        print(outcome(lambda: z.tokenize(sql)))
    """, "MemoryError", id="decoded-text"),
    # After a failure the module keeps working.
    pytest.param("""
        sql = "1 " * 40_000_000
        limit(512 * MIB)
        first = outcome(lambda: z.tokenize(sql))
        second = outcome(lambda: z.tokenize("SELECT 1"))
        print(first, "/", second)
    """, "MemoryError / ok 2", id="recovers"),
]


@pytest.mark.parametrize("body,expected", CASES)
def test_out_of_memory_is_memory_error(body, expected):
    code, out, err = run_child("MIB = 1 << 20\n" + textwrap.dedent(body))
    assert code == 0, err[-2000:]
    assert out == expected
