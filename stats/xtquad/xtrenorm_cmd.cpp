// _XTRENORM: fits a panel model with a normal random intercept by maximum
// likelihood (Gauss-Hermite quadrature for logit, probit, cloglog, Poisson
// and interval regression; closed form for the Gaussian model) and posts
// the fit as the current estimates.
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
#include "kernel/estimation/est_options_cmd.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_services.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/ml.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_varlist.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "stats/xtquad/commands.h"
#include "stats/xtquad/gauss_hermite.h"
#include "stats/xtquad/re_cmd_common_cmd.h"
#include "stats/xtquad/re_model.h"

namespace {

// Parses the request, loads the sample and hands a criterion of -ln L to ml_maximize, then stores
// what comes back as estimation results. An xtrenorm_req travels through opts->extra, so every
// call of xtrenorm_eval works on the same loaded data and rewrites its xb. xtrenorm_fit sets the
// starting values, runs the maximizer and posts names, coefficients, variance and test statistics
// in that order. The command clears old estimates before the fit and clears again if the fit
// fails, so partly posted results do not survive.
const int QUAD_DEFAULT = 8;
const int KIND_XTRENORM = 23;      // estimation-kind code of the fit
// At the bounds sigma_u is exp(7), about 1097, or exp(-7), about 0.0009.
const double THETA_BOUND = 14;     // |ln sigma_u^2| is kept within this

struct xtrenorm_req {
    re_data d;
    std::vector<double> offset;
    int ndep;          // outcome variables (2 for intreg)
    int P;             // parameters
    // Reset at the start of each evaluation, so after the fit it describes the last point
    // evaluated and not a sum over iterations.
    int N_cd;          // panels floored in the last evaluation
};

int xtrenorm_eval(ml_opts* opts, const double* b, double* f, double* g, double* H, int request)
{
    xtrenorm_req* r = (xtrenorm_req*)opts->extra;
    re_data& d = r->d;
    const int P = r->P, stride = g_set.matsize;
    // H is cleared because the panels add straight into it. The gradient is summed in gl instead
    // and copied with its sign changed at the end.
    if (request) {
        for (int i = 0; i < P; i++) {
            g[i] = 0;
            for (int j = 0; j < P; j++) H[(size_t)i * stride + j] = 0;
        }
    }
    // These are the families whose last parameter is ln sigma_u^2. RE_INTREG also uses quadrature
    // but ends in two variance parameters, so the clamp must not touch it.
    const bool quad = d.family != RE_REGRESS && d.family != RE_INTREG;
    // Writing through b lets the caller's vector carry the clamped value, so the point and the
    // criterion returned for it agree. The storage behind b must therefore be writable.
    double* bm = const_cast<double*>(b);  // the clamp is part of the parameter vector
    if (quad) {
        if (bm[P - 1] < -THETA_BOUND) bm[P - 1] = -THETA_BOUND;
        if (bm[P - 1] > THETA_BOUND) bm[P - 1] = THETA_BOUND;
    }
    // Must come before the panel loop, since d.xb still holds the index of the previous trial
    // vector.
    re_linear_predictor(d, b, r->offset);
    double ll = 0;
    r->N_cd = 0;
    re_quad_mode m{};
    m.floor_count = 1;
    std::vector<double> gl((size_t)P, 0.0);
    for (int64_t first = d.first; first <= d.last;) {
        if (int rc = poll_step()) return rc;
        const int64_t last = panel_end(d, first);
        int rc;
        if (d.family == RE_REGRESS) rc = re_panel_regress(d, first, last, b, request, &ll, gl.data(), H, stride);
        else rc = re_panel_quad(d, first, last, b, request, &ll, gl.data(), H, stride, m, &r->N_cd);
        if (rc) return rc;
        first = last + 1;
    }
    *f = is_missing(ll) ? MISSING_DOT : -ll;
    if (request) {
        // The panels add the gradient of ln L and minus its Hessian: the
        // criterion is -ln L.
        for (int i = 0; i < P; i++) {
            g[i] = -gl[(size_t)i];
            // The upper triangle is the one taken from the panel sums; the lower is filled from
            // it.
            for (int j = 0; j < i; j++) H[(size_t)i * stride + j] = H[(size_t)j * stride + i];
        }
    }
    return g_break.pending;
}

int store_est(const char* name, int storage, const double* a, int rows, int cols)
{
    // The matrix kind is global state, so it is saved here and restored before returning on
    // success and failure alike.
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    mat_drop_kind(NK_EST_RESULT, name);
    mat_cur_kind = NK_EST_RESULT;
    // The bounds are inclusive and start at 0, hence rows - 1 and cols - 1, while the source is
    // stepped by matsize.
    matrix_block* blk = mat_store(name, storage, a, g_set.matsize, 0, 0, rows - 1, cols - 1);
    mat_cur_kind = saved;
    return blk ? 0 : RC_NO_MEMORY;
}

const char* family_cmd(int family)
{
    switch (family) {
    case RE_PROBIT: return "xtprobit";
    case RE_LOGIT: return "xtlogit";
    case RE_CLOGLOG: return "xtclog";
    case RE_POISSON: return "xtpoiss";
    case RE_REGRESS: return "xtreg";
    default: return "xtintreg";
    }
}

// The fit from the starting vector named bname and its posting.
int xtrenorm_fit(parse_ctx* ctx, ml_opts* opts, xtrenorm_req* r, const char* bname, int refine, double ll_0)
{
    re_data& d = r->d;
    const int stride = g_set.matsize;
    mat_cur_kind = NK_MATRIX;
    matrix_handle h;
    if (!mat_lookup(bname, &h) || h.rows != 1 || h.cols != r->P) return rc_message(RC_SYNTAX);
    // b, g and H are sized by matsize, so this check must precede the copy of the P starting
    // values.
    if (r->P > stride) return rc_message(RC_MATSIZE);
    std::vector<double> b((size_t)stride, 0.0), g((size_t)stride, 0.0), H((size_t)stride * stride, 0.0);
    for (int j = 0; j < r->P; j++) b[(size_t)j] = mat_get(&h, 0, j);
    // Gives xtrenorm_rho_start an index built from the starting coefficients, as no evaluation has
    // run yet.
    re_linear_predictor(d, b.data(), r->offset);
    int rc;
    if (refine && d.family != RE_REGRESS && d.family != RE_INTREG) {
        double rho;
        if ((rc = xtrenorm_rho_start(d, opts->log, opts->crittype, &rho))) return rc;
        // With the residual variance fixed at 1, rho / (1 - rho) is sigma_u^2, so the last
        // parameter is its log: rho = 0.2 starts it at ln 0.25 = -1.3863. rho must lie strictly
        // between 0 and 1.
        b[(size_t)r->P - 1] = std::log(rho / (1 - rho));
    }
    opts->n = r->P;
    opts->extra = r;
    if ((rc = ml_maximize(0, opts, xtrenorm_eval, b.data(), g.data(), H.data()))) return rc;
    // Reaching the iteration limit is not an error: the message is printed and the last point is
    // still posted, with the state passed on to est_post_ml_stats.
    if (opts->state == ML_STATE_MAXITER) {
        out_msg_class = OUT_RESULT;
        out_print_text("convergence not achieved\n");
        out_flush_if_visible();
    }
    // Post.
    opts->ll_0 = MISSING_DOT;
    est_clear_all(0);
    stripe_delete(STRIPE_EST, "colnames");
    matrix_stripe* s = stripe_new("colnames", STRIPE_EST, r->P);
    const int filled = !s ? 1
                       : ctx->fv ? stripe_fill_from_fv(s, r->ndep, r->ndep + d.ncov, "", ctx->fv, 0, d.cons)
                                 : stripe_fill_from_varlist(s, r->ndep, ctx->nvars, ctx, "", d.cons);
    // Nonzero means failure here, despite the variable's name; a pending break takes precedence
    // over the memory error.
    if (filled) {
        est_clear_all(0);
        return g_break.pending ? g_break.pending : RC_NO_MEMORY;
    }
    const bool two = d.family == RE_REGRESS || d.family == RE_INTREG;
    // The names must total P: the covariates and constant filled above, then two variance names
    // for these families or one for the others.
    if (two ? (stripe_append_element(s, "_lnsigu", "", 0, "") || stripe_append_element(s, "_lnsige", "", 0, ""))
            : stripe_append_element(s, "_atanrho", "", 0, "")) {
        est_clear_all(0);
        return g_break.pending ? g_break.pending : RC_NO_MEMORY;
    }
    if ((rc = store_est("_b", MAT_FULL, b.data(), 1, r->P)) || (rc = store_est("VCE", MAT_PACKED, H.data(), r->P, r->P)))
        return est_fail_cleanup(0);
    opts->ll_0 = ll_0;
    if ((rc = ml_record_save(opts))) return rc;
    // Model test over the covariates: likelihood ratio with ll_0(), else Wald.
    std::vector<int> exclude;
    // Leaves only the covariates in the test by listing the constant and the variance parameters,
    // with -1 ending the list. With 3 covariates and a constant, a logit has P = 5 and the list is
    // 3, 4, -1.
    for (int j = d.ncov; j < r->P; j++) exclude.push_back(j);
    exclude.push_back(-1);
    int rank = 0;
    double chi2 = MISSING_DOT;
    {
        // est_vce_invert gets writable copies, so b and H keep the fitted values whatever it does
        // to its arguments.
        std::vector<double> bw(b), Vw(H);
        const int saved = mat_cur_kind;
        mat_cur_kind = NK_EST_RESULT;
        est_vce_invert(&rank, &chi2, -1, r->P, exclude.data(), bw.data(), Vw.data());
        mat_cur_kind = saved;
    }
    // A supplied ll_0 gives d.ncov degrees of freedom and sends chi2 as missing; otherwise the
    // rank and chi2 from est_vce_invert are used.
    const bool lr = !is_missing(ll_0);
    est_post_ml_stats(ctx, opts->N, lr ? d.ncov : rank, -1, opts->offset, opts->state, ll_0, opts->ll,
                      lr ? MISSING_DOT : chi2, lr ? 0 : 1);
    if (r->N_cd > 0) res_set_e_scalar("N_cd", r->N_cd, RES_VISIBLE);
    res_set_e_macro("crittype", opts->crittype, RES_HIDDEN);
    res_set_e_macro("properties", "b V", RES_VISIBLE);
    if ((rc = est_set_cmd_depvar(family_cmd(d.family), ctx->vars[0]))) return rc;
    est_kind_code = KIND_XTRENORM;
    est_sample_flag = 1;
    return g_break.pending;
}

}  // namespace

