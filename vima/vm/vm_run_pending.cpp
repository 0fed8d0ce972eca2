// Weak stand-ins of the services of other Vima modules that the virtual
// machine calls, until those modules define them.
#include <cstdio>

#include "kernel/interp/dispatch.h"
#include "vima/vm/rterror.h"
#include "vima/vm/vm_run.h"

// No built-in is available yet: every call is refused under its entry index.
CMD_PENDING void vm_builtin_call(int index, int nargs)
{
    (void)nargs;
    char text[96];
    snprintf(text, sizeof text, "built-in %d not available in this build", index);
    vm_error_msg(3996, text);
}

CMD_PENDING value_object* vm_new_struct_instance(value_object* def, int nesting)
{
    (void)def;
    (void)nesting;
    vm_error_msg(3997, "struct instances not available in this build");
    return nullptr;
}

CMD_PENDING int vm_class_prepare(value_object* def)
{
    (void)def;
    vm_error_msg(3997, "class instances not available in this build");
    return 3997;
}

CMD_PENDING value_object* vm_new_class_matrix(int rows, value_object* def, int cols, int nesting)
{
    (void)rows;
    (void)def;
    (void)cols;
    (void)nesting;
    vm_error_msg(3997, "class instances not available in this build");
    return nullptr;
}

// Without class instances nothing is ever prepared.
CMD_PENDING void vm_unprepare_all() {}

// Without the file built-ins no handle is ever open.
CMD_PENDING void fh_close_autoclose() {}
