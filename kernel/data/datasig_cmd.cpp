// `_datasignature [varlist] [if] [in] [, nodefault esample fast nonames]`:
// computes the data signature of the chosen variables and observations,
// stores it in r(datasignature) and shows it.
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/commands.h"
#include "kernel/data/datasig.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/expr/expr.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

enum { QUIET_LEVEL = 3 };  // output level at which the text is not printed

// Returns the code it is given, so that a caller can print its message and leave in one statement.
int error_line(const char* text, int code)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    return code;
}

}  // namespace

// The variable list is settled first, then the observation filter becomes a byte marker variable,
// and datasig_compute gets both. A marker of 0 means no filter, so every observation of the in
// range counts.
int ds_cmd_datasignature(int)
{
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    // This flag is on unless nodefault is typed. With nodefault and no varlist, vars stays empty
    // and the signature covers no variables.
    const int dflt = parse_opt_flag(&g_tok, ctx, "default", 7, 1);
    const int esample = parse_opt_flag(&g_tok, ctx, "esample", 7, 0);
    const int fast = parse_opt_flag(&g_tok, ctx, "fast", 4, 0);
    const int names = parse_opt_flag(&g_tok, ctx, "names", 5, 1);
    rc = parse_opts_unused(&g_tok, ctx);
    if (rc) return rc;

    dataset* ds = ds_current;
    std::vector<int32_t> vars;
    if (ctx->varlist_given) {
        vars.assign(ctx->vars, ctx->vars + ctx->nvars);
    } else if (dflt) {
        // The estimation-sample marker "(e)" is left out of the default list, so that running an
        // estimation does not by itself change the signature. Variable numbers start at 1, the
        // names array at 0.
        for (int v = 1; v <= ds->k; v++)
            if (std::strcmp(ds->names[v - 1], "(e)") != 0) vars.push_back(v);
    }

    int marker = 0;
    if (esample) {
        if (ctx->if_given)
            return error_line("if may not be combined with option esample\n", RC_SYNTAX);
        marker = var_esample_index();
        if (!marker) return error_line("e(sample) not found\n", RC_NOT_FOUND);
        // datasig_compute reads the marker as a byte cell, so any other storage type is refused
        // here.
        if (ds->types[marker - 1] != ST_BYTE) return RC_INTERNAL_ESAMPLE_TYPE;
    } else if (ctx->if_given) {
        // The flag is raised for this one var_add and lowered before rc is looked at, so a failed
        // add does not leave it set. The variable list was built earlier, so _delete never enters
        // the signature.
        var_unchecked = 1;
        rc = var_add("_delete", ST_BYTE);
        var_unchecked = 0;
        if (rc) return rc;
        marker = ds->k;
        // Only first_obs to last_obs are marked, because datasig_compute looks at no others.
        for (int64_t o = ctx->first_obs; o <= ctx->last_obs; o++) {
            poll_step();
            if (g_break.pending) return g_break.pending;
            ds_put_byte_cur(o, marker, (uint8_t)(parse_obs_if_ok_ctx(ctx, o) ? 1 : 0));
        }
    }
    // Clearing waits until the if condition has been evaluated, so an expression that uses r()
    // still sees the earlier results. Errors up to here leave r() as it was.
    res_clear_r();

    char text[DATASIG_TEXT_BYTES];
    rc = datasig_compute(vars.data(), (int)vars.size(), ctx->first_obs, ctx->last_obs, marker,
                         fast, names, text);
    if (rc) return rc;
    rc = res_set_r_macro("datasignature", text, RES_VISIBLE);
    if (rc) return rc;
    // Only the printing depends on the output level; r(datasignature) is already set by now.
    if (out_threshold < QUIET_LEVEL) {
        out_msg_class = OUT_RESULT;
        out_print_text("  ");
        out_print_text(text);
        out_newline();
    }
    return g_break.pending;
}
