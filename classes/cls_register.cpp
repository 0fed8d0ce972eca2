// The class system fills the dataset store's profile store, the system
// services' class files and the profiling object `set profiling` makes.
#include "classes/cls_register.h"

#include "classes/cls_services.h"
#include "kernel/data/ds_hooks.h"
#include "kernel/system/sys_hooks.h"

void cls_register_hooks()
{
    g_ds_hooks.profile_store = &cls_profile_store;
    g_sys_hooks.file_class_node = cls_service_path_node;
    g_sys_hooks.file_class_text = cls_service_node_text;
    g_sys_hooks.set_profile_object = cls_profile_object;
}
