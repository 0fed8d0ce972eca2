// The manova fit: the bordered cross products of the dependent variables and
// the design columns, the generalized inverse of the design block by the
// regression engine's sweep, the coefficients B, the residual SSCP E, the
// estimable-function basis, the design's terms from the column stripe, and
// the posted coefficients and variance.
#include "stats/anova/anova.h"
#include "stats/anova/manova.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/version.h"
#include "kernel/data/dataset.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/estimators/regress.h"
#include "kernel/estimation/xpsum.h"
#include "kernel/estimation/xpx.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_varlist.h"
#include "kernel/estimation/estfun.h"
#include "kernel/matrix/linalg.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

const char kColStripe[] = "mvcols";  // the q columns of one equation, built once per fit

// Switches the global matrix kind for one scope and puts the old value back on every return path,
// so the early returns of the fit need no cleanup. Guards nest: mv_store opens its own inside that
// of manova_estimate, and leaving it brings NK_EST_RESULT back.
struct mv_kind_guard {
    int saved;
    explicit mv_kind_guard(int kind) : saved(mat_cur_kind) { mat_cur_kind = kind; }
    ~mv_kind_guard() { mat_cur_kind = saved; }
};

// A store can fail because of a user break as well as for lack of memory, so a pending break
// yields code 1. The estimation results are cleared first, so that a half-written fit does not
// stay behind.
int mv_store_failed()
{
    est_clear_all(0);
    return g_break.pending ? 1 : RC_NO_MEMORY;
}

// Stores a compact rows x cols array under name in values kind ns.
bool mv_store(int ns, const char* name, int storage, const double* a, int rows, int cols)
{
    // The old matrix of this name goes first, even when the new one is empty; an empty array then
    // returns false, which the callers treat as a failed store. The bounds given to mat_store are
    // inclusive and cols is the row stride, so a 1 x 4 array is passed as rows 0 to 0 and columns
    // 0 to 3.
    mv_kind_guard g(ns);
    mat_drop_kind(ns, name);
    return rows > 0 && cols > 0 && mat_store(name, storage, a, cols, 0, 0, rows - 1, cols - 1);
}

// The collinearity note of a plain varlist's column.
void mv_note_plain(parse_ctx* ctx, int col)
{
    // ctx->vars holds 1-based dataset variable numbers, while names is indexed from 0, hence v -
    // 1. A column or variable out of range gives an empty name instead of an out-of-bounds read.
    const int v = col >= 0 && col < ctx->nvars ? ctx->vars[col] : 0;
    const char* name = ds_current && v >= 1 && v <= ds_current->k ? ds_current->names[v - 1] : "";
    char text[400];
    std::snprintf(text, sizeof text, "{p 0 6 2}note: %s omitted because of collinearity{p_end}\n", name);
    const uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    out_print_qmrk(text);
    out_msg_class = saved;
}

// The stripe of one equation's columns: the expanded terms after the
// dependent variables, "_cons" last with a constant; dropped columns marked.
int mv_column_stripe(parse_ctx* ctx, int p, int ncols, int constant, const std::vector<int>& dropped)
{
    // ncols counts the responses too, so there are ncols - p design columns plus one slot for the
    // constant: with p = 2 and ncols = 6, 4 columns and room for 5 elements.
    stripe_delete(STRIPE_EST, kColStripe);
    matrix_stripe* s = stripe_new(kColStripe, STRIPE_EST, ncols - p + 1);
    if (!s) return RC_NO_MEMORY;
    int rc = ctx->fv && ctx->fv->state == FV_STATE_COLUMNS
                 ? stripe_fill_from_fv(s, p, ncols, "", ctx->fv, 1, constant)
                 : stripe_fill_from_varlist(s, p, ncols, ctx, "", constant);
    if (rc) return rc;
    // The positions in dropped count from the first design column, which makes them stripe
    // positions as well, since the responses are not part of the stripe.
    for (int j : dropped) stripe_mark_omitted(j, s);
    return stripe_finalize(s);
}

// Copies the column stripe onto a side of an e() matrix.
int mv_copy_cols(const char* name, int stripe_kind)
{
    return stripe_copy(kColStripe, name, stripe_kind, STRIPE_EST, 1);
}

