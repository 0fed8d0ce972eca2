// Struct and class instances made by the machine: this build has neither
// struct nor class definitions that run, so each request is refused with 3997.
#include "vima/vm/rterror.h"
#include "vima/vm/vm_run.h"

value_object* vm_new_struct_instance(value_object* def, int nesting)  // not built: Vima structs
{
    (void)def;
    (void)nesting;
    vm_error_msg(3997, "struct instances not available in this build");
    return nullptr;
}

int vm_class_prepare(value_object* def)  // not built: Vima classes
{
    (void)def;
    vm_error_msg(3997, "class instances not available in this build");
    return 3997;
}

value_object* vm_new_class_matrix(int rows, value_object* def, int cols, int nesting)  // not built: Vima classes
{
    (void)rows;
    (void)def;
    (void)cols;
    (void)nesting;
    vm_error_msg(3997, "class instances not available in this build");
    return nullptr;
}

// Without class instances nothing is ever prepared.
void vm_unprepare_all() {}  // not built: Vima classes
