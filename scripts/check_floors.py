#!/usr/bin/env python3
"""Checks that every include of the program stays on its own floor or goes down.

Reads floors.txt at the root of the tree, gives every source file of the
program its floor, and reports each `#include "..."` that reaches a header of a
higher floor, and each source file that no floor takes. Two rules hold besides:
no file under gui/ stands on a floor below the models floor (so nothing below
it can include the front ends), and only files of the qt floor include Qt
headers (<QWidget>, <QtCore/QString>, <Qsci/...>). Engines take their inputs
as arguments: below the dialogs floor only the files that floors.txt names on
its `readers` lines (the command handlers and a few line readers) include
the command line's reader, kernel/lang/. Only files under platform/ read or
change the environment (getenv, setenv ...); the rest ask plat_getenv
(platform/fs.h). Exit status 1 when anything is reported.

  check_floors.py                 the check (run by scripts/test.sh)
  check_floors.py --summary       counts of upward includes by floor pair and header
  check_floors.py --list FLOOR    the files of one floor
  check_floors.py --cmake OUT     writes the floors' file lists for CMake
  check_floors.py --link DIR      also checks the objects under build tree DIR:
                                  no object may use a symbol that only a
                                  higher floor defines
  check_floors.py --self-test     checks the checker on small fabricated trees
"""
import argparse
import fnmatch
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Folders that hold no program code: tests, benchmarks, build trees, the
# system files copied beside the program, scripts.
NOT_PROGRAM = ("tests", "bench", "system", "scripts", ".git", ".ci")
SOURCE_EXT = (".cpp", ".h", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# Any include, quoted or angled: the Qt check looks at both forms.
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
# A Qt header: its first path part starts with Q (QWidget, QtCore/..., Qsci/...).
QT_HEADER = re.compile(r'^Q\w*(/|$)')
# A direct call that reads or changes the environment (not plat_getenv, not a
# member such as os()->getenv).
ENV_CALL = re.compile(r'(?<![\w.>:])(?:std::|::)?(?:secure_getenv|getenv|setenv|putenv|unsetenv|clearenv)\s*\(')
ENV_OWNER = "platform/"
GUI_FLOOR = "models"  # the lowest floor that may hold files under gui/
QT_FLOOR = "qt"       # the only floor whose files may include Qt headers
LANG = "kernel/lang/"  # the command line's reader
READER_FLOOR = "dialogs"  # from this floor up any file may include LANG
READERS = "readers"   # the floors.txt lines naming the files below it that may


def read_floors(path):
    """The floors in order, ground first: a list of (name, [patterns])."""
    floors = []
    with open(path) as f:
        for line in f:
            text = line.split("#", 1)[0].rstrip()
            if not text:
                continue
            words = text.split()
            if words[0] == READERS:
                continue
            if line[0] in " \t":
                if not floors:
                    sys.exit("floors.txt: a continuation line before any floor")
                floors[-1][1].extend(words)
                continue
            for name, patterns in floors:
                if name == words[0]:
                    patterns.extend(words[1:])
                    break
            else:
                floors.append((words[0], words[1:]))
    return floors


def read_readers(path):
    """The patterns of the floors.txt `readers` lines."""
    patterns = []
    with open(path) as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if words and words[0] == READERS:
                patterns.extend(words[1:])
    return patterns


def is_reader(path, patterns):
    name = path.rsplit("/", 1)[-1]
    return any(fnmatch.fnmatchcase(path if "/" in p else name, p) for p in patterns)


def program_files(root):
    files = []
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        top = rel.split(os.sep)[0]
        if top in NOT_PROGRAM or top.startswith("build"):
            dirnames[:] = []
            continue
        for name in filenames:
            if name.endswith(SOURCE_EXT):
                files.append(os.path.normpath(os.path.join(rel, name)).replace(os.sep, "/"))
    return sorted(files)


def floor_of(path, floors):
    """(floor index, floor name) of a file, or None. Most specific pattern wins."""
    best = None  # (rank, length, index)
    name = path.rsplit("/", 1)[-1]
    for index, (_, patterns) in enumerate(floors):
        for pat in patterns:
            if pat.endswith("/"):
                if path.startswith(pat):
                    key = (0, len(pat), index)
                else:
                    continue
            elif "/" in pat:
                if fnmatch.fnmatchcase(path, pat):
                    key = (2, len(pat), index)
                else:
                    continue
            elif fnmatch.fnmatchcase(name, pat):
                key = (1, len(pat), index)
            else:
                continue
            if best is None or key[:2] > best[:2]:
                best = key
    if best is None:
        return None
    return best[2], floors[best[2]][0]


def includes_of(root, path, pattern=INCLUDE):
    with open(os.path.join(root, path), errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = pattern.match(line)
            if m:
                yield number, m.group(1)


def resolve(path, target, known):
    if target in known:
        return target
    local = os.path.normpath(os.path.join(os.path.dirname(path), target)).replace(os.sep, "/")
    if local in known:
        return local
    return None


def symbols(obj):
    """(defined, undefined) global symbols of an object file."""
    out = subprocess.run(["nm", "-P", obj], capture_output=True, text=True).stdout
    defined, undefined = set(), set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) < 2:
            continue
        name, kind = parts[0], parts[1]
        if kind == "U":
            undefined.add(name)
        elif kind in "TDBRVWGS":
            defined.add(name)
    return defined, undefined


def unity_members(path):
    """The program files a batch source of a unity build includes."""
    members = []
    with open(path, errors="replace") as f:
        for line in f:
            m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
            if m:
                members.append(os.path.relpath(m.group(1), ROOT).replace(os.sep, "/"))
    return members


def link_problems(build, placed, floors):
    """Uses of symbols that only a higher floor's objects define. Only the
    objects the tree builds now count: a batch or a file since dropped (a
    batched tree built again file by file) leaves its object behind."""
    objects = {}
    with open(os.path.join(build, "build.ninja"), errors="replace") as f:
        ninja = f.read()
    for root, _, names in os.walk(build):
        for name in names:
            if not name.endswith(".o"):
                continue
            full = os.path.join(root, name)
            rel = os.path.relpath(full, build).replace(os.sep, "/")
            if rel not in ninja:
                continue
            m = re.match(r"CMakeFiles/orvex_[a-z]+\.dir/(.*)\.o$", rel)
            if m and m.group(1) in placed:
                objects[m.group(1)] = (full, placed[m.group(1)])
            elif m and m.group(1).startswith("Unity/") and os.path.exists(full[:-2]):
                # A batch of a unity build: files of one floor's library.
                members = [p for p in unity_members(full[:-2]) if p in placed]
                if members:
                    objects[" ".join(members)] = (full, placed[members[0]])
    owner = {}
    table = {}
    for src, (obj, (level, _)) in objects.items():
        d, u = symbols(obj)
        table[src] = u
        for sym in d:
            owner.setdefault(sym, []).append(level)
    found = []
    names = [n for n, _ in floors]
    for src, undefined in sorted(table.items()):
        level, fname = objects[src][1]
        for sym in sorted(undefined):
            levels = owner.get(sym)
            if levels and min(levels) > level:
                found.append((src, fname, sym, names[min(levels)]))
    plain = subprocess.run(["c++filt"], input="\n".join(f[2] for f in found), capture_output=True,
                           text=True).stdout.splitlines() if found else []
    return [f"{src}: {fname} floor uses {sym} of the {higher} floor"
            for (src, fname, _, higher), sym in zip(found, plain)]


def place(root, floors):
    """{path: (floor index, floor name)} of the program's files, and the problems
    of placement: files that no floor takes, files under gui/ below the models
    floor, folders whose files stand on two floors or more."""
    names = [n for n, _ in floors]
    lowest_gui = names.index(GUI_FLOOR) if GUI_FLOOR in names else None
    placed = {}
    problems = []
    if lowest_gui is None:
        problems.append(f"floors.txt: no {GUI_FLOOR} floor, the lowest that may hold files under gui/")
    for path in program_files(root):
        fl = floor_of(path, floors)
        if fl is None:
            problems.append(f"{path}: no floor in floors.txt takes this file")
            continue
        placed[path] = fl
        if path.startswith("gui/") and lowest_gui is not None and fl[0] < lowest_gui:
            problems.append(f"{path}: a file under gui/ on the {fl[1]} floor, below the {GUI_FLOOR} floor")
    by_folder = {}
    for path, (level, name) in placed.items():
        by_folder.setdefault(path.rsplit("/", 1)[0] if "/" in path else ".", {}).setdefault(level, []).append(path)
    for folder, levels in sorted(by_folder.items()):
        if len(levels) > 1:
            held = ", ".join(f"{names[lv]} ({len(levels[lv])}: {levels[lv][0]} ...)" for lv in sorted(levels))
            problems.append(f"{folder}/: one folder holds the floors {held}")
    return placed, problems


def include_problems(root, placed, floors, readers=()):
    """Upward includes, includes of gui/ from below the models floor, Qt
    headers outside the qt floor and engines that include the command line's
    reader; with the counts by floor pair and header."""
    names = [n for n, _ in floors]
    lowest_gui = names.index(GUI_FLOOR) if GUI_FLOOR in names else None
    lowest_reader = names.index(READER_FLOOR) if READER_FLOOR in names else len(names)
    problems = []
    pairs = {}
    headers = {}
    for path, (level, name) in placed.items():
        for number, target in includes_of(root, path, ANY_INCLUDE):
            dest = resolve(path, target, placed)
            if dest is None:
                if QT_HEADER.match(target) and name != QT_FLOOR:
                    problems.append(f"{path}:{number}: {name} floor includes the Qt header {target}; "
                                    f"only the {QT_FLOOR} floor may")
                elif target.startswith("gui/") and lowest_gui is not None and level < lowest_gui:
                    problems.append(f"{path}:{number}: {name} floor includes {target} under gui/")
                continue
            dlevel, dname = placed[dest]
            if (dest.startswith(LANG) and not path.startswith(LANG) and level < lowest_reader
                    and not is_reader(path, readers)):
                problems.append(f"{path}:{number}: {name} floor includes {dest}, the command line's reader; "
                                f"only the files on the {READERS} lines of floors.txt may")
            if dlevel > level:
                problems.append(f"{path}:{number}: {name} floor includes {dest} of the {dname} floor")
                pairs[(name, dname)] = pairs.get((name, dname), 0) + 1
                headers[dest] = headers.get(dest, 0) + 1
    return problems, pairs, headers


def env_problems(root, placed):
    """Calls of the environment outside platform/ (comments after // aside)."""
    problems = []
    for path in placed:
        if path.startswith(ENV_OWNER):
            continue
        with open(os.path.join(root, path), errors="replace") as f:
            for number, line in enumerate(f, 1):
                if ENV_CALL.search(line.split("//", 1)[0]):
                    problems.append(f"{path}:{number}: calls the environment itself; only {ENV_OWNER} may "
                                    f"(plat_getenv, platform/fs.h)")
    return problems


def cmake_lists(placed, floors):
    """The text of the floors' file lists for CMake; a floor may have no files."""
    lines = ["# Written by scripts/check_floors.py from floors.txt; do not edit.",
             "set(ORVEX_FLOORS " + " ".join(name for name, _ in floors) + ")"]
    for name, _ in floors:
        srcs = [p for p, (_, n) in placed.items() if n == name and p.endswith((".cpp", ".c"))]
        lines.append(f"set(ORVEX_FLOOR_{name}")
        lines.extend(f"  ${{CMAKE_SOURCE_DIR}}/{p}" for p in srcs)
        lines.append(")")
    return "\n".join(lines) + "\n"


# The self-test's trees: each case adds floors.txt lines and files to a small
# clean tree and names the problems the check must report (one text each).
SELF_TEST_FLOORS = """platform  platform/
base      kernel/base/
base      kernel/lang/
readers   *_cmd.cpp kernel/base/reader.cpp
dialogs   dialogs/
commands  *_cmd.cpp
interp    kernel/interp/
models    gui/models/
front     gui/shell/
qt        gui/qt/
app       app/
"""
SELF_TEST_FILES = {
    "platform/fs.h": "",
    "kernel/base/ring.h": '#include "platform/fs.h"\n',
    "kernel/base/ring.cpp": '#include "kernel/base/ring.h"\n#include <vector>\n',
    "kernel/lang/parse.h": '#include "kernel/base/ring.h"\n',
    "kernel/base/reader.cpp": '#include "kernel/lang/parse.h"\n',
    "dialogs/dlg.cpp": '#include "kernel/lang/parse.h"\n',
    "kernel/interp/exec.cpp": '#include "kernel/base/ring.h"\n',
    "gui/shell/reader.h": '#include "kernel/base/ring.h"\n',
    "gui/shell/reader.cpp": '#include "gui/shell/reader.h"\n',
    "gui/qt/main_window.cpp": '#include <QtWidgets/QMainWindow>\n#include <QString>\n'
                              '#include "gui/shell/reader.h"\n',
    "app/main.cpp": '#include "gui/shell/reader.h"\n',
}
SELF_TEST_CASES = [
    ("a clean tree with an empty models floor", "", {}, []),
    ("base includes a header under gui/", "",
     {"kernel/base/peek.cpp": '#include "gui/shell/reader.h"\n'},
     ["kernel/base/peek.cpp:1: base floor includes gui/shell/reader.h of the front floor"]),
    ("base includes a missing header under gui/", "",
     {"kernel/base/peek.cpp": '#include "gui/models/gone.h"\n'},
     ["kernel/base/peek.cpp:1: base floor includes gui/models/gone.h under gui/"]),
    ("a floors.txt line puts a gui/ file on base", "base      gui/shell/low.*\n",
     {"gui/shell/low.cpp": ""},
     ["gui/shell/low.cpp: a file under gui/ on the base floor, below the models floor",
      "gui/shell/: one folder holds the floors base (1: gui/shell/low.cpp ...), "
      "front (2: gui/shell/reader.cpp ...)"]),
    ("a bare pattern takes a gui/ file below models", "",
     {"gui/shell/pwd_cmd.cpp": ""},
     ["gui/shell/pwd_cmd.cpp: a file under gui/ on the commands floor, below the models floor",
      "gui/shell/: one folder holds the floors commands (1: gui/shell/pwd_cmd.cpp ...), "
      "front (2: gui/shell/reader.cpp ...)"]),
    ("the front floor includes a Qt header", "",
     {"gui/shell/view.cpp": '#include <QtWidgets/QWidget>\n'},
     ["gui/shell/view.cpp:1: front floor includes the Qt header QtWidgets/QWidget; only the qt floor may"]),
    ("a model includes a Qt header", "",
     {"gui/models/table.cpp": '#  include <QAbstractTableModel>\n'},
     ["gui/models/table.cpp:1: models floor includes the Qt header QAbstractTableModel; only the qt floor may"]),
    ("an engine includes the command line's reader", "",
     {"kernel/base/sort.cpp": '#include "kernel/lang/parse.h"\n'},
     ["kernel/base/sort.cpp:1: base floor includes kernel/lang/parse.h, the command line's reader; "
      "only the files on the readers lines of floors.txt may"]),
    ("a folder holds two floors", "",
     {"kernel/interp/pwd_cmd.cpp": ""},
     ["kernel/interp/: one folder holds the floors commands (1: kernel/interp/pwd_cmd.cpp ...), "
      "interp (1: kernel/interp/exec.cpp ...)"]),
    ("a front end reads the environment itself", "",
     {"gui/shell/env.cpp": 'const char* d = std::getenv("DISPLAY");\n'
                           '// not getenv("X") in a comment\n'
                           'const char* h = plat_getenv("HOME");\n'
                           'int r = ::setenv("A", "1", 1);\n'},
     ["gui/shell/env.cpp:1: calls the environment itself; only platform/ may (plat_getenv, platform/fs.h)",
      "gui/shell/env.cpp:4: calls the environment itself; only platform/ may (plat_getenv, platform/fs.h)"]),
    ("base includes a QScintilla header", "",
     {"kernel/base/edit.cpp": '#include <Qsci/qsciscintilla.h>\n'},
     ["kernel/base/edit.cpp:1: base floor includes the Qt header Qsci/qsciscintilla.h; only the qt floor may"]),
]


def check_tree(root):
    floors = read_floors(os.path.join(root, "floors.txt"))
    placed, problems = place(root, floors)
    found, _, _ = include_problems(root, placed, floors, read_readers(os.path.join(root, "floors.txt")))
    return floors, placed, problems + found + env_problems(root, placed)


def self_test():
    failures = 0
    for title, extra_floors, extra_files, expected in SELF_TEST_CASES:
        with tempfile.TemporaryDirectory() as root:
            files = dict(SELF_TEST_FILES, **extra_files)
            files["floors.txt"] = SELF_TEST_FLOORS + extra_floors
            for path, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write(text)
            floors, placed, problems = check_tree(root)
            text = cmake_lists(placed, floors)
        ok = sorted(problems) == sorted(expected)
        # A floor without files still gets its (empty) list for CMake.
        empty = not any(p.startswith("gui/models/") for p in files)
        if empty and "set(ORVEX_FLOOR_models\n)" not in text:
            ok = False
            problems.append("(no empty file list for the models floor)")
        print(f"{'ok  ' if ok else 'FAIL'} {title}")
        if not ok:
            failures += 1
            for p in expected:
                print(f"       expected: {p}")
            for p in problems:
                print(f"       reported: {p}")
    print(f"{len(SELF_TEST_CASES) - failures} of {len(SELF_TEST_CASES)} cases as expected")
    return 1 if failures else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--summary", action="store_true")
    ap.add_argument("--list")
    ap.add_argument("--cmake")
    ap.add_argument("--link")
    ap.add_argument("--self-test", action="store_true")
    args = ap.parse_args()

    if args.self_test:
        return self_test()

    floors = read_floors(os.path.join(ROOT, "floors.txt"))
    placed, problems = place(ROOT, floors)

    if args.list:
        for path, (_, name) in placed.items():
            if name == args.list:
                print(path)
        return 0

    if args.cmake:
        unplaced = [p for p in problems if p.endswith("no floor in floors.txt takes this file")]
        if unplaced:
            print("\n".join(unplaced), file=sys.stderr)
            return 1
        text = cmake_lists(placed, floors)
        old = None
        if os.path.exists(args.cmake):
            with open(args.cmake) as f:
                old = f.read()
        if old != text:
            with open(args.cmake, "w") as f:
                f.write(text)
        return 0

    found, pairs, headers = include_problems(ROOT, placed, floors, read_readers(os.path.join(ROOT, "floors.txt")))
    problems.extend(found)
    problems.extend(env_problems(ROOT, placed))

    if args.link:
        problems.extend(link_problems(args.link, placed, floors))

    if args.summary:
        for (a, b), n in sorted(pairs.items(), key=lambda kv: -kv[1]):
            print(f"{n:5d}  {a} -> {b}")
        print()
        for h, n in sorted(headers.items(), key=lambda kv: -kv[1]):
            print(f"{n:5d}  {h}")
        print(f"\n{sum(pairs.values())} upward includes in {len(placed)} files")
        return 1 if problems else 0

    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} problem(s): see floors.txt and ARCHITECTURE.md", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
