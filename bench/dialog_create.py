#!/usr/bin/env python3
"""_dialog create of a dialog with 10 tabs and 500 controls, through the program.

    bench/dialog_create.py build/orvex [runs]

Writes big.dlg (10 DIALOG blocks of 50 controls of every kind, with lists,
defaults and options) into a scratch directory and a job that creates it
`runs` times under fresh instance names, each timed by its own timer, and
once more into the same instance (a dialog loaded again). Prints the median
and the slowest fresh creation. Target: at most 0.1 s.
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile

KINDS = [
    "CHECKBOX c{n} 10 +20 200 20, label(Check {n}) default(1) option(o{n}) tooltip(tip)",
    "EDIT e{n} 10 +20 200 20, label(Edit {n}) default(literal x) max(40)",
    "LISTBOX l{n} 10 +20 200 60, contents(items) values(vals) default(b)",
    "COMBOBOX cb{n} 10 +20 200 20, contents(items) dropdownlist",
    "SPINNER s{n} 10 +20 60 20, min(1) max(50) default(3)",
    "RADIO r{n} 10 +20 100 20, label(Radio {n}) first",
    "VARLIST v{n} 10 +20 200 20, label(Vars) fv ts",
    "TEXT t{n} 10 +20 200 20, label(\"Text   {n}\")",
    "BROWSE f{n} 10 +20 300 20, label(File) filter(Data|*.dta) save",
    "COLOR k{n} 10 +20 80 20, default(255 0 0)",
]


def dialog_text():
    lines = ["VERSION 12.1", "POSITION . . 600 500", "OK ok1", "CANCEL can1", "SUBMIT sub1"]
    for tab in range(10):
        lines += [f"DIALOG tab{tab}, tabtitle(\"Tab {tab}\")", "BEGIN", "  TEXT top 10 10 100 20"]
        for i in range(49):
            lines.append("  " + KINDS[i % len(KINDS)].format(n=f"{tab}_{i}"))
        lines.append("END")
    lines += ["LIST items", "BEGIN", "a", "b", "c", "END", "LIST vals", "BEGIN", "1", "2", "3", "END"]
    lines += ["SCRIPT go", "BEGIN", "tab0.c0_0.disable", "END"]
    return "\n".join(lines) + "\n"


def main():
    orvex = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    with tempfile.TemporaryDirectory() as d:
        with open(os.path.join(d, "big.dlg"), "w") as f:
            f.write(dialog_text())
        job = ["timer clear"]
        for r in range(1, runs + 1):
            job += [f"timer on {r}", f"_dialog create big inst{r}", f"timer off {r}"]
        job += [f"timer on {runs + 1}", f"_dialog create big inst1", f"timer off {runs + 1}",
                "timer list"]
        with open(os.path.join(d, "job.do"), "w") as f:
            f.write("\n".join(job) + "\n")
        env = dict(os.environ, S_ADO=d + ";BASE")
        subprocess.run([orvex, "-q", "-b", "do", "job.do"], cwd=d, env=env, check=True)
        log = open(os.path.join(d, "job.log")).read()
    times = {int(m.group(1)): float(m.group(2))
             for m in re.finditer(r"^\s*(\d+):\s+([0-9.]+)", log, re.M)}
    fresh = [times[r] for r in range(1, runs + 1)]
    print(f"_dialog create, 10 tabs, 500 controls: median {statistics.median(fresh):.4f} s, "
          f"slowest {max(fresh):.4f} s over {runs} fresh instances; "
          f"loaded again {times[runs + 1]:.4f} s (target 0.1 s)")


if __name__ == "__main__":
    main()
