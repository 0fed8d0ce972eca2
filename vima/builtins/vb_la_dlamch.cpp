// LA_DLAMCH(): a machine constant of the double arithmetic as the library's
// DLAMCH defines it.
#include <cstddef>

#include "kernel/base/missing.h"
#include "kernel/matrix/lapack_frame.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_la_args.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

// Reads one option letter, makes the second argument a real 1 x 1 array and stores there what
// DLAMCH returns for that letter.
extern "C" double dlamch_(const char* cmach, size_t cmach_len);

void vb_la_dlamch(int nargs)
{
    vb_enter("LA_DLAMCH()");
    la_call c{nargs};
    char letter = 0;
    if (!la_option(c, 1, "BELMNOPRSU", &letter, true)) return;
    value_object* r = la_out_array(c, 2, VM_REAL, 1, 1);
    if (!r) return;
    const char cmach[2] = {letter, 0};
    volatile double value = MISSING_DOT;
    int jumped = 0;
    LAPACK_CALL(jumped, 1, value = dlamch_(cmach, 1));
    // This store also runs after a jump. Unless the assignment was completed, value still holds
    // the missing it started with, so the output does not keep an older number.
    vm_reals(r)[0] = value;
    if (jumped) return (void)vm_set_error(jumped);
    vb_return_void(nargs);
}
