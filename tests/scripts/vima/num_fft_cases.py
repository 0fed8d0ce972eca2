#!/usr/bin/python3
"""Writes num_fft.do: _fft() and _invfft() against numpy.fft (the forward
transform of Vima uses the positive exponent, so it is N times
numpy.fft.ifft), and the Gauss-Legendre, -Laguerre and -Hermite nodes and
weights against numpy.polynomial and scipy.special.roots_genlaguerre."""
import os

import numpy as np
from numpy.polynomial import hermite, legendre
from scipy import special


def vrow(a):
    return "(" + ", ".join(repr(float(v)) for v in a) + ")"


def vcrow(z):
    return "C(%s, %s)" % (vrow(z.real), vrow(z.imag))


out = ["* _fft(), _invfft() and the Gaussian quadrature nodes against",
       "* num_fft_cases.py (numpy, scipy), which wrote this file."]
rng = np.random.default_rng(2026)
for n in (1, 2, 8, 16):
    z = rng.normal(size=n) + 1j * rng.normal(size=n)
    want = np.fft.ifft(z) * n
    out.append("vima: h = %s; _fft(h); if (mreldif(h, %s) > 1e-13) exit(9)" % (vcrow(z), vcrow(want)))
    out.append("vima: _invfft(h); if (mreldif(h, %s) > 1e-13) exit(9)" % vcrow(z))
# Long vectors, whose transform runs its first stages a block at a time and
# shares the work between threads: a few bins against numpy, and the round
# trip. The series is made the same way here and in the job.
for e in (15, 17):
    n = 2 ** e
    t = np.arange(1, n + 1, dtype=np.float64)
    z = np.sin(t / 7) + np.mod(t, 13) / 5 + 1j * np.cos(t / 3)
    want = np.fft.ifft(z) * n
    bins = [1, 2, 3, n // 7 * 2 + 1, n // 2, n // 2 + 1, n // 2 + 2, n - 1, n]
    out.append("vima: t = (1::%d)'; g = C(sin(t :/ 7) :+ mod(t, 13) :/ 5, cos(t :/ 3)); h = g; _fft(h)" % n)
    out.append("vima: if (mreldif(h[%s], %s) > 1e-12) exit(9)"
               % (vrow(bins), vcrow(np.array([want[b - 1] for b in bins]))))
    out.append("vima: _invfft(h); if (mreldif(h, g) > 1e-13) exit(9)")
for n in (2, 5, 20):
    x, w = legendre.leggauss(n)
    out.append("vima: if (mreldif(_gauss_legendre_nodes(%d), (%s \\ %s)) > 1e-13) exit(9)"
               % (n, vrow(x)[1:-1], vrow(w)[1:-1]))
    x, w = hermite.hermgauss(n)
    out.append("vima: if (mreldif(_gauss_hermite_nodes(%d), (%s \\ %s)) > 1e-12) exit(9)"
               % (n, vrow(x)[1:-1], vrow(w)[1:-1]))
for n, a in ((2, 0.0), (7, 0.5), (20, 2.25)):
    x, w = special.roots_genlaguerre(n, a)
    out.append("vima: if (mreldif(_gauss_laguerre_nodes(%d, %r), (%s \\ %s)) > 1e-12) exit(9)"
               % (n, a, vrow(x)[1:-1], vrow(w)[1:-1]))
# The largest rule: the weights of Gauss-Legendre add up to 2, and the
# outermost node against numpy.
x, w = legendre.leggauss(128)
out.append("vima: x = _gauss_legendre_nodes(128); if (reldif(sum(x[2, .]), 2) > 1e-13 | "
           "reldif(x[1, 128], %r) > 1e-14) exit(9)" % float(x[-1]))
out += r"""vima: h = C((0, 1, 0, 0)); _fft(h); if (mreldif(h, (1, 1i, -1, -1i)) > 1e-15) exit(9)
vima: h = C((1, 0, 0, 0)); _fft(h); if (h != C((1, 1, 1, 1))) exit(9)
vima: h = C((0, 1, 0, 0)); _fft(h); _invfft(h); if (h != C((0, 1, 0, 0))) exit(9)
vima: h = C((3 \ 1)); _fft(h); if (h != C((4 \ 2))) exit(9)
vima: h = C(7); _fft(h); if (h != C(7)) exit(9)
vima: h = C((1, ., 2, 3)); _fft(h); if (Re(h) != J(1, 4, .)) exit(9)
vima: h = J(1, 0, 0i); _fft(h); if (cols(h) != 0) exit(9)
capture vima: h = C((1, 2, 3)); _fft(h)
if !(_rc == 3200) error 9
capture vima: h = C((1, 2 \ 3, 4)); _fft(h)
if !(_rc == 3200) error 9
capture vima: h = (1, 2); _fft(h)
if !(_rc == 3252) error 9
vima: x = _gauss_hermite_nodes(9); if (mreldif(x[1, .], -x[1, 9..1]) > 1e-15 | abs(x[1, 5]) > 1e-15 | x[1, 4] >= x[1, 5]) exit(9)
capture vima: _gauss_legendre_nodes(1)
if !(_rc == 3300) error 9
capture vima: _gauss_legendre_nodes(129)
if !(_rc == 3300) error 9
capture vima: _gauss_laguerre_nodes(3, .)
if !(_rc == 3300) error 9
capture vima: _gauss_hermite_nodes((2, 3))
if !(_rc == 3204) error 9
capture vima: _gauss_hermite_nodes("2")
if !(_rc == 3253) error 9
""".splitlines()
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "num_fft.do"), "w") as fh:
    fh.write("\n".join(out) + "\n")
