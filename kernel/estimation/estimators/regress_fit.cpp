// Least-squares fit: the bordered moment matrix is accumulated over the
// sample, swept into the generalized inverse of the regressors' cross
// products (a pivot below its tolerance drops its regressor), the added
// constant's row of the inverse is derived from the means, and the internal
// results that the posting, the display, predict, tests and anova read are
// stored. The normal equations are solved by a scaled Cholesky factorization.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/estimators/regress.h"
#include "kernel/estimation/estfun.h"
#include "kernel/estimation/robust.h"
#include "kernel/estimation/xpx.h"
#include "kernel/expr/math/comp_sum.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_varlist.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/base/version.h"
#include "kernel/matrix/linalg.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

const double kFvSweepTol = 1e-8;              // relative pivot tolerance of the column-map sweep
const double kCholeskyEps = 1.176836507e-16;  // Cholesky pivot threshold per row
const char kNoteTail[] = " omitted because of collinearity";
const int kRcMatsize = 908;                  // a dimension exceeds matsize
const int kRcNoRoom = 909;                   // work memory refused

struct work_view {
    double* a;
    int ms;
    double& operator()(int i, int j) const { return a[(size_t)i * ms + j]; }
};

int poll()
{
    poll_step();
    return g_break.pending;
}

int store_failed()
{
    est_clear_all(0);
    return g_break.pending ? 1 : RC_NO_MEMORY;
}

bool has_columns(const parse_ctx* ctx)
{
    return ctx->fv && ctx->fv->state == FV_STATE_COLUMNS;
}

// Restores the matrix namespace on every return.
struct kind_guard {
    int saved;
    explicit kind_guard(int kind) : saved(mat_cur_kind) { mat_cur_kind = kind; }
    ~kind_guard() { mat_cur_kind = saved; }
};

// The collinearity note of W index j (varlist column j - 1) of a plain
// varlist.
void note_plain(parse_ctx* ctx, int j)
{
    const char* name = tsop_list_name(ctx, j - 1);
    char text[600];
    snprintf(text, sizeof text, "{p 0 6 2}note: %s%s{p_end}\n", name ? name : "", kNoteTail);
    const uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    out_print_qmrk(text);
    out_msg_class = saved;
}

// The swept block (W[2..last]) becomes "VCE" and W[0..c-1] receives the
// cross products stored there before, mirrored.
int swap_vce(double* W, int c)
{
    const int ms = g_set.matsize;
    work_view w{W, ms};
    matrix_handle h;
    if (!mat_lookup("VCE", &h) || h.storage != MAT_PACKED || h.rows != c || h.cols != c || c > ms)
        return RC_INTERNAL_BAD_VCE;
    // Row i of the target lies two rows above row i of the source, so going
    // down the rows never overwrites a source element not yet read.
    for (int i = 0; i < c; i++)
        for (int j = 0; j <= i; j++) {
            const double xtx = mat_get(&h, i, j);
            mat_put(&h, i, j, w(i + 2, j + 2));
            w(i, j) = xtx;
        }
    for (int i = 0; i < c; i++)
        for (int j = 0; j < i; j++) w(j, i) = w(i, j);
    return 0;
}

// The dependent-variable name and operator text of the record.
int record_depvar(parse_ctx* ctx, const regress_opts* o, regress_record* r)
{
    if (o->depname[0]) {
        char ops[64] = "";
        char name[33] = "";
        const int rc = tsop_split_name(o->depname, ops, name);
        if (rc) return rc;
        snprintf(r->depvar, sizeof r->depvar, "%s", name);
        snprintf(r->depvar_op, sizeof r->depvar_op, "%s", ops);
        return 0;
    }
    const tsop_rec* rec = ctx->ts_nrecs > 0 && ctx->ts_slots ? ctx->ts_slots[0].rec : nullptr;
    const int v = rec ? ctx->ts_slots[0].var : (ctx->nvars > 0 ? ctx->vars[0] : 0);
    dataset* ds = ds_current;
    if (has_columns(ctx)) {
        char name[STRIPE_NAME_BYTES] = "";
        fv_column_name_part(0, ctx->fv, name, (int)sizeof name);
        snprintf(r->depvar, sizeof r->depvar, "%s", name);
        char op[STRIPE_OP_BYTES] = "";
        fv_column_op_part(0, ctx->fv, op, (int)sizeof op);
        if (op[0]) snprintf(r->depvar_op, sizeof r->depvar_op, "%s.", op);
    } else if (v > 0 && ds && v <= ds->k) {
        snprintf(r->depvar, sizeof r->depvar, "%s", ds->names[v - 1]);
    }
    if (rec && !tsop_rec_empty(rec)) snprintf(r->depvar_op, sizeof r->depvar_op, "%s", tsop_text(rec, 1));
    return 0;
}

