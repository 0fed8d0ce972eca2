#!/usr/bin/env python3
"""Every command word, subcommand, translator and setting runs without a refusal.

Each word of the built-in command table (read from kernel/interp/cmdtable.cpp),
each row of the matrix subcommand table (kernel/matrix/matrix_cmd.cpp), the
subcommands of vima, gdi and class (their tables and dispatch) and of every
command whose handler tests its first word against a chain of words, each
translator (kernel/output/translator.cpp), each setting (the table of
kernel/system/set_table_cmd.cpp) and the window subcommands is run in a
console session of its own (`orvex -q`, the line on standard input), once bare
and once with a small valid argument over a dataset of two variables. The
window commands run once more in the windowed program on the offscreen
platform. A run fails when it answers "not available in this build", ends on
a signal, a sanitizer report or a status above 255, or is still running after
RUN_LIMIT seconds (a hang, not a speed check: a run takes a fraction of a
second).

  command_words.py ORVEX WORK [--list]   (--list prints the refusals only)
"""
import concurrent.futures
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
RUN_LIMIT = 120
REFUSAL = "not available in this build"
SANITIZER = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")

# Refusals allowed while the behaviour they stand for is being built: none.
# A refusal found fails the test; a label listed here that no longer refuses
# fails it too, so the list never keeps a line that is no longer true.
KNOWN_REFUSALS = set()

# The dataset each run starts with, and a file each run may read.
SETUP = "set obs 3\ngenerate x = _n\ngenerate y = 2*x\n"
TEXT_FILE = "x.txt"

# A small valid argument for commands that take something other than a
# variable name; every other word gets "x", the dataset's first variable.
ARGUMENT = {
    "about": "", "ado": "dir", "args": "a", "assert": "1", "beep": "", "break": "",
    "by": "x: count", "bysort": "x: count", "capture": "display 1", "c_local": "a 1",
    "cat": TEXT_FILE, "cd": ".", "chdir": ".", "char": "x[note] text", "checksum": TEXT_FILE,
    "class": "exit", "clear": "", "cmdlog": "using cmd.txt", "confirm": "variable x",
    "constraint": "1 x = 1", "continue": "", "copy": TEXT_FILE + " y.txt", "cp": TEXT_FILE + " y.txt",
    "creturn": "list", "debug": "", "di_g": "1", "dir": "", "discard": "", "display": "1",
    "do": "x.do", "include": "x.do", "run": "x.do", "else": "display 1", "erase": TEXT_FILE,
    "rm": TEXT_FILE, "ereturn": "list", "error": "1", "estimates": "dir", "exit": "",
    "file": "open fh using x.txt, read", "foreach": "v in x {", "forvalues": "i = 1/2 {",
    "format": "x %9.2f", "generate": "z = x", "gettoken": "a : b", "global": "a 1",
    "gph": "close", "gr7": "x y", "graph": "twoway scatter y x", "graph7": "x y",
    "gprefs": "query", "hexdump": TEXT_FILE, "if": "1 display 1", "infile": "z using " + TEXT_FILE,
    "infix": "z 1 using " + TEXT_FILE, "input": "z", "insheet": "using " + TEXT_FILE,
    "local": "a 1", "log": "using x.log", "lookup": "summarize", "ls": "", "macro": "list",
    "man": "summarize", "chelp": "summarize", "margin": "", "mark": "touse",
    "markin": "touse", "markout": "touse x", "marksample": "touse", "matrix": "A = (1,2)",
    "memory": "", "mkdir": "newdir", "more": "", "move": TEXT_FILE + " y.txt", "net": "query",
    "news": "", "nobreak": "display 1", "noisily": "display 1", "notify": "", "numlist": "\"1/3\"",
    "odbc": "list", "oldgprefs": "query", "outfile": "using out.raw", "outsheet": "using out.csv",
    "parse": "\"a b\"", "plugin": "", "post": "fh (1)", "postclose": "fh", "postutil": "dir",
    "preserve": "", "program": "p_x", "push": "display 1", "pwd": "", "query": "",
    "quietly": "display 1", "rename": "x z", "replace": "x = 1", "restore": "", "return": "list",
    "rmdir": "newdir", "save": "out.dta", "scalar": "s = 1", "search": "summarize",
    "serset": "dir", "set": "more off", "shell": "true", "xshell": "true", "winexec": "true",
    "sleep": "1", "snapshot": "list", "sort": "x", "sreturn": "list", "subwin": "",
    "syntax": "[varlist]", "sysdir": "", "sysmenu": "", "tabdisp": "x, cell(y)",
    "tempfile": "f", "tempname": "n", "tempvar": "t", "timer": "list", "tokenize": "a b",
    "translate": TEXT_FILE + " y.pdf", "translator": "query", "transmap": "query",
    "type": TEXT_FILE, "update": "query", "use": "x.dta", "v": "x", "varabbrev": "display 1",
    "novarabbrev": "display 1", "version": "", "view": TEXT_FILE, "vima": "", "which": "summarize",
    "while": "0 {", "window": "manage forward results", "wmenu": "", "xmlsave": "out.xml",
    "xmluse": "x.xml", "{": "", "haver": "describe x", "fdause": "x.fda", "fdasave": "out.fda",
    "fdadescribe": "x.fda", "datatimer": "", "_unzipfile": "x.zip", "_zipfile": "x.zip " + TEXT_FILE,
    "podazazo": "", "doedit": TEXT_FILE, "edit": "", "browse": "", "varmanage": "",
}
# The commands that open or steer windows: these run in the windowed program too.
WINDOW_WORDS = ["browse", "edit", "doedit", "varmanage", "view", "window", "wmenu", "wdlg",
                "wdctl", "wdupdate", "sysmenu", "subwin", "db", "_dialog", "_gedi", "_sedi",
                "_view", "about_dlg", "do_dlg", "log_dlg", "notes_dlg", "save_dlg", "search_dlg",
                "use_dlg", "labeldefine_dlg", "printgr", "graph"]
