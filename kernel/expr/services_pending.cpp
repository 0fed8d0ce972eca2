// Weak stand-ins of the services in expr_services.h until their owners define
// them. Each gives the owner's "nothing there" answer.
#include "kernel/expr/expr_services.h"

#include "kernel/base/missing.h"
#include "kernel/data/dataset.h"
#include "kernel/interp/dispatch.h"
#include "kernel/base/rc.h"
#include "kernel/base/version.h"







// Time-series operators need the settings module's tsset data: refused until then.





CMD_PENDING double cls_ref_number(const char* ref)
{
    return MISSING_DOT;
}

CMD_PENDING void cls_ref_string(const char* ref, char* buf)
{
    buf[0] = '\0';
}
