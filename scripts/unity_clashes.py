#!/usr/bin/env python3
"""Names the files that a failed batched build (ORVEX_UNITY) cannot batch.

Reads the output of a build run with `ninja -k 0` (or the log of
scripts/test.sh) and prints, for every error inside a batch, the program or
test file of the batch where the error was found: the second of two files
that spell a file-local name alike. Add the printed lines to
cmake/unity_skip.txt and build again, until no batch fails.

  unity_clashes.py BUILD_LOG
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# "In file included from .../Unity/unity_3_cxx.cxx:7:" or "from ...:7:" at the
# end of an include chain: the batch and the line that includes the file.
BATCH_LINE = re.compile(r"(?:In file included from|^\s+from) (\S*/Unity/unity_\d+_cxx\.cxx):(\d+)")
DIAGNOSTIC = re.compile(r"^\S+:\d+:\d+: (error|warning|note):")
INCLUDE = re.compile(r'#include "([^"]+)"')


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    blamed = {}
    pending = None
    with open(sys.argv[1], errors="replace") as log:
        for line in log:
            m = BATCH_LINE.search(line)
            if m:
                pending = (m.group(1), int(m.group(2)))
                continue
            d = DIAGNOSTIC.match(line)
            if not d or not pending:
                continue
            # The compiler names the include chain only when it changes: the
            # diagnostics that follow belong to the same file.
            batch, number = pending
            if d.group(1) != "error" or not os.path.exists(batch):
                continue
            with open(batch) as f:
                lines = f.read().splitlines()
            inc = INCLUDE.search(lines[number - 1]) if number <= len(lines) else None
            if inc:
                path = os.path.relpath(inc.group(1), ROOT).replace(os.sep, "/")
                blamed.setdefault(path, line.split(": error: ", 1)[-1].strip())
    for path in sorted(blamed):
        print(f"{path}  # {blamed[path]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
