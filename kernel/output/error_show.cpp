// The message of the `error` command for a code.
#include "kernel/output/error_show.h"

#include <cmath>

#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"

// Nearest int, halves toward plus infinity, saturating at 2,147,483,647 and
// -2,147,483,647; missing values (and NaN) give 2,147,483,647.
static int round_to_int_saturating(double x)
{
    // Adding 0.5 before the floor sends halves upward on both sides of zero: 2.5 becomes 3 and
    // -2.5 becomes -2.
    double r = std::floor(x + 0.5);
    // The test is negated so that NaN, which fails every comparison, takes this branch and never
    // reaches the cast.
    if (!(r < 2147483647.0)) return 2147483647;
    if (r <= -2147483648.0) return -2147483647;
    return (int)r;
}

int error_show_message(double x)
{
    int code = round_to_int_saturating(x);
    if (code == 0) return 0;
    // Negative codes and the saturated value of a missing x both end here as RC_ERROR_MAX.
    if (code < 0 || code > RC_ERROR_MAX) code = RC_ERROR_MAX;
    switch (code) {
    case 100: case 101: case 110: case 111: case 132: case 133:
        rc_message(198);
        break;
    case 106:
        rc_message(109);
        break;
    case 180:
        rc_message(7196);
        break;
    case 182:
        // This text goes straight to out_print_text, so the error class is set first.
        out_msg_class = OUT_ERROR;
        out_print_text(rc_legacy_entry(RC_LT_NOT_LABELED));
        break;
    case 303:
        rc_equation_not_found(nullptr);
        break;
    case 601: case 602: case 603: case 608: case 609: case 610:
    case 688: case 692: case 693: case 699:
        file_msg_rc(nullptr, code);
        break;
    case 950:
        out_msg_class = OUT_ERROR;
        out_print_text("insufficient memory");
        out_newline();
        break;
    default:
        rc_message(code);
        break;
    }
    // The result is the clamped code asked for, not that of a substituted message: 106 prints
    // message 109 and returns 106.
    return code;
}
