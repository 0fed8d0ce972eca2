#!/usr/bin/env python3
"""A graph of 1,000,000 markers written as PDF, through the program beside R.

/usr/bin/python3 bench/graph_pdf.py build/orvex [runs]

A job makes 1,000,000 (x, y) float points with a fixed seed, puts them in a
serset and draws them as filled circles in a 6 x 4 inch graph (`gdi scatter`;
where that subcommand is refused, one `gdi point` a point, which gives the
same markers through a million point records), then times
`translate @Graph g.pdf` by its own timer (timer 1). R draws the same number
of points with `plot(x, y, pch = 16)` into `pdf()` of the same size; the
plot and `dev.off()` are timed. Best of the runs. Target: at most 5 s.
"""
import os
import re
import subprocess
import sys
import tempfile

JOB = """set obs 1000000
set seed 12345
generate float x = runiform()
generate float y = runiform()
serset create y x
local id = r(id)
gdi init 6 4 255 255 255
gdi xbeta = 32000
gdi ybeta = 21333
gdi linergb = 0 0 0
gdi penchange
gdi shadergb = 0 0 0
gdi shadepattern = pattern10
gdi shadechange
gdi symbol = circle
gdi symbolsize = 0.002
capture gdi scatter `id' 2 1
if _rc {
    forvalues i = 1/1000000 {
        gdi point `=x[`i']' `=y[`i']'
    }
}
gdi end
timer clear
timer on 1
translate @Graph g.pdf, replace
timer off 1
timer list
"""

# Set by bench/compare_builds.py: the program's side alone, without the peers.
ORVEX_ONLY = bool(os.environ.get("ORVEX_BENCH_ORVEX_ONLY"))

R_JOB = """set.seed(12345)
x <- runif(1e6); y <- runif(1e6)
t <- system.time({ pdf("r.pdf", width = 6, height = 4); plot(x, y, pch = 16); invisible(dev.off()) })
cat(sprintf("R %.3f\\n", t[["elapsed"]]))
"""


def orvex_time(orvex, work):
    with open(os.path.join(work, "job.do"), "w") as f:
        f.write(JOB)
    subprocess.run([orvex, "-q", "-b", "do", "job.do"], cwd=work, check=True)
    log = open(os.path.join(work, "job.log")).read()
    found = dict(re.findall(r"^\s*(\d+):\s+([\d.]+)", log, re.M))
    return float(found["1"]), os.path.getsize(os.path.join(work, "g.pdf"))


def r_time(work):
    try:
        out = subprocess.run(["Rscript", "-e", R_JOB], cwd=work, check=True,
                             capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return None
    m = re.search(r"R ([\d.]+)", out)
    return float(m.group(1)) if m else None


def main():
    orvex = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    best_o, best_r, size = None, None, 0
    with tempfile.TemporaryDirectory() as work:
        for _ in range(runs):
            t, size = orvex_time(orvex, work)
            best_o = t if best_o is None else min(best_o, t)
            r = None if ORVEX_ONLY else r_time(work)
            if r is not None:
                best_r = r if best_r is None else min(best_r, r)
    print(f"translate @Graph g.pdf (1,000,000 markers): {best_o:.2f} s, {size} bytes")
    print("R pdf() plot(pch = 16): " + (f"{best_r:.2f} s" if best_r is not None else "not run"))


if __name__ == "__main__":
    main()
