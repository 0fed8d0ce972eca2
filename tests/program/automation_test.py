"""Drives the real program through its automation server: every method, the
failure paths, OnFinish, Break from the client, and the exit on close.

Usage: automation_test.py ORVEX WORKDIR
"""
import math
import os
import socket
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from automation_client import (E_FAIL, E_INVALIDARG, RETRYLATER, S_OK, VT_ARRAY, VT_BOOL,  # noqa: E402
                               VT_BSTR, VT_EMPTY, VT_I4, VT_NULL, VT_R8, VT_UI1, VT_VARIANT,
                               Client, Typed, VT_UI2)

orvex, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
failures = []
MISSING = 2.0 ** 1023


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def expect(c, method, args, hr, vt, value, what=None):
    got = c.call(method, *args)
    want = (hr, vt, value)
    if isinstance(value, float) and got[2] is not None:
        ok = got[:2] == want[:2] and abs(got[2] - value) <= 1e-12 * max(1.0, abs(value))
    else:
        ok = got == want or (got[:2] == want[:2] and list(got[2] or []) == value
                              if isinstance(value, list) else False)
    check(ok, "%s%r gave %r, expected %r %s" % (method, args, got, want, what or ""))
    return got


def missing_letter(letter):
    return MISSING * (1.0 + (ord(letter) - ord("a") + 1) / 4096.0)


# ---- without a connection on descriptor 3 the program refuses to start ----
for name, extra in [("no descriptor", {}), ("a plain file", "file")]:
    kwargs = {}
    if extra == "file":
        f = open(os.path.join(work, "plain.txt"), "w+")
        fd = f.fileno()
        kwargs = dict(close_fds=False, preexec_fn=lambda: os.dup2(fd, 3))
    p = subprocess.run([orvex, "-automation", "-q"], stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=60, **kwargs)
    check(p.returncode == 1, "%s: exit status %d, expected 1" % (name, p.returncode))
    check(b"automation: no client connection on file descriptor 3" in p.stderr,
          "%s: stderr %r" % (name, p.stderr[:300]))
# A datagram socket pair is no stream connection either.
a, b = socket.socketpair(socket.AF_UNIX, socket.SOCK_DGRAM)
bfd = b.fileno()
p = subprocess.run([orvex, "-automation", "-q"], stdin=subprocess.DEVNULL, capture_output=True,
                   timeout=60, close_fds=False, preexec_fn=lambda: os.dup2(bfd, 3))
check(p.returncode == 1, "datagram socket: exit status %d" % p.returncode)
a.close()
b.close()

# ---- every spelling of the switch starts the server; closing ends with 0 ----
for switch in ["-automation", "-Embedding", "/AUTOMATION", "/embedding"]:
    c = Client(orvex, switch=switch, cwd=work)
    expect(c, "UtilGetQvMissingValue", (), S_OK, VT_R8, MISSING, switch)
    status = c.close()
    check(status == 0, "%s: exit status %d after close, expected 0 (%s)" % (switch, status, c.stderr))

# ---- one session through every method ----
out_path = os.path.join(work, "session.out")
c = Client(orvex, cwd=work, stdout=open(out_path, "w"))
setup = [
    "set obs 5",
    "generate x = _n",
    "generate y = 3*x - 2",
    'generate str5 s = "a" + string(_n)',
    'label variable x "The x"',
    'label define yn 1 "yes" 2 "no" 7 "seven"',
    "label values x yn",
    "scalar s1 = 2.5",
    'scalar s2 = "txt"',
    'global G "hello"',
    "matrix A = (1,2\\3,4)",
    "matrix rownames A = a b",
    "summarize x",
]
for cmd in setup:
    expect(c, "DoCommand", (cmd,), S_OK, VT_I4, 0, "(setup)")

# DoCommand: the code of the command, lengths, exit and the refused commands.
expect(c, "DoCommand", ("  confirm variable nosuch  ",), S_OK, VT_I4, 111)
body = 8192 - len('global LONG ""')
expect(c, "DoCommand", ('global LONG "' + "a" * body + '"',), S_OK, VT_I4, 0, "(8192 characters)")
expect(c, "MacroValue", ("LONG",), S_OK, VT_BSTR, "a" * body)
for method in ["DoCommand", "DoCommandAsync"]:
    expect(c, method, ('global LONG "' + "b" * (body + 1) + '"',), E_INVALIDARG, VT_I4, 1004,
           "(8193 characters)")
