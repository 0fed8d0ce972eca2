#!/usr/bin/env python3
"""Serset creation through the program beside numpy in the same run.

bench/serset_create.py build/orvex [runs]

A job makes 1,000,000 (x, y) float points with a fixed seed, then times
`serset create y x` (the rows copied into the serset's temporary file) and
`file sersetwrite` of the result; numpy writes the same two float columns as
interleaved rows to a file (the same bytes a serset holds). Best of the runs.
"""
import os
import re
import subprocess
import sys
import tempfile
import time

JOB = """set obs 1000000
set seed 12345
generate float x = runiform()
generate float y = rnormal()
timer clear
timer on 1
serset create y x
timer off 1
timer on 2
file open h using block.bin, write binary replace
file sersetwrite h
file close h
timer off 2
timer list
"""

# Set by bench/compare_builds.py: the program's side alone, without the peers.
ORVEX_ONLY = bool(os.environ.get("ORVEX_BENCH_ORVEX_ONLY"))


def orvex_times(orvex, work):
    with open(os.path.join(work, "job.do"), "w") as f:
        f.write(JOB)
    subprocess.run([orvex, "-q", "-b", "do", "job.do"], cwd=work, check=True)
    log = open(os.path.join(work, "job.log")).read()
    found = dict(re.findall(r"^\s*(\d+):\s+([\d.]+)", log, re.M))
    return float(found["1"]), float(found["2"])


def numpy_time(work):
    import numpy as np
    rng = np.random.default_rng(12345)
    x = rng.random(1000000, dtype=np.float32)
    y = rng.standard_normal(1000000, dtype=np.float32)
    t = time.perf_counter()
    rows = np.empty((1000000, 2), dtype=np.float32)
    rows[:, 0] = y
    rows[:, 1] = x
    rows.tofile(os.path.join(work, "np.bin"))
    return time.perf_counter() - t


def main():
    orvex = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    with tempfile.TemporaryDirectory() as work:
        best = [min(v) for v in zip(*[orvex_times(orvex, work) for _ in range(runs)])]
        try:
            peer = None if ORVEX_ONLY else min(numpy_time(work) for _ in range(runs))
        except ImportError:
            peer = None
    print(f"serset create y x, 1,000,000 rows: {best[0]:.3f} s")
    print(f"file sersetwrite of it:            {best[1]:.3f} s")
    if peer is not None:
        print(f"numpy, the same rows to a file:    {peer:.3f} s")


if __name__ == "__main__":
    main()
