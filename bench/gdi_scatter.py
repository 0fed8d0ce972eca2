#!/usr/bin/env python3
"""A million-point scatter drawn with gdi and exported, beside R in the same run.

/usr/bin/python3 bench/gdi_scatter.py build/orvex [runs]

The job makes 1,000,000 (x, y) float points with a fixed seed (x uniform, y
normal), then times `serset create y x` (timer 1), a 6 x 4 inch graph with
`gdi scatter` of filled circles (timer 2) and `translate @Graph` to a PNG 600
pixels wide (timer 3), to EPS (timer 4) and to PDF (timer 5). A translator
this build refuses shows as "not built". R draws the same kind of plot,
`plot(x, y, pch = 16)`, into a 600 x 450 PNG, an EPS and a PDF, each timed
with the data already made. Best of the runs.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

JOB = """set obs 1000000
set seed 12345
generate float x = runiform()
generate float y = rnormal()
timer clear
timer on 1
serset create y x
timer off 1
timer on 2
gdi init 6 4 255 255 255
gdi xalpha = 1000
gdi xbeta = 30000
gdi yalpha = 10666
gdi ybeta = 2400
gdi linergb = 0 0 0
gdi penchange
gdi symbol = circle
gdi symbolsize = .01
gdi scatter 0 2 1
gdi end
timer off 2
timer on 3
translate @Graph g.png, width(600) replace
timer off 3
timer on 4
capture translate @Graph g.eps, replace
local eps = _rc
timer off 4
timer on 5
capture translate @Graph g.pdf, replace
local pdf = _rc
timer off 5
display "legs: eps `eps' pdf `pdf'"
timer list
"""

# Set by bench/compare_builds.py: the program's side alone, without the peers.
ORVEX_ONLY = bool(os.environ.get("ORVEX_BENCH_ORVEX_ONLY"))

R_JOB = """set.seed(12345)
n <- 1000000
x <- runif(n)
y <- rnorm(n)
t <- function(open, file) {
  s <- proc.time()[["elapsed"]]
  open(file)
  plot(x, y, pch = 16)
  invisible(dev.off())
  proc.time()[["elapsed"]] - s
}
png_t <- t(function(f) png(f, width = 600, height = 450), "r.png")
eps_t <- t(function(f) postscript(f, width = 6, height = 4, horizontal = FALSE,
                                  onefile = FALSE, paper = "special"), "r.eps")
pdf_t <- t(function(f) pdf(f, width = 6, height = 4), "r.pdf")
cat(sprintf("R %.3f %.3f %.3f\\n", png_t, eps_t, pdf_t))
"""


def orvex_times(orvex, work):
    with open(os.path.join(work, "job.do"), "w") as f:
        f.write(JOB)
    subprocess.run([orvex, "-q", "-b", "do", "job.do"], cwd=work, check=True)
    log = open(os.path.join(work, "job.log")).read()
    found = {int(k): float(v) for k, v in re.findall(r"^\s*(\d+):\s+([\d.]+)", log, re.M)}
    legs = re.search(r"legs: eps (\d+) pdf (\d+)", log)
    times = [found.get(i) for i in range(1, 6)]
    if legs and legs.group(1) != "0":
        times[3] = None
    if legs and legs.group(2) != "0":
        times[4] = None
    return times


def r_times(work):
    if not shutil.which("Rscript"):
        return None
    with open(os.path.join(work, "plot.R"), "w") as f:
        f.write(R_JOB)
    out = subprocess.run(["Rscript", "plot.R"], cwd=work, check=True, capture_output=True, text=True).stdout
    m = re.search(r"R ([\d.]+) ([\d.]+) ([\d.]+)", out)
    return [float(v) for v in m.groups()] if m else None


def best(rows, i):
    vals = [r[i] for r in rows if r and r[i] is not None]
    return min(vals) if vals else None


def show(label, v):
    print(f"{label:<44} {'not built' if v is None else f'{v:.3f} s'}")


def main():
    orvex = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    with tempfile.TemporaryDirectory() as work:
        ours, peers = [], []
        for _ in range(runs):
            ours.append(orvex_times(orvex, work))
            if not ORVEX_ONLY:
                peers.append(r_times(work))
    create, draw, png = best(ours, 0), best(ours, 1), best(ours, 2)
    show("serset create y x (1,000,000 points)", create)
    show("gdi init ... gdi scatter ... gdi end", draw)
    show("translate @Graph g.png, width(600)", png)
    if None not in (create, draw, png):
        show("  together (target 0.3 s)", create + draw + png)
    show("translate @Graph g.eps (target 1.0 s)", best(ours, 3))
    show("translate @Graph g.pdf (target 5 s)", best(ours, 4))
    if any(peers):
        show("R plot(x, y, pch = 16), PNG 600 x 450", best(peers, 0))
        show("R, EPS", best(peers, 1))
        show("R, PDF", best(peers, 2))


if __name__ == "__main__":
    main()
