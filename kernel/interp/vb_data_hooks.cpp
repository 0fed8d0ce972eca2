// The parser services of Vima's dataset built-ins (vima/builtins/vb_data.h).
#include "kernel/interp/vb_data_hooks.h"

#include "kernel/base/parse_ctx.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/fv/fv.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/parse.h"
#include "kernel/lang/tsop.h"
#include "vima/builtins/vb_data.h"
#include "vima/vm/rtobj.h"

void vb_data_wire_hooks()
{
    vb_varlist_parse_hook = [](parse_ctx* ctx, const char* text, int reset) {
        return fv_varlist_parse(&g_tok, ctx, text, reset);
    };
    vb_command_parse_hook = [](parse_ctx* ctx, const char* text) {
        tok_state t{};
        tok_begin(&t, text);
        return parse_command_line(ctx, &t);
    };
    vb_tsrevar_find_hook = tsop_find_temp;
    ds_var_removed_hook = vm_views_drop_var;
}
