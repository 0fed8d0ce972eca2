// _ktau: reads the four variables and the run, and posts the score and the
// tie sums.
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "stats/ktau/commands.h"
#include "stats/ktau/ktau.h"

int ktau_cmd_ktau(int)
{
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REQUIRED;
    ctx->existing_vars = 1;
    ctx->if_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    if (ctx->nvars < 4) return rc_message(RC_TOO_FEW_VARS);
    int64_t first = 0, last = 0;
    if (!parse_ctx_sample(ctx, &first, &last)) return 0;
    last = parse_opt_int(&g_tok, ctx, "N", 1, (int)last);
    if (last < first) return 0;
    // A run past the data stops at the last observation.
    if (last > ds_nobs()) last = ds_nobs();
    ktau_sums s;
    const int brk = ktau_compute(ctx->vars[0], ctx->vars[1], ctx->vars[2], ctx->vars[3], first, last, &s);
    const struct { const char* name; double value; } posts[] = {
        {"score", s.score}, {"xt", s.xt}, {"yt", s.yt}, {"xt2", s.xt2},
        {"yt2", s.yt2},     {"xt3", s.xt3}, {"yt3", s.yt3},
    };
    // r() keeps its other results; these seven replace any earlier ones.
    for (const auto& p : posts) {
        res_drop_r_scalar(p.name);
        if ((rc = res_set_r_scalar(p.value, p.name, RES_VISIBLE))) return rc;
    }
    return brk;
}
