// The `correlate` command: correlations or, with covariance, covariances of
// a varlist over the sample.
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/system/results.h"
#include "stats/commands.h"
#include "stats/correlate/correlate.h"

namespace {

// Parses the line into the shared g_parse context and then takes one of two ways: with _coef it
// goes to correlate_coef, which works from the current estimates, otherwise to correlate_run,
// which accumulates over the sample. Options are read one by one, and parse_opts_unused must
// follow the last read of its path.
const int VERSION_COEF_REFUSED = 1100;  // _coef is refused from here on

}  // namespace

int stats_cmd_correlate(int)
{
    parse_ctx* ctx = &g_parse;
    res_clear_r();
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->existing_vars = 1;
    ctx->fv_elem = 3;
    ctx->ts_elem = ELEM_OPTIONAL;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->by_elem = ELEM_OPTIONAL;
    ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    // Every by-group reads the options afresh.
    if (g_parse_run.by_state != PARSE_BY_NONE) parse_opts_clear(ctx);
    const int covariance = parse_opt_flag(&g_tok, ctx, "covariance", 1, 0) == 1;
    const int coef = parse_opt_flag(&g_tok, ctx, "_coef", 2, 0) == 1;
    // At kern_version 1099 _coef still goes on to correlate_coef; from 1100 it ends here, before
    // wrap is read.
    if (coef && kern_version >= VERSION_COEF_REFUSED) {
        out_msg_class = OUT_ERROR;
        out_print_text("correlate's _coef option is deprecated, use estat vce\n");
        return RC_SYNTAX;
    }
    const int wrap = parse_opt_flag(&g_tok, ctx, "wrap", 1, 0) == 1;
    // format and means have not been read yet, so beside _coef they count as unused options.
    if (coef) {
        // The coefficients of the current estimates: no accumulation.
        if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
        return correlate_coef(covariance, wrap);
    }
    // The default of 1 keeps format on unless the line turns it off; means has to be asked for.
    const int format = parse_opt_flag(&g_tok, ctx, "format", 1, 1) != 0;
    const int means = parse_opt_flag(&g_tok, ctx, "means", 1, 0) == 1;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    parse_weight_note(ctx, WGT_AWEIGHT);
    return correlate_run(ctx, covariance, wrap, means, format);
}
