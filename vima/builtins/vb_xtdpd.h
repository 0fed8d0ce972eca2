// Shared pieces of the dynamic-panel GMM kernels (vb_xtdpd_info.cpp,
// vb_xtdpd_accum.cpp): argument checks, 1-based element access and the
// block product every accumulation is made of. Every block is checked
// against its matrix before anything is written (3200), so a caller's
// wrong sizes stop the kernel instead of reaching outside a matrix.
#pragma once

#include <cstdint>

#include "vima/vm/value.h"

// Argument checks: 0, or nonzero with the code in the error slot.
// A real array (3102, 3103, 3253).
int xtdpd_real_array(const value_object* v);
// Any array (3102, 3103).
int xtdpd_array(const value_object* v);
// A real 1 x 1 array (3102, 3103, 3204, 3253); its value in *x.
int xtdpd_real_scalar(const value_object* v, double* x);
// A real vector (3102, 3103, 3253, 3201).
int xtdpd_real_vector(const value_object* v);
// A real column (3102, 3103, 3253, 3203 for more than one column).
int xtdpd_real_column(const value_object* v);
// A 1 x 1 string array (3102, 3103, 3204, 3254).
int xtdpd_string_scalar(const value_object* v);

// A matrix number as an index or count: the integer part, kept huge (and
// therefore outside any matrix) when it is missing or beyond the int range.
int64_t xtdpd_int(double x);

// Element (i, j), both 1-based, of a real array.
inline double* xtdpd_at(const value_object* v, int64_t i, int64_t j)
{
    return (double*)v->data + (i - 1) * v->cols + (j - 1);
}

// True when rows r0..r1 and columns c0..c1 (1-based, inclusive) lie inside
// v; an empty range (r1 = r0 - 1 or c1 = c0 - 1) fits wherever it starts
// no further than one past the matrix.
bool xtdpd_fits(const value_object* v, int64_t r0, int64_t r1, int64_t c0, int64_t c1);

// Resizes v to a rows x cols real array of zeros; 0, or nonzero with the
// code in the error slot.
int xtdpd_zeroed(value_object* v, int64_t rows, int64_t cols);

// The block product of the accumulations. V rows b..a, columns 1..count;
// P from row c, columns 1..d; the target Q rows e..n, columns f..g.
// zero 0 clears Q's rows e..n, columns f..g first. trans 0:
// Q[e+k, f+j] += sum over i < count of V[b+k, i+1] P[c+i, j+1];
// trans 1: Q[e+i, f+j] += sum over k = 0..a-b of V[b+k, i+1] P[c+k, j+1].
// Elements of V that are exactly 0 are skipped. Every block is checked
// first: 0, or 3200 in the error slot with nothing written.
struct xtdpd_block {
    const value_object* V;
    int64_t b, a, count;
    const value_object* P;
    int64_t c, d;
    value_object* Q;
    int64_t e, f, n, g;
    int zero, trans;
};
int xtdpd_block_product(const xtdpd_block& k);
