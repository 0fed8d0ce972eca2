// GEE working-correlation moments: pair products of residuals within each
// panel, summed for the exchangeable structure, by lag for the stationary and
// autoregressive ones, and by pair of time positions for the non-stationary
// and unstructured ones.
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "stats/gee/gee.h"

namespace {

// The pair-weight sums of the observed position pairs, then the rescaling of
// each cross product by (sum of w) / (weight of the panels observing it).
void finish_unstructured(gee_moments* m, const std::vector<double>& pairw, double wsum)
{
    if (wsum == 0) return;
    const int n = m->n;
    for (int i = 0; i < n; i++)
        for (int j = 0; j <= i; j++) {
            double c = pairw[(size_t)i * n + j];
            if (c == 0) c = 1;
            m->out[(size_t)i * n + j] *= wsum / c;
        }
    for (int i = 0; i < n; i++)
        for (int j = 0; j < i; j++) m->out[(size_t)j * n + i] = m->out[(size_t)i * n + j];
}

}  // namespace

int gee_pair_moments(gee_moments* m)
{
    dataset* ds = ds_current;
    const int n = m->n;
    const int mode = m->corr == GEE_CORR_EXCHAN ? 0 : (m->corr <= GEE_CORR_ARM ? 1 : 2);
    m->scalar = 0;
    std::vector<double> pairw, v;
    if (mode == 1) {
        for (int i = 0; i < n; i++) m->out[i] = 0;
    } else if (mode == 2) {
        for (int i = 0; i < n * n; i++) m->out[i] = 0;
        pairw.assign((size_t)n * n, 0.0);
        v.assign((size_t)n, 0.0);
    }
    std::vector<int> pos;
    const int64_t N = ds_nobs();
    int64_t first = 1;
    while (first <= N) {
        if (poll_step()) return g_break.pending;
        const double g = ds_get_num(first, ds, m->panel_var);
        int64_t last = first;
        while (last < N && ds_get_num(last + 1, ds, m->panel_var) == g) last++;
        const int T = (int)(last - first + 1);
        const double w = ds_get_num(first, ds, m->w_var);
        auto e = [&](int64_t s) { return ds_get_num(s, ds, m->e_var); };
        if (mode == 0 && T >= 2) {
            double P = 0;
            for (int64_t r = first; r <= last; r++)
                for (int64_t s = r + 1; s <= last; s++) P += e(r) * e(s);
            // Without fixsing: each product times 2/(T(T-1) w), then times w.
            m->scalar += m->fixsing ? w * P : (P * 2 / ((double)T * (T - 1) * w)) * w;
        } else if (mode == 1) {
            // Lags from n on have no entry in the output and are not summed.
            const int top = m->b < n - 1 ? m->b : n - 1;
            for (int k = 0; k <= top && k < T; k++) {
                double Q = 0;
                for (int64_t s = first + k; s <= last; s++) Q += e(s - k) * e(s);
                m->out[k] += m->fixsing ? w * Q : Q / ((T - k) * w);
            }
        } else if (mode == 2) {
            m->scalar += w;
            std::fill(v.begin(), v.end(), 0.0);
            pos.assign((size_t)T, 0);
            for (int64_t s = first; s <= last; s++) {
                const double t = ds_get_num(s, ds, m->time_var);
                if (!(t >= 1 && t < n + 1)) return GEE_RC_BAD_TIME;
                const int ts = (int)t - 1;
                pos[(size_t)(s - first)] = ts;
                v[(size_t)ts] = e(s);
                for (int64_t r = first; r <= s; r++) {
                    const int tr = pos[(size_t)(r - first)];
                    const int hi = ts > tr ? ts : tr, lo = ts > tr ? tr : ts;
                    pairw[(size_t)hi * n + lo] += w;
                }
            }
            for (int i = 0; i < n; i++)
                for (int j = 0; j <= i; j++) m->out[(size_t)i * n + j] += w * v[i] * v[j];
        }
        first = last + 1;
    }
    if (mode == 2) finish_unstructured(m, pairw, m->scalar);
    return 0;
}

void gee_fill_corr(int corr, int n, int b, double rho, const double* A, int ca, double* R)
{
    auto clip = [](double x) { return x > 1 ? 1.0 : (x < -1 ? -1.0 : x); };
    for (int i = 0; i < n; i++) {
        for (int j = i; j < n; j++) {
            const int d = j - i;
            double x = 0;
            switch (corr) {
            case GEE_CORR_EXCHAN: x = rho; break;
            case GEE_CORR_STATM: x = d < b ? A[d] : 0; break;
            case GEE_CORR_ARM: x = A[d]; break;
            case GEE_CORR_NONST: x = d < b ? clip(A[(size_t)i * ca + j]) : 0; break;
            case GEE_CORR_UNSTR: x = clip(A[(size_t)i * ca + j]); break;
            default: x = 0; break;
            }
            R[(size_t)i * n + j] = R[(size_t)j * n + i] = x;
        }
        R[(size_t)i * n + i] = 1;
    }
}
