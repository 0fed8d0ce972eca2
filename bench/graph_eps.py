#!/usr/bin/env python3
"""EPS export of a graph of 1,000,000 filled circles, through the program,
beside R's postscript() device drawing plot(x, y, pch = 16) in the same run.

    /usr/bin/python3 bench/graph_eps.py build/orvex [runs]

The graph is drawn with `gdi point` in a loop (the drawing is not timed); the
do-file's own timer 1 covers only `translate @Graph g.eps`. R's time covers
opening the device, the plot and closing the file. Prints the median of the
runs for each."""
import os
import statistics
import subprocess
import sys
import tempfile

N = 1_000_000

# Set by bench/compare_builds.py: the program's side alone, without the peers.
ORVEX_ONLY = bool(os.environ.get("ORVEX_BENCH_ORVEX_ONLY"))

DO = """gdi init 6 4 255 255 255
gdi xbeta = 32000
gdi ybeta = 21333
gdi symbol = circle
gdi shadepattern = pattern10
gdi shadechange
forvalues i = 1/{n} {{
gdi point `=mod(`i'*7919,1000)/1000' `=mod(`i'*104729,997)/997'
}}
gdi end
timer clear 1
timer on 1
translate @Graph g.eps, replace
timer off 1
timer list 1
"""

R = """set.seed(1); x <- runif({n}); y <- runif({n})
t <- system.time({{postscript("r.eps", width = 6, height = 4, onefile = FALSE,
                  horizontal = FALSE, paper = "special"); plot(x, y, pch = 16); invisible(dev.off())}})
cat(t[["elapsed"]], "\\n")
"""


def orvex_run(orvex, work):
    with open(os.path.join(work, "eps.do"), "w") as f:
        f.write(DO.format(n=N))
    subprocess.run([orvex, "-q", "-b", "do", "eps.do"], cwd=work, check=True)
    log = open(os.path.join(work, "eps.log")).read()
    line = [l for l in log.splitlines() if l.strip().startswith("1:")][-1]
    return float(line.split()[1])


def r_run(work):
    out = subprocess.run(["Rscript", "-e", R.format(n=N)], cwd=work, check=True,
                         capture_output=True, text=True).stdout
    return float(out.split()[-1])


def main():
    orvex = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    with tempfile.TemporaryDirectory() as work:
        ours, theirs = [], []
        for _ in range(runs):
            ours.append(orvex_run(orvex, work))
            if not ORVEX_ONLY:
                theirs.append(r_run(work))
        size = os.path.getsize(os.path.join(work, "g.eps"))
        peer = f"{statistics.median(theirs):.3f} s" if theirs else "not run"
        print(f"EPS of {N} filled circles: orvex {statistics.median(ours):.3f} s "
              f"({size / 1e6:.1f} MB), R postscript() {peer}")


if __name__ == "__main__":
    main()
