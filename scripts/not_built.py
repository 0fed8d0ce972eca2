#!/usr/bin/env python3
"""Lists what this build does not have yet, from the code itself.

  - commands: rows of the built-in command table (kernel/interp/cmdtable.cpp)
    written NOT_BUILT(...), grouped by the name their refusal shows;
  - other refusals: places that answer "... is not available in this build"
    through cmd_not_built with a fixed text;
  - hooks: the hooks still null after the start-up wiring, as the program
    itself reports them (the unit test HookCensus.HooksLeftNullAfterWiring of
    the built tests; give another build folder as the first argument), the
    seams that only tests set listed apart.
"""
import os
import re
import subprocess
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

    refusals = []
    for path in sources():
        if path.endswith("cmdtable.cpp"):
            continue
        with open(os.path.join(ROOT, path), errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = re.search(r'cmd_not_built\("([^"]+)"\)', line)
                if m:
                    refusals.append(f"{m.group(1)}  ({path}:{number})")
    print(f"\nother refusals ({len(refusals)}):")
    for r in refusals:
        print("  " + r)

    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    unit = os.path.join(build, "tests", "orvex_unit")
    if not os.access(unit, os.X_OK):
        print(f"\nhooks: {unit} is not built; build the unit tests to list them")
        return 1
    run = subprocess.run([unit, "--gtest_filter=HookCensus.HooksLeftNullAfterWiring"],
                         capture_output=True, text=True)
    hooks = [line[len("hook left null: "):] for line in run.stdout.splitlines()
             if line.startswith("hook left null: ")]
    # Seams that only tests set are null in the program by design: they are
    # not missing, so they are counted apart.
    seams = [h for h in hooks if h.endswith("(test only)")]
    missing = [h for h in hooks if h not in seams]
    print(f"\nhooks still to be filled ({len(missing)}):")
    for h in missing:
        print("  " + h)
    print(f"\nseams only tests set ({len(seams)}):")
    for h in seams:
        print("  " + h)
    return run.returncode


if __name__ == "__main__":
    sys.exit(main())