// The variable-name stripe ("mvns", version-10 "mvn") of the design's
// variables and "_bn" of the responses.
int mv_name_stripes(const manova_design* d)
{
    if (design_name_stripe(d->form == FORM_MANOVA10 ? "mvn" : "mvns", d->vars, d->nvars)) return RC_NO_MEMORY;
    stripe_delete(STRIPE_EST, "_bn");
    matrix_stripe* b = stripe_new("_bn", STRIPE_EST, d->ndep);
    if (!b) return RC_NO_MEMORY;
    for (int j = 0; j < d->ndep; j++)
        if (stripe_append_element(b, "_cons", manova_depname(d, j), 0, nullptr)) return RC_NO_MEMORY;
    return 0;
}

}  // namespace

// The pointer leads into the dataset's own name table and is not a copy, so it must not be kept
// across a change of dataset. Without a dataset, or with j out of range, the name is empty.
const char* manova_depname(const manova_design* d, int j)
{
    const int v = j >= 0 && j < d->ndep ? d->depvars[j] : 0;
    return ds_current && v >= 1 && v <= ds_current->k ? ds_current->names[v - 1] : "";
}

// The name is read from the stripe that mv_name_stripes saved with the fit, not from the dataset,
// so i follows the order of the design's variables. The pointer belongs to the stripe. An index
// out of range or an element that is not plain gives an empty name.
const char* manova_varname(int i)
{
    // "mvns" of current results, "mvn" of version-10 ones.
    const matrix_stripe* s = stripe_find(STRIPE_EST, "mvns");
    if (!s) s = stripe_find(STRIPE_EST, "mvn");
    if (!s || i < 0 || i >= s->nel || !s->slots[i].el || !s->slots[i].el->term) return "";
    const stripe_term* t = s->slots[i].el->term;
    return t->kind == STRIPE_PLAIN ? ((const stripe_pterm*)t->detail)->name : "";
}

int manova_depvar_stripe(int ns, const manova_design* d, const char* name, int side)
{
    if (side != MAT_ROWS && side != MAT_COLS) return RC_INTERNAL_MV_DEPSIDE;
    // The array borrows the dataset's name pointers for the length of the call; any old names on
    // this side are dropped before the new ones are set.
    std::vector<const char*> names((size_t)d->ndep);
    for (int j = 0; j < d->ndep; j++) names[(size_t)j] = manova_depname(d, j);
    mat_names_drop(name, ns, side);
    return mat_names_set(name, ns, side, d->ndep, nullptr, names.data()) ? RC_NO_MEMORY : 0;
}

// B = xpxinv xTy (q x p) and the residual cross products E = Sigma - xTy' B
// (p x p, made exactly symmetric).
static void coef_and_residual(const double* xpxinv, const double* xty, const double* sigma, int q, int p,
                              std::vector<double>* Bo, std::vector<double>* Eo)
{
    // With one column and one response, xpxinv = 0.2, xTy = 10 and Sigma = 50 give B = 0.2 * 10 =
    // 2 and E = 50 - 10 * 2 = 30. A design column whose row of xpxinv is zero keeps zero
    // coefficients and so takes nothing from E.
    std::vector<double>& B = *Bo;
    std::vector<double>& E = *Eo;
    B.assign((size_t)q * p, 0.0);
    E.assign((size_t)p * p, 0.0);
    for (int i = 0; i < q; i++)
        for (int l = 0; l < q; l++) {
            const double c = xpxinv[(size_t)i * q + l];
            if (c == 0.0) continue;
            for (int j = 0; j < p; j++) B[(size_t)i * p + j] += c * xty[(size_t)l * p + j];
        }
    for (int i = 0; i < p; i++)
        for (int j = 0; j < p; j++) {
            double s = sigma[(size_t)j * p + i];
            for (int l = 0; l < q; l++) s -= xty[(size_t)l * p + i] * B[(size_t)l * p + j];
            E[(size_t)i * p + j] = s;
        }
    // Rounding can leave the two halves slightly different; both get their average, because E is
    // stored packed and must not depend on which half is read.
    for (int i = 0; i < p; i++)
        for (int j = 0; j < i; j++) E[(size_t)i * p + j] = E[(size_t)j * p + i] = (E[(size_t)i * p + j] + E[(size_t)j * p + i]) / 2;
}


