#!/usr/bin/env python3
"""Round trips of the automation server, from a standard-library client.

Usage: bench/automation.py [build/orvex] [runs]
Starts `orvex -automation -q` with the client's socket as descriptor 3 and
times, each `runs` times (median and best printed):
  scalar     10,000 ScalarNumeric calls, one after the other (target 0.5 s)
  variable   VariableData of one double variable of 1,000,000 observations,
             the reply received into a buffer the client keeps and read as
             doubles in place (target 0.1 s); the first call, for which the
             server takes the memory it then keeps, is shown apart
  command    one DoCommand("display 1") (median target 1 ms)
"""
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "program"))
from automation_client import S_OK, Client  # noqa: E402

args = sys.argv[1:]
exe = os.path.abspath(args[0] if args else "build/orvex")
runs = int(args[1]) if len(args) > 1 else 20

work = tempfile.mkdtemp(prefix="orvex-auto-bench-")
os.environ.update(HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"), ORVEXTMP=work)
c = Client(exe, cwd=work)
for cmd in ["set obs 1000000", "generate double x = _n / 7", "scalar s = 42"]:
    assert c.call("DoCommand", cmd) == (S_OK, 3, 0), cmd


def timed(fn, n):
    times = []
    for _ in range(n):
        t0 = time.perf_counter()
        fn()
        times.append(time.perf_counter() - t0)
    return times


def scalars():
    for _ in range(10000):
        c.request("ScalarNumeric", "s")
        hr, _, v = c.reply()
        assert hr == S_OK and v == 42.0


# The client's buffer, written once so that its pages exist before the timing.
reply_buf = bytearray(8000000 + 64)
for i in range(0, len(reply_buf), 4096):
    reply_buf[i] = 1


def variable():
    hr, _, v = c.call_into(reply_buf, "VariableData", 1, 1, 1000000)
    assert hr == S_OK and len(v) == 1000000 and v[6] == 1.0
    v.release()


def command():
    assert c.call("DoCommand", "display 1") == (S_OK, 3, 0)


first = timed(variable, 1)[0]
results = [("scalar: 10,000 ScalarNumeric calls", timed(scalars, max(3, runs // 4)), 0.5),
           ("variable: VariableData of 1,000,000 doubles", timed(variable, runs), 0.1),
           ("command: DoCommand(\"display 1\")", timed(command, runs * 10), 0.001)]
status = c.close()
print("load average:", " ".join("%.2f" % x for x in os.getloadavg()))
print("variable: first call %.1f ms" % (first * 1000))
for name, times, target in results:
    print("%-45s median %9.2f ms  best %9.2f ms  (target %g ms)"
          % (name, statistics.median(times) * 1000, min(times) * 1000, target * 1000))
sys.exit(0 if status == 0 else 1)