# Windowed runs that show a modal box waiting for the user's answer, which
# no one gives offscreen: the boxes window stopbox, fopen and fsave ask for;
# bare view and sysmenu, whose Viewer and menu files are not in the build's
# system folder, answer with an error box; labeldefine_dlg and search_dlg,
# whose windows open when the windows' events next run and show the busy box
# instead when that is while the do-file still runs (whether the events run
# before the job ends depends on the time each line takes); about_dlg,
# do_dlg, log_dlg, save_dlg and use_dlg, which open the main window's About
# box and file choosers and return when they close. They run in the console
# alone.
MODAL_IN_WINDOWS = {"view", "_view", "sysmenu", "window stopbox", "window fopen", "window fsave",
                    "labeldefine_dlg", "search_dlg", "about_dlg", "do_dlg", "log_dlg", "save_dlg",
                    "use_dlg"}
# Subcommands of window, read from its dispatch in kernel/system/window_cmd.cpp.
WINDOW_ARGUMENT = {"manage": "forward results", "menu": "refresh", "dialog": "\"x\"",
                   "control": "static DB_x 10 10 100 20", "stopbox": "note \"x\"",
                   "fopen": "fh \"x\" \"*.txt\"", "fsave": "fh \"x\" \"*.txt\"", "push": "display 1"}
# Rows guarded by the version or a setting run under what makes them hold.
GUARD_PREFIX = {"G_B600": "version 5: ", "G_B800": "version 7: ", "G_B1200": "version 11: "}
GUARD_SETUP = {"G_REGRESS": "set debug on\nset update_oride on\n"}


def command_rows():
    text = open(os.path.join(ROOT, "kernel/interp/cmdtable.cpp")).read()
    rows = re.findall(r'\{"([^"]+)",\s*\d+,\s*(G_\w+),', text)
    if len(rows) < 300:
        raise SystemExit(f"read only {len(rows)} rows from the command table")
    seen, out = set(), []
    for name, guard in rows:
        if (name, guard) not in seen:
            seen.add((name, guard))
            out.append((name, guard))
    return out


