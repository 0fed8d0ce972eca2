#!/usr/bin/env python3
"""Start-up time of orvex to its first prompt, and its exit at end of input.

Usage: bench/startup.py [build/orvex] [runs]
Runs `orvex -q` with empty standard input in a scratch HOME, many times, and
prints the median and the 90th percentile in milliseconds. The target is a
start-up under 50 ms.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

exe = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/orvex")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 50
with tempfile.TemporaryDirectory() as home:
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
    times = []
    for i in range(runs + 3):
        t0 = time.perf_counter()
        subprocess.run([exe, "-q"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       env=env, cwd=home, check=True)
        if i >= 3:  # the first runs warm the page cache
            times.append((time.perf_counter() - t0) * 1000)
    times.sort()
    p90 = times[int(len(times) * 0.9) - 1]
    print(f"start-up to exit at end of input: median {statistics.median(times):.1f} ms, "
          f"p90 {p90:.1f} ms over {runs} runs")
