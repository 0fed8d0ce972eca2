#!/usr/bin/python3
"""The square-root Kalman filter through the program beside statsmodels.

Usage: bench/ss_filter.py [build/orvex] [runs]
One batch job per run (`orvex -q -b do job.do`) filters a two-state model
(a stationary AR(2) in companion form observed with noise) over 100,000 time
points with `_ss_evalfilter_u()`, without and with the analytic score of
four parameters, timed by the do-file's timer (best of the runs); statsmodels' loglike on the same series and system matrices is timed
in the same run. The log likelihoods of the two are compared as well.
"""
import os
import re
import subprocess
import sys
import tempfile

T = 100_000
JOB = f"""timer clear
vima:
struct ssmod {{ pointer colvector p }}
pointer scalar pv(transmorphic x)
{{
    transmorphic y
    y = x
    return(&y)
}}
real scalar run(real colvector y, real colvector lnf, real scalar todo, real matrix g)
{{
    struct ssmod scalar M, F
    real scalar i
    real matrix Phi, P1, S1
    Phi = (0.5, 0.3 \\ 1, 0)
    P1 = (2.2435897435897436, 1.6025641025641026 \\ 1.6025641025641026, 2.2435897435897436)
    S1 = P1
    _cholesky(S1)
    M.p = J(57, 1, NULL)
    for (i = 1; i <= 56; i++) M.p[i] = pv(0)
    M.p[1] = pv(0); M.p[4] = pv(ln(2 * 3.141592653589793)); M.p[6] = pv(rows(y))
    M.p[7] = pv(2); M.p[8] = pv(1); M.p[12] = pv(1); M.p[18] = pv(Phi)
    M.p[19] = pv(J(0, 0, .)); M.p[21] = pv((1, 0)); M.p[22] = pv(J(0, 0, .))
    M.p[27] = pv(sqrt(0.5)); M.p[28] = pv((1, 0 \\ 0, 0)); M.p[31] = pv(J(3, 1, 0))
    M.p[34] = pv(y); M.p[53] = pv(0); M.p[57] = pv(-99)
    // The score for four parameters: the two AR coefficients, the state and
    // the observation disturbance variances.
    M.p[3] = pv(4); M.p[10] = pv(1); M.p[11] = pv(1); M.p[16] = pv(J(10, 1, 0)); M.p[17] = pv(J(10, 1, 0))
    M.p[20] = pv((1 \\ 0)); M.p[23] = pv(1); M.p[24] = pv(1); M.p[25] = pv(0.5)
    M.p[29] = pv((1, 0 \\ 0, 0)); M.p[30] = pv(0.5)
    M.p[31] = pv((1, 1, 7, 8 \\ 1, 1, 1, 1 \\ 1, 2, 1, 1)); M.p[32] = pv(J(0, 4, 0))
    M.p[37] = pv(J(4, 1, NULL)); M.p[38] = pv(J(4, 1, NULL)); M.p[39] = pv(J(4, 1, NULL)); M.p[52] = pv(J(4, 1, NULL))
    for (i = 1; i <= 4; i++) {{
        (*M.p[37])[i] = pv(J(2, 1, 0)); (*M.p[38])[i] = pv(J(2, 2, 0)); (*M.p[39])[i] = pv(J(0, 0, 0))
    }}
    F.p = J(19, 1, NULL)
    F.p[1] = pv(0); F.p[2] = pv(0); F.p[3] = pv(0); F.p[4] = pv(0); F.p[5] = pv(S1)
    F.p[6] = pv(J(2, 1, 0)); F.p[7] = pv(J(5, 3, 0)); F.p[8] = pv(J(3, 3, 0))
    F.p[9] = pv(J(1, 2, 0)); F.p[10] = pv(0); F.p[11] = pv(J(2, 2, 0)); F.p[12] = pv(P1)
    F.p[13] = pv(0); F.p[14] = pv(0); F.p[15] = pv(J(2, 1, 0)); F.p[16] = pv(J(2, 1, 0))
    F.p[17] = pv(0); F.p[18] = pv(0); F.p[19] = pv(-99)
    return(todo ? _ss_evalfilter_u(M, F, 1, lnf, g) : _ss_evalfilter_u(M, F, 0, lnf))
}}
t = (1::{T})
y = sin(0.013 :* t) + 0.7 :* cos(0.37 :* t) + 0.2 :* sin(1.7 :* t)
lnf = J({T}, 1, 0)
g = J({T}, 4, 0)
end
timer on 1
vima: rc = run(y, lnf, 0, g)
timer off 1
vima: if (rc != 0) exit(9)
timer on 2
vima: rc = run(y, lnf, 1, g)
timer off 2
vima: if (rc != 0) exit(9)
vima: printf("loglike %21.15e\\n", sum(lnf))
timer list
"""

# Set by bench/compare_builds.py: the program's side alone, without the peers.
ORVEX_ONLY = bool(os.environ.get("ORVEX_BENCH_ORVEX_ONLY"))

PY = f"""
import time, numpy as np, scipy.linalg as sl
from statsmodels.tsa.statespace.mlemodel import MLEModel
t = np.arange(1, {T} + 1)
y = np.sin(0.013 * t) + 0.7 * np.cos(0.37 * t) + 0.2 * np.sin(1.7 * t)
Phi = np.array([[0.5, 0.3], [1.0, 0.0]])
Q = np.array([[1.0, 0.0], [0.0, 0.0]])
mod = MLEModel(y, k_states=2)
mod["design"] = np.array([[1.0, 0.0]]); mod["obs_cov"] = np.array([[0.5]])
mod["transition"] = Phi; mod["selection"] = np.eye(2); mod["state_cov"] = Q
mod.ssm.initialize_known(np.zeros(2), sl.solve_discrete_lyapunov(Phi, Q))
best = 1e9
for _ in range(3):
    t0 = time.perf_counter(); ll = mod.ssm.loglike(); best = min(best, time.perf_counter() - t0)
print("statsmodels %.4f" % best)
print("loglike %.15e" % ll)
"""

exe = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/orvex")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
best = best2 = 1e9
ll = None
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
        m = re.search(r"^\s*1:.*=\s*([\d.]+)\s*$", log, re.M)
        best = min(best, float(m.group(1)))
        m = re.search(r"^\s*2:.*=\s*([\d.]+)\s*$", log, re.M)
        best2 = min(best2, float(m.group(1)))
        ll = re.search(r"^loglike (\S+)", log, re.M).group(1)
peer = "" if ORVEX_ONLY else subprocess.run(["/usr/bin/python3", "-c", PY], capture_output=True, text=True).stdout
print(f"_ss_evalfilter_u() over {T} time points, two states: {best:.4f} s (loglike {ll}); "
      f"with the score of four parameters {best2:.4f} s")
print(peer.strip())
