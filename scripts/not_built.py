#!/usr/bin/env python3
"""Lists what this build does not have yet, from the code itself.

  - commands: rows of the built-in command table (kernel/interp/cmdtable.cpp)
    written NOT_BUILT(...), grouped by the name their refusal shows;
  - other refusals: places that answer "... is not available in this build"
    through cmd_not_built with a fixed text;
  - hooks: entries of the lower floors' hook tables that no owner sets yet,
    read from the comments "not built:" beside their defaults.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKIP = ("tests", "bench", "scripts", ".git", "system")


def sources():
    for dirpath, dirnames, filenames in os.walk(ROOT):
        rel = os.path.relpath(dirpath, ROOT)
        top = rel.split(os.sep)[0]
        if top in SKIP or top.startswith("build"):
            dirnames[:] = []
            continue
        for name in sorted(filenames):
            if name.endswith((".cpp", ".h")):
                yield os.path.join(rel, name)


def main():
    table = open(os.path.join(ROOT, "kernel/interp/cmdtable.cpp")).read()
    rows = re.findall(r'\{"([^"]+)", \d+, \w+, NOT_BUILT\("([^"]+)"\)\}', table)
    shown = {}
    for name, what in rows:
        shown.setdefault(what, set()).add(name)
    print(f"commands not built ({len(shown)}, {len(rows)} table rows):")
    for what in sorted(shown):
        aliases = sorted(shown[what] - {what})
        print(f"  {what}" + (f"  (also {', '.join(aliases)})" if aliases else ""))

    refusals, hooks = [], []
    for path in sources():
        if path.endswith("cmdtable.cpp"):
            continue
        with open(os.path.join(ROOT, path), errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = re.search(r'cmd_not_built\("([^"]+)"\)', line)
                if m:
                    refusals.append(f"{m.group(1)}  ({path}:{number})")
                m = re.search(r"//\s*not built:\s*(.*)", line)
                if m:
                    hooks.append(f"{m.group(1).strip()}  ({path}:{number})")
    print(f"\nother refusals ({len(refusals)}):")
    for r in refusals:
        print("  " + r)
    print(f"\nhooks left at their defaults ({len(hooks)}):")
    for h in hooks:
        print("  " + h)
    return 0


if __name__ == "__main__":
    sys.exit(main())