// The coefficient stripe "colnames": the regressors from the first on, then
// _cons; dropped regressors marked omitted from version 11 on.
int make_colnames(parse_ctx* ctx, const double* W, int k, int last, int constant)
{
    const int ms = g_set.matsize;
    const int c = last - 1;
    stripe_delete(STRIPE_EST, "colnames");
    matrix_stripe* s = stripe_new("colnames", STRIPE_EST, c);
    if (!s) return store_failed();
    int rc = has_columns(ctx) ? stripe_fill_from_fv(s, 1, k, "", ctx->fv, 1, constant)
                              : stripe_fill_from_varlist(s, 1, k, ctx, "", constant);
    if (rc) return rc;
    if (kern_version >= REGRESS_FV_VERSION)
        for (int j = 2; j <= last; j++)
            if (W[(size_t)j * ms + j] == 0) stripe_mark_omitted(j - 2, s);
    return stripe_finalize(s);
}

}  // namespace

// ---- sweeping ----

int regress_sweep(parse_ctx* ctx, int last, double* W, int use_fv_order, int first_column,
                  int first, int has_constant, int keep, int capture)
{
    const int ms = g_set.matsize;
    if (capture && last >= first && !mat_store("L", MAT_FULL, W, ms, first, first, last, last))
        return store_failed();
    const bool fv = has_columns(ctx);
    if (fv) fv_zero_omitted_diagonal(first_column, W, ms, ctx->fv);
    int rc;
    if (fv && use_fv_order) {
        std::vector<int> order((size_t)ctx->fv->ncols + 3, -1);
        rc = fv_column_map(has_constant, ctx->fv, keep >= 0, first_column, order.data());
        if (rc) return rc;
        const double saved = g_set.tol[1];
        g_set.tol[1] = kFvSweepTol;
        rc = mat_invsym_sweep(W, first, last, order.data(), keep);
        g_set.tol[1] = saved;
    } else {
        rc = mat_invsym_sweep(W, first, last, nullptr, keep);
    }
    if (rc) return rc;
    if (capture && last >= first && !mat_store("H", MAT_FULL, W, ms, first, first, last, last))
        return store_failed();
    return 0;
}

int regress_sweep_capture(parse_ctx* ctx, int use_fv_order, double* W, int first_column,
                          int first, int last, int has_constant, int keep, int bordered)
{
    if (!bordered) return regress_sweep(ctx, last, W, use_fv_order, first_column, first, has_constant, keep, 1);
    const int ms = g_set.matsize;
    if (last + 1 >= ms) return rc_message(kRcMatsize);
    double* A = (double*)mem_alloc(sizeof(double) * (size_t)ms * (size_t)ms);
    if (!A) return rc_message(kRcNoRoom);
    work_view a{A, ms};
    work_view w{W, ms};
    const double N = w(0, 0);
    for (int i = first; i <= last; i++) {
        for (int j = first; j <= i; j++) a(i, j) = a(j, i) = w(i, j) + (w(0, i) / N) * w(0, j);
        a(i, last + 1) = a(last + 1, i) = w(0, i);
    }
    a(last + 1, last + 1) = N;
    int rc = regress_sweep(ctx, last + 1, A, use_fv_order, first_column, first, 1, last + 1, 1);
    mem_free(A);
    if (rc) return rc;
    return regress_sweep(ctx, last, W, use_fv_order, first_column, first, has_constant, keep, 0);
}

int est_form_H(double* W, int n)
{
    const int ms = g_set.matsize;
    matrix_handle h, l;
    if (n <= 0 || !mat_lookup("H", &h) || !mat_lookup("L", &l)) return 0;
    if (h.rows < n || l.rows < n || n > ms) return RC_INTERNAL_BAD_VCE;
    int rc = est_matmul(W, &h, &l, n);
    if (!rc) rc = est_snap_integers(W, n - 1);
    if (rc) return rc;
    if (!mat_store("H", MAT_SPARSE, W, ms, 0, 0, n - 1, n - 1)) return store_failed();
    mat_drop_kind(mat_cur_kind, "L");
    return g_break.pending ? 1 : 0;
}

// ---- the fit ----

