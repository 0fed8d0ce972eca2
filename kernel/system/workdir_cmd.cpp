// pwd, cd and chdir.
#include "kernel/system/commands.h"

#include <vector>

#include "kernel/output/workdir.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/rc_message.h"

// Both commands return RC_BY while a by state is set, then take their arguments from the shared
// g_tok, where the order of reads matters.
static bool under_by()
{
    return g_parse_run.by_state != PARSE_BY_NONE;
}

int sys_cmd_pwd(int arg)
{
    (void)arg;
    if (under_by()) return rc_message(RC_BY);
    if (tok_next(&g_tok, TOK_SEP_CMD)[0]) return rc_message(RC_SYNTAX);
    return gui_print_cwd();
}

int sys_cmd_cd(int arg)
{
    (void)arg;
    if (under_by()) return rc_message(RC_BY);
    // A directory may be as long as the line itself.
    std::vector<char> dir((size_t)(kern_line_len > 0 ? kern_line_len : 4096) + 1);
    tok_next_long(&g_tok, dir.data(), TOK_SEP_ARG, 0);
    // With no directory given, cd acts as pwd and changes nothing.
    if (!dir[0]) return gui_print_cwd();
    const char* path = dir[0] == '"' ? dir.data() + 1 : dir.data();
    // Checked before the change, so a command with leftover text fails and leaves the current
    // directory as it was.
    if (tok_next(&g_tok, TOK_SEP_CMD)[0]) return rc_message(RC_SYNTAX);
    return gui_change_dir(0, path);
}
