// Factor extraction by the principal methods: principal components,
// principal component factors, principal factors and iterated principal
// factors, each one symmetric eigen decomposition per pass.
#include <cmath>
#include <cstring>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/linalg.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/system/settings/settings.h"
#include "stats/factor/factor.h"
#include "stats/factor/factor_store.h"

namespace {

constexpr double kIpfConverged = 1e-8;  // ipf stops when the change measure is at most this

}  // namespace

// On entry R has 1 - psi on its diagonal; on return it holds eigenvectors. psi is updated in place
// except for pc, and Co is read only to rebuild R for ipf.
int factor_principal(factor_state* st, double* R, const double* Co, double* psi)
{
    const int d = st->p;
    const int ms = g_set.matsize;
    std::vector<double> ev((size_t)d);
    std::vector<double> ld((size_t)d * d);
    int kept = 0;
    int finished = 0;  // re-estimations done (ipf)
    for (;;) {
        int rc = poll_step();
        if (rc) return rc;
        if ((rc = mat_symeigen(R, d, ev.data()))) return rc == 1 ? RC_NOT_CONVERGED : rc;
        // Counting stops at the first eigenvalue not above the threshold, which relies on
        // descending order: 2.1, 0.7, 0.2 with mineigen 1 keeps one factor.
        kept = 0;
        while (kept < d && kept < st->requested && ev[(size_t)kept] > st->mineigen) kept++;
        for (int j = 0; j < d; j++)
            for (int q = 0; q < kept; q++) ld[(size_t)j * d + q] = R[(size_t)j * ms + q];
        // Components keep their unscaled eigenvectors and have no uniquenesses to update.
        if (st->method == FAC_PC) break;

        for (int q = 0; q < kept; q++) {
            const double s = ev[(size_t)q] < 0 ? MISSING_DOT : std::sqrt(ev[(size_t)q]);
            for (int j = 0; j < d; j++) ld[(size_t)j * d + q] *= s;
        }
        double change = 0;
        for (int j = 0; j < d; j++) {
            double h = 0;
            for (int q = 0; q < kept && ev[(size_t)q] >= 0; q++) h += ld[(size_t)j * d + q] * ld[(size_t)j * d + q];
            // The new uniqueness 1 - h minus the old one; the squares summed over the variables
            // decide convergence.
            const double diff = 1 - psi[j] - h;
            change += diff * diff;
            psi[j] = 1 - h;
        }
        if ((rc = fac_store_row("Psi", psi, d))) return rc;
        if (st->method != FAC_IPF) break;
        // The limit counts re-estimations after the first pass, so 0 gives one decomposition and 2
        // gives three.
        const bool more = st->citerate == -1 ? change > kIpfConverged : finished < st->citerate;
        if (!more) break;
        finished++;
        // The decomposition replaced R by eigenvectors, so the off-diagonal elements must come
        // back from Co before the new communalities go in.
        for (int i = 0; i < d; i++)
            for (int j = 0; j < d; j++) R[(size_t)i * ms + j] = Co[(size_t)i * ms + j];
        for (int j = 0; j < d; j++) R[(size_t)j * ms + j] = 1 - psi[j];
    }
    st->r = kept;
    st->f = kept;
    int rc = kept > 0 ? fac_store_matrix("Ld", ld.data(), d, d, kept) : 0;
    if (!rc) rc = fac_store_row("Ev", ev.data(), d);
    return rc;
}
