// `doedit [[using] filename]`: opens a new Do-file Editor window, with the
// file in it when one is named (".do" added when the name has no extension).
// A URL gives 632. The window is reached through the front end's table; a
// front end without windows (the console, batch mode) prints the note of
// 8001 and gives 0 once the arguments have been checked.
#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/commands.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"

int sys_cmd_doedit(int)
{
    // A bare file name stands for a using clause.
    tok_state saved;
    tok_save(&g_tok, &saved);
    const char* t = tok_next(&g_tok, PARSE_SEP_STD);
    bool any = t[0] != 0, typed = std::strcmp(t, "using") == 0;
    tok_restore(&g_tok, &saved);
    if (any && !typed) tok_set_pushback("using", &g_tok);
    g_parse.varlist_elem = ELEM_REFUSED;
    g_parse.if_elem = ELEM_REFUSED;
    g_parse.in_elem = ELEM_REFUSED;
    g_parse.using_elem = ELEM_OPTIONAL;
    g_parse.options_elem = ELEM_OPTIONAL;
    if (int rc = parse_command_line(&g_parse, &g_tok)) return rc;
    if (int rc = parse_opts_unused(&g_tok, &g_parse)) return rc;

    char name[FILE_NAME_BYTES] = "";
    if (g_parse.using_name[0]) {
        if (path_is_url(g_parse.using_name)) return rc_message(632);
        std::strncpy(name, g_parse.using_name, sizeof name - 1);
        path_add_ext(name, sizeof name, "do");
    }
    const gui_frontend* fe = gui_frontend_current();
    if (!fe->doedit_open) {
        rc_message(RC_IRRELEVANT);
        return 0;
    }
    return fe->doedit_open(name);
}
