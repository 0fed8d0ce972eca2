// Services of the graph and class subsystems that the `file` command calls.
// Each refuses clearly until its subsystem is part of the build; the owning
// module's real definition overrides it at link time.
#include "kernel/interp/dispatch.h"
#include "kernel/system/filecmd.h"

CMD_PENDING int ser_write_file(file_handle* h)
{
    (void)h;
    return cmd_not_built("file sersetwrite");
}

CMD_PENDING int ser_read_file(file_handle* h)
{
    (void)h;
    return cmd_not_built("file sersetread");
}

// Without the class system no path names an object.
CMD_PENDING void* cls_path_node(const char** pos)
{
    (void)pos;
    return nullptr;
}

CMD_PENDING int cls_value_text(void* node, char* dest, int size)
{
    (void)node;
    if (size > 0) dest[0] = '\0';
    return 0;
}
