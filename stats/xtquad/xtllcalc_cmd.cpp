// _XTLLCalc: the random-effects log likelihood at a coefficient vector by
// Gauss-Hermite quadrature over each panel (plain or adaptive rule), the
// running total left at each panel's last observation of lnf(), and the
// gradient and negative Hessian stored as matrices named after b()'s
// columns.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/esample.h"
#include "kernel/fv/stripe.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "stats/xtquad/commands.h"
#include "stats/xtquad/gauss_hermite.h"
#include "stats/xtquad/re_cmd_common_cmd.h"
#include "stats/xtquad/re_model.h"

namespace {

// Evaluates the likelihood once at a given b() and does no maximization. Options are read and
// checked first, the data and the quadrature rule are loaded into re_data, and each panel is then
// integrated by re_panel_quad, which adds to one shared ll, gradient and matrix. In adaptive mode
// each panel's location and scale come from the shat() and hh() variables and, with madapt, are
// updated and written back. The two matrices are stored only after the last panel, so a break or
// an error in the panel loop leaves them unsaved.
const int QUAD_DEFAULT = 12;

// Infinities, NaN and every missing code become the one value MISSING_DOT before a result is
// stored.
double clean(double v) { return std::isfinite(v) && !is_missing(v) ? v : MISSING_DOT; }

// Stores a (rows x cols, stride) under name with b's column names on its
// columns, and on its rows too when square.
int store_named(const char* name, const char* bname, const double* a, int stride, int rows, int cols, bool square)
{
    char msg[96];
    if (re_store_user(name, a, stride, rows, cols)) {
        std::snprintf(msg, sizeof msg, square ? "could not save matrix %s\n" : "could not save vector %s\n", name);
        return re_fail(msg, RC_NO_MEMORY);
    }
    mat_cur_kind = NK_MATRIX;
    int rc = stripe_copy_rowcol(bname, name, MAT_COLS, MAT_COLS);
    if (!rc && square) rc = stripe_copy_rowcol(bname, name, MAT_ROWS, MAT_COLS);
    // If the names cannot be copied the new matrix is dropped, so a caller never finds one that is
    // only partly labelled.
    if (rc) {
        mat_cur_kind = NK_MATRIX;
        mat_drop(name);
    }
    return rc;
}

}  // namespace

