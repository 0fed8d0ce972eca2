// contrastmat(): the contrast matrix of one kind over n levels, with optional
// level values, level weights, base level and empty-level mask, and the
// dispatcher that picks the kernel for it.
#include <cmath>
#include <vector>

#include "kernel/base/missing.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_contrast.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_strelem.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

namespace {

enum { CONTRASTMAT_E_NONREAL = 3253, CONTRASTMAT_E_NONSTRING = 3254 };

// A vector argument: 3103 for a view, 3201 unless one row or one column,
// 3253 unless real.
int contrastmat_need_vector(const value_object* v)
{
    if (int rc = vb_need_array(v)) return rc;
    if (v->rows != 1 && v->cols != 1) return vm_set_error(VM_E_VECTOR);
    return v->eltype == VM_REAL ? 0 : vm_set_error(CONTRASTMAT_E_NONREAL);
}

// An optional vector argument counts as absent when it is not given, has no
// elements, or is a single missing value.
bool contrastmat_absent(int nargs, int i)
{
    if (nargs <= i) return true;
    value_object* v = vb_arg(nargs, i);
    if (v->rows == 0 || v->cols == 0) return true;
    return v->rows == 1 && v->cols == 1 && is_missing(vm_reals(v)[0]);
}

int contrastmat_length(const value_object* v) { return v->rows == 1 ? v->cols : v->rows; }

}  // namespace

int contrast_dispatch(value_object** out, int code, int n, value_object* levels,
                      const double* weights, const uint8_t* empty, int base)
{
    *out = nullptr;
    switch (code) {
    case CONTRAST_A:
        return contrast_adjacent(out, n, nullptr, empty);
    case CONTRAST_AR:
        return contrast_reverse_adjacent(out, n, nullptr, empty);
    case CONTRAST_G: {
        // The base level gives no row of its own.
        std::vector<uint8_t> omit;
        if (base >= 0 && base < n) {
            omit.assign(n, 0);
            omit[base] = 1;
        }
        return contrast_grand_mean(out, n, omit.empty() ? nullptr : omit.data(), weights, empty, base);
    }
    case CONTRAST_H:
        return contrast_helmert(out, n, nullptr, weights, empty);
    case CONTRAST_J:
        return contrast_reverse_helmert(out, n, nullptr, weights, empty);
    case CONTRAST_P:
        if (levels) {
            std::vector<int> vals(n);
            for (int i = 0; i < n; ++i) {
                const double x = vm_reals(levels)[i];
                if (!(x >= -2147483648.0 && x <= 2147483647.0) || (double)(int)x != x) {
                    vm_set_error(VM_E_RANGE);
                    return 1;
                }
                vals[i] = (int)x;
            }
            return contrast_polynomial(out, n, vals.data(), nullptr, weights, empty);
        }
        return contrast_polynomial(out, n, nullptr, nullptr, weights, empty);
    case CONTRAST_Q:
        return contrast_polynomial(out, n, nullptr, nullptr, weights, empty);
    default:
        return contrast_reference(out, n, nullptr, empty, base);
    }
}

void vb_contrastmat(int nargs)
{
    vb_enter("contrastmat()");
    // Arguments are checked from the last one given back to the first.
    if (nargs >= 6 && contrastmat_need_vector(vb_arg(nargs, 5))) return;
    if (nargs >= 5 && vb_need_real_scalar(vb_arg(nargs, 4))) return;
    for (int i = nargs >= 4 ? 3 : nargs - 1; i >= 2; --i)
        if (contrastmat_need_vector(vb_arg(nargs, i))) return;
    if (vb_need_real_scalar(vb_arg(nargs, 1))) return;
    value_object* tv = vb_arg(nargs, 0);
    if (vb_need_array(tv)) return;
    if (tv->rows != 1 || tv->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    if (tv->eltype != VM_STRING) return (void)vm_set_error(CONTRASTMAT_E_NONSTRING);
    g_vm.error = 0;

    int code = 0;
    if (contrast_code_parse(vm_str_text(vm_strings(tv)[0]), &code))
        return (void)vm_set_error(VM_E_RANGE);
    const double nd = vm_reals(vb_arg(nargs, 1))[0];
    if (is_missing(nd) || std::trunc(nd) != nd || nd < 2 || nd > 2147483647.0)
        return (void)vm_set_error(VM_E_RANGE);
    const int n = (int)nd;

    value_object* levels = nullptr;
    if (!contrastmat_absent(nargs, 2)) {
        levels = vb_arg(nargs, 2);
        if (contrastmat_length(levels) != n) return (void)vm_set_error(VM_E_CONFORM);
    }
    const double* weights = nullptr;
    if (!contrastmat_absent(nargs, 3)) {
        value_object* wv = vb_arg(nargs, 3);
        if (contrastmat_length(wv) != n) return (void)vm_set_error(VM_E_CONFORM);
        weights = vm_reals(wv);
        for (int i = 0; i < n; ++i)
            if (is_missing(weights[i]) || !(weights[i] > 0)) return (void)vm_set_error(VM_E_RANGE);
    }

    int base = 0;
    const double bd = nargs >= 5 ? vm_reals(vb_arg(nargs, 4))[0] : MISSING_DOT;
    if (!is_missing(bd)) {
        if (levels) {
            // The base is a level value; a value not among them is read as a
            // position, which the kernels check.
            base = -2;
            for (int i = 0; i < n && base == -2; ++i)
                if (vm_reals(levels)[i] == bd) base = i;
            if (base == -2) base = (int)std::fmax(std::fmin(std::trunc(bd), 2147483647.0), -2147483648.0);
        } else {
            if (std::trunc(bd) != bd || bd < 1 || bd > n) return (void)vm_set_error(VM_E_RANGE);
            base = (int)bd - 1;
        }
    }

    std::vector<uint8_t> empty;
    if (!contrastmat_absent(nargs, 5)) {
        value_object* ev = vb_arg(nargs, 5);
        if (contrastmat_length(ev) != n) return (void)vm_set_error(VM_E_CONFORM);
        empty.resize(n);
        for (int i = 0; i < n; ++i) {
            const double e = vm_reals(ev)[i];
            if (!(e >= 0 && e <= 255) || std::trunc(e) != e) return (void)vm_set_error(VM_E_RANGE);
            empty[i] = (uint8_t)e;
        }
    }

    value_object* out = nullptr;
    const int rc = contrast_dispatch(&out, code, n, levels, weights, empty.empty() ? nullptr : empty.data(), base);
    if (rc) {
        if (g_vm.error == 0) vm_set_error(rc == 950 ? VM_E_NOMEM : VM_E_RANGE);
        return;
    }
    vb_return(nargs, out);
}
