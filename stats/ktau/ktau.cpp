// Kendall's score by one walk over the run: each observation's tie sums are
// added, then its pairs with every earlier observation.
#include "stats/ktau/ktau.h"

#include <cmath>
#include <vector>

#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"

namespace {

const double kTieTolerance = 10 * 0x1p-52;  // relative: ten times the spacing of doubles at 1

}  // namespace

int ktau_compute(int x, int y, int tx, int ty, int64_t first, int64_t last, ktau_sums* out)
{
    *out = ktau_sums{};
    if (last < first) return 0;
    const size_t m = (size_t)(last - first + 1);
    std::vector<double> xv(m), yv(m);
    for (size_t i = 0; i < m; i++) {
        xv[i] = ds_get_num(first + (int64_t)i, ds_current, x);
        yv[i] = ds_get_num(first + (int64_t)i, ds_current, y);
    }
    for (size_t i = 0; i < m; i++) {
        if (i > 0)
            if (int rc = poll_step()) return rc;
        const double t = ds_get_num(first + (int64_t)i, ds_current, tx);
        const double u = ds_get_num(first + (int64_t)i, ds_current, ty);
        out->xt += (t - 1) * (2 * t + 5);
        out->xt2 += t - 1;
        out->xt3 += (t - 1) * (t - 2);
        out->yt += (u - 1) * (2 * u + 5);
        out->yt2 += u - 1;
        out->yt3 += (u - 1) * (u - 2);
        const double xi = xv[i], yi = yv[i];
        const double ex = kTieTolerance * std::fabs(xi), ey = kTieTolerance * std::fabs(yi);
        double s = 0;
        for (size_t j = 0; j < i; j++) {
            const double dx = xv[j] - xi, dy = yv[j] - yi;
            if (std::fabs(dx) > ex && std::fabs(dy) > ey) s += dx * dy > 0 ? 1 : -1;
        }
        out->score += s;
    }
    return 0;
}