def matrix_subcommands():
    text = open(os.path.join(ROOT, "kernel/matrix/matrix_cmd.cpp")).read()
    subs = re.findall(r'\{"(\w+)",\s*\d+,\s*(?:true|false),\s*\w+\}', text)
    if len(subs) < 20:
        raise SystemExit(f"read only {len(subs)} matrix subcommands")
    return subs


def family_subcommands():
    """(command, subcommand words) of the families whose tables the program
    keeps: vima's (vima/command/vima_state.cpp), gdi's
    (graphics/commands/gdi_cmd.cpp) and class's dispatch
    (classes/class_sub_cmd.cpp)."""
    def read(path, pattern, least):
        words = list(dict.fromkeys(re.findall(pattern, open(os.path.join(ROOT, path)).read())))
        if len(words) < least:
            raise SystemExit(f"read only {len(words)} subcommands from {path}")
        return words
    vima = read("vima/command/vima_state.cpp", r'\{"(\w+)", \d+, (?:"\w+"|nullptr)\}', 10)
    gdi_text = open(os.path.join(ROOT, "graphics/commands/gdi_cmd.cpp")).read()
    table = gdi_text[gdi_text.index("k_subs[] = {"):]
    table = table[:table.index("};")]
    gdi = re.findall(r'(?:\{|SUB\()"(\w+)", \d+,', table)
    if len(gdi) < 20:
        raise SystemExit(f"read only {len(gdi)} gdi subcommands")
    cls = read("classes/class_sub_cmd.cpp", r'\bis\("(\w+)", \d+\)', 3)
    return [("vima", vima), ("gdi", gdi), ("class", cls)]


# The words a handler compares its first word with (strcmp(w, "open"),
# name_abbrev_match(w, "write", 1), is("exit", 4), ...): the subcommands of
# the commands whose dispatch is a chain of tests in the handler itself.
DISPATCH_WORD = re.compile(r'(?:strcmp|name_abbrev_match|win_is|\bis|word_is)\s*\(\s*(?:[\w.\->]+\s*,\s*)?'
                           r'"([A-Za-z_]\w*)"')


def dispatch_subcommands():
    """(command, guard, subcommand words) of each table row whose handler tests
    three or more words."""
    handlers = {}
    text = open(os.path.join(ROOT, "kernel/interp/cmdtable.cpp")).read()
    for name, guard, handler in re.findall(r'\{"([^"]+)",\s*\d+,\s*(G_\w+),\s*(\w+)', text):
        handlers.setdefault(handler, (name, guard))
    found = []
    for top in ("kernel", "stats", "graphics", "net", "foreign", "classes", "vima", "dialogs", "gui"):
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            for file in files:
                if not file.endswith(".cpp"):
                    continue
                source = open(os.path.join(folder, file), errors="replace").read()
                for m in re.finditer(r"^int (\w+)\(int[^)]*\)\s*\{", source, re.M):
                    if m.group(1) not in handlers:
                        continue
                    depth, i = 1, m.end()
                    while depth and i < len(source):
                        depth += {"{": 1, "}": -1}.get(source[i], 0)
                        i += 1
                    words = list(dict.fromkeys(DISPATCH_WORD.findall(source[m.end():i])))
                    if len(words) >= 3:
                        found.append(handlers[m.group(1)] + (words,))
    if len(found) < 15:
        raise SystemExit(f"read the subcommands of only {len(found)} commands")
    return sorted(found)


def translators():
    text = open(os.path.join(ROOT, "kernel/output/translator.cpp")).read()
    table = text[text.index("tr_table[TR_COUNT] = {"):]
    names = re.findall(r'^\s*\{"(\w+)", TR_KIND_', table, re.M)
    if len(names) < 30:
        raise SystemExit(f"read only {len(names)} translators")
    return names


