// Error messages of the floors below the output engine.
#include "kernel/base/report.h"

#include <cstring>

#include "platform/fs.h"

void (*base_error_printer)(const char* text) = nullptr;

void base_error(const char* text)
{
    if (base_error_printer) {
        base_error_printer(text);
        return;
    }
    plat_write_full(2, text, strlen(text));
}
