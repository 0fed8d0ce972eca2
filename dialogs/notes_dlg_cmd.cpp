// notes_dlg [varname]: opens the notes window of a variable, or of the
// dataset, through which menus and ado-files reach the Variables Manager.
#include <cstdio>
#include <cstring>

#include "dialogs/commands.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/varlist.h"
#include "kernel/output/rc_message.h"

int dlg_cmd_notes(int)
{
    if (ds_nvars() == 0) return rc_message(RC_NOT_FOUND);
    char name[NAME_MAX_LEN + 1];
    snprintf(name, sizeof name, "%s", tok_next(&g_tok, PARSE_SEP_STD));
    if (name[0]) {
        int v = var_unab(name);
        if (v < 0) return -v;
        snprintf(name, sizeof name, "%s", ds_current->names[v - 1]);
    }
    if (tok_next(&g_tok, PARSE_SEP_STD)[0]) return rc_message(RC_SYNTAX);
    // The notes window belongs to the Variables Manager, which the console
    // front end does not have: without it the command succeeds.
    if (!gui_batch_mode && g_gui_hooks.notes_dialog_open) g_gui_hooks.notes_dialog_open(name);
    return 0;
}
