#!/usr/bin/env python3
"""Names the files whose file-local functions would meet in a batch.

In a batched build (ORVEX_UNITY) the files of a batch share one translation
unit, so two file-local functions of one spelling in two files of a batch
either fail the batch (the same parameters) or, worse, compile: a call in the
second file may then pick the first file's overload (`fail("text", rc)` taking
a `const char*` overload over the file's own `const std::string&` one) and the
program behaves otherwise than built file by file. This reads the batches a
configured tree lists under */Unity/unity_*_cxx.cxx and, for every function
defined at file level in an unnamed namespace or as static in two files of one
batch, prints the second file in the form of cmake/unity_skip.txt. Exit status
1 when anything is printed.

  unity_names.py BUILD_DIR
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'#include "([^"]+)"')
# A definition at column 0: a return type, then the name and its "(" (no ";"
# on the line: a declaration is no definition).
DEFINITION = re.compile(r"^(?:static\s+|inline\s+|constexpr\s+)*[A-Za-z_][\w:<>,\s\*&]*?[\s\*&]([A-Za-z_]\w*)\s*\(")
NOT_A_TYPE = ("return", "if", "for", "while", "switch", "case", "else", "do", "goto", "delete", "new",
              "typedef", "using", "template", "namespace", "struct", "class", "enum", "union", "extern")


def local_functions(path):
    """The names of the functions a file defines at file level in an unnamed
    namespace, or as static outside one."""
    names = set()
    try:
        with open(path, errors="replace") as f:
            lines = f.read().splitlines()
    except OSError:
        return names
    unnamed = 0  # depth of unnamed namespaces open at file level
    for line in lines:
        if re.match(r"^namespace\s*\{", line):
            unnamed += 1
            continue
        if unnamed and re.match(r"^\}\s*//\s*namespace\s*$", line):
            unnamed -= 1
            continue
        if not line or line[0] in " \t#/}{":
            continue
        first = line.split(None, 1)[0]
        if first in NOT_A_TYPE or line.rstrip().endswith(";"):
            continue
        m = DEFINITION.match(line)
        if not m:
            continue
        if unnamed or first == "static":
            names.add(m.group(1))
    return names


def batches(build):
    """The batches the tree builds now (a batch file of a target since removed
    stays behind on disk, unnamed in build.ninja)."""
    with open(os.path.join(build, "build.ninja"), errors="replace") as f:
        ninja = f.read()
    for dirpath, _, filenames in os.walk(build):
        if os.path.basename(dirpath) != "Unity":
            continue
        for name in sorted(filenames):
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, build).replace(os.sep, "/")
            if re.match(r"unity_\d+_cxx\.cxx$", name) and rel in ninja:
                with open(path) as f:
                    yield path, INCLUDE.findall(f.read())


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    blamed = {}
    for _, members in batches(sys.argv[1]):
        seen = {}
        for member in members:
            rel = os.path.relpath(member, ROOT).replace(os.sep, "/")
            for fn in sorted(local_functions(member)):
                if fn in seen and seen[fn] != rel:
                    blamed.setdefault(rel, f"file-local {fn}() also in {seen[fn]}")
                else:
                    seen.setdefault(fn, rel)
    for path in sorted(blamed):
        print(f"{path}  # {blamed[path]}")
    return 1 if blamed else 0


if __name__ == "__main__":
    sys.exit(main())
