#!/usr/bin/env python3
"""Times everyday commands through the program, for one build or two side by side.

  bench/compare/run.py build/orvex [OTHER_ORVEX] [--runs N]

Each run is `orvex -q -b do commands.do` in a fresh directory; the do-file
times every command with its own timer. With two programs the runs alternate
(A B A B ...) so both see the same machine, and the table shows each timer's
median in seconds and the ratio of the medians (A/B).
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
LABELS = {
    1: "count if x > 0.5 & z < 0.2",
    2: "generate double y = 2*x + z/3 - 1",
    3: "replace y = y + 1",
    4: "count if f > 0.25 & g < 500 (float, int)",
    5: "summarize x",
    6: "summarize z, detail",
    7: "sort g x",
    8: "save (360 MB of records)",
    9: "use",
    10: "forvalues 1/1000000 { local s = `s' + 1 }",
}


def run_once(program):
    work = tempfile.mkdtemp(prefix="orvex-bench-")
    try:
        shutil.copy(os.path.join(HERE, "commands.do"), work)
        env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"), ORVEXTMP=work)
        env.pop("ORVEXDIR", None)
        subprocess.run([os.path.abspath(program), "-q", "-b", "do", "commands.do"], cwd=work, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        with open(os.path.join(work, "commands.log")) as f:
            text = f.read()
        return {int(m.group(1)): float(m.group(2))
                for m in re.finditer(r"^\s*(\d+):\s+([\d.]+) /", text, flags=re.M)}
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("program")
    ap.add_argument("other", nargs="?")
    ap.add_argument("--runs", type=int, default=5)
    args = ap.parse_args()
    programs = [args.program] + ([args.other] if args.other else [])
    times = {p: {} for p in programs}
    for _ in range(args.runs):
        for p in programs:
            for k, v in run_once(p).items():
                times[p].setdefault(k, []).append(v)
    head = f"{'timer':<46}" + "".join(f"{os.path.basename(os.path.dirname(os.path.abspath(p))) or p:>14}" for p in programs)
    if len(programs) == 2:
        head += f"{'A/B':>8}"
    print(f"medians of {args.runs} runs, seconds")
    print(head)
    for k in sorted(LABELS):
        meds = [statistics.median(times[p][k]) if times[p].get(k) else float("nan") for p in programs]
        row = f"{LABELS[k]:<46}" + "".join(f"{m:>14.3f}" for m in meds)
        if len(meds) == 2 and meds[1] > 0:
            row += f"{meds[0] / meds[1]:>8.2f}"
        print(row)


if __name__ == "__main__":
    main()
