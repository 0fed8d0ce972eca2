#!/usr/bin/env python3
"""The cost of polling in a long command: `summarize x` over 10 million
observations with the default `set pollrate` (100) against the largest (32766),
through the program in batch mode.

    bench/poll_path.py build/orvex [--obs N] [--reps N] [--jobs N]

Each job makes the data once and then alternates `summarize x` under the two
rates, each block of ten runs timed by its own timer, so that load changes hit both alike.
The overhead is the default rate's time over the largest rate's, minus one,
from the fastest run of each and from the median of the paired runs; the load
average is printed beside them.
"""
import argparse
import os
import re
import statistics
import subprocess
import tempfile

JOB = """\
set obs {obs}
generate double x = runiform()
forvalues r = 1/{reps} {{
    timer clear
    set pollrate 100
    timer on 1
    forvalues k = 1/{per} {{
        quietly summarize x
    }}
    timer off 1
    set pollrate 32766
    timer on 2
    forvalues k = 1/{per} {{
        quietly summarize x
    }}
    timer off 2
    quietly timer list
    display "t1=" %12.6f r(t1) " t2=" %12.6f r(t2)
}}
"""


PER_BLOCK = 10  # runs of summarize per timed block (the timers count milliseconds)


def run_job(program, work, obs, reps):
    with open(os.path.join(work, "poll.do"), "w") as f:
        f.write(JOB.format(obs=obs, reps=reps, per=PER_BLOCK))
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"))
    subprocess.run([os.path.abspath(program), "-q", "-b", "do", "poll.do"], cwd=work,
                   env=env, check=True)
    with open(os.path.join(work, "poll.log")) as f:
        text = f.read()
    pairs = [(float(a), float(b)) for a, b in re.findall(r"^t1= *([0-9.]+) t2= *([0-9.]+)$", text, re.M)]
    if len(pairs) != reps:
        raise SystemExit("timer figures missing in poll.log:\n" + text[-2000:])
    return pairs


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("--obs", type=int, default=10_000_000)
    ap.add_argument("--reps", type=int, default=8)
    ap.add_argument("--jobs", type=int, default=3)
    a = ap.parse_args()
    pairs = []
    with tempfile.TemporaryDirectory() as work:
        for j in range(a.jobs):
            got = run_job(a.program, work, a.obs, a.reps)
            pairs += got
            best1, best2 = min(p[0] for p in got), min(p[1] for p in got)
            print(f"job {j + 1}: fastest summarize with pollrate 100 {1000 * best1 / PER_BLOCK:.2f} ms, "
                  f"with pollrate 32766 {1000 * best2 / PER_BLOCK:.2f} ms")
    best1, best2 = min(p[0] for p in pairs), min(p[1] for p in pairs)
    ratio = statistics.median(p[0] / p[1] for p in pairs)
    print(f"overhead of the default rate: fastest runs {100 * (best1 / best2 - 1):+.2f}%, "
          f"median of paired runs {100 * (ratio - 1):+.2f}% (target at most 1%)")
    print("load average:", " ".join(f"{x:.2f}" for x in os.getloadavg()))


if __name__ == "__main__":
    main()
