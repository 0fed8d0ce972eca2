"""Random mixes of the data commands run in batch jobs; every job must end
normally (each line is under capture) and, in a sanitized build, without a
sanitizer report. A failing job is kept as fail_N.do in the work directory.

Usage: command_mix.py ORVEX ROUNDS SEED WORKDIR
"""
import os
import random
import subprocess
import sys

bin = sys.argv[1]; rounds = int(sys.argv[2]); seed = int(sys.argv[3]); work = sys.argv[4]
rng = random.Random(seed)
vars_ = ["x","y","s","z","g","w"]
exprs = ["_n","_N-_n","x*2","1/0",".","\"a\"+s","substr(s,1,2)","runiform()","rnormal()","x>2","mod(_n,3)","string(x)","real(s)","regexs(1)","group(3)","ln(x)","abs(-x)","lngamma(x)","invnormal(runiform())","strlen(s)","upper(s)","y[_n-1]","x[_N+5]","\"\"","200","1e300","-32768","2147483647"]
types = ["","byte ","int ","long ","float ","double ","str3 ","str ","str244 "]
def vl():
    return " ".join(rng.sample(vars_, rng.randint(1,3)))
def cond():
    r = rng.random()
    out = ""
    if r < 0.3: out += " if " + rng.choice(exprs)
    if rng.random() < 0.3: out += " in %d/%d" % (rng.randint(-3,5), rng.randint(1,30))
    return out
cmds = [
 lambda: "set obs %d" % rng.randint(0,40),
 lambda: "gen %s%s = %s%s" % (rng.choice(types), rng.choice(vars_), rng.choice(exprs), cond()),
 lambda: "replace %s = %s%s%s" % (rng.choice(vars_), rng.choice(exprs), cond(), rng.choice(["",", nopromote"])),
 lambda: "drop %s" % vl(), lambda: "keep %s" % vl(), lambda: "drop" + cond(), lambda: "keep" + cond(),
 lambda: "sort %s%s" % (vl(), rng.choice([""," , stable",", _ivec",", _ivar",", _swap"])),
 lambda: "summarize %s%s%s" % (vl(), cond(), rng.choice([""," , detail"," , meanonly", " [fw=x]", " [aw=y]", " [iw=x], detail", ", separator(1)"])),
 lambda: "list %s%s%s" % (vl(), cond(), rng.choice(["",", clean",", display",", noobs sepby(x)",", constant",", abbreviate(3)",", table nodotz", ", mean sum N", ", header(2) display"])),
 lambda: "compress %s" % rng.choice(["", vl()]),
 lambda: "_recast %s %s" % (rng.choice(["byte","int","long","float","double","str5"]), rng.choice(vars_)),
 lambda: "expand %s%s" % (rng.choice(exprs), cond()),
 lambda: "count" + cond(),
 lambda: "_order %s" % vl(), lambda: "move %s %s" % (rng.choice(vars_), rng.choice(vars_)),
 lambda: "format %s %s" % (vl(), rng.choice(["%9.2f","%-12s","%td","%10.0g","%5s","%20.0fc"])),
 lambda: "inspect %s" % rng.choice(vars_),
 lambda: "_rename %s %s" % (rng.choice(vars_), rng.choice(vars_)),
 lambda: "save f%d, replace%s" % (rng.randint(1,3), rng.choice(["",", oldformat"," emptyok"])),
 lambda: "use f%d, clear" % rng.randint(1,3),
 lambda: "use %s using f%d%s, clear" % (vl(), rng.randint(1,3), cond()),
 lambda: "_describe%s" % rng.choice([""," , short"," , detail", " using f1", " using f2, varlist", " , fullnames numbers"]),
 lambda: "preserve", lambda: "restore", lambda: "restore, not",
 lambda: "snapshot save", lambda: "snapshot restore %d" % rng.randint(1,3), lambda: "snapshot erase 1/2", lambda: "snapshot list",
 lambda: "display " + rng.choice(exprs),
 lambda: "clear", lambda: "drop _all",
 lambda: "by %s: %s" % (vl(), rng.choice(["summarize x", "count", "generate n%d = _n" % rng.randint(1, 9), "replace y = _N", "drop if _n > 2", "list", "keep in 1"])),
 lambda: "bysort %s%s: %s" % (vl(), rng.choice(["", " (x)", ", rc0"]), rng.choice(["summarize", "count if x > 2", "generate m%d = sum(x)" % rng.randint(1, 9), "replace x = x[1]", "assert _N >= 1"])),
]
os.makedirs(work, exist_ok=True)
for r in range(rounds):
    lines = ["set obs 10", "gen x = _n", "gen y = x*2", "gen str4 s = \"ab\" + string(_n)"]
    for i in range(60):
        lines.append("capture " + rng.choice(cmds)())
    lines.append("capture snapshot erase 1/20")
    open(os.path.join(work, "job.do"), "w").write("\n".join(lines)+"\n")
    p = subprocess.run([bin,"-q","-b","do","job.do"], cwd=work, capture_output=True, text=True,
                       env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0", UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"), timeout=60)
    if p.returncode != 0 or "ERROR: AddressSanitizer" in p.stderr or "runtime error" in p.stderr:
        print("ROUND", r, "rc", p.returncode)
        print(p.stderr[-3000:])
        open(os.path.join(work, "fail_%d.do" % r), "w").write("\n".join(lines)+"\n")
        sys.exit(1)
print("ok", rounds)
