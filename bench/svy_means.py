#!/usr/bin/python3
"""_svy() means of 10 variables over 1,000,000 observations in 1,000 strata
through the program (orvex -q -b do svy_means.do, timer 1), beside R's survey
package's svymean on data of the same shape, in the same run.

Usage: /usr/bin/python3 bench/svy_means.py build/orvex [--runs N]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# Set by bench/compare_builds.py: the program's side alone, without the peers.
ORVEX_ONLY = bool(os.environ.get("ORVEX_BENCH_ORVEX_ONLY"))


def orvex_run(prog, work):
    shutil.copy(os.path.join(HERE, "svy_means.do"), work)
    subprocess.run([prog, "-q", "-b", "do", "svy_means.do"], cwd=work, check=True,
                   stdout=subprocess.DEVNULL)
    log = open(os.path.join(work, "svy_means.log")).read()
    if "svy_check 10 1000 10000" not in log:
        raise SystemExit("unexpected result in svy_means.log")
    m = re.search(r"^\s*1:\s+([0-9.]+)", log, re.M)
    return float(m.group(1))


def r_run():
    if not shutil.which("Rscript"):
        return None
    out = subprocess.run(["Rscript", os.path.join(HERE, "svy_means_peer.R")], check=True,
                         capture_output=True, text=True).stdout
    return float(re.search(r"svymean ([0-9.]+)", out).group(1))


def main():
    prog = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[sys.argv.index("--runs") + 1]) if "--runs" in sys.argv else 3
    ours, peers = [], []
    with tempfile.TemporaryDirectory() as work:
        for _ in range(runs):
            ours.append(orvex_run(prog, work))
            p = None if ORVEX_ONLY else r_run()
            if p is not None:
                peers.append(p)
    print("_svy() means, 10 variables, 1,000,000 obs, 1,000 strata: %s s (best %.3f)"
          % (", ".join("%.3f" % t for t in ours), min(ours)))
    if peers:
        print("R survey svymean, same shape:                        %s s (best %.3f)"
              % (", ".join("%.3f" % t for t in peers), min(peers)))


if __name__ == "__main__":
    main()
