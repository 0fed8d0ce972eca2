// Element copies between arrays and dataset views.
#include "vima/builtins/vb_elemcopy.h"

#include "vima/vm/rtobj.h"

namespace {
int64_t index_of(const value_object* v, int i, int j) { return (int64_t)i * v->cols + j; }
}  // namespace

int vb_copy_real_dispatch(value_object* t, int i, int j, value_object* s, int k, int l)
{
    double x = vm_is_view(s) ? vm_view_get(s, k, l) : vm_reals(s)[index_of(s, k, l)];
    if (vm_is_view(t))
        vm_view_put(t, i, j, x);
    else
        vm_reals(t)[index_of(t, i, j)] = x;
    return 0;
}

int vb_copy_string_dispatch(value_object* t, int i, int j, value_object* s, int k, int l)
{
    if (vm_is_view(t))
        return vm_is_view(s) ? vm_copy_cell_to_cell(t, i, j, s, k, l)
                             : vm_copy_string_to_cell(t, i, j, s, index_of(s, k, l));
    if (vm_is_view(s)) return vm_copy_cell_to_string_elem(t, index_of(t, i, j), s, k, l);
    return vm_copy_string_elem(t, index_of(t, i, j), s, index_of(s, k, l));
}

int vb_copy_to_complex_dispatch(value_object* t, int i, int j, value_object* s, int k, int l)
{
    if (vm_is_view(s)) return vm_copy_cell_to_complex_elem(t, index_of(t, i, j), s, k, l);
    return vm_copy_real_to_complex_elem(t, index_of(t, i, j), s, index_of(s, k, l));
}
