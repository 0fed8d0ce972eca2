// Gauss-Hermite quadrature: half of the roots by Newton's method on the
// normalised Hermite recurrence, the other half by symmetry.
#include "stats/xtquad/gauss_hermite.h"

#include <cmath>

#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"

namespace {

// Roots are found from the largest down, each refined by Newton steps from a guess based on the
// roots before it, so the order of the loop matters. The root finder also yields the weight, the
// rule builder mirrors the half it found, and the last function copies the rule into the dataset.
const int MAX_ITER = 20;               // Newton iterations per root
const double TOLERANCE = 1e-12;        // convergence of a Newton step
const double PI_M4 = 0.7511255444649425;  // pi^(-1/4)

}  // namespace

int gauss_hermite_root(int n, double* z, double* w)
{
    std::vector<double> p((size_t)n + 3, 0.0);
    double x = *z;
    for (int it = 0; it < MAX_ITER; it++) {
        if (int rc = poll_step_inner()) return rc;
        p[1] = 0;
        p[2] = PI_M4;
        for (int j = 1; j <= n; j++)
            p[(size_t)j + 2] = x * std::sqrt(2.0 / j) * p[(size_t)j + 1] - std::sqrt((double)(j - 1) / j) * p[(size_t)j];
        // The derivative follows from the polynomial of degree n - 1. For n = 1 it is 1.0623, and
        // the weight 2 / (pp * pp) is 1.7725, the square root of pi.
        const double pp = std::sqrt(2.0 * n) * p[(size_t)n + 1];
        const double d = p[(size_t)n + 2] / pp;
        x -= d;
        if (std::fabs(d) < TOLERANCE) {
            *z = x;
            *w = 2 / (pp * pp);
            return 0;
        }
    }
    return GH_RC_NO_CONVERGENCE;
}

int gauss_hermite_rule(int n, std::vector<double>& x, std::vector<double>& w)
{
    x.assign((size_t)(n > 0 ? n : 0), 0.0);
    w.assign(x.size(), 0.0);
    const int h = (n + 1) / 2;
    double z = 0;
    for (int i = 1; i <= h; i++) {
        if (int rc = poll_step()) return rc;
        if (i == 1) z = std::sqrt(2.0 * n + 1) - 1.85575 * std::pow(2.0 * n + 1, 1.0 / -6.0);
        else if (i == 2) z = z - 1.14 * std::pow((double)n, 0.426) / z;
        else if (i == 3) z = 1.86 * z - 0.86 * x[0];
        else if (i == 4) z = 1.91 * z - 0.91 * x[1];
        else z = 2 * z - x[(size_t)i - 3];
        double wt;
        if (int rc = gauss_hermite_root(n, &z, &wt)) return rc;
        x[(size_t)i - 1] = z;
        w[(size_t)i - 1] = wt;
    }
    // For n = 5 three roots were computed, the third in the middle; entry 4 mirrors entry 2 and
    // entry 5 mirrors entry 1.
    for (int i = h + 1; i <= n; i++) {
        x[(size_t)i - 1] = -x[(size_t)(n - i)];
        w[(size_t)i - 1] = w[(size_t)(n - i)];
    }
    return 0;
}

int gauss_hermite(int n, int node_var, int weight_var)
{
    std::vector<double> x, w;
    const int rc = gauss_hermite_rule(n, x, w);
    // The roots finished before a failure (positive weights) are written too.
    for (int i = 1; i <= n; i++) {
        // Weights start at 0 and a failure skips the mirror step, so the first zero weight marks
        // the end of the finished roots.
        if (rc && !(w[(size_t)i - 1] > 0)) break;
        ds_put_num(x[(size_t)i - 1], i, ds_current, node_var);
        ds_put_num(w[(size_t)i - 1], i, ds_current, weight_var);
    }
    return rc;
}
