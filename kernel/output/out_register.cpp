// The output engine fills the base floor's no-memory report and error printer.
#include "kernel/output/out_register.h"

#include "kernel/base/base_hooks.h"
#include "kernel/output/nobj_listing.h"
#include "kernel/output/output.h"

void out_register_hooks()
{
    g_base_hooks.nobj_on_no_memory = nobj_report_no_memory;
    g_base_hooks.error_printer = out_error_text;
}
