// Macro expansion of command lines.
#include "kernel/interp/macro.h"

// The macro store and its expansion rules come with the macro commands; until
// they are in, a line runs as it was typed.
int macro_expand_line(char* buf, int cap)
{
    (void)buf;
    (void)cap;
    return 0;
}
