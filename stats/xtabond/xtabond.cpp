// The panel loop of the dynamic-panel accumulators: locating each panel,
// building its instrument matrix and adding its cross products.
#include "stats/xtabond/xtabond.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/output/output.h"

namespace {

// Panels 1 to imax are taken in order and their cross products are added to sums that start at
// zero. The driver moves a cursor to the panel's first observation, fills the instrument matrix
// from there and calls the adder for the requested kind. Cursor and matrix describe the current
// panel only, so the matrix must be rebuilt after a move and before the products. Periods are
// found by position, which needs one observation per period, in order from period 1. The first
// nonzero code ends the run.
const int64_t NO_ID = -1;

// Ids are truncated to whole numbers. Missing, negative or too large values and observations
// outside the data give NO_ID, which cannot match a panel because h counts from 1.
int64_t panel_id(int64_t obs, int ivar)
{
    if (obs < 1 || obs > ds_nobs()) return NO_ID;
    const double x = ds_get_num(obs, ds_current, ivar);
    if (is_missing(x) || x < 0 || x >= 2147483647.0) return NO_ID;
    return (int64_t)x;
}

// A value, 0 when missing or outside the data.
double value(int64_t obs, int var)
{
    if (obs < 1 || obs > ds_nobs()) return 0;
    const double x = ds_get_num(obs, ds_current, var);
    return is_missing(x) ? 0 : x;
}

bool in_sample(int64_t obs, int touse)
{
    return obs >= 1 && obs <= ds_nobs() && ds_get_num(obs, ds_current, touse) == 1;
}

struct panel_state {
    const xtab_req* q;
    int L, R;
    int64_t cursor = 0;   // first observation of the current panel
    std::vector<double> Z;  // R x L
    double& z(int r, int c) { return Z[(size_t)r * L + c]; }
    int64_t obs_of(int t) const { return cursor + t - 1; }
    // The first row belongs to period lags + 2: with lags 1 and tmax 7, periods 3 to 7 take rows 0
    // to 4. An earlier period gives a negative row, which callers must refuse before they touch Z.
    int row_of(int t) const { return t - q->lags - 2; }
};

// Finds the first observation of panel h.
int locate(panel_state& s, int64_t h)
{
    const xtab_req* q = s.q;
    const int64_t N = ds_nobs();
    // The scan resumes at the previous panel's first observation instead of observation 1, which
    // works only because h rises from call to call.
    int64_t obs = s.cursor ? s.cursor : 1;
    const int64_t id0 = panel_id(obs, q->ivar);
    if (id0 != NO_ID && id0 > h)
        return xtab_internal(s.cursor ? "panel ids out of order" : "initial observation is greater than starting id values");
    while (obs <= N) {
        const int64_t id = panel_id(obs, q->ivar);
        // Observations without a usable id are passed over. Stopping at the first id not below h
        // exposes gaps: with ids 1, 1, 3 and h 2 the scan ends at the 3.
        if (id != NO_ID && id >= h) break;
        if (int rc = poll_step()) return rc;
        obs++;
    }
    if (obs > N) return xtab_internal("idmax() is wrong");
    // A panel without observations would take the next panel's data.
    if (panel_id(obs, q->ivar) != h) {
        char msg[80];
        std::snprintf(msg, sizeof msg, "panel id %lld has no observations", (long long)h);
        return xtab_internal(msg);
    }
    s.cursor = obs;
    return 0;
}

int build_z(panel_state& s, int64_t h)
{
    const xtab_req* q = s.q;
    std::fill(s.Z.begin(), s.Z.end(), 0.0);
    const int nz = (int)q->zvar.size();
    for (int k = 0; k < nz; k++) {
        // With the cursor at 11, period 4 and lag 2 this is observation 12, the panel's period 2.
        const int64_t lagged = s.cursor + q->zt[(size_t)k] - 1 - q->zl[(size_t)k];
        const bool sample = in_sample(s.obs_of(q->zt[(size_t)k]), q->touse);
        // A lag that leaves the panel is an error only when the period itself is in the sample;
        // otherwise the cell becomes 0 and the lagged value is not used.
        if (panel_id(lagged, q->ivar) != h && sample) return xtab_internal("id not in range");
        const int r = s.row_of(q->zt[(size_t)k]);
        if (r < 0 || r >= s.R) return xtab_internal("Zi out of bounds");
        // A GMM instrument has one cell in its own column; the other rows keep the 0 from the fill
        // above.
        s.z(r, k) = sample ? value(lagged, q->zvar[(size_t)k]) : 0;
    }
    const std::vector<int>* lists[2] = {&q->ind, &q->inst};
    const char* bounds[2] = {"Zi_indep out of bounds", "Zi_inst out of bounds"};
    int col = nz;
    for (int l = 0; l < 2; l++)
        for (int var : *lists[l]) {
            for (int t = q->tmin; t <= q->tmax; t++) {
                const int r = s.row_of(t);
                if (r < 0 || r >= s.R) return xtab_internal(bounds[l]);
                const int64_t obs = s.obs_of(t);
                s.z(r, col) = in_sample(obs, q->touse) ? value(obs, var) : 0;
            }
            col++;
        }
    return 0;
}

// Sum over periods tmin..tmax of x_t Z(row(t), c) for every column, x 0
// outside the sample.
int add_zx(panel_state& s, int var, double* out, const char* bounds)
{
    const xtab_req* q = s.q;
    for (int t = q->tmin; t <= q->tmax; t++) {
        const int64_t obs = s.obs_of(t);
        if (!in_sample(obs, q->touse)) continue;
        const double x = value(obs, var);
        const int r = s.row_of(t);
        if (r < 0 || r >= s.R) return xtab_internal(bounds);
        // The sums are added to out without clearing it, so a caller that wants one panel's
        // product must zero it first.
        for (int c = 0; c < s.L; c++) out[c] += x * s.z(r, c);
    }
    return 0;
}

// Adds W'v to ww, v'Hv to wHw and Z'Hv to zh, with v the vec variable over the panel's sample
// periods. Only the vector Hv is formed, so H itself needs no storage.
int panel_whw(panel_state& s, xtab_out* out)
{
    const xtab_req* q = s.q;
    std::vector<int> periods;
    for (int t = q->tmin; t <= q->tmax; t++)
        if (in_sample(s.obs_of(t), q->touse)) periods.push_back(t);
    for (size_t k = 0; k < q->w.size(); k++)
        for (int t : periods) out->ww[k] += value(s.obs_of(t), q->w[k]) * value(s.obs_of(t), q->vec);
    const int n = (int)periods.size();
    if (n > s.R) return xtab_internal("wt out of bounds");
    std::vector<double> wt((size_t)n), hw((size_t)n);
    for (int j = 0; j < n; j++) wt[(size_t)j] = value(s.obs_of(periods[(size_t)j]), q->vec);
    // One-step form: H has 1 on the diagonal and -0.5 beside it. For wt 2, 4, 6 this gives hw 0,
    // 0, 4, and wHw grows by 24.
    if (!q->res1) {
        for (int j = 0; j < n; j++)
            hw[(size_t)j] = wt[(size_t)j] - 0.5 * ((j > 0 ? wt[(size_t)j - 1] : 0) + (j + 1 < n ? wt[(size_t)j + 1] : 0));
    } else {
        // Two-step form: H is the outer product of the residuals, so one sum serves all of hw, and
        // wHw grows by the square of that sum.
        double sum = 0;
        for (int j = 0; j < n; j++) sum += value(s.obs_of(periods[(size_t)j]), q->res1) * wt[(size_t)j];
        for (int j = 0; j < n; j++) hw[(size_t)j] = value(s.obs_of(periods[(size_t)j]), q->res1) * sum;
    }
    for (int j = 0; j < n; j++) out->wHw += wt[(size_t)j] * hw[(size_t)j];
    for (int j = 0; j < n; j++) {
        const int r = s.row_of(periods[(size_t)j]);
        if (r < 0 || r >= s.R) return xtab_internal("wt out of bounds");
        for (int c = 0; c < s.L; c++) out->zh[(size_t)c] += s.z(r, c) * hw[(size_t)j];
    }
    return 0;
}

// Adds Z'HZ, with 1 and -0.5 as the weights of H. A column 1, 2, 0 gives h 0, 1.5, -1 and adds 3
// to its diagonal element. Half of the products are computed and the running totals are mirrored,
// which keeps A symmetric.
void panel_zw_a(panel_state& s, xtab_out* out)
{
    const int R = s.R, L = s.L;
    std::vector<double> h((size_t)R);
    for (int k = 0; k < L; k++) {
        for (int r = 0; r < R; r++) {
            const double up = r > 0 ? s.z(r - 1, k) : 0, down = r + 1 < R ? s.z(r + 1, k) : 0;
            h[(size_t)r] = s.z(r, k) - 0.5 * (up + down);
        }
        for (int v = 0; v <= k; v++) {
            double sum = 0;
            for (int r = 0; r < R; r++) sum += s.z(r, v) * h[(size_t)r];
            out->A[(size_t)v * L + k] += sum;
            out->A[(size_t)k * L + v] = out->A[(size_t)v * L + k];
        }
    }
}

}  // namespace

