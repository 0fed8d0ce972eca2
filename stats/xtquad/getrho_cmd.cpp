// _GetRho: a starting value for the random-effect share rho at the pooled
// coefficients, by the grid search rho = 0, 0.1, ...; stored as
// ln(rho / (1 - rho)) in a scalar and in the last element of b().
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/estimation/est_options_cmd.h"
#include "kernel/estimation/ml.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/scalars.h"
#include "kernel/system/settings/settings.h"
#include "stats/xtquad/commands.h"
#include "stats/xtquad/gauss_hermite.h"
#include "stats/xtquad/re_cmd_common_cmd.h"
#include "stats/xtquad/re_model.h"

namespace {

// Runs one command from parsing to stored result. The line and options are read first, so bad
// input ends the command before data are loaded. Then the sample goes into a re_data, the linear
// predictor is formed from the b() vector, the quadrature rule is attached and xtrenorm_rho_start
// searches the grid. The transformed share goes to the rho() scalar first and then into b().
const int QUAD_DEFAULT = 12;

int fail_then_standard(const char* msg, int code)
{
    re_fail(msg, code);
    return rc_message(code);
}

}  // namespace

int xtquad_cmd_getrho(int)
{
    parse_ctx* ctx = &g_parse;
    res_clear_r();
    int rc = re_parse_line(ctx, 1);
    if (rc) return rc;
    ml_opts opts;
    ml_opts_init(&opts);
    opts.log = 0;
    if ((rc = ml_opts_parse(&opts, 3))) return rc;
    re_data d;
    d.cons = parse_opt_flag(&g_tok, ctx, "constant", 3, 1) != 0;
    const int pw = re_var_opt(ctx, "w", 1);
    if (!pw) return re_fail("w() required \n", RC_REQUIRED);
    const int logf = re_var_opt(ctx, "logF", 4);
    char bname[40], rname[40];
    parse_opt_text(1, "b", &g_tok, ctx, bname, sizeof bname, 1);
    if (!bname[0] || std::strlen(bname) > 32) return re_fail("b() required\n", RC_REQUIRED);
    std::vector<double> b;
    int k;
    if ((rc = re_load_vector(bname, &b, &k, 0))) return rc;
    int family = 0;
    // The mask 0x1e has bits 1 to 4 set (2 + 4 + 8 + 16), so probit, logit, cloglog and poisson
    // are read here; regress and intreg are not looked for.
    const int nfam = re_family_flags(ctx, 0x1e, &family);
    parse_opt_text(3, "rho", &g_tok, ctx, rname, sizeof rname, 1);
    if (!rname[0] || std::strlen(rname) > 32) return re_fail("rho() required\n", RC_REQUIRED);
    const int pid = re_var_opt(ctx, "ivar", 4);
    if (!pid) return re_fail("ivar() required and must contain 1 variable\n", RC_REQUIRED);
    const int avar = re_var_opt(ctx, "avar", 3);
    const int wvar = re_var_opt(ctx, "wvar", 3);
    const int q = parse_opt_int(&g_tok, ctx, "quad", 4, QUAD_DEFAULT);
    if (nfam > 1) return fail_then_standard("too many type options\n", RC_SYNTAX);
    if (nfam == 0) return fail_then_standard("option logit, probit, poisson or cloglog required\n", RC_INVALID_SYNTAX);
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    d.family = family;
    if ((rc = re_quad_check(q))) return rc;

    std::vector<double> off;
    re_data_load(d, ctx->vars, ctx->nvars, 1, ctx->first_obs, ctx->last_obs, pid, pw, 0, logf, opts.offset, &off);
    // Factor-variable expansion can change d.k, so it has to run before the length check and the
    // predictor. The vector needs d.k coefficients plus one closing element for the variance
    // parameter.
    if ((rc = re_fv_columns(ctx, 1, &d)) || (rc = re_check_columns(k, d.k + 1))) return rc;
    re_linear_predictor(d, b.data(), off);
    if ((rc = re_rule(q, avar, wvar, &d))) return rc;
    double rho;
    if ((rc = xtrenorm_rho_start(d, opts.log, opts.crittype, &rho))) return rc;
    // The search returns a share from 0.1 to 0.7, which keeps the log finite: 0.1 gives ln(0.1 /
    // 0.9) = -2.197 and 0.7 gives 0.847.
    const double r = std::log(rho / (1 - rho));
    if ((rc = res_scalar_set(rname, r))) return rc;
    b[(size_t)k - 1] = r;
    if (re_store_user(bname, b.data(), k, 1, k)) return re_fail("could not save beta matrix\n", RC_NO_MEMORY);
    return g_break.pending;
}
