// _GetAdap: the location (mode) and scale of every panel's integrand at a
// coefficient vector, written into the shat() and hh() variables for the
// adaptive rule; 0 and 1 where the search fails.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "stats/xtquad/commands.h"
#include "stats/xtquad/re_cmd_common_cmd.h"
#include "stats/xtquad/re_model.h"

// Options, coefficient vector and data are loaded first, then the linear predictor is computed and
// a search is run for each panel. The predictor needs a vector whose length fits the model, so the
// column check comes before it. One panel record is reused: its scales are set before the loop,
// its bounds and starting values inside it. An error code from a search ends the command at once.
int xtquad_cmd_getadap(int)
{
    parse_ctx* ctx = &g_parse;
    res_clear_r();
    int rc = re_parse_line(ctx, 1);
    if (rc) return rc;
    const int shat = re_var_opt(ctx, "shat", 4);
    if (!shat) return re_fail("shat() required\n", RC_REQUIRED);
    const int hh = re_var_opt(ctx, "hh", 2);
    if (!hh) return re_fail("hh() required\n", RC_REQUIRED);
    const int pid = re_var_opt(ctx, "ivar", 1);
    if (!pid) return re_fail("ivar() required\n", RC_REQUIRED);
    const int logf = re_var_opt(ctx, "logF", 4);
    re_data d;
    d.cons = parse_opt_flag(&g_tok, ctx, "constant", 3, 1) != 0;
    const int offset = re_var_opt(ctx, "offset", 3);
    int family = 0;
    const int nfam = re_family_flags(ctx, 0x5e, &family);
    const int cvar = re_var_opt(ctx, "cvar", 4);
    if (family == RE_INTREG && !cvar) return re_fail("cvar() required \n", RC_NOT_ALLOWED);
    char bname[40];
    parse_opt_text(1, "b", &g_tok, ctx, bname, sizeof bname, 1);
    if (!bname[0]) return re_fail("b() required\n", RC_REQUIRED);
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    std::vector<double> b;
    int k;
    if ((rc = re_load_vector(bname, &b, &k, 1))) return rc;
    if (nfam > 1) return re_fail("may only specify one of logit, probit, poisson, cloglog, intreg\n", RC_SYNTAX);
    if (nfam == 0) return re_fail("must specify one of logit, probit, poisson, cloglog, intreg\n", RC_INVALID_SYNTAX);
    d.family = family;
    const int ndep = family == RE_INTREG ? 2 : 1;
    if (ctx->nvars < ndep) return rc_message(RC_TOO_FEW_VARS);
    // The vector ends with nvar variance terms after the d.k coefficients: with d.k 3, RE_INTREG
    // needs 5 entries and the other families need 4.
    const int nvar = family == RE_INTREG ? 2 : 1;
    std::vector<double> off;
    re_data_load(d, ctx->vars, ctx->nvars, ndep, ctx->first_obs, ctx->last_obs, pid, 0,
                 family == RE_INTREG ? cvar : 0, logf, offset, &off);
    if ((rc = re_fv_columns(ctx, ndep, &d)) || (rc = re_check_columns(k, d.k + nvar))) return rc;
    re_linear_predictor(d, b.data(), off);
    re_panel p{};
    p.d = &d;
    p.use_logf = logf ? 1 : 0;
    if (family == RE_INTREG) {
        p.sigma_u = b[(size_t)k - 2];
        p.sigma_e = b[(size_t)k - 1];
    } else {
        // The last entry is a log variance here, hence the halving: 0 gives sigma_u 1. The two
        // RE_INTREG entries above are standard deviations already and are taken as they are.
        p.sigma_u = std::exp(b[(size_t)k - 1] / 2);
        p.sigma_e = 1;
    }
    for (int64_t first = d.first; first <= d.last;) {
        if ((rc = poll_step())) return rc;
        const int64_t last = panel_end(d, first);
        p.first = first;
        p.last = last;
        // Location and scale are reset for each panel, so a search does not start from the
        // previous panel's values.
        p.mu_hat = 0;
        p.sigma_hat = 1;
        if ((rc = re_adapt_mode(&p))) return rc;
        for (int64_t t = first; t <= last; t++) {
            // The scale goes to shat() and the location to hh(), the same pair for every
            // observation of the panel.
            ds_put_num(p.sigma_hat, t, ds_current, shat);
            ds_put_num(p.mu_hat, t, ds_current, hh);
        }
        first = last + 1;
    }
    ds_note_data_changed();
    // A Break still pending here becomes the return code, although the variables have been
    // written.
    return g_break.pending;
}
