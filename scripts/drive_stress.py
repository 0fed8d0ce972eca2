#!/usr/bin/env python3
"""Runs the window drives many times each on busy processors, to find the
ones whose pass depends on the machine's speed.

    python3 scripts/drive_stress.py [--build DIR] [--runs N] [--pairs K]
                                    [--logs DIR] [PATTERN ...]

Each run of a drive is pinned to a pair of processors (taskset) that two busy
loops of this script keep busy the whole time, as on a CI machine of two
processors that another process loads. K pairs work at once: processors 1-2,
3-4, ... 2K-1-2K; processor 0 is left free. The drives are those ctest
knows (read from `ctest --show-only=json-v1` in the build folder), run as
ctest runs them: the same command, working folder, environment and time
limit; only a program test's work folder (its last argument) is one of its
own for each run (DIR/stress-tmp/RUN/NAME, named as ctest names it), so
that runs of one drive can go side by side. By default every program.drive_* test and every other test
that drives a desktop: the program tests whose script starts a virtual X
server (as tests/CMakeLists.txt tells them), and the tests run through
own_display.bash (xvfb.*, qt.xvfb.*); PATTERNs (regular expressions
searched in the names) choose others. Prints each run as it ends, then per
drive the runs, the passes and the first failure line of each failed run;
the output of every failed run is kept in the logs folder (default
DIR/stress-logs), with its work folder. The exit status is 1 when a run
failed.

The runs stay in this script's session, beside the busy loops: the
scheduler shares a processor out fairly between sessions first (autogroup),
so a drive started in a session of its own would keep half of its
processors whatever loads them, as it does not in CI, where the tests and
the build beside them are one session.
"""
import argparse
import json
import os
import re
import signal
import subprocess
import sys
import threading
import time

# ctest's time limit for a test that sets none (there is no DartConfiguration).
NO_TIMEOUT = 10 ** 7
# A program test driving windows: its script starts a virtual X server itself.
DESKTOP_SCRIPT = re.compile(r"on_xvfb|drive_windows")


def ctest_tests(build):
    out = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, capture_output=True, text=True, check=True)
    tests = []
    for t in json.loads(out.stdout)["tests"]:
        props = {p["name"]: p["value"] for p in t.get("properties", [])}
        if t.get("command"):
            tests.append({"name": t["name"], "command": t["command"], "cwd": props.get("WORKING_DIRECTORY", build),
                          "env": props.get("ENVIRONMENT", []), "timeout": props.get("TIMEOUT", NO_TIMEOUT)})
    return tests


def drives_desktop(t):
    cmd = t["command"]
    if t["name"].startswith("program.drive_") or any(c.endswith("/own_display.bash") for c in cmd):
        return True
    if t["name"].startswith("program.") and len(cmd) > 1 and cmd[1].endswith(".sh"):
        try:
            with open(cmd[1]) as f:
                return bool(DESKTOP_SCRIPT.search(f.read()))
        except OSError:
            return False
    return False


def first_failure(text, timed_out, timeout):
    if timed_out:
        return "timed out after %d s" % timeout
    lines = [ln.strip() for ln in text.splitlines() if ln.strip()]
    for ln in lines:
        if ln.startswith("FAIL") or "FAIL:" in ln or "[  FAILED  ]" in ln:
            return ln[:300]
    return (lines[-1][:300] if lines else "no output")


