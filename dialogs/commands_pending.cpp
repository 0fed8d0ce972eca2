// Handlers of the dialog engine that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "dialogs/commands.h"

#include "kernel/interp/dispatch.h"

CMD_PENDING int dlg_cmd_dialog(int arg) { return cmd_not_built("_dialog"); }
CMD_PENDING int dlg_cmd_notes_dlg(int arg) { return cmd_not_built("notes_dlg"); }
CMD_PENDING int dlg_cmd_builtin(int arg)
{
    static const char* const names[] = {"about_dlg", "do_dlg",     "labeldefine_dlg", "log_dlg",
                                        "save_dlg",  "search_dlg", "use_dlg"};
    return cmd_not_built(arg >= DLG_ABOUT && arg <= DLG_USE ? names[arg] : "dialog");
}
