#!/usr/bin/python3
"""Every workload of the benchmark set on this build and on the build of an
earlier commit, in one run, alternating, with the ratio of the medians.

  /usr/bin/python3 bench/compare_builds.py COMMIT [--build build] [--runs N]
      [--small] [--only NAME,...] [--skip NAME,...] [--cpus LIST]
      [--build-cpus LIST] [--jobs N] [--scratch DIR] [--list]

COMMIT is built beside the working tree: a git worktree of it (detached) in
a scratch folder (--scratch, default $ORVEXTMP or /tmp, then
orvex-compare-SHA), with its own build directory configured as this tree's
--build directory is (its build type and windowed switch), the compiler
cache shared (CCACHE_BASEDIR set to each tree). Only the program is built.

Each row of BENCHMARKS below is one benchmark of bench/ that runs batch jobs
through the program: a script run with a stand-in program, or a do-file run
as it is. The stand-in (this file, called as `orvex`) runs each batch job
(`-b`) --runs times with each build, alternating (the earlier build first in
every other round, the last run this build's, whose output the script then
reads), in the job's own folder, removing the files a run made before the
next one; it records the job's timers (`timer list` in its log) and the
whole process's wall-clock time. Other invocations (the console with typed
input) run this build alone. The scripts skip their peer tools when
ORVEX_BENCH_ORVEX_ONLY is set, and are given one run of their own (the
stand-in repeats). --small runs the rows with smaller sizes where a row has
them.

The table has a line per timer of each distinct job (and the job's whole
time): the medians over the runs of this build and of the earlier one, the
fastest run of each, and the ratio of the medians (this / earlier); a ratio
above 1.10 is marked "slower". The load average is printed before and after.
"""
import argparse
import hashlib
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
PY = "/usr/bin/python3"
SLOWER = 1.10          # a ratio above this is reported as slower
ONLY_ENV = "ORVEX_BENCH_ORVEX_ONLY"

