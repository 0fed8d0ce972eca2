// The `encode` and `decode` commands: read the line and run the engine of
// encode.cpp.
#include <cmath>
#include <cstdio>

#include "kernel/base/rc.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/encode.h"
#include "kernel/data/vlab.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

enum {
    ENC_NAME_BYTES = 33,          // an option's name argument and its NUL
    DEC_MAXLEN_DEFAULT = 244
};

// The one variable of the command line, of the required kind; 0 or a code.
int one_variable(bool want_string, int* var)
{
    parse_ctx* ctx = &g_parse;
    if (ctx->nvars != 1) return rc_message(RC_TOO_MANY_VARS);
    *var = ctx->vars[0];
    const int t = ds_current->types[*var - 1];
    const bool is_string = t >= 1 && t <= ST_STR_MAX;
    if (is_string != want_string) return rc_message(want_string ? RC_NOT_WITH_NUMERIC : RC_NOT_WITH_STRING);
    return 0;
}

int parse_line()
{
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REQUIRED;
    ctx->if_elem = ELEM_OPTIONAL;
    ctx->in_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->ts_elem = ELEM_REFUSED;
    return parse_command_line(ctx, &g_tok);
}

}  // namespace

int ds_cmd_encode(int arg)
{
    (void)arg;
    int rc = parse_line();
    if (rc) return rc;
    int src = 0;
    rc = one_variable(true, &src);
    if (rc) return rc;
    parse_ctx* ctx = &g_parse;
    char gen[ENC_NAME_BYTES], lab[ENC_NAME_BYTES];
    if (!parse_opt_text(1, "generate", &g_tok, ctx, gen, sizeof gen, 1)) return rc_message(9710);
    if (!parse_opt_text(1, "label", &g_tok, ctx, lab, sizeof lab, 1)) return rc_message(9710);
    const bool extend = parse_opt_flag(&g_tok, ctx, "extend", 3, 1) == 1;
    if (!extend && !lab[0]) {
        out_msg_class = OUT_ERROR;
        out_print_text("noextend option not allowed without label() option\n");
        return RC_SYNTAX;
    }
    rc = parse_opts_unused(&g_tok, ctx);
    if (rc) return rc;
    if (!gen[0]) return rc_message(RC_SYNTAX);

    return ds_encode(ctx, src, gen, lab, extend);
}

int ds_cmd_decode(int arg)
{
    (void)arg;
    int rc = parse_line();
    if (rc) return rc;
    int src = 0;
    rc = one_variable(false, &src);
    if (rc) return rc;
    dataset* ds = ds_current;
    char lname[DS_NAME_BYTES];  // copied: adding a variable may move the name table
    snprintf(lname, sizeof lname, "%s", ds->vlnames[src - 1]);
    if (!lname[0]) {
        out_msg_class = OUT_ERROR;
        out_printf("%s not labeled\n", ds->names[src - 1]);
        return RC_NOT_LABELED;
    }
    vlab_block* b = vlab_find(lname);
    if (!b) {
        out_msg_class = OUT_ERROR;
        out_printf("value label %s not found\n", lname);
        return RC_NOT_FOUND;
    }
    parse_ctx* ctx = &g_parse;
    char gen[ENC_NAME_BYTES];
    if (!parse_opt_text(1, "generate", &g_tok, ctx, gen, sizeof gen, 1)) return rc_message(9710);
    int maxlen = DEC_MAXLEN_DEFAULT;
    double v;
    if (parse_opt_numbers(&g_tok, ctx, "maxlength", 4, &v, 1, 1) == 1 && v == std::floor(v)) {
        if (v < 1 || v > (double)ST_STR_MAX) return parse_check_int_range(v < 1 ? 0 : ST_STR_MAX + 1, "maxlength()", ST_STR_MAX, 1);
        maxlen = (int)v;
    }
    rc = parse_opts_unused(&g_tok, ctx);
    if (rc) return rc;
    if (!gen[0]) return rc_message(RC_SYNTAX);

    return ds_decode(ctx, src, b, gen, maxlen);
}