int manova_estimate(manova_design* d, parse_ctx* ctx, double* W)
{
    const int ms = g_set.matsize;
    // W is a matsize x matsize square. Row 0 holds the sums and N, rows 1 to p the responses, rows
    // p + 1 to a the design columns, and row a + 1 the constant when there is one. Design column i
    // of W is therefore entry i - 1 of the expanded column list.
    auto w = [&](int i, int j) -> double& { return W[(size_t)i * ms + j]; };
    const int p = d->ndep;

    xpx_opts xo{};
    xo.reuse_marker = 1;
    xo.depvar_mode = XPX_DEPVAR_NORMAL;
    xo.store_weights = 1;
    xo.extra_cols = 1;
    int rc = xpx_compute(ctx, &xo, W);
    // Other errors return before the estimates are cleared here, whereas an empty sample clears
    // them and then reports.
    if (rc && rc != RC_NO_OBS) return rc;
    est_clear_all(0);
    if (rc) {
        rc_message(RC_NO_OBS);
        return RC_NO_OBS;
    }
    mv_kind_guard kg(NK_EST_RESULT);
    const int a = fv_column_count(ctx);  // W index of the last design column
    const int f = p + 1;
    // With p = 2, four design columns and a constant: a = 6, f = 3, L = 7 and q = 5. L is an index
    // into W, so it has to stay below matsize, and this is checked before row a + 1 is written.
    const int L = d->constant ? a + 1 : a;
    const int q = L - p;
    if (L >= ms) return rc_message(RC_MATSIZE);
    // Copies the lower triangle to the upper one, since the code below reads both halves. This has
    // to come before row 0 is copied to the constant's place, which reads w(0, i) from the upper
    // half.
    for (int i = 0; i <= a; i++)
        for (int j = 0; j < i; j++) w(j, i) = w(i, j);
    if (d->constant) {
        for (int i = 0; i <= a; i++) w(a + 1, i) = w(i, a + 1) = w(0, i);
        w(a + 1, a + 1) = w(0, 0);
    }
    const double N = w(0, 0);
    d->nobs = N;
    // With a constant the responses are centred on their means before the solve; without one the
    // means are 0 and the raw cross products are used. manova_post_coefs adds the means back to
    // the constant's coefficient.
    for (int j = 0; j < p; j++) d->ymeans[j] = d->constant ? w(0, j + 1) / N : 0.0;

    // Cross products of the columns with the responses and of the responses.
    std::vector<double> xty((size_t)q * p), sigma((size_t)p * p), mns((size_t)q);
    // Centring y changes x'y to x'y - ybar * sum(x): with x'y = 70, ybar = 3 and sum(x) = 20 the
    // entry is 10. In the constant's row it gives N * ybar - ybar * N, zero up to rounding.
    for (int i = 0; i < q; i++) {
        mns[(size_t)i] = w(0, f + i);
        for (int j = 0; j < p; j++)
            xty[(size_t)i * p + j] = w(f + i, j + 1) - d->ymeans[j] * w(0, f + i);
    }
    for (int i = 0; i < p; i++)
        for (int j = 0; j < p; j++) sigma[(size_t)i * p + j] = w(i + 1, j + 1) - N * d->ymeans[i] * d->ymeans[j];
    // These are saved before the sweep, which overwrites the design block of W in place. "VCE"
    // holds that raw block for now; manova_post_coefs later replaces it with the covariance matrix
    // of the coefficients.
    if (!mv_store(NK_EST_RESULT, "mns", MAT_FULL, mns.data(), 1, q) ||
        !mv_store(NK_EST_RESULT, "xTy", MAT_FULL, xty.data(), q, p) ||
        !mv_store(NK_EST_RESULT, "Sigma", MAT_PACKED, sigma.data(), p, p) ||
        !mat_store("VCE", MAT_PACKED, W, ms, f, f, L, L))
        return mv_store_failed();

    // The generalized inverse of the design block; "L" and "H" are kept.
    if ((rc = regress_sweep(ctx, L, W, 1, p, f, d->constant, -1, 1))) {
        est_clear_all(0);
        return rc;
    }
    std::vector<double> xpxinv((size_t)q * q);
    for (int i = 0; i < q; i++)
        for (int j = 0; j < q; j++) xpxinv[(size_t)i * q + j] = w(f + i, f + j);
    std::vector<int> dropped;
    const int last_plain = d->constant ? L - 1 : L;
    const bool fv = ctx->fv && ctx->fv->state == FV_STATE_COLUMNS;
    // A zero on the diagonal after the sweep marks a column that was dropped. It is recorded
    // first, so a dropped constant, or a level already omitted, still counts against the rank
    // although it gets no note.
    for (int i = f; i <= L; i++) {
        if (w(i, i) != 0.0) continue;
        dropped.push_back(i - f);
        if (i > last_plain) continue;
        if (fv) {
            // Base and empty levels were omitted by the expansion: no note.
            if (ctx->fv->cols[i - 1]->omitted) continue;
            int marked = 0;
            if ((rc = fv_note_omitted(i - 1, ctx->fv, 1, &marked))) return rc;
        } else {
            mv_note_plain(ctx, i - 1);
        }
    }
    {
        matrix_handle h;
        // Clears the dropped columns' rows in the saved block; "VCE" is stored packed, so writing
        // (j, i) is meant to serve for (i, j) as well.
        if (mat_lookup("VCE", &h))
            for (int j : dropped)
                for (int i = 0; i < q; i++) mat_put(&h, j, i, 0.0);
    }
    // The rank of the design, constant included: q = 5 with one dropped column gives 4. It becomes
    // ncoef, which manova_post_coefs subtracts from the number of observations.
    const int k = q - (int)dropped.size();

    if ((rc = mv_column_stripe(ctx, p, a, d->constant, dropped))) return rc;
    const matrix_stripe* cols = stripe_find(STRIPE_EST, kColStripe);
    design_tables t = design_tables_of(d);
    if ((rc = design_terms_from_stripe(t, cols))) return rc;
    d->ncoef = (int16_t)k;

    // B = xpxinv xTy and E = Sigma - xTy' B.
    std::vector<double> B, E;
    coef_and_residual(xpxinv.data(), xty.data(), sigma.data(), q, p, &B, &E);

    if (!mv_store(NK_E_MATRIX, "xpxinv", MAT_FULL, xpxinv.data(), q, q) ||
        !mv_store(NK_E_MATRIX, "B", MAT_FULL, B.data(), q, p) ||
        !mv_store(NK_E_MATRIX, "E", MAT_PACKED, E.data(), p, p))
        return mv_store_failed();
    // The names can be attached only now that both the matrices and the column stripe exist. Rows
    // of B are design columns and its columns are responses.
    if ((rc = mv_copy_cols("xpxinv", STRIPE_E_ROWS)) || (rc = mv_copy_cols("xpxinv", STRIPE_E_COLS)) ||
        (rc = mv_copy_cols("B", STRIPE_E_ROWS)))
        return rc;
    if ((rc = manova_depvar_stripe(NK_E_MATRIX, d, "B", MAT_COLS)) ||
        (rc = manova_depvar_stripe(NK_E_MATRIX, d, "E", MAT_ROWS)) ||
        (rc = manova_depvar_stripe(NK_E_MATRIX, d, "E", MAT_COLS)))
        return rc;

    // The estimable-function basis H := H L.
    mat_cur_kind = NK_EST_RESULT;
    if ((rc = est_form_H(W, q))) return rc;
    if ((rc = mv_name_stripes(d))) return mv_store_failed();
    if (!zmanova_design_save(d, q)) return mv_store_failed();
    poll_step();
    return g_break.pending;
}