# The benchmark set. name: the row; argv: the command ({orvex} the program,
# {bench} this folder), or a do-file of bench/ run as `orvex -q -b do FILE`
# (do); small: the command for --small; files: other files of bench/ the
# do-file needs beside it. A benchmark not run here says why (skip).
BENCHMARKS = [
    {"name": "startup", "argv": [PY, "{bench}/startup.py", "{orvex}", "5"]},
    {"name": "loops", "argv": [PY, "{bench}/loops.py", "{orvex}", "1"]},
    {"name": "macro_loop", "do": "macro_loop.do"},
    {"name": "commands", "argv": [PY, "{bench}/compare/run.py", "{orvex}", "--runs", "1"]},
    {"name": "estimation", "argv": [PY, "{bench}/compare/estimation.py", "{orvex}", "--runs", "1", "--no-peer"]},
    {"name": "qreg_growth", "argv": [PY, "{bench}/compare/qreg_growth.py", "{orvex}", "--runs", "1"],
     "small": [PY, "{bench}/compare/qreg_growth.py", "{orvex}", "--runs", "1", "--sizes", "100000"]},
    {"name": "iv_regress", "do": "iv_regress.do"},
    {"name": "anova_reg", "do": "anova_reg.do"},
    {"name": "stats_models", "do": "stats_models.do"},
    {"name": "fv_commands", "do": "fv_commands.do"},
    {"name": "class_instances", "do": "class_instances.do"},
    {"name": "tabulate", "argv": [PY, "{bench}/tabulate.py", "{orvex}", "--runs", "1"],
     "small": [PY, "{bench}/tabulate.py", "{orvex}", "--runs", "1", "--obs", "1000000"]},
    {"name": "text_sheet", "argv": [PY, "{bench}/text_sheet.py", "{orvex}", "--runs", "1"],
     "small": [PY, "{bench}/text_sheet.py", "{orvex}", "--runs", "1", "--rows", "1000000",
               "--dir", "{scratch}/text-small"]},
    {"name": "sort_key", "argv": [PY, "{bench}/sort_key.py", "{orvex}", "--rounds", "1"],
     "small": [PY, "{bench}/sort_key.py", "{orvex}", "--rounds", "1", "--sizes", "1"]},
    {"name": "poll_path", "argv": [PY, "{bench}/poll_path.py", "{orvex}", "--jobs", "1"],
     "small": [PY, "{bench}/poll_path.py", "{orvex}", "--jobs", "1", "--obs", "1000000"]},
    {"name": "cluster", "argv": [PY, "{bench}/cluster.py", "{orvex}"]},
    {"name": "fft", "argv": [PY, "{bench}/fft.py", "{orvex}"]},
    {"name": "data_rows", "argv": [PY, "{bench}/data_rows.py", "{orvex}", "--rounds", "1"],
     "small": [PY, "{bench}/data_rows.py", "{orvex}", "--rounds", "1", "--obs", "1000000", "--sizes", "1"]},
    {"name": "vima", "argv": [PY, "{bench}/vima.py", "{orvex}", "1"]},
    {"name": "vima_la", "argv": [PY, "{bench}/vima_la.py", "{orvex}"],
     "small": [PY, "{bench}/vima_la.py", "{orvex}", "4"]},
    {"name": "vima_lu", "argv": [PY, "{bench}/vima_lu.py", "{orvex}", "1"]},
    {"name": "vima_num", "argv": [PY, "{bench}/vima_num.py", "{orvex}", "1"]},
    {"name": "vima_opt", "argv": [PY, "{bench}/vima_opt.py", "{orvex}", "1"]},
    {"name": "vima_rand", "argv": [PY, "{bench}/vima_rand.py", "{orvex}", "--runs", "1"]},
    {"name": "vima_fget", "argv": [PY, "{bench}/vima_fget.py", "{orvex}", "--runs", "1"]},
    {"name": "ss_filter", "argv": [PY, "{bench}/ss_filter.py", "{orvex}", "1"]},
    {"name": "robust_work", "argv": [PY, "{bench}/robust_work.py", "{orvex}", "--runs", "1"]},
    {"name": "svy_means", "argv": [PY, "{bench}/svy_means.py", "{orvex}", "--runs", "1"]},
    {"name": "serset_create", "argv": [PY, "{bench}/serset_create.py", "{orvex}", "1"]},
    {"name": "gdi_scatter", "argv": [PY, "{bench}/gdi_scatter.py", "{orvex}", "1"]},
    {"name": "graph_eps", "argv": [PY, "{bench}/graph_eps.py", "{orvex}", "1"]},
    {"name": "graph_pdf", "argv": [PY, "{bench}/graph_pdf.py", "{orvex}", "1"]},
    {"name": "dialog_create", "argv": [PY, "{bench}/dialog_create.py", "{orvex}", "3"]},
    {"name": "dialog_program", "argv": [PY, "{bench}/dialog_program.py", "{orvex}", "1"]},
    {"name": "stypop_populate", "do": "stypop_populate.do"},
    {"name": "net_copy", "argv": [PY, "{bench}/net_copy.py", "{orvex}", "1"]},
    {"name": "automation", "skip": "the automation server's round trips, not batch jobs"},
    {"name": "windows", "skip": "the windowed program on its own display"},
    {"name": "window_start", "skip": "the windowed program's first paint"},
    {"name": "de_clipboard", "skip": "the Data Editor's own benchmark program"},
    {"name": "dialog_show", "skip": "a windowed job (bench/windows.py runs it)"},
    {"name": "dialog_repopulate", "skip": "a windowed job (bench/windows.py runs it)"},
]


# ---- the stand-in program ----

def job_file(args):
    """The do-file argument of a batch job's command line, or None."""
    rest = [a for a in args if not a.startswith("-")]
    if rest and rest[0] == "do":
        rest = rest[1:]
    return rest[0] if rest else None


def log_name(args):
    """The log a batch job writes: the do-file's name with .log (.qmrk with -s)."""
    name = job_file(args)
    if not name:
        return None
    base = os.path.basename(name)
    if base.endswith(".do"):
        base = base[:-3]
    return base + (".qmrk" if "-s" in args else ".log")


def do_file(args):
    name = job_file(args)
    if not name:
        return None
    return name if name.endswith(".do") or os.path.exists(name) else name + ".do"


def timer_labels(text):
    """Timer number -> the first command after its `timer on`."""
    labels, lines = {}, text.splitlines()
    for i, line in enumerate(lines):
        m = re.match(r"\s*timer on (\d+)", line)
        if not m or int(m.group(1)) in labels:
            continue
        for nxt in lines[i + 1:]:
            s = nxt.strip()
            if s and not s.startswith("timer") and not s.startswith("*"):
                labels[int(m.group(1))] = s[:48]
                break
    return labels


def timers(text):
    """Timer number -> seconds, from `timer list`: the count times the mean,
    which has four decimals ("   1:      0.06 /        1 =       0.0600")."""
    return {int(m.group(1)): int(m.group(2)) * float(m.group(3))
            for m in re.finditer(r"^\s*(\d+):\s+[\d.]+ /\s+(\d+) =\s+([\d.]+)", text, flags=re.M)}


def snapshot(folder):
    seen = set()
    for root, dirs, files in os.walk(folder):
        for n in dirs + files:
            seen.add(os.path.join(root, n))
    return seen


def remove_new(folder, before):
    for path in sorted(snapshot(folder) - before, key=len, reverse=True):
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path, ignore_errors=True)
        elif os.path.lexists(path):
            os.remove(path)


