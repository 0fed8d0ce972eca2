// Error messages of the floors below the output engine.
#include "kernel/base/report.h"

#include <cstring>

#include "platform/fs.h"
#include "kernel/base/base_hooks.h"


void base_error(const char* text)
{
    if (g_base_hooks.error_printer) {
        g_base_hooks.error_printer(text);
        return;
    }
    plat_write_full(2, text, strlen(text));
}
