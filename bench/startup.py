#!/usr/bin/env python3
"""Start-up time of orvex and its exit, through the program.

Usage: bench/startup.py [build/orvex] [runs] [OTHER_ORVEX]
Two workloads, each run many times in a scratch HOME whose preference file
persists from run to run, as a user's does:
  console  `orvex -q` with empty standard input (it ends as after `exit`)
  batch    `orvex -q -b do empty.do`
Prints the median and the 90th percentile in milliseconds. With a second
program the two are run in turn, A B A B ..., so that both see the same load,
and the ratio of the medians is printed too. The target is at most 20 ms.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

args = sys.argv[1:]
exes = [os.path.abspath(args[0] if args else "build/orvex")]
runs = int(args[1]) if len(args) > 1 else 50
if len(args) > 2:
    exes.append(os.path.abspath(args[2]))

WORKLOADS = {"console": ["-q"], "batch": ["-q", "-b", "do", "empty.do"]}


def run_once(exe, switches, env, cwd):
    t0 = time.perf_counter()
    subprocess.run([exe] + switches, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   env=env, cwd=cwd, check=True)
    return (time.perf_counter() - t0) * 1000


with tempfile.TemporaryDirectory() as home:
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
    env.pop("ORVEXDIR", None)
    open(os.path.join(home, "empty.do"), "w").close()
    for name, switches in WORKLOADS.items():
        times = {exe: [] for exe in exes}
        for i in range(runs + 3):
            for exe in exes:
                t = run_once(exe, switches, env, home)
                if i >= 3:  # the first runs warm the page cache and write the preferences
                    times[exe].append(t)
        medians = []
        for exe in exes:
            ts = sorted(times[exe])
            p90 = ts[int(len(ts) * 0.9) - 1]
            medians.append(statistics.median(ts))
            print(f"{name:8s} {exe}: median {medians[-1]:.1f} ms, p90 {p90:.1f} ms "
                  f"over {runs} runs")
        if len(exes) == 2:
            print(f"{name:8s} ratio of the medians (first / second): {medians[0] / medians[1]:.2f}")