void regress_record_start(parse_ctx* ctx, const regress_opts* o, double sum_y, double yy, double N,
                          bool added, regress_record* rec)
{
    const int wt = robust_weight_kind(ctx);
    rec->sum_y = sum_y;
    rec->yy = yy;
    // Normalised analytic weights sum to the observation count by construction;
    // the accumulated sum can fall a rounding error short, which truncation
    // would turn into one observation less.
    rec->N = wt == WGT_AWEIGHT ? std::round(N) : N;
    rec->stepwise = -1;
    rec->constant = o->constant;
    rec->hascons = o->hascons;
    rec->added_constant = added ? 1 : 0;
    rec->weighted = wt != WGT_NONE && wt != WGT_FWEIGHT;
}

int regress_ols_fit(double* W, parse_ctx* ctx, regress_opts* o, int cluster_var, double* work)
{
    (void)work;
    const int ms = g_set.matsize;
    work_view w{W, ms};
    const bool added = o->constant && !o->hascons;

    xpx_opts xo{};
    xo.reuse_marker = 1;  // the sample is e(sample)
    xo.use_formats = o->format;
    xo.table = o->means;  // "(obs=#)" and the summary table
    xo.deviations = added ? 1 : 0;
    xo.depvar_mode = XPX_DEPVAR_NORMAL;
    xo.store_weights = 1;
    xo.group_var = o->absorb_var;
    xo.markout_var = cluster_var;
    xo.extra_cols = 1;
    int rc = xpx_compute(ctx, &xo, W);
    if (rc && rc != RC_NO_OBS) return rc;
    o->ngroups = xo.ngroups;
    est_clear_all(0);
    if (rc) {
        rc_message(RC_NO_OBS);  // its standard message hands back 0
        return RC_NO_OBS;
    }

    kind_guard kg(NK_EST_RESULT);
    const int k = fv_column_count(ctx);
    const int last = o->constant ? k + 1 : k;
    const int c = last - 1;
    const double N = w(0, 0);
    const bool use_order = !o->optsweep;

    if (added) {
        for (int i = 0; i <= k + 1; i++) w(i, k + 1) = w(k + 1, i) = 0;
        if ((rc = est_post_s2(W, k + 1, 1))) return rc;
        if (!o->bmat && !mat_store("VCE", MAT_PACKED, W, ms, 2, 2, k + 1, k + 1)) return store_failed();
        if ((rc = regress_sweep_capture(ctx, use_order, W, 1, 2, k, 0, -1, 1))) return rc;
        for (int g = 2; g <= k; g++) {
            if (poll()) return 1;
            comp_sum s;
            for (int v = 2; v <= k; v++)
                if (w(v, v) != 0) s.add(-(w(0, v) / N) * w(g, v));
            w(g, k + 1) = w(k + 1, g) = s.value();
        }
        comp_sum t;
        t.add(1 / N);
        for (int g = 2; g <= k; g++) t.add(-(w(0, g) / N) * w(g, k + 1));
        w(k + 1, k + 1) = t.value();
        w(1, k + 1) = w(k + 1, 1) = 0;
    } else {
        if (o->constant) {
            for (int i = 0; i < k + 1; i++) w(k + 1, i) = w(i, k + 1) = w(0, i);
            w(k + 1, k + 1) = N;
        }
        if ((rc = est_post_s2(W, last, 0))) return rc;
        if (!o->bmat && c > 0 && !mat_store("VCE", MAT_PACKED, W, ms, 2, 2, last, last))
            return store_failed();
        rc = regress_sweep(ctx, last, W, use_order, 1, 2, o->constant, o->hascons ? last : -1, 1);
        if (rc) return rc;
    }

    // Collinearity notes, and the dropped rows of the stored cross products.
    if (kern_version >= REGRESS_FV_VERSION) {
        for (int j = 2; j <= last; j++) {
            if (w(j, j) != 0) continue;
            // Index k + 1 is the constant. Derived from the means it is
            // never dropped; appended under hascons it is dropped when the
            // user's own constant column holds it, and is then hidden, not
            // noted.
            if (j > k) continue;
            if (has_columns(ctx)) {
                int marked = 0;
                if ((rc = fv_note_omitted(j - 1, ctx->fv, 1, &marked))) return rc;
            } else {
                note_plain(ctx, j);
            }
        }
    }
    if (!o->bmat) {
        matrix_handle h;
        if (mat_lookup("VCE", &h))
            for (int j = 2; j <= last; j++) {
                if (w(j, j) != 0) continue;
                for (int i = 0; i < c; i++) mat_put(&h, j - 2, i, 0);
            }
    }
    if (poll()) return 1;

    regress_record rec{};
    regress_record_start(ctx, o, w(0, 1), w(1, 1), N, added, &rec);
    if ((rc = record_depvar(ctx, o, &rec))) return rc;
    if ((rc = make_colnames(ctx, W, k, last, o->constant))) return rc;
    if (est_regress_store(&rec, c)) return store_failed();

    // "mns" and "xTy": the sums of the regressors and their cross products with y.
    std::vector<double> row((size_t)c > 0 ? (size_t)c : 1);
    for (int j = 2; j <= last; j++) row[(size_t)j - 2] = (added && j == k + 1) ? N : w(0, j);
    if (c > 0 && !mat_store("mns", MAT_FULL, row.data(), c, 0, 0, 0, c - 1)) return store_failed();
    for (int j = 2; j <= last; j++) row[(size_t)j - 2] = w(1, j);
    if (c > 0 && !mat_store("xTy", MAT_FULL, row.data(), c, 0, 0, 0, c - 1)) return store_failed();

    if (o->bmat) {
        if (!mat_store("VCE", MAT_PACKED, W, ms, 2, 2, last, last)) return store_failed();
        rc = est_form_H(W, c);
        return rc ? rc : g_break.pending;
    }
    if ((rc = swap_vce(W, c))) return rc;
    if (!mat_store("XtX", MAT_FULL, W, ms, 0, 0, c - 1, c - 1)) return store_failed();
    rc = est_form_H(W, c);
    mat_get_work("XtX", W);
    mat_drop_kind(NK_EST_RESULT, "XtX");
    return rc ? rc : g_break.pending;
}

