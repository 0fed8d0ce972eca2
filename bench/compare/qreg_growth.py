#!/usr/bin/env python3
"""Growth of `_qreg y x1-x5` from 100,000 to 1,000,000 observations, through
the program, beside gretl's `quantreg` on data of the same kind in the same run.
The data are made as in estimation.do: eight normal regressors, of which the
fit takes the first five.

  /usr/bin/python3 bench/compare/qreg_growth.py build/orvex [--runs N] [--sizes N,N]

Each size runs as its own batch job (`orvex -q -b do job.do` in a fresh
directory) that makes the data and times the fit alone with `timer`; the
figures are medians over the runs, with the simplex's iteration count r(ic)
and the time per iteration (the whole fit over the count). gretl
(`gretlcli -b`) fits the median regression on the same number of normal
draws and times the fit with its stopwatch; it is skipped when missing. The
last lines give each program's growth from the first size to the last.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import tempfile

from gretl import gretl_batch

# Set by bench/compare_builds.py: the program's side alone, without the peers.
ORVEX_ONLY = bool(os.environ.get("ORVEX_BENCH_ORVEX_ONLY"))

# The do-files call the coefficient-table program even when quiet; a
# stand-in keeps the figures free of display work where the library has none.
STANDIN = "program _ereturn_display\nend\n"

JOB = """set obs {n}
set seed 20261217
forvalues j = 1/8 {{
    generate double x`j' = rnormal()
}}
generate double y = 1 + x1 - 0.5*x2 + 0.25*x3 + 0.1*x4 - x5 + 0.3*x6 + 0.2*x7 - 0.1*x8 + rnormal()
timer clear
timer on 1
quietly _qreg y x1-x5
timer off 1
display "iterations " r(ic)
timer list
"""

GRETL = """nulldata {n}
set seed 20261217
series x1 = normal()
series x2 = normal()
series x3 = normal()
series x4 = normal()
series x5 = normal()
series x6 = normal()
series x7 = normal()
series x8 = normal()
series y = 1 + x1 - 0.5*x2 + 0.25*x3 + 0.1*x4 - x5 + 0.3*x6 + 0.2*x7 - 0.1*x8 + normal()
set stopwatch
quantreg 0.5 y const x1 x2 x3 x4 x5 --quiet
printf "fit %.4f\\n", $stopwatch
"""


def run_orvex(program, n):
    work = tempfile.mkdtemp(prefix="orvex-qreg-")
    try:
        with open(os.path.join(work, "job.do"), "w") as f:
            f.write(JOB.format(n=n))
        with open(os.path.join(work, "_ereturn_display.ado"), "w") as f:
            f.write(STANDIN)
        env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"), ORVEXTMP=work)
        env.pop("ORVEXDIR", None)
        subprocess.run([os.path.abspath(program), "-q", "-b", "do", "job.do"], cwd=work, env=env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(os.path.join(work, "job.log")) as f:
            text = f.read()
        if re.search(r"^r\(\d+\);", text, flags=re.M):
            raise SystemExit("the job failed:\n" + text[-2000:])
        secs = float(re.search(r"^\s*1:\s+[\d.]+ /\s+\d+ =\s+([\d.]+)", text, flags=re.M).group(1))
        iters = int(re.search(r"^iterations (\d+)", text, flags=re.M).group(1))
        return secs, iters
    finally:
        shutil.rmtree(work, ignore_errors=True)


def run_gretl(n):
    out = gretl_batch(GRETL.format(n=n))
    m = re.search(r"^fit ([\d.]+)", out, flags=re.M) if out is not None else None
    return float(m.group(1)) if m else None


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("program")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--sizes", default="100000,1000000")
    args = ap.parse_args()
    sizes = [int(s) for s in args.sizes.split(",")]
    print("load average at start: %.1f %.1f %.1f" % os.getloadavg())
    print("%10s %10s %6s %12s %10s" % ("obs", "orvex s", "iter", "ms/iter", "gretl s"))
    rows = []
    for n in sizes:
        fits = [run_orvex(args.program, n) for _ in range(args.runs)]
        secs = statistics.median(f[0] for f in fits)
        iters = fits[0][1]
        peer = [g for g in (run_gretl(n) for _ in range(0 if ORVEX_ONLY else args.runs)) if g is not None]
        gsecs = statistics.median(peer) if peer else None
        rows.append((n, secs, iters, gsecs))
        print("%10d %10.3f %6d %12.2f %10s" % (n, secs, iters, 1000 * secs / iters,
                                               "-" if gsecs is None else "%.3f" % gsecs))
    print("load average at end: %.1f %.1f %.1f" % os.getloadavg())
    if len(rows) > 1:
        (n0, s0, i0, g0), (n1, s1, i1, g1) = rows[0], rows[-1]
        print("growth %d -> %d: orvex x%.1f (iterations x%.2f, per iteration x%.1f)" %
              (n0, n1, s1 / s0, i1 / i0, (s1 / i1) / (s0 / i0)))
        if g0 and g1:
            print("growth %d -> %d: gretl x%.1f" % (n0, n1, g1 / g0))


if __name__ == "__main__":
    main()
