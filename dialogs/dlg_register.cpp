// Dialog windows hold class objects in their user-data words: clearing the
// class system forgets them first.
#include "dialogs/dlg_register.h"

#include "classes/cls_hooks.h"
#include "dialogs/window/dlg_window.h"

void dlg_register_hooks()
{
    g_cls_hooks.clearing = dlgw_forget_all;
}
