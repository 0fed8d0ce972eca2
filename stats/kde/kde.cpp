// The kernels of density estimation and the sums over the sample.
#include "stats/kde/kde.h"

#include <cmath>

#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/expr/mathf.h"

namespace {

const double kSqrt5 = 2.23606797749979;
const double kTwoPi = 6.283185307179586;
const double kSqrtTwoPi = 2.5066282746310002;

// The support runs to the square root of 5 on either side, not to 1 as in epan2; the height at 0
// is 0.75/2.236, about 0.335.
double k_epanechnikov(double u)
{
    if (is_missing(u)) return MISSING_DOT;
    return std::fabs(u) < kSqrt5 ? (1 - u * u / 5) * 0.75 / kSqrt5 : 0;
}
double k_biweight(double u)
{
    if (is_missing(u)) return MISSING_DOT;
    return std::fabs(u) < 1 ? 0.9375 * (1 - u * u) * (1 - u * u) : 0;
}
double k_cosine(double u)
{
    if (is_missing(u)) return MISSING_DOT;
    return std::fabs(u) < 0.5 ? 1 + std::cos(kTwoPi * u) : 0;
}
double k_gaussian(double u)
{
    if (is_missing(u)) return MISSING_DOT;
    return std::exp(-0.5 * u * u) / kSqrtTwoPi;
}
double k_parzen(double u)
{
    if (is_missing(u)) return MISSING_DOT;
    const double a = std::fabs(u);
    // The two pieces meet at 0.5, where both give 1/3: 4/3 - 8*0.25*0.5 here and 0.125*8/3 below.
    if (a < 0.5) return 1.3333333333333333 - 8 * u * u * (1 - a);
    if (a < 1) return (1 - a) * (1 - a) * (1 - a) * 2.6666666666666665;
    return 0;
}
double k_rectangle(double u)
{
    if (is_missing(u)) return MISSING_DOT;
    // Rounding to 1e-8 keeps the edge stable: a distance of 0.999999999999, which division can
    // produce for a true 1, counts as 1 and gives 0.
    return std::fabs(mathf_round(u, 1e-8)) < 1 ? 0.5 : 0;
}
double k_triangle(double u)
{
    if (is_missing(u)) return MISSING_DOT;
    return std::fabs(u) < 1 ? 1 - std::fabs(u) : 0;
}
double k_epan2(double u)
{
    if (is_missing(u)) return MISSING_DOT;
    return std::fabs(u) < 1 ? (1 - u * u) * 0.75 : 0;
}

// The position is the kernel's number and has to match the order of the option words in
// kde_cmd.cpp.
const kde_kernel_fn kKernels[KDE_KERNELS] = {k_epanechnikov, k_biweight, k_cosine, k_gaussian,
                                             k_parzen,       k_rectangle, k_triangle, k_epan2};

}  // namespace

// A number outside the table gives null, which kde_eval would call unchecked.
kde_kernel_fn kde_kernel(int which) { return which >= 0 && which < KDE_KERNELS ? kKernels[which] : nullptr; }

// D is applied as given, so the caller builds the sample size or weight total and the width into
// it. With the triangle kernel, y = (1,2), at = 1, h = 1 and D = 2, the terms are 1 and 0 and the
// result is 0.5.
int kde_eval(kde_kernel_fn K, bool squared, const double* y, const double* w, int64_t n, double h,
             double D, const double* at, int64_t N, double* out)
{
    for (int64_t j = 0; j < N; j++) {
        if (int rc = poll_step()) return rc;
        if (is_missing(at[j])) {
            out[j] = MISSING_DOT;
            continue;
        }
        double g = 0;
        // A width of 0 skips the sum and so the division by h, leaving 0/D as the result.
        if (h > 0)
            for (int64_t i = 0; i < n; i++) {
                const double u = (y[i] - at[j]) / h;
                const double k = squared ? K(u) * K(u) : K(u);
                g += (w ? w[i] : 1.0) * k;
            }
        out[j] = g / D;
    }
    return 0;
}