int xtquad_cmd_xtllcalc(int)
{
    parse_ctx* ctx = &g_parse;
    int rc = re_parse_line(ctx, 1);
    if (rc) return rc;
    const int xbv = re_var_opt(ctx, "xbeta", 5);
    const int pw = re_var_opt(ctx, "w", 1);
    const int lnf = re_var_opt(ctx, "lnf", 3);
    if (!xbv || !pw || !lnf) return RC_NOT_ALLOWED;
    const int logf = re_var_opt(ctx, "logF", 4);
    const int noadapt = parse_opt_flag(&g_tok, ctx, "noadapt", 4, 0);
    int shat = 0, hh = 0;
    if (!noadapt) {
        if (!(shat = re_var_opt(ctx, "shat", 4))) return re_fail("shat() required\n", RC_REQUIRED);
        if (!(hh = re_var_opt(ctx, "hh", 2))) return re_fail("hh() required\n", RC_REQUIRED);
    }
    re_var_opt(ctx, "offset", 3);  // recorded only: xbeta() already holds it
    const int avar = re_var_opt(ctx, "avar", 3);
    const int wvar = re_var_opt(ctx, "wvar", 3);
    char bname[40], gname[40], hname[40];
    parse_opt_text(1, "b", &g_tok, ctx, bname, sizeof bname, 1);
    if (!bname[0] || std::strlen(bname) > 32) return re_fail("b() required\n", RC_REQUIRED);
    std::vector<double> b;
    int k;
    if ((rc = re_load_vector(bname, &b, &k, 0))) return rc;
    parse_opt_text(1, "g", &g_tok, ctx, gname, sizeof gname, 1);
    if (!gname[0]) return re_fail("g() required\n", RC_REQUIRED);
    parse_opt_text(4, "negH", &g_tok, ctx, hname, sizeof hname, 1);
    if (!hname[0]) return re_fail("negH() required\n", RC_REQUIRED);
    if ((rc = mat_name_check(gname, nullptr)) || (rc = mat_name_check(hname, nullptr))) return rc;
    const int q = parse_opt_int(&g_tok, ctx, "quad", 4, QUAD_DEFAULT);
    const int todo = parse_opt_int(&g_tok, ctx, "todo", 4, 1);
    const int pid = re_var_opt(ctx, "ivar", 4);
    if (!pid) return re_fail("ivar() required and must contain 1 variable\n", RC_REQUIRED);
    re_data d;
    d.cons = parse_opt_flag(&g_tok, ctx, "constant", 3, 1) != 0;
    if ((rc = res_esample_var())) return rc;
    double ll_0;
    // The value is not used below; reading ll_0() here takes it off the options before
    // parse_opts_unused looks for leftovers.
    parse_opt_numbers(&g_tok, ctx, "ll_0", 3, &ll_0, 1, 1);
    int family = 0;
    const int nfam = re_family_flags(ctx, 0x5e, &family);
    const int madapt = parse_opt_flag(&g_tok, ctx, "madapt", 3, 0);
    int cvar = 0;
    // Read for RE_INTREG alone, so cvar stays 0 for the other families and re_data_load leaves
    // d.cens empty.
    if (family == RE_INTREG && !(cvar = re_var_opt(ctx, "cvar", 4))) return RC_NOT_ALLOWED;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    if (nfam > 1) return RC_SYNTAX;
    if (nfam == 0) return RC_INVALID_SYNTAX;
    d.family = family;
    const int ndep = family == RE_INTREG ? 2 : 1;
    if (ctx->nvars < ndep) return rc_message(RC_TOO_FEW_VARS);
    const int nvar = family == RE_INTREG ? 2 : 1;
    // The rule and the node values live in observations 1..q.
    if ((rc = re_quad_check(q))) return rc;

    const int64_t first = ctx->first_obs, last = ctx->last_obs;
    re_data_load(d, ctx->vars, ctx->nvars, ndep, first, last, pid, pw, cvar, logf, 0, nullptr);
    // The column check makes b hold d.k coefficients followed by nvar variance parameters, so the
    // reads from the end of b further down are in range. With 3 covariates and a constant, b needs
    // 5 columns, or 6 for RE_INTREG. re_fv_columns is handed d, so d.k is read only after it
    // returns.
    if ((rc = re_fv_columns(ctx, ndep, &d)) || (rc = re_check_columns(k, d.k + nvar))) return rc;
    // The index is taken from xbeta() and not rebuilt from b, so the caller must keep that
    // variable in step with b(). An offset has to be inside it already.
    for (int64_t t = first; t <= last; t++) d.xb[(size_t)t] = ds_get_num(t, ds_current, xbv);
    for (int64_t t = 1; t <= ds_nobs(); t++) ds_put_byte_cur(t, res_sample_marker, t >= first && t <= last ? 1 : 0);
    if ((rc = re_rule(q, avar, wvar, &d))) return rc;

    const int stride = g_set.matsize;
    std::vector<double> g((size_t)stride, 0.0), H((size_t)stride * stride, 0.0);
    re_panel p{};
    p.d = &d;
    if (family == RE_INTREG) {
        // RE_INTREG carries both standard deviations directly at the end of b, and fabs makes a
        // negative trial value equivalent to its positive one. The other families carry ln
        // sigma_u^2 instead: 0 gives sigma_u = 1 and -1.3863 gives 0.5.
        p.sigma_u = std::fabs(b[(size_t)k - 2]);
        p.sigma_e = std::fabs(b[(size_t)k - 1]);
    } else {
        p.sigma_u = std::sqrt(std::exp(b[(size_t)k - 1]));
        p.sigma_e = 1;
    }
    double ll = 0;
    for (int64_t f = first; f <= last;) {
        if ((rc = poll_step())) return rc;
        const int64_t l = panel_end(d, f);
        re_quad_mode m{};
        // The mode is rebuilt for each panel, so a use_logf changed by xtllcalc_adapt does not
        // carry over to the next one.
        m.use_logf = logf ? 1 : 0;
        int floored = 0;
        if (!noadapt) {
            m.adaptive = 1;
            // Only the panel's first observation is read, which is why the update below writes the
            // same pair to all of the panel's observations.
            m.sigma_hat = ds_get_num(f, ds_current, shat);
            m.mu_hat = ds_get_num(f, ds_current, hh);
            if (madapt) {
                p.first = f;
                p.last = l;
                p.use_logf = m.use_logf;
                if ((rc = xtllcalc_adapt(&p))) return rc;
                m.use_logf = p.use_logf;
                m.sigma_hat = p.sigma_hat;
                m.mu_hat = p.mu_hat;
                for (int64_t t = f; t <= l; t++) {
                    ds_put_num(p.sigma_hat, t, ds_current, shat);
                    ds_put_num(p.mu_hat, t, ds_current, hh);
                }
            }
        }
        if ((rc = re_panel_quad(d, f, l, b.data(), todo != 0, &ll, g.data(), H.data(), stride, m, &floored)))
            return rc;
        // Other observations get 0 and the last gets the total so far: panels contributing -3.2
        // and -1.5 leave -3.2 and -4.7 at their ends. A panel's own contribution is therefore the
        // difference between successive ends.
        for (int64_t t = f; t < l; t++) ds_put_num(0, t, ds_current, lnf);
        ds_put_num(ll, l, ds_current, lnf);
        f = l + 1;
    }
    ds_note_data_changed();
    for (int r = 0; r < k; r++) {
        g[(size_t)r] = clean(g[(size_t)r]);
        // Only the upper triangle of H is read; the lower one is overwritten with its mirror,
        // which makes the stored matrix exactly symmetric.
        for (int c = r; c < k; c++) {
            const double v = clean(H[(size_t)r * stride + c]);
            H[(size_t)r * stride + c] = v;
            H[(size_t)c * stride + r] = v;
        }
    }
    // negH is stored first, so it remains in place if storing the gradient then fails.
    if ((rc = store_named(hname, bname, H.data(), stride, k, k, true))) return rc;
    if ((rc = store_named(gname, bname, g.data(), stride, 1, k, false))) return rc;
    return g_break.pending;
}
