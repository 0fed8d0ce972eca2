// The `datatimer` command:
//
//   datatimer varname [=exp] [in] , rep(#) [store | null]
#include <cstdint>
#include <cstring>

#include "kernel/base/rc.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/datatimer.h"
#include "kernel/expr/expr.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

const int64_t MILLION = 1000000;

// Prints an error message and ends its line (two of the texts have no line
// end of their own, which would run the next output onto them).
int error_text(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    if (text[0] && text[std::strlen(text) - 1] != '\n') out_newline();
    return RC_SYNTAX;
}

void usage()
{
    out_msg_class = OUT_TEXT;
    out_print_text("datatimer varname =<exp>, store rep(#)\n");
    out_print_text("datatimer varname, rep(#)\n");
    out_print_text("datatimer varname, rep(#) null\n");
    out_newline();
    out_print_text("remember, rep() is multiplied by 1,000,000\n");
    out_print_text("          obs. nobs1 is used (specify in)\n");
}

}  // namespace

int ds_cmd_datatimer(int)
{
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REQUIRED;
    ctx->if_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) {
        usage();
        return rc;
    }
    const int rep = parse_opt_int(&g_tok, ctx, "rep", 3, -1);
    const int store = parse_opt_flag(&g_tok, ctx, "store", 3, 0);
    const int null_run = store ? 0 : parse_opt_flag(&g_tok, ctx, "null", 3, 0);
    rc = parse_opts_unused(&g_tok, ctx);
    if (rc) return rc;
    if (ctx->nvars != 1) return rc_message(RC_TOO_MANY_VARS);
    rc = parse_check_int_range(rep, "rep", DATATIMER_REP_MAX, 1);
    if (rc) return rc;
    const int64_t count = (int64_t)rep * MILLION;

    dataset* ds = ds_current;
    const int var = ctx->vars[0];
    const int64_t obs = ctx->first_obs;
    if (null_run) {
        if (ctx->exp_given) return error_text("may not specify =<exp> with datatime, null\n");
        return 0;
    }
    if (store && !ctx->exp_given) return error_text("must specify =<exp> with datatime, sto");
    if (!store && ctx->exp_given) return error_text("may not specify =<exp> without sto option");
    // The cell must exist: with no observations there is nothing to time.
    if (obs < 1 || obs > ds->n) {
        rc_message(RC_NO_OBS);
        return RC_NO_OBS;
    }
    if (store) datatimer_stores(var, obs, expr_eval(ctx, ctx->weight_prog, 1), count);
    else datatimer_reads(var, obs, count);
    return 0;
}
