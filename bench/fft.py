#!/usr/bin/env python3
"""fft of 2^20 observations through the program beside R's fft on the same
series:

  /usr/bin/python3 bench/fft.py build/orvex

The series is made inside the job; the command is timed by the program's own
timer (stores included), R's fft by system.time(). Also a prime length
(1,000,003, the chirp-z path; R is not timed there, its transform of a
large prime length takes minutes). Target for 2^20: at most 0.5 s. Print
`uptime` beside the figures: the machine may be shared.
"""
import os
import re
import subprocess
import sys
import tempfile


# Set by bench/compare_builds.py: the program's side alone, without the peers.
ORVEX_ONLY = bool(os.environ.get("ORVEX_BENCH_ORVEX_ONLY"))

def main():
    orvex = os.path.abspath(sys.argv[1])
    rows = []
    with tempfile.TemporaryDirectory() as wd:
        for T in (1 << 20, 1000003):
            body = ("clear\nset obs %d\ngen long t = _n\nchar _dta[_TStvar] t\nsort t\n"
                    "gen double x = sin(_n/7) + mod(_n, 13)/5\ntimer clear\ntimer on 1\n"
                    "fft x, generate(re im)\ntimer off 1\ntimer list\n" % T)
            with open(os.path.join(wd, "job.do"), "w") as f:
                f.write(body)
            subprocess.run([orvex, "-q", "-b", "do", "job.do"], cwd=wd, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
            with open(os.path.join(wd, "job.log")) as f:
                m = re.search(r"^\s+1:\s+[\d.]+ /\s+\d+ =\s+([\d.]+)", f.read(), re.M)
            # R's fft of a large prime length takes minutes: only the power of two.
            r_time = "-"
            if T & (T - 1) == 0 and not ORVEX_ONLY:
                r = subprocess.run(["Rscript", "-e", "x <- sin((1:%d)/7) + ((1:%d) %%%% 13)/5; "
                                    "cat(system.time(fft(x))[['elapsed']])" % (T, T)],
                                   capture_output=True, text=True, stdin=subprocess.DEVNULL)
                if r.returncode == 0:
                    r_time = r.stdout.split()[-1]
            rows.append((T, float(m.group(1)) if m else None, r_time))
    print(subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())
    print("%-12s %10s %10s" % ("length", "orvex (s)", "R (s)"))
    for T, t, r in rows:
        print("%-12d %10s %10s" % (T, "%.3f" % t if t is not None else "-", r))


if __name__ == "__main__":
    main()
