// varmanage: opens the Variables Manager, or brings it forward when it is
// open. The command takes nothing after its word; the window is reached
// through the front end's hook, and without one (the console) the command
// prints the note of 8001 and gives 0.
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/parse.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/commands.h"

int sys_cmd_varmanage(int)
{
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->if_elem = ELEM_REFUSED;
    ctx->in_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_REFUSED;
    if (int rc = parse_command_line(ctx, &g_tok)) return rc;
    if (!g_gui_hooks.varmanage_open) {
        rc_message(RC_IRRELEVANT);
        return 0;
    }
    const int rc = g_gui_hooks.varmanage_open();
    return rc ? rc_message(rc) : 0;
}
