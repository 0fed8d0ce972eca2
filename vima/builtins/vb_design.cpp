// Stage computations shared by the design-based variance kernels.
#include "vima/builtins/vb_design.h"

#include <algorithm>
#include <cmath>

#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

namespace {

const double DSG_TOL = 1e-7;   // relative tolerance of values that must agree

}  // namespace

bool vb_dsg_in::load(value_object* v, bool window)
{
    rows = v->rows;
    cols = v->cols;
    // Clearing src resets an earlier windowed load, so that at() and row() index p directly.
    src = nullptr;
    if (!vm_is_view(v)) {
        // No copy is made, so v must outlive the reads through p.
        p = vm_reals(v);
        rs = cols;
        cs = 1;
        return true;
    }
    // A window of 10000 rows by 3 columns holds 4096 * 3 elements instead of 30000.
    const int64_t r = window ? std::min<int64_t>(WINDOW_ROWS, rows) : rows;
    if (!copy.alloc((size_t)(r * cols))) {
        vm_set_error(VM_E_NOMEM);
        return false;
    }
    p = copy.p;
    // The copy is stored by columns, as the view delivers them, so the steps swap roles.
    rs = 1;
    cs = r;
    if (window) {
        src = v;
        // An empty window makes the first at() or row() call fill it.
        w0 = w1 = 0;
        return true;
    }
    for (int j = 0; j < cols; ++j) vm_view_get_col(v, j, 0, rows, copy.p + (int64_t)j * rows);
    return true;
}

void vb_dsg_in::fill(int64_t i) const
{
    // Windows start at multiples of 4096: row 5000 loads from 4096 up to at most 8192. The buffer
    // is reused, so a pointer obtained from row() earlier then sees other rows.
    w0 = i - i % WINDOW_ROWS;
    w1 = std::min<int64_t>(w0 + WINDOW_ROWS, rows);
    for (int j = 0; j < cols; ++j) vm_view_get_col(src, j, w0, w1 - w0, copy.p + (int64_t)j * cs);
}

// The 1 keeps the divisor nonzero at ref = 0; ref must lie above -1 for the divisor to be
// positive.
bool vb_dsg_differs(double x, double ref) { return std::fabs(x - ref) / (ref + 1) > DSG_TOL; }

bool vb_dsg_fpc(double f, double n, double* factor, double* frac)
{
    // Exactly 1 counts as a rate and makes the factor 0. With f = 100 and n = 20 the factor is
    // multiplied by 0.8 and the fraction is 0.2.
    if (f > 1) {
        if (f < n) return false;
        *factor *= 1 - n / f;
        *frac = n / f;
    } else {
        *factor *= 1 - f;
        *frac = f;
    }
    return true;
}

void vb_dsg_outer_add(double* S, int K, const double* t, double c, const double* centre)
{
    // The negated test also turns away a NaN weight.
    if (!(c > 0)) return;
    for (int k = 0; k < K; ++k) {
        // The weight c enters here once, so the inner loop multiplies by the plain deviation.
        const double dk = c * (t[k] - centre[k]);
        if (dk == 0) continue;
        double* row = &S[(size_t)k * K];
        for (int l = k; l < K; ++l) row[l] += dk * (t[l] - centre[l]);
    }
}

void vb_dsg_stage_add(double* V, const double* S, int K, int mode, bool singleton_seen, double nstrata,
                      double ncertain, double nsingle)
{
    if (mode == 0 && singleton_seen) return;
    double scale = 1;
    if (mode == 2 && nsingle > 0) {
        const double a = nstrata - ncertain;
        // Returning here also keeps the divisor below positive: 10 strata with 2 certain and 2
        // single give 8 / 6.
        if (nsingle >= a) return;
        scale = a / (a - nsingle);
    }
    for (int k = 0; k < K; ++k)
        for (int l = k; l < K; ++l) V[(size_t)k * K + l] += scale * S[(size_t)k * K + l];
}

void vb_dsg_put_sym(value_object* v, const double* m, int K, bool zero, double s)
{
    double* d = vm_reals(v);
    for (int k = 0; k < K; ++k)
        for (int l = k; l < K; ++l) {
            // With zero set, m is not read at all.
            const double y = zero ? 0.0 : s * m[(size_t)k * K + l];
            d[(size_t)k * K + l] = y;
            d[(size_t)l * K + k] = y;
        }
}
