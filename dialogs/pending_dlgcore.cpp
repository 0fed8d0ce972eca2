// temporary: defined by another module
#include "dialogs/dlg_manager.h"

int dlg_submit_command(char* cmd, int cap, cls_node*, cls_node*, int, char* errname, int)
{
    if (cmd && cap > 0) cmd[0] = 0;
    if (errname) errname[0] = 0;
    return 0;
}
