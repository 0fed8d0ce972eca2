// Handlers of the class system that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "classes/commands.h"

#include "kernel/interp/dispatch.h"

CMD_PENDING int cls_cmd_cls(int arg) { return cmd_not_built("_cls"); }
CMD_PENDING int cls_cmd_class(int arg) { return cmd_not_built("class"); }

CMD_PENDING int cls_dot_command()
{
    return cmd_not_built("class member calls");
}
