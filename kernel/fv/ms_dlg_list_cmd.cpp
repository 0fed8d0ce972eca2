// _ms_dlg_list_test: one of the margins dialog lists of the current
// estimates (factor names, continuous names, names for fixed values, factor
// combinations) in r(1) ... r(k) and r(k).

#include <cstdio>

#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/fv/commands.h"
#include "kernel/fv/stripe_fvspec.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

// Turns one list of names from the current estimates into r() macros numbered from 1, with their
// count in r(k). The parse context first refuses everything but options, then at most one of four
// flags picks the list. This function clears r() only once the list has been obtained, so its
// earlier error returns do not touch r() themselves.
int fv_cmd_ms_dlg_list_test(int arg)
{
    (void)arg;
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->fv_elem = ELEM_REFUSED;
    ctx->if_elem = ELEM_REFUSED;
    ctx->in_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->by_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    const int flist = parse_opt_flag(&g_tok, ctx, "flist", 1, 0) == 1;
    const int clist = parse_opt_flag(&g_tok, ctx, "clist", 1, 0) == 1;
    const int atlist = parse_opt_flag(&g_tok, ctx, "atlist", 2, 0) == 1;
    const int mlist = parse_opt_flag(&g_tok, ctx, "mlist", 1, 0) == 1;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    // Each flag is 0 or 1, so the sum counts the options given: flist with mlist makes 2 and is
    // refused. No option makes 0, passes, and selects the combinations just as mlist does.
    if (flist + clist + atlist + mlist > 1) return rc_message(RC_SYNTAX);
    const int type = flist ? STRIPE_LIST_FACTORS
                     : clist ? STRIPE_LIST_CONTINUOUS
                     : atlist ? STRIPE_LIST_AT
                              : STRIPE_LIST_COMBINATIONS;
    char** list = nullptr;
    int count = 0;
    if ((rc = stripe_fv_name_lists(&count, type, &list))) return rc;
    res_clear_r();
    char name[24];
    // A failed store ends the loop without returning, so the list is still freed below.
    for (int i = 0; i < count && !rc; ++i) {
        std::snprintf(name, sizeof name, "%d", i + 1);
        if (res_set_r_macro(name, list[i], RES_VISIBLE)) rc = rc_message(RC_NO_MEMORY);
    }
    stripe_string_list_free(list, count);
    if (rc) return rc;
    return res_set_r_scalar(count, "k", RES_VISIBLE) ? rc_message(RC_NO_MEMORY) : 0;
}
