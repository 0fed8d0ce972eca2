#!/usr/bin/python3
"""Writes num_banded.do: the SPMATbanded*() built-ins against numpy on the
full matrices (band form: row ku + i - j, column j holds A[i, j])."""
import os

import numpy as np

rng = np.random.default_rng(112)
N = 6


def banded(kl, ku):
    a = np.round(rng.normal(size=(N, N)), 2)
    i, j = np.indices((N, N))
    a[(i - j > kl) | (j - i > ku)] = 0
    return a


def band_form(a, kl, ku):
    b = np.zeros((kl + ku + 1, N))
    for i in range(N):
        for j in range(N):
            if -ku <= i - j <= kl:
                b[ku + i - j, j] = a[i, j]
    return b


def vmat(a):
    return "(" + " \\ ".join(", ".join(repr(float(v)) for v in row) for row in a) + ")"


A, (kla, kua) = banded(2, 1), (2, 1)
B, (klb, kub) = banded(1, 2), (1, 2)
out = ["* SPMATbanded*() against num_banded_cases.py (numpy on the full",
       "* matrices), which wrote this file; then shapes and bandwidths.",
       "vima: A = " + vmat(A),
       "vima: B = " + vmat(B),
       "vima: bA = SPMATbandedmake(A, %d, %d); bB = SPMATbandedmake(B, %d, %d)" % (kla, kua, klb, kub),
       "vima: if (bA != %s) exit(9)" % vmat(band_form(A, kla, kua)),
       "vima: if (SPMATbandedunmake(bA, %d, %d) != A) exit(9)" % (kla, kua)]
kl, ku = min(kla + klb, N - 1), min(kua + kub, N - 1)
out.append("vima: if (mreldif(SPMATbandedmult(bA, %d, %d, bB, %d, %d), %s) > 1e-14) exit(9)"
           % (kla, kua, klb, kub, vmat(band_form(A @ B, kl, ku))))
w = min(kla + kua, N - 1)
out.append("vima: if (mreldif(SPMATbandedcross(bA, %d, %d), %s) > 1e-14) exit(9)"
           % (kla, kua, vmat(band_form(A.T @ A, w, w))))
kl, ku = max(kla, klb), max(kua, kub)
out.append("vima: if (SPMATbandedplus(bA, %d, %d, bB, %d, %d) != %s) exit(9)"
           % (kla, kua, klb, kub, vmat(band_form(A + B, kl, ku))))
out.append("vima: if (SPMATbandedminus(bA, %d, %d, bB, %d, %d) != %s) exit(9)"
           % (kla, kua, klb, kub, vmat(band_form(A - B, kl, ku))))
out.append("vima: if (reldif(SPMATbandedtrace(bA, %d, %d), %r) > 1e-15) exit(9)" % (kla, kua, float(np.trace(A))))
out.append("vima: if (reldif(SPMATbandedtracemult(bA, %d, %d, bB, %d, %d), %r) > 1e-14) exit(9)"
           % (kla, kua, klb, kub, float(np.trace(A @ B))))
out += r"""vima: T = bA; _SPMATbandedtranspose(T, 2, 1); if (SPMATbandedunmake(T, 1, 2) != A') exit(9)
vima: _SPMATbandedtranspose(T, 1, 2); if (T != bA) exit(9)
vima: if (SPMATbandedtracemult(bA, 2, 1, J(1, 6, 1), 0, 0) != SPMATbandedtrace(bA, 2, 1)) exit(9)
vima: if (SPMATbandedmake((1, 2, 3 \ 4, 5, 6 \ 7, 8, 9), 0, 0) != (1, 5, 9)) exit(9)
vima: if (SPMATbandedmake((1, 2, 3 \ 4, 5, 6 \ 7, 8, 9), 2, 2) != (0, 0, 3 \ 0, 2, 6 \ 1, 5, 9 \ 4, 8, 0 \ 7, 0, 0)) exit(9)
vima: L = SPMATbandedmake((1, 0, 0 \ 2, 3, 0 \ 0, 4, 5), 1, 0); if (rows(SPMATbandedcross(L, 1, 0)) != 3) exit(9)
capture vima: SPMATbandedmake(A, 6, 0)
if !(_rc == 3200) error 9
capture vima: SPMATbandedmake(A, ., 0)
if !(_rc == 3200) error 9
capture vima: SPMATbandedmake(A, (1, 2), 0)
if !(_rc == 3204) error 9
capture vima: SPMATbandedunmake(bA, 1, 1)
if !(_rc == 3200) error 9
capture vima: SPMATbandedtrace(bA, 1, 1)
if !(_rc == 3001) error 9
capture vima: SPMATbandedmult(bA, 2, 1, J(1, 5, 1), 0, 0)
if !(_rc == 3001) error 9
capture vima: SPMATbandedmake(A :+ 1i, 1, 1)
if !(_rc == 3253) error 9
capture vima: SPMATbandedmake("a", 0, 0)
if !(_rc == 3251) error 9
""".splitlines()
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "num_banded.do"), "w") as fh:
    fh.write("\n".join(out) + "\n")
