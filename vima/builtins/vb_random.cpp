// Uniform draws from the interpreter's random-number generator, so that
// `set seed` governs them: runiform() (also uniform()) and rseed() (also
// uniformseed()).
#include <initializer_list>
#include <cmath>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/expr/rng.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/value.h"

namespace {

// Draws uniform matrices from the generator shared with the interpreter, and reads or sets that
// generator's state. Both built-ins poll for a break first and check their arguments before
// touching the generator, so a rejected call uses up no draws.
enum { E_NONREAL = 3253, E_REAL_OR_STRING = 3255 };

// Nearest integer, saturating at the int range; missing values saturate high.
int round_seed(double x)
{
    // Both limits are tested before the cast, since converting an out-of-range double to int is
    // undefined. In the default rounding mode ties go to the even integer, so 2.5 gives seed 2 and
    // 3.5 gives 4.
    if (is_missing(x)) return 2147483647;
    double r = std::nearbyint(x);
    if (r >= 2147483647.0) return 2147483647;
    if (r <= -2147483648.0) return -2147483647 - 1;
    return (int)r;
}

}  // namespace

void vb_runiform(int nargs)
{
    vb_enter("uniform()");
    if (vb_poll()) return;
    value_object *rv = vb_arg(nargs, 0), *cv = vb_arg(nargs, 1);
    int dim[2];
    int i = 0;
    for (value_object* d : {rv, cv}) {
        if (vb_need_array(d)) return;
        if (d->rows != 1 || d->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
        if (d->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
        dim[i] = vb_dim_value(d);
        // A negative result means the dimension was refused; i advances here, so rows land in
        // dim[0] and columns in dim[1].
        if (dim[i++] < 0) return;
    }
    value_object* m = vm_new_matrix(VM_REAL, dim[0], dim[1]);
    if (!m) return;
    double* x = vm_reals(m);
    // One draw per cell in storage order: from the same state, 2x3 and 3x2 hold the same six
    // numbers in sequence. A zero dimension draws nothing.
    for (int64_t k = 0, n = (int64_t)dim[0] * dim[1]; k < n; ++k) x[k] = rng_uniform();
    vb_return(nargs, m);
}

void vb_rseed(int nargs)
{
    vb_enter("uniformseed()");
    if (vb_poll()) return;
    // Without an argument the call only reports the state, as a string that can be passed back to
    // restore it.
    if (nargs == 0) {
        char state[RNG_STATE_LEN + 1];
        rng_state_string(state);
        value_object* v = vm_new_matrix(VM_STRING, 1, 1);
        if (v && vm_string_set(v, 0, state, (int)strlen(state)) != 0) {
            vm_free_value(v);
            return;
        }
        vb_return(nargs, v);
        return;
    }
    value_object* s = vb_arg(nargs, 0);
    if (vb_need_array(s)) return;
    if (s->rows != 1 || s->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    if (s->eltype == VM_REAL) {
        rng_set_seed(round_seed(vm_reals(s)[0]));
    } else if (s->eltype == VM_STRING) {
        // A string is parsed as a saved generator state, not as a number; a nonzero result from
        // the parser becomes a range error.
        if (rng_parse_state(vm_str_text(vm_strings(s)[0]))) return (void)vm_set_error(VM_E_RANGE);
    } else {
        return (void)vm_set_error(E_REAL_OR_STRING);
    }
    vb_return_void(nargs);
}
