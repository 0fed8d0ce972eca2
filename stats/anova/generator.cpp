// The estimable-function generator G = (X'X)^- (X'X) of an anova design
// built from regression results. The regression leaves the cross products of
// its omitted (base) columns out, so X'X is accumulated here over the
// estimation sample with every design column, base levels included, and
// multiplied by the regression's generalized inverse "VCE".
#include "stats/anova/anova.h"

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/estfun.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

#include <cstdio>
#include <vector>

namespace {

// The weight variable named by e(wexp) ("= name"), 0 without weights, or
// minus a return code after its message.
int weight_variable(double* total_scale, bool* aweight)
{
    char wtype[40], wexp[200];
    res_e_macro_text("wtype", sizeof wtype, wtype);
    res_e_macro_text("wexp", sizeof wexp, wexp);
    *total_scale = 0;
    *aweight = std::strcmp(wtype, "aweight") == 0;
    // Without weights the result is 0, which the caller can tell from a variable number (positive)
    // and from an error (negative).
    if (!wtype[0]) return 0;
    const char* p = wexp;
    while (*p == ' ' || *p == '=') p++;
    const int v = var_find_exact(p);
    if (v <= 0) {
        out_qmrkf("{err}weight expression %s of the regression must name a variable\n", wexp);
        return -RC_RESULTS_NOT_TRUE;
    }
    return v;
}

}  // namespace

int yanova_generator(const anova_design* d, int k)
{
    const int ms = g_set.matsize;
    if (k <= 0) return 0;
    if (k > ms) return rc_message(RC_MATSIZE);
    double scale;
    bool aweight;
    const int wv = weight_variable(&scale, &aweight);
    if (wv < 0) return -wv;
    const int marker = var_esample_index();
    // A dense k x k matrix stored by rows, filled in both triangles.
    std::vector<double> xtx((size_t)k * k, 0.0);
    std::vector<int> idx;
    std::vector<double> val;
    const design_ref r = design_ref_of(d);
    // The constant, when there is one, takes the last of the k columns.
    const int cons = d->constant ? k - 1 : -1;
    double sumw = 0, nobs = 0;
    const int64_t N = ds_nobs();
    // Analytic weights enter the fit rescaled to mean 1.
    if (aweight && wv > 0) {
        for (int64_t o = 1; o <= N; o++) {
            // Without a sample marker every observation counts. The same test guards the main
            // loop, so the weight mean is taken over exactly the observations that are
            // accumulated.
            if (marker > 0 && ds_get_num(o, ds_current, marker) == 0) continue;
            sumw += ds_get_num(o, ds_current, wv);
            nobs += 1;
        }
    }
    // Weights 1 and 3 sum to 4 over 2 observations, so the factor is 0.5 and they enter as 0.5 and
    // 1.5.
    const double wscale = aweight && sumw > 0 ? nobs / sumw : 1.0;
    for (int64_t o = 1; o <= N; o++) {
        // Leaving here needs no cleanup: W is not yet allocated and mat_cur_kind not yet changed.
        if (poll_step()) return g_break.pending;
        if (marker > 0 && ds_get_num(o, ds_current, marker) == 0) continue;
        const double w = wv > 0 ? ds_get_num(o, ds_current, wv) * wscale : 1.0;
        idx.clear();
        val.clear();
        for (int off = term_next(r, -1); off >= 0; off = term_next(r, off)) {
            const int n = term_nvars(d->chain, off);
            const int E = term_ncells(d->chain, off);
            int cell = term_cells_at(d->chain, off, true);
            for (int e = 0; e < E; e++, cell += term_cell_size(n)) {
                double x = 1.0;
                // x is the observation's value in this cell's column, a product over the term's
                // variables. It stops at the first zero, as no later factor could change the
                // result.
                for (int i = 0; i < n && x != 0.0; i++) {
                    const double v = ds_get_num(o, ds_current, d->vars[term_var(d->chain, off, i)]);
                    // A flagged variable multiplies by its value; any other must match the cell's
                    // level or the column is 0. The value is narrowed to float first, so a double
                    // such as 0.1 still matches a key of float precision.
                    if (term_cflag(d->chain, off, i, true)) x *= v;
                    else if ((float)v != cell_key(d->chain, cell, i)) x = 0.0;
                }
                if (x == 0.0) continue;
                const int c = design_column_index(r, cell_column(d->chain, cell));
                // Columns outside the k requested are dropped, which keeps the indexing of xtx in
                // bounds.
                if (c >= 0 && c < k) {
                    idx.push_back(c);
                    val.push_back(x);
                }
            }
        }
        if (cons >= 0) {
            idx.push_back(cons);
            val.push_back(1.0);
        }
        // Only the nonzero columns of the observation are paired, so the cost depends on the cells
        // it falls in and not on k squared.
        for (size_t a = 0; a < idx.size(); a++)
            for (size_t b = 0; b < idx.size(); b++) xtx[(size_t)idx[a] * k + idx[b]] += w * val[a] * val[b];
    }
    // The current matrix kind is global. It is switched so that VCE, the cross products and H are
    // handled as estimation results, and every path from here runs down to the line that restores
    // it.
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    int rc = 0;
    matrix_handle V, X;
    // W is sized by matsize, not by k, and is stored below with a row stride of ms.
    double* W = (double*)mem_alloc(sizeof(double) * (size_t)ms * (size_t)ms);
    if (!W) {
        rc = rc_message(RC_OS_MEMORY);
    } else if (!mat_lookup("VCE", &V)) {
        rc = rc_message(RC_NO_ESTIMATES);
    } else if (!mat_store("anovaXtX", MAT_FULL, xtx.data(), k, 0, 0, k - 1, k - 1) || !mat_lookup("anovaXtX", &X)) {
        rc = rc_message(RC_NO_MEMORY);
    } else {
        // The order matters: the generalized inverse stands on the left, giving (X'X)^- (X'X).
        rc = est_matmul(W, &V, &X, k);
        if (!rc) rc = est_snap_integers(W, k - 1);
        if (!rc && !mat_store("H", MAT_SPARSE, W, ms, 0, 0, k - 1, k - 1)) rc = rc_message(RC_NO_MEMORY);
    }
    // The cross products are only a working matrix and are dropped on success and failure alike; H
    // is what remains.
    mat_drop_kind(NK_EST_RESULT, "anovaXtX");
    if (W) mem_free(W);
    mat_cur_kind = saved;
    return rc;
}
