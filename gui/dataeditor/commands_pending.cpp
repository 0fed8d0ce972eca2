// Handlers of the Data Editor that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "gui/dataeditor/commands.h"

#include "kernel/interp/dispatch.h"

CMD_PENDING int de_cmd_edit(int arg) { return cmd_not_built(arg == 0 ? "edit" : "browse"); }
