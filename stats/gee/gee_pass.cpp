// One GEE fitting pass: for each panel the design rows scaled by the link
// derivative and the inverse root variance, the inverted working correlation
// of the panel's time positions (kept while the pattern repeats), and the
// panel's share of the Gauss-Newton update or of the sandwich factors.
#include <cmath>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/fv/fv.h"
#include "kernel/matrix/linalg.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "stats/gee/gee.h"

namespace {

// The work of one pass.
struct pass_work {
    int ms;                        // matsize: row stride of the square arrays
    std::vector<double> X;         // panel design, T x a, stride ms
    std::vector<double> rt, v, s, c;  // working residual, variance, 1/sqrt(v), score factor
    std::vector<double> rinv;      // inverted correlation of the current pattern, stride ms
    std::vector<double> h;         // a x T, stride ms: X'R^-1
    std::vector<uint8_t> pattern;  // time positions of the last inverted pattern
    std::vector<uint8_t> marks;    // time positions of the current panel
    bool have_pattern = false;
};

int diverging()
{
    out_msg_class = OUT_ERROR;
    out_print_text("estimates diverging");
    out_newline();
    return RC_NOT_CONVERGED;
}

// The inverse of R at the panel's time positions, recomputed only when they
// differ from the previous panel's.
int panel_rinv(gee_pass* p, pass_work* w, int64_t first, int T)
{
    const int n = p->n;
    std::fill(w->marks.begin(), w->marks.end(), 0);
    for (int r = 0; r < T; r++) {
        int pos = r;
        if (p->time_var) {
            const double t = ds_get_num(first + r, ds_current, p->time_var);
            // Positions outside 1 ... n, or one taken twice, have no place in
            // the pattern or in R.
            if (!(t >= 1 && t < n + 1)) return GEE_RC_BAD_TIME;
            pos = (int)t - 1;
            if (w->marks[pos]) return GEE_RC_BAD_TIME;
        }
        w->marks[pos] = 1;
    }
    if (w->have_pattern && w->marks == w->pattern) return 0;
    w->pattern = w->marks;
    w->have_pattern = true;
    std::vector<int> at;
    for (int i = 0; i < n; i++)
        if (w->marks[i]) at.push_back(i);
    const int m = (int)at.size(), ms = w->ms;
    for (int i = 0; i < m; i++)
        for (int j = 0; j < m; j++) w->rinv[(size_t)i * ms + j] = p->R[(size_t)at[i] * n + at[j]];
    return m > 0 ? mat_invsym_sweep(w->rinv.data(), 0, m - 1, nullptr, -1) : 0;
}

int panel_accumulate(gee_pass* p, pass_work* w, int64_t first, int64_t last)
{
    if (poll_step()) return g_break.pending;
    const int T = (int)(last - first + 1);
    if (T > p->n) return rc_message(RC_TOO_MANY_VALUES);
    int rc = panel_rinv(p, w, first, T);
    if (rc) return rc;
    const int a = p->a, k = p->k, ms = w->ms;
    dataset* ds = ds_current;
    double* X = w->X.data();
    for (int r = 0; r < T; r++) {
        const int64_t i = first + r;
        for (int j = 0; j < k; j++) X[(size_t)r * ms + j] = fv_value_at(p->ctx, j, i);
        if (p->constant) X[(size_t)r * ms + k] = 1;
    }
    // The link step: the mean into the mean variable, the rows scaled by D.
    for (int r = 0; r < T; r++) {
        const int64_t i = first + r;
        const double eta = ds_get_num(i, ds, p->mean_var);
        const double N = ds_get_num(i, ds, p->trials_var);
        double mu = 0, D = 0, c = 0;
        if (!gee_link(p->link, p->family, eta, N, p->alpha, p->power, &mu, &D, &c)) return diverging();
        if (p->link != GEE_LINK_IDENTITY) {
            ds_put_num(mu, i, ds, p->mean_var);
            for (int j = 0; j < k; j++) X[(size_t)r * ms + j] *= D;
            if (p->constant) X[(size_t)r * ms + k] = D;
        }
        w->c[r] = c;
        const double y = ds_get_num(i, ds, p->y_var);
        double rt = y - mu;
        if (!p->dispersion)
            for (int j = 0; j < a; j++) rt += p->b1[j] * X[(size_t)r * ms + j];
        w->rt[r] = rt;
        if (p->family == GEE_FAM_GAUSS) {
            w->v[r] = w->s[r] = 1;
        } else {
            w->v[r] = gee_variance(p->family, mu, N, p->alpha);
            w->s[r] = w->v[r] < 0 ? 1 / MISSING_DOT : 1 / std::sqrt(w->v[r]);
            for (int j = 0; j < a; j++) X[(size_t)r * ms + j] *= w->s[r];
            w->rt[r] *= w->s[r];
        }
    }
    if (poll_step()) return g_break.pending;
    const double w0 = ds_get_num(first, ds, p->weight_var);
    if (p->dispersion) {
        double ss = 0;
        for (int r = 0; r < T; r++) ss += w->rt[r] * w->rt[r];
        p->phi += w0 * ss / T;
    }
    // h = X'R^-1 (X' itself for the independent structure outside robust).
    double* h = w->h.data();
    const bool identity = p->corr == GEE_CORR_INDEP && !(p->dispersion && p->robust);
    for (int j = 0; j < a; j++)
        for (int s = 0; s < T; s++) {
            double sum = 0;
            if (identity) {
                sum = X[(size_t)s * ms + j];
            } else {
                for (int r = 0; r < T; r++) sum += X[(size_t)r * ms + j] * w->rinv[(size_t)r * ms + s];
            }
            h[(size_t)j * ms + s] = sum;
        }
    if (poll_step()) return g_break.pending;
    if (!p->dispersion) {
        for (int j = 0; j < a; j++) {
            double sum = 0;
            for (int s = 0; s < T; s++) sum += ds_get_num(first + s, ds, p->weight_var) * h[(size_t)j * ms + s] * w->rt[s];
            p->xy[j] += sum;
            for (int l = j; l < a; l++) {
                double t = 0;
                for (int s = 0; s < T; s++)
                    t += ds_get_num(first + s, ds, p->weight_var) * h[(size_t)l * ms + s] * X[(size_t)s * ms + j];
                p->xx[(size_t)j * a + l] += t;
            }
        }
    } else {
        std::vector<double> u((size_t)a, 0.0);
        for (int j = 0; j < a; j++)
            for (int s = 0; s < T; s++) u[j] += h[(size_t)j * ms + s] * w->rt[s];
        const double wm = p->robust && !p->fwt ? w0 * w0 : w0;
        for (int j = 0; j < a; j++)
            for (int l = j; l < a; l++) {
                p->xy[(size_t)j * a + l] += wm * u[j] * u[l];
                double t = 0;
                for (int s = 0; s < T; s++) t += h[(size_t)l * ms + s] * X[(size_t)s * ms + j];
                p->xx[(size_t)j * a + l] += w0 * t;
            }
    }
    if (p->score_var) {
        for (int s = 0; s < T; s++) {
            double sum = 0;
            for (int r = 0; r < T; r++) sum += w->rinv[(size_t)s * ms + r] * w->rt[r];
            const double f = p->link == GEE_LINK_IDENTITY ? w->s[s] : w->c[s] * w->v[s] * w->s[s];
            ds_put_num(f * sum, first + s, ds, p->score_var);
        }
    }
    return g_break.pending;
}

}  // namespace

int gee_fit_panels(gee_pass* p)
{
    pass_work w;
    w.ms = g_set.matsize;
    const size_t ms = (size_t)w.ms;
    try {
        w.X.assign(ms * ms, 0.0);
        w.rinv.assign(ms * ms, 0.0);
        w.h.assign(ms * ms, 0.0);
        w.rt.assign(ms, 0.0);
        w.v.assign(ms, 0.0);
        w.s.assign(ms, 0.0);
        w.c.assign(ms, 0.0);
        w.pattern.assign((size_t)p->n, 0);
        w.marks.assign((size_t)p->n, 0);
    } catch (...) {
        return rc_message(RC_OS_MEMORY);
    }
    const int64_t N = ds_nobs();
    int64_t first = 1;
    while (first <= N) {
        const double g = ds_get_num(first, ds_current, p->panel_var);
        int64_t last = first;
        while (last < N && ds_get_num(last + 1, ds_current, p->panel_var) == g) last++;
        const int rc = panel_accumulate(p, &w, first, last);
        if (rc) return rc;
        first = last + 1;
    }
    return 0;
}