int manova10_estimate(manova_design* d, double* W)
{
    // W must arrive filled, with both triangles, because the copies below read from either side of
    // the diagonal. Here the responses start at index 0, the constant is at p and the cells follow
    // it.
    const int ms = g_set.matsize;
    auto w = [&](int i, int j) -> double& { return W[(size_t)i * ms + j]; };
    const int p = d->ndep;
    // With p = 2 and 5 cells, L = 7; a constant gives f = 2 and q = 6, no constant gives f = 3 and
    // q = 5.
    const int f = d->constant ? p : p + 1;  // first column of the independent block
    const int L = p + d->ncells;            // its last column
    const int q = L - f + 1;
    est_clear_all(0);
    if (q <= 0) {
        rc_message(RC_NO_OBS);
        return RC_NO_OBS;
    }
    mv_kind_guard kg(NK_EST_RESULT);
    if (mv_name_stripes(d)) return mv_store_failed();

    std::vector<double> mns((size_t)q), xty((size_t)q * p), sigma((size_t)p * p), block((size_t)q * q);
    for (int i = 0; i < q; i++) {
        mns[(size_t)i] = w(p, f + i);
        for (int j = 0; j < p; j++) xty[(size_t)i * p + j] = w(f + i, j);
        for (int j = 0; j < q; j++) block[(size_t)i * q + j] = w(f + i, f + j);
    }
    for (int i = 0; i < p; i++)
        for (int j = 0; j < p; j++) sigma[(size_t)i * p + j] = w(i, j);
    // "mL" first holds the unswept design block. It is needed again after the sweep has destroyed
    // that block in W, and is then replaced by the estimable-function basis.
    if (!mv_store(NK_EST_RESULT, "mns", MAT_FULL, mns.data(), 1, q) ||
        !mv_store(NK_EST_RESULT, "xTy", MAT_FULL, xty.data(), q, p) ||
        !mv_store(NK_EST_RESULT, "Sigma", MAT_PACKED, sigma.data(), p, p) ||
        !mv_store(NK_EST_RESULT, "mL", MAT_FULL, block.data(), q, q))
        return mv_store_failed();

    // The generalized inverse under the anova tolerance, the columns swept
    // in their order so that a column depending on earlier ones drops.
    const double tol = g_set.tol[1];
    const int tol_r = g_set.tol_r;
    g_set.tol[1] = g_set.tol[2];
    g_set.tol_r = 0;
    int rc = mat_invsym_sweep(W, f, L, nullptr, -1);
    // The settings are global, so they are put back before rc is examined; a failed sweep then
    // cannot leave the changed tolerance in force.
    g_set.tol[1] = tol;
    g_set.tol_r = tol_r;
    if (rc) {
        est_clear_all(0);
        return rc;
    }
    std::vector<double> xpxinv((size_t)q * q);
    int zeros = 0;
    for (int i = 0; i < q; i++) {
        zeros += w(f + i, f + i) == 0.0;
        for (int j = 0; j < q; j++) xpxinv[(size_t)i * q + j] = w(f + i, f + j);
    }
    if (!mv_store(NK_E_MATRIX, "xpxinv", MAT_FULL, xpxinv.data(), q, q)) return mv_store_failed();
    // The rank is q minus the zero diagonals: 5 cells, a constant and 2 dropped columns give 4.
    d->ncoef = (int16_t)(d->ncells + d->constant - zeros);
    if (!manova10_design_save(d, q)) return mv_store_failed();

    // The estimable-function basis: xpxinv times the block, near integers snapped.
    {
        matrix_handle hx, hl;
        mv_kind_guard eg(NK_E_MATRIX);
        if (!mat_lookup("xpxinv", &hx)) return mv_store_failed();
        mat_cur_kind = NK_EST_RESULT;
        if (!mat_lookup("mL", &hl)) return mv_store_failed();
        // The product is written over W, which is possible because the inverse was copied to
        // xpxinv above. The limits q - 1 are last indexes, not counts.
        if ((rc = est_matmul(W, &hx, &hl, q)) || (rc = est_snap_integers(W, q - 1))) return mv_store_failed();
        mat_drop_kind(NK_EST_RESULT, "mL");
        if (!mat_store("mL", MAT_SPARSE, W, ms, 0, 0, q - 1, q - 1)) return mv_store_failed();
    }

    // B = xpxinv xTy and E = Sigma - xTy' B.
    std::vector<double> B, E;
    coef_and_residual(xpxinv.data(), xty.data(), sigma.data(), q, p, &B, &E);
    if (!mv_store(NK_E_MATRIX, "B", MAT_FULL, B.data(), q, p) ||
        !mv_store(NK_E_MATRIX, "E", MAT_PACKED, E.data(), p, p))
        return mv_store_failed();
    if ((rc = manova_depvar_stripe(NK_E_MATRIX, d, "B", MAT_COLS)) ||
        (rc = manova_depvar_stripe(NK_E_MATRIX, d, "E", MAT_ROWS)) ||
        (rc = manova_depvar_stripe(NK_E_MATRIX, d, "E", MAT_COLS)))
        return rc;
    poll_step();
    return g_break.pending;
}

