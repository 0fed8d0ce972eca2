// The in-place transpose and conjugate built-ins: _transposeonly(),
// _transpose() and _conj(), over the shared transpose kernel.
#include <utility>

#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_inplace.h"
#include "vima/vm/rterror.h"

namespace {

// Transposes the argument in place; conjugate negates the imaginary parts of
// a complex one afterwards.
void transpose_call(int nargs, const char* tbname, bool conjugate)
{
    vb_enter(tbname);
    value_object* a = vb_arg(nargs, 0);
    if (vb_need_numeric(a)) return;
    if (vm_is_view(a)) return (void)vm_set_error(VM_E_VIEW);
    if (vb_transpose_block(a)) return;
    std::swap(a->rows, a->cols);
    if (conjugate && a->eltype == VM_COMPLEX) vb_conj_inplace(a);
    vb_return_void(nargs);
}

}  // namespace

void vb_transposeonly(int nargs) { transpose_call(nargs, "_transposeonly()", false); }
void vb_transpose(int nargs) { transpose_call(nargs, "_transpose()", true); }

void vb_conj_into(int nargs)
{
    vb_enter("_conj()");
    value_object* a = vb_arg(nargs, 0);
    if (vb_need_numeric(a)) return;
    if (a->eltype == VM_COMPLEX) {
        if (vm_is_view(a)) return (void)vm_set_error(VM_E_VIEW);
        vb_conj_inplace(a);
    }
    vb_return_void(nargs);
}
