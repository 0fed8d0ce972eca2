#!/usr/bin/env python3
"""Dialog programs through the program: GetSubmit of a box of 200 controls.

    bench/dialog_program.py build/orvex [runs]

Writes two dialog files into a scratch directory: bench.dlg, whose Submit
program has 200 statements (option, optionarg, varlist) over 200 controls,
and bcond.dlg, whose Submit program is 166 if blocks of 30 conditions each
(iseq, contains, H). A job shows both boxes and times, each with its own
timer, 500 GetSubmit calls of the first and 201 of the second (1,000,980
condition evaluations), and 500 passes of the same loop around a command
that does nothing, whose time is taken off. Each job runs `runs` times;
the medians are printed. Targets: GetSubmit at most 2 ms; a million
conditions at most 1 s. GetSubmit needs the box's window (the window layer
gives one headless); without it the job stops with 111.
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile

CONTROLS, STATEMENTS, IF_BLOCKS, PER_LINE = 200, 200, 166, 30
CALLS, COND_CALLS = 500, 201


def controls():
    lines = []
    for tab in range(4):
        lines += [f'DIALOG t{tab}, tabtitle("Tab {tab}")', "BEGIN"]
        for i in range(CONTROLS // 4):
            if i % 4 == 0:
                lines.append(f"  CHECKBOX c{i} 10 10 100 20, label(C) option(opt{i})")
            elif i % 4 == 1:
                lines.append(f"  SPINNER s{i} 10 10 60 20, min(1) max(99) default(5) option(lev{i})")
            else:
                lines.append(f"  EDIT e{i} 10 10 200 20, label(E) default(literal banana) option(ed{i})")
        lines.append("END")
    return lines


def statements():
    out, n, tab = ['  put "summarize "'], 1, 0
    while n < STATEMENTS - 2:
        for i in range(CONTROLS // 4):
            if n >= STATEMENTS - 2:
                break
            path = f"t{tab}."
            out.append(["  option {p}c{i}", "  optionarg /hidedefault {p}s{i}",
                        "  varlist [{p}e{i}]", "  optionarg /oquoted {p}e{i}"][i % 4].format(p=path, i=i))
            n += 1
            if n == 60:
                out.append("  beginoptions")
                n += 1
        tab = (tab + 1) % 4
    return out + ["  endoptions"]


def conditions():
    out = []
    for _ in range(IF_BLOCKS):
        parts = []
        for k in range(PER_LINE):
            e = f"t{k % 4}.e{2 + 4 * (k % 10)}"
            parts.append([f'{e}.iseq("banana")', f"{e}.contains(na)", f"!H({e})"][k % 3])
        out += ["  if " + " & ".join(parts) + " {", '    put "x"', "  }"]
    return out


def dialog(program):
    head = ["VERSION 12.1", "POSITION . . 600 500", "OK ok1", "SUBMIT sub1, label(Submit)"]
    return "\n".join(head + controls() + ["PROGRAM command", "BEGIN"] + program + ["END"]) + "\n"


def main():
    orvex = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    with tempfile.TemporaryDirectory() as d:
        for name, program in (("bench", statements()), ("bcond", conditions())):
            with open(os.path.join(d, name + ".dlg"), "w") as f:
                f.write(dialog(program))
        # The Submit button runs the PROGRAM named by its uaction: the
        # parser's default for SUBMIT is that name (command).
        job = ["_dialog show bench", "_dialog show bcond", "timer clear",
               "timer on 1", f"forvalues i = 1/{CALLS} {{", "    quietly .bench_dlg.GetSubmit", "}",
               "timer off 1",
               "timer on 2", f"forvalues i = 1/{COND_CALLS} {{", "    quietly .bcond_dlg.GetSubmit", "}",
               "timer off 2",
               "timer on 3", f"forvalues i = 1/{CALLS} {{", "    quietly display", "}", "timer off 3",
               "timer list"]
        with open(os.path.join(d, "job.do"), "w") as f:
            f.write("\n".join(job) + "\n")
        env = dict(os.environ, S_ADO=d + ";BASE")
        t1, t2, t3 = [], [], []
        for _ in range(runs):
            run = subprocess.run([orvex, "-q", "-b", "do", "job.do"], cwd=d, env=env)
            log = open(os.path.join(d, "job.log")).read()
            if run.returncode:
                sys.exit(f"the job stopped with {run.returncode}:\n{log[-600:]}")
            times = {int(m.group(1)): float(m.group(2))
                     for m in re.finditer(r"^\s*(\d+):\s+([0-9.]+)", log, re.M)}
            t1.append(times[1])
            t2.append(times[2])
            t3.append(times[3])
    loop = statistics.median(t3) / CALLS
    per_call = statistics.median(t1) / CALLS - loop
    conds = (statistics.median(t2) - COND_CALLS * loop) * 1e6 / (COND_CALLS * IF_BLOCKS * PER_LINE)
    print(f"GetSubmit, 200 statements over 200 controls: {per_call * 1e3:.3f} ms a call "
          f"(target 2 ms); 1,000,000 conditions: {conds:.3f} s (target 1 s); "
          f"medians of {runs} runs, the loop's own {loop * 1e6:.1f} us a pass taken off")


if __name__ == "__main__":
    main()
