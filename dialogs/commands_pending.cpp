// Handlers of the dialog engine that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "dialogs/commands.h"

#include "kernel/interp/dispatch.h"

int dlg_cmd_dialog(int arg) { return cmd_not_built("_dialog"); }
int dlg_cmd_notes_dlg(int arg) { return cmd_not_built("notes_dlg"); }
int dlg_cmd_builtin(int arg)
{
    return cmd_not_built(arg == 0 ? "about_dlg" : arg == 1 ? "do_dlg" : arg == 2 ? "labeldefine_dlg" : arg == 3 ? "log_dlg" : arg == 4 ? "save_dlg" : arg == 5 ? "search_dlg" : "use_dlg");
}
