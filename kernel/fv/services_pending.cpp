// Weak stand-ins of the factor-variable term services until the layer is
// built: operated names are refused.
#include "kernel/fv/fv_services.h"

#include "kernel/interp/dispatch.h"
#include "kernel/interp/rc.h"

CMD_PENDING int fv_expr_term_parse(const char* text, const char (*names)[33], int count,
                                   fv_expr_term* term)
{
    return rc_message(6104);
}

CMD_PENDING double fv_expr_term_value(const fv_expr_term* term, int64_t obs)
{
    return 0x1p1023;
}
