#!/usr/bin/env python3
"""The Data Editor's copy and paste, beside a peer doing the same text work.

Usage: /usr/bin/python3 bench/de_clipboard.py [build/bench/orvex_declip_bench] [--runs N]

The program's figures come from orvex_declip_bench (offscreen platform, real
interpreter, the copy and paste routines the Data Editor's grid calls):
copying 100,000 x 10 double cells to the system clipboard in both forms
(target 1.0 s) and pasting 100,000 rows of tab-separated text from the
clipboard into new variables of an empty dataset (target 2.0 s). The peer
(pandas) writes the same table as tab-separated text and reads it back,
the text half of each task. Medians of at least 3 runs.
"""
import io
import os
import statistics
import subprocess
import sys
import time


def peer(runs):
    import numpy as np
    import pandas as pd
    n = np.arange(1, 100001, dtype=float)
    df = pd.DataFrame({f"x{v}": n * 1.25 + v / 8 for v in range(1, 11)})
    write, read = [], []
    for _ in range(runs):
        t0 = time.perf_counter()
        text = df.to_csv(sep="\t", index=False, header=False)
        write.append((time.perf_counter() - t0) * 1000)
        t0 = time.perf_counter()
        back = pd.read_csv(io.StringIO(text), sep="\t", header=None)
        read.append((time.perf_counter() - t0) * 1000)
        assert back.shape == (100000, 10)
    return statistics.median(write), statistics.median(read)


def main():
    args = sys.argv[1:]
    runs = 5
    if "--runs" in args:
        i = args.index("--runs")
        runs = max(3, int(args[i + 1]))
        del args[i:i + 2]
    prog = args[0] if args else "build/bench/orvex_declip_bench"
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    out = subprocess.run([prog, str(runs)], env=env, check=True, capture_output=True, text=True).stdout
    sys.stdout.write(out)
    w, r = peer(runs)
    print(f"peer (pandas) to_csv of the same 100,000 x 10: median {w:.1f} ms ({runs} runs)")
    print(f"peer (pandas) read_csv of that text: median {r:.1f} ms ({runs} runs)")
    print(f"load average: {os.getloadavg()[0]:.2f}")


if __name__ == "__main__":
    main()
