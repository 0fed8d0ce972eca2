// Dialog windows hold class objects in their user-data words: clearing the
// class system forgets them first. The graph editors' commands open their
// dialogs through the dialog engine. `set maxdb` asks whether any dialog is
// loaded.
#include "dialogs/dlg_register.h"

#include "classes/cls_hooks.h"
#include "dialogs/dlg_launch.h"
#include "dialogs/dlg_table.h"
#include "dialogs/window/dlg_window.h"
#include "graphics/editor/ge_hooks.h"
#include "kernel/system/sys_hooks.h"

void dlg_register_hooks()
{
    g_cls_hooks.clearing = dlgw_forget_all;
    g_ge_hooks.dialog_launch = [](const char* dlgname, const char* message, void* parent) {
        return dlg_launch(nullptr, dlgname, message, parent, 0);
    };
    g_sys_hooks.set_dialogs_loaded = [] { return dlg_table_count() > 0; };
}
