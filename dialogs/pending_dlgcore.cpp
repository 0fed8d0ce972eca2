// temporary: defined by another module
#include "dialogs/dlg_manager.h"

int dlg_submit_command(char* cmd, int cap, cls_node*, cls_node*, int, char* errname, int)
{
    if (cmd && cap > 0) cmd[0] = 0;
    if (errname) errname[0] = 0;
    return 0;
}

cls_node* dlg_window_object(uint64_t) { return nullptr; }
uint64_t dlg_window_parent(uint64_t) { return 0; }
int dlg_window_id(uint64_t) { return 0; }
void dlg_window_set_text(uint64_t, const char*) {}
void dlg_window_set_selection(uint64_t, int, int) {}
