// sys_memory(): counts and bytes of the Vima objects, by kind.
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

// Rows (count, bytes): autoloaded functions, functions private to ado-files,
// other functions, matrices and scalars, and (0, header bytes). Byte totals
// are kept in 64 bits, so sessions holding more than 4 GB report them whole.
void vb_sys_memory(int nargs)
{
    vb_enter("sys_memory()");
    vm_totals t;
    vm_memory_totals(&t);
    value_object* out = vm_new_matrix(VM_REAL, 5, 2);
    if (!out) return;
    const int64_t cells[10] = {t.autoload_count, t.autoload_bytes, t.private_count, t.private_bytes,
                               t.function_count, t.function_bytes, t.value_count,   t.value_bytes,
                               0,                t.header_bytes};
    double* r = vm_reals(out);
    for (int k = 0; k < 10; ++k) r[k] = (double)cells[k];
    vb_return(nargs, out);
}