// Needs the matrices stored by the fit, and in the current form the column stripe too. Works on a
// loaded copy, so B in e() keeps the centred constant while "_b" gets the full one.
int manova_post_coefs(const manova_design* d)
{
    mv_fit f;
    int rc = mv_fit_load(&f, d->form);
    if (rc) return rc;
    const int p = f.p, q = f.q;
    // The means go to the constant's row: the last in the current form, the
    // first in the version-10 one (whose means are 0 unless centred).
    const bool v10 = d->form == FORM_MANOVA10;
    const int crow = v10 ? 0 : q - 1;
    // The condition groups as (constant or version 10) ? mean : 0, and the result is added to the
    // constant's row.
    for (int j = 0; j < p; j++) f.B[(size_t)crow * p + j] += d->constant || v10 ? d->ymeans[j] : 0.0;
    if (p * q > g_set.matsize) return rc_message(RC_MATSIZE);
    const int n = p * q;
    std::vector<double> b((size_t)n), V((size_t)n * n);
    // The coefficients go equation by equation: with p = 2 and q = 3, column 1 of the second
    // response lands in slot 1 * 3 + 1 = 4.
    for (int j = 0; j < p; j++)
        for (int i = 0; i < q; i++) b[(size_t)j * q + i] = f.B[(size_t)i * p + j];
    const double dfr = d->nobs - d->ncoef;
    for (int r = 0; r < p; r++)
        for (int s = 0; s < p; s++) {
            // The covariance of equations r and s is E[r, s] / dfr times xpxinv: E = 12, dfr = 6
            // and an inverse entry of 0.5 give 2 * 0.5 = 1. With no residual degrees of freedom
            // the scale is missing, and so is the whole matrix.
            const double scale = dfr > 0 ? f.E[(size_t)s * p + r] / dfr : MISSING_DOT;
            for (int i = 0; i < q; i++)
                for (int j = 0; j < q; j++) {
                    const double x = f.xpxinv[(size_t)i * q + j];
                    V[((size_t)r * q + i) * n + (size_t)s * q + j] =
                        is_missing(scale) || is_missing(x) ? MISSING_DOT : scale * x;
                }
        }
    if (!mv_store(NK_EST_RESULT, "_b", MAT_FULL, b.data(), 1, n) ||
        !mv_store(NK_EST_RESULT, "VCE", MAT_PACKED, V.data(), n, n))
        return mv_store_failed();
    if (v10) {
        // The driver names the columns c1, c2, ... per equation.
        poll_step();
        return g_break.pending;
    }
    stripe_delete(STRIPE_EST, "colnames");
    matrix_stripe* s = stripe_new("colnames", STRIPE_EST, n);
    matrix_stripe* c = stripe_find(STRIPE_EST, kColStripe);
    if (!s || !c) return RC_NO_MEMORY;
    for (int j = 0; j < p; j++)
        for (int i = 0; i < q; i++) {
            // The new element has to exist before its equation and term can be set, and s->nel - 1
            // then points at it. The order of the loops must match that of b above.
            rc = stripe_add_element(s);
            if (!rc) rc = stripe_set_element_eq(manova_depname(d, j), s, s->nel - 1, MISSING_DOT);
            if (!rc) rc = stripe_copy_element_term(s, c, i);
            if (rc) return rc;
        }
    if ((rc = stripe_finalize(s))) return rc;
    poll_step();
    return g_break.pending;
}

