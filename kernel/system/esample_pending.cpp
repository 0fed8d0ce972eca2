// Weak stand-ins of the stripe services that the estimation-sample module
// calls, until the stripe layer is built: no stripe exists and none can be made.
#include "kernel/interp/dispatch.h"
#include "kernel/system/esample.h"

CMD_PENDING int stripe_element_eqname(matrix_stripe* stripe, int pos, char* dest, int size)
{
    if (size > 0) dest[0] = '\0';
    return 1000;
}

CMD_PENDING int stripe_eq_lookup(const void* match_ctx, matrix_stripe* stripe, const char* ref,
                                 int quiet, int* number)
{
    *number = 0;
    return 303;
}

CMD_PENDING matrix_stripe* stripe_new(const char* name, int kind, int n)
{
    return nullptr;
}

CMD_PENDING int stripe_append_element(matrix_stripe* stripe, const char* eq, const char* name)
{
    return 1;
}
