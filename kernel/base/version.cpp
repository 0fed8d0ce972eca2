// The version in force and the texts of version numbers.
#include "kernel/base/version.h"

#include <cstdio>
#include <cstring>

#include "kernel/base/rc.h"

int kern_version = VERSION_DEFAULT;
uint8_t kern_modern_missing = 1;

static bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Two decimals at most, the trailing zero dropped, and no zero before the
// point, as numbers print in the %g style (12.1, 9.25, 12.05, .5).
char* version_text(int v, char* buf)
{
    if (v % 100 != 0) {
        if (v / 100 != 0) snprintf(buf, 16, "%d.%02d", v / 100, v % 100);
        else snprintf(buf, 16, ".%02d", v % 100);
        size_t n = strlen(buf);
        if (buf[n - 1] == '0') buf[n - 1] = '\0';
    } else {
        snprintf(buf, 16, "%d.0", v / 100);
    }
    return buf;
}

int version_parse(const char* text, int* v)
{
    const char* p = text;
    int major = 0, digits = 0;
    while (is_digit(*p) && digits < 3) {
        major = major * 10 + (*p++ - '0');
        digits++;
    }
    if (digits == 0 || digits > 2) return RC_SYNTAX;
    int minor = 0;
    if (*p == '.') {
        p++;
        int m = 0;
        while (is_digit(*p) && m < 3) {
            minor = minor * 10 + (*p++ - '0');
            m++;
        }
        if (m == 0 || m > 2) return RC_SYNTAX;
        if (m == 1) minor *= 10;
    }
    if (*p) return RC_SYNTAX;
    *v = major * 100 + minor;
    return 0;
}
