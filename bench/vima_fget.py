#!/usr/bin/python3
"""A 100 MB text file of 1,000,000 lines read line by line: the matrix
language's fget() in a loop through the program, beside Python's own line
loop and R's readLines in the same run.
    /usr/bin/python3 bench/vima_fget.py build/orvex [--runs N]
Each figure is the best of N runs (default 3), in seconds."""
import argparse, os, re, shutil, subprocess, tempfile, time

# Set by bench/compare_builds.py: the program's side alone, without the peers.
ORVEX_ONLY = bool(os.environ.get("ORVEX_BENCH_ORVEX_ONLY"))

HERE = os.path.dirname(os.path.abspath(__file__))
LINES = 1_000_000


def write_file(path):
    with open(path, "w") as f:
        for i in range(LINES):
            f.write("%07d " % i + "x" * 91 + "\n")


def orvex_time(prog, d):
    subprocess.run([prog, "-q", "-b", "do", "vima_fget.do"], cwd=d, check=True)
    log = open(os.path.join(d, "vima_fget.log")).read()
    return float(re.search(r"^\s*1:\s+([0-9.]+)", log, re.M).group(1))


def python_time(d):
    t0 = time.perf_counter()
    n = 0
    with open(os.path.join(d, "lines.txt"), "rb") as f:
        for _ in f:
            n += 1
    assert n == LINES
    return time.perf_counter() - t0


def r_time(d):
    if not shutil.which("Rscript"):
        return None
    code = 'x <- system.time(l <- readLines("lines.txt"))[["elapsed"]]; stopifnot(length(l) == 1e6); cat(x, "\\n")'
    out = subprocess.run(["Rscript", "-e", code], cwd=d, capture_output=True, text=True, check=True)
    return float(out.stdout.split()[0])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("orvex")
    ap.add_argument("--runs", type=int, default=3)
    a = ap.parse_args()
    prog = os.path.abspath(a.orvex)
    best = {}
    with tempfile.TemporaryDirectory() as d:
        shutil.copy(os.path.join(HERE, "vima_fget.do"), d)
        write_file(os.path.join(d, "lines.txt"))
        for _ in range(a.runs):
            for name, f in (("orvex", lambda: orvex_time(prog, d)), ("python", lambda: python_time(d)),
                            ("R", lambda: r_time(d))):
                t = f() if name == "orvex" or not ORVEX_ONLY else None
                if t is not None:
                    best[name] = min(best.get(name, t), t)
    print(f"{'1,000,000 lines, 100 MB':<26}" + "".join(f"{k:>10}" for k in best))
    print(f"{'read line by line':<26}" + "".join(f"{best[k]:>10.3f}" for k in best))


if __name__ == "__main__":
    main()
