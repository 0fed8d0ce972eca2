// Argument checks and results of the Excel built-ins.
#include "vima/builtins/vb_xl_args.h"

#include <cstring>

#include "kernel/base/convert.h"
#include "vima/builtins/vb_call.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

namespace {
// Turns the arguments of a built-in into plain C++ values and turns C++ results back into
// matrices. A built-in calls xa_take first, works on the filled xa_args, and ends with one of the
// return helpers. Views and plain matrices are told apart here, so callers need not do it.
enum { XA_E_NONREAL = 3253, XA_E_NONSTRING = 3254 };
}

double xa_real_at(value_object* v, int64_t i)
{
    return vm_is_view(v) ? vm_view_get_linear(v, i) : vm_reals(v)[i];
}

std::string xa_str_at(value_object* v, int64_t i)
{
    if (vm_is_view(v)) {
        char cell[VM_CELL_BUF];
        return vm_view_sget_linear(v, i, cell);
    }
    const vm_string_block* b = vm_strings(v)[i];
    return std::string(vm_str_text(b), (size_t)vm_str_len(b));
}

int xa_take(int nargs, const char* pattern, xa_args* a, bool quiet)
{
    int n = (int)strlen(pattern);
    // With fewer arguments than letters the loop stops at nargs, and the slots after that stay
    // unset. A caller with optional arguments must look at nargs before reading them.
    for (int i = 0; i < n && i < nargs; ++i) {
        value_object* v = vb_arg(nargs, i);
        a->v[i] = v;
        int code = 0;
        char want = pattern[i];
        bool scalar = want == 'r' || want == 's';
        bool real = want == 'r' || want == 'm';
        // The function test has to come first, since the tests after it read the shape and element
        // type of a value.
        if (vm_is_function(v))
            code = VM_E_MAT_REQ;
        else if (scalar && (v->rows != 1 || v->cols != 1))
            code = VM_E_SCALAR;
        else if (want != 'a' && real && v->eltype != VM_REAL)
            code = XA_E_NONREAL;
        else if (want != 'a' && !real && v->eltype != VM_STRING)
            code = XA_E_NONSTRING;
        else if (vm_is_view(v) && vm_view_refresh(v))
            code = g_vm.error ? g_vm.error : VM_E_TSOP;
        if (code) {
            if (!quiet) vm_set_error(code);
            return code;
        }
        if (want == 'r') {
            a->x[i] = xa_real_at(v, 0);
            // Both forms are kept: 2.7 gives x = 2.7 and n = 2, and 1e12 gives n = 2147483647.
            double_to_int_clamped(&a->n[i], a->x[i]);
        } else if (want == 's') {
            a->s[i] = xa_str_at(v, 0);
        }
    }
    return 0;
}

bool xa_negative(std::initializer_list<int> values)
{
    // Stops at the first negative value, so the error is set once however many there are.
    for (int x : values)
        if (x < 0) {
            vm_set_error(XA_E_NEGATIVE);
            return true;
        }
    return false;
}

void xa_put_real(value_object* v, double x)
{
    if (vm_is_view(v))
        vm_view_put(v, 0, 0, x);
    else
        vm_reals(v)[0] = x;
}

void xa_return_str(int nargs, const std::string& s)
{
    value_object* r = vm_new_matrix(VM_STRING, 1, 1);
    // A result whose text could not be stored is freed here, and the call ends without a return
    // value.
    if (r && vm_string_set(r, 0, s.data(), (int)s.size()) != 0) {
        vm_free_value(r);
        return;
    }
    vb_return(nargs, r);
}

void xa_return_strs(int nargs, const std::vector<std::string>& s, int rows, int cols)
{
    value_object* r = vm_new_matrix(VM_STRING, rows, cols);
    // The list is read in row-major order and must hold at least rows * cols texts. With no rows
    // the loop is skipped.
    for (int64_t i = 0; r && i < (int64_t)rows * cols; ++i)
        if (vm_string_set(r, i, s[i].data(), (int)s[i].size()) != 0) {
            vm_free_value(r);
            return;
        }
    vb_return(nargs, r);
}

void xa_return_reals(int nargs, const double* x, int rows, int cols)
{
    value_object* r = vm_new_matrix(VM_REAL, rows, cols);
    if (r && (int64_t)rows * cols > 0) memcpy(vm_reals(r), x, sizeof(double) * (size_t)rows * cols);
    vb_return(nargs, r);
}