expect(c, "MacroValue", ("LONG",), S_OK, VT_BSTR, "a" * body, "(nothing ran)")
for text, code in [("exit", 0), ("exit, clear", 0), ("program define f", 10001),
                   ("pro de f", 10001), ("  program   define   g  ", 10001), ("inp", 10001),
                   ("input a b", 10001), ("program drop _all", 0)]:
    expect(c, "DoCommand", (text,), S_OK, VT_I4, code)
expect(c, "UtilIsOrvexFree", (), S_OK, VT_I4, 1, "(still running after exit)")
for text in ["Exit", "program define", "in 1/2"]:
    hr, vt, code = c.call("DoCommand", text)
    check(hr == S_OK and vt == VT_I4 and code not in (0, 10001),
          "DoCommand(%r) should run and fail, gave %r" % (text, (hr, vt, code)))

# The command's macros are expanded as in a typed line.
expect(c, "DoCommand", ('global H "$G there"',), S_OK, VT_I4, 0)
expect(c, "MacroValue", ("H",), S_OK, VT_BSTR, "hello there")

# Texts cross as UTF-8 and live as Windows-1252.
expect(c, "DoCommand", ('global U "caf\u00e9 \u20ac \u4e2d"',), S_OK, VT_I4, 0)
expect(c, "MacroValue", ("U",), S_OK, VT_BSTR, "caf\u00e9 \u20ac ?")

# Macros, scalars, stored results.
expect(c, "MacroValue", ("G",), S_OK, VT_BSTR, "hello")
expect(c, "MacroValue", ("nosuch",), S_OK, VT_BSTR, "")
expect(c, "ScalarType", ("s1",), S_OK, VT_I4, 1)
expect(c, "ScalarType", ("s2",), S_OK, VT_I4, 2)
expect(c, "ScalarType", ("nosuch",), S_OK, VT_I4, 0)
expect(c, "ScalarNumeric", ("s1",), S_OK, VT_R8, 2.5)
expect(c, "ScalarNumeric", ("s2",), E_INVALIDARG, VT_R8, MISSING)
expect(c, "ScalarNumeric", ("nosuch",), E_INVALIDARG, VT_R8, MISSING)
expect(c, "ScalarString", ("s2",), S_OK, VT_BSTR, "txt")
expect(c, "ScalarString", ("s1",), E_INVALIDARG, VT_NULL, None)
expect(c, "ScalarString", ("nosuch",), E_INVALIDARG, VT_NULL, None)
expect(c, "QvReturnType", ("r(N)",), S_OK, VT_I4, 1)
expect(c, "QvReturnNumeric", ("r(N)",), S_OK, VT_R8, 5.0)
expect(c, "QvReturnNumeric", ("r(mean)",), S_OK, VT_R8, 3.0)
expect(c, "QvReturnString", ("r(N)",), S_OK, VT_BSTR, "5")
expect(c, "QvReturnNumeric", ("r(nosuch)",), S_OK, VT_R8, MISSING)
expect(c, "QvReturnType", ("c(version)",), S_OK, VT_I4, 1)
expect(c, "QvReturnType", ("c(os)",), S_OK, VT_I4, 2)
expect(c, "QvReturnType", ("c(nosuch)",), S_OK, VT_I4, 0)
expect(c, "QvReturnString", ("c(os)",), S_OK, VT_BSTR, "Unix")
expect(c, "QvReturnString", ("c(version)",), E_INVALIDARG, VT_NULL, None)
expect(c, "QvReturnString", ("c(nosuch)",), E_INVALIDARG, VT_NULL, None)
expect(c, "QvReturnNumeric", ("c(N)",), S_OK, VT_R8, 5.0)
expect(c, "QvReturnNumeric", ("c(os)",), S_OK, VT_R8, MISSING)
expect(c, "DoCommand", ("regress y x",), S_OK, VT_I4, 0)
expect(c, "QvReturnType", ("e(cmd)",), S_OK, VT_I4, 2)
expect(c, "QvReturnString", ("e(cmd)",), S_OK, VT_BSTR, "regress")
expect(c, "QvReturnType", ("e(b)",), S_OK, VT_I4, 3)
expect(c, "QvReturnString", ("e(b)",), S_OK, VT_BSTR, "matrix")
expect(c, "QvReturnNumeric", ("e(N)",), S_OK, VT_R8, 5.0)
expect(c, "QvReturnType", ("e(N",), S_OK, VT_I4, 0, "(no closing parenthesis)")
expect(c, "QvReturnString", ("e(nosuch)",), S_OK, VT_BSTR, "")

