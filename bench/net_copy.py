#!/usr/bin/env python3
"""Copy of a 200 MB file from the loopback test server, through the program.

Usage: bench/net_copy.py [build/orvex] [runs]
Starts tests/net/httpd.py on 127.0.0.1 serving a 200 MB file of random
bytes, then times, run after run, the batch job
`copy http://127.0.0.1:PORT/big.bin big.bin, replace` (the job's own timer,
so start-up is left out) and, beside it, `curl -s -o` of the same file when
curl is installed. Each copy is compared with the served file. Prints the
median and the best in seconds. Target: at most 0.6 s.
"""
import filecmp
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

args = sys.argv[1:]
exe = os.path.abspath(args[0] if args else "build/orvex")
runs = int(args[1]) if len(args) > 1 else 5
here = os.path.dirname(os.path.abspath(__file__))
httpd = os.path.join(here, "..", "tests", "net", "httpd.py")
SIZE = 200 * 1000 * 1000

with tempfile.TemporaryDirectory() as work:
    fixtures = os.path.join(work, "fixtures")
    os.makedirs(fixtures)
    with open(os.path.join(fixtures, "big.bin"), "wb") as f:
        f.write(os.urandom(SIZE))
    state = os.path.join(work, "httpd")
    subprocess.run([sys.executable, httpd, "start", state, fixtures, "600"], check=True)
    try:
        port = open(os.path.join(state, "port")).read().strip()
        url = "http://127.0.0.1:%s/big.bin" % port
        served = os.path.join(state, "www", "big.bin")
        env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"), ORVEXTMP=work)
        with open(os.path.join(work, "copy.do"), "w") as f:
            f.write("timer clear 1\ntimer on 1\ncopy %s big.bin, replace\ntimer off 1\ntimer list 1\n" % url)
        ours, theirs = [], []
        for _ in range(runs):
            subprocess.run([exe, "-q", "-b", "do", "copy.do"], cwd=work, env=env, check=True,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
            log = open(os.path.join(work, "copy.log")).read()
            m = re.search(r"1:\s+([0-9.]+)", log)
            if not m or not filecmp.cmp(served, os.path.join(work, "big.bin"), shallow=False):
                sys.exit("copy failed:\n" + log)
            ours.append(float(m.group(1)))
            if shutil.which("curl"):
                t0 = time.perf_counter()
                subprocess.run(["curl", "-s", "-o", os.path.join(work, "curl.bin"), url], check=True)
                theirs.append(time.perf_counter() - t0)
        print("load: %s" % open("/proc/loadavg").read().strip())
        print("orvex copy: median %.3f s, best %.3f s (%d runs)" % (statistics.median(ours), min(ours), runs))
        if theirs:
            print("curl -s -o: median %.3f s, best %.3f s" % (statistics.median(theirs), min(theirs)))
    finally:
        subprocess.run([sys.executable, httpd, "stop", state])
