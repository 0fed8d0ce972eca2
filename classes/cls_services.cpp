// The class system's answers to hooks of lower floors and the interpreter.
#include "classes/cls_services.h"

#include "classes/cls_access.h"

void cls_service_release(void* node) { cls_release((cls_node*)node); }

double cls_service_node_double(void* node, int* ok)
{
    cls_node* n = cls_follow((cls_node*)node);
    *ok = n && cls_type(n) == CLS_T_DOUBLE;
    return *ok ? cls_get_double(n) : 0.0;
}

const char* cls_service_node_string(void* node) { return cls_get_string((cls_node*)node); }

int cls_service_debug_summary(int top, int summary, int type)
{
    return cls_memory_summary(top, type, summary);
}