def stand_in(args):
    new, old = os.environ["ORVEX_COMPARE_NEW"], os.environ["ORVEX_COMPARE_OLD"]
    if "-b" not in args and "/b" not in args:
        os.execv(new, [new] + args)
    runs = int(os.environ.get("ORVEX_COMPARE_RUNS", "3"))
    log = log_name(args)
    src = do_file(args)
    text = ""
    if src and os.path.exists(src):
        with open(src, errors="replace") as f:
            text = f.read()
    before = snapshot(os.getcwd())
    record = {"row": os.environ.get("ORVEX_COMPARE_ROW", "?"), "job": src or " ".join(args),
              "key": hashlib.sha1((" ".join(args) + "\0" + text).encode()).hexdigest(),
              "labels": timer_labels(text), "runs": []}
    rc = 0
    for r in range(runs):
        order = ("old", "new") if (runs - 1 - r) % 2 == 0 else ("new", "old")
        for who in order:
            last = r == runs - 1 and who == "new"
            prog = new if who == "new" else old
            t0 = time.perf_counter()
            proc = subprocess.run([prog] + args, stdin=subprocess.DEVNULL,
                                  stdout=None if last else subprocess.DEVNULL,
                                  stderr=None if last else subprocess.DEVNULL)
            wall = time.perf_counter() - t0
            logtext = ""
            if log and os.path.exists(log):
                with open(log, errors="replace") as f:
                    logtext = f.read()
            record["runs"].append({"who": who, "wall": wall, "rc": proc.returncode,
                                   "timers": timers(logtext)})
            if last:
                rc = proc.returncode
            else:
                remove_new(os.getcwd(), before)
    with open(os.environ["ORVEX_COMPARE_RECORD"], "a") as f:
        f.write(json.dumps(record) + "\n")
    return rc


# ---- building the earlier commit ----

def cache_value(build, key):
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        for line in f:
            if line.startswith(key + ":"):
                return line.split("=", 1)[1].strip()
    return None


def run(cmd, cpus=None, **kw):
    if cpus:
        cmd = ["taskset", "-c", cpus] + cmd
    print("+ " + " ".join(cmd), flush=True)
    subprocess.run(cmd, check=True, **kw)


def build_commit(commit, args):
    sha = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short=10", commit], check=True,
                         capture_output=True, text=True).stdout.strip()
    tree = os.path.join(args.scratch, "orvex-compare-" + sha)
    if not os.path.isdir(tree):
        run(["git", "-C", ROOT, "worktree", "add", "--detach", tree, sha])
    build = os.path.join(tree, "build")
    here_build = os.path.abspath(args.build)
    btype = cache_value(here_build, "CMAKE_BUILD_TYPE") or "RelWithDebInfo"
    gui = cache_value(here_build, "ORVEX_GUI") or "OFF"
    env = dict(os.environ, CCACHE_BASEDIR=tree, CCACHE_NOHASHDIR="1")
    if not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        run(["cmake", "-S", tree, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=" + btype,
             "-DORVEX_GUI=" + gui], env=env, stdout=subprocess.DEVNULL)
    run(["nice", "cmake", "--build", build, "-j", str(args.jobs), "--target", "orvex"],
        cpus=args.build_cpus, env=env, stdout=subprocess.DEVNULL)
    return sha, os.path.join(build, "orvex")


# ---- the run ----

