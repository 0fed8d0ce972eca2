// The running line and running mean of the lowess smoother.
#include "stats/lowess/lowess.h"

#include <algorithm>
#include <cmath>

#include "kernel/base/missing.h"
#include "kernel/base/poll.h"

namespace {

// Smooths y over x with a window of up to k neighbours on each side of every point. lowess_fit
// refits each window from scratch, and tricube supplies the weights when weighting is on. Near the
// ends the window is cut short rather than shifted, so the first point uses at most k + 1 values.
// The scale factor in tricube cancels in both quotients.
double tricube(double u)
{
    if (is_missing(u)) return MISSING_DOT;
    const double a = std::fabs(u);
    if (!(a < 1)) return 0;
    const double t = 1 - a * a * a;
    return 0.864197530864197 * t * t * t;
}

}  // namespace

int lowess_fit(const double* x, const double* y, int64_t n, int64_t k, bool mean, bool weighted,
               double* fit)
{
    for (int64_t i = 0; i < n; i++) {
        if (int rc = poll_step()) return rc;
        const int64_t lo = std::max<int64_t>(0, i - k), hi = std::min<int64_t>(n - 1, i + k);
        const double x0 = x[i];
        double r;
        if (lo == hi) {
            r = mean ? y[lo] : MISSING_DOT;
        } else {
            // The factor keeps the farthest neighbour just inside the kernel: its |u| is about
            // 0.9999, so its weight is tiny but not zero.
            const double h = 1.0001 * std::max(x0 - x[lo], x[hi] - x0);
            // The running mean turns to uniform weights for a window without spread.
            const bool w_on = weighted && !(mean && h < 1e-30);
            if (mean) {
                double sw = 0, swy = 0;
                for (int64_t u = lo; u <= hi; u++) {
                    const double w = w_on ? tricube((x[u] - x0) / h) : 1.0;
                    sw += w;
                    swy += w * y[u];
                }
                r = swy / sw;
            } else {
                double s0 = 0, s1 = 0, s2 = 0, sy = 0, sdy = 0;
                for (int64_t u = lo; u <= hi; u++) {
                    const double w = w_on ? tricube((x[u] - x0) / h) : 1.0;
                    const double d = x[u] - x0;
                    s0 += w;
                    s1 += w * d;
                    s2 += w * d * d;
                    sy += w * y[u];
                    sdy += w * d * y[u];
                }
                // As d is measured from x0, the intercept of the weighted least-squares line is
                // the fitted value at x0.
                r = (s2 * sy - s1 * sdy) / (s0 * s2 - s1 * s1);
            }
        }
        // A window whose line is undefined (no spread in x) gives missing.
        fit[i] = r < MISSING_DOT ? r : MISSING_DOT;
    }
    return 0;
}