def settings():
    text = open(os.path.join(ROOT, "kernel/system/set_table_cmd.cpp")).read()
    rows = re.findall(r'\{\.name = "(\w+)",[^\n]*?\.kind = (SK_\w+)([^\n]*)\}', text)
    if len(rows) < 100:
        raise SystemExit(f"read only {len(rows)} settings")
    out = []
    for name, kind, rest in rows:
        lo = re.search(r"\.lo = (-?\d+)", rest)
        words = re.search(r"\.words = (\w+)", rest)
        if "ONOFF" in kind:
            arg = "on"
        elif "NUMBER" in kind and lo:
            arg = lo.group(1)
        elif words:
            m = re.search(words.group(1) + r'\[\] = \{\s*\{"(\w+)"', text)
            arg = m.group(1) if m else "x"
        else:
            arg = SETTING_ARGUMENT.get(name, "")
        out.append((name, arg))
    return out


# Special settings: a valid value of each (the bare run shows the rest).
SETTING_ARGUMENT = {
    "charset": "latin1", "copycolor": "automatic", "curscm": "color", "cformat": "%9.2f",
    "pformat": "%5.3f", "sformat": "%8.2f", "emptycells": "keep", "httpproxy": "off",
    "level": "90", "linesize": "80", "logtype": "text", "lstretch": "on", "matsize": "400",
    "maxvar": "5000", "memory": "10m", "more": "off", "niceness": "5", "obs": "3",
    "output": "proc", "pagesize": "30", "pollrate": "1000", "printcolor": "automatic",
    "profiling": "off", "reventries": "100", "scheme": "s2color", "scrollbufsize": "200000",
    "seed": "1", "seed0": "1", "segmentsize": "32m", "sortseed": "1", "showbaselevels": "on",
    "showemptycells": "on", "showomitted": "on", "tol": "1e-8", "trace": "off",
    "tracedepth": "3", "tracehilite": "\"x\"", "type": "float", "virtual": "on",
    "min_memory": "0", "max_memory": ".", "maxobs": "1000", "old_maxvar": "5000",
    "vimalibs": "\"lvima\"", "prefix": "x", "log": "on", "display": "on",
    "haverdir": ".", "haverdll": "x",
}


def cases():
    """(label, setup, line, windowed) for every run."""
    out = []
    for name, guard in command_rows():
        prefix = GUARD_PREFIX.get(guard, "")
        setup = SETUP + GUARD_SETUP.get(guard, "")
        arg = ARGUMENT.get(name, "x")
        for line in dict.fromkeys([name, f"{name} {arg}".rstrip()]):
            out.append((line, setup, prefix + line, False))
            if name in WINDOW_WORDS and line not in MODAL_IN_WINDOWS:
                out.append((line + " (windowed)", setup, prefix + line, True))
    for sub in matrix_subcommands():
        for line in (f"matrix {sub}", f"matrix {sub} x"):
            out.append((line, SETUP, line, False))
    for command, words in family_subcommands():
        for sub in words:
            for line in (f"{command} {sub}", f"{command} {sub} x"):
                out.append((line, SETUP, line, False))
    for command, guard, words in dispatch_subcommands():
        if command == "window":
            continue  # below, with arguments of its own
        for sub in words:
            for line in (f"{command} {sub}", f"{command} {sub} x"):
                out.append((line, SETUP + GUARD_SETUP.get(guard, ""), GUARD_PREFIX.get(guard, "") + line,
                            False))
    for t in translators():
        line = f"translate {t}"
        out.append((line, SETUP, f"translate {TEXT_FILE} out.{t.lower()}, translator({t}) replace",
                    False))
        if t.startswith(("Results", "Viewer", "Graph")) or t.endswith("prn"):
            out.append((line + " (windowed)", SETUP,
                        f"translate {TEXT_FILE} out.{t.lower()}, translator({t}) replace", True))
    for name, arg in settings():
        for line in dict.fromkeys([f"set {name}", f"set {name} {arg}".rstrip()]):
            out.append((line, SETUP, line, False))
    for sub, arg in WINDOW_ARGUMENT.items():
        for line in (f"window {sub}", f"window {sub} {arg}"):
            out.append((line, SETUP, line, False))
            if f"window {sub}" not in MODAL_IN_WINDOWS:
                out.append((line + " (windowed)", SETUP, line, True))
    return out