def run_row(row, stand, scratch, args, record):
    env = dict(os.environ, ORVEX_COMPARE_ROW=row["name"], ORVEX_COMPARE_RECORD=record,
               ORVEX_COMPARE_RUNS=str(args.runs))
    env[ONLY_ENV] = "1"
    if "do" in row:
        work = tempfile.mkdtemp(prefix="orvex-cmp-", dir=scratch)
        try:
            for name in [row["do"]] + row.get("files", []):
                shutil.copy(os.path.join(HERE, name), work)
            env.update(HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"), ORVEXTMP=work)
            subprocess.run([stand, "-q", "-b", "do", row["do"]], cwd=work, env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        finally:
            shutil.rmtree(work, ignore_errors=True)
        return 0
    argv = row["small"] if args.small and "small" in row else row["argv"]
    argv = [a.format(orvex=stand, bench=HERE, scratch=scratch) for a in argv]
    out = subprocess.run(argv, cwd=ROOT, env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True)
    if out.returncode != 0:
        tail = (out.stderr or "").strip().splitlines()[-1:] or [""]
        print("  %s ended with status %d: %s" % (row["name"], out.returncode, tail[0][:120]))
    return out.returncode


def table(record):
    jobs, order = {}, []
    with open(record) as f:
        for line in f:
            r = json.loads(line)
            if r["key"] not in jobs:
                jobs[r["key"]] = {"row": r["row"], "job": r["job"], "labels": r["labels"], "runs": []}
                order.append(r["key"])
            jobs[r["key"]]["runs"].extend(r["runs"])
    rows = []
    count = {}
    for key in order:
        j = jobs[key]
        count[j["row"]] = count.get(j["row"], 0) + 1
        tag = "%s #%d" % (j["row"], count[j["row"]])
        numbers = sorted({int(k) for run in j["runs"] for k in run["timers"]})
        figures = [("whole job", lambda run: run["wall"])]
        for k in numbers:
            label = j["labels"].get(str(k), "")
            figures.append(("timer %d %s" % (k, label), lambda run, k=k: run["timers"].get(str(k))))
        for name, get in figures:
            new = [get(x) for x in j["runs"] if x["who"] == "new" and get(x) is not None]
            old = [get(x) for x in j["runs"] if x["who"] == "old" and get(x) is not None]
            if not new or not old:
                continue
            mn, mo = statistics.median(new), statistics.median(old)
            ratio = mn / mo if mo > 0 else None
            rows.append((tag, name, mn, min(new), mo, min(old), ratio,
                         any(x["rc"] for x in j["runs"])))
    return rows


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("commit", nargs="?")
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--small", action="store_true")
    ap.add_argument("--only", default="")
    ap.add_argument("--skip", default="")
    ap.add_argument("--cpus", default="", help="processors for the timed runs (taskset list)")
    ap.add_argument("--build-cpus", default="", help="processors for building the earlier commit")
    ap.add_argument("--jobs", type=int, default=8, help="parallel build jobs")
    ap.add_argument("--scratch", default=os.environ.get("ORVEXTMP") or os.environ.get("TMPDIR") or "/tmp")
    ap.add_argument("--list", action="store_true", help="print the table of benchmarks and stop")
    args = ap.parse_args()
    if args.list:
        for row in BENCHMARKS:
            what = row.get("skip") or row.get("do") or " ".join(row["argv"][1:])
            print("%-18s %s%s" % (row["name"], "not compared: " if "skip" in row else "", what))
        return
    if not args.commit:
        ap.error("give the earlier commit")
    new = os.path.join(os.path.abspath(args.build), "orvex")
    sha, old = build_commit(args.commit, args)
    if args.cpus:
        os.sched_setaffinity(0, {c for part in args.cpus.split(",")
                                 for c in (range(int(part.split("-")[0]), int(part.split("-")[-1]) + 1))})
    only = set(filter(None, args.only.split(",")))
    skip = set(filter(None, args.skip.split(",")))
    scratch = tempfile.mkdtemp(prefix="orvex-compare-run-", dir=args.scratch)
    stand = os.path.join(scratch, "orvex")
    os.symlink(os.path.abspath(__file__), stand)
    record = os.path.join(scratch, "record.jsonl")
    open(record, "w").close()
    os.environ.update(ORVEX_COMPARE_NEW=new, ORVEX_COMPARE_OLD=old)
    print("this build %s, earlier build %s (%s), %d runs each, alternating%s"
          % (new, old, sha, args.runs, ", small sizes" if args.small else ""))
    print("load average at start: %.1f %.1f %.1f" % os.getloadavg(), flush=True)
    skipped = []
    try:
        for row in BENCHMARKS:
            if "skip" in row or (only and row["name"] not in only) or row["name"] in skip:
                if "skip" in row:
                    skipped.append("%s (%s)" % (row["name"], row["skip"]))
                continue
            t0 = time.perf_counter()
            run_row(row, stand, scratch, args, record)
            print("  %-16s %6.1f s  load %.1f" % (row["name"], time.perf_counter() - t0, os.getloadavg()[0]),
                  flush=True)
        print("load average at end: %.1f %.1f %.1f" % os.getloadavg())
        print("%-22s %-52s %9s %9s %9s %9s %7s" % ("benchmark, job", "figure (seconds)", "this", "fastest",
                                                 "earlier", "fastest", "ratio"))
        for tag, name, mn, fn, mo, fo, ratio, failed in table(record):
            mark = "  slower" if ratio is not None and ratio > SLOWER else ""
            if failed:
                mark += "  (a run failed)"
            shown = "%7.2f" % ratio if ratio is not None else "%7s" % "-"
            print("%-22s %-52s %9.4f %9.4f %9.4f %9.4f %s%s" % (tag, name[:52], mn, fn, mo, fo, shown, mark))
        if skipped:
            print("not compared: " + "; ".join(skipped))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    if os.path.basename(sys.argv[0]) == "orvex" and "ORVEX_COMPARE_RECORD" in os.environ:
        sys.exit(stand_in(sys.argv[1:]))
    main()