class Stress:
    def __init__(self, args, tests):
        self.args, self.tests = args, tests
        self.jobs = [(t, r) for r in range(1, args.runs + 1) for t in tests]
        self.lock = threading.Lock()
        self.results = {t["name"]: [] for t in tests}
        self.children = set()
        self.stopping = False

    def next_job(self):
        with self.lock:
            return self.jobs.pop(0) if self.jobs and not self.stopping else None

    def run_one(self, t, run, cpus):
        build = os.path.abspath(self.args.build)
        cmd = list(t["command"])
        work = None
        if t["name"].startswith("program.") and len(cmd) > 2:
            work = os.path.join(build, "stress-tmp", str(run), t["name"][len("program."):])
            cmd[-1] = work
        env = dict(os.environ)
        for kv in t["env"]:
            k, _, v = kv.partition("=")
            env[k] = v
        log = os.path.join(self.args.logs, "%s.%d.log" % (t["name"], run))
        t0 = time.time()
        with open(log, "w") as out:
            p = subprocess.Popen(["taskset", "-c", cpus] + cmd, cwd=t["cwd"], env=env, stdin=subprocess.DEVNULL,
                                 stdout=out, stderr=subprocess.STDOUT, process_group=0)
            with self.lock:
                self.children.add(p)
            timed_out = False
            try:
                rc = p.wait(timeout=t["timeout"])
            except subprocess.TimeoutExpired:
                timed_out = True
                os.killpg(p.pid, signal.SIGKILL)
                rc = p.wait()
            with self.lock:
                self.children.discard(p)
        seconds = time.time() - t0
        with open(log) as f:
            text = f.read()
        ok = rc == 0 and not timed_out
        line = "" if ok else first_failure(text, timed_out, t["timeout"])
        if ok:
            os.remove(log)
            if work:
                subprocess.run(["rm", "-rf", work])
        with self.lock:
            self.results[t["name"]].append((run, ok, line))
            print("%-44s run %2d on %-5s %6.1f s  %s" % (t["name"], run, cpus, seconds,
                                                          "passed" if ok else "FAILED: " + line), flush=True)

    def worker(self, cpus):
        while True:
            job = self.next_job()
            if not job:
                return
            self.run_one(job[0], job[1], cpus)

    def stop_children(self):
        with self.lock:
            self.stopping = True
            for p in self.children:
                try:
                    os.killpg(p.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass

    def report(self):
        print("\n%-44s %5s %7s" % ("drive", "runs", "passes"))
        failed = False
        for t in self.tests:
            res = sorted(self.results[t["name"]])
            passes = sum(1 for _, ok, _ in res if ok)
            print("%-44s %5d %7d" % (t["name"], len(res), passes))
            for run, ok, line in res:
                if not ok:
                    failed = True
                    print("    run %d: %s" % (run, line))
        return failed


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default="build", help="the build folder (default: build)")
    ap.add_argument("--runs", type=int, default=10, help="runs of each drive (default: 10)")
    ap.add_argument("--pairs", type=int, default=3, help="pairs of processors at work at once (default: 3)")
    ap.add_argument("--logs", help="where the output of failed runs is kept (default: BUILD/stress-logs)")
    ap.add_argument("--list", action="store_true", help="only name the drives chosen")
    ap.add_argument("patterns", nargs="*", help="regular expressions choosing tests by name")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    tests = ctest_tests(build)
    if args.patterns:
        tests = [t for t in tests if any(re.search(p, t["name"]) for p in args.patterns)]
    else:
        tests = [t for t in tests if drives_desktop(t)]
    if not tests:
        sys.exit("no test matches")
    if args.list:
        print("\n".join(t["name"] for t in tests))
        return 0
    ncpu = os.cpu_count() or 1
    if args.pairs < 1 or 2 * args.pairs + 1 > ncpu:
        sys.exit("--pairs must be between 1 and %d on %d processors (processor 0 is left free)" %
                 ((ncpu - 1) // 2, ncpu))
    args.logs = os.path.abspath(args.logs or os.path.join(build, "stress-logs"))
    os.makedirs(args.logs, exist_ok=True)
    pairs = ["%d,%d" % (2 * i + 1, 2 * i + 2) for i in range(args.pairs)]
    print("%d drives, %d runs each, on processor pairs %s" % (len(tests), args.runs, " ".join(pairs)), flush=True)
    stress = Stress(args, tests)
    busy = [subprocess.Popen(["taskset", "-c", cpus, "sh", "-c", "while :; do :; done"])
            for cpus in pairs for _ in range(2)]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    try:
        workers = [threading.Thread(target=stress.worker, args=(cpus,), daemon=True) for cpus in pairs]
        for w in workers:
            w.start()
        for w in workers:
            while w.is_alive():
                w.join(1)
    except (KeyboardInterrupt, SystemExit):
        stress.stop_children()
        raise
    finally:
        for b in busy:
            b.kill()
            b.wait()
    return 1 if stress.report() else 0


if __name__ == "__main__":
    sys.exit(main())