# Matrices: e(b) of y = 3x - 2 is exactly (3, -2).
hr, vt, b = c.call("MatrixData", "e(b)")
check(hr == S_OK and vt == VT_ARRAY | VT_R8 and len(b) == 2 and abs(b[0] - 3) < 1e-12
      and abs(b[1] + 2) < 1e-12, "MatrixData(e(b)) gave %r" % ((hr, vt, b),))
expect(c, "MatrixColNames", ("e(b)",), S_OK, VT_ARRAY | VT_BSTR, ["x", "_cons"])
expect(c, "MatrixRowDim", ("e(V)",), S_OK, VT_I4, 2)
expect(c, "MatrixColDim", ("e(V)",), S_OK, VT_I4, 2)
expect(c, "MatrixData", ("A",), S_OK, VT_ARRAY | VT_R8, [1.0, 2.0, 3.0, 4.0])
expect(c, "MatrixDataAsVariants", ("A",), S_OK, VT_ARRAY | VT_VARIANT,
       [(VT_R8, 1.0), (VT_R8, 2.0), (VT_R8, 3.0), (VT_R8, 4.0)])
expect(c, "MatrixRowNames", ("A",), S_OK, VT_ARRAY | VT_BSTR, ["a", "b"])
expect(c, "MatrixColNames", ("A",), S_OK, VT_ARRAY | VT_BSTR, ["c1", "c2"])
expect(c, "MatrixRowNamesAsVariants", ("A",), S_OK, VT_ARRAY | VT_VARIANT,
       [(VT_BSTR, "a"), (VT_BSTR, "b")])
expect(c, "MatrixColNamesAsVariants", ("A",), S_OK, VT_ARRAY | VT_VARIANT,
       [(VT_BSTR, "c1"), (VT_BSTR, "c2")])
expect(c, "DoCommand", ("matrix R = A*2",), S_OK, VT_I4, 0)
for method, empty in [("MatrixData", (VT_EMPTY, None)), ("MatrixRowNames", (VT_EMPTY, None))]:
    expect(c, method, ("nosuch",), E_FAIL, *empty)
expect(c, "MatrixRowDim", ("nosuch",), E_FAIL, VT_I4, -1)
expect(c, "MatrixColDim", ("r(nosuch)",), E_FAIL, VT_I4, -1)

# Variable data.
expect(c, "VariableData", (1, 1, 5), S_OK, VT_ARRAY | VT_R8, [1.0, 2.0, 3.0, 4.0, 5.0])
expect(c, "VariableData", (3, 2, 3), S_OK, VT_ARRAY | VT_BSTR, ["a2", "a3"])
expect(c, "VariableDataAsVariants", (1, 4, 5), S_OK, VT_ARRAY | VT_VARIANT, [(VT_R8, 4.0), (VT_R8, 5.0)])
expect(c, "VariableDataAsVariants", (3, 1, 1), S_OK, VT_ARRAY | VT_VARIANT, [(VT_BSTR, "a1")])
for args in [(4, 1, 5), (0, 1, 5), (1, 0, 5), (1, 1, 6), (1, 3, 2)]:
    expect(c, "VariableData", args, E_INVALIDARG, VT_EMPTY, None)
expect(c, "VariableDataFromName", ("y", 1, 2), S_OK, VT_ARRAY | VT_R8, [1.0, 4.0])
expect(c, "VariableDataFromNameAsVariants", ("s", 5, 5), S_OK, VT_ARRAY | VT_VARIANT, [(VT_BSTR, "a5")])
expect(c, "VariableDataFromName", ("nosuch", 1, 2), E_INVALIDARG, VT_EMPTY, None)
expect(c, "VariableDataFromName", ("x", Typed(19, 1), 9), E_INVALIDARG, VT_EMPTY, None)
expect(c, "VariablesData", (1, 2, 3, 2), S_OK, VT_ARRAY | VT_VARIANT,
       [(VT_EMPTY, None), (VT_EMPTY, None)], "(start after end)")
