// Kernel density estimation: the eight kernels and the weighted sums of
// kernel values (or of their squares) at a set of evaluation points.
#pragma once

#include <cstdint>

typedef double (*kde_kernel_fn)(double u);

// Kernels in option order: 0 epanechnikov, 1 biweight, 2 cosine, 3 gaussian,
// 4 parzen, 5 rectangle, 6 triangle, 7 epan2. Each gives "." for a missing u.
enum { KDE_KERNELS = 8 };
kde_kernel_fn kde_kernel(int which);

// out[j] = sum_i w_i K((y_i - at_j) / h) / D (squared kernel values with
// squared), "." where at_j is missing; no term when h is not above 0. w may
// be null (weights 1). 0 or the Break code.
int kde_eval(kde_kernel_fn K, bool squared, const double* y, const double* w, int64_t n, double h,
             double D, const double* at, int64_t N, double* out);
