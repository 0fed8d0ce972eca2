// Weak stand-in of the c() lookup until the settings module defines it:
// every name is undefined.
#include "kernel/system/cvalue.h"

#include "kernel/interp/dispatch.h"

CMD_PENDING int cret_value(const char* name, double* number, char* text)
{
    return 0;
}
