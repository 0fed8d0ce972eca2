// notes_dlg [varname]: opens the notes window of a variable, or of the
// dataset, through which menus and ado-files reach the Variables Manager.
#include <cstdio>
#include <cstring>

#include "dialogs/commands.h"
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
    }
    if (tok_next(&g_tok, PARSE_SEP_STD)[0]) return rc_message(RC_SYNTAX);
    // The notes window belongs to the Variables Manager, which the console
    // front end does not have: without a main window the command succeeds.
    return 0;
}
