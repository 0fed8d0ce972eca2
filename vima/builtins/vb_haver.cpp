// Vima built-ins over the Haver client binding: checking the library,
// opening and closing a database and setting the library's aggregation.
// Library failures are results, not errors.

#include "foreign/haver/haver.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_res.h"
#include "vima/vm/rterror.h"
#include "vima/vm/value.h"

namespace {
enum { E_NONREAL = 3253 };  // a real value was required
}

void vb_check_for_haver_dll(int nargs)
{
    vb_enter("_check_for_haver_dll()");
    vb_return_real(nargs, haver_load_dll());
}

void vb_haver_open_db(int nargs)
{
    vb_enter("_haver_open_db()");
    const char* path = qv_string_arg(vb_arg(nargs, 0));
    if (!path) return;
    vb_return_real(nargs, haver_open_db(path));
}

void vb_haver_close_db(int nargs)
{
    vb_enter("_haver_close_db()");
    vb_return_real(nargs, g_haver_api.CloseDatabase ? g_haver_api.CloseDatabase() : -1);
}

void vb_haver_set_aggregation(int nargs)
{
    vb_enter("_haver_set_aggregation()");
    value_object* v = vb_arg(nargs, 0);
    if (vb_need_array(v)) return;
    if (v->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    if (v->rows != 1 || v->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    double x = vb_real_first(v);
    vb_return_real(nargs, g_haver_api.SetAggregation ? g_haver_api.SetAggregation((int)x) : -1);
}
