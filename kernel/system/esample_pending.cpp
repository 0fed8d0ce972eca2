// Weak stand-in of the equation lookup that the estimation-sample module
// calls, until stripe lookups are built: no equation is found.
#include "kernel/interp/dispatch.h"
#include "kernel/system/esample.h"

CMD_PENDING int stripe_eq_lookup(const void* match_ctx, matrix_stripe* stripe, const char* ref,
                                 int quiet, int* number)
{
    *number = 0;
    return 303;
}


