#!/usr/bin/env python3
"""fft of a real series of 2^20 observations through the program beside
scipy's fft and numpy's rfft of the same series, and R's fft:

  /usr/bin/python3 bench/fft.py build/orvex [--rounds N]

The series is sin(t/7) + mod(t,13)/5, t = 1..T, made inside each job and
each peer's process. The command is timed by the program's own timer
(stores into the two new variables included) in a fresh job each round
(timer 1), and again in the same job after dropping its results (timer 2:
the memory it touches no longer fresh). scipy.fft.fft (the whole spectrum,
complex) and numpy.fft.rfft (the first half) run in a fresh process of
their own each round: the first call (its plan and fresh memory, as the
command's) and the median of five more calls in that process. R's fft by
system.time() in a fresh Rscript. The peers and the program alternate, the
order turned about every other round; medians over the rounds and the
ratios of the medians. Also a prime length (1,000,003, the chirp-z path)
through the program alone (R's fft of a large prime length takes minutes).
Target for 2^20: at most 1.1 x scipy's fft. Prints `uptime` before and
after: the machine may be shared.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile


# Set by bench/compare_builds.py: the program's side alone, without the peers.
ORVEX_ONLY = bool(os.environ.get("ORVEX_BENCH_ORVEX_ONLY"))
PY = "/usr/bin/python3"
T_POW2 = 1 << 20
T_PRIME = 1000003

PEER_PY = """
import sys, time
import numpy as np
import scipy.fft
T = %d
t = np.arange(1, T + 1, dtype=np.float64)
x = np.sin(t / 7) + np.mod(t, 13) / 5
f = scipy.fft.fft if sys.argv[1] == "scipy" else np.fft.rfft
a = time.perf_counter(); f(x); first = time.perf_counter() - a
more = []
for _ in range(5):
    a = time.perf_counter(); f(x); more.append(time.perf_counter() - a)
more.sort()
print(first, more[2])
""" % T_POW2


def orvex_job(orvex, wd, T, again):
    body = ("clear\nset obs %d\ngen long t = _n\nchar _dta[_TStvar] t\nsort t\n"
            "gen double x = sin(_n/7) + mod(_n, 13)/5\ntimer clear\ntimer on 1\n"
            "fft x, generate(re im)\ntimer off 1\n" % T)
    if again:
        body += "drop re im\ntimer on 2\nfft x, generate(re im)\ntimer off 2\n"
    body += "timer list\n"
    with open(os.path.join(wd, "job.do"), "w") as f:
        f.write(body)
    subprocess.run([orvex, "-q", "-b", "do", "job.do"], cwd=wd, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
    with open(os.path.join(wd, "job.log")) as f:
        text = f.read()
    out = []
    for k in (1, 2) if again else (1,):
        m = re.search(r"^\s+%d:\s+[\d.]+ /\s+\d+ =\s+([\d.]+)" % k, text, re.M)
        out.append(float(m.group(1)) if m else None)
    return out


def peer_py(which):
    r = subprocess.run([PY, "-c", PEER_PY, which], capture_output=True, text=True,
                       stdin=subprocess.DEVNULL)
    if r.returncode != 0:
        return None, None
    first, warm = r.stdout.split()
    return float(first), float(warm)


def peer_r():
    r = subprocess.run(["Rscript", "-e", "x <- sin((1:%d)/7) + ((1:%d) %%%% 13)/5; "
                        "cat(system.time(fft(x))[['elapsed']])" % (T_POW2, T_POW2)],
                       capture_output=True, text=True, stdin=subprocess.DEVNULL)
    return float(r.stdout.split()[-1]) if r.returncode == 0 else None


def med(v):
    v = [e for e in v if e is not None]
    return statistics.median(v) if v else None


def fmt(v, nd=4):
    return ("%." + str(nd) + "f") % v if v is not None else "-"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("orvex")
    ap.add_argument("--rounds", type=int, default=7)
    a = ap.parse_args()
    orvex = os.path.abspath(a.orvex)
    rounds = 1 if ORVEX_ONLY else max(1, a.rounds)
    print("before: " + subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())
    cols = {k: [] for k in ("orvex", "orvex_again", "scipy_first", "scipy", "rfft_first", "rfft", "R")}
    prime = []
    with tempfile.TemporaryDirectory() as wd:
        for r in range(rounds):
            steps = ["orvex", "scipy", "rfft", "R"]
            if r % 2:
                steps.reverse()
            for s in steps:
                if s == "orvex":
                    t1, t2 = orvex_job(orvex, wd, T_POW2, True)
                    cols["orvex"].append(t1)
                    cols["orvex_again"].append(t2)
                elif ORVEX_ONLY:
                    continue
                elif s == "R":
                    cols["R"].append(peer_r())
                else:
                    first, warm = peer_py("scipy" if s == "scipy" else "rfft")
                    cols[s + "_first"].append(first)
                    cols[s].append(warm)
            print("round %d: %s" % (r + 1, "  ".join("%s %s" % (k, fmt(v[-1]) if v else "-")
                                                    for k, v in cols.items())))
            sys.stdout.flush()
        for r in range(1 if ORVEX_ONLY else min(rounds, 3)):
            prime.append(orvex_job(orvex, wd, T_PRIME, False)[0])
    print("after: " + subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())
    m = {k: med(v) for k, v in cols.items()}
    print("medians over %d rounds (s), length %d:" % (rounds, T_POW2))
    print("  orvex fft (fresh job)        %s" % fmt(m["orvex"]))
    print("  orvex fft (again, same job)  %s" % fmt(m["orvex_again"]))
    if not ORVEX_ONLY:
        print("  scipy.fft.fft  first %s  warm %s" % (fmt(m["scipy_first"]), fmt(m["scipy"])))
        print("  numpy.fft.rfft first %s  warm %s" % (fmt(m["rfft_first"]), fmt(m["rfft"])))
        print("  R fft                        %s" % fmt(m["R"], 3))

        def ratio(num, den):
            return "%.2f" % (m[num] / m[den]) if m[num] and m[den] else "-"
        print("ratios of the medians:")
        print("  orvex / scipy fft warm   %s   (first calls: %s)" % (ratio("orvex", "scipy"),
                                                                  ratio("orvex", "scipy_first")))
        print("  orvex / numpy rfft warm  %s   (first calls: %s)" % (ratio("orvex", "rfft"),
                                                                  ratio("orvex", "rfft_first")))
        print("  orvex / R fft            %s" % ratio("orvex", "R"))
    print("length %d (prime), orvex: %s s" % (T_PRIME, fmt(med(prime), 3)))


if __name__ == "__main__":
    main()
