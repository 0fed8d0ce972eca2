// Standard e() posting of the built-in estimators: the ML statistics, the
// Wald replacement, the weight description, the score-variable list, the
// legacy _result() values and the regression engine's "s2" row. Every e()
// item is visible; a store that fails for memory is not reported here.
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/data/dataset.h"
#include "kernel/estimation/est_results.h"
#include "kernel/expr/expr.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/version.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/results_lookup.h"
#include "kernel/system/settings/settings.h"

namespace {

// Turns figures an estimator has already computed into e() scalars and macros, one store call per
// item. The ML routine posts the weight description first, then derives the test statistic and
// r2_p from the two log likelihoods. The Wald routine overwrites three of the same items, so it
// takes effect only when called afterwards. The legacy slots are read back from e(), so they are
// filled once posting is finished. The s2 routine stands apart: it reduces a cross-product matrix
// to one stored row.
enum {
    VERSION_CONVERGED = 1200,  // e(converged) is posted from here on
    ML_NOT_CONVERGED = 0,      // convergence states that post e(converged) = 0
    ML_BACKED_UP = 3,
    // The legacy slots that est_set_legacy_results fills.
    SLOT_N = 1, SLOT_LL = 2, SLOT_DF_M = 3, SLOT_DF_R = 5, SLOT_STAT = 6, SLOT_R2_P = 7
};

void put_scalar(const char* name, double value)
{
    res_replace_e_scalar(name, value, RES_VISIBLE);
}

// Drops a scalar of the same name before storing the text, so that an earlier number cannot linger
// beside the macro.
void put_macro(const char* name, const char* text)
{
    res_drop_e_scalar(name);
    res_set_e_macro(name, text, RES_VISIBLE);
}

// e(name) as a number; missing when absent or not numeric.
double e_number(const char* name)
{
    if (res_lookup_by_type(RES_TYPE_E, name) != RES_FOUND_SCALAR) return MISSING_DOT;
    return res_found_as_number();
}

const char* weight_name(int type)
{
    switch (type) {
    case WGT_AWEIGHT: return "aweight";
    case WGT_FWEIGHT: return "fweight";
    case WGT_PWEIGHT: return "pweight";
    case WGT_IWEIGHT: return "iweight";
    default: return nullptr;
    }
}

}  // namespace

void est_post_weight(parse_ctx* ctx)
{
    if (!ctx || !ctx->exp_given || !ctx->weight_prog) return;
    // A zero weight_type falls back to weight_type_base; a type without a name posts nothing at
    // all.
    const char* type = weight_name(ctx->weight_type ? ctx->weight_type : ctx->weight_type_base);
    if (!type) return;
    put_macro("wtype", type);
    const compiled_expr* e = ctx->weight_prog;
    const char* s = e->src_start;
    const char* end = e->src_end;
    // wtype is already posted here, so a missing source text costs only wexp.
    if (!s || !end || end < s) return;
    while (s < end && *s == ' ') s++;
    char* mark = mem_scratch_mark();
    char* buf = mem_scratch_take();
    if (buf) {
        const int cap = g_scratch.block;
        // The precision bounds the copy to the source slice, whose end is given by a pointer.
        // Source text " pop" is stored as "= pop", and the block size caps the length.
        snprintf(buf, (size_t)cap, "= %.*s", (int)(end - s), s);
        put_macro("wexp", buf);
    }
    mem_scratch_release(mark);
}

