// Handlers of the Results, Viewer and docked panes that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "gui/panes/commands.h"

#include "kernel/interp/dispatch.h"

CMD_PENDING int pane_cmd_view_internal(int arg) { return cmd_not_built("_view"); }
CMD_PENDING int pane_cmd_view(int arg) { return cmd_not_built("view"); }
