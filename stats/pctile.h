// Percentiles of a sample in value order, with or without weights.
//
// The percentile at point p of values x(1) <= ... <= x(n) with weights
// w(1..n) (all 1 without weights) and total weight W: let P = W * p / scale
// and C(i) the running sum of the weights. With i the first position whose
// C(i) >= P, the percentile is x(i) when C(i) > P, and the mean of x(i) and
// x(i+1) when C(i) == P (x(n) when i is n). Without weights this is: with
// P = n * p / scale, x(ceil P) for a fractional P, else the mean of x(P)
// and x(P + 1); the lowest value for p = 0.
#pragma once

#include <cstdint>

struct parse_ctx;

// Percentiles of the context's sample: the index variable holds at
// positions 1..count the observation numbers of the sample sorted by the
// value of var; weights are those of the context. altdef must be 0 (the
// definition above); pv holds npct points on the given scale and receives
// the values. 0, 198 for another definition, 909 without memory, or a
// weight code of wgt_value_check.
int pctile_compute(parse_ctx* ctx, int var, int index_var, int64_t count, int altdef, int npct,
                   double* pv, double scale, double total_w);

// The same over values already in order: x[0..n-1] ascending, w the weights
// (null: each 1) summing to total_w. pv in: points, out: values.
void pctile_sorted(const double* x, const double* w, int64_t n, double total_w, int npct,
                   double* pv, double scale);

// The 1-based positions in value order that the unweighted percentile at
// point p of n values reads: *lo and *hi (equal when it reads one value).
void pctile_ranks(int64_t n, double p, double scale, int64_t* lo, int64_t* hi);

// The values at the given 1-based positions of the order of a[0..n-1]
// (ranks ascending and distinct) into out, without a full sort: large
// samples through value buckets, others by repeated selection. a may be
// reordered.
void pctile_select(double* a, int64_t n, const int64_t* ranks, int nranks, double* out);
