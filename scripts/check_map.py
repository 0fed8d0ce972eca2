#!/usr/bin/python3
"""Keeps ARCHITECTURE.md honest where that is cheap.

Every folder the map names in backticks (a name ending in '/', such as
`kernel/interp/`) must exist, and so must every file it names with a folder
part (`kernel/interp/exec.cpp`, `kernel/base/changes.h`); every top-level
folder of the tree must be named. A name holding '<' (`system/base/<letter>/`)
or '*' (`*_cmd.cpp`) is a pattern and is skipped, and a folder the map names
inside a table row's folder cell, such as `gdi/` beside `graphics/render/`,
is taken below the folder of that row. Exit status 1 when anything is
reported.

  check_map.py [ROOT]     ROOT defaults to the folder above this script
"""
import os
import re
import subprocess
import sys

# Top-level folders that hold no part of the program's own tree.
NOT_NAMED = {".git", ".ci"}
CODE_SUFFIXES = (".cpp", ".h", ".def", ".py", ".sh", ".txt", ".md", ".do", ".ado", ".in")


def tracked_top_folders(root):
    """The top-level folders that hold tracked files (build trees are not)."""
    try:
        out = subprocess.run(["git", "-C", root, "ls-files"], capture_output=True, text=True, check=True).stdout
        tops = {line.split("/", 1)[0] for line in out.splitlines() if "/" in line}
    except (OSError, subprocess.CalledProcessError):
        tops = {d for d in os.listdir(root) if os.path.isdir(os.path.join(root, d))
                and not d.startswith("build")}
    return sorted(tops - NOT_NAMED)


def named_paths(text):
    """Each backticked name with the folder it is read under ('' for the root)."""
    found = []
    for line in text.splitlines():
        base = ""
        cells = line.split("|")
        if line.startswith("|") and len(cells) > 2:
            # A table row: its first cell's folder is the base of the names
            # that follow in the row.
            first = re.findall(r"`([^`]+/)`", cells[1])
            if first:
                base = first[0]
        for name in re.findall(r"`([^` ]+)`", line):
            found.append((name, base))
    return found


def check(root):
    text = open(os.path.join(root, "ARCHITECTURE.md"), encoding="utf-8").read()
    problems = []
    for name, base in named_paths(text):
        if "<" in name or "*" in name or name.startswith("-"):
            continue
        is_folder = name.endswith("/")
        is_file = "/" in name and name.endswith(CODE_SUFFIXES)
        if not (is_folder or is_file):
            continue
        here = os.path.join(root, name)
        below = os.path.join(root, base, name) if base else None
        if os.path.exists(here) or (below and os.path.exists(below)):
            continue
        problems.append(f"ARCHITECTURE.md names `{name}`, which does not exist")
    named = {n.rstrip("/").split("/", 1)[0] for n, _ in named_paths(text) if n.endswith("/") or "/" in n}
    for top in tracked_top_folders(root):
        if top not in named:
            problems.append(f"the top-level folder {top}/ is not named in ARCHITECTURE.md")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    sys.exit(check(root))