expect(c, "VariablesData", (2, 1, 1, 5), E_INVALIDARG, VT_EMPTY, None)
hr, vt, all_data = c.call("VariablesAllData", 0, 0)
check(hr == S_OK and vt == VT_ARRAY | VT_VARIANT and len(all_data) == 3
      and list(all_data[0][1]) == [1.0, 2.0, 3.0, 4.0, 5.0]
      and list(all_data[1][1]) == [1.0, 4.0, 7.0, 10.0, 13.0]
      and all_data[2] == (VT_ARRAY | VT_BSTR, ["a1", "a2", "a3", "a4", "a5"]),
      "VariablesAllData(0, 0) gave %r" % ((hr, vt, all_data),))
hr, vt, d = c.call("VariablesAllDataAsVariants", 2, 3)
check(hr == S_OK and d[0] == (VT_ARRAY | VT_VARIANT, [(VT_R8, 2.0), (VT_R8, 3.0)])
      and d[2] == (VT_ARRAY | VT_VARIANT, [(VT_BSTR, "a2"), (VT_BSTR, "a3")]),
      "VariablesAllDataAsVariants(2, 3) gave %r" % ((hr, vt, d),))
hr, vt, d = c.call("VariablesDataAsVariants", 2, 2, 1, 1)
check((hr, vt, d) == (S_OK, VT_ARRAY | VT_VARIANT, [(VT_ARRAY | VT_VARIANT, [(VT_R8, 1.0)])]),
      "VariablesDataAsVariants gave %r" % ((hr, vt, d),))

# The variable tables.
expect(c, "QvVariableIndex", ("y",), S_OK, VT_I4, 2)
expect(c, "QvVariableIndex", ("nosuch",), S_OK, VT_I4, -111)
expect(c, "QvVariableIndex", ("1bad",), S_OK, VT_I4, -198)
expect(c, "QvVariableIndex", ("a-b",), S_OK, VT_I4, -198)
expect(c, "QvVariableIndex", ("(e)",), S_OK, VT_I4, -198, "(the estimation-sample marker)")
expect(c, "VariableType", ("(e)",), S_OK, VT_UI1, 0, "(the estimation-sample marker)")
expect(c, "VariableLabel", ("x",), S_OK, VT_BSTR, "The x")
expect(c, "VariableLabel", ("y",), S_OK, VT_BSTR, "")
expect(c, "VariableLabel", ("nosuch",), S_OK, VT_NULL, None)
expect(c, "VariableLabelArray", (), S_OK, VT_ARRAY | VT_BSTR, ["The x", "", ""])
expect(c, "VariableLabelAsVariants", (), S_OK, VT_ARRAY | VT_VARIANT,
       [(VT_BSTR, "The x"), (VT_BSTR, ""), (VT_BSTR, "")])
expect(c, "QvVariableName", (3,), S_OK, VT_BSTR, "s")
expect(c, "QvVariableName", (0,), E_INVALIDARG, VT_NULL, None)
expect(c, "QvVariableName", (4,), E_INVALIDARG, VT_NULL, None)
expect(c, "VariableNameArray", (), S_OK, VT_ARRAY | VT_BSTR, ["x", "y", "s"])
expect(c, "VariableNameAsVariants", (), S_OK, VT_ARRAY | VT_VARIANT,
       [(VT_BSTR, "x"), (VT_BSTR, "y"), (VT_BSTR, "s")])
expect(c, "VariableType", ("x",), S_OK, VT_UI1, 254)
expect(c, "VariableType", ("s",), S_OK, VT_UI1, 5)
expect(c, "VariableType", ("nosuch",), S_OK, VT_UI1, 0)
expect(c, "VariableTypeArray", (), S_OK, VT_ARRAY | VT_UI1, [254, 254, 5])
expect(c, "VariableTypeAsVariants", (), S_OK, VT_ARRAY | VT_VARIANT,
       [(VT_UI1, 254), (VT_UI1, 254), (VT_UI1, 5)])
