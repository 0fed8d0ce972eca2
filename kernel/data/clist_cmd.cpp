// The `clist` command: reads the list, range, condition and options, and
// lists through the engine in clist.cpp.
#include "kernel/data/clist.h"
#include "kernel/data/commands.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/lang/varlist.h"

// Sets which parts of the command line clist accepts, parses it through the shared g_parse and
// g_tok, then hands the options to clist_print. Each option is read before parse_opts_unused,
// which refuses whatever is left over.
int ds_cmd_clist(int arg)
{
    (void)arg;
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->ts_elem = ELEM_OPTIONAL;
    ctx->if_elem = ELEM_OPTIONAL;
    ctx->in_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    clist_opts o;
    o.label = parse_opt_flag(&g_tok, ctx, "label", 1, 1) == 1;
    o.obs = parse_opt_flag(&g_tok, ctx, "obs", 1, 1) == 1;
    o.header = parse_opt_flag(&g_tok, ctx, "header", 1, 1) == 1;
    o.doublespace = parse_opt_flag(&g_tok, ctx, "doublespace", 2, 0) == 1;
    // The result is kept as it is, since -1 (option not given) lets clist_print choose the form.
    o.display = parse_opt_flag(&g_tok, ctx, "display", 1, -1);
    rc = parse_opts_unused(&g_tok, ctx);
    if (rc) return rc;
    return clist_print(ctx, o);
}
