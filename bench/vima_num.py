#!/usr/bin/env python3
"""Vima numeric built-ins through the program, beside numpy and R in the
same run.

Usage: bench/vima_num.py [build/orvex] [runs]
Runs one batch job (`orvex -q -b do job.do`) per run in a scratch directory;
the job times each workload REPS times within one `timer` (which counts in
steps of 0.01 s) and the figure is the time per repetition, best over the
runs. The peers run the same workloads on data of the same size:

  sqrt-abs     sqrt(abs(x)), x 10 million reals            (target 0.06 s; numpy 0.036 s)
  runningsum   runningsum(x), the same x                   (target 0.06 s; numpy cumsum 0.044 s)
  quadsum      quadsum(x), compensated                     (target 0.05 s; numpy plain sum 0.005 s)
  crossdev     crossdev(X, m, X, m), X 100,000 x 10        (target 0.03 s; numpy 0.018 s)
  fft          _fft(h), h 2^20 complex                     (target 0.1 s; numpy 0.045 s)
  normal       normal(z), z 10 million standard normal draws (scipy ndtr beside it)
  floor        floor(20 * abs(x)), x as above            (numpy floor)
  colon        A :* B :+ 1, A and B 1000 x 1000            (numpy A * B + 1)
  exp          exp(x), x as above                          (numpy exp)
  ln           ln(w), w as above                           (numpy log)
  chi2tail     chi2tail(3, w), w as above                  (scipy chdtrc)
  lngamma      lngamma(w), w as above                      (scipy gammaln)

The job checks its results and fails with exit(9) on a wrong one. The
figures are medians over the runs (the peers: medians of 5 calls).
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

N = 10_000_000
REPS = 10
JOB = f"""timer clear
vima: x = runiform({N}, 1) :- 0.5
timer on 1
vima: for (k=1; k<={REPS}; k++) y = sqrt(abs(x))
timer off 1
vima: if (reldif(y[17], sqrt(abs(x[17]))) > 1e-15) exit(9)
timer on 2
vima: for (k=1; k<={REPS}; k++) y = runningsum(x)
timer off 2
vima: if (reldif(y[{N}], sum(x)) > 1e-6) exit(9)
timer on 3
vima: for (k=1; k<={REPS}; k++) s = quadsum(x)
timer off 3
vima: if (reldif(s, sum(x)) > 1e-9) exit(9)
vima: X = runiform(100000, 10); m = colsum(X) / 100000
timer on 4
vima: for (k=1; k<={REPS}; k++) C = crossdev(X, m, X, m)
timer off 4
vima: if (C != C') exit(9)
vima: g = C(runiform(1, 2^20), runiform(1, 2^20))
timer on 5
vima: for (k=1; k<={REPS}; k++) {{; h = g; _fft(h); }}
timer off 5
vima: _invfft(h); if (mreldif(h, g) > 1e-9) exit(9)
vima: z = rnormal({N}, 1, 0, 1)
timer on 6
vima: for (k=1; k<={REPS}; k++) y = normal(z)
timer off 6
vima: if (reldif(y[17], normal(z[17])) > 1e-15) exit(9)
vima: w = 20 * abs(x)
timer on 7
vima: for (k=1; k<={REPS}; k++) y = floor(w)
timer off 7
vima: if (y[17] != floor(w[17])) exit(9)
vima: A = runiform(1000, 1000); B = runiform(1000, 1000)
timer on 8
vima: for (k=1; k<={100 * REPS}; k++) C = A :* B :+ 1
timer off 8
vima: if (C[3, 7] != A[3, 7] * B[3, 7] + 1) exit(9)
timer on 9
vima: for (k=1; k<={REPS}; k++) y = exp(x)
timer off 9
vima: if (y[17] != exp(x[17])) exit(9)
timer on 10
vima: for (k=1; k<={REPS}; k++) y = ln(w)
timer off 10
vima: if (y[17] != ln(w[17])) exit(9)
timer on 11
vima: for (k=1; k<={REPS}; k++) y = chi2tail(3, w)
timer off 11
vima: if (y[17] != chi2tail(3, w[17])) exit(9)
timer on 12
vima: for (k=1; k<={REPS}; k++) y = lngamma(w)
timer off 12
vima: if (y[17] != lngamma(w[17])) exit(9)
timer list
"""
NAMES = ["sqrt-abs", "runningsum", "quadsum", "crossdev", "fft", "normal", "floor", "colon",
         "exp", "ln", "chi2tail", "lngamma"]

# Set by bench/compare_builds.py: the program's side alone, without the peers.
ORVEX_ONLY = bool(os.environ.get("ORVEX_BENCH_ORVEX_ONLY"))

PY = f"""
import statistics, time, numpy as np
x = np.random.rand({N}) - 0.5
def best(f, n=5):
    b = []
    for _ in range(n):
        t = time.perf_counter(); f(); b.append(time.perf_counter() - t)
    return statistics.median(b)
print("sqrt-abs", best(lambda: np.sqrt(np.abs(x))))
print("runningsum", best(lambda: np.cumsum(x)))
print("quadsum", best(lambda: np.sum(x)))
X = np.random.rand(100000, 10); m = X.mean(axis=0)
print("crossdev", best(lambda: (X - m).T @ (X - m)))
g = np.random.rand(2**20) + 1j * np.random.rand(2**20)
print("fft", best(lambda: np.fft.fft(g)))
try:
    from scipy.special import ndtr
    z = np.random.standard_normal({N})
    print("normal", best(lambda: ndtr(z)))
except ImportError:
    pass
w = 20 * np.abs(x)
print("floor", best(lambda: np.floor(w)))
A = np.random.rand(1000, 1000); B = np.random.rand(1000, 1000)
print("colon", best(lambda: A * B + 1))
print("exp", best(lambda: np.exp(x)))
print("ln", best(lambda: np.log(w)))
try:
    from scipy.special import chdtrc, gammaln
    print("chi2tail", best(lambda: chdtrc(3, w)))
    print("lngamma", best(lambda: gammaln(w)))
except ImportError:
    pass
"""

R = f"""
x <- runif({N}) - 0.5
b <- function(f) median(sapply(1:5, function(i) system.time(f())[["elapsed"]]))
cat("sqrt-abs", b(function() sqrt(abs(x))), "\\n")
cat("runningsum", b(function() cumsum(x)), "\\n")
cat("quadsum", b(function() sum(x)), "\\n")
X <- matrix(runif(1e6), 100000); m <- colMeans(X)
cat("crossdev", b(function() crossprod(sweep(X, 2, m))), "\\n")
g <- complex(real = runif(2^20), imaginary = runif(2^20))
cat("fft", b(function() fft(g)), "\\n")
"""


def peer(cmd, text):
    try:
        out = subprocess.run(cmd + [text], capture_output=True, text=True, timeout=600).stdout
    except (OSError, subprocess.TimeoutExpired):
        return {}
    return {m.group(1): float(m.group(2)) for m in re.finditer(r"^(\S+) ([-+\d.eE]+)", out, re.M)}


exe = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/orvex")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
times = {}
with tempfile.TemporaryDirectory() as work:
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"))
    path = os.path.join(work, "job.do")
    with open(path, "w") as f:
        f.write(JOB)
    for _ in range(runs):
        r = subprocess.run([exe, "-q", "-b", "do", path], stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, env=env, cwd=work)
        log = open(os.path.join(work, "job.log")).read()
        if r.returncode != 0:
            sys.exit(f"the job failed with status {r.returncode}:\n{log[-2000:]}")
        for m in re.finditer(r"^\s*(\d+):.*=\s*([\d.]+)\s*$", log, re.M):
            k = NAMES[int(m.group(1)) - 1]
            reps = 100 * REPS if k == "colon" else REPS
            times.setdefault(k, []).append(float(m.group(2)) / reps)
best = {k: statistics.median(v) for k, v in times.items()}

py = peer(["/usr/bin/python3", "-c"], PY) if os.path.exists("/usr/bin/python3") and not ORVEX_ONLY else {}
rs = peer(["Rscript", "-e"], R) if shutil.which("Rscript") and not ORVEX_ONLY else {}
print("load average: %.1f %.1f %.1f" % os.getloadavg())
print(f"{'workload':10s} {'orvex':>9s} {'numpy':>9s} {'R':>9s}")
for k in NAMES:
    cells = [best.get(k), py.get(k), rs.get(k)]
    print(f"{k:10s} " + " ".join(f"{'-':>9s}" if c is None else f"{c:9.4f}" for c in cells))
