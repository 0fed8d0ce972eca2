// The interpreter's services to Vima's built-ins for macros, results and
// command lines: the macro store, macro expansion of a line and the running
// of a line as a command from orvex().
#include "kernel/interp/vima_res_hooks.h"

#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/interp/dispatch.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/output/output.h"
#include "vima/builtins/vb_res.h"
#include "vima/command/vima_state.h"
#include "vima/vm/vm_regs.h"
#include "vima/builtins/vb_hooks.h"

namespace {

// Runs kern_line_buf as a command: the first token is the command word, the
// command runs at the current program level with the caller's message class,
// and the variables it did not commit are dropped afterwards. The Vima
// nesting stays as it is: a `vima` command run by the line is one level
// deeper, so its statements never take the names of the running ones.
int run_command_line()
{
    tok_state saved_tok = g_tok;
    uint8_t msg_class = out_msg_class;
    vima_saved_state saved;
    vima_save_state(&saved);
    vima_clear_strict_for_ado(&saved);

    tok_begin(&g_tok, kern_line_buf);
    cmd_set_word(tok_next(&g_tok, TOK_SEP_CMD));
    int rc = cmd_dispatch();
    ds_drop_uncommitted();

    vima_restore_state(&saved);
    out_msg_class = msg_class;
    g_tok = saved_tok;
    return rc;
}

// Expands a line for Vima, leaving the command line's tokenizer where the
// running command has it.
int expand_line(char* buf, int cap)
{
    tok_state saved_tok = g_tok;
    int rc = macro_expand_line(buf, cap);
    g_tok = saved_tok;
    return rc;
}

}  // namespace

void vima_res_wire_hooks()
{
    g_vb_hooks.macro_expand = expand_line;
    g_vb_hooks.run_command = run_command_line;
}