expect(c, "VariableValLabel", (1,), S_OK, VT_BSTR, "yn")
expect(c, "VariableValLabel", (2,), S_OK, VT_BSTR, "")
expect(c, "VariableValLabel", (9,), E_INVALIDARG, VT_NULL, None)
expect(c, "VariableValLabelArray", (), S_OK, VT_ARRAY | VT_BSTR, ["yn", "", ""])
expect(c, "VariableValLabelAsVariants", (), S_OK, VT_ARRAY | VT_VARIANT,
       [(VT_BSTR, "yn"), (VT_BSTR, ""), (VT_BSTR, "")])

# Value labels.
expect(c, "VariableValLabelCount", ("yn",), S_OK, VT_I4, 3)
expect(c, "VariableValLabelCount", ("",), S_OK, VT_I4, -1)
expect(c, "VariableValLabelCount", ("nosuch",), S_OK, VT_I4, -1)
expect(c, "VariableValLabelForValue", ("yn", 7), S_OK, VT_BSTR, "seven")
expect(c, "VariableValLabelForValue", ("yn", 3), S_OK, VT_NULL, None)
expect(c, "VariableValLabelForValue", ("nosuch", 1), S_OK, VT_NULL, None)
expect(c, "VariableValLabelLabelArray", ("yn",), S_OK, VT_ARRAY | VT_BSTR, ["yes", "no", "seven"])
expect(c, "VariableValLabelLabelAsVariants", ("yn",), S_OK, VT_ARRAY | VT_VARIANT,
       [(VT_BSTR, "yes"), (VT_BSTR, "no"), (VT_BSTR, "seven")])
expect(c, "VariableValLabelValueArray", ("yn",), S_OK, VT_ARRAY | VT_I4, [1, 2, 7])
expect(c, "VariableValLabelValueAsVariants", ("yn",), S_OK, VT_ARRAY | VT_VARIANT,
       [(VT_I4, 1), (VT_I4, 2), (VT_I4, 7)])
for method in ["VariableValLabelLabelArray", "VariableValLabelLabelAsVariants",
               "VariableValLabelValueArray", "VariableValLabelValueAsVariants"]:
    for name in ["", "nosuch"]:
        expect(c, method, (name,), E_INVALIDARG, VT_EMPTY, None)

# Utilities.
for x, want in [(MISSING, -1), (missing_letter("a"), -1), (missing_letter("z"), -1),
                (8.98e307, 0), (float("nan"), 0), (0.0, 0), (-MISSING, 0)]:
    expect(c, "UtilIsQvMissingValue", (x,), S_OK, VT_BOOL, want, "(%r)" % x)
expect(c, "UtilGetQvMissingValue", (), S_OK, VT_R8, MISSING)
for mode in [2, 0, 1, 0]:
    expect(c, "UtilShowOrvex", (Typed(VT_UI2, mode),), S_OK, VT_EMPTY, None)
expect(c, "DoCommand", ("capture error 459",), S_OK, VT_I4, 0)
expect(c, "UtilOrvexErrorCode", (), S_OK, VT_I4, 459)
expect(c, "UtilIsOrvexFree", (), S_OK, VT_I4, 1)

# DoCommandAsync queues an echoed line; OnFinish follows once it has run.
expect(c, "DoCommandAsync", ("display 6*7",), S_OK, VT_I4, 0)
expect(c, "UtilIsOrvexFreeEvent", (), S_OK, VT_EMPTY, None)
expect(c, "UtilIsOrvexFreeEvent", (), S_OK, VT_EMPTY, None)
check(c.wait_event() == (1, (VT_I4, 1)), "first OnFinish(1)")
check(c.wait_event() == (1, (VT_I4, 1)), "second OnFinish(1)")
expect(c, "QvVariableIndex", ("x",), S_OK, VT_I4, 1, "(after the events)")

# Break from the client while a queued do-file loops: requests are served from
# the poll routine meanwhile, DoCommand is told to retry later.
with open(os.path.join(work, "spin.do"), "w") as f:
    f.write("global SPUN 0\nforvalues i = 1/100000000 {\n    global SPUN `i'\n}\n")
expect(c, "DoCommandAsync", ("do spin.do",), S_OK, VT_I4, 0)
deadline = time.time() + 30
while time.time() < deadline and c.call("MacroValue", "SPUN")[2] in ("", "0"):
    time.sleep(0.01)
