#!/usr/bin/python3
"""insheet and outsheet of a 10-million-row CSV through the program, beside
the peers on the same file in the same run.

    bench/text_sheet.py build/orvex [OTHER_BUILD ...] [--rows N] [--runs N] [--dir DIR]

The CSV holds x (uniform, written with 17 significant digits), z (normal),
g (integer 1-100) and s ("s" and a 9-digit row number) under a header line;
with 10 M rows it is about 541 MB. It is made once in DIR (default
/tmp/orvex-text-bench) and reused. Timed, each --runs times, the median shown:

  insheet   orvex -q -b do: insheet using data.csv, comma double clear   (timer 1)
  outsheet  orvex -q -b do: outsheet using out.csv, comma replace        (timer 2)
  With more than one build the builds take turns within every run, so an
  old and a new binary see the same load.
  pandas read_csv, data.table fread (1 and 4 threads) and fwrite (1 and 4
  threads), when installed.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

JOB = """insheet using data.csv, comma double clear
timer clear
timer on 1
insheet using data.csv, comma double clear
timer off 1
timer on 2
outsheet using out.csv, comma replace
timer off 2
timer list
"""

# Set by bench/compare_builds.py: the program's side alone, without the peers.
ORVEX_ONLY = bool(os.environ.get("ORVEX_BENCH_ORVEX_ONLY"))


def make_csv(path, rows):
    import numpy as np
    rng = np.random.default_rng(20261217)
    chunk = 1_000_000
    with open(path + ".part", "w") as f:
        f.write("x,z,g,s\n")
        for start in range(0, rows, chunk):
            n = min(chunk, rows - start)
            x = rng.random(n)
            z = rng.standard_normal(n)
            g = rng.integers(1, 101, n)
            ids = np.arange(start + 1, start + n + 1)
            f.write("".join(f"{a:.17g},{b:.17g},{c},s{d:09d}\n" for a, b, c, d in zip(x, z, g, ids)))
    os.replace(path + ".part", path)


def orvex_times(program, work):
    with open(os.path.join(work, "job.do"), "w") as f:
        f.write(JOB)
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"), ORVEXTMP=work)
    env.pop("ORVEXDIR", None)
    subprocess.run([os.path.abspath(program), "-q", "-b", "do", "job.do"], cwd=work, env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    with open(os.path.join(work, "job.log")) as f:
        text = f.read()
    return {int(m.group(1)): float(m.group(2))
            for m in re.finditer(r"^\s*(\d+):\s+([\d.]+) /", text, flags=re.M)}


def timed(fn):
    t = time.perf_counter()
    fn()
    return time.perf_counter() - t


def r_times(work):
    if not shutil.which("Rscript"):
        return {}
    script = """suppressMessages(library(data.table))
t <- function(e) as.numeric(system.time(e)["elapsed"])
setDTthreads(1); a <- t(d <- fread("data.csv")); b <- t(fwrite(d, "r.csv"))
setDTthreads(4); c <- t(d <- fread("data.csv")); e <- t(fwrite(d, "r.csv"))
cat(a, b, c, e, "\\n")
"""
    out = subprocess.run(["Rscript", "-e", script], cwd=work, capture_output=True, text=True)
    try:
        a, b, c, e = (float(v) for v in out.stdout.split())
    except ValueError:
        return {}
    return {"fread 1 thread": a, "fwrite 1 thread": b, "fread 4 threads": c, "fwrite 4 threads": e}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program", nargs="+")
    ap.add_argument("--rows", type=int, default=10_000_000)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--dir", default="/tmp/orvex-text-bench")
    args = ap.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    data = os.path.join(args.dir, "data.csv")
    if not os.path.exists(data) or open(data).read(8) != "x,z,g,s\n":
        make_csv(data, args.rows)
    print(f"data.csv: {os.path.getsize(data) / 1e6:.0f} MB; load: {os.getloadavg()[0]:.2f}")

    results = {}
    for _ in range(args.runs):
        for prog in args.program:
            tag = "" if len(args.program) == 1 else " " + prog
            t = orvex_times(prog, args.dir)
            results.setdefault("orvex insheet" + tag, []).append(t.get(1, float("nan")))
            results.setdefault("orvex outsheet" + tag, []).append(t.get(2, float("nan")))
    try:
        import pandas as pd
        if not ORVEX_ONLY:
            results["pandas read_csv"] = [timed(lambda: pd.read_csv(data)) for _ in range(args.runs)]
    except ImportError:
        pass
    for _ in range(0 if ORVEX_ONLY else args.runs):
        for k, v in r_times(args.dir).items():
            results.setdefault("data.table " + k, []).append(v)
    for k, v in results.items():
        print(f"{k:<44} median {statistics.median(v):7.2f} s   runs {' '.join(f'{x:.2f}' for x in v)}")
    print(f"load after: {os.getloadavg()[0]:.2f}")


if __name__ == "__main__":
    sys.exit(main())
