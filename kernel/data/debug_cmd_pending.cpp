// Weak stand-ins of the services that `debug` prints while their subsystems
// are not built: the Vima value store and the class system hold nothing, so
// their listings are empty.
#include "kernel/data/debug_cmd.h"
#include "kernel/interp/dispatch.h"

CMD_PENDING void vm_dump_objects() {}

CMD_PENDING int cls_memory_summary(int top, int summary, int type)
{
    return 0;
}
