// The parser services of Vima's dataset built-ins (vima/builtins/vb_data.h).
#include "kernel/interp/vb_data_hooks.h"

#include "kernel/base/parse_ctx.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/fv/fv.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/lang/tsop.h"
#include "vima/builtins/vb_cmspec.h"
#include "vima/builtins/vb_data.h"
#include "vima/builtins/vb_hooks.h"

namespace {

// A contrast or margins list: terms with contrast operators (and
// '/' when allowed), then the options of its kind.
int cmspec_parse(parse_ctx* ctx, const char* text, int kind, int slash, cmspec_options* o)
{
    const char(*names)[33] = ctx->fv_names;
    const int nnames = ctx->fv_nnames;
    int rc = parse_ctx_init(ctx);
    ctx->fv_names = names;
    ctx->fv_nnames = nnames;
    if (rc) return rc;
    ctx->fv_elem = 1;
    ctx->fv_opt1 = 1;
    ctx->fv_opt2 = slash ? 1 : 0;
    ctx->ts_elem = ELEM_OPTIONAL;
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->existing_vars = 0;
    ctx->if_elem = ctx->in_elem = ctx->using_elem = ctx->exp_elem = ctx->weight_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    tok_state t{};
    tok_begin(&t, text);
    if ((rc = parse_command_line(ctx, &t))) return rc;
    *o = cmspec_options{};
    o->atequations = parse_opt_flag(&t, ctx, "atequations", 4, 0);
    if (!o->atequations) parse_opt_text(2, "equation", &t, ctx, o->equation, CMSPEC_EQ_BYTES, 1);
    o->asobserved = parse_opt_flag(&t, ctx, "asobserved", 5, 0);
    o->reweight = parse_opt_flag(&t, ctx, "reweight", 3, 0);
    if (kind == CMSPEC_CONTRAST) o->lincom = parse_opt_flag(&t, ctx, "lincom", 6, 0);
    else o->dunnett = parse_opt_flag(&t, ctx, "dunnett", 4, 0);
    return parse_opts_unused(&t, ctx);
}

}  // namespace

void vb_data_wire_hooks()
{
    g_vb_hooks.cmspec_parse = cmspec_parse;
    g_vb_hooks.cmspec_free = parse_ctx_free;
    g_vb_hooks.varlist_parse = [](parse_ctx* ctx, const char* text, int reset) {
        return fv_varlist_parse(&g_tok, ctx, text, reset);
    };
    g_vb_hooks.command_parse = [](parse_ctx* ctx, const char* text) {
        tok_state t{};
        tok_begin(&t, text);
        return parse_command_line(ctx, &t);
    };
    g_vb_hooks.tsrevar_find = tsop_find_temp;
}