int xtab_L(const xtab_req* q) { return (int)(q->zvar.size() + q->ind.size() + q->inst.size()); }
int xtab_R(const xtab_req* q) { return q->tmax - q->lags - 1; }

int xtab_internal(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_text((std::string("internal xtabond error: ") + text + "\n").c_str());
    return XTAB_RC_INTERNAL;
}

int xtab_run(const xtab_req* q, xtab_out* out)
{
    panel_state s;
    s.q = q;
    s.L = xtab_L(q);
    s.R = xtab_R(q);
    if (s.R < 1) return xtab_internal("tmax() and lags() leave no rows");
    s.Z.assign((size_t)s.R * s.L, 0.0);
    const size_t L = (size_t)s.L, nw = q->w.size();
    switch (q->kind) {
    case XTAB_ZV: out->zv.assign(L, 0.0); break;
    case XTAB_WHW: out->ww.assign(nw, 0.0); out->zh.assign(L, 0.0); out->wHw = 0; break;
    case XTAB_A2: out->A2.assign(L * L, 0.0); out->hz.assign(L, 0.0); break;
    default: out->A.assign(L * L, 0.0); out->zw.assign(L * nw, 0.0); out->zy.assign(L, 0.0); break;
    }
    for (int64_t h = 1; h <= q->imax; h++) {
        if (int rc = poll_step()) return rc;
        if (int rc = locate(s, h)) return rc;
        if (int rc = build_z(s, h)) return rc;
        int rc = 0;
        switch (q->kind) {
        case XTAB_ZV: rc = add_zx(s, q->vec, out->zv.data(), "resval out of bounds"); break;
        case XTAB_WHW: rc = panel_whw(s, out); break;
        case XTAB_A2: {
            // hz must hold this panel alone before its outer product goes into A2; a running sum
            // would bring in cross terms between panels.
            std::fill(out->hz.begin(), out->hz.end(), 0.0);
            rc = add_zx(s, q->vec, out->hz.data(), "resval out of bounds");
            for (size_t i = 0; !rc && i < L; i++)
                for (size_t j = 0; j < L; j++) out->A2[i * L + j] += out->hz[i] * out->hz[j];
            break;
        }
        default: {
            rc = add_zx(s, q->vec, out->zy.data(), "yval out of bounds");
            // zw is row-major, so the entries of one W variable lie nw apart and add_zx cannot
            // write them directly. They are summed in col and then spread out.
            std::vector<double> col(L);
            for (size_t k = 0; !rc && k < nw; k++) {
                std::fill(col.begin(), col.end(), 0.0);
                rc = add_zx(s, q->w[k], col.data(), "yval out of bounds");
                for (size_t j = 0; j < L; j++) out->zw[j * nw + k] += col[j];
            }
            if (!rc) panel_zw_a(s, out);
        }
        }
        if (rc) return rc;
    }
    return 0;
}
