// Estimable-function helpers of the linear-model engines.
#include "kernel/estimation/estfun.h"

#include <cmath>

#include "kernel/base/poll.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/system/settings/settings.h"

namespace {
const double kSnapTol = 1e-7;     // relative distance below which an entry becomes an integer
const double kSnapMax = 32000;    // entries of this magnitude or more are left alone
}  // namespace

int est_matmul(double* W, const matrix_handle* A, const matrix_handle* B, int k)
{
    // Rows lie matsize apart however small k is, so columns from k on keep their old contents.
    const int ms = g_set.matsize;
    for (int i = 0; i < k; i++) {
        if (poll_step()) return g_break.pending;
        double* row = W + (size_t)i * ms;
        // The row is cleared before A and B are read for it, so W must not overlap their elements.
        for (int j = 0; j < k; j++) row[j] = 0.0;
        for (int t = 0; t < k; t++) {
            if (poll_step_inner()) return g_break.pending;
            const double a = mat_get(A, i, t);
            if (a == 0.0) continue;
            for (int j = 0; j < k; j++) row[j] += a * mat_get(B, t, j);
        }
    }
    return 0;
}

int est_snap_integers(double* W, int n)
{
    const int ms = g_set.matsize;
    // Here n is the last index, not a count as k is in est_matmul: a k by k block needs n = k - 1.
    for (int i = 0; i <= n; i++) {
        if (poll_step()) return g_break.pending;
        for (int j = 0; j <= n; j++) {
            double& x = W[(size_t)i * ms + j];
            const double ax = std::fabs(x);
            // The negated test also passes over NaN.
            if (!(ax > 0 && ax < kSnapMax)) continue;
            const double r = std::floor(ax + 0.5);
            double d = std::fabs(r - ax);
            // For 2.0000001, r is 2 and d is 1e-7 / 2 = 5e-8, so it snaps; below 0.5 r is 0 and d
            // stays absolute.
            if (r != 0) d /= r;
            if (d < kSnapTol) x = x < 0 ? -r : r;
        }
    }
    return 0;
}
