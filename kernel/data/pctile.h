// Percentiles of a sample in value order, with or without weights.
//
// Unweighted, at point p on a scale M (100 for percentages) of values
// x(1) <= ... <= x(n): with j = n p / M, the mean of x(j) and x(j + 1) when j
// is whole (x(n) when j >= n), else x(trunc(j) + 1). The alternative
// definition takes j = (n + 1) p / M: x(j) when whole, else the linear
// interpolation between x(trunc j) and x(trunc j + 1) (x(1) and x(n) at the
// ends). Weighted, with weights w and total weight W: the first row r whose
// running weight C reaches W p / M gives x(r); a target within 1e-7 W of a
// boundary between two rows gives the mean of their values.
#pragma once

#include <cstdint>

// Percentiles over values already in order: x[0..n-1] ascending, w the weights
// (null: each 1) summing to total_w. pv in: points (ascending when
// weighted), out: values.
void pctile_sorted(const double* x, const double* w, int64_t n, double total_w, int npct,
                   double* pv, double scale);

// The alternative definition over x[0..n-1] ascending, n >= 1.
void pctile_altdef(const double* x, int64_t n, int npct, double* pv, double scale);

// The 1-based positions in value order that the unweighted percentile at
// point p of n values reads: *lo and *hi (equal when it reads one value).
void pctile_ranks(int64_t n, double p, double scale, int64_t* lo, int64_t* hi);

// The values at the given 1-based positions of the order of a[0..n-1]
// (ranks ascending and distinct) into out, without a full sort: large
// samples through value buckets, others by repeated selection. a may be
// reordered.
void pctile_select(double* a, int64_t n, const int64_t* ranks, int nranks, double* out);