int xtquad_cmd_xtrenorm(int)
{
    parse_ctx* ctx = &g_parse;
    res_clear_r();
    int rc = res_esample_var();
    if (rc) return rc;
    if ((rc = re_parse_line(ctx, 0))) return rc;
    // Without a variable list the command ends with success and fits nothing.
    if (!ctx->varlist_given || ctx->nvars < 1) return 0;

    ml_opts opts;
    ml_opts_init(&opts);
    opts.log = 1;
    opts.ctx = ctx;
    if ((rc = ml_opts_parse(&opts, 3))) return rc;
    if ((rc = parse_opt_level("level", ctx, 1))) return rc;
    xtrenorm_req r;
    re_data& d = r.d;
    d.cons = parse_opt_flag(&g_tok, ctx, "constant", 3, 1) != 0;
    const int pid = re_var_opt(ctx, "i", 1);
    const int pw = re_var_opt(ctx, "w", 1);
    char bname[40];
    parse_opt_text(1, "b", &g_tok, ctx, bname, sizeof bname, 1);
    const int q = parse_opt_int(&g_tok, ctx, "quad", 4, QUAD_DEFAULT);
    double ll_0 = MISSING_DOT;
    // Anything but exactly one number leaves ll_0 missing, which later selects the Wald test.
    if (parse_opt_numbers(&g_tok, ctx, "ll_0", 3, &ll_0, 1, 1) != 1) ll_0 = MISSING_DOT;
    // The result is dropped; the option is read so that parse_opts_unused does not find it left
    // over.
    parse_opt_flag(&g_tok, ctx, "display", 4, 1);
    const int refine = parse_opt_flag(&g_tok, ctx, "refine", 6, 1);
    int family = 0;
    const int nfam = re_family_flags(ctx, 0x7e, &family);
    const int cvar = re_var_opt(ctx, "cvar", 4);
    if (!pid || !pw) return RC_NOT_ALLOWED;
    if (!bname[0] || std::strlen(bname) > 32) return RC_ALREADY_DEFINED;
    if (family == RE_INTREG && !cvar) return RC_NOT_ALLOWED;
    if (nfam > 1) return RC_SYNTAX;
    if (nfam == 0) return RC_INVALID_SYNTAX;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    d.family = family;
    r.ndep = family == RE_INTREG ? 2 : 1;
    if (ctx->nvars < r.ndep) return rc_message(RC_TOO_FEW_VARS);
    // Unlike the flag in xtrenorm_eval, this one includes RE_INTREG, because it decides whether
    // nodes and weights are needed.
    const bool quad = family != RE_REGRESS;
    if (quad && (rc = re_quad_check(q))) return rc;

    const int64_t first = ctx->first_obs, last = ctx->last_obs;
    const int64_t nsample = last - first + 1;
    const int neq = family == RE_REGRESS || family == RE_INTREG ? 3 : 2;
    re_data_load(d, ctx->vars, ctx->nvars, r.ndep, first, last, pid, pw, family == RE_INTREG ? cvar : 0, 0,
                 opts.offset, &r.offset);
    if ((rc = re_fv_columns(ctx, r.ndep, &d))) return rc;
    if (nsample < d.k || nsample < 1) {
        // The message separates an empty sample from one smaller than d.k, but both return
        // RC_NO_OBS.
        rc_message(nsample <= 0 ? RC_NO_OBS : RC_FEW_OBS);
        return RC_NO_OBS;
    }
    // neq - 1 is the number of variance parameters: with d.k = 4, P is 5 for a probit and 6 for
    // interval or Gaussian regression.
    r.P = d.k + neq - 1;
    r.N_cd = 0;
    // The estimation sample: the range.
    for (int64_t t = 1; t <= ds_nobs(); t++) ds_put_byte_cur(t, res_sample_marker, t >= first && t <= last ? 1 : 0);
    // The panel weights are the estimation's weights for the sample and
    // robust-variance routines that run after it.
    res_sample_weight = pw;
    // Fills the nodes and weights in d once, before the fit, for use at every evaluation;
    // RE_REGRESS has a closed form and skips it.
    if (quad && (rc = gauss_hermite_rule(q, d.xn, d.xw))) return rc;
    est_clear_all(0);
    opts.kind = KIND_XTRENORM;
    opts.n_aux = neq - 1;
    opts.n = r.P;
    opts.k = d.ncov;
    opts.cons = (uint8_t)d.cons;
    opts.N = (int32_t)nsample;
    // Variable numbers start at 1 while names starts at 0, which is also why 0 can mean that no
    // variable was given.
    std::snprintf(opts.depname, sizeof opts.depname, "%s", ds_current->names[ctx->vars[0] - 1]);
    if ((rc = xtrenorm_fit(ctx, &opts, &r, bname, refine, ll_0))) {
        est_clear_all(0);
        return est_rc_filter(rc);
    }
    return g_break.pending;
}
