// Weak stand-ins of the services in frame_services.h until their owners
// define them. Each gives the owner's "nothing there" answer: there is
// nothing of theirs to save, restore, release or close while they are not
// part of the build.
#include "kernel/interp/frame_services.h"

#include "kernel/interp/dispatch.h"

CMD_PENDING void cls_release_temp_named(int32_t counter) {}

CMD_PENDING void cls_clear_all() {}

CMD_PENDING void cls_release(void* node) {}

CMD_PENDING int cls_exit_braces(void** node)
{
    *node = nullptr;
    return cmd_not_built("class exit {...}");
}

CMD_PENDING int cls_exit_member(const char* ref, double* number, char* text, int size, void** node,
                                int* kind)
{
    return cmd_not_built("class exit .member");
}

CMD_PENDING double cls_node_double(void* node, int* ok)
{
    *ok = 0;
    return 0;
}

CMD_PENDING const char* cls_node_string(void* node)
{
    return nullptr;
}

CMD_PENDING void gr_graph_end() {}

CMD_PENDING void gr_close_graph(const char* name) {}

CMD_PENDING int gr_redraw_all()
{
    return 0;
}

CMD_PENDING void dlg_close_all() {}

CMD_PENDING void ser_clear_all(int slot) {}

CMD_PENDING void vima_drop_loaded() {}

CMD_PENDING void vima_drop_ado_functions(const char* file) {}

