#!/usr/bin/python3
"""Writes num_oracle.do: the elementwise scalar functions, sums and
compensated sums of Vima checked against values computed here with
Python's math and cmath modules, scipy.special and math.fsum (the exact
rounded sum the compensated forms should reach)."""
import cmath
import math
import os

from scipy import special

REAL = [
    ("sqrt", 2.0, math.sqrt), ("sqrt", 1e-300, math.sqrt),
    ("exp", 1.5, math.exp), ("exp", -700.25, math.exp), ("exp", 709.0, math.exp),
    ("ln", 10.0, math.log), ("log", 1e-300, math.log),
    ("factorial", 20, lambda x: float(math.factorial(x))),
    ("factorial", 167, lambda x: float(math.factorial(x))),
    ("lnfactorial", 1000, lambda x: math.lgamma(x + 1)),
    ("sin", 1.0, math.sin), ("cos", 2.5, math.cos), ("tan", 0.7, math.tan),
    ("sinh", 3.0, math.sinh), ("cosh", -3.0, math.cosh),
    ("asinr", 0.3, math.asin), ("acosr", -0.6, math.acos), ("atanr", 7.0, math.atan),
    ("asinhr", -2.0, math.asinh), ("acoshr", 4.0, math.acosh),
    ("lngamma", 0.5, math.lgamma), ("lngamma", 100.5, math.lgamma),
    ("lngamma", -2.5, lambda x: float(special.gammaln(x))),
]
COMPLEX = [
    ("sqrt", complex(-4, 0)), ("sqrt", complex(3, 4)), ("exp", complex(1, 2)),
    ("ln", complex(-1, 1)), ("sin", complex(1, 1)), ("cos", complex(0.5, -2)),
    ("tan", complex(0.3, 0.4)), ("sinh", complex(1, -1)), ("cosh", complex(2, 0.5)),
]
CFN = {"sqrt": cmath.sqrt, "exp": cmath.exp, "ln": cmath.log, "sin": cmath.sin,
       "cos": cmath.cos, "tan": cmath.tan, "sinh": cmath.sinh, "cosh": cmath.cosh}


def lit(x):
    return repr(float(x))


def clit(z):
    return "(%s + %si)" % (lit(z.real), lit(z.imag)) if z.imag >= 0 else \
        "(%s - %si)" % (lit(z.real), lit(-z.imag))


SUMS = [
    [0.1] * 10,
    [1e16, 1.0, -1e16, 3.5, 1e-3],
    [1.0, 1e-16, 1e-16, -1.0],
    [3.0e10, -7.25, 1.0 / 3, 2.0 / 3, -3.0e10],
]

out = [
    "* Elementwise scalar functions and sums against num_oracle.py, which",
    "* wrote this file: relative differences below 1e-14 (complex: 1e-13);",
    "* compensated sums within one rounding of the exact sum.",
]
for name, x, f in REAL:
    out.append("vima: if (reldif(%s(%s), %s) > 1e-14) exit(9)" % (name, lit(x), lit(f(x))))
for name, z in COMPLEX:
    w = CFN[name](z)
    out.append("vima: if (abs(%s(%s) - %s) > 1e-13 * (abs(%s) + 1)) exit(9)"
               % (name, clit(z), clit(w), clit(w)))
for s in SUMS:
    row = "(" + ", ".join(lit(x) for x in s) + ")"
    out.append("vima: if (reldif(quadsum(%s), %s) > 2.3e-16) exit(9)" % (row, lit(math.fsum(s))))
    run, acc = [], []
    for x in s:
        acc.append(x)
        run.append(math.fsum(acc))
    out.append("vima: if (mreldif(quadrunningsum(%s), (%s)) > 2.3e-16) exit(9)"
               % (row, ", ".join(lit(x) for x in run)))
    out.append("vima: if (reldif(sum(%s), %s) > 1e-15 * %d) exit(9)"
               % (row, lit(sum(s)), len(s)))

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "num_oracle.do"), "w") as fh:
    fh.write("\n".join(out) + "\n")