// B fixes the dimensions and the other two matrices must agree with it. The guard restores the
// caller's kind even though the kind is switched again halfway down for the generator.
int mv_fit_load(mv_fit* f, int form)
{
    mv_kind_guard g(NK_E_MATRIX);
    matrix_handle hb, he, hx, hh;
    if (!mat_lookup("B", &hb) || !mat_lookup("E", &he) || !mat_lookup("xpxinv", &hx))
        return rc_message(RC_NO_ESTIMATES);
    f->q = hb.rows;
    f->p = hb.cols;
    if (he.rows != f->p || he.cols != f->p || hx.rows != f->q || hx.cols != f->q) return RC_INTERNAL_MV_SHAPES;
    f->B.resize((size_t)f->q * f->p);
    f->E.resize((size_t)f->p * f->p);
    f->xpxinv.resize((size_t)f->q * f->q);
    mat_to_array(&hb, f->B.data());
    mat_to_array(&he, f->E.data());
    mat_to_array(&hx, f->xpxinv.data());
    mat_cur_kind = NK_EST_RESULT;
    // A missing generator matrix is no error here: the basis stays zero. One of another size is
    // copied as far as it fits in q x q.
    f->basis.assign((size_t)f->q * f->q, 0.0);
    if (mat_lookup(generator_matrix_name(form), &hh))
        for (int i = 0; i < hh.rows && i < f->q; i++)
            for (int j = 0; j < hh.cols && j < f->q; j++) f->basis[(size_t)i * f->q + j] = mat_get(&hh, i, j);
    return 0;
}