expect(c, "UtilIsOrvexFree", (), S_OK, VT_I4, 0, "(while the loop runs)")
expect(c, "DoCommand", ("display 1",), RETRYLATER, VT_I4, -1, "(while the loop runs)")
# Lines queued behind the running command fill the type-ahead ring: each goes
# in whole or is refused whole (retry later), never cut.
queued = [c.call("DoCommandAsync", 'global Q%d "%s"' % (i, "q" * 8000)) for i in range(30)]
taken = [i for i, r in enumerate(queued) if r == (S_OK, VT_I4, 0)]
refused = [i for i, r in enumerate(queued) if r == (RETRYLATER, VT_I4, -1)]
check(taken and refused and taken == list(range(len(taken))) and len(taken) + len(refused) == 30,
      "queued lines against a full ring: %r" % [r[:1] for r in queued])
expect(c, "UtilIsOrvexFreeEvent", (), S_OK, VT_EMPTY, None)
spun = int(c.call("MacroValue", "SPUN")[2])
expect(c, "UtilSetOrvexBreak", (), S_OK, VT_EMPTY, None)
check(c.wait_event() == (1, (VT_I4, 1)), "OnFinish(1) after the Break")
spun_end = int(c.call("MacroValue", "SPUN")[2])
check(0 < spun <= spun_end < 100000000, "the loop stopped early (%d, %d)" % (spun, spun_end))
expect(c, "UtilIsOrvexFree", (), S_OK, VT_I4, 1, "(after the Break)")
# A Break asked for while nothing runs does not stop the next command.
expect(c, "UtilSetOrvexBreak", (), S_OK, VT_EMPTY, None)
expect(c, "DoCommand", ("count",), S_OK, VT_I4, 0, "(after a Break while idle)")
for i in range(30):
    want = "q" * 8000 if i in taken else ""
    got = c.call("MacroValue", "Q%d" % i)
    check(got == (S_OK, VT_BSTR, want), "queued line %d ran whole or not at all (%d characters)"
          % (i, len(got[2] or "")))

# Requests that are not understood are answered with the dispatch's codes.
check(c.call(52)[0] == 0x80020003, "an unknown method number")
check(c.call("QvVariableName", "1")[0] == 0x80020005, "a text for an index")
check(c.call("ScalarNumeric")[0] == 0x8002000E, "a missing argument")

status = c.close()
check(status == 0, "exit status %d after close, expected 0 (%s)" % (status, c.stderr))
session = open(out_path).read()
check(". display 6*7\n42\n" in session, "the queued line was echoed and run:\n" + session[-2000:])
check("--Break--" in session, "the loop ended with --Break--")

# ---- standard input and the connection are served together ----
c = Client(orvex, cwd=work, stdin=subprocess.PIPE)
expect(c, "MacroValue", ("TYPED",), S_OK, VT_BSTR, "", "(before any input)")
c.proc.stdin.write(b'global TYPED "from stdin"\n')
c.proc.stdin.flush()
deadline = time.time() + 30
while time.time() < deadline and c.call("MacroValue", "TYPED")[2] == "":
    time.sleep(0.01)
expect(c, "MacroValue", ("TYPED",), S_OK, VT_BSTR, "from stdin")
c.proc.stdin.close()
expect(c, "UtilIsOrvexFree", (), S_OK, VT_I4, 1, "(standard input ended, the connection still served)")
check(c.close() == 0, "exit status after standard input and the connection ended")

# ---- closing the connection while a command runs ends the program too ----
c = Client(orvex, cwd=work)
expect(c, "DoCommandAsync", ("do spin.do",), S_OK, VT_I4, 0)
deadline = time.time() + 30
while time.time() < deadline and c.call("MacroValue", "SPUN")[2] in ("", "0"):
    time.sleep(0.01)
status = c.close()
check(status == 0, "exit status %r after a close during a command" % status)

# ---- a queued exit ends the program like a typed one ----
c = Client(orvex, cwd=work)
expect(c, "DoCommandAsync", ("exit",), S_OK, VT_I4, 0)
try:
    status = c.proc.wait(30)
except subprocess.TimeoutExpired:
    status = None
check(status == 0, "exit status %r after a queued exit" % status)
c.close()

print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