// ---- the normal equations ----

int regress_solve_normal(int p, double* b, double* W, double* rhs)
{
    const int ms = g_set.matsize;
    work_view x{W, ms};
    matrix_handle h;
    if (p > 0) {
        if (!mat_lookup("xTy", &h) || h.cols < p) return RC_INTERNAL_BAD_VCE;
        for (int i = 0; i < p; i++) rhs[i] = mat_get(&h, 0, i);
    }
    std::vector<double> s((size_t)p + 1, 1.0);
    for (int i = 0; i < p; i++) {
        if (poll()) return g_break.pending;
        const double d = x(i, i);
        s[(size_t)i] = d == 0 ? 1.0 : (d < 0 ? MISSING_DOT : std::sqrt(d));
        for (int j = 0; j < i; j++) x(i, j) /= s[(size_t)i] * s[(size_t)j];
        x(i, i) /= s[(size_t)i] * s[(size_t)i];
    }
    // Cholesky factorization in the lower triangle; rows with a zero
    // diagonal (dropped regressors) are skipped whole.
    std::vector<uint8_t> kept((size_t)p + 1, 0);
    for (int i = 0; i < p; i++) kept[(size_t)i] = x(i, i) != 0;
    for (int i = 0; i < p; i++) {
        if (poll()) return g_break.pending;
        if (kept[(size_t)i]) {
            const double xii = x(i, i);
            for (int j = i; j < p; j++) {
                if (!kept[(size_t)j]) continue;
                comp_sum m;
                m.add(x(j, i));
                for (int l = 0; l < i; l++) m.add(-x(i, l) * x(j, l));
                const double v = m.value();
                if (j == i) {
                    if (!(v > (i + 1) * kCholeskyEps * xii)) return rc_message(RC_NOT_POSDEF);
                    x(i, i) = std::sqrt(v);
                } else {
                    x(j, i) = v / x(i, i);
                }
            }
        }
        for (int j = i + 1; j < p; j++) x(i, j) = 0;
        rhs[i] /= s[(size_t)i];
    }
    std::vector<double> y((size_t)p + 1, 0.0);
    for (int i = 0; i < p; i++) {
        if (x(i, i) == 0) continue;
        comp_sum t;
        t.add(rhs[i]);
        for (int j = 0; j < i; j++) t.add(-x(i, j) * y[(size_t)j]);
        y[(size_t)i] = t.value() / x(i, i);
    }
    for (int i = p - 1; i >= 0; i--) {
        if (x(i, i) == 0) {
            b[i] = 0;
            continue;
        }
        comp_sum t;
        t.add(y[(size_t)i]);
        for (int j = i + 1; j < p; j++) t.add(-x(j, i) * b[j]);
        b[i] = t.value() / x(i, i);
    }
    for (int i = 0; i < p; i++) b[i] /= s[(size_t)i];
    mat_get_work("VCE", W);
    if (p > 0)
        for (int i = 0; i < p; i++) rhs[i] = mat_get(&h, 0, i);
    return g_break.pending;
}

int regress_b_from_inverse(int p, double* b, const double* V, const double* xty)
{
    const int ms = g_set.matsize;
    for (int i = 0; i < p; i++) {
        if (poll()) return g_break.pending;
        comp_sum t;
        for (int j = 0; j < p; j++) t.add(V[(size_t)i * ms + j] * xty[j]);
        b[i] = t.value();
    }
    return 0;
}
