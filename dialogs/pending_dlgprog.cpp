// temporary: defined by another module
#include "dialogs/dlg_program.h"
#include "dialogs/dlg_window_calls.h"

// Fixed answers that do no work: a program call succeeds with both texts emptied, and for the
// window calls no window, parent, property or object exists, though dlgw_is_enabled is true for
// every handle. Null output pointers are accepted.
int dlg_call_program(const char*, cls_node*, char* cmd, char* aux)
{
    if (cmd) cmd[0] = '\0';
    if (aux) aux[0] = '\0';
    return 0;
}

intptr_t dlgw_send(dlgw_handle, int, intptr_t, intptr_t) { return 0; }
void dlgw_click(dlgw_handle, int, int) {}
bool dlgw_exists(dlgw_handle) { return false; }
dlgw_handle dlgw_parent(dlgw_handle) { return 0; }
int64_t dlgw_prop(dlgw_handle, const char*, bool* found)
{
    if (found) *found = false;
    return 0;
}
bool dlgw_is_enabled(dlgw_handle) { return true; }
void dlgw_bring_to_top(dlgw_handle) {}
void dlgw_set_text(dlgw_handle, const char*, int) {}
void dlg_activate_tab(int, cls_node*) {}
cls_node* dlg_window_object(dlgw_handle) { return nullptr; }
