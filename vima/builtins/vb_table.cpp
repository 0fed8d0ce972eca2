// The built-in entry table and the file built-ins: this build has neither,
// so every built-in call is refused and no file handle is ever open.
#include <cstdio>

#include "vima/vm/rterror.h"
#include "vima/vm/vm_run.h"

// Every call is refused under its entry index with 3996.
void vm_builtin_call(int index, int nargs)  // not built: Vima built-in functions
{
    (void)nargs;
    char text[96];
    snprintf(text, sizeof text, "built-in %d not available in this build", index);
    vm_error_msg(3996, text);
}

// Without the file built-ins no handle is ever open, so none closes with the statement.
void fh_close_autoclose() {}  // not built: Vima file built-ins
