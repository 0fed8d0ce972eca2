// oldgprefs: the legacy Graph Preferences sheet. It takes no arguments and
// reaches the sheet through the front end's table; a front end without
// windows (the console) leaves the entry null, and the command prints the
// note of 8001 and gives 0.
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/commands.h"

int sys_cmd_oldgprefs(int)
{
    const char* w = tok_next(&g_tok, " ");
    if (w[0]) return rc_not_allowed(w[0] == '"' ? w + 1 : w);
    const gui_frontend* fe = gui_frontend_current();
    if (!fe->graph_prefs_legacy) {
        rc_message(RC_IRRELEVANT);
        return 0;
    }
    return fe->graph_prefs_legacy();
}
