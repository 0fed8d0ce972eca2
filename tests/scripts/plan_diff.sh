#!/usr/bin/env bash
# Runs one script test twice, with the loop line plans and without them
# (ORVEX_NO_LINE_PLANS), and requires the two runs to leave the same
# transcript, exit status, messages and files, byte for byte, and the same
# data, results and macros at the end (shown by lines appended to the case).
#   plan_diff.sh ORVEX CASE WORK
# The plans are a shortcut through the most-used road of the language; they
# must change nothing that a user can see.
set -u
orvex="$1"
case_file="$2"
work="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
file="$(basename "$case_file")"
name="${file%.*}"
kind="${file##*.}"

faketime=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
[ -f "$faketime" ] || { echo "libfaketime is not installed ($faketime)"; exit 2; }
mkdir -p "$work"
dump="$work/dump.$kind"
# What the case leaves: results first, as the commands after them change r().
{
    [ "$kind" = "do" ] && echo "#delimit cr"
    echo "capture noisily return list"
    echo "capture noisily ereturn list"
    echo "capture noisily macro list"
    echo "capture noisily describe"
    echo "capture noisily _datasignature"
    echo "capture noisily label dir"
} >"$dump"

for mode in on off; do
    rm -rf "$work/$mode"
    if [ "$mode" = off ]; then plans=1; else plans=; fi
    # Without address randomisation the two runs start alike, and with the
    # calendar clock standing at one moment (libfaketime, preloaded into the
    # program only: its semaphore, made by the first process that loads it,
    # is removed when any fork of that process ends, which a shell's
    # subshells do; the monotonic clock of timeouts and polls runs on) so
    # are the dates and times that logs, datasets and archives record.
    ORVEX_CASE_APPEND="$dump" ORVEX_CASE_KEEP=1 ORVEX_NO_LINE_PLANS="$plans" \
        ORVEX_CASE_PRELOAD="$faketime" FAKETIME="2026-03-02 10:20:30" \
        DONT_FAKE_MONOTONIC=1 setarch "$(uname -m)" -R bash "$here/run_case.sh" "$orvex" "$case_file" "$work/$mode" >"$work/$mode.txt" 2>&1 || {
        echo "the $mode run could not be prepared:"
        cat "$work/$mode.txt"
        exit 2
    }
done
on="$(readlink "$work/on")"
off="$(readlink "$work/off")"

# Every file of the two folders, each folder's path read as WORKDIR (the
# two paths have the same length, so texts that wrap wrap alike). An archive
# is left out: its entries keep the file system's times of the files put in
# it, and an encrypted one a header drawn by chance; what the case read back
# from it is in its transcript.
fail=0
python3 - "$on" "$off" <<'PY' || fail=1
import difflib, fnmatch, os, re, sys
on, off = sys.argv[1], sys.argv[2]
skip = ["*.zip"]
def files(top):
    out = set()
    for d, _, names in os.walk(top):
        for n in names:
            out.add(os.path.relpath(os.path.join(d, n), top))
    return out
# An object's address, shown by debugging dumps, depends on what was
# allocated before it, which the plans change; the same address in both runs
# would be chance, so addresses are compared as one word.
address = re.compile(rb"0x[0-9a-fA-F]{8,}")
# A timer's seconds are read from the monotonic clock, which runs on: the
# seconds of a "timer list" line and the r(tN) beside an r(ntN) are compared
# as one word (the timer's number and count stay as they are).
timer_line = re.compile(rb"^( +\d+:) +\d+\.\d\d /( +\d+) = +\d+\.\d{4}$", re.M)
def timer_free(t):
    t = timer_line.sub(rb"\1 SECONDS /\2 = SECONDS", t)
    for n in set(re.findall(rb"r\(nt(\d+)\) = ", t)):
        t = re.sub(rb"(r\(t" + n + rb"\) = +)\S+", rb"\1SECONDS", t)
    return t
def text(top, f):
    with open(os.path.join(top, f), "rb") as h:
        return timer_free(address.sub(b"0xADDRESS", h.read().replace(top.encode(), b"WORKDIR")))
a, b = files(on), files(off)
bad = False
for f in sorted(a ^ b):
    print(f"{f} is left only by the run {'with' if f in a else 'without'} plans")
    bad = True
for f in sorted(a & b):
    if any(fnmatch.fnmatch(os.path.basename(f), p) for p in skip):
        continue
    x, y = text(on, f), text(off, f)
    if x == y:
        continue
    bad = True
    print(f"{f} differs (- with plans, + without):")
    lines = difflib.unified_diff(x.decode("latin-1").splitlines(), y.decode("latin-1").splitlines(), lineterm="", n=2)
    for k, line in enumerate(lines):
        if k == 40:
            break
        print(line)
sys.exit(1 if bad else 0)
PY

if [ "$fail" -eq 0 ]; then
    rm -rf "$on" "$off" "$work"
fi
exit "$fail"
