// Services of other subsystems that the QMRK directives use and that this build does
// not have yet. Each is a weak stand-in that its owner's real definition overrides.
#include "kernel/interp/dispatch.h"
#include "kernel/output/qmrk_directives.h"

// c(name) as text ({ccl name}); an empty text until the c() values exist.

// The QMRK alias file ({findalias name}); nothing is found until help exists.
CMD_PENDING int help_qmrk_alias(const char* name, char* out)
{
    (void)name;
    out[0] = '\0';
    return 1;
}
