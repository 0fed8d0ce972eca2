// Weak stand-ins of the class-system services that the profiling accounts
// use, while the class system is not built: no object exists and none can be
// added.
#include "kernel/base/rc.h"
#include "kernel/data/datatimer.h"
#include "kernel/interp/dispatch.h"

CMD_PENDING bool cls_hash_find(const char* name, cls_node** out)
{
    *out = nullptr;
    return false;
}

CMD_PENDING cls_node* cls_member_node(cls_node* node, const char* name)
{
    return nullptr;
}

CMD_PENDING int cls_add_null_member(const char* name, cls_node* parent, cls_node** out)
{
    *out = nullptr;
    return RC_CLASS_FAILURE;
}

CMD_PENDING int cls_add_double_member(cls_node* node, const char* name, double value)
{
    return RC_CLASS_FAILURE;
}

CMD_PENDING bool cls_get_double(cls_node* member, double* out)
{
    return false;
}

CMD_PENDING int cls_set_double(cls_node* member, double value)
{
    return RC_CLASS_FAILURE;
}
