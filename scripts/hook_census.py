#!/usr/bin/env python3
"""Writes tests/unit/hook_census_table.inc: every loose hook that a header of
the program declares (an `extern` function pointer, or the pointer to a table
of operations), with the header that declares it. Hooks kept in a subsystem's
table (kernel/base/hook_table.h) are walked through its name table instead. The unit test HookCensus
checks that the table still names every such declaration and prints the
hooks that are still null once kern_wire_hooks() has run; not_built.py reads
that list.

  scripts/hook_census.py           rewrite the table
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKIP = ("tests", "bench", "scripts", ".git", "system", "app")
# The declaration forms a hook takes at the start of a header line.
HOOK = re.compile(r"^extern [^;=]*\(\*\s*(\w+)\)\s*\(|^extern const \w+_ops\s*\*\s*(\w+);")


def hooks():
    found = []
    for dirpath, dirnames, filenames in os.walk(ROOT):
        rel = os.path.relpath(dirpath, ROOT)
        top = rel.split(os.sep)[0]
        if top in SKIP or top.startswith("build"):
            dirnames[:] = []
            continue
        dirnames.sort()
        for name in sorted(filenames):
            if not name.endswith(".h"):
                continue
            path = os.path.normpath(os.path.join(rel, name))
            with open(os.path.join(ROOT, path), errors="replace") as f:
                for line in f:
                    m = HOOK.match(line)
                    if m:
                        found.append((m.group(1) or m.group(2), path))
    return found


def main():
    found = hooks()
    out = ["// Written by scripts/hook_census.py: every hook the program's headers",
           "// declare. Run the script again when a hook is added or removed.", ""]
    for header in sorted({h for _, h in found}):
        out.append(f'#include "{header}"')
    out.append("")
    out.append("#define HOOK_CENSUS_TABLE \\")
    for name, header in found:
        out.append(f'    HOOK({name}, "{header}") \\')
    out.append("")
    target = os.path.join(ROOT, "tests/unit/hook_census_table.inc")
    with open(target, "w") as f:
        f.write("\n".join(out))
    print(f"{len(found)} hooks written to tests/unit/hook_census_table.inc")
    return 0


if __name__ == "__main__":
    sys.exit(main())