def fixtures(folder):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, TEXT_FILE), "w") as f:
        f.write("1 2\n3 4\n")
    with open(os.path.join(folder, "x.do"), "w") as f:
        f.write("display 1\n")


def run_one(orvex, work, index, case):
    label, setup, line, windowed = case
    folder = os.path.join(work, f"run{index}")
    fixtures(folder)
    env = dict(os.environ, HOME=folder, XDG_CONFIG_HOME=os.path.join(folder, ".config"),
               ORVEXTMP=folder)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        env.pop(name, None)
    if windowed:
        runtime = os.path.join(folder, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env.update(QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=runtime)
        env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
        # The windows show the output in the Results window: a log keeps it.
        with open(os.path.join(folder, "job.do"), "w") as f:
            f.write("log using job.log, text replace\n" + setup + f"capture noisily {line}\n"
                    + "capture log close\nexit, clear ORVEX\n")
        argv, stdin = [orvex, "job.do"], ""
    else:
        argv, stdin = [orvex, "-q"], setup + line + "\n"
    try:
        run = subprocess.run(argv, input=stdin, capture_output=True, text=True, errors="replace",
                             cwd=folder, env=env, timeout=RUN_LIMIT)
    except subprocess.TimeoutExpired:
        return label, f"still running after {RUN_LIMIT} s"
    text = run.stdout + run.stderr
    log = os.path.join(folder, "job.log")
    if windowed and os.path.exists(log):
        text += open(log, errors="replace").read()
    if run.returncode < 0 or run.returncode > 255 or run.returncode in (134, 139):
        return label, f"ended with status {run.returncode}: {text[-400:]!r}"
    if any(s in text for s in SANITIZER):
        return label, f"sanitizer report: {text[-800:]!r}"
    if REFUSAL in text:
        said = [l for l in text.splitlines() if REFUSAL in l]
        return label, "refused: " + said[0].strip()
    subprocess.run(["rm", "-rf", folder])
    return label, None


def main():
    orvex, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    only_list = "--list" in sys.argv
    windowed = os.path.exists(os.path.join(os.path.dirname(orvex), "orvex_windows.so"))
    all_cases = [c for c in cases() if windowed or not c[3]]
    jobs = len(os.sched_getaffinity(0))
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        results = list(pool.map(lambda ic: run_one(orvex, work, *ic), enumerate(all_cases)))
    refused = {label: why for label, why in results if why and why.startswith("refused")}
    broken = {label: why for label, why in results if why and not why.startswith("refused")}
    print(f"{len(all_cases)} runs; {len(refused)} refusals, {len(broken)} crashes or hangs")
    for label in sorted(refused):
        print(f"  {label}: {refused[label]}")
    if only_list:
        return 0
    failures = 0
    for label in sorted(broken):
        print(f"FAIL: {label}: {broken[label]}")
        failures += 1
    for label in sorted(refused):
        if label.replace(" (windowed)", "") not in KNOWN_REFUSALS:
            print(f"FAIL: {label}: a refusal not in the list of those being built")
            failures += 1
    ran = {label.replace(" (windowed)", "") for label, _ in results}
    still = {label.replace(" (windowed)", "") for label in refused}
    for label in sorted(KNOWN_REFUSALS):
        if label not in ran:
            print(f"FAIL: {label}: listed as being built but no longer run (fix the list)")
            failures += 1
        elif label not in still:
            print(f"FAIL: {label}: listed as being built and no longer refuses: drop its line")
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
