// tabdisp: reads the varlist and the options and runs the table.
#include <climits>
#include <cstring>

#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "stats/tabulate/commands.h"
#include "stats/tabulate/tabdisp.h"

namespace {

// An integer option with its range: 0 when absent; 198 through *rc when out of range.
int width_opt(parse_ctx* ctx, const char* name, int min, int lo, int hi, const char* shown, int* rc)
{
    // INT_MIN stands for an absent option. Once *rc holds an error the range test is skipped, so
    // the first failure survives the later calls. With lo 4 and hi 40, a value of 3 sets *rc and
    // yields 0.
    const int v = parse_opt_int(&g_tok, ctx, name, min, INT_MIN);
    if (v == INT_MIN || *rc) return 0;
    if ((*rc = parse_check_int_range(v, shown, hi, lo))) return 0;
    return v;
}

}  // namespace

int tab_cmd_tabdisp(int)
{
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REQUIRED;
    ctx->existing_vars = 1;
    ctx->fv_elem = 3;
    ctx->ts_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->by_elem = ELEM_OPTIONAL;
    if (g_parse_run.by_state != PARSE_BY_NONE) parse_opts_clear(ctx);
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    if (ctx->nvars > 3) return rc_message(RC_TOO_MANY_VARS);
    tabdisp_opts o = {};
    // Shared by by() and cellvar(): the by() variables are copied out before the second read
    // overwrites them.
    int32_t vars[TABDISP_CELLVARS + 1];
    o.nby = parse_opt_newvar(&g_tok, ctx, "by", 2, vars, TABDISP_BYVARS);
    for (int i = 0; i < o.nby; i++) o.byvars[i] = vars[i];
    o.ncell = parse_opt_newvar(&g_tok, ctx, "cellvar", 1, vars, TABDISP_CELLVARS);
    for (int i = 0; i < o.ncell; i++) o.cellvars[i] = vars[i];
    // The four calls share rc, so a single test after the last one is enough.
    o.stubwidth = width_opt(ctx, "stubwidth", 5, 4, 40, "stubwidth()", &rc);
    o.cellwidth = width_opt(ctx, "cellwidth", 5, 4, 20, "cellwidth()", &rc);
    o.csepwidth = width_opt(ctx, "csepwidth", 4, 1, 10, "csepwidth()", &rc);
    o.scsepwidth = width_opt(ctx, "scsepwidth", 5, 1, 10, "scsepwidth()", &rc);
    if (rc) return rc;
    o.center = parse_opt_flag(&g_tok, ctx, "center", 3, 0) == 1;
    o.totals = parse_opt_flag(&g_tok, ctx, "totals", 1, 0) == 1;
    o.left = parse_opt_flag(&g_tok, ctx, "left", 1, 0) == 1;
    // The 200 spare bytes let an overlong text arrive long enough for the length test below to
    // refuse it as a bad format.
    char fmt[FMT_TEXT_BYTES + 200];
    parse_opt_text(1, "format", &g_tok, ctx, fmt, (int)sizeof fmt, 1);
    if (fmt[0]) {
        // Without cellwidth(), a format width of 12 is kept as 12, one of 25 is cut to 20, and one
        // of 10 or less leaves format_width at 0.
        const int w = strlen(fmt) < FMT_TEXT_BYTES ? fmt_width(fmt) : -1;
        if (w < 0) return rc_message(RC_BAD_FORMAT);
        std::strcpy(o.format, fmt);
        // A wide format() widens the cells the formats are fitted to; the
        // table's cell width is still measured when cellwidth() is not given.
        if (!o.cellwidth && w > 10) o.format_width = w > 20 ? 20 : w;
    }
    o.missing = parse_opt_flag(&g_tok, ctx, "missing", 1, 0) == 1;
    o.concise = parse_opt_flag(&g_tok, ctx, "concise", 3, 0) == 1;
    o.dotz = parse_opt_flag(&g_tok, ctx, "dotz", 4, 0) == 1;
    // Must follow the last option read, since it reports whatever is still untaken. An unknown
    // option is therefore reported ahead of a missing cellvar().
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    if (o.ncell == 0) {
        out_msg_class = OUT_ERROR;
        out_print_text("cellvar()");
        out_print_text(" required\n");
        return RC_REQUIRED;
    }
    return tabdisp_run(ctx, &o);
}
