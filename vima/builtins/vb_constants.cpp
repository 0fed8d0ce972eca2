// Machine constants, the byte order, the version built-ins, swap() and
// isfleeting().
#include <cstdint>
#include <cstring>

#include "kernel/base/numconst.h"
#include "kernel/base/version.h"
#include "kernel/expr/mathf.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"

namespace {

// Answers queries about the machine and the version setting, swaps two arguments and tests whether
// a value is temporary. Each entry point announces its name, checks its arguments where it needs
// to, and finishes through a vb_return call. A failed check returns early without a result. Only
// the version setter changes global state.
enum {
    E_NONREAL = 3253,
    BYTEORDER_HILO = 1,       // most significant byte first
    BYTEORDER_LOHI = 2,       // least significant byte first
    FLEETING_LINKS = 2        // links of a temporary at the call (the stack's and its own)
};

int machine_byteorder()
{
    const uint16_t one = 1;
    uint8_t first;
    // The first byte in memory of the 16-bit value 1 is 1 when the low byte is stored first, and 0
    // otherwise.
    memcpy(&first, &one, 1);
    return first ? BYTEORDER_LOHI : BYTEORDER_HILO;
}

}  // namespace

void vb_mindouble(int nargs)
{
    vb_enter("mindouble()");
    vb_return_real(nargs, kern_most_negative);
}

void vb_maxdouble(int nargs)
{
    vb_enter("maxdouble()");
    vb_return_real(nargs, kern_max_double);
}

void vb_smallestdouble(int nargs)
{
    vb_enter("smallestdouble()");
    vb_return_real(nargs, kern_min_normal);
}

void vb_byteorder(int nargs)
{
    vb_enter("byteorder()");
    vb_return_real(nargs, machine_byteorder());
}

void vb_orvexversion(int nargs)
{
    vb_enter("orvexversion()");
    vb_return_real(nargs, VERSION_DEFAULT);
}

void vb_orvexsetversion(int nargs)
{
    vb_enter("orvexsetversion()");
    // Without an argument the call only reports the current setting.
    if (nargs == 0) return vb_return_real(nargs, kern_version);
    value_object* v = vb_arg(nargs, 0);
    if (vb_need_array(v)) return;
    if (v->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    if (v->rows != 1 || v->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    const int ver = mathf_round_to_int(vm_reals(v)[0]);
    if (ver < VERSION_MIN || ver > VERSION_DEFAULT) return (void)vm_set_error(VM_E_RANGE);
    // Both settings change together, and only after every check has passed, so a refused version
    // leaves them as they were. The second depends on the hundreds: 799 / 100 = 7 gives 0, while
    // 800 gives 1.
    kern_version = ver;
    kern_modern_missing = ver / 100 >= 8 ? 1 : 0;
    vb_return_void(nargs);
}

void vb_swap(int nargs)
{
    vb_enter("swap()");
    value_object *a = vb_arg(nargs, 0), *b = vb_arg(nargs, 1);
    if (vb_need_value(a) || vb_need_value(b)) return;
    vm_swap_contents(a, b);
    vb_return_void(nargs);
}

void vb_isfleeting(int nargs)
{
    vb_enter("isfleeting()");
    value_object* v = vb_arg(nargs, 0);
    // Functions and views are never fleeting; for other values a third link is enough to give 0.
    vb_return_real(nargs, !vm_is_function(v) && !vm_is_view(v) && v->links <= FLEETING_LINKS ? 1.0 : 0.0);
}