void est_post_ml_stats(parse_ctx* ctx, int N, int df_m, int df_r, int offset_var, int converged,
                       double ll_0, double ll, double statistic, int wald)
{
    est_post_weight(ctx);
    put_scalar("N", N);
    if (!is_missing(ll_0)) put_scalar("ll_0", ll_0);
    put_scalar("ll", ll);
    put_scalar("df_m", df_m);
    const bool both_ll = !is_missing(ll) && !is_missing(ll_0);
    // With ll_0 = -100 and ll = -80 this gives 2 * 20 = 40, and r2_p below becomes 1 - 0.8 = 0.2.
    const double lr = both_ll ? 2 * (ll - ll_0) : MISSING_DOT;
    // A df_r of -1 means no residual degrees of freedom: the statistic then goes to chi2,
    // otherwise to F.
    if (df_r != -1) {
        put_scalar("df_r", df_r);
        if (!is_missing(statistic)) put_scalar("F", statistic);
        else if (both_ll) put_scalar("F", lr);
    } else if (wald) {
        put_scalar("chi2", statistic);
    } else if (both_ll) {
        put_scalar("chi2", lr);
    }
    put_macro("chi2type", wald ? "Wald" : "LR");
    // The zero test guards the division; r2_p is simply not posted in that case.
    if (both_ll && ll_0 != 0) put_scalar("r2_p", 1 - ll / ll_0);
    dataset* ds = ds_current;
    if (offset_var > 0 && ds && offset_var <= ds->k) put_macro("offset", ds->names[offset_var - 1]);
    if (kern_version >= VERSION_CONVERGED)
        put_scalar("converged", converged == ML_NOT_CONVERGED || converged == ML_BACKED_UP ? 0 : 1);
}

void est_post_wald(int df_m, double chi2)
{
    put_scalar("df_m", df_m);
    put_scalar("chi2", chi2);
    put_macro("chi2type", "Wald");
}

void est_set_legacy_results()
{
    res_legacy[SLOT_N] = e_number("N");
    res_legacy[SLOT_LL] = e_number("ll");
    res_legacy[SLOT_DF_M] = e_number("df_m");
    res_legacy[SLOT_DF_R] = e_number("df_r");
    const double chi2 = e_number("chi2");
    // chi2 takes precedence; F fills the slot when chi2 is absent or missing.
    res_legacy[SLOT_STAT] = is_missing(chi2) ? e_number("F") : chi2;
    res_legacy[SLOT_R2_P] = e_number("r2_p");
}

void est_post_scorevars(int v, int n)
{
    dataset* ds = ds_current;
    if (!ds || v <= 0 || v > ds->k || n <= 0) return;
    char* mark = mem_scratch_mark();
    char* buf = mem_scratch_take();
    if (buf) {
        const int cap = g_scratch.block;
        int len = 0;
        buf[0] = '\0';
        // Variable numbers are 1-based and the run is cut at the last variable: v = 5, n = 3 with
        // k = 6 lists variables 5 and 6.
        for (int i = v; i < v + n && i <= ds->k; i++) {
            const int w = snprintf(buf + len, (size_t)(cap - len), "%s%s", len ? " " : "", ds->names[i - 1]);
            if (w < 0 || len + w >= cap) break;
            len += w;
        }
        put_macro("scorevars", buf);
    }
    mem_scratch_release(mark);
}

// xpx has stride matsize, with the constant in row and column 0: xpx[0] is the weight sum, xpx[i]
// the sum of column i, and the diagonal holds the sums of squares. Because column m is read, m
// must stay below matsize.
int est_post_s2(const double* xpx, int m, int means)
{
    const int ms = g_set.matsize;
    const double W = xpx[0];
    // Written as a negated comparison so that a NaN weight sum is refused too.
    if (!(W > 0)) {
        // The standard message hands back 0 for this code; the caller needs 2000.
        rc_message(RC_NO_OBS);
        return RC_NO_OBS;
    }
    double* row = (double*)mem_alloc((size_t)ms * sizeof(double));
    if (!row) return rc_message(RC_OS_MEMORY);
    for (int i = 1; i <= m; i++) {
        const double sq = xpx[(int64_t)i * ms + i] / W;
        const double mean = xpx[i] / W;
        // With W = 4, sum 8 and sum of squares 20, the variance is 5 - 2 * 2 = 1; a nonzero means
        // keeps the raw 5.
        double s2 = means ? sq : sq - mean * mean;
        // Rounding can push the variance of a nearly constant column slightly below zero.
        if (s2 < 0) s2 = 0;
        row[i - 1] = s2;
    }
    matrix_block* b = mat_store("s2", MAT_FULL, row, ms, 0, 0, 0, m - 1);
    mem_free(row);
    return b ? 0 : RC_NO_MEMORY;
}
